#pragma once
// The dialogs of the forbidden group combination kind: the edit dialog with the listed duties,
// the two group lists, the roster's analysis of groups that never worked together and advice
// on the setting; the advanced dialog with the weekday mask.
#include "plugins/conditions/common/AdvancedDialog.h"
#include "plugins/conditions/common/GroupPairDialog.h"

class ForbiddenGroupCombinationItem;

namespace nolsen {

enum : int { kKind = 11 };

// The templates by their ids (1000 edit, 5001 advanced).
const plat::DialogTemplate& dialogTemplate(int id);

class CoModifyAdvDlg : public cond::AdvancedDialog
{
  public:
    enum : int { IDD = 5001, IDC_WEEKS = 5017 };
    explicit CoModifyAdvDlg(CoConditionItem& item);
};

class CoModifyDlg : public cond::GroupPairDialog
{
  public:
    enum : int {
        IDD = 1000,
        IDC_COMMON = 1008,
        IDC_LABEL = 1009,
        IDC_WARD = 1010,
        IDC_ADVICE = 5030,
    };

    CoModifyDlg(ForbiddenGroupCombinationItem& copy, bool readOnly);

  protected:
    void apply() override;
    void runAdvanced() override;
    std::pair<int, int> adviceCounts(GroupPairItem& clone) const override;
    QString adviceNote() const override;
    QString analysis(bool common, const std::vector<std::int32_t>& duties) const override;

  private:
    ForbiddenGroupCombinationItem& m_item;
};

} // namespace nolsen

#pragma once
// The dialogs of the required group combination kind: the edit dialog with the listed duties,
// the two group lists and their join, the roster's analysis of groups that worked together and
// advice on the setting; the advanced dialog with the weekday mask.
#include "plugins/conditions/common/AdvancedDialog.h"
#include "plugins/conditions/common/GroupPairDialog.h"

class GroupCombinationItem;

namespace ambrot {

enum : int { kKind = 10 };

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
        IDC_BOTHWAYS = 1003,
        IDC_ONEWAY = 1004,
        IDC_ADVICE = 1006,
        IDC_PERSTAFF_HERE = 1010,
        IDC_ICON_HERE = 1011,
        IDC_LABEL = 1012,
        IDC_COMMON = 1013,
        IDC_WARD = 1014,
    };

    CoModifyDlg(GroupCombinationItem& copy, bool readOnly);

  protected:
    void initDialog() override;
    bool command(int id, int code) override;
    void apply() override;
    void runAdvanced() override;
    void applyOwn(GroupPairItem& into) const override;
    std::pair<int, int> adviceCounts(GroupPairItem& clone) const override;
    QString adviceNote() const override;
    QString analysis(bool common, const std::vector<std::int32_t>& duties) const override;

  private:
    GroupCombinationItem& m_item;
};

} // namespace ambrot

#pragma once
// The dialogs of the group head-count kind: the edit dialog with the listed duties, the group
// set and its listed items and the limits, the roster's head-count of the setting and advice on
// it; the advanced dialog with the weekday mask; and the extraction page.
#include "plugins/conditions/common/AdvancedDialog.h"
#include "plugins/conditions/common/GroupExtract.h"
#include "plugins/conditions/common/ItemEditDialog.h"
#include "plugins/conditions/common/RangeText.h"

#include <vector>

class CoGroupSets;
class CoItemList;
class GroupHeadcountItem;
class GroupHeadcountSet;

namespace jelvan {

enum : int { kKind = 12 };

// The templates by their ids (5000 edit, 5001 advanced, 5002 extraction page).
const plat::DialogTemplate& dialogTemplate(int id);

class CoModifyAdvDlg : public cond::AdvancedDialog
{
  public:
    enum : int { IDD = 5001, IDC_WEEKS = 5017, IDC_INFO = 5018 };
    explicit CoModifyAdvDlg(CoConditionItem& item);
};

class CoModifyDlg : public cond::ItemEditDialog
{
  public:
    enum : int {
        IDD = 5000,
        IDC_ADVICE = 1006,
        IDC_GROUPS = 5002,
        IDC_DUTY = 5019,
        IDC_MIN = 5021,
        IDC_MAX = 5022,
        IDC_SHOW = 5023,
        IDC_ADVISE = 5024,
    };

    CoModifyDlg(GroupHeadcountItem& copy, bool readOnly);

    // The advice text for a setting's days without and with a violation.
    static QString adviceText(int clean, int bad, int level, int people);

  protected:
    void initDialog() override;
    bool command(int id, int code) override;
    bool readsRoster(int id) const override { return id == IDC_SHOW || id == IDC_ADVISE; }
    bool notify(int id, plat::NMHDR* header) override;
    void validate() override;
    void apply() override;
    void runAdvanced() override;
    void applyFields(CoConditionItem& target) override;

  private:
    void showCounts();
    void advise();

    GroupHeadcountItem& m_item;
};

// One proposal of the extraction page.
struct GroupProposal
{
    enum : int { kMade = 1, kUnknownDuty = 2, kUnfit = 4, kUnknownGroup = 16 };
    GroupHeadcountItem* item = nullptr; // the page's own
    int flags = 0;
    cond::Range observed;
};

class CoExtractDlg : public cond::GroupExtractPage<GroupProposal>
{
  public:
    enum : int {
        IDD = 5002,
        IDC_GROUPS = 5002,
        IDC_PROPOSALS = 5009,
        IDC_INFO = 5018,
        IDC_DUTIES = 5019,
        IDC_ANALYSE = 5023,
        IDC_SETTING = 5025,
    };

    CoExtractDlg(GroupHeadcountSet& clone, int pageFlags);

  protected:
    void initDialog() override;
    void analyse() override;
    QString proposalText(int row, int column) const override;
    void proposalEdited(int row, bool accepted) override;

  private:
    void observe(GroupProposal& proposal) const;
    void checkFindings(GroupProposal& proposal) const;
    bool lists(const GroupProposal& p, int duty, int set, int groupItem) const;
};

} // namespace jelvan

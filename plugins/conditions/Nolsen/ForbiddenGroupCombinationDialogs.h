#pragma once
// The dialogs of the forbidden group combination kind: the edit dialog with the listed duties,
// the two group lists, the roster's analysis of groups that never worked together and advice
// on the setting; the advanced dialog with the weekday mask; and the extraction page that
// proposes the pairs of groups that never worked a duty together.
#include "plugins/conditions/common/AdvancedDialog.h"
#include "plugins/conditions/common/GroupExtract.h"
#include "plugins/conditions/common/GroupPairDialog.h"

#include <vector>

class CoGroupSets;
class CoItemList;
class ForbiddenGroupCombinationItem;
class ForbiddenGroupCombinationSet;

namespace nolsen {

enum : int { kKind = 11 };

// The templates by their ids (1000 edit, 1001 extraction page, 5001 advanced).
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

// One proposal of the extraction page.
struct PairProposal
{
    enum : int { kMade = 1, kUnknownGroup = 2, kUnknownDuty = 4, kBroken = 8, kIdleGroup = 0x10 };
    ForbiddenGroupCombinationItem* item = nullptr; // the page's own
    int flags = 0;
    int count = 0; // the combinations the roster holds that the item forbids
};

class CoExtractDlg : public cond::GroupExtractPage<PairProposal>
{
  public:
    enum : int {
        IDD = 1001,
        IDC_INFO = 1007,
        IDC_PROPOSALS = 5009,
        IDC_ANALYSE = 5023,
        IDC_DUTIES = 5024,
        IDC_SETTING = 5025,
        IDC_GROUPS = 5026,
    };

    CoExtractDlg(ForbiddenGroupCombinationSet& clone, int pageFlags);

  protected:
    void initDialog() override;
    void analyse() override;
    QString proposalText(int row, int column) const override;
    void proposalEdited(int row, bool accepted) override;

  private:
    // A candidate pair of group items and what one duty's days showed of it.
    struct PairRecord
    {
        int count = 0;
        bool seenA = false, seenB = false;
        int set = 0; // index in the analysed groups
        int a = 0, b = 0;
    };

    void buildStaffTable();
    void scanDuty(int duty, std::vector<PairRecord>& records);
    void check(PairProposal& proposal) const;
    bool covers(const PairProposal& proposal, int duty, int setId, int a, int b) const;

    // Per staff-order position, its item in each analysed set at the period's begin.
    std::vector<std::vector<int>> m_staffTable;
};

} // namespace nolsen

#pragma once
// The dialogs of the duty head-count kind: the edit dialog with the listed duties and the
// limits per weekday or per day of the current and next period on a tab control, its advanced
// dialog (hint and setting name), and the extraction page that proposes items from the roster.
#include "plugins/conditions/common/AdvancedDialog.h"
#include "plugins/conditions/common/ExtractPage.h"
#include "plugins/conditions/common/ItemEditDialog.h"
#include "plugins/conditions/common/RangeText.h"

#include <array>
#include <memory>
#include <vector>

class CoDuties;
class CoItemList;
class DutyHeadcountItem;
class DutyHeadcountSet;

namespace daytotal {

enum : int { kKind = 1 };

class CoModifyAdvDlg : public cond::AdvancedDialog
{
  public:
    enum : int { IDD = 6002 };
    explicit CoModifyAdvDlg(CoConditionItem& item);
};

class CoModifyDlg : public cond::ItemEditDialog
{
  public:
    enum : int {
        IDD = 6001,
        IDC_DUTY = 5001,
        IDC_EXPAND = 5017,
        IDC_BOX = 5021, // boxes 5021 + k, k 0..41, Sunday first
        IDC_HOLIDAYBOX = 5063,
        IDC_TAB = 5064,
        IDC_HEADING = 5065, // 5065..5071 Sunday..Saturday
        IDC_HOLIDAYLABEL = 5072,
        IDC_PATTERNNOTE = 5073, // which days a pattern change reaches (weekday page of a period item)
        IDC_EXTRACT = 6001,
    };
    static constexpr int kBoxes = 42;

    CoModifyDlg(DutyHeadcountItem& copy, bool isTemplate, bool readOnly);

  protected:
    void initDialog() override;
    bool command(int id, int code) override;
    bool readsRoster(int id) const override { return id == IDC_EXTRACT; }
    bool notify(int id, plat::NMHDR* header) override;
    bool message(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam, plat::INT_PTR& result) override;
    void validate() override;
    void apply() override;
    void applyFields(CoConditionItem& target) override;
    void runAdvanced() override;

  private:
    void showPage(int page);
    // The days still holding what the pattern gave them follow its change.
    void followPattern();
    // The page's boxes into the copy; true when every box was accepted.
    bool readPage(bool clearFirst);
    // The box of a pattern entry or of a day of the page.
    int boxOfEntry(int entry) const { return entry == 7 ? IDC_HOLIDAYBOX : IDC_BOX + entry; }
    int pageOffset(int page) const;
    int pageDays(int page) const;
    void ensureRanges();
    void expand();
    void extract();
    // The day number a calendar box shows, drawn over its top left corner.
    void drawDayNumber(plat::HDC dc, plat::HWND box);

    DutyHeadcountItem& m_item;
    bool m_isTemplate;
    bool m_fourWeek = false;
    int m_page = 0;
    PackedDate m_begin = 0, m_nextBegin = 0;
    int m_days = 0, m_nextDays = 0;
    // The pattern the days follow: as the dialog opened, or as it last reached them.
    std::array<std::pair<std::int32_t, std::int32_t>, 8> m_followed{};
    // Per calendar box: its day showed limits when the page was shown, so an empty box is a
    // limit emptied, not a day without one.
    std::array<bool, kBoxes> m_heldLimits{};
};

// One proposal of the extraction page.
struct DutyProposal
{
    enum : int { kMade = 1, kUnknownDuty = 2, kUnfit = 4 };
    DutyHeadcountItem* item = nullptr; // the page's own
    int flags = 0;
    cond::Range observed[8];
};

class CoExtractDlg : public cond::ProposalPage<DutyProposal>
{
  public:
    enum : int {
        IDD = 6003,
        IDC_DUTIES = 5001,
        IDC_PROPOSALS = 5009,
        IDC_INFO = 5018,
        IDC_ANALYSE = 5023,
        IDC_SETTING = 5025,
    };

    CoExtractDlg(DutyHeadcountSet& clone, int pageFlags);

  protected:
    void initDialog() override;
    void analyse() override;
    QString proposalText(int row, int column) const override;
    void proposalEdited(int row, bool accepted) override;

  private:
    void observe(DutyProposal& proposal, int& most) const;
    void checkDuties(DutyProposal& proposal) const;
};

} // namespace daytotal

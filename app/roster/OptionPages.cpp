// The sheet's pages of the groups shown, the violation marks and automatic calculation.
#include "app/roster/Mesk5Doc.h"
#include "app/roster/OptionSheet.h"
#include "app/roster/Options.h"

#include "core/interfaces/CoGridColumns.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoGroup.h"
#include "core/model/CoItemList.h"
#include "platform/controls/Button.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogStyles.h"

#include <algorithm>

using namespace plat;

namespace {

constexpr DWORD kOptionPageStyle = WS_CHILD | WS_CAPTION | DS_SETFONT;
constexpr DWORD kOptionCheck = kDlgTab | BS_AUTOCHECKBOX;
inline constexpr const char16_t* kOptionFont = u"MS UI Gothic";

// ---- groups shown ----

enum : int { IDD_GROUP = 253, IDC_LINENUMBER = 1019, IDC_NOWONLY = 1020, IDC_GROUPS = 1077 };

// Each page of this file has the same size, 204 by 156 dialog units, and the items are laid out
// within it.
const DialogItem kGroupItems[] = {
    {kGridClassName, u"", IDC_GROUPS, 7, 7, 190, 110, kDlgTab},
    {WC_BUTTON, u"行番号を先頭に表示", IDC_LINENUMBER, 7, 124, 150, 10, kOptionCheck},
    {WC_BUTTON, u"今月にいる人だけ表示", IDC_NOWONLY, 7, 138, 150, 10, kOptionCheck},
};
const DialogTemplate kGroupPage{IDD_GROUP, kOptionPageStyle,  0,           0,  0,          204,
                                156,       u"グループの表示", kOptionFont, 12, kGroupItems};

// Text callback for the grid's group column. The result points into one static string, so it holds
// only until the next call and must be used before then. A null item gives an empty text. The cast
// relies on the list containing only group sets, which is all that load() adds.
LRESULT groupName(CoItem* item)
{
    static QString text;
    text = item ? static_cast<CoGroupSet*>(item)->GetFullName() : QString();
    return reinterpret_cast<LRESULT>(text.utf16());
}

// DispGroup holds both which groups are shown and in what order, and the grid presents the two as
// marks and row positions. load() turns the stored ids into sorted, marked rows, and writeBack()
// reads the rows back from top to bottom. Each change made by the user is stored and previewed at
// once.
class GroupPage : public CoOptionPage
{
  public:
    explicit GroupPage(CoOptionSheet& sheet) : CoOptionPage(sheet, IDD_GROUP, kGroupPage) {}
    // The page owns the list made in setUp(). The pointer is still null if setUp() never ran.
    ~GroupPage() override
    {
        if (m_list)
            m_list->Delete();
    }

    void load() override
    {
        // The shown sets first, in their order, then the others as the service keeps them.
        std::vector<CoItem*> sets;
        // Asks the service twice, first with the common flag set and then without it. The pointer
        // starts as null each time, so a request that yields nothing is skipped.
        for (BOOL common : {1, 0}) {
            CoGroupSets* held = nullptr;
            service()->GetGroups(&held, common);
            for (int i = 0; held && i < held->GetCount(); ++i)
                sets.push_back(held->GetItem(i));
        }
        const std::vector<std::int32_t>& shown = options().DispGroup;
        std::stable_partition(sets.begin(), sets.end(), [&](CoItem* s) {
            return std::find(shown.begin(), shown.end(), s->GetID()) != shown.end();
        });
        // Sorts by position in the stored ids. Sets not shown all get the same position, past the
        // end, so the sort must be stable to keep them in the service's order. With stored ids 7,
        // 3 and sets 3, 5, 7, 9, the positions are 1, 2, 0, 2 and the result is 7, 3, 5, 9.
        std::stable_sort(sets.begin(), sets.end(), [&](CoItem* a, CoItem* b) {
            const auto at = [&](CoItem* s) {
                return std::find(shown.begin(), shown.end(), s->GetID()) - shown.begin();
            };
            return at(a) < at(b);
        });
        m_list->Clear();
        for (CoItem* s : sets)
            m_list->Add(s);
        // The rows must be in the grid before the marks are set, because marks are given by group
        // id and need a row to match.
        SendMessage(m_grid, GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(m_list));
        SendMessage(m_grid, GRM_CLEARMARKS);
        for (std::int32_t id : shown)
            SendMessage(m_grid, GRM_SETMARKBYID, WPARAM(id), 1);
        SendMessage(m_grid, GRM_SETCURROW, 0, 1);
        setChecked(IDC_LINENUMBER, options().LineNumber);
        setChecked(IDC_NOWONLY, options().NowOnly);
    }
    // The ids are rebuilt from the grid alone, so a stored id with no row drops out here. Rows 7
    // marked, 5 unmarked and 3 marked store 7, 3.
    void writeBack() override
    {
        std::vector<std::int32_t> ids;
        // A result of 0 means that the row is not marked, so 0 cannot serve as the id of a shown
        // group.
        for (int r = 0; r < int(SendMessage(m_grid, GRM_GETROWCOUNT)); ++r)
            if (const LRESULT id = SendMessage(m_grid, GRM_GETMARKEDID, WPARAM(r), 1))
                ids.push_back(std::int32_t(id));
        options().DispGroup = ids;
        options().SetValue(options().LineNumber, checked(IDC_LINENUMBER));
        options().SetValue(options().NowOnly, checked(IDC_NOWONLY));
    }

  protected:
    void setUp() override
    {
        m_list = service()->CreateItemList(service());
        m_grid = GetDlgItem(m_hwnd, IDC_GROUPS);
        // The first column holds only the mark and needs no text callback; the second gets its
        // text from groupName().
        const CoGridColumn columns[] = {
            {GRCF_MARK | GRCF_HDRCENTER, u"×", 0, nullptr, 0},
            {GRCF_TEXT | GRCF_HDRCENTER, u"グループ", 100, groupName, 1},
        };
        setGridColumns(m_grid, columns, 1);
        SendMessage(m_grid, GRM_SETMOVEONLY, 1);
    }
    void command(int id, int code) override
    {
        if ((id == IDC_LINENUMBER || id == IDC_NOWONLY) && code == BN_CLICKED)
            changed();
    }
    LRESULT notify(NMHDR* h) override
    {
        // Moving a row matters as much as marking one, since the row order is stored too.
        if (h->idFrom == UINT_PTR(IDC_GROUPS) && (h->code == GRN_CHECKED || h->code == GRN_MOVED))
            changed();
        return 0;
    }

  private:
    // Stores before previewing, so that the options already match the grid when preview() runs.
    void changed()
    {
        modified();
        writeBack();
        preview();
    }
    CoItemList* m_list = nullptr;
    HWND m_grid = nullptr;
};

// ---- violation marks ----

enum : int { IDD_WARNING = 254, IDC_VIEW = 1069, IDC_VERT, IDC_HORZ, IDC_PERMIT, IDC_HINT };

// The four boxes below the first are indented because they depend on it; follow() disables them
// when it is off.
const DialogItem kWarningItems[] = {
    {WC_BUTTON, u"表示する", IDC_VIEW, 7, 9, 120, 10, kOptionCheck},
    {WC_BUTTON, u"縦計", IDC_VERT, 19, 25, 110, 10, kOptionCheck},
    {WC_BUTTON, u"横計", IDC_HORZ, 19, 39, 110, 10, kOptionCheck},
    {WC_BUTTON, u"許容範囲内", IDC_PERMIT, 19, 53, 110, 10, kOptionCheck},
    {WC_BUTTON, u"ヒント", IDC_HINT, 19, 67, 110, 10, kOptionCheck},
};
const DialogTemplate kWarningPage{IDD_WARNING, kOptionPageStyle, 0, 0, 0, 204, 156, u"違反表示", kOptionFont,
                                  12,          kWarningItems};

// The five check boxes have consecutive ids, and load() and writeBack() pair them with the options
// by position. A new box must therefore take the same place in the enum and in both arrays.
class WarningPage : public CoOptionPage
{
  public:
    explicit WarningPage(CoOptionSheet& sheet) : CoOptionPage(sheet, IDD_WARNING, kWarningPage) {}
    void load() override
    {
        const Options& o = options();
        // Same order as the ids from IDC_VIEW to IDC_HINT.
        const int values[] = {o.WarningView, o.WarningVert, o.WarningHorz, o.WarningPermit, o.WarningHint};
        for (int i = 0; i < 5; ++i)
            setChecked(IDC_VIEW + i, values[i]);
        follow();
    }
    void writeBack() override
    {
        Options& o = options();
        // Pointers to the option fields let one loop store all five; the order must match the
        // array in load().
        int* fields[] = {&o.WarningView, &o.WarningVert, &o.WarningHorz, &o.WarningPermit, &o.WarningHint};
        for (int i = 0; i < 5; ++i)
            o.SetValue(*fields[i], checked(IDC_VIEW + i));
    }

  protected:
    void command(int id, int code) override
    {
        if (id < IDC_VIEW || id > IDC_HINT || code != BN_CLICKED)
            return;
        modified();
        // Disabling a box does not clear its tick, so writeBack() still stores the four dependent
        // choices as they stand while the marks are off.
        follow();
        writeBack();
        // The marks can change the picture only when a document is open and has violations, so the
        // preview is skipped otherwise. The options are already stored by then.
        if (m_sheet.m_pDocument && m_sheet.m_pDocument->m_violations.HasAny())
            preview();
    }

  private:
    // Ties the four dependent boxes to the first one. It reads that box's current state, so load()
    // calls it only after setting the ticks.
    void follow() const
    {
        for (int id = IDC_VERT; id <= IDC_HINT; ++id)
            EnableWindow(GetDlgItem(m_hwnd, id), checked(IDC_VIEW));
    }
};

// ---- automatic calculation ----

enum : int { IDD_CALC = 256, IDC_AUTOVIEW = 1019, IDC_AUTOCHECK, IDC_OUTREPORT, IDC_KEEP = 1080 };

// WS_GROUP on the first radio button separates the three from the check boxes above. Their ids
// follow IDC_KEEP without a gap, and the offset 0, 1 or 2 is the value of CalcWindow.
const DialogItem kCalcItems[] = {
    {WC_BUTTON, u"定期的に最良の勤務表を表示する", IDC_AUTOVIEW, 7, 9, 180, 10, kOptionCheck},
    {WC_BUTTON, u"違反位置を表示する", IDC_AUTOCHECK, 7, 23, 180, 10, kOptionCheck},
    {WC_BUTTON, u"計算結果を出力する", IDC_OUTREPORT, 7, 37, 180, 10, kOptionCheck},
    {WC_BUTTON, u"計算中の画面", -1, 7, 55, 190, 58, WS_VISIBLE | BS_GROUPBOX},
    {WC_BUTTON, u"そのまま", IDC_KEEP, 15, 69, 150, 10, kDlgTab | WS_GROUP | BS_AUTORADIOBUTTON},
    {WC_BUTTON, u"最小化", IDC_KEEP + 1, 15, 83, 150, 10, WS_VISIBLE | BS_AUTORADIOBUTTON},
    {WC_BUTTON, u"タスクトレイ", IDC_KEEP + 2, 15, 97, 150, 10, WS_VISIBLE | BS_AUTORADIOBUTTON},
};
const DialogTemplate kCalcPage{IDD_CALC, kOptionPageStyle, 0,           0,  0,         204,
                               156,      u"自動計算",      kOptionFont, 12, kCalcItems};

// These settings have no preview. A click only marks the page as modified, and writeBack() stores
// them all together.
class CalcPage : public CoOptionPage
{
  public:
    explicit CalcPage(CoOptionSheet& sheet) : CoOptionPage(sheet, IDD_CALC, kCalcPage) {}
    void load() override
    {
        setChecked(IDC_AUTOVIEW, options().AutoView);
        setChecked(IDC_AUTOCHECK, options().AutoCheck);
        setChecked(IDC_OUTREPORT, options().OutReport);
        for (int i = 0; i < 3; ++i)
            setChecked(IDC_KEEP + i, options().CalcWindow == i);
    }
    void writeBack() override
    {
        Options& o = options();
        o.SetValue(o.AutoView, checked(IDC_AUTOVIEW));
        o.SetValue(o.AutoCheck, checked(IDC_AUTOCHECK));
        o.SetValue(o.OutReport, checked(IDC_OUTREPORT));
        // If no radio button is on, which happens when the stored value lies outside 0 to 2,
        // CalcWindow keeps its old value.
        for (int i = 0; i < 3; ++i)
            if (checked(IDC_KEEP + i))
                o.SetValue(o.CalcWindow, i);
    }

  protected:
    void command(int, int code) override
    {
        // The id need not be examined, because every control on this page is a button.
        if (code == BN_CLICKED)
            modified();
    }
};

} // namespace

// As with the other pages, the classes stay local to the file and callers receive them as
// CoOptionPage. The caller owns the page, while the sheet is passed by reference and must outlive
// it.
std::unique_ptr<CoOptionPage> makeGroupPage(CoOptionSheet& sheet)
{
    return std::make_unique<GroupPage>(sheet);
}

std::unique_ptr<CoOptionPage> makeWarningPage(CoOptionSheet& sheet)
{
    return std::make_unique<WarningPage>(sheet);
}

std::unique_ptr<CoOptionPage> makeCalcPage(CoOptionSheet& sheet)
{
    return std::make_unique<CalcPage>(sheet);
}

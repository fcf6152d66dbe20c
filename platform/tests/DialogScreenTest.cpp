// A tabbed settings dialog as its user meets it: what the screen shows and where clicks go,
// whatever order its template lists the tab control and group box in.
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/dialogs/Dialog.h"
#include "platform/controls/Edit.h"
#include "platform/windows/Input.h"
#include "platform/controls/ListView.h"
#include "platform/graphics/Paint.h"
#include "platform/controls/Static.h"
#include "platform/graphics/SysColors.h"
#include "platform/controls/TabControl.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace dialogscreentest {

using namespace plat;

namespace {

constexpr int kTab = 1000, kGroup = 1100, kWardLabel = 1101, kWard = 1102, kKindLabel = 1103, kKind = 1104,
              kStaff = 1105, kNote = 1106;

// Positions and sizes are dialog units. The tab control spans 7..253 by 7..147, so the group box,
// the fields and the list all lie inside its rectangle as siblings, not children. That overlap is
// what makes the order of the items matter.
const DialogItem kTabItem{WC_TABCONTROL, nullptr, kTab, 7, 7, 246, 140, WS_VISIBLE | WS_TABSTOP};
const DialogItem kGroupItem{WC_BUTTON, u"病棟", kGroup, 14, 26, 232, 56, WS_VISIBLE | BS_GROUPBOX};
const std::vector<DialogItem> kGroupContents{
    {WC_STATIC, u"病棟名(&N):", kWardLabel, 22, 40, 50, 10, WS_VISIBLE | SS_LEFT},
    {WC_EDIT, u"第一病棟", kWard, 76, 38, 90, 13, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
    {WC_STATIC, u"勤務区分(&K):", kKindLabel, 22, 60, 50, 10, WS_VISIBLE | SS_LEFT},
    {WC_COMBOBOX, nullptr, kKind, 76, 58, 90, 80, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST},
};
// These start at y 88, below the group box, which ends at 26 + 56 = 82. They belong to the page
// but not to the group.
const std::vector<DialogItem> kPageRest{
    {WC_LISTVIEW, nullptr, kStaff, 14, 88, 160, 52, WS_VISIBLE | WS_TABSTOP | LVS_REPORT, WS_EX_CLIENTEDGE},
    {WC_EDIT, u"備考", kNote, 180, 88, 66, 13, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
};
const std::vector<DialogItem> kButtons{
    {WC_BUTTON, u"OK", IDOK, 146, 152, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 200, 152, 50, 14, WS_VISIBLE | WS_TABSTOP},
};

enum class At { First, Last };

struct Order
{
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* what;
    At tab;   // the tab control before or after the page's controls
    At group; // the group box before or after the controls it frames
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Order.
// Failure messages then show the name of the order instead of its raw bytes.
void PrintTo(const Order& o, std::ostream* os)
{
    *os << o.what;
}

// Builds the list from the inside out: the group's contents, the group box at either end of them,
// the rest of the page, the tab control at either end of that, then the buttons. TabLastGroupLast
// gives four group contents, the group box, the list, the note, the tab control, OK and Cancel:
// ten items.
std::vector<DialogItem> itemsIn(const Order& o)
{
    std::vector<DialogItem> group = kGroupContents;
    group.insert(o.group == At::First ? group.begin() : group.end(), kGroupItem);
    std::vector<DialogItem> page = group;
    page.insert(page.end(), kPageRest.begin(), kPageRest.end());
    // Inserted before the buttons are added, so even At::Last leaves the tab control ahead of OK
    // and Cancel, and Tab from it goes to OK.
    page.insert(o.tab == At::First ? page.begin() : page.end(), kTabItem);
    page.insert(page.end(), kButtons.begin(), kButtons.end());
    return page;
}

// Fills the controls once they exist. The base units test passes it a template without controls,
// where these lookups find nothing to fill.
INT_PTR settingsProc(HWND dlg, UINT msg, WPARAM, LPARAM)
{
    if (msg != WM_INITDIALOG)
        return FALSE;
    HWND tab = GetDlgItem(dlg, kTab);
    for (const char16_t* text : {u"全般", u"表示"}) {
        TCITEM t;
        t.mask = TCIF_TEXT;
        t.pszText = const_cast<LPWSTR>(text);
        // The present count serves as the index, so each tab is appended: the first gets 0 and the
        // second 1, the one the tab test clicks.
        SendMessage(tab, TCM_INSERTITEM, WPARAM(SendMessage(tab, TCM_GETITEMCOUNT)),
                    reinterpret_cast<LPARAM>(&t));
    }
    for (const char16_t* kind : {u"日勤", u"夜勤"})
        SendDlgItemMessage(dlg, kKind, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kind));
    SendDlgItemMessage(dlg, kKind, CB_SETCURSEL, 0, 0);
    LVCOLUMN col;
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.cx = 120;
    col.pszText = const_cast<LPWSTR>(u"職員");
    SendDlgItemMessage(dlg, kStaff, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&col));
    for (const char16_t* name : {u"看護師 一", u"看護師 二"}) {
        LVITEM it;
        it.mask = LVIF_TEXT;
        // Appends in the same way, with the row count as the next index.
        it.iItem = int(SendDlgItemMessage(dlg, kStaff, LVM_GETITEMCOUNT, 0, 0));
        it.pszText = const_cast<LPWSTR>(name);
        SendDlgItemMessage(dlg, kStaff, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it));
    }
    // TRUE leaves it to the dialog to set the initial focus.
    return TRUE;
}

class DialogScreenTest : public ::testing::TestWithParam<Order>
{
  protected:
    void SetUp() override
    {
        // Focus and activation outlast a single test, so both are cleared before the dialog is
        // created.
        SetFocus(nullptr);
        SetActiveWindow(nullptr);
        items = itemsIn(GetParam());
        const DialogTemplate t{0,       WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE,
                               0,       40,
                               40,      260,
                               172,     u"勤務表の設定",
                               nullptr, 0,
                               items};
        dlg = CreateDialogIndirectParam(nullptr, &t, nullptr, settingsProc, 0);
        ASSERT_TRUE(dlg);
    }
    // Runs even when the assertion in SetUp failed, in which case there is no window to destroy.
    void TearDown() override
    {
        if (IsWindow(dlg))
            DestroyWindow(dlg);
    }
    // A control's rectangle in the dialog's window coordinates.
    QRect placeOf(int id) const
    {
        // Both rectangles are in screen coordinates, so the difference counts from the outer
        // corner of the dialog, frame and caption included. An image of the whole dialog has the
        // same origin.
        RECT r, d;
        GetWindowRect(GetDlgItem(dlg, id), &r);
        GetWindowRect(dlg, &d);
        return QRect(r.left - d.left, r.top - d.top, rectWidth(r), rectHeight(r));
    }
    std::vector<DialogItem> items;
    HWND dlg = nullptr;
};

// The pixels of `part` that differ from `screen` at `place`.
int differing(const QImage& screen, const QImage& part, QPoint place)
{
    // The part at its place must lie inside the screen image. A part without pixels counts as 0.
    int n = 0;
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
            n += screen.pixel(place + QPoint(x, y)) != part.pixel(x, y);
    return n;
}

// Compares each control drawn alone with the same area of the screen. A tab control or group box
// painted over a field would leave differing pixels there.
TEST_P(DialogScreenTest, TheScreenShowsEveryControlOfThePageWhole)
{
    SetFocus(GetDlgItem(dlg, IDOK)); // no caret over the fields
    const QImage screen = uitest::screenImage(dlg);
    ASSERT_FALSE(screen.isNull());
    for (int id : {kWardLabel, kWard, kKindLabel, kKind, kStaff, kNote, IDOK, IDCANCEL}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(differing(screen, renderWindow(GetDlgItem(dlg, id)), placeOf(id).topLeft()), 0);
    }
    // The frames around them show too: the group box's etched line and caption, the tabs.
    const QRect group = placeOf(kGroup);
    const QImage groupSelf = renderWindow(GetDlgItem(dlg, kGroup));
    // Halfway down, the left edge is clear of the caption and the corners, so the pixel belongs to
    // the vertical line.
    const int line = groupSelf.height() / 2;
    EXPECT_EQ(fromQRgb(screen.pixel(group.left(), group.top() + line)), GetSysColor(COLOR_3DSHADOW));
    // Only the top strip can match, since the fields cover parts of the interior. The first of
    // them starts 38 - 26 = 12 units below the top of the box.
    EXPECT_EQ(differing(screen, groupSelf.copy(0, 0, groupSelf.width(), 12), group.topLeft()), 0);
    const QRect tab = placeOf(kTab);
    const QImage tabSelf = renderWindow(GetDlgItem(dlg, kTab));
    // Again only the top strip: the group box begins 26 - 7 = 19 units below the top of the tab
    // control.
    EXPECT_EQ(differing(screen, tabSelf.copy(0, 0, tabSelf.width(), 18), tab.topLeft()), 0);
    // And the screen is what the windows' own composition says.
    EXPECT_EQ(screen, renderWindow(dlg));
}

TEST_P(DialogScreenTest, ClickingEachFieldFocusesThatField)
{
    // The combo box comes last because a click drops its list, which is closed again before the
    // empty spot is tried.
    for (int id : {kWard, kStaff, kNote, kKind}) {
        SCOPED_TRACE(id);
        HWND field = GetDlgItem(dlg, id);
        RECT r;
        GetClientRect(field, &r);
        uitest::click(field, r.right / 2, r.bottom / 2);
        EXPECT_EQ(GetFocus(), field);
    }
    SendDlgItemMessage(dlg, kKind, CB_SHOWDROPDOWN, FALSE, 0);
    // Inside the group box and the tab's page, where no field is, the click reaches the dialog.
    HWND before = GetFocus();
    const QRect group = placeOf(kGroup);
    // The fields in the group end at x 166 while the box reaches 246, so a point 6 pixels in from
    // its lower right corner has no field under it.
    POINT empty{group.right() - 6, group.bottom() - 6};
    POINT screenPoint = empty;
    RECT d;
    GetWindowRect(dlg, &d);
    // From the dialog's window coordinates to the screen for WindowFromPoint, then to client
    // coordinates, which the click takes.
    screenPoint.x += d.left;
    screenPoint.y += d.top;
    EXPECT_EQ(WindowFromPoint(screenPoint), dlg);
    ScreenToClient(dlg, &screenPoint);
    uitest::click(dlg, screenPoint.x, screenPoint.y);
    // A click on the bare dialog must not take the focus from the field that had it.
    EXPECT_EQ(GetFocus(), before);
}

TEST_P(DialogScreenTest, ClickingATabFocusesTheTabControlAndTabMovesOnFromIt)
{
    HWND tab = GetDlgItem(dlg, kTab);
    // The focus starts elsewhere, so finding it on the tab control later proves that the click
    // moved it.
    SetFocus(GetDlgItem(dlg, kNote));
    RECT second;
    SendMessage(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    uitest::click(tab, (second.left + second.right) / 2, (second.top + second.bottom) / 2);
    EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL), 1);
    EXPECT_EQ(GetFocus(), tab);
    uitest::pressKey(VK_TAB);
    // The expected control is asked for because it depends on the order: OK when the tab control
    // is last, the ward field when it is first.
    EXPECT_EQ(GetFocus(), GetNextDlgTabItem(dlg, tab, FALSE));
    EXPECT_NE(GetFocus(), tab);
}

TEST_P(DialogScreenTest, ItsModalFrameShowsACloseButtonButNoSystemMenuIcon)
{
    RECT r;
    GetWindowRect(dlg, &r);
    // Half a caption's height below the top frame, so the row runs through the middle of the title
    // bar. WM_NCHITTEST takes screen coordinates.
    const int captionY = r.top + GetSystemMetrics(SM_CXDLGFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
    auto hit = [&](int x) { return SendMessage(dlg, WM_NCHITTEST, 0, MAKELPARAM(WORD(x), WORD(captionY))); };
    // A system menu icon here would answer HTSYSMENU instead.
    EXPECT_EQ(hit(r.left + 8), HTCAPTION);
    EXPECT_EQ(hit(r.right - 12), HTCLOSE);
}

TEST(DialogBaseUnitsTest, AreThoseOfADialogWithoutAFontOfItsOwn)
{
    const DialogTemplate t{0, WS_POPUP | WS_CAPTION, 0, 0, 0, 100, 50, u"勤務表", nullptr, 0, {}};
    HWND dlg = CreateDialogIndirectParam(nullptr, &t, nullptr, settingsProc, 0);
    ASSERT_TRUE(dlg);
    // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
    // height, so mapping 4 by 8 units yields the base units themselves.
    RECT unit{0, 0, 4, 8};
    MapDialogRect(dlg, &unit);
    const LONG base = GetDialogBaseUnits();
    EXPECT_EQ(LOWORD(DWORD(base)), unit.right);
    EXPECT_EQ(HIWORD(DWORD(base)), unit.bottom);
    EXPECT_GT(unit.right, 0);
    DestroyWindow(dlg);
}

// All four combinations of the two positions; every TEST_P above runs once for each.
INSTANTIATE_TEST_SUITE_P(Orders, DialogScreenTest,
                         ::testing::Values(Order{"TabLastGroupFirst", At::Last, At::First},
                                           Order{"TabFirstGroupFirst", At::First, At::First},
                                           Order{"TabLastGroupLast", At::Last, At::Last},
                                           Order{"TabFirstGroupLast", At::First, At::Last}),
                         [](const auto& info) { return std::string(info.param.what); });

} // namespace

} // namespace dialogscreentest

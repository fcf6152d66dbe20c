/*
 * Drives the combo box by messages, keys and clicks and checks its selection, its pixels and the
 * notifications it sends. In most tests ParentSpy is the parent and records what arrives;
 * comboReports picks out the combo box's part, and cmds builds the list it has to equal, order
 * included. The open list is reached through the mouse capture, so the list must be open whenever
 * openList is asked for it. Further tests run the control inside a modal dialog, let the parent
 * draw it, and build another window class on top of it.
 */
#include "TestWindows.h"

#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/dialogs/Dialog.h"
#include "platform/windows/Input.h"
#include "platform/controls/ListBox.h"
#include "platform/windows/OwnerDraw.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/WindowObject.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace comboboxtest {

using namespace plat;
using uitest::command;
using uitest::ParentSpy;
using uitest::Report;

namespace {

// The control id shared by the combo boxes made under a ParentSpy. comboReports filters by it and
// cmds builds its expected reports with it, so both have to use the same number.
constexpr int kId = 9;

class ComboBoxTest : public ::testing::Test
{
  protected:
    // The control classes must be registered before make can create a combo box. A capture left by
    // an earlier test would be taken for an open list by openList, and a leftover focus would
    // change which focus reports arrive.
    void SetUp() override
    {
        registerStandardControls();
        SetFocus(nullptr);
        ReleaseCapture();
    }
    // The height is that of the combo box with its list dropped. The closed window is lower, since
    // the control sizes its face itself.
    static HWND make(HWND parent, DWORD style, int height = 150)
    {
        return CreateWindowEx(0, WC_COMBOBOX, nullptr,
                              WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | style, 10, 10, 140, height,
                              parent, idAsMenu(kId), nullptr, nullptr);
    }
    // The strings go in one by one, so with CBS_SORT their final positions can differ from the
    // order given here.
    static void add(HWND cb, std::initializer_list<const char16_t*> texts)
    {
        for (const char16_t* t : texts)
            SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    }
    // The open list holds the mouse capture.
    static HWND openList() { return GetCapture(); }
    // The pointer is moved onto the row before the click, as a real mouse would be, so the list
    // sees it arrive there first. The row's place comes from the list in its own client
    // coordinates, and the ASSERTs stop the helper when no list is open or the item does not
    // exist.
    static void clickListItem(int i)
    {
        HWND list = openList();
        ASSERT_TRUE(list);
        RECT r;
        ASSERT_NE(SendMessage(list, LB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r)), LB_ERR);
        uitest::mouseMove(list, 10, (r.top + r.bottom) / 2);
        uitest::click(list, 10, (r.top + r.bottom) / 2);
    }
    // Keeps the order of arrival, since the tests compare whole sequences of notifications.
    static std::vector<Report> comboReports(const ParentSpy& spy)
    {
        std::vector<Report> out;
        for (const Report& r : spy.reports())
            if (r.id == UINT_PTR(kId))
                out.push_back(r);
        return out;
    }
};

// Turns notification codes into the reports the spy would record for this control, so that a test
// can state a sequence as codes alone. An empty list stands for no notification.
std::vector<Report> cmds(std::initializer_list<WORD> codes)
{
    std::vector<Report> out;
    for (WORD c : codes)
        out.push_back(command(kId, c));
    return out;
}

} // namespace

TEST_F(ComboBoxTest, ItemsAndSelectionByMessageAndTheFaceHeight)
{
    ParentSpy spy;
    HWND cb = make(spy, CBS_DROPDOWNLIST | CBS_SORT, 150);
    ASSERT_TRUE(cb);
    // The window keeps the face's height; the creation height is the dropped height.
    RECT w, dropped;
    GetWindowRect(cb, &w);
    // WPARAM(-1) asks for the height of the face instead of a list row. The window is 6 pixels
    // higher than that.
    EXPECT_EQ(rectHeight(w), SendMessage(cb, CB_GETITEMHEIGHT, WPARAM(-1)) + 6);
    SendMessage(cb, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(rectHeight(dropped), 150);
    // A later resize follows the same rule as the creation: 300 becomes the dropped height and the
    // face stays as it was.
    SetWindowPos(cb, nullptr, 0, 0, 140, 300, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(cb, &w);
    EXPECT_EQ(rectHeight(w), SendMessage(cb, CB_GETITEMHEIGHT, WPARAM(-1)) + 6);
    SendMessage(cb, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(rectHeight(dropped), 300);
    // WS_VSCROLL asked of the combo box goes to its list: the face has no frame bar.
    RECT client;
    GetClientRect(cb, &client);
    EXPECT_EQ(rectWidth(client), rectWidth(w));
    EXPECT_FALSE(GetWindowLong(cb, GWL_STYLE) & WS_VSCROLL);
    // Enough rows to overflow the list, so that its scroll bar has to appear. The style is read
    // while the list is open, because openList finds it only then.
    for (int i = 0; i < 30; ++i)
        SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"x"));
    SendMessage(cb, CB_SHOWDROPDOWN, TRUE);
    EXPECT_TRUE(GetWindowLong(openList(), GWL_STYLE) & WS_VSCROLL);
    SendMessage(cb, CB_SHOWDROPDOWN, FALSE);
    // Empties the list so that the counts in the table below start from four items. Opening and
    // closing the list sent reports, so the spy is cleared too; the test ends by requiring that it
    // has none.
    SendMessage(cb, CB_RESETCONTENT);
    spy.clear();

    add(cb, {u"夜勤", u"day", u"Early", u"late"});
    auto p = [](const char16_t* s) { return reinterpret_cast<LPARAM>(s); };
    struct Case
    {
        UINT msg;
        WPARAM w;
        LPARAM l;
        LRESULT result;
        LRESULT selAfter;
    };
    // The rows run in order on one combo box, and each depends on those before it. With "late"
    // selected at 2, adding "Alpha" at the front moves the selection to 3, and deleting that item
    // moves it back to 2. An index past the end clears the selection, while a search that finds
    // nothing leaves it alone.
    const Case cases[] = {
        {CB_GETCOUNT, 0, 0, 4, -1},
        {CB_GETCURSEL, 0, 0, CB_ERR, -1},
        {CB_SETCURSEL, 2, 0, 2, 2},           // sorted: day, Early, late, 夜勤
        {CB_ADDSTRING, 0, p(u"Alpha"), 0, 3}, // the selection follows its item
        {CB_DELETESTRING, 0, 0, 4, 2},
        {CB_SETCURSEL, 3, 0, 3, 3},                    // the last item
        {CB_SETCURSEL, 4, 0, CB_ERR, -1},              // the count is past the end
        {CB_SETCURSEL, 9, 0, CB_ERR, -1},              // out of range clears
        {CB_SELECTSTRING, WPARAM(-1), p(u"EA"), 1, 1}, // a prefix, without regard to case
        {CB_SELECTSTRING, WPARAM(-1), p(u"zz"), CB_ERR, 1},
        {CB_FINDSTRINGEXACT, WPARAM(-1), p(u"LATE"), 2, 1},
        {CB_FINDSTRING, WPARAM(-1), p(u"x"), CB_ERR, 1},
        {CB_SETITEMDATA, 1, 42, 1, 1},
        {CB_GETITEMDATA, 1, 0, 42, 1},
        {CB_GETITEMDATA, 7, 0, CB_ERR, 1},
        {CB_GETLBTEXTLEN, 3, 0, 2, 1},
        {CB_GETLBTEXTLEN, 4, 0, CB_ERR, 1},
        {CB_INSERTSTRING, 0, p(u"zzz"), 0, 2}, // no sorting for an insertion
        {CB_GETDROPPEDSTATE, 0, 0, FALSE, 2},
        {CB_RESETCONTENT, 0, 0, 0, -1},
    };
    // Each message is followed by a reading of the selection, so a message that should leave it
    // alone is checked for that as well.
    for (const Case& c : cases) {
        EXPECT_EQ(SendMessage(cb, c.msg, c.w, c.l), c.result) << std::hex << c.msg << " " << c.w;
        EXPECT_EQ(SendMessage(cb, CB_GETCURSEL), c.selAfter) << std::hex << c.msg << " " << c.w;
    }
    add(cb, {u"一", u"二"});
    SendMessage(cb, CB_SETCURSEL, 1);
    EXPECT_EQ(windowText(cb), u"二"); // the window text is the selected item's
    char16_t buf[8] = {};
    EXPECT_EQ(SendMessage(cb, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(buf)), 1);
    EXPECT_EQ(std::u16string(buf), u"一");
    // The face's height goes up to 255; a drop-down list has no text to limit.
    EXPECT_EQ(SendMessage(cb, CB_SETITEMHEIGHT, WPARAM(-1), 255), CB_OKAY);
    EXPECT_EQ(SendMessage(cb, CB_GETITEMHEIGHT, WPARAM(-1)), 255);
    // 0 and 256 lie just outside the accepted range. A refused height must leave the former one in
    // force, which the reading of 255 afterwards confirms.
    EXPECT_EQ(SendMessage(cb, CB_SETITEMHEIGHT, WPARAM(-1), 256), CB_ERR);
    EXPECT_EQ(SendMessage(cb, CB_SETITEMHEIGHT, WPARAM(-1), 0), CB_ERR);
    EXPECT_EQ(SendMessage(cb, CB_GETITEMHEIGHT, WPARAM(-1)), 255);
    EXPECT_EQ(SendMessage(cb, CB_LIMITTEXT, 5), CB_ERR);
    EXPECT_TRUE(spy.reports().empty()); // nothing of this was the user's doing
}

TEST_F(ComboBoxTest, KeysOfTheClosedComboChangeTheSelectionAndNotify)
{
    ParentSpy spy;
    HWND cb = make(spy, CBS_DROPDOWNLIST);
    add(cb, {u"a", u"b", u"c", u"d"});
    SetFocus(cb);
    EXPECT_EQ(comboReports(spy), cmds({CBN_SETFOCUS}));
    spy.clear();
    struct Case
    {
        UINT vk;
        LRESULT sel;
        bool notifies;
    };
    // Each key acts on the selection left by the one before. The first Down starts with nothing
    // selected and goes to item 0. A key that cannot move any further, Up at 0 or Down at 3, sends
    // no CBN_SELCHANGE, and Right works like Down.
    const Case cases[] = {
        {VK_DOWN, 0, true}, {VK_DOWN, 1, true},  {VK_UP, 0, true},   {VK_UP, 0, false},
        {VK_END, 3, true},  {VK_DOWN, 3, false}, {VK_HOME, 0, true}, {VK_RIGHT, 1, true},
    };
    for (const Case& c : cases) {
        uitest::pressKey(c.vk);
        EXPECT_EQ(SendMessage(cb, CB_GETCURSEL), c.sel) << c.vk;
        EXPECT_EQ(comboReports(spy), c.notifies ? cmds({CBN_SELCHANGE}) : std::vector<Report>{}) << c.vk;
        EXPECT_FALSE(SendMessage(cb, CB_GETDROPPEDSTATE)) << c.vk;
        spy.clear();
    }
    // A typed character selects the item that begins with it, and this counts as the user's
    // change, so it notifies.
    uitest::typeText(QStringLiteral("d"));
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL), 3);
    EXPECT_EQ(comboReports(spy), cmds({CBN_SELCHANGE}));
    spy.clear();
    SetFocus(nullptr);
    EXPECT_EQ(comboReports(spy), cmds({CBN_KILLFOCUS}));
}

TEST_F(ComboBoxTest, TheListOpensByClickAndKeysAndClosesInTheirOrder)
{
    ParentSpy spy;
    HWND cb = make(spy, CBS_DROPDOWNLIST);
    add(cb, {u"a", u"b", u"c", u"d"});
    SendMessage(cb, CB_SETCURSEL, 1);

    // A click opens the list below the face; a click on an item picks it.
    uitest::click(cb, 20, 5);
    EXPECT_EQ(comboReports(spy), cmds({CBN_SETFOCUS, CBN_DROPDOWN}));
    ASSERT_TRUE(SendMessage(cb, CB_GETDROPPEDSTATE));
    // The handle is kept for the whole test. Closing only hides the list window, and the same one
    // is shown again later, so it can be checked after openList no longer finds it.
    HWND list = openList();
    ASSERT_TRUE(list);
    EXPECT_TRUE(IsWindowVisible(list));
    RECT face, lr;
    GetWindowRect(cb, &face);
    GetWindowRect(list, &lr);
    // The list touches the face without a gap and has the same left edge and width.
    EXPECT_EQ(lr.top, face.bottom);
    EXPECT_EQ(lr.left, face.left);
    EXPECT_EQ(rectWidth(lr), rectWidth(face));
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL), 1); // the selection is highlighted
    spy.clear();
    clickListItem(2);
    // The change of selection is reported before the list is said to be accepted and closed. By
    // the time a parent handles CBN_SELENDOK it has already seen CBN_SELCHANGE.
    EXPECT_EQ(comboReports(spy), cmds({CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL), 2);
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetFocus(), cb);
    spy.clear();

    // Pointing at an item and clicking outside cancels: the selection stays.
    uitest::click(cb, 20, 5);
    RECT r;
    SendMessage(openList(), LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    // Only the list's highlight follows the pointer. The combo box's own selection stays at 2 and
    // no CBN_SELCHANGE is sent, unlike with the arrow keys below.
    uitest::mouseMove(openList(), 10, r.top + 2);
    // The point is outside both the face and the list. While open, the list has the capture, and
    // the click there closes it as a cancel.
    uitest::click(spy, 300, 250);
    EXPECT_EQ(comboReports(spy), cmds({CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL), 2);
    spy.clear();

    // Keys: F4 and Alt+Down open, arrows move and notify, Enter picks, Esc cancels.
    struct Step
    {
        UINT vk;
        bool alt;
        bool droppedAfter;
        LRESULT selAfter;
        std::vector<Report> reports;
    };
    // The steps form one session that starts with item 2 selected. An arrow key in the open list
    // changes the real selection at once, so Esc only closes: after Up has moved from 3 to 2, Esc
    // leaves 2 and does not bring 3 back. A second F4 closes as an acceptance, like Enter. The
    // last step leaves the list open for the check of the lost focus.
    const Step steps[] = {
        {VK_F4, false, true, 2, cmds({CBN_DROPDOWN})},
        {VK_DOWN, false, true, 3, cmds({CBN_SELCHANGE})},
        {VK_RETURN, false, false, 3, cmds({CBN_SELENDOK, CBN_CLOSEUP})},
        {VK_DOWN, true, true, 3, cmds({CBN_DROPDOWN})},
        {VK_UP, false, true, 2, cmds({CBN_SELCHANGE})},
        {VK_ESCAPE, false, false, 2, cmds({CBN_SELENDCANCEL, CBN_CLOSEUP})},
        {VK_F4, false, true, 2, cmds({CBN_DROPDOWN})},
        {VK_F4, false, false, 2, cmds({CBN_SELENDOK, CBN_CLOSEUP})},
        {VK_UP, true, true, 2, cmds({CBN_DROPDOWN})},
    };
    for (const Step& s : steps) {
        // The Alt steps hold VK_MENU down around the key press, since Down and Up alone would only
        // move the selection.
        if (s.alt)
            uitest::withKey(VK_MENU, [&] { uitest::pressKey(s.vk); });
        else
            uitest::pressKey(s.vk);
        EXPECT_EQ(bool(SendMessage(cb, CB_GETDROPPEDSTATE)), s.droppedAfter) << s.vk;
        EXPECT_EQ(SendMessage(cb, CB_GETCURSEL), s.selAfter) << s.vk;
        EXPECT_EQ(comboReports(spy), s.reports) << s.vk;
        spy.clear();
    }
    // Losing the focus closes the open list.
    SetFocus(nullptr);
    // The list is cancelled and closed before the loss of focus is reported, so a parent never
    // sees CBN_KILLFOCUS with the list still open.
    EXPECT_EQ(comboReports(spy), cmds({CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_KILLFOCUS}));
    EXPECT_FALSE(IsWindowVisible(list));
    spy.clear();

    // By message the list opens and closes without a selection report.
    SendMessage(cb, CB_SHOWDROPDOWN, TRUE);
    EXPECT_TRUE(IsWindowVisible(list));
    SendMessage(cb, CB_SHOWDROPDOWN, FALSE);
    EXPECT_EQ(comboReports(spy), cmds({CBN_DROPDOWN, CBN_CLOSEUP}));
}

namespace {

constexpr int kComboInDialog = 300;
// The dialog procedure is a plain function, so what it sees is collected in globals. The test
// clears both vectors before it opens the dialog.
std::vector<WORD> dialogComboCodes;
std::vector<int> dialogButtons;

// Fills the combo box on WM_INITDIALOG, and returns TRUE there so that the dialog gives the focus
// to its first tab stop, the combo box. Afterwards it records the combo box's notifications and
// the buttons, and ends the dialog with the button's id, which becomes the result of
// DialogBoxIndirectParam.
INT_PTR comboDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        for (const char16_t* t : {u"日勤", u"準夜", u"深夜"})
            SendDlgItemMessage(dlg, kComboInDialog, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        SendDlgItemMessage(dlg, kComboInDialog, CB_SETCURSEL, 0, 0);
        return TRUE;
    }
    if (msg == WM_COMMAND) {
        if (LOWORD(wParam) == kComboInDialog)
            dialogComboCodes.push_back(HIWORD(wParam));
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            dialogButtons.push_back(LOWORD(wParam));
            EndDialog(dlg, LOWORD(wParam));
        }
        return TRUE;
    }
    return FALSE;
}

} // namespace

TEST_F(ComboBoxTest, InAModalDialogEnterAndEscGoToTheOpenList)
{
    testwin::Owned owner(testwin::makeTopLevel(400, 300));
    const DialogItem items[] = {
        {WC_COMBOBOX, nullptr, kComboInDialog, 10, 10, 100, 80,
         WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST},
        {WC_BUTTON, u"OK", IDOK, 10, 60, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
        {WC_BUTTON, u"キャンセル", IDCANCEL, 70, 60, 50, 14, WS_VISIBLE | WS_TABSTOP},
    };
    const DialogTemplate tmpl{
        0, WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 0, 200, 100, u"勤務", nullptr, 0, items};
    dialogComboCodes.clear();
    dialogButtons.clear();
    bool ran = false;
    // The call that opens the dialog does not return until the dialog has ended, so the actions
    // are installed beforehand and run from inside it. The flag ran proves that they did, since
    // the checks within would otherwise be skipped unnoticed.
    setModalHook([&](HWND dlg) {
        ran = true;
        HWND cb = GetDlgItem(dlg, kComboInDialog);
        ASSERT_EQ(GetFocus(), cb);
        // Opened by the keyboard: Down moves, Enter picks, and the dialog goes on.
        uitest::pressKey(VK_F4);
        EXPECT_TRUE(SendMessage(cb, CB_GETDROPPEDSTATE));
        EXPECT_EQ(GetActiveWindow(), dlg); // the list never takes the activation
        uitest::pressKey(VK_DOWN);
        uitest::pressKey(VK_RETURN);
        EXPECT_FALSE(SendMessage(cb, CB_GETDROPPEDSTATE));
        EXPECT_EQ(SendMessage(cb, CB_GETCURSEL), 1);
        // The Enter that picked the item must not have reached the default button as well, which
        // would have ended the dialog.
        EXPECT_FALSE(dialogEnded(dlg));
        // Opened by a click: Esc closes the list only.
        uitest::click(cb, 10, 5);
        EXPECT_TRUE(SendMessage(cb, CB_GETDROPPEDSTATE));
        EXPECT_EQ(GetActiveWindow(), dlg);
        clickListItem(2);
        EXPECT_EQ(SendMessage(cb, CB_GETCURSEL), 2);
        uitest::click(cb, 10, 5);
        uitest::pressKey(VK_ESCAPE);
        EXPECT_FALSE(SendMessage(cb, CB_GETDROPPEDSTATE));
        EXPECT_FALSE(dialogEnded(dlg));
        EXPECT_TRUE(dialogButtons.empty());
        // With the list closed Enter is the dialog's again.
        uitest::pressKey(VK_RETURN);
    });
    const INT_PTR r = DialogBoxIndirectParam(nullptr, &tmpl, owner, comboDialogProc, 0);
    // The hook is global and refers to locals of this test, so it must be gone before they are.
    setModalHook(nullptr);
    EXPECT_TRUE(ran);
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(dialogButtons, std::vector<int>{IDOK});
    // The selection set on WM_INITDIALOG is absent here, as a message sends no notification. After
    // the focus come three openings: one ended by Enter, one by a click on an item and one by Esc.
    // CBN_KILLFOCUS arrives as the dialog ends.
    EXPECT_EQ(dialogComboCodes,
              (std::vector<WORD>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP,
                                 CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP, CBN_DROPDOWN,
                                 CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_KILLFOCUS}));
}

TEST_F(ComboBoxTest, OwnerDrawnFaceAndItemsAreDrawnByTheParent)
{
    ParentSpy spy;
    std::vector<MEASUREITEMSTRUCT> measured;
    std::vector<DRAWITEMSTRUCT> drawn;
    // The handler is in place before make is called, because the control asks for its measures
    // while it is being created.
    spy.other = [&](UINT msg, WPARAM, LPARAM lParam, LRESULT& r) {
        if (msg == WM_MEASUREITEM) {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            // The face is measured as item -1 and the list's rows as item 0. Two different heights
            // show that each answer is used in its own place.
            mis->itemHeight = mis->itemID == UINT(-1) ? 18 : 22;
            measured.push_back(*mis);
            r = TRUE;
            return true;
        }
        if (msg == WM_DRAWITEM) {
            drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
            r = TRUE;
            return true;
        }
        return false;
    };
    HWND cb = make(spy, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
    ASSERT_EQ(measured.size(), 2u);
    std::vector<UINT> ids{measured[0].itemID, measured[1].itemID};
    // Sorted, so that the test does not depend on which of the two is measured first. As a UINT,
    // -1 is the largest value and comes last.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<UINT>{0u, UINT(-1)}));
    for (const MEASUREITEMSTRUCT& m : measured) {
        EXPECT_EQ(m.CtlType, ODT_COMBOBOX);
        EXPECT_EQ(m.CtlID, UINT(kId));
    }
    EXPECT_EQ(SendMessage(cb, CB_GETITEMHEIGHT, WPARAM(-1)), 18);
    EXPECT_EQ(SendMessage(cb, CB_GETITEMHEIGHT, 0), 22);
    RECT w;
    GetWindowRect(cb, &w);
    // The parent's 18 for the face plus the same 6 pixels as in the plain combo box.
    EXPECT_EQ(rectHeight(w), 18 + 6);
    add(cb, {u"絶対！", u"できれば", u"可能なら…"});
    SendMessage(cb, CB_SETITEMDATA, 1, 1);
    SendMessage(cb, CB_SETCURSEL, 1);
    EXPECT_EQ(windowText(cb), u"できれば");

    // Drops the earlier draws, so that what follows comes from the focus change. UpdateWindow has
    // the pending paint done now, and the last entry then shows the face in its final state.
    drawn.clear();
    SetFocus(cb);
    UpdateWindow(cb);
    ASSERT_FALSE(drawn.empty());
    const DRAWITEMSTRUCT faceDraw = drawn.back();
    EXPECT_EQ(faceDraw.CtlType, ODT_COMBOBOX);
    EXPECT_EQ(faceDraw.CtlID, UINT(kId));
    EXPECT_EQ(faceDraw.itemID, 1u);
    // Compared as a whole, so an additional state bit would fail the test. ODS_COMBOBOXEDIT is
    // what tells the face from a row of the list.
    EXPECT_EQ(faceDraw.itemState, ODS_COMBOBOXEDIT | ODS_SELECTED | ODS_FOCUS);
    EXPECT_EQ(faceDraw.itemData, 1u);
    EXPECT_EQ(faceDraw.hwndItem, cb);

    drawn.clear();
    SendMessage(cb, CB_SHOWDROPDOWN, TRUE);
    UpdateWindow(openList());
    std::vector<DRAWITEMSTRUCT> rows;
    // The face may be drawn again when the list opens, so its draws are sorted out and only the
    // list's rows are counted.
    for (const DRAWITEMSTRUCT& d : drawn)
        if (!(d.itemState & ODS_COMBOBOXEDIT))
            rows.push_back(d);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].CtlType, ODT_COMBOBOX);
    EXPECT_EQ(rows[1].CtlID, UINT(kId));
    // The rows are painted in the list window, but the parent is told of the combo box and its id,
    // the only control it knows.
    EXPECT_EQ(rows[1].hwndItem, cb);
    EXPECT_EQ(rows[1].itemState & ODS_SELECTED, ODS_SELECTED);
    EXPECT_EQ(rows[0].itemState & ODS_SELECTED, 0u);
    // Two rows of 22 pixels lie above the third.
    EXPECT_EQ(rows[2].rcItem.top, 44);
    SendMessage(cb, CB_SHOWDROPDOWN, FALSE);
}

TEST_F(ComboBoxTest, PixelsOfTheFaceAndOfTheSelectedRow)
{
    ParentSpy spy;
    HWND cb = make(spy, CBS_DROPDOWNLIST);
    add(cb, {u"一", u"二", u"三"});
    SendMessage(cb, CB_SETCURSEL, 1);
    UpdateWindow(cb);
    RECT c;
    GetClientRect(cb, &c);
    const int midY = rectHeight(c) / 2;
    // Just left of the drop button and beyond the short text, so the pixel shows the background
    // and no glyph.
    const int textX = rectWidth(c) - GetSystemMetrics(SM_CXVSCROLL) - 6; // right of the text
    EXPECT_EQ(surfacePixel(cb, textX, midY), GetSysColor(COLOR_WINDOW));
    // The middle column of the drop button, near its top, where the button's face shows and not
    // its arrow.
    EXPECT_EQ(surfacePixel(cb, rectWidth(c) - 3 - GetSystemMetrics(SM_CXVSCROLL) / 2, 4),
              GetSysColor(COLOR_3DFACE));
    EXPECT_EQ(surfacePixel(cb, 0, midY), GetSysColor(COLOR_3DSHADOW)); // the sunken edge
    SetFocus(cb);
    UpdateWindow(cb);
    EXPECT_EQ(surfacePixel(cb, textX, midY), GetSysColor(COLOR_HIGHLIGHT));

    SendMessage(cb, CB_SHOWDROPDOWN, TRUE);
    HWND list = openList();
    ASSERT_TRUE(list);
    UpdateWindow(list);
    RECT row;
    SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    // Near the right end of the row, past the text, so that only the highlight can be there.
    EXPECT_EQ(surfacePixel(list, row.right - 3, (row.top + row.bottom) / 2), GetSysColor(COLOR_HIGHLIGHT));
    // Two pixels above the selected row is still the row before it, which must not be highlighted.
    EXPECT_EQ(surfacePixel(list, row.right - 3, row.top - 2), GetSysColor(COLOR_WINDOW));
    SendMessage(cb, CB_SHOWDROPDOWN, FALSE);
}

TEST_F(ComboBoxTest, TheEditableKindReportsTypingApartFromSelections)
{
    ParentSpy spy;
    HWND cb = make(spy, CBS_DROPDOWN | CBS_AUTOHSCROLL);
    ASSERT_TRUE(cb);
    add(cb, {u"1", u"2", u"30", u"60"});
    HWND edit = GetDlgItem(cb, kComboEditId);
    ASSERT_TRUE(edit);
    EXPECT_EQ(className(edit).compare(u"Edit", Qt::CaseInsensitive), 0);

    SetFocus(cb);
    EXPECT_EQ(GetFocus(), edit); // the field holds the focus for the combo box
    uitest::typeText(QStringLiteral("45"));
    EXPECT_EQ(windowText(cb), u"45");
    // Typing text that matches no item leaves the combo box without a selection.
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL), CB_ERR);
    // Each of the two characters gives one pair, CBN_EDITUPDATE and then CBN_EDITCHANGE.
    EXPECT_EQ(comboReports(spy),
              cmds({CBN_SETFOCUS, CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE, CBN_EDITCHANGE}));
    spy.clear();

    // Selections put the item's text into the field without an edit report.
    SendMessage(cb, CB_SETCURSEL, 1);
    EXPECT_EQ(windowText(edit), u"2");
    // The selection was set to item 1 by message, so Down goes on to item 2. The key changes the
    // field's text too, yet it is reported as a selection and not as typing.
    uitest::pressKey(VK_DOWN);
    EXPECT_EQ(windowText(cb), u"30");
    EXPECT_EQ(comboReports(spy), cmds({CBN_SELCHANGE}));
    spy.clear();

    // A click on the field only focuses it; the button opens the list.
    RECT c;
    GetClientRect(cb, &c);
    // Only the drop button opens the list in this kind, while the drop-down list opens from its
    // whole face. The field already has the focus, so this click adds nothing to the reports
    // checked below.
    uitest::click(cb, 10, rectHeight(c) / 2);
    EXPECT_FALSE(SendMessage(cb, CB_GETDROPPEDSTATE));
    uitest::click(cb, rectWidth(c) - 5, rectHeight(c) / 2);
    ASSERT_TRUE(SendMessage(cb, CB_GETDROPPEDSTATE));
    clickListItem(3);
    EXPECT_EQ(comboReports(spy), cmds({CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    EXPECT_EQ(windowText(cb), u"60");
    EXPECT_EQ(GetFocus(), edit);
    spy.clear();

    // The limit applies to typing; the picked text was selected whole, so typing replaces it.
    EXPECT_EQ(SendMessage(cb, CB_LIMITTEXT, 2), TRUE);
    // The "60" just picked is replaced by the 7, the 8 fills the limit of two characters, and the
    // 9 is refused.
    uitest::typeText(QStringLiteral("789"));
    EXPECT_EQ(windowText(cb), u"78");
    spy.clear();
    // Text set by the program reaches the field but is not reported, in contrast to typing.
    SetWindowText(cb, u"5");
    EXPECT_EQ(windowText(edit), u"5");
    EXPECT_TRUE(comboReports(spy).empty());
    SetFocus(nullptr);
    EXPECT_EQ(comboReports(spy), cmds({CBN_KILLFOCUS}));
}

namespace {

// A control class built on the combo box: its own object answers two messages of its own and
// leaves everything else to the combo box's class procedure.
constexpr UINT kSetLevel = 0x182;
constexpr UINT kGetLevel = 0x183;

class LevelBox : public WindowObject
{
  protected:
    // Translates its two messages into the combo box's own and passes them on through defaultProc.
    // Setting a level answers 1 when the combo box returns the index asked for, and 0 when it
    // returns something else, as it does for an index past the end.
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg == kSetLevel)
            return defaultProc(CB_SETCURSEL, wParam, 0) == LRESULT(wParam);
        if (msg == kGetLevel)
            return defaultProc(CB_GETCURSEL, 0, 0);
        return defaultProc(msg, wParam, lParam);
    }
};

// The class procedure for a window that has no object yet. It attaches a LevelBox with the combo
// box's procedure behind it, then sends the message in hand through the object, so that even the
// first one is not lost. The combo box class must already be registered, since its procedure is
// looked up here.
LRESULT levelBootstrap(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WNDCLASS combo{};
    GetClassInfo(nullptr, WC_COMBOBOX, &combo);
    attachObject(hwnd, std::make_unique<LevelBox>(), combo.lpfnWndProc);
    return objectWindowProc(hwnd, msg, wParam, lParam);
}

} // namespace

TEST_F(ComboBoxTest, AClassBuiltOnTheComboBoxKeepsItsOwnObjectInFront)
{
    WNDCLASS wc{};
    wc.lpszClassName = u"Test Level";
    wc.lpfnWndProc = levelBootstrap;
    ASSERT_TRUE(RegisterClass(&wc));
    ParentSpy spy;
    // Created directly because make is tied to the standard class. It keeps the same id, so
    // comboReports works for it as well.
    HWND cb = CreateWindowEx(0, u"Test Level", nullptr, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 140,
                             150, spy, idAsMenu(kId), nullptr, nullptr);
    ASSERT_TRUE(cb);
    add(cb, {u"絶対！", u"できれば", u"可能なら…"});
    EXPECT_EQ(SendMessage(cb, kSetLevel, 1), 1);
    EXPECT_EQ(SendMessage(cb, kGetLevel), 1);
    EXPECT_EQ(windowText(cb), QString::fromUtf16(u"できれば"));

    // The combo box's own behaviour, its dropped list included, serves the built-on class.
    uitest::click(cb, 20, 5);
    ASSERT_TRUE(SendMessage(cb, CB_GETDROPPEDSTATE));
    // Drops the focus and opening reports, so that only those of the pick are compared.
    spy.clear();
    clickListItem(2);
    EXPECT_EQ(comboReports(spy), cmds({CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    EXPECT_EQ(SendMessage(cb, kGetLevel), 2);
    // The window carries two objects, and the LevelBox is the one in front, so it sees each
    // message before the combo box does.
    EXPECT_TRUE(dynamic_cast<LevelBox*>(windowObject(cb)));
    EXPECT_EQ(windowObjects(cb).size(), 2u);
    DestroyWindow(cb);
}

namespace {

// The first column from `from` rightwards, on the row, whose pixel is `ink`.
int firstInk(const QImage& img, int from, int y, COLORREF ink)
{
    for (int x = from; x < img.width(); ++x)
        if (fromQRgb(img.pixel(x, y)) == ink)
            return x;
    return -1;
}

// The left of the highlight on the row and the first column of text within it, over `rows`.
std::pair<int, int> litRowInk(const QImage& img, int top, int bottom)
{
    int edge = img.width(), ink = img.width();
    for (int y = top; y < bottom; ++y) {
        const int e = firstInk(img, 0, y, GetSysColor(COLOR_HIGHLIGHT));
        if (e < 0)
            continue;
        edge = std::min(edge, e);
        if (const int t = firstInk(img, e, y, GetSysColor(COLOR_HIGHLIGHTTEXT)); t >= 0)
            ink = std::min(ink, t);
    }
    return {edge, ink};
}

} // namespace

TEST_F(ComboBoxTest, WhileItsListIsOpenTheFaceStaysLitAndTextsKeepTheirInset)
{
    ParentSpy spy;
    HWND cb = make(spy, CBS_DROPDOWNLIST);
    add(cb, {u"日勤", u"夜勤", u"深夜"});
    SendMessage(cb, CB_SETCURSEL, 1);
    SetFocus(cb);
    SendMessage(cb, CB_SHOWDROPDOWN, TRUE);
    HWND list = openList();
    ASSERT_TRUE(list);
    RECT c;
    GetClientRect(cb, &c);
    // The picture is of the parent, so the combo box's own coordinates have to be shifted by its
    // position there, which MapWindowPoints works out from its origin.
    const QImage face = uitest::screenImage(spy);
    POINT at{0, 0};
    MapWindowPoints(cb, spy, &at, 1);
    const int textX = rectWidth(c) - GetSystemMetrics(SM_CXVSCROLL) - 6;
    // Window coordinates of the spy's frameless window are its client coordinates.
    EXPECT_EQ(fromQRgb(face.pixel(at.x + textX, at.y + rectHeight(c) / 2)), GetSysColor(COLOR_HIGHLIGHT));
    // The distance from the left of the highlight to the first ink is the inset, measured over the
    // face's full height because the leftmost stroke may be in any pixel row.
    const auto [faceEdge, faceInk] = litRowInk(face, at.y, at.y + rectHeight(c));
    EXPECT_GE(faceInk - faceEdge, kItemTextInset);

    RECT row;
    SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    // The list is not inside the spy's window, so its picture is taken from its own top-level
    // window.
    const QImage items = uitest::screenImage(GetAncestor(list, GA_ROOT));
    // The item's rectangle counts from the list's client area but the picture from the window's
    // corner, so the rows are moved down by one pixel for the frame.
    const auto [rowEdge, rowInk] = litRowInk(items, row.top + 1, row.bottom + 1);
    EXPECT_GE(rowInk - rowEdge, kItemTextInset);
    SendMessage(cb, CB_SHOWDROPDOWN, FALSE);
}

} // namespace comboboxtest

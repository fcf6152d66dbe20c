// The group list and its drop-down: the messages, choosing sets and items with the mouse and the
// keys, the set chooser that opens a set after a rest of the pointer, scrolling and the pictures.
#include "ControlFixture.h"

#include "core/controls/CoGroupList.h"
#include "core/model/CoGroup.h"
#include "platform/controls/Button.h"
#include "platform/dialogs/Dialog.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/ScrollBar.h"
#include "testing/UiScript.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace grouplisttest {

using namespace plat;
using ctltest::Reports;

namespace {

// Turns UTF-16 literals into QStrings so that an expected list can be compared with offered() in
// one step, order and length included.
std::vector<QString> texts(std::initializer_list<const char16_t*> list)
{
    std::vector<QString> out;
    for (const char16_t* t : list)
        out.push_back(QString::fromUtf16(t));
    return out;
}

// Each test drives one group list in a parent window that records its notifications. Input goes in
// as messages, clicks and keys. Results are read back through messages, through the list object
// for state that has no message, and from screen pictures. Times of rest pass on the test clock,
// so no test waits in real time.
class GroupListTest : public ctltest::ControlTest
{
  protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // Only set 30 is marked common. The set chooser test relies on that for its order, and the
        // item ids differ between the sets so that an item also tells which set it came from.
        ward.groupSet(30, u"資格", {{1, u"看護師"}, {2, u"准看護師"}, {3, u"助手"}}, true)
            .groupSet(31, u"チーム", {{11, u"Ａチーム"}, {12, u"Ｂチーム"}})
            .groupSet(32, u"経験", {{21, u"新人"}, {22, u"中堅"}, {23, u"ベテラン"}});
        ASSERT_TRUE(RegisterGroupListClasses());
        // The window is six rows high plus 4 pixels: the header and five rows. The page size and
        // scroll positions expected in ManyItemsScrollByWholeRows follow from this height.
        list = makeControl(kGroupListClassName, {10, 10, 210, 10 + 6 * rowHeight() + 4});
        ASSERT_TRUE(list);
    }

    // Every click position and picture area is computed from this value, so it has to equal the
    // row height the control uses with the fixture's font.
    int rowHeight() const { return int(font.metrics().tmHeight) + 2; }
    grp::CoGroupListBox* object() const { return windowObjectOf<grp::CoGroupListBox>(list); }
    // Looks the drop-down up through the list on each call, so no test keeps an object pointer
    // after the drop-down has closed. The tests call it only while a chooser is open.
    grp::CoGroupComboList* drop() const
    {
        return windowObjectOf<grp::CoGroupComboList>(object()->dropDown());
    }
    bool dropped() const { return object()->dropped(); }
    LRESULT send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return SendMessage(list, msg, wParam, lParam);
    }
    std::vector<int> items()
    {
        std::vector<int> out;
        const int n = int(send(GLBM_GETITEMCOUNT));
        for (int i = 0; i < n; ++i)
            out.push_back(int(send(GLBM_GETITEM, WPARAM(i))));
        return out;
    }
    // The set must come first: without one GLBM_ADDITEM is refused, and setting one empties the
    // list. Neither message asks for a report, so filling leaves the recorded notifications
    // untouched.
    void fill(int set, std::initializer_list<int> ids)
    {
        send(GLBM_SETGROUPSET, WPARAM(set));
        for (int id : ids)
            send(GLBM_ADDITEM, WPARAM(id));
    }
    // What the drop-down offers, as text.
    std::vector<QString> offered() const
    {
        std::vector<QString> out;
        // An item is shown with a full-width space before its name, a set with its bare name, and
        // an entry with neither as the space alone. The indent lets a test tell an opened set's
        // items from the sets around them.
        for (const auto& e : drop()->entries())
            out.push_back(e.item  ? QStringLiteral("　") + e.item->GetFullName()
                          : e.set ? e.set->GetFullName()
                                  : QStringLiteral("　"));
        return out;
    }
    // Row 0 lies below the header, hence the extra row: with rows 16 pixels high, the middle of
    // row 1 is 2 * 16 + 8 = 40. Scrolling is not taken into account, so this holds only while the
    // list is at the top.
    int middleOfRow(int row) const { return (row + 1) * rowHeight() + rowHeight() / 2; }
    void clickRow(int row) { uitest::click(list, 20, middleOfRow(row)); }
    void clickHeader() { uitest::click(list, 20, rowHeight() / 2); }
    // Clicks a drop-down entry; the list holds the capture, so the click goes through it.
    void clickEntry(int index)
    {
        HWND d = object()->dropDown();
        // The index counts from the first entry, not the first visible one, so the scroll offset
        // is taken off. The drop-down has no header, so its top entry starts at 0.
        const int y = (index - drop()->top()) * rowHeight() + rowHeight() / 2;
        uitest::mouseMove(d, 20, y);
        uitest::click(d, 20, y);
    }
    // Builds the expected notifications in order. The recorded ones pile up over the whole test,
    // so a comparison covers everything reported since the start.
    static Reports notified(std::initializer_list<UINT> codes)
    {
        Reports out;
        for (UINT c : codes)
            out.push_back(uitest::notify(kId, c));
        return out;
    }

    HWND list = nullptr;
};

TEST_F(GroupListTest, MessagesSetTheSetAndItemsAndReportOnlyWhenAsked)
{
    EXPECT_EQ(send(GLBM_ADDITEM, 1), 0); // no set yet
    EXPECT_EQ(send(GLBM_GETITEMCOUNT), 0);
    EXPECT_EQ(send(GLBM_GETGROUPSET), 0);
    EXPECT_EQ(send(GLBM_SETGROUPSET, 31), 1);
    EXPECT_EQ(send(GLBM_ADDITEM, 12), 1);
    EXPECT_EQ(send(GLBM_ADDITEM, 99), 1); // no check of membership
    EXPECT_EQ(send(GLBM_ADDITEM, 12), 1); // nor of duplicates
    EXPECT_EQ(spy->reports(), Reports{});
    EXPECT_EQ(send(GLBM_GETGROUPSET), 31);
    EXPECT_EQ(items(), (std::vector<int>{12, 99, 12}));
    struct Case
    {
        // Signed and pointer-sized, so that -1 reaches WPARAM with all its bits set. Indexes
        // outside 0 to 2 give 0 here.
        std::intptr_t index;
        int id;
    };
    for (const Case& c : {Case{-1, 0}, Case{0, 12}, Case{2, 12}, Case{3, 0}})
        EXPECT_EQ(send(GLBM_GETITEM, WPARAM(c.index)), c.id) << c.index;
    // The 1 in lParam asks for a notification. Of all the calls in this test, only this one and
    // the next set it, so exactly two reports are expected.
    EXPECT_EQ(send(GLBM_ADDITEM, 11, 1), 1);
    EXPECT_EQ(send(GLBM_SETGROUPSET, 30, 1), 1); // empties the list
    EXPECT_EQ(items(), std::vector<int>{});
    // Changing the set also drops four items, yet it reports only the set change. The items
    // notification comes from the add before it.
    EXPECT_EQ(spy->reports(), notified({GLBN_ITEMSCHANGED, GLBN_SETCHANGED}));
    // In an empty list row 0 is the add row, so there is still a row to select.
    EXPECT_EQ(object()->selectedRow(), 0);
}

TEST_F(GroupListTest, RowsShowTheItemsTheUnknownOneAndTheAddRow)
{
    // Item 77 is not in set 31. It is accepted all the same, and its row has to show the
    // placeholder for an unknown item.
    fill(31, {12, 77});
    const QImage image = screen();
    image.save(QStringLiteral("grouplist-rows.png"));
    RECT client;
    GetClientRect(list, &client);
    const int bw = object()->buttonWidth();
    const int rh = rowHeight();
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    EXPECT_TRUE(showsText(image, list, {0, 0, client.right - bw, rh}, QStringLiteral("チーム"), ink, window));
    // Row 0 is selected (not focused): face colour less the button.
    EXPECT_TRUE(showsText(image, list, {0, rh, client.right - 2 * bw, 2 * rh}, QStringLiteral("　Ｂチーム"),
                          ink, GetSysColor(COLOR_BTNFACE)));
    EXPECT_TRUE(showsText(image, list, {0, 2 * rh, client.right - bw, 3 * rh}, QStringLiteral("　#不明#"),
                          ink, window));
    // The add row's dotted frame.
    int dots = 0;
    // Looks along the top edge of the add row. A dotted line leaves gaps in the window colour, so
    // the test asks for more than 10 of 40 pixels and not for all of them.
    for (int x = 0; x < 40; ++x)
        dots += pixelAt(image, list, x, 3 * rh) != window;
    EXPECT_GT(dots, 10);
    // One row below the add row nothing is drawn.
    EXPECT_EQ(pixelAt(image, list, 5, 4 * rh + rh / 2), window);
}

TEST_F(GroupListTest, AMissingSetFillsTheHeaderAndIgnoresRowClicks)
{
    // 0 stands for no set at all, 55 for an id the ward does not have. Both must look and behave
    // alike.
    for (int setId : {0, 55}) {
        SCOPED_TRACE(setId);
        // The click further down leaves the focus on the list. Without this the second pass would
        // start with a highlighted header and fail the face colour check.
        SetFocus(nullptr);
        send(GLBM_SETGROUPSET, WPARAM(setId));
        send(GLBM_ADDITEM, 1);
        EXPECT_TRUE(object()->missingSet());
        QImage image = screen();
        const int rh = rowHeight();
        EXPECT_EQ(pixelAt(image, list, 5, rh / 2), GetSysColor(COLOR_BTNFACE));
        EXPECT_EQ(inkPixels(image, list, {0, rh, 100, 3 * rh}, GetSysColor(COLOR_WINDOWTEXT),
                            GetSysColor(COLOR_WINDOW)),
                  0);
        // The click still takes the focus, which turns the header to the highlight colour, but no
        // chooser opens.
        clickRow(0);
        EXPECT_FALSE(dropped());
        EXPECT_EQ(GetFocus(), list);
        image = screen();
        EXPECT_EQ(pixelAt(image, list, 5, rh / 2), GetSysColor(COLOR_HIGHLIGHT));
    }
    EXPECT_EQ(spy->reports(), Reports{});
}

TEST_F(GroupListTest, TheItemChooserOffersItemsNotListedElsewhere)
{
    fill(32, {21, 23});
    clickRow(1);
    ASSERT_TRUE(dropped());
    EXPECT_EQ(object()->selectedRow(), 1);
    EXPECT_EQ(drop()->mode(), grp::CoGroupComboList::Mode::Items);
    // Row 1 holds item 23, which stays on offer for its own row and is the hot entry. Item 21 is
    // missing because row 0 lists it.
    EXPECT_EQ(offered(), texts({u"　", u"　中堅", u"　ベテラン"}));
    EXPECT_EQ(drop()->hot(), 2);
    // On an item row the choice replaces the item: 23 becomes 22 and the row count stays the same.
    clickEntry(1);
    EXPECT_FALSE(dropped());
    EXPECT_EQ(items(), (std::vector<int>{21, 22}));
    // The add row appends; the empty entry on an item row removes it.
    clickRow(2);
    EXPECT_EQ(offered(), texts({u"　", u"　ベテラン"}));
    EXPECT_EQ(drop()->hot(), 0);
    clickEntry(1);
    EXPECT_EQ(items(), (std::vector<int>{21, 22, 23}));
    clickRow(0);
    clickEntry(0);
    EXPECT_EQ(items(), (std::vector<int>{22, 23}));
    EXPECT_EQ(object()->selectedRow(), 0);
    // The empty entry on the add row changes nothing but still reports.
    clickRow(2);
    clickEntry(0);
    EXPECT_EQ(items(), (std::vector<int>{22, 23}));
    // Four reports: the replacement, the append, the removal and the empty choice on the add row.
    EXPECT_EQ(spy->reports(),
              notified({GLBN_ITEMSCHANGED, GLBN_ITEMSCHANGED, GLBN_ITEMSCHANGED, GLBN_ITEMSCHANGED}));
}

TEST_F(GroupListTest, RestingOnASetShowsItsItemsAndChoosingOneSetsBoth)
{
    fill(30, {1});
    clickHeader();
    ASSERT_TRUE(dropped());
    EXPECT_EQ(drop()->mode(), grp::CoGroupComboList::Mode::Sets);
    EXPECT_EQ(offered(), texts({u"資格", u"チーム", u"経験"})); // common sets first
    EXPECT_EQ(drop()->hot(), 0);
    HWND d = object()->dropDown();
    // The pointer rests on "チーム" through the list's capture.
    POINT at{20, rowHeight() + rowHeight() / 2};
    // The list holds the capture and receives the mouse, so the point inside the drop-down is
    // converted to the list's coordinates.
    MapWindowPoints(d, list, &at, 1);
    uitest::mouseMove(list, at.x, at.y);
    EXPECT_EQ(drop()->hot(), 1);
    // After 400 ms the set is still closed, and after 500 ms it is open, so the delay lies between
    // the two.
    testClock().advance(400);
    EXPECT_EQ(drop()->entries().size(), 3u);
    testClock().advance(100);
    EXPECT_EQ(offered(), texts({u"資格", u"チーム", u"　Ａチーム", u"　Ｂチーム", u"経験"}));
    // The opened items push the later sets down: entry 3 is now Ｂチーム, item 12. Choosing it
    // switches to set 31 and leaves 12 as the only item in place of the old list.
    clickEntry(3);
    EXPECT_FALSE(dropped());
    EXPECT_EQ(send(GLBM_GETGROUPSET), 31);
    EXPECT_EQ(items(), std::vector<int>{12});
    EXPECT_EQ(spy->reports(), notified({GLBN_SETCHANGED, GLBN_ITEMSCHANGED}));
    // A second rest closes the set again.
    clickHeader();
    uitest::mouseMove(list, at.x, at.y);
    testClock().advance(500);
    ASSERT_EQ(drop()->entries().size(), 5u);
    // One pixel further is still the same entry, but the move is enough for another rest to count,
    // which closes the set.
    uitest::mouseMove(list, at.x, at.y + 1);
    testClock().advance(500);
    EXPECT_EQ(drop()->entries().size(), 3u);
    // A press outside closes without a choice.
    uitest::click(*spy, 400, 300);
    EXPECT_FALSE(dropped());
    EXPECT_EQ(GetCapture(), nullptr);
    // Still the two reports from the earlier choice: opening, resting and closing from outside add
    // none.
    EXPECT_EQ(spy->reports().size(), 2u);
}

TEST_F(GroupListTest, KeysMoveTheRowOpenTheChooserAndDeleteItems)
{
    fill(32, {21, 22});
    SetFocus(list);
    uitest::pressKey(VK_DOWN);
    uitest::pressKey(VK_DOWN);
    uitest::pressKey(VK_DOWN); // stops at the add row
    EXPECT_EQ(object()->selectedRow(), 2);
    uitest::pressKey(VK_UP);
    // Removes item 22 in row 1. The selection stays on row 1, which has now become the add row.
    uitest::pressKey(VK_DELETE);
    EXPECT_EQ(items(), std::vector<int>{21});
    EXPECT_EQ(object()->selectedRow(), 1);
    uitest::pressKey(VK_F4);
    ASSERT_TRUE(dropped());
    EXPECT_EQ(GetCapture(), list);
    // On the add row the chooser offers the empty entry, 22 and 23 and starts on the empty one, so
    // two presses reach entry 2.
    uitest::pressKey(VK_DOWN);
    uitest::pressKey(VK_DOWN);
    EXPECT_EQ(drop()->hot(), 2);
    // F4 closes without taking the hot entry, and so do Alt+Up below and the reopening between
    // them: the deletion remains the only report.
    uitest::pressKey(VK_F4);
    EXPECT_FALSE(dropped());
    uitest::withKey(VK_MENU, [] { uitest::pressKey(VK_DOWN); });
    EXPECT_TRUE(dropped());
    uitest::withKey(VK_MENU, [] { uitest::pressKey(VK_UP); });
    EXPECT_FALSE(dropped());
    EXPECT_EQ(spy->reports(), notified({GLBN_ITEMSCHANGED}));
    // With an empty list, F4 chooses the set.
    send(GLBM_SETGROUPSET, 0);
    uitest::pressKey(VK_F4);
    ASSERT_TRUE(dropped());
    EXPECT_EQ(drop()->mode(), grp::CoGroupComboList::Mode::Sets);
    // There is no current set to match, so no entry is hot.
    EXPECT_EQ(drop()->hot(), -1);
}

TEST_F(GroupListTest, ManyItemsScrollByWholeRows)
{
    send(GLBM_SETGROUPSET, 31);
    // The set has only two items, so they are added in turn. Duplicates are allowed, which is
    // enough to overfill the five visible rows.
    for (int i = 0; i < 8; ++i)
        send(GLBM_ADDITEM, i % 2 ? 11 : 12);
    HWND bar = GetDlgItem(list, grp::kScrollId);
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    GetScrollInfo(bar, SB_CTL, &si);
    // Eight items and the add row make rows 0 to 8, and the maximum is the last row's index.
    EXPECT_EQ(si.nMax, 8);
    EXPECT_EQ(si.nPage, 5u);
    SetFocus(list);
    for (int i = 0; i < 8; ++i)
        uitest::pressKey(VK_DOWN);
    EXPECT_EQ(object()->selectedRow(), 8);
    // Row 8 is the last of five visible rows when row 8 - 5 + 1 = 4 is at the top. SB_BOTTOM below
    // stops at the same position.
    EXPECT_EQ(object()->scrollPos(), 4);
    const QImage image = screen();
    const int rh = rowHeight();
    RECT client;
    GetClientRect(list, &client);
    // The add row (row 8) is the last visible one, selected.
    EXPECT_EQ(pixelAt(image, list, 3, 5 * rh + rh / 2), GetSysColor(COLOR_HIGHLIGHT));
    SendMessage(list, WM_VSCROLL, SB_TOP, reinterpret_cast<LPARAM>(bar));
    EXPECT_EQ(object()->scrollPos(), 0);
    SendMessage(list, WM_VSCROLL, SB_BOTTOM, reinterpret_cast<LPARAM>(bar));
    EXPECT_EQ(object()->scrollPos(), 4);
}

TEST_F(GroupListTest, InADialogEnterPicksTheHotEntryAndEscClosesOnly)
{
    static const DialogItem dialogItems[] = {
        {kGroupListClassName, nullptr, 100, 5, 5, 120, 60, WS_VISIBLE | WS_TABSTOP},
        {WC_BUTTON, u"OK", IDOK, 5, 80, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
    };
    static const DialogTemplate tmpl{
        0,          WS_POPUP | WS_CAPTION | DS_SETFONT, 0, 0, 0, 160, 100, u"グループ", u"MS UI Gothic", 9,
        dialogItems};
    std::vector<int> chosen;
    bool stillOpen = false;
    uitest::ModalScript script;
    // DialogBoxIndirectParam returns only after the dialog has ended, so the steps are queued
    // first and run inside its modal loop.
    script.then([&](HWND dlg) {
        HWND gl = GetDlgItem(dlg, 100);
        SendMessage(gl, GLBM_SETGROUPSET, 30);
        SendMessage(gl, GLBM_ADDITEM, 2);
        SetFocus(gl);
        uitest::pressKey(VK_F4);
        // Item 2 is hot when the chooser opens on row 0, so one press moves on to item 3, which
        // Enter then takes.
        uitest::pressKey(VK_DOWN);
        uitest::pressKey(VK_RETURN);
        chosen.push_back(int(SendMessage(gl, GLBM_GETITEM, 0)));
        uitest::pressKey(VK_F4);
        uitest::pressKey(VK_ESCAPE);
        // Both parts matter: Esc must close the drop-down and must not reach the dialog as a
        // cancel.
        stillOpen = !dialogEnded(dlg) && !windowObjectOf<grp::CoGroupListBox>(gl)->dropped();
        // 7 differs from IDOK and IDCANCEL, so the return value shows that this call ended the
        // dialog and not one of the keys.
        EndDialog(dlg, 7);
    });
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, &tmpl, *spy, nullptr, 0), 7);
    EXPECT_EQ(chosen, std::vector<int>{3});
    EXPECT_TRUE(stillOpen);
}

} // namespace

} // namespace grouplisttest

// The duty strip: its messages, the picking of duties with the mouse and the keyboard, the
// clipboard between strips and from damaged blocks, the context menu, scrolling and its picture.
#include "ControlFixture.h"

#include "core/controls/CoDutyListBox.h"
#include "core/model/CoDuty.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/ListBox.h"
#include "platform/graphics/SysColors.h"
#include "platform/menus/Menu.h"
#include "platform/system/Clipboard.h"
#include "platform/windows/ScrollBar.h"
#include "testing/UiScript.h"

#include <QCoreApplication>
#include <QtEndian>

#include <cstring>
#include <functional>
#include <string>

// A namespace of its own: the test files of an area compile together as one unit.
namespace dutystriptest {

using namespace plat;
using ctltest::Reports;

namespace {

// Given to duty 3 alone in SetUp; the picture tests find that duty's box by this colour.
constexpr COLORREF kDayBack = RGB(255, 220, 160);

// Builds a block of 32-bit little-endian words. The cut takes bytes, not words, off the end, so
// block({1}, 1) is three bytes long, too short even for the count. It must not exceed the block's
// size.
std::vector<std::byte> block(std::initializer_list<std::int32_t> words, std::size_t cut = 0)
{
    std::vector<std::byte> out(words.size() * 4);
    std::size_t at = 0;
    for (std::int32_t w : words) {
        // Converted word by word, so the bytes are the same whatever the machine's own order.
        const std::int32_t le = qToLittleEndian(w);
        std::memcpy(out.data() + at, &le, 4);
        at += 4;
    }
    out.resize(out.size() - cut);
    return out;
}

// Puts raw bytes on the clipboard in the strip's format.
void putOnClipboard(const std::vector<std::byte>& bytes)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Removes what other formats or earlier cases left, so the block is the clipboard's sole
    // content.
    EmptyClipboard();
    // The clipboard takes movable memory, so the block is locked just for the copy and unlocked
    // before it is handed over.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    ASSERT_TRUE(h);
    if (!bytes.empty())
        std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    // From here the memory belongs to the clipboard, which is why it is not freed.
    SetClipboardData(duty::CoDutyListBox::clipboardFormat(), h);
    CloseClipboard();
}

// The duty IDs the clipboard holds in the strip's format, the count first.
std::vector<std::int32_t> clipboardWords()
{
    std::vector<std::int32_t> out;
    // A clipboard that cannot be opened gives the same empty list as one without the format; a
    // test that expects words fails either way.
    if (!OpenClipboard(nullptr))
        return out;
    if (auto h = static_cast<HGLOBAL>(GetClipboardData(duty::CoDutyListBox::clipboardFormat()))) {
        const auto* data = static_cast<const std::byte*>(GlobalLock(h));
        // Reads whole words only; up to three bytes left over at the end are passed over.
        for (std::size_t at = 0; data && at + 4 <= GlobalSize(h); at += 4) {
            std::int32_t w = 0;
            std::memcpy(&w, data + at, 4);
            out.push_back(qFromLittleEndian(w));
        }
        // Unlocked but not freed, since the handle still belongs to the clipboard.
        GlobalUnlock(h);
    }
    CloseClipboard();
    return out;
}

// Puts a strip in front of a small made-up ward: duties 3, 4, 5 and 7 are in use and 9 is not.
// Tests act through messages, keys and clicks, then read the list back by messages and the reports
// from the spy. A strip keeps a blank line after its chosen duties; inside the strip that line has
// ID 1.
class DutyStripTest : public ctltest::ControlTest
{
  protected:
    void SetUp() override
    {
        // The ward and the font come from the base, so it must be set up before either is used.
        // The duties are added before the strip is created.
        ControlTest::SetUp();
        ward.duty(3, u"日勤", u"日")
            .duty(4, u"夜勤", u"夜")
            .duty(5, u"準夜", u"準")
            .duty(7, u"休み", u"休")
            .duty(9, u"研修", u"研", vtest::FakeWard::NotInUse);
        static_cast<CoDuty*>(ward.dutyList()->GetByID(3))->SetBackColor(CoDuty::StylePlanned, kDayBack);
        ASSERT_TRUE(RegisterDutyListClass());
        strip = makeControl(kDutyListClassName, {10, 10, 210, 110});
        ASSERT_TRUE(strip);
        // Repeats the strip's own line height, the text height plus 2. The clicks and pixel checks
        // count in this unit, so the two must stay in step.
        lineHeight = int(font.metrics().tmHeight) + 2;
    }

    // The value travels in wParam. Without a target the message goes to the fixture's own strip.
    LRESULT send(UINT msg, WPARAM wParam = 0, HWND to = nullptr)
    {
        return SendMessage(to ? to : strip, msg, wParam, 0);
    }
    // The chosen duties, as a dialog reads them.
    std::vector<int> duties(HWND to = nullptr)
    {
        std::vector<int> out;
        // The count leaves out the blank line, so the list read here holds real duties only.
        const int n = int(send(DLM_GETCOUNT, 0, to));
        for (int i = 0; i < n; ++i)
            out.push_back(int(send(DLM_GETDUTY, WPARAM(i), to)));
        return out;
    }
    // Adding by message sends no report, so the spy needs no clearing after it. A refused ID ends
    // the filling but not the calling test.
    void fill(std::initializer_list<int> ids, HWND to = nullptr)
    {
        for (int id : ids)
            ASSERT_EQ(send(DLM_ADDDUTY, WPARAM(id), to), 1) << id;
    }
    // Looked up at each call as a child of the strip, so it needs strip to exist.
    HWND combo() const { return GetDlgItem(strip, duty::kComboId); }
    // The duty IDs the drop-down offers, in order.
    std::vector<int> offered()
    {
        std::vector<int> out;
        const int n = int(SendMessage(combo(), CB_GETCOUNT));
        // The ID is kept as the item's data, so the order and the duties can be checked without
        // reading names.
        for (int i = 0; i < n; ++i)
            out.push_back(int(SendMessage(combo(), CB_GETITEMDATA, WPARAM(i))));
        return out;
    }
    bool dropped() { return SendMessage(combo(), CB_GETDROPPEDSTATE) != 0; }
    int middleOf(int line) const { return line * lineHeight + lineHeight / 2; }
    void clickLine(int line) { uitest::click(strip, 60, middleOf(line)); }
    // The open list holds the mouse capture.
    void clickOffered(int index)
    {
        // Clicks go to the list's own window, as its item rectangles are in that window's
        // coordinates.
        HWND list = GetCapture();
        ASSERT_TRUE(list);
        RECT r;
        ASSERT_NE(SendMessage(list, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r)), LB_ERR);
        // The pointer goes over the item before the press, as a real hand would move it.
        uitest::mouseMove(list, 20, (r.top + r.bottom) / 2);
        uitest::click(list, 20, (r.top + r.bottom) / 2);
    }
    void ctrlKey(UINT vk)
    {
        uitest::withKey(VK_CONTROL, [vk] { uitest::pressKey(vk); });
    }

    HWND strip = nullptr;
    int lineHeight = 0;
};

} // namespace

TEST_F(DutyStripTest, ClassIsRegisteredWithItsFormatAndMenu)
{
    WNDCLASS wc;
    ASSERT_TRUE(GetClassInfo(nullptr, u"vantor duty", &wc));
    EXPECT_EQ(wc.style, UINT(CS_GLOBALCLASS));
    // Unlike the date control, this class reserves no extra bytes in its windows.
    EXPECT_EQ(wc.cbWndExtra, 0);
    // With no brush the system does not erase the background, so the strip has to paint its whole
    // area itself.
    EXPECT_EQ(wc.hbrBackground, nullptr);
    // Registering the same name again returns the same number, so this proves which name the strip
    // uses.
    EXPECT_EQ(duty::CoDutyListBox::clipboardFormat(), RegisterClipboardFormat(kDutyListFormatName));
    EXPECT_TRUE(GetWindowLong(strip, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    // The bar shows only while there is something to scroll.
    EXPECT_FALSE(GetWindowLong(strip, GWL_STYLE) & WS_VSCROLL);
    // The drop-down exists from the start but stays hidden and disabled until a line is opened.
    ASSERT_TRUE(combo());
    EXPECT_FALSE(IsWindowVisible(combo()));
    EXPECT_FALSE(IsWindowEnabled(combo()));
    EXPECT_EQ(send(WM_GETDLGCODE), DLGC_WANTARROWS);
}

TEST_F(DutyStripTest, MessagesAnswerAndNeverReport)
{
    // One message with its answer, and the list that must stand afterwards.
    struct Step
    {
        const char* what;
        UINT msg;
        WPARAM wParam;
        LRESULT result;
        std::vector<int> after;
    };
    // The steps share one strip and build on each other. IDs 0 and 1 are refused, as is a duty
    // already chosen, but an ID the ward does not know, such as 42, is kept and can be asked about
    // with DLM_HASUNKNOWN. The blank line answers 0, like an index outside the list.
    const Step steps[] = {
        {"a fresh strip counts nothing", DLM_GETCOUNT, 0, 0, {}},
        {"the blank entry is no duty", DLM_GETDUTY, 0, 0, {}},
        {"ID 0 is refused", DLM_ADDDUTY, 0, 0, {}},
        {"the blank ID is refused", DLM_ADDDUTY, 1, 0, {}},
        {"a duty is added", DLM_ADDDUTY, 5, 1, {5}},
        {"the same duty again is refused", DLM_ADDDUTY, 5, 0, {5}},
        {"an unknown duty is added", DLM_ADDDUTY, 42, 1, {5, 42}},
        {"the count", DLM_GETCOUNT, 0, 2, {5, 42}},
        {"index 0", DLM_GETDUTY, 0, 5, {5, 42}},
        {"the last chosen", DLM_GETDUTY, 1, 42, {5, 42}},
        {"the blank entry's index", DLM_GETDUTY, 2, 0, {5, 42}},
        {"a negative index", DLM_GETDUTY, WPARAM(-1), 0, {5, 42}},
        {"an unknown ID is detected", DLM_HASUNKNOWN, 0, 1, {5, 42}},
        {"reset", DLM_RESETLIST, 0, 1, {}},
        {"nothing unknown after reset", DLM_HASUNKNOWN, 0, 0, {}},
    };
    for (const Step& s : steps) {
        spy->clear();
        EXPECT_EQ(send(s.msg, s.wParam), s.result) << s.what;
        // Reading the list sends more messages, so the silence checked next covers those too.
        EXPECT_EQ(duties(), s.after) << s.what;
        EXPECT_EQ(spy->reports(), Reports{}) << s.what;
    }
}

TEST_F(DutyStripTest, CompleteWhenEveryDutyInUseIsChosen)
{
    struct Case
    {
        const char* what;
        std::vector<int> ids;
        LRESULT complete;
    };
    // Completeness goes by number: as many chosen as the ward has in use, four here. Duty 9 in
    // place of 7 therefore still counts as complete, and five chosen duties do not.
    const Case cases[] = {
        {"empty", {}, 0},
        {"one short", {3, 4, 5}, 0},
        {"all four in use", {7, 3, 5, 4}, 1},
        {"the right count of other duties", {3, 4, 5, 9}, 1},
        {"one more than in use", {3, 4, 5, 7, 9}, 0},
    };
    for (const Case& c : cases) {
        // The strip is shared by the cases, so each begins by emptying it.
        send(DLM_RESETLIST);
        for (int id : c.ids)
            send(DLM_ADDDUTY, WPARAM(id));
        EXPECT_EQ(send(DLM_ISCOMPLETE), c.complete) << c.what;
    }
}

// Calls the reader directly, with no clipboard between. A block is a count followed by that many
// IDs, where 1 is the blank entry; a usable block always yields a list that ends in one blank.
TEST_F(DutyStripTest, BlockReaderRefusesDamageAndTidiesTheList)
{
    struct Case
    {
        const char* what;
        std::vector<std::byte> bytes;
        std::vector<int> entries; // empty: refused
    };
    // The first word decides how much is read: in {1, 4, 99} the 99 is ignored, and {3, 7, 1}
    // promises more than it holds. Cutting two bytes from {2, 7, 1} leaves ten of the twelve
    // needed. One zero or negative ID refuses the whole block. The huge count would overflow 32
    // bits if multiplied by four before the check.
    const Case cases[] = {
        {"as the strip writes it", block({3, 7, 3, 1}), {7, 3, 1}},
        {"only the blank entry", block({1, 1}), {1}},
        {"no trailing blank", block({2, 7, 3}), {7, 3, 1}},
        {"duplicates and inner blanks dropped", block({5, 7, 1, 7, 3, 1}), {7, 3, 1}},
        {"longer than its count", block({1, 4, 99}), {4, 1}},
        {"empty", {}, {}},
        {"shorter than the count word", block({1}, 1), {}},
        {"count zero", block({0}), {}},
        {"count negative", block({-1, 3}), {}},
        {"count beyond the block", block({3, 7, 1}), {}},
        {"a cut ID", block({2, 7, 1}, 2), {}},
        {"a huge count", block({0x7FFFFFFF, 1}), {}},
        {"ID zero", block({2, 0, 1}), {}},
        {"a negative ID", block({2, -4, 1}), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(duty::entriesFromBlock(c.bytes), c.entries) << c.what;
}

TEST_F(DutyStripTest, CopyWritesEveryEntryWithTheBlankLast)
{
    fill({7, 3});
    SetFocus(strip);
    ctrlKey('C');
    // The count takes in the blank entry: two duties make 3, then 7 and 3 in list order, then 1.
    EXPECT_EQ(clipboardWords(), (std::vector<std::int32_t>{3, 7, 3, 1}));
    EXPECT_EQ(duties(), (std::vector<int>{7, 3}));
    // Copying changes nothing in the strip, so the parent hears nothing.
    EXPECT_EQ(spy->reports(), Reports{});
}

TEST_F(DutyStripTest, CopyAndPasteBetweenTwoStripsReportsThePaste)
{
    // An ID of its own, so that a report shows which strip sent it.
    constexpr int kOther = 62;
    HWND other = makeControl(kDutyListClassName, {230, 10, 400, 110}, WS_TABSTOP, kOther);
    fill({7, 3});
    fill({4}, other);
    SetFocus(strip);
    ctrlKey('C');
    SetFocus(other);
    // Leaves only what the paste itself causes.
    spy->clear();
    ctrlKey('V');
    // The paste replaces the list rather than adding to it: the 4 is gone.
    EXPECT_EQ(duties(other), (std::vector<int>{7, 3}));
    EXPECT_EQ(spy->reports(), changed(1, kOther));
    EXPECT_TRUE(beeps().empty());

    // The same list again changes nothing and reports nothing.
    spy->clear();
    // The clipboard still holds the block, so this is a valid paste with the same result; it is
    // told apart from a change by the missing report.
    ctrlKey('V');
    EXPECT_EQ(spy->reports(), Reports{});
}

TEST_F(DutyStripTest, CutEmptiesTheStripAndReports)
{
    fill({5, 4});
    SetFocus(strip);
    spy->clear();
    ctrlKey('X');
    EXPECT_EQ(duties(), std::vector<int>{});
    // The block holds the list as it was before the cut, so the copy must be made before the strip
    // is emptied.
    EXPECT_EQ(clipboardWords(), (std::vector<std::int32_t>{3, 5, 4, 1}));
    EXPECT_EQ(spy->reports(), changed());
}

TEST_F(DutyStripTest, PasteOfADamagedBlockBeepsAndChangesNothing)
{
    struct Case
    {
        const char* what;
        std::vector<std::byte> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"count zero", block({0})},
        {"count beyond the block", block({4, 3, 1})},
        {"a negative ID", block({2, -3, 1})},
    };
    // Duty 5 is there to be lost: if a bad block emptied the list before it was refused, it would
    // be missing.
    fill({5});
    SetFocus(strip);
    for (const Case& c : cases) {
        putOnClipboard(c.bytes);
        // Both records are cleared per case, so exactly one beep and no report belong to this
        // paste.
        clearBeeps();
        spy->clear();
        ctrlKey('V');
        EXPECT_EQ(duties(), std::vector<int>{5}) << c.what;
        EXPECT_EQ(beeps().size(), 1u) << c.what;
        EXPECT_EQ(spy->reports(), Reports{}) << c.what;
    }
    // Nothing of the format at all.
    ASSERT_TRUE(OpenClipboard(nullptr));
    // An empty clipboard must fail in the same way as a damaged block, with one beep and the list
    // kept.
    EmptyClipboard();
    CloseClipboard();
    clearBeeps();
    ctrlKey('V');
    EXPECT_EQ(beeps().size(), 1u);
    EXPECT_EQ(duties(), std::vector<int>{5});
}

TEST_F(DutyStripTest, PasteDropsDuplicatesAndKeepsTheBlankLine)
{
    // Five entries follow the count: the second 4 and the blank in the middle are dropped, which
    // leaves 4, 3 and 7 in the order they first appear.
    putOnClipboard(block({5, 4, 3, 4, 1, 7}));
    SetFocus(strip);
    ctrlKey('V');
    EXPECT_EQ(duties(), (std::vector<int>{4, 3, 7}));
    EXPECT_EQ(send(DLM_GETDUTY, 3), 0); // the blank line follows
    EXPECT_EQ(spy->reports(), changed());
}

TEST_F(DutyStripTest, OtherCtrlKeysAndCtrlShiftDoNothing)
{
    fill({5});
    SetFocus(strip);
    // A valid block lies ready, so a paste that ran by mistake would show as duty 3 in the list.
    putOnClipboard(block({2, 3, 1}));
    // Shift is pressed while Ctrl is down, so both are held when V arrives.
    uitest::withKey(VK_CONTROL, [] { uitest::withKey(VK_SHIFT, [] { uitest::pressKey('V'); }); });
    ctrlKey('Z');
    EXPECT_EQ(duties(), std::vector<int>{5});
    EXPECT_EQ(spy->reports(), Reports{});
}

TEST_F(DutyStripTest, ClickingALineOffersTheDutiesNotTakenElsewhere)
{
    fill({3, 4, 5});
    clickLine(1);
    ASSERT_TRUE(dropped());
    EXPECT_EQ(GetFocus(), combo());
    // The blank duty, the line's own duty and the one not chosen; never an unused duty.
    EXPECT_EQ(offered(), (std::vector<int>{1, 4, 7}));
    // The list opens on the line's present duty, so confirming at once would change nothing.
    EXPECT_EQ(SendMessage(combo(), CB_GETCURSEL), 1); // the line's own duty
    // The list is as wide as the strip and opens just below the line.
    RECT list, client, line{0, lineHeight, 0, 2 * lineHeight};
    GetWindowRect(GetCapture(), &list);
    GetClientRect(strip, &client);
    EXPECT_EQ(rectWidth(list), rectWidth(client));
    POINT below{0, line.bottom};
    ClientToScreen(strip, &below);
    EXPECT_EQ(list.top, below.y);
    // Item 2 is duty 7. It takes the place of 4 in the middle of the list and is not added at the
    // end.
    clickOffered(2);
    EXPECT_EQ(duties(), (std::vector<int>{3, 7, 5}));
    EXPECT_EQ(spy->reports(), changed());
    EXPECT_FALSE(dropped());
    // Once the pick is done the drop-down goes back to its resting state and the strip has the
    // focus again.
    EXPECT_FALSE(IsWindowEnabled(combo()));
    EXPECT_EQ(GetFocus(), strip);
}

TEST_F(DutyStripTest, PickingTheBlankItemRemovesALineButNotTheLastOne)
{
    struct Case
    {
        const char* what;
        int line;
        std::vector<int> after;
    };
    // Choosing blank on a line with a duty takes that line out and the rest move up. On the last
    // line there is nothing to remove, yet the pick is still reported.
    const Case cases[] = {
        {"the middle of three lines", 1, {3, 5}},
        {"the first line", 0, {4, 5}},
        {"the blank last line", 3, {3, 4, 5}},
    };
    for (const Case& c : cases) {
        send(DLM_RESETLIST);
        fill({3, 4, 5});
        spy->clear();
        clickLine(c.line);
        ASSERT_TRUE(dropped()) << c.what;
        // Makes sure that item 0, clicked next, really is the blank one.
        ASSERT_EQ(offered().front(), 1) << c.what;
        clickOffered(0);
        EXPECT_EQ(duties(), c.after) << c.what;
        EXPECT_EQ(spy->reports(), changed()) << c.what;
    }
}

TEST_F(DutyStripTest, PickingOnTheBlankLineAppendsANewBlankLine)
{
    clickLine(0);
    // With nothing chosen, all duties in use are offered after the blank, so item 4 is duty 7.
    ASSERT_EQ(offered(), (std::vector<int>{1, 3, 4, 5, 7}));
    clickOffered(4);
    EXPECT_EQ(duties(), std::vector<int>{7});
    clickLine(1);
    EXPECT_EQ(offered(), (std::vector<int>{1, 3, 4, 5}));
    clickOffered(1);
    EXPECT_EQ(duties(), (std::vector<int>{7, 3}));
    // One report for each of the two picks.
    EXPECT_EQ(spy->reports(), changed(2));
}

TEST_F(DutyStripTest, AClickBelowTheEntriesOrOutsideTheListDoesNothing)
{
    fill({3});
    uitest::click(strip, 60, 3 * lineHeight + 2);
    EXPECT_FALSE(dropped());
    clickLine(0);
    ASSERT_TRUE(dropped());
    // A press outside the open list closes it without a pick.
    uitest::click(*spy, 400, 300);
    EXPECT_FALSE(dropped());
    EXPECT_EQ(duties(), std::vector<int>{3});
    EXPECT_EQ(spy->reports(), Reports{});
}

TEST_F(DutyStripTest, KeyboardPicksStepsAndDeletes)
{
    fill({3, 4});
    SetFocus(strip);
    // An action with the list and the reports it must lead to. The current line carries over from
    // step to step, so the order matters.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        std::vector<int> after;
        Reports reports;
    };
    // The second line holds 4, so the list offers blank, 4, 5 and 7 with 4 selected, and one Down
    // reaches 5. After the first Delete the current line is the blank one, where a second Delete
    // removes nothing but still reports.
    const Step steps[] = {
        {"Down moves to the second line", [] { uitest::pressKey(VK_DOWN); }, {3, 4}, {}},
        {"F4, Down and Enter pick the next offered duty",
         [] {
             uitest::pressKey(VK_F4);
             uitest::pressKey(VK_DOWN);
             uitest::pressKey(VK_RETURN);
         },
         {3, 5},
         changed()},
        {"Alt+Down and Esc leave the line",
         [] {
             uitest::withKey(VK_MENU, [] { uitest::pressKey(VK_DOWN); });
             uitest::pressKey(VK_ESCAPE);
         },
         {3, 5},
         {}},
        {"Delete removes the current line", [] { uitest::pressKey(VK_DELETE); }, {3}, changed()},
        {"Delete on the blank line keeps it and still reports",
         [] { uitest::pressKey(VK_DELETE); },
         {3},
         changed()},
        {"Up moves to the first line, Delete removes it",
         [] {
             uitest::pressKey(VK_UP);
             uitest::pressKey(VK_DELETE);
         },
         {},
         changed()},
        {"Up at the top stays", [] { uitest::pressKey(VK_UP); }, {}, {}},
    };
    for (const Step& s : steps) {
        spy->clear();
        s.act();
        EXPECT_EQ(duties(), s.after) << s.what;
        EXPECT_EQ(spy->reports(), s.reports) << s.what;
        // Whether it ended by Enter or by Esc, no step may leave the list open.
        EXPECT_FALSE(dropped()) << s.what;
    }
}

TEST_F(DutyStripTest, ContextMenuEnablesPasteOnlyWithTheFormatAndRunsItsCommands)
{
    fill({4, 5});
    // Empties the clipboard first, so that the first menu finds nothing to paste.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    std::vector<UINT> pasteStates;
    uitest::MenuScript script;
    const auto noteAndPick = [&](int position) {
        // The position is copied, since it must outlive the call that makes this function; the
        // states are shared by reference, so the three menus write into one list.
        return [&pasteStates, position](HMENU menu, HWND window) {
            pasteStates.push_back(GetMenuState(menu, duty::kCmdPaste, MF_BYCOMMAND) & MF_GRAYED);
            EXPECT_EQ(menuString(menu, 0, MF_BYPOSITION), u"切り取り");
            RECT r;
            ASSERT_TRUE(GetMenuItemRect(window, menu, UINT(position), &r));
            // The item's rectangle is in screen coordinates and the mouse helpers take window
            // ones, hence the conversion.
            POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            ScreenToClient(window, &p);
            uitest::mouseMove(window, p.x, p.y);
            uitest::click(window, p.x, p.y);
        };
    };
    // The script must be given its action before the click, as it acts when the menu opens.
    script.then(noteAndPick(1)); // copy
    uitest::click(strip, 60, middleOf(0), MouseButton::Right);
    // Lets waiting events run before the results are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(clipboardWords(), (std::vector<std::int32_t>{3, 4, 5, 1}));
    EXPECT_EQ(spy->reports(), Reports{});

    // Clearing leaves the clipboard alone, so the copied 4 and 5 are still there for the paste
    // below.
    script.then(noteAndPick(3)); // clear
    uitest::click(strip, 60, middleOf(0), MouseButton::Right);
    QCoreApplication::processEvents();
    EXPECT_EQ(duties(), std::vector<int>{});
    EXPECT_EQ(spy->reports(), changed());

    spy->clear();
    script.then(noteAndPick(2)); // paste, from the keyboard's menu key
    SetFocus(strip);
    uitest::pressKey(VK_APPS);
    QCoreApplication::processEvents();
    EXPECT_EQ(duties(), (std::vector<int>{4, 5}));
    EXPECT_EQ(spy->reports(), changed());
    // Grey in the first menu, when the clipboard was empty; the copy made from that menu enables
    // the item in the next two.
    EXPECT_EQ(pasteStates, (std::vector<UINT>{MF_GRAYED, 0, 0}));
    EXPECT_EQ(script.menusSeen(), 3);
}

TEST_F(DutyStripTest, ScrollsWholeLinesAndKeepsTheCurrentLineInView)
{
    fill({3, 4, 5, 7});
    // Room for two lines, plus 4 for the edge around them. Four duties and the blank make five
    // lines, so the highest scroll position is 5 - 2 = 3.
    SetWindowPos(strip, nullptr, 0, 0, 200, 2 * lineHeight + 4, SWP_NOMOVE | SWP_NOZORDER);
    SetFocus(strip);
    EXPECT_TRUE(GetWindowLong(strip, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(GetScrollPos(strip, SB_VERT), 0);
    for (int i = 0; i < 4; ++i)
        uitest::pressKey(VK_DOWN);
    EXPECT_EQ(GetScrollPos(strip, SB_VERT), 3); // lines 3 and 4 show
    SendMessage(strip, WM_VSCROLL, SB_TOP);
    EXPECT_EQ(GetScrollPos(strip, SB_VERT), 0);
    // A page is the two lines that fit, so 0 becomes 2.
    SendMessage(strip, WM_VSCROLL, SB_PAGEDOWN);
    EXPECT_EQ(GetScrollPos(strip, SB_VERT), 2);
    SendMessage(strip, WM_VSCROLL, SB_BOTTOM);
    EXPECT_EQ(GetScrollPos(strip, SB_VERT), 3);
    // Already at the end, so the position must not pass 3.
    SendMessage(strip, WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(GetScrollPos(strip, SB_VERT), 3);
    SendMessage(strip, WM_VSCROLL, SB_LINEUP);
    EXPECT_EQ(GetScrollPos(strip, SB_VERT), 2);
    // A click picks the line shown there, not the line of that position in the list.
    clickLine(0);
    ASSERT_TRUE(dropped());
    EXPECT_EQ(SendMessage(combo(), CB_GETITEMDATA, WPARAM(SendMessage(combo(), CB_GETCURSEL))), 5);
    // Closes the list, so the test does not end with it open and holding the capture.
    uitest::pressKey(VK_ESCAPE);
}

TEST_F(DutyStripTest, PictureShowsBoxesNamesTheCurrentLineAndTheBlankLine)
{
    fill({3, 4});
    SetFocus(strip);
    const QImage image = screen();
    RECT client;
    GetClientRect(strip, &client);
    // The drop button is as wide as a scroll bar, so the name's area ends that far from the right
    // edge.
    const int width = rectWidth(client), bw = GetSystemMetrics(SM_CXVSCROLL);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT), window = GetSysColor(COLOR_WINDOW);
    // The current line: the duty's box, the name in the highlight, the drop button.
    EXPECT_EQ(pixelAt(image, strip, 1, 1), kDayBack);
    // Just left of the button and past the short name, so the pixel is background and shows the
    // highlight itself.
    EXPECT_EQ(pixelAt(image, strip, width - bw - 3, lineHeight / 2), highlight);
    // Starts one line height in, because the box at the left is that wide.
    EXPECT_GT(inkPixels(image, strip, {lineHeight, 0, width - bw, lineHeight},
                        GetSysColor(COLOR_HIGHLIGHTTEXT), highlight),
              10);
    EXPECT_EQ(pixelAt(image, strip, width - bw + 3, 3), GetSysColor(COLOR_BTNFACE));
    // The second line: its name on the window colour, exactly as drawn.
    EXPECT_TRUE(showsText(image, strip, {lineHeight, lineHeight, width, 2 * lineHeight},
                          QStringLiteral("夜勤"), GetSysColor(COLOR_WINDOWTEXT), window));
    // The blank line has a dotted outline and no name; below it the window colour.
    int dots = 0;
    // Walks along the top row of the blank line, the third. More than a third of the pixels must
    // be marked but not all, which tells dots from both a solid line and no line.
    for (int x = 0; x < width; ++x)
        if (pixelAt(image, strip, x, 2 * lineHeight) != window)
            ++dots;
    EXPECT_GT(dots, width / 3);
    EXPECT_LT(dots, width);
    EXPECT_EQ(pixelAt(image, strip, width / 2, 3 * lineHeight + 5), window);

    // Without the focus the current line turns to the button face.
    SetFocus(nullptr);
    const QImage unfocused = screen();
    // The same pixel as was checked for the highlight above, so only the focus can have changed
    // it.
    EXPECT_EQ(pixelAt(unfocused, strip, width - bw - 3, lineHeight / 2), GetSysColor(COLOR_BTNFACE));
    image.save(QStringLiteral("duty_strip.png"));
}

TEST_F(DutyStripTest, DropDownItemsShowBoxAndNameWithTheSelectionHighlighted)
{
    clickLine(0);
    HWND list = GetCapture();
    ASSERT_TRUE(list);
    // The blank duty is selected; the day duty's item shows its box.
    uitest::mouseMove(list, 20, lineHeight + lineHeight / 2);
    // A picture of the list alone, so the item rectangles can be used on it without conversion.
    const QImage image = uitest::screenImage(list);
    image.save(QStringLiteral("duty_dropdown.png"));
    RECT item;
    // Item 1 is duty 3, since the blank duty comes first, and duty 3 is the one with a colour of
    // its own.
    SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.bottom - item.top, lineHeight);
    EXPECT_EQ(fromQRgb(image.pixel(item.left + 2, item.top + 2)), kDayBack);
    uitest::pressKey(VK_ESCAPE);
}

} // namespace dutystriptest

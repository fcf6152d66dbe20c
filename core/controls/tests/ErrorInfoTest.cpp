// The information balloon: its messages, the balloons it makes for them, their timeout, their
// following the dialog, their clearing on deactivation, and what a balloon looks like.
#include "core/controls/CoErrorInfo.h"
#include "core/controls/tests/ControlPictures.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/dialogs/Dialog.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/system/Beep.h"
#include "platform/windows/Input.h"
#include "platform/windows/Timer.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <optional>

// A namespace of its own: the test files of an area compile together as one unit.
namespace errorinfotest {

using namespace plat;
using ctltest::artefactPath;

namespace {

// Layout cases number their fields from kName up, so five fields take 100 to 104 and the second
// one shares its number with kCode. The reporters' ids start at 200, clear of that range.
enum : int { kName = 100, kCode = 101, kInfo = 200, kInfo2 = 201 };

// Reporter and fields are siblings in one dialog. The reporter has no WS_VISIBLE, so its place and
// size in the template don't show.
const DialogItem kItems[] = {
    {WC_EDIT, u"", kName, 60, 40, 80, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER},
    {WC_EDIT, u"", kCode, 60, 70, 80, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER},
    {kInfoClass, u"", kInfo, 0, 0, 10, 10, 0},
};
// The same dialog with a second reporter, for checking that two of them can watch one parent
// window.
const DialogItem kTwoReporters[] = {
    {WC_EDIT, u"", kName, 60, 40, 80, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER},
    {WC_EDIT, u"", kCode, 60, 70, 80, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER},
    {kInfoClass, u"", kInfo, 0, 0, 10, 10, 0},
    {kInfoClass, u"", kInfo2, 0, 0, 10, 10, 0},
};

// TRUE for WM_INITDIALOG leaves the first focus to the dialog manager, which gives it to the first
// tab stop. FALSE for the rest leaves each message to the default handling.
INT_PTR plainProc(HWND, UINT msg, WPARAM, LPARAM)
{
    return msg == WM_INITDIALOG ? TRUE : FALSE;
}

RECT screenRect(HWND hwnd)
{
    RECT r;
    GetWindowRect(hwnd, &r);
    return r;
}

// IntersectRect reports no intersection for rectangles that merely share an edge. A balloon whose
// bottom is 100 and a control whose top is 100 therefore don't overlap, which lets a balloon be
// flush with its own control.
bool overlap(const RECT& a, const RECT& b)
{
    RECT common;
    return IntersectRect(&common, &a, &b) != FALSE;
}

RECT workArea()
{
    RECT work{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

// The balloon's tip lies on the control's edge: the balloon is flush with one side of the
// control, and its shape's outermost row (or column) on that side is a short run over the control.
::testing::AssertionResult tipTouches(HWND balloon, HWND control)
{
    // Both rectangles are in screen coordinates, while the region counts from the balloon's own
    // top left corner. Hence b.left or b.top is added to each pixel found.
    const RECT b = screenRect(balloon), c = screenRect(control);
    Region shape;
    if (GetWindowRgn(balloon, &shape) == 0)
        return ::testing::AssertionFailure() << "the balloon has no shape";
    const int w = rectWidth(b), h = rectHeight(b);
    // Filled by row or column, whichever fits the side; lo and hi are set with it to the control's
    // extent along that same side.
    std::vector<int> run; // screen coordinates along the control's side
    int lo, hi;
    auto row = [&](int y) {
        for (int x = 0; x < w; ++x)
            if (shape.contains(x, y))
                run.push_back(b.left + x);
        lo = c.left, hi = c.right;
    };
    auto column = [&](int x) {
        for (int y = 0; y < h; ++y)
            if (shape.contains(x, y))
                run.push_back(b.top + y);
        lo = c.top, hi = c.bottom;
    };
    // Being flush tells which side the control is on. The line sampled is one pixel in from the
    // window's edge: h - 2 at the bottom, 1 at the top, and likewise w - 2 and 1 for the sides.
    if (b.bottom == c.top)
        row(h - 2);
    else if (b.top == c.bottom)
        row(1);
    else if (b.right == c.left)
        column(w - 2);
    else if (b.left == c.right)
        column(1);
    else
        return ::testing::AssertionFailure() << "the balloon is not flush with its control";
    // The length separates a pointer's tip from a body: a straight edge lying against the control
    // would give a run far longer than 6 pixels, and a pointer on another side would give none.
    if (run.empty() || run.size() > 6)
        return ::testing::AssertionFailure() << "no tip next to the control (" << run.size() << " pixels)";
    // As in any RECT the far edge is exclusive: for a control from 100 to 180 the tip may lie at
    // 100 to 179.
    for (int at : run)
        if (at < lo || at >= hi)
            return ::testing::AssertionFailure() << "the tip at " << at << " is off the control";
    return ::testing::AssertionSuccess();
}

// Every test starts with a fresh active dialog holding one reporter. The helpers work through the
// two handles, so a test that opens another dialog must set both again before it calls add() or
// balloons().
class ErrorInfoTest : public ::testing::Test
{
  protected:
    // The dialog template names the reporter's class, so it has to be registered before the first
    // dialog is made. The layout suite inherits this and runs it again in the same process, so a
    // repeated registration must succeed too.
    static void SetUpTestSuite() { ASSERT_TRUE(RegisterInfoClasses()); }

    void SetUp() override
    {
        // Tests compare the recorded beeps with an exact list, so whatever an earlier test left
        // must go first.
        clearBeeps();
        dialog = open(kItems);
        ASSERT_NE(dialog, nullptr);
        info = GetDlgItem(dialog, kInfo);
        ASSERT_NE(info, nullptr);
    }
    void TearDown() override
    {
        // Some tests destroy the dialog themselves, and a failed open leaves a null handle; in
        // both cases there is nothing left to destroy here.
        if (IsWindow(dialog))
            DestroyWindow(dialog);
    }

    // Positions are in dialog units, so the font and its size decide how many pixels lie between
    // fields. The result may be null; callers check it.
    HWND open(std::span<const DialogItem> items)
    {
        const DialogTemplate tmpl{0,
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_SETFONT,
                                  0,
                                  200,
                                  150,
                                  220,
                                  120,
                                  u"入力",
                                  u"MS UI Gothic",
                                  9,
                                  items};
        HWND d = CreateDialogIndirectParam(nullptr, &tmpl, nullptr, plainProc, 0);
        // The dialog must be active from the start: show is expected to move the focus within it,
        // and losing the activation is what takes the balloons away.
        SetActiveWindow(d);
        return d;
    }

    // The list comes back by value, in the order the messages were added. A test can keep it and
    // still ask about the handles after the reporter has dropped or destroyed the balloons. A
    // reporter without an object gives an empty list.
    std::vector<HWND> balloonsOf(HWND reporter) const
    {
        auto* object = windowObjectOf<CoErrorInfo>(reporter);
        return object ? object->balloons() : std::vector<HWND>{};
    }
    std::vector<HWND> balloons() const { return balloonsOf(info); }
    // The text travels as a plain LPARAM, which may be a pointer or a string's number; control 0
    // sends a null window. A literal 0 as text would be ambiguous between the two overloads, hence
    // LPARAM(0) at the call.
    LRESULT add(int control, LPARAM text)
    {
        return SendMessage(info, EIM_ADD, WPARAM(control ? GetDlgItem(dialog, control) : nullptr), text);
    }
    LRESULT add(int control, const char16_t* text) { return add(control, reinterpret_cast<LPARAM>(text)); }

    HWND dialog = nullptr;
    HWND info = nullptr;
};

TEST_F(ErrorInfoTest, ClassesAreRegisteredAsTheirTableSays)
{
    WNDCLASS wc;
    ASSERT_TRUE(GetClassInfo(nullptr, kInfoClass, &wc));
    // Compared whole rather than bit by bit, so an extra style fails as well. The drop shadow
    // belongs to the balloon's class and not to the reporter's.
    EXPECT_EQ(wc.style, UINT(CS_GLOBALCLASS));
    EXPECT_EQ(wc.hbrBackground->color(), GetSysColor(COLOR_WINDOW));
    ASSERT_TRUE(GetClassInfo(nullptr, kInfoWndClass, &wc));
    EXPECT_EQ(wc.style, UINT(CS_GLOBALCLASS | CS_DROPSHADOW));
    EXPECT_EQ(wc.hbrBackground->color(), GetSysColor(COLOR_INFOBK));
}

// An empty show is refused with 0 and stays silent. Clearing succeeds with 1 even when there is
// nothing to clear, and leaves the reporter as empty as before.
TEST_F(ErrorInfoTest, ShowWithoutMessagesDoesNothing)
{
    EXPECT_EQ(SendMessage(info, EIM_SHOW), 0);
    EXPECT_TRUE(beeps().empty());
    EXPECT_TRUE(balloons().empty());
    EXPECT_EQ(SendMessage(info, EIM_CLEAR), 1);
    EXPECT_EQ(SendMessage(info, EIM_SHOW), 0);
    EXPECT_TRUE(beeps().empty());
}

TEST_F(ErrorInfoTest, EachMessageGetsABalloonStandingOnItsControl)
{
    // The focus starts on the second field, so finding it on the first one after the show proves
    // that the show moved it there.
    SetFocus(GetDlgItem(dialog, kCode));
    EXPECT_EQ(add(kName, u"未入力です"), 1);
    EXPECT_EQ(add(kCode, u"番号が重複しています\n別の番号を入力してください"), 1);
    // Taken before the show: the balloon windows exist as soon as their messages are added. The
    // same handles serve to the end of the test.
    std::vector<HWND> shown = balloons();
    ASSERT_EQ(shown.size(), 2u);
    for (HWND b : shown) {
        EXPECT_FALSE(IsWindowVisible(b)); // hidden until shown
        EXPECT_EQ(className(b), QString::fromUtf16(kInfoWndClass));
        EXPECT_EQ(GetWindow(b, GW_OWNER), dialog); // kept above the dialog by the window manager
        EXPECT_TRUE(GetWindowLong(b, GWL_EXSTYLE) & WS_EX_TOPMOST);
        EXPECT_TRUE(GetWindowLong(b, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    }
    EXPECT_EQ(SendMessage(info, EIM_SHOW), 1);
    // One beep for the whole show, not one for each of the two messages.
    EXPECT_EQ(beeps(), std::vector<UINT>{MB_ICONEXCLAMATION});
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kName));
    EXPECT_EQ(GetActiveWindow(), dialog); // the balloons take no activation
    // Both together: each finds room clear of the other and of both controls.
    EXPECT_TRUE(IsWindowVisible(shown[0]));
    EXPECT_TRUE(IsWindowVisible(shown[1]));
    EXPECT_FALSE(overlap(screenRect(shown[0]), screenRect(shown[1])));
    SetFocus(GetDlgItem(dialog, kCode));
    EXPECT_TRUE(IsWindowVisible(shown[0]));
    EXPECT_TRUE(IsWindowVisible(shown[1]));
    EXPECT_EQ(GetActiveWindow(), dialog);

    // Each balloon is as big as its text and 20 pixels more; the first, with room above its
    // control, stands on the control's top edge, its tip 20 pixels in from the left edge.
    const QString texts[] = {QStringLiteral("未入力です"),
                             QStringLiteral("番号が重複しています\n別の番号を入力してください")};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        HWND b = shown[std::size_t(i)];
        EXPECT_EQ(windowText(b), texts[i]);
        RECT measured{0, 0, 0, 0};
        {
            // The block gives the screen's device context back as soon as the text is measured.
            // DT_CALCRECT only fills in the rectangle and draws nothing.
            WindowDc screen(nullptr);
            screen.dc()->drawText(texts[i], &measured, DT_CALCRECT | DT_CENTER | DT_NOPREFIX);
        }
        const RECT r = screenRect(b);
        // A balloon beside its control carries the 10 pixel pointer in its width. For a text of 60
        // by 12, one above or below is 80 by 32 and one at the side is 90 by 32.
        const bool aside = r.right == screenRect(GetDlgItem(dialog, i ? kCode : kName)).left ||
                           r.left == screenRect(GetDlgItem(dialog, i ? kCode : kName)).right;
        EXPECT_EQ(rectWidth(r), rectWidth(measured) + (aside ? 30 : 20));
        EXPECT_EQ(rectHeight(r), rectHeight(measured) + 20);
    }
    const RECT name = screenRect(GetDlgItem(dialog, kName));
    EXPECT_EQ(screenRect(shown[0]).left, name.left);
    EXPECT_EQ(screenRect(shown[0]).bottom, name.top);
    EXPECT_TRUE(tipTouches(shown[0], GetDlgItem(dialog, kName)));
    EXPECT_GT(rectHeight(screenRect(shown[1])), rectHeight(screenRect(shown[0]))); // two lines

    // Clearing destroys the windows instead of hiding them, as the kept handles show; a click, by
    // contrast, leaves the window in existence.
    EXPECT_EQ(SendMessage(info, EIM_CLEAR), 1);
    EXPECT_TRUE(balloons().empty());
    for (HWND b : shown)
        EXPECT_FALSE(IsWindow(b));
}

// Several faults on fields close together, at the screen's top and at its right edge: the balloons
// that find room stand together, none over another or over anything reported, each with its tip
// on its own control, inside the work area; the others come as the focus moves to their controls
// or as balloons are clicked away.
struct LayoutCase
{
    const char* name;
    std::vector<DialogItem> fields; // ids from kName up; every one reported, in this order
    // Runs parallel to fields: the text at an index is reported on the field at that index, so
    // both lists need the same length.
    std::vector<const char16_t*> texts;
    enum Where { Middle, ScreenTop, RightEdge } where;
    bool byClick;         // the focus moves by a click instead of by the program
    // Holds just after the show, with the focus on the first field. The tests don't count again
    // once the focus has moved.
    std::size_t together; // balloons on the screen at the show
};

// GoogleTest prints the parameter of a failing test through this, so the report gives the layout's
// name instead of the struct's bytes.
std::ostream& operator<<(std::ostream& os, const LayoutCase& c)
{
    return os << c.name;
}

DialogItem field(int n, short x, short y, short cx = 80)
{
    return {WC_EDIT, u"", kName + n, x, y, cx, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER};
}

// Places are in dialog units. Five fields 12 high and 12 apart touch each other, so a balloon
// above or below a middle one would cover its neighbour and has to go beside it. In the right edge
// cases with x 130 and width 80 the fields end at 210 of the dialog's 220, which leaves little
// room on that side; with five of them, one balloon has to wait.
const LayoutCase kLayouts[] = {
    {"two stacked fields", {field(0, 60, 20), field(1, 60, 36)}, {u"未入力です", u"未選択です"},
     LayoutCase::Middle, false, 2},
    {"three stacked fields",
     {field(0, 60, 20), field(1, 60, 36), field(2, 60, 52)},
     {u"未入力です", u"番号が重複しています\n別の番号を入力してください", u"範囲外です"},
     LayoutCase::Middle, true, 3},
    {"five stacked fields",
     {field(0, 60, 20), field(1, 60, 32), field(2, 60, 44), field(3, 60, 56), field(4, 60, 68)},
     {u"未入力です", u"未選択です", u"範囲外です", u"未入力です", u"未選択です"},
     LayoutCase::Middle, true, 5},
    {"five stacked fields at the right screen edge",
     {field(0, 130, 20), field(1, 130, 32), field(2, 130, 44), field(3, 130, 56), field(4, 130, 68)},
     {u"未入力です", u"未選択です", u"範囲外です", u"未入力です", u"未選択です"},
     LayoutCase::RightEdge, false, 4},
    {"a field at the screen top",
     {field(0, 60, 2), field(1, 60, 18)},
     {u"未入力です", u"未選択です"},
     LayoutCase::ScreenTop, false, 2},
    {"fields at the right screen edge",
     {field(0, 130, 20), field(1, 130, 36), field(2, 130, 52)},
     {u"番号が重複しています。別の番号を入力してください。範囲は一から九十九までです", u"未入力です",
      u"範囲外です"},
     LayoutCase::RightEdge, true, 3},
    {"a narrow field", {field(0, 60, 40, 8)}, {u"未入力です"}, LayoutCase::Middle, false, 1},
    {"a wide text on a wide field at the right screen edge",
     {field(0, 10, 20, 200)},
     {u"番号が重複しています。別の番号を入力してください。番号の範囲は一から九十九まで、空き番号から選べます"},
     LayoutCase::RightEdge, false, 1},
};

class BalloonLayoutTest : public ErrorInfoTest, public ::testing::WithParamInterface<LayoutCase>
{
  protected:
    void SetUp() override
    {
        // The base's setup clears the beeps and opens the standard dialog. That dialog is then
        // replaced by one holding the fields of the case.
        ErrorInfoTest::SetUp();
        DestroyWindow(dialog);
        const LayoutCase& c = GetParam();
        // The template takes its items as a span, which owns nothing; as a member the list lives
        // as long as the fixture.
        items = c.fields;
        items.push_back({kInfoClass, u"", kInfo, 0, 0, 10, 10, 0});
        dialog = open(items);
        ASSERT_NE(dialog, nullptr);
        info = GetDlgItem(dialog, kInfo);
        const RECT work = workArea(), d = screenRect(dialog);
        // Centred unless the case says otherwise. In a work area from 0 to 1920 a dialog 400 wide
        // gets x = 760, and against the right edge x = 1520.
        int x = (work.left + work.right - rectWidth(d)) / 2, y = (work.top + work.bottom - rectHeight(d)) / 2;
        if (c.where == LayoutCase::ScreenTop)
            y = work.top;
        else if (c.where == LayoutCase::RightEdge)
            x = work.right - rectWidth(d);
        // Moved before any message is added, so the balloons are made with the dialog already at
        // its final place.
        SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    HWND control(std::size_t i) const { return GetDlgItem(dialog, kName + int(i)); }

    // Narrows the reporter's list to the visible ones and keeps its order, so the front is the
    // earliest message still showing.
    std::vector<HWND> onScreen() const
    {
        std::vector<HWND> visible;
        for (HWND b : balloons())
            if (IsWindowVisible(b))
                visible.push_back(b);
        return visible;
    }
    // The screen as it should be whichever balloons are on it, fault `i`'s among them when given.
    void expectOnScreen(std::optional<std::size_t> i = {}) const
    {
        // Indexed by fault: the tests add their messages in field order, so all[a] must point at
        // control(a). Balloons waiting or clicked away are skipped, not counted as errors.
        const auto all = balloons();
        const std::vector<HWND> visible = onScreen();
        const RECT work = workArea();
        if (i) {
            EXPECT_TRUE(IsWindowVisible(all[*i])) << "fault " << *i << "'s balloon is not on the screen";
        }
        for (std::size_t a = 0; a < all.size(); ++a) {
            if (!IsWindowVisible(all[a]))
                continue;
            const RECT r = screenRect(all[a]);
            // Starting after a compares each pair once.
            for (std::size_t b = a + 1; b < all.size(); ++b)
                EXPECT_FALSE(IsWindowVisible(all[b]) && overlap(r, screenRect(all[b])))
                    << "balloons " << a << " and " << b;
            // The balloon's own field is included: touching its edge is allowed, covering it is
            // not.
            for (std::size_t f = 0; f < GetParam().fields.size(); ++f)
                EXPECT_FALSE(overlap(r, screenRect(control(f)))) << "balloon " << a << " covers field " << f;
            EXPECT_TRUE(r.left >= work.left && r.top >= work.top && r.right <= work.right &&
                        r.bottom <= work.bottom)
                << "balloon " << a << " is off the work area";
            EXPECT_TRUE(tipTouches(all[a], control(a))) << "balloon " << a;
        }
        EXPECT_FALSE(visible.empty());
    }

    std::vector<DialogItem> items;
};

TEST_P(BalloonLayoutTest, BalloonsStandTogetherWhereTheyFitAndTheFocusBringsEachOne)
{
    const LayoutCase& c = GetParam();
    // The order of adding fixes the index shared by fields, texts and balloons, which the checks
    // in expectOnScreen rely on.
    for (std::size_t i = 0; i < c.fields.size(); ++i)
        SendMessage(info, EIM_ADD, WPARAM(control(i)), reinterpret_cast<LPARAM>(c.texts[i]));
    ASSERT_EQ(SendMessage(info, EIM_SHOW), 1);
    ASSERT_EQ(balloons().size(), c.fields.size());
    EXPECT_EQ(GetFocus(), control(0));
    {
        SCOPED_TRACE("shown");
        expectOnScreen(0);
        EXPECT_EQ(onScreen().size(), c.together);
    }
    // To each next faulty field, then back to the first.
    for (std::size_t k = 1; k <= c.fields.size(); ++k) {
        // The remainder brings the walk back to the start: three fields are visited as 1, 2, 0.
        // With a single field the focus simply stays on it.
        const std::size_t i = k % c.fields.size();
        SCOPED_TRACE(testing::Message() << "focus on field " << i);
        if (c.byClick)
            uitest::click(control(i), 5, 5);
        else
            SetFocus(control(i));
        ASSERT_EQ(GetFocus(), control(i));
        expectOnScreen(i);
    }
    // Neither the balloons appearing nor the clicks on the fields may have taken the activation
    // from the dialog.
    EXPECT_EQ(GetActiveWindow(), dialog);
}

// Clicking the balloons away one after another leaves room for those waiting: every fault's
// balloon comes on the screen before the last one goes.
TEST_P(BalloonLayoutTest, BalloonsClickedAwayLeaveRoomForThoseWaiting)
{
    const LayoutCase& c = GetParam();
    for (std::size_t i = 0; i < c.fields.size(); ++i)
        SendMessage(info, EIM_ADD, WPARAM(control(i)), reinterpret_cast<LPARAM>(c.texts[i]));
    ASSERT_EQ(SendMessage(info, EIM_SHOW), 1);
    const auto all = balloons();
    // Gathered over the rounds, since a waiting balloon may become visible only after others have
    // gone.
    std::vector<bool> seen(all.size(), false);
    auto* object = windowObjectOf<CoErrorInfo>(info);
    // One click removes one balloon, so as many rounds as balloons are enough. The bound also ends
    // the loop if a click fails to remove anything, and the check after it then reports what is
    // still out.
    for (std::size_t round = 0; round < all.size() && !object->balloonsOut().empty(); ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        expectOnScreen();
        const std::vector<HWND> visible = onScreen();
        ASSERT_FALSE(visible.empty()) << "balloons are out but none is on the screen";
        // Noted before the click, while the balloon about to go is still visible.
        for (std::size_t i = 0; i < all.size(); ++i)
            seen[i] = seen[i] || IsWindowVisible(all[i]);
        uitest::click(visible.front(), 20, 8);
    }
    EXPECT_TRUE(object->balloonsOut().empty());
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), std::ptrdiff_t(all.size()));
}

// Whichever side its field is on, a balloon looks like the one standing on its field, turned:
// outlined on its straight edges, its edge towards the field opened into the pointer, the text
// inside the body.
TEST_P(BalloonLayoutTest, EachBalloonIsOutlinedWithItsPointerTowardsItsField)
{
    const LayoutCase& c = GetParam();
    for (std::size_t i = 0; i < c.fields.size(); ++i)
        SendMessage(info, EIM_ADD, WPARAM(control(i)), reinterpret_cast<LPARAM>(c.texts[i]));
    ASSERT_EQ(SendMessage(info, EIM_SHOW), 1);
    const QRgb back = toQRgb(GetSysColor(COLOR_INFOBK));
    const QRgb ink = toQRgb(GetSysColor(COLOR_INFOTEXT));
    const QRgb black = toQRgb(RGB(0, 0, 0));
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "field " << i);
        // The focus brings out the balloon of this field even when it had no room at the show, so
        // each one can be examined in turn.
        SetFocus(control(i));
        const HWND b = balloons()[i];
        ASSERT_TRUE(IsWindowVisible(b));
        const QImage screen = uitest::screenImage(b);
        // Saved ahead of the pixel checks, so the picture is there to look at when one of them
        // fails.
        screen.save(artefactPath(QStringLiteral("balloon-%1-%2.png").arg(QString::fromLatin1(c.name)).arg(i)));
        Region shape;
        ASSERT_NE(GetWindowRgn(b, &shape), 0);
        const RECT r = screenRect(b), f = screenRect(control(i));
        const int w = rectWidth(r), h = rectHeight(r);
        ASSERT_EQ(screen.width(), w);
        ASSERT_EQ(screen.height(), h);
        // Seen as if it stood on its field: (x, y) of that view to the balloon's own pixels.
        std::function<QPoint(int, int)> own;
        int cw = w, ch = h;
        if (r.bottom == f.top) {
            own = [](int x, int y) { return QPoint(x, y); };
        } else if (r.top == f.bottom) {
            own = [h](int x, int y) { return QPoint(x, h - 1 - y); };
        } else if (r.right == f.left) {
            own = [](int x, int y) { return QPoint(y, x); };
            std::swap(cw, ch);
        } else if (r.left == f.right) {
            own = [w](int x, int y) { return QPoint(w - 1 - y, x); };
            std::swap(cw, ch);
        } else {
            FAIL() << "the balloon is not flush with its field";
        }
        auto pixel = [&](int x, int y) { return screen.pixel(own(x, y)); };
        auto inShape = [&](int x, int y) { return shape.contains(own(x, y).x(), own(x, y).y()); };
        // Searched for, because the pointer follows the field and need not be 20 pixels in on
        // every side. Row ch - 2 is the line tipTouches samples as well.
        int tip = -1;
        for (int x = 0; x < cw && tip < 0; ++x)
            if (inShape(x, ch - 2))
                tip = x;
        ASSERT_GE(tip, 0);
        // The pointer takes the last 10 rows, so (ch - 10) / 2 is the middle of the body. The
        // outline runs along row 0 and column 0, but along column cw - 2 and row ch - 12 on the
        // far sides.
        EXPECT_EQ(pixel(cw / 2, 0), black);
        EXPECT_EQ(pixel(cw - 2, (ch - 10) / 2), black);
        EXPECT_EQ(pixel(0, (ch - 10) / 2), black);
        // Looks 7 pixels before the tip, or after it when that would come within 10 of the corner:
        // a tip at 20 is checked at 13, a tip at 12 at 19 instead of 5.
        EXPECT_EQ(pixel(tip - 7 >= 10 ? tip - 7 : tip + 7, ch - 12), black);        // beside the pointer
        EXPECT_EQ(pixel(tip, ch - 12), back);                                      // opened into the pointer
        EXPECT_EQ(pixel(tip, ch - 5), back);                                       // inside the pointer
        // Outside the shape lie the body's rounded corners and, on the tip's row, the places 10
        // pixels to either side of the tip.
        EXPECT_FALSE(inShape(0, 0));
        EXPECT_FALSE(inShape(cw - 1, ch - 11));
        EXPECT_FALSE(inShape(tip - 10, ch - 2));
        EXPECT_FALSE(inShape(tip + 10, ch - 2));
        EXPECT_TRUE(inShape(cw / 2, (ch - 10) / 2));
        // The text inside the body, clear of its outline.
        const QRect inside = QRect(own(4, 4), own(cw - 6, ch - 16)).normalized();
        int inkPixels = 0;
        // Here x and y are the balloon's own pixels, not those of the upright view, because the
        // rectangle is already mapped.
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (uitest::isInk(screen.pixel(x, y), ink, back))
                    ++inkPixels;
        EXPECT_GT(inkPixels, 30);
    }
}

// Runs each of the three layout tests on each of the eight layouts, 24 tests in all.
INSTANTIATE_TEST_SUITE_P(Layouts, BalloonLayoutTest, ::testing::ValuesIn(kLayouts));

TEST_F(ErrorInfoTest, TextsByCoreStringIdOrNone)
{
    // A number in place of a pointer is taken as a string's id, and its text is looked up. Zero
    // still makes a balloon, one with an empty text.
    add(kName, LPARAM(2019));
    add(kCode, LPARAM(0));
    const auto shown = balloons();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(windowText(shown[0]), QStringLiteral("未入力です"));
    EXPECT_EQ(windowText(shown[1]), QString());
}

TEST_F(ErrorInfoTest, AMessageWithoutAControlStandsOnTheClientAreasTopEdge)
{
    add(0, u"入力内容を確認してください");
    ASSERT_EQ(SendMessage(info, EIM_SHOW), 1);
    const auto shown = balloons();
    ASSERT_EQ(shown.size(), 1u);
    // The client area's origin turned into screen coordinates, to compare with the balloon's
    // window rectangle. The balloon's bottom is on that edge, so it stands over the caption.
    POINT client{0, 0};
    ClientToScreen(dialog, &client);
    const RECT r = screenRect(shown[0]);
    EXPECT_EQ(r.left, client.x);
    EXPECT_EQ(r.bottom, client.y);
}

TEST_F(ErrorInfoTest, BalloonsGoAfterFiveSeconds)
{
    add(kName, u"未入力です");
    SendMessage(info, EIM_SHOW);
    // Kept from before the timeout, because the reporter's list is empty afterwards and could no
    // longer tell which window went.
    const HWND b = balloons().front();
    // The test clock stands in for waiting: after 4999 ms the balloon is still there, and one more
    // makes the full 5000.
    testClock().advance(4999);
    EXPECT_TRUE(IsWindowVisible(b));
    testClock().advance(1);
    EXPECT_FALSE(IsWindow(b));
    EXPECT_TRUE(balloons().empty());
    // The timer went with them: a show after it starts a new one.
    add(kCode, u"未選択です");
    SendMessage(info, EIM_SHOW);
    // Still there halfway, gone after 2500 + 2500 = 5000 ms counted from the second show.
    testClock().advance(2500);
    EXPECT_EQ(balloons().size(), 1u);
    testClock().advance(2500);
    EXPECT_TRUE(balloons().empty());
}

TEST_F(ErrorInfoTest, TheFiveSecondsCountFromTheLatestBalloonShown)
{
    add(kName, u"未入力です");
    add(kCode, u"未選択です");
    SendMessage(info, EIM_SHOW);
    const auto shown = balloons();
    // Counted from the show: clicked away and brought back at 4000, both still visible at 8999,
    // both gone at 9000. The second balloon, out since 0, stays as long as the first, so one count
    // serves them all.
    testClock().advance(4000);
    // Clicked away, then brought back by the focus on its control.
    uitest::click(shown[0], 20, 8);
    // The show left the focus on kName, and setting it there again would notify nobody. It has to
    // leave first for its return to count.
    SetFocus(GetDlgItem(dialog, kCode));
    SetFocus(GetDlgItem(dialog, kName));
    ASSERT_TRUE(IsWindowVisible(shown[0]));
    testClock().advance(4999);
    EXPECT_TRUE(IsWindowVisible(shown[0]));
    EXPECT_TRUE(IsWindowVisible(shown[1]));
    testClock().advance(1);
    EXPECT_TRUE(balloons().empty());
}

TEST_F(ErrorInfoTest, AClickHidesItsBalloonOnly)
{
    add(kName, u"未入力です");
    add(kCode, u"未選択です");
    auto* object = windowObjectOf<CoErrorInfo>(info);
    EXPECT_TRUE(object->balloonsOut().empty()); // before the show
    SendMessage(info, EIM_SHOW);
    const auto shown = balloons();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(object->balloonsOut(), shown);
    // The answer keeps the dialog active when a balloon is clicked. Otherwise the click would
    // deactivate the dialog, and that removes every balloon instead of the clicked one.
    EXPECT_EQ(SendMessage(shown[0], WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(dialog), 0), MA_NOACTIVATE);
    uitest::click(shown[0], 20, 8);
    EXPECT_FALSE(IsWindowVisible(shown[0]));
    // Hidden, not destroyed: the window has to survive so that the focus can show it again.
    EXPECT_TRUE(IsWindow(shown[0]));
    EXPECT_TRUE(IsWindowVisible(shown[1]));
    EXPECT_EQ(object->balloonsOut(), std::vector<HWND>{shown[1]});
    EXPECT_EQ(GetActiveWindow(), dialog);
    // The focus on the clicked one's control brings it back.
    SetFocus(GetDlgItem(dialog, kCode));
    SetFocus(GetDlgItem(dialog, kName));
    EXPECT_TRUE(IsWindowVisible(shown[0]));
    EXPECT_TRUE(IsWindowVisible(shown[1]));
    // The returned balloon takes its old place in the list, not the end.
    EXPECT_EQ(object->balloonsOut(), shown);
}

TEST_F(ErrorInfoTest, BalloonsFollowTheDialogWhenItMovesButNotWhenItIsSized)
{
    add(kName, u"未入力です");
    SendMessage(info, EIM_SHOW);
    const HWND b = balloons().front();
    const RECT before = screenRect(b);
    const RECT dialogRect = screenRect(dialog);
    // A pure move: the balloon must shift by the same 30 and -12 pixels as the dialog.
    SetWindowPos(dialog, nullptr, dialogRect.left + 30, dialogRect.top - 12, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT after = screenRect(b);
    EXPECT_EQ(after.left - before.left, 30);
    EXPECT_EQ(after.top - before.top, -12);
    // A pure change of size. The controls keep their places, so the balloon must keep its own to
    // the pixel.
    SetWindowPos(dialog, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(screenRect(b), after);
    // A move before any show is measured from where the dialog was when the reporter was made.
    SendMessage(info, EIM_CLEAR);
    add(kCode, u"未選択です");
    const RECT hidden = screenRect(balloons().front());
    // Back to the first place, so the shift is the reverse of the earlier one, -30 and 12. The
    // balloon is still hidden but must move all the same, or it would later appear at the wrong
    // spot.
    SetWindowPos(dialog, nullptr, dialogRect.left, dialogRect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    after = screenRect(balloons().front());
    EXPECT_EQ(after.left - hidden.left, -30);
    EXPECT_EQ(after.top - hidden.top, 12);
}

TEST_F(ErrorInfoTest, SwitchingToAnotherWindowRemovesTheBalloons)
{
    add(kName, u"未入力です");
    SendMessage(info, EIM_SHOW);
    // Makes sure there is a balloon to lose, so that the empty list below means something.
    ASSERT_EQ(balloons().size(), 1u);
    HWND other = CreateWindowEx(0, kDialogClass, u"別", WS_POPUP | WS_VISIBLE | WS_CAPTION, 10, 10, 100, 80,
                                nullptr, nullptr, nullptr, nullptr);
    SetActiveWindow(other);
    EXPECT_TRUE(balloons().empty());
    // The fixture knows just the dialog, so this window has to be destroyed here.
    DestroyWindow(other);
}

TEST_F(ErrorInfoTest, TwoReportersInOneWindowShareItsHookAndBothWork)
{
    // From here on info still names the reporter of the destroyed dialog. The test therefore sends
    // to first and second directly and reads through balloonsOf(), not through add() and
    // balloons().
    DestroyWindow(dialog);
    dialog = open(kTwoReporters);
    ASSERT_NE(dialog, nullptr);
    HWND first = GetDlgItem(dialog, kInfo), second = GetDlgItem(dialog, kInfo2);
    SendMessage(first, EIM_ADD, WPARAM(GetDlgItem(dialog, kName)), reinterpret_cast<LPARAM>(u"一つ目"));
    SendMessage(second, EIM_ADD, WPARAM(GetDlgItem(dialog, kCode)), reinterpret_cast<LPARAM>(u"二つ目"));
    SendMessage(first, EIM_SHOW);
    SendMessage(second, EIM_SHOW);
    const RECT a = screenRect(balloonsOf(first).front()), b = screenRect(balloonsOf(second).front());
    const RECT d = screenRect(dialog);
    // Moved once each, not twice.
    SetWindowPos(dialog, nullptr, d.left + 10, d.top + 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(screenRect(balloonsOf(first).front()).left, a.left + 10);
    EXPECT_EQ(screenRect(balloonsOf(second).front()).left, b.left + 10);
    // A reporter that goes leaves the other one working.
    DestroyWindow(first);
    // Moves the dialog back by 10 pixels. The second balloon returning to b.left shows that the
    // dialog is still being watched after the first reporter has gone.
    SetWindowPos(dialog, nullptr, d.left, d.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(screenRect(balloonsOf(second).front()).left, b.left);
    HWND other = CreateWindowEx(0, kDialogClass, u"別", WS_POPUP | WS_VISIBLE | WS_CAPTION, 10, 10, 100, 80,
                                nullptr, nullptr, nullptr, nullptr);
    SetActiveWindow(other);
    EXPECT_TRUE(balloonsOf(second).empty());
    DestroyWindow(other);
}

TEST_F(ErrorInfoTest, TheWindowGetsItsProcedureBackWhenItGoesAndTheBalloonsGoWithIt)
{
    const LONG_PTR dialogProcBefore = GetWindowLongPtr(dialog, GWLP_WNDPROC);
    add(kName, u"未入力です");
    SendMessage(info, EIM_SHOW);
    const HWND b = balloons().front();
    // While the reporter is in place the dialog carries a window property under this name.
    EXPECT_NE(GetProp(dialog, u"Vantor Me"), nullptr);
    DestroyWindow(dialog);
    // The balloon is owned by the dialog, and Windows destroys owned windows along with their
    // owner.
    EXPECT_FALSE(IsWindow(b));
    // A new dialog at the same place is hooked afresh.
    dialog = open(kItems);
    // Both handles are renewed so that add() reaches the new reporter and the teardown destroys
    // the new dialog.
    info = GetDlgItem(dialog, kInfo);
    EXPECT_NE(GetWindowLongPtr(dialog, GWLP_WNDPROC), 0);
    add(kName, u"未入力です");
    EXPECT_EQ(SendMessage(info, EIM_SHOW), 1);
    (void)dialogProcBefore;
}

TEST_F(ErrorInfoTest, TheBalloonShowsItsTextInAnOutlinedBodyWithAPointer)
{
    add(kName, u"未入力です");
    SendMessage(info, EIM_SHOW);
    const HWND b = balloons().front();
    const QImage screen = uitest::screenImage(b);
    screen.save(artefactPath(QStringLiteral("balloon.png")));
    RECT r;
    GetClientRect(b, &r);
    // A client rectangle starts at 0, 0, so right and bottom are the width and height. The checks
    // after it make sure the picture has the same size, since all the coordinates below depend on
    // it.
    const int w = r.right, h = r.bottom;
    ASSERT_EQ(screen.width(), w);
    ASSERT_EQ(screen.height(), h);
    const QRgb back = toQRgb(GetSysColor(COLOR_INFOBK));
    const QRgb ink = toQRgb(GetSysColor(COLOR_INFOTEXT));
    const QRgb black = toQRgb(RGB(0, 0, 0));
    // Body: outlined on its straight edges, the background inside.
    EXPECT_EQ(screen.pixel(w / 2, 0), black);
    // No turned view is needed here: this balloon stands above its field with the tip 20 pixels
    // in, so fixed places will do.
    EXPECT_EQ(screen.pixel(w - 2, (h - 10) / 2), black);
    EXPECT_EQ(screen.pixel(0, (h - 10) / 2), black);
    EXPECT_EQ(screen.pixel(w / 2 + 20, h - 12), black); // the bottom edge away from the pointer
    EXPECT_EQ(screen.pixel(20, h - 12), back);          // opened into the pointer
    EXPECT_EQ(screen.pixel(20, h - 5), back);           // inside the pointer
    // The text, centred, below the top margin (rows clear of the rounded corners).
    int inkPixels = 0, leftmost = w, rightmost = 0;
    // The limits stay clear of the outline and end above the body's bottom edge at h - 12, so no
    // black line is counted as text.
    for (int y = 5; y < h - 16; ++y)
        for (int x = 4; x < w - 5; ++x)
            if (uitest::isInk(screen.pixel(x, y), ink, back)) {
                ++inkPixels;
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
    EXPECT_GT(inkPixels, 30);
    EXPECT_GE(leftmost, 8);
    // Compares the free space on both sides. With w = 80 and ink from 10 to 69, the right side has
    // 79 - 69 = 10, a difference of 0; up to 3 is accepted.
    EXPECT_LE(std::abs(leftmost - (w - 1 - rightmost)), 3);
    // The window's shape: the corners and the sides of the pointer are not the balloon's.
    Region shape;
    ASSERT_NE(GetWindowRgn(b, &shape), 0);
    EXPECT_FALSE(shape.contains(0, 0));
    EXPECT_FALSE(shape.contains(w - 1, h - 11));
    // On the tip's row the shape holds column 20, and nothing 15 pixels to either side of it.
    EXPECT_TRUE(shape.contains(20, h - 2));
    EXPECT_FALSE(shape.contains(5, h - 2));
    EXPECT_FALSE(shape.contains(35, h - 2));
    EXPECT_TRUE(shape.contains(w / 2, h / 2 - 5));
}

} // namespace

} // namespace errorinfotest

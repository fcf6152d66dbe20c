/*
 * Feeds simulated mouse, wheel and key input to windows and checks which window gets which
 * message, in what order and with what parameters. Windows of the logging class write to one
 * shared log; a test clears it just before the action of interest and then filters it by window
 * and message. Focus, capture, activation and the cursor's place outlive a single test, so the
 * fixture resets them before each one. Hover tests move a test clock by hand instead of waiting.
 * Hook procedures are plain functions and share their findings with the tests through
 * namespace-level variables.
 */
#include "TestWindows.h"

#include "platform/windows/Hooks.h"
#include "platform/windows/Input.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Timer.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QCoreApplication>

// A namespace of its own: the test files of an area compile together as one unit.
namespace inputtest {

using namespace plat;
using namespace testwin;

namespace {

class InputTest : public ::testing::Test
{
  protected:
    // The log is cleared before the resets, so messages they cause may still be in it. A test that
    // counts messages has to clear the log again after building its windows.
    void SetUp() override
    {
        log().clear();
        log().handler = nullptr;
        registerLogClass(u"TestLog");
        SetActiveWindow(nullptr);
        SetFocus(nullptr);
        ReleaseCapture();
        uitest::mouseExit();
    }
    // A handler can hold references to locals of the test that set it, so it must not stay
    // installed when a test ends early.
    void TearDown() override { log().handler = nullptr; }

    // Keeps the log's order and repeats but only the messages listed, so focus or paint traffic
    // cannot upset an exact comparison. Hover and wheel messages are not in the list; their tests
    // filter the log themselves.
    static std::vector<UINT> mouseMessages(HWND h)
    {
        return log().messages(h, {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK,
                                  WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MOUSELEAVE, WM_CAPTURECHANGED,
                                  WM_MOUSEACTIVATE, WM_SETCURSOR, WM_CONTEXTMENU});
    }
    // Searches from the newest entry backwards and gives null when there is no match. The pointer
    // leads into the log itself, so treat it as dead once the log is cleared or grows.
    static const Entry* last(HWND h, UINT msg)
    {
        for (auto it = log().entries.rbegin(); it != log().entries.rend(); ++it)
            if (it->hwnd == h && it->msg == msg)
                return &*it;
        return nullptr;
    }
};

} // namespace

TEST_F(InputTest, ClickReachesTheChildUnderThePointInClientCoordinatesAndActivates)
{
    Owned top(makeTopLevel(200, 100));
    HWND child = makeChild(top, 7, 50, 20, 60, 40);
    log().clear();
    // The point is in the parent's client coordinates. The child starts at (50, 20), so (60, 30)
    // reaches it as (10, 10).
    uitest::mouseDown(top, 60, 30);
    EXPECT_EQ(mouseMessages(child), (std::vector<UINT>{WM_SETCURSOR, WM_MOUSEACTIVATE, WM_LBUTTONDOWN}));
    const Entry* down = last(child, WM_LBUTTONDOWN);
    ASSERT_TRUE(down);
    EXPECT_EQ(GET_X_LPARAM(down->lParam), 10);
    EXPECT_EQ(GET_Y_LPARAM(down->lParam), 10);
    // The button state sent with a press already includes the button going down; the release
    // further on carries 0 because the button is up by then.
    EXPECT_EQ(down->wParam, MK_LBUTTON);
    // The child's default answer asked the parent first.
    EXPECT_EQ(log().messages(top, {WM_MOUSEACTIVATE, WM_ACTIVATE}),
              (std::vector<UINT>{WM_MOUSEACTIVATE, WM_ACTIVATE}));
    // The low word of wParam tells how the window became active; here it must say that a click did
    // it.
    EXPECT_EQ(LOWORD(last(top, WM_ACTIVATE)->wParam), WA_CLICKACTIVE);
    EXPECT_EQ(GetActiveWindow(), top.hwnd);
    // The top bit of the key state means that the key or button is down now.
    EXPECT_EQ(GetKeyState(VK_LBUTTON) & 0x8000, 0x8000);

    log().clear();
    uitest::mouseUp(top, 60, 30);
    EXPECT_EQ(mouseMessages(child), (std::vector<UINT>{WM_SETCURSOR, WM_LBUTTONUP}));
    EXPECT_EQ(last(child, WM_LBUTTONUP)->wParam, 0u);
    EXPECT_EQ(GetKeyState(VK_LBUTTON) & 0x8000, 0);

    // Already active: no further WM_MOUSEACTIVATE.
    log().clear();
    uitest::click(top, 5, 5);
    EXPECT_EQ(mouseMessages(top),
              (std::vector<UINT>{WM_SETCURSOR, WM_LBUTTONDOWN, WM_SETCURSOR, WM_LBUTTONUP}));
}

TEST_F(InputTest, DisabledChildLeavesTheClickToItsParentAndADisabledWindowGetsNone)
{
    Owned top(makeTopLevel(200, 100));
    HWND child = makeChild(top, 7, 50, 20, 60, 40, WS_CHILD | WS_VISIBLE | WS_DISABLED);
    log().clear();
    // The point lies inside the disabled child. The search for a target passes over that child and
    // settles on the enabled parent behind it.
    uitest::click(top, 60, 30);
    EXPECT_TRUE(mouseMessages(child).empty());
    EXPECT_EQ(log().messages(top, {WM_LBUTTONDOWN}).size(), 1u);

    EnableWindow(top, FALSE);
    log().clear();
    uitest::click(top, 5, 5);
    EXPECT_TRUE(log().messages(top, {WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
}

TEST_F(InputTest, DoubleClicksOnlyForClassesThatAskForThem)
{
    // The class shares the logging window procedure with "TestLog" and adds CS_DBLCLKS, so the two
    // cases differ by that style.
    WNDCLASS wc;
    wc.lpfnWndProc = logProc;
    wc.style = CS_DBLCLKS;
    wc.lpszClassName = u"TestDbl";
    RegisterClass(&wc);
    struct Case
    {
        const char16_t* cls;
        std::vector<UINT> expected;
    };
    // Both rows expect four messages and differ only in the third: without CS_DBLCLKS the second
    // press arrives as one more ordinary WM_LBUTTONDOWN.
    const Case cases[] = {
        {u"TestDbl", {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {u"TestLog", {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
    };
    for (const Case& c : cases) {
        Owned top(makeTopLevel(100, 100));
        HWND child = makeChild(top, 1, 0, 0, 50, 50, WS_CHILD | WS_VISIBLE, 0, c.cls);
        log().clear();
        uitest::doubleClick(top, 10, 10);
        EXPECT_EQ(log().messages(child, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}), c.expected);
    }
}

TEST_F(InputTest, CaptureTakesTheMouseAcrossTopLevelWindows)
{
    Owned a(makeTopLevel(100, 100));
    Owned b(makeTopLevel(100, 100));
    // SWP_NOSIZE makes the call ignore the two zeros given as width and height, so only the
    // position changes.
    SetWindowPos(b, nullptr, 300, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    HWND inA = makeChild(a, 1, 10, 10, 30, 30);
    SetCapture(inA);
    EXPECT_EQ(GetCapture(), inA);
    log().clear();
    uitest::mouseMove(b, 5, 6);
    EXPECT_TRUE(mouseMessages(b).empty());
    ASSERT_EQ(mouseMessages(inA), (std::vector<UINT>{WM_MOUSEMOVE}));
    // The holder gets the position in its own client coordinates even though the cursor is over
    // another window. The expected value is mapped, not written out, because it depends on where
    // both windows stand on the screen. GET_X_LPARAM and GET_Y_LPARAM keep the sign, which matters
    // for points left of or above the holder.
    POINT expected{5, 6};
    MapWindowPoints(b, inA, &expected, 1);
    EXPECT_EQ(GET_X_LPARAM(last(inA, WM_MOUSEMOVE)->lParam), expected.x);
    EXPECT_EQ(GET_Y_LPARAM(last(inA, WM_MOUSEMOVE)->lParam), expected.y);

    // Taking the capture tells the previous holder who took it; releasing tells the holder.
    log().clear();
    SetCapture(b);
    ASSERT_TRUE(last(inA, WM_CAPTURECHANGED));
    // lParam names the window that gains the capture.
    EXPECT_EQ(last(inA, WM_CAPTURECHANGED)->lParam, reinterpret_cast<LPARAM>(b.hwnd));
    ReleaseCapture();
    EXPECT_EQ(log().messages(b, {WM_CAPTURECHANGED}).size(), 1u);
    EXPECT_EQ(GetCapture(), nullptr);
    log().clear();
    // With the capture released, the move goes to the window under the cursor again.
    uitest::mouseMove(b, 5, 6);
    EXPECT_EQ(log().messages(b, {WM_MOUSEMOVE}).size(), 1u);

    // A destroyed holder loses the capture.
    SetCapture(inA);
    DestroyWindow(inA);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, LeaveIsReportedOnceAndOnlyWhenArmed)
{
    Owned top(makeTopLevel(200, 100));
    HWND left = makeChild(top, 1, 0, 0, 50, 50);
    HWND right = makeChild(top, 2, 100, 0, 50, 50);
    uitest::mouseMove(top, 10, 10);
    uitest::mouseMove(top, 110, 10);
    EXPECT_TRUE(log().messages(left, {WM_MOUSELEAVE}).empty()); // never armed

    uitest::mouseMove(top, 10, 10);
    TRACKMOUSEEVENT tme;
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = left;
    // The cursor is over the left child at this point, so this arms a report for later and sends
    // none now.
    ASSERT_TRUE(TrackMouseEvent(&tme));
    log().clear();
    uitest::mouseMove(top, 20, 20); // still inside
    EXPECT_TRUE(log().messages(left, {WM_MOUSELEAVE}).empty());
    // The first exit uses up the arming. The return and the second exit that follow must add
    // nothing, hence exactly one message below.
    uitest::mouseMove(top, 110, 10);
    uitest::mouseMove(top, 10, 10);
    uitest::mouseMove(top, 110, 10);
    EXPECT_EQ(log().messages(left, {WM_MOUSELEAVE}).size(), 1u); // disarmed by the report
    EXPECT_TRUE(log().messages(right, {WM_MOUSELEAVE}).empty());

    // The capture holder hears of the leave only once it lets go.
    uitest::mouseMove(top, 10, 10);
    // The structure still holds TME_LEAVE and the left child from the first arming, so it can be
    // passed again unchanged.
    TrackMouseEvent(&tme);
    SetCapture(left);
    log().clear();
    uitest::mouseMove(top, 110, 10);
    EXPECT_TRUE(log().messages(left, {WM_MOUSELEAVE}).empty());
    ReleaseCapture();
    EXPECT_EQ(log().messages(left, {WM_MOUSELEAVE}), (std::vector<UINT>{WM_MOUSELEAVE}));

    // Arming a window the cursor is not over reports at once, through the queue.
    log().clear();
    tme.hwndTrack = left;
    // The cursor still rests at (110, 10) over the right child, so the left one is armed without
    // being under it.
    TrackMouseEvent(&tme);
    // The report was queued and not sent directly, so the event loop has to run before the log can
    // show it.
    QCoreApplication::processEvents();
    EXPECT_EQ(log().messages(left, {WM_MOUSELEAVE}).size(), 1u);

    // Leaving every window of ours counts as leaving.
    uitest::mouseMove(top, 110, 10);
    tme.hwndTrack = right;
    // Here the cursor is inside the armed window, so no report is due until mouseExit takes it
    // away.
    TrackMouseEvent(&tme);
    log().clear();
    uitest::mouseExit();
    EXPECT_EQ(log().messages(right, {WM_MOUSELEAVE}).size(), 1u);
}

TEST_F(InputTest, HoverIsReportedOnceWhenTheCursorRestsForTheHoverTime)
{
    testClock();
    UINT systemTime = 0;
    SystemParametersInfo(SPI_GETMOUSEHOVERTIME, 0, &systemTime, 0);
    ASSERT_EQ(systemTime, 400u);
    Owned top(makeTopLevel(200, 100));
    HWND left = makeChild(top, 1, 0, 0, 50, 50);
    HWND right = makeChild(top, 2, 100, 0, 50, 50);
    // Arms or cancels tracking for the left child in all cases; the right child is there to show
    // that it hears nothing.
    auto track = [&](DWORD flags, DWORD time = HOVER_DEFAULT) {
        TRACKMOUSEEVENT tme;
        tme.dwFlags = flags;
        tme.hwndTrack = left;
        tme.dwHoverTime = time;
        EXPECT_TRUE(TrackMouseEvent(&tme));
    };
    struct Case
    {
        const char* name;
        DWORD time;
        // Time that act lets pass comes on top of wait, which is counted from the end of act.
        std::function<void()> act; // after arming at (10, 10)
        DWORD wait;                // from then until the report; 0: none comes
        POINT at;                  // where it is reported
    };
    const Case cases[] = {
        {"rest", HOVER_DEFAULT, [] {}, 400, {10, 10}},
        {"own time", 100, [] {}, 100, {10, 10}},
        {"jitter inside the hover rectangle",
         HOVER_DEFAULT,
         [&] {
             // A move of 2 pixels each way does not restart the count: the 200 ms passed here and
             // the 200 ms still to wait make up the default 400. The report carries the newest
             // position, (12, 12), not the one where tracking was armed.
             testClock().advance(200);
             uitest::mouseMove(top, 12, 12);
         },
         200,
         {12, 12}},
        {"a move out of it starts again",
         HOVER_DEFAULT,
         [&] {
             // Moving 10 pixels across leaves the hover rectangle. The 200 ms already passed are
             // lost, and the full 400 count from the new position.
             testClock().advance(200);
             uitest::mouseMove(top, 20, 10);
         },
         400,
         {20, 10}},
        {"leaving cancels",
         HOVER_DEFAULT,
         [&] {
             // Coming back to the same point does not revive the request: leaving dropped it, and
             // the window would have to arm again.
             uitest::mouseMove(top, 110, 10);
             uitest::mouseMove(top, 10, 10);
         },
         0,
         {}},
        {"leaving every window cancels",
         HOVER_DEFAULT,
         [&] {
             uitest::mouseExit();
             uitest::mouseMove(top, 10, 10);
         },
         0,
         {}},
        {"TME_CANCEL", HOVER_DEFAULT, [&] { track(TME_HOVER | TME_CANCEL); }, 0, {}},
    };
    for (const Case& c : cases) {
        uitest::mouseMove(top, 10, 10);
        // Arming happens after the cursor is at (10, 10), so the hover rectangle lies around that
        // point and the move itself is not part of the count.
        track(TME_HOVER, c.time);
        log().clear();
        c.act();
        if (c.wait) {
            // Stops one millisecond short to show that the report is not early. For a wait of 400
            // the clock moves 399 with no report, then 1 more with the report.
            testClock().advance(c.wait - 1);
            EXPECT_TRUE(log().messages(left, {WM_MOUSEHOVER}).empty()) << c.name;
        }
        // When no report is due, 5000 ms is far beyond the hover time, so a request that survived
        // would show up here.
        testClock().advance(c.wait ? 1 : 5000);
        const Entry* hover = last(left, WM_MOUSEHOVER);
        EXPECT_EQ(hover != nullptr, c.wait != 0) << c.name;
        if (hover) {
            EXPECT_EQ(GET_X_LPARAM(hover->lParam), c.at.x) << c.name;
            EXPECT_EQ(GET_Y_LPARAM(hover->lParam), c.at.y) << c.name;
        }
        testClock().advance(5000); // one report per arming
        EXPECT_EQ(log().messages(left, {WM_MOUSEHOVER}).size(), c.wait ? 1u : 0u) << c.name;
        EXPECT_TRUE(log().messages(right, {WM_MOUSEHOVER}).empty()) << c.name;
    }

    // The query answers what is armed, and the report disarms it.
    uitest::mouseMove(top, 10, 10);
    track(TME_HOVER | TME_LEAVE, 250);
    TRACKMOUSEEVENT q;
    q.dwFlags = TME_QUERY;
    // A query overwrites the flags, the window and the hover time in the structure, so dwFlags
    // must be set to TME_QUERY again before the next one.
    ASSERT_TRUE(TrackMouseEvent(&q));
    EXPECT_EQ(q.dwFlags, TME_HOVER | TME_LEAVE);
    EXPECT_EQ(q.hwndTrack, left);
    EXPECT_EQ(q.dwHoverTime, 250u);
    testClock().advance(250);
    q.dwFlags = TME_QUERY;
    TrackMouseEvent(&q);
    // The hover report disarms the hover part only; the leave request made in the same call stays.
    EXPECT_EQ(q.dwFlags, TME_LEAVE);
    track(TME_LEAVE | TME_CANCEL);
}

TEST_F(InputTest, ContextMenuFromTheMouseAndFromTheKeyboardReachesTheParent)
{
    Owned top(makeTopLevel(200, 100));
    HWND child = makeChild(top, 1, 20, 20, 50, 50);
    // The release of the right button makes the default handling produce the context menu message.
    // On its way up to the parent it keeps the clicked child in wParam and gives the position in
    // screen coordinates.
    uitest::click(top, 30, 40, MouseButton::Right);
    const Entry* cm = last(top, WM_CONTEXTMENU);
    ASSERT_TRUE(cm); // the child's default handling passed it up
    EXPECT_EQ(cm->wParam, reinterpret_cast<WPARAM>(child));
    POINT expected{30, 40};
    ClientToScreen(top, &expected);
    EXPECT_EQ(GET_X_LPARAM(cm->lParam), expected.x);
    EXPECT_EQ(GET_Y_LPARAM(cm->lParam), expected.y);

    SetFocus(child);
    // Two lambdas have two different types, so both are wrapped in std::function to stand in one
    // list. The Menu key and Shift+F10 must have the same effect.
    for (auto press : {std::function<void()>([] { uitest::pressKey(VK_APPS); }), std::function<void()>([] {
                           uitest::withKey(VK_SHIFT, [] { uitest::pressKey(VK_F10); });
                       })}) {
        log().clear();
        press();
        cm = last(child, WM_CONTEXTMENU);
        ASSERT_TRUE(cm);
        // A position of (-1, -1) tells the receiver that the keyboard asked for the menu, so there
        // is no cursor point to open it at.
        EXPECT_EQ(GET_X_LPARAM(cm->lParam), -1);
        EXPECT_EQ(GET_Y_LPARAM(cm->lParam), -1);
    }
}

TEST_F(InputTest, KeysGoToTheFocusWithCharactersAndAltMakesSystemKeys)
{
    Owned top(makeTopLevel(200, 100));
    HWND a = makeChild(top, 1, 0, 0, 50, 50);
    HWND b = makeChild(top, 2, 60, 0, 50, 50);
    SetFocus(a);
    log().clear();
    SetFocus(b);
    ASSERT_EQ(log().messages(a, {WM_KILLFOCUS}).size(), 1u);
    // Each of the two focus messages names the other window: the loser learns who gains the focus,
    // the gainer who had it.
    EXPECT_EQ(last(a, WM_KILLFOCUS)->wParam, reinterpret_cast<WPARAM>(b));
    EXPECT_EQ(last(b, WM_SETFOCUS)->wParam, reinterpret_cast<WPARAM>(a));
    // Compares the places of the two entries in the log. The lower address was logged first, so
    // the old window hears of its loss before the new one hears of its gain.
    EXPECT_LT(&*last(a, WM_KILLFOCUS), &*last(b, WM_SETFOCUS));

    log().clear();
    uitest::typeText(QStringLiteral("x"));
    EXPECT_EQ(log().messages(b, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}),
              (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    // The key message carries the key's code, which for letters is the capital; the character
    // message carries what was typed.
    EXPECT_EQ(last(b, WM_KEYDOWN)->wParam, WPARAM('X'));
    EXPECT_EQ(last(b, WM_CHAR)->wParam, WPARAM('x'));
    // Shifting by 30 leaves bits 30 and 31 as the value 3. The whole result is compared, so
    // nothing may be set above bit 31 either.
    EXPECT_EQ(std::uintptr_t(last(b, WM_KEYUP)->lParam) >> 30, 3u); // previous state down, transition up

    log().clear();
    // Alt accounts for the first WM_SYSKEYDOWN and the last WM_SYSKEYUP, F for the pair and the
    // character between them. The plain key messages are in the filter to show that none arrives.
    uitest::withKey(VK_MENU, [] { uitest::pressKey('F'); });
    EXPECT_EQ(log().messages(b, {WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP, WM_KEYDOWN, WM_KEYUP}),
              (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP, WM_SYSKEYUP}));
    EXPECT_EQ(GetKeyState(VK_MENU) & 0x8000, 0);

    // A held key repeats with the previous-state bit set.
    log().clear();
    uitest::keyDown(VK_DOWN);
    uitest::keyDown(VK_DOWN);
    EXPECT_EQ(GetKeyState(VK_DOWN) & 0x8000, 0x8000);
    uitest::keyUp(VK_DOWN);
    EXPECT_TRUE(log().entries.size() >= 3);
    // The newest key down is the second one, sent with no release between. Bit 30 says the key was
    // already down.
    EXPECT_EQ((std::uintptr_t(last(b, WM_KEYDOWN)->lParam) >> 30) & 1, 1u);
}

// The + and - keys of the keyboard and of the number pad, as the toolkit reports them, reach the
// focus with their own key codes (the key tables of the windows name them) and their characters.
TEST_F(InputTest, PlusAndMinusKeysArriveWithTheirKeyCodes)
{
    Owned top(makeTopLevel(200, 100));
    HWND focus = makeChild(top, 1, 0, 0, 50, 50);
    SetFocus(focus);
    // The toolkit uses one key value for both places on the keyboard. Only the keypad modifier
    // separates the first row from the third and the second from the fourth.
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        UINT vk;
    } keys[] = {
        {Qt::Key_Plus, Qt::ShiftModifier, "+", VK_OEM_PLUS},
        {Qt::Key_Minus, Qt::NoModifier, "-", VK_OEM_MINUS},
        {Qt::Key_Plus, Qt::KeypadModifier, "+", VK_ADD},
        {Qt::Key_Minus, Qt::KeypadModifier, "-", VK_SUBTRACT},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.vk);
        log().clear();
        uitest::toolkitKey(top, k.key, k.modifiers, QString::fromLatin1(k.text));
        ASSERT_TRUE(last(focus, WM_KEYDOWN));
        EXPECT_EQ(last(focus, WM_KEYDOWN)->wParam, WPARAM(k.vk));
        ASSERT_TRUE(last(focus, WM_CHAR));
        EXPECT_EQ(last(focus, WM_CHAR)->wParam, WPARAM(k.text[0]));
        // The whole log is searched because the release of another key, such as a modifier, may
        // come after this one; the newest WM_KEYUP need not be the one wanted.
        const bool released = std::any_of(log().entries.begin(), log().entries.end(), [&](const Entry& e) {
            return e.hwnd == focus && e.msg == WM_KEYUP && e.wParam == WPARAM(k.vk);
        });
        EXPECT_TRUE(released);
    }
}

TEST_F(InputTest, WheelGoesToTheFocusAndChildrenPassItUp)
{
    Owned top(makeTopLevel(200, 100));
    HWND child = makeChild(top, 1, 0, 0, 50, 50);
    SetFocus(child);
    log().clear();
    // The point (100, 50) lies outside the child, which ends at 50 in both directions. The child
    // gets the message because it has the focus, not because of the cursor.
    uitest::wheel(top, 100, 50, -WHEEL_DELTA);
    ASSERT_TRUE(last(child, WM_MOUSEWHEEL));
    ASSERT_TRUE(last(top, WM_MOUSEWHEEL));
    // The distance sits in the high word without a sign of its own; the cast to short turns it
    // back into a negative number.
    EXPECT_EQ(short(HIWORD(last(top, WM_MOUSEWHEEL)->wParam)), -WHEEL_DELTA);
}

TEST_F(InputTest, PopupAnsweringNoActivateLeavesItsOwnerActive)
{
    Owned dialog(makeTopLevel(200, 100));
    SetActiveWindow(dialog);
    HWND field = makeChild(dialog, 1, 0, 0, 50, 50);
    SetFocus(field);
    struct Case
    {
        LRESULT answer;
        bool ownerStaysActive;
    };
    for (const Case c : {Case{MA_NOACTIVATE, true}, Case{MA_ACTIVATE, false}}) {
        // Activation and focus are set again in each pass, so the outcome of one answer cannot
        // carry over to the next.
        SetActiveWindow(dialog);
        SetFocus(field);
        Owned popup(CreateWindowEx(0, u"TestLog", u"popup", WS_POPUP | WS_VISIBLE, 400, 400, 50, 50, dialog,
                                   nullptr, nullptr, nullptr));
        log().handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT& r) {
            // Returning true makes r the answer to the message. Returning false leaves a message
            // to the usual handling, so only this one question to the popup is changed.
            if (h == popup.hwnd && m == WM_MOUSEACTIVATE) {
                r = c.answer;
                return true;
            }
            return false;
        };
        log().clear();
        uitest::click(popup, 5, 5);
        // Both answers let the click through; they decide about activation, not about whether the
        // press is delivered.
        EXPECT_EQ(log().messages(popup, {WM_LBUTTONDOWN}).size(), 1u);
        EXPECT_EQ(GetActiveWindow() == dialog.hwnd, c.ownerStaysActive);
        EXPECT_EQ(GetFocus() == field, c.ownerStaysActive);
        // The handler refers to popup and c, which end with this pass, so it has to be removed
        // first.
        log().handler = nullptr;
    }
}

TEST_F(InputTest, DestroyingTheActiveWindowActivatesItsOwner)
{
    Owned owner(makeTopLevel(200, 100));
    HWND popup = CreateWindowEx(0, u"TestLog", u"popup", WS_POPUP | WS_VISIBLE, 400, 400, 50, 50, owner,
                                nullptr, nullptr, nullptr);
    HWND field = makeChild(popup, 1, 0, 0, 10, 10);
    // Giving the focus to a child also activates the top-level window that holds it, which is how
    // the popup becomes active here.
    SetFocus(field);
    EXPECT_EQ(GetActiveWindow(), popup);
    log().clear();
    DestroyWindow(popup);
    EXPECT_EQ(GetActiveWindow(), owner.hwnd);
    EXPECT_EQ(GetFocus(), owner.hwnd); // the default activation handling takes the focus
    // The field must hear that it lost the focus while it still exists, so WM_KILLFOCUS comes
    // before WM_DESTROY.
    EXPECT_EQ(log().messages(field, {WM_KILLFOCUS, WM_DESTROY}),
              (std::vector<UINT>{WM_KILLFOCUS, WM_DESTROY}));
}

// Without an owner the activation goes back to the window active before, passing over those that
// cannot take it: hidden, disabled, minimised or tool windows.
TEST_F(InputTest, TheActiveWindowLeavingWithoutAnOwnerActivatesTheOneActiveBefore)
{
    struct Case
    {
        const char* what;
        bool hideInstead;
        int spoil; // 0 none; 1 hide, 2 disable, 3 minimise, 4 make a tool window: the window between
    };
    const Case cases[] = {
        {"destroyed", false, 0}, {"hidden", true, 0},          {"between_hidden", false, 1},
        {"between_disabled", false, 2}, {"between_minimised", false, 3}, {"between_tool", false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Owned first(makeTopLevel(100, 100, WS_POPUP | WS_VISIBLE | WS_MINIMIZEBOX));
        Owned between(makeTopLevel(100, 100, WS_POPUP | WS_VISIBLE | WS_MINIMIZEBOX,
                                   c.spoil == 4 ? WS_EX_TOOLWINDOW : 0));
        // A plain handle and not an Owned one, because the test destroys this window itself. The
        // name hides the fixture's last() inside the loop.
        HWND last = makeTopLevel(100, 100);
        // The order of these calls sets the history: with last active, between is the newest
        // candidate and first the one behind it.
        SetActiveWindow(first);
        SetActiveWindow(between);
        SetActiveWindow(last);
        switch (c.spoil) {
        case 1: ShowWindow(between, SW_HIDE); break;
        case 2: EnableWindow(between, FALSE); break;
        // SW_SHOWMINNOACTIVE minimises the window without touching the activation, so the check
        // that last is still active holds.
        case 3: ShowWindow(between, SW_SHOWMINNOACTIVE); break;
        default: break;
        }
        ASSERT_EQ(GetActiveWindow(), last);
        if (c.hideInstead)
            ShowWindow(last, SW_HIDE);
        else
            DestroyWindow(last);
        // A window between that can take the activation gets it. If it was spoiled, the search
        // goes one step further back, to first.
        EXPECT_EQ(GetActiveWindow(), c.spoil ? first.hwnd : between.hwnd);
        // Hiding leaves the window in existence, so it still has to be destroyed before the next
        // case.
        if (c.hideInstead)
            DestroyWindow(last);
    }
    // Nothing left that can take it: nothing is active.
    HWND alone = makeTopLevel(100, 100);
    SetActiveWindow(alone);
    DestroyWindow(alone);
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

namespace {

// Index 0 belongs to firstHook and index 1 to enterEater, in this array and the next. A hook
// procedure has no context argument, so the counts and handles live outside it.
int hookCalls[2];
HHOOK hooks[2];
// Counts the call and passes it on, so it never decides about a message itself. A call the newer
// hook consumes does not reach it.
LRESULT firstHook(int code, WPARAM w, LPARAM l)
{
    ++hookCalls[0];
    return CallNextHookEx(hooks[0], code, w, l);
}
LRESULT enterEater(int code, WPARAM w, LPARAM l)
{
    ++hookCalls[1];
    // For message filter hooks lParam points to the message under examination.
    auto* m = reinterpret_cast<MSG*>(l);
    // Only the press of Enter is consumed: returning 1 ends the chain here. The release goes on to
    // the older hook.
    if (code == MSGF_DIALOGBOX && m->message == WM_KEYDOWN && m->wParam == VK_RETURN)
        return 1;
    return CallNextHookEx(hooks[1], code, w, l);
}

} // namespace

TEST_F(InputTest, MessageFiltersRunNewestFirstAndTranslatorsCanConsumeKeys)
{
    // The order of installation matters: the hook set last is called first, so enterEater can keep
    // a message from firstHook.
    hooks[0] = SetWindowsHookEx(WH_SYSMSGFILTER, firstHook, nullptr, 0);
    hooks[1] = SetWindowsHookEx(WH_SYSMSGFILTER, enterEater, nullptr, 0);
    hookCalls[0] = hookCalls[1] = 0;
    Owned top(makeTopLevel(100, 100));
    SetFocus(top);
    // Plays the part of a dialog's message loop: each message offered here goes to the filter
    // hooks, and a true result consumes it.
    TranslatorScope loop([](MSG& m) { return CallMsgFilter(&m, MSGF_DIALOGBOX) != FALSE; });
    log().clear();
    uitest::pressKey(VK_RETURN);
    // The press raises count 1 and stops there; the release raises count 1 to 2 and, passed on,
    // count 0 to 1.
    EXPECT_EQ(hookCalls[1], 2); // key down (eaten), key up (passed on)
    EXPECT_EQ(hookCalls[0], 1);
    // The eaten key down typed no character either.
    EXPECT_EQ(log().messages(top, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}), (std::vector<UINT>{WM_KEYUP}));
    UnhookWindowsHookEx(hooks[1]);
    log().clear();
    // firstHook is still installed but lets everything through, so with the other hook gone Enter
    // arrives whole, character included.
    uitest::pressKey(VK_RETURN);
    EXPECT_EQ(log().messages(top, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}),
              (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    // The handle was removed above, so removing it a second time must fail.
    EXPECT_FALSE(UnhookWindowsHookEx(hooks[1]));
    UnhookWindowsHookEx(hooks[0]);
}

namespace {

struct FocusSeen
{
    // focusMeanwhile is what GetFocus answers while the hook runs; it shows whether the change had
    // already happened.
    HWND gaining, losing, focusMeanwhile;
};
std::vector<FocusSeen> focusSeen;
HHOOK cbtHook;
// The one window that focusWatcher keeps from getting the focus. It must be set before SetFocus is
// called, because the hook reads it during that call.
HWND refused;
LRESULT focusWatcher(int code, WPARAM w, LPARAM l)
{
    if (code == HCBT_SETFOCUS) {
        // Recorded before the decision, so a refused attempt counts as well.
        focusSeen.push_back({reinterpret_cast<HWND>(w), reinterpret_cast<HWND>(l), GetFocus()});
        if (reinterpret_cast<HWND>(w) == refused)
            return 1;
    }
    return CallNextHookEx(cbtHook, code, w, l);
}

} // namespace

TEST_F(InputTest, FocusHooksHearEachChangeBeforeItAndCanRefuseIt)
{
    Owned top(makeTopLevel(200, 100));
    HWND a = makeChild(top, 1, 0, 0, 50, 20), b = makeChild(top, 2, 60, 0, 50, 20);
    SetFocus(a);
    // Installed after the first SetFocus, so that change is not among those recorded.
    cbtHook = SetWindowsHookEx(WH_CBT, focusWatcher, nullptr, 0);
    ASSERT_NE(cbtHook, nullptr);
    focusSeen.clear();
    refused = b;
    log().clear();
    // A refusal shows as a null result with the focus left in place, and the old holder gets no
    // WM_KILLFOCUS. An accepted change, as below, returns the window that had the focus.
    EXPECT_EQ(SetFocus(b), nullptr);
    EXPECT_EQ(GetFocus(), a);
    EXPECT_TRUE(log().messages(a, {WM_KILLFOCUS}).empty());
    refused = nullptr;
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(GetFocus(), b);
    // One refused and one accepted attempt, both from a to b, so both records must hold the same
    // three values.
    ASSERT_EQ(focusSeen.size(), 2u);
    for (const FocusSeen& seen : focusSeen) {
        EXPECT_EQ(seen.gaining, b);
        EXPECT_EQ(seen.losing, a);
        EXPECT_EQ(seen.focusMeanwhile, a);
    }
    UnhookWindowsHookEx(cbtHook);
    focusSeen.clear();
    SetFocus(a);
    EXPECT_TRUE(focusSeen.empty());
}

TEST_F(InputTest, CaretBelongsToOneWindowAndCountsHides)
{
    Owned top(makeTopLevel(100, 100));
    ASSERT_TRUE(CreateCaret(top, nullptr, 1, 12));
    // The count starts at 1, and the first ShowCaret brings it to 0. The second fails and does not
    // take it below 0. Two hides and one show then give 0 + 2 - 1 = 1; had the failed call been
    // counted, the result would be 0.
    EXPECT_EQ(caretState().hideCount, 1); // created hidden
    EXPECT_TRUE(ShowCaret(top));
    EXPECT_FALSE(ShowCaret(top));
    HideCaret(top);
    HideCaret(top);
    ShowCaret(top);
    EXPECT_EQ(caretState().hideCount, 1);
    SetCaretPos(5, 7);
    POINT p{};
    GetCaretPos(&p);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 7);
    // The caret goes with its window, so no owner may remain that points to a destroyed one.
    DestroyWindow(top);
    EXPECT_EQ(caretState().owner, nullptr);
}

} // namespace inputtest

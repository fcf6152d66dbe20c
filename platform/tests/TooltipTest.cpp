/*
 * Drives the tooltip control through its messages and checks its visibility, its text and the
 * reports it sends its owner. The fixture makes an owner window that relays what it hears to the
 * tooltip, so a simulated mouse move on the owner is what starts or ends a tip. The delays run out
 * when a test advances the test clock, which lets one check stand a millisecond before a deadline
 * and the next right on it. Later tests let the owner change, delete or destroy things from inside
 * a notification, while the tooltip is still at work.
 */
#include "platform/controls/Tooltip.h"
#include "platform/controls/Button.h"
#include "platform/windows/Hooks.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Timer.h"
#include "testing/UiTest.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

// A namespace of its own: the test files of an area compile together as one unit.
namespace tooltiptest {

using namespace plat;
using uitest::notify;
using uitest::ParentSpy;
using uitest::Report;

namespace {

// Three initial delays, 1200 ms, end well before the autopop time, so a tip that wrongly came back
// during such a wait would still be up when the test looks.
constexpr UINT kInitial = 400;
constexpr UINT kAutopop = 3000;

// An owner window that relays every message to its tooltip, as the grid and the group tree do;
// two tools side by side along its top.
class TooltipTest : public ::testing::Test
{
  protected:
    // The order matters: the classes must be registered before the tooltip can be created, and tip
    // must be set before the relay below uses it. Capture and mouse position are cleared first
    // because they could carry over from the test before.
    void SetUp() override
    {
        registerStandardControls();
        testClock();
        ReleaseCapture();
        uitest::mouseExit();
        spy = std::make_unique<ParentSpy>(200, 100);
        tip = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, *spy, nullptr,
                             nullptr, nullptr);
        ASSERT_TRUE(tip);
        // Returns false and leaves the result alone, so the relay listens without answering for
        // the owner.
        spy->other = [this](UINT msg, WPARAM w, LPARAM l, LRESULT&) {
            MSG m;
            m.hwnd = *spy;
            m.message = msg;
            m.wParam = w;
            m.lParam = l;
            SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
            return false;
        };
        SendMessage(tip, TTM_SETDELAYTIME, TTDT_INITIAL, kInitial);
        SendMessage(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, kAutopop);
        addTool(1, RECT{0, 0, 20, 20}, const_cast<LPWSTR>(u"先頭へ移動"));
        addTool(2, RECT{30, 0, 50, 20}, const_cast<LPWSTR>(u"上へ移動"));
        SetActiveWindow(*spy);
        SetFocus(*spy);
    }
    void TearDown() override
    {
        uitest::mouseExit();
        spy.reset();
    }
    // One helper serves all the tool messages, because the owner window and the id together name
    // the tool. Callers pass an empty rectangle or a null text for what the message does not use,
    // as in TTM_DELTOOL with {} and nullptr.
    void addTool(UINT_PTR id, RECT rc, LPWSTR text, UINT msg = TTM_ADDTOOL)
    {
        TOOLINFO ti;
        ti.hwnd = *spy;
        ti.uId = id;
        ti.rect = rc;
        ti.lpszText = text;
        SendMessage(tip, msg, 0, reinterpret_cast<LPARAM>(&ti));
    }
    bool shown() const { return IsWindowVisible(tip); }
    std::vector<Report> tipReports() const { return spy->reportsOf({TTN_SHOW, TTN_POP, TTN_GETDISPINFO}); }

  public:
    // Public because the case lambdas take a TooltipTest&: a TEST_F class derives from this one,
    // and C++ would refuse it protected members through a reference to the base.
    std::unique_ptr<ParentSpy> spy;
    HWND tip = nullptr;
};

} // namespace

TEST_F(TooltipTest, ShowsOnlyAfterTheMouseRestsOnAToolForTheInitialDelay)
{
    uitest::mouseMove(*spy, 100, 50); // no tool here
    testClock().advance(kInitial * 2);
    EXPECT_FALSE(shown());

    uitest::mouseMove(*spy, 5, 5);
    testClock().advance(kInitial - 50);
    uitest::mouseMove(*spy, 6, 6); // still moving: the wait starts again
    // 350 ms passed before the second move. Another 399 make 749 on the same tool, but the wait
    // counts from the last move, so the tip is due one millisecond later.
    testClock().advance(kInitial - 1);
    EXPECT_FALSE(shown());
    EXPECT_TRUE(tipReports().empty());
    testClock().advance(1);
    ASSERT_TRUE(shown());
    EXPECT_EQ(windowText(tip), QString::fromUtf16(u"先頭へ移動"));
    EXPECT_EQ(tipReports(), std::vector<Report>{notify(1, TTN_SHOW)});

    // Below the pointer, over everything, and the owner keeps the activation and the focus.
    RECT wr;
    GetWindowRect(tip, &wr);
    POINT cursor{6, 6};
    ClientToScreen(*spy, &cursor);
    EXPECT_EQ(wr.left, cursor.x);
    EXPECT_GT(wr.top, cursor.y);
    EXPECT_TRUE(GetWindowLong(tip, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetActiveWindow(), spy->hwnd());
    EXPECT_EQ(GetFocus(), spy->hwnd());
    EXPECT_EQ(SendMessage(tip, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(tip), 0), MA_NOACTIVATE);
    EXPECT_EQ(windowWidget(tip)->windowType(), Qt::ToolTip);
    EXPECT_TRUE(windowWidget(tip)->testAttribute(Qt::WA_ShowWithoutActivating));
}

// All cases run on one tooltip, so each has to leave it ready for the next. A round starts over
// tool 2, lets its tip come up, ends it in one way, and expects a single TTN_POP for id 2.
TEST_F(TooltipTest, HidesOnLeaveClickAndAutopop)
{
    struct Case
    {
        const char* what;
        std::function<void(TooltipTest&)> act;
    };
    const Case cases[] = {
        {"moving off the tools", [](TooltipTest& t) { uitest::mouseMove(*t.spy, 100, 50); }},
        {"a click", [](TooltipTest& t) { uitest::click(*t.spy, 40, 10); }},
        {"the autopop delay", [](TooltipTest&) { testClock().advance(kAutopop); }},
        {"TTM_POP", [](TooltipTest& t) { SendMessage(t.tip, TTM_POP); }},
        {"the owner's leave report", [](TooltipTest& t) { SendMessage(*t.spy, WM_MOUSELEAVE); }},
    };
    for (const Case& c : cases) {
        uitest::mouseMove(*spy, 40, 10);
        testClock().advance(kInitial);
        ASSERT_TRUE(shown()) << c.what;
        spy->clear();
        c.act(*this);
        EXPECT_FALSE(shown()) << c.what;
        EXPECT_EQ(tipReports(), std::vector<Report>{notify(2, TTN_POP)}) << c.what;
        testClock().advance(kInitial * 3); // resting where the tip went away does not bring it back
        EXPECT_FALSE(shown()) << c.what;
        // Leaves the tool, so the move at the start of the next round enters it afresh.
        uitest::mouseMove(*spy, 100, 60);
        testClock().advance(kInitial);
    }

    // After a click the other tool still shows once the mouse rests on it.
    uitest::mouseMove(*spy, 40, 10);
    uitest::click(*spy, 40, 10);
    uitest::mouseMove(*spy, 10, 10);
    testClock().advance(kInitial);
    EXPECT_TRUE(shown());
    EXPECT_EQ(windowText(tip), QString::fromUtf16(u"先頭へ移動"));
}

TEST_F(TooltipTest, LeavingForAnotherWindowHidesTheTipEvenWithoutARelay)
{
    ParentSpy other(100, 100);
    SetWindowPos(other, nullptr, 400, 400, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    uitest::mouseMove(*spy, 10, 10);
    testClock().advance(kInitial);
    ASSERT_TRUE(shown());
    uitest::mouseMove(other, 10, 10); // the owner hears nothing of this
    // 200 ms is far below the autopop time of 3000, so the tip has to go because the tooltip
    // itself noticed the mouse elsewhere.
    testClock().advance(200);
    EXPECT_FALSE(shown());
}

TEST_F(TooltipTest, ToolsAreAddedChangedAndRemovedByMessage)
{
    EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT), 2);

    // A tool moved away no longer answers at its old place.
    addTool(1, RECT{100, 40, 140, 80}, nullptr, TTM_NEWTOOLRECT);
    uitest::mouseMove(*spy, 5, 5);
    testClock().advance(kInitial);
    EXPECT_FALSE(shown());
    uitest::mouseMove(*spy, 120, 60);
    testClock().advance(kInitial);
    EXPECT_TRUE(shown());

    // New text while shown: the tip shows it at once.
    addTool(1, {}, const_cast<LPWSTR>(u"末尾へ移動"), TTM_UPDATETIPTEXT);
    EXPECT_TRUE(shown());
    EXPECT_EQ(windowText(tip), QString::fromUtf16(u"末尾へ移動"));

    // Deleting the tool under the mouse hides its tip.
    addTool(1, {}, nullptr, TTM_DELTOOL);
    EXPECT_FALSE(shown());
    EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT), 1);
    addTool(1, {}, nullptr, TTM_DELTOOL); // a tool no longer there: nothing more goes
    EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT), 1);
    uitest::mouseMove(*spy, 121, 60);
    testClock().advance(kInitial);
    EXPECT_FALSE(shown());

    // An inactive tooltip shows nothing until it is activated again.
    SendMessage(tip, TTM_ACTIVATE, FALSE);
    uitest::mouseMove(*spy, 40, 10);
    testClock().advance(kInitial);
    EXPECT_FALSE(shown());
    SendMessage(tip, TTM_ACTIVATE, TRUE);
    // One pixel further on, still in tool 2: a fresh move starts the wait after the activation.
    uitest::mouseMove(*spy, 41, 10);
    testClock().advance(kInitial);
    EXPECT_TRUE(shown());
}

TEST_F(TooltipTest, CallbackTextIsAskedOfTheToolWindowEachTimeTheTipShows)
{
    // Static, so that the lambda reaches it without a capture and the pointer stays good after the
    // handler has returned.
    static char16_t answer[] = u"新規追加";
    addTool(6, RECT{60, 0, 80, 20}, LPSTR_TEXTCALLBACK);
    spy->answer(TTN_GETDISPINFO, [](NMHDR* h) {
        auto* di = reinterpret_cast<NMTTDISPINFO*>(h);
        di->lpszText = answer;
        return LRESULT(0);
    });
    uitest::mouseMove(*spy, 70, 10);
    testClock().advance(kInitial);
    ASSERT_TRUE(shown());
    EXPECT_EQ(windowText(tip), QString::fromUtf16(u"新規追加"));
    EXPECT_EQ(tipReports(), (std::vector<Report>{notify(6, TTN_GETDISPINFO), notify(6, TTN_SHOW)}));

    // No text, no tip.
    spy->answer(TTN_GETDISPINFO, 0);
    uitest::mouseMove(*spy, 100, 60);
    uitest::mouseMove(*spy, 70, 10);
    testClock().advance(kInitial);
    EXPECT_FALSE(shown());
}

// The handler renews the tool it is being asked about, and that message would itself ask for a
// callback text. Without a guard in the tooltip the two would call each other without end; the
// count of one request at the end shows that the inner renewal asked nothing.
TEST_F(TooltipTest, AToolWindowThatRenewsItsToolWhileAskedForTheTextIsAskedOnce)
{
    static char16_t answer[] = u"削除";
    addTool(6, RECT{60, 0, 80, 20}, LPSTR_TEXTCALLBACK);
    spy->answer(TTN_GETDISPINFO, [this](NMHDR* h) {
        addTool(6, RECT{60, 0, 80, 20}, LPSTR_TEXTCALLBACK, TTM_UPDATETIPTEXT);
        reinterpret_cast<NMTTDISPINFO*>(h)->lpszText = answer;
        return LRESULT(0);
    });
    uitest::mouseMove(*spy, 70, 10);
    testClock().advance(kInitial);
    ASSERT_TRUE(shown());
    spy->clear();
    addTool(6, RECT{60, 0, 80, 20}, LPSTR_TEXTCALLBACK, TTM_UPDATETIPTEXT);
    EXPECT_TRUE(shown());
    EXPECT_EQ(windowText(tip), QString::fromUtf16(u"削除"));
    EXPECT_EQ(spy->reportsOf({TTN_GETDISPINFO}).size(), 1u);
}

TEST_F(TooltipTest, TheTipIsDrawnInTheInfoColoursWithABorder)
{
    uitest::mouseMove(*spy, 10, 10);
    testClock().advance(kInitial);
    ASSERT_TRUE(shown());
    UpdateWindow(tip);
    RECT rc;
    GetClientRect(tip, &rc);
    EXPECT_GT(rc.right, 40);
    EXPECT_EQ(surfacePixel(tip, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(surfacePixel(tip, rc.right - 1, rc.bottom - 1), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(surfacePixel(tip, 2, 2), GetSysColor(COLOR_INFOBK));
    // Some text pixels in the middle row.
    int ink = 0;
    // Starts and stops two pixels from the edges to keep the border out of the count.
    for (int x = 2; x < rc.right - 2; ++x)
        ink += surfacePixel(tip, x, rc.bottom / 2) == GetSysColor(COLOR_INFOTEXT);
    EXPECT_GT(ink, 3);
}

// Deleting tool 1 while its tip is up pops the tip, and from inside that report the owner deletes
// a tool again. The outer deletion must cope with a tool list that changed under it: two tools
// leave 1 when the owner repeats tool 1, and 0 when it takes tool 2 as well.
TEST_F(TooltipTest, ToolsTheOwnerDeletesAsTheTipOfADeletedToolGoesAway)
{
    struct Case
    {
        const char* what;
        UINT_PTR deletedOnPop; // by the owner, when told the tip of tool 1 goes away
        LRESULT countAfter;
    };
    const Case cases[] = {
        {"the same tool again", 1, 1},
        {"the other tool", 2, 0},
    };
    for (const Case& c : cases) {
        for (UINT_PTR id : {1, 2})
            addTool(id, {}, nullptr, TTM_DELTOOL);
        addTool(1, RECT{0, 0, 20, 20}, const_cast<LPWSTR>(u"先頭へ移動"));
        addTool(2, RECT{30, 0, 50, 20}, const_cast<LPWSTR>(u"上へ移動"));
        uitest::mouseMove(*spy, 5, 5);
        testClock().advance(kInitial);
        ASSERT_TRUE(shown()) << c.what;
        spy->answer(TTN_POP, [&](NMHDR*) {
            addTool(c.deletedOnPop, {}, nullptr, TTM_DELTOOL);
            return LRESULT(0);
        });
        addTool(1, {}, nullptr, TTM_DELTOOL);
        EXPECT_FALSE(shown()) << c.what;
        EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT), c.countAfter) << c.what;
        spy->answer(TTN_POP, 0);
        uitest::mouseExit();
    }
}

TEST_F(TooltipTest, ATooltipItsOwnerDestroysWhileAskedForTextTellsNothingMore)
{
    static char16_t answer[] = u"新規追加";
    addTool(6, RECT{60, 0, 80, 20}, LPSTR_TEXTCALLBACK);
    // The text is given before the window is destroyed, so a missing text is not what stops the
    // tip. After the handler returns, the tooltip has to notice that its window is gone and leave
    // out TTN_SHOW.
    spy->answer(TTN_GETDISPINFO, [this](NMHDR* h) {
        reinterpret_cast<NMTTDISPINFO*>(h)->lpszText = answer;
        DestroyWindow(tip);
        return LRESULT(0);
    });
    uitest::mouseMove(*spy, 70, 10);
    testClock().advance(kInitial);
    EXPECT_FALSE(IsWindow(tip));
    EXPECT_EQ(tipReports(), std::vector<Report>{notify(6, TTN_GETDISPINFO)});
}

} // namespace tooltiptest

#include "TestWindows.h"

#include "platform/windows/Timer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace timertest {

using namespace plat;
using namespace testwin;

namespace {

struct Fired
{
    HWND hwnd;
    UINT_PTR id;
    DWORD tick;
};

std::vector<Fired> fired;

void timerProc(HWND hwnd, UINT, UINT_PTR id, DWORD)
{
    fired.push_back({hwnd, id, GetTickCount()});
}

} // namespace

class TimerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        testClock();
        fired.clear();
        log().clear();
        log().handler = [](HWND h, UINT m, WPARAM w, LPARAM, LRESULT& r) {
            if (m != WM_TIMER)
                return false;
            fired.push_back({h, w, GetTickCount()});
            r = 0;
            return true;
        };
    }
    void TearDown() override { log().handler = nullptr; }
};

TEST_F(TimerTest, TimersFireInOrderOfDueTimeOnTheTestClock)
{
    Owned a(makeTopLevel(10, 10)), b(makeTopLevel(10, 10));
    const DWORD t0 = GetTickCount();
    EXPECT_EQ(SetTimer(a, 1, 300), 1u);
    EXPECT_EQ(SetTimer(b, 2, 200), 2u);
    EXPECT_EQ(SetTimer(a, 3, 300), 3u); // same due time as id 1: set later, fires later
    // At 600 ms all three are due: they fire in the order they were set.
    testClock().advance(299);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].hwnd, b.hwnd);
    EXPECT_EQ(fired[0].tick, t0 + 200);
    testClock().advance(301); // up to 600
    std::vector<std::pair<UINT_PTR, DWORD>> seen;
    for (const Fired& f : fired)
        seen.emplace_back(f.id, f.tick - t0);
    const std::vector<std::pair<UINT_PTR, DWORD>> expected = {{2, 200}, {1, 300}, {3, 300}, {2, 400},
                                                              {1, 600}, {2, 600}, {3, 600}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(GetTickCount(), t0 + 600);
    KillTimer(a, 1);
    KillTimer(a, 3);
    KillTimer(b, 2);
}

TEST_F(TimerTest, RestartingKillingAndReplacingInsideTheHandler)
{
    Owned w(makeTopLevel(10, 10));
    const DWORD t0 = GetTickCount();
    // The date control's repeat: a first delay of 1000 ms, then every 500 ms.
    log().handler = [](HWND h, UINT m, WPARAM id, LPARAM, LRESULT& r) {
        if (m != WM_TIMER)
            return false;
        fired.push_back({h, id, GetTickCount()});
        if (id == 1) {
            KillTimer(h, 1);
            SetTimer(h, 2, 500);
        }
        r = 0;
        return true;
    };
    SetTimer(w, 1, 1000);
    testClock().advance(400);
    SetTimer(w, 1, 1000); // restarting counts from now
    testClock().advance(2500);
    std::vector<std::pair<UINT_PTR, DWORD>> seen;
    for (const Fired& f : fired)
        seen.emplace_back(f.id, f.tick - t0);
    const std::vector<std::pair<UINT_PTR, DWORD>> expected = {{1, 1400}, {2, 1900}, {2, 2400}, {2, 2900}};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(KillTimer(w, 2));
    EXPECT_FALSE(KillTimer(w, 2));
}

TEST_F(TimerTest, DestroyedWindowsLoseTheirTimersAndThreadTimersUseTheirProcedure)
{
    HWND w = makeTopLevel(10, 10);
    SetTimer(w, 1, 50);
    DestroyWindow(w);
    const UINT_PTR id = SetTimer(nullptr, 0, 5, timerProc); // raised to the minimum of 10 ms
    EXPECT_NE(id, 0u);
    EXPECT_EQ(SetTimer(nullptr, 0, 5, nullptr), 0u);
    const DWORD t0 = GetTickCount();
    testClock().advance(100);
    ASSERT_EQ(fired.size(), 10u);
    EXPECT_EQ(fired[0].hwnd, nullptr);
    EXPECT_EQ(fired[0].id, id);
    EXPECT_EQ(fired[0].tick, t0 + USER_TIMER_MINIMUM);
    EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST_F(TimerTest, TheIntervalOfARunningTimerIsKnownUntilItIsKilled)
{
    Owned a(makeTopLevel(10, 10)), b(makeTopLevel(10, 10));
    EXPECT_EQ(timerInterval(a, 1), 0u) << "not set";
    SetTimer(a, 1, 1000);
    SetTimer(b, 1, 300);
    EXPECT_EQ(timerInterval(a, 1), 1000u);
    EXPECT_EQ(timerInterval(b, 1), 300u) << "timers of other windows are apart";
    EXPECT_EQ(timerInterval(a, 2), 0u);
    SetTimer(a, 1, 1);
    EXPECT_EQ(timerInterval(a, 1), USER_TIMER_MINIMUM) << "restarted, raised to the minimum";
    testClock().advance(50);
    EXPECT_EQ(timerInterval(a, 1), USER_TIMER_MINIMUM) << "firing does not stop it";
    KillTimer(a, 1);
    EXPECT_EQ(timerInterval(a, 1), 0u);
    DestroyWindow(b);
    EXPECT_EQ(timerInterval(b.hwnd, 1), 0u) << "gone with its window";
}

// Released, the clock goes on from the time the manual one reached, never back, and due timers
// fire from the program's loop again.
TEST_F(TimerTest, ReleasedTheClockGoesOnAndTimersFireFromTheLoop)
{
    Owned w(makeTopLevel(10, 10));
    testClock().advance(5000);
    const DWORD reached = GetTickCount();
    SetTimer(w, 7, 20);
    testClock().release();
    const DWORD released = GetTickCount();
    QElapsedTimer waited;
    waited.start();
    while (fired.empty() && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The other tests run on the manual clock.
    testClock();
    EXPECT_GE(released, reached) << "the clock went back";
    ASSERT_FALSE(fired.empty()) << "the timer did not fire from the loop";
    EXPECT_GE(fired[0].tick, reached + 20);
    KillTimer(w, 7);
}

} // namespace timertest

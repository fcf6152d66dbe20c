/*
 * Keeps the process's timers in one list and delivers those that fall due, by calling their
 * procedure or by sending WM_TIMER to their window. The free functions are thin fronts for one
 * shared Scheduler, whose clock also supplies the tick count. On the real clock arm() sets a Qt
 * timer that calls run(); on the manual one TestClock::advance() calls run() itself and the Qt
 * timer stays stopped. Switching clocks in either direction keeps the time from going back.
 */
#include "platform/windows/Timer.h"

#include "platform/system/SysError.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowImpl.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace plat {

namespace {

struct TimerEntry
{
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT elapse = 0;
    quint64 due = 0;
    quint64 serial = 0; // order of setting; a restarted timer gets a new one
    TIMERPROC proc = nullptr;
};

class Scheduler
{
  public:
    static Scheduler& instance()
    {
        // Never torn down, like the other process-wide window state.
        static Scheduler* s = new Scheduler;
        return *s;
    }

    quint64 now() const { return manual_ ? manualNow_ : quint64(clock_.elapsed()) + kBase + offset_; }
    void useManualClock()
    {
        if (manual_)
            return;
        // Read before `manual_` is set, because from then on now() returns `manualNow_` itself.
        manualNow_ = now();
        manual_ = true;
        if (qtTimer_)
            qtTimer_->stop();
    }
    // The real clock again, going on from the time the manual one reached.
    void useRealClock()
    {
        if (!manual_)
            return;
        // If the manual clock reached 70000 while the real one reads 66000, `offset_` grows by
        // 4000 and now() goes on from 70000. A manual clock that fell behind changes nothing, and
        // the time jumps forward to the real one.
        const quint64 real = quint64(clock_.elapsed()) + kBase + offset_;
        if (manualNow_ > real)
            offset_ += manualNow_ - real;
        manual_ = false;
        arm();
    }

    UINT_PTR set(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
    {
        if (!hwnd) {
            if (!proc)
                return 0;
            // The caller's id is dropped, so a timer without a window cannot be restarted through
            // here; it can only be killed by the id returned.
            id = nextThreadId_++;
        }
        elapse = std::max(elapse, USER_TIMER_MINIMUM);
        auto it = find(hwnd, id);
        if (it == timers_.end())
            it = timers_.insert(timers_.end(), TimerEntry{});
        *it = TimerEntry{hwnd, id, elapse, now() + elapse, ++serial_, proc};
        arm();
        // A window's timer with id 0 stays filed under 0, but 1 is returned, since 0 means failure
        // to SetTimer.
        return hwnd ? (id ? id : 1) : id;
    }

    bool kill(HWND hwnd, UINT_PTR id)
    {
        auto it = find(hwnd, id);
        if (it == timers_.end())
            return false;
        // The Qt timer is left as it is: if it wakes with nothing due, run() fires nothing and
        // arms it again.
        timers_.erase(it);
        return true;
    }

    UINT interval(HWND hwnd, UINT_PTR id)
    {
        auto it = find(hwnd, id);
        return it == timers_.end() ? 0 : it->elapse;
    }

    void removeWindow(HWND hwnd)
    {
        timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                     [&](const TimerEntry& t) { return t.hwnd == hwnd; }),
                      timers_.end());
    }

    // Fires every timer due up to `until`, one at a time in order of due time, then setting.
    void run(quint64 until)
    {
        for (;;) {
            auto next = std::min_element(timers_.begin(), timers_.end(),
                                         [](const TimerEntry& a, const TimerEntry& b) {
                                             return a.due != b.due ? a.due < b.due : a.serial < b.serial;
                                         });
            if (next == timers_.end() || next->due > until)
                break;
            // The handler sees the time its timer was due. With a new 10 ms timer, advance(25)
            // fires it at 10 and at 20 and leaves the clock at 25.
            if (manual_)
                manualNow_ = std::max(manualNow_, next->due);
            // A copy, because the handler may set or kill timers and so invalidate `next`. The due
            // time is moved on before the call for the same reason: a restart or kill made by the
            // handler then stands.
            const TimerEntry t = *next;
            // The next period counts from this firing.
            next->due = t.due + t.elapse;
            // destroyTree() removes a window's timers before it sends WM_NCDESTROY, so one set by
            // that message's handler is still listed here after its window went.
            if (t.hwnd && !IsWindow(t.hwnd)) {
                kill(t.hwnd, t.id);
                continue;
            }
            if (t.proc)
                t.proc(t.hwnd, WM_TIMER, t.id, DWORD(now()));
            else
                SendMessage(t.hwnd, WM_TIMER, t.id, 0);
        }
        if (manual_)
            manualNow_ = std::max(manualNow_, until);
        arm();
    }

  private:
    static constexpr quint64 kBase = 0x10000;

    Scheduler() { clock_.start(); }

    std::vector<TimerEntry>::iterator find(HWND hwnd, UINT_PTR id)
    {
        return std::find_if(timers_.begin(), timers_.end(),
                            [&](const TimerEntry& t) { return t.hwnd == hwnd && t.id == id; });
    }

    // With the real clock, one Qt timer wakes the scheduler at the earliest due time.
    void arm()
    {
        if (manual_ || timers_.empty()) {
            if (qtTimer_)
                qtTimer_->stop();
            return;
        }
        if (!qtTimer_) {
            qtTimer_ = new QTimer;
            qtTimer_->setSingleShot(true);
            qtTimer_->setTimerType(Qt::PreciseTimer);
            QObject::connect(qtTimer_, &QTimer::timeout, [this] { run(now()); });
        }
        quint64 due =
            std::min_element(timers_.begin(), timers_.end(), [](const TimerEntry& a, const TimerEntry& b) {
                return a.due < b.due;
            })->due;
        const quint64 n = now();
        qtTimer_->start(int(due > n ? due - n : 0));
    }

    std::vector<TimerEntry> timers_;
    quint64 serial_ = 0;
    UINT_PTR nextThreadId_ = 0x7000;
    bool manual_ = false;
    quint64 manualNow_ = 0;
    quint64 offset_ = 0; // what the manual clock ran ahead of the real one
    QElapsedTimer clock_;
    QTimer* qtTimer_ = nullptr;
};

} // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    if (hwnd && !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const UINT_PTR r = Scheduler::instance().set(hwnd, id, elapse, proc);
    if (!r)
        SetLastError(ERROR_INVALID_PARAMETER);
    return r;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    if (!Scheduler::instance().kill(hwnd, id)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

UINT timerInterval(HWND hwnd, UINT_PTR id)
{
    return hwnd ? Scheduler::instance().interval(hwnd, id) : 0;
}

DWORD GetTickCount()
{
    // Cut to 32 bits, so the count wraps to 0 after 2^32 ms, about 49.7 days; unsigned differences
    // stay right across the wrap.
    return DWORD(Scheduler::instance().now());
}

void TestClock::advance(DWORD ms)
{
    Scheduler& s = Scheduler::instance();
    s.run(s.now() + ms);
}

DWORD TestClock::now() const
{
    return GetTickCount();
}

void TestClock::release()
{
    Scheduler::instance().useRealClock();
}

TestClock& testClock()
{
    static TestClock clock;
    // Runs on each call, so asking for the clock after release() takes the manual one again.
    Scheduler::instance().useManualClock();
    return clock;
}

namespace detail {

void removeTimersOf(HWND hwnd)
{
    Scheduler::instance().removeWindow(hwnd);
}

} // namespace detail

} // namespace plat

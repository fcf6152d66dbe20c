#include "platform/system/Thread.h"
#include "platform/system/CriticalSection.h"
#include "platform/system/SysError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <sched.h>
#include <sys/resource.h>
#include <thread>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace threadtest {

using namespace plat;

namespace {

std::uint64_t cpuTime(HANDLE thread)
{
    FileTime kernel, user;
    EXPECT_TRUE(GetThreadTimes(thread, nullptr, nullptr, &kernel, &user));
    return kernel.value() + user.value();
}

// Spends processor time on this thread, so that any other thread has had its chances meanwhile.
void burn(std::uint64_t milliseconds)
{
    const std::uint64_t until = cpuTime(GetCurrentThread()) + milliseconds * 10000;
    volatile std::uint64_t sink = 0;
    while (cpuTime(GetCurrentThread()) < until)
        for (int i = 0; i < 10000; ++i)
            sink = sink + std::uint64_t(i);
}

// Waits, giving up the processor, until `ready` holds; false when it never does.
template <typename F> bool eventually(F ready)
{
    for (int i = 0; i < 200000; ++i) {
        if (ready())
            return true;
        usleep(100);
    }
    return ready();
}

struct Spinner
{
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> count{0};
    DWORD answer = 0;
    // Set as the body's last touch of the spinner: after it the spinner may go.
    std::atomic<bool> left{false};

    static DWORD run(void* p)
    {
        auto* self = static_cast<Spinner*>(p);
        while (!self->stop.load(std::memory_order_relaxed))
            self->count.fetch_add(1, std::memory_order_relaxed);
        const DWORD answer = self->answer;
        self->left.store(true);
        return answer;
    }
};

// The thread's time once it no longer changes while this thread works; nullopt when it keeps
// changing, as a running thread's does.
std::optional<std::uint64_t> settledTime(HANDLE thread)
{
    std::uint64_t last = cpuTime(thread);
    for (int i = 0; i < 20; ++i) {
        burn(5);
        const std::uint64_t t = cpuTime(thread);
        if (t == last)
            return t;
        last = t;
    }
    return std::nullopt;
}

} // namespace

TEST(ThreadTest, ACreatedSuspendedThreadRunsOnceItsCountIsZero)
{
    Spinner spinner;
    spinner.answer = 7;
    spinner.stop = true; // the body ends at once when it runs
    std::atomic<bool> ran{false};
    struct Arg
    {
        Spinner* spinner;
        std::atomic<bool>* ran;
    } arg{&spinner, &ran};
    DWORD id = 0;
    HANDLE h = CreateThread(
        nullptr, 0,
        [](void* p) -> DWORD {
            auto* a = static_cast<Arg*>(p);
            *a->ran = true;
            return Spinner::run(a->spinner);
        },
        &arg, CREATE_SUSPENDED, &id);
    ASSERT_TRUE(h);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());

    DWORD code = 0;
    burn(20);
    EXPECT_FALSE(ran.load());
    EXPECT_TRUE(GetExitCodeThread(h, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_TIMEOUT);

    EXPECT_EQ(SuspendThread(h), 1u);
    EXPECT_EQ(ResumeThread(h), 2u);
    burn(20);
    EXPECT_FALSE(ran.load()) << "ran with a count of 1";
    EXPECT_EQ(ResumeThread(h), 1u);
    EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(ran.load());
    EXPECT_TRUE(GetExitCodeThread(h, &code));
    EXPECT_EQ(code, 7u);

    // An ended thread has nothing to resume and cannot be suspended.
    EXPECT_EQ(ResumeThread(h), 0u);
    EXPECT_EQ(SuspendThread(h), DWORD(-1));
    EXPECT_TRUE(CloseHandle(h));
}

TEST(ThreadTest, ASuspendedThreadMakesNoProgressAndGainsNoProcessorTime)
{
    Spinner spinner;
    spinner.answer = 3;
    HANDLE h = CreateThread(nullptr, 0, Spinner::run, &spinner, 0, nullptr);
    ASSERT_TRUE(h);
    ASSERT_TRUE(eventually([&] { return spinner.count.load() > 0 && cpuTime(h) > 0; }));

    EXPECT_EQ(SuspendThread(h), 0u);
    const std::uint64_t stoppedAt = spinner.count.load();
    const auto frozen = settledTime(h);
    ASSERT_TRUE(frozen) << "the processor time kept growing";
    burn(50);
    EXPECT_EQ(spinner.count.load(), stoppedAt);
    EXPECT_EQ(cpuTime(h), *frozen);

    // Two suspensions need two resumptions.
    EXPECT_EQ(SuspendThread(h), 1u);
    EXPECT_EQ(ResumeThread(h), 2u);
    burn(20);
    EXPECT_EQ(spinner.count.load(), stoppedAt);

    EXPECT_EQ(ResumeThread(h), 1u);
    EXPECT_TRUE(eventually([&] { return spinner.count.load() > stoppedAt && cpuTime(h) > *frozen; }));
    EXPECT_EQ(ResumeThread(h), 0u); // running: nothing changes

    // The system splits a thread's time into kernel and user by samples at its clock ticks; one
    // that ran for less than a few ticks may have all of it counted as kernel time.
    EXPECT_TRUE(eventually([&] { return cpuTime(h) > *frozen + 50 * 10000; }));
    spinner.stop = true;
    EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
    FileTime creation, exit, kernel, user;
    ASSERT_TRUE(GetThreadTimes(h, &creation, &exit, &kernel, &user));
    EXPECT_GT(creation.value(), 0u);
    EXPECT_GE(exit.value(), creation.value());
    EXPECT_GT(user.value(), 0u);
    // The times of an ended thread stay as they were at its end.
    burn(20);
    EXPECT_EQ(cpuTime(h), kernel.value() + user.value());
    EXPECT_GE(kernel.value() + user.value(), *frozen);
    EXPECT_TRUE(CloseHandle(h));
}

TEST(ThreadTest, SuspendingAndResumingManyTimesAlwaysStopsTheThread)
{
    Spinner spinner;
    HANDLE h = CreateThread(nullptr, 0, Spinner::run, &spinner, 0, nullptr);
    ASSERT_TRUE(h);
    for (int round = 0; round < 300; ++round) {
        ASSERT_EQ(SuspendThread(h), 0u) << round;
        const std::uint64_t at = spinner.count.load();
        sched_yield();
        ASSERT_EQ(spinner.count.load(), at) << round;
        ASSERT_EQ(ResumeThread(h), 1u) << round;
    }
    spinner.stop = true;
    EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(h));
}

TEST(ThreadTest, ASuspensionWaitsUntilTheThreadLeavesAHold)
{
    struct Worker
    {
        std::atomic<bool> inHold{false}, release{false}, stop{false};
        std::atomic<std::uint64_t> count{0};
        static DWORD run(void* p)
        {
            auto* w = static_cast<Worker*>(p);
            {
                const detail::SuspensionHold hold;
                w->inHold = true;
                while (!w->release.load())
                    w->count.fetch_add(1, std::memory_order_relaxed);
            }
            while (!w->stop.load())
                w->count.fetch_add(1, std::memory_order_relaxed);
            return 0;
        }
    } worker;
    HANDLE h = CreateThread(nullptr, 0, Worker::run, &worker, 0, nullptr);
    ASSERT_TRUE(h);
    ASSERT_TRUE(eventually([&] { return worker.inHold.load(); }));
    std::atomic<bool> suspended{false};
    std::thread suspender([&] {
        EXPECT_EQ(SuspendThread(h), 0u);
        suspended = true;
    });
    burn(30);
    EXPECT_FALSE(suspended.load()) << "stopped inside the hold";
    worker.release = true;
    suspender.join();
    const std::uint64_t at = worker.count.load();
    burn(20);
    EXPECT_EQ(worker.count.load(), at);
    EXPECT_EQ(ResumeThread(h), 1u);
    worker.stop = true;
    EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
    CloseHandle(h);
}

TEST(ThreadTest, SuspendingAThreadThatIsEndingNeverHangs)
{
    // The body ends by itself while this thread keeps suspending and resuming it.
    struct Counter
    {
        static DWORD run(void* p)
        {
            auto* n = static_cast<std::atomic<int>*>(p);
            for (int i = 0; i < 2000000; ++i)
                n->fetch_add(1, std::memory_order_relaxed);
            return 0;
        }
    };
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> n{0};
        HANDLE h = CreateThread(nullptr, 0, Counter::run, &n, 0, nullptr);
        ASSERT_TRUE(h);
        while (WaitForSingleObject(h, 0) == WAIT_TIMEOUT) {
            const DWORD before = SuspendThread(h);
            if (before == DWORD(-1))
                break; // it ended meanwhile
            EXPECT_EQ(before, 0u);
            EXPECT_EQ(ResumeThread(h), 1u);
        }
        EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
        EXPECT_EQ(n.load(), 2000000);
        EXPECT_TRUE(CloseHandle(h));
    }
}

TEST(ThreadTest, PrioritiesGoDownToIdle)
{
    Spinner spinner;
    HANDLE h = CreateThread(nullptr, 0, Spinner::run, &spinner, 0, nullptr);
    ASSERT_TRUE(h);
    EXPECT_EQ(GetThreadPriority(h), THREAD_PRIORITY_NORMAL);
    for (const int priority : {THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_LOWEST, THREAD_PRIORITY_IDLE}) {
        SCOPED_TRACE(priority);
        EXPECT_TRUE(SetThreadPriority(h, priority));
        EXPECT_EQ(GetThreadPriority(h), priority);
    }
    EXPECT_FALSE(SetThreadPriority(h, 5));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(GetThreadPriority(h), THREAD_PRIORITY_IDLE);

    spinner.stop = true;
    EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
    EXPECT_FALSE(SetThreadPriority(h, THREAD_PRIORITY_NORMAL));
    EXPECT_TRUE(CloseHandle(h));
}

TEST(ThreadTest, TheIdlePriorityReachesTheSystem)
{
    struct Probe
    {
        std::atomic<bool> asked{false};
        std::atomic<int> policy{-1};
        std::atomic<int> nice{100};
        static DWORD run(void* p)
        {
            auto* self = static_cast<Probe*>(p);
            // The body runs once the priorities are set; it reports what the system holds.
            self->policy = sched_getscheduler(0);
            errno = 0;
            self->nice = getpriority(PRIO_PROCESS, 0);
            return 0;
        }
    };
    struct Case
    {
        int priority;
        int policy;
        int niceAbove; // over the creating thread's own
    };
    errno = 0;
    const int base = getpriority(PRIO_PROCESS, 0);
    for (const Case c :
         {Case{THREAD_PRIORITY_NORMAL, SCHED_OTHER, 0}, Case{THREAD_PRIORITY_BELOW_NORMAL, SCHED_OTHER, 2},
          Case{THREAD_PRIORITY_LOWEST, SCHED_OTHER, 4}, Case{THREAD_PRIORITY_IDLE, SCHED_IDLE, 0}}) {
        SCOPED_TRACE(c.priority);
        Probe probe;
        HANDLE h = CreateThread(nullptr, 0, Probe::run, &probe, CREATE_SUSPENDED, nullptr);
        ASSERT_TRUE(h);
        ASSERT_TRUE(SetThreadPriority(h, c.priority));
        ResumeThread(h);
        ASSERT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
        EXPECT_EQ(probe.policy.load(), c.policy);
        EXPECT_EQ(probe.nice.load(), std::min(base + c.niceAbove, 19));
        CloseHandle(h);
    }
}

TEST(ThreadTest, AClosedHandleLetsTheThreadRunOnButAnswersNoMore)
{
    // On the heap, so that a thread that never lets go of it cannot reach into later tests.
    auto owned = std::make_unique<Spinner>();
    Spinner& spinner = *owned;
    HANDLE h = CreateThread(nullptr, 0, Spinner::run, &spinner, 0, nullptr);
    ASSERT_TRUE(h);
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(h));
    const std::uint64_t at = spinner.count.load();
    EXPECT_TRUE(eventually([&] { return spinner.count.load() > at; }));
    DWORD code = 0;
    struct Failure
    {
        const char* what;
        bool failed;
    };
    for (const Failure f :
         {Failure{"wait", WaitForSingleObject(h, 0) == WAIT_FAILED},
          Failure{"suspend", SuspendThread(h) == DWORD(-1)}, Failure{"resume", ResumeThread(h) == DWORD(-1)},
          Failure{"exit code", !GetExitCodeThread(h, &code)},
          Failure{"priority", GetThreadPriority(h) == THREAD_PRIORITY_ERROR_RETURN},
          Failure{"times", !GetThreadTimes(h, nullptr, nullptr, nullptr, nullptr)},
          Failure{"close", !CloseHandle(h)}}) {
        EXPECT_TRUE(f.failed) << f.what;
    }
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // Without a handle to wait on, only the body can tell that it no longer uses the spinner;
    // a count that merely stood still may be a thread the scheduler has not run for a while.
    spinner.stop = true;
    if (!eventually([&] { return spinner.left.load(); })) {
        ADD_FAILURE() << "the thread never left its body";
        owned.release(); // still in use
    }
}

TEST(ThreadTest, TheCallingThreadReadsItsOwnProcessorTime)
{
    HANDLE h = CreateThread(
        nullptr, 0,
        [](void*) -> DWORD {
            FileTime creation, user;
            GetThreadTimes(GetCurrentThread(), &creation, nullptr, nullptr, &user);
            const std::uint64_t first = user.value();
            burn(20);
            GetThreadTimes(GetCurrentThread(), nullptr, nullptr, nullptr, &user);
            return creation.value() > 0 && user.value() > first ? 1 : 0;
        },
        nullptr, 0, nullptr);
    ASSERT_TRUE(h);
    DWORD code = 0;
    EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeThread(h, &code));
    EXPECT_EQ(code, 1u);
    CloseHandle(h);
}

TEST(ThreadTest, ACriticalSectionLetsOneThreadInAndItsOwnerAgain)
{
    struct Shared
    {
        CRITICAL_SECTION cs;
        long long total = 0; // guarded by cs only
    } shared;
    InitializeCriticalSection(&shared.cs);
    constexpr int kThreads = 4, kEach = 20000;
    std::vector<HANDLE> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.push_back(CreateThread(
            nullptr, 0,
            [](void* p) -> DWORD {
                auto* s = static_cast<Shared*>(p);
                for (int i = 0; i < kEach; ++i) {
                    EnterCriticalSection(&s->cs);
                    const long long seen = s->total;
                    sched_yield();
                    s->total = seen + 1;
                    LeaveCriticalSection(&s->cs);
                }
                return 0;
            },
            &shared, 0, nullptr));
    for (HANDLE h : threads) {
        EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
        CloseHandle(h);
    }
    EXPECT_EQ(shared.total, kThreads * kEach);

    // The owner enters again; another thread gets in only after the last Leave.
    EnterCriticalSection(&shared.cs);
    EXPECT_TRUE(TryEnterCriticalSection(&shared.cs));
    const auto tryFromAnother = [&] {
        HANDLE h = CreateThread(
            nullptr, 0,
            [](void* p) -> DWORD {
                auto* cs = static_cast<CRITICAL_SECTION*>(p);
                const BOOL in = TryEnterCriticalSection(cs);
                if (in)
                    LeaveCriticalSection(cs);
                return DWORD(in);
            },
            &shared.cs, 0, nullptr);
        DWORD code = 2;
        WaitForSingleObject(h, INFINITE);
        GetExitCodeThread(h, &code);
        CloseHandle(h);
        return code;
    };
    LeaveCriticalSection(&shared.cs);
    EXPECT_EQ(tryFromAnother(), 0u);
    LeaveCriticalSection(&shared.cs);
    EXPECT_EQ(tryFromAnother(), 1u);
    DeleteCriticalSection(&shared.cs);
}

} // namespace threadtest

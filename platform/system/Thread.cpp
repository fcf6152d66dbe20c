#include "platform/system/Thread.h"

#include "platform/system/SysError.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <sys/resource.h>
#include <unistd.h>
#include <unordered_map>

namespace plat {

namespace {

// A suspended thread waits inside the handler of the first signal until its count is 0 again;
// the second only wakes it.
int suspendSignal()
{
    return SIGRTMIN + 6;
}
int resumeSignal()
{
    return SIGRTMIN + 7;
}

constexpr DWORD kMaxSuspendCount = 127;
constexpr std::int64_t kEpochDelta100ns = 116444736000000000LL; // 1601 to 1970

std::int64_t ticks(const timeval& t)
{
    return std::int64_t(t.tv_sec) * 10000000 + std::int64_t(t.tv_usec) * 10;
}

FileTime now()
{
    timespec ts = {};
    clock_gettime(CLOCK_REALTIME, &ts);
    return FileTime::fromValue(
        std::uint64_t(kEpochDelta100ns + std::int64_t(ts.tv_sec) * 10000000 + ts.tv_nsec / 100));
}

struct ThreadState : std::enable_shared_from_this<ThreadState>
{
    LPTHREAD_START_ROUTINE start = nullptr;
    void* parameter = nullptr;
    pthread_t thread{};

    // Under `control`: suspension, priority and the end as suspenders see it. A thread that
    // has not passed `finished` still exists, so its pthread_t may be used.
    std::mutex control;
    std::atomic<DWORD> suspendCount{0};
    bool finished = false;
    int priority = THREAD_PRIORITY_NORMAL;
    int baseNice = 0;

    // The handshake with the suspend handler: the suspender waits on `ack` until the thread has
    // stopped or is on its way out.
    std::atomic<bool> ackPending{false};
    std::atomic<bool> exiting{false};
    sem_t ack;

    // Under `mutex`: start gate, identity, result; the gate is also read without it.
    std::mutex mutex;
    std::condition_variable changed;
    pid_t tid = 0;
    std::atomic<bool> gateOpen{false};
    bool done = false;
    DWORD exitCode = STILL_ACTIVE;
    FileTime creation, exit;
    std::int64_t kernel = 0, user = 0; // at the end, 100 ns

    ThreadState() { sem_init(&ack, 0, 0); }
    ~ThreadState() { sem_destroy(&ack); }
};

thread_local ThreadState* currentThread = nullptr;

struct ThreadHandles
{
    std::mutex mutex;
    std::unordered_map<HANDLE, std::shared_ptr<ThreadState>> open;
};

ThreadHandles& threadHandles()
{
    static ThreadHandles* h = new ThreadHandles;
    return *h;
}

const HANDLE kCurrentThread = reinterpret_cast<HANDLE>(std::intptr_t(-2));

std::shared_ptr<ThreadState> threadStateOf(HANDLE h)
{
    // Without a lock: a thread asking about itself may be suspended meanwhile.
    if (h == kCurrentThread)
        return currentThread ? currentThread->shared_from_this() : nullptr;
    ThreadHandles& all = threadHandles();
    std::lock_guard lock(all.mutex);
    auto it = all.open.find(h);
    return it == all.open.end() ? nullptr : it->second;
}

void onSuspend(int, siginfo_t* info, void*)
{
    const int saved = errno;
    auto* s = static_cast<ThreadState*>(info->si_value.sival_ptr);
    sigset_t waitMask;
    pthread_sigmask(SIG_SETMASK, nullptr, &waitMask);
    sigdelset(&waitMask, resumeSignal());
    // A suspender sets ackPending before it raises the count, so a count seen raised has its
    // acknowledgement to give, also when the thread wakes here from an earlier suspension.
    while (s->suspendCount.load() > 0) {
        if (s->ackPending.exchange(false))
            sem_post(&s->ack);
        sigsuspend(&waitMask);
    }
    errno = saved;
}

void onResume(int) {}

void installHandlers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction sa = {};
        sa.sa_sigaction = onSuspend;
        sa.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&sa.sa_mask);
        sigaddset(&sa.sa_mask, resumeSignal()); // held back until the handler waits for it
        sigaction(suspendSignal(), &sa, nullptr);
        struct sigaction sr = {};
        sr.sa_handler = onResume;
        sr.sa_flags = SA_RESTART;
        sigemptyset(&sr.sa_mask);
        sigaction(resumeSignal(), &sr, nullptr);
    });
}

bool sendSignal(ThreadState& s, int signal)
{
    sigval value{};
    value.sival_ptr = &s;
    return pthread_sigqueue(s.thread, signal, value) == 0;
}

void waitAck(ThreadState& s)
{
    while (sem_wait(&s.ack) != 0 && errno == EINTR) {
    }
}

// The processor times of the calling thread, 100 ns.
void ownTimes(std::int64_t& kernel, std::int64_t& user)
{
    rusage ru = {};
    getrusage(RUSAGE_THREAD, &ru);
    kernel = ticks(ru.ru_stime);
    user = ticks(ru.ru_utime);
}

// The system's accounting of a thread of this process: the fields after its name, state the
// first and stime the thirteenth. Empty once the thread is gone.
QList<QByteArray> statFields(pid_t tid)
{
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2).split(' ');
}

// Another running thread: its whole time from its CPU clock, its kernel share from the system's
// per-thread accounting (in clock ticks).
bool otherTimes(ThreadState& s, std::int64_t& kernel, std::int64_t& user)
{
    clockid_t clock{};
    timespec ts = {};
    if (pthread_getcpuclockid(s.thread, &clock) != 0 || clock_gettime(clock, &ts) != 0)
        return false;
    const std::int64_t total = std::int64_t(ts.tv_sec) * 10000000 + ts.tv_nsec / 100;
    kernel = 0;
    const QList<QByteArray> fields = statFields(s.tid);
    if (fields.size() > 12)
        kernel = fields[12].toLongLong() * 10000000 / sysconf(_SC_CLK_TCK);
    kernel = std::min(kernel, total);
    user = total - kernel;
    return true;
}

// The handler acknowledges a suspension just before it goes to sleep; until the system shows
// the thread asleep it may still be running those last steps and gaining processor time.
void waitAsleep(const ThreadState& s)
{
    for (;;) {
        const QList<QByteArray> fields = statFields(s.tid);
        if (fields.isEmpty() || fields[0].isEmpty())
            return;
        const char state = fields[0][0];
        if (state != 'R' && state != 'D')
            return;
        sched_yield();
    }
}

sigset_t suspendSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, suspendSignal());
    return set;
}

void* threadMain(void* arg)
{
    std::shared_ptr<ThreadState> s(std::move(*static_cast<std::shared_ptr<ThreadState>*>(arg)));
    delete static_cast<std::shared_ptr<ThreadState>*>(arg);
    currentThread = s.get();
    // The thread starts with suspension held back (see CreateThread): stopped while it holds
    // its state's lock, it would stop its suspender too.
    {
        std::unique_lock lock(s->mutex);
        s->tid = gettid();
        s->changed.notify_all();
        s->changed.wait(lock, [&] { return s->gateOpen.load(); });
    }
    const sigset_t block = suspendSet();
    pthread_sigmask(SIG_UNBLOCK, &block, nullptr);
    const DWORD code = s->start(s->parameter);

    // From here on the thread cannot be suspended; a suspender waiting for it is let go.
    pthread_sigmask(SIG_BLOCK, &block, nullptr);
    s->exiting = true;
    if (s->ackPending.exchange(false))
        sem_post(&s->ack);
    {
        std::lock_guard lock(s->control);
        s->finished = true;
    }
    std::int64_t kernel = 0, user = 0;
    ownTimes(kernel, user);
    std::lock_guard lock(s->mutex);
    s->exitCode = code;
    s->exit = now();
    s->kernel = kernel;
    s->user = user;
    s->done = true;
    s->changed.notify_all();
    currentThread = nullptr;
    return nullptr;
}

void openGate(ThreadState& s)
{
    std::lock_guard lock(s.mutex);
    s.gateOpen = true;
    s.changed.notify_all();
}

// Nice values relative to the thread's own at creation; the idle priority is its own policy.
std::optional<int> niceOffset(int priority)
{
    switch (priority) {
    case THREAD_PRIORITY_LOWEST:
        return 4;
    case THREAD_PRIORITY_BELOW_NORMAL:
        return 2;
    case THREAD_PRIORITY_NORMAL:
        return 0;
    case THREAD_PRIORITY_ABOVE_NORMAL:
        return -2;
    case THREAD_PRIORITY_HIGHEST:
        return -4;
    case THREAD_PRIORITY_TIME_CRITICAL:
        return -10;
    default:
        return std::nullopt;
    }
}

int applyPriority(ThreadState& s, int priority)
{
    sched_param param{};
    if (priority == THREAD_PRIORITY_IDLE)
        return pthread_setschedparam(s.thread, SCHED_IDLE, &param);
    const int nice = std::clamp(s.baseNice + *niceOffset(priority), -20, 19);
    int policy = 0;
    if (pthread_getschedparam(s.thread, &policy, &param) == 0 && policy != SCHED_OTHER) {
        param.sched_priority = 0;
        if (const int err = pthread_setschedparam(s.thread, SCHED_OTHER, &param))
            return err;
    }
    return setpriority(PRIO_PROCESS, id_t(s.tid), nice) == 0 ? 0 : errno;
}

} // namespace

namespace detail {

SuspensionHold::SuspensionHold()
{
    const sigset_t block = suspendSet();
    pthread_sigmask(SIG_BLOCK, &block, &old_);
}

SuspensionHold::~SuspensionHold()
{
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
}

} // namespace detail

HANDLE CreateThread(const void*, std::size_t stackSize, LPTHREAD_START_ROUTINE start, void* parameter,
                    DWORD flags, DWORD* threadId)
{
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    installHandlers();
    auto s = std::make_shared<ThreadState>();
    s->start = start;
    s->parameter = parameter;
    s->creation = now();
    s->suspendCount = (flags & CREATE_SUSPENDED) ? 1 : 0;
    errno = 0;
    s->baseNice = getpriority(PRIO_PROCESS, 0);

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    if (stackSize > 0)
        pthread_attr_setstacksize(&attr, std::max<std::size_t>(stackSize, PTHREAD_STACK_MIN));
    auto* arg = new std::shared_ptr<ThreadState>(s);
    const sigset_t block = suspendSet();
    sigset_t old;
    pthread_sigmask(SIG_BLOCK, &block, &old); // the new thread starts with this mask
    const int err = pthread_create(&s->thread, &attr, threadMain, arg);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    pthread_attr_destroy(&attr);
    if (err) {
        delete arg;
        SetLastError(errorFromErrno(err));
        return nullptr;
    }
    {
        std::unique_lock lock(s->mutex);
        s->changed.wait(lock, [&] { return s->tid != 0; });
    }
    if (threadId)
        *threadId = DWORD(s->tid);
    HANDLE handle = s.get();
    {
        ThreadHandles& all = threadHandles();
        std::lock_guard lock(all.mutex);
        all.open.emplace(handle, s);
    }
    if (!(flags & CREATE_SUSPENDED))
        openGate(*s);
    return handle;
}

HANDLE GetCurrentThread()
{
    return kCurrentThread;
}

DWORD GetCurrentThreadId()
{
    return DWORD(gettid());
}

DWORD SuspendThread(HANDLE thread)
{
    auto s = threadStateOf(thread);
    if (!s) {
        SetLastError(ERROR_INVALID_HANDLE);
        return DWORD(-1);
    }
    std::unique_lock lock(s->control);
    const DWORD previous = s->suspendCount.load();
    if (s->finished || s->exiting || previous >= kMaxSuspendCount) {
        SetLastError(ERROR_ACCESS_DENIED);
        return DWORD(-1);
    }
    const bool gateOpen = s->gateOpen.load();
    if (previous > 0 || !gateOpen) {
        s->suspendCount = previous + 1;
        return previous;
    }
    if (s.get() == currentThread) {
        // Stopping itself: the handler returns once another thread resumes it.
        s->suspendCount = previous + 1;
        lock.unlock();
        sendSignal(*s, suspendSignal());
        return previous;
    }
    s->ackPending = true;
    s->suspendCount = previous + 1;
    if (s->exiting.load()) {
        // On its way out: it runs none of its code any more.
        if (!s->ackPending.exchange(false))
            waitAck(*s);
        return previous;
    }
    if (!sendSignal(*s, suspendSignal()) && s->ackPending.exchange(false))
        return previous;
    waitAck(*s);
    if (!s->exiting.load())
        waitAsleep(*s);
    return previous;
}

DWORD ResumeThread(HANDLE thread)
{
    auto s = threadStateOf(thread);
    if (!s) {
        SetLastError(ERROR_INVALID_HANDLE);
        return DWORD(-1);
    }
    std::lock_guard lock(s->control);
    const DWORD previous = s->suspendCount.load();
    if (previous == 0)
        return 0;
    s->suspendCount = previous - 1;
    if (previous > 1)
        return previous;
    const bool gateOpen = s->gateOpen.load();
    if (!gateOpen)
        openGate(*s);
    else if (!s->finished)
        sendSignal(*s, resumeSignal());
    return previous;
}

DWORD WaitForSingleObject(HANDLE thread, DWORD milliseconds)
{
    auto s = threadStateOf(thread);
    if (!s) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    std::unique_lock lock(s->mutex);
    const auto isDone = [&] { return s->done; };
    if (milliseconds == INFINITE) {
        s->changed.wait(lock, isDone);
        return WAIT_OBJECT_0;
    }
    return s->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), isDone) ? WAIT_OBJECT_0
                                                                                      : WAIT_TIMEOUT;
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode)
{
    auto s = threadStateOf(thread);
    if (!s || !exitCode) {
        SetLastError(s ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard lock(s->mutex);
    *exitCode = s->done ? s->exitCode : STILL_ACTIVE;
    return TRUE;
}

BOOL SetThreadPriority(HANDLE thread, int priority)
{
    auto s = threadStateOf(thread);
    if (!s) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (priority != THREAD_PRIORITY_IDLE && !niceOffset(priority)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(s->control);
    if (s->finished) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (const int err = applyPriority(*s, priority)) {
        SetLastError(errorFromErrno(err));
        return FALSE;
    }
    s->priority = priority;
    return TRUE;
}

int GetThreadPriority(HANDLE thread)
{
    auto s = threadStateOf(thread);
    if (!s) {
        SetLastError(ERROR_INVALID_HANDLE);
        return THREAD_PRIORITY_ERROR_RETURN;
    }
    std::lock_guard lock(s->control);
    return s->priority;
}

BOOL GetThreadTimes(HANDLE thread, FileTime* creation, FileTime* exit, FileTime* kernel, FileTime* user)
{
    std::int64_t k = 0, u = 0;
    FileTime created, ended;
    if (thread == kCurrentThread) {
        ownTimes(k, u);
        if (currentThread)
            created = currentThread->creation; // set before the thread started
    } else {
        auto s = threadStateOf(thread);
        if (!s) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // The thread needs this lock to end, so while it is held a running thread stays.
        std::lock_guard lock(s->mutex);
        created = s->creation;
        if (s->done) {
            ended = s->exit;
            k = s->kernel;
            u = s->user;
        } else if (!otherTimes(*s, k, u)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    if (creation)
        *creation = created;
    if (exit)
        *exit = ended;
    if (kernel)
        *kernel = FileTime::fromValue(std::uint64_t(k));
    if (user)
        *user = FileTime::fromValue(std::uint64_t(u));
    return TRUE;
}

BOOL CloseHandle(HANDLE thread)
{
    ThreadHandles& all = threadHandles();
    std::lock_guard lock(all.mutex);
    if (!all.open.erase(thread)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

} // namespace plat

#pragma once
// What other users and a full disk do to data files, for tests: writes that fail as on a full
// disk, and work done by a real second process (holding a file open, saving as another user).
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vtest {

// Every write to a regular file fails as on a full disk while this lives; nothing is written.
class NoFileWrites
{
  public:
    NoFileWrites()
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = m_old;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~NoFileWrites()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    NoFileWrites(const NoFileWrites&) = delete;
    NoFileWrites& operator=(const NoFileWrites&) = delete;

  private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// Runs start in a child process and hands its result back. The child then waits for release
// before it ends, so that whatever start left open stays held until then.
class ChildProcess
{
  public:
    explicit ChildProcess(const std::function<int()>& start)
    {
        int ready[2], stop[2];
        if (pipe(ready) != 0)
            return;
        if (pipe(stop) != 0) {
            close(ready[0]);
            close(ready[1]);
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            close(stop[1]);
            close(ready[0]);
            const int result = start();
            (void)!write(ready[1], &result, sizeof result);
            char c;
            (void)!read(stop[0], &c, 1);
            _exit(0);
        }
        close(ready[1]);
        close(stop[0]);
        m_stop = stop[1];
        if (read(ready[0], &m_result, sizeof m_result) != ssize_t(sizeof m_result))
            m_result = -1;
        close(ready[0]);
    }
    ~ChildProcess() { release(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // What start returned; -1 when the child never answered.
    int result() const { return m_result; }

    void release()
    {
        if (m_pid <= 0)
            return;
        // A byte, not only the end of the pipe: a child started later holds a copy of its end.
        const char stop = 's';
        (void)!write(m_stop, &stop, 1);
        close(m_stop);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = 0;
    }
    // Ends the child at once, as a crash would.
    void kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        close(m_stop);
        m_pid = 0;
    }

  private:
    pid_t m_pid = 0;
    int m_stop = -1;
    int m_result = -1;
};

} // namespace vtest

#pragma once
// A child process that takes a folder's lock file and holds it until told to stop or killed.
#include "core/service/CoLockFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace vtest {

class ChildHolder
{
  public:
    ChildHolder(const QString& folder, BOOL exclusive)
    {
        int ready[2], stop[2];
        EXPECT_EQ(pipe(ready), 0);
        EXPECT_EQ(pipe(stop), 0);
        m_pid = fork();
        if (m_pid == 0) {
            close(stop[1]);
            close(ready[0]);
            CoLockFile lock;
            const DWORD result = lock.Lock(folder, exclusive) ? 0 : lock.GetError();
            (void)!write(ready[1], &result, sizeof result);
            char c;
            (void)!read(stop[0], &c, 1);
            _exit(0);
        }
        close(ready[1]);
        close(stop[0]);
        m_stop = stop[1];
        EXPECT_EQ(read(ready[0], &m_result, sizeof m_result), ssize_t(sizeof m_result));
        close(ready[0]);
    }
    ~ChildHolder() { release(); }

    // 0 when the child holds the lock, else the error of its attempt.
    DWORD result() const { return m_result; }

    void release()
    {
        if (m_pid <= 0)
            return;
        // A byte, not the end of the pipe: a later child may hold a copy of its writing end.
        const char stop = 's';
        (void)!write(m_stop, &stop, 1);
        close(m_stop);
        waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }
    void kill()
    {
        ::kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        close(m_stop);
        m_pid = 0;
    }

  private:
    pid_t m_pid = 0;
    int m_stop = -1;
    DWORD m_result = 0xFFFFFFFF;
};

} // namespace vtest

// Lock files held by real child processes: readers beside readers, a writer alone, a lock
// freed by the death of its holder, and a lock a started program does not keep.
#include "core/service/CoLockFile.h"
#include "core/service/tests/ChildLockHolder.h"
#include "platform/system/SysError.h"
#include "testing/ModelFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using vtest::ChildHolder;

struct LockPair
{
    const char* what;
    BOOL firstExclusive;
    BOOL secondExclusive;
    DWORD secondResult;
};

class LockFileAcrossProcesses : public ::testing::TestWithParam<LockPair>
{
  protected:
    vtest::TempFolder folder;
    QString path() const { return folder.path().chopped(1); }
};

TEST_P(LockFileAcrossProcesses, SecondHolderGetsWhatTheFirstAllows)
{
    const LockPair& pair = GetParam();
    ChildHolder first(path(), pair.firstExclusive);
    ASSERT_EQ(first.result(), 0u);
    ChildHolder second(path(), pair.secondExclusive);
    EXPECT_EQ(second.result(), pair.secondResult);
    // The same answer inside this process.
    CoLockFile own;
    EXPECT_EQ(own.Lock(path(), pair.secondExclusive), pair.secondResult == 0 ? 1 : 0);
    EXPECT_EQ(own.GetError(), pair.secondResult);
    EXPECT_EQ(own.IsHeld(), pair.secondResult == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, LockFileAcrossProcesses,
    ::testing::Values(LockPair{"shared_beside_shared", 0, 0, 0},
                      LockPair{"exclusive_against_shared", 0, 1, plat::ERROR_SHARING_VIOLATION},
                      LockPair{"shared_against_exclusive", 1, 0, plat::ERROR_SHARING_VIOLATION},
                      LockPair{"exclusive_against_exclusive", 1, 1, plat::ERROR_SHARING_VIOLATION}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(LockFile, FreeAgainOnceTheHolderIsKilledOrLetsGo)
{
    vtest::TempFolder folder;
    const QString path = folder.path().chopped(1);
    ChildHolder killed(path, 1);
    ASSERT_EQ(killed.result(), 0u);
    CoLockFile lock;
    ASSERT_FALSE(lock.Lock(path, 1));
    killed.kill();
    EXPECT_TRUE(lock.Lock(path, 1));
    EXPECT_EQ(lock.GetError(), 0u);

    lock.Unlock();
    EXPECT_FALSE(lock.IsHeld());
    ChildHolder after(path, 1);
    EXPECT_EQ(after.result(), 0u);
    // The file stays behind for the next holder.
    after.release();
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral("/Vantor.LCK")));
}

// Whether the process holds a handle of the file.
bool holdsFile(pid_t process, const QString& file)
{
    const QString target = QFileInfo(file).canonicalFilePath();
    const QString fds = QStringLiteral("/proc/%1/fd").arg(process);
    for (const QFileInfo& fd : QDir(fds).entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget() == target)
            return true;
    return false;
}

// A program started from this process that says on its output when it runs, then sleeps; killed
// with the object.
class StartedProgram
{
  public:
    StartedProgram()
    {
        int output[2];
        if (pipe2(output, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        char shell[] = "/bin/sh";
        char command[] = "-c";
        char script[] = "echo runs && exec sleep 30";
        char* argv[] = {shell, command, script, nullptr};
        if (posix_spawn(&m_pid, shell, &actions, nullptr, argv, environ) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(output[1]);
        m_output = output[0];
    }
    ~StartedProgram()
    {
        if (m_output >= 0)
            close(m_output);
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    pid_t pid() const { return m_pid; }
    // Waits up to a minute for the program to say it runs; whether it did.
    bool runs()
    {
        pollfd ready = {m_output, POLLIN, 0};
        char c = 0;
        return m_pid > 0 && poll(&ready, 1, 60000) == 1 && read(m_output, &c, 1) == 1;
    }

  private:
    pid_t m_pid = 0;
    int m_output = -1;
};

TEST(LockFile, AStartedProgramDoesNotKeepTheLock)
{
    vtest::TempFolder folder;
    const QString path = folder.path().chopped(1);
    CoLockFile lock;
    ASSERT_TRUE(lock.Lock(path, 1));
    StartedProgram program;
    ASSERT_GT(program.pid(), 0);
    lock.Unlock();
    // The start of a program closes what it must not keep, but the system lets go of the file's
    // lock only when the program first runs; a handle it did keep would stay for its 30 seconds.
    ASSERT_TRUE(program.runs()) << "the started program never said it runs";
    EXPECT_FALSE(holdsFile(program.pid(), path + QStringLiteral("/Vantor.LCK")))
        << "the running program holds the lock file";
    ChildHolder other(path, 1);
    EXPECT_EQ(other.result(), 0u) << "another holder is shut out once the started program runs";
}

TEST(LockFile, AFolderThatIsMissingHoldsNothing)
{
    vtest::TempFolder folder;
    CoLockFile lock;
    EXPECT_FALSE(lock.Lock(folder.path() + QStringLiteral("missing"), 0));
    EXPECT_EQ(lock.GetError(), plat::ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_TRUE(lock.Unlock());
    EXPECT_EQ(lock.GetError(), 0u);
}

TEST(LockFile, ALockFileNamedInAnotherCaseIsTheSameFile)
{
    vtest::TempFolder folder;
    const QString path = folder.path().chopped(1);
    QFile other(path + QStringLiteral("/vantor.lck"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    ChildHolder holder(path, 1);
    ASSERT_EQ(holder.result(), 0u);
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("/Vantor.LCK")));
    CoLockFile lock;
    EXPECT_FALSE(lock.Lock(path, 0));
}

} // namespace

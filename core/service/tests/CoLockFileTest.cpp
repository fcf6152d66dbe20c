// Lock files held by real child processes: readers beside readers, a writer alone, a lock
// freed by the death of its holder, and a lock a started program does not keep.
#include "core/service/CoLockFile.h"
#include "core/service/tests/ChildLockHolder.h"
#include "platform/system/SysError.h"
#include "testing/ModelFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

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

// Whether the process holds no handle of the file within a few seconds.
bool closesLockSoon(pid_t process, const QString& file)
{
    const QString target = QFileInfo(file).canonicalFilePath();
    const QString fds = QStringLiteral("/proc/%1/fd").arg(process);
    for (int attempt = 0; attempt < 500; ++attempt) {
        bool held = false;
        for (const QFileInfo& fd : QDir(fds).entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
            held = held || fd.symLinkTarget() == target;
        if (!held)
            return true;
        QThread::msleep(10);
    }
    return false;
}

TEST(LockFile, AStartedProgramDoesNotKeepTheLock)
{
    vtest::TempFolder folder;
    const QString path = folder.path().chopped(1);
    CoLockFile lock;
    ASSERT_TRUE(lock.Lock(path, 1));
    pid_t program = 0;
    char sleepPath[] = "/bin/sleep";
    char seconds[] = "30";
    char* argv[] = {sleepPath, seconds, nullptr};
    ASSERT_EQ(posix_spawn(&program, sleepPath, nullptr, nullptr, argv, environ), 0);
    lock.Unlock();
    // The spawn returns while the new program is still closing what it must not keep; a handle
    // it did keep would stay for its whole 30 seconds.
    EXPECT_TRUE(closesLockSoon(program, path + QStringLiteral("/Vantor.LCK")));
    ChildHolder other(path, 1);
    EXPECT_EQ(other.result(), 0u);
    ::kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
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

// A held lock file that another user replaces or removes: the holder locks the file at the lock's
// name in its turn when it is free, knows when another holder had it, and keeps the folder, so
// that the programs of this machine find it held whatever became of the file.
#include "core/service/CoLockFile.h"
#include "core/service/tests/ChildLockHolder.h"
#include "platform/system/File.h"
#include "platform/system/Refusal.h"
#include "platform/system/SysError.h"
#include "testing/FileFaults.h"
#include "testing/ModelFiles.h"
#include "testing/OtherUser.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace lockfilekepttest {

namespace {

// The folder's lock taken in a child process that sees only the lock file, as a program on another
// machine sharing the folder over the network does; held until the child is released.
std::unique_ptr<vtest::ChildProcess> otherMachineLocks(const QString& folder, BOOL exclusive)
{
    return std::make_unique<vtest::ChildProcess>([folder, exclusive] {
        plat::SetFolderLocksForTests(false);
        auto* lock = new CoLockFile; // held until the child ends
        return int(lock->Lock(folder, exclusive) ? 0 : lock->GetError());
    });
}

// The other user does `act` in the folder, through a descriptor opened before.
bool inFolderAsOtherUser(const QString& folder, const std::function<bool(int dir)>& act)
{
    const int dir = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const bool done = dir >= 0 && vtest::asOtherUser([&] { return act(dir); });
    if (dir >= 0)
        ::close(dir);
    return done;
}

// A new file with the lock file's contents, with the mode, put in its place.
bool copyInPlace(int dir, mode_t mode)
{
    const int from = ::openat(dir, "Vantor.LCK", O_RDONLY | O_CLOEXEC);
    const int to = ::openat(dir, ".LCK.new", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    char bytes[256];
    const ssize_t got = from >= 0 ? ::read(from, bytes, sizeof bytes) : -1;
    const bool copied =
        got >= 0 && to >= 0 && ::write(to, bytes, std::size_t(got)) == got && ::fchmod(to, mode) == 0;
    for (const int fd : {from, to})
        if (fd >= 0)
            ::close(fd);
    return copied && ::renameat(dir, ".LCK.new", dir, "Vantor.LCK") == 0;
}

class LockFileKept : public ::testing::Test
{
  public:
    void SetUp() override { ASSERT_TRUE(vtest::shareWithOtherUser(path)); }

    // The other user replaces the lock file by a copy of it with the mode, or removes it.
    bool replace(mode_t mode = 0664)
    {
        return inFolderAsOtherUser(path, [mode](int dir) { return copyInPlace(dir, mode); });
    }
    bool remove()
    {
        return inFolderAsOtherUser(path, [](int dir) { return ::unlinkat(dir, "Vantor.LCK", 0) == 0; });
    }
    QString lockPath() const { return path + QStringLiteral("/Vantor.LCK"); }

    vtest::TempFolder folder;
    QString path = folder.path().chopped(1);
};

struct Planted
{
    const char* what;
    std::function<bool(LockFileKept&)> plant;
};

class LockFileKeptCases : public LockFileKept, public ::testing::WithParamInterface<Planted>
{
};

} // namespace

// Replaced or removed while held, exclusively or shared: the file there is locked in its turn at
// the next look, and then shuts out an exclusive holder of another machine; a holder of this
// machine was shut out all along by the folder.
TEST_P(LockFileKeptCases, TheFileAtTheLocksNameIsLockedInItsTurn)
{
    for (const BOOL exclusive : {BOOL(1), BOOL(0)}) {
        SCOPED_TRACE(exclusive ? "exclusive" : "shared");
        CoLockFile lock;
        ASSERT_TRUE(lock.Lock(path, exclusive));
        ASSERT_TRUE(GetParam().plant(*this));
        EXPECT_EQ(vtest::ChildHolder(path, 1).result(), plat::ERROR_SHARING_VIOLATION) << "this machine";
        EXPECT_EQ(vtest::ChildHolder(path, 0).result(), exclusive ? plat::ERROR_SHARING_VIOLATION : 0u);
        {
            // Run as the superuser, the holder looks as an ordinary user does: the superuser may
            // write any file.
            const vtest::FilesAsOtherUser asUser;
            EXPECT_EQ(lock.Keep(), 0u);
        }
        EXPECT_TRUE(vtest::lockedByAnyone(lockPath()));
        EXPECT_EQ(otherMachineLocks(path, 1)->result(), plat::ERROR_SHARING_VIOLATION) << "another machine";
        EXPECT_EQ(lock.Keep(), 0u) << "and stays the folder's lock";
        EXPECT_EQ(lock.GetPath(), QFileInfo(path).canonicalFilePath() + QStringLiteral("/Vantor.LCK"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Plants, LockFileKeptCases,
    ::testing::Values(Planted{"replaced", [](LockFileKept& t) { return t.replace(); }},
                      Planted{"removed", [](LockFileKept& t) { return t.remove(); }},
                      // A copy only its maker may write: a reader's lock on it still holds.
                      Planted{"replaced_read_only", [](LockFileKept& t) { return t.replace(0444); }}),
    [](const auto& info) { return std::string(info.param.what); });

// The file at the lock's name taken by a holder of another machine, which sees only that file:
// the lock is no longer the folder's, and stays so once that holder let go, as it may have written
// in the folder meanwhile. So too when it came and went before the holder looked.
TEST_F(LockFileKept, ALockTakenByAnotherHolderStaysLost)
{
    for (const bool goneFirst : {false, true}) {
        for (const bool removed : {false, true}) {
            SCOPED_TRACE(std::string(removed ? "removed" : "replaced") + (goneFirst ? ", gone first" : ""));
            CoLockFile lock;
            ASSERT_TRUE(lock.Lock(path, 1));
            ASSERT_TRUE(removed ? remove() : replace());
            auto other = otherMachineLocks(path, 1);
            ASSERT_EQ(other->result(), 0);
            if (goneFirst)
                other->release();
            EXPECT_EQ(lock.Keep(), plat::ERROR_SHARING_VIOLATION);
            other->release();
            EXPECT_EQ(lock.Keep(), plat::ERROR_SHARING_VIOLATION);
            EXPECT_TRUE(lock.IsHeld());
            lock.Unlock();
            EXPECT_TRUE(lock.Lock(path, 1)) << "a new lock holds again";
            EXPECT_EQ(lock.Keep(), 0u);
        }
    }
}

// A shared holder beside shared holders of another machine keeps its lock; an exclusive holder
// of another machine that came and went leaves its mark.
TEST_F(LockFileKept, SharedHoldersStayBesideEachOtherButNotBesideAnExclusiveOne)
{
    CoLockFile lock;
    ASSERT_TRUE(lock.Lock(path, 0));
    ASSERT_TRUE(replace());
    auto reader = otherMachineLocks(path, 0);
    ASSERT_EQ(reader->result(), 0);
    EXPECT_EQ(lock.Keep(), 0u);
    reader->release();
    ASSERT_TRUE(replace());
    otherMachineLocks(path, 1)->release();
    EXPECT_EQ(lock.Keep(), plat::ERROR_SHARING_VIOLATION);
}

// Anything but a file at the lock's name is named and never opened; once it is gone, the lock is
// held again. A folder taken away with its lock file holds nothing another program could open.
TEST_F(LockFileKept, WhatStandsAtTheLocksNameIsNamedUntilItGoes)
{
    CoLockFile lock;
    ASSERT_TRUE(lock.Lock(path, 1));
    ASSERT_TRUE(vtest::plantOddAsOtherUser(vtest::Odd::Fifo, lockPath()));
    EXPECT_EQ(lock.Keep(), plat::ERROR_NOT_A_FILE);
    EXPECT_EQ(plat::RefusedPath(), QFileInfo(path).canonicalFilePath() + QStringLiteral("/Vantor.LCK"));
    ASSERT_TRUE(inFolderAsOtherUser(path, [](int dir) { return ::unlinkat(dir, "Vantor.LCK", 0) == 0; }));
    EXPECT_EQ(lock.Keep(), 0u);
    EXPECT_TRUE(vtest::lockedByAnyone(lockPath()));

    // Moved and then taken away: the folder as it was locked is looked at, wherever it went.
    const QString moved = path + QStringLiteral(".moved");
    ASSERT_TRUE(QDir().rename(path, moved));
    EXPECT_EQ(lock.Keep(), 0u);
    ASSERT_TRUE(QFile::remove(moved + QStringLiteral("/Vantor.LCK")));
    ASSERT_TRUE(QFile::remove(moved + QStringLiteral("/Vantor.LCK.moved")));
    ASSERT_TRUE(QDir().rmdir(moved));
    EXPECT_EQ(lock.Keep(), 0u);
    ASSERT_TRUE(QDir().mkdir(path)); // for the folder's own clean-up
}

} // namespace lockfilekepttest

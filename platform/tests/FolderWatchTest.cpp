// A folder's own lock, between handles of it, and the changes of a folder told through the event
// loop, wherever the folder went.
#include "platform/system/FolderWatch.h"
#include "platform/system/File.h"
#include "platform/system/SysError.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

// The caller closes the descriptor. O_DIRECTORY makes the open fail with -1 for anything but a
// folder.
int openFolder(const QString& path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

TEST(FolderLock, AnExclusiveHandleShutsOutEveryOtherHandleOfTheFolder)
{
    QTemporaryDir dir;
    // first and second say whether each handle asks for the exclusive lock; secondGetsIt is the
    // expected answer while the first still holds its own.
    struct Pair
    {
        bool first, second, secondGetsIt;
    };
    for (const Pair pair : {Pair{true, true, false}, Pair{true, false, false}, Pair{false, true, false},
                            Pair{false, false, true}}) {
        SCOPED_TRACE(QStringLiteral("%1 then %2").arg(pair.first).arg(pair.second).toStdString());
        // Two separate opens, not a duplicate, so that the locks belong to different handles.
        const int first = openFolder(dir.path()), second = openFolder(dir.path());
        ASSERT_TRUE(plat::LockFolder(first, pair.first));
        // Cleared so that the code read below comes from the second lock alone.
        plat::SetLastError(0);
        EXPECT_EQ(plat::LockFolder(second, pair.second), pair.secondGetsIt);
        EXPECT_EQ(plat::GetLastError(), pair.secondGetsIt ? 0u : plat::ERROR_SHARING_VIOLATION);
        ::close(first);
        // For two shared locks the second handle already holds one, and asking again must succeed
        // too.
        EXPECT_TRUE(plat::LockFolder(second, pair.second)) << "free once the first handle is closed";
        ::close(second);
    }
}

// Waits, running the event loop, until `told` holds the name; whether it did within a minute.
bool toldOf(const QStringList& told, const QString& name)
{
    const QDeadlineTimer deadline(60000);
    // processEvents returns when nothing is pending, so the loop keeps polling. Names told before
    // the call count as well, so a caller waiting for a repeat must clear the list first.
    while (!told.contains(name) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Looks once more, so a name that came in the last round counts even if the time is up.
    return told.contains(name);
}

TEST(FolderWatch, ChangesAreToldByNameWhereverTheFolderWent)
{
    QTemporaryDir parent;
    const QString path = parent.filePath(QStringLiteral("watched"));
    ASSERT_TRUE(QDir().mkdir(path));
    const int fd = openFolder(path);
    QStringList told;
    {
        // The list and the descriptor are declared outside this block, so the watch ends before
        // either goes away.
        const plat::FolderWatch watch(fd, 100, [&told](const QString& name) { told.push_back(name); });
        ASSERT_TRUE(watch.watches());
        QFile made(path + QStringLiteral("/made"));
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        made.close();
        EXPECT_TRUE(toldOf(told, QStringLiteral("made"))) << told.join(u',').toStdString();
        // An empty name is a report that names no entry.
        EXPECT_TRUE(toldOf(told, QString())) << "the regular look";

        const QString moved = parent.filePath(QStringLiteral("moved"));
        ASSERT_TRUE(QDir().rename(path, moved));
        // A new folder takes the old path, so a watch that followed the path and not the
        // descriptor would miss the rename below.
        ASSERT_TRUE(QDir().mkdir(path));
        ASSERT_TRUE(QFile::rename(moved + QStringLiteral("/made"), moved + QStringLiteral("/renamed")));
        EXPECT_TRUE(toldOf(told, QStringLiteral("renamed")));
        ASSERT_TRUE(QFile::remove(moved + QStringLiteral("/renamed")));
        // The rename already put this name in the list. No events run between the removal and this
        // line, so its report is not lost.
        told.clear();
        EXPECT_TRUE(toldOf(told, QStringLiteral("renamed"))) << "a removal is told";
        QFile elsewhere(path + QStringLiteral("/elsewhere"));
        ASSERT_TRUE(elsewhere.open(QIODevice::WriteOnly));
        elsewhere.close();
        QCoreApplication::processEvents();
        EXPECT_FALSE(told.contains(QStringLiteral("elsewhere"))) << "the folder now at the path is another";
    }
    ::close(fd);
}

TEST(FolderWatch, NothingIsWatchedOutsideTheEventLoopsThread)
{
    QTemporaryDir dir;
    const int fd = openFolder(dir.path());
    // Starts true, so the thread must really store false. The join makes that value ready before
    // it is read.
    bool watches = true;
    std::thread([&] { watches = plat::FolderWatch(fd, 100, [](const QString&) {}).watches(); }).join();
    EXPECT_FALSE(watches);
    ::close(fd);
}

} // namespace

#include "platform/system/File.h"
#include "platform/system/Refusal.h"
#include "platform/system/SysError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace filetest {

using namespace plat;
using Access = File::Access;

TEST(File, OpenErrorsCarryTheSystemCodes)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("sub");
    ASSERT_EQ(mkfifo((dir.path() + "/fifo").toLocal8Bit().constData(), 0600), 0);
    struct Case
    {
        QString path;
        Access access;
        DWORD error;
    };
    const Case cases[] = {
        {dir.path() + "/missing.xml", Access::ReadShared, ERROR_FILE_NOT_FOUND},
        {dir.path() + "/missing.xml", Access::ReadWriteExisting, ERROR_FILE_NOT_FOUND},
        {dir.path() + "/nofolder/x.xml", Access::ReadShared, ERROR_PATH_NOT_FOUND},
        {dir.path() + "/nofolder/x.xml", Access::ReadWriteCreate, ERROR_PATH_NOT_FOUND},
        {dir.path() + "/sub", Access::ReadShared, ERROR_NOT_A_FILE},
        {dir.path() + "/sub", Access::ReadWriteCreate, ERROR_NOT_A_FILE},
        // A special file is refused without blocking on it.
        {dir.path() + "/fifo", Access::ReadShared, ERROR_NOT_A_FILE},
    };
    for (const Case& c : cases) {
        File f;
        SetLastError(0);
        EXPECT_FALSE(f.open(c.path, c.access)) << c.path.toStdString();
        EXPECT_EQ(f.error(), c.error) << c.path.toStdString();
        EXPECT_EQ(GetLastError(), c.error) << c.path.toStdString();
    }
}

TEST(File, ShareModesBetweenHandles)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/data.xml";
    File writer;
    ASSERT_TRUE(writer.open(path, Access::ReadWriteCreate));
    File other;
    // A writer keeps writers and lock-file holders out, not readers of the file.
    EXPECT_FALSE(other.open(path, Access::ReadWriteExisting));
    EXPECT_EQ(other.error(), ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(other.open(path, Access::ReadWriteCreate));
    EXPECT_EQ(other.error(), ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(other.open(path, Access::ReadSharedCreate));
    EXPECT_EQ(other.error(), ERROR_SHARING_VIOLATION);
    EXPECT_TRUE(other.open(path, Access::ReadShared));
    other.close();
    writer.close();

    File r1, r2, w;
    ASSERT_TRUE(r1.open(path, Access::ReadShared));
    EXPECT_TRUE(r2.open(path, Access::ReadShared));
    EXPECT_FALSE(w.open(path, Access::ReadWriteExisting));
    EXPECT_EQ(w.error(), ERROR_SHARING_VIOLATION);
    r1.close();
    r2.close();
    EXPECT_TRUE(w.open(path, Access::ReadWriteExisting));
}

TEST(File, WriteTruncateReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/data.bin";
    File f;
    ASSERT_TRUE(f.open(path, Access::ReadWriteCreate));
    ASSERT_TRUE(f.writeAt(0, "0123456789", 10));
    ASSERT_TRUE(f.writeAt(2, "ab", 2));
    ASSERT_TRUE(f.truncate(6));
    ASSERT_TRUE(f.flush());
    std::vector<std::uint8_t> data;
    ASSERT_TRUE(f.readAll(data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "01ab45");
    char past[4];
    EXPECT_FALSE(f.readAt(4, past, 4)); // short read
    EXPECT_TRUE(f.closeChecked());
    EXPECT_FALSE(f.isOpen());

    FileTime creation, access, write;
    ASSERT_TRUE(GetFileTimesByPath(path, &creation, &access, &write));
    EXPECT_GT(write.value(), 0u);
    EXPECT_FALSE(GetFileTimesByPath(dir.path() + "/none", nullptr, nullptr, &write));
}

namespace {

std::string contents(const QString& path)
{
    File f;
    std::vector<std::uint8_t> data;
    if (!f.open(path, Access::ReadShared) || !f.readAll(data))
        return "<unreadable>";
    return std::string(data.begin(), data.end());
}

void putFile(const QString& path, const std::string& text)
{
    File f;
    ASSERT_TRUE(f.open(path, Access::ReadWriteCreate));
    ASSERT_TRUE(f.writeAt(0, text.data(), text.size()));
    ASSERT_TRUE(f.truncate(std::int64_t(text.size())));
}

} // namespace

TEST(File, ReplacePutsTheNewContentsInPlaceWhole)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/data.xml";
    putFile(path, "old contents, longer than the new");
    ASSERT_EQ(chmod(path.toLocal8Bit().constData(), 0640), 0);
    // Another owner and group, where this test may give them (as the superuser).
    const bool chowned = chown(path.toLocal8Bit().constData(), 4321, 5432) == 0;

    File writer;
    ASSERT_TRUE(writer.open(path, Access::ReadWriteCreate));
    ASSERT_TRUE(writer.replace("new", 3));
    // The path names the new file at once, and nobody holds its lock yet.
    EXPECT_EQ(contents(path), "new");
    struct stat st = {};
    ASSERT_EQ(stat(path.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (chowned) {
        EXPECT_EQ(st.st_uid, 4321u);
        EXPECT_EQ(st.st_gid, 5432u);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"data.xml"});
    EXPECT_TRUE(writer.closeChecked());

    // An empty replacement leaves an empty file.
    ASSERT_TRUE(writer.open(path, Access::ReadWriteCreate));
    ASSERT_TRUE(writer.replace("", 0));
    writer.close();
    EXPECT_EQ(contents(path), "");
}

TEST(File, AReplaceThatFailsLeavesTheFileAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/data.xml";
    putFile(path, "old");
    File writer;
    ASSERT_TRUE(writer.open(path, Access::ReadWriteCreate));
    // Something that cannot be cleared away where the new contents are written first.
    ASSERT_TRUE(QDir(dir.path()).mkdir("data.xml.saving"));
    ASSERT_TRUE(QFile(dir.path() + "/data.xml.saving/x").open(QIODevice::WriteOnly));
    EXPECT_FALSE(writer.replace("new", 3));
    EXPECT_NE(writer.error(), 0u);
    writer.close();
    EXPECT_EQ(contents(path), "old");
}

// A handle that opened the file just before another holder put new contents in its place gets
// the lock of the file nobody reads any more; it must open the new one instead.
TEST(File, AHandleOpensTheFileThatReplacedTheOneItWaitedFor)
{
    for (Access access :
         {Access::ReadShared, Access::ReadSharedCreate, Access::ReadWriteCreate, Access::ReadWriteExisting}) {
        QTemporaryDir dir;
        const QString path = dir.path() + "/data.xml";
        putFile(path, "old");
        auto holder = std::make_unique<File>();
        ASSERT_TRUE(holder->open(path, Access::ReadWriteCreate));
        int calls = 0;
        SetBeforeLockHookForTests([&] {
            if (++calls == 1) {
                ASSERT_TRUE(holder->replace("new", 3));
                holder->close();
            }
        });
        File waiter;
        const bool opened = waiter.open(path, access);
        SetBeforeLockHookForTests(nullptr);
        ASSERT_TRUE(opened) << int(access);
        EXPECT_EQ(calls, 2) << int(access);
        std::vector<std::uint8_t> data;
        ASSERT_TRUE(waiter.readAll(data));
        EXPECT_EQ(std::string(data.begin(), data.end()), "new") << int(access);
        // The lock is on the file the path names: another writer is shut out of it.
        File other;
        EXPECT_FALSE(other.open(path, Access::ReadWriteExisting)) << int(access);
    }
}

TEST(File, AFileRemovedWhileWaitingIsMissingOrMadeAgain)
{
    for (Access access : {Access::ReadShared, Access::ReadWriteCreate}) {
        QTemporaryDir dir;
        const QString path = dir.path() + "/data.xml";
        putFile(path, "old");
        bool removed = false;
        SetBeforeLockHookForTests([&] { removed = removed || QFile::remove(path); });
        File waiter;
        const bool opened = waiter.open(path, access);
        SetBeforeLockHookForTests(nullptr);
        if (access == Access::ReadShared) {
            EXPECT_FALSE(opened);
            EXPECT_EQ(waiter.error(), ERROR_FILE_NOT_FOUND);
        } else {
            ASSERT_TRUE(opened);
            EXPECT_EQ(waiter.size(), 0);
            EXPECT_TRUE(QFileInfo::exists(path));
        }
    }
}

TEST(File, OnlyAnEmptyFileThisHandleMadeIsTakenAwayAfterAFailedSave)
{
    QTemporaryDir dir;
    const QString made = dir.path() + "/made.xml", written = dir.path() + "/written.xml",
                  there = dir.path() + "/there.xml";
    putFile(there, "");
    struct Case
    {
        QString path;
        bool write;
        bool created;
        bool remains;
    };
    const Case cases[] = {
        {made, false, true, false},
        {written, true, true, true},
        {there, false, false, true},
    };
    for (const Case& c : cases) {
        File f;
        ASSERT_TRUE(f.open(c.path, Access::ReadWriteCreate));
        EXPECT_EQ(f.created(), c.created) << c.path.toStdString();
        if (c.write) {
            ASSERT_TRUE(f.writeAt(0, "x", 1));
        }
        f.removeIfCreatedEmpty();
        f.close();
        EXPECT_EQ(QFileInfo::exists(c.path), c.remains) << c.path.toStdString();
    }
    File reader;
    ASSERT_TRUE(reader.open(there, Access::ReadShared));
    EXPECT_FALSE(reader.created());
}

// A writer holds its file while it writes the new contents beside it; a reader meanwhile reads
// the contents from before that save, whole, instead of waiting for it.
TEST(File, AReaderBesideAWriterReadsTheContentsFromBeforeItsSave)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/data.xml";
    putFile(path, "old contents");
    File writer;
    ASSERT_TRUE(writer.open(path, Access::ReadWriteCreate));
    File early;
    ASSERT_TRUE(early.open(path, Access::ReadShared));
    ASSERT_TRUE(writer.replace("new", 3));
    std::vector<std::uint8_t> data;
    ASSERT_TRUE(early.readAll(data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "old contents");
    // Still beside the writer, which holds the file it replaced until it closes.
    EXPECT_EQ(contents(path), "new");
    // The reader beside the writer holds no lock: the next writer is not kept out by it.
    writer.close();
    File next;
    EXPECT_TRUE(next.open(path, Access::ReadWriteExisting));
}

// Each step of a save is checked as it is about to happen: the copy is whole before it is
// flushed, flushed before it is renamed over the file, and the file keeps its old contents until
// that rename.
TEST(File, ASaveFlushesItsWholeCopyBeforeItTakesTheFilesPlace)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/data.xml";
    putFile(path, "old");
    const std::string fresh(20000, 'n'); // several pieces of a slowed write
    std::vector<SaveStep> steps;
    QByteArray copyPath;
    SetWriteHookForTests([] {});
    SetSaveStepHookForTests([&](SaveStep step, const QByteArray& copy, const QByteArray& file) {
        steps.push_back(step);
        copyPath = copy;
        EXPECT_EQ(QString::fromLocal8Bit(file), QFileInfo(path).canonicalFilePath());
        if (step != SaveStep::SyncFolder) {
            EXPECT_EQ(contents(QString::fromLocal8Bit(copy)), fresh) << int(step);
            EXPECT_EQ(contents(path), "old") << int(step);
        } else {
            EXPECT_FALSE(QFileInfo::exists(QString::fromLocal8Bit(copy)));
            EXPECT_EQ(contents(path), fresh);
        }
    });
    File writer;
    ASSERT_TRUE(writer.open(path, Access::ReadWriteCreate));
    const bool saved = writer.replace(fresh.data(), fresh.size());
    SetSaveStepHookForTests(nullptr);
    SetWriteHookForTests(nullptr);
    ASSERT_TRUE(saved);
    EXPECT_EQ(steps, (std::vector<SaveStep>{SaveStep::SyncCopy, SaveStep::PutInPlace, SaveStep::SyncFolder}));
    EXPECT_EQ(QString::fromLocal8Bit(copyPath), QFileInfo(path).canonicalFilePath() + ".saving");
    EXPECT_EQ(contents(path), fresh);
}

// A failed write never reaches the steps that put the copy in place.
TEST(File, ASaveWhoseCopyCannotBeWrittenNeverRenamesIt)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/data.xml";
    putFile(path, "old");
    std::vector<SaveStep> steps;
    SetSaveStepHookForTests(
        [&](SaveStep step, const QByteArray&, const QByteArray&) { steps.push_back(step); });
    File writer;
    ASSERT_TRUE(writer.open(path, Access::ReadWriteCreate));
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = old;
    tiny.rlim_cur = 2;
    setrlimit(RLIMIT_FSIZE, &tiny);
    const bool saved = writer.replace("new contents", 12);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    SetSaveStepHookForTests(nullptr);
    EXPECT_FALSE(saved);
    EXPECT_NE(writer.error(), 0u);
    EXPECT_TRUE(steps.empty());
    writer.close();
    EXPECT_EQ(contents(path), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"data.xml"});
}

// A first save holds an empty file in its place while it writes; killed before its rename, the
// whole copy it leaves is the only version of the file there is, when it is that file's.
TEST(File, AbandonedCopiesGoUnlessTheirFileIsHeldAndAWholeFirstSaveTakesItsPlace)
{
    const auto fit = [](const QString& copy, const QString&) {
        const std::string text = contents(copy);
        return text == "whole copy"     ? CopyFit::Fits
               : text == "another file" ? CopyFit::Other
                                        : CopyFit::Partial;
    };
    struct Case
    {
        const char* what;
        const char* file; // the copy's file, or null when it has none
        const char* copy;
        std::optional<Access> holder;
        bool goes;
        const char* after; // the file afterwards, or null when there is none
        bool setAside = false;
    };
    const Case cases[] = {
        {"beside_its_file", "content", "half a copy", std::nullopt, true, "content"},
        {"whole_beside_its_file", "content", "whole copy", std::nullopt, true, "content"},
        {"beside_an_empty_file", "", "half a copy", std::nullopt, true, nullptr},
        {"whole_beside_an_empty_file", "", "whole copy", std::nullopt, true, "whole copy"},
        {"without_its_file", nullptr, "half a copy", std::nullopt, true, nullptr},
        {"whole_without_its_file", nullptr, "whole copy", std::nullopt, true, "whole copy"},
        {"another_file_beside_an_empty_file", "", "another file", std::nullopt, true, nullptr, true},
        {"another_file_without_its_file", nullptr, "another file", std::nullopt, true, nullptr, true},
        {"another_file_beside_its_file", "content", "another file", std::nullopt, true, "content"},
        {"file_held_by_a_writer", "content", "half a copy", Access::ReadWriteExisting, false, "content"},
        {"empty_file_held_by_a_writer", "", "whole copy", Access::ReadWriteExisting, false, ""},
        {"file_held_by_a_reader_that_locks", "content", "half a copy", Access::ReadSharedCreate, false,
         "content"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString file = dir.path() + "/Staffs.xml";
        if (c.file)
            putFile(file, c.file);
        putFile(file + ".saving", c.copy);
        File holder;
        if (c.holder) {
            ASSERT_TRUE(holder.open(file, *c.holder));
        }
        std::vector<SetAsideCopy> setAside;
        EXPECT_EQ(RemoveAbandonedSaves(dir.path(), fit, &setAside), c.goes ? 1 : 0);
        EXPECT_EQ(QFileInfo::exists(file + ".saving"), !c.goes);
        EXPECT_EQ(QFileInfo::exists(file), c.after != nullptr);
        if (c.after) {
            EXPECT_EQ(contents(file), c.after);
        }
        ASSERT_EQ(setAside.size(), c.setAside ? 1u : 0u);
        if (c.setAside) {
            EXPECT_EQ(setAside.front().file, file);
            EXPECT_TRUE(setAside.front().aside.startsWith(file + ".other-file-"))
                << setAside.front().aside.toStdString();
            EXPECT_EQ(contents(setAside.front().aside), "another file");
        }
    }
}

TEST(File, OnlyRegularCopiesInTheFolderItselfAreTakenAway)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("sub");
    QDir(dir.path()).mkpath("folder.saving");
    putFile(dir.path() + "/sub/a.xml.saving", "x");
    putFile(dir.path() + "/b.xml.saving.old", "x");
    putFile(dir.path() + "/outside.xml", "kept");
    ASSERT_EQ(symlink((dir.path() + "/outside.xml").toLocal8Bit().constData(),
                      (dir.path() + "/link.xml.saving").toLocal8Bit().constData()),
              0);
    putFile(dir.path() + "/c.xml.saving", "x");
    EXPECT_EQ(RemoveAbandonedSaves(dir.path() + "/", {}), 1);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/c.xml.saving"));
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/sub/a.xml.saving"));
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/b.xml.saving.old"));
    EXPECT_TRUE(QFileInfo(dir.path() + "/folder.saving").isDir());
    EXPECT_TRUE(QFileInfo(dir.path() + "/link.xml.saving").isSymLink());
    EXPECT_EQ(contents(dir.path() + "/outside.xml"), "kept");
    EXPECT_EQ(RemoveAbandonedSaves(QString(), {}), 0);
}

TEST(File, SetAsideNamesSayWhyAndNeverTakeAnExistingName)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/20240401.xml";
    const QString first = SetAsideName(path, "other-ward");
    const QRegularExpression shape(QRegularExpression::escape(path) + "\\.other-ward-\\d{8}-\\d{6}$");
    EXPECT_TRUE(shape.match(first).hasMatch()) << first.toStdString();
    putFile(first, "taken");
    const QString second = SetAsideName(path, "other-ward");
    // Within the same second the name is numbered; a second later it is a new time.
    EXPECT_TRUE(second == first + "-2" || shape.match(second).hasMatch()) << second.toStdString();
    EXPECT_NE(second, first);
    putFile(first + "-2", "taken");
    ASSERT_EQ(symlink("/nowhere", (first + "-3").toLocal8Bit().constData()), 0);
    const QString third = SetAsideName(path, "other-ward");
    EXPECT_FALSE(QFileInfo::exists(third) || QFileInfo(third).isSymLink()) << third.toStdString();
}

} // namespace filetest

// Files in a folder several users share: another user of the folder plants links or swaps what
// stands at a name, here done by the test itself, at the moment a hook holds where timing could
// not hit it.
#include "platform/system/File.h"
#include "platform/system/Refusal.h"
#include "platform/system/SharedFolder.h"
#include "platform/system/SysError.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace filelinkstest {

using namespace plat;
using Access = File::Access;

std::string contents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll().toStdString();
}

void putFile(const QString& path, const std::string& text, mode_t mode = 0600)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.data(), qint64(text.size()));
    file.close();
    ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), mode), 0);
}

void plantLink(const QString& target, const QString& link)
{
    ASSERT_EQ(::symlink(target.toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0);
}

bool isLink(const QString& path)
{
    struct stat st = {};
    return ::lstat(path.toLocal8Bit().constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

mode_t modeOf(const QString& path)
{
    struct stat st = {};
    return ::lstat(path.toLocal8Bit().constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The shared folder and, outside it, a file and a folder only the victim may touch.
struct SharedFolderFixture
{
    QTemporaryDir dir;
    QString shared = dir.path() + "/shared";
    QString secret = dir.path() + "/private/secret.txt";
    QString missing = dir.path() + "/private/made-by-a-link";

    SharedFolderFixture()
    {
        QDir(dir.path()).mkdir("shared");
        QDir(dir.path()).mkdir("private");
        ::chmod((dir.path() + "/private").toLocal8Bit().constData(), 0700);
        putFile(secret, "secret");
    }
};

struct HookReset
{
    ~HookReset()
    {
        SetBeforeCreateHookForTests(nullptr);
        SetBeforeLockHookForTests(nullptr);
        SetFolderMadeHookForTests(nullptr);
    }
};

// A link at the name, to a private file or to nothing: no way of opening follows it, makes its
// target or writes into it, and a refusal says it met a link there.
TEST(FileLinks, OpeningNeverFollowsALinkNorMakesItsTarget)
{
    struct Case
    {
        const char* what;
        Access access;
        bool dangling;
        DWORD error;
    };
    const Case cases[] = {
        {"create_over_a_link_to_a_file", Access::ReadWriteCreate, false, ERROR_STOPPED_ON_SYMLINK},
        {"create_over_a_dangling_link", Access::ReadWriteCreate, true, ERROR_STOPPED_ON_SYMLINK},
        {"lock_file_over_a_link_to_a_file", Access::ReadSharedCreate, false, ERROR_STOPPED_ON_SYMLINK},
        {"lock_file_over_a_dangling_link", Access::ReadSharedCreate, true, ERROR_STOPPED_ON_SYMLINK},
        {"existing_through_a_link", Access::ReadWriteExisting, false, ERROR_STOPPED_ON_SYMLINK},
        {"reading_through_a_link", Access::ReadShared, false, ERROR_STOPPED_ON_SYMLINK},
        {"new_over_a_link_to_a_file", Access::CreateNew, false, ERROR_ALREADY_EXISTS},
        {"new_over_a_dangling_link", Access::CreateNew, true, ERROR_ALREADY_EXISTS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SharedFolderFixture f;
        const QString path = f.shared + "/data.xml";
        plantLink(c.dangling ? f.missing : f.secret, path);
        File file;
        SetRefusedLink(QString());
        EXPECT_FALSE(file.open(path, c.access));
        EXPECT_EQ(file.error(), c.error);
        if (c.error == ERROR_STOPPED_ON_SYMLINK) {
            EXPECT_EQ(RefusedLink(), path);
        }
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(contents(f.secret), "secret");
        EXPECT_EQ(modeOf(f.secret), 0600u);
        EXPECT_FALSE(QFileInfo::exists(f.missing));
        EXPECT_TRUE(isLink(path));
    }
}

// A file that is also another name of a private file (a hard link): nothing is written into it in
// place, whether it was opened by its path or in its folder, and the refusal names it.
TEST(FileLinks, AFileWithASecondNameIsNeverWrittenInPlace)
{
    for (const bool inFolder : {false, true}) {
        SCOPED_TRACE(inFolder ? "opened in its folder" : "opened by its path");
        SharedFolderFixture f;
        const QString path = f.shared + "/Log202612.csv";
        ASSERT_EQ(::link(f.secret.toLocal8Bit().constData(), path.toLocal8Bit().constData()), 0);
        File file;
        const int folder = ::open(f.shared.toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folder, 0);
        ASSERT_TRUE(inFolder ? file.openIn(folder, "Log202612.csv", Access::ReadWriteCreate)
                             : file.open(path, Access::ReadWriteCreate));
        ::close(folder);
        SetRefusedPath(QString());
        EXPECT_FALSE(file.writeAt(file.size(), "line", 4));
        EXPECT_EQ(file.error(), ERROR_SECOND_NAME);
        EXPECT_EQ(RefusedPath(), QFileInfo(path).canonicalFilePath());
        EXPECT_FALSE(file.truncate(0));
        EXPECT_EQ(file.error(), ERROR_SECOND_NAME);
        file.close();
        EXPECT_EQ(contents(f.secret), "secret");
    }
}

// The other user puts the link back right after the name was found free, before the file is
// made: it is refused all the same.
TEST(FileLinks, ALinkPlantedJustBeforeTheFileIsMadeIsRefused)
{
    HookReset reset;
    for (Access access : {Access::ReadWriteCreate, Access::ReadSharedCreate, Access::CreateNew}) {
        for (bool dangling : {false, true}) {
            SCOPED_TRACE(int(access) * 2 + int(dangling));
            SharedFolderFixture f;
            const QString path = f.shared + "/Vantor.LCK";
            bool planted = false;
            SetBeforeCreateHookForTests([&](const QByteArray&) {
                if (!std::exchange(planted, true))
                    plantLink(dangling ? f.missing : f.secret, path);
            });
            File file;
            EXPECT_FALSE(file.open(path, access));
            SetBeforeCreateHookForTests(nullptr);
            EXPECT_TRUE(planted);
            EXPECT_EQ(contents(f.secret), "secret");
            EXPECT_FALSE(QFileInfo::exists(f.missing));
            EXPECT_TRUE(isLink(path));
        }
    }
}

// While a save waits for the file's lock, the other user moves the file out and leaves a link to
// it at its name: the save does not take the link for the file, and never writes where it leads.
TEST(FileLinks, AFileSwappedForALinkWhileItIsOpenedIsNotWrittenThroughTheLink)
{
    HookReset reset;
    SharedFolderFixture f;
    const QString path = f.shared + "/20240401.xml";
    const QString moved = f.dir.path() + "/private/20240401.xml";
    putFile(path, "old", 0644);
    bool swapped = false;
    SetBeforeLockHookForTests([&] {
        if (std::exchange(swapped, true))
            return;
        ASSERT_EQ(::rename(path.toLocal8Bit().constData(), moved.toLocal8Bit().constData()), 0);
        plantLink(moved, path);
    });
    File file;
    const bool opened = file.open(path, Access::ReadWriteCreate);
    SetBeforeLockHookForTests(nullptr);
    EXPECT_TRUE(swapped);
    EXPECT_FALSE(opened);
    if (opened) {
        file.replace("new", 3);
        file.close();
    }
    EXPECT_EQ(contents(moved), "old");
    EXPECT_TRUE(isLink(path));
}

// What one user makes in the shared folder, the others may write: a new file or folder takes the
// folder's group and, where the folder has it, group write, whatever the maker's file-creation
// mask; it is never wider than its folder.
TEST(FileLinks, NewFilesAndFoldersTakeTheFoldersGroupAndGroupWrite)
{
    struct Case
    {
        const char* what;
        mode_t folder;
        mode_t file;
        mode_t subFolder;
    };
    const Case cases[] = {
        {"group_folder_kept_by_group", 02775, 0664, 02775},
        {"group_folder", 0775, 0664, 0775},
        {"open_to_all", 0777, 0666, 0777},
        {"group_only", 0770, 0660, 0770},
        {"read_by_all", 0755, 0644, 0755},
        {"private", 0700, 0600, 0700},
    };
    const mode_t oldMask = ::umask(022);
    // A group other than the maker's own, where the test may give one (as root it may).
    const gid_t group = ::getuid() == 0 ? 5432 : ::getgid();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SharedFolderFixture f;
        const QByteArray shared = f.shared.toLocal8Bit();
        ASSERT_EQ(::chown(shared.constData(), uid_t(-1), group), 0);
        ASSERT_EQ(::chmod(shared.constData(), c.folder), 0);
        const std::vector<std::pair<QString, std::function<bool(const QString&)>>> makers = {
            {"Staffs.xml",
             [](const QString& p) {
                 File file;
                 // A first save: the file made empty, then its contents put in its place.
                 return file.open(p, Access::ReadWriteCreate) && file.replace("data", 4);
             }},
            {"Vantor.LCK", [](const QString& p) { return File().open(p, Access::ReadSharedCreate); }},
            {"x.CSV.saving", [](const QString& p) { return File().open(p, Access::CreateNew); }},
            {"report.htm",
             [](const QString& p) {
                 const int fd = CreateSharedFile(p);
                 return fd >= 0 && ::close(fd) == 0;
             }},
            {"duty.bmp", [](const QString& p) { return WriteFileWhole(p, "bmp", 3); }},
        };
        for (const auto& [name, make] : makers) {
            SCOPED_TRACE(name.toStdString());
            const QString path = f.shared + '/' + name;
            ASSERT_TRUE(make(path));
            struct stat st = {};
            ASSERT_EQ(::lstat(path.toLocal8Bit().constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.file);
            EXPECT_EQ(st.st_gid, group);
        }
        const QString folder = f.shared + "/Temp";
        EXPECT_EQ(MakeSharedFolder(folder + "/"), 0);
        struct stat st = {};
        ASSERT_EQ(::lstat(folder.toLocal8Bit().constData(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, c.subFolder);
        EXPECT_EQ(st.st_gid, group);
        EXPECT_EQ(MakeSharedFolder(folder), EEXIST);
    }
    ::umask(oldMask);
}

// Between making a folder and giving it the shared modes, the other user puts a link, or a
// private folder of the maker's, in its place: neither takes the modes.
TEST(FileLinks, AFolderSwappedInBeforeItsModesAreSetKeepsItsOwn)
{
    HookReset reset;
    for (bool asLink : {true, false}) {
        SCOPED_TRACE(asLink ? "link" : "private folder");
        SharedFolderFixture f;
        const QString own = f.dir.path() + "/private/own";
        QDir().mkdir(own);
        ::chmod(own.toLocal8Bit().constData(), 0700);
        putFile(own + "/letter.txt", "mine");
        ::chmod(f.shared.toLocal8Bit().constData(), 02777);
        const QString path = f.shared + "/Log";
        SetFolderMadeHookForTests([&](const QString& made) {
            ASSERT_EQ(::rmdir(made.toLocal8Bit().constData()), 0);
            if (asLink)
                plantLink(own, made);
            else
                ASSERT_EQ(::rename(own.toLocal8Bit().constData(), made.toLocal8Bit().constData()), 0);
        });
        EXPECT_EQ(MakeSharedFolder(path), EEXIST);
        SetFolderMadeHookForTests(nullptr);
        EXPECT_EQ(modeOf(asLink ? own : path), 0700u);
    }
}

// Clearing what killed saves left never makes a file where a link points, nor moves a copy
// through one: a link where a data file belongs stays as it is, for the ward's reading to report.
TEST(FileLinks, ClearingLeftCopiesNeverMakesNorFollowsALink)
{
    struct Case
    {
        const char* what;
        bool dangling;
        const char* target; // the private file's contents
        const char* copy;
    };
    const Case cases[] = {
        {"dangling_link_and_half_a_copy", true, "", "half"},
        {"dangling_link_and_a_whole_copy", true, "", "whole copy"},
        {"link_to_an_empty_file_and_a_whole_copy", false, "", "whole copy"},
        {"link_to_a_file_and_half_a_copy", false, "secret", "half"},
    };
    const auto fit = [](const QString& copy, const QString&) {
        return contents(copy) == "whole copy" ? CopyFit::Fits : CopyFit::Partial;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SharedFolderFixture f;
        putFile(f.secret, c.target);
        const QString file = f.shared + "/x.xml";
        plantLink(c.dangling ? f.missing : f.secret, file);
        putFile(file + ".saving", c.copy, 0644);
        RemoveAbandonedSaves(f.shared, fit);
        EXPECT_TRUE(isLink(file));
        EXPECT_FALSE(QFileInfo::exists(f.missing));
        EXPECT_EQ(contents(f.secret), c.target);
        EXPECT_EQ(modeOf(f.secret), 0600u);
    }
}

} // namespace filelinkstest

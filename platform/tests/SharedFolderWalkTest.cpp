// Below a claimed data folder every path is walked from the data folder one level at a time: a
// link another user of the folder put in place of any folder is never entered, whichever way the
// file layer takes the path, and the refusal names the link. Outside, and for the data folder
// itself, a path leads where its links lead, as the user chose.
#include "platform/system/File.h"
#include "platform/system/SharedFolder.h"
#include "platform/system/SysError.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>

namespace sharedfolderwalktest {

using namespace plat;
using Access = File::Access;

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Everything in a folder, with its contents, to see that nothing there changed.
std::map<QString, QByteArray> contentsOf(const QString& folder)
{
    std::map<QString, QByteArray> all;
    for (const QString& name :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        all[name] =
            QFileInfo(folder + '/' + name).isDir() ? QByteArray("<folder>") : bytesOf(folder + '/' + name);
    return all;
}

// A data folder with a ward and its Temp folder, and beside it a user's private folder with a
// file and a copy a save of that user's own left there.
struct Walk : ::testing::Test
{
    QTemporaryDir dir;
    QString data = dir.path() + "/data";
    QString ward = data + "/ward";
    QString temp = ward + "/Temp";
    QString secret = dir.path() + "/private";
    SharedFolderClaim claim;

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(temp));
        ASSERT_TRUE(QDir().mkpath(secret));
        ASSERT_EQ(::chmod(secret.toLocal8Bit().constData(), 0700), 0);
        writeFile(secret + "/20240501_1.xml", "mine");
        writeFile(secret + "/letter.txt.saving", "half of my letter");
        claim.claim(data);
    }

    // Another user of the data folder puts a link to the private folder in place of a folder.
    void linkInPlaceOf(const QString& folder)
    {
        ASSERT_TRUE(QDir(folder).removeRecursively());
        ASSERT_EQ(::symlink(secret.toLocal8Bit().constData(), folder.toLocal8Bit().constData()), 0);
    }
};

// Each way of touching a path below the data folder, as the program's folders use them.
struct Use
{
    const char* what;
    std::function<int(const QString& folder)> act; // errno of the refusal, 0 when it went through
};

int errnoOf(DWORD error)
{
    return error == ERROR_STOPPED_ON_SYMLINK ? ELOOP : error == ERROR_FILE_INVALID ? ESTALE : int(error);
}

int fileError(File& file)
{
    return errnoOf(file.error());
}

const Use kUses[] = {
    {"a save makes a file",
     [](const QString& f) {
         File x;
         x.open(f + "/new.xml", Access::ReadWriteCreate);
         return fileError(x);
     }},
    {"a save rewrites a file",
     [](const QString& f) {
         File x;
         x.open(f + "/20240501_1.xml", Access::ReadWriteExisting);
         return fileError(x);
     }},
    {"a file is read",
     [](const QString& f) {
         File x;
         x.open(f + "/20240501_1.xml", Access::ReadShared);
         return fileError(x);
     }},
    {"a lock file is taken",
     [](const QString& f) {
         File x;
         x.open(f + "/Vantor.LCK", Access::ReadSharedCreate);
         return fileError(x);
     }},
    {"a file is written whole",
     [](const QString& f) {
         return WriteFileWhole(f + "/DUTY1.bmp", "bmp", 3) ? 0 : errnoOf(GetLastError());
     }},
    {"a report is made",
     [](const QString& f) {
         const int fd = CreateSharedFile(f + "/20240501-1.htm");
         if (fd >= 0)
             ::close(fd);
         return fd >= 0 ? 0 : errno;
     }},
    {"a folder is made in it", [](const QString& f) { return MakeSharedFolder(f + "/sub"); }},
    {"the folder is opened",
     [](const QString& f) {
         const int fd = OpenFolder(f);
         if (fd >= 0)
             ::close(fd);
         return fd >= 0 ? 0 : errno;
     }},
    {"the folder is opened to be made",
     [](const QString& f) {
         const int fd = OpenFolder(f, IfMissing::Make);
         if (fd >= 0)
             ::close(fd);
         return fd >= 0 ? 0 : errno;
     }},
    {"a file is removed", [](const QString& f) { return RemoveFile(f + "/20240501_1.xml"); }},
    {"a file is renamed",
     [](const QString& f) { return RenameFile(f + "/20240501_1.xml", f + "/20240501_1.xml.damaged"); }},
    {"a first save is marked",
     [](const QString& f) {
         MarkFirstSave(f + "/letter.txt");
         MarkFirstSave(f + "/new.xml");
         return ELOOP;
     }},
    {"left copies are cleared",
     [](const QString& f) {
         RemoveAbandonedSaves(f, [](const QString&, const QString&) { return CopyFit::Fits; });
         return ELOOP;
     }},
};

// The marks and the clearing refuse without a word.
bool saysNothing(const Use& use)
{
    return std::string(use.what) == "a first save is marked" ||
           std::string(use.what) == "left copies are cleared";
}

TEST_F(Walk, ALinkInPlaceOfAFolderBelowTheDataFolderIsNeverEnteredAndIsNamed)
{
    for (const QString& level : {temp, ward}) {
        SCOPED_TRACE(level.toStdString());
        linkInPlaceOf(level);
        const auto before = contentsOf(secret);
        for (const Use& use : kUses) {
            SCOPED_TRACE(use.what);
            SetRefusedLink(QString());
            EXPECT_EQ(use.act(temp), ELOOP);
            EXPECT_EQ(contentsOf(secret), before);
            if (RefusedLink().isEmpty())
                continue; // the marks and the clearing refuse without a word
            EXPECT_EQ(RefusedLink(), level);
            EXPECT_EQ(errorText(ERROR_STOPPED_ON_SYMLINK),
                      QStringLiteral("「%1」はリンクのため、使用できません。").arg(level));
        }
        ASSERT_EQ(::unlink(level.toLocal8Bit().constData()), 0);
        ASSERT_TRUE(QDir().mkpath(temp));
    }
}

// The same uses on real folders go through: the walk refuses links, nothing else.
TEST_F(Walk, RealFoldersBelowTheDataFolderWorkAsBefore)
{
    writeFile(temp + "/20240501_1.xml", "ward's");
    for (const Use& use : kUses) {
        SCOPED_TRACE(use.what);
        if (saysNothing(use))
            continue;
        if (std::string(use.what) == "a file is removed" || std::string(use.what) == "a file is renamed")
            writeFile(temp + "/20240501_1.xml", "ward's");
        EXPECT_EQ(use.act(temp), 0);
    }
    MarkFirstSave(temp + "/fresh.xml");
    EXPECT_TRUE(QFileInfo::exists(temp + "/fresh.xml.saving"));
    EXPECT_EQ(CopyBesideSize(temp + "/fresh.xml"), 0);
    writeFile(temp + "/letter.txt.saving", "half");
    EXPECT_EQ(RemoveAbandonedSaves(temp, nullptr), 2) << "both copies without a file went";
    EXPECT_FALSE(QFileInfo::exists(temp + "/letter.txt.saving"));
}

// The data folder itself may be reached through links, as its user chose it; below it the walk
// holds for either spelling of its path.
TEST_F(Walk, TheDataFolderItselfMayBeALinkAndBothSpellingsAreWalked)
{
    const QString alias = dir.path() + "/alias";
    ASSERT_EQ(::symlink(data.toLocal8Bit().constData(), alias.toLocal8Bit().constData()), 0);
    claim.claim(alias);
    File file;
    ASSERT_TRUE(file.open(alias + "/ward/Temp/x.xml", Access::ReadWriteCreate));
    file.close();
    EXPECT_TRUE(QFileInfo::exists(temp + "/x.xml"));

    linkInPlaceOf(temp);
    for (const QString& root : {alias, data}) {
        SCOPED_TRACE(root.toStdString());
        SetRefusedLink(QString());
        EXPECT_FALSE(file.open(root + "/ward/Temp/new.xml", Access::ReadWriteCreate));
        EXPECT_EQ(file.error(), ERROR_STOPPED_ON_SYMLINK);
        EXPECT_EQ(RefusedLink(), root + "/ward/Temp");
    }
    EXPECT_FALSE(QFileInfo::exists(secret + "/new.xml"));
}

// Outside every claimed data folder a path leads where its links lead: a folder the user chose.
TEST_F(Walk, OutsideTheClaimedFoldersLinksLeadWhereTheyLead)
{
    const QString chosen = dir.path() + "/chosen";
    ASSERT_EQ(::symlink(secret.toLocal8Bit().constData(), chosen.toLocal8Bit().constData()), 0);
    const int fd = OpenFolder(chosen, IfMissing::Make);
    EXPECT_GE(fd, 0);
    if (fd >= 0)
        ::close(fd);
    EXPECT_TRUE(WriteFileWhole(chosen + "/out.csv", "csv", 3));
    EXPECT_EQ(bytesOf(secret + "/out.csv"), QByteArray("csv"));

    // Given up, the claim no longer holds for the data folder either.
    linkInPlaceOf(temp);
    claim.claim(QString());
    File file;
    EXPECT_TRUE(file.open(temp + "/20240501_1.xml", Access::ReadShared));
}

// A link at a file's own name is refused as a link too, and named, wherever the file lies.
TEST_F(Walk, ALinkAtAFilesNameIsNamed)
{
    const QString lock = ward + "/Vantor.LCK";
    ASSERT_EQ(
        ::symlink((secret + "/20240501_1.xml").toLocal8Bit().constData(), lock.toLocal8Bit().constData()), 0);
    File file;
    EXPECT_FALSE(file.open(lock, Access::ReadSharedCreate));
    EXPECT_EQ(file.error(), ERROR_STOPPED_ON_SYMLINK);
    EXPECT_EQ(RefusedLink(), lock);

    const int folder = OpenFolder(ward);
    ASSERT_GE(folder, 0);
    SetRefusedLink(QString());
    EXPECT_FALSE(file.openIn(folder, "Vantor.LCK", Access::ReadWriteCreate));
    ::close(folder);
    EXPECT_EQ(file.error(), ERROR_STOPPED_ON_SYMLINK);
    // A file opened in a folder opened before is named by the folder's path as the system has it.
    EXPECT_EQ(RefusedLink(), QFileInfo(ward).canonicalFilePath() + "/Vantor.LCK");
    EXPECT_EQ(bytesOf(secret + "/20240501_1.xml"), QByteArray("mine"));
}

// Another user renames the data folder while it is claimed and puts something in its place: the
// walk never goes where the path leads now, nor into the renamed folder, and the refusal names the
// data folder, until the folder is claimed again. Put back, the folder is still refused: only a
// new claim, which the user makes knowingly, takes it again.
TEST_F(Walk, ADataFolderMovedAwayFromItsPathIsWalkedNoMoreUntilClaimedAgain)
{
    const QString renamed = data + ".real";
    const struct
    {
        const char* what;
        std::function<void()> putInItsPlace;
    } plantings[] = {
        {"a link to a private folder",
         [&] { ASSERT_EQ(::symlink(secret.toLocal8Bit().constData(), data.toLocal8Bit().constData()), 0); }},
        {"a folder of the same layout", [&] { ASSERT_TRUE(QDir().mkpath(temp)); }},
        {"nothing", [] {}},
    };
    for (const auto& planting : plantings) {
        SCOPED_TRACE(planting.what);
        claim.claim(data);
        ASSERT_EQ(::rename(data.toLocal8Bit().constData(), renamed.toLocal8Bit().constData()), 0);
        planting.putInItsPlace();
        writeFile(renamed + "/ward/Temp/20240501_1.xml", "ward's");
        const auto privateBefore = contentsOf(secret);
        const auto sharedBefore = contentsOf(renamed + "/ward/Temp");
        for (const Use& use : kUses) {
            SCOPED_TRACE(use.what);
            const int refusal = use.act(temp);
            if (!saysNothing(use))
                EXPECT_EQ(refusal, ESTALE);
            EXPECT_EQ(contentsOf(secret), privateBefore);
            EXPECT_EQ(contentsOf(renamed + "/ward/Temp"), sharedBefore);
            EXPECT_FALSE(QFileInfo::exists(data + "/ward/Temp/new.xml"));
        }
        EXPECT_EQ(errorText(ERROR_FILE_INVALID),
                  QStringLiteral(
                      "データフォルダ「%1」は、開いたときのフォルダではなくなりました（名前が変えられたか、"
                      "別のフォルダに置き換えられました）。病棟を開き直すまで、何も保存しません。")
                      .arg(data));

        // Put back, still refused; claimed again, walked again.
        ASSERT_TRUE(QFile::remove(data) || QDir(data).removeRecursively() || !QFileInfo::exists(data));
        ASSERT_EQ(::rename(renamed.toLocal8Bit().constData(), data.toLocal8Bit().constData()), 0);
        EXPECT_EQ(kUses[0].act(temp), ESTALE);
        claim.claim(data);
        EXPECT_EQ(kUses[0].act(temp), 0);
        EXPECT_TRUE(QFileInfo::exists(temp + "/new.xml"));
        ASSERT_TRUE(QFile::remove(temp + "/new.xml"));
    }
}

// The refusals of a moved data folder are told once: the first asks to be told, the others not,
// until the folder is claimed again and moves again. Refusals of other causes are always told.
TEST_F(Walk, AMovedDataFolderIsToldOnce)
{
    EXPECT_TRUE(TellOfMove()) << "nothing moved: a refusal of this kind has another cause";
    const QString renamed = data + ".real";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(::rename(data.toLocal8Bit().constData(), renamed.toLocal8Bit().constData()), 0);
        EXPECT_EQ(OpenFolder(temp), -1);
        EXPECT_EQ(errno, ESTALE);
        EXPECT_EQ(OpenFolder(ward), -1);
        EXPECT_TRUE(TellOfMove());
        EXPECT_FALSE(TellOfMove());
        EXPECT_FALSE(TellOfMove());
        ASSERT_EQ(::rename(renamed.toLocal8Bit().constData(), data.toLocal8Bit().constData()), 0);
        claim.claim(data);
    }
}

// A folder beside the data folder whose name begins with the data folder's is no folder of it: the
// user's links there lead where they lead.
TEST_F(Walk, AFolderBesideTheDataFolderWhoseNameBeginsWithItsNameIsOutsideIt)
{
    const QString beside = data + "2";
    ASSERT_TRUE(QDir().mkpath(beside));
    ASSERT_EQ(::symlink(secret.toLocal8Bit().constData(), (beside + "/chosen").toLocal8Bit().constData()), 0);
    EXPECT_FALSE(InSharedFolder(QFile::encodeName(beside)));
    EXPECT_TRUE(InSharedFolder(QFile::encodeName(data + "/x")));
    const int fd = OpenFolder(beside + "/chosen");
    EXPECT_GE(fd, 0) << "errno " << errno;
    if (fd >= 0)
        ::close(fd);
    EXPECT_TRUE(WriteFileWhole(beside + "/chosen/out.csv", "csv", 3));
    EXPECT_EQ(bytesOf(secret + "/out.csv"), QByteArray("csv"));
}

// Only the last level of a folder is made: a ward folder another user removed is not made again
// behind their back by a save into its Temp.
TEST_F(Walk, OnlyTheLastMissingLevelIsMade)
{
    ASSERT_TRUE(QDir(ward).removeRecursively());
    EXPECT_EQ(OpenFolder(temp, IfMissing::Make), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(MakeSharedFolder(temp), ENOENT);
    EXPECT_FALSE(QFileInfo::exists(ward));

    ASSERT_TRUE(QDir().mkpath(ward));
    const int fd = OpenFolder(temp, IfMissing::Make);
    EXPECT_GE(fd, 0);
    if (fd >= 0)
        ::close(fd);
    EXPECT_TRUE(QFileInfo(temp).isDir());
}

} // namespace sharedfolderwalktest

// Below a claimed data folder every path is walked from the data folder one level at a time: a
// link another user of the folder put in place of any folder is never entered, whichever way the
// file layer takes the path, and the refusal names the link. Outside, and for the data folder
// itself, a path leads where its links lead, as the user chose.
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

// Each use of temp is refused as moved away, and nothing changes in the private folder nor in
// `kept`, a folder of the share; `check` looks at what else must not change, after each use.
void expectEveryUseRefusedAsMoved(const QString& temp, const QString& secret, const QString& kept,
                                  const std::function<void()>& check)
{
    const auto privateBefore = contentsOf(secret);
    const auto keptBefore = contentsOf(kept);
    for (const Use& use : kUses) {
        SCOPED_TRACE(use.what);
        const int refusal = use.act(temp);
        if (!saysNothing(use)) {
            EXPECT_EQ(refusal, ESTALE);
        }
        EXPECT_EQ(contentsOf(secret), privateBefore);
        EXPECT_EQ(contentsOf(kept), keptBefore);
        check();
    }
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
// data folder. Put back, the folder is walked again, as it is when claimed again.
TEST_F(Walk, ADataFolderMovedAwayFromItsPathIsWalkedNoMoreUntilItsPathLeadsToItAgain)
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
    for (const bool claimedAgain : {false, true}) {
        for (const auto& planting : plantings) {
            SCOPED_TRACE(std::string(planting.what) + (claimedAgain ? ", claimed again" : ", put back"));
            ASSERT_EQ(::rename(data.toLocal8Bit().constData(), renamed.toLocal8Bit().constData()), 0);
            planting.putInItsPlace();
            writeFile(renamed + "/ward/Temp/20240501_1.xml", "ward's");
            expectEveryUseRefusedAsMoved(temp, secret, renamed + "/ward/Temp", [&] {
                EXPECT_FALSE(QFileInfo::exists(data + "/ward/Temp/new.xml"));
            });
            EXPECT_EQ(
                errorText(ERROR_FILE_INVALID),
                QStringLiteral("データフォルダ「%1」は、開いたときのフォルダではなくなりました（名前が変"
                               "えられたか、別のフォルダに置き換えられました）。元に戻されるか、病棟を開き"
                               "直すまで、そこには何も保存しません。")
                    .arg(data));

            ASSERT_TRUE(QFile::remove(data) || QDir(data).removeRecursively() || !QFileInfo::exists(data));
            ASSERT_EQ(::rename(renamed.toLocal8Bit().constData(), data.toLocal8Bit().constData()), 0);
            if (claimedAgain)
                claim.claim(data);
            EXPECT_EQ(kUses[0].act(temp), 0);
            EXPECT_TRUE(QFileInfo::exists(temp + "/new.xml"));
            ASSERT_TRUE(QFile::remove(temp + "/new.xml"));
        }
    }
}

// The refusals of a moved data folder are told once: the first asks to be told, the others not,
// until the folder's path leads to it again and it moves again. Refusals of other causes are
// always told.
TEST_F(Walk, AMovedDataFolderIsToldOncePerMove)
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
        const int fd = OpenFolder(temp);
        EXPECT_GE(fd, 0) << "put back: walked again";
        if (fd >= 0)
            ::close(fd);
        EXPECT_TRUE(TellOfMove());
    }
}

// A ward's folder claimed inside the data folder is held by its identity: what another user puts
// at its name (a copy, a link, nothing) takes no walk below the name, which names the ward's
// folder by what its claim calls it; put back, it is walked again.
TEST_F(Walk, AFolderClaimedInsideTheDataFolderIsHeldByItsIdentity)
{
    SharedFolderClaim wardClaim;
    ASSERT_EQ(wardClaim.claim(ward, QStringLiteral("病棟のフォルダ")), 0);
    const QString aside = ward + ".old";
    const struct
    {
        const char* what;
        std::function<void()> putInItsPlace;
    } plantings[] = {
        {"a copy", [&] { ASSERT_TRUE(QDir().mkpath(temp)); }},
        {"a link to the renamed folder",
         [&] { ASSERT_EQ(::symlink(aside.toLocal8Bit().constData(), ward.toLocal8Bit().constData()), 0); }},
        {"a link to a private folder",
         [&] { ASSERT_EQ(::symlink(secret.toLocal8Bit().constData(), ward.toLocal8Bit().constData()), 0); }},
        {"nothing", [] {}},
    };
    for (const auto& planting : plantings) {
        SCOPED_TRACE(planting.what);
        ASSERT_EQ(::rename(ward.toLocal8Bit().constData(), aside.toLocal8Bit().constData()), 0);
        planting.putInItsPlace();
        const bool copy = QFileInfo(ward).isDir() && !QFileInfo(ward).isSymLink();
        expectEveryUseRefusedAsMoved(temp, secret, aside + "/Temp", [&] {
            if (copy) {
                EXPECT_EQ(contentsOf(temp), (std::map<QString, QByteArray>{}));
            } else {
                EXPECT_FALSE(QFileInfo(ward).isDir() && !QFileInfo(ward).isSymLink()) << "nothing made";
            }
        });
        EXPECT_EQ(RefusedPath(), ward);
        EXPECT_TRUE(
            errorText(ERROR_FILE_INVALID).startsWith(QStringLiteral("病棟のフォルダ「%1」は、").arg(ward)))
            << errorText(ERROR_FILE_INVALID).toStdString();
        EXPECT_EQ(WhereClaimedFolderStands(ward).path, aside);

        ASSERT_TRUE(QFile::remove(ward) || QDir(ward).removeRecursively() || !QFileInfo::exists(ward));
        ASSERT_EQ(::rename(aside.toLocal8Bit().constData(), ward.toLocal8Bit().constData()), 0);
        EXPECT_EQ(kUses[0].act(temp), 0) << "put back: walked again";
        ASSERT_TRUE(QFile::remove(temp + "/new.xml"));
    }
    // The data folder moved takes the ward's folder with it, and the refusal names the data folder.
    ASSERT_EQ(::rename(data.toLocal8Bit().constData(), (data + ".real").toLocal8Bit().constData()), 0);
    EXPECT_EQ(kUses[0].act(temp), ESTALE);
    EXPECT_EQ(RefusedPath(), data);
    EXPECT_EQ(WhereClaimedFolderStands(ward).path, data + ".real/ward");
}

// While the user keeps what was typed in the folder as it was opened, the walks below it start
// there wherever it stands, and only below it; a folder taken away stands nowhere.
TEST_F(Walk, AHeldFolderIsWorkedInWhereItStandsOnlyWhileTheUserKeepsWorkThere)
{
    SharedFolderClaim wardClaim;
    ASSERT_EQ(wardClaim.claim(ward, QStringLiteral("病棟のフォルダ")), 0);
    const QString renamed = data + ".real";
    ASSERT_EQ(::rename(data.toLocal8Bit().constData(), renamed.toLocal8Bit().constData()), 0);
    ASSERT_TRUE(QDir().mkpath(temp));
    {
        const HeldFolderScope there(ward);
        EXPECT_EQ(kUses[0].act(temp), 0);
        EXPECT_EQ(MakeSharedFolder(data + "/common"), ESTALE) << "only below the held folder";
    }
    EXPECT_TRUE(QFileInfo::exists(renamed + "/ward/Temp/new.xml"));
    EXPECT_FALSE(QFileInfo::exists(temp + "/new.xml"));
    EXPECT_FALSE(QFileInfo::exists(data + "/common"));
    EXPECT_EQ(kUses[0].act(temp), ESTALE);

    ASSERT_TRUE(QDir(renamed).removeRecursively());
    EXPECT_TRUE(WhereClaimedFolderStands(ward).gone);
    EXPECT_EQ(WhereClaimedFolderStands(ward).path, QString());
    EXPECT_TRUE(WhereClaimedFolderStands(data + "/unclaimed").gone);
}

// Claimed inside the data folder, a folder is reached without a link: a link at its name is named.
TEST_F(Walk, AFolderInsideTheDataFolderIsClaimedOnlyThroughNoLink)
{
    linkInPlaceOf(ward);
    SharedFolderClaim wardClaim;
    SetRefusedLink(QString());
    EXPECT_EQ(wardClaim.claim(ward), ELOOP);
    EXPECT_EQ(RefusedLink(), ward);
    EXPECT_EQ(kUses[0].act(temp), ELOOP);
    EXPECT_EQ(contentsOf(secret).count("new.xml"), 0u);
}

// The user renamed the claimed folder: held under its new name, as long as that name leads to it.
TEST_F(Walk, AClaimedFolderFollowsItsRenameByTheUser)
{
    SharedFolderClaim wardClaim;
    ASSERT_EQ(wardClaim.claim(ward), 0);
    const QString renamed = data + "/ward2";
    ASSERT_EQ(::rename(ward.toLocal8Bit().constData(), renamed.toLocal8Bit().constData()), 0);
    EXPECT_FALSE(wardClaim.follow(data + "/elsewhere"));
    ASSERT_TRUE(QDir().mkpath(data + "/elsewhere"));
    EXPECT_FALSE(wardClaim.follow(data + "/elsewhere")) << "another folder";
    EXPECT_TRUE(wardClaim.follow(renamed));
    EXPECT_EQ(kUses[0].act(renamed + "/Temp"), 0);
    EXPECT_TRUE(QFileInfo::exists(renamed + "/Temp/new.xml"));
}

// The data folder claimed again as its path leads now rules every path below it while that claim
// lives, the ward's folder claimed before it too; once it ends, the ward's folder is held again.
TEST_F(Walk, TheLatestClaimRulesThePathsItHolds)
{
    SharedFolderClaim wardClaim;
    ASSERT_EQ(wardClaim.claim(ward), 0);
    const QString aside = ward + ".old";
    ASSERT_EQ(::rename(ward.toLocal8Bit().constData(), aside.toLocal8Bit().constData()), 0);
    ASSERT_TRUE(QDir().mkpath(temp));
    {
        SharedFolderClaim asItLeadsNow;
        asItLeadsNow.claim(data);
        EXPECT_EQ(kUses[0].act(temp), 0);
        EXPECT_TRUE(QFileInfo::exists(temp + "/new.xml"));
    }
    EXPECT_EQ(kUses[2].act(temp), ESTALE);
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

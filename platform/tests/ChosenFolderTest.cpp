// A folder the user chose outside the data folder is reached as its path leads, but through a link
// only where nobody but the superuser and the user may change it: a link in a folder of the group,
// a sticky folder or another user's folder is refused and named, at any level, and nothing is made
// where it leads.
#include "platform/system/ChosenFolder.h"
#include "platform/system/Refusal.h"
#include "testing/OtherUser.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {
void PrintTo(const FolderIdentity& identity, std::ostream* os)
{
    *os << "device " << identity.device << " inode " << identity.inode;
}
} // namespace plat

namespace chosenfoldertest {

using namespace plat;

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

std::optional<FolderIdentity> identityAt(const QString& path)
{
    struct stat st = {};
    if (::stat(native(path).constData(), &st) != 0)
        return std::nullopt;
    return FolderIdentity{st.st_dev, st.st_ino};
}

// What opening the path gave: the folder reached, or the errno and the path refused.
struct Opened
{
    std::optional<FolderIdentity> folder;
    int error = 0;
    std::string refused;
};

Opened open(const QString& path, IfMissing ifMissing = IfMissing::Fail)
{
    SetRefusedPath(QString());
    const int fd = OpenChosenFolder(path, ifMissing);
    Opened opened;
    if (fd < 0) {
        opened.error = errno;
        opened.refused = RefusedPath().toStdString();
        return opened;
    }
    opened.folder = IdentityOf(fd);
    ::close(fd);
    return opened;
}

// Beside one another in a folder of the test's own: a folder of the user's (0755), the group's
// share (2775), a sticky folder everybody may write (1777, as /tmp), another user's folder (0755),
// and the user's private folder that the links lead to.
struct ChosenFolderTest : ::testing::Test
{
    QTemporaryDir dir;
    QString own = dir.path() + "/own";
    QString share = dir.path() + "/share";
    QString sticky = dir.path() + "/sticky";
    QString theirs = dir.path() + "/theirs";
    QString target = dir.path() + "/private";

    void SetUp() override
    {
        for (const QString& folder : {own, share, sticky, theirs, target + "/sub"})
            ASSERT_TRUE(QDir().mkpath(folder));
        // The other user reaches its own folder through the test's.
        ASSERT_EQ(::chmod(native(dir.path()).constData(), 0711), 0);
        ASSERT_EQ(::chmod(native(own).constData(), 0755), 0);
        ASSERT_EQ(::chmod(native(target).constData(), 0700), 0);
        ASSERT_TRUE(vtest::shareWithOtherUser(share));
        ASSERT_EQ(::chmod(native(sticky).constData(), 01777), 0);
        if (geteuid() == 0) {
            ASSERT_EQ(::chown(native(theirs).constData(), vtest::kOtherUser, vtest::kOtherGroup), 0);
        }
    }

    bool link(const QString& to, const QString& at)
    {
        return ::symlink(native(to).constData(), native(at).constData()) == 0;
    }
};

TEST_F(ChosenFolderTest, ALinkIsFollowedOnlyWhereNobodyButTheUserAndTheSuperuserMayChangeIt)
{
    const struct
    {
        const char* what;
        std::function<bool()> plant;
        QString path;
        QString reached; // the folder the path leads to; empty when refused
        int error;
        QString refused;
    } cases[] = {
        {"a link in the user's own folder", [&] { return link(target, own + "/link"); }, own + "/link",
         target, 0, QString()},
        {"a relative link climbing out of the user's folder",
         [&] { return link("../private/sub", own + "/relative"); }, own + "/relative", target + "/sub", 0,
         QString()},
        {"a link the other user put in the group's share",
         [&] { return vtest::plantLinkAsOtherUser(target, share + "/export"); }, share + "/export", QString(),
         ELOOP, share + "/export"},
        {"a link of the user's own in the group's share, which any member may replace",
         [&] { return link(target, share + "/mine"); }, share + "/mine", QString(), ELOOP, share + "/mine"},
        {"a link in a sticky folder everybody may write", [&] { return link(target, sticky + "/link"); },
         sticky + "/link", QString(), ELOOP, sticky + "/link"},
        {"a link at a level above the folder", [&] { return link(target, share + "/above"); },
         share + "/above/sub", QString(), ELOOP, share + "/above"},
        {"a link the user's folder holds leading through one of the share",
         [&] { return link(target, share + "/next") && link("../share/next", own + "/chain"); },
         own + "/chain", QString(), ELOOP, share + "/next"},
        {"a link that leads to itself", [&] { return link("loop", own + "/loop"); }, own + "/loop", QString(),
         ELOOP, own + "/loop"},
        {"a file on the way",
         [&] {
             QFile file(own + "/file");
             return file.open(QIODevice::WriteOnly);
         },
         own + "/file/sub", QString(), ENOTDIR, own + "/file"},
        {"a missing level", [] { return true; }, own + "/missing/sub", QString(), ENOENT, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.plant());
        const Opened opened = open(c.path);
        if (!c.reached.isEmpty()) {
            EXPECT_EQ(opened.error, 0) << opened.refused;
            EXPECT_EQ(opened.folder, identityAt(c.reached));
            continue;
        }
        EXPECT_FALSE(opened.folder.has_value());
        EXPECT_EQ(opened.error, c.error);
        EXPECT_EQ(opened.refused, c.refused.toStdString());
    }
}

TEST_F(ChosenFolderTest, ALinkInAnotherUsersFolderIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only the superuser gives a folder to another user";
    ASSERT_TRUE(vtest::asOtherUser([&] { return link(target, theirs + "/link"); }));
    const Opened opened = open(theirs + "/link");
    EXPECT_EQ(opened.error, ELOOP);
    EXPECT_EQ(opened.refused, (theirs + "/link").toStdString());
}

// The last level is made as a folder of the share, never where a link leads.
TEST_F(ChosenFolderTest, TheLastLevelIsMadeInTheShareButNeverThroughALink)
{
    const Opened made = open(share + "/new", IfMissing::Make);
    ASSERT_EQ(made.error, 0) << made.refused;
    EXPECT_EQ(made.folder, identityAt(share + "/new"));
    struct stat st = {};
    ASSERT_EQ(::stat(native(share + "/new").constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 02070, 02070u) << "the group's, as the share";

    ASSERT_TRUE(vtest::plantLinkAsOtherUser(target + "/made", share + "/dangling"));
    const Opened refused = open(share + "/dangling", IfMissing::Make);
    EXPECT_EQ(refused.error, ELOOP);
    EXPECT_EQ(refused.refused, (share + "/dangling").toStdString());
    EXPECT_FALSE(QFileInfo::exists(target + "/made"));
    EXPECT_EQ(open(own + "/missing", IfMissing::Fail).error, ENOENT);
    EXPECT_FALSE(QFileInfo::exists(own + "/missing"));
}

} // namespace chosenfoldertest

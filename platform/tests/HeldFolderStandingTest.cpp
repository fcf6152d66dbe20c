// Where a claimed folder stands once its path leads elsewhere, and whether the user reaches it by
// the path the program would name: a folder taken away is gone, one beyond the system's path limit
// still stands, one inside a folder the user may not enter is not reached. Names shown in boxes
// have their control characters escaped, and a path below a folder the user keeps work in is named
// where that folder stands.
#include "platform/system/SharedFolder.h"
#include "platform/system/ShownPath.h"
#include "testing/DeepFolder.h"
#include "testing/OtherUser.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace heldfolderstandingtest {

using namespace plat;

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// A data folder with a ward, in a folder the other user may pass through.
struct Standing : ::testing::Test
{
    QTemporaryDir dir;
    QString data = dir.path() + "/data";
    QString ward = data + "/ward";
    SharedFolderClaim dataClaim, wardClaim;

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(ward + "/Temp"));
        for (const QString& folder : {dir.path(), data, ward})
            ASSERT_EQ(::chmod(native(folder).constData(), 0755), 0);
        ASSERT_EQ(dataClaim.claim(data), 0);
        ASSERT_EQ(wardClaim.claim(ward, QStringLiteral("病棟のフォルダ")), 0);
    }
};

// Moved into a chain of folders whose path is longer than the system names: the folder still
// stands, it is named where it stands, and it is reached there.
TEST_F(Standing, AFolderBeyondThePathLimitStillStandsAndIsNamed)
{
    vtest::DeepFolder deep(dir.path());
    ASSERT_GE(deep.bottom(), 0);
    ASSERT_GT(native(deep.path()).size(), PATH_MAX);
    const int top = ::open(native(dir.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::renameat(top, "data", deep.bottom(), "data"), 0);

    const FolderStanding standing = WhereClaimedFolderStands(ward);
    EXPECT_FALSE(standing.gone);
    EXPECT_EQ(standing.path, deep.path() + "/data/ward");
    EXPECT_TRUE(standing.reached);
    {
        const HeldFolderScope there(ward);
        EXPECT_EQ(WhereHeldPathStands(ward + "/Temp/20040201_1.xml"),
                  deep.path() + "/data/ward/Temp/20040201_1.xml");
    }
    EXPECT_EQ(::renameat(deep.bottom(), "data", top, "data"), 0);
    ::close(top);
}

// Where another member may put the folder the ward was opened in, and whether the user reaches it
// there by the path named.
TEST_F(Standing, AFolderIsReachedOnlyWhereTheUserMayGoByThePathNamed)
{
    const QString open = dir.path() + "/open";
    const QString closed = dir.path() + "/private";
    ASSERT_TRUE(QDir().mkpath(open));
    ASSERT_TRUE(QDir().mkpath(closed));
    ASSERT_EQ(::chmod(native(open).constData(), 0755), 0);
    // Another member's own folder: the superuser's, as the user stands in for another; run as an
    // ordinary user, a folder its owner may not pass through either.
    ASSERT_EQ(::chmod(native(closed).constData(), geteuid() == 0 ? 0700 : 0), 0);
    const struct
    {
        const char* what;
        QString to; // where the ward's folder is moved
        bool reached;
    } cases[] = {
        {"renamed beside", data + "/ward.moved", true},
        {"into an open folder", open + "/ward", true},
        {"into another member's private folder", closed + "/ward", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.reached) {
            ASSERT_EQ(::chmod(native(closed).constData(), 0700), 0);
        }
        ASSERT_EQ(::rename(native(ward).constData(), native(c.to).constData()), 0);
        if (!c.reached) {
            ASSERT_EQ(::chmod(native(closed).constData(), geteuid() == 0 ? 0700 : 0), 0);
        }
        FolderStanding standing;
        {
            const vtest::FilesAsOtherUser user;
            standing = WhereClaimedFolderStands(ward);
        }
        EXPECT_FALSE(standing.gone);
        EXPECT_EQ(standing.path, c.to) << "named where it stands";
        EXPECT_EQ(standing.reached, c.reached);
        ASSERT_EQ(::chmod(native(closed).constData(), 0700), 0);
        ASSERT_EQ(::rename(native(c.to).constData(), native(ward).constData()), 0);
    }
}

// Taken away, the folder is gone, and a path below it is named as it was given.
TEST_F(Standing, AFolderTakenAwayIsGone)
{
    ASSERT_TRUE(QDir(ward).removeRecursively());
    const FolderStanding standing = WhereClaimedFolderStands(ward);
    EXPECT_TRUE(standing.gone);
    EXPECT_FALSE(standing.reached);
    const HeldFolderScope there(ward);
    EXPECT_EQ(WhereHeldPathStands(ward + "/20040201.xml"), ward + "/20040201.xml");
}

// Inside the scope the user keeps work in, a path below the folder is named where the folder stands;
// outside it, and for a path beside it, as given.
TEST_F(Standing, APathBelowTheHeldFolderIsNamedWhereTheFolderStands)
{
    const QString moved = dir.path() + "/data.moved";
    ASSERT_EQ(::rename(native(data).constData(), native(moved).constData()), 0);
    EXPECT_EQ(ShownPath(ward + "/20040201.xml"), ward + "/20040201.xml");
    {
        const HeldFolderScope there(ward);
        EXPECT_EQ(ShownPath(ward + "/20040201.xml"), moved + "/ward/20040201.xml");
        EXPECT_EQ(ShownPath(ward), moved + "/ward");
        EXPECT_EQ(ShownPath(data + "/common"), data + "/common");
        EXPECT_EQ(ShownPath(ward + "x/a.xml"), ward + "x/a.xml");
    }
    ASSERT_EQ(::rename(native(moved).constData(), native(data).constData()), 0);
}

// Every control character of a name is shown escaped, so a name never writes lines of its own.
TEST(ShownPathTest, ControlCharactersAreShownEscaped)
{
    const struct
    {
        QString path, shown;
    } cases[] = {
        {QStringLiteral("/共有/データ"), QStringLiteral("/共有/データ")},
        {QStringLiteral("/d/x\n\nは元の場所です。"), QStringLiteral("/d/x\\n\\nは元の場所です。")},
        {QStringLiteral("/d/a\rb\tc"), QStringLiteral("/d/a\\rb\\tc")},
        {QStringLiteral("/d/\x1b[31m"), QStringLiteral("/d/\\x1b[31m")},
        {QStringLiteral("/d/a") + QChar(0x7F) + QChar(0x85), QStringLiteral("/d/a\\x7f\\x85")},
        {QStringLiteral("/d/") + QChar(0x202E) + QStringLiteral("lmx.exe"),
         QStringLiteral("/d/\\u202elmx.exe")},
        {QStringLiteral("/d/a") + QChar(0x2028) + QStringLiteral("b"), QStringLiteral("/d/a\\u2028b")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShownPath(c.path), c.shown) << c.path.toStdString();
}

} // namespace heldfolderstandingtest

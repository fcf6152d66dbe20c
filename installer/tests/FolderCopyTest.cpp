// Folder copies land whole or not at all and never write over anything; renames keep what was
// in the way under a dated name.
#include "installer/FolderCopy.h"
#include "installer/tests/InstallerFixture.h"
#include "testing/FileFaults.h"

#include <QFileInfo>

#include <sys/stat.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace foldercopytest {

namespace {

using namespace insttest;
using ristow::FolderResult;

// Gives each test its own temporary folder with a freshly built source tree, so that a test may
// move or spoil the source without touching the next one. The tests hand paths below that folder
// to the copy and rename functions, then judge the result on disk: by the list of entries, by file
// contents and by the marker text that tells one data folder from another.
class FolderCopyTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on
        // a half-built source.
        ASSERT_TRUE(dir.isValid());
        source = dir.filePath(QStringLiteral("source"));
        ASSERT_TRUE(makeDataFolder(source, QStringLiteral("source")));
        // The two edge sizes: a file with no bytes, which a copy must still create, and one of 200
        // * 1024 = 204800 bytes, which shows a loss after the first block if the copy works in
        // blocks.
        ASSERT_TRUE(writeFile(source + QStringLiteral("/common/空.txt"), QByteArray()));
        ASSERT_TRUE(writeFile(source + QStringLiteral("/common/大きい.bin"), QByteArray(200 * 1024, '\x5a')));
    }
    // A file that cannot be opened reads as "<missing>", so it is not mistaken for the empty file.
    QByteArray bytes(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
    QString source;
};

TEST_F(FolderCopyTest, ACopyHoldsEveryFolderAndFileByteForByte)
{
    // Neither a nor a/b exists yet, so the copy has to make the parents of its target too.
    const QString target = dir.filePath(QStringLiteral("a/b/コピー"));
    const auto outcome = ristow::copyFolder(source, target);
    ASSERT_EQ(outcome.result, FolderResult::Done) << outcome.error.toStdString();
    EXPECT_EQ(entriesBelow(target), entriesBelow(source));
    for (const QString& file : {QStringLiteral("common/marker.txt"), QStringLiteral("common/空.txt"),
                                QStringLiteral("common/大きい.bin"), QStringLiteral("病棟/Duties.xml")})
        EXPECT_EQ(bytes(target + u'/' + file), bytes(source + u'/' + file)) << file.toStdString();
    // The copy is open to whoever the user's folders are open to, as a folder made there is.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("made"))));
    // The yardstick is a folder made by the same process under the same umask, not a fixed mode. A
    // copy left with private rights such as 0700 would differ from it under a usual umask.
    EXPECT_EQ(QFileInfo(target).permissions(), QFileInfo(dir.filePath(QStringLiteral("made"))).permissions());
    EXPECT_EQ(QFileInfo(target + QStringLiteral("/common")).permissions(),
              QFileInfo(dir.filePath(QStringLiteral("made"))).permissions());
    // Nothing but the copy is left beside it.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("a/b")))
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("コピー")});
}

TEST_F(FolderCopyTest, ACopyNeverWritesOverWhatExists)
{
    // What is in the way here is a plain file, and it gets the result TargetExists, distinct from
    // Failed.
    const QString target = dir.filePath(QStringLiteral("there"));
    ASSERT_TRUE(writeFile(target, "a file"));
    EXPECT_EQ(ristow::copyFolder(source, target).result, FolderResult::TargetExists);
    EXPECT_EQ(bytes(target), QByteArray("a file"));
}

TEST_F(FolderCopyTest, AFailedCopyLeavesNothingBehind)
{
    const QString fifo = source + QStringLiteral("/common/pipe");
    const struct
    {
        const char* what;
        // An ASSERT inside such a lambda leaves only the lambda, not the test. The disk case has
        // nothing to arrange because its fault must last just as long as the copy.
        std::function<void()> arrange;
        std::function<void()> undo;
        const char* told;
    } cases[] = {
        {"a full disk", [] {}, [] {}, "書き込めません"},
        {"an entry that is neither folder nor file",
         [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0); },
         [&] { QFile::remove(fifo); }, "pipe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        const QString target = dir.filePath(QStringLiteral("out/Data"));
        ristow::FolderOutcome outcome;
        if (std::string(c.what) == "a full disk") {
            // The fault ends with this block, before the undo and the checks touch the disk.
            vtest::NoFileWrites fullDisk;
            outcome = ristow::copyFolder(source, target);
        } else {
            outcome = ristow::copyFolder(source, target);
        }
        // Undone before the checks, so the pipe does not stay in the source for a later case.
        c.undo();
        EXPECT_EQ(outcome.result, FolderResult::Failed);
        EXPECT_TRUE(outcome.error.contains(QString::fromUtf8(c.told))) << outcome.error.toStdString();
        // Looks below out and not just at out/Data, so a partly filled folder beside the target
        // would count as well. Whether out itself remains is left open.
        EXPECT_TRUE(entriesBelow(dir.filePath(QStringLiteral("out"))).isEmpty());
    }
}

TEST_F(FolderCopyTest, AFolderIsNeverCopiedIntoItself)
{
    const QStringList before = entriesBelow(source);
    // Through the link, link/new lies inside the source although its path does not begin with the
    // source's path; comparing the path texts alone would let it pass.
    ASSERT_TRUE(QFile::link(source, dir.filePath(QStringLiteral("link"))));
    for (const QString& target :
         {source + QStringLiteral("/common/コピー"), source + QStringLiteral("/new/deeper/Data"),
          dir.filePath(QStringLiteral("link/new"))}) {
        SCOPED_TRACE(target.toStdString());
        const auto outcome = ristow::copyFolder(source, target);
        EXPECT_EQ(outcome.result, FolderResult::Failed);
        EXPECT_TRUE(outcome.error.contains(target)) << outcome.error.toStdString();
        // The second target has missing parents, so this also shows that the refusal comes without
        // leaving new or new/deeper in the source.
        EXPECT_EQ(entriesBelow(source), before);
    }
    // A folder beside it whose name begins the same is no folder inside it.
    EXPECT_EQ(ristow::copyFolder(source, source + QStringLiteral("2")).result, FolderResult::Done);
}

TEST_F(FolderCopyTest, AMissingSourceOrAFileIsNoFolderToCopy)
{
    // A missing source is a failure for a copy, whereas a rename answers it with NothingToDo.
    for (const QString& from :
         {dir.filePath(QStringLiteral("nothing")), source + QStringLiteral("/common/marker.txt")}) {
        const auto outcome = ristow::copyFolder(from, dir.filePath(QStringLiteral("out")));
        EXPECT_EQ(outcome.result, FolderResult::Failed);
        EXPECT_TRUE(outcome.error.contains(from));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("out"))));
    }
}

TEST_F(FolderCopyTest, ARenameMovesWhatIsInTheWayAsideAndBackWhenItFails)
{
    const QString target = dir.filePath(QStringLiteral("サンプル"));
    QString aside;
    EXPECT_EQ(
        ristow::renameFolder(dir.filePath(QStringLiteral("none")), target, QStringLiteral("20250101"), &aside)
            .result,
        FolderResult::NothingToDo);
    EXPECT_TRUE(aside.isEmpty());

    ASSERT_TRUE(makeDataFolder(target, QStringLiteral("old")));
    EXPECT_EQ(ristow::renameFolder(source, target, QStringLiteral("20250101"), &aside).result,
              FolderResult::Done);
    // The name handed back is the bare folder name, not a path; it has to be joined to the parent
    // folder to be used.
    EXPECT_EQ(aside, QStringLiteral("サンプル_20250101"));
    EXPECT_EQ(readMarker(target), QStringLiteral("source"));
    EXPECT_EQ(readMarker(dir.filePath(aside)), QStringLiteral("old"));
    EXPECT_FALSE(QFileInfo::exists(source));

    // A rename that cannot be done (a folder into itself) puts the folder in the way back.
    const QString inner = target + QStringLiteral("/common/サンプル");
    // Nothing exists at inner yet, so this is the plain failure with no folder to move aside. The
    // next call repeats it with one in the way.
    EXPECT_EQ(ristow::renameFolder(target, inner, QStringLiteral("20250101")).result, FolderResult::Failed);
    ASSERT_TRUE(makeDataFolder(inner, QStringLiteral("inner")));
    const auto refused = ristow::renameFolder(target, inner, QStringLiteral("20250101"), &aside);
    EXPECT_EQ(refused.result, FolderResult::Failed);
    EXPECT_TRUE(refused.error.contains(target)) << refused.error.toStdString();
    EXPECT_EQ(readMarker(inner), QStringLiteral("inner"));
    EXPECT_EQ(readMarker(target), QStringLiteral("source"));
    // With the marker back at inner, the absence of the dated name shows that the folder was moved
    // back and not copied.
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/common/サンプル_20250101")));
}

} // namespace

} // namespace foldercopytest

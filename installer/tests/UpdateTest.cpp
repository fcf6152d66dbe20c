// The update actions: the old data folder carried over to the new place, the new samples put
// beside it, and the sample folders renamed when the update ends, finished or undone.
#include "installer/tests/InstallerFixture.h"

#include <QDate>
#include <QFileInfo>

// A namespace of its own: the test files of an area compile together as one unit.
namespace updatetest {

namespace {

using namespace insttest;

class UpdateTest : public InstallerTest
{
  protected:
    // Year, month and day as eight digits without separators, the form in which the dated sample
    // name is expected.
    QString today() const { return QDate::currentDate().toString(u"yyyyMMdd"); }
};

// UpdateFolder names the old data folder and DataFolder the new one. The new samples wait beside
// the old data folder as サンプルA and must end up beside the new one under that same name.
TEST_F(UpdateTest, UpdateInstallCarriesTheOldDataFolderExactlyToTheNewOne)
{
    const struct
    {
        const char* what;
        // Both are relative to the temporary root, so "inst/..." lies in the fixture's
        // installation folder and "old/..." and "new/..." lie beside it.
        QString oldFolder, newFolder;
        bool newExists;
    } cases[] = {
        {"another place and name", QStringLiteral("old/Data"), QStringLiteral("new/病棟データ"), false},
        {"the same place, another name", QStringLiteral("inst/Data"), QStringLiteral("inst/Data2"), false},
        {"a new folder that exists", QStringLiteral("old/Data"), QStringLiteral("new/Data"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(fresh());
        const QString oldData = root + u'/' + c.oldFolder, newData = root + u'/' + c.newFolder;
        // The parent is the path up to the last slash: "old/Data" gives "old". The samples are
        // looked for there and not in the data folder itself.
        const QString oldParent = oldData.left(oldData.lastIndexOf(u'/'));
        const QString newParent = newData.left(newData.lastIndexOf(u'/'));
        ASSERT_TRUE(makeDataFolder(oldData, QStringLiteral("old data")));
        ASSERT_TRUE(makeDataFolder(oldParent + QStringLiteral("/サンプルA"), QStringLiteral("new sample")));
        if (c.newExists) {
            ASSERT_TRUE(makeDataFolder(newData, QStringLiteral("new data")));
        }
        setText(u"UpdateFolder", oldData);
        setText(u"DataFolder", newData);
        ASSERT_EQ(run(&UpdateInstall), ristow::kSuccess) << saidText();
        // A new data folder that exists keeps its own content; the samples are still expected
        // beside it in that case.
        EXPECT_EQ(readMarker(newData), QString::fromLatin1(c.newExists ? "new data" : "old data"));
        // The old folder has to survive, since the update copies the data and does not move it.
        EXPECT_EQ(readMarker(oldData), QStringLiteral("old data"));
        EXPECT_EQ(readMarker(newParent + QStringLiteral("/サンプルA")), QStringLiteral("new sample"));
        // Nothing else lands beside the new data folder, such as the old one under its own name.
        if (oldParent != newParent) {
            // The two entries are the data folder and サンプルA. The count is skipped where both
            // parents are the installation folder, because Setup and the old data folder lie there
            // too.
            EXPECT_EQ(
                QDir(newParent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2);
        }
        // fresh() resets the settings store and the installation folder but not these two, and a
        // new folder left behind would change what the next case finds.
        QDir(root + QStringLiteral("/old")).removeRecursively();
        QDir(root + QStringLiteral("/new")).removeRecursively();
    }
}

TEST_F(UpdateTest, UpdateInstallInPlaceCopiesNothing)
{
    const QString data = install + QStringLiteral("/Data");
    ASSERT_TRUE(makeDataFolder(data, QStringLiteral("data")));
    ASSERT_TRUE(makeDataFolder(install + QStringLiteral("/サンプルA"), QStringLiteral("new sample")));
    setText(u"UpdateFolder", data);
    setText(u"DataFolder", data);
    const QStringList before = entriesBelow(root);
    EXPECT_EQ(run(&UpdateInstall), ristow::kSuccess);
    // The sample keeps the name サンプルA here; giving it its final name is left to UpdateCommit or
    // UpdateRollback.
    EXPECT_EQ(entriesBelow(root), before);
    // Written with a trailing slash, the same folder is still the same.
    setText(u"DataFolder", data + u'/');
    EXPECT_EQ(run(&UpdateInstall), ristow::kSuccess);
    EXPECT_EQ(entriesBelow(root), before);
}

TEST_F(UpdateTest, UpdateInstallRefusesBeforeCopyingAnything)
{
    const QString oldData = root + QStringLiteral("/old/Data"), newData = root + QStringLiteral("/new/Data");
    const struct
    {
        const char* what;
        // These two flags say which parts of the old place are built, so that a case lacks just
        // the part it is about.
        bool oldFolder, newSample;
        // The overlong case adds 256 characters to the root, which exceeds 255 however short the
        // root is. The last case points into the old data folder, where the copy would become part
        // of its own source.
        QString dataFolder;
        plat::DWORD type;
    } cases[] = {
        {"no old data folder", false, true, newData, plat::REG_SZ},
        {"no new sample beside the old data", true, false, newData, plat::REG_SZ},
        {"DataFolder expandable", true, true, newData, plat::REG_EXPAND_SZ},
        {"DataFolder over 255 characters", true, true, root + u'/' + QString(256, u'n'), plat::REG_SZ},
        {"the new data folder inside the old one", true, true, oldData + QStringLiteral("/new"),
         plat::REG_SZ},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(fresh());
        // fresh() does not reach this folder. A サンプルA left from the round before would give the
        // case without a new sample exactly what it must lack.
        QDir(root + QStringLiteral("/old")).removeRecursively();
        if (c.oldFolder) {
            ASSERT_TRUE(makeDataFolder(oldData, QStringLiteral("old data")));
        }
        if (c.newSample) {
            ASSERT_TRUE(
                makeDataFolder(root + QStringLiteral("/old/サンプルA"), QStringLiteral("new sample")));
        }
        setText(u"UpdateFolder", oldData);
        setText(u"DataFolder", c.dataFolder, c.type);
        const QStringList before = entriesBelow(root);
        EXPECT_EQ(run(&UpdateInstall), ristow::kInstallFailure);
        EXPECT_EQ(entriesBelow(root), before);
        EXPECT_FALSE(said.isEmpty());
    }
}

TEST_F(UpdateTest, UpdateInstallFailsWhereTheNewFolderCannotBeWritten)
{
    const QString oldData = root + QStringLiteral("/old/Data");
    // The old data and the sample are both complete, so the target is the one thing that can make
    // the update fail.
    ASSERT_TRUE(makeDataFolder(oldData, QStringLiteral("old data")));
    ASSERT_TRUE(makeDataFolder(root + QStringLiteral("/old/サンプルA"), QStringLiteral("new sample")));
    setText(u"UpdateFolder", oldData);
    // Not even the superuser makes folders there.
    setText(u"DataFolder", QStringLiteral("/proc/ristow-test/Data"));
    EXPECT_EQ(run(&UpdateInstall), ristow::kInstallFailure);
    EXPECT_TRUE(saidText().contains(QStringLiteral("/proc/ristow-test"))) << saidText();
    EXPECT_EQ(readMarker(oldData), QStringLiteral("old data"));
}

TEST_F(UpdateTest, TheEndOfAnUpdateRenamesTheSamplesAndDropsTheMarker)
{
    using Action = std::uint32_t (*)(RistowSession*);
    // Commit and rollback must leave the same result when the settings can be read, so both go
    // through the same checks.
    for (const Action action : {Action(&UpdateCommit), Action(&UpdateRollback)}) {
        SCOPED_TRACE(action == &UpdateCommit ? "commit" : "rollback");
        ASSERT_NO_FATAL_FAILURE(fresh());
        QDir(root + QStringLiteral("/old")).removeRecursively();
        const QString oldParent = root + QStringLiteral("/old");
        ASSERT_TRUE(makeDataFolder(install + QStringLiteral("/サンプルA"), QStringLiteral("new sample")));
        // A marker of its own tells this sample from the one in the installation folder, so a
        // rename that mixed up the two places would show.
        ASSERT_TRUE(makeDataFolder(oldParent + QStringLiteral("/サンプルA"),
                                   QStringLiteral("new sample, old place")));
        // Neither data folder is created in this test: the renames depend on the parents of the
        // two paths and not on the data folders being there.
        setText(u"UpdateFolder", oldParent + QStringLiteral("/Data"));
        setText(u"DataFolder", install + QStringLiteral("/Data"));
        // The value is put in place so that its removal can be seen; hasValue() would also answer
        // false had it not been written.
        setText(u"UpdateKey", QStringLiteral("1"));
        EXPECT_EQ(run(action), ristow::kSuccess) << saidText();
        EXPECT_FALSE(hasValue(u"UpdateKey"));
        EXPECT_EQ(readMarker(install + QStringLiteral("/サンプル")), QStringLiteral("new sample"));
        EXPECT_EQ(readMarker(oldParent + QStringLiteral("/サンプル")),
                  QStringLiteral("new sample, old place"));
        EXPECT_FALSE(QFileInfo::exists(install + QStringLiteral("/サンプルA")));
        EXPECT_FALSE(QFileInfo::exists(oldParent + QStringLiteral("/サンプルA")));
    }
}

TEST_F(UpdateTest, UpdateCommitWithoutNewSamplesCountsBothRenamesDone)
{
    // The folder "old" does not exist at all, so the commit has to cope with a missing parent as
    // well as with a missing サンプルA.
    setText(u"UpdateFolder", root + QStringLiteral("/old/Data"));
    setText(u"DataFolder", install + QStringLiteral("/Data"));
    setText(u"UpdateKey", QStringLiteral("1"));
    const QStringList before = entriesBelow(root);
    EXPECT_EQ(run(&UpdateCommit), ristow::kSuccess) << saidText();
    EXPECT_FALSE(hasValue(u"UpdateKey"));
    EXPECT_EQ(entriesBelow(root), before);
}

TEST_F(UpdateTest, AnUpdateInPlaceKeepsTheUsersOldSampleAsideUnderADatedName)
{
    const QString data = install + QStringLiteral("/Data");
    // Both settings name the same folder, so there is one parent, and the user's サンプル stands in
    // the way of the new sample's final name.
    setText(u"UpdateFolder", data);
    setText(u"DataFolder", data);
    // Two updates on one day: the second old sample gets a number after the date.
    for (const QString& aside :
         {QStringLiteral("サンプル_") + today(), QStringLiteral("サンプル_") + today() + "_2"}) {
        // The aside name is part of the marker, which ties each old sample to the round that made
        // it and shows that the second did not replace the first.
        ASSERT_TRUE(
            makeDataFolder(install + QStringLiteral("/サンプル"), QStringLiteral("user's sample ") + aside));
        ASSERT_TRUE(makeDataFolder(install + QStringLiteral("/サンプルA"), QStringLiteral("new sample")));
        ASSERT_EQ(run(&UpdateCommit), ristow::kSuccess) << saidText();
        EXPECT_EQ(readMarker(install + QStringLiteral("/サンプル")), QStringLiteral("new sample"));
        EXPECT_EQ(readMarker(install + u'/' + aside), QStringLiteral("user's sample ") + aside);
        EXPECT_FALSE(QFileInfo::exists(install + QStringLiteral("/サンプルA")));
        EXPECT_TRUE(saidText().contains(aside)) << saidText();
        // The renamed new sample goes, so the next round can put another user's sample there. The
        // dated folder stays, which is why the second round has to use the ending _2.
        ASSERT_TRUE(QDir(install + QStringLiteral("/サンプル")).removeRecursively());
    }
}

TEST_F(UpdateTest, AnUnreadableSettingFailsTheCommitButNeverTheRollback)
{
    ASSERT_TRUE(makeDataFolder(install + QStringLiteral("/サンプルA"), QStringLiteral("new sample")));
    setText(u"UpdateFolder", install + QStringLiteral("/Data"), plat::REG_EXPAND_SZ);
    setText(u"DataFolder", install + QStringLiteral("/Data"));
    setText(u"UpdateKey", QStringLiteral("1"));
    EXPECT_EQ(run(&UpdateCommit), ristow::kInstallFailure);
    // Even a commit that fails takes the marker value away, which is why it has to be written
    // again before the rollback.
    EXPECT_FALSE(hasValue(u"UpdateKey"));
    setText(u"UpdateKey", QStringLiteral("1"));
    EXPECT_EQ(run(&UpdateRollback), ristow::kSuccess);
    EXPECT_FALSE(hasValue(u"UpdateKey"));
    // DataFolder is readable and the sample lies beside it, yet one unreadable folder setting was
    // enough for neither action to rename it.
    EXPECT_TRUE(QFileInfo::exists(install + QStringLiteral("/サンプルA")));
}

} // namespace

} // namespace updatetest

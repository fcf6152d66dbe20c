// The new-installation actions: the default data set and the samples put in place, an existing
// data folder left alone, and every faulty setting refused before anything is copied.
#include "installer/tests/InstallerFixture.h"
#include "testing/FileFaults.h"

#include <QFileInfo>

// A namespace of its own: the test files of an area compile together as one unit.
namespace installtest {

namespace {

using namespace insttest;

// The rounds share one set-up without fresh(), so from the second round on the sample is already
// in place and is checked as still intact, while the data folder starts missing each time.
TEST_F(InstallerTest, InstallPutsTheChosenSetExactlyAtTheDataFolderAndTheSampleBesideIt)
{
    const struct
    {
        const char* what;
        const char* type;
        QString name;
        // The text expected in common/marker.txt: "two" is what the fixture writes into the ２交代
        // set and "three" into the ３交代 set, so it shows which set was copied.
        const char* marker;
    } cases[] = {
        {"two-shift into Data", "2", QStringLiteral("Data"), "two"},
        {"three-shift into Data", "3", QStringLiteral("Data"), "three"},
        {"a folder of another name", "3", QStringLiteral("病棟データ"), "three"},
        {"a number with blanks around it", " 2 ", QStringLiteral("data2"), "two"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString data = install + u'/' + c.name;
        setText(u"DataFolder", data);
        setText(u"DefDutyType", QString::fromLatin1(c.type));
        ASSERT_EQ(run(&Install), ristow::kSuccess) << saidText();
        EXPECT_EQ(readMarker(data), QString::fromLatin1(c.marker));
        EXPECT_EQ(entriesBelow(data),
                  entriesBelow(install + QStringLiteral("/Setup/DefaultData/２交代/Data")));
        EXPECT_EQ(readMarker(install + QStringLiteral("/サンプル")), QStringLiteral("sample"));
        // Nothing else appears beside the data folder: no second copy, no half copy.
        QStringList beside = QDir(install).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        beside.removeAll(c.name);
        // A plain sort by character code makes the order independent of how QDir sorts, so the
        // expected list can be written down as "Setup" followed by the Japanese name.
        beside.sort();
        EXPECT_EQ(beside, (QStringList{QStringLiteral("Setup"), QStringLiteral("サンプル")}));
        // An existing data folder is left alone, so without this the second case, which uses Data
        // again, would still read "two" where "three" is expected.
        ASSERT_TRUE(QDir(data).removeRecursively());
    }
}

TEST_F(InstallerTest, InstallLeavesAnExistingDataFolderAndSampleAlone)
{
    const QString data = install + QStringLiteral("/Data");
    ASSERT_TRUE(makeDataFolder(data, QStringLiteral("the user's")));
    setText(u"DataFolder", data);
    setText(u"DefDutyType", QStringLiteral("2"));
    const QStringList before = entriesBelow(install);
    EXPECT_EQ(run(&Install), ristow::kSuccess);
    // The listing taken before holds no サンプル, so equality also shows that the sample is not put in
    // place when the data folder already exists.
    EXPECT_EQ(entriesBelow(install), before);
    // The listing compares names and not contents. The marker carries a text that none of the
    // setup folders has, so a file written over under the same name would show here.
    EXPECT_EQ(readMarker(data), QStringLiteral("the user's"));
    EXPECT_TRUE(saidText().contains(QStringLiteral("既にあります"))) << saidText();

    // A sample folder the user kept is not written over when the data folder is new.
    ASSERT_TRUE(QDir(data).removeRecursively());
    ASSERT_TRUE(makeDataFolder(install + QStringLiteral("/サンプル"), QStringLiteral("kept sample")));
    EXPECT_EQ(run(&Install), ristow::kSuccess);
    EXPECT_EQ(readMarker(data), QStringLiteral("two"));
    EXPECT_EQ(readMarker(install + QStringLiteral("/サンプル")), QStringLiteral("kept sample"));
}

TEST_F(InstallerTest, InstallRefusesFaultySettingsBeforeAnythingIsCopied)
{
    const QString data = install + QStringLiteral("/Data");
    // One character over the limit once the slash is counted: with an installation path of 20
    // characters the name gets 255 - 21 + 1 = 235, and 20 + 1 + 235 makes 256.
    const QString longName(255 - (install.size() + 1) + 1, u'd'); // a data folder of 256 characters
    QString deep = install;
    // Steps of 7 characters end between 240 and 246, given that the temporary path starts below
    // 240. With "/D" added the data folder has at most 248, so the limit of 255 is not what
    // refuses that case.
    while (deep.size() < 240)
        deep += QStringLiteral("/deeper");
    auto dword = [](quint32 n) { return QByteArray(reinterpret_cast<const char*>(&n), 4); };
    // Gives the raw UTF-16 bytes of a registry string, two per character, with the two zero bytes
    // of the terminator if asked for.
    auto text = [](const QString& s, bool terminated) {
        QByteArray out(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
        if (terminated)
            out.append(2, '\0');
        return out;
    };
    const struct
    {
        const char* what;
        // Some of the lambdas capture locals by reference and others capture nothing;
        // std::function holds both kinds, which a plain function pointer could not.
        std::function<void(InstallerTest&)> arrange;
        const char* told; // a piece of what the action says
    } cases[] = {
        {"no key", [](InstallerTest&) {}, "キー"},
        {"no DataFolder", [](InstallerTest& t) { t.setText(u"DefDutyType", QStringLiteral("2")); },
         "DataFolder"},
        {"DataFolder expandable",
         [&](InstallerTest& t) { t.setText(u"DataFolder", data, plat::REG_EXPAND_SZ); }, "REG_SZ"},
        {"DataFolder a number",
         [&](InstallerTest& t) { t.setValue(u"DataFolder", plat::REG_DWORD, dword(2)); }, "REG_SZ"},
        {"DataFolder cut inside",
         [&](InstallerTest& t) {
             // Two terminated strings in one value put a null character in the middle. Read up to
             // that null the path would be a good one, so the case shows that the rest of the
             // value is looked at too.
             t.setValue(u"DataFolder", plat::REG_SZ, text(data, true) + text(data, true));
         },
         "途中"},
        {"DataFolder relative",
         [](InstallerTest& t) { t.setText(u"DataFolder", QStringLiteral("inst/Data")); }, "絶対パス"},
        {"DataFolder of 256 characters",
         [&](InstallerTest& t) { t.setText(u"DataFolder", install + u'/' + longName); }, "256文字"},
        {"DefDutyType missing", [&](InstallerTest& t) { t.setText(u"DataFolder", data); }, "DefDutyType"},
        {"DefDutyType 1",
         [&](InstallerTest& t) {
             t.setText(u"DataFolder", data);
             t.setText(u"DefDutyType", QStringLiteral("1"));
         },
         "DefDutyType"},
        {"DefDutyType 4",
         [&](InstallerTest& t) {
             t.setText(u"DataFolder", data);
             t.setText(u"DefDutyType", QStringLiteral("4"));
         },
         "DefDutyType"},
        {"DefDutyType empty",
         [&](InstallerTest& t) {
             t.setText(u"DataFolder", data);
             // setText() still appends the terminator, so the value exists and holds two zero
             // bytes, unlike the case where DefDutyType is missing altogether.
             t.setText(u"DefDutyType", QString());
         },
         "DefDutyType"},
        {"DefDutyType as a number",
         [&](InstallerTest& t) {
             t.setText(u"DataFolder", data);
             // The number is one that is accepted as text, which leaves the value type as the
             // reason for the refusal.
             t.setValue(u"DefDutyType", plat::REG_DWORD, dword(2));
         },
         "DefDutyType"},
        {"DefDutyType of 32 characters",
         [&](InstallerTest& t) {
             t.setText(u"DataFolder", data);
             // Blanks around the number are accepted elsewhere in these tests, so with 31 blanks
             // and a valid "2" it is the length of 32 that is refused.
             t.setText(u"DefDutyType", QString(31, u' ') + u'2');
         },
         "DefDutyType"},
        {"setup paths over 259 characters",
         [&](InstallerTest& t) {
             t.setText(u"DataFolder", deep + QStringLiteral("/D"));
             t.setText(u"DefDutyType", QStringLiteral("2"));
         },
         "パスが長すぎます"},
        {"the chosen set missing",
         [&](InstallerTest& t) {
             // Only the set that DefDutyType 3 asks for is taken away; the two-shift set stays,
             // and falling back to it would show as a changed listing. fresh() builds the missing
             // set again for the next case.
             QDir(t.install + QStringLiteral("/Setup/DefaultData/３交代")).removeRecursively();
             t.setText(u"DataFolder", data);
             t.setText(u"DefDutyType", QStringLiteral("3"));
         },
         "３交代"},
        {"the sample missing",
         [&](InstallerTest& t) {
             QDir(t.install + QStringLiteral("/Setup/サンプル")).removeRecursively();
             t.setText(u"DataFolder", data);
             t.setText(u"DefDutyType", QStringLiteral("2"));
         },
         "サンプル"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An ASSERT that fails inside fresh() returns from fresh() alone. This wrapper ends the
        // test as well, so a case does not run on a half-built set-up.
        ASSERT_NO_FATAL_FAILURE(fresh());
        c.arrange(*this);
        // Taken after arrange(), which writes the settings store and may remove setup folders
        // below the same root. What differs afterwards is then the work of the action.
        const QStringList before = entriesBelow(root);
        EXPECT_EQ(run(&Install), ristow::kInstallFailure);
        EXPECT_EQ(entriesBelow(root), before);
        EXPECT_TRUE(saidText().contains(QString::fromUtf8(c.told))) << saidText();
    }
}

TEST_F(InstallerTest, InstallTakesADataFolderOfExactly255Characters)
{
    // The counterpart to the refused 256: with an installation path of 20 characters the name gets
    // 255 - 21 = 234, and 20 + 1 + 234 makes 255.
    const QString data = install + u'/' + QString(255 - (install.size() + 1), u'd');
    ASSERT_EQ(data.size(), 255);
    setText(u"DataFolder", data);
    setText(u"DefDutyType", QStringLiteral("3"));
    EXPECT_EQ(run(&Install), ristow::kSuccess) << saidText();
    EXPECT_EQ(readMarker(data), QStringLiteral("three"));
}

TEST_F(InstallerTest, ACopyThatFailsLeavesNoHalfDataFolder)
{
    const QString data = install + QStringLiteral("/Data");
    setText(u"DataFolder", data);
    setText(u"DefDutyType", QStringLiteral("2"));
    const QStringList before = entriesBelow(install);
    {
        // The block bounds the lifetime of this object, so the failing run has it in force and the
        // later run, which must succeed, does not.
        vtest::NoFileWrites fullDisk;
        EXPECT_EQ(run(&Install), ristow::kInstallFailure);
    }
    EXPECT_EQ(entriesBelow(install), before);
    EXPECT_TRUE(saidText().contains(QStringLiteral("marker.txt")) ||
                saidText().contains(QStringLiteral("Duties.xml")))
        << saidText();
    // The next run finds no data folder and installs it whole.
    EXPECT_EQ(run(&Install), ristow::kSuccess) << saidText();
    EXPECT_EQ(entriesBelow(data), entriesBelow(install + QStringLiteral("/Setup/DefaultData/２交代/Data")));
}

TEST_F(InstallerTest, TrialInstallPutsTheSampleExactlyAtTheDataFolder)
{
    for (const QString& name : {QStringLiteral("サンプル"), QStringLiteral("お試し")}) {
        SCOPED_TRACE(name.toStdString());
        const QString data = install + u'/' + name;
        setText(u"DataFolder", data);
        // DefDutyType is not set in this test, so success here also shows that the trial
        // installation does without it.
        ASSERT_EQ(run(&TrialInstall), ristow::kSuccess) << saidText();
        EXPECT_EQ(readMarker(data), QStringLiteral("sample"));
        EXPECT_FALSE(QFileInfo::exists(install + QStringLiteral("/Data")));
        // An existing data folder stays as it is.
        ASSERT_TRUE(writeFile(data + QStringLiteral("/common/marker.txt"), "changed"));
        EXPECT_EQ(run(&TrialInstall), ristow::kSuccess);
        EXPECT_EQ(readMarker(data), QStringLiteral("changed"));
        ASSERT_TRUE(QDir(data).removeRecursively());
    }
}

TEST_F(InstallerTest, TrialInstallRefusesAMissingSampleOrUnreadableFolder)
{
    setText(u"DataFolder", install + QStringLiteral("/Data"), plat::REG_EXPAND_SZ);
    EXPECT_EQ(run(&TrialInstall), ristow::kInstallFailure);
    // Written again as REG_SZ, so the second refusal comes from the missing sample and no longer
    // from the value type.
    setText(u"DataFolder", install + QStringLiteral("/Data"));
    ASSERT_TRUE(QDir(install + QStringLiteral("/Setup/サンプル")).removeRecursively());
    const QStringList before = entriesBelow(root);
    EXPECT_EQ(run(&TrialInstall), ristow::kInstallFailure);
    EXPECT_EQ(entriesBelow(root), before);
}

TEST_F(InstallerTest, WithoutASessionTheLinesGoToTheErrorStream)
{
    testing::internal::CaptureStderr();
    // Called directly because run() passes a session of its own. The settings store is empty here,
    // so the action fails on the missing key and its message has to name that key.
    const std::uint32_t result = Install(nullptr);
    const QString text = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_EQ(result, ristow::kInstallFailure);
    EXPECT_TRUE(text.contains(QStringLiteral("Software\\Halvenar\\Mesk5"))) << text.toStdString();
}

} // namespace

} // namespace installtest

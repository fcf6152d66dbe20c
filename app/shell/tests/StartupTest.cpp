// Start-up and exit of the main program: the data folder, ward and date from the registry or
// the command line, the messages that end a start, the ward opened at start, and the last ward
// and date kept only when the program was started without arguments, and settings that cannot be
// written told once.
#include "Mesk5Fixture.h"

#include "app/shell/CommandLine.h"
#include "app/shell/ProgramKey.h"
#include "core/service/tests/ChildLockHolder.h"
#include "platform/windows/Input.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowStyles.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <QCoreApplication>

// A namespace of its own: the test files of an area compile together as one unit.
namespace startuptest {

using namespace mesk5test;
using mesk5::parseCommandLine;
using mesk5::readKeyText;

namespace {

// Starts and ends the application object under different registry contents and command lines, then
// checks its messages, the ward opened, the caption and what is left in the registry. A test
// usually prepares the key, queues answers for message boxes and calls start(); the answers must
// be queued first because a box holds up the start. The schedule service is one shared object, so
// its state tells what the application did. finish() destroys the frame before exitInstance, and
// the values written at exit can be read afterwards. The settings are a file in the temporary
// folder, which some tests damage or block directly.
const QString kRegistryFault = QString::fromUtf16(CMesk5App::kRegistryFault);
const QString kCommandLineFault = QString::fromUtf16(CMesk5App::kCommandLineFault);

TEST(CommandLine, SwitchesAreReadOrRefusedAsWritten)
{
    // Refused rows give just the first three members; the rest keep their defaults and are not
    // compared.
    struct Case
    {
        const char* what;
        QStringList arguments;
        bool accepted;
        QString folder = {};
        int section = 0;
        PackedDate date = 0;
        bool reference = false;
    };
    const PackedDate april1 = CoDate(2004, 4, 1).Pack();
    // Some rows show how the reading goes. For "/my data"ignored the text after the closing quote
    // is dropped. Of two -F: or -S: switches the later one counts. An unclosed quote ends the
    // reading without being a fault itself: with folder, ward and date already read the line is
    // accepted, but where the folder was the unclosed one it is refused for lack of a folder.
    const std::vector<Case> cases{
        {"all three", {"-F:D:\\data", "-S:2", "-D:20040401"}, true, "D:\\data", 2, april1},
        {"lower case and slashes", {"/f:D:\\data", "/s:2", "/d:20040401"}, true, "D:\\data", 2, april1},
        {"reference", {"-F:/data", "-S:7", "-D:20040401", "-R:"}, true, "/data", 7, april1, true},
        {"reference with a value",
         {"-R:yes", "-F:/data", "-S:7", "-D:20040401"},
         true,
         "/data",
         7,
         april1,
         true},
        {"quoted folder", {"-F:\"/my data\"ignored", "-S:1", "-D:20040401"}, true, "/my data", 1, april1},
        {"later switch replaces", {"-F:/a", "-F:/b", "-S:3", "-S:4", "-D:20040401"}, true, "/b", 4, april1},
        {"last day of february in a leap year",
         {"-F:/d", "-S:1", "-D:20040229"},
         true,
         "/d",
         1,
         CoDate(2004, 2, 29).Pack()},
        {"thirtieth of february", {"-F:/d", "-S:2", "-D:20040230"}, false},
        {"first day the holidays serve",
         {"-F:/d", "-S:2", "-D:20010101"},
         true,
         "/d",
         2,
         CoDate(2001, 1, 1).Pack()},
        {"last day the holidays serve",
         {"-F:/d", "-S:2", "-D:20991231"},
         true,
         "/d",
         2,
         CoDate(2099, 12, 31).Pack()},
        {"the day before", {"-F:/d", "-S:2", "-D:20001231"}, false},
        {"the day after", {"-F:/d", "-S:2", "-D:21000101"}, false},
        {"year 9999", {"-F:/d", "-S:2", "-D:99991201"}, false},
        {"year 1", {"-F:/d", "-S:2", "-D:00010101"}, false},
        {"month 13", {"-F:/d", "-S:2", "-D:20041301"}, false},
        {"day 0", {"-F:/d", "-S:2", "-D:20040400"}, false},
        {"seven digits", {"-F:/d", "-S:2", "-D:2004041"}, false},
        {"date followed by a letter", {"-F:/d", "-S:2", "-D:20040401x"}, false},
        {"ward followed by a letter", {"-F:/d", "-S:2a", "-D:20040401"}, false},
        {"negative ward", {"-F:/d", "-S:-2", "-D:20040401"}, false},
        {"empty ward reads as 0", {"-F:/d", "-S:", "-D:20040401"}, false},
        {"no ward", {"-F:/d", "-D:20040401"}, false},
        {"folder alone", {"-F:/d"}, false},
        {"no folder", {"-S:2", "-D:20040401"}, false},
        {"letter X", {"-X:1", "-F:/d", "-S:2", "-D:20040401"}, false},
        {"no colon", {"-F", "/d", "-S:2", "-D:20040401"}, false},
        {"no switch character", {"F:/d", "-S:2", "-D:20040401"}, false},
        {"unclosed quote stops the reading", {"-S:2", "-D:20040401", "-F:\"/d", "-X:"}, false},
        {"lone quote stops the reading", {"-F:/d", "-S:2", "-D:20040401", "-F:\""}, true, "/d", 2, april1},
        {"no arguments", {}, false},
    };
    for (const Case& c : cases) {
        const auto values = parseCommandLine(c.arguments);
        // Must stop the test on a mismatch, because the lines below read the values of an accepted
        // line.
        ASSERT_EQ(values.has_value(), c.accepted) << c.what;
        if (!values)
            continue;
        EXPECT_EQ(values->dataFolder, c.folder) << c.what;
        EXPECT_EQ(values->section, c.section) << c.what;
        EXPECT_EQ(values->date, c.date) << c.what;
        EXPECT_EQ(values->reference, c.reference) << c.what;
    }
}

TEST_F(Mesk5Test, WithoutArgumentsAndWithoutALastWardTheEmptyRosterWindowShows)
{
    // With neither ward nor date written, the open section stays 0 and the program has no ward to
    // open.
    writeKey(dataFolder);
    // No answer is queued; the object is there to count the dialogs seen.
    uitest::ModalScript script;
    EXPECT_EQ(CMesk5App::currentSchedule(), nullptr) << "no application yet";
    ASSERT_TRUE(start());
    EXPECT_EQ(CMesk5App::currentSchedule(), GetScheduleInterface());
    EXPECT_EQ(script.dialogsSeen(), 0);
    EXPECT_FALSE(app->m_bCommandLine);
    EXPECT_EQ(app->m_nOpenSection, 0);
    EXPECT_FALSE(GetScheduleInterface()->IsWardOpen());
    EXPECT_EQ(caption(), QStringLiteral("Dorvane"));
    // Message boxes of the service need a window to belong to, so the frame must have been handed
    // over during the start.
    EXPECT_EQ(GetScheduleInterface()->GetOwnerWindow(), app->mainFrame()->hwnd());
    EXPECT_TRUE(IsWindowVisible(app->mainFrame()->hwnd()));
    EXPECT_EQ(GetScheduleInterface()->GetDataFolder(), dataFolder);
    finish();
    EXPECT_EQ(CMesk5App::currentSchedule(), nullptr) << "the application has ended";
}

TEST_F(Mesk5Test, WithoutArgumentsTheLastWardOpensAndItsPeriodNamesTheCaption)
{
    writeKey(dataFolder, DWORD(wardId), DWORD(today()));
    ASSERT_TRUE(start());
    ASSERT_TRUE(GetScheduleInterface()->IsWardOpen());
    EXPECT_EQ(GetScheduleInterface()->GetSectionId(), wardId);
    EXPECT_FALSE(GetScheduleInterface()->IsReadOnly());
    // The expected month comes from the beginning of the period the service opened, since that is
    // what the caption names.
    EXPECT_EQ(caption(), monthTitle(wardName, GetScheduleInterface()->GetBeginDate()));
}

TEST_F(Mesk5Test, ARegistryWithoutAUsableDataFolderEndsTheStartWithItsMessage)
{
    struct Case
    {
        const char* what;
        std::function<void(Mesk5Test&)> prepare;
    };
    // Three ways for the folder to be unusable: no key at all, a key with other values, and a
    // value of the right name with the wrong type.
    const std::vector<Case> cases{
        {"no key", [](Mesk5Test&) {}},
        {"key without DataFolder", [](Mesk5Test& t) { t.writeKey(std::nullopt, 1, 1); }},
        {"DataFolder not text",
         [](Mesk5Test&) {
             HKEY key = nullptr;
             RegCreateKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
             // A number under the text value's name shows that the type is checked and not just
             // the presence.
             const DWORD n = 5;
             RegSetValueEx(key, u"DataFolder", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), 4);
             RegCloseKey(key);
         }},
    };
    for (const Case& c : cases) {
        {
            // Clears what an earlier case left, so that its values cannot influence this one. The
            // handle is closed before the key itself is deleted.
            HKEY key = nullptr;
            if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
                RegDeleteValue(key, u"DataFolder");
                RegCloseKey(key);
                RegDeleteKey(HKEY_LOCAL_MACHINE, kKey);
            }
        }
        c.prepare(*this);
        uitest::ModalScript script;
        script.pressKey(VK_RETURN);
        EXPECT_FALSE(start()) << c.what;
        ASSERT_EQ(script.messageBoxes().size(), 1u) << c.what;
        EXPECT_EQ(script.messageBoxes()[0].text, kRegistryFault) << c.what;
        EXPECT_EQ(app->mainFrame(), nullptr) << c.what;
        // A refused start still leaves an application object that has to be ended. There is no
        // frame to destroy, so finish() is not needed, and the next case makes its own object.
        app->exitInstance();
        app.reset();
    }
}

TEST_F(Mesk5Test, ADamagedSettingsFileIsReportedAndItsDataFolderOpensAgainWhereAnythingStillNamesIt)
{
    // The registry of the test is this one file. A copy of the last whole settings lies beside it,
    // and a damaged file is kept under a name with its own ending, which setAside lists.
    const QString store = dir.filePath(QStringLiteral("config/Registry.json"));
    const QString lastGood = store + QStringLiteral(".last-good");
    const auto bytesOf = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const auto setAside = [&] {
        return QDir(dir.filePath(QStringLiteral("config")))
            .entryList({QStringLiteral("Registry.json.damaged-*")}, QDir::Files);
    };
    struct Case
    {
        const char* what;
        // Gets the bytes of the whole settings and returns what is written in their place.
        std::function<QByteArray(const QByteArray& whole)> damage;
        // False removes the copy beside the store, so the folder can be found in the damaged file
        // or nowhere.
        bool keepLastGood;
        // True when the old data folder can still be found, so that the message names it and the
        // next start opens it without the installer.
        bool takenBack;
    };
    // The rows differ in where the folder's name survives: in the damaged text itself, in the copy
    // beside it, or nowhere. In the cut file the bytes end just before the word DataFolder. In the
    // last row a name is still readable, but /Gone does not exist, so it must not be taken back.
    const std::vector<Case> cases{
        {"text after its end, the folder still in it",
         [](const QByteArray& whole) { return whole + "{\"left\": \"over\""; }, false, true},
        {"zero-filled, the last whole settings beside it",
         [](const QByteArray& whole) { return QByteArray(whole.size(), '\0'); }, true, true},
        {"empty, the last whole settings beside it", [](const QByteArray&) { return QByteArray(); }, true,
         true},
        {"cut before its folder, nothing beside it",
         [](const QByteArray& whole) { return whole.left(whole.indexOf("DataFolder")); }, false, false},
        {"damaged inside, naming a folder that is gone",
         [](const QByteArray& whole) {
             QByteArray bytes = whole;
             bytes.replace("/Data\"", "/Gone\"");
             return bytes.replace("\"keys\": [", "\"keys\": [ broken");
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Files set aside by an earlier case would spoil the count of exactly one below.
        for (const QString& old : setAside())
            QFile::remove(dir.filePath(QStringLiteral("config/")) + old);
        QFile::remove(store);
        writeKey(dataFolder, DWORD(wardId), DWORD(today()));
        const QByteArray whole = bytesOf(store);
        ASSERT_EQ(bytesOf(lastGood), whole) << "every change keeps a copy of the whole settings";
        if (!c.keepLastGood) {
            ASSERT_TRUE(QFile::remove(lastGood));
        }
        {
            // The block closes the file before the start, so the damaged bytes have been written
            // out when the program reads them.
            QFile file(store);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.damage(whole));
        }

        // Without arguments: the file's own message, which says what the next start opens, and a
        // status that lets the start script begin again.
        {
            uitest::ModalScript script;
            script.pressKey(VK_RETURN);
            EXPECT_FALSE(start());
            ASSERT_EQ(script.messageBoxes().size(), 1u);
            const QString text = script.messageBoxes()[0].text;
            ASSERT_EQ(setAside().size(), 1);
            EXPECT_TRUE(text.contains(QDir::toNativeSeparators(store))) << text.toStdString();
            EXPECT_TRUE(text.contains(setAside()[0])) << text.toStdString();
            // Works in both directions: a folder that can be opened again must be named, and one
            // that cannot must not be promised.
            EXPECT_EQ(text.contains(QDir::toNativeSeparators(dataFolder)), c.takenBack) << text.toStdString();
            EXPECT_EQ(app->exitInstance(), CMesk5App::kExitSettingsSetAside);
            app.reset();
        }
        if (!c.takenBack) {
            // The start script makes a data folder as at a first start, through the installer.
            writeKey(dataFolder, DWORD(wardId), DWORD(today()));
        }
        // The next start opens that data folder with its ward, and names it when it is a new one.
        {
            uitest::ModalScript script;
            // A box is expected just when the folder is a new one, so the key press is queued for
            // that case alone.
            if (!c.takenBack)
                script.pressKey(VK_RETURN);
            ASSERT_TRUE(start());
            // Read from the registry rather than from the application, this shows that the
            // settings themselves name the folder again.
            EXPECT_EQ(readKeyText(u"DataFolder"), dataFolder);
            if (c.takenBack) {
                EXPECT_TRUE(script.messageBoxes().empty());
            } else {
                ASSERT_EQ(script.messageBoxes().size(), 1u);
                EXPECT_TRUE(script.messageBoxes()[0].text.contains(
                    QStringLiteral("新しいデータフォルダ「%1」を開きました。")
                        .arg(QDir::toNativeSeparators(dataFolder))))
                    << script.messageBoxes()[0].text.toStdString();
            }
            EXPECT_NE(app->mainFrame(), nullptr);
            EXPECT_TRUE(GetScheduleInterface()->IsWardOpen());
            finish();
        }
        // Said once.
        {
            // The third start of the case: the notice about the new folder must have been used up
            // by the second.
            uitest::ModalScript script;
            ASSERT_TRUE(start());
            EXPECT_TRUE(script.messageBoxes().empty());
            finish();
        }
    }

    // With arguments the start goes on after the message.
    for (const QString& old : setAside())
        QFile::remove(dir.filePath(QStringLiteral("config/")) + old);
    {
        QFile file(store);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("{ \"keys\": [ broken");
    }
    {
        uitest::ModalScript script;
        script.pressKey(VK_RETURN);
        // Folder, ward and date come from the arguments, so the broken settings are not needed for
        // going on.
        ASSERT_TRUE(start({QStringLiteral("-F:") + dataFolder, QStringLiteral("-S:%1").arg(wardId),
                           dateArgument(today())}));
        ASSERT_GE(script.messageBoxes().size(), 1u);
        const QString text = script.messageBoxes()[0].text;
        EXPECT_TRUE(text.contains(setAside().value(0))) << text.toStdString();
        EXPECT_NE(app->mainFrame(), nullptr);
        finish();
    }
}

TEST_F(Mesk5Test, TheKeysTextValuesAreReadWholeUpToTheirFirstTerminator)
{
    EXPECT_EQ(readKeyText(u"HelpFile"), std::nullopt) << "no key";
    // 600 characters exceed the classic Windows path limit of 260, so a reader with a fixed path
    // buffer would cut the text.
    const QString longText(600, QChar(u'あ'));
    struct Case
    {
        const char* what;
        DWORD type;
        QByteArray bytes;
        std::optional<QString> text;
    };
    const auto utf16 = [](const QString& s, bool terminated) {
        // A QString keeps a zero behind its text, so reading one unit more stays within it.
        // "/data" gives 12 bytes with its terminator and 10 without.
        return QByteArray(reinterpret_cast<const char*>(s.utf16()), (s.size() + (terminated ? 1 : 0)) * 2);
    };
    const DWORD five = 5;
    // An empty text and a missing text are different results: the empty value gives an empty
    // string, while a number or a text with variables gives nullopt.
    const std::vector<Case> cases{
        {"terminated", REG_SZ, utf16(QStringLiteral("/data/病棟"), true), QStringLiteral("/data/病棟")},
        {"without its terminator", REG_SZ, utf16(QStringLiteral("/data"), false), QStringLiteral("/data")},
        {"a terminator inside", REG_SZ, utf16(QStringLiteral("/a") + QChar(0) + QStringLiteral("b"), true),
         QStringLiteral("/a")},
        {"empty", REG_SZ, utf16(QString(), true), QString()},
        {"longer than a path", REG_SZ, utf16(longText, true), longText},
        {"a number", REG_DWORD, QByteArray(reinterpret_cast<const char*>(&five), 4), std::nullopt},
        {"text naming variables", REG_EXPAND_SZ, utf16(QStringLiteral("$HOME"), true), std::nullopt},
    };
    for (const Case& c : cases) {
        HKEY key = nullptr;
        ASSERT_EQ(
            RegCreateKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        // Each round overwrites the same value, type included, so no clearing is needed between
        // the cases.
        RegSetValueEx(key, u"HelpFile", 0, c.type, reinterpret_cast<const BYTE*>(c.bytes.constData()),
                      DWORD(c.bytes.size()));
        RegCloseKey(key);
        EXPECT_EQ(readKeyText(u"HelpFile"), c.text) << c.what;
    }
    // The key exists by now, unlike at the top of the test, and a value that was not written must
    // still read as nullopt.
    EXPECT_EQ(readKeyText(u"DataFolder"), std::nullopt) << "no value";
}

// Whole settings naming a folder that is no data folder, or a data folder since deleted: the start
// ends with the service's message and the status that lets the start script make a data folder as
// at a first start; the next start opens that one and says why it is new, once.
TEST_F(Mesk5Test, AFolderThatIsNoDataFolderEndsTheStartWithTheServicesMessageAndTheScriptBeginsAnew)
{
    struct Case
    {
        const char* what;
        QString folder;
        std::function<void()> prepare;
    };
    const QString empty = dir.filePath(QStringLiteral("empty"));
    const QString deleted = dir.filePath(QStringLiteral("Deleted Data"));
    // The first folder exists without the data in it; the second was a complete data folder and is
    // gone altogether. Both must end the same way.
    const std::vector<Case> cases{
        {"an empty folder", empty, [&] { ASSERT_TRUE(QDir().mkpath(empty)); }},
        {"a data folder since deleted", deleted,
         [&] {
             ASSERT_TRUE(copyFolder(dataFolder, deleted));
             ASSERT_TRUE(QDir(deleted).removeRecursively());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An ASSERT inside the lambda leaves just the lambda, so this check is what ends the test
        // when the preparation fails.
        ASSERT_NO_FATAL_FAILURE(c.prepare());
        writeKey(c.folder, DWORD(wardId), DWORD(today()));
        {
            uitest::ModalScript script;
            script.pressKey(VK_RETURN);
            EXPECT_FALSE(start());
            ASSERT_EQ(script.messageBoxes().size(), 1u);
            EXPECT_EQ(script.messageBoxes()[0].text,
                      c.folder + QStringLiteral("は\nDorvaneのデータフォルダではありません"));
            EXPECT_EQ(app->mainFrame(), nullptr);
            // The same status as for damaged settings, so the start script treats both alike.
            EXPECT_EQ(app->exitInstance(), CMesk5App::kExitSettingsSetAside);
            app.reset();
        }
        // The start script makes a data folder as at a first start, through the installer.
        writeKey(dataFolder, DWORD(wardId), DWORD(today()));
        {
            uitest::ModalScript script;
            // One box is expected although the new folder opens without trouble, because the user
            // is told why it replaced the old one.
            script.pressKey(VK_RETURN);
            ASSERT_TRUE(start());
            ASSERT_EQ(script.messageBoxes().size(), 1u);
            // Both names go in with one call, so a %2 within the first folder's name would not be
            // taken for a place to fill.
            EXPECT_EQ(
                script.messageBoxes()[0].text,
                QStringLiteral(
                    "設定のデータフォルダ「%1」を開けなかったため、新しいデータフォルダ「%2」を開きました。")
                    .arg(QDir::toNativeSeparators(c.folder), QDir::toNativeSeparators(dataFolder)));
            EXPECT_TRUE(GetScheduleInterface()->IsWardOpen());
            finish();
        }
        uitest::ModalScript script;
        ASSERT_TRUE(start());
        EXPECT_TRUE(script.messageBoxes().empty()) << "said once";
        finish();
    }
}

// A real date the calendar and holidays do not serve is refused, with the dates that are taken.
TEST_F(Mesk5Test, ADateOutsideTheServedYearsEndsTheStartSayingWhichDatesAreTaken)
{
    // Both are days that exist in the calendar, so the refusal comes from the range of years and
    // not from the form of the argument.
    for (const char* date : {"-D:99991201", "-D:00010101"}) {
        uitest::ModalScript script;
        script.pressKey(VK_RETURN);
        EXPECT_FALSE(
            start({QStringLiteral("-F:") + dataFolder, QString::fromLatin1(date), QStringLiteral("-S:1")}));
        ASSERT_EQ(script.messageBoxes().size(), 1u) << date;
        // The usual command line message with the served dates on a line of their own. A day that
        // does not exist, such as 20040230, gets the message without that line.
        EXPECT_EQ(script.messageBoxes()[0].text, kCommandLineFault + u'\n' + mesk5::servedDatesText())
            << date;
        EXPECT_TRUE(
            script.messageBoxes()[0].text.contains(QStringLiteral("2001年1月1日から 2099年12月31日")));
        EXPECT_EQ(app->mainFrame(), nullptr);
        app->exitInstance();
        app.reset();
    }
}

TEST_F(Mesk5Test, AFaultyCommandLineEndsTheStartWithItsMessageAndLeavesTheRegistryAlone)
{
    // 77 and 88 match neither the ward nor the date of the command line, so a write by the program
    // would be noticed.
    writeKey(dataFolder, 77, 88);
    uitest::ModalScript script;
    script.pressKey(VK_RETURN);
    // February 2004 has 29 days, so the thirtieth makes the whole command line faulty although the
    // other two switches are in order.
    EXPECT_FALSE(
        start({QStringLiteral("-F:") + dataFolder, QStringLiteral("-D:20040230"), QStringLiteral("-S:1")}));
    ASSERT_EQ(script.messageBoxes().size(), 1u);
    EXPECT_EQ(script.messageBoxes()[0].text, kCommandLineFault);
    app->exitInstance();
    app.reset();
    EXPECT_EQ(readDword(u"OpenSection"), 77u);
    EXPECT_EQ(readDword(u"OpenDate"), 88u);
}

TEST_F(Mesk5Test, TheCommandLineOpensItsWardAndTheRegistryIsNeitherReadNorWritten)
{
    // The registry names a folder that does not exist: had the start used it, it would have
    // failed.
    writeKey(QStringLiteral("/no/such/folder"), 77, 88);
    ASSERT_TRUE(start(
        {QStringLiteral("-F:") + dataFolder, QStringLiteral("-S:%1").arg(wardId), dateArgument(today())}));
    EXPECT_TRUE(app->m_bCommandLine);
    ASSERT_TRUE(GetScheduleInterface()->IsWardOpen());
    EXPECT_EQ(caption(), monthTitle(wardName, GetScheduleInterface()->GetBeginDate()));
    finish();
    // Checked after finish(), because the exit is where the last ward and date would be written.
    EXPECT_EQ(readDword(u"OpenSection"), 77u);
    EXPECT_EQ(readDword(u"OpenDate"), 88u);
}

TEST_F(Mesk5Test, ReferenceOnTheCommandLineOpensTheWardReadOnly)
{
    // No key is written beforehand; the arguments alone are enough for a start. The application is
    // ended by TearDown.
    ASSERT_TRUE(start({QStringLiteral("-F:") + dataFolder, QStringLiteral("-S:%1").arg(wardId),
                       dateArgument(today()), QStringLiteral("-R:")}));
    EXPECT_TRUE(app->m_bReference);
    ASSERT_TRUE(GetScheduleInterface()->IsWardOpen());
    EXPECT_TRUE(GetScheduleInterface()->IsReadOnly());
}

TEST_F(Mesk5Test, AnUnknownWardIsReportedAndTheEmptyWindowStays)
{
    writeKey(dataFolder, 9999, DWORD(today()));
    uitest::ModalScript script;
    script.pressKey(VK_RETURN);
    // The start succeeds in spite of the message: an unknown ward is reported, but it does not end
    // the program as an unusable folder does.
    ASSERT_TRUE(start());
    EXPECT_EQ(script.messageBoxes().size(), 1u);
    EXPECT_FALSE(GetScheduleInterface()->IsWardOpen());
    EXPECT_EQ(caption(), QStringLiteral("Dorvane"));
    // The ward asked for is kept: the user sees the same message next time, not a silent change.
    finish();
    EXPECT_EQ(readDword(u"OpenSection"), 9999u);
}

TEST_F(Mesk5Test, AWardAnotherProcessHoldsOpensForReferenceOnlyWhenTheUserSaysSo)
{
    CoSections* sections = nullptr;
    GetScheduleInterface()->GetSections(&sections);
    const QString folder = static_cast<CoSection*>(sections->GetByID(wardId))->GetFolder();
    // Holds the ward's folder from a second process. It is declared outside the loop because the
    // ward must stay taken during both answers.
    vtest::ChildHolder other(dataFolder + u'/' + folder, 1);
    ASSERT_EQ(other.result(), 0u);
    struct Case
    {
        const char* what;
        UINT answer;
        bool open;
    };
    // The letters press the Yes and No buttons of the question. Yes opens the ward for reading, No
    // leaves the empty window, and the start succeeds either way.
    for (const Case& c : {Case{"yes", 'Y', true}, Case{"no", 'N', false}}) {
        // Written again for each answer, so that the second start does not depend on what the
        // first one kept at its exit.
        writeKey(dataFolder, DWORD(wardId), DWORD(today()));
        uitest::ModalScript script;
        script.pressKey(c.answer);
        ASSERT_TRUE(start()) << c.what;
        ASSERT_EQ(script.messageBoxes().size(), 1u) << c.what;
        EXPECT_TRUE(script.messageBoxes()[0].text.contains(QStringLiteral("使用中"))) << c.what;
        EXPECT_EQ(bool(GetScheduleInterface()->IsWardOpen()), c.open) << c.what;
        if (c.open) {
            EXPECT_TRUE(GetScheduleInterface()->IsReadOnly());
            // The second user is told why nothing can be saved.
            EXPECT_EQ(caption(), monthTitle(wardName, GetScheduleInterface()->GetBeginDate()) +
                                     QStringLiteral(" [参照モード]"));
        } else {
            EXPECT_EQ(caption(), QStringLiteral("Dorvane"));
        }
        finish();
    }
}

TEST_F(Mesk5Test, ExitWithoutArgumentsKeepsTheWardAndTheMonthLastOpened)
{
    // A day in the middle of a month, because what the exit keeps is the beginning of the opened
    // period, whichever day was asked for.
    writeKey(dataFolder, DWORD(wardId), DWORD(CoDate(2027, 3, 17).Pack()));
    ASSERT_TRUE(start());
    ASSERT_TRUE(GetScheduleInterface()->IsWardOpen());
    // Taken before finish(), while the ward is certainly still open.
    const PackedDate begin = GetScheduleInterface()->GetBeginDate();
    finish();
    EXPECT_EQ(readDword(u"OpenSection"), DWORD(wardId));
    EXPECT_EQ(readDword(u"OpenDate"), DWORD(begin));
    EXPECT_EQ(CoDate::FromPacked(begin).Month, 3);
}

TEST_F(Mesk5Test, ExitMakesNoKeyWhenTheKeyIsGone)
{
    writeKey(dataFolder);
    ASSERT_TRUE(start());
    HKEY key = nullptr;
    // The key is removed while the program runs. At its exit the program may write the last ward
    // into an existing key but must not create one, or the settings would come back after being
    // removed.
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    RegDeleteValue(key, u"DataFolder");
    RegCloseKey(key);
    ASSERT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, kKey), ERROR_SUCCESS);
    finish();
    // Opening does not create a key, so a failure here means that the exit left none behind.
    EXPECT_NE(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key), ERROR_SUCCESS);
}

// Settings that cannot be written are told once on screen: over the roster window when a change
// fails while it is open, and as the program ends when the frame's place and the last ward
// cannot be kept; again only after a change was written meanwhile.
TEST_F(Mesk5Test, SettingsThatCannotBeWrittenAreToldOnceUntilAChangeIsWrittenAgain)
{
    const QString folder = dir.filePath(QStringLiteral("config"));
    const QString store = folder + QStringLiteral("/Registry.json");
    // Moves the settings folder away and puts a plain file in its place, so that writing the store
    // fails. The real settings wait unharmed under the other name.
    const auto block = [&] {
        ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".moved")));
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder would go
    };
    // The blocking file has to go first, because the folder needs its name back.
    const auto unblock = [&] {
        ASSERT_TRUE(QFile::remove(folder));
        ASSERT_TRUE(QDir().rename(folder + QStringLiteral(".moved"), folder));
    };
    // A change as the printer settings make one, in the user's own part of the settings.
    DWORD changes = 0;
    // Counts up so that the bytes differ from one call to the next and each call is a real change.
    // The result is the error of whichever step failed, and the key is closed only if it was
    // opened.
    const auto change = [&changes] {
        HKEY key = nullptr;
        LONG rc = RegCreateKeyEx(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key,
                                 nullptr);
        ++changes;
        if (rc == ERROR_SUCCESS)
            rc = RegSetValueEx(key, u"DevMode", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&changes),
                               sizeof changes);
        if (key)
            RegCloseKey(key);
        return rc;
    };
    const QString told = settingsWriteFailureText({store, ERROR_ACCESS_DENIED});
    const std::vector<QString> once{told};
    writeKey(dataFolder, DWORD(wardId), DWORD(today()));
    ASSERT_TRUE(start());
    // Taken now for the comparison of owners, since finish() destroys the window.
    HWND main = app->mainFrameWindow();
    uitest::ModalScript script;
    std::vector<HWND> owners;
    // Asks for the owner while the box is still up, then closes it with Return.
    const auto answer = [&](HWND box) {
        owners.push_back(GetWindow(box, GW_OWNER));
        uitest::pressKey(VK_RETURN);
    };
    const auto shown = [&] {
        std::vector<QString> texts;
        for (const MessageBoxParams& box : script.messageBoxes())
            texts.push_back(box.text);
        return texts;
    };
    // Nothing is said while the changes are written.
    ASSERT_EQ(change(), ERROR_SUCCESS);
    // A failed write does not show its message by itself; the program does so when idle. Each
    // check therefore runs the idle work and the waiting events before it looks at the boxes.
    app->runIdle();
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown().empty());

    block();
    // Two failures before the next idle time must lead to one message, not two.
    EXPECT_EQ(change(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(change(), ERROR_ACCESS_DENIED);
    script.then(answer);
    app->runIdle();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), once);
    EXPECT_EQ(owners, std::vector<HWND>{main}) << "the box belongs to the roster window";
    // The third failure finds the message already given. No answer is queued, because no box may
    // come.
    EXPECT_EQ(change(), ERROR_ACCESS_DENIED);
    app->runIdle();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), once) << "told once";

    // A change written in between: the end, which keeps nothing, says so once more.
    unblock();
    // The successful write is what allows the message again; without it the end of the program
    // would stay silent.
    ASSERT_EQ(change(), ERROR_SUCCESS);
    block();
    script.then(answer);
    // The exit tries to keep the frame's place and the last ward, and both go to the blocked
    // store.
    finish();
    EXPECT_EQ(shown(), (std::vector<QString>{told, told}));
    EXPECT_EQ(owners.size(), 2u);
    // The settings must be back in place before they can be read. They then show the state before
    // the block, without the frame's place.
    unblock();
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(key, CMainFrame::kPlacementValue, nullptr, nullptr, nullptr, &size),
              ERROR_FILE_NOT_FOUND)
        << "the frame's place was not kept";
    RegCloseKey(key);
}

} // namespace

} // namespace startuptest

// The tools' dialogs run from their menu entries and driven by clicks and keys: the CSV tool's
// run and its settings, kept only when the ward's tools could be saved, and the log tool's
// settings, kept only when the common tools could be saved; a ward open for reference shows them all
// and changes nothing.
#include "core/controls/CoErrorInfo.h"
#include "core/controls/ControlClass.h"
#include "core/controls/ControlRegistry.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ListBox.h"
#include "platform/graphics/SysColors.h"
#include "platform/system/Registry.h"
#include "platform/system/SysError.h"
#include "platform/windows/Timer.h"
#include "platform/windows/WindowObject.h"
#include "plugins/tools/Lupica/CoCsvTool.h"
#include "plugins/tools/Lupica/CsvToolDlg.h"
#include "plugins/tools/Zennor/CoLogTool.h"
#include "plugins/tools/Zennor/LogToolDlg.h"
#include "plugins/tools/tests/ToolFixture.h"
#include "testing/FakeSchedule.h"
#include "testing/OtherUser.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"
#include "testing/ViewOnlyCheck.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace tooldialogstest {

using namespace plat;
using namespace tooltest;

namespace {

// Writes a screenshot as a PNG into the VANTOR_ARTEFACTS folder, making the folder when it is
// missing. The pictures are there to be looked at: no test here compares them, and neither the
// folder's nor the file's result is checked.
void keep(const QImage& shot, const QString& name)
{
    const QString folder = QStringLiteral(VANTOR_ARTEFACTS);
    QDir().mkpath(folder);
    shot.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// Clicks at a point just inside the control, so a test goes the way of the mouse instead of
// sending the dialog a command.
void clickItem(HWND dlg, int id)
{
    uitest::click(GetDlgItem(dlg, id), 6, 6);
}

// Replaces what the field holds: the selection from 0 to -1 covers the whole text, so the first
// key typed takes its place.
void typeInto(HWND dlg, int id, const QString& text)
{
    HWND field = GetDlgItem(dlg, id);
    SetFocus(field);
    SendMessage(field, EM_SETSEL, 0, -1);
    // Typing an empty string would press no key and leave the old text standing, so the selection
    // is deleted instead.
    if (text.isEmpty())
        uitest::pressKey(VK_DELETE);
    else
        uitest::typeText(text);
}

// Reads a list box line by line, in the order shown; an empty list gives an empty result.
QStringList listLines(HWND dlg, int id)
{
    HWND list = GetDlgItem(dlg, id);
    QStringList out;
    for (int i = 0; i < int(SendMessage(list, LB_GETCOUNT, 0, 0)); ++i) {
        // LB_GETTEXTLEN leaves out the terminating null that LB_GETTEXT writes, hence the one
        // more: a line of 5 characters needs a buffer of 6.
        std::vector<char16_t> buffer(size_t(SendMessage(list, LB_GETTEXTLEN, WPARAM(i), 0)) + 1);
        SendMessage(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buffer.data()));
        out << QString::fromUtf16(buffer.data());
    }
    return out;
}

// The texts of the error balloons now showing in the dialog. The result is also empty when the
// dialog has no error control, so a test that expects a balloon has to compare its text.
std::vector<QString> balloons(HWND dlg)
{
    std::vector<QString> out;
    if (auto* info = windowObjectOf<CoErrorInfo>(GetDlgItem(dlg, IDC_BALLOON)))
        for (HWND b : info->balloonsOut())
            out.push_back(windowText(b));
    return out;
}

// The tool dialog opens its settings dialog, where `step` runs, and then closes.
void throughSettings(uitest::ModalScript& script, const std::function<void(HWND)>& step)
{
    // Only queues the two steps; nothing runs until the test calls RunMenu. The click on IDC_SETUP
    // returns once the settings dialog has closed, so `step` runs inside that click and has to end
    // its dialog itself, and the click on IDOK comes after it.
    script.then([](HWND dlg) {
        clickItem(dlg, IDC_SETUP);
        clickItem(dlg, IDOK);
    });
    script.then(step);
}

// The question as the user reads it. The tests compare it whole, so a change to the tool's wording
// has to be made here too.
QString outsideQuestion(const QString& folder)
{
    const QString text = QStringLiteral("出力フォルダ「%1」はデータフォルダの外にあります。\n"
                                        "このフォルダにCSVファイルを出力しますか？");
    return text.arg(folder);
}

// A service whose tool saves fail.
class FailingSaves : public vtest::FakeSchedule
{
  public:
    // Counts the attempts, so that a test can tell a save that failed from one that was never
    // tried.
    int saves = 0;
    BOOL SaveTools(BOOL) override
    {
        ++saves;
        return 0;
    }
};

// Makes the shared controls and the control service ready before a test opens a dialog. TearDown
// takes the service away from the controls first, while the base fixture is still up.
class ToolDialogsTest : public SampleWardTest
{
  protected:
    void SetUp() override
    {
        SampleWardTest::SetUp();
        testClock();
        // A mouse capture left over from an earlier test would draw this test's clicks to the
        // wrong window.
        ReleaseCapture();
        ctl::registerSharedControls(service.get());
        ctl::setControlService(service.get());
    }
    void TearDown() override
    {
        ctl::setControlService(nullptr);
        SampleWardTest::TearDown();
    }
};

} // namespace

TEST_F(ToolDialogsTest, TheCsvToolIsSwitchedOnInItsSettingsAndRunFromItsDialog)
{
    openWard();
    CoCsvTool tool;
    tool.SetOwner(service.get());
    tool.Attach();
    const QString folder = outside.filePath(QStringLiteral("csv"));
    uitest::ModalScript script;
    // The first step drives the tool dialog and the second the settings dialog. The second runs
    // within the click on IDC_SETUP below, so the line after that click already sees the settings
    // kept.
    script.then([&](HWND dlg) {
        EXPECT_EQ(windowText(dlg), QStringLiteral("標準CSV出力 - Version 1.0"));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_RUN))) << "off until the settings switch it on";
        clickItem(dlg, IDC_SETUP);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_RUN)));
        clickItem(dlg, IDC_RUN);
        const QStringList lines = listLines(dlg, IDC_STATUS);
        // The path fits on one line here, which makes five lines in all; the test of the long
        // folder covers a path that is broken up.
        EXPECT_EQ(lines, (QStringList{QStringLiteral("出力しています…しばらくお待ちください…"),
                                      QStringLiteral("終了しました。"), QStringLiteral("出力ファイルは"),
                                      tool.folder + u'/' + QDir(tool.folder).entryList(QDir::Files).value(0),
                                      QStringLiteral("です。")}));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_RUN)));
        keep(uitest::screenImage(dlg), QStringLiteral("csv-tool-dialog"));
        clickItem(dlg, IDOK);
    });
    script.then([&](HWND dlg) {
        EXPECT_EQ(windowText(dlg), QStringLiteral("標準CSV出力の設定"));
        // The settings a new tool starts with: export off, staff names and duty symbols on, staff
        // codes off, and a folder inside the data folder.
        EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_ENABLE), BST_UNCHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_STAFFNAME), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_STAFFCODE), BST_UNCHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_SYMBOL), BST_CHECKED);
        EXPECT_EQ(windowText(GetDlgItem(dlg, IDC_FOLDER)), dataFolder + QStringLiteral("/StandardCSV"));
        clickItem(dlg, IDC_ENABLE);
        clickItem(dlg, IDC_STAFFCODE);
        // Picks the duty's name in place of its symbol, which the tool keeps as dutyStyle 2.
        clickItem(dlg, IDC_DUTYNAME);
        typeInto(dlg, IDC_FOLDER, folder);
        keep(uitest::screenImage(dlg), QStringLiteral("csv-tool-settings"));
        clickItem(dlg, IDOK);
    });
    // The folder typed lies outside the data folder: the user says yes to it.
    messages.answer = IDYES;
    // Returns only when both dialogs have closed, so the answer to the question has to be set
    // before and everything checked below is the final state.
    EXPECT_EQ(tool.RunMenu(0), 1);
    EXPECT_EQ(script.dialogsSeen(), 2);
    // One question for the whole run: the yes given in the settings also covers the export started
    // afterwards from the tool dialog.
    EXPECT_EQ(messages.texts(), std::vector<QString>{outsideQuestion(folder)});
    EXPECT_TRUE(tool.enabled);
    EXPECT_TRUE(tool.staffCode);
    EXPECT_EQ(tool.dutyStyle, 2);
    EXPECT_EQ(tool.folder, folder);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
    // Entries count from 0, so 1 is already past the end: it runs nothing and has a null text.
    EXPECT_EQ(tool.RunMenu(1), 0) << "the tool has one entry";
    EXPECT_EQ(tool.GetMenuText(0), QStringLiteral("CSV出力"));
    EXPECT_TRUE(tool.GetMenuText(1).isNull());
    tool.Detach();
}

TEST_F(ToolDialogsTest, TheStatusShowsTheWholePathOfAFileInALongFolder)
{
    openWard();
    CoCsvTool tool;
    tool.SetOwner(service.get());
    tool.enabled = true;
    const QString parent =
        outside.filePath(QStringLiteral("病棟の勤務表を毎月出力しておくためのとても長い名前のフォルダ"));
    // Only the parent is made. The folder inside it does not exist yet when it is confirmed, and
    // the export still has to put its file there.
    ASSERT_TRUE(QDir().mkpath(parent));
    tool.folder = parent + QStringLiteral("/さらにその中の月次出力用フォルダ/");
    // Confirmed beforehand, since a folder outside the data folder gets no file without it and
    // this test is about the status list alone.
    ASSERT_TRUE(tool.ConfirmFolder());
    uitest::ModalScript script;
    script.then([&](HWND dlg) {
        clickItem(dlg, IDC_RUN);
        HWND list = GetDlgItem(dlg, IDC_STATUS);
        const QStringList lines = listLines(dlg, IDC_STATUS);
        // indexOf gives -1 for a missing line, which the added 1 turns into 0, and the check below
        // stops there. With the heading at index 2 the path starts at 3 and runs up to, not
        // including, `last`.
        const qsizetype first = lines.indexOf(QStringLiteral("出力ファイルは")) + 1;
        const qsizetype last = lines.indexOf(QStringLiteral("です。"));
        ASSERT_GT(first, 0);
        EXPECT_GT(last, first + 1) << "the path takes several lines";
        const QString path = tool.folder + QDir(tool.folder).entryList(QDir::Files).value(0);
        // Joined with nothing in between, the pieces have to give the path exactly: breaking it
        // may neither drop a character nor add one. The folder was set with a slash at its end, so
        // both sides are compared in the cleaned form.
        EXPECT_EQ(lines.mid(first, last - first).join(QString()), QDir::cleanPath(path)) << "the whole path";

        // On screen no line runs into the list's right edge.
        const QImage shot = uitest::renderToImage(list);
        keep(shot, QStringLiteral("csv-tool-long-path"));
        RECT client;
        GetClientRect(list, &client);
        // The image covers the whole window while the client area lies inside its border, taken as
        // equally wide left and right: an image 204 wide around a client area of 200 gives a
        // border of 2.
        const int border = (shot.width() - client.right) / 2;
        int ink = 0;
        // Looks at the last ten columns of the client area over its full height. With a border of
        // 2 and a client width of 200 these are columns 192 to 201. Text cut off at the edge would
        // leave ink in them.
        for (int y = border; y < border + client.bottom; ++y)
            for (int x = border + client.right - 10; x < border + client.right; ++x)
                ink +=
                    uitest::isInk(shot.pixel(x, y), GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW));
        EXPECT_EQ(ink, 0);
        clickItem(dlg, IDOK);
    });
    tool.RunMenu(0);
    EXPECT_EQ(script.dialogsSeen(), 1);
}

TEST_F(ToolDialogsTest, ABlankFolderIsReportedAndCancelKeepsTheSettings)
{
    CoCsvTool tool;
    tool.SetOwner(service.get());
    // A value unlike the tool's own default, so that the check at the end shows the folder was
    // left alone and not reset.
    tool.folder = QStringLiteral("/keep");
    uitest::ModalScript script;
    script.then([&](HWND dlg) {
        clickItem(dlg, IDC_SETUP);
        clickItem(dlg, IDOK);
    });
    script.then([&](HWND dlg) {
        // Ticked so that Cancel has something to undo; without it the check that the tool is still
        // off would prove nothing.
        clickItem(dlg, IDC_ENABLE);
        // Three spaces and not an empty field: a folder name of blanks counts as none given.
        typeInto(dlg, IDC_FOLDER, QStringLiteral("   "));
        clickItem(dlg, IDOK);
        EXPECT_FALSE(dialogEnded(dlg)) << "the dialog stays";
        EXPECT_EQ(balloons(dlg), std::vector<QString>{QStringLiteral("フォルダを指定してください")});
        keep(uitest::screenImage(dlg), QStringLiteral("csv-tool-settings-blank-folder"));
        clickItem(dlg, IDCANCEL);
    });
    tool.RunMenu(0);
    EXPECT_EQ(script.dialogsSeen(), 2);
    EXPECT_FALSE(tool.enabled);
    EXPECT_EQ(tool.folder, QStringLiteral("/keep"));
}

TEST_F(ToolDialogsTest, SettingsThatCannotBeSavedAreTakenBack)
{
    // The tools get this service as their owner, while the shared controls keep the fixture's.
    // Questions are therefore answered by its own messageAnswer and not by `messages`.
    FailingSaves failing;
    failing.messageAnswer = IDYES; // to the folder outside the data folder
    CoCsvTool csv;
    csv.SetOwner(&failing);
    csv.folder = QStringLiteral("/keep");
    uitest::ModalScript script;
    script.then([&](HWND dlg) {
        clickItem(dlg, IDC_SETUP);
        // Checked after the settings dialog has closed with OK: the tick was taken back with the
        // failed save, so the tool still cannot be run.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_RUN)));
        clickItem(dlg, IDOK);
    });
    script.then([&](HWND dlg) {
        clickItem(dlg, IDC_ENABLE);
        clickItem(dlg, IDC_DUTYCODE);
        clickItem(dlg, IDOK);
    });
    csv.RunMenu(0);
    EXPECT_EQ(failing.saves, 1);
    EXPECT_FALSE(csv.enabled);
    // Still the symbol, although the duty code was picked before OK.
    EXPECT_EQ(csv.dutyStyle, 1);

    CoLogTool log;
    log.SetOwner(&failing);
    // The same script goes on: its first two steps are used up, so this one meets the log tool's
    // dialog.
    script.then([&](HWND dlg) {
        clickItem(dlg, IDC_OUTPUT);
        clickItem(dlg, IDOK);
    });
    // The result tells which button closed the dialog, not whether the setting was kept.
    EXPECT_EQ(log.RunMenu(0), 1) << "OK was pressed";
    // The count runs on from the CSV tool's one attempt, so the log tool made one of its own.
    EXPECT_EQ(failing.saves, 2);
    EXPECT_EQ(log.output, 1);
}

// A folder outside the data folder is asked about over the settings dialog until the user says
// yes to it for the ward; no keeps the dialog open and the settings as they were. A folder inside
// the data folder is never asked about.
TEST_F(ToolDialogsTest, AFolderOutsideTheDataFolderIsAskedAboutUntilTheUserSaysYesToIt)
{
    openWard();
    CoCsvTool tool;
    tool.SetOwner(service.get());
    tool.Attach();
    const QString standard = tool.folder;
    const QString inside = dataFolder + QStringLiteral("/出力");
    const QString folder = outside.filePath(QStringLiteral("csv"));
    uitest::ModalScript script;
    const auto settings = [&](const std::function<void(HWND)>& step) { throughSettings(script, step); };
    // Asks through a new tool with the same owner, so the answer comes from the confirmation as
    // recorded and not from anything the tool under test remembers.
    const auto confirmed = [&](const QString& chosen) {
        CoCsvTool probe;
        probe.SetOwner(service.get());
        probe.folder = chosen;
        return probe.FolderConfirmed();
    };
    settings([&](HWND dlg) {
        typeInto(dlg, IDC_FOLDER, folder);
        // The question opens within the click on IDOK below, so the answer has to be in place
        // before it.
        messages.answer = IDNO;
        clickItem(dlg, IDOK);
        EXPECT_FALSE(dialogEnded(dlg)) << "the dialog stays";
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, outsideQuestion(folder));
        EXPECT_EQ(messages.shown[0].parent, dlg) << "the question belongs to the settings dialog";
        // MB_DEFBUTTON2 makes No the default, so pressing Enter without reading does not agree to
        // the folder.
        EXPECT_EQ(messages.shown[0].style, UINT(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_FOLDER));
        EXPECT_FALSE(confirmed(folder));
        clickItem(dlg, IDCANCEL);
    });
    tool.RunMenu(0);
    EXPECT_EQ(tool.folder, standard);

    settings([&](HWND dlg) {
        typeInto(dlg, IDC_FOLDER, folder);
        messages.answer = IDYES;
        clickItem(dlg, IDOK);
    });
    tool.RunMenu(0);
    // The count runs over the whole test: one question answered no, one answered yes. The two
    // rounds that follow must leave it at 2.
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(tool.folder, folder);
    EXPECT_TRUE(confirmed(folder));

    // Asked once: the same folder again, or one inside the data folder, goes without a word.
    settings([&](HWND dlg) { clickItem(dlg, IDOK); });
    tool.RunMenu(0);
    settings([&](HWND dlg) {
        typeInto(dlg, IDC_FOLDER, inside);
        clickItem(dlg, IDOK);
    });
    tool.RunMenu(0);
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(tool.folder, inside);
    // Four rounds of two dialogs each, the tool's and its settings.
    EXPECT_EQ(script.dialogsSeen(), 8);
    tool.Detach();
}

// A confirmed folder whose path leads to another folder now is asked about again, saying so, and
// nothing goes there before a yes; one reached through a link another member put in the group's
// share is refused without a question, and the dialog stays with the folder as typed.
TEST_F(ToolDialogsTest, AConfirmedFolderLeadingElsewhereIsAskedAboutAgainAndALinkOfTheShareIsRefused)
{
    openWard();
    CoCsvTool tool;
    tool.SetOwner(service.get());
    tool.Attach();
    // Switched on directly, so that the steps can call Export themselves and a refusal is due to
    // the folder and not to the tool being off.
    tool.enabled = true;
    const QString folder = outside.filePath(QStringLiteral("export"));
    ASSERT_TRUE(vtest::shareWithOtherUser(outside.path()));
    ASSERT_TRUE(QDir().mkdir(folder));
    tool.folder = folder;
    // Has to come before the other user replaces the folder: the path stays the same afterwards,
    // and only the folder behind it differs from the one confirmed.
    ASSERT_TRUE(tool.ConfirmFolder());
    ASSERT_TRUE(vtest::plantOddAsOtherUser(vtest::Odd::Folder, folder));
    const QString renewed =
        QStringLiteral("出力フォルダ「%1」は、前に確認したときのフォルダではなくなりました。\n"
                       "（名前が変えられたか、削除されたか、別のフォルダに置き換えられました）\n"
                       "このフォルダにCSVファイルを出力しますか？")
            .arg(folder);
    uitest::ModalScript script;
    const auto settings = [&](const std::function<void(HWND)>& step) { throughSettings(script, step); };
    settings([&](HWND dlg) {
        // No first and yes second in the same dialog, to show that a no leaves the folder
        // unconfirmed and the next OK asks the same question again.
        messages.answer = IDNO;
        clickItem(dlg, IDOK);
        EXPECT_FALSE(dialogEnded(dlg)) << "the dialog stays";
        EXPECT_EQ(messages.texts(), std::vector<QString>{renewed});
        EXPECT_FALSE(tool.Export()) << "nothing goes there before a yes";
        EXPECT_TRUE(QDir(folder).isEmpty());
        messages.answer = IDYES;
        clickItem(dlg, IDOK);
    });
    tool.RunMenu(0);
    EXPECT_EQ(messages.texts(), (std::vector<QString>{renewed, renewed}));
    EXPECT_TRUE(tool.Export()) << tool.status.toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);

    QTemporaryDir home; // the user's own
    // The link leads to a folder of the user's own, where a write would succeed. That it is still
    // empty at the end shows that the link was not followed.
    ASSERT_TRUE(vtest::plantLinkAsOtherUser(home.path(), folder));
    messages.shown.clear();
    settings([&](HWND dlg) {
        clickItem(dlg, IDOK);
        EXPECT_FALSE(dialogEnded(dlg)) << "the dialog stays";
        ASSERT_EQ(messages.shown.size(), 1u) << "refused, not asked about";
        EXPECT_EQ(
            messages.shown[0].text,
            QStringLiteral("出力フォルダ「%1」にはCSVファイルを出力できません。\n"
                           "「%1」はリンクのため、使用できません。\n"
                           "リンクは、ほかのユーザーが書き換えられないフォルダにあるものだけをたどります。\n"
                           "別のフォルダを指定してください。")
                .arg(folder));
        EXPECT_EQ(messages.shown[0].parent, dlg);
        // A box with OK alone: there is no yes to give here, although the scripted answer is still
        // IDYES.
        EXPECT_EQ(messages.shown[0].style, UINT(MB_OK | MB_ICONEXCLAMATION));
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_FOLDER));
        EXPECT_EQ(windowText(GetDlgItem(dlg, IDC_FOLDER)), folder) << "the folder as typed";
        clickItem(dlg, IDCANCEL);
    });
    tool.RunMenu(0);
    EXPECT_EQ(script.dialogsSeen(), 4);
    EXPECT_TRUE(QDir(home.path()).isEmpty());
    tool.Detach();
}

// A folder confirmed in settings that others may write, or that another user owns, is asked about
// again, saying why: nothing is written there before a yes, and a yes makes the settings file the
// user's alone and keeps this one confirmation of the tool's, any other in it being perhaps
// another's. Settings in a folder others may write cannot be made the user's: the folder is
// refused, saying so, and the dialog stays with it as typed.
TEST_F(ToolDialogsTest, AConfirmationInSettingsOthersMayWriteIsAskedAboutAgainAndAYesMakesThemTheUsers)
{
    openWard();
    CoCsvTool tool;
    tool.SetOwner(service.get());
    tool.Attach();
    tool.enabled = true;
    const QString folder = outside.filePath(QStringLiteral("export"));
    ASSERT_TRUE(QDir().mkdir(folder));
    tool.folder = folder;
    const QString file = settings.filePath(QStringLiteral("Registry.json"));
    const QString toolKey = QStringLiteral("Software\\Halvenar\\Mesk5\\CSV出力");
    // Hands out the string's own buffer, which is valid only as long as the string. A temporary
    // passed in lives to the end of the full expression, so use the result within the same call
    // and do not store it.
    const auto wide = [](const QString& text) { return reinterpret_cast<const WCHAR*>(text.utf16()); };
    // Returns the change as a function to be run later, since each round first needs the file in
    // its normal state. An owner or group of -1 tells chown to leave that one as it is.
    const auto chmodded = [&](mode_t mode, uid_t owner = uid_t(-1), gid_t group = gid_t(-1)) {
        return [=] {
            const QByteArray path = QFile::encodeName(file);
            return ::chown(path.constData(), owner, group) == 0 && ::chmod(path.constData(), mode) == 0;
        };
    };
    const struct passwd* other = ::getpwuid(vtest::kOtherUser);
    // An account without an entry in the user database is named by its number.
    const QString otherName =
        other ? QString::fromLocal8Bit(other->pw_name) : QString::number(vtest::kOtherUser);
    // These questions name the file by its resolved path, which differs from the plain one when
    // the temporary folder is itself reached through a link.
    const QString canonical =
        QFileInfo(settings.path()).canonicalFilePath() + QStringLiteral("/Registry.json");
    const struct
    {
        const char* what;
        bool asSuperuser;
        std::function<bool()> open;
        QString why;
    } cases[] = {
        {"a file of the group's share", true, chmodded(0664, uid_t(-1), vtest::kOtherGroup),
         QStringLiteral("設定ファイル「%1」はほかのユーザーも書き込めるため").arg(canonical)},
        {"a file everybody may write", false, chmodded(0666),
         QStringLiteral("設定ファイル「%1」はほかのユーザーも書き込めるため").arg(canonical)},
        {"another user's file", true, chmodded(0644, vtest::kOtherUser, vtest::kOtherGroup),
         QStringLiteral("設定ファイル「%1」はほかのユーザー（%2）のファイルのため")
             .arg(canonical, otherName)},
    };
    uitest::ModalScript script;
    const auto settingsDialog = [&](const std::function<void(HWND)>& step) { throughSettings(script, step); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asSuperuser && ::geteuid() != 0)
            continue; // nobody else can be made the file's owner or group
        // Made while the settings file is still the user's alone, so what the tool then objects to
        // is the file's state and not a missing confirmation.
        ASSERT_TRUE(tool.ConfirmFolder());
        // A confirmation of another ward, as a member who may write the file may put there.
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, wide(toolKey + QStringLiteral("\\999")), 0, nullptr, 0,
                                 KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const QString elsewhere = QStringLiteral("/elsewhere");
        // Confirmations lie in a key for each ward, under the data folder's path as the value's
        // name. The size is in bytes and includes the terminating null: the 10 characters of
        // /elsewhere make 22.
        ASSERT_EQ(RegSetValueEx(key, wide(QDir::cleanPath(dataFolder)), 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(elsewhere.utf16()),
                                DWORD((elsewhere.size() + 1) * 2)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        // Comes last, after the writes above, so that the tool meets the file in just this state.
        ASSERT_TRUE(c.open());

        const QString question =
            c.why + QStringLiteral("、そこに記録された出力フォルダの確認は使えません。\n") +
            outsideQuestion(folder) +
            QStringLiteral("\n「はい」を押すと、設定ファイルをほかのユーザーが書き込めないようにし、"
                           "記録されていたほかのCSV出力フォルダの確認はすべて取り消します。");
        messages.shown.clear();
        settingsDialog([&](HWND dlg) {
            messages.answer = IDNO;
            clickItem(dlg, IDOK);
            EXPECT_FALSE(dialogEnded(dlg)) << "the dialog stays";
            EXPECT_EQ(messages.texts(), std::vector<QString>{question});
            EXPECT_FALSE(tool.Export()) << "nothing goes there before a yes";
            EXPECT_TRUE(QDir(folder).isEmpty());
            messages.answer = IDYES;
            clickItem(dlg, IDOK);
        });
        tool.RunMenu(0);
        // The no changed nothing, so the second OK asked word for word the same.
        EXPECT_EQ(messages.texts(), (std::vector<QString>{question, question}));
        struct stat st = {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, ::geteuid()) << "the user's own file";
        EXPECT_EQ(st.st_mode & (S_IWGRP | S_IWOTH), 0u) << "which nobody else may write";
        // Reads the key back together with who may write the settings: the yes has to have changed
        // both the file's state and its content.
        const std::optional<UserKey> kept = readUserKey(wide(toolKey));
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->keeping.writers, SettingsWriters::User);
        ASSERT_EQ(kept->key.keys.size(), 1u) << "the other ward's confirmation is gone";
        EXPECT_EQ(kept->key.keys[0].name, QString::number(wardId));
        EXPECT_TRUE(tool.Export()) << tool.status.toStdString();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
        // Empties the folder for the next round, which again expects nothing in it before the yes
        // and a single file after it.
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            ASSERT_TRUE(QFile::remove(folder + u'/' + name));
    }

    // The folder holding the settings made writable by everybody, and a setting then kept.
    ASSERT_TRUE(QFile::setPermissions(settings.path(), QFile::Permissions(0x7777)));
    HKEY app = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, wide(QStringLiteral("Software\\Halvenar\\Mesk5")), 0, nullptr,
                             0, KEY_ALL_ACCESS, nullptr, &app, nullptr),
              ERROR_SUCCESS);
    const DWORD section = 1;
    ASSERT_EQ(RegSetValueEx(app, u"OpenSection", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&section), 4),
              ERROR_SUCCESS);
    RegCloseKey(app);
    messages.shown.clear();
    settingsDialog([&](HWND dlg) {
        clickItem(dlg, IDOK);
        EXPECT_FALSE(dialogEnded(dlg)) << "the dialog stays";
        // Unlike the questions above, this refusal names the file and its folder by the plain path
        // and not the resolved one.
        EXPECT_EQ(
            messages.texts(),
            std::vector<QString>{
                QStringLiteral("出力フォルダ「%1」にはCSVファイルを出力できません。\n"
                               "設定ファイル「%2」のあるフォルダ「%3」にはほかのユーザーも書き込めるため、"
                               "そこに記録された出力フォルダの確認は使えません。\n"
                               "設定ファイルのあるフォルダをほかのユーザーが書き込めないようにするまで、"
                               "データフォルダの外には出力できません。\n"
                               "別のフォルダを指定してください。")
                    .arg(folder, file, settings.path())});
        EXPECT_EQ(windowText(GetDlgItem(dlg, IDC_FOLDER)), folder) << "the folder as typed";
        clickItem(dlg, IDCANCEL);
    });
    tool.RunMenu(0);
    EXPECT_FALSE(tool.Export());
    EXPECT_TRUE(QDir(folder).isEmpty());
    tool.Detach();
}

TEST_F(ToolDialogsTest, TheLogToolsSettingIsKeptAfterOkAndNotAfterCancel)
{
    CoLogTool tool;
    tool.SetOwner(service.get());
    EXPECT_EQ(tool.GetMenuFlags(), 15);
    EXPECT_EQ(tool.GetMenuText(0), QStringLiteral("ログ出力"));
    uitest::ModalScript script;
    script.then([&](HWND dlg) {
        EXPECT_EQ(windowText(dlg), QStringLiteral("ログ出力の設定"));
        EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_OUTPUT), BST_CHECKED);
        clickItem(dlg, IDC_OUTPUT);
        keep(uitest::screenImage(dlg), QStringLiteral("log-tool-settings"));
        clickItem(dlg, IDCANCEL);
    });
    // Cancel gives 0, and the box unticked in the dialog does not reach the tool.
    EXPECT_EQ(tool.RunMenu(0), 0);
    EXPECT_EQ(tool.output, 1);
    // The dialog starts from the kept setting, so the box is ticked again and one click switches
    // the output off.
    script.then([&](HWND dlg) {
        clickItem(dlg, IDC_OUTPUT);
        clickItem(dlg, IDOK);
    });
    EXPECT_EQ(tool.RunMenu(0), 1);
    EXPECT_EQ(tool.output, 0);
    EXPECT_EQ(script.dialogsSeen(), 2);
}

TEST_F(ToolDialogsTest, AWardOpenForReferenceShowsTheToolsSettingsAndWritesNothing)
{
    ASSERT_TRUE(service->OpenWard(wardId, CoDate::Today().Pack(), QString(), 1));
    ASSERT_TRUE(service->IsReferenceMode());
    // Takes every file below the data folder, hidden ones too, with its content, so comparing two
    // results finds files added, removed or changed. Files ending in .LCK do not count.
    const auto files = [&] {
        std::map<QString, QByteArray> out;
        QDirIterator it(dataFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.endsWith(QStringLiteral(".LCK")))
                out[path] = readFile(path);
        }
        return out;
    };
    const auto before = files();

    // The export switched on, as the holder's settings may have it: nothing is run all the same.
    CoCsvTool csv;
    csv.SetOwner(service.get());
    csv.Attach();
    // With the export on, only the reference mode can be what keeps the run button off.
    csv.enabled = true;
    uitest::ModalScript script;
    script.then([&](HWND dlg) {
        // The list names the controls that stay usable; the others have to be locked.
        vtest::expectLocked(dlg, {IDC_SETUP, IDOK});
        clickItem(dlg, IDC_SETUP);
        // Checked again because closing the settings updates the run button, which must not unlock
        // it here.
        vtest::expectLocked(dlg, {IDC_SETUP, IDOK});
        clickItem(dlg, IDOK);
    });
    script.then([&](HWND dlg) {
        EXPECT_EQ(windowText(dlg), QStringLiteral("標準CSV出力の設定"));
        vtest::expectLocked(dlg, {IDCANCEL});
        // Must do nothing: the dialog has to be still open for the click on IDCANCEL that follows.
        clickItem(dlg, IDOK);
        clickItem(dlg, IDCANCEL);
    });
    EXPECT_EQ(csv.RunMenu(0), 1);
    EXPECT_EQ(script.dialogsSeen(), 2);
    csv.Detach();

    CoLogTool log;
    log.SetOwner(service.get());
    script.then([&](HWND dlg) {
        EXPECT_EQ(windowText(dlg), QStringLiteral("ログ出力の設定"));
        vtest::expectLocked(dlg, {IDCANCEL});
        clickItem(dlg, IDOK);
        clickItem(dlg, IDCANCEL);
    });
    // Only Cancel can close this dialog in reference mode, hence 0; the CSV tool's own dialog
    // keeps its OK and gave 1.
    EXPECT_EQ(log.RunMenu(0), 0);
    EXPECT_EQ(log.output, 1);
    EXPECT_EQ(script.dialogsSeen(), 3);
    EXPECT_EQ(files(), before);
    EXPECT_TRUE(messages.shown.empty());
}

} // namespace tooldialogstest

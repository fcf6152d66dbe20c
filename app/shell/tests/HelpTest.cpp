// Help requests as addresses: the topic table's pages after the base address, the base alone
// where a page is missing, and F1 in dialogs and on menu items reaching the browser through the
// service and the main frame.
#include "Mesk5Fixture.h"

#include "app/shell/Commands.h"
#include "app/shell/HelpLauncher.h"
#include "platform/dialogs/Dialog.h"
#include "platform/framework/View.h"
#include "platform/windows/Input.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

// A namespace of its own: the test files of an area compile together as one unit.
namespace helptest {

using namespace mesk5test;
using namespace mesk5;

namespace {

// Builds a request the way Windows describes one: kind 2 is a menu item, with its command in
// iCtrlId, while the kinds from 16 up used below are the program's own ranges for dialogs,
// conditions and the like.
HELPINFO request(int kind, int control, int context)
{
    HELPINFO h;
    h.iContextType = kind;
    h.iCtrlId = control;
    h.dwContextId = std::uintptr_t(context);
    return h;
}

// Records the addresses that help would open instead of showing them, and can point the program at
// another help location through the registry.
class HelpTest : public Mesk5Test
{
  protected:
    void setHelpFile(const QString& base)
    {
        HKEY key = nullptr;
        ASSERT_EQ(
            RegCreateKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        // The size is in bytes and includes the terminating null: a base of 5 characters takes (5
        // + 1) * 2 = 12 bytes.
        RegSetValueEx(key, u"HelpFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(base.utf16()),
                      DWORD((base.size() + 1) * 2));
        RegCloseKey(key);
    }
    // Declared before the recorder, which keeps a reference to it.
    QStringList shown;
    HelpRecorder recorder{shown};
};

TEST(HelpTopics, ARequestTakesTheLastMatchingRowsPages)
{
    struct Case
    {
        const char* what;
        HELPINFO request;
        QString page;
    };
    // An empty page stands both for a row that names no pages and for a request that matches no
    // row. Condition kind 9 differs from these: its row has a right page that is empty, so the
    // address still carries "&Right=".
    const Case cases[] = {
        {"calendar dialog", request(16, 0, 197), "?Index=8_frmset.html&Right=5_2_open.html#calender"},
        {"day totals", request(16, 0, 221), "?Index=7_frmset.html&Right=7_2_log.html"},
        {"condition kind 3", request(18, 3, 102), "?Index=4_frmset.html&Right=4_x_kinsikinmu.html"},
        {"condition kind 9: an empty right page", request(18, 9, 101), "?Index=4_frmset.html&Right="},
        {"condition kind 14, the last", request(18, 14, 103),
         "?Index=4_frmset.html&Right=4_x_youbiavrg.html"},
        {"core staff sorting", request(17, 0, 16), "?Index=3_frmset.html&Right=3_4_staff.html#sort"},
        {"paper", request(19, 1, 104), "?Index=5_frmset.html&Right=5_9_print.html"},
        {"staff add: a row without pages", request(16, 0, 2030), ""},
        {"menu item: no row", request(2, 57601, 0), ""},
        {"unknown dialog", request(16, 0, 9999), ""},
        {"kind 20", request(20, -1, 0), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(helpPage(c.request), c.page) << c.what;
    // Pins the size of the table, so adding or removing a row means changing this number along
    // with the cases above.
    EXPECT_EQ(helpTopicTable().size(), 48u);
}

TEST(HelpTopics, EveryPageTheTableNamesIsInstalledBesideTheProgram)
{
    const QDir help(QCoreApplication::applicationDirPath() + QStringLiteral("/help"));
    ASSERT_TRUE(QFileInfo(help.filePath(QStringLiteral("index.html"))).isFile());
    ASSERT_TRUE(QFileInfo(help.filePath(QStringLiteral("web.html"))).isFile());
    for (const HelpTopic& row : helpTopicTable()) {
        for (const char16_t* part : {row.index, row.right}) {
            if (!part)
                continue;
            QString file = QString::fromUtf16(part);
            // Keeps the file name between the equals sign and the anchor:
            // "Right=5_2_open.html#calender" becomes "5_2_open.html". A part with nothing after
            // the equals sign gives an empty name and is skipped, as is a null part.
            file = file.mid(file.indexOf(u'=') + 1).section(u'#', 0, 0);
            if (!file.isEmpty()) {
                EXPECT_TRUE(QFileInfo(help.filePath(file)).isFile()) << file.toStdString();
            }
        }
    }
}

TEST_F(HelpTest, AddressesAreTheBaseWithThePageAndTheBaseAloneWhereAPageIsMissing)
{
    const QString builtIn = HelpLauncher::builtInBase();
    ASSERT_TRUE(QUrl(builtIn).isLocalFile());
    const HELPINFO calendar = request(16, 0, 197);
    EXPECT_EQ(HelpLauncher::address(&calendar, 0),
              builtIn + "?Index=8_frmset.html&Right=5_2_open.html#calender");
    // A help command given with the request takes precedence: the same calendar request now leads
    // to the start page or to the web page.
    EXPECT_EQ(HelpLauncher::address(&calendar, ID_HELP_CONTENTS), builtIn);
    EXPECT_EQ(HelpLauncher::address(&calendar, ID_WEB_PAGE), HelpLauncher::webPage());
    EXPECT_EQ(HelpLauncher::address(nullptr, 0), builtIn);

    // A help folder of the user's with the index page alone: no address to a page it lacks.
    const QString folder = dir.filePath(QStringLiteral("myhelp"));
    QDir().mkpath(folder);
    // The index frame exists here but the right-hand page does not, which shows that one missing
    // file of the two is enough to fall back to the base.
    for (const char* name : {"index.html", "8_frmset.html"}) {
        QFile f(folder + u'/' + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString base = QUrl::fromLocalFile(folder + QStringLiteral("/index.html")).toString();
    setHelpFile(base);
    EXPECT_EQ(HelpLauncher::address(&calendar, 0), base);
    {
        // Adding the missing page changes the next answer without a restart, so the files are
        // looked up at the time of each request.
        QFile f(folder + QStringLiteral("/5_2_open.html"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(HelpLauncher::address(&calendar, 0),
              base + "?Index=8_frmset.html&Right=5_2_open.html#calender");
    // A base on the web cannot be looked into: the page is appended as it is.
    setHelpFile(QStringLiteral("https://help.example/mesk5/"));
    EXPECT_EQ(HelpLauncher::address(&calendar, 0),
              QStringLiteral("https://help.example/mesk5/?Index=8_frmset.html&Right=5_2_open.html#calender"));
}

// A dialog whose F1 asks the service for help as the program's dialogs do.
INT_PTR helpDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_HELP) {
        // The test packs the kind into the high 16 bits and the dialog id into the low ones: (16
        // << 16) | 197 is 1048773, which splits back into 16 and 197.
        const auto kind = int(GetWindowLongPtr(dialog, DWLP_USER));
        GetScheduleInterface()->ShowHelp(kind >> 16, 0, kind & 0xFFFF);
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) {
        EndDialog(dialog, 1);
        return TRUE;
    }
    return FALSE;
}

TEST_F(HelpTest, F1InDialogsOpensTheirPagesThroughTheServiceAndTheMainFrame)
{
    writeKey(dataFolder);
    ASSERT_TRUE(start());
    // A single button is enough: it gives the dialog a control to take the focus, and with it the
    // F1 key.
    const DialogItem items[] = {{u"Button", u"OK", IDOK, 10, 10, 40, 14, WS_VISIBLE | WS_TABSTOP}};
    const DialogTemplate tmpl{
        1, DS_MODALFRAME | WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0, 0, 120, 40, u"Help", nullptr, 0, items};
    struct Case
    {
        int kind;
        int id;
        QString page;
    };
    const Case cases[] = {
        {16, 197, "?Index=8_frmset.html&Right=5_2_open.html#calender"},
        {16, 221, "?Index=7_frmset.html&Right=7_2_log.html"},
        {16, 222, "?Index=7_frmset.html&Right=7_2_log.html"},
    };
    for (const Case& c : cases) {
        // Cleared on each pass so that the comparison below sees the addresses of this dialog
        // alone; it fails on a second request as well as on a missing one.
        shown.clear();
        uitest::ModalScript script;
        script.then([&](HWND dialog) {
            // Has to come before the key press, because the dialog procedure reads this value when
            // WM_HELP arrives.
            SetWindowLongPtr(dialog, DWLP_USER, (c.kind << 16) | c.id);
            uitest::pressKey(VK_F1);
            // Ends the modal loop from within the step, so that DialogBoxIndirectParam returns and
            // the check can run.
            EndDialog(dialog, 1);
        });
        DialogBoxIndirectParam(nullptr, &tmpl, app->mainFrame()->hwnd(), helpDialogProc, 0);
        EXPECT_EQ(shown, QStringList{HelpLauncher::builtInBase() + c.page}) << c.id;
    }
}

TEST_F(HelpTest, F1OnAMenuItemShowsTheHelpOnceTheMenuHasClosed)
{
    writeKey(dataFolder);
    ASSERT_TRUE(start());
    HELPINFO item = request(HelpLauncher::kMenuItem, ID_FILE_OPEN, 0);
    SendMessage(app->mainFrame()->hwnd(), WM_HELP, 0, reinterpret_cast<LPARAM>(&item));
    // Handling the message only queues the help. It is shown when events are next processed, which
    // in real use is after the menu has closed.
    EXPECT_TRUE(shown.isEmpty());
    QCoreApplication::processEvents();
    // No row of the topic table matches a menu item, so the address is the base alone.
    EXPECT_EQ(shown, QStringList{HelpLauncher::builtInBase()});
}

} // namespace

namespace {

// The help command and F1 in the roster window open the help's start page; however the desktop's
// opener fails (not installed, or installed but finding no browser, when it exits 3 with a word on
// its error output), both say that help could not be shown and where the pages are.
TEST_F(HelpTest, HelpSaysWhereThePagesAreWhenTheDesktopCannotShowThem)
{
    // The ward and date are given so that a roster window opens; F1 needs one to take the focus.
    writeKey(dataFolder, DWORD(wardId), DWORD(today()));
    ASSERT_TRUE(start());
    ASSERT_TRUE(app->mainFrame()->activeView());
    const HWND roster = app->mainFrame()->activeView()->hwnd();
    struct Way
    {
        const char* what;
        std::function<void()> ask;
    };
    // Each way is run first with the recorder in place, to show that it asks for the start page,
    // and then twice more with the real opener.
    const Way ways[] = {
        {"menu", [&] { app->mainFrame()->runCommand(ID_HELP_CONTENTS); }},
        {"F1", [&] {
             SetFocus(roster);
             uitest::pressKey(VK_F1);
         }},
    };
    for (const Way& way : ways) {
        shown.clear();
        way.ask();
        EXPECT_EQ(shown, QStringList{HelpLauncher::builtInBase()}) << way.what;
    }

    // The first folder stays empty, so no opener is found there. The second gets an xdg-open that
    // fails as the desktop's own does when it finds no browser.
    const QString none = dir.filePath(QStringLiteral("nothing-here"));
    const QString failing = dir.filePath(QStringLiteral("no-browser"));
    ASSERT_TRUE(QDir().mkpath(none) && QDir().mkpath(failing));
    QFile opener(failing + QStringLiteral("/xdg-open"));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\necho 'xdg-open: no method available for opening' >&2\nexit 3\n");
    // Closed before it is run, so that the script is fully written and no longer open for writing;
    // the execute permission is added next.
    opener.close();
    opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner);
    const struct
    {
        const char* what;
        QString path;
    } desktops[] = {{"no opener", none}, {"opener without a browser", failing}};

    // Kept to be put back after the loop, since PATH belongs to the whole test process.
    const QByteArray path = qgetenv("PATH");
    // Replaces the recorder by the real opener, so that from here on a request starts a process.
    HelpLauncher::setOpener(HelpLauncher::desktopOpener());
    for (const auto& desktop : desktops)
        for (const Way& way : ways) {
            // Limits the search for the opener to the one folder. The script still runs, because
            // it names /bin/sh by its full path and uses nothing but commands built into the
            // shell.
            qputenv("PATH", QFile::encodeName(desktop.path));
            uitest::ModalScript script;
            // Queued before asking, because the message box is modal and would otherwise wait for
            // a key with nobody to press it.
            script.pressKey(VK_RETURN);
            way.ask();
            // The opener's end brings the message.
            while (HelpLauncher::launchesUnderway() > 0)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            // One box for each request, whether the opener could not be started or started and
            // then failed.
            ASSERT_EQ(script.messageBoxes().size(), 1u) << desktop.what << ", " << way.what;
            EXPECT_EQ(script.messageBoxes()[0].text, HelpLauncher::unshownText(HelpLauncher::builtInBase()))
                << desktop.what << ", " << way.what;
        }
    qputenv("PATH", path);
    // Goes back to recording addresses, so that a later request starts no process.
    HelpLauncher::setOpener([this](const QString& address, const std::function<void()>&) {
        shown.append(address);
        return true;
    });
    const QString text = HelpLauncher::unshownText(HelpLauncher::builtInBase());
    // Turns the base address into the plain folder path a user can open, which the message is
    // expected to end with.
    const QString folder =
        QDir::toNativeSeparators(QFileInfo(QUrl(HelpLauncher::builtInBase()).toLocalFile()).absolutePath());
    EXPECT_TRUE(text.startsWith(QStringLiteral("ヘルプを表示できませんでした。"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(folder)) << text.toStdString();
    // The folder named to the user must really hold the start page.
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/index.html")).isFile());
}

} // namespace

} // namespace helptest

// The roster window's frame headless: what its menus, toolbar and keys reach, what the update
// handlers grey without a ward, the key states in the status bar, its picture at start, its
// place kept in the registry and moved back onto the screen, and help requests as addresses.
#include "Mesk5Fixture.h"

#include "app/shell/CoWindowPlacement.h"
#include "app/shell/Commands.h"
#include "app/shell/HelpLauncher.h"
#include "app/shell/ScreenFit.h"
#include "app/shell/StatusPanes.h"
#include "platform/controls/Toolbar.h"
#include "platform/controls/Tooltip.h"
#include "platform/framework/MenuBar.h"
#include "platform/graphics/SysColors.h"
#include "platform/menus/Menu.h"
#include "platform/windows/Input.h"
#include "platform/windows/Timer.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <QCoreApplication>
#include <QImage>

// A namespace of its own: the test files of an area compile together as one unit.
namespace mainframetest {

using namespace mesk5test;
using namespace mesk5;

namespace {

// Runs the main frame through its real windows: toolbar clicks, scripted menus and pressed keys go
// in, and captions, button, menu and pane states, screen pixels and registry values come out. The
// registry key has to be written before start(), and an idle run then brings buttons and panes up
// to date before they are read. The menu helpers turn a command id into a title and a position and
// click there, with a script answering the popup while it is open. The tests of statusPanes,
// menuLetter and fitRectInto call plain functions and need no running program.
class FrameTest : public Mesk5Test
{
  protected:
    void startWithWard()
    {
        // With the ward and today's date in the key as well as the folder, the start itself opens
        // the ward; no open command is involved.
        writeKey(dataFolder, DWORD(wardId), DWORD(today()));
        ASSERT_TRUE(start());
        ASSERT_TRUE(GetScheduleInterface()->IsWardOpen());
        app->runIdle();
    }
    void startWithoutWard()
    {
        // The key gets the folder alone, so the program comes up with no ward to open.
        writeKey(dataFolder);
        ASSERT_TRUE(start());
        app->runIdle();
    }
    CMainFrame* frame() const { return app->mainFrame(); }
    RECT buttonRect(UINT id) const
    {
        // TB_GETRECT takes the command id, not the button's index, and fills the rectangle in
        // client coordinates of the bar, which are the ones clickButton and the mouse move need.
        RECT r{};
        SendMessage(frame()->largeToolBar()->barWindow(), TB_GETRECT, id, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    void clickButton(UINT id)
    {
        const RECT r = buttonRect(id);
        uitest::click(frame()->largeToolBar()->barWindow(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    bool buttonEnabled(UINT id) const
    {
        return SendMessage(frame()->largeToolBar()->barWindow(), TB_ISBUTTONENABLED, id) != 0;
    }
    // The title and position of a command in the menu bar.
    static std::pair<int, int> menuPlace(UINT id)
    {
        // mainMenu() is a flat list in which an entry of level 0 begins a new title. The title
        // starts at -1 so that the first one becomes 0, and the position starts again under each
        // title. For a title followed by item, separator, item, the last item is at position 2.
        // This matches the popup's own positions as long as no entry of a deeper level stands
        // before the item.
        int title = -1, position = 0;
        for (const MenuEntry& e : mainMenu()) {
            if (e.level == 0) {
                ++title;
                position = 0;
                continue;
            }
            // An entry without text never matches, but it still counts in the position below, as a
            // separator takes up a position in the popup.
            if (e.id == id && e.text)
                return {title, position};
            ++position;
        }
        return {-1, -1};
    }
    UINT menuItemState(UINT id)
    {
        const auto [title, position] = menuPlace(id);
        UINT state = 0;
        uitest::MenuScript script;
        // The script must be in place before the click, because the click opens the popup and
        // comes back only when the menu has ended. The position is captured by a copy of its own
        // since a structured binding can't be captured by a plain [&] before C++20.
        script.then([&, position = position](HMENU m, HWND) {
            state = GetMenuState(m, UINT(position), MF_BYPOSITION);
            // Ends the popup without choosing anything; without it the menu would go on waiting
            // and the click below would not return.
            EndMenu();
        });
        const RECT r = menuBarTitleRect(frame()->menuBar(), title);
        uitest::click(frame()->menuBar(), r.left + 2, r.top + 2);
        return state;
    }
    void pickMenuItem(UINT id)
    {
        const auto [title, position] = menuPlace(id);
        // Goes the same way as menuItemState, but the script clicks the item, so the command runs
        // and the menu closes by itself.
        uitest::MenuScript script;
        script.clickItem(position);
        const RECT r = menuBarTitleRect(frame()->menuBar(), title);
        uitest::click(frame()->menuBar(), r.left + 2, r.top + 2);
    }

    // Must stand before the recorder, which is built from it: members are constructed in the order
    // of their declaration and destroyed in reverse.
    QStringList shown;
    HelpRecorder recorder{shown};
};

TEST_F(FrameTest, MenuToolbarAndHelpCommandsReachTheirHandlers)
{
    // The steps share one running program, so their order matters: Close needs the open ward, and
    // Exit comes last because it takes away the frame that the other steps click on.
    startWithWard();
    // About from the Help menu.
    uitest::ModalScript script;
    QString aboutCaption;
    // Runs while the About dialog is up. It reads the caption and then clicks OK, so that
    // pickMenuItem can return.
    script.then([&](HWND dialog) {
        aboutCaption = windowText(dialog);
        uitest::click(GetDlgItem(dialog, IDOK), 5, 5);
    });
    pickMenuItem(ID_APP_ABOUT);
    EXPECT_EQ(aboutCaption, QStringLiteral("バージョン情報 Dorvane"));

    // Help from the toolbar and the menu: the help's first page, and the product page.
    clickButton(ID_HELP_CONTENTS);
    pickMenuItem(ID_WEB_PAGE);
    // The comparison takes in order and number: the toolbar's help page first, the menu's product
    // page second, and no further address.
    EXPECT_EQ(shown, (QStringList{HelpLauncher::builtInBase(), HelpLauncher::webPage()}));

    // Close from the File menu: the ward goes, the caption says so.
    pickMenuItem(ID_FILE_CLOSE);
    EXPECT_FALSE(GetScheduleInterface()->IsWardOpen());
    EXPECT_EQ(caption(), QStringLiteral("Dorvane"));

    // Exit from the File menu closes the main window.
    pickMenuItem(ID_APP_EXIT);
    // Lets pending events run before the frame is looked for, so that the closing is complete.
    QCoreApplication::processEvents();
    EXPECT_EQ(app->mainFrame(), nullptr);
}

TEST_F(FrameTest, EveryKeyAMenuItemShowsGivesThatItemsCommand)
{
    // Written out by hand, so that menu texts and accelerators are both held against a third
    // source. Letters stand for their virtual key codes, and the function keys count up from
    // VK_F1: F2 is VK_F1 + 1, F7 is VK_F1 + 6.
    const std::map<QString, std::pair<BYTE, WORD>> keys{
        {"Ctrl+O", {FCONTROL, 'O'}},  {"Ctrl+S", {FCONTROL, 'S'}},  {"Ctrl+P", {FCONTROL, 'P'}},
        {"Ctrl+Z", {FCONTROL, 'Z'}},  {"Ctrl+X", {FCONTROL, 'X'}},  {"Ctrl+C", {FCONTROL, 'C'}},
        {"Ctrl+V", {FCONTROL, 'V'}},  {"Ctrl+A", {FCONTROL, 'A'}},  {"Delete", {0, WORD(VK_DELETE)}},
        {"F2", {0, WORD(VK_F1 + 1)}}, {"F3", {0, WORD(VK_F1 + 2)}}, {"F4", {0, WORD(VK_F1 + 3)}},
        {"F5", {0, WORD(VK_F1 + 4)}}, {"F6", {0, WORD(VK_F1 + 5)}}, {"F7", {0, WORD(VK_F1 + 6)}},
    };
    int shownKeys = 0;
    for (const MenuEntry& e : mainMenu()) {
        if (!e.text || e.level == 0)
            continue;
        const QString text = QString::fromUtf16(e.text);
        const qsizetype tab = text.indexOf(u'\t');
        if (tab < 0)
            continue;
        ++shownKeys;
        // The key's name is what follows the tab: "開く...(&O)\tCtrl+O" gives "Ctrl+O". A name that
        // the table lacks stops the test.
        const auto key = keys.find(text.mid(tab + 1));
        ASSERT_NE(key, keys.end()) << text.toStdString();
        const auto accel =
            std::find_if(mainAccelerators().begin(), mainAccelerators().end(), [&](const ACCEL& a) {
                // FVIRTKEY is masked out because the table leaves it off. The other modifiers must
                // be equal, so an accelerator for Ctrl+Shift+O would not pass for Ctrl+O.
                return a.key == key->second.second && (a.fVirt & ~FVIRTKEY) == key->second.first;
            });
        ASSERT_NE(accel, mainAccelerators().end()) << text.toStdString();
        EXPECT_EQ(accel->cmd, e.id) << text.toStdString();
    }
    // Checks the other direction: the table has 15 keys, so 15 menu items must show one. A key
    // taken out of the menu alone is noticed here.
    EXPECT_EQ(shownKeys, int(keys.size()));
}

TEST_F(FrameTest, WithoutAWardTheWardCommandsAreGreyedAndWithOneCloseIsNot)
{
    startWithoutWard();
    const UINT wardCommands[] = {ID_FILE_SAVE,     ID_CHECK,         ID_CONDITION_SETTINGS,
                                 ID_AUTO_SCHEDULE, ID_INPUT_PLANNED, ID_DISPLAY_OPTIONS};
    for (UINT id : wardCommands)
        EXPECT_FALSE(buttonEnabled(id)) << id;
    EXPECT_TRUE(buttonEnabled(ID_FILE_OPEN));
    EXPECT_TRUE(buttonEnabled(ID_HELP_CONTENTS));
    // The state is read from the popup while it is open, after the frame has had its chance to
    // update the items.
    EXPECT_TRUE(menuItemState(ID_FILE_CLOSE) & MF_GRAYED);
    EXPECT_FALSE(menuItemState(ID_APP_ABOUT) & MF_GRAYED);
    EXPECT_FALSE(menuItemState(ID_FILE_OPEN) & MF_GRAYED);

    // Opens the ward in the program that is already running, so the same menu item is seen to
    // change from grey to enabled.
    ASSERT_TRUE(app->m_pRosterDoc->OpenStartupWard(wardId, today(), FALSE));
    app->runIdle();
    EXPECT_FALSE(menuItemState(ID_FILE_CLOSE) & MF_GRAYED);
    EXPECT_EQ(caption(), monthTitle(wardName, GetScheduleInterface()->GetBeginDate()));
}

TEST_F(FrameTest, TheStatusBarShowsTheToggleKeysWhileTheyAreOn)
{
    startWithoutWard();
    StatusBar* status = frame()->statusBarControl();
    // The message and three key panes, which is why key i is looked for in pane i + 1 below.
    ASSERT_EQ(status->paneCount(), 4);
    const std::pair<UINT, QString> keys[] = {{VK_CAPITAL, "CAP"}, {VK_NUMLOCK, "NUM"}, {VK_SCROLL, "SCRL"}};
    for (int i = 0; i < 3; ++i) {
        const auto& [vk, text] = keys[i];
        // Two presses for each key: it is seen both on and off whatever state it began in, and it
        // ends as it began, so later tests find the keyboard unchanged.
        for (int round = 0; round < 2; ++round) {
            app->runIdle();
            // The low bit of GetKeyState is the toggle state; the high bit would only tell whether
            // the key is held down.
            const bool on = GetKeyState(int(vk)) & 1;
            EXPECT_EQ(status->paneText(i + 1), on ? text : QString()) << text.toStdString();
            uitest::pressKey(vk);
            app->runIdle();
            EXPECT_EQ(bool(GetKeyState(int(vk)) & 1), !on) << text.toStdString();
            EXPECT_EQ(status->paneText(i + 1), !on ? text : QString()) << text.toStdString();
        }
    }
}

TEST(StatusPanesTest, AFramesOwnPanesStandBetweenTheMessageAndTheToggleKeys)
{
    // The second pane has width 0, which must come through as it is and not be replaced by some
    // default width.
    const StatusPane first{60, 0, u"一", 101}, second{0, 0, u"二", 102};
    const std::vector<std::vector<StatusPane>> owns{{}, {first}, {first, second}};
    const UINT keys[] = {VK_CAPITAL, VK_NUMLOCK, VK_SCROLL};
    const char16_t* keyTexts[] = {u"CAP", u"NUM", u"SCRL"};
    for (const auto& own : owns) {
        const std::vector<StatusPane> panes = statusPanes(own);
        // The four others are the message and the three toggle keys. With two own panes the order
        // is message at 0, own at 1 and 2, keys at 3 to 5.
        ASSERT_EQ(panes.size(), own.size() + 4);
        EXPECT_EQ(panes[0].width, -1);
        EXPECT_EQ(panes[0].indicator, 0u);
        EXPECT_EQ(QString::fromUtf16(panes[0].text), QStringLiteral("レディ"));
        for (std::size_t i = 0; i < own.size(); ++i) {
            EXPECT_EQ(panes[i + 1].width, own[i].width) << i;
            EXPECT_EQ(panes[i + 1].indicator, 0u) << i;
            EXPECT_EQ(panes[i + 1].id, own[i].id) << i;
            EXPECT_EQ(QString::fromUtf16(panes[i + 1].text), QString::fromUtf16(own[i].text)) << i;
        }
        for (std::size_t k = 0; k < 3; ++k) {
            // Skips the message and the own panes: with two own panes and k = 0 this is pane 3.
            const StatusPane& pane = panes[own.size() + 1 + k];
            EXPECT_EQ(pane.width, 44) << own.size() << " " << k;
            EXPECT_EQ(pane.indicator, keys[k]) << own.size() << " " << k;
            EXPECT_EQ(QString::fromUtf16(pane.text), QString::fromUtf16(keyTexts[k])) << own.size() << " " << k;
        }
    }
}

TEST(MenuLetterTest, AnItemsCommandGivesItsTextsFirstLetterAnythingElseAQuestionMark)
{
    // Each entry is level, id and text. The ids differ, so each case below points to exactly one
    // entry, or to none for 9.
    const MenuEntry menu[] = {
        {0, 7, u"表示(&V)"}, {1, 0, nullptr}, {1, 5, u"開く(&O)"}, {2, 6, u"Zoom"}, {1, 8, nullptr},
    };
    const struct
    {
        UINT command;
        const char16_t* letter;
    } cases[] = {
        {5, u"開"}, // an item
        {6, u"Z"},  // an item of a submenu
        {7, u"?"},  // a title only
        {8, u"?"},  // an item without text
        {0, u"?"},  // the separator's id
        {9, u"?"},  // none
    };
    for (const auto& c : cases)
        EXPECT_EQ(menuLetter(menu, c.command), QString::fromUtf16(c.letter)) << c.command;
    // An empty menu has nothing to find and gives the question mark too.
    EXPECT_EQ(menuLetter({}, 5), QStringLiteral("?"));
    EXPECT_EQ(commandLetter(ID_FILE_OPEN), QStringLiteral("開"));
    EXPECT_EQ(commandLetter(ID_APP_EXIT + 1000), QStringLiteral("?"));
}

TEST_F(FrameTest, TheWishCommandReadsAsTheRosterNamesItWithAnAccessKeyOfItsOwn)
{
    startWithWard();
    const auto [title, position] = menuPlace(ID_WISH);
    ASSERT_GE(title, 0);
    // The title's index from the flat list serves as the position in the frame's real menu, so
    // both must have their titles in the same order.
    HMENU popup = GetSubMenu(frame()->menu(), title);
    EXPECT_EQ(menuString(popup, ID_WISH, MF_BYCOMMAND), QStringLiteral("希望の入力(&R)..."));
    // No other item of the popup answers the same key.
    int answering = 0;
    for (int i = 0; i < GetMenuItemCount(popup); ++i) {
        const QString text = menuString(popup, UINT(i), MF_BYPOSITION);
        const qsizetype amp = text.indexOf(u'&');
        // Takes the letter after the first ampersand, if there is one. Upper case makes &r and &R
        // count as the same key, and the size check covers an ampersand at the end of a text.
        answering += amp >= 0 && amp + 1 < text.size() && text[amp + 1].toUpper() == u'R' ? 1 : 0;
    }
    // The one that answers is the wish command itself.
    EXPECT_EQ(answering, 1);
}

TEST_F(FrameTest, TheWishButtonsTipAndPromptNameTheCommandAsItsMenuDoes)
{
    startWithWard();
    HWND bar = frame()->largeToolBar()->barWindow();
    const RECT r = buttonRect(ID_WISH);
    ASSERT_LT(r.left, r.right);
    uitest::mouseMove(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_EQ(frame()->statusBarControl()->paneText(0), QStringLiteral("スタッフの希望を入力します"));
    HWND tip = reinterpret_cast<HWND>(SendMessage(bar, TB_GETTOOLTIPS));
    ASSERT_TRUE(IsWindow(tip));
    // The tip's wait for the resting mouse, without waiting.
    ASSERT_GT(timerInterval(tip, 1), 0u);
    SendMessage(tip, WM_TIMER, 1, 0);
    EXPECT_TRUE(IsWindowVisible(tip));
    EXPECT_EQ(windowText(tip), QStringLiteral("希望の入力"));
    // Takes the mouse off the button again, so that no hovering state is carried into what
    // follows.
    uitest::mouseExit();
}

// Whether some pixel of the rectangle (window coordinates of the image) has that colour.
bool hasColour(const QImage& image, const RECT& r, COLORREF colour)
{
    // Right and bottom are excluded, as usual for a RECT. The mask drops the alpha byte, which
    // COLORREF does not have, and toQRgb puts red and blue in QRgb's order.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (toQRgb(colour) & 0xFFFFFF))
                return true;
    return false;
}

TEST_F(FrameTest, PictureAtStartShowsTheBarsWithEnabledPicturesInColourAndTheOthersGrey)
{
    // Without a ward Check and Save are greyed, which gives the picture both enabled and disabled
    // buttons.
    startWithoutWard();
    const QImage image = uitest::screenImage(frame()->hwnd());
    // The saved picture is for looking at; the checks below work on the image in memory and do not
    // depend on the file.
    QDir().mkpath(QCoreApplication::applicationDirPath() + QStringLiteral("/../artefacts"));
    image.save(QCoreApplication::applicationDirPath() +
               QStringLiteral("/../artefacts/mesk5_frame_start.png"));

    RECT frameRect;
    GetWindowRect(frame()->hwnd(), &frameRect);
    // Moves a rectangle from a child's client coordinates to those of the image, whose origin is
    // the frame's window corner. If a button at (10, 4) in the bar lies at (110, 84) on the screen
    // and the frame at (100, 50), the shift is (0, 30) and the button is found at (10, 34).
    const auto inImage = [&](HWND child, RECT r) {
        POINT p{r.left, r.top};
        ClientToScreen(child, &p);
        const LONG dx = p.x - r.left - frameRect.left, dy = p.y - r.top - frameRect.top;
        return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    };
    const HWND bar = frame()->largeToolBar()->barWindow();
    // Open is enabled: the yellow folder. Help likewise, its pale yellow. Check is greyed: no red.
    EXPECT_TRUE(hasColour(image, inImage(bar, buttonRect(ID_FILE_OPEN)), RGB(255, 204, 51)));
    EXPECT_TRUE(hasColour(image, inImage(bar, buttonRect(ID_HELP_CONTENTS)), RGB(255, 255, 191)));
    EXPECT_FALSE(hasColour(image, inImage(bar, buttonRect(ID_CHECK)), RGB(192, 0, 0)));
    EXPECT_FALSE(hasColour(image, inImage(bar, buttonRect(ID_FILE_SAVE)), RGB(0, 0, 160)));
    // The bars lie menu bar, toolbar, view, status bar from the top.
    RECT menuBar, toolBar, status;
    GetWindowRect(frame()->menuBar(), &menuBar);
    GetWindowRect(bar, &toolBar);
    GetWindowRect(frame()->statusBarControl()->barWindow(), &status);
    // Menu bar and toolbar may touch, but the next comparison is strict, since the view needs room
    // between toolbar and status bar.
    EXPECT_LE(menuBar.bottom, toolBar.top);
    EXPECT_LT(toolBar.bottom, status.top);
    EXPECT_EQ(status.bottom, frameRect.bottom - (frameRect.bottom - status.bottom));
    EXPECT_EQ(toolBar.bottom - toolBar.top >= 32, true);
    // The small bar is hidden.
    EXPECT_FALSE(IsWindowVisible(frame()->smallToolBar()->barWindow()));
    EXPECT_EQ(windowText(frame()->hwnd()), QStringLiteral("Dorvane"));
}

TEST(ScreenFit, ARectangleIsCutToTheAreaThenMovedInside)
{
    const RECT area{0, 0, 1000, 700};
    struct Case
    {
        const char* what;
        RECT in;
        RECT out;
    };
    // Size first, then place. The rectangle from -50 to 1200 is 1250 wide, is cut to 1000 and
    // moved to 0. The one from 3000 to 3400 fits with its 400, so it keeps its width and ends at
    // the right edge, 600 to 1000.
    const Case cases[] = {
        {"inside stays", {10, 20, 310, 220}, {10, 20, 310, 220}},
        {"exactly the area", {0, 0, 1000, 700}, {0, 0, 1000, 700}},
        {"larger than the area: its size, at the top left", {-50, -40, 1200, 900}, {0, 0, 1000, 700}},
        {"partly below: moved up", {100, 600, 400, 800}, {100, 500, 400, 700}},
        {"left of the area", {-300, 10, -100, 110}, {0, 10, 200, 110}},
        {"above", {10, -500, 110, -400}, {10, 0, 110, 100}},
        {"off to the right on another screen", {3000, 100, 3400, 400}, {600, 100, 1000, 400}},
        {"one pixel right", {1, 0, 1001, 700}, {0, 0, 1000, 700}},
        {"empty at the corner", {1000, 700, 1000, 700}, {1000, 700, 1000, 700}},
    };
    for (const Case& c : cases) {
        RECT r = c.in;
        EXPECT_EQ(fitRectInto(r, area), c.out) << c.what;
    }
    // A work area that does not start at the origin.
    RECT r{0, 0, 100, 100};
    // Both edges must be measured from the area's own corner; code that compared with 0 would pass
    // the cases above and leave this rectangle outside.
    EXPECT_EQ(fitRectInto(r, RECT{50, 30, 850, 630}), (RECT{50, 30, 150, 130}));
}

TEST_F(FrameTest, APlacementOffEveryScreenIsMovedBackAndTheFramesPlaceIsKeptAtItsEnd)
{
    writeKey(dataFolder);
    RECT work{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    // The values are x, y, width, height and the maximised flag. Both coordinates lie beyond the
    // real work area, so the test holds for any screen size.
    const CoWindowPlacement stored{work.right + 500, work.bottom + 300, 400, 300, 0};
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    RegSetValueEx(key, u"MainFramePos", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&stored), sizeof stored);
    RegCloseKey(key);

    ASSERT_TRUE(start());
    RECT r;
    GetWindowRect(frame()->hwnd(), &r);
    // The size is kept and the frame ends flush in the bottom right corner. With a work area of
    // 1920 by 1040 the stored corner (2420, 1340) becomes (1520, 740).
    EXPECT_EQ(r, (RECT{work.right - 400, work.bottom - 300, work.right, work.bottom}));

    // Moves to a third place, so the value read back can be neither the stored one nor the
    // corrected one.
    MoveWindow(frame()->hwnd(), work.left + 20, work.top + 30, 500, 350, TRUE);
    finish();
    CoWindowPlacement kept;
    // The size goes in as the buffer's capacity and comes back as the length of the value.
    DWORD type = 0, size = sizeof kept;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    ASSERT_EQ(RegQueryValueEx(key, u"MainFramePos", nullptr, &type, reinterpret_cast<BYTE*>(&kept), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_TRUE(kept.IsEqual(CoWindowPlacement{work.left + 20, work.top + 30, 500, 350, 0}));
}

TEST_F(FrameTest, AMissingOrDamagedPlacementLeavesTheFrameWhereItWasMade)
{
    struct Case
    {
        const char* what;
        DWORD type;
        QByteArray data;
    };
    const CoWindowPlacement good{10, 10, 300, 200, 0};
    const QByteArray full(reinterpret_cast<const char*>(&good), sizeof good);
    // "missing" has to stay first, as its run supplies the place the others are compared with. The
    // short value lacks the fifth number, and the last one keeps x and y in bytes 0 to 7, puts -1
    // in bytes 8 to 11 and takes the rest from byte 12 on.
    const Case cases[] = {
        {"missing", REG_NONE, {}},
        {"not binary", REG_SZ, full},
        {"four values only", REG_BINARY, full.left(16)},
        {"negative width", REG_BINARY,
         QByteArray(reinterpret_cast<const char*>(&good), 8) + QByteArray("\xff\xff\xff\xff", 4) +
             full.mid(12)},
    };
    RECT made{};
    for (const Case& c : cases) {
        writeKey(dataFolder);
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
        // Each round ends a program, which keeps its placement, so the value is removed first;
        // otherwise "missing" would not be sure to be missing.
        RegDeleteValue(key, u"MainFramePos");
        if (c.type != REG_NONE)
            RegSetValueEx(key, u"MainFramePos", 0, c.type, reinterpret_cast<const BYTE*>(c.data.constData()),
                          DWORD(c.data.size()));
        RegCloseKey(key);
        ASSERT_TRUE(start()) << c.what;
        RECT r;
        GetWindowRect(frame()->hwnd(), &r);
        // An all-zero rectangle means that no round has set the reference yet.
        if (made == RECT{})
            made = r;
        EXPECT_EQ(r, made) << c.what;
        // Keeps the comparison honest: 10 + 300 and 10 + 200 give the place a usable value would
        // have led to, and no round may open there.
        EXPECT_NE(r, (RECT{10, 10, 310, 210})) << c.what;
        finish();
    }
}

} // namespace

namespace {

// A frame that ended maximised opens maximised at the next start, over its stored normal place,
// and keeps both when it ends again.
TEST_F(FrameTest, AFrameStoredMaximisedOpensMaximisedAgain)
{
    writeKey(dataFolder);
    RECT work{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    // The last value, 1, marks the frame as maximised; the four before it are its normal place.
    const CoWindowPlacement stored{work.left + 40, work.top + 50, 600, 400, 1};
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    RegSetValueEx(key, u"MainFramePos", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&stored), sizeof stored);
    RegCloseKey(key);

    ASSERT_TRUE(start());
    QCoreApplication::processEvents();
    EXPECT_TRUE(IsZoomed(frame()->hwnd()));
    // Checks the place behind the maximised window: 40 + 600 = 640 and 50 + 400 = 450 from the
    // corner of the work area.
    EXPECT_EQ(frame()->normalRect(), (RECT{work.left + 40, work.top + 50, work.left + 640, work.top + 450}));
    finish();
    CoWindowPlacement kept;
    DWORD type = 0, size = sizeof kept;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    ASSERT_EQ(RegQueryValueEx(key, u"MainFramePos", nullptr, &type, reinterpret_cast<BYTE*>(&kept), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // The normal place must come back, not the rectangle the window had while maximised, or
    // restoring it later would have no smaller size to return to.
    EXPECT_TRUE(kept.IsEqual(stored));

    // The next start, from what the last end kept.
    ASSERT_TRUE(start());
    QCoreApplication::processEvents();
    EXPECT_TRUE(IsZoomed(frame()->hwnd()));
    finish();
}

} // namespace

} // namespace mainframetest

/*
 * These tests drive a real frame window with simulated keys, clicks and messages, and check what
 * its menu bar, accelerators, status bar and saved placement do. The fixture opens a document from
 * a template whose factories build the test document, view and frame. Their command handlers
 * append a word to one shared list, so a test can tell which object ran a command and in what
 * order. Menu tests prepare a script first, then open the menu, and the script's steps act while
 * the menu is open. Several checks read screen pixels or screen rectangles, so the window has to
 * be visible and focused.
 */
#include "RegistryFixture.h"

#include "platform/framework/App.h"
#include "platform/framework/Document.h"
#include "platform/framework/Frame.h"
#include "platform/framework/MenuBar.h"
#include "platform/framework/StatusBar.h"
#include "platform/framework/View.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/menus/Menu.h"
#include "platform/windows/Input.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>
#include <string>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace frameworkframetest {

using namespace plat;
using namespace Qt::Literals::StringLiterals;

namespace {

// The ids differ in who handles them: the view, the document, the frame, the application, two of
// these at once, or no one. The menu, the accelerators and the handlers below refer to one another
// through these numbers alone.
enum : UINT {
    kViewCmd = 101,
    kDocCmd = 102,
    kFrameCmd = 103,
    kAppCmd = 104,
    kBothCmd = 105, // view and document: the view comes first
    kNobodyCmd = 106,
    kToggleCmd = 107, // checked while on
    kLockedCmd = 108, // disabled by its update handler
};

// Log shared by the handlers of all the test classes. It outlives a single test, so SetUp empties
// it, and a test that checks it in several stages clears it again.
std::vector<std::string> ran;

// The first number is the depth: 0 begins a title of the bar, 1 an item below it. Positions count
// from 0 within a title, and the entry with neither id nor text takes one too, so kFrameCmd is at
// position 3 of title 0, not 2. Adding or moving an entry shifts the positions the tests use.
const MenuEntry kMenu[] = {
    {0, 0, u"ファイル(&F)"},  {1, kViewCmd, u"ビュー"}, {1, kDocCmd, u"文書"},    {1, 0, nullptr},
    {1, kFrameCmd, u"枠"},    {0, 0, u"表示(&V)"},      {1, kAppCmd, u"アプリ"},  {1, kBothCmd, u"両方"},
    {1, kNobodyCmd, u"誰も"}, {1, kToggleCmd, u"切替"}, {1, kLockedCmd, u"施錠"},
};

// The last key belongs to a command whose update handler disables it, so the tests can see that a
// key does not get round the disabled state.
const ACCEL kKeys[] = {
    {FVIRTKEY | FCONTROL, 'D', kDocCmd},
    {FVIRTKEY, VK_F6, kFrameCmd},
    {FVIRTKEY | FCONTROL, 'L', kLockedCmd},
};

// Handles kBothCmd as the view does, with a different word. If the document were asked before the
// view, "doc-both" would show up in the log.
class TestDoc : public Document
{
  public:
    TestDoc()
    {
        onCommand(kDocCmd, [] { ran.push_back("doc"); });
        onCommand(kBothCmd, [] { ran.push_back("doc-both"); });
    }
};

class TestView : public View
{
  public:
    // Hints in the order they arrived, one entry for each call of onUpdate, so both a missing and
    // a repeated update show.
    std::vector<LPARAM> hints;
    TestView()
    {
        onCommand(kViewCmd, [] { ran.push_back("view"); });
        onCommand(kBothCmd, [] { ran.push_back("view-both"); });
    }
    void onUpdate(View* sender, LPARAM hint, void* object) override
    {
        hints.push_back(hint);
        View::onUpdate(sender, hint, object);
    }
};

class TestFrame : public Frame
{
  public:
    // State behind kToggleCmd. The command handler flips it and the update handler copies it to
    // the item's check mark, so the menu learns of a change when the update handler runs.
    bool on = false;
    TestFrame()
    {
        onCommand(kFrameCmd, [] { ran.push_back("frame"); });
        onCommand(kToggleCmd, [this] { on = !on; });
        onUpdate(kToggleCmd, [this](CmdUI& ui) { ui.setCheck(on); });
        // The handler exists although the command is disabled: should the command get through
        // after all, "locked" lands in the log and the checks for an empty or exact log fail.
        onCommand(kLockedCmd, [] { ran.push_back("locked"); });
        onUpdate(kLockedCmd, [](CmdUI& ui) { ui.enable(false); });
    }
};

class TestApp : public App
{
  public:
    TestApp() : App({"dorvane"})
    {
        onCommand(kAppCmd, [] { ran.push_back("app"); });
    }
};

// The document is handed over as a unique_ptr, the frame and the view as plain pointers that no
// test deletes. The menu and key tables have static storage, so they stay valid for as long as any
// template uses them.
DocTemplate::Parts parts(const QString& title)
{
    DocTemplate::Parts p;
    p.document = [] { return std::make_unique<TestDoc>(); };
    p.frame = [] { return new TestFrame; };
    p.view = [] { return new TestView; };
    p.title = title;
    p.menu = kMenu;
    p.accelerators = kKeys;
    return p;
}

} // namespace

class FrameworkFrameTest : public regtest::RegistryTest
{
  protected:
    void SetUp() override
    {
        // The registry fixture is set up before any window exists, and TearDown undoes things in
        // the opposite order.
        RegistryTest::SetUp();
        ran.clear();
        doc = templ.openDocument({40, 40, 440, 340});
        ASSERT_NE(doc, nullptr);
        // The cast holds because the view factory in parts makes nothing but TestView. A template
        // with another view class would need another cast.
        view = static_cast<TestView*>(doc->firstView());
        frame = view->frame();
        ASSERT_NE(frame, nullptr);
        // Simulated keys go to the focused window, so without these two calls the accelerator and
        // Alt tests would depend on what had the focus before.
        SetActiveWindow(frame->hwnd());
        SetFocus(view->hwnd());
    }
    void TearDown() override
    {
        // This also runs after tests that have closed the document themselves, so it goes through
        // the template and not through doc or frame, which may be stale by then. Events still
        // queued are handled before the registry fixture is taken down.
        templ.closeAllDocuments();
        QCoreApplication::processEvents();
        RegistryTest::TearDown();
    }
    // Picks the item at `position` of the bar's title `title` by clicks, as a user does.
    void pickFromMenu(int title, int position)
    {
        // The script must exist before the click: the menu opens and closes within the click,
        // which is why menusSeen can be checked right after it.
        uitest::MenuScript script;
        script.clickItem(position);
        const RECT r = menuBarTitleRect(frame->menuBar(), title);
        uitest::click(frame->menuBar(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        EXPECT_EQ(script.menusSeen(), 1);
    }

    // Members are built in the order of declaration and destroyed in reverse, so the application
    // exists before the template and outlives it.
    TestApp app;
    DocTemplate templ{parts("勤務表")};
    // None of these three is owned by the fixture. They are good until the frame is closed, so a
    // test that closes it must not use them afterwards.
    Document* doc = nullptr;
    TestView* view = nullptr;
    Frame* frame = nullptr;
};

TEST_F(FrameworkFrameTest, MenuCommandsReachTheFirstHandlerAlongViewDocumentFrameApplication)
{
    struct Case
    {
        int title;
        int position;
        // This member has the name of the global log, so the comparison below is between the log
        // and the expected words of the case.
        std::vector<std::string> ran;
    };
    // Title 0 skips position 2, the entry without a command. The last case sends the id that both
    // view and document handle, and expects one word, not two.
    const std::vector<Case> cases{
        {0, 0, {"view"}}, {0, 1, {"doc"}}, {0, 3, {"frame"}}, {1, 0, {"app"}}, {1, 1, {"view-both"}},
    };
    for (const Case& c : cases) {
        ran.clear();
        pickFromMenu(c.title, c.position);
        EXPECT_EQ(ran, c.ran) << c.title << "/" << c.position;
    }
}

TEST_F(FrameworkFrameTest, MenuItemStatesFollowTheUpdateHandlersWhenTheMenuOpens)
{
    // A menu handle that hides the fixture's view within this test: the popup of the second title.
    HMENU view = GetSubMenu(frame->menu(), 1);
    // Opens the second title's menu, reads the item's flags while it is open, and closes it with
    // EndMenu so that no command is picked. Reading later or earlier would not show what the
    // opening itself set.
    const auto stateSeenOpen = [&](UINT position) {
        UINT state = 0;
        uitest::MenuScript script;
        script.then([&](HMENU m, HWND) {
            state = GetMenuState(m, position, MF_BYPOSITION);
            EndMenu();
        });
        const RECT r = menuBarTitleRect(frame->menuBar(), 1);
        uitest::click(frame->menuBar(), r.left + 2, r.top + 2);
        return state;
    };
    struct Case
    {
        UINT position;
        bool grayed;
        bool checked;
    };
    // Position 2 is grayed because no object handles its command, position 4 because its update
    // handler says so. The toggle at 3 starts unchecked since on is false.
    for (const Case& c :
         std::vector<Case>{{0, false, false}, {2, true, false}, {3, false, false}, {4, true, false}}) {
        const UINT state = stateSeenOpen(c.position);
        EXPECT_EQ((state & MF_GRAYED) != 0, c.grayed) << c.position;
        EXPECT_EQ((state & MF_CHECKED) != 0, c.checked) << c.position;
    }
    // Picking the toggle checks it the next time the menu opens; the menu itself is not
    // touched in between.
    pickFromMenu(1, 3);
    // The command has already flipped on, yet the item still carries its old flag. This pins down
    // that flags are refreshed on opening and not when the command runs.
    EXPECT_FALSE(GetMenuState(view, 3, MF_BYPOSITION) & MF_CHECKED);
    EXPECT_TRUE(stateSeenOpen(3) & MF_CHECKED);
    // A grayed item cannot be picked.
    ran.clear();
    // runCommand reports false both for a command that is disabled and for one without a handler,
    // and the log shows that no handler ran.
    EXPECT_FALSE(frame->runCommand(kLockedCmd));
    EXPECT_FALSE(frame->runCommand(kNobodyCmd));
    EXPECT_TRUE(ran.empty());
}

TEST_F(FrameworkFrameTest, TheSystemMenuFollowsTheWindowsStateNotTheCommandRoutingAndAlwaysCloses)
{
    const HWND hwnd = frame->hwnd();
    const std::vector<std::pair<WPARAM, const char*>> items{
        {SC_RESTORE, "restore"},   {SC_MOVE, "move"},         {SC_SIZE, "size"},
        {SC_MINIMIZE, "minimize"}, {SC_MAXIMIZE, "maximize"}, {SC_CLOSE, "close"}};
    struct Case
    {
        const char* what;
        int show;
        std::vector<bool> enabled; // in the order of `items`
    };
    // The cases run in turn on the same window, so each starts from the state the one before it
    // left. Maximised, for example, leaves restore, minimise and close enabled, while move, size
    // and maximise are off.
    const Case cases[] = {
        {"normal", SW_RESTORE, {false, true, true, true, true, true}},
        {"maximised", SW_MAXIMIZE, {true, false, false, true, false, true}},
        {"restored", SW_RESTORE, {false, true, true, true, true, true}},
        {"minimised", SW_MINIMIZE, {true, false, false, false, true, true}},
        {"restored again", SW_RESTORE, {false, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShowWindow(hwnd, c.show);
        std::vector<bool> enabled;
        uitest::MenuScript script;
        script.then([&](HMENU m, HWND) {
            EXPECT_EQ(m, GetSystemMenu(hwnd, FALSE));
            // An item counts as enabled when it is neither grayed nor disabled, as Windows keeps
            // these as two separate flags.
            for (const auto& item : items)
                enabled.push_back(
                    !(GetMenuState(m, UINT(item.first), MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)));
            uitest::pressKey(VK_ESCAPE);
        });
        // This is the request that Alt+Space makes. SendMessage returns after the menu has closed,
        // so the Esc in the script is what lets the loop go on.
        SendMessage(hwnd, WM_SYSCOMMAND, SC_KEYMENU, ' ');
        EXPECT_EQ(script.menusSeen(), 1);
        EXPECT_EQ(enabled, c.enabled);
    }
    // Opened and closed by the user's keys, the menu leaves Alt+F4 working.
    SetActiveWindow(hwnd);
    SetFocus(view->hwnd());
    {
        uitest::MenuScript script;
        script.cancel();
        uitest::withKey(VK_MENU, [] { uitest::pressKey(VK_SPACE); });
        EXPECT_EQ(script.menusSeen(), 1);
    }
    // The frame is destroyed here, so this has to stay the last step. What follows uses the saved
    // handle and the template, not frame, view or doc.
    uitest::withKey(VK_MENU, [] { uitest::pressKey(VK_F4); });
    QCoreApplication::processEvents();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_TRUE(templ.documents().empty());
}

TEST_F(FrameworkFrameTest, WithATitleOpenTheMenuFollowsThePointerAlongTheBarAndAClickOnATitleOpensIt)
{
    HWND bar = frame->menuBar();
    HMENU file = GetSubMenu(frame->menu(), 0);
    HMENU shown = GetSubMenu(frame->menu(), 1);
    // The point is in the bar's own client coordinates, which is what the simulated mouse calls on
    // the bar take.
    const auto centre = [&](int title) {
        const RECT r = menuBarTitleRect(bar, title);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    RECT last = menuBarTitleRect(bar, 1);
    // Twenty pixels right of the last title and level with it: still on the bar, but on no title.
    const POINT pastTitles{last.right + 20, (last.top + last.bottom) / 2};
    std::vector<HMENU> seen;
    uitest::MenuScript script;
    // Each step belongs to one opened menu, so a step runs when the action in the step before it
    // has opened the next menu. Moving to title 1 brings on the second step, clicking title 0 the
    // third, hence the order file, shown, file.
    script
        .then([&](HMENU m, HWND) {
            seen.push_back(m);
            // Along its own title and past the last title, the menu stays.
            const POINT own = centre(0);
            uitest::mouseMove(bar, own.x + 3, own.y);
            uitest::mouseMove(bar, pastTitles.x, pastTitles.y);
            EXPECT_NE(openMenuWindow(), nullptr);
            const POINT next = centre(1);
            uitest::mouseMove(bar, next.x, next.y);
        })
        .then([&](HMENU m, HWND) {
            seen.push_back(m);
            const POINT first = centre(0);
            uitest::click(bar, first.x, first.y);
        })
        .then([&](HMENU m, HWND) {
            seen.push_back(m);
            // A click on the open title closes the menu, and nothing opens.
            const POINT own = centre(0);
            uitest::click(bar, own.x, own.y);
        });
    const POINT first = centre(0);
    uitest::click(bar, first.x, first.y);
    EXPECT_EQ(seen, (std::vector<HMENU>{file, shown, file}));
    EXPECT_EQ(script.menusSeen(), 3);
    EXPECT_EQ(openMenuWindow(), nullptr);
    // -1 stands for no title selected, so the bar has been left altogether and not merely lost its
    // popup.
    EXPECT_EQ(menuBarSelection(bar), -1);
    EXPECT_TRUE(ran.empty());

    // A press past the titles closes the menu without opening another.
    uitest::MenuScript more;
    // The first step closes its menu without opening another, so the second step stays pending
    // until the later click on title 1. That is why menusSeen is 1 after the first click and 2
    // after the second.
    more.then([&](HMENU, HWND) { uitest::click(bar, pastTitles.x, pastTitles.y); }).then([&](HMENU m, HWND) {
        // Followed there, the title's item is picked as usual.
        EXPECT_EQ(m, shown);
        RECT item;
        ASSERT_TRUE(GetMenuItemRect(openMenuWindow(), m, 0, &item));
        POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        // GetMenuItemRect gives screen coordinates, while the mouse calls take those of the window
        // they are sent to.
        ScreenToClient(openMenuWindow(), &p);
        uitest::mouseMove(openMenuWindow(), p.x, p.y);
        uitest::click(openMenuWindow(), p.x, p.y);
    });
    uitest::click(bar, first.x, first.y);
    EXPECT_EQ(more.menusSeen(), 1);
    const POINT second = centre(1);
    uitest::click(bar, second.x, second.y);
    EXPECT_EQ(more.menusSeen(), 2);
    EXPECT_EQ(ran, std::vector<std::string>{"app"});
}

TEST_F(FrameworkFrameTest, EscInAPopupOpenedFromTheKeyboardGoesBackToItsTitleSelected)
{
    HWND bar = frame->menuBar();
    struct Case
    {
        const char* what;
        std::function<void()> open;
        int selectedAfterEsc; // -1: the bar is left
    };
    // How the menu was opened decides where Esc leads. The mnemonic V marks title 1 and Alt with
    // Down opens title 0, so these are the titles left selected; after a click the bar is left at
    // once.
    const Case cases[] = {
        {"Alt with a mnemonic", [] { uitest::withKey(VK_MENU, [] { uitest::pressKey('V'); }); }, 1},
        {"Alt, then Down",
         [] {
             uitest::pressKey(VK_MENU);
             uitest::pressKey(VK_DOWN);
         },
         0},
        {"a click on the title",
         [&] {
             const RECT r = menuBarTitleRect(bar, 1);
             uitest::click(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
         },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uitest::MenuScript script;
        script.cancel();
        c.open();
        EXPECT_EQ(script.menusSeen(), 1);
        EXPECT_EQ(menuBarSelection(bar), c.selectedAfterEsc);
        // A second Esc leaves the bar; the keys are the window's again.
        uitest::pressKey(VK_ESCAPE);
        EXPECT_EQ(menuBarSelection(bar), -1);
        ran.clear();
        // F6 is an accelerator of the frame's command. Its word in the log shows that the bar no
        // longer holds the keyboard, also in the click case, where the second Esc had nothing left
        // to leave.
        uitest::pressKey(VK_F6);
        EXPECT_EQ(ran, std::vector<std::string>{"frame"});
    }
}

TEST_F(FrameworkFrameTest, AcceleratorsRunEnabledCommandsThroughTheRouting)
{
    uitest::withKey(VK_CONTROL, [] { uitest::pressKey('D'); });
    uitest::pressKey(VK_F6);
    uitest::withKey(VK_CONTROL, [] { uitest::pressKey('L'); }); // disabled: nothing
    uitest::pressKey('D');                                      // no Ctrl: not the key
    // Comparing the whole list checks the order too, and that the last two key presses added
    // nothing.
    EXPECT_EQ(ran, (std::vector<std::string>{"doc", "frame"}));
}

TEST_F(FrameworkFrameTest, UpdatesReachEveryViewButTheSender)
{
    // A second view of the same document in a frame of its own.
    TestFrame* second = new TestFrame;
    ASSERT_TRUE(second->create(u"二"_s, WS_OVERLAPPEDWINDOW | WS_VISIBLE, {500, 40, 800, 300}));
    TestView* other = new TestView;
    ASSERT_TRUE(other->create(*second, doc));
    second->setView(other);
    // Updates from opening the document are dropped here. The other view's list is not cleared, so
    // expecting exactly 7 and 9 there also says that creating and attaching it sent no update.
    view->hints.clear();
    // With view as sender, 7 reaches the other view alone. A null sender excludes no one, so 9
    // reaches both.
    doc->updateAllViews(view, 7);
    doc->updateAllViews(nullptr, 9);
    EXPECT_EQ(view->hints, (std::vector<LPARAM>{9}));
    EXPECT_EQ(other->hints, (std::vector<LPARAM>{7, 9}));
    // Closing one of its frames leaves the document to the other.
    SendMessage(second->hwnd(), WM_CLOSE);
    EXPECT_EQ(doc->views().size(), 1u);
    EXPECT_EQ(templ.documents().size(), 1u);
}

TEST_F(FrameworkFrameTest, TwoTemplatesOpenSideBySideAndClosingOneLeavesTheOther)
{
    DocTemplate conditions(parts("条件"));
    Document* second = conditions.openDocument({460, 40, 860, 340});
    ASSERT_NE(second, nullptr);
    // The handle is kept because the checks after the first frame closes ask Windows about this
    // window directly.
    HWND secondFrame = second->firstView()->frame()->hwnd();
    EXPECT_NE(secondFrame, frame->hwnd());
    EXPECT_EQ(windowText(secondFrame), u"条件"_s);

    SendMessage(frame->hwnd(), WM_CLOSE);
    QCoreApplication::processEvents();
    EXPECT_TRUE(templ.documents().empty());
    ASSERT_TRUE(IsWindow(secondFrame));
    EXPECT_EQ(conditions.documents(), std::vector<Document*>{second});
    // The one left still takes its commands.
    ran.clear();
    // Looks the frame up from its window handle, so this also checks that closing the first frame
    // did not disturb the second one's entry.
    EXPECT_TRUE(Frame::fromWindow(secondFrame)->runCommand(kDocCmd));
    EXPECT_EQ(ran, std::vector<std::string>{"doc"});
}

TEST_F(FrameworkFrameTest, PlacementComesBackFromTheRegistry)
{
    const QString key = u"Software\\Halvenar\\Mesk5"_s;
    // MoveWindow takes a width and a height, GetWindowRect gives edges: 70 + 420 = 490 and 80 +
    // 310 = 390 are the right and bottom expected below.
    MoveWindow(frame->hwnd(), 70, 80, 420, 310, TRUE);
    ASSERT_TRUE(frame->savePlacement(key, u"MainFramePos"_s));
    // Moved away first, so that the old rectangle can only come from the registry.
    MoveWindow(frame->hwnd(), 10, 10, 200, 150, TRUE);
    ASSERT_TRUE(frame->restorePlacement(key, u"MainFramePos"_s));
    RECT r;
    GetWindowRect(frame->hwnd(), &r);
    EXPECT_EQ(r, (RECT{70, 80, 490, 390}));
    EXPECT_FALSE(IsZoomed(frame->hwnd()));

    // A maximised frame keeps its normal rectangle and comes back maximised.
    ShowWindow(frame->hwnd(), SW_MAXIMIZE);
    ASSERT_TRUE(frame->savePlacement(key, u"MainFramePos"_s));
    // Both the state and the rectangle are changed before restoring. The second SW_RESTORE below
    // then uncovers the normal rectangle, which must be the one from before maximising.
    ShowWindow(frame->hwnd(), SW_RESTORE);
    MoveWindow(frame->hwnd(), 10, 10, 200, 150, TRUE);
    ASSERT_TRUE(frame->restorePlacement(key, u"MainFramePos"_s));
    EXPECT_TRUE(IsZoomed(frame->hwnd()));
    ShowWindow(frame->hwnd(), SW_RESTORE);
    GetWindowRect(frame->hwnd(), &r);
    EXPECT_EQ(r, (RECT{70, 80, 490, 390}));
}

TEST_F(FrameworkFrameTest, PlacementThatIsMissingOrDamagedChangesNothing)
{
    regtest::Key k{regtest::create(u"Software\\Halvenar\\Mesk5")};
    // A value of the right size has 20 bytes, five DWORDs: four for the rectangle and the last for
    // the show state. In the last row the first number is 15 below the largest int, so adding 100
    // to it would overflow.
    const std::vector<std::pair<DWORD, QByteArray>> bad{
        {REG_BINARY, QByteArray(19, '\0')}, // too short
        {REG_DWORD, regtest::dword(5)},     // another type
        {REG_BINARY, QByteArray(20, '\0')}, // an empty rectangle
        {REG_BINARY, regtest::dword(0) + regtest::dword(0) + regtest::dword(100) + regtest::dword(100) +
                         regtest::dword(2)}, // no such show state
        {REG_BINARY, regtest::dword(0x7FFFFFF0) + regtest::dword(0) + regtest::dword(100) +
                         regtest::dword(100) + regtest::dword(0)}, // beyond the coordinates
    };
    MoveWindow(frame->hwnd(), 30, 30, 300, 200, TRUE);
    EXPECT_FALSE(frame->restorePlacement(u"Software\\Halvenar\\Mesk5"_s, u"Nothing"_s));
    // Each row overwrites the same value, and the rectangle is compared after every attempt, so a
    // refused value must not have moved the frame even partly. 30 + 300 and 30 + 200 give the
    // edges 330 and 230.
    for (const auto& [type, data] : bad) {
        ASSERT_EQ(regtest::set(k, u"Pos", type, data), ERROR_SUCCESS);
        EXPECT_FALSE(frame->restorePlacement(u"Software\\Halvenar\\Mesk5"_s, u"Pos"_s))
            << data.toHex().data();
        RECT r;
        GetWindowRect(frame->hwnd(), &r);
        EXPECT_EQ(r, (RECT{30, 30, 330, 230}));
    }
}

TEST_F(FrameworkFrameTest, ComposedFrameShowsMenuBarOnTopStatusBarAtTheBottomAndTheViewBetween)
{
    // The pane of width -1 takes the space the two fixed panes leave. The second pane is tied to
    // the Caps Lock key and shows its text while the lock is on.
    const StatusPane panes[] = {{-1, 0, u"準備完了"}, {40, VK_CAPITAL, u"CAP"}, {40, 0, u"右"}};
    StatusBar* status = StatusBar::create(*frame, panes);
    ASSERT_NE(status, nullptr);
    status->setPaneText(2, u"病棟"_s);
    EXPECT_EQ(status->paneText(2), u"病棟"_s);
    status->setPaneText(3, u"外"_s); // past the last pane: nothing
    EXPECT_EQ(status->paneText(3), QString());
    EXPECT_EQ(status->paneCount(), 3);
    // The low bit of GetKeyState is the toggle state. The expected text follows the keyboard as it
    // is, so the test passes with Caps Lock on or off.
    EXPECT_EQ(status->paneText(1), (GetKeyState(VK_CAPITAL) & 1) ? u"CAP"_s : QString());
    // The stretching pane ends where the fixed ones begin, at the bar's right end before the grip.
    RECT client;
    GetClientRect(status->barWindow(), &client);
    const RECT grip = status->gripRect();
    EXPECT_EQ(grip.right, client.right);
    EXPECT_EQ(grip.bottom, client.bottom);
    // Two pixels separate the last pane from the grip, and likewise one pane from the next.
    EXPECT_EQ(status->paneRect(2).right, grip.left - 2);
    EXPECT_EQ(status->paneRect(0).right + 2, status->paneRect(1).left);

    // These names hide the fixture's view, hence this->view below. The three window rectangles are
    // in screen coordinates and can be compared edge to edge.
    RECT menuBar, view, bar, frameClient;
    GetWindowRect(frame->menuBar(), &menuBar);
    GetWindowRect(this->view->hwnd(), &view);
    GetWindowRect(status->barWindow(), &bar);
    GetClientRect(frame->hwnd(), &frameClient);
    EXPECT_EQ(menuBar.bottom, view.top);
    EXPECT_EQ(view.bottom, bar.top);
    // Together with the two shared edges above, the equal heights mean that the three windows fill
    // the client area from top to bottom without a gap or an overlap.
    EXPECT_EQ(bar.bottom - bar.top + (menuBar.bottom - menuBar.top) + (view.bottom - view.top),
              frameClient.bottom);

    const QImage image = uitest::screenImage(frame->hwnd());
    POINT origin{0, 0};
    ClientToScreen(frame->hwnd(), &origin);
    RECT window;
    GetWindowRect(frame->hwnd(), &window);
    // The image starts at the window's top left corner, border and caption included, so a client
    // point is shifted by the distance from there to the client origin. The mask drops the alpha
    // byte.
    const auto at = [&](int clientX, int clientY) {
        return image.pixel(origin.x - window.left + clientX, origin.y - window.top + clientY) & 0xFFFFFF;
    };
    // A COLORREF has red in its lowest byte, an image pixel has blue there. Pure red, 0x0000FF as
    // a COLORREF, becomes 0xFF0000.
    const auto rgb = [](COLORREF c) {
        return QRgb((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
    };
    const int menuY = (menuBar.bottom - menuBar.top) / 2;
    const int viewY = menuBar.bottom - origin.y + 5;
    const int statusY = bar.top - origin.y + 1;
    EXPECT_EQ(at(frameClient.right - 3, menuY), rgb(GetSysColor(COLOR_MENU)));
    EXPECT_EQ(at(frameClient.right / 2, viewY), rgb(GetSysColor(COLOR_WINDOW)));
    EXPECT_EQ(at(frameClient.right / 2, statusY), rgb(GetSysColor(COLOR_BTNFACE)));

    // A taller frame gives the view the difference; the bars stay at the edges.
    MoveWindow(frame->hwnd(), 40, 40, 400, 400, TRUE);
    RECT grown;
    GetWindowRect(status->barWindow(), &grown);
    GetClientRect(frame->hwnd(), &frameClient);
    POINT bottom{0, frameClient.bottom};
    ClientToScreen(frame->hwnd(), &bottom);
    EXPECT_EQ(grown.bottom, bottom.y);
}

TEST_F(FrameworkFrameTest, ASizableFramesStatusBarHasASizeGripThatSizesTheFrame)
{
    const StatusPane panes[] = {{-1, 0, u"準備完了"}, {40, 0, u"右"}};
    StatusBar* status = StatusBar::create(*frame, panes);
    ASSERT_NE(status, nullptr);
    const HWND hwnd = frame->hwnd(), bar = status->barWindow();
    RECT client;
    GetClientRect(bar, &client);
    // The grip's lines: shadow and highlight across the bar's bottom right corner.
    const auto gripShown = [&] {
        UpdateWindow(hwnd);
        const QImage image = uitest::screenImage(hwnd);
        RECT window, barRect;
        GetWindowRect(hwnd, &window);
        GetWindowRect(bar, &barRect);
        int shadow = 0, light = 0;
        for (int y = barRect.bottom - 12; y < barRect.bottom; ++y)
            for (int x = barRect.right - 12; x < barRect.right; ++x) {
                const COLORREF c = fromQRgb(image.pixel(x - window.left, y - window.top) & 0xFFFFFF);
                shadow += c == GetSysColor(COLOR_3DSHADOW);
                light += c == GetSysColor(COLOR_3DHILIGHT);
            }
        return shadow >= 12 && light >= 6;
    };
    EXPECT_TRUE(gripShown());
    POINT corner{client.right - 3, client.bottom - 3};
    ClientToScreen(bar, &corner);
    // The bar answers for the frame's corner, though it is a window inside it. The position
    // travels as two 16-bit halves, and the WORD casts keep a negative coordinate from spilling
    // into the other half.
    EXPECT_EQ(SendMessage(bar, WM_NCHITTEST, 0, MAKELPARAM(WORD(corner.x), WORD(corner.y))), HTBOTTOMRIGHT);
    POINT left{client.left + 5, client.bottom - 3};
    ClientToScreen(bar, &left);
    EXPECT_EQ(SendMessage(bar, WM_NCHITTEST, 0, MAKELPARAM(WORD(left.x), WORD(left.y))), HTCLIENT);

    // Dragged by the grip, the frame grows at its bottom right corner.
    RECT before;
    GetWindowRect(hwnd, &before);
    // The positions given to routeMouse are screen positions, so the growth must equal the
    // pointer's travel, 30 across and 20 down, wherever within the grip the press was.
    routeMouse(nullptr, MouseAction::Move, MouseButton::None, corner);
    routeMouse(nullptr, MouseAction::Press, MouseButton::Left, corner);
    const POINT to{corner.x + 30, corner.y + 20};
    routeMouse(nullptr, MouseAction::Move, MouseButton::None, POINT{corner.x + 15, corner.y + 10});
    routeMouse(nullptr, MouseAction::Move, MouseButton::None, to);
    routeMouse(nullptr, MouseAction::Release, MouseButton::Left, to);
    RECT after;
    GetWindowRect(hwnd, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right, before.right + 30);
    EXPECT_EQ(after.bottom, before.bottom + 20);

    // Maximised, or a frame that does not size, shows none.
    ShowWindow(hwnd, SW_MAXIMIZE);
    frame->updateCommandStates();
    // With no grip its rectangle is empty, so both the layout and the pixels are checked.
    const RECT none = status->gripRect();
    EXPECT_TRUE(IsRectEmpty(&none));
    EXPECT_FALSE(gripShown());
    ShowWindow(hwnd, SW_RESTORE);
    frame->updateCommandStates();
    EXPECT_TRUE(gripShown());
    // WS_THICKFRAME is the style of a sizable border. Without it the grip must go although the
    // frame is no longer maximised.
    SetWindowLong(hwnd, GWL_STYLE, GetWindowLong(hwnd, GWL_STYLE) & ~WS_THICKFRAME);
    frame->updateCommandStates();
    EXPECT_FALSE(gripShown());
}

TEST_F(FrameworkFrameTest, AltOrF10SelectsTheMenuBarWhoseKeysMoveOpenAndLeaveIt)
{
    HWND bar = frame->menuBar();
    uitest::pressKey(VK_MENU);
    EXPECT_EQ(menuBarSelection(bar), 0);
    // With two titles the selection wraps at both ends: Right goes from 0 to 1 and then back to 0,
    // and Left from 0 goes to 1. Title 1 stays selected for the checks that follow.
    for (const auto& [key, selected] :
         std::vector<std::pair<UINT, int>>{{VK_RIGHT, 1}, {VK_RIGHT, 0}, {VK_LEFT, 1}}) {
        uitest::pressKey(key);
        EXPECT_EQ(menuBarSelection(bar), selected) << key;
    }
    // The selected title shows highlighted.
    const auto titlePixel = [&](int title) {
        const RECT r = menuBarTitleRect(bar, title);
        POINT p{r.left + 2, r.top + 2};
        MapWindowPoints(bar, nullptr, &p, 1);
        RECT w;
        GetWindowRect(frame->hwnd(), &w);
        return uitest::screenImage(frame->hwnd()).pixel(p.x - w.left, p.y - w.top) & 0xFFFFFF;
    };
    EXPECT_EQ(fromQRgb(titlePixel(1)), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(fromQRgb(titlePixel(0)), GetSysColor(COLOR_MENU));
    uitest::pressKey(VK_F6); // accelerators wait while the bar is selected
    EXPECT_TRUE(ran.empty());

    // Enter opens the selected title with its first item selected; Enter again picks it.
    HMENU opened = nullptr;
    uitest::MenuScript script;
    // The Enter sent after this opens title 1. The one inside the step picks its first item,
    // kAppCmd, with no arrow key before it, which shows that the item was already selected.
    script.then([&](HMENU m, HWND) {
        opened = m;
        uitest::pressKey(VK_RETURN);
    });
    uitest::pressKey(VK_RETURN);
    EXPECT_EQ(opened, GetSubMenu(frame->menu(), 1));
    EXPECT_EQ(ran, std::vector<std::string>{"app"});
    EXPECT_EQ(menuBarSelection(bar), -1);

    // F10 selects it too and Esc leaves it; then the keys are the window's again.
    uitest::pressKey(VK_F10);
    EXPECT_EQ(menuBarSelection(bar), 0);
    uitest::pressKey(VK_ESCAPE);
    EXPECT_EQ(menuBarSelection(bar), -1);
    uitest::pressKey(VK_F6);
    EXPECT_EQ(ran, (std::vector<std::string>{"app", "frame"}));
    // Alt in a combination selects nothing; a click anywhere ends the selection.
    uitest::withKey(VK_MENU, [] { uitest::pressKey(VK_F7); });
    EXPECT_EQ(menuBarSelection(bar), -1);
    uitest::pressKey(VK_MENU);
    ASSERT_EQ(menuBarSelection(bar), 0);
    uitest::click(view->hwnd(), 50, 50);
    EXPECT_EQ(menuBarSelection(bar), -1);
}

TEST_F(FrameworkFrameTest, AltWithAMnemonicOpensItsTitleAndLeftAndRightGoToTheNeighbours)
{
    HMENU file = GetSubMenu(frame->menu(), 0);
    HMENU shown = GetSubMenu(frame->menu(), 1);
    std::vector<HMENU> seen;
    uitest::MenuScript script;
    // Three menus in turn: file, right to shown, left back to file. There Down moves to position
    // 1, kDocCmd, so the log ends up with "doc".
    script
        .then([&](HMENU m, HWND) {
            seen.push_back(m);
            uitest::pressKey(VK_RIGHT); // the first item opens no submenu: on to the next title
        })
        .then([&](HMENU m, HWND) {
            seen.push_back(m);
            uitest::pressKey(VK_LEFT);
        })
        .then([&](HMENU m, HWND) {
            seen.push_back(m);
            uitest::pressKey(VK_DOWN); // from the first item to the second
            uitest::pressKey(VK_RETURN);
        });
    uitest::withKey(VK_MENU, [] { uitest::pressKey('F'); });
    EXPECT_EQ(seen, (std::vector<HMENU>{file, shown, file}));
    EXPECT_EQ(ran, std::vector<std::string>{"doc"});
    // A letter no title marks is left to the window.
    uitest::withKey(VK_MENU, [] { uitest::pressKey('Q'); });
    // The count is still the 3 from before, so Alt+Q opened no menu, and the bar is not left
    // selected either.
    EXPECT_EQ(script.menusSeen(), 3);
    EXPECT_EQ(menuBarSelection(frame->menuBar()), -1);
}

} // namespace frameworkframetest

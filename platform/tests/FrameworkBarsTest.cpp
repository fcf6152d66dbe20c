// A frame as the program's windows build it: menu bar, two toolbars in a rebar, a status bar
// and a scrolling view on a document. Commands from every source go through the routing,
// states follow the update handlers, and the picture shows each bar in its place.
#include "RegistryFixture.h"

#include "platform/framework/App.h"
#include "platform/framework/Document.h"
#include "platform/framework/Frame.h"
#include "platform/framework/MenuBar.h"
#include "platform/framework/ScrollBarCtrl.h"
#include "platform/framework/ScrollView.h"
#include "platform/framework/StatusBar.h"
#include "platform/framework/ToolBar.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/system/Resources.h"
#include "platform/windows/Input.h"
#include "platform/windows/ScrollBar.h"
#include "platform/windows/Timer.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <string>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace frameworkbarstest {

using namespace plat;
using namespace Qt::Literals::StringLiterals;

namespace {

enum : UINT
{
    kViewCmd = 201,
    kDocCmd = 202,
    kFrameCmd = 203,
    kAppCmd = 204,
    kToggleCmd = 205, // checked while on
    kLockedCmd = 206, // enabled only while unlocked
};

// The handlers write here which of them ran, in order; SetUp and the tests that compare it clear
// it first.
std::vector<std::string> ran;

// Each string holds two texts parted by a line break: the prompt for the status bar, then the
// short text for the button's tip.
const StringResource kStrings[] = {
    {kViewCmd, u"ビューで実行します\nビュー"},  {kDocCmd, u"文書で実行します\n文書"},
    {kFrameCmd, u"枠で実行します\n枠"},        {kAppCmd, u"アプリで実行します\nアプリ"},
    {kToggleCmd, u"切り替えます\n切替"},       {kLockedCmd, u"施錠中は使えません\n施錠"},
};
const ResourceTable kResourceTable{kStrings, {}, {}, {}};
// A static object, built after the table it names, so the strings are registered before a test
// starts.
const ResourceRegistration kResources{kResourceTable};

// The first number is the depth: 0 is a title on the bar and 1 an item under it. The tests count
// titles and items from 0, so title 1 with position 2 is kLockedCmd.
const MenuEntry kMenu[] = {
    {0, 0, u"ファイル(&F)"}, {1, kViewCmd, u"ビュー"},   {1, kDocCmd, u"文書"},     {1, kFrameCmd, u"枠"},
    {0, 0, u"表示(&V)"},     {1, kAppCmd, u"アプリ"},    {1, kToggleCmd, u"切替"}, {1, kLockedCmd, u"施錠"},
};
const ACCEL kKeys[] = {{FVIRTKEY, VK_F6, kFrameCmd}, {FVIRTKEY | FCONTROL, 'T', kToggleCmd}};

// Toolbar images: squares of their own colour on magenta, which is see-through.
const COLORREF kImageColours[] = {RGB(210, 30, 30), RGB(30, 150, 30), RGB(30, 30, 210), RGB(200, 160, 0)};
// The 0 takes no image from the strip: kFrameCmd is the fourth entry but shows the third image, so
// three images are enough for this bar.
const ToolButton kFirstBar[] = {kViewCmd, kDocCmd, 0, kFrameCmd};
const ToolButton kSecondBar[] = {kAppCmd, kToggleCmd, kLockedCmd};

Bitmap strip(int count)
{
    // Each image is 16 x 16 with an 8 x 8 square from 4 to 11 both ways, so the middle of a button
    // falls on its colour. Image 1 has its square at x = 20 to 27.
    Bitmap b(16 * count, 16);
    b.image().fill(toQRgb(RGB(255, 0, 255)));
    for (int i = 0; i < count; ++i)
        for (int y = 4; y < 12; ++y)
            for (int x = 4; x < 12; ++x)
                b.image().setPixel(16 * i + x, y, toQRgb(kImageColours[i % 4]));
    return b;
}

// The document is a grid of 100 x 30 cells, each of a colour of its own.
constexpr SIZE kDocSize{600, 900};
COLORREF cellColour(int x, int y)
{
    // The red grows by 30 for each column and the green falls by 8 for each row, so a pixel tells
    // which cell it shows: (100, 30) gives RGB(70, 247, 90). Over the 6 columns and 30 rows the
    // values stay in range, with red at most 190 and green at least 23.
    return RGB(40 + (x / 100) * 30, 255 - (y / 30) * 8, 90);
}

class TestDoc : public Document
{
  public:
    TestDoc() { onCommand(kDocCmd, [] { ran.push_back("doc"); }); }
};

class GridView : public ScrollView
{
  public:
    GridView() { onCommand(kViewCmd, [] { ran.push_back("view"); }); }
    // A line is 30 pixels down, one row of cells. The page is given as 0, and a page then scrolls
    // by the height of the window, as the scrolling test shows.
    void onInitialUpdate() override { setScrollSizes(kDocSize, {0, 0}, {0, 30}); }

  protected:
    void onDraw(HDC dc) override
    {
        // Draws the whole grid in document coordinates and takes no account of the scroll
        // position; the shift is already in place when this is called.
        for (int y = 0; y < kDocSize.cy; y += 30)
            for (int x = 0; x < kDocSize.cx; x += 100)
                dc->fillRect(RECT{x, y, x + 100, y + 30}, cellColour(x, y));
    }
};

// Builds its bars in onCreate and keeps two flags, `on` and `locked`, that the update handlers
// turn into the look of the buttons and menu items. Changing a flag does not by itself change a
// button: that waits for the next idle pass, when the handlers are asked again.
class BarsFrame : public Frame
{
  public:
    bool on = false;
    bool locked = true;
    HWND rebar = nullptr;
    ToolBar* first = nullptr;
    ToolBar* second = nullptr;
    StatusBar* status = nullptr;
    BarsFrame()
    {
        onCommand(kFrameCmd, [] { ran.push_back("frame"); });
        onCommand(kToggleCmd, [this] { on = !on; });
        onUpdate(kToggleCmd, [this](CmdUI& ui) { ui.setCheck(on); });
        onCommand(kLockedCmd, [] { ran.push_back("locked"); });
        onUpdate(kLockedCmd, [this](CmdUI& ui) { ui.enable(!locked); });
    }

  protected:
    int imageCount = 4;
    bool onCreate() override
    {
        const Bitmap images = strip(imageCount);
        rebar = createReBar(*this);
        // Without a rebar the toolbars are not tried, and their null pointers make the return
        // value false.
        first = rebar ? ToolBar::create(*this, rebar, kFirstBar, {&images}) : nullptr;
        second = rebar ? ToolBar::create(*this, rebar, kSecondBar, {&images}) : nullptr;
        const StatusPane panes[] = {{-1, 0, u"準備完了"}, {40, VK_CAPITAL, u"CAP"}, {40, VK_NUMLOCK, u"NUM"}};
        status = StatusBar::create(*this, panes);
        // The bands are added when all the bars exist, and a false result from any step keeps the
        // frame from being made. RBBS_BREAK starts the second toolbar on a row of its own.
        return first && second && status && addReBarBand(rebar, first->barWindow(), RBBS_NOGRIPPER) &&
               addReBarBand(rebar, second->barWindow(), RBBS_NOGRIPPER | RBBS_BREAK);
    }
};

// Its strip lacks images for the buttons: the bars, and so the frame, cannot be made.
class BrokenFrame : public BarsFrame
{
  protected:
    bool onCreate() override
    {
        imageCount = 2;
        return BarsFrame::onCreate();
    }
};

class TestApp : public App
{
  public:
    TestApp() : App({"dorvane"}) { onCommand(kAppCmd, [] { ran.push_back("app"); }); }
};

DocTemplate::Parts parts()
{
    // The parts are made anew for each call, so a test can swap one, as the test with the broken
    // frame does. The fixture casts the view and the frame to these classes, so the two places
    // must agree.
    DocTemplate::Parts p;
    p.document = [] { return std::make_unique<TestDoc>(); };
    p.frame = [] { return new BarsFrame; };
    p.view = [] { return new GridView; };
    p.title = u"勤務表"_s;
    p.menu = kMenu;
    p.accelerators = kKeys;
    return p;
}

RECT windowRect(HWND hwnd)
{
    RECT r;
    GetWindowRect(hwnd, &r);
    return r;
}

} // namespace

class FrameworkBarsTest : public regtest::RegistryTest
{
  public:
    void SetUp() override
    {
        // The base comes first here and last in TearDown, so what it sets up is there for the
        // whole life of the frame.
        RegistryTest::SetUp();
        testClock();
        uitest::mouseExit();
        ran.clear();
        open();
    }
    void TearDown() override
    {
        uitest::mouseExit();
        templ.closeAllDocuments();
        QCoreApplication::processEvents();
        RegistryTest::TearDown();
    }
    void open()
    {
        // Also called in the middle of a test, after the first frame is closed, and sets all three
        // pointers anew; between the close and this call they must not be used.
        doc = templ.openDocument({40, 40, 540, 460});
        ASSERT_NE(doc, nullptr);
        view = static_cast<GridView*>(doc->firstView());
        frame = static_cast<BarsFrame*>(view->frame());
        ASSERT_NE(frame, nullptr);
        SetActiveWindow(frame->hwnd());
        SetFocus(view->hwnd());
        // The update handlers run at idle, so this brings the buttons to their first states before
        // a test looks.
        app.runIdle();
    }
    RECT buttonRect(ToolBar* bar, UINT id) const
    {
        RECT r{};
        SendMessage(bar->barWindow(), TB_GETRECT, id, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    void clickButton(ToolBar* bar, UINT id)
    {
        const RECT r = buttonRect(bar, id);
        uitest::click(bar->barWindow(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    bool buttonIs(ToolBar* bar, UINT id, UINT query) const
    {
        return SendMessage(bar->barWindow(), query, id) != 0;
    }
    // The state a menu item shows when its menu opens.
    UINT menuItemState(int title, UINT position)
    {
        UINT state = 0;
        uitest::MenuScript script;
        // The step must be set before the click, which returns once the menu has closed. EndMenu
        // closes it without choosing an item, so reading a state runs no command.
        script.then([&](HMENU m, HWND) {
            state = GetMenuState(m, position, MF_BYPOSITION);
            EndMenu();
        });
        const RECT r = menuBarTitleRect(frame->menuBar(), title);
        uitest::click(frame->menuBar(), r.left + 2, r.top + 2);
        return state;
    }

    // Declared before the template so that the application exists first and goes last.
    TestApp app;
    DocTemplate templ{parts()};
    Document* doc = nullptr;
    GridView* view = nullptr;
    BarsFrame* frame = nullptr;
};

TEST_F(FrameworkBarsTest, CommandsFromMenuAcceleratorAndToolbarReachTheirHandlersThroughTheRouting)
{
    struct Case
    {
        const char* source;
        std::function<void(FrameworkBarsTest&)> act;
        std::vector<std::string> ran;
    };
    // Title and position are captured by value, since the inner function runs after pick() has
    // returned.
    const auto pick = [](int title, int position) {
        return [=](FrameworkBarsTest& t) {
            uitest::MenuScript script;
            script.clickItem(position);
            const RECT r = menuBarTitleRect(t.frame->menuBar(), title);
            uitest::click(t.frame->menuBar(), r.left + 2, r.top + 2);
        };
    };
    // View, document, frame and application each handle a command of their own, so the name in
    // `ran` tells where the routing ended; the disabled button must run nothing.
    const std::vector<Case> cases{
        {"menu: view", pick(0, 0), {"view"}},
        {"menu: document", pick(0, 1), {"doc"}},
        {"menu: application", pick(1, 0), {"app"}},
        {"key: frame", [](FrameworkBarsTest&) { uitest::pressKey(VK_F6); }, {"frame"}},
        {"button: view", [](FrameworkBarsTest& t) { t.clickButton(t.frame->first, kViewCmd); }, {"view"}},
        {"button: document", [](FrameworkBarsTest& t) { t.clickButton(t.frame->first, kDocCmd); }, {"doc"}},
        {"button: frame", [](FrameworkBarsTest& t) { t.clickButton(t.frame->first, kFrameCmd); }, {"frame"}},
        {"button: application", [](FrameworkBarsTest& t) { t.clickButton(t.frame->second, kAppCmd); }, {"app"}},
        {"button: disabled", [](FrameworkBarsTest& t) { t.clickButton(t.frame->second, kLockedCmd); }, {}},
    };
    for (const Case& c : cases) {
        ran.clear();
        c.act(*this);
        EXPECT_EQ(ran, c.ran) << c.source;
    }
}

TEST_F(FrameworkBarsTest, DisabledAndCheckedStatesFollowTheUpdateHandlersOnButtonsAndInTheMenu)
{
    ToolBar* bar = frame->second;
    EXPECT_FALSE(buttonIs(bar, kLockedCmd, TB_ISBUTTONENABLED));
    EXPECT_TRUE(buttonIs(bar, kAppCmd, TB_ISBUTTONENABLED));
    EXPECT_FALSE(buttonIs(bar, kToggleCmd, TB_ISBUTTONCHECKED));
    EXPECT_TRUE(menuItemState(1, 2) & MF_GRAYED);

    // The toggle by its button, then by its key: the button follows at the next idle.
    clickButton(bar, kToggleCmd);
    EXPECT_TRUE(frame->on);
    // The click ran the command, but the button keeps its old look until the idle pass calls the
    // update handler.
    EXPECT_FALSE(buttonIs(bar, kToggleCmd, TB_ISBUTTONCHECKED));
    app.runIdle();
    EXPECT_TRUE(buttonIs(bar, kToggleCmd, TB_ISBUTTONCHECKED));
    EXPECT_TRUE(menuItemState(1, 1) & MF_CHECKED);
    uitest::withKey(VK_CONTROL, [] { uitest::pressKey('T'); });
    app.runIdle();
    EXPECT_FALSE(buttonIs(bar, kToggleCmd, TB_ISBUTTONCHECKED));
    EXPECT_FALSE(menuItemState(1, 1) & MF_CHECKED);

    // Unlocked: enabled on the bar and in the menu, and the button runs it.
    frame->locked = false;
    app.runIdle();
    EXPECT_TRUE(buttonIs(bar, kLockedCmd, TB_ISBUTTONENABLED));
    EXPECT_FALSE(menuItemState(1, 2) & MF_GRAYED);
    ran.clear();
    clickButton(bar, kLockedCmd);
    EXPECT_EQ(ran, std::vector<std::string>{"locked"});
}

TEST_F(FrameworkBarsTest, ButtonsShowTheirTipAndTheStatusBarTheirPromptFromTheCommandStrings)
{
    const RECT r = buttonRect(frame->first, kDocCmd);
    uitest::mouseMove(frame->first->barWindow(), r.left + 3, r.top + 3);
    // The prompt shows at once, while the tip waits for its time, which the test clock supplies by
    // jumping 1000 ms ahead.
    EXPECT_EQ(frame->status->paneText(0), u"文書で実行します"_s);
    testClock().advance(1000);
    HWND tip = reinterpret_cast<HWND>(SendMessage(frame->first->barWindow(), TB_GETTOOLTIPS));
    ASSERT_TRUE(IsWindowVisible(tip));
    EXPECT_EQ(windowText(tip), u"文書"_s);
    // Off the buttons the pane has its own text again.
    uitest::mouseMove(view->hwnd(), 100, 100);
    EXPECT_EQ(frame->status->paneText(0), u"準備完了"_s);
}

TEST_F(FrameworkBarsTest, PictureShowsMenuBarRebarViewAndStatusBarInTheirPlaces)
{
    const RECT menuBar = windowRect(frame->menuBar());
    const RECT rebar = windowRect(frame->rebar);
    const RECT first = windowRect(frame->first->barWindow());
    const RECT second = windowRect(frame->second->barWindow());
    const RECT viewRect = windowRect(view->hwnd());
    const RECT status = windowRect(frame->status->barWindow());
    POINT origin{0, 0};
    // The bars fill the client area, inside the border and the caption, so the places are measured
    // from its origin taken to the screen.
    ClientToScreen(frame->hwnd(), &origin);
    RECT client;
    GetClientRect(frame->hwnd(), &client);
    // Top to bottom, edge to edge: menu bar, rebar (two rows), view, status bar.
    EXPECT_EQ(menuBar.top, origin.y);
    EXPECT_EQ(rebar.top, menuBar.bottom);
    EXPECT_GE(second.top, first.bottom);
    EXPECT_LE(second.bottom, rebar.bottom);
    EXPECT_EQ(viewRect.top, rebar.bottom);
    EXPECT_EQ(viewRect.bottom, status.top);
    EXPECT_EQ(status.bottom, origin.y + client.bottom);
    EXPECT_EQ(rebar.right - rebar.left, client.right);
    EXPECT_EQ(frame->statusBar(), frame->status);
    EXPECT_EQ(frame->barWindows(), (std::vector<HWND>{frame->rebar, frame->first->barWindow(),
                                                      frame->second->barWindow(), frame->status->barWindow()}));

    const QImage image = uitest::screenImage(frame->hwnd());
    const RECT window = windowRect(frame->hwnd());
    const auto at = [&](LONG screenX, LONG screenY) {
        return fromQRgb(image.pixel(screenX - window.left, screenY - window.top));
    };
    EXPECT_EQ(at(menuBar.right - 3, (menuBar.top + menuBar.bottom) / 2), GetSysColor(COLOR_MENU));
    // Each toolbar's buttons show their images: the first bar images 0, 1, 2, the second 0 ...
    const auto imageCentre = [&](ToolBar* bar, UINT id) {
        const RECT b = buttonRect(bar, id);
        POINT p{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
        ClientToScreen(bar->barWindow(), &p);
        return at(p.x, p.y);
    };
    EXPECT_EQ(imageCentre(frame->first, kViewCmd), kImageColours[0]);
    EXPECT_EQ(imageCentre(frame->first, kFrameCmd), kImageColours[2]);
    EXPECT_EQ(imageCentre(frame->second, kAppCmd), kImageColours[0]);
    EXPECT_EQ(at(rebar.right - 3, (first.top + first.bottom) / 2), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(at(status.left + 60, status.top + 1), GetSysColor(COLOR_BTNFACE));
    // The view shows the document from its top-left cell.
    EXPECT_EQ(at(viewRect.left + 5, viewRect.top + 5), cellColour(0, 0));
    EXPECT_EQ(at(viewRect.left + 105, viewRect.top + 35), cellColour(100, 30));

    // Scrolled two lines down and one cell right, it shows the document from there.
    SendMessage(view->hwnd(), WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0));
    SendMessage(view->hwnd(), WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0));
    // Two lines of 30 give y = 60. The line messages sent above move down alone, so x is set
    // directly and y is kept.
    view->scrollToPosition({100, view->scrollPosition().y});
    EXPECT_EQ(view->scrollPosition(), (POINT{100, 60}));
    const QImage scrolled = uitest::screenImage(frame->hwnd());
    EXPECT_EQ(fromQRgb(scrolled.pixel(viewRect.left + 5 - window.left, viewRect.top + 5 - window.top)),
              cellColour(100, 60));

    // Hiding the second toolbar takes its row out of the rebar; the view moves up to it.
    frame->showBar(frame->second->barWindow(), false);
    EXPECT_FALSE(frame->barShown(frame->second->barWindow()));
    const RECT smaller = windowRect(frame->rebar);
    // The frame is laid out again by the time showBar() returns, so the new places can be read at
    // once.
    EXPECT_EQ(smaller.bottom, first.bottom);
    EXPECT_EQ(windowRect(view->hwnd()).top, smaller.bottom);
    frame->showBar(frame->second->barWindow(), true);
    EXPECT_EQ(windowRect(frame->rebar), rebar);
    EXPECT_EQ(windowRect(view->hwnd()).top, viewRect.top);
    // Without the status bar the view reaches the frame's bottom.
    frame->showBar(frame->status->barWindow(), false);
    EXPECT_EQ(windowRect(view->hwnd()).bottom, status.bottom);
    frame->showBar(frame->status->barWindow(), true);
    EXPECT_EQ(windowRect(view->hwnd()).bottom, status.top);
}

TEST_F(FrameworkBarsTest, ScrollingViewMovesByLinesPagesThumbAndWheelWithinTheDocument)
{
    RECT client;
    GetClientRect(view->hwnd(), &client);
    // The cases below need a document taller than the window; otherwise there would be nothing to
    // scroll.
    ASSERT_LT(client.bottom, kDocSize.cy);
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(view->hwnd(), SB_VERT, &info));
    // nMax is the last row inside, 899 for 900 rows. With a page of the window's height, the
    // furthest position is 900 less that height.
    EXPECT_EQ(info.nMax, kDocSize.cy - 1);
    EXPECT_EQ(int(info.nPage), client.bottom);
    const int limit = kDocSize.cy - client.bottom;
    struct Case
    {
        WORD code;
        int from;
        int to;
    };
    // A step that would leave the document is cut at its end: a page up from 50 stops at 0, and a
    // line down at the limit stays there.
    const std::vector<Case> cases{
        {SB_LINEDOWN, 0, 30},         {SB_LINEUP, 30, 0},           {SB_LINEUP, 0, 0},
        {SB_PAGEDOWN, 0, client.bottom}, {SB_BOTTOM, 0, limit},     {SB_LINEDOWN, limit, limit},
        {SB_PAGEUP, 50, 0},           {SB_TOP, 200, 0},
    };
    for (const Case& c : cases) {
        view->scrollToPosition({0, c.from});
        SendMessage(view->hwnd(), WM_VSCROLL, MAKEWPARAM(c.code, 0));
        EXPECT_EQ(view->scrollPosition().y, c.to) << c.code << " from " << c.from;
        EXPECT_EQ(GetScrollPos(view->hwnd(), SB_VERT), c.to);
    }
    // The window and the document map to each other through the position.
    view->scrollToPosition({40, 120});
    EXPECT_EQ(view->windowToDocument({5, 7}), (POINT{45, 127}));
    EXPECT_EQ(view->documentToWindow({45, 127}), (POINT{5, 7}));
    // One wheel notch towards the user scrolls three lines down.
    SendMessage(view->hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)));
    // From 120, three lines of 30 make 210. The notch is negative, in the high word, and a
    // negative turn scrolls down.
    EXPECT_EQ(view->scrollPosition().y, 210);
    // A document that fits needs no bars and shows from its start.
    view->setScrollSizes({100, 100});
    EXPECT_EQ(view->scrollPosition(), (POINT{0, 0}));
    SCROLLINFO none;
    none.fMask = SIF_ALL;
    GetScrollInfo(view->hwnd(), SB_VERT, &none);
    // A page that covers the whole range means no bar; the client width below then equals the full
    // window width, as no bar takes room from it.
    EXPECT_LE(none.nMax - none.nMin + 1, int(none.nPage));
    GetClientRect(view->hwnd(), &client);
    EXPECT_EQ(client.right, windowRect(view->hwnd()).right - windowRect(view->hwnd()).left);
}

TEST_F(FrameworkBarsTest, PlacementSavedAtCloseComesBackInTheNextFrame)
{
    const QString key = u"Software\\Halvenar\\Mesk5"_s;
    // Left 90 and width 520 give a right edge of 610, top 70 and height 430 a bottom of 500: the
    // rectangle looked for after the restore.
    MoveWindow(frame->hwnd(), 90, 70, 520, 430, TRUE);
    ASSERT_TRUE(frame->savePlacement(key, u"MainFramePos"_s));
    // Stored as x, y, width, height and the maximised flag.
    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Software\\Halvenar\\Mesk5", 0, KEY_READ, &k), ERROR_SUCCESS);
    QByteArray stored(64, '\0');
    DWORD type = 0;
    // On the way in this is the room in the buffer, on the way out the length of the value, so
    // stored.left(size) is the value alone: five numbers of 4 bytes, 20 in all.
    DWORD size = DWORD(stored.size());
    ASSERT_EQ(RegQueryValueEx(k, u"MainFramePos", nullptr, &type, reinterpret_cast<BYTE*>(stored.data()), &size),
              ERROR_SUCCESS);
    RegCloseKey(k);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(stored.left(int(size)), regtest::dword(90) + regtest::dword(70) + regtest::dword(520) +
                                          regtest::dword(430) + regtest::dword(0));
    SendMessage(frame->hwnd(), WM_CLOSE);
    QCoreApplication::processEvents();
    EXPECT_TRUE(templ.documents().empty());
    open();
    EXPECT_NE(windowRect(frame->hwnd()), (RECT{90, 70, 610, 500}));
    ASSERT_TRUE(frame->restorePlacement(key, u"MainFramePos"_s));
    EXPECT_EQ(windowRect(frame->hwnd()), (RECT{90, 70, 610, 500}));
    // The bars follow the restored size.
    RECT client;
    GetClientRect(frame->hwnd(), &client);
    EXPECT_EQ(windowRect(frame->rebar).right - windowRect(frame->rebar).left, client.right);
}

namespace {

// A bar that passes its mouse moves on to its parent in the parent's coordinates, as the
// roster view's bars do.
class ForwardingBar : public ScrollBarCtrl
{
  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        // The control handles the message first and its result is what goes back; the copy to the
        // parent is extra. The point is mapped because each window counts from its own corner.
        const LRESULT result = ScrollBarCtrl::windowProc(msg, wParam, lParam);
        if (msg == WM_MOUSEMOVE) {
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            MapWindowPoints(hwnd(), GetParent(hwnd()), &p, 1);
            SendMessage(GetParent(hwnd()), WM_MOUSEMOVE, wParam, MAKELPARAM(WORD(p.x), WORD(p.y)));
        }
        return result;
    }
};

} // namespace

TEST(ScrollBarCtrlTest, DerivedBarAddsToTheControlsOwnHandlingAndLivesApartFromItsWindow)
{
    uitest::ParentSpy spy(300, 200);
    std::vector<POINT> moves;
    std::vector<WORD> scrolls;
    auto bar = std::make_unique<ForwardingBar>();
    spy.other = [&](UINT msg, WPARAM wParam, LPARAM lParam, LRESULT&) {
        if (msg == WM_MOUSEMOVE)
            moves.push_back({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (msg == WM_VSCROLL && reinterpret_cast<HWND>(lParam) == bar->hwnd())
            scrolls.push_back(LOWORD(wParam));
        return false;
    };
    ASSERT_TRUE(bar->create(SBS_VERT | WS_VISIBLE, {280, 10, 297, 190}, spy, 1));
    EXPECT_FALSE(bar->create(SBS_VERT, {0, 0, 10, 10}, spy, 2)); // once only
    EXPECT_EQ(ScrollBarCtrl::fromWindow(bar->hwnd()), bar.get());
    EXPECT_EQ(GetDlgCtrlID(bar->hwnd()), 1);

    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = 99;
    info.nPage = 10;
    info.nPos = 95;
    EXPECT_EQ(bar->setScrollInfo(info), 90); // cut to max - (page - 1)
    EXPECT_EQ(bar->scrollLimit(), 90);
    EXPECT_EQ(bar->setScrollPos(3), 90);
    EXPECT_EQ(bar->scrollPos(), 3);
    EXPECT_EQ(bar->scrollInfo(SIF_PAGE).nPage, 10u);

    uitest::mouseMove(bar->hwnd(), 5, 50);
    // The bar starts at (280, 10) in the parent, so (5, 50) on it arrives as (285, 60).
    EXPECT_EQ(moves, (std::vector<POINT>{POINT{285, 60}}));
    // The control's own handling stays: the down arrow scrolls a line, reported from the bar.
    uitest::click(bar->hwnd(), 8, 175);
    // The bar is 180 high, and y = 175 falls on its down arrow. A click may report more than one
    // code, so the first is compared.
    ASSERT_FALSE(scrolls.empty());
    EXPECT_EQ(scrolls.front(), SB_LINEDOWN);

    // The window gone first: the object lets go of it.
    DestroyWindow(bar->hwnd());
    // After this the object holds no handle, so its own end has no window left to destroy.
    EXPECT_EQ(bar->hwnd(), nullptr);
    bar.reset();
    // The object gone first: its window goes with it.
    auto member = std::make_unique<ScrollBarCtrl>();
    ASSERT_TRUE(member->create(SBS_HORZ | WS_VISIBLE, {0, 180, 200, 197}, spy, 3));
    HWND window = member->hwnd();
    member.reset();
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(FrameworkBarsTest, AFrameWhoseBarsCannotBeMadeIsNotCreated)
{
    const Bitmap tooSmall = strip(2);
    const std::size_t children = [&] {
        std::size_t n = 0;
        EnumChildWindows(frame->rebar, [&](HWND) { return ++n, TRUE; });
        return n;
    }();
    EXPECT_EQ(ToolBar::create(*frame, frame->rebar, kFirstBar, {&tooSmall}), nullptr);
    const Bitmap none;
    EXPECT_EQ(ToolBar::create(*frame, frame->rebar, kFirstBar, {&none}), nullptr);
    std::size_t after = 0;
    EnumChildWindows(frame->rebar, [&](HWND) { return ++after, TRUE; });
    EXPECT_EQ(after, children); // no window left behind

    DocTemplate::Parts p = parts();
    p.frame = [] { return new BrokenFrame; };
    DocTemplate broken(p);
    // The list of top-level windows is compared as a whole, so a failed frame must not leave an
    // entry behind.
    const std::vector<HWND> before = app.topLevels();
    EXPECT_EQ(broken.openDocument({60, 60, 400, 300}), nullptr);
    EXPECT_TRUE(broken.documents().empty());
    EXPECT_EQ(app.topLevels(), before);
}

// A pane is found by its id, takes the width it is given, and shows its icon at its left with
// its text after it.
TEST_F(FrameworkBarsTest, APaneIsFoundByItsIdAndShowsItsIconBeforeItsText)
{
    const StatusPane panes[] = {{-1, 0, u"準備完了"}, {40, 0, u"一", 501}, {40, 0, u"二", 502}};
    // A second status bar beside the frame's own, made for this test; recalcLayout() lays it out
    // before the panes are measured.
    StatusBar* bar = StatusBar::create(*frame, panes);
    ASSERT_NE(bar, nullptr);
    frame->recalcLayout();
    EXPECT_EQ(bar->commandToIndex(501), 1);
    EXPECT_EQ(bar->commandToIndex(502), 2);
    EXPECT_EQ(bar->commandToIndex(503), -1);

    bar->setPaneWidth(1, 90);
    bar->setPaneWidth(5, 90); // no such pane
    EXPECT_EQ(rectWidth(bar->paneRect(1)), 90);
    EXPECT_EQ(rectWidth(bar->paneRect(2)), 40);

    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(qRgb(255, 0, 0));
    bar->setPaneIcon(1, Icon(red));
    bar->setPaneIcon(9, Icon(red));
    bar->setPaneText(1, u"WWW"_s);
    // The width given is the text's; the icon adds 2 + 16 + 2 = 20, so the pane is 110 wide and
    // the other pane keeps its 40.
    EXPECT_EQ(rectWidth(bar->paneRect(1)), 90 + 2 + 16 + 2) << "the icon's room is its own";
    EXPECT_EQ(rectWidth(bar->paneRect(2)), 40);
    // Taken while the icon is there, 110 wide, and used again after it is removed, so the last
    // count covers the place where the icon was.
    const RECT pane = bar->paneRect(1);
    const auto redIn = [&](const QImage& image, int from, int to) {
        int n = 0;
        for (int y = pane.top; y < pane.bottom; ++y)
            for (int x = pane.left + from; x < pane.left + to; ++x)
                n += image.pixel(x, y) == qRgb(255, 0, 0);
        return n;
    };
    UpdateWindow(bar->barWindow());
    const QImage shown = uitest::renderToImage(bar->barWindow());
    // 16 x 16 pixels of pure red are 256, all in the 16 columns from 2 to 17.
    EXPECT_EQ(redIn(shown, 2, 18), 256) << "the icon at the pane's left";
    // The text starts after the icon.
    int firstInk = -1;
    // Goes column by column, so the first dark pixel found is the leftmost. It starts just past
    // the icon and leaves out 2 rows at top and bottom, where the pane's edge could be taken for
    // ink. With no ink firstInk stays -1 and the check fails.
    for (int x = pane.left + 18; x < pane.right && firstInk < 0; ++x)
        for (int y = pane.top + 2; y < pane.bottom - 2 && firstInk < 0; ++y)
            if (qGray(shown.pixel(x, y)) < 100)
                firstInk = x - pane.left;
    EXPECT_GE(firstInk, 20);
    bar->setPaneIcon(1, Icon());
    EXPECT_EQ(rectWidth(bar->paneRect(1)), 90);
    UpdateWindow(bar->barWindow());
    EXPECT_EQ(redIn(uitest::renderToImage(bar->barWindow()), 0, rectWidth(pane)), 0);
    DestroyWindow(bar->barWindow());
}

} // namespace frameworkbarstest

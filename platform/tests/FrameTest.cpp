// Top-level windows' frames as a user works them: moving by the caption, sizing by the border,
// the caption buttons, Alt+F4, the desktop's close request and the system menu.
#include "TestWindows.h"

#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/menus/Menu.h"
#include "platform/windows/Input.h"
#include "platform/windows/MinMaxInfo.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

// A namespace of its own: the test files of an area compile together as one unit.
namespace frametest {

using namespace plat;
using namespace testwin;

namespace {

// WS_OVERLAPPEDWINDOW brings the caption, the system menu, the sizing border and the minimise and
// maximise boxes, so a window of this style has each part the tests look for.
constexpr DWORD kMain = WS_OVERLAPPEDWINDOW | WS_VISIBLE;

// The helpers take window coordinates, counted from the outer top left corner of the frame. at()
// reads the window's rectangle when called, so a screen point worked out before a move or a change
// of size is out of date afterwards.
class FrameTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        log().clear();
        log().handler = nullptr;
        ReleaseCapture();
        SetActiveWindow(nullptr);
    }
    // A handler may hold references to locals of the test body, so it must not stay set once the
    // body has ended.
    void TearDown() override { log().handler = nullptr; }

    // A screen point from window coordinates of `w`.
    static POINT at(HWND w, QPoint p)
    {
        RECT r;
        GetWindowRect(w, &r);
        return POINT{r.left + p.x(), r.top + p.y()};
    }
    static void press(POINT p) { routeMouse(nullptr, MouseAction::Press, MouseButton::Left, p); }
    static void moveTo(POINT p) { routeMouse(nullptr, MouseAction::Move, MouseButton::None, p); }
    static void release(POINT p) { routeMouse(nullptr, MouseAction::Release, MouseButton::Left, p); }
    static void drag(POINT from, QPoint by)
    {
        // The path is fixed in screen points before the press, so it does not shift when the
        // window moves under it. It goes by way of the halfway point, with halves cut to whole
        // pixels: by {5, 25} passes {2, 12}.
        press(from);
        const POINT to{from.x + by.x(), from.y + by.y()};
        moveTo(POINT{from.x + by.x() / 2, from.y + by.y() / 2});
        moveTo(to);
        release(to);
    }
    static QRect rectOf(HWND w)
    {
        RECT r;
        GetWindowRect(w, &r);
        return QRect(r.left, r.top, rectWidth(r), rectHeight(r));
    }
    static LRESULT hit(HWND w, QPoint p)
    {
        const POINT s = at(w, p);
        return SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(WORD(s.x), WORD(s.y)));
    }
    // The centre of a rectangular part (a caption button), found by its hit test.
    static QPoint partAt(HWND w, LRESULT part) { return partRect(w, part).center(); }
    static QRect partRect(HWND w, LRESULT part)
    {
        // Asks for each pixel of the window and unites those that answer the part, so the result
        // is the bounding rectangle in window coordinates and no button size is written into the
        // tests. A 300 x 200 window takes 60,000 messages.
        const QRect r = rectOf(w);
        QRect found;
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x)
                if (hit(w, QPoint(x, y)) == part)
                    found |= QRect(x, y, 1, 1);
        EXPECT_FALSE(found.isEmpty()) << "no part " << part;
        return found;
    }
    static void pump() { QCoreApplication::sendPostedEvents(); }
};

} // namespace

TEST_F(FrameTest, EachPartOfTheFrameAnswersItsHitTest)
{
    Owned w(makeTopLevel(300, 200, kMain));
    const QRect r = rectOf(w);
    const int right = r.width() - 1, bottom = r.height() - 1, mid = r.height() / 2;
    struct Case
    {
        const char* what;
        QPoint p;
        LRESULT part;
    };
    // A corner reaches further along an edge than the border is thick: {20, 1} is 20 pixels from
    // the left and still answers HTTOPLEFT.
    const Case cases[] = {
        {"left border", {0, mid}, HTLEFT},
        {"right border", {right, mid}, HTRIGHT},
        {"top border", {r.width() / 2, 0}, HTTOP},
        {"bottom border", {r.width() / 2, bottom}, HTBOTTOM},
        {"top left corner", {0, 0}, HTTOPLEFT},
        {"top left, along the top", {20, 1}, HTTOPLEFT},
        {"top right corner", {right, 0}, HTTOPRIGHT},
        {"bottom left corner", {0, bottom}, HTBOTTOMLEFT},
        {"bottom right corner", {right, bottom}, HTBOTTOMRIGHT},
        {"caption", {r.width() / 2, 10}, HTCAPTION},
        {"system menu icon", {8, 10}, HTSYSMENU},
        {"close button", {right - 12, 10}, HTCLOSE},
        {"client area", {r.width() / 2, mid}, HTCLIENT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hit(w, c.p), c.part) << c.what;
    const QPoint close = partAt(w, HTCLOSE), max = partAt(w, HTMAXBUTTON), min = partAt(w, HTMINBUTTON);
    EXPECT_LT(max.x(), close.x());
    EXPECT_LT(min.x(), max.x());

    // A frame that does not size, and a tool window: no sizing borders, no minimise or maximise.
    Owned fixed(makeTopLevel(200, 100, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, WS_EX_DLGMODALFRAME));
    EXPECT_EQ(hit(fixed, QPoint(0, 50)), HTBORDER);
    EXPECT_EQ(hit(fixed, QPoint(8, 10)), HTCAPTION); // dialogs show no system menu icon
    Owned tool(makeTopLevel(200, 100, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, WS_EX_TOOLWINDOW));
    const QRect t = rectOf(tool);
    EXPECT_EQ(hit(tool, QPoint(t.width() - 10, 8)), HTCLOSE);
    EXPECT_EQ(hit(tool, QPoint(t.width() - 30, 8)), HTCAPTION);
}

TEST_F(FrameTest, DraggingTheCaptionMovesAndDraggingABorderSizes)
{
    struct Case
    {
        const char* what;
        QPoint from; // window coordinates; negative: from the right or bottom edge
        QPoint by;
        QRect change; // of left, top and of width, height
    };
    const int minW = GetSystemMetrics(SM_CXMIN);
    // The change follows from the edges that the grabbed part moves. The bottom left corner
    // dragged by {15, 10} moves the left edge 15 right, which takes 15 from the width, and the
    // bottom edge 10 down. A side border ignores movement along itself: {40, 5} on the right
    // border adds 40 to the width alone.
    const Case cases[] = {
        {"caption", {150, 10}, {30, 20}, {30, 20, 0, 0}},
        {"right border", {-2, 100}, {40, 5}, {0, 0, 40, 0}},
        {"bottom border", {150, -2}, {5, 25}, {0, 0, 0, 25}},
        {"top left corner", {1, 1}, {-20, -10}, {-20, -10, 20, 10}},
        {"bottom left corner", {1, -2}, {15, 10}, {15, 0, -15, 10}},
        {"left border past the smallest width", {1, 100}, {1000, 0}, {0, 0, 0, 0}}, // checked below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Owned w(makeTopLevel(300, 200, kMain));
        const QRect before = rectOf(w);
        const QPoint from(c.from.x() < 0 ? before.width() + c.from.x() : c.from.x(),
                          c.from.y() < 0 ? before.height() + c.from.y() : c.from.y());
        log().clear();
        drag(at(w, from), c.by);
        const QRect after = rectOf(w);
        // The drag of 1000 marks the case that has no fixed change: the left edge would pass the
        // right one, so the width must stop at the minimum while the right edge stays where it
        // was.
        if (c.by.x() == 1000) {
            EXPECT_EQ(after.width(), minW);
            EXPECT_EQ(after.right(), before.right());
        } else {
            EXPECT_EQ(after.x() - before.x(), c.change.x());
            EXPECT_EQ(after.y() - before.y(), c.change.y());
            EXPECT_EQ(after.width() - before.width(), c.change.width());
            EXPECT_EQ(after.height() - before.height(), c.change.height());
        }
        // The button messages are in the filter to show that they are absent: a press on the frame
        // goes into the moving or sizing, and the window's procedure sees one enter and one exit
        // around it.
        const auto seen =
            log().messages(w, {WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP});
        EXPECT_EQ(seen, (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}));
        EXPECT_EQ(GetCapture(), nullptr);
        // The screen shows the window where it now is.
        EXPECT_EQ(windowWidget(w)->geometry(), after);
    }
}

TEST_F(FrameTest, ASizableWindowStaysWithinTheTrackingSizesItAnswers)
{
    // Three kinds of window: w sizes and answers, popup would answer but has no sizing frame, and
    // silent sizes without an answer of its own.
    Owned w(makeTopLevel(400, 300, kMain));
    Owned popup(makeTopLevel(400, 300));
    Owned silent(makeTopLevel(400, 300, kMain));
    int asked = 0;
    log().handler = [&](HWND h, UINT msg, WPARAM, LPARAM lParam, LRESULT& result) {
        if (msg != WM_GETMINMAXINFO || (h != w && h != popup))
            return false;
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        // The structure comes already filled with the system's smallest size, so a window that
        // leaves it alone gets that limit.
        EXPECT_EQ(info->ptMinTrackSize, (POINT{GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN)}));
        info->ptMinTrackSize = POINT{300, 200};
        info->ptMaxTrackSize = POINT{800, 600};
        ++asked;
        result = 0;
        return true;
    };
    struct Case
    {
        HWND window;
        QSize asked, got;
    };
    const QSize smallest(GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN));
    // Width and height are cut each for itself: {100, 700} becomes {300, 600}. That row must stay
    // the last one for w, since the check after the plain move below expects the size it leaves.
    const Case cases[] = {
        {w, {500, 400}, {500, 400}}, {w, {300, 200}, {300, 200}}, {w, {299, 199}, {300, 200}},
        {w, {0, 0}, {300, 200}},     {w, {800, 600}, {800, 600}}, {w, {801, 601}, {800, 600}},
        {w, {100, 700}, {300, 600}}, {popup, {10, 10}, {10, 10}}, // a frame that does not size
        {silent, {1, 1}, smallest},
    };
    for (const Case& c : cases) {
        SetWindowPos(c.window, nullptr, 20, 30, c.asked.width(), c.asked.height(), SWP_NOZORDER);
        EXPECT_EQ(rectOf(c.window), QRect(QPoint(20, 30), c.got))
            << c.asked.width() << "x" << c.asked.height();
    }
    // A move alone does not ask.
    asked = 0;
    SetWindowPos(w, nullptr, 40, 50, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(rectOf(w), QRect(40, 50, 300, 600));

    // Sizing by the frame stops at the tracking sizes with the other edge in place.
    SetWindowPos(w, nullptr, 40, 50, 500, 400, SWP_NOZORDER);
    // The window spans 40 to 540, so with the right edge held and the width stopped at 300 the
    // left edge ends at 240. The next drag takes the right border at 299 of the new width and
    // stops at 800; the last takes the bottom border and stops at a height of 200.
    drag(at(w, QPoint(1, 150)), QPoint(1000, 0));
    EXPECT_EQ(rectOf(w), QRect(240, 50, 300, 400));
    drag(at(w, QPoint(299, 150)), QPoint(2000, 0));
    EXPECT_EQ(rectOf(w), QRect(240, 50, 800, 400));
    drag(at(w, QPoint(150, 399)), QPoint(0, -1000));
    EXPECT_EQ(rectOf(w), QRect(240, 50, 800, 200));
}

TEST_F(FrameTest, TheCloseButtonClosesOnAReleaseOverItOnly)
{
    Owned w(makeTopLevel(300, 200, kMain));
    const QPoint close = partAt(w, HTCLOSE);
    // Pressed, the button shows pushed; moved off and released, nothing happens.
    const QPoint edge(partRect(w, HTCLOSE).left(), close.y()); // the button's left edge
    UpdateWindow(w);
    // The left edge of the button has the shadow colour in the pushed look alone, so this one
    // pixel tells the two looks apart. UpdateWindow before each reading carries out the painting
    // still due.
    EXPECT_NE(fromQRgb(windowSurface(w).pixel(edge)), GetSysColor(COLOR_3DSHADOW));
    press(at(w, close));
    UpdateWindow(w);
    EXPECT_EQ(fromQRgb(windowSurface(w).pixel(edge)), GetSysColor(COLOR_3DSHADOW));
    const POINT away = at(w, QPoint(40, 60));
    moveTo(away);
    UpdateWindow(w);
    EXPECT_NE(fromQRgb(windowSurface(w).pixel(edge)), GetSysColor(COLOR_3DSHADOW));
    release(away);
    EXPECT_TRUE(IsWindow(w));
    log().clear();
    press(at(w, close));
    release(at(w, close));
    EXPECT_FALSE(IsWindow(w));
    // The log is read by the handle's value, which still serves after the window is gone. The
    // order shows the button going through the system command, then the close request, then
    // destruction.
    EXPECT_EQ(log().messages(w, {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}),
              (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
}

TEST_F(FrameTest, AltF4AndTheDesktopAskTheWindowToClose)
{
    struct Case
    {
        const char* what;
        std::function<void(HWND)> ask;
    };
    // The focus sits on a child in both cases, so Alt+F4 has to find its way to the top-level
    // window. The other row closes the Qt widget, and both must arrive as the same WM_SYSCOMMAND
    // and WM_CLOSE.
    const Case cases[] = {
        {"Alt+F4 with the focus on a child",
         [](HWND) { uitest::withKey(VK_MENU, [] { uitest::pressKey(VK_F4); }); }},
        {"the desktop's close request", [](HWND w) { windowWidget(w)->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool refuse : {true, false}) {
            Owned w(makeTopLevel(300, 200, kMain));
            HWND child = makeChild(w, 1, 10, 10, 50, 20);
            SetFocus(child);
            log().clear();
            // Returning true ends the handling of the message, so a refused WM_CLOSE does not
            // reach the default that destroys the window; with refuse false it falls through.
            log().handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT& r) {
                r = 0;
                return h == w.hwnd && m == WM_CLOSE && refuse; // the window may say no
            };
            c.ask(w);
            pump();
            EXPECT_EQ(IsWindow(w), refuse);
            if (refuse) {
                EXPECT_EQ(log().messages(w, {WM_SYSCOMMAND, WM_CLOSE}),
                          (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE}));
                EXPECT_TRUE(windowWidget(w)->isVisible());
            }
            // The handler refers to w and refuse, which end with this turn of the loop.
            log().handler = nullptr;
        }
    }
}

TEST_F(FrameTest, MinimiseMaximiseAndRestoreByTheButtonsAndTheCaption)
{
    Owned w(makeTopLevel(300, 200, kMain));
    const QRect normal = rectOf(w);
    RECT work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    log().clear();
    const QPoint max = partAt(w, HTMAXBUTTON);
    press(at(w, max));
    release(at(w, max));
    EXPECT_TRUE(IsZoomed(w));
    EXPECT_EQ(rectOf(w), toQRect(work));
    EXPECT_EQ(hit(w, QPoint(0, 100)), HTBORDER); // a maximised window does not size
    // The same button now restores.
    const QPoint restore = partAt(w, HTMAXBUTTON);
    // The button is looked for again because the window has grown; it keeps the same hit code when
    // it restores.
    press(at(w, restore));
    release(at(w, restore));
    EXPECT_FALSE(IsZoomed(w));
    EXPECT_EQ(rectOf(w), normal);
    // A double click on the caption maximises too.
    const POINT caption = at(w, QPoint(normal.width() / 2, 10));
    // The second press of a double click arrives as DoubleClick in place of Press, and still gets
    // its own release.
    press(caption);
    release(caption);
    routeMouse(nullptr, MouseAction::DoubleClick, MouseButton::Left, caption);
    release(caption);
    EXPECT_TRUE(IsZoomed(w));
    std::vector<WPARAM> sizes;
    for (const Entry& e : log().entries)
        if (e.hwnd == w.hwnd && e.msg == WM_SIZE)
            sizes.push_back(e.wParam);
    EXPECT_EQ(sizes, (std::vector<WPARAM>{SIZE_MAXIMIZED, SIZE_RESTORED, SIZE_MAXIMIZED}));
    ShowWindow(w, SW_RESTORE);

    const QPoint min = partAt(w, HTMINBUTTON);
    press(at(w, min));
    release(at(w, min));
    EXPECT_TRUE(IsIconic(w));
    EXPECT_TRUE(windowWidget(w)->isMinimized());
    ShowWindow(w, SW_RESTORE);
    EXPECT_FALSE(IsIconic(w));
    EXPECT_EQ(rectOf(w), normal);
}

TEST_F(FrameTest, TheSystemMenuClosesAndWithoutItsCloseCommandNothingCloses)
{
    Owned w(makeTopLevel(300, 200, kMain));
    SetFocus(w);
    uitest::MenuScript script;
    // The step is set before the keys are pressed, because it runs while the menu is open, which
    // is inside the pressKey call below.
    script.then([&](HMENU m, HWND window) {
        EXPECT_EQ(m, GetSystemMenu(w, FALSE));
        EXPECT_EQ(GetMenuState(m, UINT(SC_RESTORE), MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED));
        EXPECT_EQ(GetMenuState(m, UINT(SC_MAXIMIZE), MF_BYCOMMAND) & MF_GRAYED, 0u);
        RECT r;
        // Close is the last entry. Its rectangle comes in screen coordinates and the click is
        // given in those of the menu's window, hence ScreenToClient.
        ASSERT_TRUE(GetMenuItemRect(window, m, UINT(GetMenuItemCount(m) - 1), &r)); // 閉じる
        POINT c{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ScreenToClient(window, &c);
        uitest::mouseMove(window, c.x, c.y);
        uitest::click(window, c.x, c.y);
    });
    uitest::withKey(VK_MENU, [] { uitest::pressKey(VK_SPACE); });
    EXPECT_FALSE(IsWindow(w));

    Owned box(makeTopLevel(300, 200, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, WS_EX_DLGMODALFRAME));
    // The command is taken out of this window's own menu while the style still gives it a close
    // button, so what decides is the menu entry. Alt+F4 and the button are both tried.
    DeleteMenu(GetSystemMenu(box, FALSE), UINT(SC_CLOSE), MF_BYCOMMAND);
    SetFocus(box);
    uitest::withKey(VK_MENU, [] { uitest::pressKey(VK_F4); });
    pump();
    const QPoint close = partAt(box, HTCLOSE);
    press(at(box, close));
    release(at(box, close));
    EXPECT_TRUE(IsWindow(box));
    // The button shows it cannot close: its glyph is etched.
    UpdateWindow(box);
    const QImage img = windowSurface(box);
    int etched = 0;
    // Counts shadow pixels in the 9 x 9 square around the button's centre; more than 4 of the 81
    // must show the etched glyph.
    for (int y = close.y() - 4; y <= close.y() + 4; ++y)
        for (int x = close.x() - 4; x <= close.x() + 4; ++x)
            etched += fromQRgb(img.pixel(x, y)) == GetSysColor(COLOR_3DSHADOW);
    EXPECT_GT(etched, 4);
}

TEST_F(FrameTest, AClassWithoutClosingGraysTheCloseCommandAndNothingClosesIt)
{
    WNDCLASS wc;
    wc.style = CS_NOCLOSE;
    wc.lpfnWndProc = logProc;
    wc.lpszClassName = u"TestNoClose";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND made =
        CreateWindowEx(0, u"TestNoClose", u"", kMain, 100, 100, 300, 200, nullptr, nullptr, nullptr, nullptr);
    Owned w(made);
    ASSERT_TRUE(IsWindow(w));
    SetActiveWindow(w);
    SetFocus(w);
    UINT closeState = 0;
    uitest::MenuScript script;
    // The state can be read while the menu is open, so it is kept for the checks afterwards;
    // Escape then closes the menu and lets the key press return.
    script.then([&](HMENU m, HWND) {
        closeState = GetMenuState(m, UINT(SC_CLOSE), MF_BYCOMMAND);
        uitest::pressKey(VK_ESCAPE);
    });
    uitest::withKey(VK_MENU, [] { uitest::pressKey(VK_SPACE); });
    EXPECT_EQ(script.menusSeen(), 1);
    EXPECT_EQ(closeState & MF_GRAYED, UINT(MF_GRAYED));
    uitest::withKey(VK_MENU, [] { uitest::pressKey(VK_F4); });
    pump();
    const QPoint close = partAt(w, HTCLOSE);
    press(at(w, close));
    release(at(w, close));
    pump();
    EXPECT_TRUE(IsWindow(w));
    log().clear();
    SendMessage(w, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(log().messages(w, {WM_CLOSE}).empty());
}

TEST_F(FrameTest, TheActiveWindowsCaptionDiffersFromTheInactiveOnes)
{
    Owned a(makeTopLevel(200, 100, kMain));
    Owned b(makeTopLevel(200, 100, kMain));
    // Painting is brought up to date first, since activating one window changes the caption of the
    // other as well.
    auto captionColour = [](HWND w) {
        UpdateWindow(w);
        return fromQRgb(uitest::screenImage(w).pixel(60, 8));
    };
    SetActiveWindow(a);
    EXPECT_EQ(captionColour(a), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(captionColour(b), GetSysColor(COLOR_INACTIVECAPTION));
    SetActiveWindow(b);
    EXPECT_EQ(captionColour(a), GetSysColor(COLOR_INACTIVECAPTION));
    EXPECT_EQ(captionColour(b), GetSysColor(COLOR_ACTIVECAPTION));
}

TEST_F(FrameTest, AWindowTheWindowSystemMovesOrSizesFollows)
{
    Owned w(makeTopLevel(300, 200, kMain));
    log().clear();
    windowWidget(w)->setGeometry(QRect(140, 90, 320, 240));
    EXPECT_EQ(rectOf(w), QRect(140, 90, 320, 240));
    const auto seen = log().messages(w, {WM_MOVE, WM_SIZE});
    EXPECT_NE(std::find(seen.begin(), seen.end(), WM_MOVE), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), WM_SIZE), seen.end());
}

TEST_F(FrameTest, FromTheSystemMenuTheKeysMoveOrSizeTheWindowAndEscPutsItBack)
{
    struct Case
    {
        const char* what;
        WPARAM command;
        std::vector<UINT> keys;
        QRect change; // of left, top and of width, height
    };
    // One arrow key is a step of 8 pixels: two to the right and one down move by {16, 8}; when
    // sizing, one right and two down add 8 to the width and 16 to the height. Escape returns to
    // the rectangle from before the command.
    const Case cases[] = {
        {"move, ended by Enter", SC_MOVE, {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RETURN}, {16, 8, 0, 0}},
        {"move, taken back by Esc", SC_MOVE, {VK_LEFT, VK_UP, VK_ESCAPE}, {0, 0, 0, 0}},
        {"size, ended by Enter", SC_SIZE, {VK_RIGHT, VK_DOWN, VK_DOWN, VK_RETURN}, {0, 0, 8, 16}},
        {"size, taken back by Esc", SC_SIZE, {VK_RIGHT, VK_ESCAPE}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Owned w(makeTopLevel(300, 200, kMain));
        SetFocus(w);
        const QRect before = rectOf(w);
        log().clear();
        // The command returns with the move or sizing under way, and the keys that follow steer
        // it.
        SendMessage(w, WM_SYSCOMMAND, c.command, 0);
        for (UINT vk : c.keys)
            uitest::pressKey(vk);
        const QRect after = rectOf(w);
        EXPECT_EQ(QRect(after.x() - before.x(), after.y() - before.y(), after.width() - before.width(),
                        after.height() - before.height()),
                  c.change);
        EXPECT_EQ(GetCapture(), nullptr);
        // WM_KEYDOWN is in the filter to show that the keys, with the closing Enter or Escape, do
        // not reach the window's procedure.
        EXPECT_EQ(log().messages(w, {WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE, WM_KEYDOWN}),
                  (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}));
    }
}

} // namespace frametest

/*
 * Exercises painting in the window layer, from invalidation through messages to the pixels that
 * end up in a window's backing image. Tests create real windows, often install a handler in the
 * shared message log to play the window procedure, then force painting with UpdateWindow or let
 * Qt's posted events deliver it. Results are read in two coordinate systems: windowSurface gives
 * the whole window with its frame, while surfacePixel counts from the client area's corner. A
 * first UpdateWindow before the real action uses up the painting due from creation, so that what
 * follows comes from that action alone.
 */
#include "TestWindows.h"

#include "platform/graphics/Edges.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/ScrollBar.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

// A namespace of its own: the test files of an area compile together as one unit.
namespace painttest {

using namespace plat;
using namespace testwin;

namespace {

class PaintTest : public ::testing::Test
{
  protected:
    // The log is shared between tests, so entries and handler left by an earlier one must go
    // before any window is created.
    void SetUp() override
    {
        log().clear();
        log().handler = nullptr;
    }
    // Windows held by Owned locals die when the test body ends, before this runs, so a handler
    // still sees their last messages and must pass on what it doesn't know.
    void TearDown() override { log().handler = nullptr; }
};

// Takes image coordinates, frame included. The conversion is needed because QRgb keeps red in the
// higher byte and COLORREF in the lowest, so raw values would not compare.
COLORREF at(const QImage& img, int x, int y)
{
    return fromQRgb(img.pixel(x, y));
}

} // namespace

TEST_F(PaintTest, UpdateSendsNcPaintThenPaintWithEraseInside)
{
    // The size given here is that of the client area: the border comes on top, which is why
    // rcPaint below is still 40 x 30.
    Owned w(makeTopLevel(40, 30, WS_POPUP | WS_VISIBLE | WS_BORDER));
    log().clear();
    // Returning false leaves a message to the normal handling, which here erases the background;
    // returning true ends it with r as the result.
    log().handler = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (m != WM_PAINT)
            return false;
        PaintDc dc(h);
        EXPECT_FALSE(dc.ps().fErase); // the class background did it
        EXPECT_EQ(dc.ps().rcPaint, (RECT{0, 0, 40, 30}));
        dc.dc()->fillRect(RECT{5, 5, 10, 10}, RGB(255, 0, 0));
        r = 0;
        return true;
    };
    UpdateWindow(w);
    // Erasing comes after WM_PAINT in the log because opening the PaintDc inside the handler sends
    // it.
    EXPECT_EQ(log().messages(w, {WM_NCPAINT, WM_PAINT, WM_ERASEBKGND}),
              (std::vector<UINT>{WM_NCPAINT, WM_PAINT, WM_ERASEBKGND}));
    const QImage img = windowSurface(w);
    EXPECT_EQ(at(img, 0, 0), GetSysColor(COLOR_WINDOWFRAME)); // the border
    EXPECT_EQ(surfacePixel(w, 0, 0), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(surfacePixel(w, 5, 5), RGB(255, 0, 0));
    EXPECT_EQ(surfacePixel(w, 9, 9), RGB(255, 0, 0));
    // Right and bottom of a RECT are exclusive: filling 5 to 10 colours pixels 5 to 9, and 10
    // keeps the background.
    EXPECT_EQ(surfacePixel(w, 10, 10), GetSysColor(COLOR_WINDOW));
    log().clear();
    UpdateWindow(w); // nothing left to paint
    EXPECT_TRUE(log().messages(w, {WM_PAINT, WM_NCPAINT}).empty());
}

TEST_F(PaintTest, PaintingIsClippedToTheUpdateRegionAndWindowDcDrawingPersists)
{
    Owned w(makeTopLevel(40, 30));
    UpdateWindow(w);
    {
        WindowDc dc(w);
        dc.dc()->fillRect(RECT{0, 0, 40, 30}, RGB(0, 0, 255));
    }
    EXPECT_EQ(surfacePixel(w, 20, 20), RGB(0, 0, 255));
    log().handler = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (m != WM_PAINT)
            return false;
        PaintDc dc(h);
        // Fills the whole client area on purpose: only the invalid part, x 10 to 19 and y 10 to
        // 14, may turn green.
        dc.dc()->fillRect(RECT{0, 0, 40, 30}, RGB(0, 255, 0));
        return true;
    };
    RECT part{10, 10, 20, 15};
    // FALSE asks for no background erase.
    InvalidateRect(w, &part, FALSE);
    UpdateWindow(w);
    EXPECT_EQ(surfacePixel(w, 10, 10), RGB(0, 255, 0));
    EXPECT_EQ(surfacePixel(w, 19, 14), RGB(0, 255, 0));
    EXPECT_EQ(surfacePixel(w, 20, 14), RGB(0, 0, 255));
    EXPECT_EQ(surfacePixel(w, 9, 10), RGB(0, 0, 255));
    EXPECT_EQ(surfacePixel(w, 10, 15), RGB(0, 0, 255));
}

TEST_F(PaintTest, InvalidationPaintsFromTheEventLoop)
{
    Owned w(makeTopLevel(20, 20));
    UpdateWindow(w);
    log().clear();
    InvalidateRect(w, nullptr, TRUE);
    // Invalidating only records the area; WM_PAINT waits until the posted events are delivered.
    EXPECT_TRUE(log().messages(w, {WM_PAINT}).empty());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(log().messages(w, {WM_PAINT}).size(), 1u);
}

TEST_F(PaintTest, AWindowThatResizesItselfWhilePaintingIsPaintedAgain)
{
    Owned w(makeTopLevel(20, 20));
    UpdateWindow(w);
    // Static so that the handler can reach it without a capture; reset separately because it would
    // keep its value if the test ran again in the same process.
    static int paints = 0;
    paints = 0;
    log().handler = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (m != WM_PAINT)
            return false;
        PaintDc dc(h);
        // The first painting changes the size, which asks for painting anew; the second keeps it.
        if (++paints == 1)
            SetWindowPos(h, nullptr, 0, 0, 30, 25, SWP_NOMOVE | SWP_NOZORDER);
        dc.dc()->fillRect(RECT{0, 0, 30, 25}, RGB(0, 128, 0));
        r = 0;
        return true;
    };
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    // The resize must not paint recursively inside UpdateWindow; the second painting is left to
    // the event loop.
    EXPECT_EQ(paints, 1);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(paints, 2);
    // This pixel lies outside the old 20 x 20 area, in the part gained by the resize.
    EXPECT_EQ(surfacePixel(w, 25, 22), RGB(0, 128, 0));
    // The second painting left the size alone, so nothing more may be queued; otherwise the window
    // would repaint forever.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(paints, 2);
}

TEST_F(PaintTest, BordersShrinkTheClientAreaAndDrawClassicEdges)
{
    struct Case
    {
        DWORD style, exStyle;
        // Frame width on each side. The styles add up: a border of 1 and a client edge of 2 give
        // 3, leaving a client area of 24 x 14 from 30 x 20.
        int inset;
        COLORREF outerTopLeft, outerBottomRight;
    };
    const Case cases[] = {
        {WS_BORDER, 0, 1, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME)},
        {0, WS_EX_CLIENTEDGE, 2, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHILIGHT)},
        {0, WS_EX_STATICEDGE, 1, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHILIGHT)},
        {WS_BORDER, WS_EX_CLIENTEDGE, 3, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME)},
    };
    Owned top(makeTopLevel(100, 100));
    for (const Case& c : cases) {
        HWND w = makeChild(top, 1, 0, 0, 30, 20, WS_CHILD | WS_VISIBLE | c.style, c.exStyle);
        RECT rc;
        GetClientRect(w, &rc);
        EXPECT_EQ(rc, (RECT{0, 0, 30 - 2 * c.inset, 20 - 2 * c.inset}));
        UpdateWindow(w);
        const QImage img = windowSurface(w);
        EXPECT_EQ(at(img, 1, 0), c.outerTopLeft);
        EXPECT_EQ(at(img, 0, 1), c.outerTopLeft);
        EXPECT_EQ(at(img, 29, 5), c.outerBottomRight);
        EXPECT_EQ(at(img, 5, 19), c.outerBottomRight);
        EXPECT_EQ(surfacePixel(w, 0, 0), GetSysColor(COLOR_WINDOW));
        // The child isn't held by an Owned, and the next case puts its own at the same place with
        // the same id.
        DestroyWindow(w);
    }
}

TEST_F(PaintTest, PrintSendsEraseAndPrintClientIntoTheGivenDc)
{
    Owned top(makeTopLevel(100, 100));
    HWND w = makeChild(top, 1, 0, 0, 20, 10, WS_CHILD | WS_VISIBLE, WS_EX_CLIENTEDGE);
    log().handler = [](HWND, UINT m, WPARAM wp, LPARAM, LRESULT& r) {
        if (m != WM_PRINTCLIENT)
            return false;
        // WM_PRINTCLIENT carries the target DC in wParam. The fill is larger than the client area
        // to show that the DC arrives both shifted and clipped.
        reinterpret_cast<HDC>(wp)->fillRect(RECT{0, 0, 100, 100}, RGB(1, 2, 3));
        r = 0;
        return true;
    };
    Bitmap bmp(30, 20);
    Dc mem;
    mem.selectBitmap(bmp);
    // A marker colour that shows which pixels outside the 20 x 10 window stay untouched.
    mem.fillRect(RECT{0, 0, 30, 20}, RGB(9, 9, 9));
    log().clear();
    SendMessage(w, WM_PRINT, reinterpret_cast<WPARAM>(&mem), PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
    EXPECT_EQ(log().messages(w, {WM_ERASEBKGND, WM_PRINTCLIENT}),
              (std::vector<UINT>{WM_ERASEBKGND, WM_PRINTCLIENT}));
    EXPECT_EQ(bmp.pixel(0, 0), GetSysColor(COLOR_3DSHADOW)); // the client edge
    EXPECT_EQ(bmp.pixel(2, 2), RGB(1, 2, 3));                // client, shifted past the edge
    EXPECT_EQ(bmp.pixel(17, 7), RGB(1, 2, 3));
    // The client area is 16 x 6 behind an edge of 2, so it covers x 2 to 17 and y 2 to 7; x 18
    // already belongs to the edge's inner line.
    EXPECT_EQ(bmp.pixel(18, 7), GetSysColor(COLOR_3DLIGHT)); // clipped to the client area
    EXPECT_EQ(bmp.pixel(25, 5), RGB(9, 9, 9));
}

TEST_F(PaintTest, ScrollBarsHideAndShowByTheirRangeAndResizeTheClient)
{
    Owned top(makeTopLevel(200, 200));
    HWND w = makeChild(top, 1, 0, 0, 100, 80, WS_CHILD | WS_VISIBLE | WS_VSCROLL);
    RECT rc;
    GetClientRect(w, &rc);
    EXPECT_EQ(rc.right, 100 - GetSystemMetrics(SM_CXVSCROLL));

    struct Step
    {
        int min, max;
        UINT page;
        UINT mask;
        bool shown;
        int clientWidth;
    };
    // The steps build on each other, as each starts from the bar the previous one left. A range of
    // 0 to 9 has 10 units, so page 10 leaves nothing to scroll and page 5 does. The width 84 is
    // 100 less a bar of 16.
    const Step steps[] = {
        {0, 9, 10, SIF_RANGE | SIF_PAGE, false, 100},                    // page covers the range
        {0, 9, 10, SIF_RANGE | SIF_PAGE, false, 100},                    // unchanged: no WM_SIZE
        {0, 9, 5, SIF_RANGE | SIF_PAGE, true, 84},                       // needed again
        {0, 0, 0, SIF_RANGE | SIF_PAGE, false, 100},                     // empty range
        {0, 3, 8, SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, true, 84}, // kept, disabled
    };
    bool wasShown = true;
    for (const Step& s : steps) {
        log().clear();
        SCROLLINFO si;
        si.fMask = s.mask;
        si.nMin = s.min;
        si.nMax = s.max;
        si.nPage = s.page;
        SetScrollInfo(w, SB_VERT, &si, TRUE);
        // The style bit itself tells whether the bar is shown, so hiding the bar must clear it.
        EXPECT_EQ((GetWindowLongPtr(w, GWL_STYLE) & WS_VSCROLL) != 0, s.shown) << s.page;
        GetClientRect(w, &rc);
        EXPECT_EQ(rc.right, s.clientWidth) << s.page;
        const auto sizes = log().messages(w, {WM_SIZE});
        // WM_SIZE is due exactly when the bar appears or disappears, and only once.
        EXPECT_EQ(sizes.size(), wasShown != s.shown ? 1u : 0u) << s.page;
        for (const Entry& e : log().entries)
            if (e.hwnd == w && e.msg == WM_SIZE) {
                EXPECT_EQ(LOWORD(e.lParam), s.clientWidth);
            }
        wasShown = s.shown;
    }
}

TEST_F(PaintTest, ScrollPositionIsClampedToRangeAndPage)
{
    Owned top(makeTopLevel(200, 200));
    HWND w = makeChild(top, 1, 0, 0, 100, 80, WS_CHILD | WS_VISIBLE);
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    si.nMin = 0;
    si.nMax = 99;
    si.nPage = 10;
    si.nPos = 95;
    // The last position is max - page + 1, here 99 - 10 + 1 = 90, so 95 is pulled back to it.
    EXPECT_EQ(SetScrollInfo(w, SB_HORZ, &si, TRUE), 90);
    EXPECT_EQ(GetScrollPos(w, SB_HORZ), 90);
    // The return value is the previous position; the new one, -4, is raised to the minimum 0.
    EXPECT_EQ(SetScrollPos(w, SB_HORZ, -4, TRUE), 90);
    EXPECT_EQ(GetScrollPos(w, SB_HORZ), 0);
    SCROLLINFO out;
    out.fMask = SIF_ALL;
    EXPECT_TRUE(GetScrollInfo(w, SB_HORZ, &out));
    EXPECT_EQ(out.nMax, 99);
    EXPECT_EQ(out.nPage, 10u);
    RECT rc;
    GetClientRect(w, &rc);
    // The window was created without a horizontal bar; setting a range larger than the page
    // brought it up and took its height from the client area.
    EXPECT_EQ(rc.bottom, 80 - GetSystemMetrics(SM_CYHSCROLL));
}

TEST_F(PaintTest, ScrollWindowMovesPixelsAndInvalidatesWhatWasUncovered)
{
    Owned w(makeTopLevel(20, 20));
    UpdateWindow(w);
    {
        WindowDc dc(w);
        // Each row's red value is its own number, so after scrolling a pixel tells which row it
        // came from.
        for (int y = 0; y < 20; ++y)
            dc.dc()->fillRect(RECT{0, y, 20, y + 1}, RGB(y, 0, 0));
    }
    RECT area{0, 5, 20, 20};
    RECT updated;
    ScrollWindowEx(w, 0, -3, &area, &area, nullptr, &updated, SW_INVALIDATE);
    // Moving up by 3 puts row 8 at row 5 and row 19 at row 16; rows 17 to 19 have no source and
    // become the update area.
    EXPECT_EQ(surfacePixel(w, 3, 5), RGB(8, 0, 0));
    EXPECT_EQ(surfacePixel(w, 3, 16), RGB(19, 0, 0));
    EXPECT_EQ(surfacePixel(w, 3, 4), RGB(4, 0, 0)); // outside the area
    EXPECT_EQ(updated, (RECT{0, 17, 20, 20}));
    RECT pending;
    EXPECT_TRUE(GetUpdateRect(w, &pending, FALSE));
    EXPECT_EQ(pending, updated);
}

TEST_F(PaintTest, WindowRegionLimitsDrawingAndComposition)
{
    Owned top(makeTopLevel(60, 40));
    HWND w = makeChild(top, 1, 10, 10, 30, 20);
    const Region round = Region::roundRect(0, 0, 30, 20, 20, 20);
    SetWindowRgn(w, &round, TRUE);
    UpdateWindow(top);
    UpdateWindow(w);
    {
        WindowDc dc(w);
        dc.dc()->fillRect(RECT{0, 0, 30, 20}, RGB(255, 0, 0));
    }
    EXPECT_EQ(surfacePixel(w, 15, 10), RGB(255, 0, 0));
    EXPECT_NE(surfacePixel(w, 0, 0), RGB(255, 0, 0));
    const QImage all = renderWindow(top);
    // The child sits at (10, 10), so its point (15, 10) appears at (25, 20) in the parent's
    // picture.
    EXPECT_EQ(fromQRgb(all.pixel(25, 20)), RGB(255, 0, 0));
    EXPECT_EQ(fromQRgb(all.pixel(10, 10)), GetSysColor(COLOR_WINDOW)); // the parent shows through the corner
    Region got;
    EXPECT_EQ(GetWindowRgn(w, &got), COMPLEXREGION);
    EXPECT_EQ(got, round);
}

TEST_F(PaintTest, ScrollBarThumbFollowsThePosition)
{
    Owned top(makeTopLevel(200, 200));
    HWND w = makeChild(top, 1, 0, 0, 60, 80, WS_CHILD | WS_VISIBLE | WS_VSCROLL);
    SCROLLINFO probe;
    probe.fMask = SIF_RANGE;
    GetScrollInfo(w, SB_VERT, &probe);
    EXPECT_EQ(probe.nMax, 100); // the standard starting range
    const int barX = 60 - GetSystemMetrics(SM_CXVSCROLL);
    // Track 80 - 2 x 16 = 48 pixels; the thumb of page 10 of 100 is raised to 8 pixels.
    struct Case
    {
        int pos;
        int thumbTop;
    };
    // The thumb can travel 48 - 8 = 40 pixels over positions 0 to 90, starting below the 16 pixel
    // arrow: position 45 gives 16 + 40 x 45 / 90 = 36, and 90 gives 56, where the thumb ends at
    // the lower arrow.
    for (const Case& c : {Case{0, 16}, Case{45, 36}, Case{90, 56}}) {
        SCROLLINFO si;
        si.fMask = SIF_ALL;
        si.nMax = 99;
        si.nPage = 10;
        si.nPos = c.pos;
        SetScrollInfo(w, SB_VERT, &si, TRUE);
        UpdateWindow(w);
        // The bar lies outside the client area, so it is read from the whole window's image.
        const QImage img = windowSurface(w);
        // The thumb is a raised button: light top line, dark bottom line.
        EXPECT_EQ(fromQRgb(img.pixel(barX + 2, c.thumbTop)), GetSysColor(COLOR_3DLIGHT)) << c.pos;
        EXPECT_EQ(fromQRgb(img.pixel(barX + 2, c.thumbTop + 7)), GetSysColor(COLOR_3DDKSHADOW)) << c.pos;
        EXPECT_NE(fromQRgb(img.pixel(barX + 2, c.thumbTop + 8)), GetSysColor(COLOR_3DDKSHADOW)) << c.pos;
        // The arrow buttons at both ends.
        EXPECT_EQ(fromQRgb(img.pixel(barX, 0)), GetSysColor(COLOR_3DLIGHT));
        EXPECT_EQ(fromQRgb(img.pixel(barX + 15, 79)), GetSysColor(COLOR_3DDKSHADOW));
    }
}

} // namespace painttest

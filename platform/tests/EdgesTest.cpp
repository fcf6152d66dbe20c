/*
 * Draws classic edges, check boxes, scroll arrows and focus rectangles into small bitmaps and
 * compares single pixels with the expected colours. Canvas joins a bitmap to a device context: the
 * drawing calls get the address of its dc, and px reads the result back from the bitmap. Expected
 * colours mostly come from sys at run time, so the checks follow the current system colours.
 * Rectangles exclude their right and bottom, so the last pixel drawn lies one short of those
 * values.
 */
#include "platform/graphics/Edges.h"
#include "platform/graphics/SysColors.h"

#include <gtest/gtest.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace edgestest {

using namespace plat;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// The bitmap is declared before the device context that has it selected, so it is built first and
// destroyed last. Swapping the two members would destroy the bitmap while it is still selected.
struct Canvas
{
    Bitmap bmp;
    Dc dc;
    Canvas(int w, int h, COLORREF fill = kWhite) : bmp(w, h)
    {
        // The bitmap must be selected before the fill, or the fill would not land in it.
        dc.selectBitmap(bmp);
        dc.fillRect(RECT{0, 0, w, h}, fill);
    }
    COLORREF px(int x, int y) const { return bmp.pixel(x, y); }
};

COLORREF sys(int i)
{
    return GetSysColor(i);
}

} // namespace

TEST(Edges, ClassicEdgeColoursPerSideAndCorner)
{
    struct Case
    {
        UINT edge;
        // These are colour indexes, not colours; sys resolves them at the comparison. TL stands
        // for the top and left lines, BR for the bottom and right ones.
        int outerTL, outerBR, innerTL, innerBR;
    };
    const Case cases[] = {
        {EDGE_RAISED, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_3DHILIGHT, COLOR_3DSHADOW},
        {EDGE_SUNKEN, COLOR_3DSHADOW, COLOR_3DHILIGHT, COLOR_3DDKSHADOW, COLOR_3DLIGHT},
        {EDGE_ETCHED, COLOR_3DSHADOW, COLOR_3DHILIGHT, COLOR_3DHILIGHT, COLOR_3DSHADOW},
        {EDGE_BUMP, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT},
    };
    for (const Case& c : cases) {
        // The near-black fill marks untouched pixels, so the checks outside the edge and in the
        // middle can tell that nothing was drawn there.
        Canvas k(12, 10, RGB(1, 1, 1));
        RECT r{1, 1, 11, 9};
        ASSERT_TRUE(DrawEdge(&k.dc, &r, c.edge, BF_RECT | BF_ADJUST));
        // BF_ADJUST shrinks the rectangle by both one-pixel rings on every side: 1 + 2 = 3 at the
        // left and top, 11 - 2 = 9 at the right, 9 - 2 = 7 at the bottom.
        EXPECT_EQ(r, (RECT{3, 3, 9, 7}));
        SCOPED_TRACE(c.edge);
        // Outer ring: top and left lines, bottom and right lines; the bottom-right colour owns
        // the top-right and bottom-left corners.
        EXPECT_EQ(k.px(1, 1), sys(c.outerTL));
        // The rectangle covers columns 1 to 10 and rows 1 to 8, so column 9 is the last one the
        // top line owns before the right line's corner at 10.
        EXPECT_EQ(k.px(9, 1), sys(c.outerTL));
        EXPECT_EQ(k.px(1, 7), sys(c.outerTL));
        EXPECT_EQ(k.px(10, 1), sys(c.outerBR));
        EXPECT_EQ(k.px(1, 8), sys(c.outerBR));
        EXPECT_EQ(k.px(10, 8), sys(c.outerBR));
        EXPECT_EQ(k.px(5, 8), sys(c.outerBR));
        // Inner ring.
        EXPECT_EQ(k.px(2, 2), sys(c.innerTL));
        // The inner ring lies one pixel in, at columns 2 to 9 and rows 2 to 7, and shares its
        // corners out the same way as the outer one.
        EXPECT_EQ(k.px(8, 2), sys(c.innerTL));
        EXPECT_EQ(k.px(9, 2), sys(c.innerBR));
        EXPECT_EQ(k.px(2, 7), sys(c.innerBR));
        EXPECT_EQ(k.px(5, 7), sys(c.innerBR));
        // Nothing outside or in the middle.
        EXPECT_EQ(k.px(0, 0), RGB(1, 1, 1));
        EXPECT_EQ(k.px(11, 9), RGB(1, 1, 1));
        EXPECT_EQ(k.px(5, 5), RGB(1, 1, 1));
    }
}

TEST(Edges, PartialSidesMiddleAndFlat)
{
    Canvas k(10, 10, RGB(1, 1, 1));
    RECT r{0, 0, 10, 10};
    // BDR_RAISEDINNER draws a single ring, and only the sides asked for move: left and top go from
    // 0 to 1, right and bottom stay at 10.
    DrawEdge(&k.dc, &r, BDR_RAISEDINNER, BF_TOP | BF_LEFT | BF_MIDDLE | BF_ADJUST);
    EXPECT_EQ(r, (RECT{1, 1, 10, 10}));
    EXPECT_EQ(k.px(9, 0), sys(COLOR_3DHILIGHT)); // no right side: the top line runs to the end
    EXPECT_EQ(k.px(0, 9), sys(COLOR_3DHILIGHT));
    EXPECT_EQ(k.px(9, 9), sys(COLOR_3DFACE)); // the middle
    Canvas f(6, 6, RGB(1, 1, 1));
    RECT fr{0, 0, 6, 6};
    // BF_FLAT replaces the light and dark pairs with one colour for each ring. A normal sunken
    // edge would have the highlight at (5, 5), where shadow is expected here.
    DrawEdge(&f.dc, &fr, EDGE_SUNKEN, BF_RECT | BF_FLAT);
    EXPECT_EQ(f.px(0, 0), sys(COLOR_3DSHADOW));
    EXPECT_EQ(f.px(5, 5), sys(COLOR_3DSHADOW));
    EXPECT_EQ(f.px(1, 1), sys(COLOR_3DFACE));
}

TEST(FrameControl, CheckBoxStates)
{
    struct Case
    {
        UINT state;
        COLORREF interior; // at a corner of the interior, away from the mark
        bool mark;
        COLORREF markColor;
    };
    // Pushed and inactive boxes take the face colour inside. The third state shows a
    // shadow-coloured mark whether or not DFCS_CHECKED is set.
    const Case cases[] = {
        {DFCS_BUTTONCHECK, sys(COLOR_WINDOW), false, 0},
        {DFCS_BUTTONCHECK | DFCS_CHECKED, sys(COLOR_WINDOW), true, sys(COLOR_WINDOWTEXT)},
        {DFCS_BUTTONCHECK | DFCS_PUSHED, sys(COLOR_3DFACE), false, 0},
        {DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE, sys(COLOR_3DFACE), true, sys(COLOR_3DSHADOW)},
        {DFCS_BUTTONCHECK | DFCS_BUTTON3STATE, sys(COLOR_3DHILIGHT), true, sys(COLOR_3DSHADOW)},
        {DFCS_BUTTONCHECK | DFCS_BUTTON3STATE | DFCS_CHECKED, sys(COLOR_3DHILIGHT), true,
         sys(COLOR_3DSHADOW)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Canvas k(13, 13, RGB(1, 1, 1));
        RECT r{0, 0, 13, 13};
        ASSERT_TRUE(DrawFrameControl(&k.dc, &r, DFC_BUTTON, c.state));
        EXPECT_EQ(k.px(0, 0), sys(COLOR_3DSHADOW)); // sunken frame
        EXPECT_EQ(k.px(1, 1), sys(COLOR_3DDKSHADOW));
        EXPECT_EQ(k.px(12, 12), sys(COLOR_3DHILIGHT));
        // The sunken frame takes two pixels on each side, so (2, 2) is the first pixel inside it.
        EXPECT_EQ(k.px(2, 2), c.interior);
        // The mark runs down and up across the middle of the box.
        const bool marked =
            k.px(3, 7) == c.markColor && k.px(5, 9) == c.markColor && k.px(9, 5) == c.markColor;
        // The three sampled points follow the tick: from (3, 7) down to its lowest point at (5,
        // 9), then up to (9, 5). A box counts as marked only if all three match.
        EXPECT_EQ(marked, c.mark);
        // Unmarked cases carry 0 as the mark colour, so the comparison above would miss a mark in
        // another colour. Asking for the interior colour at the tick's lowest point closes that
        // gap.
        if (!c.mark) {
            EXPECT_EQ(k.px(5, 9), c.interior);
        }
    }
}

TEST(FrameControl, CheckBoxIsCentredInALargerRectangle)
{
    // The 13-pixel box starts at (40 - 13) / 2 = 13 across, rounded down, and (21 - 13) / 2 = 4
    // down. It therefore ends at column 25 and row 16.
    Canvas k(40, 21, RGB(1, 1, 1));
    RECT r{0, 0, 40, 21};
    DrawFrameControl(&k.dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK);
    EXPECT_EQ(k.px(13, 4), sys(COLOR_3DSHADOW));
    EXPECT_EQ(k.px(12, 4), RGB(1, 1, 1));
    EXPECT_EQ(k.px(25, 16), sys(COLOR_3DHILIGHT));
    EXPECT_EQ(k.px(26, 17), RGB(1, 1, 1));
}

namespace {

// Widths of the rows of a glyph inside the button's two-pixel edge, top to bottom.
std::vector<int> rowWidths(const Canvas& k, int w, int h, COLORREF c)
{
    std::vector<int> out;
    for (int y = 2; y < h - 2; ++y) {
        int n = 0;
        for (int x = 2; x < w - 2; ++x)
            n += k.px(x, y) == c;
        // Empty rows are dropped, so the result describes the glyph's shape and not its height in
        // the button.
        if (n)
            out.push_back(n);
    }
    return out;
}

} // namespace

TEST(FrameControl, ScrollArrowsPointTheirWayAndShiftWhenPushed)
{
    Canvas down(16, 16);
    RECT r{0, 0, 16, 16};
    DrawFrameControl(&down.dc, &r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
    // Rows that narrow from 7 to 1 make an arrow pointing down. This canvas is also the reference
    // for the pushed button below.
    EXPECT_EQ(rowWidths(down, 16, 16, sys(COLOR_BTNTEXT)), (std::vector<int>{7, 5, 3, 1}));
    EXPECT_EQ(down.px(0, 0), sys(COLOR_3DLIGHT));
    EXPECT_EQ(down.px(15, 15), sys(COLOR_3DDKSHADOW));

    Canvas up(16, 16);
    DrawFrameControl(&up.dc, &r, DFC_SCROLL, DFCS_SCROLLUP);
    EXPECT_EQ(rowWidths(up, 16, 16, sys(COLOR_BTNTEXT)), (std::vector<int>{1, 3, 5, 7}));

    Canvas pushed(16, 16);
    DrawFrameControl(&pushed.dc, &r, DFC_SCROLL, DFCS_SCROLLDOWN | DFCS_PUSHED);
    EXPECT_EQ(pushed.px(0, 0), sys(COLOR_3DSHADOW));
    // The loops stop at 14 so that x + 1 and y + 1 stay inside the 16-pixel canvas. Each arrow
    // pixel of the unpushed button must reappear one pixel right and down.
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x)
            if (down.px(x, y) == sys(COLOR_BTNTEXT)) {
                EXPECT_EQ(pushed.px(x + 1, y + 1), sys(COLOR_BTNTEXT)) << x << "," << y;
            }

    Canvas off(16, 16);
    DrawFrameControl(&off.dc, &r, DFC_SCROLL, DFCS_SCROLLDOWN | DFCS_INACTIVE);
    // The inactive arrow has no pixel in the text colour: the same shape appears in shadow colour,
    // with a highlight copy spread over four rows.
    EXPECT_EQ(rowWidths(off, 16, 16, sys(COLOR_BTNTEXT)), std::vector<int>{});
    EXPECT_EQ(rowWidths(off, 16, 16, sys(COLOR_3DSHADOW)), (std::vector<int>{7, 5, 3, 1}));
    EXPECT_EQ(rowWidths(off, 16, 16, sys(COLOR_3DHILIGHT)).size(), 4u); // the embossed shadow
}

TEST(FocusRect, InvertsEveryOtherBorderPixelAndUndoesItself)
{
    // On a white canvas an inverted pixel is black, which gives the expected colours below. The
    // rectangle's border runs along columns 1 and 8 and rows 1 and 6.
    Canvas k(10, 8);
    RECT r{1, 1, 9, 7};
    ASSERT_TRUE(DrawFocusRect(&k.dc, &r));
    const COLORREF black = RGB(0, 0, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool border =
                (y == 1 || y == 6 || x == 1 || x == 8) && x >= 1 && x <= 8 && y >= 1 && y <= 6;
            // Border pixels with an even coordinate sum are inverted: (1, 1) turns black, (2, 1)
            // stays white, (3, 1) turns black.
            const COLORREF want = border && (x + y) % 2 == 0 ? black : kWhite;
            ASSERT_EQ(k.px(x, y), want) << x << "," << y;
        }
    // Drawing the same rectangle again inverts the same pixels back, which is how a focus
    // rectangle is erased without repainting.
    DrawFocusRect(&k.dc, &r);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(k.px(x, y), kWhite);
}

} // namespace edgestest

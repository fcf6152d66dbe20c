#include "platform/graphics/Dc.h"
#include "platform/graphics/SysColors.h"

#include <gtest/gtest.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace dctest {

using namespace plat;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A memory DC over a white 32-bit bitmap.
struct Canvas
{
    Bitmap bmp;
    Dc dc;
    explicit Canvas(int w = 40, int h = 40, COLORREF fill = kWhite) : bmp(w, h)
    {
        dc.selectBitmap(bmp);
        dc.fillRect(RECT{0, 0, w, h}, fill);
    }
    COLORREF px(int x, int y) const { return bmp.pixel(x, y); }
    // Pixels of colour c inside r.
    int count(const RECT& r, COLORREF c) const
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += px(x, y) == c;
        return n;
    }
    RECT inkBox(COLORREF background = kWhite) const
    {
        RECT box{1000, 1000, -1, -1};
        for (int y = 0; y < bmp.height(); ++y)
            for (int x = 0; x < bmp.width(); ++x)
                if (px(x, y) != background) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    }
};

} // namespace

TEST(Dc, FillRectLeavesOutTheRightAndBottomEdges)
{
    Canvas c;
    c.dc.fillRect(RECT{2, 3, 5, 7}, kRed);
    EXPECT_EQ(c.inkBox(), (RECT{2, 3, 5, 7}));
    c.dc.fillRect(RECT{10, 10, 10, 20}, kRed); // empty
    c.dc.fillRect(RECT{20, 20, 15, 25}, kRed); // inverted
    EXPECT_EQ(c.inkBox(), (RECT{2, 3, 5, 7}));
}

TEST(Dc, LinesLeaveOutTheirEndPoint)
{
    struct Case
    {
        POINT from, to;
        std::vector<POINT> drawn;
    };
    const Case cases[] = {
        {{2, 5}, {6, 5}, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}},
        {{6, 5}, {2, 5}, {{6, 5}, {5, 5}, {4, 5}, {3, 5}}},
        {{3, 1}, {3, 4}, {{3, 1}, {3, 2}, {3, 3}}},
        {{1, 1}, {4, 4}, {{1, 1}, {2, 2}, {3, 3}}},
        {{1, 4}, {4, 1}, {{1, 4}, {2, 3}, {3, 2}}},
        {{5, 5}, {5, 5}, {}},
    };
    for (const Case& k : cases) {
        Canvas c(10, 10);
        c.dc.moveTo(k.from.x, k.from.y);
        c.dc.lineTo(k.to.x, k.to.y);
        EXPECT_EQ(c.count(RECT{0, 0, 10, 10}, kBlack), int(k.drawn.size())) << k.from.x << "," << k.from.y;
        for (POINT p : k.drawn)
            EXPECT_EQ(c.px(p.x, p.y), kBlack) << p.x << "," << p.y;
        EXPECT_EQ(c.dc.currentPosition(), k.to);
    }
}

TEST(Dc, RectangleOutlinesInsideAndFillsWithTheBrush)
{
    Canvas c;
    c.dc.selectPen(Pen(PS_SOLID, 1, kRed));
    c.dc.selectBrush(Brush(kBlue));
    c.dc.rectangle(5, 5, 15, 12);
    EXPECT_EQ(c.inkBox(), (RECT{5, 5, 15, 12}));
    EXPECT_EQ(c.px(5, 5), kRed);
    EXPECT_EQ(c.px(14, 11), kRed);
    EXPECT_EQ(c.px(14, 5), kRed);
    EXPECT_EQ(c.px(6, 6), kBlue);
    EXPECT_EQ(c.px(13, 10), kBlue);
    EXPECT_EQ(c.count(RECT{5, 5, 15, 12}, kRed), 2 * 10 + 2 * 5);

    // Without a pen the fill stops one pixel short on the right and at the bottom.
    Canvas d;
    d.dc.selectPen(*stockPen(NULL_PEN));
    d.dc.selectBrush(Brush(kBlue));
    d.dc.rectangle(5, 5, 15, 12);
    EXPECT_EQ(d.inkBox(), (RECT{5, 5, 14, 11}));
}

// A filled rectangle leaves the drawing mode as it was: lines drawn in an inverting mode after
// it invert what lies below, fill and outline alike, and an outline drawn twice is gone.
TEST(Dc, InvertingLinesAfterAFilledRectangleStillInvert)
{
    for (const int rop : {R2_NOT, R2_XORPEN}) {
        SCOPED_TRACE(rop);
        Canvas c;
        c.dc.selectPen(Pen(PS_SOLID, 1, kBlack));
        c.dc.selectBrush(Brush(kBlue));
        c.dc.rectangle(5, 5, 30, 30);
        c.dc.setROP2(rop);
        // A filled rectangle in the inverting mode, away from where the lines go.
        c.dc.selectBrush(Brush(kRed));
        c.dc.rectangle(32, 32, 38, 38);
        const QImage before = c.bmp.image().copy();
        c.dc.selectPen(Pen(PS_SOLID, 1, kWhite));
        c.dc.moveTo(1, 10);
        c.dc.lineTo(38, 10);
        EXPECT_EQ(c.px(2, 10), kBlack) << "white inverted";
        EXPECT_EQ(c.px(5, 10), kWhite) << "the outline inverted";
        EXPECT_EQ(c.px(12, 10), RGB(255, 255, 0)) << "the fill inverted";
        c.dc.moveTo(1, 10);
        c.dc.lineTo(38, 10);
        EXPECT_EQ(c.px(12, 10), kBlue);
        // An outline over fill and background, drawn twice, leaves nothing.
        c.dc.selectBrush(*stockBrush(NULL_BRUSH));
        c.dc.rectangle(2, 2, 20, 20);
        EXPECT_EQ(c.px(2, 2), kBlack);
        EXPECT_EQ(c.px(19, 12), RGB(255, 255, 0));
        c.dc.rectangle(2, 2, 20, 20);
        EXPECT_EQ(c.bmp.image().copy(), before);
    }
}

// FillRect paints its brush whatever the drawing mode, and leaves the mode as it was: after it, a
// line drawn twice in the exclusive-or mode leaves no trace, over the fill and beside it.
TEST(Dc, ExclusiveOrLineDrawnTwiceAfterFillRectLeavesNoTrace)
{
    Canvas c;
    c.dc.setROP2(R2_XORPEN);
    c.dc.fillRect(RECT{5, 5, 25, 25}, kBlue);
    EXPECT_EQ(c.px(10, 10), kBlue) << "the fill is copied, not combined";
    EXPECT_EQ(c.dc.rop2(), R2_XORPEN);
    const QImage before = c.bmp.image().copy();
    c.dc.selectPen(Pen(PS_SOLID, 1, kRed));
    for (int times = 0; times < 2; ++times) {
        c.dc.moveTo(1, 12);
        c.dc.lineTo(38, 12);
    }
    EXPECT_EQ(c.bmp.image().copy(), before);
}

TEST(Dc, StyledPensDrawTheirPatternAndGapsByBackgroundMode)
{
    for (int mode : {OPAQUE, TRANSPARENT}) {
        Canvas c(30, 4);
        c.dc.selectPen(Pen(PS_DOT, 1, kBlack));
        c.dc.setBkColor(kRed);
        c.dc.setBkMode(mode);
        c.dc.moveTo(0, 1);
        c.dc.lineTo(12, 1);
        const COLORREF gap = mode == OPAQUE ? kRed : kWhite;
        const COLORREF expected[12] = {kBlack, kBlack, kBlack, gap, gap, gap,
                                       kBlack, kBlack, kBlack, gap, gap, gap};
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(c.px(x, 1), expected[x]) << "x " << x << " mode " << mode;
        EXPECT_EQ(c.px(12, 1), kWhite);
    }
}

TEST(Dc, GeometricFlatCapsEndAtTheirPoints)
{
    Canvas c;
    c.dc.selectPen(Pen::extended(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 5, kBlack));
    c.dc.moveTo(10, 20);
    c.dc.lineTo(30, 20);
    const RECT box = c.inkBox();
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.right, 30);
    EXPECT_EQ(box.bottom - box.top, 5);
    EXPECT_EQ(c.px(20, 20), kBlack);
}

TEST(Dc, UserDashesOfGeometricPensAreInLogicalUnits)
{
    Canvas c(60, 10);
    c.dc.selectPen(Pen::extended(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 2, kBlack, {10, 10}));
    c.dc.moveTo(0, 5);
    c.dc.lineTo(60, 5);
    EXPECT_EQ(c.count(RECT{0, 0, 10, 10}, kBlack), 20);
    EXPECT_EQ(c.count(RECT{10, 0, 20, 10}, kBlack), 0);
    EXPECT_EQ(c.count(RECT{20, 0, 30, 10}, kBlack), 20);
}

TEST(Dc, HatchedBrushesFollowTheirPatternFromTheDeviceOrigin)
{
    for (int mode : {OPAQUE, TRANSPARENT}) {
        Canvas c(16, 16);
        c.dc.setBkMode(mode);
        c.dc.setBkColor(kBlue);
        c.dc.fillRect(RECT{0, 0, 16, 16}, Brush::hatched(HS_BDIAGONAL, kRed));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const COLORREF want = (x + y) % 8 == 7 ? kRed : (mode == OPAQUE ? kBlue : kWhite);
                ASSERT_EQ(c.px(x, y), want) << x << "," << y;
            }
    }
}

TEST(Dc, ClippingRegionsAndSaveRestore)
{
    Canvas c;
    const int level = c.dc.save();
    c.dc.intersectClipRect(10, 10, 20, 20);
    c.dc.excludeClipRect(12, 12, 14, 14);
    RECT box;
    EXPECT_EQ(c.dc.clipBox(&box), COMPLEXREGION);
    EXPECT_EQ(box, (RECT{10, 10, 20, 20}));
    c.dc.fillRect(RECT{0, 0, 40, 40}, kRed);
    EXPECT_EQ(c.inkBox(), (RECT{10, 10, 20, 20}));
    EXPECT_EQ(c.px(12, 12), kWhite);
    EXPECT_EQ(c.px(14, 14), kRed);
    EXPECT_FALSE(c.dc.ptVisible(13, 13));
    EXPECT_TRUE(c.dc.restore(level));
    c.dc.fillRect(RECT{30, 30, 32, 32}, kBlue);
    EXPECT_EQ(c.px(31, 31), kBlue);

    Region r(RECT{0, 0, 5, 5});
    Region r2(RECT{35, 35, 40, 40});
    Region both;
    both.combine(r, r2, RGN_OR);
    c.dc.selectClipRgn(&both);
    c.dc.fillRect(RECT{0, 0, 40, 40}, kBlack);
    EXPECT_EQ(c.count(RECT{0, 0, 40, 40}, kBlack), 50);
    c.dc.selectClipRgn(nullptr);
    EXPECT_EQ(c.dc.clipBox(&box), SIMPLEREGION);
}

TEST(Dc, ViewportAndWindowOriginsShiftDrawingButNotClipRegions)
{
    Canvas c;
    c.dc.setViewportOrg(10, 5);
    c.dc.setWindowOrg(2, 1);
    c.dc.fillRect(RECT{2, 1, 4, 3}, kRed);
    EXPECT_EQ(c.inkBox(), (RECT{10, 5, 12, 7}));
    EXPECT_EQ(c.dc.lpToDp({2, 1}), (POINT{10, 5}));
    Region clip(RECT{0, 0, 11, 40}); // device coordinates
    c.dc.selectClipRgn(&clip);
    c.dc.fillRect(RECT{2, 10, 30, 11}, kBlue);
    EXPECT_EQ(c.px(10, 14), kBlue);
    EXPECT_EQ(c.px(11, 14), kWhite);
}

TEST(Dc, BlitsApplyTheirRasterOperations)
{
    struct Case
    {
        DWORD rop;
        COLORREF expected; // source 0x00FF00 (green) over destination 0x0000FF (red) with a blue brush
    };
    const Case cases[] = {
        {SRCCOPY, RGB(0, 255, 0)},
        {SRCPAINT, RGB(255, 255, 0)},
        {SRCAND, RGB(0, 0, 0)},
        {SRCINVERT, RGB(255, 255, 0)},
        {NOTSRCCOPY, RGB(255, 0, 255)},
        {PATCOPY, kBlue},
        {PATINVERT, RGB(255, 0, 255)},
        {DSTINVERT, RGB(0, 255, 255)},
        {BLACKNESS, kBlack},
        {WHITENESS, kWhite},
        {MERGECOPY, kBlack},
    };
    for (const Case& k : cases) {
        Canvas src(4, 4, RGB(0, 255, 0));
        Canvas dst(8, 8, kRed);
        dst.dc.selectBrush(Brush(kBlue));
        EXPECT_TRUE(dst.dc.bitBlt(2, 2, 4, 4, &src.dc, 0, 0, k.rop));
        EXPECT_EQ(dst.px(3, 3), k.expected) << std::hex << k.rop;
        EXPECT_EQ(dst.px(1, 1), kRed);
        EXPECT_EQ(dst.px(6, 6), kRed);
    }
}

TEST(Dc, MonochromeBitmapsConvertThroughTextAndBackgroundColours)
{
    // Colour to monochrome: the source's background colour becomes white, the rest black.
    Canvas colour(4, 1, kRed);
    colour.dc.setPixel(1, 0, kBlue);
    Bitmap mono(4, 1, 1);
    Dc monoDc;
    monoDc.selectBitmap(mono);
    colour.dc.setBkColor(kRed);
    monoDc.bitBlt(0, 0, 4, 1, &colour.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(mono.pixel(0, 0), kWhite);
    EXPECT_EQ(mono.pixel(1, 0), kBlack);

    // Monochrome to colour: black takes the text colour, white the background colour.
    Canvas out(4, 1);
    out.dc.setTextColor(RGB(1, 2, 3));
    out.dc.setBkColor(RGB(4, 5, 6));
    out.dc.bitBlt(0, 0, 4, 1, &monoDc, 0, 0, SRCCOPY);
    EXPECT_EQ(out.px(0, 0), RGB(4, 5, 6));
    EXPECT_EQ(out.px(1, 0), RGB(1, 2, 3));
}

TEST(Dc, MaskedAndTransparentBlits)
{
    Canvas src(4, 1, kRed);
    src.dc.setPixel(2, 0, kBlue);
    Bitmap mask(4, 1, 1);
    mask.image().setPixel(0, 0, 0xFFFFFFFF);
    mask.image().setPixel(2, 0, 0xFFFFFFFF);

    Canvas dst(4, 1, kBlack);
    dst.dc.maskBlt(0, 0, 4, 1, &src.dc, 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, DSTCOPY));
    EXPECT_EQ(dst.px(0, 0), kRed);
    EXPECT_EQ(dst.px(1, 0), kBlack);
    EXPECT_EQ(dst.px(2, 0), kBlue);
    EXPECT_EQ(dst.px(3, 0), kBlack);

    Canvas t(8, 2, kBlack);
    t.dc.transparentBlt(0, 0, 8, 2, &src.dc, 0, 0, 4, 1, kRed); // stretched twice
    EXPECT_EQ(t.px(0, 0), kBlack);
    EXPECT_EQ(t.px(4, 1), kBlue);
    EXPECT_EQ(t.px(5, 0), kBlue);
    EXPECT_EQ(t.px(6, 0), kBlack);
}

// A masked copy placed with offsets into a clipped target: every pixel against the rule (a white
// mask bit, or no mask bit at all, gives the foreground operation, a black bit the background one).
TEST(Dc, MaskedCopyFollowsTheMaskAtEveryOffsetAndClip)
{
    Canvas src(6, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            src.dc.setPixel(x, y, RGB(10 * x + 1, 20 * y + 1, 7));
    Bitmap mask(4, 3, 1);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            mask.image().setPixel(x, y, (x + y) % 2 ? 0xFFFFFFFF : 0xFF000000);
    const struct
    {
        int x, y, sx, sy, mx, my;
        RECT clip;
        DWORD rop4;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, {0, 0, 8, 8}, MAKEROP4(DSTCOPY, SRCCOPY)},
        {1, 2, 2, 1, 1, 1, {0, 0, 8, 8}, MAKEROP4(DSTCOPY, SRCCOPY)},
        {2, 1, 0, 0, 0, 0, {3, 2, 6, 4}, MAKEROP4(SRCCOPY, DSTCOPY)},
        {0, 0, 1, 0, 2, 1, {0, 0, 8, 8}, MAKEROP4(SRCCOPY, DSTCOPY)},
        {3, 3, 0, 0, 0, 0, {0, 0, 8, 8}, MAKEROP4(SRCCOPY, SRCCOPY)},
    };
    constexpr int w = 5, h = 4;
    for (const auto& c : cases) {
        Canvas dst(8, 8, kBlack);
        dst.dc.intersectClipRect(c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
        dst.dc.maskBlt(c.x, c.y, w, h, &src.dc, c.sx, c.sy, mask, c.mx, c.my, c.rop4);
        const DWORD fore = (c.rop4 >> 16) & 0xFF, back = (c.rop4 >> 24) & 0xFF;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                COLORREF expected = kBlack;
                const int i = x - c.x, j = y - c.y;
                const bool inside = i >= 0 && i < w && j >= 0 && j < h && x >= c.clip.left &&
                                    x < c.clip.right && y >= c.clip.top && y < c.clip.bottom &&
                                    c.sx + i < 6 && c.sy + j < 5;
                if (inside) {
                    const int mxi = c.mx + i, myj = c.my + j;
                    const bool white = mxi >= 4 || myj >= 3 || (mxi + myj) % 2 == 1;
                    if ((white ? fore : back) == ((SRCCOPY >> 16) & 0xFF))
                        expected = RGB(10 * (c.sx + i) + 1, 20 * (c.sy + j) + 1, 7);
                }
                EXPECT_EQ(dst.px(x, y), expected) << "at " << x << "," << y << " case " << c.x << "," << c.y;
            }
    }
}

TEST(Dc, PixelsOutsideTheSurfaceAreInvalid)
{
    Canvas c(4, 4);
    EXPECT_EQ(c.dc.getPixel(4, 0), CLR_INVALID);
    EXPECT_EQ(c.dc.setPixel(-1, 0, kRed), CLR_INVALID);
    EXPECT_EQ(c.dc.setPixel(3, 3, kRed), kRed);
}

TEST(Dc, HorizontalGradientRunsFromColourToColour)
{
    Canvas c(11, 2);
    TRIVERTEX v[2];
    v[0].x = 0;
    v[0].y = 0;
    v[0].Red = 0xFF00;
    v[1].x = 11;
    v[1].y = 2;
    v[1].Blue = 0xFF00;
    GRADIENT_RECT r{0, 1};
    ASSERT_TRUE(c.dc.gradientFill(v, 2, &r, 1, GRADIENT_FILL_RECT_H));
    EXPECT_EQ(c.px(0, 0), kRed);
    EXPECT_EQ(c.px(0, 1), kRed);
    EXPECT_LT(GetRValue(c.px(10, 0)), 30);
    EXPECT_GT(GetBValue(c.px(10, 0)), 225);
    for (int x = 1; x < 11; ++x)
        EXPECT_LE(GetRValue(c.px(x, 0)), GetRValue(c.px(x - 1, 0)));
}

TEST(Dc, RoundRectangleKeepsItsCornersOut)
{
    Canvas c;
    c.dc.selectBrush(Brush(kBlue));
    c.dc.roundRect(0, 0, 30, 20, 20, 20);
    EXPECT_EQ(c.inkBox(), (RECT{0, 0, 30, 20}));
    EXPECT_EQ(c.px(0, 0), kWhite);
    EXPECT_EQ(c.px(29, 19), kWhite);
    EXPECT_EQ(c.px(15, 0), kBlack);
    EXPECT_EQ(c.px(0, 10), kBlack);
    EXPECT_EQ(c.px(15, 10), kBlue);
}

TEST(Dc, PolygonIsFilledAndOutlined)
{
    Canvas c;
    c.dc.selectBrush(Brush(kBlue));
    const POINT tri[3] = {{15, 9}, {20, 20}, {25, 9}};
    c.dc.polygon(tri, 3);
    EXPECT_EQ(c.px(15, 9), kBlack);
    EXPECT_EQ(c.px(20, 12), kBlue);
    EXPECT_EQ(c.px(10, 12), kWhite);
}

class DcText : public ::testing::Test
{
  protected:
    Font font{makeLogFont(QStringLiteral("Noto Sans CJK JP"), 16)};
};

TEST_F(DcText, ExtentsAndMetricsComeFromTheSelectedFont)
{
    Canvas c(200, 40);
    c.dc.selectFont(font);
    const TEXTMETRIC tm = c.dc.textMetrics();
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_GE(tm.tmHeight, 16);
    const SIZE ab = c.dc.textExtent(QStringLiteral("勤務表"));
    EXPECT_EQ(ab.cy, tm.tmHeight);
    EXPECT_EQ(ab.cx, c.dc.textExtent(QStringLiteral("勤")).cx + c.dc.textExtent(QStringLiteral("務表")).cx);
}

TEST_F(DcText, DrawTextCalcRectPrefixesAndLines)
{
    Canvas c(200, 100);
    c.dc.selectFont(font);
    const int lineHeight = c.dc.textMetrics().tmHeight;
    RECT r{10, 10, 10, 10};
    EXPECT_EQ(c.dc.drawText(QStringLiteral("a&bc"), &r, DT_CALCRECT | DT_SINGLELINE), lineHeight);
    EXPECT_EQ(r.right - r.left, c.dc.textExtent(QStringLiteral("abc")).cx);
    r = {10, 10, 10, 10};
    c.dc.drawText(QStringLiteral("a&bc"), &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(r.right - r.left, c.dc.textExtent(QStringLiteral("a&bc")).cx);
    r = {0, 0, 0, 0};
    EXPECT_EQ(c.dc.drawText(QStringLiteral("一行目\n二\n三行"), &r, DT_CALCRECT | DT_NOPREFIX),
              3 * lineHeight);
    EXPECT_EQ(r.bottom, 3 * lineHeight);
    EXPECT_EQ(r.right, c.dc.textExtent(QStringLiteral("一行目")).cx);
    EXPECT_EQ(c.inkBox(), (RECT{1000, 1000, -1, -1})); // measuring draws nothing
}

TEST_F(DcText, CentredSingleLineTextStaysInsideItsRectangle)
{
    Canvas c(200, 60);
    c.dc.selectFont(font);
    c.dc.setBkMode(TRANSPARENT);
    RECT r{20, 10, 180, 50};
    c.dc.drawText(QStringLiteral("勤務"), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    const RECT ink = c.inkBox();
    ASSERT_LT(ink.left, ink.right);
    EXPECT_GE(ink.left, r.left);
    EXPECT_LE(ink.right, r.right);
    const int w = c.dc.textExtent(QStringLiteral("勤務")).cx;
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 100, 2 + w / 8.0);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 30, 4);
}

TEST_F(DcText, ClippedTextAndEllipsis)
{
    Canvas c(200, 60);
    c.dc.selectFont(font);
    RECT r{10, 10, 40, 30};
    c.dc.setBkColor(kBlue);
    c.dc.drawText(QStringLiteral("とても長いテキスト"), &r, DT_SINGLELINE | DT_NOPREFIX);
    const RECT ink = c.inkBox();
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 40);
    EXPECT_LE(ink.bottom, 30);
    EXPECT_EQ(c.px(39, 10), kBlue); // the opaque background reaches the clip edge
    EXPECT_EQ(c.px(40, 10), kWhite);

    Canvas d(300, 60);
    d.dc.selectFont(font);
    d.dc.setBkMode(TRANSPARENT);
    RECT e{0, 0, 60, 30};
    d.dc.drawText(QStringLiteral("とても長いテキスト"), &e, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    RECT full{0, 0, 300, 30};
    Canvas f(300, 60);
    f.dc.selectFont(font);
    f.dc.setBkMode(TRANSPARENT);
    f.dc.drawText(QStringLiteral("とても長いテキスト"), &full, DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_LE(d.inkBox().right, 60);
    EXPECT_LT(d.inkBox().right, f.inkBox().right);
}

// A cut text ends in the ellipsis right after a whole letter: never after the space between family
// and given names, of either width, nor after half of a letter outside the basic plane.
TEST_F(DcText, AnEllipsisFollowsAWholeLetter)
{
    struct Case
    {
        const char* what;
        QString text;
        QString room;  // what the box has room for, the ellipsis included
        QString shown; // the text drawn, without cutting
    };
    const QString kept = QStringLiteral("勅使河原");
    const Case cases[] = {
        {"a half-width space", kept + u' ' + QStringLiteral("千代美"), kept + QStringLiteral(" ..."),
         kept + QStringLiteral("...")},
        {"a full-width space", kept + u'\u3000' + QStringLiteral("千代美"),
         kept + QStringLiteral("\u3000..."), kept + QStringLiteral("...")},
        {"a letter of two code units", QStringLiteral("\U00020BB7田 一郎"), QStringLiteral("\U00020BB7..."),
         QStringLiteral("\U00020BB7...")},
    };
    for (const Case& c : cases) {
        const auto draw = [&](const QString& text, int width, UINT format) {
            Canvas canvas(300, 40);
            canvas.dc.selectFont(font);
            canvas.dc.setBkMode(TRANSPARENT);
            RECT box{0, 0, width, 30};
            canvas.dc.drawText(text, &box, DT_SINGLELINE | DT_NOPREFIX | format);
            return canvas.bmp.image().copy();
        };
        const int width = font.textWidth(c.room);
        ASSERT_LT(width, font.textWidth(c.text)) << c.what;
        EXPECT_EQ(draw(c.text, width, DT_END_ELLIPSIS), draw(c.shown, 300, 0)) << c.what;
    }
}

TEST(Font, FacesOfTheOriginalPlatformMapToInstalledJapaneseFaces)
{
    struct Case
    {
        QString face;
        QString family;   // with every face installed
        QString fallback; // without the faces of the original's metrics
    };
    const QString gothic = QStringLiteral("IPAGothic"), pgothic = QStringLiteral("IPAPGothic");
    const QString mincho = QStringLiteral("IPAMincho"), pmincho = QStringLiteral("IPAPMincho");
    const QString sans = QStringLiteral("Noto Sans CJK JP"), serif = QStringLiteral("Noto Serif CJK JP");
    const Case cases[] = {
        {QStringLiteral("ＭＳ ゴシック"), gothic, sans}, // as the original names it
        {QStringLiteral("MS Gothic"), gothic, sans},     // romanised
        {QStringLiteral("ＭＳ Ｐゴシック"), pgothic, sans},
        {QStringLiteral("ms pgothic"), pgothic, sans}, // any case
        {QStringLiteral("MS UI Gothic"), gothic, sans},
        {QStringLiteral("ＭＳ 明朝"), mincho, serif},
        {QStringLiteral("MS Mincho"), mincho, serif},
        {QStringLiteral("ＭＳ Ｐ明朝"), pmincho, serif},
        {QStringLiteral("MS PMincho"), pmincho, serif},
        {QString(), gothic, sans},                           // the system's face
        {QStringLiteral("Noto Serif CJK JP"), serif, serif}, // installed: itself
        {QStringLiteral("No Such Face"), gothic, sans},
        {QStringLiteral("No Such Mincho"), mincho, serif},
    };
    const auto everything = [](const QString&) { return true; };
    const auto notoOnly = [](const QString& f) { return f.startsWith(QLatin1String("Noto")); };
    const auto known = [&](const QString& f) {
        return f.startsWith(QLatin1String("IPA")) || f.startsWith(QLatin1String("Noto"));
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detail::drawnFace(c.face, known), c.family) << c.face.toStdString();
        EXPECT_EQ(detail::drawnFace(c.face, notoOnly), c.fallback) << c.face.toStdString();
        EXPECT_EQ(Font(makeLogFont(c.face, 12)).qfont().family(), c.family) << c.face.toStdString();
    }
    EXPECT_EQ(detail::drawnFace(QStringLiteral("No Such Face"), everything), QStringLiteral("No Such Face"));
    LogFont lf;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof lf, &lf, 0));
    EXPECT_EQ(lf.lfHeight, -12);
    EXPECT_EQ(QString::fromUtf16(lf.lfFaceName), QStringLiteral("MS UI Gothic"));
    // A positive height is the cell height.
    LogFont cell = makeLogFont(QStringLiteral("Noto Sans CJK JP"), 0);
    cell.lfHeight = 20;
    EXPECT_NEAR(Font(cell).metrics().tmHeight, 20, 1);
    // The stand-ins keep the original faces' cells: as high as the characters.
    for (const int height : {9, 12, 16, 24})
        for (const QString& face : {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("ＭＳ Ｐ明朝")}) {
            const TEXTMETRIC tm = Font(makeLogFont(face, height)).metrics();
            EXPECT_EQ(tm.tmHeight, height) << face.toStdString();
            EXPECT_EQ(tm.tmInternalLeading, 0) << face.toStdString();
            LogFont byCell = makeLogFont(face, 0);
            byCell.lfHeight = height;
            EXPECT_EQ(Font(byCell).metrics().tmHeight, height) << face.toStdString();
        }
}

TEST(Dc, CopiesStopAtTheSourceEdgeAndMayOverlapThemselves)
{
    Canvas src(4, 4, kRed);
    Canvas dst(10, 10, kBlack);
    dst.dc.bitBlt(0, 0, 10, 10, &src.dc, 2, 2, SRCCOPY); // only 2 x 2 source pixels exist there
    EXPECT_EQ(dst.inkBox(kBlack), (RECT{0, 0, 2, 2}));

    Canvas row(8, 1);
    for (int x = 0; x < 8; ++x)
        row.dc.setPixel(x, 0, RGB(x, 0, 0));
    row.dc.bitBlt(2, 0, 6, 1, &row.dc, 0, 0, SRCCOPY); // shifts right within the same bitmap
    for (int x = 2; x < 8; ++x)
        EXPECT_EQ(row.px(x, 0), RGB(x - 2, 0, 0));
}

TEST_F(DcText, WordBreakWrapsAtSpacesAndBetweenIdeographs)
{
    Canvas c(200, 100);
    c.dc.selectFont(font);
    const int lineHeight = c.dc.textMetrics().tmHeight;
    const int two = c.dc.textExtent(QStringLiteral("勤務")).cx;
    RECT r{0, 0, two, 0};
    EXPECT_EQ(c.dc.drawText(QStringLiteral("勤務表作成"), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX),
              3 * lineHeight);
    EXPECT_LE(r.right, two);
    const int word = c.dc.textExtent(QStringLiteral("abc")).cx;
    RECT s{0, 0, word + 2, 0};
    EXPECT_EQ(c.dc.drawText(QStringLiteral("abc abc"), &s, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX),
              2 * lineHeight);
    EXPECT_EQ(s.right, word);
}

// Wrapped text never starts a line with closing punctuation, and a Latin word keeps the
// Japanese text that follows it on its line as far as the width allows.
TEST_F(DcText, WordBreakKeepsClosingPunctuationOffTheStartOfALine)
{
    Canvas c(200, 100);
    c.dc.selectFont(font);
    const int lineHeight = c.dc.textMetrics().tmHeight;
    const int three = c.dc.textExtent(QStringLiteral("勤務表")).cx;
    RECT r{0, 0, three, 0};
    EXPECT_EQ(c.dc.drawText(QStringLiteral("勤務表。"), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX),
              2 * lineHeight);
    EXPECT_LT(r.right, three) << "the full stop began the second line";
    const int wide = c.dc.textExtent(QStringLiteral("Dorvane は病棟")).cx;
    RECT s{0, 0, wide, 0};
    c.dc.drawText(QStringLiteral("Dorvane は病棟の勤務表"), &s, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    EXPECT_EQ(s.right, wide) << "the line broke at the space";
}

TEST_F(DcText, TheAccessKeyIsUnderlinedOnTheLineThatHoldsItWhereverWrappingOrTabsMoveIt)
{
    Canvas probe;
    probe.dc.selectFont(font);
    const TEXTMETRIC tm = probe.dc.textMetrics();
    const auto w = [&](const QString& s) { return int(probe.dc.textExtent(s).cx); };
    // Tabs stop every eight average characters and are filled with spaces.
    const int stop = 8 * int(tm.tmAveCharWidth), space = w(QStringLiteral(" "));
    const int afterTab = w(QStringLiteral("a")) + (stop - w(QStringLiteral("a")) + space - 1) / space * space;
    struct Case
    {
        const char* what;
        QString text;
        UINT format;
        int width;       // of the rectangle
        int line;        // of the underline; -1: none
        int left, right; // of the underline
    };
    const Case cases[] = {
        {"one line", QStringLiteral("ab&cd"), DT_SINGLELINE, 190, 0, w(QStringLiteral("ab")),
         w(QStringLiteral("abc"))},
        {"word break, no wrap", QStringLiteral("ab&cd"), DT_WORDBREAK, 190, 0, w(QStringLiteral("ab")),
         w(QStringLiteral("abc"))},
        {"wrapped onto the second line", QStringLiteral("ab &cd"), DT_WORDBREAK, w(QStringLiteral("ab ")) + 1,
         1, 0, w(QStringLiteral("c"))},
        {"first character", QStringLiteral("&ab"), DT_WORDBREAK, 190, 0, 0, w(QStringLiteral("a"))},
        {"after a tab", QStringLiteral("a\t&b"), DT_SINGLELINE | DT_EXPANDTABS, 190, 0, afterTab,
         afterTab + w(QStringLiteral("b"))},
        {"after a tab, word break", QStringLiteral("a\t&b"), DT_WORDBREAK | DT_EXPANDTABS, 190, 0, afterTab,
         afterTab + w(QStringLiteral("b"))},
        {"a doubled ampersand underlines nothing", QStringLiteral("a&&b"), DT_WORDBREAK, 190, -1, 0, 0},
        {"hidden", QStringLiteral("ab&cd"), DT_WORDBREAK | DT_HIDEPREFIX, 190, -1, 0, 0},
        {"no prefix", QStringLiteral("ab&cd"), DT_WORDBREAK | DT_NOPREFIX, 190, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas(200, 3 * tm.tmHeight);
        canvas.dc.selectFont(font);
        canvas.dc.setBkMode(TRANSPARENT);
        RECT r{0, 0, c.width, 3 * tm.tmHeight};
        canvas.dc.drawText(c.text, &r, c.format);
        // Below the baseline of each line, only the underline is drawn: letters without descenders.
        for (int line = 0; line < 2; ++line) {
            const int y = line * tm.tmHeight + tm.tmAscent + 1;
            const RECT row{0, y, 200, y + 1};
            if (line != c.line) {
                EXPECT_EQ(canvas.count(row, kWhite), 200) << "line " << line;
                continue;
            }
            EXPECT_EQ(canvas.count(RECT{c.left, y, c.right, y + 1}, 0x000000), c.right - c.left);
            EXPECT_EQ(canvas.count(row, kWhite), 200 - (c.right - c.left));
        }
    }
}

// A low line shows, in the faces the dialogs and sheets use, at every size they come in (the
// hinting of the monospaced IPA faces drops its outline at 12 pixels), inside its character cell:
// a field or row as high as the text shows it.
TEST(DcLowLine, ShowsInEveryFaceAndSizeWithinItsCell)
{
    for (const char* face :
         {"ＭＳ ゴシック", "ＭＳ Ｐゴシック", "MS UI Gothic", "ＭＳ 明朝", "ＭＳ Ｐ明朝"}) {
        for (int size = 9; size <= 24; ++size) {
            SCOPED_TRACE(testing::Message() << face << " " << size);
            const Font font(makeLogFont(QString::fromUtf8(face), size));
            Canvas c(120, 60);
            c.dc.selectFont(font);
            c.dc.setBkMode(TRANSPARENT);
            const int left = 10 + c.dc.textExtent(QStringLiteral("a")).cx;
            const int right = left + c.dc.textExtent(QStringLiteral("_")).cx;
            c.dc.textOut(10, 10, QStringLiteral("a_a"));
            int ink = 0, below = 0;
            const int bottom = 10 + int(font.metrics().tmHeight);
            for (int y = 10; y < 60; ++y)
                for (int x = left; x < right; ++x)
                    if (const COLORREF p = c.px(x, y); (GetRValue(p) + GetGValue(p) + GetBValue(p)) / 3 < 160)
                        ++(y < bottom ? ink : below);
            EXPECT_GE(ink, std::max(2, (right - left) / 2)) << "the low line does not show";
            EXPECT_EQ(below, 0) << "the low line falls below its character cell";
        }
    }
}

} // namespace dctest

/*
 * Checks how a duty paints its symbol into a rectangle and how it writes that picture to a bitmap
 * file. Drawing tests paint into an in-memory canvas of known colour and read pixels back, either
 * against fixed values or against a second canvas that holds the picture as it should be. That
 * second picture comes from plain text calls or from a cloned duty, so no stored images are
 * needed. The saving tests compare the bytes of the file with the same duty drawn into a canvas,
 * then force failures and look at what is left on disk.
 */
#include "core/model/CoDuty.h"
#include "platform/graphics/Dc.h"
#include "testing/ModelFiles.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace codutydrawtest {

namespace {

using plat::RECT;

// Pure green differs from the text, background and blend colours used below, so a pixel still in
// this colour was not painted.
constexpr COLORREF kSurface = 0x00FF00;

// A 32-bit bitmap selected into a memory context, filled with kSurface.
struct Canvas
{
    // The bitmap is declared ahead of dc, so it exists before it is selected and is destroyed
    // after the context that has it selected.
    Canvas(int width, int height) : bitmap(width, height, 32)
    {
        dc.selectBitmap(bitmap);
        dc.fillRect(RECT{0, 0, width, height}, kSurface);
    }
    COLORREF at(int x, int y) const { return bitmap.pixel(x, y); }

    plat::Bitmap bitmap;
    plat::Dc dc;
};

// Sets style 0 only. Styles 1 and 2 keep the default colours of a new duty, while the symbol
// carries over to them because all three styles start with the same one.
CoItemPtr<CoDuty> duty(const QString& symbol, COLORREF text, COLORREF back)
{
    CoItemPtr<CoDuty> d(new CoDuty);
    d->SetSymbol(0, symbol);
    d->SetTextColor(0, text);
    d->SetBackColor(0, back);
    return d;
}

// The largest character height at which the text fits, measured with the context itself.
int fittingHeight(plat::Dc& dc, plat::LogFont lf, const QString& text, int width, int height)
{
    // Sizes are tried from the box height downwards, so the first that fits is the largest. A
    // negative lfHeight asks for a character height, and a zero lfWidth lets the width follow from
    // it. DT_CALCRECT measures into r without drawing. The last font tried stays selected in the
    // context, and 0 means that not even size 1 fits.
    for (int size = height; size >= 1; --size) {
        lf.lfHeight = -size;
        lf.lfWidth = 0;
        dc.selectFont(plat::Font(lf));
        RECT r{};
        dc.drawText(text, &r, plat::DT_CALCRECT | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
        if (r.right <= width && r.bottom <= height)
            return size;
    }
    return 0;
}

// The box as it must look: background, then the text centred in the given font height.
void drawReference(Canvas& canvas, const CoDuty& d, int style, int width, int height, int size)
{
    canvas.dc.fillRect(RECT{0, 0, width, height}, d.GetBackColor(style));
    plat::LogFont lf;
    d.GetFont(&lf, style);
    lf.lfHeight = -size;
    lf.lfWidth = 0;
    canvas.dc.selectFont(plat::Font(lf));
    // Transparent mode keeps the filled background visible between the strokes of the text.
    canvas.dc.setBkMode(plat::TRANSPARENT);
    canvas.dc.setTextColor(d.GetTextColor(style));
    RECT box{0, 0, width, height};
    canvas.dc.drawText(d.GetSymbol(style), &box,
                       plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
}

// Pixels of the box drawn at (x, y) against a canvas of the box alone.
int differingPixels(const Canvas& drawn, int x, int y, const Canvas& expected)
{
    int differing = 0;
    // The loops run over the expected canvas, so the drawn one must reach at least to x plus its
    // width and y plus its height. Each comparison adds 0 or 1.
    for (int py = 0; py < expected.bitmap.height(); ++py) {
        for (int px = 0; px < expected.bitmap.width(); ++px)
            differing += drawn.at(x + px, y + py) != expected.at(px, py);
    }
    return differing;
}

// Right and bottom are exclusive, as in the rectangles given to Draw, so {0, 0, 40, 30} covers
// 1200 pixels.
int countColor(const Canvas& canvas, const RECT& r, COLORREF color)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x)
            n += canvas.at(x, y) == color;
    }
    return n;
}

// Pixels whose colour is no mix of the two: text edges are antialiased, so they blend.
int countOutsideMix(const Canvas& canvas, const RECT& r, COLORREF a, COLORREF b)
{
    // The two ends may come in either order, as one colour can be higher in red and lower in blue.
    // Between 0x99FFFF and 0x0000FF red must be exactly 255, so a leftover kSurface pixel with red
    // 0 is counted.
    const auto between = [](int v, int x, int y) { return v >= std::min(x, y) && v <= std::max(x, y); };
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const COLORREF p = canvas.at(x, y);
            n += !(between(plat::GetRValue(p), plat::GetRValue(a), plat::GetRValue(b)) &&
                   between(plat::GetGValue(p), plat::GetGValue(a), plat::GetGValue(b)) &&
                   between(plat::GetBValue(p), plat::GetBValue(a), plat::GetBValue(b)));
        }
    return n;
}

// The box is 30 by 22 pixels, and its last painted pixel is (34, 25) because right and bottom are
// exclusive. (20, 15) is its centre, where the filled square shows the text colour. The surface
// colour must remain on 1200 - 660 = 540 pixels.
TEST(CoDutyDraw, PaintsTheStylesColoursInsideTheRectangleOnly)
{
    auto d = duty(QStringLiteral("■"), 0x0000FF, 0x99FFFF);
    Canvas canvas(40, 30);
    const RECT box{5, 4, 35, 26};
    ASSERT_EQ(d->Draw(&canvas.dc, &box, 0), 1);
    EXPECT_EQ(canvas.at(5, 4), 0x99FFFFu);
    EXPECT_EQ(canvas.at(34, 25), 0x99FFFFu);
    EXPECT_EQ(canvas.at(20, 15), 0x0000FFu);
    EXPECT_EQ(countColor(canvas, RECT{0, 0, 40, 30}, kSurface), 40 * 30 - 30 * 22);
}

// Weight 255 keeps the duty's own colours and weight 0 replaces both by the blend colour. At 128
// white over black gives 255 * 128 / 255 = 128, which is 0x80 in each channel, while black text
// blended with black stays black.
TEST(CoDutyDraw, BlendWeights)
{
    const struct
    {
        COLORREF text, back, blend;
        BYTE weight;
        COLORREF wantBack, wantText;
    } cases[] = {
        {0x0000FF, 0x99FFFF, 0x123456, 255, 0x99FFFF, 0x0000FF},
        {0x0000FF, 0x99FFFF, 0x123456, 0, 0x123456, 0x123456},
        {0x000000, 0xFFFFFF, 0x000000, 128, 0x808080, 0x000000},
    };
    for (const auto& c : cases) {
        auto d = duty(QStringLiteral("■"), c.text, c.back);
        Canvas canvas(30, 22);
        const RECT box{0, 0, 30, 22};
        ASSERT_EQ(d->Draw2(&canvas.dc, &box, 0, c.blend, c.weight), 1);
        // The weight is cast to int because a BYTE would be printed as a character.
        EXPECT_EQ(canvas.at(0, 0), c.wantBack) << int(c.weight);
        EXPECT_EQ(canvas.at(15, 11), c.wantText) << int(c.weight);
        // Nothing but the two colours and their mixes at the text's edges.
        EXPECT_EQ(countOutsideMix(canvas, box, c.wantBack, c.wantText), 0);
    }
}

TEST(CoDutyDraw, LongSymbolShrinksUntilItFits)
{
    auto d = duty(QStringLiteral("夜勤明"), 0x000000, 0xFFFFFF);
    const struct
    {
        // At one em per glyph the three characters need about three times the font height in
        // width: 20 pixels high would take 60, but the second box has 50. In these boxes the width
        // is what forces the smaller font.
        int width, height;
    } boxes[] = {{24, 24}, {50, 20}, {13, 40}, {30, 12}};
    for (const auto& b : boxes) {
        SCOPED_TRACE(testing::Message() << b.width << "x" << b.height);
        // The canvas leaves a margin of two pixels around the box, so that text spilling out of
        // the top can be seen in the strip checked last.
        Canvas canvas(b.width + 4, b.height + 4);
        const RECT box{2, 2, 2 + b.width, 2 + b.height};
        ASSERT_EQ(d->Draw(&canvas.dc, &box, 0), 1);

        plat::LogFont lf;
        d->GetFont(&lf, 0);
        // Measuring changes the selected font, so it gets a context of its own. One pixel is
        // enough because nothing is drawn there.
        Canvas probe(1, 1);
        const int size = fittingHeight(probe.dc, lf, d->GetSymbol(0), b.width, b.height);
        ASSERT_GT(size, 0);
        EXPECT_LT(size, b.height) << "the symbol had to shrink";
        Canvas expected(b.width, b.height);
        drawReference(expected, *d, 0, b.width, b.height, size);
        // Two boxes without any text would also compare equal, so the reference must be shown to
        // contain black pixels.
        EXPECT_GT(countColor(expected, RECT{0, 0, b.width, b.height}, 0x000000), 0) << "ink";
        EXPECT_EQ(differingPixels(canvas, 2, 2, expected), 0);
        EXPECT_EQ(countColor(canvas, RECT{0, 0, b.width + 4, 2}, kSurface), 2 * (b.width + 4));
    }
}

TEST(CoDutyDraw, FittedFontFollowsSizeSymbolAndFont)
{
    auto d = duty(QStringLiteral("夜勤明"), 0x000000, 0xFFFFFF);
    // Draws with d, which has a history of other sizes and settings, and then with a clone that
    // has not drawn before. A font fitted for an earlier state of d shows up as differing pixels.
    const auto drawsLikeAFreshDuty = [&](int width, int height) {
        Canvas used(width, height);
        const RECT box{0, 0, width, height};
        d->Draw(&used.dc, &box, 0);
        CoItem* raw = nullptr;
        d->Clone(&raw);
        CoItemPtr<CoDuty> fresh(static_cast<CoDuty*>(raw));
        Canvas expected(width, height);
        fresh->Draw(&expected.dc, &box, 0);
        return differingPixels(used, 0, 0, expected) == 0;
    };
    EXPECT_TRUE(drawsLikeAFreshDuty(24, 24));
    EXPECT_TRUE(drawsLikeAFreshDuty(24, 24));
    // Going to another shape and back checks that the fit follows the box in both directions.
    EXPECT_TRUE(drawsLikeAFreshDuty(48, 16));
    EXPECT_TRUE(drawsLikeAFreshDuty(24, 24));
    // The box stays the same as in the previous call, so only the new symbol can call for another
    // fit.
    d->SetSymbol(0, QStringLiteral("A"));
    EXPECT_TRUE(drawsLikeAFreshDuty(24, 24));
    plat::LogFont lf;
    d->GetFont(&lf, 0);
    // Only the weight changes here, with the box and symbol kept, so the font alone has to cause
    // the new fit.
    lf.lfWeight = 700;
    d->SetFont(0, lf);
    EXPECT_TRUE(drawsLikeAFreshDuty(24, 24));
}

// A missing context or rectangle, or a style outside 0 to 2, is refused before any painting. A
// symbol that fits at no size also returns 0, but only after the background is filled, so a result
// of 0 does not tell a caller that the surface is untouched.
TEST(CoDutyDraw, RefusalsAndASymbolThatNeverFits)
{
    auto d = duty(QStringLiteral("ＷＷＷＷＷＷＷＷＷＷ"), 0x000000, 0x99FFFF);
    Canvas canvas(10, 10);
    const RECT box{0, 0, 10, 10};
    EXPECT_EQ(d->Draw(nullptr, &box, 0), 0);
    EXPECT_EQ(d->Draw(&canvas.dc, nullptr, 0), 0);
    EXPECT_EQ(d->Draw(&canvas.dc, &box, 3), 0);
    EXPECT_EQ(d->Draw(&canvas.dc, &box, -1), 0);
    EXPECT_EQ(countColor(canvas, box, kSurface), 100) << "nothing drawn";

    const RECT tiny{0, 0, 2, 1};
    EXPECT_EQ(d->Draw(&canvas.dc, &tiny, 0), 0);
    EXPECT_EQ(canvas.at(0, 0), 0x99FFFFu) << "the background is painted";
    EXPECT_EQ(canvas.at(1, 0), 0x99FFFFu);
    EXPECT_EQ(canvas.at(2, 0), kSurface);
}

TEST(CoDutyDraw, LeavesTheContextAsItWas)
{
    auto d = duty(QStringLiteral("日"), 0x0000FF, 0xFFFFFF);
    Canvas canvas(20, 20);
    // The font, mode and colour set here are unlike those the drawing needs, so a setting that
    // Draw failed to put back would be noticed.
    const plat::Font font(plat::LogFont{.lfHeight = -9});
    canvas.dc.selectFont(font);
    canvas.dc.setBkMode(plat::OPAQUE);
    canvas.dc.setTextColor(0x123456);
    const RECT box{0, 0, 20, 20};
    ASSERT_EQ(d->Draw(&canvas.dc, &box, 0), 1);
    EXPECT_EQ(canvas.dc.font(), font);
    EXPECT_EQ(canvas.dc.bkMode(), plat::OPAQUE);
    EXPECT_EQ(canvas.dc.textColor(), 0x123456u);
}

// Assembles a little-endian value byte by byte, whatever the byte order of the machine. The top
// byte is widened first because shifting it as an int could reach the sign bit. The caller must
// make sure that four bytes exist at the offset.
std::uint32_t u32(const QByteArray& bytes, int offset)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + offset;
    return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
}

TEST(CoDutySaveBitmap, FileOfTheExactSizeWithThePixelsBottomUp)
{
    vtest::TempFolder folder;
    auto d = duty(QStringLiteral("夜"), 0x0000FF, 0x99FFFF);
    // Both rounds save to the same path, so the second one also replaces an existing file.
    for (BOOL border : {0, 1}) {
        SCOPED_TRACE(border);
        const QString path = folder.filePath(QStringLiteral("Duty.bmp"));
        ASSERT_EQ(d->SaveBitmap(path, 16, 12, 0, border), 1);
        const QByteArray file = vtest::readBytes(path);
        ASSERT_EQ(file.size(), 54 + 16 * 12 * 4);
        EXPECT_EQ(file.left(2), QByteArray("BM"));
        // From offset 2 on: file size 822, reserved, start of the pixels, size of the info header,
        // width and height. The positive height is what marks the rows as stored bottom up.
        const std::uint32_t header[] = {54 + 16 * 12 * 4, 0, 54, 40, 16, 12};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(u32(file, 2 + 4 * i), header[i]) << i;
        EXPECT_EQ(u32(file, 26), 1u | 32u << 16); // planes, bits per pixel
        // Compression, image size, resolution and colour counts are all left at zero, which is
        // valid for uncompressed pixels.
        for (int offset = 30; offset < 54; offset += 4)
            EXPECT_EQ(u32(file, offset), 0u) << offset;

        // The same box drawn into a context, row 0 of the file being its bottom row.
        Canvas expected(16, 12);
        RECT box{0, 0, 16, 12};
        // With a border the outline takes the outer pixel on each side, so the duty is drawn into
        // a box one pixel smaller all round.
        if (border) {
            expected.dc.rectangle(0, 0, 16, 12);
            box = {1, 1, 15, 11};
        }
        d->Draw(&expected.dc, &box, 0);
        int differing = 0;
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 16; ++x) {
                // Rows are 16 * 4 = 64 bytes and need no padding. Canvas row 11 is the first in
                // the file, at offset 54, and row 0 is the last.
                const std::uint32_t bgr0 = u32(file, 54 + ((11 - y) * 16 + x) * 4);
                const COLORREF c = expected.at(x, y);
                // A COLORREF holds red in its lowest byte, whereas the file stores blue first, so
                // red and blue change places: 0x99FFFF becomes 0xFFFF99.
                differing += bgr0 != ((c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF));
            }
        }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(u32(file, 54), border ? 0u : 0xFFFF99u); // bottom-left pixel, B G R 0
    }
    ASSERT_EQ(d->SaveBitmap(folder.filePath(QStringLiteral("Square.bmp")), 16, 16, 2, 0), 1);
    EXPECT_EQ(vtest::readBytes(folder.filePath(QStringLiteral("Square.bmp"))).size(), 54 + 1024);
}

TEST(CoDutySaveBitmap, FailuresLeaveNoFile)
{
    vtest::TempFolder folder;
    auto d = duty(QStringLiteral("夜"), 0, 0xFFFFFF);
    const QString missing = folder.filePath(QStringLiteral("no/such/folder/Duty.bmp"));
    EXPECT_EQ(d->SaveBitmap(missing, 16, 16, 0, 0), 0);
    EXPECT_FALSE(QFile::exists(missing));
    // The last pair has 2^32 pixels, a product that wraps to 0 in 32 bits, so the size has to be
    // refused rather than computed in an int.
    for (auto [w, h] : {std::pair{0, 16}, {16, 0}, {-1, 16}, {0x10000, 0x10000}}) {
        const QString path = folder.filePath(QStringLiteral("Bad.bmp"));
        EXPECT_EQ(d->SaveBitmap(path, w, h, 0, 0), 0) << w << "x" << h;
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST(CoDutySaveBitmap, AnIncompleteWriteIsAFailureAndKeepsTheOldFile)
{
    // In this style the child starts the test program afresh and runs this test up to the exit
    // check, instead of continuing from a fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    vtest::TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("Duty.bmp"));
    {
        // The inner scope closes the file, which flushes the old content to disk before anything
        // is saved over it.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old bitmap");
    }
    // The child may write no file larger than 1000 bytes; the bitmap needs 1078.
    const auto saveInChild = [&] {
        // Going over the size limit raises this signal, which ends the process by default. With it
        // ignored the write fails with an error instead, and SaveBitmap gets to handle it. The
        // limit is set in the child so that the other tests can still write.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        auto d = duty(QStringLiteral("夜"), 0, 0xFFFFFF);
        const BOOL result = d->SaveBitmap(path, 16, 16, 0, 0);
        // Straight out, without the exit handlers of a process that is only a copy.
        _exit(result == 0 && vtest::readBytes(path) == "old bitmap" ? 0 : 1);
    };
    EXPECT_EXIT(saveInChild(), testing::ExitedWithCode(0), "");
    EXPECT_EQ(vtest::readBytes(path), QByteArray("old bitmap"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("Duty.bmp")});
}

} // namespace

} // namespace codutydrawtest

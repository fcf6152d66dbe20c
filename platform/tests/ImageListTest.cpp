/*
 * Drives image lists through in-memory bitmaps and checks single pixels of what they draw. A test
 * paints or fills a strip, hands it to the list together with a key colour, then draws images by
 * index into a second bitmap. Where that bitmap was first filled with RGB(9, 9, 9), a pixel still
 * showing this colour was skipped as transparent or lies outside the image.
 */
#include "platform/graphics/ImageList.h"

#include "platform/graphics/SysColors.h"

#include <gtest/gtest.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace imagelisttest {

using namespace plat;

TEST(ImageList, MaskedStripsDrawTransparentlyByIndex)
{
    // Three 4x4 images: red, green, blue squares on a white field with a white corner pixel.
    Bitmap strip(12, 4);
    Dc sdc;
    sdc.selectBitmap(strip);
    const COLORREF colours[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    // Image i covers x from i * 4 to i * 4 + 3, so the white corners stand at x 0, 4 and 8.
    for (int i = 0; i < 3; ++i) {
        sdc.fillRect(RECT{i * 4, 0, i * 4 + 4, 4}, colours[i]);
        sdc.setPixel(i * 4, 0, RGB(255, 255, 255));
    }
    ImageList list(4, 4, ILC_COLOR32 | ILC_MASK);
    // The result is the index of the first image added. The strip is 12 pixels wide and an image
    // 4, so one call adds three.
    EXPECT_EQ(list.addMasked(strip, RGB(255, 255, 255)), 0);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.imageSize(), (SIZE{4, 4}));

    Bitmap target(10, 10);
    Dc dc;
    dc.selectBitmap(target);
    dc.fillRect(RECT{0, 0, 10, 10}, RGB(9, 9, 9));
    // Drawn at (3, 2), image 1 covers x 3 to 6 and y 2 to 5: (6, 5) is its last pixel and (7, 5)
    // lies just outside.
    ASSERT_TRUE(list.draw(1, dc, 3, 2, ILD_TRANSPARENT));
    EXPECT_EQ(target.pixel(3, 2), RGB(9, 9, 9)); // the transparent corner
    EXPECT_EQ(target.pixel(4, 2), RGB(0, 255, 0));
    EXPECT_EQ(target.pixel(6, 5), RGB(0, 255, 0));
    EXPECT_EQ(target.pixel(7, 5), RGB(9, 9, 9));
    EXPECT_FALSE(list.draw(3, dc, 0, 0, ILD_NORMAL));

    // ILD_MASK draws the mask instead of the picture: white where the image is transparent, black
    // where it is opaque.
    ASSERT_TRUE(list.draw(2, dc, 0, 6, ILD_MASK));
    EXPECT_EQ(target.pixel(0, 6), RGB(255, 255, 255));
    EXPECT_EQ(target.pixel(1, 6), RGB(0, 0, 0));

    // Removing an image moves the later ones down, so green is now index 0. An index of -1 removes
    // all that are left.
    EXPECT_TRUE(list.remove(0));
    EXPECT_EQ(list.count(), 2);
    list.draw(0, dc, 0, 0, ILD_NORMAL);
    EXPECT_EQ(target.pixel(1, 1), RGB(0, 255, 0));
    EXPECT_TRUE(list.remove(-1));
    EXPECT_EQ(list.count(), 0);
}

TEST(ImageList, WithoutMaskEveryPixelIsDrawn)
{
    Bitmap strip(4, 4);
    strip.image().fill(0xFFFFFFFF);
    ImageList list(4, 4, ILC_COLOR24);
    // The list was made without ILC_MASK, so the key colour hides nothing, although the whole
    // strip has that colour.
    list.addMasked(strip, RGB(255, 255, 255));
    Bitmap target(4, 4);
    Dc dc;
    dc.selectBitmap(target);
    list.draw(0, dc, 0, 0, ILD_NORMAL);
    EXPECT_EQ(target.pixel(2, 2), RGB(255, 255, 255));
}

TEST(ImageList, BlendedImagesTakeAQuarterOrHalfOfTheSelectionColourWhereOpaque)
{
    Bitmap strip(4, 4);
    Dc sdc;
    sdc.selectBitmap(strip);
    sdc.fillRect(RECT{0, 0, 4, 4}, RGB(200, 0, 100));
    sdc.setPixel(0, 0, RGB(255, 255, 255));
    ImageList list(4, 4, ILC_COLOR32 | ILC_MASK);
    list.addMasked(strip, RGB(255, 255, 255));
    const COLORREF h = GetSysColor(COLOR_HIGHLIGHT);
    const auto mix = [&](int quarters) {
        // Adding 2 before the division by 4 rounds to the nearest value. With a = 200, b = 0 and
        // one quarter this gives (600 + 0 + 2) / 4 = 150.
        const auto m = [&](int a, int b) { return (a * (4 - quarters) + b * quarters + 2) / 4; };
        return RGB(m(200, GetRValue(h)), m(0, GetGValue(h)), m(100, GetBValue(h)));
    };
    struct Case
    {
        const char* what;
        UINT style;
        COLORREF colour;
    };
    const Case cases[] = {
        {"as it is", ILD_TRANSPARENT, RGB(200, 0, 100)},
        {"a quarter", ILD_TRANSPARENT | ILD_BLEND25, mix(1)},
        {"half", ILD_TRANSPARENT | ILD_BLEND50, mix(2)},
    };
    for (const Case& c : cases) {
        Bitmap target(4, 4);
        Dc dc;
        dc.selectBitmap(target);
        dc.fillRect(RECT{0, 0, 4, 4}, RGB(9, 9, 9));
        ASSERT_TRUE(list.draw(0, dc, 0, 0, c.style)) << c.what;
        EXPECT_EQ(target.pixel(2, 2), c.colour) << c.what;
        EXPECT_EQ(target.pixel(0, 0), RGB(9, 9, 9)) << c.what; // transparent stays so
    }
}

} // namespace imagelisttest

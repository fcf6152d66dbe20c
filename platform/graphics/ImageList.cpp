/*
 * Keeps equal-sized ARGB images in a vector and draws them by position. Whichever way an image
 * comes in, it is cut or scaled to the list's size and its transparency is folded into the alpha
 * channel, so no separate mask is stored. Drawing derives the mask or the selection tint from that
 * alpha on a temporary image, and leaves the stored one unchanged.
 */
#include "platform/graphics/ImageList.h"

#include "platform/graphics/SysColors.h"

#include <algorithm>

namespace plat {

// Sizes below 1 are raised to 1, which keeps the division by cx_ in add valid.
ImageList::ImageList(int cx, int cy, UINT flags)
    : cx_(std::max(1, cx)), cy_(std::max(1, cy)), masked_(flags & ILC_MASK)
{
}

int ImageList::add(const Bitmap& strip, const Bitmap* mask)
{
    if (strip.isNull() || strip.width() < cx_)
        return -1;
    const int first = count();
    // Leftover columns are dropped: a strip 50 wide with cx_ 16 gives 3 images.
    const int n = strip.width() / cx_;
    for (int i = 0; i < n; ++i) {
        QImage img = strip.image().copy(i * cx_, 0, cx_, cy_).convertToFormat(QImage::Format_ARGB32);
        if (masked_ && mask && !mask->isNull())
            for (int y = 0; y < cy_; ++y)
                for (int x = 0; x < cx_; ++x) {
                    const QPoint m(i * cx_ + x, y);
                    // Pixels beyond the mask's edges stay as they are. The alpha byte is stripped
                    // because black is 0xFF000000, which would otherwise count as set.
                    if (mask->image().rect().contains(m) && (mask->image().pixel(m) & 0xFFFFFF))
                        img.setPixel(x, y, 0);
                }
        images_.push_back(std::move(img));
    }
    return first;
}

int ImageList::addMasked(const Bitmap& strip, COLORREF transparent)
{
    if (strip.isNull())
        return -1;
    Bitmap mask(strip.width(), strip.height(), 1);
    // Only the colour channels are compared, so the alpha byte cannot spoil a match.
    const QRgb key = toQRgb(transparent) & 0xFFFFFF;
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            mask.image().setPixel(x, y,
                                  (strip.image().pixel(x, y) & 0xFFFFFF) == key ? 0xFFFFFFFF : 0xFF000000);
    // Without ILC_MASK add ignores this mask, and the key colour stays visible.
    return add(strip, &mask);
}

int ImageList::addIcon(const Icon& icon)
{
    if (icon.isNull())
        return -1;
    // Scaling ignores the icon's proportions, so that the image fills cx_ by cy_ exactly.
    QImage img = icon.image().scaled(cx_, cy_).convertToFormat(QImage::Format_ARGB32);
    if (!masked_)
        for (int y = 0; y < cy_; ++y)
            for (int x = 0; x < cx_; ++x)
                img.setPixel(x, y, img.pixel(x, y) | 0xFF000000);
    // Without a mask the pixels were made opaque above, which brings out whatever colour the
    // transparent ones held.
    images_.push_back(std::move(img));
    return count() - 1;
}

bool ImageList::remove(int index)
{
    if (index == -1) {
        images_.clear();
        return true;
    }
    if (index < 0 || index >= count())
        return false;
    // Later images move down by one, so indices held by callers above this one must be adjusted.
    images_.erase(images_.begin() + index);
    return true;
}

bool ImageList::draw(int index, Dc& dc, int x, int y, UINT style) const
{
    if (index < 0 || index >= count())
        return false;
    if (style & ILD_MASK) {
        QImage m(cx_, cy_, QImage::Format_ARGB32);
        // Any alpha above 0 counts as opaque here, partly transparent pixels included.
        for (int yy = 0; yy < cy_; ++yy)
            for (int xx = 0; xx < cx_; ++xx)
                m.setPixel(xx, yy, qAlpha(images_[index].pixel(xx, yy)) ? 0xFF000000 : 0xFFFFFFFF);
        return dc.drawImage(x, y, m);
    }
    // ILD_BLEND50 wins when both blend flags are given.
    const int blend = (style & ILD_BLEND50) ? 2 : (style & ILD_BLEND25) ? 1 : 0; // quarters
    if (!blend)
        return dc.drawImage(x, y, images_[index]);
    // Selected rows show their images tinted with the selection colour.
    const QRgb tint = toQRgb(GetSysColor(COLOR_HIGHLIGHT));
    QImage tinted = images_[index];
    for (int yy = 0; yy < cy_; ++yy)
        for (int xx = 0; xx < cx_; ++xx) {
            const QRgb p = tinted.pixel(xx, yy);
            if (qAlpha(p) == 0)
                continue;
            // Adding 2 rounds to the nearest value: 200 mixed with 10 at one quarter is (600 + 10
            // + 2) / 4 = 153.
            const auto mix = [&](int a, int b) { return (a * (4 - blend) + b * blend + 2) / 4; };
            tinted.setPixel(xx, yy,
                            qRgba(mix(qRed(p), qRed(tint)), mix(qGreen(p), qGreen(tint)),
                                  mix(qBlue(p), qBlue(tint)), qAlpha(p)));
        }
    return dc.drawImage(x, y, tinted);
}

Icon ImageList::icon(int index) const
{
    if (index < 0 || index >= count())
        return Icon();
    return Icon(images_[index]);
}

} // namespace plat

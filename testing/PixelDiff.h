#pragma once
// Pictures compared pixel by pixel, and what a window shows against what a whole repaint draws.
#include "platform/graphics/Paint.h"

#include <QImage>

namespace uitest {

// How many pixels differ; -1 when the sizes differ or there is no picture.
inline int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// The pixels where the window's surface, once its waiting paints are done as on the screen,
// differs from a repaint of the whole window: a trace left behind shows as a difference.
inline int repaintDifference(plat::HWND window)
{
    plat::UpdateWindow(window);
    const QImage seen = plat::windowSurface(window).copy();
    plat::InvalidateRect(window, nullptr, plat::TRUE);
    plat::UpdateWindow(window);
    return differingPixels(seen, plat::windowSurface(window).copy());
}

} // namespace uitest

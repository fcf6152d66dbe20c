#pragma once
// The lines of text a picture shows in an area: the bands of pixel rows that hold anything but
// the background, the faintest shade of ink counted, so lines that touch make one band.
#include <QImage>
#include <QRect>

#include <utility>
#include <vector>

namespace uitest {

// Each band as its first row and the row after its last.
inline std::vector<std::pair<int, int>> inkBands(const QImage& image, const QRect& area, QRgb background)
{
    std::vector<std::pair<int, int>> bands;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool any = false;
        for (int x = area.left(); x <= area.right() && !any; ++x)
            any = (image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF);
        if (!any)
            continue;
        if (!bands.empty() && bands.back().second == y)
            bands.back().second = y + 1;
        else
            bands.emplace_back(y, y + 1);
    }
    return bands;
}

} // namespace uitest

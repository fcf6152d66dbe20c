#pragma once
// What the X screen shows over a window, compared with what the window's surfaces compose.
#include "platform/graphics/Paint.h"
#include "platform/windows/Window.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QScreen>

#include <vector>

namespace screentest {

inline QRect screenRect(plat::HWND hwnd)
{
    plat::RECT r;
    plat::GetWindowRect(hwnd, &r);
    return QRect(r.left, r.top, plat::rectWidth(r), plat::rectHeight(r));
}

struct Match
{
    int compared = 0;
    int same = 0;
    int black = 0;
    bool good() const { return compared > 0 && same >= compared * 99 / 100; }
};

// Compares the screen over a window's rectangle, less what lies above it, with the window as
// its surfaces compose it; only over `part` (in the window's coordinates) when one is given, as
// for a shaped window whose corners show what lies beneath.
inline Match compare(plat::HWND hwnd, const std::vector<plat::HWND>& above, QImage* shot,
                     const QRect& part = {})
{
    Match m;
    const QRect area = screenRect(hwnd);
    const QImage drawn = plat::renderWindow(hwnd).convertToFormat(QImage::Format_RGB32);
    *shot = QGuiApplication::primaryScreen()
                ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
    if (drawn.isNull() || shot->size() != area.size())
        return m;
    QRegion open(part.isEmpty() ? area : part.translated(area.topLeft()) & area);
    for (plat::HWND a : above)
        if (plat::IsWindowVisible(a))
            open -= screenRect(a);
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            if (!open.contains(area.topLeft() + QPoint(x, y)))
                continue;
            ++m.compared;
            const QRgb s = shot->pixel(x, y);
            m.same += (s & 0xFFFFFF) == (drawn.pixel(x, y) & 0xFFFFFF) ? 1 : 0;
            m.black += (s & 0xFFFFFF) == 0 ? 1 : 0;
        }
    }
    return m;
}

} // namespace screentest

#include "platform/windows/Animate.h"

#include "platform/graphics/Paint.h"
#include "platform/windows/Input.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowStyles.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <algorithm>

namespace plat {

bool blendOffered()
{
    const QString name = QGuiApplication::platformName();
    return name == QLatin1String("xcb") || name == QLatin1String("wayland");
}

BOOL AnimateWindow(HWND hwnd, DWORD time, DWORD flags)
{
    if (!IsWindow(hwnd))
        return FALSE;
    const bool hide = flags & AW_HIDE;
    const bool visible = GetWindowLong(hwnd, GWL_STYLE) & WS_VISIBLE;
    if (hide != visible)
        return FALSE;
    QWidget* widget = (flags & AW_BLEND) && time > 0 && GetAncestor(hwnd, GA_ROOT) == hwnd && blendOffered()
                          ? windowWidget(hwnd)
                          : nullptr;
    if (widget && !hide)
        widget->setWindowOpacity(0.0);
    if (!hide) {
        ShowWindow(hwnd, SW_SHOWNOACTIVATE);
        if (flags & AW_ACTIVATE)
            SetActiveWindow(hwnd);
        UpdateWindow(hwnd);
    }
    if (widget) {
        if (!hide)
            widget->repaint();
        // Each step's sync with the window system also handles what is waiting, a close of the
        // window or of its owner included: the fade ends with the window.
        const QPointer<QWidget> alive(widget);
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            const double t = std::min(1.0, double(clock.elapsed()) / double(time));
            widget->setWindowOpacity(hide ? 1.0 - t : t);
            QGuiApplication::sync();
            if (!alive || !IsWindow(hwnd))
                return FALSE;
            if (t >= 1.0)
                break;
            QThread::msleep(15);
        }
    }
    if (hide)
        ShowWindow(hwnd, SW_HIDE);
    if (widget)
        widget->setWindowOpacity(1.0);
    return TRUE;
}

} // namespace plat

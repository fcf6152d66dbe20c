#include "platform/windows/Animate.h"

#include "platform/graphics/Paint.h"
#include "platform/windows/Input.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowStyles.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QObject>
#include <QThread>
#include <QTimerEvent>
#include <QWidget>

#include <algorithm>
#include <unordered_map>

namespace plat {

namespace {

constexpr int kStepMillis = 15;

// The blend of a window being shown, raised step by step from the program's loop; it touches
// nothing but its window's opacity.
class BlendIn final : public QObject
{
  public:
    BlendIn(QWidget* widget, DWORD time) : QObject(widget), widget_(widget), time_(time)
    {
        running()[widget] = this;
        clock_.start();
        timer_ = startTimer(kStepMillis);
    }
    ~BlendIn() override { forget(); }
    // Leaves the window fully opaque; the blend goes with the next turn of the loop.
    void end()
    {
        forget();
        killTimer(timer_);
        widget_->setWindowOpacity(1.0);
        widget_->update();
        deleteLater();
    }
    // The blend under way for the window, or null.
    static BlendIn* of(const QWidget* widget)
    {
        const auto found = running().find(widget);
        return found == running().end() ? nullptr : found->second;
    }

  protected:
    void timerEvent(QTimerEvent* e) override
    {
        if (e->timerId() != timer_ || of(widget_) != this)
            return;
        const double t = std::min(1.0, double(clock_.elapsed()) / double(time_));
        if (t >= 1.0 || !widget_->isVisible()) {
            end();
            return;
        }
        widget_->setWindowOpacity(t);
        // Painted again from what it drew, which takes the step to the screen.
        widget_->update();
    }

  private:
    static std::unordered_map<const QWidget*, BlendIn*>& running()
    {
        static std::unordered_map<const QWidget*, BlendIn*> blends;
        return blends;
    }
    void forget()
    {
        if (of(widget_) == this)
            running().erase(widget_);
    }

    QWidget* widget_;
    DWORD time_;
    QElapsedTimer clock_;
    int timer_ = 0;
};

// Fades the shown window out without turning the loop: each step paints the window from what it
// drew already, which takes the step to the screen, and runs no window's procedure.
void blendOut(QWidget* widget, DWORD time)
{
    const double from = widget->windowOpacity();
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const double t = std::min(1.0, double(clock.elapsed()) / double(time));
        widget->setWindowOpacity(from * (1.0 - t));
        widget->repaint();
        if (t >= 1.0)
            return;
        QThread::msleep(kStepMillis);
    }
}

} // namespace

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
    if (hide) {
        if (widget) {
            if (BlendIn* showing = BlendIn::of(widget))
                showing->end();
            blendOut(widget, time);
        }
        ShowWindow(hwnd, SW_HIDE);
        if (widget)
            widget->setWindowOpacity(1.0);
        return TRUE;
    }
    if (widget) {
        // A window hidden at once while it blended in starts its blend anew.
        if (BlendIn* earlier = BlendIn::of(widget))
            earlier->end();
        widget->setWindowOpacity(0.0);
        new BlendIn(widget, time);
    }
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    if (flags & AW_ACTIVATE)
        SetActiveWindow(hwnd);
    UpdateWindow(hwnd);
    return TRUE;
}

} // namespace plat

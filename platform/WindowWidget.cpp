/*
 * Shows a window's surface in a Qt widget and carries window messages over Qt's event queue.
 * Dispatcher::post wraps a message in an event, and customEvent later hands it to SendMessage.
 * Paint requests share one low-priority event, which paints all pending windows together.
 */
#include "platform/WindowWidget.h"

#include "platform/Paint.h"

#include <QCoreApplication>
#include <QPainter>

namespace plat::detail {

// Shared by all widgets; above zero while Qt is delivering an event to one of them.
int& qtEventDepth()
{
    static int depth = 0;
    return depth;
}

WindowWidget::WindowWidget(Window* w, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), window_(w)
{
    // paintEvent supplies the pixels from the surface, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
}

bool WindowWidget::event(QEvent* e)
{
    ++qtEventDepth();
    const bool r = QWidget::event(e);
    --qtEventDepth();
    return r;
}

void WindowWidget::paintEvent(QPaintEvent*)
{
    if (!window_ || !window_->surface)
        return;
    QPainter p(this);
    p.drawImage(0, 0, *window_->surface);
}

namespace {

const QEvent::Type kPostedMessage = QEvent::Type(QEvent::User + 0x101);
const QEvent::Type kPaint = QEvent::Type(QEvent::User + 0x102);

struct PostedMessage : QEvent
{
    // Reads the serial from the window at once, so h must be live when posting.
    PostedMessage(HWND h, UINT m, WPARAM w, LPARAM l)
        : QEvent(kPostedMessage), hwnd(h), serial(h->serial), msg(m), wParam(w), lParam(l)
    {
    }
    HWND hwnd;
    quint64 serial; // tells a window from a later one at the same address
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

} // namespace

Dispatcher& Dispatcher::instance()
{
    // Never torn down: posted events may still name it while the application shuts down.
    static Dispatcher* d = new Dispatcher;
    return *d;
}

void Dispatcher::post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The queue takes ownership of the event.
    QCoreApplication::postEvent(this, new PostedMessage(hwnd, msg, wParam, lParam));
}

void Dispatcher::requestPaint()
{
    if (paintRequested_)
        return;
    paintRequested_ = true;
    // Painting waits until the queue has nothing more urgent, as WM_PAINT does.
    QCoreApplication::postEvent(this, new QEvent(kPaint), Qt::LowEventPriority);
}

void Dispatcher::customEvent(QEvent* e)
{
    if (e->type() == kPostedMessage) {
        auto* m = static_cast<PostedMessage*>(e);
        // A message whose window has gone is dropped.
        if (Window* w = live(m->hwnd); w && w->serial == m->serial)
            SendMessage(m->hwnd, m->msg, m->wParam, m->lParam);
    } else if (e->type() == kPaint) {
        // Cleared before painting, so a request made during it queues another pass.
        paintRequested_ = false;
        paintPendingWindows();
    }
}

} // namespace plat::detail

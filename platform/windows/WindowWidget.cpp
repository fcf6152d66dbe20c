#include "platform/windows/WindowWidget.h"

#include "platform/graphics/Paint.h"
#include "platform/windows/Ime.h"
#include "platform/windows/Input.h"
#include "platform/windows/InputState.h"
#include "platform/windows/PostedEvent.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTextCharFormat>
#include <QWheelEvent>

#include <QCoreApplication>
#include <QPainter>
#include <QWindow>

#include <algorithm>

namespace plat::detail {

int& qtEventDepth()
{
    static int depth = 0;
    return depth;
}

WindowWidget::WindowWidget(Window* w, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), window_(w)
{
    // The top-level widget shows the whole tree of windows; the children's widgets paint nothing
    // and only stand for their windows' places.
    if (!parent)
        setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    if (!parent)
        setFocusPolicy(Qt::StrongFocus);
}

void WindowWidget::setVisible(bool visible)
{
    const bool appearing = visible && window_ && !window_->parent && !isVisible();
    if (appearing)
        nameOwner();
    QWidget::setVisible(visible);
    // Made active while hidden (a dialog sets its focus before it shows): the window manager
    // learns only now, as the window maps, or the window would open without the keyboard and
    // beneath the window the user worked in last.
    if (appearing && window_ && live(window_->handle) && realDisplay() && GetActiveWindow() == window_->handle)
        askDesktopToActivate(window_->handle);
}

// Named before the window is mapped: the manager reads the owner only then.
void WindowWidget::nameOwner()
{
    Window* owner = live(window_->owner);
    QWidget* ownerWidget = owner ? owner->widget.data() : nullptr;
    if (!ownerWidget)
        return;
    createWinId();
    ownerWidget->createWinId();
    if (windowHandle() && windowHandle()->transientParent() != ownerWidget->windowHandle())
        windowHandle()->setTransientParent(ownerWidget->windowHandle());
}

namespace {

UINT vkFromQtKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The keys that type + and -: on the number pad, or the keys marked with them.
    const bool pad = modifiers & Qt::KeypadModifier;
    if (key == Qt::Key_Plus)
        return pad ? VK_ADD : VK_OEM_PLUS;
    if (key == Qt::Key_Minus)
        return pad ? VK_SUBTRACT : VK_OEM_MINUS;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return UINT('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return UINT('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + UINT(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_CapsLock:
        return VK_CAPITAL;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Menu:
        return VK_APPS;
    case Qt::Key_NumLock:
        return VK_NUMLOCK;
    case Qt::Key_ScrollLock:
        return VK_SCROLL;
    default:
        return 0;
    }
}

MouseButton buttonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton:
        return MouseButton::Left;
    case Qt::RightButton:
        return MouseButton::Right;
    case Qt::MiddleButton:
        return MouseButton::Middle;
    default:
        return MouseButton::None;
    }
}

// Modifier state as Qt knows it, for keys pressed while no window of ours had the focus.
void syncModifiers(Qt::KeyboardModifiers m)
{
    auto& k = inputState().keys;
    auto set = [&](UINT vk, bool down) { k[vk] = std::uint8_t(down ? (k[vk] | 0x80) : (k[vk] & ~0x80)); };
    set(VK_SHIFT, m & Qt::ShiftModifier);
    set(VK_CONTROL, m & Qt::ControlModifier);
    set(VK_MENU, m & Qt::AltModifier);
}

} // namespace

bool WindowWidget::event(QEvent* e)
{
    ++qtEventDepth();
    bool r = true;
    switch (e->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (!window_ || !live(window_->handle))
            break;
        syncModifiers(me->modifiers());
        const QPoint s = screenOrigin(window_) + me->position().toPoint();
        const MouseAction a = e->type() == QEvent::MouseMove            ? MouseAction::Move
                              : e->type() == QEvent::MouseButtonPress   ? MouseAction::Press
                              : e->type() == QEvent::MouseButtonRelease ? MouseAction::Release
                                                                        : MouseAction::DoubleClick;
        routeMouse(GetAncestor(window_->handle, GA_ROOT), a, buttonOf(me->button()), POINT{s.x(), s.y()});
        break;
    }
    case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(e);
        if (!window_ || !live(window_->handle))
            break;
        syncModifiers(we->modifiers());
        const QPoint s = screenOrigin(window_) + we->position().toPoint();
        routeWheel(POINT{s.x(), s.y()}, we->angleDelta().y());
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (!window_)
            break;
        if (const UINT vk = vkFromQtKey(ke->key(), ke->modifiers())) {
            if (vk != VK_SHIFT && vk != VK_CONTROL && vk != VK_MENU)
                syncModifiers(ke->modifiers());
            routeKey(vk, e->type() == QEvent::KeyPress,
                     e->type() == QEvent::KeyPress ? ke->text() : QString());
        } else if (e->type() == QEvent::KeyPress && !ke->text().isEmpty()) {
            routeChars(ke->text());
        }
        break;
    }
    case QEvent::InputMethod:
        if (window_)
            compose(*static_cast<QInputMethodEvent*>(e));
        e->accept();
        break;
    case QEvent::Close:
        // The desktop asks to close the window: the window decides, as for its close button.
        e->ignore();
        if (window_ && live(window_->handle) && !window_->parent)
            PostMessage(window_->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        r = QWidget::event(e);
        if (window_ && live(window_->handle) && !window_->parent && isVisible())
            widgetPlaced(window_);
        break;
    case QEvent::WindowActivate:
        r = QWidget::event(e);
        if (window_ && live(window_->handle) && !window_->parent)
            desktopActivated(window_->handle);
        break;
    case QEvent::Leave:
        if (window_ && !window_->parent)
            routeMouseExit();
        r = QWidget::event(e);
        break;
    default:
        r = QWidget::event(e);
        break;
    }
    --qtEventDepth();
    return r;
}

void WindowWidget::paintEvent(QPaintEvent* e)
{
    if (!window_ || window_->parent || !live(window_->handle))
        return;
    QPainter p(this);
    composeWindow(p, window_, QPoint(0, 0), e->region(), Shown::WithCaret);
}

// The composition's segments: the one the input method highlights is being converted, the others
// are converted already when there is one, else still as typed.
void WindowWidget::compose(const QInputMethodEvent& e)
{
    const QString text = e.preeditString();
    std::vector<BYTE> attributes(std::size_t(text.size()), ATTR_INPUT);
    int cursor = int(text.size());
    bool converting = false;
    for (const QInputMethodEvent::Attribute& a : e.attributes()) {
        if (a.type == QInputMethodEvent::Cursor)
            cursor = a.start;
        if (a.type != QInputMethodEvent::TextFormat)
            continue;
        const QTextCharFormat f = qvariant_cast<QTextFormat>(a.value).toCharFormat();
        if (f.background().style() == Qt::NoBrush)
            continue;
        converting = true;
        const int from = std::clamp(a.start, 0, int(text.size()));
        const int to = std::clamp(a.start + a.length, from, int(text.size()));
        std::fill(attributes.begin() + from, attributes.begin() + to, ATTR_TARGET_CONVERTED);
    }
    if (converting)
        for (BYTE& b : attributes)
            b = b == ATTR_INPUT ? ATTR_CONVERTED : b;
    inputMethodChanged(e.commitString(), text, std::move(attributes), cursor);
}

QVariant WindowWidget::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // The input method places its window at the caret.
    if (query == Qt::ImCursorRectangle) {
        const CaretState caret = caretState();
        Window* owner = live(caret.owner);
        QWidget* w = owner ? owner->widget.data() : nullptr;
        if (w && (w == this || isAncestorOf(w))) {
            const QRect r = caret.rect.translated(owner->client.topLeft());
            return QRectF(QRect(w->mapTo(this, r.topLeft()), r.size()));
        }
    }
    return QWidget::inputMethodQuery(query);
}

namespace {

constexpr QEvent::Type kPostedMessage = kPostedMessageEvent;
const QEvent::Type kPaint = QEvent::Type(QEvent::User + 0x102);

struct PostedMessage : QEvent
{
    PostedMessage(HWND h, UINT m, WPARAM w, LPARAM l)
        : QEvent(kPostedMessage), hwnd(h), msg(m), wParam(w), lParam(l)
    {
    }
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

} // namespace

Dispatcher& Dispatcher::instance()
{
    // Never torn down: posted events may still name it while the application shuts down.
    static Dispatcher* d = [] {
        auto* created = new Dispatcher;
        // Messages posted by a worker thread that came first are still handled on the UI thread.
        if (auto* app = QCoreApplication::instance())
            created->moveToThread(app->thread());
        return created;
    }();
    return *d;
}

void Dispatcher::post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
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
        if (live(m->hwnd)) // a window gone meanwhile gets nothing
            SendMessage(m->hwnd, m->msg, m->wParam, m->lParam);
    } else if (e->type() == kPaint) {
        paintRequested_ = false;
        paintPendingWindows();
    }
}

} // namespace plat::detail

// Focus, activation, capture, cursor and caret state.
#include "platform/graphics/Paint.h"
#include "platform/windows/Hooks.h"
#include "platform/windows/Ime.h"
#include "platform/windows/Input.h"
#include "platform/windows/InputState.h"
#include "platform/windows/WindowImpl.h"
#include "platform/windows/WindowWidget.h"

#include <QCursor>
#include <QGuiApplication>
#include <QInputMethod>

namespace plat {

using detail::live;

namespace detail {

InputState& inputState()
{
    static InputState s;
    return s;
}

bool realDisplay()
{
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}

namespace {

// The latest window active before `leaving` that can take the activation: a visible, enabled
// top-level window that is no tool window.
HWND previouslyActive(HWND leaving)
{
    auto& history = inputState().activated;
    std::erase_if(history, [](HWND h) { return !live(h); });
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
        HWND h = *it;
        if (h == leaving || !IsWindowVisible(h) || !IsWindowEnabled(h) || IsIconic(h) ||
            (GetWindowLong(h, GWL_EXSTYLE) & WS_EX_TOOLWINDOW))
            continue;
        return h;
    }
    return nullptr;
}

} // namespace

void forgetInputOf(HWND w)
{
    InputState& s = inputState();
    auto inTree = [&](HWND h) { return h && (h == w || IsChild(w, h)); };
    if (inTree(s.capture)) {
        HWND old = s.capture;
        s.capture = nullptr;
        SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    }
    if (inTree(s.focus)) {
        HWND old = s.focus;
        s.focus = nullptr;
        SendMessage(old, WM_KILLFOCUS, 0, 0);
    }
    if (inTree(s.tracked))
        s.tracked = nullptr;
    if (inTree(s.hoverTracked))
        cancelHover();
    if (inTree(s.hover))
        s.hover = nullptr;
    if (inTree(s.caret.owner))
        s.caret = CaretState{};
    if (s.active == w) {
        s.active = nullptr;
        SendMessage(w, WM_NCACTIVATE, FALSE, 0);
        SendMessage(w, WM_ACTIVATE, WA_INACTIVE, 0);
        // Activation returns to the owner, as when a dialog closes; without one, to the window
        // active before it, so that the keys keep a window to go to.
        HWND next = nullptr;
        if (Window* ww = live(w))
            if (HWND o = ww->owner; o && IsWindowVisible(o) && IsWindowEnabled(o))
                next = o;
        if (!next)
            next = previouslyActive(w);
        if (next)
            SetActiveWindow(next);
    }
}

} // namespace detail

using detail::inputState;

HWND GetFocus()
{
    return detail::liveHandle(inputState().focus);
}

HWND GetActiveWindow()
{
    return detail::liveHandle(inputState().active);
}

HWND GetCapture()
{
    return detail::liveHandle(inputState().capture);
}

namespace {

// An activation the desktop reported is not asked of it again (askDesktop false): with other
// requests still on their way, the echo would be answered by another report, and the windows
// would take the keyboard from each other without end.
void activate(HWND root, WORD how, bool askDesktop = true)
{
    auto& s = inputState();
    HWND old = detail::liveHandle(s.active);
    if (old == root)
        return;
    // The focus leaves with the activation; a newly active window sets its own.
    if (HWND f = detail::liveHandle(s.focus); f && old && (f == old || IsChild(old, f))) {
        s.focus = nullptr;
        SendMessage(f, WM_KILLFOCUS, 0, 0);
    }
    if (old) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        if (live(old))
            SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(root));
    }
    s.active = root;
    if (!root)
        return;
    std::erase(s.activated, root);
    s.activated.push_back(root);
    if (Window* r = live(root); detail::realDisplay() && r && r->widget) {
        // The active window comes to the top: when the desktop's focus lies in a window this one
        // owns, the toolkit only moves the focus and leaves the window beneath the others.
        if (r->widget->isVisible())
            r->widget->raise();
        if (askDesktop)
            detail::askDesktopToActivate(root);
    }
    SendMessage(root, WM_NCACTIVATE, TRUE, 0);
    if (live(root))
        SendMessage(root, WM_ACTIVATE, MAKEWPARAM(how, 0), reinterpret_cast<LPARAM>(old));
}

} // namespace

namespace detail {

void activateByClick(HWND root)
{
    activate(root, WA_CLICKACTIVE);
}

namespace {

// The enabled window a disabled one waits for: of the visible windows it owns, the one active
// last (or, when one of those is disabled in turn, the window that one waits for).
HWND waitedFor(HWND root, int depth = 0)
{
    if (depth > 16)
        return nullptr;
    const auto& history = inputState().activated;
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
        const Window* o = live(*it);
        if (!o || o->owner != root || !IsWindowVisible(*it))
            continue;
        return IsWindowEnabled(*it) ? *it : waitedFor(*it, depth + 1);
    }
    return nullptr;
}

// The innermost modal dialog whose loop runs, when it shows and takes input: what the program
// waits for, whatever window it belongs to. Null when none.
HWND innermostModal()
{
    const auto& loops = inputState().modalDialogs;
    for (auto it = loops.rbegin(); it != loops.rend(); ++it)
        if (live(*it))
            return IsWindowVisible(*it) && IsWindowEnabled(*it) ? *it : nullptr;
    return nullptr;
}

// The box or dialog the program waits for that the window clicked does not own (one disabled for
// the time of another window's question): the one active last of the visible, enabled windows
// whose owner is disabled.
HWND waitingWindow()
{
    const auto& history = inputState().activated;
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
        const Window* w = live(*it);
        if (w && w->owner && IsWindowVisible(*it) && IsWindowEnabled(*it) && !IsWindowEnabled(w->owner))
            return *it;
    }
    return nullptr;
}

} // namespace

void askDesktopToActivate(HWND root)
{
    const Window* w = live(root);
    if (!w || !w->widget)
        return;
    // The desktop answers only a change.
    if (!w->widget->isActiveWindow()) {
        auto& s = inputState();
        s.asked = root;
        s.askedClock.start();
    }
    w->widget->activateWindow();
}

void desktopActivated(HWND root)
{
    const Window* w = live(root);
    if (!w || w->parent || !realDisplay())
        return;
    auto& s = inputState();
    if (!(w->style & WS_DISABLED)) {
        // The desktop answers the program's requests in turn: one for a window asked for before
        // the latest is stale, and following it would take the keyboard back from the newer one.
        // A desktop that never answers does not hold the user's choices off for long.
        const bool stale = s.asked && s.asked != root && live(s.asked) && s.askedClock.elapsed() < 1000;
        if (s.asked == root)
            s.asked = nullptr;
        if (!stale && !(w->exStyle & WS_EX_NOACTIVATE) && IsWindowVisible(root) &&
            liveHandle(s.active) != root)
            activate(root, WA_ACTIVE, false);
        return;
    }
    // Not a window the disabled one owns first: a palette or another window it owns takes input
    // while a dialog of another window holds the program, and would hide that dialog.
    HWND waited = innermostModal();
    if (!waited)
        waited = waitedFor(root);
    if (!waited)
        waited = waitingWindow();
    if (const Window* popup = live(waited); popup && popup->widget) {
        if (GetActiveWindow() != popup->handle)
            SetActiveWindow(popup->handle);
        askDesktopToActivate(popup->handle);
    }
}

} // namespace detail

HWND SetActiveWindow(HWND hwnd)
{
    HWND old = GetActiveWindow();
    if (hwnd && !live(hwnd))
        return nullptr;
    activate(hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr, WA_ACTIVE);
    return old;
}

HWND SetFocus(HWND hwnd)
{
    auto& s = inputState();
    HWND old = detail::liveHandle(s.focus);
    HWND w = detail::liveHandle(hwnd);
    if (hwnd && !w)
        return nullptr;
    if (w == old)
        return old;
    // A composition in progress goes to the window it was typed into, before that loses the focus.
    detail::completeComposition();
    if (hwnd && !live(w))
        return nullptr;
    old = detail::liveHandle(s.focus);
    if (w == old)
        return old;
    if (w) {
        HWND root = GetAncestor(w, GA_ROOT);
        if (detail::liveHandle(s.active) != root) {
            activate(root, WA_ACTIVE);
            if (!live(w))
                return nullptr;
            old = detail::liveHandle(s.focus);
            if (old == w)
                return old;
        }
    }
    if (CallCbtHooks(HCBT_SETFOCUS, reinterpret_cast<WPARAM>(w), reinterpret_cast<LPARAM>(old)))
        return nullptr;
    // A hook may have destroyed the window or moved the focus itself.
    if (hwnd && !live(w))
        return nullptr;
    old = detail::liveHandle(s.focus);
    if (w == old)
        return old;
    s.focus = w;
    detail::syncInputMethod();
    if (old)
        SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(w), 0);
    if (w && live(w) && s.focus == w)
        SendMessage(w, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND SetCapture(HWND hwnd)
{
    auto& s = inputState();
    HWND old = detail::liveHandle(s.capture);
    HWND w = detail::liveHandle(hwnd);
    if (!w || w == old)
        return old;
    s.capture = w;
    if (old)
        SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(w));
    return old;
}

BOOL ReleaseCapture()
{
    auto& s = inputState();
    HWND old = detail::liveHandle(s.capture);
    s.capture = nullptr;
    if (old) {
        SendMessage(old, WM_CAPTURECHANGED, 0, 0);
        detail::checkLeave();
    }
    return TRUE;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme)
{
    if (!tme || tme->cbSize != sizeof(TRACKMOUSEEVENT))
        return FALSE;
    auto& s = inputState();
    if (tme->dwFlags & TME_QUERY) {
        HWND leave = detail::liveHandle(s.tracked);
        HWND hover = detail::liveHandle(s.hoverTracked);
        tme->hwndTrack = leave ? leave : hover;
        tme->dwFlags = (leave ? TME_LEAVE : 0) | (hover && hover == tme->hwndTrack ? TME_HOVER : 0);
        tme->dwHoverTime = (tme->dwFlags & TME_HOVER) ? s.hoverTime : 0;
        return TRUE;
    }
    if (!(tme->dwFlags & (TME_LEAVE | TME_HOVER)))
        return TRUE;
    HWND w = detail::liveHandle(tme->hwndTrack);
    if (!w)
        return FALSE;
    if (tme->dwFlags & TME_CANCEL) {
        if ((tme->dwFlags & TME_LEAVE) && s.tracked == w)
            s.tracked = nullptr;
        if ((tme->dwFlags & TME_HOVER) && s.hoverTracked == w)
            detail::cancelHover();
        return TRUE;
    }
    const bool over = detail::liveHandle(s.hover) == w || detail::liveHandle(s.capture) == w;
    if (tme->dwFlags & TME_LEAVE) {
        if (detail::liveHandle(s.hover) != w)
            PostMessage(w, WM_MOUSELEAVE, 0, 0);
        else
            s.tracked = w;
    }
    if ((tme->dwFlags & TME_HOVER) && over)
        detail::armHover(w, tme->dwHoverTime);
    return TRUE;
}

BOOL GetCursorPos(POINT* p)
{
    if (!p)
        return FALSE;
    *p = inputState().cursorPos;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    inputState().cursorPos = POINT{x, y};
    return TRUE;
}

LPCWSTR cursorId(int id)
{
    return reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(id));
}

HCURSOR LoadCursor(HINSTANCE, LPCWSTR id)
{
    static const Cursor arrow{Qt::ArrowCursor}, ibeam{Qt::IBeamCursor}, wait{Qt::WaitCursor},
        cross{Qt::CrossCursor}, we{Qt::SizeHorCursor}, ns{Qt::SizeVerCursor}, all{Qt::SizeAllCursor},
        no{Qt::ForbiddenCursor}, hand{Qt::PointingHandCursor};
    switch (reinterpret_cast<std::uintptr_t>(id)) {
    case 32512:
        return &arrow;
    case 32513:
        return &ibeam;
    case 32514:
        return &wait;
    case 32515:
        return &cross;
    case 32644:
        return &we;
    case 32645:
        return &ns;
    case 32646:
        return &all;
    case 32648:
        return &no;
    case 32649:
        return &hand;
    default:
        return nullptr;
    }
}

HCURSOR SetCursor(HCURSOR cursor)
{
    auto& s = inputState();
    HCURSOR old = s.cursor;
    s.cursor = cursor;
    if (Window* h = live(s.hover); h && h->widget)
        h->widget->setCursor(cursor ? Qt::CursorShape(cursor->shape) : Qt::BlankCursor);
    return old;
}

HCURSOR GetCursor()
{
    return inputState().cursor;
}

// ---- caret ----

namespace {

// The caret is drawn over the surface when the screen shows the owner. The input method's
// window stays beside it.
void repaintCaret(HWND owner)
{
    if (Window* w = live(owner))
        detail::updateOnScreen(w, QRect(QPoint(0, 0), w->rect.size()));
    if (owner == inputState().focus)
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

} // namespace

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height)
{
    if (!live(hwnd))
        return FALSE;
    DestroyCaret();
    auto& c = inputState().caret;
    c.owner = hwnd;
    c.rect = QRect(0, 0, std::max(1, width), std::max(1, height));
    c.hideCount = 1;
    return TRUE;
}

BOOL DestroyCaret()
{
    auto& c = inputState().caret;
    if (!c.owner)
        return FALSE;
    HWND owner = c.owner;
    c = CaretState{};
    repaintCaret(owner);
    return TRUE;
}

BOOL SetCaretPos(int x, int y)
{
    auto& c = inputState().caret;
    if (!c.owner)
        return FALSE;
    c.rect.moveTo(x, y);
    repaintCaret(c.owner);
    return TRUE;
}

BOOL GetCaretPos(POINT* p)
{
    const auto& c = inputState().caret;
    if (!p || !c.owner)
        return FALSE;
    *p = POINT{c.rect.left(), c.rect.top()};
    return TRUE;
}

BOOL ShowCaret(HWND hwnd)
{
    auto& c = inputState().caret;
    if (!c.owner || (hwnd && hwnd != c.owner) || c.hideCount == 0)
        return FALSE;
    --c.hideCount;
    repaintCaret(c.owner);
    return TRUE;
}

BOOL HideCaret(HWND hwnd)
{
    auto& c = inputState().caret;
    if (!c.owner || (hwnd && hwnd != c.owner))
        return FALSE;
    ++c.hideCount;
    repaintCaret(c.owner);
    return TRUE;
}

CaretState caretState()
{
    return inputState().caret;
}

} // namespace plat

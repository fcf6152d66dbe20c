// Routing of mouse and keyboard input to window messages.
#include "platform/windows/Input.h"

#include "platform/graphics/SysColors.h"
#include "platform/windows/Hooks.h"
#include "platform/windows/InputState.h"
#include "platform/windows/Timer.h"
#include "platform/windows/WindowImpl.h"

#include <cstdlib>

namespace plat {

using detail::inputState;
using detail::live;

// The down bit moves from 0x80 to 0x8000, the sign bit of the result: a stored 0x81 gives 0x8001,
// so a key that is down reads as negative.
short GetKeyState(int vk)
{
    if (vk < 0 || vk > 255)
        return 0;
    const std::uint8_t k = inputState().keys[std::size_t(vk)];
    return short(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

namespace {

QRect screenRect(const Window* w)
{
    return QRect(detail::screenOrigin(w), w->rect.size());
}

bool shown(const Window* w)
{
    return w->style & WS_VISIBLE;
}

bool inside(const Window* w, const QPoint& screen)
{
    const QRect r = screenRect(w);
    // The shape's region is relative to the window's top left corner, hence the subtraction.
    return r.contains(screen) && (!w->shape || w->shape->qregion().contains(screen - r.topLeft()));
}

struct Hit
{
    Window* window = nullptr; // null: every window there let the point through
    LRESULT code = HTNOWHERE;
};

// The window that takes a point inside `w`. Children are in z-order, the first on top, and
// come before `w`; a window answering HTTRANSPARENT leaves the point to the windows beneath it.
// A disabled child leaves the point to its parent.
Hit hitIn(Window* w, const QPoint& screen)
{
    // The client area in screen coordinates. Children are searched only within it; a point on the
    // frame goes straight to the window's own hit test.
    const QRect client(detail::screenOrigin(w) + w->client.topLeft(), w->client.size());
    if (client.contains(screen)) {
        // Iterates over a copy, since a child's WM_NCHITTEST handler may change the list; the live
        // check then skips windows destroyed meanwhile.
        for (Window* cw : std::vector<Window*>(w->children)) {
            if (!live(cw->handle) || !shown(cw) || !inside(cw, screen))
                continue;
            // Leaves the loop rather than skipping the child, so siblings beneath a disabled child
            // are not asked either.
            if (cw->style & WS_DISABLED)
                break;
            const Hit h = hitIn(cw, screen);
            if (!live(w->handle))
                return {};
            if (h.window)
                return h;
        }
    }
    const LRESULT code =
        SendMessage(w->handle, WM_NCHITTEST, 0, MAKELPARAM(WORD(screen.x()), WORD(screen.y())));
    if (code == HTTRANSPARENT || !live(w->handle))
        return {};
    return {w, code};
}

Hit hitTopLevel(const QPoint& screen)
{
    const auto all = detail::liveWindows();
    // Later windows lie above earlier ones; topmost windows above all.
    for (int pass = 0; pass < 2; ++pass)
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            Window* w = *it;
            // The first pass takes only topmost windows and the second only the others, each from
            // the newest down.
            if (!live(w->handle) || w->parent || !shown(w) || bool(w->exStyle & WS_EX_TOPMOST) != (pass == 0))
                continue;
            if (inside(w, screen))
                if (const Hit h = hitIn(w, screen); h.window)
                    return h;
        }
    return {};
}

// Reads the recorded key state, so routeMouse must call setKey first: a left press then carries
// MK_LBUTTON and its release does not.
WPARAM mouseKeys()
{
    const auto& k = inputState().keys;
    WPARAM mk = 0;
    if (k[VK_LBUTTON] & 0x80)
        mk |= MK_LBUTTON;
    if (k[VK_RBUTTON] & 0x80)
        mk |= MK_RBUTTON;
    if (k[VK_MBUTTON] & 0x80)
        mk |= MK_MBUTTON;
    if (k[VK_SHIFT] & 0x80)
        mk |= MK_SHIFT;
    if (k[VK_CONTROL] & 0x80)
        mk |= MK_CONTROL;
    return mk;
}

UINT buttonVk(MouseButton b)
{
    switch (b) {
    case MouseButton::Left:
        return VK_LBUTTON;
    case MouseButton::Right:
        return VK_RBUTTON;
    case MouseButton::Middle:
        return VK_MBUTTON;
    default:
        return 0;
    }
}

UINT clientMessage(MouseAction a, MouseButton b)
{
    if (a == MouseAction::Move || b == MouseButton::None)
        return WM_MOUSEMOVE;
    const UINT base = b == MouseButton::Left    ? WM_LBUTTONDOWN
                      : b == MouseButton::Right ? WM_RBUTTONDOWN
                                                : WM_MBUTTONDOWN;
    // Press, release and double click are consecutive numbers for each button: for the middle one
    // 0x207, 0x208 and 0x209.
    return base + (a == MouseAction::Press ? 0 : a == MouseAction::Release ? 1 : 2);
}

// Non-client messages keep the client message's offset from WM_MOUSEMOVE.
UINT nonClientMessage(UINT clientMsg)
{
    // For example WM_RBUTTONDOWN, 0x204, is 4 above WM_MOUSEMOVE and becomes WM_NCRBUTTONDOWN,
    // 0xA4.
    return clientMsg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
}

void setKey(UINT vk, bool down)
{
    auto& k = inputState().keys[vk & 0xFF];
    // The toggle bit flips only on the change from up to down, so auto-repeat leaves it alone.
    // From 0x00, a press gives 0x81, a repeat 0x81, the release 0x01 and the next press 0x80.
    if (down && !(k & 0x80))
        k ^= 0x01;
    k = std::uint8_t(down ? (k | 0x80) : (k & ~0x80));
}

} // namespace

HWND WindowFromPoint(POINT p)
{
    const detail::KeepWindows keep; // hit-testing asks the windows
    return detail::handleOf(hitTopLevel(QPoint(p.x, p.y)).window);
}

namespace {

void hoverTimeUp(HWND, UINT, UINT_PTR id, DWORD)
{
    auto& s = inputState();
    KillTimer(nullptr, id);
    // A timer that is not the current one belongs to an earlier arming and must not report.
    if (id != s.hoverTimer)
        return;
    // The state is cleared before the message goes out, so that its handler can arm a new hover.
    s.hoverTimer = 0;
    HWND w = detail::liveHandle(s.hoverTracked);
    s.hoverTracked = nullptr; // one report per arming
    if (!w)
        return;
    POINT p = s.cursorPos;
    ScreenToClient(w, &p);
    SendMessage(w, WM_MOUSEHOVER, mouseKeys(), MAKELPARAM(WORD(p.x), WORD(p.y)));
}

UINT systemValue(UINT action)
{
    UINT v = 0;
    SystemParametersInfo(action, 0, &v, 0);
    return v;
}

// The time runs again from where the cursor is.
void restartHover()
{
    auto& s = inputState();
    if (s.hoverTimer)
        KillTimer(nullptr, s.hoverTimer);
    s.hoverAnchor = s.cursorPos;
    s.hoverTimer = SetTimer(nullptr, 0, s.hoverTime, hoverTimeUp);
}

// Leaving the window cancels the hover; moving out of the hover rectangle starts it again.
void checkHover()
{
    auto& s = inputState();
    HWND t = detail::liveHandle(s.hoverTracked);
    if (!t) {
        detail::cancelHover();
        return;
    }
    // A window holding the capture counts as still hovered even when the cursor is outside it.
    if (t != detail::liveHandle(s.hover) && t != detail::liveHandle(s.capture)) {
        detail::cancelHover();
        return;
    }
    // Half the size applies to each side of the anchor: with a width of 4, a move of 2 keeps the
    // time running and a move of 3 restarts it.
    if (std::abs(s.cursorPos.x - s.hoverAnchor.x) > int(systemValue(SPI_GETMOUSEHOVERWIDTH)) / 2 ||
        std::abs(s.cursorPos.y - s.hoverAnchor.y) > int(systemValue(SPI_GETMOUSEHOVERHEIGHT)) / 2)
        restartHover();
}

} // namespace

namespace detail {

// One window is tracked at a time; arming replaces the previous one, and restartHover stops its
// timer.
void armHover(HWND w, DWORD time)
{
    auto& s = inputState();
    s.hoverTracked = w;
    s.hoverTime = time == HOVER_DEFAULT ? systemValue(SPI_GETMOUSEHOVERTIME) : time;
    restartHover();
}

void cancelHover()
{
    auto& s = inputState();
    s.hoverTracked = nullptr;
    if (s.hoverTimer)
        KillTimer(nullptr, s.hoverTimer);
    s.hoverTimer = 0;
}

void checkLeave()
{
    auto& s = inputState();
    HWND t = detail::liveHandle(s.tracked);
    if (!t) {
        s.tracked = nullptr;
        return;
    }
    if (t == detail::liveHandle(s.hover) || t == detail::liveHandle(s.capture))
        return;
    // Cleared before sending, so one arming gives one message and the handler may arm again.
    s.tracked = nullptr;
    SendMessage(t, WM_MOUSELEAVE, 0, 0);
}

} // namespace detail

// Records cursor and button, finds the window hit, settles leave and hover, and then picks the
// target. The capture window gets the message directly; any other target is first asked about
// cursor and activation, and each of those messages can end the routing.
void routeMouse(HWND root, MouseAction action, MouseButton button, POINT screen)
{
    const detail::KeepWindows keep;
    auto& s = inputState();
    const QPoint q(screen.x, screen.y);
    s.cursorPos = screen;
    // A double click counts as a press here, since only a release marks the button as up.
    if (const UINT vk = buttonVk(button); vk && action != MouseAction::Move)
        setKey(vk, action != MouseAction::Release);

    Hit found;
    // A root that is given but no longer live finds nothing; the search over all top-level windows
    // is only for a null root.
    if (Window* r = live(root)) {
        if (shown(r) && inside(r, q))
            found = hitIn(r, q);
    } else if (!root) {
        found = hitTopLevel(q);
    }
    Window* hit = found.window;
    LRESULT code = found.code;
    const LPARAM screenParam = MAKELPARAM(WORD(screen.x), WORD(screen.y));
    if (hit && !live(hit->handle))
        hit = nullptr;
    // Must be stored before the two checks, which compare the tracked windows with it.
    s.hover = detail::handleOf(hit);
    detail::checkLeave();
    checkHover();

    const UINT clientMsg = clientMessage(action, button);
    // Read after checkLeave, whose WM_MOUSELEAVE handler may take or release the capture.
    Window* target = live(s.capture);
    if (target) {
        // Forces client coordinates wherever the point is, so they can be negative: with the
        // client area at (100, 100), the point (90, 120) arrives as (-10, 20).
        code = HTCLIENT;
    } else {
        target = hit;
        if (!target || code == HTNOWHERE || code == HTERROR)
            return;
        const HWND top = GetAncestor(target->handle, GA_ROOT);
        // A disabled top-level window stops the event for all its descendants, before even
        // WM_SETCURSOR is sent.
        if (Window* t = live(top); !t || (t->style & WS_DISABLED))
            return;
        SendMessage(target->handle, WM_SETCURSOR, reinterpret_cast<WPARAM>(target->handle),
                    MAKELPARAM(WORD(code), WORD(clientMsg)));
        if (!live(target->handle))
            return;
        if ((action == MouseAction::Press || action == MouseAction::DoubleClick) &&
            detail::liveHandle(s.active) != top) {
            const LRESULT ma = SendMessage(target->handle, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                           MAKELPARAM(WORD(code), WORD(clientMsg)));
            if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT)
                detail::activateByClick(top);
            // The two eating answers drop the click itself, with or without activation. Activating
            // runs handlers too, so the target is checked once more.
            if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT || !live(target->handle))
                return;
        }
    }

    UINT msg = clientMsg;
    if (code == HTCLIENT) {
        // Classes that do not ask for double clicks see a second press.
        if (action == MouseAction::DoubleClick && !(target->cls->style & CS_DBLCLKS))
            msg = clientMsg - 2;
        const QPoint c = q - detail::screenOrigin(target) - target->client.topLeft();
        SendMessage(target->handle, msg, mouseKeys(), MAKELPARAM(WORD(c.x()), WORD(c.y())));
    } else {
        SendMessage(target->handle, nonClientMessage(clientMsg), WPARAM(code), screenParam);
    }
}

void routeMouseExit()
{
    // With no window hovered, checkLeave reports to the tracked window unless that one holds the
    // capture.
    inputState().hover = nullptr;
    detail::checkLeave();
    checkHover();
}

void routeWheel(POINT screen, int delta)
{
    auto& s = inputState();
    s.cursorPos = screen;
    HWND target = detail::liveHandle(s.focus);
    if (!target)
        target = detail::liveHandle(s.active);
    if (!target)
        return;
    // The point stays in screen coordinates, unlike that of client button messages. The delta
    // keeps its sign in 16 bits: -120 is packed as 0xFF88.
    SendMessage(target, WM_MOUSEWHEEL, MAKEWPARAM(WORD(mouseKeys()), WORD(short(delta))),
                MAKELPARAM(WORD(screen.x), WORD(screen.y)));
}

namespace {

void dispatch(MSG& m)
{
    if (!detail::translateMessage(m))
        SendMessage(m.hwnd, m.message, m.wParam, m.lParam);
}

} // namespace

void routeKey(UINT vk, bool down, const QString& text)
{
    auto& s = inputState();
    // Has to be read before setKey changes the state; it becomes bit 30 of lParam below.
    const bool wasDown = s.keys[vk & 0xFF] & 0x80;
    setKey(vk, down);
    const bool alt = s.keys[VK_MENU] & 0x80;
    const bool ctrl = s.keys[VK_CONTROL] & 0x80;
    // Alt with another key is a system key, but Ctrl+Alt is not. VK_MENU is named separately
    // because setKey has already cleared alt when Alt itself is released.
    bool sys = (alt && !ctrl) || vk == VK_F10 || (vk == VK_MENU && !ctrl);
    HWND target = detail::liveHandle(s.focus);
    if (!target) {
        // Without a focus the active window gets the keys as system keys.
        target = detail::liveHandle(s.active);
        sys = true;
    }
    MSG m;
    m.hwnd = target;
    m.message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    m.wParam = vk;
    // The low bit is a repeat count of 1; bit 29 means Alt is down, bit 30 that the key was
    // already down, bit 31 a release. Without Alt, a first press gives 0x00000001, a repeat
    // 0x40000001 and the release 0xC0000001.
    m.lParam = LPARAM(1 | (alt ? (1u << 29) : 0) | (wasDown ? (1u << 30) : 0) | (down ? 0 : (1u << 31)));
    m.pt = s.cursorPos;
    // Runs before the check for a target, so translators also see keys with a null hwnd.
    if (detail::translateMessage(m))
        return; // consumed: no characters either
    if (!target)
        return; // nobody to tell, unless a translator (an open menu) took it
    SendMessage(m.hwnd, m.message, m.wParam, m.lParam);
    if (!down || text.isEmpty())
        return;
    for (QChar ch : text) {
        // The copy keeps the window chosen before the key message, so the characters still go
        // there if its handler moved the focus.
        MSG c = m;
        c.message = sys ? WM_SYSCHAR : WM_CHAR;
        c.wParam = ch.unicode();
        c.lParam = m.lParam;
        if (!live(c.hwnd))
            return;
        dispatch(c);
    }
}

void routeChars(const QString& text)
{
    for (QChar ch : text) {
        // Looked up for each character, so the rest of the text follows a focus that moves midway
        // and is dropped once there is none. A character outside the basic plane arrives as two
        // messages, one per UTF-16 unit.
        HWND target = detail::liveHandle(inputState().focus);
        if (!target)
            return;
        MSG c;
        c.hwnd = target;
        c.message = WM_CHAR;
        c.wParam = ch.unicode();
        c.lParam = 1;
        dispatch(c);
    }
}

} // namespace plat

// The frame of a top-level window: its parts, how they look active and inactive, what a press
// on each does, the system menu and the system commands, minimising and maximising.
#include "platform/graphics/Edges.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/menus/Menu.h"
#include "platform/system/Resources.h"
#include "platform/windows/Input.h"
#include "platform/windows/InputState.h"
#include "platform/windows/WindowImpl.h"
#include "platform/windows/WindowWidget.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

namespace plat {

using detail::live;

namespace {

// All bits of WS_CAPTION must be set; WS_BORDER alone makes no caption.
bool hasCaption(const Window* w)
{
    return (w->style & WS_CAPTION) == WS_CAPTION;
}

bool toolWindow(const Window* w)
{
    return w->exStyle & WS_EX_TOOLWINDOW;
}

// The parts of the frame in window coordinates; an empty rectangle for a part the styles leave out.
struct FrameParts
{
    QRect caption;
    QRect sysMenu, minimize, maximize, close;
    int sizing = 0; // the width of the sizing border; 0: the frame does not size
};

// Hit-testing, drawing and the place of the system menu all use these rectangles, so a change here
// moves what is seen and what is clicked together. Each early return leaves the remaining parts
// empty, which callers take as absent.
FrameParts frameParts(const Window* w)
{
    FrameParts f;
    const int b = detail::frameBorder(w->style, w->exStyle);
    // A maximised window or a child does not size, yet its border width still counts in the
    // caption's position below.
    if ((w->style & WS_THICKFRAME) && !(w->style & (WS_MAXIMIZE | WS_CHILD)))
        f.sizing = b;
    if (!hasCaption(w))
        return f;
    const int h = GetSystemMetrics(toolWindow(w) ? SM_CYSMCAPTION : SM_CYCAPTION);
    // With width 300, border 4 and h 19 the caption is 292 by 18 at (4, 4). The buttons are then
    // 16 by 14 at y 6: close at x 278, maximise at 260, minimise at 244. The row left over under
    // the caption is filled by drawCaption.
    f.caption = QRect(b, b, std::max(0, w->rect.width() - 2 * b), h - 1);
    if (!(w->style & WS_SYSMENU))
        return f;
    const int bh = h - 5, bw = bh + 2, top = f.caption.top() + 2;
    f.close = QRect(f.caption.left() + f.caption.width() - 2 - bw, top, bw, bh);
    // Either box style gives room to both buttons; the one whose style is missing is drawn
    // inactive and ignores presses, see buttonUsable.
    if (!toolWindow(w) && (w->style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))) {
        f.maximize = QRect(f.close.left() - 2 - bw, top, bw, bh);
        f.minimize = QRect(f.maximize.left() - bw, top, bw, bh);
    }
    if (!toolWindow(w) && !(w->exStyle & WS_EX_DLGMODALFRAME))
        f.sysMenu = QRect(f.caption.left() + 1, f.caption.top() + 1, h - 3, h - 3);
    return f;
}

bool classForbidsClosing(const Window* w)
{
    return w->cls && (w->cls->style & CS_NOCLOSE);
}

// A system command the system menu holds and does not gray; without a system menu yet, every one
// the class allows.
bool commandAllowed(Window* w, WPARAM command)
{
    if (command == SC_CLOSE && classForbidsClosing(w))
        return false;
    if (!w->systemMenu || !IsMenu(w->systemMenu))
        return true;
    const UINT state = GetMenuState(w->systemMenu, UINT(command), MF_BYCOMMAND);
    // GetMenuState answers -1 for an item that is not there, so a removed command is refused just
    // like a grayed one.
    return state != UINT(-1) && !(state & (MF_GRAYED | MF_DISABLED));
}

// Stricter than the sizing border in frameParts on one point: a minimised window is refused too.
bool sizable(const Window* w)
{
    return (w->style & WS_THICKFRAME) && !(w->style & (WS_MAXIMIZE | WS_MINIMIZE));
}

// The items of the system menu follow the window's state each time it opens, whatever a
// handler of the menu did to them before.
void updateSystemMenu(Window* w)
{
    HMENU m = GetSystemMenu(w->handle, FALSE);
    const bool maximized = w->style & WS_MAXIMIZE, minimized = w->style & WS_MINIMIZE;
    const bool normal = !maximized && !minimized;
    auto enable = [&](WPARAM command, bool on) {
        EnableMenuItem(m, UINT(command), on ? MF_ENABLED : MF_GRAYED);
    };
    enable(SC_RESTORE, !normal);
    enable(SC_MOVE, normal);
    enable(SC_SIZE, normal && sizable(w));
    enable(SC_MINIMIZE, (w->style & WS_MINIMIZEBOX) && !minimized);
    enable(SC_MAXIMIZE, (w->style & WS_MAXIMIZEBOX) && (minimized || !maximized));
    enable(SC_CLOSE, !classForbidsClosing(w));
}

void showSystemMenu(Window* w, POINT at)
{
    if (!(w->style & WS_SYSMENU))
        return;
    updateSystemMenu(w);
    // TPM_RETURNCMD makes the call return the chosen command, 0 when the menu is dismissed. Other
    // messages run while the menu is open, so the window is looked up again before the command is
    // sent.
    const UINT command =
        TrackPopupMenu(GetSystemMenu(w->handle, FALSE), TPM_RETURNCMD, at.x, at.y, 0, w->handle, nullptr);
    if (command && live(w->handle))
        SendMessage(w->handle, WM_SYSCOMMAND, command, MAKELPARAM(WORD(at.x), WORD(at.y)));
}

// The system menu opened from the keyboard or the icon drops below the caption's left end.
POINT belowSystemIcon(Window* w)
{
    const FrameParts f = frameParts(w);
    const QPoint o = detail::screenOrigin(w);
    return POINT{o.x() + f.caption.left(), o.y() + f.caption.top() + f.caption.height() + 1};
}

// Takes window coordinates. The order decides overlaps: the client area wins, then the scroll bars
// beside it, the sizing border, the buttons and icon, and last the caption they lie on. What
// remains is plain border.
LRESULT hitTest(Window* w, QPoint p)
{
    if (!QRect(QPoint(0, 0), w->rect.size()).contains(p))
        return HTNOWHERE;
    if (w->client.contains(p))
        return HTCLIENT;
    // QRect's right() and bottom() are the last pixels inside, so a greater value is already past
    // the client area.
    if (w->vscroll.shown && p.x() > w->client.right() && p.y() >= w->client.top() &&
        p.y() <= w->client.bottom())
        return HTVSCROLL;
    if (w->hscroll.shown && p.y() > w->client.bottom() && p.x() >= w->client.left() &&
        p.x() <= w->client.right())
        return HTHSCROLL;
    const FrameParts f = frameParts(w);
    if (f.sizing) {
        // A corner reaches further along the edges than the border is thick, which makes it easier
        // to grab. With border 4 and caption height 19 it spans 23 pixels: (10, 2) gives
        // HTTOPLEFT, (100, 2) gives HTTOP.
        const int b = f.sizing, corner = GetSystemMetrics(SM_CYCAPTION) + b;
        const int right = w->rect.width() - 1, bottom = w->rect.height() - 1;
        const bool l = p.x()<b, r = p.x()> right - b, t = p.y()<b, d = p.y()> bottom - b;
        // Only points on the border itself count; one that is near a corner but further inside
        // goes on to the buttons and caption.
        if (l || r || t || d) {
            const bool nearL = p.x()<corner, nearR = p.x()> right - corner;
            const bool nearT = p.y()<corner, nearD = p.y()> bottom - corner;
            if ((t && nearL) || (l && nearT))
                return HTTOPLEFT;
            if ((t && nearR) || (r && nearT))
                return HTTOPRIGHT;
            if ((d && nearL) || (l && nearD))
                return HTBOTTOMLEFT;
            if ((d && nearR) || (r && nearD))
                return HTBOTTOMRIGHT;
            return l ? HTLEFT : r ? HTRIGHT : t ? HTTOP : HTBOTTOM;
        }
    }
    if (f.close.contains(p))
        return HTCLOSE;
    if (f.maximize.contains(p))
        return HTMAXBUTTON;
    if (f.minimize.contains(p))
        return HTMINBUTTON;
    if (f.sysMenu.contains(p))
        return HTSYSMENU;
    if (f.caption.contains(p))
        return HTCAPTION;
    return HTBORDER;
}

// Closing depends on the class and the system menu, the other two buttons on the window's style.
// Both the drawing and the press ask here, so a button that looks inactive does not react.
bool buttonUsable(Window* w, LRESULT part)
{
    switch (part) {
    case HTCLOSE:
        return commandAllowed(w, SC_CLOSE);
    case HTMINBUTTON:
        return w->style & WS_MINIMIZEBOX;
    case HTMAXBUTTON:
        return w->style & WS_MAXIMIZEBOX;
    default:
        return false;
    }
}

void redrawFrame(Window* w)
{
    // Nothing is painted here; the mark is picked up by the scheduled paint, so several calls in a
    // row are cheap.
    w->frameDirty = true;
    detail::schedulePaint();
}

// A move or size the mouse started on the frame, handed to the window system once the mouse moves
// with the button held. Handed over on the press itself it races the release: a quick click, or
// one the program takes up late, leaves the window manager moving the window, and holding the
// keys, until the next click.
class SystemDragOnMotion : public QObject
{
  public:
    SystemDragOnMotion(HWND hwnd, Qt::Edges edges, LRESULT part, POINT at)
        : hwnd_(hwnd), edges_(edges), part_(part), at_(at)
    {
        // Installed on the application, the filter sees the mouse events of every widget, wherever
        // the pointer goes. The object has no owner and deletes itself in finish(), so it must be
        // created with new.
        QCoreApplication::instance()->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // deleteLater() frees the object only once control is back in the event loop; until then
        // this flag keeps it from starting a second move.
        if (done_)
            return false;
        // A release ends it, and so does a new press, which means the release went elsewhere.
        if (e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::MouseButtonPress ||
            e->type() == QEvent::MouseButtonDblClick) {
            finish();
        } else if (e->type() == QEvent::MouseMove &&
                   (static_cast<QMouseEvent*>(e)->buttons() & Qt::LeftButton)) {
            // The filter is finished before the move starts, so events that arrive during the
            // start cannot start another one.
            finish();
            start();
        }
        // Events are only watched, never swallowed, so widgets get them as usual.
        return false;
    }

  private:
    void finish()
    {
        done_ = true;
        QCoreApplication::instance()->removeEventFilter(this);
        deleteLater();
    }
    void start() const
    {
        Window* w = live(hwnd_);
        QWindow* handle = w && w->widget ? w->widget->windowHandle() : nullptr;
        if (!handle)
            return;
        // No edges stands for a move. Either call returns false when the platform does not support
        // it, which leads to the fallback below.
        const bool started = edges_ ? handle->startSystemResize(edges_) : handle->startSystemMove();
        if (started)
            return;
        // The window system cannot: the frame follows the mouse itself, from where it was pressed.
        QTimer::singleShot(0, [h = hwnd_, part = part_, at = at_] {
            // This object may be deleted by the time the timer fires, so the lambda works on
            // copies. The window and the button are tested again because either may have changed
            // meanwhile.
            if (live(h) && (GetKeyState(VK_LBUTTON) & 0x8000))
                detail::trackFrame(h, part, at);
        });
    }

    HWND hwnd_;
    Qt::Edges edges_;
    LRESULT part_;
    POINT at_;
    bool done_ = false;
};

// Moving and sizing: through the window system when it offers it and the mouse started it.
void moveOrSize(Window* w, WPARAM command, LPARAM lParam)
{
    // Only top-level windows that are not maximised are moved or sized.
    if (w->parent || (w->style & WS_MAXIMIZE))
        return;
    // The high bit of the key state means that the button is down now, which is how a drag is told
    // from a keyboard command.
    const bool byMouse = GetKeyState(VK_LBUTTON) & 0x8000;
    // The low four bits of a size command carry the edge, counted from 1 at HTLEFT. A press on
    // HTBOTTOMRIGHT (17) arrives as 17 - 10 + 1 = 8, and the hit code is won back as 8 + 10 - 1 =
    // 17.
    const WPARAM edge = command & 0x000F;
    const bool move = (command & 0xFFF0) == SC_MOVE;
    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // Without a press, lParam is not relied on for a position, so tracking starts from the cursor.
    if (!byMouse)
        GetCursorPos(&at);
    // From the keyboard a sizing follows the mouse with the bottom right corner.
    const LRESULT part = move                     ? HTCAPTION
                         : edge >= 1 && edge <= 8 ? LRESULT(edge) + HTLEFT - 1
                                                  : HTBOTTOMRIGHT;
    // Handing over needs a held button, a native window, a real display and a known direction.
    // Everything else goes to trackFrame at the end.
    if (byMouse && w->widget && w->widget->windowHandle() && detail::realDisplay() &&
        (move || (edge >= 1 && edge <= 8))) {
        // Indexed by `edge`, in the order of the hit codes from HTLEFT to HTBOTTOMRIGHT; entry 0
        // only fills the gap, as sizes reaching this point have an edge of 1 to 8.
        static const Qt::Edges edges[] = {{},
                                          Qt::LeftEdge,
                                          Qt::RightEdge,
                                          Qt::TopEdge,
                                          Qt::TopEdge | Qt::LeftEdge,
                                          Qt::TopEdge | Qt::RightEdge,
                                          Qt::BottomEdge,
                                          Qt::BottomEdge | Qt::LeftEdge,
                                          Qt::BottomEdge | Qt::RightEdge};
        new SystemDragOnMotion(w->handle, move ? Qt::Edges{} : edges[edge], part, at);
        return;
    }
    detail::trackFrame(w->handle, part, at);
}

LRESULT systemCommand(Window* w, WPARAM wParam, LPARAM lParam)
{
    // The low four bits are cut off before comparing, since moves and sizes carry a direction
    // there.
    const WPARAM command = wParam & 0xFFF0;
    switch (command) {
    case SC_CLOSE:
        // WM_CLOSE is sent instead of destroying the window directly, so its procedure can ask the
        // user or refuse.
        if (commandAllowed(w, SC_CLOSE))
            SendMessage(w->handle, WM_CLOSE);
        return 0;
    case SC_MINIMIZE:
        ShowWindow(w->handle, SW_MINIMIZE);
        return 0;
    case SC_MAXIMIZE:
        ShowWindow(w->handle, SW_MAXIMIZE);
        return 0;
    case SC_RESTORE:
        ShowWindow(w->handle, SW_RESTORE);
        return 0;
    case SC_MOVE:
    case SC_SIZE:
        // The full wParam is passed on, not `command`, because moveOrSize reads the edge from the
        // low bits.
        if (command == SC_MOVE || sizable(w))
            moveOrSize(w, wParam, lParam);
        return 0;
    case SC_MOUSEMENU:
        showSystemMenu(w, belowSystemIcon(w));
        return 0;
    case SC_KEYMENU:
        // Only the space character, sent by the WM_SYSCHAR case for Alt+Space, opens the system
        // menu.
        if (lParam == ' ')
            showSystemMenu(w, belowSystemIcon(w));
        return 0;
    default:
        return 0;
    }
}

// Keyboard messages reach the window with the focus, often a child, while closing and the system
// menu belong to the top-level window.
HWND root(Window* w)
{
    return GetAncestor(w->handle, GA_ROOT);
}

} // namespace

// The menu is created on demand, so the handle may be null in the window until someone asks. Child
// windows have none and get null.
HMENU GetSystemMenu(HWND hwnd, BOOL revert)
{
    Window* w = live(hwnd);
    if (!w || w->parent)
        return nullptr;
    // Dropping the menu is enough to undo changes: the next call builds a fresh one, and until
    // then commandAllowed asks only the class.
    if (revert && w->systemMenu) {
        DestroyMenu(w->systemMenu);
        w->systemMenu = nullptr;
        redrawFrame(w);
        return nullptr;
    }
    // IsMenu catches a handle that was destroyed elsewhere, which would otherwise be handed out
    // again.
    if (!w->systemMenu || !IsMenu(w->systemMenu)) {
        HMENU m = CreatePopupMenu();
        AppendMenu(m, MF_STRING, SC_RESTORE, u"元のサイズに戻す(&R)");
        AppendMenu(m, MF_STRING, SC_MOVE, u"移動(&M)");
        AppendMenu(m, MF_STRING, SC_SIZE, u"サイズ変更(&S)");
        AppendMenu(m, MF_STRING, SC_MINIMIZE, u"最小化(&N)");
        AppendMenu(m, MF_STRING, SC_MAXIMIZE, u"最大化(&X)");
        AppendMenu(m, MF_SEPARATOR, 0, nullptr);
        AppendMenu(m, MF_STRING, SC_CLOSE, u"閉じる(&C)\tAlt+F4");
        // FALSE selects the item by command and not by position. It matches the double click on
        // the icon, which also sends SC_CLOSE.
        SetMenuDefaultItem(m, UINT(SC_CLOSE), FALSE);
        w->systemMenu = m;
    }
    // A change made through the handle may gray the close button.
    redrawFrame(w);
    return w->systemMenu;
}

BOOL IsIconic(HWND hwnd)
{
    Window* w = live(hwnd);
    return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hwnd)
{
    Window* w = live(hwnd);
    return w && (w->style & WS_MAXIMIZE);
}

namespace detail {

void drawCaption(const Window* w, Dc& dc)
{
    const FrameParts f = frameParts(w);
    if (f.caption.isEmpty())
        return;
    const RECT cap = fromQRect(f.caption);
    dc.fillRect(cap, GetSysColor(w->frameActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    // The caption rectangle is one row shorter than the caption height; this fills that row with
    // the face colour.
    dc.fillRect(RECT{cap.left, cap.bottom, cap.right, cap.bottom + 1}, GetSysColor(COLOR_3DFACE));
    RECT text = cap;
    text.left += 3;
    if (!f.sysMenu.isEmpty()) {
        // A class without an icon shows the stock application icon.
        const HICON icon = w->cls->icon ? w->cls->icon : LoadIcon(nullptr, MAKEINTRESOURCE(IDI_APPLICATION));
        if (icon)
            dc.drawIcon(f.sysMenu.left(), f.sysMenu.top(), *icon, f.sysMenu.width(), f.sysMenu.height());
        text.left = f.sysMenu.left() + f.sysMenu.width() + 3;
    }
    // The title must end before the leftmost button, which is minimise when the box buttons have
    // room and close otherwise.
    const QRect& first = !f.minimize.isEmpty() ? f.minimize : f.close;
    if (!first.isEmpty())
        text.right = first.left() - 2;
    LogFont lf = Font().logFont();
    lf.lfWeight = FW_BOLD;
    // The font, background mode and text colour are put back after the title, since the caller
    // goes on using the same device context.
    const Font old = dc.selectFont(Font(lf));
    const int mode = dc.setBkMode(TRANSPARENT);
    const COLORREF color =
        dc.setTextColor(GetSysColor(w->frameActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    dc.drawText(w->text, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    dc.setTextColor(color);
    dc.setBkMode(mode);
    dc.selectFont(old);
    auto button = [&](const QRect& r, LRESULT part, UINT glyph) {
        if (r.isEmpty())
            return;
        RECT b = fromQRect(r);
        const bool usable = buttonUsable(const_cast<Window*>(w), part);
        // A button looks pressed only while heldFramePart names it.
        DrawFrameControl(&dc, &b, DFC_CAPTION,
                         glyph | (w->heldFramePart == part ? DFCS_PUSHED : 0) | (usable ? 0 : DFCS_INACTIVE));
    };
    button(f.close, HTCLOSE, DFCS_CAPTIONCLOSE);
    button(f.maximize, HTMAXBUTTON, (w->style & WS_MAXIMIZE) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX);
    button(f.minimize, HTMINBUTTON, DFCS_CAPTIONMIN);
}

// Every case counts as handled unless it says otherwise. Key messages that are not for the frame
// clear the flag, so that DefWindowProc can still treat them, Shift+F10 for example.
LRESULT defaultFrameMessage(Window* w, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled)
{
    handled = true;
    // Unpacked for every message, but meaningful only for those whose lParam is a screen position.
    const POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (msg) {
    case WM_NCHITTEST:
        // Screen coordinates become window coordinates here, as hitTest expects them.
        return hitTest(w, QPoint(screen.x, screen.y) - screenOrigin(w));
    case WM_NCACTIVATE:
        // Repaints only on a real change. The state is recorded even without a caption, so it is
        // right should the style gain one later.
        if (w->frameActive != bool(wParam)) {
            w->frameActive = wParam;
            if (hasCaption(w))
                redrawFrame(w);
        }
        return TRUE;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        switch (LRESULT(wParam)) {
        case HTVSCROLL:
        case HTHSCROLL:
            trackFrameScrollBar(w->handle, wParam == WPARAM(HTVSCROLL) ? SB_VERT : SB_HORZ, screen);
            return 0;
        case HTCAPTION:
            // A double click switches between maximised and restored, and does nothing without
            // WS_MAXIMIZEBOX. Going through WM_SYSCOMMAND lets the window's procedure step in.
            if (msg == WM_NCLBUTTONDBLCLK) {
                if (w->style & WS_MAXIMIZEBOX)
                    SendMessage(w->handle, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE,
                                lParam);
                return 0;
            }
            SendMessage(w->handle, WM_SYSCOMMAND, SC_MOVE | WPARAM(HTCAPTION), lParam);
            return 0;
        case HTSYSMENU:
            if (msg == WM_NCLBUTTONDBLCLK)
                SendMessage(w->handle, WM_SYSCOMMAND, SC_CLOSE, lParam);
            else
                SendMessage(w->handle, WM_SYSCOMMAND, SC_MOUSEMENU, lParam);
            return 0;
        case HTCLOSE:
        case HTMINBUTTON:
        case HTMAXBUTTON:
            // A press on an unusable button is still consumed, so it does not turn into a move of
            // the window.
            if (buttonUsable(w, LRESULT(wParam)))
                trackFrame(w->handle, LRESULT(wParam), screen);
            return 0;
        default:
            // Turns the hit code into the edge number that moveOrSize reads: HTLEFT (10) becomes
            // 1, HTTOP (12) becomes 3.
            if (LRESULT(wParam) >= HTLEFT && LRESULT(wParam) <= HTBOTTOMRIGHT)
                SendMessage(w->handle, WM_SYSCOMMAND, SC_SIZE | WPARAM(LRESULT(wParam) - HTLEFT + 1), lParam);
            return 0;
        }
    case WM_NCRBUTTONUP:
        if (wParam == WPARAM(HTCAPTION) || wParam == WPARAM(HTSYSMENU))
            showSystemMenu(w, screen);
        return 0;
    case WM_SYSCOMMAND:
        return systemCommand(w, wParam, lParam);
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the top-level window, as its close button does.
        if (wParam == VK_F4 && (lParam & (1 << 29))) {
            // Bit 29 of lParam says that Alt is held. The command is posted, not sent, so the
            // window is not destroyed while this key message is still being handled.
            PostMessage(root(w), WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        }
        handled = false;
        return 0;
    case WM_SYSCHAR:
        if (wParam == ' ') {
            SendMessage(root(w), WM_SYSCOMMAND, SC_KEYMENU, ' ');
            return 0;
        }
        handled = false;
        return 0;
    default:
        handled = false;
        return 0;
    }
}

// Returns true when the command has been dealt with here, including when the window was already in
// that state. False means there was nothing to do: a child window, another command, or a restore
// of a window neither minimised nor maximised.
bool showState(Window* w, int cmd)
{
    const KeepWindows keep;
    if (w->parent)
        return false;
    switch (cmd) {
    case SW_MAXIMIZE: {
        if (w->style & WS_MAXIMIZE)
            return true;
        // A minimised window skips this, so its earlier restore rectangle is kept.
        if (!(w->style & WS_MINIMIZE))
            w->restoreRect = w->rect;
        if ((w->style & WS_MINIMIZE) && w->widget)
            w->widget->showNormal();
        // The style changes before SetWindowPos, so that the new frame and the SIZE_MAXIMIZED in
        // WM_SIZE are worked out from the maximised state.
        w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE | WS_VISIBLE;
        RECT area;
        SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
        if (w->widget)
            w->widget->show();
        SetWindowPos(w->handle, nullptr, area.left, area.top, rectWidth(area), rectHeight(area),
                     SWP_NOZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
        return true;
    }
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        if (w->style & WS_MINIMIZE)
            return true;
        // WS_MAXIMIZE is left set, so a restore can tell what to go back to. The bit is set before
        // the widget minimises, so a call of widgetPlaced finds the two in agreement and does not
        // start over.
        w->style |= WS_MINIMIZE | WS_VISIBLE;
        if (w->widget)
            w->widget->showMinimized();
        // No SetWindowPos takes place here, so WM_SIZE has to be sent by hand.
        SendMessage(w->handle, WM_SIZE, SIZE_MINIMIZED, 0);
        // The handler of WM_SIZE may have destroyed the window. If it was active, activation
        // passes to its owner when that is visible, else to no window.
        if (live(w->handle) && GetActiveWindow() == w->handle)
            SetActiveWindow(w->owner && IsWindowVisible(w->owner) ? w->owner : nullptr);
        return true;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        // Minimised is tested before maximised, so a window minimised while maximised comes back
        // in two steps: the first restore shows it maximised, the second returns it to
        // restoreRect.
        if (w->style & WS_MINIMIZE) {
            w->style &= ~WS_MINIMIZE;
            if (w->widget) {
                // Back as the window manager held it, maximised or not.
                if (w->managerMaximised)
                    w->widget->showMaximized();
                else
                    w->widget->showNormal();
                syncWidgetGeometry(w);
            }
            SendMessage(w->handle, WM_SIZE, (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                        MAKELPARAM(WORD(w->client.width()), WORD(w->client.height())));
            // SW_SHOWNORMAL brings the window back without activating it here; only SW_RESTORE
            // does both.
            if (live(w->handle) && cmd == SW_RESTORE)
                SetActiveWindow(w->handle);
            return true;
        }
        if (w->style & WS_MAXIMIZE) {
            w->style &= ~WS_MAXIMIZE;
            // The window manager lets go first, so that it leaves the restored size alone.
            if (w->managerMaximised && w->widget) {
                // Cleared before the widget's state changes, so that widgetPlaced does not take
                // the change for a new decision of the window manager and restore a second time.
                w->managerMaximised = false;
                w->widget->setWindowState(w->widget->windowState() & ~Qt::WindowMaximized);
            }
            const QRect r = w->restoreRect;
            SetWindowPos(w->handle, nullptr, r.x(), r.y(), r.width(), r.height(),
                         SWP_NOZORDER | SWP_FRAMECHANGED);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// The way back from the widget to the window: when the platform has minimised, maximised, moved or
// sized the widget, this brings the style bits and rectangle into line. Child windows and windows
// being destroyed are left alone.
void widgetPlaced(Window* w)
{
    const KeepWindows keep;
    QWidget* widget = w->widget;
    if (!widget || w->parent || w->destroying)
        return;
    // A difference means that the change came from outside, so the matching command is run as if
    // the program had given it.
    if (widget->isMinimized() != bool(w->style & WS_MINIMIZE)) {
        showState(w, widget->isMinimized() ? SW_MINIMIZE : SW_RESTORE);
        return;
    }
    // The geometry of a minimised widget must not replace the window's real rectangle.
    if (widget->isMinimized())
        return;
    // A maximise by the window manager (its menu or keys) is the window's own, so that the caption
    // button restores and the restored size is kept. The manager tells the state before it moves
    // the window, so the window's rectangle is still the one to return to.
    UINT frame = 0;
    const bool byManager = widget->windowState() & Qt::WindowMaximized;
    // Compared with the manager's last known state, not with WS_MAXIMIZE: a window that maximised
    // itself has the style without the manager's state, and must not be restored for that.
    if (byManager != w->managerMaximised) {
        w->managerMaximised = byManager;
        if (byManager && !(w->style & WS_MAXIMIZE)) {
            w->restoreRect = w->rect;
            w->style |= WS_MAXIMIZE;
            // The maximised frame has no sizing parts, so it must be worked out again even if the
            // geometry turns out equal.
            frame = SWP_FRAMECHANGED;
        } else if (!byManager && (w->style & WS_MAXIMIZE)) {
            // The manager would return the window to the size it had when the manager took it,
            // which is the screen's when the window had maximised itself first.
            w->style &= ~WS_MAXIMIZE;
            const QRect r = w->restoreRect;
            SetWindowPos(w->handle, nullptr, r.x(), r.y(), r.width(), r.height(),
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
            return;
        }
    }
    const QRect g = widget->geometry();
    // When the widget merely reports the rectangle the window already has, nothing is sent, which
    // keeps the two from answering each other endlessly.
    if (g != w->rect || frame)
        SetWindowPos(w->handle, nullptr, g.x(), g.y(), g.width(), g.height(),
                     SWP_NOZORDER | SWP_NOACTIVATE | frame);
}

} // namespace detail

} // namespace plat

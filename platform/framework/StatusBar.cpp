/*
 * Shows a row of text panes along the bottom of a frame, with optional icons, lock-key indicators
 * and a sizing grip. create makes the window, hangs the bar on it and joins it to the frame; from
 * then on the window owns the bar, and proc deletes it at WM_NCDESTROY. Setters change the stored
 * panes and invalidate, and paint works out the places afresh through paneRect and gripRect. The
 * first pane doubles as the message line, falling back to an idle text.
 */
#include "platform/framework/StatusBar.h"

#include "platform/graphics/Dc.h"
#include "platform/graphics/Edges.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Input.h"

namespace plat {

namespace {
constexpr const char16_t* kStatusBarClass = u"DorvaneStatusBar";
constexpr int kHeight = 20;
constexpr int kPaneGap = 2; // between panes
constexpr int kGripLines = 3;
constexpr int kStatusIconGap = 2; // before and after a pane's icon
} // namespace

StatusBar* StatusBar::create(Frame& frame, std::span<const StatusPane> panes)
{
    // The static's initialiser runs once, at the first create. Should registration fail,
    // CreateWindowEx fails too and create returns null.
    static const bool registered = [] {
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc; // subclassed by each bar's object
        // Room for the pointer to the bar, kept at offset 0, where proc and fromWindow read it.
        wc.cbWndExtra = sizeof(LONG_PTR);
        wc.lpszClassName = kStatusBarClass;
        return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    RECT client;
    GetClientRect(frame.hwnd(), &client);
    HWND hwnd = CreateWindowEx(0, kStatusBarClass, u"", WS_CHILD | WS_VISIBLE, 0, client.bottom - kHeight,
                               client.right, kHeight, frame.hwnd(), nullptr, nullptr, nullptr);
    if (!hwnd)
        return nullptr;
    auto* bar = new StatusBar;
    bar->hwnd_ = hwnd;
    for (const StatusPane& p : panes)
        bar->panes_.push_back(
            {p.width, p.indicator, QString::fromUtf16(p.text ? p.text : u""), false, p.id, Icon()});
    // The first pane's text is kept twice: idleMessage_ can be replaced later, while madeMessage_
    // stays as the text to return to.
    if (!bar->panes_.empty())
        bar->idleMessage_ = bar->madeMessage_ = bar->panes_.front().text;
    // Stored before subclassing, so that proc has its bar from its first message on.
    SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(bar));
    subclassWindow(hwnd, proc);
    frame.addCommandBar(bar, Frame::Edge::Bottom);
    bar->updateCommandStates(frame);
    return bar;
}

StatusBar* StatusBar::fromWindow(HWND hwnd)
{
    // The class is checked before the extra bytes are read, as another class may keep something
    // else at offset 0. Window class names ignore case.
    if (!IsWindow(hwnd) || className(hwnd).compare(QStringView(kStatusBarClass), Qt::CaseInsensitive) != 0)
        return nullptr;
    return reinterpret_cast<StatusBar*>(GetWindowLongPtr(hwnd, 0));
}

// A square in the bottom right corner, as wide as the bar is high unless the bar is narrower. It
// is empty when the frame has no sizing border or is maximised or minimised, which also turns off
// the grip's drawing, its hit test and its share of the layout.
RECT StatusBar::gripRect() const
{
    const DWORD frame = DWORD(GetWindowLong(GetParent(hwnd_), GWL_STYLE));
    if (!(frame & WS_THICKFRAME) || (frame & (WS_MAXIMIZE | WS_MINIMIZE)))
        return {0, 0, 0, 0};
    RECT client;
    GetClientRect(hwnd_, &client);
    const int size = std::min(int(client.right), int(client.bottom));
    return {client.right - size, client.bottom - size, client.right, client.bottom};
}

void StatusBar::updateCommandStates(Frame&)
{
    // The grip comes and goes as the frame is maximised and restored.
    bool changed = rectWidth(gripRect()) != gripWidth_;
    gripWidth_ = rectWidth(gripRect());
    for (Pane& p : panes_) {
        if (p.indicator == 0)
            continue;
        // The low bit is the key's toggle state, such as Caps Lock being on, not whether the key
        // is held down.
        const bool on = GetKeyState(int(p.indicator)) & 1;
        changed |= on != p.on;
        p.on = on;
    }
    if (changed)
        InvalidateRect(hwnd_, nullptr, TRUE);
}

int StatusBar::iconRoom(const Pane& pane)
{
    return pane.icon.isNull() ? 0 : kStatusIconGap + pane.icon.size().cx + kStatusIconGap;
}

// The first pane with the id wins. The -1 for an unknown id can go straight to the setters, which
// ignore it.
int StatusBar::commandToIndex(UINT id) const
{
    for (int i = 0; i < paneCount(); ++i)
        if (panes_[std::size_t(i)].id == id)
            return i;
    return -1;
}

void StatusBar::setPaneWidth(int index, int width)
{
    if (index < 0 || index >= paneCount() || panes_[std::size_t(index)].width == width)
        return;
    panes_[std::size_t(index)].width = width;
    // A new width moves the neighbouring panes as well, so the whole bar is redrawn; setPaneText
    // gets by with the pane's own rectangle.
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void StatusBar::setPaneIcon(int index, const Icon& icon)
{
    if (index < 0 || index >= paneCount())
        return;
    panes_[std::size_t(index)].icon = icon;
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void StatusBar::setPaneText(int index, const QString& text)
{
    if (index < 0 || index >= paneCount() || panes_[std::size_t(index)].text == text)
        return;
    panes_[std::size_t(index)].text = text;
    const RECT r = paneRect(index);
    InvalidateRect(hwnd_, &r, TRUE);
}

void StatusBar::showMessage(const QString& text)
{
    setPaneText(0, text.isEmpty() ? idleMessage_ : text);
}

void StatusBar::setIdleMessage(const QString& text)
{
    const QString idle = text.isEmpty() ? madeMessage_ : text;
    if (idle == idleMessage_)
        return;
    // Compared before idleMessage_ changes. A pane showing some other message keeps it, and the
    // new idle text appears at the next showMessage with an empty text.
    const bool showsIdle = !panes_.empty() && panes_.front().text == idleMessage_;
    idleMessage_ = idle;
    if (showsIdle)
        setPaneText(0, idle);
}

QString StatusBar::paneText(int index) const
{
    if (index < 0 || index >= paneCount())
        return {};
    const Pane& p = panes_[std::size_t(index)];
    // An indicator whose key is off reads as empty, though its stored text stays for when the key
    // is turned on.
    return p.indicator == 0 || p.on ? p.text : QString();
}

// A negative width marks the pane that takes what the others leave; the sums suit one such pane.
// Take a bar 400 wide without grip or icons and widths -1, 50 and 60: fixed is 2 + 52 + 62 = 116,
// and the first pane gets 400 - 116 - 2 = 282. The panes then span 2 to 284, 286 to 336 and 338 to
// 398. An index out of range gives an empty rectangle.
RECT StatusBar::paneRect(int index) const
{
    RECT client;
    GetClientRect(hwnd_, &client);
    client.right -= rectWidth(gripRect());
    int fixed = 0;
    for (const Pane& p : panes_)
        fixed += std::max(0, p.width) + iconRoom(p) + kPaneGap;
    int x = kPaneGap;
    for (int i = 0; i < paneCount(); ++i) {
        const Pane& p = panes_[std::size_t(i)];
        const int w =
            p.width >= 0 ? p.width + iconRoom(p) : std::max(0, int(client.right) - fixed - kPaneGap);
        if (i == index)
            return {x, 2, x + w, client.bottom - 1};
        x += w + kPaneGap;
    }
    return {0, 0, 0, 0};
}

void StatusBar::paint()
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    RECT client;
    GetClientRect(hwnd_, &client);
    dc->fillRect(client, GetSysColor(COLOR_BTNFACE));
    dc->selectFont(*stockFont(DEFAULT_GUI_FONT));
    dc->setBkMode(TRANSPARENT);
    dc->setTextColor(GetSysColor(COLOR_BTNTEXT));
    for (int i = 0; i < paneCount(); ++i) {
        RECT r = paneRect(i);
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
        RECT text{r.left + 3, r.top, r.right - 3, r.bottom};
        if (const Icon& icon = panes_[std::size_t(i)].icon; !icon.isNull()) {
            const SIZE size = icon.size();
            dc->drawIcon(r.left + kStatusIconGap, r.top + (rectHeight(r) - size.cy) / 2, icon);
            // The text starts after the icon and its two gaps, matching the width that iconRoom
            // reserves.
            text.left = r.left + kStatusIconGap + size.cx + kStatusIconGap;
        }
        const bool indicator = panes_[std::size_t(i)].indicator != 0;
        dc->drawText(paneText(i), &text,
                     DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (indicator ? DT_CENTER : 0));
    }
    // The grip: pairs of shadow lines, each with a highlight line above, across the corner.
    const RECT grip = gripRect();
    for (int k = 0; k < kGripLines && rectWidth(grip) > 0; ++k) {
        // The pairs start 3, 7 and 11 pixels from the corner. Each takes d and d + 1 for shadow
        // and d + 2 for the highlight, leaving one pixel free before the next.
        const int d = 4 * k + 3; // how far the pair lies from the corner
        const auto diagonal = [&](int at, COLORREF colour) {
            dc->selectPen(Pen(PS_SOLID, 1, colour));
            dc->moveTo(grip.right - 1 - at, grip.bottom - 1);
            // lineTo leaves out its end point, so the end lies one pixel beyond the right edge for
            // the line to reach the last column.
            dc->lineTo(grip.right, grip.bottom - 2 - at);
        };
        diagonal(d + 2, GetSysColor(COLOR_3DHILIGHT));
        diagonal(d + 1, GetSysColor(COLOR_3DSHADOW));
        diagonal(d, GetSysColor(COLOR_3DSHADOW));
    }
    EndPaint(hwnd_, &ps);
}

LRESULT StatusBar::proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* bar = reinterpret_cast<StatusBar*>(GetWindowLongPtr(hwnd, 0));
    if (!bar)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_PAINT:
        bar->paint();
        return 0;
    case WM_SIZE:
        InvalidateRect(hwnd, nullptr, TRUE);
        break;
    case WM_NCHITTEST: {
        // On the grip, the frame's corner sizes it.
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The hit test message carries screen coordinates, while gripRect is in the bar's own.
        ScreenToClient(hwnd, &p);
        const RECT grip = bar->gripRect();
        if (PtInRect(&grip, p))
            return HTBOTTOMRIGHT;
        break;
    }
    case WM_NCLBUTTONDOWN:
        // The press arrives at the bar, a child window, so it is passed to the frame with the same
        // hit code for the frame to start sizing.
        if (wParam == WPARAM(HTBOTTOMRIGHT))
            return SendMessage(GetParent(hwnd), msg, wParam, lParam);
        break;
    case WM_NCDESTROY: {
        // The pointer is cleared first, so that fromWindow and proc no longer find the bar. The
        // frame drops its entry while the object still exists, and after the delete just the
        // window handle is used.
        SetWindowLongPtr(hwnd, 0, 0);
        if (Frame* f = Frame::fromWindow(GetParent(hwnd)))
            f->removeCommandBar(bar);
        delete bar;
        break;
    }
    default:
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

} // namespace plat

/*
 * Shows a small text window beside the pointer when the mouse rests on a registered tool. Owners
 * relay their mouse messages; relay() finds the tool under the pointer and keeps it in current_,
 * timers then call show(), hide() and leaveTool(), and the owner is asked for text and told of
 * showing and hiding by WM_NOTIFY. Those notifications run the owner's code at once, which may
 * change the tools or destroy the tooltip, so tools are remembered by owner and id rather than by
 * pointer and looked up again after a send.
 */
#include "platform/controls/Tooltip.h"

#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Hooks.h"
#include "platform/windows/Input.h"
#include "platform/windows/Timer.h"
#include "platform/windows/WindowObject.h"

#include <QWidget>
#include <utility>

#include <algorithm>
#include <optional>
#include <vector>

namespace plat {

namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
constexpr UINT_PTR kLeaveTimer = 3;
// How often the cursor is checked while it is on a tool, for owners that relay no leave.
constexpr UINT kLeavePoll = 100;
// The tip hangs below the pointer, clear of the cursor shape.
constexpr int kBelowCursor = 20;

// The tooltip's own copy of what TTM_ADDTOOL was given; hwnd and id together are its key.
struct Tool
{
    // With TTF_IDISHWND the id is itself a window and its whole client area is the tool.
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    // In client coordinates of hwnd; not looked at when the tool is a window.
    RECT rect{};
    // The text is asked from the owner each time the tip is to show, and text stays empty.
    bool callback = false;
    QString text;
    LPARAM lParam = 0;
};

// current_, shown_ and held_ make up the state: which tool the mouse is on, whether its tip is
// visible, and whether it has had its turn.
class Tooltip : public WindowObject
{
  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    using Key = std::pair<HWND, UINT_PTR>;
    std::vector<Tool>::iterator find(const TOOLINFO* ti);
    Tool* tool(const std::optional<Key>& key);
    std::optional<Key> toolAt(HWND hwnd, POINT client);
    void relay(const MSG& m);
    void enterTool(Key key);
    void leaveTool();
    bool cursorOnCurrentTool();
    void show();
    void hide();
    void setDelay(WPARAM which, int ms);
    QString textOf(const Tool& t);
    LRESULT notifyTool(const Tool& t, NMHDR& hdr, UINT code);
    void paint(Dc& dc) override;

    std::vector<Tool> tools_;
    bool active_ = true;
    std::optional<Key> current_; // the tool the mouse is on
    bool shown_ = false;
    bool askingText_ = false; // a tool window renewing its tool while asked must not ask again
    bool held_ = false;       // clicked or timed out: no tip again until the mouse leaves the tool
    UINT initial_ = 0, autopop_ = 0, reshow_ = 0;
    HFONT font_ = nullptr;
};

std::vector<Tool>::iterator Tooltip::find(const TOOLINFO* ti)
{
    if (!ti)
        return tools_.end();
    return std::find_if(tools_.begin(), tools_.end(),
                        [&](const Tool& t) { return t.hwnd == ti->hwnd && t.id == ti->uId; });
}

// The pointer goes into tools_, so it must not be used after a message to an owner, which may add
// or delete tools.
Tool* Tooltip::tool(const std::optional<Key>& key)
{
    if (!key)
        return nullptr;
    auto it = std::find_if(tools_.begin(), tools_.end(),
                           [&](const Tool& t) { return t.hwnd == key->first && t.id == key->second; });
    return it == tools_.end() ? nullptr : &*it;
}

// Where tools overlap, the one added first wins. The point is in client coordinates of the window
// given.
std::optional<Tooltip::Key> Tooltip::toolAt(HWND hwnd, POINT client)
{
    for (const Tool& t : tools_) {
        if (t.flags & TTF_IDISHWND) {
            HWND w = reinterpret_cast<HWND>(t.id);
            RECT rc;
            if (w == hwnd && GetClientRect(w, &rc) && PtInRect(&rc, client))
                return Key{t.hwnd, t.id};
        } else if (t.hwnd == hwnd && PtInRect(&t.rect, client)) {
            return Key{t.hwnd, t.id};
        }
    }
    return std::nullopt;
}

// A negative time restores the default, derived from the double-click time. A base of 500 gives
// 500 ms before the tip shows, 5000 until it goes by itself and 100 for the reshow time.
// TTDT_AUTOMATIC sets all three in these proportions; the other kinds set one.
void Tooltip::setDelay(WPARAM which, int ms)
{
    if (which == TTDT_AUTOMATIC || ms < 0) {
        const UINT base = which == TTDT_AUTOMATIC && ms >= 0 ? UINT(ms) : GetDoubleClickTime();
        if (which == TTDT_AUTOMATIC || which == TTDT_INITIAL)
            initial_ = base;
        if (which == TTDT_AUTOMATIC || which == TTDT_AUTOPOP)
            autopop_ = base * 10;
        if (which == TTDT_AUTOMATIC || which == TTDT_RESHOW)
            reshow_ = base / 5;
        return;
    }
    (which == TTDT_INITIAL ? initial_ : which == TTDT_AUTOPOP ? autopop_ : reshow_) = UINT(ms);
}

// A tool whose window is gone answers 0, as if the owner had nothing to say.
LRESULT Tooltip::notifyTool(const Tool& t, NMHDR& hdr, UINT code)
{
    hdr.hwndFrom = hwnd();
    hdr.idFrom = t.id;
    hdr.code = code;
    return IsWindow(t.hwnd) ? SendMessage(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&hdr)) : 0;
}

QString Tooltip::textOf(const Tool& t)
{
    if (!t.callback)
        return t.text;
    NMTTDISPINFO di;
    di.uFlags = t.flags;
    di.lParam = t.lParam;
    const Tool copy = t; // the receiver may delete the tool
    // The earlier value is put back afterwards, so a nested question does not clear the flag for
    // the outer one.
    const bool asking = std::exchange(askingText_, true);
    notifyTool(copy, di.hdr, TTN_GETDISPINFO);
    askingText_ = asking;
    // No text, or the callback marker handed back as the answer, gives an empty string, and show()
    // then shows nothing.
    if (!di.lpszText || di.lpszText == LPSTR_TEXTCALLBACK)
        return {};
    return QString::fromUtf16(di.lpszText);
}

void Tooltip::enterTool(Key key)
{
    const bool wasShown = shown_;
    // Hidden while current_ still names the former tool, so that TTN_POP goes to that one.
    hide();
    current_ = key;
    held_ = false;
    SetTimer(hwnd(), kShowTimer, wasShown ? reshow_ : initial_);
    SetTimer(hwnd(), kLeaveTimer, kLeavePoll);
}

// Tells for the leave timer whether the pointer is still there. A window covering the tool counts
// as having left it, as WindowFromPoint then answers the other one.
bool Tooltip::cursorOnCurrentTool()
{
    const Tool* t = tool(current_);
    if (!t)
        return false;
    HWND w = (t->flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t->id) : t->hwnd;
    POINT p{};
    GetCursorPos(&p);
    if (!IsWindow(w) || WindowFromPoint(p) != w)
        return false;
    ScreenToClient(w, &p);
    return toolAt(w, p) == current_;
}

// The one way back to having no tool. hide() must come before current_ is cleared, or nobody would
// be told that the tip went away.
void Tooltip::leaveTool()
{
    KillTimer(hwnd(), kShowTimer);
    KillTimer(hwnd(), kLeaveTimer);
    hide();
    current_.reset();
    held_ = false;
}

// Turns a relayed mouse message into entering, staying on or leaving a tool. Moves restart the
// show timer as long as no tip is up; any button message ends the tool's turn.
void Tooltip::relay(const MSG& m)
{
    switch (m.message) {
    case WM_MOUSELEAVE:
        // A leave from some other window says nothing about the current tool.
        if (current_ && current_->first == m.hwnd)
            leaveTool();
        return;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        break;
    default:
        return;
    }
    const std::optional<Key> at = toolAt(m.hwnd, POINT{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)});
    if (!at) {
        if (current_)
            leaveTool();
        return;
    }
    if (at != current_)
        enterTool(*at);
    if (m.message != WM_MOUSEMOVE) {
        // A click puts the tip away until the mouse goes to another tool.
        KillTimer(hwnd(), kShowTimer);
        hide();
        held_ = true;
    } else if (!shown_ && !held_) {
        // The tip waits until the mouse rests.
        SetTimer(hwnd(), kShowTimer, initial_);
    }
}

// Asks for the text, sizes and places the hidden window, lets the owner move it and only then
// makes it visible. It gives up quietly if the tool, its window or the text is missing.
void Tooltip::show()
{
    // Timers repeat until killed, and this one is meant to fire once.
    KillTimer(hwnd(), kShowTimer);
    Tool* t = tool(current_);
    if (!t || !IsWindow(t->hwnd))
        return;
    const Tool copy = *t;
    const QString text = textOf(copy); // the owner may destroy the tooltip as it answers
    // The owner has just run its own code: both the window and the tool may be gone.
    if (text.isEmpty() || !IsWindow(hwnd()) || !tool(current_))
        return;
    SetWindowText(hwnd(), reinterpret_cast<LPCWSTR>(text.utf16()));
    SIZE extent{};
    {
        WindowDc wdc(hwnd());
        if (font_)
            wdc.dc()->selectFont(*font_);
        extent = wdc.dc()->textExtent(text);
    }
    POINT at{};
    GetCursorPos(&at);
    // The extra 8 and 4 pixels are the margin around the text: an extent of 60 x 13 makes a window
    // of 68 x 17.
    SetWindowPos(hwnd(), nullptr, at.x, at.y + kBelowCursor, extent.cx + 8, extent.cy + 4,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    NMHDR hdr;
    notifyTool(copy, hdr, TTN_SHOW); // a receiver that answers non-zero has moved the tip itself
    if (!IsWindow(hwnd()) || !tool(current_))
        return;
    // Shows without moving or sizing, so a place chosen by the receiver of TTN_SHOW is kept.
    SetWindowPos(hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(hwnd(), nullptr, TRUE);
    shown_ = true;
    SetTimer(hwnd(), kPopTimer, autopop_);
}

// Can be called at any time; TTN_POP is sent only if a tip was really up.
void Tooltip::hide()
{
    KillTimer(hwnd(), kPopTimer);
    if (!shown_)
        return;
    // Cleared before the owner is told, so a further hide() from its answer does nothing.
    shown_ = false;
    ShowWindow(hwnd(), SW_HIDE);
    if (Tool* t = tool(current_)) {
        NMHDR hdr;
        notifyTool(*t, hdr, TTN_POP);
    }
}

void Tooltip::paint(Dc& dc)
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    dc.fillRect(rc, GetSysColor(COLOR_INFOBK));
    dc.frameRect(rc, Brush(GetSysColor(COLOR_WINDOWFRAME)));
    if (font_)
        dc.selectFont(*font_);
    dc.setBkMode(TRANSPARENT);
    dc.setTextColor(GetSysColor(COLOR_INFOTEXT));
    const bool noPrefix = GetWindowLong(hwnd(), GWL_STYLE) & TTS_NOPREFIX;
    dc.drawText(windowText(hwnd()), &rc,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | (noPrefix ? DT_NOPREFIX : 0));
}

LRESULT Tooltip::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        // The negative time fills all three delays with their defaults before a tool can be
        // entered.
        setDelay(TTDT_AUTOMATIC, -1);
        // Tips float over everything and never take the activation, whatever the creator asked;
        // on screen too, where the window system would otherwise activate a shown window.
        SetWindowLong(hwnd(), GWL_EXSTYLE,
                      GetWindowLong(hwnd(), GWL_EXSTYLE) |
                          LONG(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE));
        if (QWidget* w = windowWidget(hwnd())) {
            w->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
            w->setAttribute(Qt::WA_ShowWithoutActivating);
        }
        break;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
    case WM_TIMER:
        if (wParam == kShowTimer) {
            show();
        } else if (wParam == kPopTimer) {
            hide();
            // A tip that timed out does not come back while the mouse stays on the tool.
            held_ = true;
        } else if (wParam == kLeaveTimer && !cursorOnCurrentTool()) {
            leaveTool();
        }
        return 0;
    case TTM_ACTIVATE:
        active_ = wParam != 0;
        // Switching off also puts away a visible tip and stops the timers; relayed messages are
        // then ignored until it is switched on again.
        if (!active_)
            leaveTool();
        return 0;
    case TTM_SETDELAYTIME:
        // The low word is read as signed, so 0xFFFF arrives as -1 and restores the default.
        setDelay(wParam, short(LOWORD(std::uintptr_t(lParam))));
        return 0;
    case TTM_RELAYEVENT:
        if (active_ && lParam)
            relay(*reinterpret_cast<const MSG*>(lParam));
        return 0;
    case TTM_GETTOOLCOUNT:
        return LRESULT(tools_.size());
    case TTM_POP:
        KillTimer(hwnd(), kShowTimer);
        hide();
        // With the mouse on no tool there is nothing to hold back, and the next tool entered
        // starts afresh.
        if (current_)
            held_ = true;
        return 0;
    case TTM_ADDTOOL: {
        const auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
        if (!ti)
            return FALSE;
        Tool t{ti->uFlags, ti->hwnd, ti->uId, ti->rect, ti->lpszText == LPSTR_TEXTCALLBACK, {}, ti->lParam};
        if (!t.callback && ti->lpszText)
            t.text = QString::fromUtf16(ti->lpszText);
        // A second tool with the same owner and id is accepted, but lookups by key find the first.
        tools_.push_back(std::move(t));
        return TRUE;
    }
    case TTM_DELTOOL: {
        auto it = find(reinterpret_cast<const TOOLINFO*>(lParam));
        if (it == tools_.end())
            return 0;
        // Left while it is still in the list, since hide() looks the tool up to send TTN_POP.
        if (current_ == Key{it->hwnd, it->id})
            leaveTool();
        // The owner, told of the tip going away, may have deleted tools itself.
        if (it = find(reinterpret_cast<const TOOLINFO*>(lParam)); it != tools_.end())
            tools_.erase(it);
        return 0;
    }
    case TTM_NEWTOOLRECT: {
        const auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
        // A null lParam finds no tool, so ti is read only when it points to something.
        auto it = find(ti);
        if (it != tools_.end())
            it->rect = ti->rect;
        return 0;
    }
    case TTM_UPDATETIPTEXT: {
        const auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
        auto it = find(ti);
        if (it == tools_.end())
            return 0;
        it->callback = ti->lpszText == LPSTR_TEXTCALLBACK;
        it->text = !it->callback && ti->lpszText ? QString::fromUtf16(ti->lpszText) : QString();
        // A visible tip is rebuilt with the new text and size. An owner that updates the text
        // while answering TTN_GETDISPINFO would otherwise start show() again from within show().
        if (shown_ && current_ == Key{it->hwnd, it->id} && !askingText_)
            show();
        return 0;
    }
    default:
        break;
    }
    return selfDrawnDefault(msg, wParam, lParam);
}

} // namespace

void relayToTooltip(HWND tooltip, HWND from, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!IsWindow(tooltip))
        return;
    // Lives on the stack, which is enough because SendMessage returns only after the tooltip has
    // handled it. The position in lParam must be in client coordinates of the sending window.
    MSG m;
    m.hwnd = from;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    SendMessage(tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
}

void registerTooltipClass()
{
    registerObjectClass<Tooltip>(TOOLTIPS_CLASS, CS_SAVEBITS);
}

} // namespace plat

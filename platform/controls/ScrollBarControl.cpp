// The scroll bar control: a bar of its own window that reports to its parent.
#include "platform/windows/Input.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/ScrollBarParts.h"
#include "platform/windows/WindowObject.h"

namespace plat {

namespace {

// Holds the range, position and disabled arrows in state_, which the messages set and which
// painting and the tracker read. Mouse presses run through tracker_ from button down to release or
// loss of the capture; keys go through request() and start no press.
class ScrollBarControl : public WindowObject
{
  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    bool vertical() const { return GetWindowLong(hwnd(), GWL_STYLE) & SBS_VERT; }
    RECT area() const
    {
        RECT rc;
        GetClientRect(hwnd(), &rc);
        return rc;
    }
    void changed(bool redraw)
    {
        if (redraw)
            InvalidateRect(hwnd(), nullptr, FALSE);
    }
    void paint(Dc& dc) override
    {
        detail::paintScrollBar(dc, area(), vertical(), state_, IsWindowEnabled(hwnd()));
    }
    // Keys and the end of a press report to the parent as the mouse does.
    void request(WORD code);
    void finishPress();

    detail::ScrollState state_{{sizeof(SCROLLINFO), 0, 0, 0, 0, 0, 0}};
    detail::ScrollTracker tracker_;
    // True only while finishPress() gives up the capture, so that WM_CAPTURECHANGED can tell this
    // from losing it to another window.
    bool releasing_ = false;
};

// Sends the code and then SB_ENDSCROLL, so one key stroke reads as a complete scroll. The position
// is left alone: the parent has to set it, for example with SBM_SETPOS. Without a parent nothing
// happens.
void ScrollBarControl::request(WORD code)
{
    HWND parent = GetParent(hwnd());
    if (!parent)
        return;
    const UINT msg = vertical() ? WM_VSCROLL : WM_HSCROLL;
    SendMessage(parent, msg, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(hwnd()));
    if (IsWindow(hwnd()))
        SendMessage(parent, msg, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(hwnd()));
}

void ScrollBarControl::finishPress()
{
    // The capture goes first: a parent may take it back when it hears the end of the scroll.
    releasing_ = true;
    if (GetCapture() == hwnd())
        ReleaseCapture();
    releasing_ = false;
    tracker_.end();
}

LRESULT ScrollBarControl::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case SBM_SETSCROLLINFO: {
        const auto* in = reinterpret_cast<const SCROLLINFO*>(lParam);
        if (!in)
            return state_.info.nPos;
        detail::applyScrollInfo(state_.info, *in);
        changed(wParam != 0);
        return state_.info.nPos;
    }
    case SBM_GETSCROLLINFO:
        return detail::readScrollInfo(state_.info, reinterpret_cast<SCROLLINFO*>(lParam));
    case SBM_SETPOS: {
        const int old = state_.info.nPos;
        SCROLLINFO si;
        si.fMask = SIF_POS;
        si.nPos = int(wParam);
        detail::applyScrollInfo(state_.info, si);
        // Compares the stored positions rather than wParam, so a request that changes nothing does
        // not repaint.
        changed(lParam != 0 && old != state_.info.nPos);
        return old;
    }
    case SBM_GETPOS:
        return state_.info.nPos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        // The answer is the position from before the new range was applied, so it has to be read
        // first.
        const int old = state_.info.nPos;
        SCROLLINFO si;
        si.fMask = SIF_RANGE;
        si.nMin = int(wParam);
        si.nMax = int(lParam);
        detail::applyScrollInfo(state_.info, si);
        changed(msg == SBM_SETRANGEREDRAW);
        return old;
    }
    case SBM_GETRANGE:
        if (auto* min = reinterpret_cast<int*>(wParam))
            *min = state_.info.nMin;
        if (auto* max = reinterpret_cast<int*>(lParam))
            *max = state_.info.nMax;
        return 0;
    case SBM_ENABLE_ARROWS: {
        const UINT arrows = UINT(wParam) & ESB_DISABLE_BOTH;
        // FALSE means the arrows were already in this state; nothing is repainted then.
        if (arrows == state_.arrows)
            return FALSE;
        state_.arrows = arrows;
        changed(true);
        return TRUE;
    }
    case WM_GETDLGCODE:
        // Keeps a dialog from using the arrow keys to move between controls, so that they reach
        // WM_KEYDOWN below.
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS the second of two quick presses arrives as a double click. It counts as a
    // press too, or fast clicking would lose every other step.
    case WM_LBUTTONDBLCLK: {
        if (GetWindowLong(hwnd(), GWL_STYLE) & WS_TABSTOP)
            SetFocus(hwnd());
        HWND self = hwnd();
        detail::ScrollTracker::Bar bar;
        // The window is tested by its handle before state_ is handed out, so the tracker gets null
        // once the bar is gone.
        bar.state = [this, self]() { return IsWindow(self) ? &state_ : nullptr; };
        bar.area = [this]() { return area(); };
        bar.redraw = [this]() { InvalidateRect(hwnd(), nullptr, FALSE); };
        bar.vertical = vertical();
        bar.receiver = GetParent(self);
        bar.control = self;
        bar.timer = self;
        // Taken before begin(), so that moves and the release arrive even from outside the bar. If
        // begin() answers false, the capture goes back, but only while the bar exists and still
        // holds it.
        SetCapture(self);
        if (!tracker_.begin(bar, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) && IsWindow(self) &&
            GetCapture() == self)
            ReleaseCapture();
        return 0;
    }
    case WM_MOUSEMOVE:
        tracker_.move(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_LBUTTONUP:
        if (tracker_.active()) {
            // A last move brings the tracker to the point of release before the press ends.
            tracker_.move(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            finishPress();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // The capture went elsewhere in mid-press, so the button release may never arrive and the
        // press ends here.
        if (!releasing_ && tracker_.active())
            tracker_.end();
        return 0;
    case WM_TIMER:
        if (wParam == detail::ScrollTracker::kTimerId) {
            tracker_.tick();
            return 0;
        }
        break;
    case WM_KEYDOWN:
        // Both pairs of arrow keys work in either direction of the bar: VK_LEFT on a vertical one
        // sends WM_VSCROLL with SB_LINEUP.
        switch (wParam) {
        case VK_UP:
        case VK_LEFT:
            request(SB_LINEUP);
            return 0;
        case VK_DOWN:
        case VK_RIGHT:
            request(SB_LINEDOWN);
            return 0;
        case VK_PRIOR:
            request(SB_PAGEUP);
            return 0;
        case VK_NEXT:
            request(SB_PAGEDOWN);
            return 0;
        case VK_HOME:
            request(SB_TOP);
            return 0;
        case VK_END:
            request(SB_BOTTOM);
            return 0;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return selfDrawnDefault(msg, wParam, lParam);
}

} // namespace

void registerScrollBarClass()
{
    registerObjectClass<ScrollBarControl>(WC_SCROLLBAR, CS_DBLCLKS | CS_PARENTDC);
}

} // namespace plat

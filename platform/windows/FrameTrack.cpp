// A press on a window's frame followed to its release: moving by the caption, sizing by a
// border, or holding a caption button. A hidden window holds the capture meanwhile, so the
// framed window sees none of the press's mouse messages.
#include "platform/graphics/SysColors.h"
#include "platform/windows/Hooks.h"
#include "platform/windows/Input.h"
#include "platform/windows/WindowImpl.h"
#include "platform/windows/WindowObject.h"

#include <algorithm>
#include <memory>

namespace plat::detail {

namespace {

constexpr const char16_t* kFrameTrackClass = u"#FrameTrack";

bool isSizing(LRESULT part)
{
    return part >= HTLEFT && part <= HTBOTTOMRIGHT;
}

class FrameTrack : public CaptureHelper
{
  public:
    void start(HWND target, LRESULT part, POINT screen)
    {
        target_ = target;
        part_ = part;
        from_ = screen;
        GetWindowRect(target, &start_);
        limits_ = minMaxInfo(target);
        last_ = screen;
        SetCapture(hwnd());
        if (part_ == HTCAPTION || isSizing(part_)) {
            keys_ = std::make_unique<TranslatorScope>([this](MSG& m) { return key(m); });
            SendMessage(target, WM_ENTERSIZEMOVE);
        } else {
            hold(true);
        }
    }

  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        switch (msg) {
        case WM_MOUSEMOVE:
            follow(screenPoint(lParam));
            return 0;
        case WM_LBUTTONDOWN: // a move or size begun from the keyboard ends with a click
        case WM_LBUTTONUP:
            follow(screenPoint(lParam));
            finish(true);
            return 0;
        case WM_CAPTURECHANGED:
            if (!releasing())
                finish(false);
            return 0;
        default:
            return defaultProc(msg, wParam, lParam);
        }
    }

  private:
    // While moving or sizing the keys are the frame's: arrows step, Enter ends, Esc puts the
    // window back where it was.
    bool key(MSG& m)
    {
        if (ended())
            return false;
        if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN)
            return m.message == WM_KEYUP || m.message == WM_CHAR || m.message == WM_SYSKEYUP;
        constexpr int kStep = 8;
        switch (m.wParam) {
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            last_.x += m.wParam == VK_LEFT ? -kStep : m.wParam == VK_RIGHT ? kStep : 0;
            last_.y += m.wParam == VK_UP ? -kStep : m.wParam == VK_DOWN ? kStep : 0;
            follow(last_);
            return true;
        case VK_RETURN:
            finish(true);
            return true;
        case VK_ESCAPE:
            if (Window* w = target())
                SetWindowPos(w->handle, nullptr, start_.left, start_.top, rectWidth(start_),
                             rectHeight(start_), SWP_NOZORDER | SWP_NOACTIVATE);
            finish(false);
            return true;
        default:
            return true;
        }
    }
    Window* target() const { return live(target_); }
    void hold(bool pushed)
    {
        Window* w = target();
        const LRESULT part = pushed ? part_ : HTNOWHERE;
        if (!w || w->heldFramePart == part)
            return;
        w->heldFramePart = part;
        w->frameDirty = true;
        schedulePaint();
    }
    // The rectangle the drag asks for, within the tracking sizes the window gave at the press, so
    // that the edge not dragged stays where it is.
    RECT dragged(POINT to) const
    {
        const int dx = to.x - from_.x, dy = to.y - from_.y;
        RECT r = start_;
        if (part_ == HTCAPTION) {
            OffsetRect(&r, dx, dy);
            return r;
        }
        const int minW = limits_.ptMinTrackSize.x, minH = limits_.ptMinTrackSize.y;
        const int maxW = std::max(minW, limits_.ptMaxTrackSize.x),
                  maxH = std::max(minH, limits_.ptMaxTrackSize.y);
        if (part_ == HTLEFT || part_ == HTTOPLEFT || part_ == HTBOTTOMLEFT)
            r.left = std::clamp(r.left + dx, r.right - maxW, r.right - minW);
        if (part_ == HTRIGHT || part_ == HTTOPRIGHT || part_ == HTBOTTOMRIGHT)
            r.right = std::clamp(r.right + dx, r.left + minW, r.left + maxW);
        if (part_ == HTTOP || part_ == HTTOPLEFT || part_ == HTTOPRIGHT)
            r.top = std::clamp(r.top + dy, r.bottom - maxH, r.bottom - minH);
        if (part_ == HTBOTTOM || part_ == HTBOTTOMLEFT || part_ == HTBOTTOMRIGHT)
            r.bottom = std::clamp(r.bottom + dy, r.top + minH, r.top + maxH);
        return r;
    }
    void follow(POINT to)
    {
        Window* w = target();
        if (!w || ended())
            return;
        last_ = to;
        if (part_ != HTCAPTION && !isSizing(part_)) {
            hold(SendMessage(w->handle, WM_NCHITTEST, 0, MAKELPARAM(WORD(to.x), WORD(to.y))) == part_);
            return;
        }
        RECT r = dragged(to);
        if (part_ == HTCAPTION)
            SendMessage(w->handle, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
        else
            SendMessage(w->handle, WM_SIZING, WPARAM(part_ - HTLEFT + 1), reinterpret_cast<LPARAM>(&r));
        if ((w = target()))
            SetWindowPos(w->handle, nullptr, r.left, r.top, rectWidth(r), rectHeight(r),
                         SWP_NOZORDER | SWP_NOACTIVATE | (part_ == HTCAPTION ? SWP_NOSIZE : 0));
    }
    void finish(bool released)
    {
        if (!endFollowing())
            return;
        Window* w = target();
        const HWND framed = target_;
        const bool moving = part_ == HTCAPTION || isSizing(part_);
        // A caption button acts when released over it.
        WPARAM command = 0;
        if (w && !moving && released && w->heldFramePart == part_)
            command = part_ == HTCLOSE           ? SC_CLOSE
                      : part_ == HTMINBUTTON     ? SC_MINIMIZE
                      : (w->style & WS_MAXIMIZE) ? SC_RESTORE
                                                 : SC_MAXIMIZE;
        hold(false);
        DestroyWindow(hwnd()); // may delete this object at once: nothing of it is touched below
        if (!live(framed))
            return;
        if (moving)
            SendMessage(framed, WM_EXITSIZEMOVE);
        else if (command)
            SendMessage(framed, WM_SYSCOMMAND, command, 0);
    }

    HWND target_ = nullptr;
    LRESULT part_ = HTNOWHERE;
    POINT from_{};
    POINT last_{}; // where the pointer, or the keys, last took the frame
    RECT start_{};
    MINMAXINFO limits_{};
    std::unique_ptr<TranslatorScope> keys_;
};

} // namespace

void trackFrame(HWND hwnd, LRESULT part, POINT screen)
{
    if (live(hwnd))
        if (auto* track = makeHelperWindow<FrameTrack>(kFrameTrackClass))
            track->start(hwnd, part, screen);
}

} // namespace plat::detail

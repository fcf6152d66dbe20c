// A press on a scroll bar of a window's frame. A hidden window holds the capture until the
// release, so the window itself sees none of the press's mouse messages.
#include "platform/windows/Input.h"
#include "platform/windows/ScrollBarParts.h"
#include "platform/windows/WindowImpl.h"
#include "platform/windows/WindowObject.h"

namespace plat::detail {

namespace {

// Turns the mouse and timer messages of one press into calls on a ScrollTracker, which reaches the
// target window through callbacks. The release or a loss of the capture leads to finish, which
// ends the tracker and destroys the helper.
constexpr const char16_t* kTrackClass = u"#FrameScrollTrack";

class FrameScrollTrack : public CaptureHelper
{
  public:
    bool start(HWND target, int bar, POINT screen)
    {
        const bool vertical = bar == SB_VERT;
        ScrollTracker::Bar b;
        // The callbacks hold the handle and look the window up at each call, as it may be
        // destroyed during the press.
        b.state = [target, vertical]() -> ScrollState* {
            Window* w = live(target);
            return w ? (vertical ? &w->vscroll : &w->hscroll) : nullptr;
        };
        b.area = [target, bar]() {
            Window* w = live(target);
            if (!w)
                return RECT{};
            RECT r = frameScrollBarRect(w, bar);
            const QPoint o = screenOrigin(w);
            // Into screen coordinates, as the tracker's points are: a left edge of 180 in a window
            // at x 50 becomes 230.
            OffsetRect(&r, o.x(), o.y());
            return r;
        };
        b.redraw = [target]() {
            if (Window* w = live(target)) {
                w->frameDirty = true;
                schedulePaint();
            }
        };
        b.vertical = vertical;
        b.receiver = target;
        // The tracker's ticks arrive as WM_TIMER in windowProc below.
        b.timer = hwnd();
        // Taken before begin, so when that returns false the caller still has the capture to
        // release.
        SetCapture(hwnd());
        return tracker_.begin(b, screen);
    }

  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        switch (msg) {
        case WM_MOUSEMOVE:
            tracker_.move(screenPoint(lParam));
            return 0;
        case WM_LBUTTONUP:
            tracker_.move(screenPoint(lParam));
            finish();
            return 0;
        case WM_CAPTURECHANGED:
            if (!releasing())
                finish();
            return 0;
        case WM_TIMER:
            if (wParam == ScrollTracker::kTimerId)
                tracker_.tick();
            return 0;
        default:
            return defaultProc(msg, wParam, lParam);
        }
    }

  private:
    void finish()
    {
        if (!endFollowing())
            return;
        tracker_.end();
        // Last, because it may delete this object.
        DestroyWindow(hwnd());
    }

    ScrollTracker tracker_;
};

} // namespace

void trackFrameScrollBar(HWND hwnd, int bar, POINT screen)
{
    if (!live(hwnd))
        return;
    auto* track = makeHelperWindow<FrameScrollTrack>(kTrackClass);
    if (track && !track->start(hwnd, bar, screen)) {
        // Copied first: releasing the capture runs finish, after which track may be gone.
        HWND helper = track->hwnd();
        if (GetCapture() == helper)
            ReleaseCapture(); // which ends the helper
        if (IsWindow(helper))
            DestroyWindow(helper);
    }
}

} // namespace plat::detail

#pragma once
// What the scroll bars of a window's frame and the scroll bar control share: the state of one
// bar, its parts, its drawing and one press of the mouse on it.
#include "platform/graphics/Dc.h"
#include "platform/windows/ScrollBar.h"
#include "platform/windows/Window.h"

#include <cstdint>
#include <functional>

namespace plat::detail {

enum class ScrollPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };

struct ScrollState
{
    SCROLLINFO info{sizeof(SCROLLINFO), 0, 0, 100, 0, 0, 0}; // standard bars start at 0 to 100
    bool shown = false;
    bool disabled = false; // kept showing by SIF_DISABLENOSCROLL
    UINT arrows = 0;       // ESB_DISABLE_ flags of EnableScrollBar
    ScrollPart pressed = ScrollPart::None;
    bool tracking = false; // the thumb is dragged and drawn at nTrackPos
};

// Takes the fields the mask of `in` names and cuts page and position to the range.
void applyScrollInfo(SCROLLINFO& si, const SCROLLINFO& in);
BOOL readScrollInfo(const SCROLLINFO& si, SCROLLINFO* out);
// The position range a thumb can take: 0 when the bar has nothing to scroll.
std::int64_t scrollSpan(const SCROLLINFO& si);

struct ScrollLayout
{
    RECT first{}, second{}, track{}, thumb{};
    bool active = false; // a thumb is shown and the bar takes input
};
ScrollLayout layoutScrollBar(const RECT& area, bool vertical, const ScrollState& s, bool enabled = true);
// The part under a point, None on an arrow that is disabled or on an inactive bar.
ScrollPart hitScrollBar(const RECT& area, bool vertical, const ScrollState& s, POINT p, bool enabled = true);
void paintScrollBar(Dc& dc, const RECT& area, bool vertical, const ScrollState& s, bool enabled = true);

// One press of the left button on a bar until its release: the requests to the window that
// scrolls (WM_VSCROLL / WM_HSCROLL), their repeat while held on the timer, the thumb drag.
// The bar does not move by itself: the receiver sets the new position.
class ScrollTracker
{
  public:
    static constexpr UINT_PTR kTimerId = 0xFFF0;
    static constexpr UINT kFirstDelay = 200;
    static constexpr UINT kRepeatDelay = 50;

    struct Bar
    {
        std::function<ScrollState*()> state; // null once the bar is gone
        std::function<RECT()> area;          // in the coordinates of the points given
        std::function<void()> redraw;
        bool vertical = true;
        HWND receiver = nullptr; // gets the requests
        HWND control = nullptr;  // their lParam: the control, null for a frame bar
        HWND timer = nullptr;    // the window whose WM_TIMER kTimerId calls tick()
    };

    // False when the point hits no part that takes input.
    bool begin(Bar bar, POINT p);
    bool active() const { return part_ != ScrollPart::None; }
    void move(POINT p);
    void tick();
    // Sends the closing requests; the capture is to be released before.
    void end();

  private:
    void send(WORD code, int pos = 0);
    void showPressed();
    Bar bar_;
    ScrollPart part_ = ScrollPart::None;
    POINT last_{};
    int grip_ = 0; // the point's distance from the thumb's start when it was taken
    bool sending_ = false;
    bool endAfterSend_ = false;
};

} // namespace plat::detail

#pragma once
// The scroll bars of a window's frame, and the scroll bar control (SB_CTL: the functions
// below act on the control through its SBM_ messages).
#include "platform/graphics/Gdi.h"
#include "platform/system/Types.h"
#include "platform/windows/Messages.h"

#include <optional>

namespace plat {

constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;

// WM_HSCROLL / WM_VSCROLL request codes.
constexpr WORD SB_LINEUP = 0;
constexpr WORD SB_LINELEFT = 0;
constexpr WORD SB_LINEDOWN = 1;
constexpr WORD SB_LINERIGHT = 1;
constexpr WORD SB_PAGEUP = 2;
constexpr WORD SB_PAGELEFT = 2;
constexpr WORD SB_PAGEDOWN = 3;
constexpr WORD SB_PAGERIGHT = 3;
constexpr WORD SB_THUMBPOSITION = 4;
constexpr WORD SB_THUMBTRACK = 5;
constexpr WORD SB_TOP = 6;
constexpr WORD SB_LEFT = 6;
constexpr WORD SB_BOTTOM = 7;
constexpr WORD SB_RIGHT = 7;
constexpr WORD SB_ENDSCROLL = 8;

constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
constexpr UINT SIF_TRACKPOS = 0x0010;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

struct SCROLLINFO
{
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};

// The page is cut to the range, the position to min .. max - (page - 1). A bar whose range
// does not exceed its page (or is empty) is hidden, and one that becomes needed is shown,
// unless SIF_DISABLENOSCROLL keeps it showing disabled; showing or hiding a bar changes the
// client area and sends WM_SIZE. Returns the new position.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw); // returns the previous position
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);

constexpr UINT ESB_ENABLE_BOTH = 0x0000;
constexpr UINT ESB_DISABLE_LTUP = 0x0001;
constexpr UINT ESB_DISABLE_LEFT = 0x0001;
constexpr UINT ESB_DISABLE_UP = 0x0001;
constexpr UINT ESB_DISABLE_RTDN = 0x0002;
constexpr UINT ESB_DISABLE_RIGHT = 0x0002;
constexpr UINT ESB_DISABLE_DOWN = 0x0002;
constexpr UINT ESB_DISABLE_BOTH = 0x0003;
// Disables either arrow or both (then the thumb goes too); FALSE when nothing changed.
BOOL EnableScrollBar(HWND hwnd, int bar, UINT arrows);

inline constexpr const char16_t* WC_SCROLLBAR = u"ScrollBar";

constexpr DWORD SBS_HORZ = 0x0000;
constexpr DWORD SBS_VERT = 0x0001;

constexpr UINT SBM_SETPOS = 0x00E0; // wParam position, lParam redraw; the previous one
constexpr UINT SBM_GETPOS = 0x00E1;
constexpr UINT SBM_SETRANGE = 0x00E2;      // wParam min, lParam max; the previous position
constexpr UINT SBM_GETRANGE = 0x00E3;      // wParam int* min, lParam int* max
constexpr UINT SBM_ENABLE_ARROWS = 0x00E4; // wParam ESB_ flags
constexpr UINT SBM_SETRANGEREDRAW = 0x00E6;
constexpr UINT SBM_SETSCROLLINFO = 0x00E9; // wParam redraw, lParam SCROLLINFO*; the new position
constexpr UINT SBM_GETSCROLLINFO = 0x00EA; // lParam SCROLLINFO*

// A scroll bar control starts with an empty range (0 to 0) and never hides itself; it is drawn
// without a thumb while it has nothing to scroll.
void registerScrollBarClass();

// The position a scroll request (the low word of WM_HSCROLL or WM_VSCROLL) asks for, before the
// caller cuts it to its range: a line or a page either way, the thumb's position, the start or
// `end`; none for a request that moves nothing (SB_ENDSCROLL and unknown codes).
std::optional<int> scrollRequest(WORD code, int pos, int line, int page, int thumb, int end);

constexpr UINT SW_SCROLLCHILDREN = 0x0001;
constexpr UINT SW_INVALIDATE = 0x0002;
constexpr UINT SW_ERASE = 0x0004;

// Moves the client pixels inside `scroll` (whole client when null), limited to `clip`, and
// invalidates what was uncovered when SW_INVALIDATE is given.
int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, Region* update,
                   RECT* updateRect, UINT flags);

} // namespace plat

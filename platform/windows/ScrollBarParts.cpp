/*
 * Holds the arithmetic, geometry, painting and mouse handling of one scroll bar, whether in a
 * frame or a control. applyScrollInfo keeps the numbers consistent, layoutScrollBar turns them
 * into rectangles, and both hit testing and painting use that layout, so the mouse meets what is
 * drawn. ScrollTracker runs a press from begin through move and tick to end, sending requests to
 * the receiver, which is expected to set the position itself. Any request can destroy the bar or
 * end the press, so state is fetched again after sending.
 */
#include "platform/windows/ScrollBarParts.h"

#include "platform/graphics/Edges.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Timer.h"

#include <algorithm>
#include <utility>

namespace plat::detail {

// The cuts run on every call, whatever the mask names, and in this order: range, page, position.
// With a range of 0 to 100 and a page of 10, a position of 95 becomes 100 - 9 = 91.
void applyScrollInfo(SCROLLINFO& si, const SCROLLINFO& in)
{
    if (in.fMask & SIF_RANGE) {
        si.nMin = in.nMin;
        // A maximum below the minimum collapses to an empty range at the minimum.
        si.nMax = std::max(in.nMin, in.nMax);
    }
    if (in.fMask & SIF_PAGE)
        si.nPage = in.nPage;
    if (in.fMask & SIF_POS)
        si.nPos = in.nPos;
    // From INT_MIN to INT_MAX the range holds 2^32 positions: more than an int or a UINT.
    const std::int64_t span = std::int64_t(si.nMax) - si.nMin + 1;
    si.nPage = UINT(std::min<std::int64_t>(si.nPage, span));
    // A page of 0 counts like a page of 1 here: both let the position reach nMax.
    const std::int64_t maxPos = si.nMax - std::max<std::int64_t>(std::int64_t(si.nPage) - 1, 0);
    si.nPos = int(std::clamp<std::int64_t>(si.nPos, si.nMin, std::max<std::int64_t>(si.nMin, maxPos)));
}

// The caller's mask chooses the fields that are written; the others keep what they held, and a
// mask naming none of them gives FALSE.
BOOL readScrollInfo(const SCROLLINFO& si, SCROLLINFO* out)
{
    if (!out)
        return FALSE;
    const UINT mask = out->fMask;
    if (mask & SIF_RANGE) {
        out->nMin = si.nMin;
        out->nMax = si.nMax;
    }
    if (mask & SIF_PAGE)
        out->nPage = si.nPage;
    if (mask & SIF_POS)
        out->nPos = si.nPos;
    if (mask & SIF_TRACKPOS)
        out->nTrackPos = si.nTrackPos;
    return (mask & SIF_ALL) ? TRUE : FALSE;
}

// For 0 to 100 with a page of 10 this is 100 - 9 = 91, the same last position applyScrollInfo
// allows, measured from nMin.
std::int64_t scrollSpan(const SCROLLINFO& si)
{
    const std::int64_t page = std::max<std::int64_t>(std::int64_t(si.nPage) - 1, 0);
    return std::max<std::int64_t>(std::int64_t(si.nMax) - si.nMin - page, 0);
}

namespace {

constexpr UINT kDisableFirst = 0x0001; // ESB_DISABLE_LTUP
constexpr UINT kDisableSecond = 0x0002;

// A disabled bar reports both arrows off, which layoutScrollBar reads as an inactive bar without a
// thumb.
UINT disabledArrows(const ScrollState& s, bool enabled)
{
    return (s.disabled || !enabled) ? (kDisableFirst | kDisableSecond) : (s.arrows & 3);
}

void ditherFill(Dc& dc, const RECT& r)
{
    // The classic track: every other pixel light.
    static const Brush dither = [] {
        Bitmap b(2, 2);
        b.image().setPixel(0, 0, toQRgb(GetSysColor(COLOR_3DHILIGHT)));
        b.image().setPixel(1, 1, toQRgb(GetSysColor(COLOR_3DHILIGHT)));
        b.image().setPixel(1, 0, toQRgb(GetSysColor(COLOR_SCROLLBAR)));
        b.image().setPixel(0, 1, toQRgb(GetSysColor(COLOR_SCROLLBAR)));
        return Brush::pattern(b);
    }();
    dc.fillRect(r, dither);
}

} // namespace

// Traced with 16-pixel arrows on a 200-pixel bar, range 0 to 100, page 10: the track is 168, the
// thumb 168 * 10 / 101 = 16, and position 45 puts it 152 * 45 / 91 = 75 pixels down the track.
ScrollLayout layoutScrollBar(const RECT& area, bool vertical, const ScrollState& s, bool enabled)
{
    ScrollLayout l;
    const SCROLLINFO& si = s.info;
    const int length = vertical ? rectHeight(area) : rectWidth(area);
    // Half the length is the cap, so on a very short bar the arrows shrink instead of overlapping.
    const int side =
        std::min(vertical ? GetSystemMetrics(SM_CYVSCROLL) : GetSystemMetrics(SM_CXHSCROLL), length / 2);
    const std::int64_t range = scrollSpan(si);
    l.first = l.second = l.track = area;
    if (vertical) {
        l.first.bottom = area.top + side;
        l.second.top = area.bottom - side;
        l.track.top = l.first.bottom;
        l.track.bottom = l.second.top;
    } else {
        l.first.right = area.left + side;
        l.second.left = area.right - side;
        l.track.left = l.first.right;
        l.track.right = l.second.left;
    }
    const int trackLen = vertical ? rectHeight(l.track) : rectWidth(l.track);
    l.active = disabledArrows(s, enabled) != (kDisableFirst | kDisableSecond) && range > 0 && trackLen > 0;
    if (!l.active)
        return l;
    const std::int64_t span = std::int64_t(si.nMax) - si.nMin + 1;
    int thumb = si.nPage ? int(trackLen * std::int64_t(si.nPage) / span) : side;
    // The thumb stays at least 8 pixels long to remain grabbable; on a shorter track the lower
    // bound drops to the track length, since clamp needs ordered bounds.
    thumb = std::clamp(thumb, std::min(8, trackLen), trackLen);
    const int pos = s.tracking ? si.nTrackPos : si.nPos;
    // nTrackPos is not cut when the range changes during a drag, so it is clamped here to keep the
    // thumb on the track.
    const int offset = int(std::int64_t(trackLen - thumb) *
                           (std::clamp<std::int64_t>(pos, si.nMin, si.nMin + range) - si.nMin) / range);
    l.thumb = l.track;
    if (vertical) {
        l.thumb.top = l.track.top + offset;
        l.thumb.bottom = l.thumb.top + thumb;
    } else {
        l.thumb.left = l.track.left + offset;
        l.thumb.right = l.thumb.left + thumb;
    }
    return l;
}

ScrollPart hitScrollBar(const RECT& area, bool vertical, const ScrollState& s, POINT p, bool enabled)
{
    if (!PtInRect(&area, p))
        return ScrollPart::None;
    const ScrollLayout l = layoutScrollBar(area, vertical, s, enabled);
    const UINT off = disabledArrows(s, enabled);
    if (PtInRect(&l.first, p))
        return (off & kDisableFirst) || !l.active ? ScrollPart::None : ScrollPart::LineUp;
    if (PtInRect(&l.second, p))
        return (off & kDisableSecond) || !l.active ? ScrollPart::None : ScrollPart::LineDown;
    // Past the arrows an inactive bar has an empty thumb rectangle, so the comparisons below would
    // have no meaning for it.
    if (!l.active)
        return ScrollPart::None;
    if (PtInRect(&l.thumb, p))
        return ScrollPart::Thumb;
    const bool before = vertical ? p.y < l.thumb.top : p.x < l.thumb.left;
    return before ? ScrollPart::PageUp : ScrollPart::PageDown;
}

void paintScrollBar(Dc& dc, const RECT& area, bool vertical, const ScrollState& s, bool enabled)
{
    const ScrollLayout l = layoutScrollBar(area, vertical, s, enabled);
    const UINT off = disabledArrows(s, enabled);
    auto arrow = [&](RECT r, UINT kind, UINT disableFlag, ScrollPart part) {
        UINT state = kind;
        if (!l.active || (off & disableFlag))
            state |= DFCS_INACTIVE;
        else if (s.pressed == part)
            state |= DFCS_PUSHED | DFCS_FLAT;
        DrawFrameControl(&dc, &r, DFC_SCROLL, state);
    };
    arrow(l.first, vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT, kDisableFirst, ScrollPart::LineUp);
    arrow(l.second, vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT, kDisableSecond, ScrollPart::LineDown);
    // The track goes down first; the held page area and then the thumb are painted over it.
    ditherFill(dc, l.track);
    if (!l.active)
        return;
    if (s.pressed == ScrollPart::PageUp || s.pressed == ScrollPart::PageDown) {
        // The held page area shows dark.
        RECT page = l.track;
        if (s.pressed == ScrollPart::PageUp)
            (vertical ? page.bottom : page.right) = vertical ? l.thumb.top : l.thumb.left;
        else
            (vertical ? page.top : page.left) = vertical ? l.thumb.bottom : l.thumb.right;
        dc.fillRect(page, GetSysColor(COLOR_3DDKSHADOW));
    }
    RECT t = l.thumb;
    DrawEdge(&dc, &t, EDGE_RAISED, BF_RECT | BF_MIDDLE);
}

// ---- tracking ----

bool ScrollTracker::begin(Bar bar, POINT p)
{
    ScrollState* s = bar.state ? bar.state() : nullptr;
    // A press already under way is not replaced; it has to end first.
    if (!s || active())
        return false;
    const RECT area = bar.area();
    const ScrollPart part = hitScrollBar(area, bar.vertical, *s, p);
    if (part == ScrollPart::None)
        return false;
    bar_ = std::move(bar);
    part_ = part;
    last_ = p;
    if (part == ScrollPart::Thumb) {
        const ScrollLayout l = layoutScrollBar(area, bar_.vertical, *s);
        // Remembering where the thumb was gripped stops it from jumping to the pointer: taken 5
        // pixels below its top, it stays 5 pixels above the pointer.
        grip_ = bar_.vertical ? p.y - l.thumb.top : p.x - l.thumb.left;
        s->info.nTrackPos = s->info.nPos;
        s->tracking = true;
        s->pressed = ScrollPart::Thumb;
        bar_.redraw();
        return true;
    }
    showPressed();
    send(part == ScrollPart::LineUp     ? SB_LINEUP
         : part == ScrollPart::LineDown ? SB_LINEDOWN
         : part == ScrollPart::PageUp   ? SB_PAGEUP
                                        : SB_PAGEDOWN);
    // The receiver may have ended the press during the first request, and then no repeat may be
    // started.
    if (active())
        SetTimer(bar_.timer, kTimerId, kFirstDelay);
    return true;
}

void ScrollTracker::showPressed()
{
    ScrollState* s = bar_.state();
    if (!s)
        return;
    // Sliding off the pressed part only releases its look; the press goes on, and coming back
    // shows it pressed again.
    const ScrollPart now =
        hitScrollBar(bar_.area(), bar_.vertical, *s, last_) == part_ ? part_ : ScrollPart::None;
    if (now != s->pressed) {
        s->pressed = now;
        bar_.redraw();
    }
}

void ScrollTracker::move(POINT p)
{
    if (!active())
        return;
    last_ = p;
    ScrollState* s = bar_.state();
    if (!s)
        return;
    if (part_ != ScrollPart::Thumb) {
        showPressed();
        return;
    }
    const ScrollLayout l = layoutScrollBar(bar_.area(), bar_.vertical, *s);
    const int trackLen = bar_.vertical ? rectHeight(l.track) : rectWidth(l.track);
    const int thumbLen = bar_.vertical ? rectHeight(l.thumb) : rectWidth(l.thumb);
    const int free = trackLen - thumbLen;
    const int start = (bar_.vertical ? p.y - l.track.top : p.x - l.track.left) - grip_;
    const std::int64_t range = scrollSpan(s->info);
    int pos = s->info.nMin;
    // This inverts the layout's formula, and adding free / 2 rounds to the nearest position: with
    // free 152 and range 91, a start of 75 gives (6825 + 76) / 152 = 45. A thumb that fills the
    // track stays at nMin.
    if (free > 0)
        pos = int(pos + (std::int64_t(std::clamp(start, 0, free)) * range + free / 2) / free);
    if (pos == s->info.nTrackPos)
        return;
    // Stored before sending so that the receiver can read the full position with SIF_TRACKPOS. The
    // request comes last because the state may be gone after it.
    s->info.nTrackPos = pos;
    bar_.redraw();
    send(SB_THUMBTRACK, pos);
}

void ScrollTracker::tick()
{
    if (!active() || part_ == ScrollPart::Thumb)
        return;
    ScrollState* s = bar_.state();
    if (!s) {
        part_ = ScrollPart::None;
        return;
    }
    // Replaces the longer first delay with the repeat delay. It is armed before the request so
    // that an end() caused by the receiver also kills this timer.
    SetTimer(bar_.timer, kTimerId, kRepeatDelay);
    // Page areas stop repeating once the thumb has come under the pointer.
    if (hitScrollBar(bar_.area(), bar_.vertical, *s, last_) != part_)
        return;
    send(part_ == ScrollPart::LineUp     ? SB_LINEUP
         : part_ == ScrollPart::LineDown ? SB_LINEDOWN
         : part_ == ScrollPart::PageUp   ? SB_PAGEUP
                                         : SB_PAGEDOWN);
}

void ScrollTracker::end()
{
    if (!active())
        return;
    // Called from inside a request, this only leaves a note; send() finishes the press once the
    // receiver returns.
    if (sending_) {
        endAfterSend_ = true;
        return;
    }
    // Clearing the part first makes the press inactive, so calls to move, tick or end from the
    // closing requests return at once.
    const ScrollPart part = std::exchange(part_, ScrollPart::None);
    KillTimer(bar_.timer, kTimerId);
    ScrollState* s = bar_.state();
    if (s) {
        const int pos = s->info.nTrackPos;
        s->pressed = ScrollPart::None;
        if (part == ScrollPart::Thumb)
            send(SB_THUMBPOSITION, pos);
        // The receiver may have destroyed the bar, so its state is asked for again. Tracking is
        // cleared only now, so a repaint during the request still shows the thumb where it was
        // dropped.
        if ((s = bar_.state())) {
            s->tracking = false;
            bar_.redraw();
        }
    }
    send(SB_ENDSCROLL);
}

void ScrollTracker::send(WORD code, int pos)
{
    if (!IsWindow(bar_.receiver) || (bar_.control && !IsWindow(bar_.control)))
        return;
    // A press that ends while the receiver handles a request (it took the capture or destroyed
    // the bar) ends once the request returns: the receiver is not entered again meanwhile, and
    // a destroyed bar sends nothing more.
    const bool outer = !std::exchange(sending_, true);
    // The message has 16 bits for the position: 70000 arrives as 4464, so receivers with larger
    // ranges must read it through GetScrollInfo.
    SendMessage(bar_.receiver, bar_.vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, WORD(pos)),
                reinterpret_cast<LPARAM>(bar_.control));
    if (!outer)
        return;
    sending_ = false;
    if (std::exchange(endAfterSend_, false))
        end();
}

} // namespace plat::detail

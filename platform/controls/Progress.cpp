/*
 * Implements a progress bar control: messages set the range, step and position, and WM_PAINT fills
 * a share of the width. Position changes go through setPos, which holds pos_ inside the range and
 * asks for a repaint, so a range change calls it again too.
 */
#include "platform/controls/Progress.h"

#include "platform/graphics/Edges.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/WindowObject.h"

#include <algorithm>

namespace plat {

namespace {

class Progress : public WindowObject
{
  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    // Returns the previous position; the position stays inside the range.
    int setPos(int pos);
    int low_ = 0, high_ = 100, pos_ = 0, step_ = 10;
};

int Progress::setPos(int pos)
{
    const int old = pos_;
    // std::clamp needs its lower bound not above the upper, so a reversed range such as 50 to 10
    // holds the position at 50.
    pos_ = std::clamp(pos, low_, std::max(low_, high_));
    if (pos_ != old)
        InvalidateRect(hwnd(), nullptr, TRUE);
    return old;
}

LRESULT Progress::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
        const LRESULT old = MAKELRESULT(WORD(low_), WORD(high_));
        if (msg == PBM_SETRANGE) {
            low_ = LOWORD(std::uintptr_t(lParam));
            high_ = HIWORD(std::uintptr_t(lParam));
        } else {
            low_ = int(wParam);
            high_ = int(lParam);
        }
        setPos(pos_);
        // The bar's length depends on the range too: at 50, going from 0..100 to 0..200 shortens
        // it from half to a quarter with no change of position.
        InvalidateRect(hwnd(), nullptr, TRUE);
        return old;
    }
    case PBM_GETRANGE:
        return wParam ? low_ : high_;
    case PBM_SETPOS:
        return setPos(int(wParam));
    case PBM_DELTAPOS:
        return setPos(pos_ + int(wParam));
    case PBM_SETSTEP:
        return std::exchange(step_, int(wParam));
    case PBM_STEPIT: {
        // Stepping past the end wraps to the start, as the classic control does.
        int next = pos_ + step_;
        // From 95 a step of 10 gives 105 and wraps to 5; landing exactly on 100 stays there.
        if (next > high_)
            next = low_ + (next - high_);
        return setPos(next);
    }
    case PBM_GETPOS:
        return pos_;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd(), &ps);
        RECT rc;
        GetClientRect(hwnd(), &rc);
        dc->fillRect(rc, GetSysColor(COLOR_3DFACE));
        DrawEdge(dc, &rc, BDR_SUNKENOUTER, BF_RECT);
        const int span = high_ - low_;
        if (span > 0) {
            RECT bar{rc.left + 1, rc.top + 1, 0, rc.bottom - 1};
            // Widened so that the product does not overflow int; 200 pixels at 25 of 100 give a
            // bar of 50.
            bar.right = bar.left + int((long long)(rc.right - rc.left - 2) * (pos_ - low_) / span);
            dc->fillRect(bar, GetSysColor(COLOR_HIGHLIGHT));
        }
        EndPaint(hwnd(), &ps);
        return 0;
    }
    default:
        break;
    }
    return defaultProc(msg, wParam, lParam);
}

} // namespace

void registerProgressClass()
{
    registerObjectClass<Progress>(PROGRESS_CLASS, 0);
}

} // namespace plat

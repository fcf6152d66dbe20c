#pragma once
// A scroll bar control held by an object that a window owns (a member of a view): the control's
// state through methods, and its messages through windowProc, which a derived bar overrides to
// add to the control's own handling.
#include "platform/windows/ScrollBar.h"
#include "platform/windows/Window.h"

namespace plat {

class ScrollBarCtrl
{
  public:
    ScrollBarCtrl() = default;
    // Destroys the control if it is still there.
    virtual ~ScrollBarCtrl();
    ScrollBarCtrl(const ScrollBarCtrl&) = delete;
    ScrollBarCtrl& operator=(const ScrollBarCtrl&) = delete;

    // SBS_HORZ or SBS_VERT with the window styles; false when made already or the window fails.
    bool create(DWORD style, const RECT& rect, HWND parent, UINT id);
    HWND hwnd() const { return hwnd_; }
    static ScrollBarCtrl* fromWindow(HWND hwnd);

    // The new position, cut to the range.
    int setScrollInfo(const SCROLLINFO& info, bool redraw = true);
    SCROLLINFO scrollInfo(UINT mask = SIF_ALL) const;
    int setScrollPos(int pos, bool redraw = true); // the previous position
    int scrollPos() const;
    void setScrollRange(int min, int max, bool redraw = true);
    // The highest position the thumb reaches: max - (page - 1), at least min.
    int scrollLimit() const;
    bool enableScrollBar(UINT arrows = ESB_ENABLE_BOTH);

  protected:
    // Every message of the control; the default is the control's own handling.
    virtual LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT defaultProc(UINT msg, WPARAM wParam, LPARAM lParam);

  private:
    static LRESULT proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    HWND hwnd_ = nullptr;
    WNDPROC super_ = nullptr;
};

} // namespace plat

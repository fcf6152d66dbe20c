/*
 * Shows a strip of tabs above a raised panel and keeps track of which tab is selected; the pages
 * themselves belong to the parent. Tab rectangles are not stored but measured from text and font
 * whenever painting, hit testing or a query needs them. Mouse and keys go through choose(), which
 * asks and tells the parent, while TCM_SETCURSEL goes straight to select() and stays silent. The
 * panel's inner area is left open to the sibling windows placed over it, and it has to be worked
 * out again when size or font changes.
 */
#include "platform/controls/TabControl.h"

#include "platform/graphics/Edges.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Input.h"
#include "platform/windows/WindowObject.h"

#include <algorithm>
#include <vector>

namespace plat {

namespace {

// The strip starts this far down; the selected tab rises into it and widens by as much.
constexpr int kLift = 2;
constexpr int kTabTextPad = 6;
// The panel's border and the margin inside it, around the display area.
constexpr int kPanelInset = 4;
// The part of the panel's raised edge that the selected tab must cover to look joined to it.
constexpr int kPanelBorder = 2;

struct Tab
{
    QString text;
    LPARAM param = 0;
};

class TabControl : public WindowObject
{
  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    int count() const { return int(tabs_.size()); }
    // The tabs' rectangles as unselected, and the bottom of the strip.
    std::vector<RECT> layout() const;
    int stripBottom() const;
    int hitTest(POINT p) const;
    // Where the page shows: the panel inside its border and margin (client coordinates).
    RECT displayArea() const;
    // The display area shows beneath the tab control's siblings and lets clicks through to them.
    void updateSeeThrough();
    // The user's choice: asks the parent, then reports. Answers whether the tab changed.
    bool choose(int index);
    void select(int index);
    void paint(Dc& dc) override;
    void setFont(Dc& dc) const;

    std::vector<Tab> tabs_;
    // Either -1 for no selection or a valid index into tabs_; whatever inserts or removes tabs
    // must adjust it.
    int cur_ = -1;
    bool focused_ = false;
    HFONT font_ = nullptr;
};

void TabControl::setFont(Dc& dc) const
{
    if (font_)
        dc.selectFont(*font_);
}

// Measures in the control's own font, since the default one would give other widths. With tmHeight
// 13 and a text 30 wide, the first tab is 30 + 2 * 6 = 42 wide and spans x 2 to 44, y 2 to 22; the
// next starts at 44.
std::vector<RECT> TabControl::layout() const
{
    WindowDc wdc(hwnd());
    setFont(*wdc.dc());
    const int height = wdc.dc()->textMetrics().tmHeight + 7;
    std::vector<RECT> rects;
    int x = kLift;
    for (const Tab& t : tabs_) {
        const int w = wdc.dc()->textExtent(t.text).cx + 2 * kTabTextPad;
        rects.push_back(RECT{x, kLift, x + w, kLift + height});
        x += w;
    }
    return rects;
}

// Must match the bottom that layout() gives the tabs, or strip and panel would part. It does not
// use layout() itself, so it also works with no tabs.
int TabControl::stripBottom() const
{
    WindowDc wdc(hwnd());
    setFont(*wdc.dc());
    return kLift + wdc.dc()->textMetrics().tmHeight + 7;
}

int TabControl::hitTest(POINT p) const
{
    const std::vector<RECT> rects = layout();
    for (int i = 0; i < count(); ++i) {
        RECT r = rects[std::size_t(i)];
        // The selected tab is grown here as paint() grows it, so its raised edges can be clicked
        // too.
        if (i == cur_) {
            InflateRect(&r, kLift, 0);
            r.top -= kLift;
        }
        if (PtInRect(&r, p))
            return i;
    }
    return -1;
}

// With the strip's bottom at 22, a client of 200 by 100 gives left 4, top 26, right 196, bottom
// 96. A very small window can give an empty or inverted rectangle, which updateSeeThrough() turns
// into null.
RECT TabControl::displayArea() const
{
    RECT r;
    GetClientRect(hwnd(), &r);
    r.left += kPanelInset;
    r.top += stripBottom() + kPanelInset;
    r.right -= kPanelInset;
    r.bottom -= kPanelInset;
    return r;
}

void TabControl::updateSeeThrough()
{
    const RECT r = displayArea();
    setSeeThroughRect(hwnd(), IsRectEmpty(&r) ? nullptr : &r);
}

// Changes the selection without a word to the parent; choose() adds the notifications around it.
void TabControl::select(int index)
{
    if (index == cur_)
        return;
    cur_ = index;
    InvalidateRect(hwnd(), nullptr, TRUE);
}

bool TabControl::choose(int index)
{
    // Drops the -1 of a click beside the tabs and the arrow keys' steps past either end, so the
    // keys do not wrap around. With nothing selected, VK_RIGHT asks for -1 + 1 = 0, the first tab.
    if (index < 0 || index >= count() || index == cur_)
        return false;
    // The parent may delete tabs while it is asked.
    if (notifyParent(hwnd(), TCN_SELCHANGING) != 0 || !IsWindow(hwnd()) || index >= count())
        return false;
    // Comes before TCN_SELCHANGE so that the parent reads the new tab with TCM_GETCURSEL. No
    // member is used after that notification, as the parent may destroy the control in it.
    select(index);
    notifyParent(hwnd(), TCN_SELCHANGE);
    return true;
}

void TabControl::paint(Dc& dc)
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    dc.fillRect(rc, GetSysColor(COLOR_3DFACE));
    setFont(dc);
    const std::vector<RECT> rects = layout();
    RECT panel{rc.left, stripBottom(), rc.right, rc.bottom};
    DrawEdge(&dc, &panel, EDGE_RAISED, BF_RECT);
    dc.setBkMode(TRANSPARENT);
    dc.setTextColor(GetSysColor(IsWindowEnabled(hwnd()) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    // The selected tab last, over its neighbours, joined to the panel without the line between.
    std::vector<int> order;
    for (int i = 0; i < count(); ++i)
        if (i != cur_)
            order.push_back(i);
    if (cur_ >= 0)
        order.push_back(cur_);
    for (int i : order) {
        RECT r = rects[std::size_t(i)];
        if (i == cur_) {
            // An unselected rectangle of x 44 to 86, y 2 to 22 becomes x 42 to 88, y 0 to 24. The
            // panel starts at y 22, so the fill below wipes out its top edge under this tab.
            InflateRect(&r, kLift, 0);
            r.top -= kLift;
            r.bottom += kPanelBorder;
        }
        dc.fillRect(r, GetSysColor(COLOR_3DFACE));
        RECT edge = r;
        DrawEdge(&dc, &edge, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
        RECT text = r;
        // Takes the extension off again, so the text is not centred over the panel's edge as well.
        if (i == cur_)
            text.bottom -= kPanelBorder;
        dc.drawText(tabs_[std::size_t(i)].text, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (i == cur_ && focused_) {
            RECT f = r;
            InflateRect(&f, -3, -3);
            DrawFocusRect(&dc, &f);
        }
    }
}

LRESULT TabControl::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case TCM_GETITEMCOUNT:
        return count();
    case TCM_INSERTITEM: {
        const auto* item = reinterpret_cast<const TCITEM*>(lParam);
        if (!item)
            return -1;
        // An index out of range goes to the nearer end: with 3 tabs, -1 inserts at 0 and 9 at 3.
        const int at = std::clamp(int(wParam), 0, count());
        Tab t;
        if ((item->mask & TCIF_TEXT) && item->pszText)
            t.text = QString::fromUtf16(item->pszText);
        if (item->mask & TCIF_PARAM)
            t.param = item->lParam;
        tabs_.insert(tabs_.begin() + at, std::move(t));
        // An insertion at or before the selected tab moves it along: with cur_ 1, inserting at 1
        // makes it 2, while inserting at 2 leaves it.
        if (cur_ < 0)
            cur_ = 0; // the first tab starts selected
        else if (at <= cur_)
            ++cur_;
        InvalidateRect(hwnd(), nullptr, TRUE);
        return at;
    }
    case TCM_DELETEITEM: {
        const int i = int(wParam);
        if (i < 0 || i >= count())
            return FALSE;
        tabs_.erase(tabs_.begin() + i);
        // Deleting the selected tab leaves none selected and sends no notification, so the caller
        // has to pick the next one. With cur_ 2, deleting tab 0 makes it 1.
        if (i == cur_)
            cur_ = -1;
        else if (i < cur_)
            --cur_;
        InvalidateRect(hwnd(), nullptr, TRUE);
        return TRUE;
    }
    case TCM_DELETEALLITEMS:
        tabs_.clear();
        cur_ = -1;
        InvalidateRect(hwnd(), nullptr, TRUE);
        return TRUE;
    case TCM_GETITEM:
    case TCM_SETITEM: {
        auto* item = reinterpret_cast<TCITEM*>(lParam);
        const int i = int(wParam);
        if (!item || i < 0 || i >= count())
            return FALSE;
        Tab& t = tabs_[std::size_t(i)];
        if (msg == TCM_SETITEM) {
            if (item->mask & TCIF_TEXT)
                t.text = item->pszText ? QString::fromUtf16(item->pszText) : QString();
            if (item->mask & TCIF_PARAM)
                t.param = item->lParam;
            InvalidateRect(hwnd(), nullptr, TRUE);
            return TRUE;
        }
        if (item->mask & TCIF_TEXT)
            copyOut(t.text, item->pszText, item->cchTextMax);
        if (item->mask & TCIF_PARAM)
            item->lParam = t.param;
        return TRUE;
    }
    case TCM_GETCURSEL:
        return cur_;
    case TCM_SETCURSEL: {
        const int i = int(wParam);
        if (i < 0 || i >= count())
            return -1;
        // Returns the tab selected before, which is -1 if there was none.
        const int old = cur_;
        select(i);
        return old;
    }
    case TCM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        const int i = int(wParam);
        if (!r || i < 0 || i >= count())
            return FALSE;
        *r = layout()[std::size_t(i)];
        return TRUE;
    }
    case TCM_HITTEST: {
        auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
        if (!info)
            return -1;
        const int i = hitTest(info->pt);
        info->flags = i < 0 ? TCHT_NOWHERE : TCHT_ONITEMLABEL;
        return i;
    }
    case TCM_ADJUSTRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r)
            return 0;
        // With wParam 0 a window rectangle shrinks to its display area, otherwise a display area
        // grows to the window it needs. With the strip's bottom at 22, {0, 0, 200, 100} becomes
        // {4, 26, 196, 96}, and back.
        const int sign = wParam ? -1 : 1;
        r->left += sign * kPanelInset;
        r->top += sign * (stripBottom() + kPanelInset);
        r->right -= sign * kPanelInset;
        r->bottom -= sign * kPanelInset;
        return 0;
    }
    case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wParam);
        // The strip's height follows the font, so the display area moves even though the window
        // keeps its size.
        updateSeeThrough();
        if (LOWORD(std::uintptr_t(lParam)))
            InvalidateRect(hwnd(), nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_SIZE:
        updateSeeThrough();
        break;
    case WM_NCHITTEST: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Hit test points come in screen coordinates, while displayArea() is in client ones.
        ScreenToClient(hwnd(), &p);
        const RECT area = displayArea();
        if (PtInRect(&area, p))
            return HTTRANSPARENT;
        break;
    }
    case WM_LBUTTONDOWN:
        // The focus first: the parent may move it into the page it shows for the new tab.
        if (!(GetWindowLong(hwnd(), GWL_STYLE) & TCS_FOCUSNEVER))
            SetFocus(hwnd());
        // Moving the focus runs other windows' handlers, which may destroy this one.
        if (IsWindow(hwnd()))
            choose(hitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
        return 0;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_LEFT:
        case VK_UP:
            choose(cur_ - 1);
            return 0;
        case VK_RIGHT:
        case VK_DOWN:
            choose(cur_ + 1);
            return 0;
        default:
            break;
        }
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Only the focus rectangle on the selected tab depends on this, hence the repaint.
        focused_ = msg == WM_SETFOCUS;
        InvalidateRect(hwnd(), nullptr, TRUE);
        return 0;
    default:
        break;
    }
    return selfDrawnDefault(msg, wParam, lParam);
}

} // namespace

void registerTabControlClass()
{
    registerObjectClass<TabControl>(WC_TABCONTROL, 0);
}

} // namespace plat

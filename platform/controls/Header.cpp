/*
 * Keeps a row of columns, draws them as buttons and turns mouse input into title clicks and
 * divider drags. Only widths are stored: itemRect() adds up those before a column, and painting
 * and hit testing both rely on it. A press sets either tracking_ or pressed_ and takes the
 * capture; moves and the release act only while it is held, and losing it to another window ends
 * both. Drags and HDM_SETITEM share change(), which lets the parent refuse. Since a notification
 * can run code that alters the control, window and index are checked again before the items are
 * used.
 */
#include "platform/controls/Header.h"

#include "platform/graphics/Edges.h"
#include "platform/windows/Input.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/WindowObject.h"

#include <algorithm>
#include <vector>

namespace plat {

namespace {

// How near a divider the mouse must be to grab it.
constexpr int kGrip = 3;
constexpr int kTextPad = 6;

struct Item
{
    int width = 0;
    QString text;
    int fmt = HDF_LEFT;
    LPARAM param = 0;
};

class Header : public WindowObject
{
  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    int count() const { return int(items_.size()); }
    RECT itemRect(int i) const;
    int itemAt(int x) const;
    int dividerAt(int x) const;
    LRESULT notify(UINT code, int item, HDITEM* hdi = nullptr);
    // Asks with HDN_ITEMCHANGING, changes, reports HDN_ITEMCHANGED.
    bool change(int i, const HDITEM& hdi);
    void paint(Dc& dc) override;

    std::vector<Item> items_;
    // Index of the column whose right edge is being dragged, or -1. HDM_DELETEITEM keeps it and
    // pressed_ in step with items_.
    int tracking_ = -1;
    // Pointer x minus divider x at the press, from -kGrip to kGrip. Subtracting it on each move
    // keeps the edge from jumping to the pointer when the drag begins.
    int trackOffset_ = 0;
    int pressed_ = -1;
    HFONT font_ = nullptr;
};

// Needs a valid index, as the last term reads items_[i]. The cost grows with i, since the left
// edge is summed anew on each call.
RECT Header::itemRect(int i) const
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    int x = 0;
    for (int k = 0; k < i; ++k)
        x += items_[std::size_t(k)].width;
    return RECT{x, 0, x + items_[std::size_t(i)].width, rc.bottom};
}

int Header::itemAt(int x) const
{
    for (int i = 0; i < count(); ++i) {
        const RECT r = itemRect(i);
        if (x >= r.left && x < r.right)
            return i;
    }
    return -1;
}

// With widths 50 and 0 both dividers stand at 50; searching from the right answers 1, the empty
// column, which can then be widened.
int Header::dividerAt(int x) const
{
    // The last divider wins, so that a column dragged to nothing can be pulled out again.
    for (int i = count() - 1; i >= 0; --i)
        if (std::abs(x - itemRect(i).right) <= kGrip)
            return i;
    return -1;
}

LRESULT Header::notify(UINT code, int item, HDITEM* hdi)
{
    NMHEADER nm;
    nm.hdr.code = code;
    nm.iItem = item;
    nm.pitem = hdi;
    return sendNotify(hwnd(), &nm.hdr);
}

bool Header::change(int i, const HDITEM& hdi)
{
    // The notification takes a non-const item, so the parent gets a copy; the values applied below
    // come from hdi itself.
    HDITEM copy = hdi;
    // Any non-zero answer refuses the change. The parent may also have destroyed the window or
    // deleted columns while it was asked, so both are checked before items_ is indexed.
    if (notify(HDN_ITEMCHANGING, i, &copy) != 0 || !IsWindow(hwnd()) || i >= count())
        return false;
    Item& it = items_[std::size_t(i)];
    if (hdi.mask & HDI_WIDTH)
        it.width = std::max(0, hdi.cxy);
    if (hdi.mask & HDI_TEXT)
        it.text = hdi.pszText ? QString::fromUtf16(hdi.pszText) : QString();
    if (hdi.mask & HDI_FORMAT)
        it.fmt = hdi.fmt;
    if (hdi.mask & HDI_LPARAM)
        it.param = hdi.lParam;
    InvalidateRect(hwnd(), nullptr, TRUE);
    notify(HDN_ITEMCHANGED, i, &copy);
    return true;
}

void Header::paint(Dc& dc)
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    dc.fillRect(rc, GetSysColor(COLOR_3DFACE));
    if (font_)
        dc.selectFont(*font_);
    dc.setBkMode(TRANSPARENT);
    dc.setTextColor(GetSysColor(IsWindowEnabled(hwnd()) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    int right = 0;
    for (int i = 0; i < count(); ++i) {
        RECT r = itemRect(i);
        right = r.right;
        if (rectWidth(r) == 0)
            continue;
        DrawFrameControl(&dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (i == pressed_ ? DFCS_PUSHED : 0));
        RECT t{r.left + kTextPad, r.top, r.right - kTextPad, r.bottom};
        // The text moves with the face of the pushed button.
        if (i == pressed_)
            OffsetRect(&t, 1, 1);
        const int just = items_[std::size_t(i)].fmt & HDF_JUSTIFYMASK;
        const UINT align = just == HDF_CENTER ? DT_CENTER : just == HDF_RIGHT ? DT_RIGHT : DT_LEFT;
        dc.drawText(items_[std::size_t(i)].text, &t,
                    align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    // The space right of the last column is an empty button.
    RECT rest{right, rc.top, std::max(right, rc.right), rc.bottom};
    if (rectWidth(rest) > 0)
        DrawFrameControl(&dc, &rest, DFC_BUTTON, DFCS_BUTTONPUSH);
}

LRESULT Header::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    const int x = GET_X_LPARAM(lParam);
    switch (msg) {
    case HDM_GETITEMCOUNT:
        return count();
    case HDM_INSERTITEM: {
        const auto* hdi = reinterpret_cast<const HDITEM*>(lParam);
        if (!hdi)
            return -1;
        // An index past the end appends, and a negative one inserts at the front.
        const int at = std::clamp(int(wParam), 0, count());
        Item it;
        if (hdi->mask & HDI_WIDTH)
            it.width = std::max(0, hdi->cxy);
        if ((hdi->mask & HDI_TEXT) && hdi->pszText)
            it.text = QString::fromUtf16(hdi->pszText);
        if (hdi->mask & HDI_FORMAT)
            it.fmt = hdi->fmt;
        if (hdi->mask & HDI_LPARAM)
            it.param = hdi->lParam;
        items_.insert(items_.begin() + at, std::move(it));
        InvalidateRect(hwnd(), nullptr, TRUE);
        return at;
    }
    case HDM_DELETEITEM: {
        const int i = int(wParam);
        if (i < 0 || i >= count())
            return FALSE;
        items_.erase(items_.begin() + i);
        // A drag or press on the deleted item ends; one on a later item follows it down.
        if ((tracking_ == i || pressed_ == i) && GetCapture() == hwnd())
            ReleaseCapture();
        // With a drag on column 3, deleting column 1 makes tracking_ 2. Releasing the capture may
        // already have set both to -1, which passes through here unchanged because i is at least
        // 0.
        for (int* held : {&tracking_, &pressed_})
            if (*held == i)
                *held = -1;
            else if (*held > i)
                --*held;
        InvalidateRect(hwnd(), nullptr, TRUE);
        return TRUE;
    }
    case HDM_GETITEM: {
        auto* hdi = reinterpret_cast<HDITEM*>(lParam);
        const int i = int(wParam);
        if (!hdi || i < 0 || i >= count())
            return FALSE;
        const Item& it = items_[std::size_t(i)];
        if (hdi->mask & HDI_WIDTH)
            hdi->cxy = it.width;
        if (hdi->mask & HDI_TEXT)
            copyOut(it.text, hdi->pszText, hdi->cchTextMax);
        if (hdi->mask & HDI_FORMAT)
            hdi->fmt = it.fmt;
        if (hdi->mask & HDI_LPARAM)
            hdi->lParam = it.param;
        return TRUE;
    }
    case HDM_SETITEM: {
        const auto* hdi = reinterpret_cast<const HDITEM*>(lParam);
        const int i = int(wParam);
        return hdi && i >= 0 && i < count() && change(i, *hdi);
    }
    case HDM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        const int i = int(wParam);
        if (!r || i < 0 || i >= count())
            return FALSE;
        *r = itemRect(i);
        return TRUE;
    }
    case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(std::uintptr_t(lParam)))
            InvalidateRect(hwnd(), nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
    // The second press of a quick pair arrives as this message. Away from a divider it must act as
    // an ordinary press, or every other fast click on a title would be lost.
    case WM_LBUTTONDBLCLK:
        if (const int d = dividerAt(x); d >= 0) {
            notify(HDN_DIVIDERDBLCLICK, d);
            return 0;
        }
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        // Dividers are tried before titles, so a press within kGrip of an edge starts a drag even
        // though it also lies on a title.
        if (const int d = dividerAt(x); d >= 0) {
            HDITEM hdi;
            hdi.mask = HDI_WIDTH;
            hdi.cxy = items_[std::size_t(d)].width;
            if (notify(HDN_BEGINTRACK, d, &hdi) != 0 || !IsWindow(hwnd()) || d >= count())
                return 0;
            tracking_ = d;
            // A press at 102 on a divider at 100 stores 2; moving to 130 then puts the edge at
            // 128.
            trackOffset_ = x - itemRect(d).right;
            SetCapture(hwnd());
        } else if ((GetWindowLong(hwnd(), GWL_STYLE) & HDS_BUTTONS) && itemAt(x) >= 0) {
            pressed_ = itemAt(x);
            SetCapture(hwnd());
            InvalidateRect(hwnd(), nullptr, TRUE);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (tracking_ >= 0 && GetCapture() == hwnd()) {
            HDITEM hdi;
            hdi.mask = HDI_WIDTH;
            hdi.cxy = std::max(0, x - trackOffset_ - itemRect(tracking_).left);
            // Moves that leave the width as it is, such as those further left once it is 0, do not
            // bother the parent.
            if (hdi.cxy != items_[std::size_t(tracking_)].width)
                change(tracking_, hdi);
        }
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() != hwnd())
            return 0;
        if (tracking_ >= 0) {
            // The index is taken out first because ReleaseCapture() sends WM_CAPTURECHANGED, which
            // resets tracking_.
            const int d = std::exchange(tracking_, -1);
            ReleaseCapture();
            HDITEM hdi;
            hdi.mask = HDI_WIDTH;
            hdi.cxy = items_[std::size_t(d)].width;
            notify(HDN_ENDTRACK, d, &hdi);
        } else if (pressed_ >= 0) {
            const int p = std::exchange(pressed_, -1);
            ReleaseCapture();
            InvalidateRect(hwnd(), nullptr, TRUE);
            // Sliding off the title before letting go cancels the click.
            if (itemAt(x) == p)
                notify(HDN_ITEMCLICK, p);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Taking the capture again for this same window must not end the drag or press in
        // progress.
        if (reinterpret_cast<HWND>(lParam) != hwnd()) {
            tracking_ = -1;
            if (std::exchange(pressed_, -1) >= 0)
                InvalidateRect(hwnd(), nullptr, TRUE);
        }
        return 0;
    default:
        break;
    }
    return selfDrawnDefault(msg, wParam, lParam);
}

} // namespace

void registerHeaderClass()
{
    // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK, and dividers could not report
    // double clicks.
    registerObjectClass<Header>(WC_HEADER, CS_DBLCLKS);
}

} // namespace plat

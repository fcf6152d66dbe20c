/*
 * Keeps an ordered list of bands and turns it into rows of placed child windows. Messages change
 * the list first and call layout() after, so the rectangles, row count and bar height that queries
 * and painting read belong to the current list. Layout also fits the window's own height, which
 * can lead to a message to the parent. Child windows are moved, shown and hidden here but not
 * destroyed, so they stay their creator's concern.
 */
#include "platform/controls/Rebar.h"

#include "platform/graphics/Edges.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/WindowObject.h"

#include <algorithm>
#include <vector>

namespace plat {

namespace {

constexpr int kGripper = 8; // width of a gripper, the band's leading edge
constexpr int kLead = 2;    // leading edge of a band without gripper
constexpr int kBorder = 2;  // band borders
constexpr int kChildEdge = 2;

// A band as its owner described it, plus where layout() last put it. The stored fMask stays 0,
// since setInfo() follows the caller's mask without keeping it.
struct Band
{
    REBARBANDINFO info;
    RECT rect{}; // client coordinates; empty while hidden
    // Set only for visible bands; a hidden one keeps an old number, so test hidden() first.
    int row = 0;
};

class Rebar : public WindowObject
{
  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void paint(Dc& dc) override;

  private:
    bool hidden(const Band& b) const { return b.info.fStyle & RBBS_HIDDEN; }
    bool gripper(const Band& b) const;
    int leading(const Band& b) const;
    int naturalWidth(const Band& b) const;
    int childHeight(const Band& b) const;
    void setInfo(Band& band, const REBARBANDINFO& info);
    void getInfo(const Band& band, REBARBANDINFO& info) const;
    void layout();

    std::vector<Band> bands_;
    int height_ = 0;
    int rows_ = 0;
};

// RBBS_NOGRIPPER wins over RBBS_GRIPPERALWAYS. Without either, the answer depends on the other
// bands: showing a second band can give the first one a gripper, which moves its child, so a
// change to one band needs a layout of them all.
bool Rebar::gripper(const Band& b) const
{
    if (b.info.fStyle & RBBS_NOGRIPPER)
        return false;
    if (b.info.fStyle & RBBS_GRIPPERALWAYS)
        return true;
    // Otherwise only where there is something to move against.
    return !(b.info.fStyle & RBBS_FIXEDSIZE) &&
           std::count_if(bands_.begin(), bands_.end(), [this](const Band& o) { return !hidden(o); }) > 1;
}

int Rebar::leading(const Band& b) const
{
    return (gripper(b) ? kGripper : kLead) + int(b.info.cxHeader);
}

// The width of a band that is not the last in its row: cx, but at least the leading part plus the
// child's minimum. With a gripper, cxMinChild 100 and no header, cx 0 gives 8 + 100 = 108 and cx
// 150 gives 150.
int Rebar::naturalWidth(const Band& b) const
{
    const int least = leading(b) + int(b.info.cxMinChild);
    return std::max(least, int(b.info.cx));
}

// A cyMinChild of 22 gives 22, or 22 + 2 * 2 = 26 with RBBS_CHILDEDGE; the largest result in a row
// sets its height.
int Rebar::childHeight(const Band& b) const
{
    return int(b.info.cyMinChild) + ((b.info.fStyle & RBBS_CHILDEDGE) ? 2 * kChildEdge : 0);
}

// Copies just the fields named in the caller's mask, so RB_SETBANDINFO can change one property and
// leave the rest, and a new band keeps its defaults for what is not given.
void Rebar::setInfo(Band& band, const REBARBANDINFO& info)
{
    REBARBANDINFO& b = band.info;
    const UINT m = info.fMask;
    if (m & RBBIM_STYLE)
        b.fStyle = info.fStyle;
    if (m & RBBIM_COLORS) {
        b.clrFore = info.clrFore;
        b.clrBack = info.clrBack;
    }
    if (m & RBBIM_IMAGE)
        b.iImage = info.iImage;
    if (m & RBBIM_CHILD) {
        // A child being replaced is hidden now, because layout() will no longer reach it through
        // this band.
        if (IsWindow(b.hwndChild) && b.hwndChild != info.hwndChild)
            ShowWindow(b.hwndChild, SW_HIDE);
        b.hwndChild = info.hwndChild;
    }
    if (m & RBBIM_CHILDSIZE) {
        b.cxMinChild = info.cxMinChild;
        b.cyMinChild = info.cyMinChild;
        b.cyChild = info.cyChild;
        b.cyMaxChild = info.cyMaxChild;
        b.cyIntegral = info.cyIntegral;
    }
    if (m & RBBIM_SIZE)
        b.cx = info.cx;
    if (m & RBBIM_BACKGROUND)
        b.hbmBack = info.hbmBack;
    if (m & RBBIM_ID)
        b.wID = info.wID;
    if (m & RBBIM_IDEALSIZE)
        b.cxIdeal = info.cxIdeal;
    if (m & RBBIM_LPARAM)
        b.lParam = info.lParam;
}

// Copies the whole record, then puts back the caller's mask, text pointer and buffer size, which
// describe the request and would otherwise be overwritten.
void Rebar::getInfo(const Band& band, REBARBANDINFO& out) const
{
    const UINT mask = out.fMask;
    const LPWSTR text = out.lpText;
    const UINT cch = out.cch;
    out = band.info;
    out.fMask = mask;
    out.lpText = text;
    out.cch = cch;
    if ((mask & RBBIM_TEXT) && text && cch > 0)
        text[0] = 0;
    // Reports the width laid out, not the cx asked for: the last band of a row may be wider, and a
    // hidden band gives 0.
    if (mask & RBBIM_SIZE)
        out.cx = UINT(band.rect.right - band.rect.left);
}

// Works in three passes: group the visible bands into rows, give each its rectangle, then move the
// children and fit the window's height. Children come last because their vertical place needs the
// finished row height.
void Rebar::layout()
{
    RECT client;
    GetClientRect(hwnd(), &client);
    const bool borders = GetWindowLong(hwnd(), GWL_STYLE) & RBS_BANDBORDERS;
    // Rows: the visible bands in order, a break or the first band starting one.
    std::vector<std::vector<std::size_t>> rows;
    for (std::size_t i = 0; i < bands_.size(); ++i) {
        bands_[i].rect = {};
        if (hidden(bands_[i]))
            continue;
        if (rows.empty() || (bands_[i].info.fStyle & RBBS_BREAK))
            rows.emplace_back();
        rows.back().push_back(i);
    }
    int y = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (r > 0 && borders)
            y += kBorder;
        int rowHeight = 0;
        for (std::size_t i : rows[r])
            rowHeight = std::max(rowHeight, childHeight(bands_[i]));
        int x = 0;
        for (std::size_t k = 0; k < rows[r].size(); ++k) {
            Band& band = bands_[rows[r][k]];
            if (k > 0 && borders)
                x += kBorder;
            const bool last = k + 1 == rows[r].size();
            // In a client 300 wide with borders, two gripper bands with cxMinChild 100 span 0 to
            // 108 and 110 to 300. Where the row is too full, max() keeps the last band's natural
            // width and it runs past the client edge.
            const int right = last ? std::max(int(client.right), x + naturalWidth(band)) : x + naturalWidth(band);
            band.rect = {x, y, right, y + rowHeight};
            band.row = int(r);
            x = right;
        }
        y += rowHeight;
    }
    rows_ = int(rows.size());
    height_ = y;
    for (const Band& band : bands_) {
        HWND child = band.info.hwndChild;
        if (!IsWindow(child))
            continue;
        if (hidden(band)) {
            ShowWindow(child, SW_HIDE);
            continue;
        }
        const int cy = int(band.info.cyMinChild);
        const int left = band.rect.left + leading(band);
        // Centres the child in its row: 22 high in a row of 26, it starts 2 below the top.
        const int top = band.rect.top + (band.rect.bottom - band.rect.top - cy) / 2;
        SetWindowPos(child, nullptr, left, top, std::max(0, int(band.rect.right) - left), cy,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    InvalidateRect(hwnd(), nullptr, TRUE);
    if (GetWindowLong(hwnd(), GWL_STYLE) & CCS_NORESIZE)
        return;
    RECT window;
    GetWindowRect(hwnd(), &window);
    // The new height can bring WM_SIZE and with it layout() again; this test ends that, because
    // the height then matches.
    if (window.bottom - window.top == height_)
        return;
    SetWindowPos(hwnd(), nullptr, 0, 0, window.right - window.left, height_,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Sent after the resize, so the parent finds the new height both in the window and through
    // RB_GETBARHEIGHT.
    NMHDR hdr;
    hdr.code = RBN_HEIGHTCHANGE;
    sendNotify(hwnd(), &hdr);
}

void Rebar::paint(Dc& dc)
{
    RECT client;
    GetClientRect(hwnd(), &client);
    dc.fillRect(client, GetSysColor(COLOR_BTNFACE));
    const bool borders = GetWindowLong(hwnd(), GWL_STYLE) & RBS_BANDBORDERS;
    for (const Band& band : bands_) {
        if (hidden(band))
            continue;
        if (gripper(band)) {
            RECT g{band.rect.left + 2, band.rect.top + 2, band.rect.left + 5, band.rect.bottom - 2};
            DrawEdge(&dc, &g, BDR_RAISEDINNER, BF_RECT);
        }
        if (!borders)
            continue;
        // The line fills the kBorder gap that layout() left before this band; a band at x 0 has no
        // such gap.
        if (band.rect.left > 0) {
            RECT line{band.rect.left - kBorder, band.rect.top, band.rect.left, band.rect.bottom};
            DrawEdge(&dc, &line, EDGE_ETCHED, BF_LEFT);
        }
        if (band.row + 1 < rows_) {
            RECT line{band.rect.left, band.rect.bottom, band.rect.right, band.rect.bottom + kBorder};
            DrawEdge(&dc, &line, EDGE_ETCHED, BF_TOP);
        }
    }
}

LRESULT Rebar::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        layout();
        break;
    case WM_SIZE:
        layout();
        break;
    case WM_COMMAND:
    case WM_NOTIFY:
        // The bands' children report to the rebar's parent.
        if (HWND parent = GetParent(hwnd()))
            return SendMessage(parent, msg, wParam, lParam);
        return 0;
    case RB_INSERTBAND: {
        const auto* info = reinterpret_cast<const REBARBANDINFO*>(lParam);
        if (!info)
            return FALSE;
        Band band;
        setInfo(band, *info);
        // A negative index, or one past the end, appends the band.
        const auto at = int(wParam) < 0 || wParam > bands_.size() ? bands_.end()
                                                                    : bands_.begin() + std::ptrdiff_t(wParam);
        bands_.insert(at, band);
        layout();
        return TRUE;
    }
    case RB_SETBANDINFO:
    case RB_GETBANDINFO: {
        auto* info = reinterpret_cast<REBARBANDINFO*>(lParam);
        if (!info || wParam >= bands_.size())
            return FALSE;
        if (msg == RB_GETBANDINFO) {
            getInfo(bands_[wParam], *info);
            return TRUE;
        }
        setInfo(bands_[wParam], *info);
        layout();
        return TRUE;
    }
    case RB_DELETEBAND:
        if (wParam >= bands_.size())
            return FALSE;
        // Must come before the erase, while the child's handle is still in the list.
        if (IsWindow(bands_[wParam].info.hwndChild))
            ShowWindow(bands_[wParam].info.hwndChild, SW_HIDE);
        bands_.erase(bands_.begin() + std::ptrdiff_t(wParam));
        layout();
        return TRUE;
    case RB_SHOWBAND: {
        if (wParam >= bands_.size())
            return FALSE;
        UINT& style = bands_[wParam].info.fStyle;
        style = lParam ? (style & ~RBBS_HIDDEN) : (style | RBBS_HIDDEN);
        layout();
        return TRUE;
    }
    case RB_GETBANDCOUNT:
        return LRESULT(bands_.size());
    case RB_GETROWCOUNT:
        return rows_;
    case RB_GETROWHEIGHT:
        if (wParam >= bands_.size())
            return 0;
        return bands_[wParam].rect.bottom - bands_[wParam].rect.top;
    case RB_GETBARHEIGHT:
        return height_;
    case RB_GETRECT:
        if (wParam >= bands_.size() || !lParam)
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = bands_[wParam].rect;
        return TRUE;
    case RB_IDTOINDEX:
        for (std::size_t i = 0; i < bands_.size(); ++i)
            if (bands_[i].info.wID == UINT(wParam))
                return LRESULT(i);
        return -1;
    default:
        break;
    }
    return selfDrawnDefault(msg, wParam, lParam);
}

} // namespace

void registerRebarClass()
{
    registerObjectClass<Rebar>(REBARCLASSNAME, 0);
}

} // namespace plat

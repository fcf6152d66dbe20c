// The tree view's rows, geometry, scrolling and painting.
#include "platform/controls/TreeViewImpl.h"

#include "platform/graphics/Edges.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/ScrollBar.h"
#include "platform/graphics/SysColors.h"

#include <algorithm>

namespace plat::detail {

namespace {

// Odd, so the sign has a true middle pixel with four on each side.
constexpr int kButtonSize = 9;
constexpr int kLabelPad = 2; // each side of the text
// Background of the check box strip, which addMasked turns transparent.
constexpr COLORREF kKey = RGB(255, 0, 255);

// A null handle gives one system font, made on first use and shared by all callers.
const Font& fontOf(HFONT f)
{
    static const Font system;
    return f ? *f : system;
}

} // namespace

// Flattens the open branches, depth first, and keeps the result until rowsChanged marks it stale.
// The reference is to the cache itself, so its contents change with the next rebuild.
const std::vector<TreeItem*>& TreeView::rows()
{
    if (!rowsDirty_)
        return rows_;
    rows_.clear();
    // The lambda takes itself as a parameter in order to recurse. With A open over A1 and A2,
    // followed by B, the rows are A, A1, A2, B.
    auto add = [this](auto&& self, const std::vector<std::unique_ptr<TreeItem>>& list) -> void {
        for (const auto& t : list) {
            rows_.push_back(t.get());
            if (t->expanded())
                self(self, t->children);
        }
    };
    add(add, roots_);
    rowsDirty_ = false;
    return rows_;
}

// A linear search that only compares pointers and never looks into the item.
int TreeView::rowOf(TreeItem* item)
{
    const auto& r = rows();
    const auto it = std::find(r.begin(), r.end(), item);
    return it == r.end() ? -1 : int(it - r.begin());
}

int TreeView::level(const TreeItem* item) const
{
    int n = 0;
    for (const TreeItem* p = item->parent; p; p = p->parent)
        ++n;
    return n;
}

SIZE TreeView::stateImageSize() const
{
    return stateImages_ ? stateImages_->imageSize() : SIZE{0, 0};
}

// A height set explicitly wins. Otherwise the taller of the text plus 3 and the state image is
// rounded up to even: a 16-pixel font gives 19, then 20.
int TreeView::itemHeight() const
{
    if (itemHeight_ > 0)
        return itemHeight_;
    // Even heights keep the dotted lines of neighbouring rows in step.
    const int h = std::max(int(fontOf(font_).metrics().tmHeight) + 3, int(stateImageSize().cy));
    return (h + 1) & ~1;
}

int TreeView::pageRows() const
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    return rectHeight(rc) / itemHeight();
}

// Lines at the root add one column before the root items. At level 2 with that style, an indent of
// 19 and a scroll of 10, the result is 3 * 19 - 10 = 47.
int TreeView::itemLeft(const TreeItem* item) const
{
    const int columns = level(item) + ((style() & TVS_LINESATROOT) ? 1 : 0);
    return columns * indent_ - left_;
}

// Client coordinates with the vertical scroll applied, so rows above top_ get negative positions.
RECT TreeView::rowRect(int row) const
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    const int h = itemHeight();
    return RECT{0, (row - top_) * h, rc.right, (row - top_ + 1) * h};
}

RECT TreeView::labelRect(TreeItem* item, int row)
{
    RECT r = rowRect(row);
    // Room is kept only for items whose state has an image index; without one the label starts
    // right at itemLeft.
    const int sw = (item->state & TVIS_STATEIMAGEMASK) ? int(stateImageSize().cx) : 0;
    r.left = itemLeft(item) + sw;
    r.right = r.left + fontOf(font_).textWidth(item->text) + 2 * kLabelPad;
    return r;
}

// Outside the client area the flags may combine, such as above and to the left, and no item is
// given. Inside, exactly one flag returns, and the item is set wherever a row lies, even over its
// indent or the space right of its label.
UINT TreeView::hitTest(POINT p, TreeItem** item)
{
    *item = nullptr;
    RECT rc;
    GetClientRect(hwnd(), &rc);
    UINT outside = 0;
    if (p.y < 0)
        outside |= TVHT_ABOVE;
    if (p.y >= rc.bottom)
        outside |= TVHT_BELOW;
    if (p.x < 0)
        outside |= TVHT_TOLEFT;
    if (p.x >= rc.right)
        outside |= TVHT_TORIGHT;
    if (outside)
        return outside;
    // The point is known to be inside the client area here, so the division cannot give a negative
    // row.
    const int row = top_ + p.y / itemHeight();
    const auto& r = rows();
    if (row >= int(r.size()))
        return TVHT_NOWHERE;
    TreeItem* t = r[std::size_t(row)];
    *item = t;
    const int x0 = itemLeft(t);
    if (p.x < x0) {
        // Must match the test in paintRow that draws the button, or clicks would hit invisible
        // buttons. A root item has a button column only with TVS_LINESATROOT.
        const bool button =
            (style() & TVS_HASBUTTONS) && t->hasChildren() && (t->parent || (style() & TVS_LINESATROOT));
        return button && p.x >= x0 - indent_ ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
    }
    const RECT label = labelRect(t, row);
    // Empty range when the item has no state image, as label.left then equals x0.
    if (p.x < label.left)
        return TVHT_ONITEMSTATEICON;
    return p.x < label.right ? TVHT_ONITEMLABEL : TVHT_ONITEMRIGHT;
}

void TreeView::rowsChanged()
{
    // Set before updateScrollBars, which calls rows() and would otherwise measure the old list.
    rowsDirty_ = true;
    updateScrollBars();
    InvalidateRect(hwnd(), nullptr, FALSE);
}

void TreeView::updateScrollBars()
{
    // SetScrollInfo can show or hide a bar and so resize the client area; a call that this brings
    // back here is turned away.
    if (inScrollUpdate_)
        return;
    inScrollUpdate_ = true;
    // Showing one bar narrows the other's page: a second pass settles both.
    for (int pass = 0; pass < 2; ++pass) {
        const int count = int(rows().size());
        const int page = std::max(pageRows(), 1);
        // The last page stays full: 30 rows with 10 fitting allow a top_ of 20 at most, and 0 when
        // everything fits.
        top_ = std::clamp(top_, 0, std::max(count - page, 0));
        int width = 0;
        const auto all = rows();
        // Every row is measured, not just the visible ones. Adding left_ back undoes the shift
        // from itemLeft, so the width does not depend on the current scroll.
        for (std::size_t i = 0; i < all.size(); ++i)
            width = std::max(width, int(labelRect(all[i], int(i)).right) + left_);
        RECT rc;
        GetClientRect(hwnd(), &rc);
        left_ = std::clamp(left_, 0, std::max(width - int(rc.right), 0));
        // The positions above are still cut to range without scroll bars, since scrollTo depends
        // on that.
        if (style() & TVS_NOSCROLL)
            continue;
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = 0;
        // The range is inclusive: 10 rows end at 9, and a page of 10 then covers it, so the bar
        // goes away.
        si.nMax = count - 1;
        si.nPage = UINT(page);
        si.nPos = top_;
        SetScrollInfo(hwnd(), SB_VERT, &si, TRUE);
        if (style() & TVS_NOHSCROLL)
            continue;
        si.nMax = width - 1;
        si.nPage = UINT(std::max(int(rc.right), 0));
        si.nPos = left_;
        SetScrollInfo(hwnd(), SB_HORZ, &si, TRUE);
    }
    inScrollUpdate_ = false;
}

void TreeView::scrollTo(int top, int left)
{
    // Kept for comparison after the cut: scrolling on when already at the end lands on the same
    // position and needs no repaint.
    const int oldTop = top_, oldLeft = left_;
    top_ = top;
    left_ = left;
    updateScrollBars(); // cuts both to what can be scrolled
    if (top_ != oldTop || left_ != oldLeft)
        InvalidateRect(hwnd(), nullptr, FALSE);
}

// Opens closed ancestors by setting their state directly, without notifying the parent window,
// then scrolls as little as possible.
bool TreeView::ensureVisible(TreeItem* item)
{
    bool expanded = false;
    for (TreeItem* p = item->parent; p; p = p->parent)
        if (!p->expanded()) {
            p->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
            expanded = true;
        }
    // Has to precede rowOf, which would not find the item in the old rows.
    if (expanded)
        rowsChanged();
    const int row = rowOf(item);
    const int page = std::max(pageRows(), 1);
    if (row < top_)
        scrollTo(row, left_);
    else if (row >= top_ + page)
        scrollTo(row - page + 1, left_);
    return true;
}

void TreeView::invalidateItem(TreeItem* item)
{
    const int row = rowOf(item);
    if (row < 0)
        return;
    const RECT r = rowRect(row);
    InvalidateRect(hwnd(), &r, FALSE);
}

// The image numbers fit the state index in an item's state, where 0 means no image.
void TreeView::makeCheckBoxes()
{
    // Image 0 is empty; 1 the unchecked box, 2 the checked one.
    constexpr int side = 16;
    Bitmap strip(3 * side, side);
    Dc dc;
    dc.selectBitmap(strip);
    // The whole strip gets the key colour first, so image 0 and the margins around the boxes come
    // out transparent.
    dc.fillRect(RECT{0, 0, 3 * side, side}, kKey);
    const int inset = (side - kCheckBoxSize) / 2;
    for (int i = 1; i <= 2; ++i) {
        RECT box{i * side + inset, inset, i * side + inset + kCheckBoxSize, inset + kCheckBoxSize};
        DrawFrameControl(&dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | (i == 2 ? DFCS_CHECKED : 0));
    }
    ownCheckBoxes_ = std::make_unique<ImageList>(side, side, ILC_COLOR32 | ILC_MASK);
    ownCheckBoxes_->addMasked(strip, kKey);
    // Only borrowed: ownCheckBoxes_ owns the list and has to live as long as this pointer is in
    // use.
    stateImages_ = ownCheckBoxes_.get();
}

void TreeView::paint(Dc& dc)
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    dc.fillRect(rc, GetSysColor(COLOR_WINDOW));
    dc.selectFont(fontOf(font_));
    dc.setBkMode(TRANSPARENT);
    const auto all = rows();
    const int h = itemHeight();
    // Stops at the first row starting below the client area, so a row cut off by the bottom edge
    // is still drawn.
    for (int row = top_; row < int(all.size()) && (row - top_) * h < rc.bottom; ++row)
        paintRow(dc, all[std::size_t(row)], row, focused_);
}

// The order matters: the button covers the lines, the selection fill goes under the text, and the
// focus rectangle comes last.
void TreeView::paintRow(Dc& dc, TreeItem* item, int row, bool focused)
{
    const DWORD st = style();
    const RECT rowRc = rowRect(row);
    const RECT label = labelRect(item, row);
    const int h = itemHeight();
    const int x0 = itemLeft(item);
    const int cy = rowRc.top + h / 2;
    const COLORREF shadow = GetSysColor(COLOR_3DSHADOW);

    if (st & TVS_HASLINES) {
        // Dotted lines on the even pixels: through the columns of ancestors that have siblings
        // below, and from this item's column to it.
        auto vline = [&](int x, int y0, int y1) {
            // An odd start moves down one, 21 to 22, so the dots keep their rhythm from row to
            // row.
            for (int y = y0 + ((y0 & 1) ? 1 : 0); y < y1; y += 2)
                dc.setPixel(x, y, shadow);
        };
        const bool ownColumn = item->parent || (st & TVS_LINESATROOT);
        // Middle of the column just left of the item, shared by its line and its button.
        int cx = x0 - indent_ / 2;
        if (ownColumn) {
            const bool hasNext = [&] {
                auto& list = siblingsOf(item);
                return list.back().get() != item;
            }();
            const bool hasAbove = item->parent || indexOf(item) > 0;
            // Starts at the row's top if a parent or earlier sibling is above, else at the middle.
            // Without a later sibling it ends at cy + 1, which keeps the corner pixel.
            vline(cx, hasAbove ? rowRc.top : cy, hasNext ? rowRc.bottom : cy + 1);
            // Starts where x and cy are both even or both odd: cx 9 with cy 10 begins at 10.
            for (int x = cx + ((cx & 1) != (cy & 1) ? 1 : 0); x < x0; x += 2)
                dc.setPixel(x, cy, shadow);
        }
        // Each step up moves one column left. An ancestor's line passes through this row only if a
        // later sibling of it follows below; the root level has no column without TVS_LINESATROOT.
        for (TreeItem* a = item->parent; a; a = a->parent) {
            cx -= indent_;
            if (!a->parent && !(st & TVS_LINESATROOT))
                break;
            if (siblingsOf(a).back().get() != a)
                vline(cx, rowRc.top, rowRc.bottom);
        }
    }
    if ((st & TVS_HASBUTTONS) && item->hasChildren() && (item->parent || (st & TVS_LINESATROOT))) {
        const int cx = x0 - indent_ / 2;
        RECT box{cx - kButtonSize / 2, cy - kButtonSize / 2, cx - kButtonSize / 2 + kButtonSize,
                 cy - kButtonSize / 2 + kButtonSize};
        // Wipes out the dotted lines that run behind the button.
        dc.fillRect(box, GetSysColor(COLOR_WINDOW));
        dc.frameRect(box, Brush(shadow));
        const COLORREF sign = GetSysColor(COLOR_WINDOWTEXT);
        // Five pixels across make the minus; the upright stroke is added only for a closed item,
        // giving a plus.
        for (int d = -2; d <= 2; ++d) {
            dc.setPixel(cx + d, cy, sign);
            if (!item->expanded())
                dc.setPixel(cx, cy + d, sign);
        }
    }
    // The index sits in bits 12 to 15: a state of 0x2000 gives image 2.
    const UINT stateIndex = (item->state & TVIS_STATEIMAGEMASK) >> 12;
    if (stateIndex && stateImages_) {
        const SIZE s = stateImageSize();
        stateImages_->draw(int(stateIndex), dc, x0, rowRc.top + (h - s.cy) / 2, ILD_TRANSPARENT);
    }

    // Selection is read from caret_ rather than from the item's own state flag.
    const bool selected = item == caret_;
    const bool fullRow = (st & TVS_FULLROWSELECT) && !(st & TVS_HASLINES);
    // In full-row mode the mark runs from behind the state image to the window's right edge;
    // otherwise it covers just the label.
    const RECT mark = fullRow ? RECT{x0 + int(stateIndex && stateImages_ ? stateImageSize().cx : 0),
                                     rowRc.top, rowRc.right, rowRc.bottom}
                              : label;
    COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    if (selected && focused) {
        dc.fillRect(mark, GetSysColor(COLOR_HIGHLIGHT));
        text = GetSysColor(COLOR_HIGHLIGHTTEXT);
    } else if (selected && (st & TVS_SHOWSELALWAYS)) {
        // Without focus the selection shows only under this style, in grey and with the normal
        // text colour.
        dc.fillRect(mark, GetSysColor(COLOR_3DFACE));
    }
    dc.setTextColor(text);
    RECT t = label;
    InflateRect(&t, -kLabelPad, 0);
    t.right += kLabelPad; // room for an overhang
    // DT_NOPREFIX shows an ampersand in the item's text as it is instead of underlining the next
    // letter.
    dc.drawText(item->text, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (selected && focused)
        DrawFocusRect(&dc, &mark);
}

} // namespace plat::detail

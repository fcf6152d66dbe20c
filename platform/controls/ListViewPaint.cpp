/*
 * Draws the list from the model: paint clears the window, clips to the part below the header and
 * calls paintRow for the rows in view, then adds the grid. paintRow asks rowRect, columnLeft and
 * columnWidth where things go, so scrolling is already in the coordinates it uses. With
 * LVS_OWNERDRAWFIXED the parent draws the row instead, by WM_DRAWITEM.
 */
#include "platform/controls/ListViewImpl.h"
#include "platform/graphics/Edges.h"
#include "platform/graphics/ImageList.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/OwnerDraw.h"

namespace plat::detail {

namespace {

constexpr int kListTextPad = 6;
constexpr int kFirstTextPad = 2;

} // namespace

void ListView::paintRow(Dc& dc, int row)
{
    const Row& r = rows_[std::size_t(row)];
    const RECT bounds = rowRect(row);
    const bool selected = r.state & LVIS_SELECTED;
    const bool showSelection = selected && (focused_ || (style() & LVS_SHOWSELALWAYS));
    const bool hasFocus = focused_ && (r.state & LVIS_FOCUSED);
    if (style() & LVS_OWNERDRAWFIXED) {
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_LISTVIEW;
        dis.CtlID = UINT(GetDlgCtrlID(hwnd()));
        dis.itemID = UINT(row);
        dis.itemAction = ODA_DRAWENTIRE;
        // The selection is passed on even without the focus, unlike showSelection.
        dis.itemState = (selected ? ODS_SELECTED : 0) | (hasFocus ? ODS_FOCUS : 0);
        dis.hwndItem = hwnd();
        dis.hDC = &dc;
        dis.rcItem = bounds;
        dis.itemData = std::uintptr_t(r.param);
        const int saved = dc.save();
        if (HWND parent = GetParent(hwnd()))
            SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        // Undoes the colours, font or clip the parent left in the DC before the next row is drawn.
        dc.restore(saved);
        return;
    }
    const bool fullRow = exStyle_ & LVS_EX_FULLROWSELECT;
    const COLORREF selBack = GetSysColor(focused_ ? COLOR_HIGHLIGHT : COLOR_3DFACE);
    const COLORREF selText = GetSysColor(focused_ ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    // The highlight covers the whole row, or only the first column's label.
    RECT mark = bounds;
    if (!fullRow) {
        mark.left = columnLeft(0) + imageWidth();
        mark.right = columnLeft(0) + columnWidth(0);
    }
    if (showSelection)
        dc.fillRect(mark, selBack);
    for (int c = 0; c < columnCount(); ++c) {
        const int left = columnLeft(c), width = columnWidth(c);
        if (width <= 0)
            continue;
        RECT cell{left, bounds.top, left + width, bounds.bottom};
        if (c == 0 && images_ && r.image >= 0)
            images_->draw(r.image, dc, left + 1,
                          bounds.top + (rectHeight(bounds) - images_->imageSize().cy) / 2, ILD_TRANSPARENT);
        // With the first column at 0, 100 wide, and an image width of 18, its text runs from 20 to
        // 94; a later column at 100, 80 wide, has text from 106 to 174.
        cell.left += c == 0 ? imageWidth() + kFirstTextPad : kListTextPad;
        cell.right -= kListTextPad;
        const std::size_t sub = std::size_t(subItems_[std::size_t(c)]);
        // A row with no text for this sub-item shows an empty cell; a negative number turns into a
        // huge one and fails the same test.
        const QString text = sub < r.texts.size() ? r.texts[sub] : QString();
        const bool marked = showSelection && (fullRow || c == 0);
        dc.setTextColor(marked ? selText : GetSysColor(COLOR_WINDOWTEXT));
        LVCOLUMN col;
        col.mask = LVCF_FMT;
        // The alignment is kept by the header, so the list asks itself through LVM_GETCOLUMN,
        // which reads it from there.
        SendMessage(hwnd(), LVM_GETCOLUMN, WPARAM(c), reinterpret_cast<LPARAM>(&col));
        const int just = col.fmt & LVCFMT_JUSTIFYMASK;
        const UINT align = just == LVCFMT_CENTER ? DT_CENTER : just == LVCFMT_RIGHT ? DT_RIGHT : DT_LEFT;
        dc.drawText(text, &cell, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    if (hasFocus)
        DrawFocusRect(&dc, &mark);
}

void ListView::paint(Dc& dc)
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    dc.fillRect(rc, GetSysColor(COLOR_WINDOW));
    if (font_)
        dc.selectFont(*font_);
    dc.setBkMode(TRANSPARENT);
    dc.intersectClipRect(0, headerHeight_, rc.right, rc.bottom);
    // One more than a page covers a row cut off by the bottom edge.
    const int rows = perPage() + 1;
    for (int row = top_; row < count() && row < top_ + rows; ++row)
        paintRow(dc, row);
    if (!(exStyle_ & LVS_EX_GRIDLINES))
        return;
    // Lines under every row slot and right of every column, down to the bottom of the window.
    const Brush line(GetSysColor(COLOR_3DFACE));
    // A header of 20 and rows of 18 put the first line at y = 37, the last pixel of the first row.
    for (int y = headerHeight_ + rowHeight() - 1; y < rc.bottom; y += rowHeight())
        dc.fillRect(RECT{0, y, std::min(int(rc.right), totalWidth() - hpos_), y + 1}, line);
    for (int c = 0; c < columnCount(); ++c) {
        const int x = columnLeft(c) + columnWidth(c) - 1;
        dc.fillRect(RECT{x, headerHeight_, x + 1, rc.bottom}, line);
    }
}

} // namespace plat::detail

/*
 * Answers the list view's window messages: windowProc sends the LVM_ range to columnMessage or
 * itemMessage and the mouse to mouseMessage, and handles focus, font, header reports and scrolling
 * itself or through scrollMessage. Rows live in rows_, while a column's width, format and text
 * live in the header control and subItems_ keeps, in the same order, which sub-item a column
 * shows. Notifications run the parent's code in the middle of a handler, so rows, or the window
 * itself, may be gone when a call that notifies returns.
 */
#include "platform/controls/Header.h"
#include "platform/controls/ListViewImpl.h"
#include "platform/graphics/ImageList.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/Input.h"
#include "platform/windows/ScrollBar.h"

#include <algorithm>

namespace plat::detail {

namespace {

// A null pointer and the pointer value -1, which the Windows API uses for text supplied by
// callback, both give an empty string, so -1 is not followed as an address.
QString textOf(LPCWSTR s)
{
    return s && s != reinterpret_cast<LPCWSTR>(static_cast<std::intptr_t>(-1)) ? QString::fromUtf16(s)
                                                                               : QString();
}

constexpr int kWheelRows = 3;
constexpr int kLinePixels = 16;

} // namespace

// Rows keep texts only for sub-items that some column shows.
int ListView::lastSubItem() const
{
    // Columns showing sub-items 0, 5 and 2 give max(5, 2) = 5. With no columns the result is still
    // 0, so the first text of a row can be set before a column exists.
    const int shown = subItems_.empty() ? 0 : *std::max_element(subItems_.begin(), subItems_.end());
    return std::max(shown, columnCount() - 1);
}

LRESULT ListView::itemMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* item = reinterpret_cast<LVITEM*>(lParam);
    const bool ownerData = style() & LVS_OWNERDATA;
    switch (msg) {
    case LVM_INSERTITEM: {
        if (!item || item->iSubItem != 0)
            return -1;
        // An index outside the list is pulled in: with 5 rows, 99 appends at 5 and -3 inserts at
        // 0.
        const int at = std::clamp(item->iItem, 0, count());
        // A row the owner keeps is only a place with a state: the owner draws it.
        Row r;
        r.texts.resize(ownerData ? 0 : 1);
        if ((item->mask & LVIF_TEXT) && !ownerData)
            r.texts[0] = textOf(item->pszText);
        if ((item->mask & LVIF_IMAGE) && !ownerData)
            r.image = item->iImage;
        if ((item->mask & LVIF_PARAM) && !ownerData)
            r.param = item->lParam;
        rows_.insert(rows_.begin() + at, std::move(r));
        // The anchor stays on its row, which moves down when the new one goes in at or above it.
        // The first row of an empty list leaves it at 0.
        if (at <= anchor_ && count() > 1)
            ++anchor_;
        rowsMoved(at);
        // The row goes in without a state and gets it through setState, so the parent is asked and
        // told as for other changes. It must already be in rows_ by then, since the parent may
        // query it.
        if ((item->mask & LVIF_STATE) && (item->state & item->stateMask))
            setState(at, item->state, item->stateMask);
        return at;
    }
    case LVM_SETITEM:
    case LVM_SETITEMTEXT: {
        const int i = msg == LVM_SETITEM ? (item ? item->iItem : -1) : int(wParam);
        if (!item || i < 0 || i >= count() || item->iSubItem < 0 || item->iSubItem > lastSubItem())
            return FALSE;
        Row& r = rows_[std::size_t(i)];
        if (msg == LVM_SETITEMTEXT || (item->mask & LVIF_TEXT)) {
            // Texts grow on demand: setting sub-item 3 of a row with one text makes four, the two
            // between left empty.
            if (int(r.texts.size()) <= item->iSubItem)
                r.texts.resize(std::size_t(item->iSubItem) + 1);
            r.texts[std::size_t(item->iSubItem)] = textOf(item->pszText);
        }
        // Image, param and state belong to the whole row, so they are taken with sub-item 0 only.
        // State goes last because setState notifies the parent, whose changes to rows_ could leave
        // r dangling.
        if (msg == LVM_SETITEM && item->iSubItem == 0) {
            if (item->mask & LVIF_IMAGE)
                r.image = item->iImage;
            if (item->mask & LVIF_PARAM)
                r.param = item->lParam;
            if (item->mask & LVIF_STATE)
                setState(i, item->state, item->stateMask);
        }
        invalidateRow(i);
        return TRUE;
    }
    case LVM_GETITEM:
    case LVM_GETITEMTEXT: {
        const int i = msg == LVM_GETITEM ? (item ? item->iItem : -1) : int(wParam);
        if (!item || i < 0 || i >= count() || item->iSubItem < 0)
            return msg == LVM_GETITEM ? FALSE : 0;
        const Row& r = rows_[std::size_t(i)];
        const QString text =
            item->iSubItem < int(r.texts.size()) ? r.texts[std::size_t(item->iSubItem)] : QString();
        if (msg == LVM_GETITEMTEXT)
            return copyOut(text, item->pszText, item->cchTextMax);
        if (item->mask & LVIF_TEXT)
            copyOut(text, item->pszText, item->cchTextMax);
        if (item->mask & LVIF_IMAGE)
            item->iImage = r.image;
        if (item->mask & LVIF_PARAM)
            item->lParam = r.param;
        if (item->mask & LVIF_STATE)
            item->state = r.state & item->stateMask;
        return TRUE;
    }
    case LVM_SETITEMSTATE:
        if (!item)
            return FALSE;
        if (int(wParam) == -1)
            return setStateOfAll(item->state, item->stateMask);
        // Selecting one row by message moves the anchor there before the parent is asked, so it
        // moves even if the parent refuses. Deselecting or focusing leaves it.
        if (int(wParam) >= 0 && int(wParam) < count() && (item->state & item->stateMask & LVIS_SELECTED))
            anchor_ = int(wParam);
        return setState(int(wParam), item->state, item->stateMask);
    case LVM_GETITEMSTATE:
        return int(wParam) >= 0 && int(wParam) < count()
                   ? LRESULT(rows_[std::size_t(int(wParam))].state & UINT(lParam))
                   : 0;
    case LVM_DELETEITEM: {
        const int i = int(wParam);
        if (i < 0 || i >= count())
            return FALSE;
        rows_.erase(rows_.begin() + i);
        // An anchor below the deleted row steps up with its row: from 4 to 3 when row 2 goes.
        if (anchor_ > i)
            --anchor_;
        rowsMoved(i);
        return TRUE;
    }
    case LVM_DELETEALLITEMS:
        rows_.clear();
        top_ = 0;
        anchor_ = 0;
        layout();
        return TRUE;
    case LVM_SETITEMCOUNT:
        if (!ownerData)
            return FALSE;
        // Resizing keeps the state of the rows that remain, and new rows start unselected. A
        // negative count gives an empty list, and the anchor is held to the last row, or 0 when
        // none is left.
        rows_.resize(std::size_t(std::max(0, int(wParam))));
        anchor_ = std::min(anchor_, std::max(0, count() - 1));
        layout();
        return TRUE;
    case LVM_FINDITEM: {
        const auto* find = reinterpret_cast<const LVFINDINFO*>(lParam);
        if (!find)
            return -1;
        const QString want = textOf(find->psz);
        // The search starts after the given row and does not wrap; -1 starts at row 0, and a lower
        // start finds nothing. The wider type keeps the + 1 from overflowing at the largest int.
        for (long long i = (long long)int(wParam) + 1; i >= 0 && i < count(); ++i) {
            const Row& r = rows_[std::size_t(i)];
            const QString text = r.texts.empty() ? QString() : r.texts[0];
            if ((find->flags & LVFI_PARAM) && r.param == find->lParam)
                return LRESULT(i);
            if ((find->flags & LVFI_PARTIAL) && text.startsWith(want, Qt::CaseInsensitive))
                return LRESULT(i);
            if ((find->flags & (LVFI_STRING | LVFI_PARTIAL)) == LVFI_STRING &&
                text.compare(want, Qt::CaseInsensitive) == 0)
                return LRESULT(i);
        }
        return -1;
    }
    case LVM_GETNEXTITEM:
        return next(int(wParam), UINT(lParam));
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(rows_.begin(), rows_.end(),
                             [](const Row& r) { return r.state & LVIS_SELECTED; });
    case LVM_GETITEMRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        const int i = int(wParam);
        if (!rc || i < 0 || i >= count())
            return FALSE;
        const LONG part = rc->left;
        RECT r = rowRect(i);
        if (part == LVIR_ICON || part == LVIR_LABEL) {
            const int left = columnLeft(0);
            // With the first column at 0, 100 wide, and an image width of 18, the icon is 0 to 18
            // and the label 18 to 100.
            r.left = part == LVIR_ICON ? left : left + imageWidth();
            r.right = part == LVIR_ICON ? left + imageWidth() : left + columnWidth(0);
        }
        *rc = r;
        return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (!info)
            return -1;
        int column = -1;
        info->iItem = hitTest(info->pt, &info->flags, &column);
        if (msg == LVM_SUBITEMHITTEST) {
            // Any column of a row answers here, full-row selection or not.
            if (info->iItem < 0 && column >= 0 && info->pt.y >= headerHeight_) {
                // With 10 rows scrolled off, a header of 20 and rows of 18, y = 60 gives 10 + 40 /
                // 18, which is row 12.
                const int row = top_ + (info->pt.y - headerHeight_) / rowHeight();
                if (row < count()) {
                    info->iItem = row;
                    info->flags = LVHT_ONITEMLABEL;
                }
            }
            // This is the column's index, not its entry in subItems_; when no column was found it
            // is 0.
            info->iSubItem = std::max(0, column);
        }
        return info->iItem;
    }
    case LVM_ENSUREVISIBLE:
        ensureVisible(int(wParam));
        return TRUE;
    default:
        return 0;
    }
}

LRESULT ListView::columnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* col = reinterpret_cast<LVCOLUMN*>(lParam);
    const int c = int(wParam);
    switch (msg) {
    case LVM_INSERTCOLUMN: {
        if (!col)
            return -1;
        const int at = std::clamp(c, 0, columnCount());
        HDITEM hdi;
        hdi.mask = HDI_WIDTH | HDI_FORMAT | HDI_TEXT;
        hdi.cxy = (col->mask & LVCF_WIDTH) ? col->cx : 0;
        hdi.fmt = (col->mask & LVCF_FMT) ? (col->fmt & LVCFMT_JUSTIFYMASK) : HDF_LEFT;
        hdi.pszText = (col->mask & LVCF_TEXT) ? col->pszText : nullptr;
        // The header goes first and the index it returns is used for subItems_, so the two stay in
        // step and a failed insertion leaves subItems_ as it was.
        const int i = int(SendMessage(header_, HDM_INSERTITEM, WPARAM(at), reinterpret_cast<LPARAM>(&hdi)));
        if (i < 0)
            return -1;
        subItems_.insert(subItems_.begin() + i, (col->mask & LVCF_SUBITEM) ? col->iSubItem : i);
        layout();
        return i;
    }
    case LVM_SETCOLUMN:
    case LVM_GETCOLUMN: {
        if (!col || c < 0 || c >= columnCount())
            return FALSE;
        HDITEM hdi;
        hdi.mask = ((col->mask & LVCF_WIDTH) ? HDI_WIDTH : 0) | ((col->mask & LVCF_FMT) ? HDI_FORMAT : 0) |
                   ((col->mask & LVCF_TEXT) ? HDI_TEXT : 0);
        hdi.pszText = col->pszText;
        hdi.cchTextMax = col->cchTextMax;
        if (msg == LVM_SETCOLUMN) {
            hdi.cxy = col->cx;
            hdi.fmt = col->fmt & LVCFMT_JUSTIFYMASK;
            if (col->mask & LVCF_SUBITEM)
                subItems_[std::size_t(c)] = col->iSubItem;
            // No layout is run here; windowProc runs one when the header reports HDN_ITEMCHANGED.
            return SendMessage(header_, HDM_SETITEM, WPARAM(c), reinterpret_cast<LPARAM>(&hdi));
        }
        SendMessage(header_, HDM_GETITEM, WPARAM(c), reinterpret_cast<LPARAM>(&hdi));
        col->cx = hdi.cxy;
        col->fmt = hdi.fmt;
        if (col->mask & LVCF_SUBITEM)
            col->iSubItem = subItems_[std::size_t(c)];
        return TRUE;
    }
    case LVM_DELETECOLUMN:
        if (c < 0 || c >= columnCount())
            return FALSE;
        SendMessage(header_, HDM_DELETEITEM, WPARAM(c));
        // Other columns keep their sub-items and the rows their texts: deleting column 1 of {0, 1,
        // 2} leaves {0, 2}.
        subItems_.erase(subItems_.begin() + c);
        layout();
        return TRUE;
    case LVM_SETCOLUMNWIDTH: {
        if (c < 0 || c >= columnCount())
            return FALSE;
        HDITEM hdi;
        hdi.mask = HDI_WIDTH;
        hdi.cxy = int(short(LOWORD(std::uintptr_t(lParam))));
        return SendMessage(header_, HDM_SETITEM, WPARAM(c), reinterpret_cast<LPARAM>(&hdi));
    }
    case LVM_GETCOLUMNWIDTH:
        return c >= 0 && c < columnCount() ? columnWidth(c) : 0;
    default:
        return 0;
    }
}

LRESULT ListView::mouseMessage(UINT msg, WPARAM, LPARAM lParam)
{
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // A press takes the focus before it finds its row: the parent may change the rows as the
    // focus leaves another control.
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDOWN) {
        SetFocus(hwnd());
        // The focus change runs handlers that may destroy the list, so its members are not touched
        // after that.
        if (!IsWindow(hwnd()))
            return 0;
    }
    int column = -1;
    const int item = hitTest(p, nullptr, &column);
    switch (msg) {
    case WM_LBUTTONDOWN:
        choose(item, false);
        // Unless the button went up meanwhile, in a box the parent showed on the change.
        if (GetKeyState(VK_LBUTTON) & 0x8000) {
            pressed_ = item;
            pressedColumn_ = column;
            SetCapture(hwnd());
        }
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == hwnd()) {
            // Taken before ReleaseCapture, which sends WM_CAPTURECHANGED, whose handler sets
            // pressed_ to -1. The click is reported for the row pressed, with the point of
            // release.
            const int pressed = pressed_, column = pressedColumn_;
            ReleaseCapture();
            clickNotify(NM_CLICK, pressed, column, p);
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        choose(item, false);
        clickNotify(NM_DBLCLK, item, column, p);
        // A double click on empty space activates nothing, and the parent may have destroyed the
        // list during NM_DBLCLK.
        if (item >= 0 && IsWindow(hwnd()))
            clickNotify(LVN_ITEMACTIVATE, item, column, p);
        return 0;
    case WM_RBUTTONDOWN:
        // A right click keeps a selection it lands in.
        if (item < 0 || !(rows_[std::size_t(item)].state & LVIS_SELECTED))
            choose(item, false);
        else
            setState(item, LVIS_FOCUSED, LVIS_FOCUSED);
        return 0;
    case WM_RBUTTONUP:
        clickNotify(NM_RCLICK, item, column, p);
        return 0;
    default:
        return 0;
    }
}

void ListView::scrollMessage(int bar, WORD code, int thumb)
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    const bool vert = bar == SB_VERT;
    const int pos = vert ? top_ : hpos_;
    const int line = vert ? 1 : kLinePixels;
    const int page = vert ? std::max(1, perPage()) : std::max(1, int(rc.right));
    const int last = vert ? count() : totalWidth();
    const std::optional<int> asked = scrollRequest(code, pos, line, page, thumb, last);
    if (!asked)
        return;
    // The last page stays full: 100 rows with 20 on a page stop at 80. For 5 rows on that page the
    // limit is -15, and the outer max brings it to 0.
    const int to = std::max(0, std::min(*asked, last - page));
    if (vert)
        scrollTo(to, hpos_);
    else
        scrollTo(top_, to);
}

LRESULT ListView::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg >= LVM_FIRST && msg < LVM_FIRST + 0x100) {
        switch (msg) {
        case LVM_INSERTCOLUMN:
        case LVM_SETCOLUMN:
        case LVM_GETCOLUMN:
        case LVM_DELETECOLUMN:
        case LVM_SETCOLUMNWIDTH:
        case LVM_GETCOLUMNWIDTH:
            return columnMessage(msg, wParam, lParam);
        case LVM_GETHEADER:
            return reinterpret_cast<LRESULT>(header_);
        case LVM_GETITEMCOUNT:
            return count();
        case LVM_GETTOPINDEX:
            return top_;
        case LVM_GETCOUNTPERPAGE:
            return perPage();
        case LVM_SETEXTENDEDLISTVIEWSTYLE: {
            const DWORD old = exStyle_;
            // A mask of 0 replaces the whole style; otherwise bits outside the mask survive: 0x21
            // with mask 0x01 and bits 0 becomes 0x20.
            const DWORD mask = wParam ? DWORD(wParam) : ~DWORD(0);
            exStyle_ = (exStyle_ & ~mask) | (DWORD(lParam) & mask);
            InvalidateRect(hwnd(), nullptr, TRUE);
            return LRESULT(old);
        }
        case LVM_GETEXTENDEDLISTVIEWSTYLE:
            return LRESULT(exStyle_);
        case LVM_SETIMAGELIST: {
            if (wParam != LVSIL_SMALL)
                return 0;
            ImageList* old = std::exchange(images_, reinterpret_cast<ImageList*>(lParam));
            // Zero has the row height measured again, since the image size may change it. The
            // former list goes back to the caller and is not deleted here.
            rowHeight_ = 0;
            layout();
            return reinterpret_cast<LRESULT>(old);
        }
        default:
            return itemMessage(msg, wParam, lParam);
        }
    }
    switch (msg) {
    case WM_CREATE: {
        const DWORD s = style();
        // The header is created even with LVS_NOCOLUMNHEADER, only hidden, because it stores the
        // columns' widths, formats and texts.
        header_ = CreateWindowEx(0, WC_HEADER, nullptr,
                                 WS_CHILD | ((s & LVS_NOCOLUMNHEADER) ? 0 : WS_VISIBLE) |
                                     ((s & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS),
                                 0, 0, 0, 0, hwnd(), idAsMenu(0), nullptr, nullptr);
        if (!header_)
            return -1;
        layout();
        break;
    }
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (!hdr || hdr->hwndFrom != header_)
            break;
        // The header's reports go on to the parent, which may answer them (refuse a drag).
        const NMHEADER copy = *reinterpret_cast<NMHEADER*>(lParam);
        HWND parent = GetParent(hwnd());
        const LRESULT answer = parent ? SendMessage(parent, WM_NOTIFY, wParam, lParam) : 0;
        // The parent may have destroyed the list, and the header's structure with it, which is why
        // copy was taken before the message was sent.
        if (!IsWindow(hwnd()))
            return answer;
        if (copy.hdr.code == HDN_ITEMCHANGED) {
            layout();
        } else if (copy.hdr.code == HDN_ITEMCLICK && !(style() & LVS_NOSORTHEADER)) {
            NMLISTVIEW nm;
            nm.iItem = -1;
            nm.iSubItem = copy.iItem;
            notify(nm.hdr, LVN_COLUMNCLICK);
        }
        return answer;
    }
    case WM_SIZE:
        layout();
        break;
    case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wParam);
        SendMessage(header_, WM_SETFONT, wParam, lParam);
        rowHeight_ = 0;
        layout();
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
    case WM_SETREDRAW:
        // Turned back on, the list lays out what changed meanwhile and repaints whole.
        redraw_ = wParam != 0;
        layout();
        return 0;
    case WM_GETDLGCODE:
        // Keeps a dialog from using the arrow keys and characters to move between controls, so
        // they reach the list.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        focused_ = msg == WM_SETFOCUS;
        InvalidateRect(hwnd(), nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return mouseMessage(msg, wParam, lParam);
    case WM_CAPTURECHANGED:
        pressed_ = -1;
        return 0;
    case WM_KEYDOWN:
        keyDown(UINT(wParam));
        return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
        scrollMessage(msg == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wParam), short(HIWORD(wParam)));
        return 0;
    case WM_MOUSEWHEEL: {
        // Less than a full notch gives 0 and moves nothing. A delta of -120 at top row 10 is -1
        // notch and asks for row 13, held to the last full page.
        const int notches = short(HIWORD(wParam)) / WHEEL_DELTA;
        scrollTo(std::max(0, std::min(top_ - notches * kWheelRows, count() - perPage())), hpos_);
        return 0;
    }
    default:
        break;
    }
    return selfDrawnDefault(msg, wParam, lParam);
}

} // namespace plat::detail

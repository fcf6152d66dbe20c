/*
 * Implements the list box, both as a control of its own and as the dropped list of a combo box,
 * with one class registered under two names. Rows live in items_, and insert() and remove() shift
 * the selection, caret and anchor indexes along with them. Movement keys, type-ahead and plain
 * clicks go through moveTo(), which applies the rules of the selection kind and scrolls the row
 * into view; setTop() keeps the scroll position in range. In a combo box the mouse goes to
 * dropMouse() instead, and the owner object is called in place of LBN_ notifications. Owner-drawn
 * rows are measured and painted by messages to the parent.
 */
#include "platform/controls/ListBox.h"

#include "platform/graphics/Edges.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Input.h"
#include "platform/windows/OwnerDraw.h"
#include "platform/windows/ScrollBar.h"
#include "platform/windows/WindowObject.h"

#include <algorithm>
#include <new>
#include <vector>

namespace plat {

namespace {

struct ListBoxItem
{
    QString text;
    // In a list without strings this is the item itself, given at insertion. With strings it is a
    // value attached through LB_SETITEMDATA, 0 until then.
    std::uintptr_t data = 0;
    bool selected = false; // multiple-selection kinds only
    int height = 0;        // variable-height kinds only
};

class ListBox : public WindowObject
{
  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    DWORD style() const { return DWORD(GetWindowLong(hwnd(), GWL_STYLE)); }
    bool multi() const { return style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }
    bool extended() const { return style() & LBS_EXTENDEDSEL; }
    bool ownerDraw() const { return style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE); }
    bool variable() const { return style() & LBS_OWNERDRAWVARIABLE; }
    // An owner-drawn list without LBS_HASSTRINGS does not read the inserted pointer as text but
    // keeps its bare value.
    bool hasStrings() const { return !ownerDraw() || (style() & LBS_HASSTRINGS); }
    // The comparison is signed, so an index of -1 passed in a WPARAM is refused instead of looking
    // huge.
    bool valid(WPARAM i) const { return LRESULT(i) >= 0 && LRESULT(i) < count(); }
    LRESULT count() const { return LRESULT(items_.size()); }

    void create(const CREATESTRUCT& cs);
    // Where owner-drawn items are measured and drawn, and how they name this control.
    HWND drawTarget() const { return combo_ ? GetParent(combo_) : GetParent(hwnd()); }
    UINT ctlType() const { return combo_ ? ODT_COMBOBOX : ODT_LISTBOX; }
    HWND ctlWindow() const { return combo_ ? combo_ : hwnd(); }
    const Font& font() const { return font_ ? *font_ : defaultFont_; }
    int measure(int index, std::uintptr_t data);

    LRESULT insert(LRESULT at, LPARAM lParam, bool sorted);
    LRESULT remove(WPARAM index);
    void reset();
    bool isSelected(int i) const { return multi() ? items_[std::size_t(i)].selected : i == sel_; }
    LRESULT find(WPARAM start, LPARAM lParam, bool exact) const;

    int heightOf(int i) const { return variable() ? items_[std::size_t(i)].height : itemHeight_; }
    // A row of text: the font's height with a pixel above and below, so that rows of ideographs,
    // which fill their font's height, do not touch.
    int textRowHeight() const { return std::max(1, int(font().metrics().tmHeight)) + 2; }
    int clientHeight() const;
    int clientWidth() const;
    int maxTop() const;
    int pageSize() const;
    RECT itemRect(int i) const;
    int itemAt(int y, bool* outside) const;
    void setTop(int top);
    void ensureVisible(int i);
    void updateScroll();
    void fitIntegralHeight(WINDOWPOS* wp);

    // Moves the caret by a key or click and selects as the kind and the modifiers say;
    // answers whether the selection changed.
    bool moveTo(int i, bool shift, bool ctrl);
    bool selectRange(int from, int to, bool only);
    void notify(WORD code);
    void key(UINT vk);
    void mouseDown(int x, int y, bool dbl);
    LRESULT dropMouse(UINT msg, int x, int y);

    void paint(Dc& dc) override;

    std::vector<ListBoxItem> items_;
    int sel_ = -1;  // single selection
    int caret_ = 0; // the item with the focus rectangle
    // The fixed end of a Shift selection: plain moves and toggles set it, Shift moves leave it.
    int anchor_ = 0;
    // First row shown. setTop() holds it between 0 and maxTop().
    int top_ = 0;
    // Row height for lists without variable heights. Each assignment gives at least 1, which
    // fitIntegralHeight() needs because it divides by it.
    int itemHeight_ = 13;
    HFONT font_ = nullptr;
    Font defaultFont_;
    bool focused_ = false;
    bool scrolls_ = false;
    bool tracking_ = false;
    // Remembers a selection change during a press or drag, so that LBN_SELCHANGE goes out once, at
    // the release.
    bool changedWhileTracking_ = false;
    // The combo box this list drops from, or null for a list of its own.
    HWND combo_ = nullptr;
    // Found through combo_ at creation; it may be null and is tested before each call.
    detail::DropListOwner* dropOwner_ = nullptr;
};

// The combo box has to be known before measure() runs, since it decides who is asked and under
// which control id.
void ListBox::create(const CREATESTRUCT& cs)
{
    if (className(hwnd()).compare(QString::fromUtf16(detail::kComboListClass), Qt::CaseInsensitive) == 0) {
        combo_ = static_cast<HWND>(cs.lpCreateParams);
        dropOwner_ = windowObjectOf<detail::DropListOwner>(combo_);
    }
    // Hiding the bar clears WS_VSCROLL; the creation style says whether the list has one.
    scrolls_ = style() & WS_VSCROLL;
    itemHeight_ = textRowHeight();
    // Rows of fixed height are measured once, as item 0 with no data, before there are any items;
    // variable ones are measured in insert().
    if (ownerDraw() && !variable())
        itemHeight_ = measure(0, 0);
    // Setting the size the window already has sends WM_WINDOWPOSCHANGING, where
    // fitIntegralHeight() rounds it now that the row height is known.
    if (!(style() & LBS_NOINTEGRALHEIGHT) && !variable() && !combo_) {
        RECT r;
        GetWindowRect(hwnd(), &r);
        SetWindowPos(hwnd(), nullptr, 0, 0, rectWidth(r), rectHeight(r),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    updateScroll();
}

// The font's height is filled in beforehand and stands if the parent leaves it alone. The result
// is at least 1, whatever the parent answers.
int ListBox::measure(int index, std::uintptr_t data)
{
    MEASUREITEMSTRUCT mis;
    mis.CtlType = ctlType();
    mis.CtlID = UINT(GetDlgCtrlID(ctlWindow()));
    mis.itemID = UINT(index);
    mis.itemWidth = UINT(std::max(0, clientWidth()));
    mis.itemHeight = UINT(font().metrics().tmHeight);
    mis.itemData = data;
    if (HWND target = drawTarget())
        SendMessage(target, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    return std::max(1, int(mis.itemHeight));
}

LRESULT ListBox::insert(LRESULT at, LPARAM lParam, bool sorted)
{
    ListBoxItem item;
    if (hasStrings())
        item.text = lParam ? QString::fromUtf16(reinterpret_cast<LPCWSTR>(lParam)) : QString();
    else
        item.data = std::uintptr_t(lParam);
    // A sorted insertion goes after equal strings: "b" into a, B, c lands at 2. The binary search
    // relies on the rows being in order already. Unsorted, -1 or an index past the end appends.
    const auto place = [&](LRESULT wanted) -> LRESULT {
        if (sorted && hasStrings()) {
            auto it = std::upper_bound(items_.begin(), items_.end(), item.text,
                                       [](const QString& t, const ListBoxItem& i) {
                                           return t.compare(i.text, Qt::CaseInsensitive) < 0;
                                       });
            return it - items_.begin();
        }
        return wanted < 0 || wanted > count() ? count() : wanted;
    };
    const LRESULT wanted = at;
    at = place(wanted);
    if (variable()) {
        item.height = measure(int(at), item.data);
        // The parent may have changed the list while it measured.
        at = place(wanted);
    }
    // A failed allocation answers LB_ERRSPACE before any of the indexes below has moved.
    try {
        items_.insert(items_.begin() + at, item);
    } catch (const std::bad_alloc&) {
        return LB_ERRSPACE;
    }
    // The selection stays on its row: with row 2 selected, inserting at 2 makes it 3. Without a
    // selection, -1 is below every position and stays.
    if (sel_ >= at)
        ++sel_;
    // In an empty list the caret is 0 without a row to stand on, so the first insertion must leave
    // it at 0 and not push it to 1.
    if (caret_ >= at && count() > 1)
        ++caret_;
    if (anchor_ >= at && count() > 1)
        ++anchor_;
    updateScroll();
    InvalidateRect(hwnd(), nullptr, TRUE);
    return at;
}

LRESULT ListBox::remove(WPARAM index)
{
    if (!valid(index))
        return LB_ERR;
    const int i = int(index);
    items_.erase(items_.begin() + i);
    if (sel_ == i)
        sel_ = -1;
    else if (sel_ > i)
        --sel_;
    // A caret behind the removed row follows its own row down. On the removed row it keeps its
    // index, now the next row, unless that was the last: with 5 rows, removing row 4 moves it from
    // 4 to 3.
    if (caret_ > i || caret_ >= count())
        caret_ = std::max(0, caret_ - 1);
    if (anchor_ > i || anchor_ >= count())
        anchor_ = std::max(0, anchor_ - 1);
    // Fewer rows can lower the greatest top index. updateScroll() is still called, because
    // setTop() returns early when the top stays while the bar's range has shrunk.
    setTop(top_);
    updateScroll();
    InvalidateRect(hwnd(), nullptr, TRUE);
    return count();
}

void ListBox::reset()
{
    items_.clear();
    sel_ = -1;
    caret_ = anchor_ = top_ = 0;
    updateScroll();
    InvalidateRect(hwnd(), nullptr, TRUE);
}

// Searches after `start` and around; strings compare without regard to case, and
// without strings the item data compares.
LRESULT ListBox::find(WPARAM start, LPARAM lParam, bool exact) const
{
    const int n = int(count());
    if (n == 0)
        return LB_ERR;
    // An invalid start becomes -1, so the search begins at row 0. A valid one is itself looked at
    // last: with 3 rows and start 1 the order is 2, 0, 1.
    const int from = LRESULT(start) < 0 || LRESULT(start) >= n ? -1 : int(start);
    const QString text =
        hasStrings() && lParam ? QString::fromUtf16(reinterpret_cast<LPCWSTR>(lParam)) : QString();
    for (int k = 1; k <= n; ++k) {
        const ListBoxItem& it = items_[std::size_t((from + k) % n)];
        const bool match = !hasStrings() ? it.data == std::uintptr_t(lParam)
                           : exact       ? it.text.compare(text, Qt::CaseInsensitive) == 0
                                         : it.text.startsWith(text, Qt::CaseInsensitive);
        if (match)
            return (from + k) % n;
    }
    return LB_ERR;
}

int ListBox::clientHeight() const
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    return rectHeight(rc);
}

int ListBox::clientWidth() const
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    return rectWidth(rc);
}

// The last top index that still fills the client area.
int ListBox::maxTop() const
{
    // Rows are fitted in from the last one upwards. Ten rows of 13 in a height of 50 leave room
    // for three, so the answer is 7.
    int room = clientHeight();
    int t = int(count());
    while (t > 0 && heightOf(t - 1) <= room)
        room -= heightOf(--t);
    // When not even the last row fits, t is still the row count; the last row then becomes the
    // limit, or 0 in an empty list.
    return std::min(t, std::max(0, int(count()) - 1));
}

// The rectangle is relative to the client area and is right for scrolled-out rows too: those above
// top_ get a negative y, and those below may lie past the bottom.
RECT ListBox::itemRect(int i) const
{
    int y = 0;
    if (variable()) {
        for (int k = top_; k < i; ++k)
            y += heightOf(k);
        for (int k = i; k < top_; ++k)
            y -= heightOf(k);
    } else {
        y = (i - top_) * itemHeight_;
    }
    return RECT{0, y, clientWidth(), y + heightOf(i)};
}

// The item at a client y; below the items (or outside) the nearest one, flagged.
int ListBox::itemAt(int y, bool* outside) const
{
    *outside = y < 0 || y >= clientHeight();
    if (items_.empty()) {
        *outside = true;
        return -1;
    }
    // Answering the row above the top one makes a drag over the upper edge scroll up, through
    // moveTo() and ensureVisible().
    if (y < 0)
        return std::max(0, top_ - 1);
    int bottom = 0;
    // The walk does not stop at the client's bottom edge, so a pointer below it finds a hidden
    // row, flagged as outside, and a drag there scrolls down.
    for (int i = top_; i < int(count()); ++i) {
        bottom += heightOf(i);
        if (y < bottom)
            return i;
    }
    *outside = true;
    return int(count()) - 1;
}

void ListBox::setTop(int top)
{
    const int t = std::clamp(top, 0, maxTop());
    // Callers that change the row count, heights or window size must call updateScroll()
    // themselves, since an unchanged top ends here.
    if (t == top_)
        return;
    top_ = t;
    updateScroll();
    InvalidateRect(hwnd(), nullptr, TRUE);
}

void ListBox::ensureVisible(int i)
{
    if (i < 0 || i >= count())
        return;
    if (i < top_) {
        setTop(i);
        return;
    }
    // Finds the smallest top index that shows row i whole. With a height of 50, rows of 13 and the
    // top at 0, row 5 gives 3, so rows 3 to 5 show. If t gets down to top_, the row is already in
    // view.
    int t = i, room = clientHeight() - heightOf(i);
    while (t > top_ && heightOf(t - 1) <= room)
        room -= heightOf(--t);
    if (t > top_)
        setTop(t);
}

// The items wholly shown from the top one on (at least one).
int ListBox::pageSize() const
{
    int page = 0, room = clientHeight();
    for (int i = top_; i < count() && heightOf(i) <= room; ++i, ++page)
        room -= heightOf(i);
    return std::max(1, page);
}

void ListBox::updateScroll()
{
    if (!scrolls_)
        return;
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | ((style() & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0);
    si.nMin = 0;
    // The range is inclusive and the page counts against it: ten rows with a page of 3 let the
    // thumb reach 9 - 3 + 1 = 7, the same as maxTop() for equal rows.
    si.nMax = std::max(0, int(count()) - 1);
    si.nPage = UINT(pageSize());
    si.nPos = top_;
    SetScrollInfo(hwnd(), SB_VERT, &si, TRUE);
}

// Without LBS_NOINTEGRALHEIGHT the client area holds whole items only.
void ListBox::fitIntegralHeight(WINDOWPOS* wp)
{
    if ((wp->flags & SWP_NOSIZE) || (style() & LBS_NOINTEGRALHEIGHT) || variable() || combo_)
        return;
    RECT w, c;
    GetWindowRect(hwnd(), &w);
    GetClientRect(hwnd(), &c);
    // Borders and whatever else surrounds the client area are taken from the present window and
    // assumed the same at the new size.
    const int frame = rectHeight(w) - rectHeight(c);
    const int inside = wp->cy - frame;
    // With rows of 13, an inner height of 50 becomes 39. A height of one row or less is left
    // alone, so the list is not rounded down to nothing.
    if (inside > itemHeight_)
        wp->cy = frame + inside / itemHeight_ * itemHeight_;
}

// The ends may come in either order. With `only` set, rows outside the range are cleared;
// otherwise they keep their state. The answer tells whether any row's flag changed.
bool ListBox::selectRange(int from, int to, bool only)
{
    bool changed = false;
    const auto [lo, hi] = std::minmax(from, to);
    for (int i = 0; i < count(); ++i) {
        ListBoxItem& it = items_[std::size_t(i)];
        const bool want = (i >= lo && i <= hi) || (!only && it.selected);
        changed |= want != it.selected;
        it.selected = want;
    }
    return changed;
}

// Shift selects from the anchor to i, so with the anchor at 2, going to 5 and then back to 3
// leaves 2 to 3 selected; Ctrl with Shift keeps the rest as well. Ctrl alone moves just the caret,
// as does any move in a list with LBS_MULTIPLESEL alone.
bool ListBox::moveTo(int i, bool shift, bool ctrl)
{
    if (i < 0 || i >= count())
        return false;
    bool changed = false;
    if (!multi()) {
        changed = sel_ != i;
        sel_ = i;
    } else if (extended()) {
        if (shift)
            changed = selectRange(anchor_, i, !ctrl);
        else if (!ctrl) {
            changed = selectRange(i, i, true);
            anchor_ = i;
        }
    }
    caret_ = i;
    ensureVisible(i);
    InvalidateRect(hwnd(), nullptr, TRUE);
    return changed;
}

void ListBox::notify(WORD code)
{
    // A dropped list stays silent here; its owner is told through dropOwner_.
    if (!combo_ && (style() & LBS_NOTIFY))
        sendCommand(hwnd(), code);
}

void ListBox::key(UINT vk)
{
    const int n = int(count());
    if (n == 0)
        return;
    const int page = pageSize();
    // Without a selection a single-selection list starts from -1, so Down reaches row 0.
    // Multiple-selection kinds start from the caret, which can stand on an unselected row.
    const int from = multi() ? caret_ : (sel_ < 0 ? -1 : sel_);
    int to = from;
    switch (vk) {
    case VK_UP:
    case VK_LEFT:
        to = from < 0 ? 0 : from - 1;
        break;
    case VK_DOWN:
    case VK_RIGHT:
        to = from + 1;
        break;
    case VK_PRIOR:
        // A page moves by one row less than is shown: with five rows in view, row 7 goes to 3.
        // Overshooting at either end is clamped below.
        to = from - (page - 1);
        break;
    case VK_NEXT:
        to = std::max(from, 0) + (page - 1);
        break;
    case VK_HOME:
        to = 0;
        break;
    case VK_END:
        to = n - 1;
        break;
    case VK_SPACE:
        // Space toggles the caret's row without touching the others; an extended list needs Ctrl
        // for it.
        if ((style() & LBS_MULTIPLESEL) || (extended() && (GetKeyState(VK_CONTROL) & 0x8000))) {
            ListBoxItem& it = items_[std::size_t(caret_)];
            it.selected = !it.selected;
            anchor_ = caret_;
            InvalidateRect(hwnd(), nullptr, TRUE);
            notify(LBN_SELCHANGE);
        }
        return;
    default:
        return;
    }
    to = std::clamp(to, 0, n - 1);
    const bool shift = GetKeyState(VK_SHIFT) & 0x8000;
    const bool ctrl = GetKeyState(VK_CONTROL) & 0x8000;
    if (moveTo(to, shift, ctrl))
        notify(LBN_SELCHANGE);
}

void ListBox::mouseDown(int x, int y, bool dbl)
{
    (void)x;
    // Moving the focus runs other windows' handlers, which may destroy this one.
    SetFocus(hwnd());
    if (!IsWindow(hwnd()))
        return;
    bool outside = false;
    const int i = itemAt(y, &outside);
    // Capture and tracking begin even for a press below the last row, so a single-selection list
    // can still pick a row when the pointer is dragged onto one.
    SetCapture(hwnd());
    tracking_ = true;
    changedWhileTracking_ = false;
    if (i < 0 || outside)
        return;
    const bool shift = GetKeyState(VK_SHIFT) & 0x8000;
    const bool ctrl = GetKeyState(VK_CONTROL) & 0x8000;
    // Each click flips its own row and leaves the others, whatever the modifiers. The report waits
    // for the button's release.
    if (style() & LBS_MULTIPLESEL) {
        ListBoxItem& it = items_[std::size_t(i)];
        it.selected = !it.selected;
        caret_ = anchor_ = i;
        changedWhileTracking_ = true;
        InvalidateRect(hwnd(), nullptr, TRUE);
    } else if (extended() && ctrl && !shift) {
        ListBoxItem& it = items_[std::size_t(i)];
        it.selected = !it.selected;
        caret_ = anchor_ = i;
        changedWhileTracking_ = true;
        InvalidateRect(hwnd(), nullptr, TRUE);
    } else {
        changedWhileTracking_ = moveTo(i, shift, ctrl);
    }
    // This goes out during the press, ahead of any LBN_SELCHANGE the same press has caused, which
    // waits for the release.
    if (dbl)
        notify(LBN_DBLCLK);
}

// The dropped list of a combo box keeps the capture while it is open: the item under the
// pointer is highlighted, a release over an item picks it, a press outside cancels.
LRESULT ListBox::dropMouse(UINT msg, int x, int y)
{
    if (msg == WM_LBUTTONDBLCLK)
        msg = WM_LBUTTONDOWN; // a quick second press is a press all the same
    RECT client;
    GetClientRect(hwnd(), &client);
    const POINT p{x, y};
    // With the capture held, presses and moves anywhere on the screen arrive here, so the point
    // has to be tested against the client area.
    const bool inClient = PtInRect(&client, p);
    bool outside = false;
    const int i = inClient ? itemAt(y, &outside) : -1;
    // The highlight is the selection itself. It is set before the release is handled, so the owner
    // finds the picked row in sel_.
    if (i >= 0 && !outside && (msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP) &&
        i != sel_) {
        sel_ = caret_ = i;
        InvalidateRect(hwnd(), nullptr, TRUE);
    }
    if (msg == WM_LBUTTONUP && i >= 0 && !outside && dropOwner_)
        dropOwner_->dropListPicked();
    if (msg == WM_LBUTTONDOWN && !inClient) {
        RECT w;
        GetWindowRect(hwnd(), &w);
        POINT s = p;
        ClientToScreen(hwnd(), &s);
        // A press on the list's own border or scroll bar is outside the client area but inside the
        // window, and does not close the list.
        if (!PtInRect(&w, s) && dropOwner_)
            dropOwner_->dropListCancelled();
    }
    return 0;
}

void ListBox::paint(Dc& dc)
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    HWND target = drawTarget();
    // The target may set colours on the Dc and answer with a background brush. Without a target or
    // an answer, the system window colour is used.
    auto brush =
        target
            ? reinterpret_cast<HBRUSH>(SendMessage(target, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(&dc),
                                                   reinterpret_cast<LPARAM>(ctlWindow())))
            : nullptr;
    dc.fillRect(rc, brush ? *brush : Brush(GetSysColor(COLOR_WINDOW)));
    dc.selectFont(font());
    dc.setBkMode(TRANSPARENT);
    const bool enabled = IsWindowEnabled(hwnd());
    for (int i = top_; i < count(); ++i) {
        RECT r = itemRect(i);
        // Rows are laid out downwards, so nothing after this one can show. A row cut by the lower
        // edge is still drawn.
        if (r.top >= rc.bottom)
            break;
        const bool sel = isSelected(i);
        if (ownerDraw()) {
            DRAWITEMSTRUCT dis;
            dis.CtlType = ctlType();
            dis.CtlID = UINT(GetDlgCtrlID(ctlWindow()));
            dis.itemID = UINT(i);
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = (sel ? ODS_SELECTED : 0) | (focused_ && i == caret_ ? ODS_FOCUS : 0) |
                            (enabled ? 0 : ODS_DISABLED);
            dis.hwndItem = ctlWindow();
            dis.hDC = &dc;
            dis.rcItem = r;
            dis.itemData = items_[std::size_t(i)].data;
            // The target draws the whole row, including its highlight and focus mark, from the
            // state passed in; with no target the row stays bare.
            if (target)
                SendMessage(target, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
            continue;
        }
        if (sel)
            dc.fillRect(r, GetSysColor(COLOR_HIGHLIGHT));
        dc.setTextColor(GetSysColor(!enabled ? COLOR_GRAYTEXT
                                    : sel    ? COLOR_HIGHLIGHTTEXT
                                             : COLOR_WINDOWTEXT));
        RECT t{r.left + kItemTextInset, r.top, r.right - 2, r.bottom};
        dc.drawText(items_[std::size_t(i)].text, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        if (focused_ && i == caret_)
            DrawFocusRect(&dc, &r);
    }
}

LRESULT ListBox::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        create(*reinterpret_cast<const CREATESTRUCT*>(lParam));
        return 0;
    // In a dialog this keeps the arrow keys and typed characters for the list instead of moving
    // the focus or matching shortcuts.
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wParam);
        // Owner-drawn rows keep the height the parent gave. Text rows get a new one, and setting
        // the same size again rounds the window to it.
        if (!ownerDraw()) {
            itemHeight_ = textRowHeight();
            RECT r;
            GetWindowRect(hwnd(), &r);
            SetWindowPos(hwnd(), nullptr, 0, 0, rectWidth(r), rectHeight(r),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            setTop(top_);
            updateScroll();
        }
        if (LOWORD(std::uintptr_t(lParam)))
            InvalidateRect(hwnd(), nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
    case WM_WINDOWPOSCHANGING:
        fitIntegralHeight(reinterpret_cast<WINDOWPOS*>(lParam));
        return defaultProc(msg, wParam, lParam);
    case WM_SIZE:
        // A taller list can leave blank space under the last row, which the clamp in setTop()
        // closes; the page size has changed even if the top has not.
        setTop(top_);
        updateScroll();
        return 0;
    // The dropped list must not take activation away from the window that holds the combo box.
    case WM_MOUSEACTIVATE:
        if (combo_)
            return MA_NOACTIVATE;
        break;
    case LB_ADDSTRING:
        return insert(count(), lParam, style() & LBS_SORT);
    case LB_INSERTSTRING:
        // An index of -1 passes this test, and insert() then appends.
        if (LRESULT(wParam) > count())
            return LB_ERR;
        return insert(LRESULT(wParam), lParam, false);
    case LB_DELETESTRING:
        return remove(wParam);
    case LB_RESETCONTENT:
        reset();
        return 0;
    case LB_GETCOUNT:
        return count();
    case LB_GETTEXT:
    case LB_GETTEXTLEN: {
        if (!valid(wParam))
            return LB_ERR;
        const ListBoxItem& it = items_[wParam];
        // Without strings the caller's buffer receives the raw bytes of the item data, and the
        // length answered is their size.
        if (!hasStrings()) {
            if (msg == LB_GETTEXT && lParam)
                std::copy_n(reinterpret_cast<const char*>(&it.data), sizeof it.data,
                            reinterpret_cast<char*>(lParam));
            return LRESULT(sizeof it.data);
        }
        // The caller's buffer must hold one unit more than LB_GETTEXTLEN answers, for the
        // terminating zero.
        if (msg == LB_GETTEXT && lParam) {
            auto* out = reinterpret_cast<char16_t*>(lParam);
            std::copy_n(it.text.utf16(), it.text.size(), out);
            out[it.text.size()] = 0;
        }
        return LRESULT(it.text.size());
    }
    case LB_SETCURSEL:
        if (multi())
            return LB_ERR;
        // An invalid index such as -1 clears the selection, and the answer is LB_ERR even though
        // that worked. The caret stays where it was.
        if (!valid(wParam)) {
            if (sel_ >= 0)
                InvalidateRect(hwnd(), nullptr, TRUE);
            sel_ = -1;
            return LB_ERR;
        }
        sel_ = caret_ = int(wParam);
        ensureVisible(sel_);
        InvalidateRect(hwnd(), nullptr, TRUE);
        return sel_;
    case LB_GETCURSEL:
        if (multi())
            return count() ? caret_ : LB_ERR;
        return sel_;
    case LB_GETCARETINDEX:
        return count() ? caret_ : LB_ERR;
    case LB_SETSEL: {
        if (!multi() || (LRESULT(lParam) != -1 && !valid(WPARAM(lParam))))
            return LB_ERR;
        // An lParam of -1 sets or clears all rows and leaves the caret and anchor alone.
        for (int i = 0; i < count(); ++i)
            if (lParam == -1 || i == int(lParam))
                items_[std::size_t(i)].selected = wParam != 0;
        if (lParam != -1)
            caret_ = anchor_ = int(lParam);
        InvalidateRect(hwnd(), nullptr, TRUE);
        return 0;
    }
    case LB_GETSEL:
        return valid(wParam) ? (isSelected(int(wParam)) ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT:
        if (!multi())
            return LB_ERR;
        return std::count_if(items_.begin(), items_.end(), [](const ListBoxItem& i) { return i.selected; });
    case LB_GETSELITEMS: {
        if (!multi())
            return LB_ERR;
        auto* out = reinterpret_cast<int*>(lParam);
        if (!out)
            return LB_ERR;
        int n = 0;
        // Stops at wParam entries, the room in the caller's array, and answers how many were
        // written, in ascending order.
        for (int i = 0; i < count() && n < int(wParam); ++i)
            if (items_[std::size_t(i)].selected)
                out[n++] = i;
        return n;
    }
    case LB_SETITEMDATA:
        if (!valid(wParam))
            return LB_ERR;
        items_[wParam].data = std::uintptr_t(lParam);
        return 1;
    case LB_GETITEMDATA:
        return valid(wParam) ? LRESULT(items_[wParam].data) : LB_ERR;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        return find(wParam, lParam, msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
        if (multi())
            return LB_ERR;
        const LRESULT i = find(wParam, lParam, false);
        if (i != LB_ERR) {
            sel_ = caret_ = int(i);
            ensureVisible(sel_);
            InvalidateRect(hwnd(), nullptr, TRUE);
        }
        return i;
    }
    case LB_SETTOPINDEX:
        // Index 0 is accepted in an empty list too. Near the end the top may land lower than
        // asked, because setTop() clamps it to maxTop().
        if (!valid(wParam) && !(wParam == 0 && items_.empty()))
            return LB_ERR;
        setTop(int(wParam));
        return LB_OKAY;
    case LB_GETTOPINDEX:
        return top_;
    case LB_GETITEMHEIGHT:
        if (variable())
            return valid(wParam) ? heightOf(int(wParam)) : LB_ERR;
        return itemHeight_;
    case LB_SETITEMHEIGHT: {
        const int h = LOWORD(std::uintptr_t(lParam));
        if (h <= 0 || h > 255 || (variable() && !valid(wParam)))
            return LB_ERR;
        if (variable())
            items_[wParam].height = h;
        else
            itemHeight_ = h;
        setTop(top_);
        updateScroll();
        InvalidateRect(hwnd(), nullptr, TRUE);
        return LB_OKAY;
    }
    case LB_GETITEMRECT:
        if (!valid(wParam) || !lParam)
            return LB_ERR;
        *reinterpret_cast<RECT*>(lParam) = itemRect(int(wParam));
        return 1;
    case LB_ITEMFROMPOINT: {
        bool outside = false;
        const int x = GET_X_LPARAM(lParam);
        const int i = itemAt(GET_Y_LPARAM(lParam), &outside);
        outside = outside || x < 0 || x >= clientWidth();
        // The low word is the nearest row and the high word flags a point off the rows. An empty
        // list gives 0 with the flag set.
        return MAKELRESULT(WORD(std::max(i, 0)), WORD(outside ? 1 : 0));
    }
    case WM_VSCROLL: {
        const int page = pageSize();
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            setTop(top_ - 1);
            break;
        case SB_LINEDOWN:
            setTop(top_ + 1);
            break;
        case SB_PAGEUP:
            // One row of the old page stays in view, but the list moves by at least one row even
            // when only one fits.
            setTop(top_ - std::max(1, page - 1));
            break;
        case SB_PAGEDOWN:
            setTop(top_ + std::max(1, page - 1));
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            setTop(short(HIWORD(wParam)));
            break;
        case SB_TOP:
            setTop(0);
            break;
        case SB_BOTTOM:
            setTop(maxTop());
            break;
        default:
            break;
        }
        return 0;
    }
    case WM_MOUSEWHEEL:
        // Turning the wheel forward is positive and scrolls up, three rows for each whole
        // WHEEL_DELTA: a top of 10 becomes 7.
        setTop(top_ - short(HIWORD(wParam)) / WHEEL_DELTA * 3);
        return 0;
    case WM_KEYDOWN:
        key(UINT(wParam));
        return 0;
    case WM_CHAR: {
        // Type-ahead: the next item after the caret that begins with the character.
        const QChar ch{char16_t(wParam)};
        if (!hasStrings() || ch.isSpace() || !ch.isPrint() || items_.empty())
            return 0;
        // Starting after the caret and wrapping round, typing the same letter again steps through
        // the rows that begin with it; the caret's own row comes last.
        for (int k = 1; k <= count(); ++k) {
            const int i = (caret_ + k) % int(count());
            if (items_[std::size_t(i)].text.startsWith(ch, Qt::CaseInsensitive)) {
                if (moveTo(i, false, false))
                    notify(LBN_SELCHANGE);
                break;
            }
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        if (combo_)
            return dropMouse(msg, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (msg == WM_MOUSEMOVE) {
            // Only single-selection lists follow the pointer while the button is down; in the
            // other kinds a drag changes nothing.
            if (tracking_ && !multi()) {
                bool outside = false;
                const int i = itemAt(GET_Y_LPARAM(lParam), &outside);
                if (i >= 0 && moveTo(i, false, false))
                    changedWhileTracking_ = true;
            }
            return 0;
        }
        if (msg == WM_LBUTTONUP) {
            if (!tracking_)
                return 0;
            // Cleared before the capture is released, as that sends WM_CAPTURECHANGED to this
            // window. That handler leaves changedWhileTracking_ alone, so it can still be read
            // below.
            tracking_ = false;
            if (GetCapture() == hwnd())
                ReleaseCapture();
            if (std::exchange(changedWhileTracking_, false))
                notify(LBN_SELCHANGE);
            return 0;
        }
        mouseDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), msg == WM_LBUTTONDBLCLK);
        return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) == hwnd())
            return 0;
        tracking_ = false;
        // Losing the capture while dropped down closes the list. One that is already hidden is not
        // cancelled a second time.
        if (combo_ && IsWindowVisible(hwnd()) && dropOwner_)
            dropOwner_->dropListCancelled();
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        focused_ = msg == WM_SETFOCUS;
        InvalidateRect(hwnd(), nullptr, TRUE);
        notify(focused_ ? LBN_SETFOCUS : LBN_KILLFOCUS);
        return 0;
    default:
        break;
    }
    return selfDrawnDefault(msg, wParam, lParam);
}

} // namespace

void registerListBoxClass()
{
    registerObjectClass<ListBox>(WC_LISTBOX, CS_DBLCLKS | CS_PARENTDC);
    // create() recognises a dropped list by this class name and then takes its creation parameter
    // as the combo box's window.
    registerObjectClass<ListBox>(detail::kComboListClass, CS_DBLCLKS | CS_SAVEBITS);
}

} // namespace plat

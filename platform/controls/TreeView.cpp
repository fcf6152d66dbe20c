// The tree view: its items and the messages that read and change them.
#include "platform/controls/TreeViewImpl.h"

#include "platform/windows/Input.h"
#include "platform/graphics/Paint.h"

#include <algorithm>
#include <climits>

namespace plat {

namespace detail {

TreeView::TreeView() = default;
TreeView::~TreeView() = default;

// Roots have no parent, so their siblings are roots_. The returned reference is the owning list
// itself: erasing an entry from it frees that item and, through its children, the whole branch
// below.
std::vector<std::unique_ptr<TreeItem>>& TreeView::siblingsOf(TreeItem* item)
{
    return item->parent ? item->parent->children : roots_;
}

// Linear search by address. The result is a position only until the list next changes, so callers
// ask for it again after each change.
int TreeView::indexOf(TreeItem* item)
{
    const auto& list = siblingsOf(item);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == item)
            return int(i);
    return -1;
}

// Null and TVI_ROOT both mean a root item, while a parent that is no longer valid makes the
// insertion fail with null. No notification is sent, and the handle returned is the address of the
// new item.
HTREEITEM TreeView::insert(const TVINSERTSTRUCT& is)
{
    TreeItem* parent = (is.hParent == TVI_ROOT || !is.hParent) ? nullptr : is.hParent;
    if (parent && !valid(parent))
        return nullptr;
    auto& list = parent ? parent->children : roots_;
    auto item = std::make_unique<TreeItem>();
    item->parent = parent;
    // The serial tells this item from a later one that happens to be allocated at the same
    // address; notifyDeleted() relies on it.
    item->serial = ++nextSerial_;
    const TVITEM& tv = is.item;
    if ((tv.mask & TVIF_TEXT) && tv.pszText)
        item->text = QString::fromUtf16(tv.pszText);
    if (tv.mask & TVIF_PARAM)
        item->lParam = tv.lParam;
    // The selected bit is dropped because selection belongs to caret_: an item marked here would
    // look selected without being the caret.
    if (tv.mask & TVIF_STATE)
        item->state = tv.state & tv.stateMask & ~TVIS_SELECTED;
    if (tv.mask & TVIF_CHILDREN)
        item->childrenFlag = tv.cChildren ? 1 : 0;
    // With check boxes, an item that names no state image starts with image 1, the unchecked box.
    if ((style() & TVS_CHECKBOXES) && !(item->state & TVIS_STATEIMAGEMASK))
        item->state |= INDEXTOSTATEIMAGEMASK(1);

    // The end is the default, and it also serves an hInsertAfter that is no longer valid or sits
    // under another parent.
    std::size_t at = list.size();
    if (is.hInsertAfter == TVI_FIRST) {
        at = 0;
    } else if (is.hInsertAfter == TVI_SORT) {
        // The scan stops at the first greater text, so it counts on siblings already in order.
        // Equal texts are passed: "beta" inserted into "apple", "Beta", "cherry" stops at index 2,
        // after "Beta".
        at = 0;
        while (at < list.size() && list[at]->text.compare(item->text, Qt::CaseInsensitive) <= 0)
            ++at;
    } else if (is.hInsertAfter != TVI_LAST && valid(is.hInsertAfter) && is.hInsertAfter->parent == parent) {
        at = std::size_t(indexOf(is.hInsertAfter)) + 1;
    }
    // The plain pointer is taken before the move, which leaves item empty. items_ gets the same
    // address, so the list owns the item and items_ only refers to it.
    TreeItem* raw = item.get();
    items_.insert(raw);
    list.insert(list.begin() + std::ptrdiff_t(at), std::move(item));
    rowsChanged(); // also repaints the parent, whose button may appear
    return raw;
}

// Sends TVN_DELETEITEM for a branch, or for the whole tree when item is null, without freeing
// anything. Children come before their parent: for A holding B and C the order is B, C, A.
void TreeView::notifyDeleted(TreeItem* item)
{
    // The parent may delete items or destroy the window while it hears of one: the branch is
    // listed first, and each item is looked up again before it is reported.
    std::vector<std::pair<TreeItem*, quint64>> order;
    auto collect = [&order](auto&& self, TreeItem* t) -> void {
        for (auto& c : t->children)
            self(self, c.get());
        order.emplace_back(t, t->serial);
    };
    if (item)
        collect(collect, item);
    else
        for (auto& r : roots_)
            collect(collect, r.get());
    for (const auto& [t, serial] : order) {
        // valid() must come first, since a freed item's serial cannot be read. The mark is set
        // before sending, so a receiver that deletes the same item again from its handler causes
        // no second report.
        if (!valid(t) || t->serial != serial || t->reportedGone)
            continue;
        t->reportedGone = true;
        notifyTree(TVN_DELETEITEM, 0, t, nullptr);
    }
}

// Works in two stages: the receiver hears of each item while it still exists, then the items are
// freed. After the first stage the window or the item may already be gone, which counts as success
// because nothing is left to delete.
bool TreeView::remove(HTREEITEM item)
{
    if (item == TVI_ROOT || !item) {
        // Deleting everything changes no selection by notification.
        notifyDeleted(nullptr);
        if (!IsWindow(hwnd()))
            return true;
        // Clearing the roots frees every item, so all other pointers into the tree, namely items_,
        // the caret and the pressed item, are dropped right after, before rowsChanged() runs.
        roots_.clear();
        items_.clear();
        caret_ = nullptr;
        pressItem_ = nullptr;
        top_ = left_ = 0;
        rowsChanged();
        return true;
    }
    if (!valid(item))
        return false;
    notifyDeleted(item);
    if (!IsWindow(hwnd()) || !valid(item))
        return true;
    // A deleted caret hands the selection to the next sibling, else the previous, else the parent.
    auto isInside = [item](const TreeItem* t) {
        for (; t; t = t->parent)
            if (t == item)
                return true;
        return false;
    };
    TreeItem* successor = nullptr;
    const bool caretGoes = caret_ && isInside(caret_);
    // The successor is picked while the item still holds its place in the list. Of three siblings,
    // deleting index 1 picks index 2, and deleting index 2 picks index 1; an only child gives its
    // parent, which is null for a root.
    if (caretGoes) {
        auto& list = siblingsOf(item);
        const int i = indexOf(item);
        if (std::size_t(i + 1) < list.size())
            successor = list[std::size_t(i + 1)].get();
        else if (i > 0)
            successor = list[std::size_t(i - 1)].get();
        else
            successor = item->parent;
    }
    // The branch is gathered with an explicit stack while its items are alive, so that each of
    // them leaves items_ before the erase below frees them all.
    std::vector<TreeItem*> gone;
    std::vector<TreeItem*> stack{item};
    while (!stack.empty()) {
        TreeItem* t = stack.back();
        stack.pop_back();
        gone.push_back(t);
        for (auto& c : t->children)
            stack.push_back(c.get());
    }
    if (pressItem_ && isInside(pressItem_))
        pressItem_ = nullptr;
    TreeItem* oldCaret = caretGoes ? caret_ : nullptr;
    if (caretGoes)
        caret_ = nullptr;
    for (TreeItem* t : gone)
        items_.erase(t);
    // The parent is read now because the erase destroys item.
    TreeItem* parent = item->parent;
    auto& list = siblingsOf(item);
    list.erase(list.begin() + indexOf(item));
    // A parent that lost its last child is collapsed, so children inserted later do not appear
    // already opened.
    if (parent && parent->children.empty())
        parent->state &= ~TVIS_EXPANDED;
    rowsChanged();
    // Unlike select(), this change is not asked for with TVN_SELCHANGING, as the old caret cannot
    // be kept. The notification goes out last, since the receiver may destroy the window.
    if (caretGoes && successor) {
        caret_ = successor;
        successor->state |= TVIS_SELECTED;
        // The old item is gone: the record names it by handle only.
        NMTREEVIEW nm;
        nm.hdr.code = TVN_SELCHANGED;
        nm.action = TVC_UNKNOWN;
        nm.itemOld.mask = TVIF_HANDLE;
        nm.itemOld.hItem = oldCaret;
        fillItem(nm.itemNew, successor);
        ensureVisible(successor);
        sendNotify(hwnd(), &nm.hdr);
    }
    return true;
}

// A null item gives a record with a null handle and the other fields at their defaults, as when
// nothing was selected before. Text is never passed; a receiver fetches it with TVM_GETITEM.
void TreeView::fillItem(TVITEM& tv, TreeItem* item) const
{
    tv.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    tv.hItem = item;
    if (!item)
        return;
    tv.state = item->state;
    tv.stateMask = ~0u;
    tv.lParam = item->lParam;
}

// Returns the receiver's answer, which select() and expand() read as a refusal when it is nonzero.
// The receiver may delete items or destroy the window before this returns, so callers check both
// again before going on.
LRESULT TreeView::notifyTree(UINT code, UINT action, TreeItem* oldItem, TreeItem* newItem)
{
    NMTREEVIEW nm;
    nm.hdr.code = code;
    nm.action = action;
    fillItem(nm.itemOld, oldItem);
    fillItem(nm.itemNew, newItem);
    return sendNotify(hwnd(), &nm.hdr);
}

// The codes in the first switch ignore item and so work with a null handle; those in the second
// start from item and give null when it is not valid.
HTREEITEM TreeView::next(UINT code, HTREEITEM item)
{
    switch (code) {
    case TVGN_ROOT:
        return roots_.empty() ? nullptr : roots_.front().get();
    case TVGN_CARET:
        return caret_;
    // top_ is an index into rows(), checked against the size because the list may be empty.
    case TVGN_FIRSTVISIBLE: {
        const auto& r = rows();
        return top_ < int(r.size()) ? r[std::size_t(top_)] : nullptr;
    }
    // This is the last row of the expanded tree, even if it is scrolled out of the window.
    case TVGN_LASTVISIBLE: {
        const auto& r = rows();
        return r.empty() ? nullptr : r.back();
    }
    default:
        break;
    }
    if (!valid(item))
        return nullptr;
    switch (code) {
    case TVGN_NEXT: {
        auto& list = siblingsOf(item);
        const int i = indexOf(item);
        return std::size_t(i + 1) < list.size() ? list[std::size_t(i + 1)].get() : nullptr;
    }
    case TVGN_PREVIOUS: {
        const int i = indexOf(item);
        return i > 0 ? siblingsOf(item)[std::size_t(i - 1)].get() : nullptr;
    }
    case TVGN_PARENT:
        return item->parent;
    case TVGN_CHILD:
        return item->children.empty() ? nullptr : item->children.front().get();
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
        // Visible here means having a row, not being on screen. An item without a row has no
        // visible neighbours either.
        const int row = rowOf(item);
        if (row < 0)
            return nullptr;
        const int to = row + (code == TVGN_NEXTVISIBLE ? 1 : -1);
        const auto& r = rows();
        return to >= 0 && to < int(r.size()) ? r[std::size_t(to)] : nullptr;
    }
    default:
        return nullptr;
    }
}

bool TreeView::getItem(TVITEM* tv)
{
    if (!tv || !valid(tv->hItem))
        return false;
    TreeItem* item = tv->hItem;
    // One place is kept for the terminator: with cchTextMax 5, "Folder" is copied as "Fold" and a
    // zero. The text goes into the caller's buffer, so no pointer into the item is handed out.
    if ((tv->mask & TVIF_TEXT) && tv->pszText && tv->cchTextMax > 0) {
        const int n = std::min(int(item->text.size()), tv->cchTextMax - 1);
        std::copy_n(item->text.utf16(), n, tv->pszText);
        tv->pszText[n] = 0;
    }
    if (tv->mask & TVIF_PARAM)
        tv->lParam = item->lParam;
    if (tv->mask & TVIF_STATE)
        tv->state = item->state & tv->stateMask;
    if (tv->mask & TVIF_CHILDREN)
        tv->cChildren = item->hasChildren() ? 1 : 0;
    return true;
}

bool TreeView::setItem(const TVITEM* tv)
{
    if (!tv || !valid(tv->hItem))
        return false;
    TreeItem* item = tv->hItem;
    bool rowsMove = false;
    if ((tv->mask & TVIF_TEXT) && tv->pszText)
        item->text = QString::fromUtf16(tv->pszText);
    if (tv->mask & TVIF_PARAM)
        item->lParam = tv->lParam;
    if (tv->mask & TVIF_CHILDREN)
        item->childrenFlag = tv->cChildren ? 1 : 0;
    if (tv->mask & TVIF_STATE) {
        // Selection and expansion go through their own paths so that rows and the caret agree.
        const UINT mask = tv->stateMask & ~(TVIS_SELECTED | TVIS_EXPANDED);
        // Bits outside the mask keep their value, so a caller can change the state image without
        // touching, say, the bold bit.
        item->state = (item->state & ~mask) | (tv->state & mask);
        if (tv->stateMask & TVIS_EXPANDED) {
            const bool want = tv->state & TVIS_EXPANDED;
            if (want != item->expanded()) {
                item->state ^= TVIS_EXPANDED;
                rowsMove = true;
            }
        }
    }
    if (rowsMove)
        rowsChanged();
    else
        updateScrollBars(); // a longer text may widen the tree
    invalidateItem(item);
    return true;
}

// Asks with TVN_SELCHANGING, moves the caret, then reports with TVN_SELCHANGED. A null item clears
// the selection. Selecting the current caret sends nothing and only scrolls it into view.
bool TreeView::select(HTREEITEM item, UINT action)
{
    if (item && !valid(item))
        return false;
    if (item == caret_) {
        if (item)
            ensureVisible(item);
        return true;
    }
    TreeItem* old = caret_;
    if (notifyTree(TVN_SELCHANGING, action, old, item))
        return false;
    if (!IsWindow(hwnd()) || (item && !valid(item)))
        return false;
    // caret_ is read again instead of using old, because the receiver may have moved the selection
    // or deleted the old item meanwhile.
    if (caret_ && valid(caret_)) {
        caret_->state &= ~TVIS_SELECTED;
        invalidateItem(caret_);
    }
    caret_ = item;
    if (item) {
        item->state |= TVIS_SELECTED;
        // A hidden item is shown by expanding its parents.
        bool expandedAny = false;
        for (TreeItem* p = item->parent; p; p = p->parent)
            if (!p->expanded()) {
                p->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
                expandedAny = true;
            }
        if (expandedAny)
            rowsChanged();
        ensureVisible(item);
        invalidateItem(item);
    }
    // A deleted old item is passed as null, since fillItem() would otherwise read freed memory.
    notifyTree(TVN_SELCHANGED, action, valid(old) ? old : nullptr, item);
    return true;
}

// With user set, the receiver can refuse beforehand and is told afterwards; TVM_EXPAND passes
// false and sends neither expansion notification.
bool TreeView::expand(HTREEITEM item, UINT code, bool user)
{
    if (!valid(item))
        return false;
    // Only the two low bits count. Toggle is both of them, so it is settled first: 3 on an
    // expanded item becomes 1, collapse.
    code &= TVE_TOGGLE;
    if (code == TVE_TOGGLE)
        code = item->expanded() ? TVE_COLLAPSE : TVE_EXPAND;
    const bool open = code == TVE_EXPAND;
    if (code != TVE_EXPAND && code != TVE_COLLAPSE)
        return false;
    // With nothing to change, the answer is true only for an item that has children and is already
    // in the wanted state.
    if (!item->hasChildren() || open == item->expanded())
        return open == item->expanded() && item->hasChildren();
    if (user && notifyTree(TVN_ITEMEXPANDING, code, nullptr, item))
        return false;
    if (!IsWindow(hwnd()) || !valid(item))
        return false;
    if (open)
        item->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    else
        item->state &= ~TVIS_EXPANDED;
    rowsChanged();
    // A caret inside the collapsed branch moves to the collapsed item.
    if (!open && caret_ && caret_ != item) {
        for (TreeItem* p = caret_->parent; p; p = p->parent)
            if (p == item) {
                select(item, TVC_UNKNOWN);
                // The loop must end here: select() notifies, and the receiver may have freed the
                // items p would walk through.
                break;
            }
    }
    if (user && IsWindow(hwnd()) && valid(item))
        notifyTree(TVN_ITEMEXPANDED, code, nullptr, item);
    return true;
}

// Orders only the direct children, by their lParam values. The sort moves the owning pointers and
// not the items, so handles and caret_ stay good, and children that compare equal keep their
// order.
bool TreeView::sortChildren(const TVSORTCB* sort)
{
    if (!sort || !sort->lpfnCompare)
        return false;
    TreeItem* parent = (sort->hParent == TVI_ROOT || !sort->hParent) ? nullptr : sort->hParent;
    if (parent && !valid(parent))
        return false;
    auto& list = parent ? parent->children : roots_;
    std::stable_sort(list.begin(), list.end(), [sort](const auto& a, const auto& b) {
        return sort->lpfnCompare(a->lParam, b->lParam, sort->lParam) < 0;
    });
    // Children of a parent without a row have no rows themselves, so their order changes nothing
    // in the row list.
    if (!parent || rowOf(parent) >= 0)
        rowsChanged();
    return true;
}

bool TreeView::toggleCheck(TreeItem* item)
{
    if (!valid(item) || !stateImages_)
        return false;
    // The next state image, after the last one the first again.
    UINT index = (item->state & TVIS_STATEIMAGEMASK) >> 12;
    // Image 0 is never chosen. With a list of three images, 1 goes to 2, and 2 returns to 1
    // because 2 + 1 reaches the count.
    index = index + 1 >= UINT(stateImages_->count()) ? 1 : index + 1;
    item->state = (item->state & ~TVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(index);
    invalidateItem(item);
    return true;
}

void TreeView::styleChanged()
{
    if ((style() & TVS_CHECKBOXES) && !ownCheckBoxes_) {
        makeCheckBoxes();
        for (TreeItem* t : items_)
            if (!(t->state & TVIS_STATEIMAGEMASK))
                t->state |= INDEXTOSTATEIMAGEMASK(1);
    } else if (!(style() & TVS_CHECKBOXES) && ownCheckBoxes_) {
        // A list the owner set with TVM_SETIMAGELIST stays in use. The control's own one is let go
        // here before it is freed, so stateImages_ never points at a freed list.
        if (stateImages_ == ownCheckBoxes_.get())
            stateImages_ = nullptr;
        ownCheckBoxes_.reset();
    }
    rowsChanged();
}

// Cases that return have fully handled the message; those that break also pass it on to
// selfDrawnDefault().
LRESULT TreeView::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        if (style() & TVS_CHECKBOXES)
            makeCheckBoxes();
        break;
    case WM_STYLECHANGED:
        if (wParam == WPARAM(GWL_STYLE))
            styleChanged();
        break;
    case TVM_INSERTITEM:
        return lParam ? reinterpret_cast<LRESULT>(insert(*reinterpret_cast<const TVINSERTSTRUCT*>(lParam)))
                      : 0;
    case TVM_DELETEITEM:
        return remove(reinterpret_cast<HTREEITEM>(lParam));
    case TVM_GETNEXTITEM:
        return reinterpret_cast<LRESULT>(next(UINT(wParam), reinterpret_cast<HTREEITEM>(lParam)));
    case TVM_SELECTITEM: {
        auto* item = reinterpret_cast<HTREEITEM>(lParam);
        // A selection by message is asked for and reported like the user's, as TVC_UNKNOWN:
        // parents that fill a tree keep a flag to ignore their own selections.
        if (wParam == TVGN_CARET)
            return select(item, TVC_UNKNOWN);
        if (wParam == TVGN_FIRSTVISIBLE) {
            if (!valid(item))
                return FALSE;
            ensureVisible(item);
            scrollTo(rowOf(item), left_);
            return TRUE;
        }
        return FALSE;
    }
    case TVM_EXPAND:
        return expand(reinterpret_cast<HTREEITEM>(lParam), UINT(wParam), false);
    case TVM_GETITEM:
        return getItem(reinterpret_cast<TVITEM*>(lParam));
    case TVM_SETITEM:
        return setItem(reinterpret_cast<const TVITEM*>(lParam));
    case TVM_GETITEMSTATE: {
        auto* item = reinterpret_cast<HTREEITEM>(wParam);
        return valid(item) ? LRESULT(item->state & UINT(lParam)) : 0;
    }
    case TVM_GETCOUNT:
        return LRESULT(items_.size());
    case TVM_GETVISIBLECOUNT:
        return pageRows();
    case TVM_ENSUREVISIBLE: {
        auto* item = reinterpret_cast<HTREEITEM>(lParam);
        return valid(item) ? ensureVisible(item) : FALSE;
    }
    case TVM_GETITEMRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        if (!rc)
            return FALSE;
        // The handle is taken out first because the rectangle written below covers the same bytes.
        HTREEITEM item = takeTreeItem(*rc);
        const int row = valid(item) ? rowOf(item) : -1;
        if (row < 0)
            return FALSE;
        *rc = wParam ? labelRect(item, row) : rowRect(row);
        return TRUE;
    }
    case TVM_HITTEST: {
        auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
        if (!info)
            return 0;
        TreeItem* item = nullptr;
        info->flags = hitTest(info->pt, &item);
        info->hItem = item;
        return reinterpret_cast<LRESULT>(item);
    }
    case TVM_GETINDENT:
        return indent_;
    case TVM_SETINDENT:
        // Cut to what a screen can show, so that rows deep in stay inside int.
        indent_ = std::clamp(int(wParam), 1, SHRT_MAX);
        rowsChanged();
        return 0;
    case TVM_GETITEMHEIGHT:
        return itemHeight();
    case TVM_SETITEMHEIGHT: {
        const int old = itemHeight();
        // -1 is stored as it is, to mean the default height; other values are cut to 1 through
        // 32767, so 0 becomes 1.
        itemHeight_ = int(wParam) == -1 ? -1 : std::clamp(int(wParam), 1, SHRT_MAX);
        rowsChanged();
        return old;
    }
    case TVM_GETIMAGELIST:
        return wParam == TVSIL_STATE ? reinterpret_cast<LRESULT>(stateImages_) : 0;
    case TVM_SETIMAGELIST: {
        if (wParam != TVSIL_STATE)
            return 0;
        HIMAGELIST old = stateImages_;
        stateImages_ = reinterpret_cast<HIMAGELIST>(lParam);
        rowsChanged();
        return reinterpret_cast<LRESULT>(old);
    }
    case TVM_SORTCHILDRENCB:
        return sortChildren(reinterpret_cast<const TVSORTCB*>(lParam));
    case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wParam);
        rowsChanged();
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
    case WM_SIZE:
        // A scroll bar that appears or vanishes changes the client area, so WM_SIZE can arrive
        // during a scroll bar update; the flag keeps it from starting another one.
        if (!inScrollUpdate_)
            updateScrollBars();
        InvalidateRect(hwnd(), nullptr, FALSE);
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        focused_ = msg == WM_SETFOCUS;
        if (caret_)
            invalidateItem(caret_);
        return 0;
    case WM_GETDLGCODE:
        // Inside a dialog, arrows and characters would otherwise go to dialog navigation instead
        // of the tree.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
        pressRight_ = msg == WM_RBUTTONDOWN;
        mouseDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, msg == WM_LBUTTONDBLCLK);
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        // A release counts only for the button that was pressed last.
        if (pressRight_ == (msg == WM_RBUTTONUP))
            mouseUp(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_CAPTURECHANGED:
        pressItem_ = nullptr;
        pressHit_ = 0;
        return 0;
    case WM_KEYDOWN:
        if (key(UINT(wParam)))
            return 0;
        break;
    case WM_VSCROLL:
    case WM_HSCROLL:
        // A nonzero lParam names a separate scroll bar control; the window's own bars send zero.
        if (!lParam)
            scrollMessage(msg == WM_VSCROLL, LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        // The high word is signed: 0xFF88 becomes -120, a turn towards the user.
        wheel(short(HIWORD(wParam)));
        return 0;
    case WM_DESTROY:
        // Every item is reported gone while the window can still notify.
        notifyDeleted(nullptr);
        roots_.clear();
        items_.clear();
        caret_ = nullptr;
        break;
    default:
        break;
    }
    return selfDrawnDefault(msg, wParam, lParam);
}

} // namespace detail

void registerTreeViewClass()
{
    // Without CS_DBLCLKS the window would never receive WM_LBUTTONDBLCLK, which windowProc()
    // passes to mouseDown() as a double click.
    registerObjectClass<detail::TreeView>(WC_TREEVIEW, CS_DBLCLKS);
}

} // namespace plat

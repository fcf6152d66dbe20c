// The tree view's mouse, keys and scrolling.
#include "platform/controls/TreeViewImpl.h"

#include "platform/windows/Input.h"
#include "platform/windows/ScrollBar.h"

#include <algorithm>

namespace plat::detail {

namespace {

constexpr int kTreeWheelLines = 3;
constexpr int kTreeLinePixels = 8; // one step of horizontal scrolling

} // namespace

// Relies on pressRight_ being set before the call. Either the press acts at once, on a button or a
// double click, or it is stored for mouseUp to finish.
void TreeView::mouseDown(POINT p, bool doubleClick)
{
    HWND self = hwnd();
    SetFocus(self);
    // Focus changes send messages whose handlers may destroy the window, so nothing of this object
    // is touched before the check.
    if (!IsWindow(self))
        return;
    TreeItem* item = nullptr;
    const UINT hit = hitTest(p, &item);
    if (!pressRight_ && (hit & TVHT_ONITEMBUTTON)) {
        expand(item, TVE_TOGGLE, true);
        return;
    }
    // A double click on a state image goes on as an ordinary press, so two quick clicks on a check
    // box toggle it twice.
    if (doubleClick && !(hit & TVHT_ONITEMSTATEICON)) {
        NMHDR nm;
        nm.code = NM_DBLCLK;
        // A nonzero answer from the parent suppresses the toggle. Its handler may also have
        // deleted the item, hence the second look through valid().
        if (!sendNotify(self, &nm) && IsWindow(self) && item && valid(item) && (hit & TVHT_ONITEM))
            expand(item, TVE_TOGGLE, true);
        return;
    }
    // The click is reported, and acted on, when the button comes up.
    pressItem_ = item;
    // Nonzero for every recorded press, as even empty space gives TVHT_NOWHERE; mouseUp reads 0 as
    // no press.
    pressHit_ = hit;
    SetCapture(self);
}

// Completes the press using the item and hit stored by mouseDown, not what lies under the pointer
// now; p only places the context menu.
void TreeView::mouseUp(POINT p)
{
    HWND self = hwnd();
    TreeItem* item = pressItem_;
    const UINT hit = pressHit_;
    const bool right = pressRight_;
    if (!hit)
        return; // no press of ours: a button toggled, a double click, a lost capture
    // Cleared before the capture is released and the parent told, as both can send messages that
    // come back into this object.
    pressHit_ = 0;
    pressItem_ = nullptr;
    if (GetCapture() == self)
        ReleaseCapture();
    NMHDR nm;
    nm.code = right ? NM_RCLICK : NM_CLICK;
    const LRESULT handled = sendNotify(self, &nm);
    if (!IsWindow(self))
        return;
    if (right) {
        if (!handled) {
            POINT s = p;
            ClientToScreen(self, &s);
            // Screen coordinates go as 16-bit halves: an x of -5 on a monitor to the left travels
            // as 0xFFFB and reads back as -5 when taken as signed.
            SendMessage(self, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(self),
                        MAKELPARAM(WORD(s.x), WORD(s.y)));
        }
        return;
    }
    if (handled || !item || !valid(item))
        return;
    // Full-row selection counts only without lines, the same test paintRow uses for the mark, so
    // what is clickable matches what is highlighted.
    const bool fullRow = (style() & TVS_FULLROWSELECT) && !(style() & TVS_HASLINES);
    if (hit & TVHT_ONITEMSTATEICON)
        toggleCheck(item); // a box changes without selecting its item
    else if ((hit & (TVHT_ONITEMLABEL | TVHT_ONITEMICON)) ||
             (fullRow && (hit & (TVHT_ONITEMRIGHT | TVHT_ONITEMINDENT))))
        select(item, TVC_BYMOUSE);
}

// Returns true when the key was used up, and also when the parent's handler destroyed the window.
bool TreeView::key(UINT vk)
{
    HWND self = hwnd();
    NMTVKEYDOWN nm;
    nm.hdr.code = TVN_KEYDOWN;
    nm.wVKey = WORD(vk);
    sendNotify(self, &nm.hdr);
    if (!IsWindow(self))
        return true;
    // Fetched after the notification, since the parent may have changed the tree in it.
    const auto& all = rows();
    const int count = int(all.size());
    if (count == 0)
        return false;
    // Stays -1 without a caret or with one hidden in a closed branch; the moves below then start
    // from the top.
    const int row = caret_ ? rowOf(caret_) : -1;
    // One row of the old page stays in view: with 10 rows fitting, a page moves 9. Never less than
    // 1, so tiny windows still move.
    const int page = std::max(pageRows() - 1, 1);
    auto go = [&](int to) {
        to = std::clamp(to, 0, count - 1);
        select(rows()[std::size_t(to)], TVC_BYKEYBOARD);
    };
    switch (vk) {
    case VK_UP:
        go(row < 0 ? 0 : row - 1);
        return true;
    case VK_DOWN:
        // With no row this gives -1 + 1 = 0, the first row.
        go(row + 1);
        return true;
    case VK_HOME:
        go(0);
        return true;
    case VK_END:
        go(count - 1);
        return true;
    case VK_PRIOR:
        go(row < 0 ? 0 : row - page);
        return true;
    case VK_NEXT:
        go(row + page);
        return true;
    default:
        break;
    }
    if (!caret_)
        return false;
    TreeItem* item = caret_;
    switch (vk) {
    case VK_LEFT:
        // The first press closes an open branch, the next one moves to the parent.
        if (item->expanded() && item->hasChildren())
            expand(item, TVE_COLLAPSE, true);
        else if (item->parent)
            select(item->parent, TVC_BYKEYBOARD);
        return true;
    case VK_RIGHT:
        // hasChildren() can be true through childrenFlag while the list is still empty, so the
        // step to the first child below checks the list itself.
        if (!item->hasChildren())
            return true;
        if (!item->expanded())
            expand(item, TVE_EXPAND, true);
        else if (!item->children.empty())
            select(item->children.front().get(), TVC_BYKEYBOARD);
        return true;
    case VK_ADD:
        expand(item, TVE_EXPAND, true);
        return true;
    case VK_SUBTRACT:
        expand(item, TVE_COLLAPSE, true);
        return true;
    case VK_MULTIPLY: {
        // The whole branch opens, each item asked for as the user's expansion.
        std::vector<TreeItem*> todo{item};
        // The list works as a stack. Children A, B, C are pushed as C, B, A, so A and its whole
        // branch open before B. Handlers run during each expansion and may delete waiting items,
        // so each is checked when popped.
        while (!todo.empty() && IsWindow(self)) {
            TreeItem* t = todo.back();
            todo.pop_back();
            if (!valid(t))
                continue;
            expand(t, TVE_EXPAND, true);
            if (valid(t) && t->expanded())
                for (auto it = t->children.rbegin(); it != t->children.rend(); ++it)
                    todo.push_back(it->get());
        }
        return true;
    }
    case VK_SPACE:
        if (style() & TVS_CHECKBOXES)
            toggleCheck(item);
        return true;
    default:
        return false;
    }
}

// Vertical positions count rows, horizontal ones pixels. Targets may overshoot either way, because
// scrollTo cuts them to the valid range.
void TreeView::scrollMessage(bool vertical, WORD code)
{
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    GetScrollInfo(hwnd(), vertical ? SB_VERT : SB_HORZ, &si);
    const int line = vertical ? 1 : kTreeLinePixels;
    const int page = std::max(int(si.nPage), 1);
    int pos = vertical ? top_ : left_;
    switch (code) {
    case SB_LINEUP:
        pos -= line;
        break;
    case SB_LINEDOWN:
        pos += line;
        break;
    case SB_PAGEUP:
        pos -= page;
        break;
    case SB_PAGEDOWN:
        pos += page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // The full 32-bit thumb position; the one packed in the message has only 16 bits.
        pos = si.nTrackPos;
        break;
    case SB_TOP:
        pos = 0;
        break;
    case SB_BOTTOM:
        // Deliberately past the end: with 100 rows and a page of 20 this asks for 99 and ends at
        // 80.
        pos = si.nMax;
        break;
    default:
        return;
    }
    if (vertical)
        scrollTo(pos, left_);
    else
        scrollTo(top_, pos);
}

void TreeView::wheel(int delta)
{
    // Fine-grained wheels send parts of a notch, so the remainder is kept. Three deltas of 50 add
    // up to 150: one step of three rows, 30 left over. Division truncates towards zero, so -150
    // likewise gives -1 and leaves -30.
    wheelRest_ += delta;
    const int steps = wheelRest_ / WHEEL_DELTA;
    wheelRest_ -= steps * WHEEL_DELTA;
    if (steps)
        scrollTo(top_ - steps * kTreeWheelLines, left_);
}

} // namespace plat::detail

// The group tree's parts around the tree view: the tree view's own keys and double clicks, the
// button bar's input and tips, and the painting of the header band and the bar.
#include "core/controls/CoGroupTree.h"

#include "platform/controls/Tooltip.h"
#include "platform/controls/TreeView.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Edges.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Hooks.h"
#include "platform/windows/Input.h"

namespace gtree {

namespace {

// State hung on the tree view as a window property: makeGroupTreeChild allocates it and
// WM_NCDESTROY frees it. A pointer to it may be stale after any call that can destroy the window.
struct Child
{
    WNDPROC super = nullptr;
    CoGroupTree* owner = nullptr;
    // True from the start of a double click until the group tree has heard of it through the tree
    // view's own notification.
    bool doubleClick = false;
};

constexpr const char16_t* kChildProp = u"VantorGroupTreeChild";

Child* childOf(HWND w)
{
    return static_cast<Child*>(GetProp(w, kChildProp));
}

// The tree view's double click as the group tree hears it from the tree view.
void reportDoubleClick(HWND tree)
{
    // The record can live on the stack because SendMessage returns only after the parent has
    // handled it.
    NMHDR hdr;
    hdr.hwndFrom = tree;
    hdr.idFrom = UINT_PTR(kTreeId);
    hdr.code = NM_DBLCLK;
    SendMessage(GetParent(tree), WM_NOTIFY, WPARAM(kTreeId), reinterpret_cast<LPARAM>(&hdr));
}

// Maps a key pressed with Alt to its move action. ToTop is 0, so callers must test for >= 0; -1
// means the key is not one of these.
int altAction(UINT vk)
{
    switch (vk) {
    case VK_HOME:
        return ToTop;
    case VK_UP:
        return Up;
    case VK_DOWN:
        return Down;
    case VK_END:
        return ToBottom;
    default:
        return -1;
    }
}

LRESULT childProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Child* c = childOf(w);
    if (!c)
        return DefWindowProc(w, msg, wParam, lParam);
    // Copied out because WM_NCDESTROY deletes the record before it makes the last call to the tree
    // view's procedure.
    const WNDPROC super = c->super;
    switch (msg) {
    case WM_LBUTTONDBLCLK: {
        // Set before the tree view's procedure runs: if that notifies the group tree,
        // doubleClickReported clears the flag. If it is still set afterwards, the report is sent
        // from here, so one double click is not reported twice.
        c->doubleClick = true;
        const LRESULT result = CallWindowProc(super, w, msg, wParam, lParam);
        // A handler may have destroyed the tree view during the call, and c with it, so neither is
        // touched before this check.
        if (!IsWindow(w) || !childOf(w))
            return result;
        TVHITTESTINFO hit;
        hit.pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const LRESULT node = SendMessage(w, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        if (c->doubleClick && node && (hit.flags & TVHT_ONITEM))
            reportDoubleClick(w);
        // Looked up afresh, since the handler of the report may also have destroyed the window.
        if (Child* again = childOf(w))
            again->doubleClick = false;
        return result;
    }
    case WM_KEYDOWN:
        // Space toggles a node that has children and acts as a double click on one that has none.
        if (wParam == VK_SPACE) {
            const auto node = reinterpret_cast<HTREEITEM>(SendMessage(w, TVM_GETNEXTITEM, TVGN_CARET, 0));
            if (!node)
                return 0;
            if (SendMessage(w, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(node)))
                SendMessage(w, TVM_EXPAND, TVE_TOGGLE, reinterpret_cast<LPARAM>(node));
            else
                reportDoubleClick(w);
            return 0;
        }
        break;
    // The key press handled above still yields a space character, which the tree view would take
    // as type-to-search input.
    case WM_CHAR:
        if (wParam == u' ')
            return 0;
        break;
    case WM_SYSKEYDOWN: {
        const int action = altAction(UINT(wParam));
        // With the bar hidden or nothing selected the key goes on to the tree view. Otherwise it
        // is consumed even when the action is disabled, for example Alt+Up on a node that cannot
        // move up.
        if (action >= 0 && !c->owner->barHidden() && SendMessage(w, TVM_GETNEXTITEM, TVGN_CARET, 0)) {
            if (c->owner->enabled(action))
                c->owner->perform(action);
            return 0;
        }
        break;
    }
    // Sent to the group tree as a notification whose id 2 and code 0 set it apart from the double
    // click's kTreeId and NM_DBLCLK. The tree view's own procedure does not see the message.
    case WM_CONTEXTMENU: {
        NMHDR hdr;
        hdr.hwndFrom = w;
        hdr.idFrom = 2;
        hdr.code = 0;
        SendMessage(GetParent(w), WM_NOTIFY, 2, reinterpret_cast<LPARAM>(&hdr));
        return 0;
    }
    case WM_NCDESTROY:
        // The property goes first, so childOf finds nothing rather than a deleted record if a
        // message still arrives.
        RemoveProp(w, kChildProp);
        delete c;
        return CallWindowProc(super, w, msg, wParam, lParam);
    default:
        break;
    }
    return CallWindowProc(super, w, msg, wParam, lParam);
}

// The per-channel mix (a × fa + b × fb) / (fa + fb).
COLORREF mix(COLORREF a, int fa, COLORREF b, int fb)
{
    // Each channel is weighted on its own and rounded down: 200 and 100 mixed 3 to 1 give (600 +
    // 100) / 4 = 175.
    auto ch = [&](int shift) {
        return ((int((a >> shift) & 0xFF) * fa + int((b >> shift) & 0xFF) * fb) / (fa + fb)) << shift;
    };
    return COLORREF(ch(0) | ch(8) | ch(16));
}

// One pixel high; x1 itself is not painted.
void line(Dc& dc, int x0, int x1, int y, COLORREF colour)
{
    dc.fillRect({x0, y, x1, y + 1}, colour);
}

} // namespace

void makeGroupTreeChild(HWND tree, CoGroupTree* owner)
{
    auto* c = new Child;
    c->owner = owner;
    // The record is attached before subclassing, because childProc without one falls back to
    // DefWindowProc and bypasses the tree view's procedure.
    SetProp(tree, kChildProp, c);
    c->super = subclassWindow(tree, childProc);
}

void doubleClickReported(HWND tree)
{
    if (Child* c = childOf(tree))
        c->doubleClick = false;
}

// ---- the bar ----

RECT CoGroupTree::buttonRect(int i) const
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    // The buttons stand side by side from the left edge, 16 pixels wide each: button 2 spans x 32
    // to 47, over the full height of the bar.
    const int top = rc.bottom - m_footerHeight;
    return {i * (kImageWidth + 4), top, (i + 1) * (kImageWidth + 4), top + m_footerHeight};
}

int CoGroupTree::buttonAt(POINT p) const
{
    if (m_barHidden)
        return -1;
    for (int i = 0; i < kButtonCount; ++i) {
        const RECT r = buttonRect(i);
        // PtInRect leaves out the right and bottom edges, so x = 16 belongs to button 1 alone.
        if (PtInRect(&r, p))
            return i;
    }
    return -1;
}

void CoGroupTree::invalidateFooter()
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    rc.top = rc.bottom - m_footerHeight;
    // No background erase is needed, since paintFooter fills the whole band itself.
    InvalidateRect(hwnd(), &rc, FALSE);
}

void CoGroupTree::barDown(POINT p)
{
    const HWND self = hwnd();
    SetFocus(self);
    // Taking the focus runs other windows' handlers, which may destroy this one; members must not
    // be read after that.
    if (!IsWindow(self))
        return;
    RECT rc;
    GetClientRect(self, &rc);
    // Only the header band and the bar react; the area between them is left alone.
    if (p.y >= m_headerHeight && p.y < rc.bottom - m_footerHeight)
        return;
    // Captured even when no enabled button is hit, so barUp has to release it in either case.
    SetCapture(self);
    const int i = buttonAt(p);
    if (i >= 0 && enabled(i)) {
        m_pressed = i;
        m_pressedShown = true;
        invalidateFooter();
    }
}

void CoGroupTree::barMove(POINT p)
{
    if (m_pressed < 0 || GetCapture() != hwnd())
        return;
    // The button stays the pressed one while the mouse is dragged off it; only its look changes,
    // and it sinks again when the mouse returns.
    const bool inside = buttonAt(p) == m_pressed;
    if (inside != m_pressedShown) {
        m_pressedShown = inside;
        invalidateFooter();
    }
}

void CoGroupTree::barUp(POINT p)
{
    if (GetCapture() == hwnd())
        ReleaseCapture();
    const int pressed = m_pressed;
    // Cleared before perform, so whatever the action sets off finds no button held down.
    m_pressed = -1;
    m_pressedShown = false;
    if (pressed < 0)
        return;
    invalidateFooter();
    // The action runs only if the mouse is released over the button it went down on: pressed at x
    // = 20 and released at x = 40, that is button 1 against button 2, nothing runs.
    if (buttonAt(p) == pressed)
        perform(pressed);
}

void CoGroupTree::relayToTip(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP)
        relayToTooltip(m_tooltip, hwnd(), msg, wParam, lParam);
}

// ---- painting ----

void CoGroupTree::drawBarImage(Dc& dc, int i, int x, int y, bool enabledNow, bool pressed) const
{
    if (m_strip.isNull() || m_stripMask.isNull())
        return;
    Dc strip;
    strip.selectBitmap(m_strip);
    // The enabled pictures fill the strip's upper row and the disabled ones the row 15 pixels
    // below; button 2 starts at x = 24 in both.
    const int sy = enabledNow ? 0 : kImageHeight;
    const int shrink = pressed ? 1 : 0;
    // Where the mask is set the destination stays, elsewhere the picture is copied. Pressed, the
    // last column and row are cut off, not scaled away.
    dc.maskBlt(x, y, kImageWidth - shrink, kImageHeight - shrink, &strip, i * kImageWidth, sy, m_stripMask,
               i * kImageWidth, sy, MAKEROP4(DSTCOPY, SRCCOPY));
}

void CoGroupTree::paint(Dc& dc)
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    paintHeader(dc, rc);
    if (!m_barHidden)
        paintFooter(dc, rc);
}

void CoGroupTree::paintHeader(Dc& dc, const RECT& client) const
{
    const COLORREF face = GetThemedSysColor(m_theme, COLOR_BTNFACE);
    const COLORREF shadow = GetThemedSysColor(m_theme, COLOR_BTNSHADOW);
    const int h = m_headerHeight;
    dc.fillRect({0, 0, client.right, h}, face);
    // Keeps the text clear of the three lowest rows, where the lines go. A header 20 high has text
    // in rows 0 to 16 and lines at 17, 18 and 19; the max guards a header lower than 3.
    RECT text{0, 0, client.right, std::max(0, h - 3)};
    const Font system;
    dc.selectFont(m_font ? *m_font : system);
    dc.setBkMode(TRANSPARENT);
    dc.setTextColor(GetSysColor(COLOR_BTNTEXT));
    dc.drawText(QStringLiteral("グループ"), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The two softer lines show only while the group tree itself has the focus, not its tree view.
    if (GetFocus() == hwnd()) {
        line(dc, 0, client.right, h - 3, mix(face, 3, shadow, 1));
        line(dc, 0, client.right, h - 2, mix(face, 1, shadow, 2));
    }
    line(dc, 0, client.right, h - 1, shadow);
}

void CoGroupTree::paintFooter(Dc& dc, const RECT& client) const
{
    const COLORREF face = GetThemedSysColor(m_theme, COLOR_BTNFACE);
    const COLORREF shadow = GetThemedSysColor(m_theme, COLOR_BTNSHADOW);
    const int top = client.bottom - m_footerHeight;
    dc.fillRect({0, top, client.right, client.bottom}, face);
    // Three lines fade from the shadow colour down into the face, mirroring the focused header.
    // They come before the buttons, whose edges are drawn over them.
    line(dc, 0, client.right, top, shadow);
    line(dc, 0, client.right, top + 1, mix(face, 1, shadow, 2));
    line(dc, 0, client.right, top + 2, mix(face, 3, shadow, 1));
    for (int i = 0; i < kButtonCount; ++i) {
        RECT r = buttonRect(i);
        const bool pressed = i == m_pressed && m_pressedShown;
        DrawEdge(&dc, &r, EDGE_RAISED, BF_RECT | (pressed ? BF_FLAT : 0));
        // A pressed picture starts one pixel further in but is one pixel smaller, so its far edge
        // stays put: 2 + 12 and 3 + 11 both end at 14.
        drawBarImage(dc, i, r.left + (pressed ? 3 : 2), top + (pressed ? 3 : 2), enabled(i), pressed);
    }
}

} // namespace gtree

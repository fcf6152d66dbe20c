// The group tree's messages, the tree view's reports and the actions of the bar, the menu and the
// keys on the caller's collection.
#include "core/controls/CoGroupTree.h"

#include "core/controls/ControlReports.h"
#include "core/model/CoGroup.h"
#include "platform/controls/Button.h"
#include "platform/controls/Tooltip.h"
#include "platform/controls/TreeView.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/menus/Menu.h"
#include "platform/windows/Ime.h"
#include "platform/windows/Input.h"

#include <algorithm>

namespace gtree {

namespace {

// The two GetType values told apart here. Sets form the top level of the tree and items hang below
// them; code that tests only for a set treats everything else as an item.
constexpr int kTypeSet = 7;
constexpr int kTypeItem = 6;
// A notification from the tree with this idFrom and code 0 asks for the menu by keyboard; see
// notifyMessage.
constexpr int kKeyboardMenuId = 2;

// Indexed by action number, so the order must match the action constants. The tooltips use the
// first kButtonCount texts and the menu uses them all.
const char16_t* const kActionTexts[ActionCount] = {u"先頭へ移動", u"上へ移動", u"下へ移動",
                                                   u"末尾へ移動", u"新規追加", u"削除"};

QString fullNameOf(const CoItem* object)
{
    // An empty name for null. The type is checked before the cast because sets and items are
    // different classes.
    if (!object)
        return {};
    if (object->GetType() == kTypeSet)
        return static_cast<const CoGroupSet*>(object)->GetFullName();
    return static_cast<const CoGroupItem*>(object)->GetFullName();
}

// Siblings in the order of their objects in the collection: new objects all have ID 0, so their
// IDs cannot order them.
int compareByPosition(LPARAM a, LPARAM b, LPARAM collection)
{
    const auto* c = reinterpret_cast<const CoCollection*>(collection);
    // Negative puts a first: positions 2 and 0 give 2, so a goes after b. The collection must
    // already be in its new order when the sort runs.
    return c->IndexOf(reinterpret_cast<const CoItem*>(a)) - c->IndexOf(reinterpret_cast<const CoItem*>(b));
}

} // namespace

CoGroupTree::CoGroupTree() = default;

CoGroupTree::~CoGroupTree()
{
    if (m_menu)
        DestroyMenu(m_menu);
    if (IsWindow(m_tooltip))
        DestroyWindow(m_tooltip);
    CloseControlTheme(m_theme);
}

void CoGroupTree::adjustStyles(DWORD&, DWORD& exStyle)
{
    exStyle |= WS_EX_CLIENTEDGE;
}

LRESULT CoGroupTree::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Comes before the switch because most cases return straight away, and the tooltip needs the
    // mouse messages too.
    relayToTip(msg, wParam, lParam);
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (msg) {
    case WM_CREATE:
        return create(wParam, lParam);
    case WM_SETFONT:
        setFont(reinterpret_cast<HFONT>(wParam), lParam != 0);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_font);
    case WM_SETFOCUS:
        defaultProc(msg, wParam, lParam);
        // The frame does not keep the focus: the tree handles the arrow keys and shows the
        // selection.
        if (m_tree)
            SetFocus(m_tree);
        return 0;
    case WM_NCPAINT: {
        const LRESULT result = defaultProc(msg, wParam, lParam);
        // Drawn after the default painting, which would otherwise cover the themed edge.
        DrawThemedClientEdge(hwnd(), m_theme, EdgeKeeps::InnerWindow);
        return result;
    }
    case WM_NOTIFY:
        return notifyMessage(reinterpret_cast<NMHDR*>(lParam));
    case WM_COMMAND:
        // A zero lParam means a menu choice and not a child control's notification. The command
        // IDs run without gaps from ToTop to Delete, so subtracting the first gives the action
        // number.
        if (!lParam && LOWORD(wParam) >= commandOf(ToTop) && LOWORD(wParam) <= commandOf(Delete))
            perform(int(LOWORD(wParam)) - int(commandOf(ToTop)));
        return 0;
    case WM_LBUTTONDOWN:
        barDown(p);
        return 0;
    case WM_MOUSEMOVE:
        barMove(p);
        return 0;
    case WM_LBUTTONUP:
        barUp(p);
        return 0;
    case GTM_SETCOLLECTION:
        return setCollection(reinterpret_cast<CoGroupSets*>(lParam));
    case GTM_UPDATETEXT:
        return updateText();
    case GTM_DELETE:
        // Read-only is tested here for the messages and in perform for the menu and bar, because
        // remove, add and move do not test it themselves.
        return m_readOnly ? 0 : remove();
    case GTM_ADD:
        return m_readOnly ? 0 : add();
    case GTM_MOVE:
        return m_readOnly ? 0 : move(int(wParam), int(lParam));
    case GTM_RESERVED:
        return 1;
    case GTM_NOADDSET:
        m_noNewSets = wParam != 0;
        return 1;
    case GTM_HIDEBUTTONBAR:
        hideBar(wParam != 0);
        return 1;
    case GTM_GETSELSETID: {
        const CoItem* object = selectedObject();
        // For an item the set above it is meant. The answer 0 is ambiguous: it is given for no
        // selection and also for a new object, whose ID is still 0.
        if (object && object->GetType() == kTypeItem)
            object = object->GetParent();
        return object ? object->GetID() : 0;
    }
    case GTM_GETSELITEMID: {
        const CoItem* object = selectedObject();
        return object && object->GetType() == kTypeItem ? object->GetID() : 0;
    }
    case GTM_SETCHECKBOXES:
        setCheckBoxes(wParam != 0);
        return 0;
    case GTM_SETREADONLY:
        m_readOnly = wParam != 0;
        // Every action's enabled state depends on the flag, so the bar must be redrawn.
        invalidateFooter();
        return 1;
    case GTM_GETREADONLY:
        return m_readOnly ? 1 : 0;
    default:
        return selfDrawnDefault(msg, wParam, lParam);
    }
}

// Builds the tooltip, the menu and the tree view, in that order after the theme. The tooltip's
// tools and the menu's entries are added later, by the first setCollection.
LRESULT CoGroupTree::create(WPARAM wParam, LPARAM lParam)
{
    if (defaultProc(WM_CREATE, wParam, lParam) == -1)
        return -1;
    // Takes the input method away from this window, and below from the tree, so key presses are
    // not caught by text composition.
    ImmAssociateContext(hwnd(), nullptr);
    OpenControlTheme(m_theme, hwnd(), u"listbox");
    m_footerHeight = kImageHeight + 4;
    // The grid's pictures, of which the bar shows the four moves.
    grid::ButtonPictures pictures = grid::makeButtonPictures(GetThemedSysColor(m_theme, COLOR_BTNSHADOW));
    m_strip = std::move(pictures.strip);
    m_stripMask = std::move(pictures.mask);
    m_tooltip = CreateWindowEx(0, TOOLTIPS_CLASS, u"", WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0, 0,
                               hwnd(), nullptr, nullptr, nullptr);
    m_menu = CreatePopupMenu();
    // No font has been set yet, so a default one gives the header height until setFont works it
    // out again.
    const Font system;
    m_headerHeight = int(system.metrics().tmHeight) + 3;
    RECT rc;
    GetClientRect(hwnd(), &rc);
    m_tree = CreateWindowEx(
        0, WC_TREEVIEW, u"",
        WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_FULLROWSELECT, 0,
        m_headerHeight, rc.right, std::max(0, int(rc.bottom) - m_headerHeight - m_footerHeight), hwnd(),
        idAsMenu(kTreeId), nullptr, nullptr);
    if (!m_tree)
        return -1;
    ImmAssociateContext(m_tree, nullptr);
    makeGroupTreeChild(m_tree, this);
    return 0;
}

void CoGroupTree::setFont(HFONT font, bool redraw)
{
    m_font = font;
    const Font system;
    // A null font falls back to the default font's metrics, as in create.
    m_headerHeight = int((font ? font->metrics() : system.metrics()).tmHeight) + 3;
    if (redraw)
        InvalidateRect(hwnd(), nullptr, TRUE);
    if (!m_tree)
        return;
    SendMessage(m_tree, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw ? 1 : 0);
    // The tree view keeps below the header, whose height follows the font.
    RECT rc;
    GetClientRect(hwnd(), &rc);
    SetWindowPos(m_tree, nullptr, 0, m_headerHeight, rc.right,
                 std::max(0, int(rc.bottom) - m_headerHeight - m_footerHeight),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- reports ----

int CoGroupTree::report(UINT code, CoItem* node)
{
    CoGroupTreeNotify n;
    n.Node = node;
    n.IsItem = node && node->GetType() == kTypeItem ? 1 : 0;
    // Starts as 1, consent, so a parent that ignores the report forbids nothing. Setting it to 0
    // is a veto, which counts only where the caller checks the result.
    n.Result = 1;
    ctl::sendReport(hwnd(), n, code);
    return n.Result;
}

// Each node carries its object's pointer in lParam. Null comes back for a null node too, so
// callers can pass selectedNode() on without a test.
CoItem* CoGroupTree::nodeObject(HTREEITEM node) const
{
    if (!node || !m_tree)
        return nullptr;
    TVITEM item;
    item.mask = TVIF_PARAM | TVIF_HANDLE;
    item.hItem = node;
    if (!SendMessage(m_tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)))
        return nullptr;
    return reinterpret_cast<CoItem*>(item.lParam);
}

HTREEITEM CoGroupTree::selectedNode() const
{
    return m_tree ? reinterpret_cast<HTREEITEM>(SendMessage(m_tree, TVM_GETNEXTITEM, TVGN_CARET, 0))
                  : nullptr;
}

// The collection that holds the object and its siblings: the sets' own for a set, the parent for
// an item. This lets enabled, move and remove treat both levels alike.
CoCollection* CoGroupTree::collectionOf(const CoItem* object) const
{
    if (!object)
        return nullptr;
    if (object->GetType() == kTypeSet)
        return static_cast<CoCollection*>(m_sets);
    return object->GetParent();
}

LRESULT CoGroupTree::notifyMessage(NMHDR* hdr)
{
    if (!hdr)
        return 0;
    if (hdr->hwndFrom == m_tree && hdr->idFrom == UINT_PTR(kKeyboardMenuId) && hdr->code == 0) {
        keyboardMenu();
        return 0;
    }
    if (hdr->hwndFrom != m_tree)
        return 0;
    switch (hdr->code) {
    case TVN_SELCHANGING: {
        // While setCollection refills the tree, selection changes are its own doing and not the
        // user's, so they are neither reported nor open to veto.
        if (m_updating)
            return 0;
        CoItem* old = selectedObject();
        // TRUE keeps the old selection. With nothing selected before, there is nothing to ask
        // about and the change goes ahead.
        return old && report(GTN_SELCHANGING, old) == 0 ? TRUE : FALSE;
    }
    case TVN_SELCHANGED:
        if (!m_updating) {
            report(GTN_SELCHANGED, selectedObject());
            invalidateFooter();
        }
        return 0;
    case NM_DBLCLK:
        doubleClickReported(m_tree);
        return doubleClicked();
    case NM_RCLICK: {
        TVHITTESTINFO hit;
        GetCursorPos(&hit.pt);
        const POINT screen = hit.pt;
        ScreenToClient(m_tree, &hit.pt);
        const auto node =
            reinterpret_cast<HTREEITEM>(SendMessage(m_tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        // A right click does not select in a tree view, so the node is selected first; otherwise
        // the menu would act on another one. A click beside the items opens nothing.
        if (node && (hit.flags & TVHT_ONITEM)) {
            SendMessage(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node));
            if (!m_barHidden)
                showMenu(screen);
        }
        // Nonzero stops the tree view's own handling of the right click.
        return 1;
    }
    case NM_CLICK:
        return clicked();
    default:
        return 0;
    }
}

LRESULT CoGroupTree::doubleClicked()
{
    // The result goes back to the tree view, where nonzero suppresses opening or closing the
    // branch. A parent that leaves Result at 1 therefore keeps the branch as it is.
    return report(GTN_DBLCLK, selectedObject());
}

LRESULT CoGroupTree::clicked()
{
    if (!m_checkBoxes)
        return 0;
    TVHITTESTINFO hit;
    GetCursorPos(&hit.pt);
    ScreenToClient(m_tree, &hit.pt);
    const auto node =
        reinterpret_cast<HTREEITEM>(SendMessage(m_tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // Only a click on the box itself counts; one on the text is left to the normal selection.
    if (!node || !(hit.flags & TVHT_ONITEMSTATEICON))
        return 0;
    SendMessage(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node));
    // Read-only, the box is only looked at: the tree view does not toggle it.
    if (m_readOnly)
        return 1;
    CoItem* object = nodeObject(node);
    if (!object)
        return 0;
    const UINT state =
        UINT(SendMessage(m_tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(node), TVIS_STATEIMAGEMASK));
    // The state image number sits in bits 12 to 15: 1 is an empty box, 2 a ticked one. This is the
    // state before the toggle, so the object is flipped only if it agrees now. If they differ
    // already, the coming toggle alone brings them together.
    const bool checked = (state >> 12) == 2;
    // The tree view toggles the box itself after this report.
    if (checked == (object->GetIsUse() != 0))
        object->SetIsUse(checked ? 0 : 1);
    return 0;
}

// ---- the collection ----

HTREEITEM CoGroupTree::insertNode(HTREEITEM parent, CoItem* object, bool withCheck)
{
    const QString name = fullNameOf(object);
    TVINSERTSTRUCT ins;
    ins.hParent = parent ? parent : TVI_ROOT;
    // Appending keeps the nodes in the collection's order as long as the caller inserts them in
    // that order.
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM | (withCheck ? TVIF_STATE : 0);
    // The text points into the local string, which must live until the insert message returns; the
    // tree view keeps its own copy.
    ins.item.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(name.utf16()));
    ins.item.lParam = reinterpret_cast<LPARAM>(object);
    if (withCheck) {
        ins.item.state = INDEXTOSTATEIMAGEMASK(object->GetIsUse() ? 2 : 1);
        ins.item.stateMask = TVIS_STATEIMAGEMASK;
    }
    return reinterpret_cast<HTREEITEM>(
        SendMessage(m_tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins)));
}

// Replaces the whole tree by the given sets and their items, all expanded, and selects the first
// set. Null just empties it. m_updating mutes the selection reports on the way, and a single one
// is sent at the end.
LRESULT CoGroupTree::setCollection(CoGroupSets* sets)
{
    m_updating = true;
    m_sets = sets;
    InvalidateRect(hwnd(), nullptr, TRUE);
    // The tools and menu entries do not depend on the collection, and adding them at each call
    // would double them.
    if (!m_toolsAdded) {
        m_toolsAdded = true;
        for (int i = 0; i < kButtonCount; ++i) {
            TOOLINFO ti;
            ti.hwnd = hwnd();
            ti.uId = UINT_PTR(i + 1);
            ti.rect = buttonRect(i);
            ti.lpszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(kActionTexts[i]));
            SendMessage(m_tooltip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti));
        }
        SendMessage(m_tooltip, TTM_ACTIVATE, TRUE, 0);
        for (int a = 0; a < ActionCount; ++a) {
            // A separator divides the four moves from adding and deleting.
            if (a == Add)
                AppendMenu(m_menu, MF_SEPARATOR, 0, nullptr);
            AppendMenu(m_menu, MF_STRING, commandOf(a), reinterpret_cast<LPCWSTR>(kActionTexts[a]));
        }
    }
    // The old nodes hold pointers to objects of the previous collection, so they all go before new
    // ones are added.
    SendMessage(m_tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    HTREEITEM first = nullptr;
    for (int i = 0; sets && i < sets->GetCount(); ++i) {
        auto* set = static_cast<CoGroupSet*>(sets->GetItem(i));
        HTREEITEM node = insertNode(nullptr, set, true);
        if (!first)
            first = node;
        for (int k = 0; k < set->GetCount(); ++k)
            insertNode(node, set->GetItem(k), true);
        SendMessage(m_tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(node));
    }
    if (first)
        SendMessage(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(first));
    // Sent directly, so m_updating does not hold it back. With no sets it carries null, which
    // tells the parent that nothing is selected.
    report(GTN_SELCHANGED, first ? nodeObject(first) : nullptr);
    m_updating = false;
    invalidateFooter();
    return 1;
}

// Decides what the menu offers for the selected node, going by its place among its siblings,
// read-only mode and built-in objects.
bool CoGroupTree::enabled(int action) const
{
    if (m_readOnly)
        return false;
    const CoItem* object = selectedObject();
    const CoCollection* collection = collectionOf(object);
    if (!object || !collection)
        return false;
    const int k = collection->IndexOf(object);
    const int n = collection->GetCount();
    switch (action) {
    case ToTop:
    case Up:
        return k > 0;
    case Down:
    case ToBottom:
        return k < n - 1;
    case Add:
        // On a set, adding means a new set, which GTM_NOADDSET can forbid. On an item, it means a
        // sibling, which a built-in item does not allow.
        return object->GetType() == kTypeSet ? !m_noNewSets : !object->IsBuiltIn();
    case Delete:
        // The last member of a collection stays: of two sets either can go, but then not the
        // other.
        return !object->IsBuiltIn() && n >= 2;
    default:
        return false;
    }
}

void CoGroupTree::perform(int action)
{
    if (m_readOnly)
        return;
    switch (action) {
    case ToTop:
        move(0, 1);
        break;
    case Up:
        move(-1, 0);
        break;
    case Down:
        move(1, 0);
        break;
    case ToBottom:
        // Mode 2 counts from the end, so this asks for position n, which move clamps to n - 1.
        move(0, 2);
        break;
    case Add:
        add();
        break;
    case Delete:
        remove();
        break;
    default:
        break;
    }
}

LRESULT CoGroupTree::move(int value, int mode)
{
    HTREEITEM node = selectedNode();
    CoItem* object = nodeObject(node);
    CoCollection* collection = collectionOf(object);
    if (!object || !collection || mode < 0 || mode > 2)
        return 0;
    const int k = collection->IndexOf(object);
    const int n = collection->GetCount();
    // Mode 0 is relative, 1 absolute and 2 counted from the end. With 5 siblings and the object at
    // 1, (-1, 0) gives 0 and (0, 2) gives 5, clamped to 4.
    const int target = std::clamp(mode == 0   ? k + value
                                  : mode == 1 ? value
                                              : n + value,
                                  0, std::max(0, n - 1));
    if (target == k)
        return 1;
    // The collection changes before the tree, because the sort below reads the new positions from
    // it. Sorting keeps the nodes, and with them the selection and the open branches.
    collection->Move(k, target);
    TVSORTCB sort;
    sort.hParent = reinterpret_cast<HTREEITEM>(
        SendMessage(m_tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(node)));
    // Set nodes have no parent node, and their siblings are sorted under the root.
    if (!sort.hParent)
        sort.hParent = TVI_ROOT;
    sort.lpfnCompare = compareByPosition;
    sort.lParam = reinterpret_cast<LPARAM>(collection);
    SendMessage(m_tree, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
    invalidateFooter();
    return 1;
}

LRESULT CoGroupTree::add()
{
    HTREEITEM node = selectedNode();
    CoItem* object = nodeObject(node);
    if (!object || !m_sets)
        return 0;
    if (report(GTN_SELCHANGED, object) == 0)
        return 0;
    HTREEITEM added = nullptr;
    CoItem* newObject = nullptr;
    // The selected node decides what is made: on a set, a new set with a first item in it; on an
    // item, a new item in the same set.
    if (object->GetType() == kTypeSet) {
        CoItem* newSet = nullptr;
        if (!m_sets->AddNew(&newSet) || !newSet)
            return 0;
        CoItem* newItem = nullptr;
        static_cast<CoGroupSet*>(newSet)->AddNew(&newItem);
        added = insertNode(nullptr, newSet, false);
        HTREEITEM itemNode = newItem ? insertNode(added, newItem, false) : nullptr;
        SendMessage(m_tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(added));
        // Scrolls the new item to the top without selecting it; the selection goes to the new set
        // further down.
        if (itemNode)
            SendMessage(m_tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(itemNode));
        newObject = newSet;
    } else {
        CoCollection* set = object->GetParent();
        CoItem* newItem = nullptr;
        if (!set || !set->AddNew(&newItem) || !newItem)
            return 0;
        HTREEITEM parent = reinterpret_cast<HTREEITEM>(
            SendMessage(m_tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(node)));
        added = insertNode(parent, newItem, false);
        newObject = newItem;
    }
    SendMessage(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(added));
    report(GTN_SELCHANGED, selectedObject());
    // Comes last, when the new node is already selected, so the parent can start editing it while
    // handling the report.
    report(GTN_ADDED, newObject);
    invalidateFooter();
    return 1;
}

LRESULT CoGroupTree::remove()
{
    HTREEITEM node = selectedNode();
    CoItem* object = nodeObject(node);
    CoCollection* collection = collectionOf(object);
    if (!object || !collection)
        return 0;
    // The parent can veto here, before the collection or the tree is touched.
    if (report(GTN_DELETING, object) == 0)
        return 0;
    collection->Remove(collection->IndexOf(object));
    SendMessage(m_tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(node));
    // Deleting the selected node makes the tree view choose another, so the selection is read
    // afresh. It is null if no node is left.
    report(GTN_SELCHANGED, selectedObject());
    invalidateFooter();
    return 1;
}

// For a caller that has changed the selected object's name: the node's text is read from the
// object again. The answer is 1 even with nothing selected.
LRESULT CoGroupTree::updateText()
{
    HTREEITEM node = selectedNode();
    if (CoItem* object = nodeObject(node)) {
        const QString name = fullNameOf(object);
        TVITEM item;
        item.mask = TVIF_TEXT | TVIF_HANDLE;
        item.hItem = node;
        item.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(name.utf16()));
        SendMessage(m_tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
    return 1;
}

void CoGroupTree::hideBar(bool hidden)
{
    m_barHidden = hidden;
    // A footer height of 0 gives the bar's strip to the tree. The flag also switches off the
    // right-click and keyboard menus.
    m_footerHeight = hidden ? 0 : kImageHeight + 4;
    InvalidateRect(hwnd(), nullptr, TRUE);
    RECT rc;
    GetClientRect(hwnd(), &rc);
    // The zero position is ignored because of SWP_NOMOVE, so the tree stays below the header and
    // only its size changes.
    SetWindowPos(m_tree, nullptr, 0, 0, rc.right,
                 std::max(0, int(rc.bottom) - m_headerHeight - m_footerHeight),
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

void CoGroupTree::setCheckBoxes(bool shown)
{
    const LONG style = GetWindowLong(m_tree, GWL_STYLE);
    SetWindowLong(m_tree, GWL_STYLE,
                  shown ? (style | LONG(TVS_CHECKBOXES)) : (style & ~LONG(TVS_CHECKBOXES)));
    // clicked() looks at this flag first, so without the boxes a click never changes an object's
    // use.
    m_checkBoxes = shown;
}

void CoGroupTree::showMenu(POINT screen)
{
    // Worked out anew at each showing, since it depends on the selection and the object's place.
    // The choice arrives as WM_COMMAND in windowProc, which hands it to perform.
    for (int a = 0; a < ActionCount; ++a)
        EnableMenuItem(m_menu, commandOf(a), MF_BYCOMMAND | (enabled(a) ? MF_ENABLED : MF_GRAYED));
    TrackPopupMenu(m_menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, hwnd(), nullptr);
}

void CoGroupTree::keyboardMenu()
{
    HTREEITEM node = selectedNode();
    if (m_barHidden || !node)
        return;
    RECT r;
    // TVM_GETITEMRECT reads the node's handle from the start of the rectangle it then fills, so
    // the handle must be put there first.
    putTreeItem(r, node);
    // Fails when the node is not in view, for example under a closed branch, and then no menu
    // opens.
    if (!SendMessage(m_tree, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&r)))
        return;
    // With no pointer position to go by, the menu opens at the middle of the selected node's line.
    POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(m_tree, &centre);
    showMenu(centre);
}

} // namespace gtree

BOOL RegisterGroupTreeClass()
{
    // Runs first so that the standard controls are registered by the time create makes the tree
    // view and the tooltip.
    plat::registerStandardControls();
    return ctl::ControlClass<gtree::CoGroupTree>::registerClass(
        {kGroupTreeClassName, nullptr, plat::COLOR_WINDOW});
}

/*
 * Implements the drop-down combo box as a face window plus a separate popup list, with an edit
 * field on the face for the editable kind. The list stores the items, so most CB_ messages are
 * forwarded to it as LB_ messages, while sel_ holds the selection the face shows. Mouse, keys and
 * CB_SHOWDROPDOWN lead to open() and close(), which show and hide the list and send the parent its
 * CBN_ notices. Handlers of those notices run synchronously and may destroy the window, so several
 * paths test IsWindow before going on. openCombo names the box with the open list, so that a
 * message hook can route Enter and Esc to it.
 */
#include "platform/controls/ComboBox.h"

#include "platform/controls/Edit.h"
#include "platform/controls/ListBox.h"
#include "platform/graphics/Edges.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Hooks.h"
#include "platform/windows/Input.h"
#include "platform/windows/OwnerDraw.h"
#include "platform/windows/WindowObject.h"

#include <algorithm>

namespace plat {

namespace {

class ComboBox;

// The combo box whose list is open, for the dialog-loop hook.
ComboBox* openCombo = nullptr;

constexpr int kEdge = 2; // the sunken edge the face draws around itself

// The object behind each combo box window. The popup list reports back through DropListOwner, and
// the edit field reports through WM_COMMAND and the subclass procedure editProc.
class ComboBox : public WindowObject, public detail::DropListOwner
{
  public:
    // Asks for the real visibility as well as the flag, so the hook leaves Enter and Esc to the
    // dialog if the list is not on screen.
    bool listShown() const { return dropped_ && IsWindowVisible(list_); }
    HWND hwndOf() const { return hwnd(); }
    // The edit field's keys that belong to the combo box, then the field's own procedure.
    LRESULT editProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam);

  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    // Pick takes the list's highlighted item, Cancel keeps sel_ and reports CBN_SELENDCANCEL, and
    // Quiet keeps sel_ without a CBN_SELEND notice. All three end with CBN_CLOSEUP.
    enum class Close { Pick, Cancel, Quiet };

    DWORD style() const { return DWORD(GetWindowLong(hwnd(), GWL_STYLE)); }
    // The low two style bits hold the combo box kind; any kind but CBS_DROPDOWN gets no edit field
    // here.
    bool editable() const { return (style() & 3) == CBS_DROPDOWN; }
    bool ownerDraw() const { return style() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE); }
    const Font& font() const { return font_ ? *font_ : defaultFont_; }
    LRESULT toList(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return SendMessage(list_, msg, wParam, lParam);
    }
    // Asked of the list each time, since no copy of the count is kept here.
    int count() { return int(toList(LB_GETCOUNT)); }

    LRESULT create(const CREATESTRUCT& cs);
    // The item height, the drawn edge above and below, and one more pixel on each side: 13 + 4 + 2
    // = 19. textRect() takes the same 3 pixels off top and bottom, which leaves the 13 for the
    // text.
    int faceWindowHeight() const { return faceItemHeight_ + 2 * kEdge + 2; }
    void fitFace();
    RECT buttonRect() const;
    RECT textRect() const;

    // The selection as the face shows it; the list follows unless it is open.
    void setSel(int i);
    // Puts text into the edit field without a report of an edit by the user.
    void setEditText(const QString& text);
    void editCommand(WORD code);
    void notify(WORD code) { sendCommand(hwnd(), code); }
    // A selection by the user: the face changes and the parent hears of it.
    void userSelect(int i);

    void open();
    void close(Close how);
    void dropListPicked() override { close(Close::Pick); }
    void dropListCancelled() override { close(Close::Cancel); }
    // F4 and Alt+Up/Down: closing this way takes the highlighted item.
    void toggle() { dropped_ ? close(Close::Pick) : open(); }
    bool key(UINT vk);

    void paint(Dc& dc) override;

    // A popup, not a child, so WM_DESTROY has to destroy it explicitly.
    HWND list_ = nullptr;
    // Null for every kind but the editable one; much of the code tests this to tell the two apart.
    HWND edit_ = nullptr;
    // The edit field's procedure before subclassing; editProc passes on to it whatever it does not
    // use.
    WNDPROC editSuper_ = nullptr;
    // True while setEditText() is changing the field, so that editCommand() keeps the resulting
    // EN_UPDATE and EN_CHANGE from the parent.
    bool settingEdit_ = false;
    bool listScrolls_ = false;
    // The selected item, or -1 for none. While the list is open its own highlight may differ,
    // until close() takes it over or resets it.
    int sel_ = -1;
    int faceItemHeight_ = 13;
    int droppedHeight_ = 100; // the whole height, face and list, as the window was sized
    bool dropped_ = false;
    // For the editable kind this follows the edit field's focus, not that of the combo box window.
    bool focused_ = false;
    bool pushed_ = false;
    // The handle given by WM_SETFONT, kept as it is and not destroyed here. Null means
    // defaultFont_ is used.
    HFONT font_ = nullptr;
    Font defaultFont_;
};

// Builds the list, then measures the face, then places the edit field, whose rectangle depends on
// the face height. A result of -1 makes the creation of the window fail.
LRESULT ComboBox::create(const CREATESTRUCT& cs)
{
    const DWORD s = style();
    // LBS_NOINTEGRALHEIGHT keeps the list from trimming its own height, as open() works out a
    // height of whole items itself.
    DWORD ls = WS_POPUP | WS_BORDER | (listScrolls_ ? WS_VSCROLL : 0) | LBS_NOINTEGRALHEIGHT;
    if (s & CBS_SORT)
        ls |= LBS_SORT;
    if (s & CBS_OWNERDRAWFIXED)
        ls |= LBS_OWNERDRAWFIXED;
    if (s & CBS_OWNERDRAWVARIABLE)
        ls |= LBS_OWNERDRAWVARIABLE;
    if (s & CBS_HASSTRINGS)
        ls |= LBS_HASSTRINGS;
    // The owner is the root window, and the combo box's handle goes along as the creation
    // parameter. WS_EX_NOACTIVATE keeps a click in the list from activating it.
    list_ = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, detail::kComboListClass,
                           nullptr, ls, 0, 0, std::max(cs.cx, 1), std::max(cs.cy, 1),
                           GetAncestor(hwnd(), GA_ROOT), nullptr, nullptr, hwnd());
    if (!list_)
        return -1;
    faceItemHeight_ = int(font().metrics().tmHeight) + 2;
    // The owner may change the proposed height. An itemID of -1 asks about the face rather than a
    // list item, and a reply of 0 is raised to 1.
    if (ownerDraw()) {
        MEASUREITEMSTRUCT mis;
        mis.CtlType = ODT_COMBOBOX;
        mis.CtlID = UINT(GetDlgCtrlID(hwnd()));
        mis.itemID = UINT(-1);
        mis.itemWidth = UINT(std::max(0, cs.cx));
        mis.itemHeight = UINT(faceItemHeight_);
        if (HWND parent = GetParent(hwnd()))
            SendMessage(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
        faceItemHeight_ = std::max(1, int(mis.itemHeight));
    }
    // Stored before fitFace(), which passes this value on as the requested height.
    droppedHeight_ = cs.cy;
    fitFace();
    if (editable()) {
        const RECT t = textRect();
        edit_ = CreateWindowEx(
            0, WC_EDIT, nullptr, WS_CHILD | WS_VISIBLE | ((s & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0), t.left,
            t.top, rectWidth(t), rectHeight(t), hwnd(), idAsMenu(kComboEditId), nullptr, nullptr);
        if (!edit_)
            return -1;
        // The lambda captures nothing so that it can serve as a plain window procedure; it finds
        // the object through the field's parent. Without an object the message goes to
        // DefWindowProc.
        editSuper_ = subclassWindow(edit_, [](HWND e, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            auto* combo = windowObjectOf<ComboBox>(GetParent(e));
            return combo ? combo->editProc(e, m, w, l) : DefWindowProc(e, m, w, l);
        });
    }
    return 0;
}

// Left, Right, Home and End stay with the field for its caret. Enter and Esc are taken just while
// the list is open.
LRESULT ComboBox::editProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_F4:
            key(UINT(wParam));
            return 0;
        case VK_RETURN:
        case VK_ESCAPE:
            if (dropped_) {
                key(UINT(wParam));
                return 0;
            }
            break;
        default:
            break;
        }
        break;
    case WM_SYSKEYDOWN:
        if (wParam == VK_UP || wParam == VK_DOWN) {
            toggle();
            return 0;
        }
        break;
    default:
        break;
    }
    return CallWindowProc(editSuper_, edit, msg, wParam, lParam);
}

void ComboBox::setEditText(const QString& text)
{
    if (!edit_)
        return;
    // The field reports its changes during the SendMessage call, so the flag needs to be set only
    // around it.
    settingEdit_ = true;
    SendMessage(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.utf16()));
    settingEdit_ = false;
    // With the focus in the field the new text is selected whole, so that typing replaces it.
    if (GetFocus() == edit_)
        SendMessage(edit_, EM_SETSEL, 0, -1);
}

// Reports of the edit field become the combo box's own.
void ComboBox::editCommand(WORD code)
{
    switch (code) {
    case EN_SETFOCUS:
        focused_ = true;
        SendMessage(edit_, EM_SETSEL, 0, -1);
        notify(CBN_SETFOCUS);
        break;
    case EN_KILLFOCUS:
        // Closed before the loss of focus is reported, so the parent gets the closing notices
        // first. Their handlers may destroy the window, hence the IsWindow test below.
        close(Close::Cancel);
        focused_ = false;
        if (IsWindow(hwnd()))
            notify(CBN_KILLFOCUS);
        break;
    case EN_UPDATE:
        if (!settingEdit_)
            notify(CBN_EDITUPDATE);
        break;
    case EN_CHANGE: {
        const QString text = windowText(edit_);
        // The window's own text is kept equal to the field's, also for changes made by the
        // program. It goes to defaultProc because a WM_SETTEXT sent to this window would set the
        // field again and come back here.
        defaultProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.utf16()));
        if (!settingEdit_)
            notify(CBN_EDITCHANGE);
        break;
    }
    default:
        break;
    }
}

// The window keeps the face's height; the height asked for is the dropped height.
void ComboBox::fitFace()
{
    RECT r;
    GetWindowRect(hwnd(), &r);
    // The height passes through WM_WINDOWPOSCHANGING, which stores it in droppedHeight_ and puts
    // the face height in its place. Passing the current face height here would lose the dropped
    // height.
    SetWindowPos(hwnd(), nullptr, 0, 0, rectWidth(r), droppedHeight_,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT ComboBox::buttonRect() const
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    InflateRect(&rc, -kEdge, -kEdge);
    // In a window narrower than a scroll bar the button shrinks to the space inside the edges.
    rc.left = std::max(rc.left, rc.right - GetSystemMetrics(SM_CXVSCROLL));
    return rc;
}

RECT ComboBox::textRect() const
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    InflateRect(&rc, -kEdge - 1, -kEdge - 1);
    // Ends one pixel short of the button and never has a negative width.
    rc.right = std::max(rc.left, buttonRect().left - 1);
    return rc;
}

// Brings the list, the window text, the edit field and the picture into line with the new
// selection. It sends no CBN_SELCHANGE, so selections made by the program stay unreported;
// userSelect() and close() add the notice.
void ComboBox::setSel(int i)
{
    // An index outside 0 to count - 1 becomes -1, which also clears the list's selection.
    sel_ = i >= 0 && i < count() ? i : -1;
    toList(LB_SETCURSEL, WPARAM(sel_));
    // The window text is the selected item's, as GetWindowText reads it.
    QString text;
    // Owner-drawn items without CBS_HASSTRINGS have no text, only item data, so the window text is
    // left empty for them.
    if (sel_ >= 0 && !(ownerDraw() && !(style() & CBS_HASSTRINGS))) {
        // One extra element holds the terminating zero; an error length of -1 counts as 0.
        std::vector<char16_t> buf(std::size_t(std::max<LRESULT>(0, toList(LB_GETTEXTLEN, WPARAM(sel_)))) + 1,
                                  0);
        toList(LB_GETTEXT, WPARAM(sel_), reinterpret_cast<LPARAM>(buf.data()));
        text = QString::fromUtf16(buf.data());
    }
    defaultProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.utf16()));
    setEditText(text);
    InvalidateRect(hwnd(), nullptr, TRUE);
}

void ComboBox::userSelect(int i)
{
    // Picking the current item again is no change and sends nothing.
    if (i < 0 || i >= count() || i == sel_)
        return;
    // Selected before the notice, so that a handler asking for CB_GETCURSEL or the window text
    // gets the new item.
    setSel(i);
    notify(CBN_SELCHANGE);
}

// Lets the parent fill the list, sizes it to whole items, places it and shows it with the mouse
// captured.
void ComboBox::open()
{
    if (dropped_ || !list_)
        return;
    notify(CBN_DROPDOWN); // the parent may fill the list now
    // The handler may have destroyed the window or opened the list itself.
    if (!IsWindow(hwnd()) || dropped_)
        return;
    RECT w;
    GetWindowRect(hwnd(), &w);
    const int itemHeight = std::max(1, int(toList(LB_GETITEMHEIGHT, 0)));
    // The dropped height counts the face too. With 100 asked for and a face of 19, 81 remain for
    // items; 13 high each, six fit (78) and a seventh (91) would not.
    const int room = std::max(itemHeight, droppedHeight_ - rectHeight(w));
    int items = 0, height = 0;
    // The first item is taken even if it is higher than the room. An empty list gets the height of
    // one item.
    for (int i = 0; i < std::max(1, count()); ++i) {
        const int h = count() ? int(toList(LB_GETITEMHEIGHT, WPARAM(i))) : itemHeight;
        if (items > 0 && height + h > room)
            break;
        height += h;
        ++items;
    }
    RECT frame{0, 0, rectWidth(w), height};
    // Grows the height of the items to a window height by adding the list's border.
    AdjustWindowRectEx(&frame, DWORD(GetWindowLong(list_, GWL_STYLE)) & ~WS_VSCROLL, FALSE, 0);
    const int listHeight = rectHeight(frame);
    int y = w.bottom;
    // Goes above the face if the list would pass the bottom of the screen and fits above;
    // otherwise it stays below.
    if (y + listHeight > GetSystemMetrics(SM_CYSCREEN) && w.top - listHeight >= 0)
        y = w.top - listHeight; // no room below: above the face
    SetWindowPos(list_, nullptr, w.left, y, rectWidth(w), listHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    // Set after CBN_DROPDOWN, whose handler may have changed the items, so the list opens with the
    // face's item highlighted and in view.
    toList(LB_SETCURSEL, WPARAM(sel_));
    toList(LB_SETTOPINDEX, WPARAM(std::max(0, sel_)));
    dropped_ = true;
    openCombo = this;
    // Shown without activation, so the focus stays with the combo box.
    ShowWindow(list_, SW_SHOWNA);
    // With the capture, clicks outside the list reach it too.
    SetCapture(list_);
    InvalidateRect(hwnd(), nullptr, TRUE);
}

void ComboBox::close(Close how)
{
    if (!dropped_)
        return;
    // Cleared first, so that a nested close() during the calls below returns at once and no notice
    // is sent twice.
    dropped_ = false;
    pushed_ = false;
    // Another combo box may have become the open one in the meantime, and its entry must stay.
    if (openCombo == this)
        openCombo = nullptr;
    ShowWindow(list_, SW_HIDE);
    if (GetCapture() == list_)
        ReleaseCapture();
    InvalidateRect(hwnd(), nullptr, TRUE);
    // Kept in a local because the handlers called below may destroy the window, and the handle is
    // still tested afterwards.
    const HWND self = hwnd();
    switch (how) {
    case Close::Pick: {
        // Read from the list, where moving the highlight leaves sel_ alone. CBN_SELCHANGE goes out
        // if the item differs from sel_, CBN_SELENDOK in either case.
        const int picked = int(toList(LB_GETCURSEL));
        if (picked >= 0 && picked != sel_) {
            setSel(picked);
            notify(CBN_SELCHANGE);
        }
        if (IsWindow(self))
            notify(CBN_SELENDOK);
        break;
    }
    case Close::Cancel:
        // Puts the list's highlight back on the item the face shows.
        toList(LB_SETCURSEL, WPARAM(sel_));
        notify(CBN_SELENDCANCEL);
        break;
    case Close::Quiet:
        toList(LB_SETCURSEL, WPARAM(sel_));
        break;
    }
    if (IsWindow(self))
        notify(CBN_CLOSEUP);
}

// Keys of the closed and the open combo box; answers whether the key was used.
bool ComboBox::key(UINT vk)
{
    const int n = count();
    int to = -2;
    switch (vk) {
    case VK_F4:
        toggle();
        return true;
    case VK_RETURN:
        if (!dropped_)
            return false;
        close(Close::Pick);
        return true;
    case VK_ESCAPE:
        if (!dropped_)
            return false;
        close(Close::Cancel);
        return true;
    case VK_UP:
    case VK_LEFT:
        // With nothing selected, Up goes to the first item. From item 0 it gives -1, which the
        // clamp below turns back into 0.
        to = sel_ < 0 ? 0 : sel_ - 1;
        break;
    case VK_DOWN:
    case VK_RIGHT:
        to = sel_ + 1;
        break;
    case VK_HOME:
        to = 0;
        break;
    case VK_END:
        to = n - 1;
        break;
    case VK_PRIOR:
    case VK_NEXT: {
        RECT lc;
        GetClientRect(list_, &lc);
        // A page moves by one item less than fits: a list 78 high with items of 13 holds 6 and
        // moves by 5. Page Down with no selection thus goes to item 5, or to the last item if
        // there are fewer.
        const int page = std::max(1, rectHeight(lc) / std::max(1, int(toList(LB_GETITEMHEIGHT, 0))));
        to = vk == VK_PRIOR ? sel_ - (page - 1) : std::max(sel_, 0) + (page - 1);
        break;
    }
    default:
        return false;
    }
    // An empty list is skipped because std::clamp needs a lower bound no greater than the upper,
    // and n - 1 would be -1. The key still counts as used.
    if (n > 0)
        userSelect(std::clamp(to, 0, n - 1));
    return true;
}

// Draws background, edge and button, then the selected item, by the parent for owner-drawn kinds
// or from the window text that setSel() stored.
void ComboBox::paint(Dc& dc)
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    const bool enabled = IsWindowEnabled(hwnd());
    dc.fillRect(rc, GetSysColor(enabled ? COLOR_WINDOW : COLOR_3DFACE));
    DrawEdge(&dc, &rc, EDGE_SUNKEN, BF_RECT);
    RECT b = buttonRect();
    DrawFrameControl(&dc, &b, DFC_SCROLL,
                     DFCS_SCROLLCOMBOBOX | (pushed_ ? DFCS_PUSHED | DFCS_FLAT : 0) |
                         (enabled ? 0 : DFCS_INACTIVE));
    if (edit_)
        return; // the edit field shows the text
    RECT t = textRect();
    // The face stays lit while its list is open: the focus is still the combo box's.
    const bool highlight = focused_;
    if (ownerDraw()) {
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_COMBOBOX;
        dis.CtlID = UINT(GetDlgCtrlID(hwnd()));
        // With no selection this is -1 as an unsigned number, and the item data is 0; the parent's
        // drawing code has to allow for that.
        dis.itemID = UINT(sel_);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState =
            ODS_COMBOBOXEDIT | (highlight ? ODS_SELECTED | ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
        dis.hwndItem = hwnd();
        dis.hDC = &dc;
        dis.rcItem = t;
        dis.itemData = sel_ >= 0 ? std::uintptr_t(toList(LB_GETITEMDATA, WPARAM(sel_))) : 0;
        if (HWND parent = GetParent(hwnd()))
            SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    if (highlight)
        dc.fillRect(t, GetSysColor(COLOR_HIGHLIGHT));
    dc.selectFont(font());
    dc.setBkMode(TRANSPARENT);
    dc.setTextColor(GetSysColor(!enabled    ? COLOR_GRAYTEXT
                                : highlight ? COLOR_HIGHLIGHTTEXT
                                            : COLOR_WINDOWTEXT));
    RECT tt{t.left + kItemTextInset, t.top, t.right, t.bottom};
    dc.drawText(windowText(hwnd()), &tt, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (highlight)
        DrawFocusRect(&dc, &t);
}

LRESULT ComboBox::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    // Runs before WM_CREATE, so listScrolls_ is ready when create() chooses the list's style.
    case WM_NCCREATE: {
        // A scroll bar asked of the combo box is its list's.
        const LONG st = GetWindowLong(hwnd(), GWL_STYLE);
        listScrolls_ = st & WS_VSCROLL;
        SetWindowLong(hwnd(), GWL_STYLE, st & ~LONG(WS_VSCROLL | WS_HSCROLL));
        // The face draws its sunken edge itself; a client edge asked for is that one.
        const LONG ex = GetWindowLong(hwnd(), GWL_EXSTYLE);
        if (ex & WS_EX_CLIENTEDGE)
            SetWindowLong(hwnd(), GWL_EXSTYLE, ex & ~LONG(WS_EX_CLIENTEDGE));
        break;
    }
    case WM_CREATE:
        if (defaultProc(msg, wParam, lParam) == -1)
            return -1;
        return create(*reinterpret_cast<const CREATESTRUCT*>(lParam));
    case WM_DESTROY:
        // Going away with the list open tells nobody.
        dropped_ = false;
        if (openCombo == this)
            openCombo = nullptr;
        if (GetCapture() == list_)
            ReleaseCapture();
        if (list_)
            DestroyWindow(std::exchange(list_, nullptr));
        break;
    case WM_NCDESTROY:
        // The hook follows openCombo as a plain pointer, so it must not outlast the object.
        if (openCombo == this)
            openCombo = nullptr;
        break;
    case WM_WINDOWPOSCHANGING: {
        auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
        // Each resize passes here: a request for 100 is stored as the dropped height, and the
        // window gets the face height, such as 19. Moves without a size change leave both alone.
        if (!(wp->flags & SWP_NOSIZE)) {
            droppedHeight_ = wp->cy;
            wp->cy = faceWindowHeight();
        }
        break;
    }
    case WM_GETDLGCODE:
        // Keeps a dialog from using the arrows to move between controls, and brings in the
        // characters that type-ahead needs.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wParam);
        SendMessage(list_, WM_SETFONT, wParam, FALSE);
        if (edit_)
            SendMessage(edit_, WM_SETFONT, wParam, FALSE);
        // The face height follows the font, except for owner-drawn kinds, which keep the height
        // set by the parent.
        if (!ownerDraw()) {
            faceItemHeight_ = int(font().metrics().tmHeight) + 2;
            fitFace();
        }
        if (LOWORD(std::uintptr_t(lParam)))
            InvalidateRect(hwnd(), nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
    case CB_DELETESTRING:
    case CB_RESETCONTENT: {
        const UINT lm = msg == CB_ADDSTRING      ? LB_ADDSTRING
                        : msg == CB_INSERTSTRING ? LB_INSERTSTRING
                        : msg == CB_DELETESTRING ? LB_DELETESTRING
                                                 : LB_RESETCONTENT;
        const LRESULT r = toList(lm, wParam, lParam);
        // The list moves its selection with the items; the face follows.
        const int before = sel_;
        sel_ = int(toList(LB_GETCURSEL));
        // A reset always goes through setSel(): with sel_ already -1 nothing would differ, yet the
        // edit field may still hold typed text that has to be cleared.
        if (sel_ != before || msg == CB_RESETCONTENT)
            setSel(sel_);
        return r;
    }
    case CB_GETCOUNT:
        return toList(LB_GETCOUNT);
    case CB_GETLBTEXT:
        return toList(LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN:
        return toList(LB_GETTEXTLEN, wParam, lParam);
    case CB_SETITEMDATA:
        return toList(LB_SETITEMDATA, wParam, lParam);
    case CB_GETITEMDATA:
        return toList(LB_GETITEMDATA, wParam, lParam);
    case CB_FINDSTRING:
        return toList(LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT:
        return toList(LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SELECTSTRING: {
        const LRESULT i = toList(LB_FINDSTRING, wParam, lParam);
        if (i != LB_ERR)
            setSel(int(i));
        return i;
    }
    case CB_SETCURSEL:
        // Compared at full width before narrowing: on a 64-bit platform 0x100000000 would become 0
        // as an int and select the first item. Clearing the selection with -1 also answers CB_ERR.
        setSel(LRESULT(wParam) >= 0 && LRESULT(wParam) < count() ? int(wParam) : -1);
        return sel_ >= 0 && sel_ == int(wParam) ? sel_ : CB_ERR;
    case CB_GETCURSEL:
        return sel_;
    case CB_SHOWDROPDOWN:
        wParam ? open() : close(Close::Quiet);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return dropped_ ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
        if (!lParam)
            return CB_ERR;
        RECT* r = reinterpret_cast<RECT*>(lParam);
        GetWindowRect(hwnd(), r);
        // The screen rectangle of face and list together, as if the list dropped below, whether or
        // not it is open.
        r->bottom = r->top + std::max(droppedHeight_, rectHeight(*r));
        return TRUE;
    }
    case CB_SETITEMHEIGHT:
        // An index of -1 means the face, with heights from 1 to 255 accepted; other indexes
        // concern the list's items.
        if (LRESULT(wParam) == -1) {
            const int h = LOWORD(std::uintptr_t(lParam));
            if (h <= 0 || h > 255)
                return CB_ERR;
            faceItemHeight_ = h;
            fitFace();
            InvalidateRect(hwnd(), nullptr, TRUE);
            return CB_OKAY;
        }
        return toList(LB_SETITEMHEIGHT, wParam, lParam);
    case CB_GETITEMHEIGHT:
        return LRESULT(wParam) == -1 ? faceItemHeight_ : toList(LB_GETITEMHEIGHT, wParam);
    case CB_LIMITTEXT:
        if (!edit_)
            return CB_ERR; // the drop-down list has no text of its own to limit
        SendMessage(edit_, EM_LIMITTEXT, wParam);
        return TRUE;
    case WM_SETTEXT:
        if (!edit_)
            break;
        // The window's own text follows through the field's EN_CHANGE, and the parent hears of no
        // edit.
        setEditText(lParam ? QString::fromUtf16(reinterpret_cast<LPCWSTR>(lParam)) : QString());
        return TRUE;
    case WM_COMMAND:
        if (edit_ && reinterpret_cast<HWND>(lParam) == edit_) {
            editCommand(HIWORD(wParam));
            return 0;
        }
        break;
    case WM_SIZE:
        if (edit_) {
            const RECT t = textRect();
            MoveWindow(edit_, t.left, t.top, rectWidth(t), rectHeight(t), TRUE);
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(edit_ ? edit_ : hwnd());
        // Moving the focus runs the parent's handlers, which may destroy the window or open the
        // list.
        if (!IsWindow(hwnd()) || dropped_)
            return 0;
        // The editable kind opens from its button only.
        const RECT b = buttonRect();
        if (edit_ && !PtInRect(&b, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}))
            return 0;
        // Set before open() so that the button is painted pressed; close() resets it.
        pushed_ = true;
        open();
        return 0;
    }
    case WM_LBUTTONUP:
        if (std::exchange(pushed_, false))
            InvalidateRect(hwnd(), nullptr, TRUE);
        return 0;
    case WM_MOUSEWHEEL:
        // An open list scrolls itself. A closed one moves the selection by one item per message,
        // however large the turn.
        if (dropped_)
            return toList(msg, wParam, lParam);
        key(short(HIWORD(wParam)) > 0 ? VK_UP : VK_DOWN);
        return 0;
    case WM_KEYDOWN:
        if (key(UINT(wParam)))
            return 0;
        break;
    case WM_SYSKEYDOWN:
        if (wParam == VK_UP || wParam == VK_DOWN) {
            toggle();
            return 0;
        }
        break;
    case WM_CHAR: {
        // Type-ahead: the next item after the selection that begins with the character.
        const QChar ch{char16_t(wParam)};
        if (!ch.isPrint() || ch.isSpace())
            return 0;
        const char16_t text[2] = {ch.unicode(), 0};
        // The search starts after sel_ and wraps round at the end, so repeating a letter steps
        // through the items that begin with it. With sel_ at -1 it starts at the top.
        const LRESULT i = toList(LB_FINDSTRING, WPARAM(sel_), reinterpret_cast<LPARAM>(text));
        if (i != LB_ERR) {
            userSelect(int(i));
            // userSelect() does nothing if the match is already selected, but the open list's
            // highlight may be elsewhere and is brought to it.
            if (dropped_)
                toList(LB_SETCURSEL, WPARAM(i));
        }
        return 0;
    }
    case WM_SETFOCUS:
        if (edit_) {
            SetFocus(edit_); // the field has the focus, and reports it
            return 0;
        }
        focused_ = true;
        InvalidateRect(hwnd(), nullptr, TRUE);
        notify(CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // For the editable kind the focus merely passes through this window to the field, whose
        // own EN_KILLFOCUS does the closing and reporting.
        if (edit_)
            return 0;
        close(Close::Cancel);
        focused_ = false;
        InvalidateRect(hwnd(), nullptr, TRUE);
        notify(CBN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        // A disabled combo box must not keep an open list that holds the mouse capture.
        if (!wParam)
            close(Close::Cancel);
        if (edit_)
            EnableWindow(edit_, wParam != 0);
        break;
    default:
        break;
    }
    return selfDrawnDefault(msg, wParam, lParam);
}

// Inside dialog loops Enter and Esc belong to the open list, not to the dialog's buttons.
LRESULT dropKeyHook(int code, WPARAM wParam, LPARAM lParam);
// Set once by registerComboBoxClass() and passed to CallNextHookEx.
HHOOK dropHook = nullptr;

LRESULT dropKeyHook(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG* m = reinterpret_cast<const MSG*>(lParam);
    if (code == MSGF_DIALOGBOX && m && m->message == WM_KEYDOWN &&
        (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE) && openCombo && openCombo->listShown()) {
        // Sent to the combo box even when the edit field has the focus; its WM_KEYDOWN case hands
        // the key to key(). Returning 1 tells the dialog loop that the message is dealt with.
        SendMessage(openCombo->hwndOf(), WM_KEYDOWN, m->wParam, m->lParam);
        return 1;
    }
    return CallNextHookEx(dropHook, code, wParam, lParam);
}

} // namespace

void registerComboBoxClass()
{
    // CS_DBLCLKS makes the second of two quick clicks arrive as WM_LBUTTONDBLCLK, which is handled
    // like a press.
    registerObjectClass<ComboBox>(WC_COMBOBOX, CS_DBLCLKS | CS_PARENTDC);
    // The test keeps a repeated registration from installing the hook twice, which would put it in
    // the chain two times.
    if (!dropHook)
        dropHook = SetWindowsHookEx(WH_SYSMSGFILTER, dropKeyHook, nullptr, 0);
}

} // namespace plat

/*
 * Implements every kind of button in one window class: push buttons, check boxes, radio buttons,
 * group boxes and owner-drawn ones. Mouse, space key and BM_CLICK input all end in act, which
 * changes the check state of the automatic kinds and then sends BN_CLICKED to the parent. The
 * pushed look is kept apart from the check state and follows the capture and the space key.
 * Owner-drawn buttons send WM_DRAWITEM to the parent instead of painting. registerStandardControls
 * registers this class along with the other controls.
 */
#include "platform/controls/Button.h"

#include "platform/dialogs/Dialog.h"
#include "platform/graphics/Edges.h"
#include "platform/windows/Input.h"
#include "platform/windows/OwnerDraw.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/ScrollBar.h"
#include "platform/graphics/SysColors.h"
#include "platform/controls/TreeView.h"
#include "platform/windows/WindowObject.h"

namespace plat {

namespace {

class Button : public WindowObject
{
  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    // The kind is read from the window style each time, so a change through BM_SETSTYLE takes
    // effect without any state to update.
    DWORD type() const { return DWORD(GetWindowLong(hwnd(), GWL_STYLE)) & BS_TYPEMASK; }
    bool isPush() const { return type() == BS_PUSHBUTTON || type() == BS_DEFPUSHBUTTON; }
    bool isRadio() const { return type() == BS_RADIOBUTTON || type() == BS_AUTORADIOBUTTON; }
    bool isCheck() const
    {
        const DWORD t = type();
        return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
    }
    bool isOwnerDraw() const { return type() == BS_OWNERDRAW; }
    // Decides about double clicks only, which radio buttons report even without BS_NOTIFY. The
    // focus notifications test the style bit alone.
    bool notifies() const { return (GetWindowLong(hwnd(), GWL_STYLE) & BS_NOTIFY) || isRadio(); }
    // Owner-drawn buttons leave their drawing to the parent, with a record of what changed.
    void drawItem(Dc& dc, UINT action);
    // A state change shows at once: the parent redraws only what changed.
    void stateChanged(UINT action);
    void setPushed(bool p);
    void setCheck(UINT c);
    void act();
    // A group box's interior shows beneath its siblings, so the controls it frames show.
    void updateSeeThrough();
    void paint(Dc& dc) override;

    // One of the BST_ check values; kinds without a check mark leave it unchecked on a click.
    UINT check_ = BST_UNCHECKED;
    bool pushed_ = false;
    bool focused_ = false;
    // Set while a space press that began on this button is waiting for its release.
    bool spaceDown_ = false;
    // Given by WM_SETFONT and not owned: nothing here deletes it, so it must outlive its use by
    // the button.
    HFONT font_ = nullptr;
};

void Button::drawItem(Dc& dc, UINT action)
{
    HWND parent = GetParent(hwnd());
    if (!parent)
        return;
    // Lives on the stack, so the parent may use it only while handling the message.
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = UINT(GetDlgCtrlID(hwnd()));
    dis.itemAction = action;
    dis.itemState = (pushed_ ? ODS_SELECTED : 0) | (focused_ ? ODS_FOCUS : 0) |
                    (IsWindowEnabled(hwnd()) ? 0 : ODS_DISABLED);
    // Only a dialog knows a default button; other parents may use the message for their own.
    if (className(parent) == kDialogClass) {
        // The reply holds DC_HASDEFID in its high word and the id of the default button in its low
        // word; both must match.
        const auto def = std::uintptr_t(SendMessage(parent, DM_GETDEFID));
        if (HIWORD(def) == DC_HASDEFID && LOWORD(def) == dis.CtlID)
            dis.itemState |= ODS_DEFAULT;
    }
    dis.hwndItem = hwnd();
    dis.hDC = &dc;
    GetClientRect(hwnd(), &dis.rcItem);
    if (font_)
        dc.selectFont(*font_);
    SendMessage(parent, WM_DRAWITEM, WPARAM(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
}

void Button::stateChanged(UINT action)
{
    if (!isOwnerDraw()) {
        InvalidateRect(hwnd(), nullptr, TRUE);
        return;
    }
    if (!IsWindowVisible(hwnd()))
        return;
    // Draws straight away on a window DC, outside the normal paint cycle, so that the parent gets
    // the precise action. Other kinds wait for the next paint.
    HDC dc = GetDC(hwnd());
    drawItem(*dc, action);
    ReleaseDC(hwnd(), dc);
}

void Button::setPushed(bool p)
{
    // Repeated mouse moves and key repeats arrive here with the same value and must not cause
    // another redraw.
    if (p == pushed_)
        return;
    pushed_ = p;
    stateChanged(ODA_SELECT);
}

void Button::setCheck(UINT c)
{
    // Only three-state kinds can be undecided; for the others the request counts as checked.
    if (type() != BS_3STATE && type() != BS_AUTO3STATE && c == BST_INDETERMINATE)
        c = BST_CHECKED;
    if (isRadio()) {
        // A checked radio button takes the tab stop of its group; an unchecked one gives it up,
        // even when it was unchecked already.
        const LONG style = GetWindowLong(hwnd(), GWL_STYLE);
        const LONG wanted = c ? (style | LONG(WS_TABSTOP)) : (style & ~LONG(WS_TABSTOP));
        if (wanted != style)
            SetWindowLong(hwnd(), GWL_STYLE, wanted);
    }
    // Comes after the tab stop step, which has to run even when the check state stays the same.
    if (c == check_)
        return;
    check_ = c;
    InvalidateRect(hwnd(), nullptr, TRUE);
}

void Button::updateSeeThrough()
{
    if (type() != BS_GROUPBOX) {
        // Null removes a see-through area left from a time when the button was a group box.
        setSeeThroughRect(hwnd(), nullptr);
        return;
    }
    RECT rc;
    GetClientRect(hwnd(), &rc);
    WindowDc wdc(hwnd());
    if (font_)
        wdc.dc()->selectFont(*font_);
    // Below the caption line and inside the etched frame.
    RECT inner{rc.left + 2, rc.top + int(wdc.dc()->textMetrics().tmHeight), rc.right - 2, rc.bottom - 2};
    setSeeThroughRect(hwnd(), &inner);
}

// A click by the user: automatic kinds change their state, then the parent hears of it.
void Button::act()
{
    // Kinds that are not automatic fall to the default: they only notify, and the parent sets the
    // check itself.
    switch (type()) {
    case BS_AUTOCHECKBOX:
        setCheck(check_ ? BST_UNCHECKED : BST_CHECKED);
        break;
    case BS_AUTO3STATE:
        // Cycles from unchecked to checked to undecided and back to unchecked.
        setCheck(check_ == BST_UNCHECKED ? BST_CHECKED
                 : check_ == BST_CHECKED ? BST_INDETERMINATE
                                         : BST_UNCHECKED);
        break;
    case BS_AUTORADIOBUTTON: {
        HWND parent = GetParent(hwnd());
        setCheck(BST_CHECKED);
        // Leaves the switch only, so the notification below is still sent.
        if (!parent)
            break;
        // Uncheck the other automatic radio buttons of the group.
        for (HWND c = GetNextDlgGroupItem(parent, hwnd(), FALSE); c && c != hwnd();
             c = GetNextDlgGroupItem(parent, c, FALSE)) {
            // The type bits mean a button kind only for this class, so the class is tested first.
            // Class names are compared without regard to case.
            if (className(c).compare(u"Button", Qt::CaseInsensitive) == 0 &&
                (GetWindowLong(c, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                SendMessage(c, BM_SETCHECK, BST_UNCHECKED);
        }
        break;
    }
    default:
        break;
    }
    // Sent last, so a parent that asks for the check state in its handler sees the new one.
    sendCommand(hwnd(), BN_CLICKED);
}

void Button::paint(Dc& dc)
{
    if (isOwnerDraw()) {
        drawItem(dc, ODA_DRAWENTIRE);
        return;
    }
    RECT rc;
    GetClientRect(hwnd(), &rc);
    HWND parent = GetParent(hwnd());
    const UINT ctl = isPush() ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC;
    // The parent chooses the background, and a null answer or no parent falls back to the face
    // colour. The brush is only borrowed.
    auto brush = parent ? reinterpret_cast<HBRUSH>(SendMessage(parent, ctl, reinterpret_cast<WPARAM>(&dc),
                                                               reinterpret_cast<LPARAM>(hwnd())))
                        : nullptr;
    if (!brush)
        brush = GetSysColorBrush(COLOR_3DFACE);
    dc.fillRect(rc, *brush);
    if (font_)
        dc.selectFont(*font_);
    dc.setBkMode(TRANSPARENT);
    const bool enabled = IsWindowEnabled(hwnd());
    dc.setTextColor(GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    const QString text = windowText(hwnd());
    auto label = [&](RECT* r, UINT format) {
        if (enabled)
            dc.drawText(text, r, format);
        else
            drawDisabledText(&dc, text, r, format);
    };
    switch (type()) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON: {
        RECT r = rc;
        if (type() == BS_DEFPUSHBUTTON) {
            // The default button has an extra one-pixel frame, and its face shrinks by the same
            // pixel to stay inside it.
            dc.frameRect(r, Brush(GetSysColor(COLOR_WINDOWFRAME)));
            InflateRect(&r, -1, -1);
        }
        DrawFrameControl(&dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed_ ? DFCS_PUSHED : 0));
        // Moves the label with the sunken face; the focus rectangle is worked out from rc and
        // stays put.
        if (pushed_)
            OffsetRect(&r, 1, 1);
        label(&r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (focused_) {
            RECT f = rc;
            InflateRect(&f, -4, -4);
            DrawFocusRect(&dc, &f);
        }
        break;
    }
    case BS_GROUPBOX: {
        const int h = dc.font().metrics().tmHeight;
        RECT frame = rc;
        // The top line runs through the middle of the caption: with a text height of 16 it lies 8
        // pixels down.
        frame.top += h / 2;
        DrawEdge(&dc, &frame, EDGE_ETCHED, BF_RECT);
        RECT t{rc.left + 8, rc.top, rc.right - 8, rc.top + h};
        RECT calc = t;
        dc.drawText(text, &calc, DT_SINGLELINE | DT_CALCRECT);
        // The caption's strip is filled over the frame line, leaving a gap for the text. For text
        // 40 wide in a wide box, calc ends at 48, so the fill runs from 6 to 50 and the text
        // starts at 8. A long caption is cut 8 pixels before the right edge.
        t.right = std::min(t.right, calc.right + 2);
        t.left -= 2;
        dc.fillRect(t, *brush);
        t.left += 2;
        label(&t, DT_SINGLELINE);
        break;
    }
    default: {
        const int box = 13;
        // Centres the box vertically: in a height of 21 it runs from 4 to 17.
        RECT b{rc.left, rc.top + (rectHeight(rc) - box) / 2, rc.left + box,
               rc.top + (rectHeight(rc) - box) / 2 + box};
        // Only an undecided box shows the mixed mark; a checked three-state box looks like any other.
        UINT state = isRadio()                     ? DFCS_BUTTONRADIO
                     : check_ == BST_INDETERMINATE ? DFCS_BUTTON3STATE
                                                   : DFCS_BUTTONCHECK;
        if (check_)
            state |= DFCS_CHECKED;
        if (pushed_)
            state |= DFCS_PUSHED;
        if (!enabled)
            state |= DFCS_INACTIVE;
        DrawFrameControl(&dc, &b, DFC_BUTTON, state);
        RECT t{rc.left + box + 4, rc.top, rc.right, rc.bottom};
        label(&t, DT_VCENTER | DT_SINGLELINE);
        if (focused_) {
            // Measured on a copy, because t is the full label area while the focus rectangle
            // should hug the text. With a height of 21 and text 16 high it runs from 1 to 19.
            RECT calc = t;
            dc.drawText(text, &calc, DT_SINGLELINE | DT_CALCRECT);
            RECT f{t.left - 1, (rc.top + rc.bottom - rectHeight(calc)) / 2 - 1, calc.right + 1,
                   (rc.top + rc.bottom + rectHeight(calc)) / 2 + 1};
            DrawFocusRect(&dc, &f);
        }
        break;
    }
    }
}

LRESULT Button::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    // Tells the dialog code what kind of button this is, and whether a push button is the default
    // one at present.
    case WM_GETDLGCODE:
        switch (type()) {
        case BS_PUSHBUTTON:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_DEFPUSHBUTTON:
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX:
            return DLGC_STATIC;
        default:
            return DLGC_BUTTON;
        }
    case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wParam);
        // The see-through area begins below the caption, whose height has just changed.
        updateSeeThrough();
        if (LOWORD(std::uintptr_t(lParam)))
            InvalidateRect(hwnd(), nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
    case WM_SIZE:
    case WM_STYLECHANGED:
        // Leaves the switch afterwards, so default handling still sees both messages.
        updateSeeThrough();
        break;
    case BM_GETCHECK:
        // Kinds without a check mark report 0.
        return isCheck() || isRadio() ? check_ : 0;
    case BM_SETCHECK:
        if (isCheck() || isRadio())
            setCheck(UINT(wParam));
        return 0;
    case BM_GETSTATE:
        // Joins the check value with the pushed and focus bits in one result.
        return check_ | (pushed_ ? BST_PUSHED : 0) | (focused_ ? BST_FOCUS : 0);
    case BM_SETSTATE:
        setPushed(wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        const LONG style = GetWindowLong(hwnd(), GWL_STYLE);
        // Replaces the low 16 bits, where the button styles are, and keeps the general window
        // styles above them: 0x50010001 with a wParam of 0 becomes 0x50010000.
        SetWindowLong(hwnd(), GWL_STYLE, LONG((DWORD(style) & ~0xFFFFu) | (DWORD(wParam) & 0xFFFF)));
        if (lParam)
            InvalidateRect(hwnd(), nullptr, TRUE);
        return 0;
    }
    case BM_CLICK:
        if (IsWindowEnabled(hwnd()) && type() != BS_GROUPBOX)
            act();
        return 0;
    case WM_NCHITTEST:
        // Lets the mouse through to what lies behind, so a group box does not block the controls
        // it frames.
        if (type() == BS_GROUPBOX)
            return HTTRANSPARENT;
        break;
    case WM_LBUTTONDBLCLK:
        // The second press of a quick pair arrives as a double click. It is reported and then
        // handled as an ordinary press, so fast clicking still gives one click per press.
        if (notifies())
            sendCommand(hwnd(), BN_DOUBLECLICKED);
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        if (type() == BS_GROUPBOX)
            return 0;
        SetFocus(hwnd());
        // With the capture, moves and the release arrive even when the pointer is outside the
        // button.
        SetCapture(hwnd());
        setPushed(true);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == hwnd()) {
            RECT rc;
            GetClientRect(hwnd(), &rc);
            // Dragging off the button raises it and dragging back sinks it again.
            setPushed(PtInRect(&rc, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
        }
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == hwnd()) {
            // Saved first, because releasing the capture can bring WM_CAPTURECHANGED, which clears
            // pushed_. A release away from the button finds it already raised, so no click
            // follows.
            const bool was = pushed_;
            ReleaseCapture();
            setPushed(false);
            if (was && IsWindow(hwnd()))
                act();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Another window taking the capture cancels the press without a click.
        if (reinterpret_cast<HWND>(lParam) != hwnd())
            setPushed(false);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            spaceDown_ = true;
            setPushed(true);
            return 0;
        }
        break;
    case WM_KEYUP:
        // Without the flag, releasing a space bar that was pressed while another window had the
        // focus would count as a click here.
        if (wParam == VK_SPACE && spaceDown_) {
            spaceDown_ = false;
            setPushed(false);
            act();
            return 0;
        }
        break;
    case WM_SETFOCUS:
        focused_ = true;
        stateChanged(ODA_FOCUS);
        if (GetWindowLong(hwnd(), GWL_STYLE) & BS_NOTIFY)
            sendCommand(hwnd(), BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        focused_ = false;
        // Losing the focus abandons a pending space press, so its later release does nothing.
        spaceDown_ = false;
        setPushed(false);
        stateChanged(ODA_FOCUS);
        if (GetWindowLong(hwnd(), GWL_STYLE) & BS_NOTIFY)
            sendCommand(hwnd(), BN_KILLFOCUS);
        return 0;
    default:
        break;
    }
    // Every message that left the switch by break ends here, painting included.
    return selfDrawnDefault(msg, wParam, lParam);
}

} // namespace

void registerListViewClass();
void registerStaticClass();
void registerProgressClass();
void registerTooltipClass();
void registerListBoxClass();
void registerTabControlClass();
void registerEditClass();
void registerComboBoxClass();
void registerToolbarClass();
void registerRebarClass();

void registerStandardControls()
{
    static bool done = false;
    if (done)
        return;
    // Set before the registrations, so later calls return at once and each class is registered a
    // single time.
    done = true;
    // CS_DBLCLKS is what makes the system send WM_LBUTTONDBLCLK, which windowProc relies on.
    registerObjectClass<Button>(WC_BUTTON, CS_DBLCLKS | CS_PARENTDC);
    registerListViewClass();
    registerStaticClass();
    registerProgressClass();
    registerTooltipClass();
    registerScrollBarClass();
    registerListBoxClass();
    registerTabControlClass();
    registerEditClass();
    registerComboBoxClass();
    registerTreeViewClass();
    registerToolbarClass();
    registerRebarClass();
}

} // namespace plat

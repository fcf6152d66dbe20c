/*
 * Subclasses labels, check boxes and option buttons so that they paint the page of a tab control
 * beneath their own text. The state of each control hangs on its window as a property: make
 * creates it, transparentProc looks it up for each message, and WM_NCDESTROY frees it. Painting
 * first has the tab print its client area into the control's device context, then draws the box
 * and the text on top. Labels always draw themselves, while buttons do so only if a theme was
 * opened for them and otherwise keep their previous procedure's drawing.
 */
#include "plugins/conditions/StaffTotal/TransparentControls.h"

#include "core/controls/ThemeApi.h"
#include "platform/controls/Button.h"
#include "platform/controls/Static.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Edges.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Input.h"
#include "platform/windows/Messages.h"
#include "platform/windows/WindowStyles.h"

namespace stafftotal {

using namespace plat;

namespace {

enum class Kind { Label, CheckBox, Option };

constexpr int kCheckBoxPart = 3, kRadioPart = 2;
// The property under this name holds the state pointer and also marks a control as already
// subclassed.
const char16_t* const kProp = u"VantorTransparent";

// The module binds the visual-styles library itself; here there is none, so every entry stays
// unbound and the buttons paint as ordinary ones.
ThemeApi& moduleTheme()
{
    static ThemeApi api;
    return api;
}

// Allocated in make and owned by the window through its property; transparentProc deletes it when
// the window is destroyed.
struct Transparent
{
    Kind kind;
    HWND tab;
    // The procedure that was in place before; messages not fully handled here are passed on to it.
    WNDPROC previous;
    HTHEME theme = nullptr;
    bool hot = false;
};

Transparent* stateOf(HWND hwnd)
{
    return reinterpret_cast<Transparent*>(GetProp(hwnd, kProp));
}

// The tab's page under the control, in the control's client coordinates.
void paintTabUnder(HWND control, HWND tab, Dc& dc, const RECT& client)
{
    // The control's top left corner in the tab's coordinates. For a control at (20, 30) on the tab
    // the drawing is shifted by (-20, -30), so that the tab's point (20, 30) lands on the
    // control's (0, 0).
    POINT origin{0, 0};
    MapWindowPoints(control, tab, &origin, 1);
    const int saved = dc.save();
    // The clip is set before the shift because its rectangle is in the control's coordinates;
    // after the shift it would cut out the wrong area.
    dc.intersectClipRect(client.left, client.top, client.right, client.bottom);
    dc.offsetViewportOrg(-origin.x, -origin.y);
    SendMessage(tab, WM_PRINT, reinterpret_cast<WPARAM>(&dc), PRF_CLIENT);
    // Takes back both the clip and the shift, so the text that follows is drawn in the control's
    // own coordinates.
    dc.restore(saved);
}

void selectFont(HWND control, Dc& dc)
{
    if (auto* font = reinterpret_cast<HFONT>(SendMessage(control, WM_GETFONT)))
        dc.selectFont(*font);
}

void paintLabel(HWND hwnd, const Transparent& t, Dc& dc)
{
    RECT client{};
    GetClientRect(hwnd, &client);
    paintTabUnder(hwnd, t.tab, dc, client);
    selectFont(hwnd, dc);
    // The alignment is a value within the type bits, not a flag, so it is compared as a whole
    // after masking; types other than centre and right are drawn to the left.
    const DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE)) & SS_TYPEMASK;
    const UINT align = style == SS_CENTER ? DT_CENTER : style == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    const int mode = dc.setBkMode(TRANSPARENT);
    const COLORREF color =
        dc.setTextColor(GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    dc.drawText(windowText(hwnd), &client, align | DT_WORDBREAK);
    dc.setTextColor(color);
    dc.setBkMode(mode);
}

void paintButton(HWND hwnd, const Transparent& t, Dc& dc)
{
    RECT client{};
    GetClientRect(hwnd, &client);
    paintTabUnder(hwnd, t.tab, dc, client);
    const bool enabled = IsWindowEnabled(hwnd) != 0;
    const TransparentBox box =
        transparentBox(t.kind == Kind::Option, UINT(SendMessage(hwnd, BM_GETSTATE)), t.hot, enabled);
    // The box is a square as high as the control. With a client area of 100 by 16 it spans x 0 to
    // 16, and the text starts at 19.
    const int side = client.bottom - client.top;
    const RECT boxRect{client.left, client.top, client.left + side, client.bottom};
    if (moduleTheme().DrawThemeBackground)
        moduleTheme().DrawThemeBackground(t.theme, &dc, box.part, box.state, &boxRect, nullptr);
    selectFont(hwnd, dc);
    RECT textRect{boxRect.right + 3, client.top, client.right, client.bottom};
    const int mode = dc.setBkMode(TRANSPARENT);
    const int colorIndex = enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT;
    const COLORREF color =
        dc.setTextColor(moduleTheme().GetThemeSysColor ? moduleTheme().GetThemeSysColor(t.theme, colorIndex)
                                                       : GetSysColor(colorIndex));
    const QString label = windowText(hwnd);
    dc.drawText(label, &textRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    // The focus frame hugs the text, not the whole control. DT_CALCRECT only measures, so the
    // height is centred by hand: a text 12 high in a client area of 20 gives 4 to 16, and 3 to 17
    // after widening by one.
    if (GetFocus() == hwnd) {
        RECT focus = textRect;
        dc.drawText(label, &focus, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_CALCRECT);
        const int height = focus.bottom - focus.top;
        focus.top = (client.top + client.bottom - height) / 2;
        focus.bottom = focus.top + height;
        InflateRect(&focus, 1, 1);
        DrawFocusRect(&dc, &focus);
    }
    dc.setTextColor(color);
    dc.setBkMode(mode);
}

LRESULT transparentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Transparent* t = stateOf(hwnd);
    if (!t)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    // Copied out because WM_NCDESTROY still needs it after the state is deleted.
    const WNDPROC previous = t->previous;
    const bool drawsItself = t->kind == Kind::Label || t->theme;
    switch (msg) {
    case WM_PAINT:
        // The previous procedure does not see this message when the control draws itself, or it
        // would paint over the tab's page.
        if (drawsItself) {
            const PaintDc paint(hwnd);
            if (paint.dc()) {
                if (t->kind == Kind::Label)
                    paintLabel(hwnd, *t, *paint.dc());
                else
                    paintButton(hwnd, *t, *paint.dc());
            }
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        // Reports the background as erased, since painting covers it with the tab's page; erasing
        // it first would flicker.
        if (drawsItself)
            return 1;
        break;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        break;
    case WM_MOUSEMOVE:
        // Only the move that turns the flag on repaints, not every move over the button.
        if (t->kind != Kind::Label && !t->hot) {
            t->hot = true;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        break;
    case WM_MOUSELEAVE:
        if (t->hot) {
            t->hot = false;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        break;
    case WM_NCDESTROY:
        // The theme is closed and the window unhooked before the state goes. The message is then
        // passed on so that the control can clean up after itself.
        if (t->theme && moduleTheme().CloseThemeData)
            moduleTheme().CloseThemeData(t->theme);
        RemoveProp(hwnd, kProp);
        subclassWindow(hwnd, previous);
        delete t;
        return CallWindowProc(previous, hwnd, msg, wParam, lParam);
    default:
        break;
    }
    const LRESULT result = CallWindowProc(previous, hwnd, msg, wParam, lParam);
    // The button's own drawing of a state change is covered again.
    if (t->theme && (msg == BM_SETCHECK || msg == BM_SETSTATE || msg == WM_SETTEXT || msg == WM_SETFOCUS ||
                     msg == WM_KILLFOCUS))
        InvalidateRect(hwnd, nullptr, FALSE);
    return result;
}

void make(HWND control, HWND tab, Kind kind)
{
    // A second call for the same control changes nothing. Subclassing twice would store
    // transparentProc as its own previous procedure and recurse without end.
    if (!control || stateOf(control))
        return;
    auto* t = new Transparent{kind, tab, nullptr, {}};
    if (kind != Kind::Label && moduleTheme().OpenThemeData)
        t->theme = moduleTheme().OpenThemeData(control, reinterpret_cast<LPCWSTR>(u"button"));
    // The property is set before the procedure is swapped, because transparentProc sends messages
    // for a window without it to the default procedure.
    SetProp(control, kProp, reinterpret_cast<HANDLE>(t));
    t->previous = subclassWindow(control, transparentProc);
    InvalidateRect(control, nullptr, TRUE);
}

} // namespace

TransparentBox transparentBox(bool option, UINT buttonState, bool hot, bool enabled)
{
    // Disabled outranks pressed, and pressed outranks hot. A hot, checked button gives 2 + 4 = 6;
    // a disabled, indeterminate check box gives 4 + 8 = 12. An option button ignores the
    // indeterminate bit.
    int state = !enabled ? 4 : (buttonState & BST_PUSHED) ? 3 : hot ? 2 : 1;
    if (buttonState & BST_CHECKED)
        state += 4;
    else if (!option && (buttonState & BST_INDETERMINATE))
        state += 8;
    return {option ? kRadioPart : kCheckBoxPart, state};
}

void makeTransparentStatic(HWND control, HWND tab)
{
    make(control, tab, Kind::Label);
}

void makeTransparentCheckBox(HWND control, HWND tab)
{
    make(control, tab, Kind::CheckBox);
}

void makeTransparentOption(HWND control, HWND tab)
{
    make(control, tab, Kind::Option);
}

} // namespace stafftotal

// The week box's check boxes and labels: they show the tab control's picture beneath them, so
// the pages look painted on the tab's panel; a check box draws itself only with a theme.
#include "core/controls/CoWeekBox.h"

#include "platform/controls/Button.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Edges.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Input.h"

namespace week {

namespace {

// What a subclassed box or label keeps.
struct Decoration
{
    // The procedure the window had before subclass took it over; pieceProc hands on to it whatever
    // it does not answer itself.
    WNDPROC super = nullptr;
    HWND tab = nullptr;
    bool checkBox = false;
    bool hot = false;
    ThemeHandle theme;
};

// The window property that holds the Decoration pointer.
constexpr const char16_t* kProp = u"VantorWeekPiece";

// Null once WM_NCDESTROY has removed the property.
Decoration* decorationOf(HWND w)
{
    return static_cast<Decoration*>(GetProp(w, kProp));
}

// The tab control's client area as it shows under the window.
void printTab(HWND w, const Decoration& d, Dc& dc)
{
    if (!d.tab)
        return;
    RECT r;
    GetWindowRect(w, &r);
    POINT origin{r.left, r.top};
    ScreenToClient(d.tab, &origin);
    // Shifts the drawing so that the tab's point under the piece lands on the piece's own corner.
    // A piece at (30, 50) in the tab's client area moves the origin by (-30, -50). The old origin
    // must come back afterwards, or the box and text would be drawn shifted too.
    const POINT old = dc.offsetViewportOrg(-origin.x, -origin.y);
    SendMessage(d.tab, WM_PRINT, reinterpret_cast<WPARAM>(&dc), PRF_CLIENT);
    dc.setViewportOrg(old.x, old.y);
}

void paintPiece(HWND w, Decoration& d)
{
    PaintDc paint(w);
    Dc& dc = *paint.dc();
    RECT rc;
    GetClientRect(w, &rc);
    printTab(w, d, dc);
    RECT text = rc;
    if (d.checkBox) {
        const UINT check = UINT(SendMessage(w, BM_GETCHECK));
        const UINT state = UINT(SendMessage(w, BM_GETSTATE));
        UINT flags = DFCS_BUTTONCHECK;
        if (check == BST_INDETERMINATE)
            flags |= DFCS_BUTTON3STATE;
        else if (check == BST_CHECKED)
            flags |= DFCS_CHECKED;
        if (state & BST_PUSHED)
            flags |= DFCS_PUSHED;
        if (d.hot)
            flags |= DFCS_HOT;
        // The mark is a square as high as the client area: with a height of 16 it covers 0 to 16
        // and the text starts at 19.
        const int side = rectHeight(rc);
        DrawThemedCheck(d.theme, &dc, RECT{rc.left, rc.top, rc.left + side, rc.top + side}, flags);
        text.left += side + 3;
    }
    dc.setBkMode(TRANSPARENT);
    dc.setTextColor(GetSysColor(COLOR_BTNTEXT));
    const QString caption = windowText(w);
    dc.drawText(caption, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // The calculation shrinks the rectangle to the caption's size. Top and bottom are then put
    // back, so the focus frame is as wide as the text, plus one pixel each side, and as high as
    // the window.
    if (d.checkBox && GetFocus() == w) {
        RECT measured = text;
        dc.drawText(caption, &measured, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_CALCRECT);
        measured.top = text.top;
        measured.bottom = text.bottom;
        InflateRect(&measured, 1, 0);
        DrawFocusRect(&dc, &measured);
    }
}

LRESULT pieceProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Decoration* d = decorationOf(w);
    if (!d)
        return DefWindowProc(w, msg, wParam, lParam);
    // Copied out because WM_NCDESTROY deletes the decoration before it calls the old procedure.
    const WNDPROC super = d->super;
    switch (msg) {
    case WM_PAINT:
        if (!d->checkBox || d->theme.theme) {
            paintPiece(w, *d);
            return 0;
        }
        break;
    // Answers as erased under the same condition as WM_PAINT, since paintPiece lays down the
    // background itself. The two conditions must stay alike, or an unthemed box would lose its
    // erase.
    case WM_ERASEBKGND:
        if (!d->checkBox || d->theme.theme)
            return 1;
        break;
    case WM_GETDLGCODE:
        if (!d->checkBox)
            return CallWindowProc(super, w, msg, wParam, lParam) | DLGC_WANTARROWS;
        break;
    case WM_KEYDOWN:
        // The box's arrows belong to the week box's walk through the boxes.
        if (d->checkBox && (wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_UP || wParam == VK_DOWN))
            return 0;
        break;
    case WM_MOUSEMOVE:
        // The flag lets just the first move after entry ask for the leave message and repaint;
        // WM_MOUSELEAVE clears it, so the next entry asks again.
        if (d->checkBox && !d->hot) {
            d->hot = true;
            TRACKMOUSEEVENT tme;
            tme.dwFlags = TME_LEAVE;
            tme.hwndTrack = w;
            TrackMouseEvent(&tme);
            InvalidateRect(w, nullptr, FALSE);
        }
        break;
    case WM_MOUSELEAVE:
        if (d->checkBox) {
            d->hot = false;
            InvalidateRect(w, nullptr, FALSE);
        }
        break;
    case WM_NCDESTROY: {
        RemoveProp(w, kProp);
        CloseControlTheme(d->theme);
        delete d;
        return CallWindowProc(super, w, msg, wParam, lParam);
    }
    default:
        break;
    }
    return CallWindowProc(super, w, msg, wParam, lParam);
}

void subclass(HWND w, HWND tab, bool checkBox)
{
    auto* d = new Decoration;
    d->tab = tab;
    d->checkBox = checkBox;
    if (checkBox)
        OpenControlTheme(d->theme, w, u"button");
    // Attached before the procedure is swapped, because pieceProc treats a window without the
    // property as not its own and goes to DefWindowProc.
    SetProp(w, kProp, d);
    d->super = subclassWindow(w, pieceProc);
}

} // namespace

void makeWeekCheckBox(HWND box, HWND tab)
{
    subclass(box, tab, true);
}

void makeWeekStatic(HWND label, HWND tab)
{
    subclass(label, tab, false);
}

} // namespace week

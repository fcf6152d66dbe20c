/*
 * Draws an etched line or frame, an icon or a text, chosen by the type number in the window style.
 * The text is read from the window at each paint, while font and icon are handles set by message
 * and kept without ownership: nothing here frees them. Mouse presses lead to a notification only
 * under SS_NOTIFY.
 */
#include "platform/controls/Static.h"

#include "platform/dialogs/Dialog.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Edges.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/WindowObject.h"

namespace plat {

namespace {

class Static : public WindowObject
{
  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    DWORD style() const { return DWORD(GetWindowLong(hwnd(), GWL_STYLE)); }
    void paint(Dc& dc) override;
    HFONT font_ = nullptr;
    HICON icon_ = nullptr;
};

void Static::paint(Dc& dc)
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    const DWORD type = style() & SS_TYPEMASK;
    // Etched types return before the background is filled, so whatever lies inside the frame or
    // beside the line stays.
    if (type == SS_ETCHEDHORZ || type == SS_ETCHEDVERT || type == SS_ETCHEDFRAME) {
        DrawEdge(&dc, &rc, EDGE_ETCHED,
                 type == SS_ETCHEDHORZ   ? BF_TOP
                 : type == SS_ETCHEDVERT ? BF_LEFT
                                         : BF_RECT);
        return;
    }
    HWND parent = GetParent(hwnd());
    // The parent gets the very dc used below, so it can set a text colour as well as choose the
    // brush; it must be asked before anything is drawn. Without a parent or a brush, COLOR_3DFACE
    // fills the control.
    auto brush =
        parent
            ? reinterpret_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(&dc),
                                                   reinterpret_cast<LPARAM>(hwnd())))
            : nullptr;
    dc.fillRect(rc, brush ? *brush : *GetSysColorBrush(COLOR_3DFACE));
    if (type == SS_ICON) {
        // SS_CENTERIMAGE keeps the icon in the middle of a control larger than it.
        if (icon_ && (style() & SS_CENTERIMAGE))
            dc.drawIcon((rectWidth(rc) - icon_->size().cx) / 2, (rectHeight(rc) - icon_->size().cy) / 2,
                        *icon_);
        else if (icon_)
            dc.drawIcon(0, 0, *icon_);
        return;
    }
    if (font_)
        dc.selectFont(*font_);
    // Lets the brush just painted show between the letters.
    dc.setBkMode(TRANSPARENT);
    UINT fmt = DT_WORDBREAK | DT_EXPANDTABS;
    if (type == SS_CENTER)
        fmt |= DT_CENTER;
    else if (type == SS_RIGHT)
        fmt |= DT_RIGHT;
    if (style() & SS_NOPREFIX)
        fmt |= DT_NOPREFIX;
    if (IsWindowEnabled(hwnd()))
        dc.drawText(windowText(hwnd()), &rc, fmt);
    else
        drawDisabledText(&dc, windowText(hwnd()), &rc, fmt);
}

LRESULT Static::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        // Clicks go through to the parent unless the static reports them.
        return (style() & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
        if (style() & SS_NOTIFY)
            sendCommand(hwnd(), STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (style() & SS_NOTIFY)
            sendCommand(hwnd(), STN_DBLCLK);
        return 0;
    case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wParam);
        // The low word is the caller's redraw flag; a dialog setting many fonts can leave it 0 and
        // paint once.
        if (LOWORD(std::uintptr_t(lParam)))
            InvalidateRect(hwnd(), nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
    case STM_SETICON: {
        // Hands the previous icon back, null the first time, so the caller can still destroy it.
        HICON old = std::exchange(icon_, reinterpret_cast<HICON>(wParam));
        InvalidateRect(hwnd(), nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
        return reinterpret_cast<LRESULT>(icon_);
    default:
        break;
    }
    return selfDrawnDefault(msg, wParam, lParam);
}

} // namespace

void registerStaticClass()
{
    registerObjectClass<Static>(WC_STATIC, CS_DBLCLKS | CS_PARENTDC);
}

} // namespace plat

/*
 * Shows a line of markup text with a note on a face in the parent's colour. CNLM_SETTEXT stores
 * both strings and invalidates the window; the erase step then fills the face and the paint step
 * has the control service draw the strings.
 */
#include "core/controls/CoConditionNameLabel.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "platform/controls/Static.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"

using namespace plat;

namespace {

QString textOf(std::uintptr_t pointer)
{
    // fromUtf16 copies the text, so the sender may free its buffer after the message. Null becomes
    // an empty string.
    return pointer ? QString::fromUtf16(reinterpret_cast<LPCWSTR>(pointer)) : QStringLiteral("");
}

} // namespace

BOOL RegisterConditionNameClass()
{
    return ctl::ControlClass<CoConditionNameLabel>::registerClass({kConditionNameClass, WC_STATIC});
}

void CoConditionNameLabel::adjustStyles(DWORD& style, DWORD& exStyle)
{
    style &= ~WS_TABSTOP;
    style |= SS_NOPREFIX | SS_LEFTNOWORDWRAP;
    exStyle |= WS_EX_STATICEDGE;
}

LRESULT CoConditionNameLabel::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case CNLM_SETTEXT:
        m_markup = textOf(wParam);
        m_note = textOf(std::uintptr_t(lParam));
        // TRUE asks for an erase, which wipes the old text; OnPaint fills no background.
        InvalidateRect(hwnd(), nullptr, TRUE);
        return 1;
    case WM_ERASEBKGND:
        if (auto* dc = reinterpret_cast<HDC>(wParam))
            eraseFace(*dc);
        return TRUE;
    case WM_PAINT:
        OnPaint();
        return 0;
    default:
        return defaultProc(msg, wParam, lParam);
    }
}

// The face a static shows: its parent's brush for statics.
void CoConditionNameLabel::eraseFace(Dc& dc)
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    HWND parent = GetParent(hwnd());
    // Without a parent, or when it returns no brush, the system's 3D face colour is used.
    auto brush =
        parent
            ? reinterpret_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(&dc),
                                                   reinterpret_cast<LPARAM>(hwnd())))
            : nullptr;
    dc.fillRect(rc, brush ? *brush : *GetSysColorBrush(COLOR_3DFACE));
}

void CoConditionNameLabel::OnPaint()
{
    PaintDc painting(hwnd());
    Dc& dc = *painting.dc();
    RECT rc;
    GetClientRect(hwnd(), &rc);
    rc.left += 3;
    // Puts back the font, pen and background mode before the paint ends.
    const int saved = dc.save();
    if (const auto font = reinterpret_cast<HFONT>(SendMessage(hwnd(), WM_GETFONT)))
        dc.selectFont(*font);
    dc.selectPen(Pen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
    dc.setBkMode(TRANSPARENT);
    if (CoScheduleInterface* service = ctl::controlService())
        service->DrawMarkup(&dc, &rc, m_markup, m_note, 0);
    dc.restore(saved);
}

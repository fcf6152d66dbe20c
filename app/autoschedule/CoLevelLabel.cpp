/*
 * Paints a sunken one-line label from a picture pointer and a text. The setters store their value
 * and invalidate the window, so paint uses the latest of both in whatever order they came. The
 * picture is read at paint time and must therefore outlive its use here.
 */
#include "app/autoschedule/CoLevelLabel.h"

#include "platform/graphics/Dc.h"
#include "platform/graphics/Edges.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Messages.h"

using namespace plat;

void CoLevelLabel::setBitmap(const Bitmap* bitmap)
{
    m_bitmap = bitmap;
    InvalidateRect(m_hwnd, nullptr, FALSE);
}

void CoLevelLabel::setText(const QString& text)
{
    m_text = text;
    InvalidateRect(m_hwnd, nullptr, FALSE);
}

void CoLevelLabel::paint(Dc& dc) const
{
    const int saved = dc.save();
    RECT r{};
    GetClientRect(m_hwnd, &r);
    dc.fillRect(r, GetSysColor(COLOR_BTNFACE));
    DrawEdge(&dc, &r, BDR_SUNKENOUTER, BF_RECT);
    InflateRect(&r, -1, -1);
    // The font is the parent's, not one set on the label.
    if (const auto* font = reinterpret_cast<HFONT>(SendMessage(GetParent(m_hwnd), WM_GETFONT)))
        dc.selectFont(*font);
    dc.setBkMode(TRANSPARENT);
    dc.setTextColor(GetSysColor(COLOR_BTNTEXT));
    if (m_bitmap && !m_bitmap->isNull()) {
        const int height = r.bottom - r.top;
        Dc memory;
        memory.selectBitmap(*m_bitmap);
        // The picture is centred in a square as wide as the label is high. At height 20 a 16 pixel
        // picture starts 2 pixels in, and the text's area begins 20 pixels in.
        const int x = r.left + (height - m_bitmap->width()) / 2;
        const int y = r.top + (height - m_bitmap->height()) / 2;
        dc.bitBlt(x, y, m_bitmap->width(), m_bitmap->height(), &memory, 0, 0, SRCCOPY);
        r.left += height;
    }
    dc.drawText(m_text, &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc.restore(saved);
}

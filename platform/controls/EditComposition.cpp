// The edit control's side of the input method: the composition shown in the field.
#include "platform/controls/EditControl.h"

#include "platform/windows/Ime.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"

#include <algorithm>

namespace plat::detail {

QString EditControl::displayed() const
{
    if (!composing())
        return text_;
    return text_.left(selMin()) + composition_ + text_.mid(selMax());
}

void EditControl::compositionChanged()
{
    // A field the user cannot type into takes no composition either.
    HIMC context = ImmGetContext(hwnd());
    if (!context || readOnly())
        return;
    const LONG bytes = ImmGetCompositionString(context, GCS_COMPSTR, nullptr, 0);
    QString text(std::max(0, int(bytes / sizeof(char16_t))), Qt::Uninitialized);
    ImmGetCompositionString(context, GCS_COMPSTR, text.data(), DWORD(std::max(0L, long(bytes))));
    std::vector<BYTE> attributes(std::size_t(text.size()), ATTR_INPUT);
    ImmGetCompositionString(context, GCS_COMPATTR, attributes.data(), DWORD(attributes.size()));
    composition_ = text;
    compositionAttributes_ = std::move(attributes);
    compositionCursor_ =
        std::clamp(int(ImmGetCompositionString(context, GCS_CURSORPOS, nullptr, 0)), 0, int(text.size()));
    relayout();
    scrollToCaret();
    refresh();
}

void EditControl::endComposition()
{
    if (!composing())
        return;
    composition_.clear();
    compositionAttributes_.clear();
    compositionCursor_ = 0;
    relayout();
    scrollToCaret();
    refresh();
}

// The part of the composition on one line: the segment being converted in the selection's
// colours, the others underlined (dotted while still as typed), each segment's line ending a
// pixel short of the next.
void EditControl::paintComposition(Dc& dc, int line, int x, int y, const QString& text)
{
    if (!composing())
        return;
    const auto& l = layout_.line(line);
    const int start = selMin(), end = start + int(composition_.size());
    const int from = std::max(start, l.start), to = std::min(end, l.start + l.length);
    const int h = lineHeight();
    const COLORREF ink = dc.textColor();
    const Brush line1(ink);
    for (int a = from; a < to;) {
        const BYTE kind = compositionAttributes_[std::size_t(a - start)];
        int b = a + 1;
        while (b < to && compositionAttributes_[std::size_t(b - start)] == kind)
            ++b;
        const int xa = x + font().textWidth(text.mid(l.start, a - l.start));
        const int xb = xa + font().textWidth(text.mid(a, b - a));
        const bool target = kind == ATTR_TARGET_CONVERTED || kind == ATTR_TARGET_NOTCONVERTED;
        if (target) {
            dc.fillRect(RECT{xa, y, xb, y + h}, *GetSysColorBrush(COLOR_HIGHLIGHT));
            const COLORREF old = dc.setTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
            dc.textOut(xa, y, text.mid(a, b - a));
            dc.setTextColor(old);
        }
        if (kind == ATTR_INPUT) {
            for (int u = xa; u < xb - 1; u += 2)
                dc.fillRect(RECT{u, y + h - 1, u + 1, y + h}, line1);
        } else {
            dc.fillRect(RECT{xa, y + h - (target ? 2 : 1), xb - 1, y + h}, line1);
        }
        a = b;
    }
}

} // namespace plat::detail

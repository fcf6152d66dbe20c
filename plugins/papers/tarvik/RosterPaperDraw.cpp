// One page of the roster sheet, for print and preview alike: the heading band, the day header,
// the rows with their planned and actual halves, the sums, the footer and the grid lines.
#include "plugins/papers/tarvik/RosterPaper.h"

#include "core/interfaces/CoPrintContext.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoCalendarDay.h"
#include "core/model/CoDate.h"
#include "core/model/CoDateInfo.h"
#include "core/model/CoRosterCell.h"
#include "platform/graphics/Dc.h"
#include "platform/printing/PrinterDc.h"

#include <cmath>
#include <cstdlib>
#include <map>

using namespace plat;

namespace {

// DT_VCENTER takes effect only together with DT_SINGLELINE, DT_NOPREFIX prints an ampersand in a
// name as it stands, and DT_NOCLIP lets a text larger than its rectangle run over the edge instead
// of being cut.
constexpr UINT kCentred = DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX | DT_NOCLIP;
constexpr UINT kLeft = DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_NOCLIP;
constexpr UINT kRight = DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX | DT_NOCLIP;
const QString kIdeographicSpace = QStringLiteral("　");

// a × b / c rounded to the nearest integer.
int mulDiv(int a, int b, int c)
{
    // Answers -1 for a zero divisor, as the Win32 MulDiv does. The product is taken in double, so
    // it cannot overflow an int. Small results can round to nothing: 1 × 96 / 144 gives 1, but 1 ×
    // 96 / 288 gives 0.
    if (c == 0)
        return -1;
    return int(std::lround(double(a) * b / c));
}

LogFont withHeight(LogFont font, int height)
{
    // `font` is a copy, so the caller's font keeps its size. A negative lfHeight asks for a
    // character height and a positive one for a cell height; callers must keep the sign when they
    // scale.
    font.lfHeight = height;
    return font;
}

// `font`, set smaller until `text` fits `room` when it is wider; the font is left selected.
LogFont fittedFont(Dc& dc, LogFont font, const QString& text, int room)
{
    dc.selectFont(Font(font));
    const int width = dc.textExtent(text).cx;
    // The height is first cut in proportion, then trimmed one unit at a time, because glyph widths
    // do not follow the height exactly. For height -40, text 410 wide and room 300, floor(-29.27)
    // gives -30, slightly too large, and the loop steps on to -29 if needed. It gives up at height
    // 1 or after eight steps, so a fit is not guaranteed. A room of zero or less leaves the font
    // as it is.
    if (width > room && width > 0 && room > 0) {
        font.lfHeight = int(std::floor(double(font.lfHeight) * room / width));
        dc.selectFont(Font(font));
        for (int tries = 0; dc.textExtent(text).cx > room && std::abs(font.lfHeight) > 1 && tries < 8;
             ++tries) {
            font.lfHeight += font.lfHeight < 0 ? 1 : -1;
            dc.selectFont(Font(font));
        }
    }
    return font;
}

void drawIn(Dc& dc, RECT rect, const QString& text, UINT format)
{
    if (!text.isEmpty())
        dc.drawText(text, &rect, format);
}

void line(Dc& dc, int x0, int y0, int x1, int y1)
{
    dc.moveTo(x0, y0);
    dc.lineTo(x1, y1);
}

} // namespace

void CoRosterPaper::DrawPage(Dc& dc, CoPrintContext* context)
{
    // Without a schedule owner the page stays empty; the sums and duty cells below are read
    // through it.
    if (!m_owner)
        return;
    // Everything selected or set from here on is undone by the restore at the end, so one page's
    // fonts, pens and colours do not reach the next.
    const int level = dc.save();
    // Has to come before any drawing: the positions and fonts used below are read from m_layout
    // and the font members, which belong to this context's resolution.
    MeasurePage(dc);
    // Texts are drawn over filled symbol cells; an opaque background would paint a box behind the
    // letters.
    dc.setBkMode(TRANSPARENT);

    const int i = context->GetCurrentPage() - 1;
    DrawHeading(dc, i);
    DrawFooter(dc);
    DrawDayHeader(dc);
    // Guards the two per-page tables below against an index they do not hold. Heading, footer and
    // day header are drawn even when the page has no rows.
    if (m_layout.hasPage(i)) {
        const int firstRow = m_layout.pageFirstRows[size_t(i)];
        DrawRowLabels(dc, firstRow, m_layout.pageFirstSerials[size_t(i)], i);
        DrawDutyCells(dc, firstRow, i);
        // The job's last page also carries the grand totals and the day sums, so the page count in
        // the context must be final before drawing starts.
        const bool last = i == context->GetMaxPage() - 1;
        DrawSumEntries(dc, StaffSumEntries(i, last));
        if (last)
            DrawSumEntries(dc, DaySumEntries());
        // Comes last because the symbol backgrounds are filled rectangles that could cover lines
        // already drawn.
        DrawGrid(dc);
    }
    dc.restore(level);
}

void CoRosterPaper::SizeFonts(Dc& dc, int dpi)
{
    const tarvik::SheetLayout& l = m_layout;
    // Ten points in device units, negative for a character height: at 600 dpi 10 × 600 / 72 gives
    // 83, so -83 before the smaller factor.
    const int textHeight = int(-mulDiv(10, dpi, 72) * l.smallerFactor);
    const double byWidth = m_tenPointPair > 0 ? double(l.dayWidth) / m_tenPointPair : 1.0;
    const double byHeight = m_tenPointPairHeight > 0 ? double(l.textHeight) / m_tenPointPairHeight : 1.0;
    // The day column is compared with two full-width characters at ten points, and the text height
    // likewise; the tighter ratio wins so that a symbol fits both ways. A pair not yet measured
    // counts as ratio 1.
    m_layout.symbolFactor = std::min(byWidth, byHeight);
    const int symbolHeight = int(m_templateFont.lfHeight * m_layout.symbolFactor * l.smallerFactor);
    // The larger of the two sizes is taken, then reduced to nine tenths for text and symbols
    // alike. With -83 for text and a symbol height of -83 × 1.2 = -99, the font becomes -89.
    const int height = std::abs(textHeight) > std::abs(symbolHeight) ? textHeight : symbolHeight;
    m_textFont = withHeight(m_templateFont, int(height * 0.9));
    m_symbolFont = m_textFont;
    dc.selectFont(Font(m_textFont));
}

QString CoRosterPaper::nameText(const QString& name)
{
    // The leading full-width space keeps the name off the column's left line. It is part of the
    // width, so measuring and drawing must both use this text.
    return kIdeographicSpace + name;
}

LogFont CoRosterPaper::nameFont(Dc& dc, const QString& text)
{
    // A name wider than its column is set smaller until it fits, as a long title is.
    dc.selectFont(Font(m_textFont));
    if (dc.textExtent(text).cx <= m_layout.nameRoom())
        return m_textFont;
    return fittedFont(dc, m_textFont, text, m_layout.nameRoom());
}

LogFont CoRosterPaper::footerFont(Dc& dc, const QString& text)
{
    // A line wider than the page is set smaller until it fits, as a long title is.
    return fittedFont(dc, m_textFont, text, m_layout.right - m_layout.left);
}

const CoRosterPaper::SymbolLook& CoRosterPaper::symbolLook(Dc& dc, const CoPrtSymbol& symbol)
{
    using Half = tarvik::SheetLayout::Half;
    const RECT planned = m_layout.symbolBox(0, 1, Half::Planned),
               actual = m_layout.symbolBox(0, 1, Half::Actual);
    const int width = planned.right - planned.left;
    const int height = std::min(planned.bottom - planned.top, actual.bottom - actual.top);
    // Every cell of a page has the same size: the font and text box of a duty are made once.
    auto cached = m_symbolCache.find({symbol.GetID(), width});
    // The key holds neither height nor font, so an entry is valid only while the page's
    // measurements stand. A hit selects nothing into the context; the caller has to select
    // look.font itself.
    if (cached != m_symbolCache.end())
        return cached->second;
    SymbolLook look{Font(m_symbolFont), {}, std::abs(m_symbolFont.lfHeight), false};
    dc.selectFont(look.font);
    look.text = dc.textExtent(symbol.Symbol);
    // A symbol wider than its cell, or taller than its half, is set smaller: nothing of it
    // reaches the next day or the dashed line between the planned and the actual one.
    double factor = 1.0;
    // The column gap is added to the text so that a shrunk symbol keeps some air. With width 40,
    // gap 6 and text 50 the factor is 40 / 56 = 0.71. If the half is 20 high and the text 33, 20 /
    // 33 = 0.61 is smaller and wins, turning a font height of -30 into -18.
    if (width < look.text.cx && look.text.cx > 0)
        factor = double(width) / (m_layout.columnGap + look.text.cx);
    if (height < look.text.cy && look.text.cy > 0)
        factor = std::min(factor, double(std::max(1, height)) / look.text.cy);
    if (factor < 1.0) {
        LogFont font = withHeight(m_templateFont, int(factor * m_symbolFont.lfHeight));
        dc.selectFont(Font(font));
        // Heights are whole units, so the scaled text can still be slightly too tall; it is
        // trimmed by one unit up to eight times, never below 1.
        for (int tries = 0;
             dc.textExtent(symbol.Symbol).cy > height && std::abs(font.lfHeight) > 1 && tries < 8; ++tries) {
            font.lfHeight += font.lfHeight < 0 ? 1 : -1;
            dc.selectFont(Font(font));
        }
        look.font = Font(font);
        look.text = dc.textExtent(symbol.Symbol);
        look.height = std::abs(font.lfHeight);
        look.shrunk = true;
    }
    // Map entries do not move when others are added, so the returned reference holds until the
    // cache is emptied.
    return m_symbolCache.emplace(std::pair(symbol.GetID(), width), look).first->second;
}

void CoRosterPaper::DrawHeading(Dc& dc, int pageIndex)
{
    const tarvik::SheetLayout& l = m_layout;
    const CoPrtWording& w = *m_wording;
    dc.setTextColor(m_textColor);
    // Only the first page has seal boxes; the title's room further down depends on the same
    // condition.
    if (pageIndex == 0)
        DrawSealBoxes(dc);
    DrawWardField(dc);
    QString title;
    switch (w.TitlePos) {
    case 0:
        title = w.SubTitle + QStringLiteral(" ") + w.Title;
        break;
    case 1:
        title = w.Title + QStringLiteral(" ") + w.SubTitle;
        break;
    case 2:
        title = w.Title;
        break;
    default:
        break;
    }
    // With the subtitle on a line of its own (position 2) both lines are set at 800 instead of
    // 1000. Any other position leaves the title empty, so its height does not matter.
    const int units = w.TitlePos == 0 || w.TitlePos == 1 ? 1000 : w.TitlePos == 2 ? 800 : 0;
    LogFont titleFont = withHeight(m_templateFont, marginToDeviceY(dc, units));
    const int printable = m_geometry.width;
    // Only the seal boxes drawn on this page take room from the title.
    const int n = pageIndex == 0 ? m_seals->GetCount() : 0;
    // The boxes plus one day's width of clearance; three boxes of 200 and a day width of 60 take
    // 660.
    const int sealRoom = n > 0 ? n * l.sealBoxWidth + l.dayWidth : 0;
    // A title wider than the room beside the seals is set smaller until it fits.
    const auto fit = [&](const QString& text, int room) {
        // Leaves the fitted font selected, and the textOut that follows relies on it: each text
        // must be drawn before the next is fitted. titleFont itself is unchanged, so the subtitle
        // starts again from the full size.
        fittedFont(dc, titleFont, text, room);
        return dc.textExtent(text).cx;
    };
    const int textWidth = fit(title, printable - sealRoom);
    // Centred on the whole width first, and moved only if that would touch the seals. With 2000
    // printable, a title of 800 and a seal room of 660, the side margin is 600, so the title moves
    // to start 660 from the left, or to end 660 from the right.
    int x = l.left + (printable - textWidth) / 2;
    // The title keeps a day's width away from the seal boxes.
    if (n > 0 && sealRoom >= (printable - textWidth) / 2)
        x = w.SealPos == 1 ? l.left + sealRoom : l.right - sealRoom - textWidth;
    if (!title.isEmpty())
        dc.textOut(x, l.top, title);
    if (w.TitlePos == 2 && !w.SubTitle.isEmpty()) {
        const int subWidth = fit(w.SubTitle, printable - sealRoom);
        int subX = l.left + (printable - subWidth) / 2;
        if (n > 0 && sealRoom >= (printable - subWidth) / 2)
            subX = w.SealPos == 1 ? l.left + sealRoom : l.right - sealRoom - subWidth;
        // The title is drawn at the top, so the subtitle is lowered by its own text height.
        dc.textOut(subX, l.top + dc.textExtent(w.SubTitle).cy, w.SubTitle);
    }
    dc.selectFont(Font(m_textFont));
}

void CoRosterPaper::DrawSealBoxes(Dc& dc)
{
    const tarvik::SheetLayout& l = m_layout;
    const int n = m_seals->GetCount();
    const int penWidth = mulDiv(1, m_dpi, 144);
    // Half the pen width: outlines are drawn inwards by this much so that the stroke does not
    // cross the printable edge.
    const int h = penWidth / 2;
    const Pen previous = dc.selectPen(Pen(PS_SOLID, penWidth, m_lineColor));
    LogFont sealFont = withHeight(m_templateFont, int(0.6 * l.sealCaptionHeight));
    for (int i = 0; i < n; ++i) {
        int x0 = 0, x1 = 0;
        if (m_wording->SealPos == 1) {
            x0 = l.left + h + i * l.sealBoxWidth;
            x1 = x0 + l.sealBoxWidth;
        } else {
            // Boxes keep their list order from left to right on either side. Here the last one
            // touches the right edge: with three boxes of 200 the right sides lie 400, 200 and 0
            // from it.
            x1 = l.right - h - (n - 1 - i) * l.sealBoxWidth;
            x0 = x1 - l.sealBoxWidth;
        }
        const int y0 = l.top + h, bottom = y0 + l.sealBoxHeight;
        // Top, left and bottom only. The right side is the next box's left side, so just the last
        // box draws its own; shared sides are not drawn twice.
        dc.moveTo(x1, y0);
        dc.lineTo(x0, y0);
        dc.lineTo(x0, bottom);
        dc.lineTo(x1, bottom);
        if (i == n - 1)
            line(dc, x1, y0, x1, bottom);
        line(dc, x0, y0 + l.sealCaptionHeight, x1, y0 + l.sealCaptionHeight);
        const QString& name = m_seals->at(i)->Name;
        // Selected anew for each box, since the previous caption may have left a smaller font
        // behind.
        dc.selectFont(Font(sealFont));
        const int textWidth = dc.textExtent(name).cx;
        if (l.sealBoxWidth < textWidth + l.dayWidth && textWidth > 0) {
            const double factor = l.sealBoxWidth / (0.5 * l.dayWidth + textWidth);
            dc.selectFont(Font(withHeight(sealFont, int(factor * sealFont.lfHeight))));
        }
        drawIn(dc, RECT{x0, y0, x1, y0 + l.sealCaptionHeight}, name, kCentred);
    }
    dc.selectPen(previous);
    dc.selectFont(Font(m_textFont));
}

void CoRosterPaper::DrawWardField(Dc& dc)
{
    const tarvik::SheetLayout& l = m_layout;
    const CoPrtWording& w = *m_wording;
    // The bottom edge of the seal boxes serves as the underline, and both texts stand on it
    // although their sizes differ.
    const int y = l.top + l.sealBoxHeight;
    const Font caption(withHeight(m_templateFont, marginToDeviceY(dc, 500)));
    const Font ward(withHeight(m_templateFont, marginToDeviceY(dc, 800)));
    dc.selectFont(caption);
    const SIZE captionSize = dc.textExtent(w.SectTitle);
    // Measured with a trailing full-width space, which becomes the gap between caption and ward
    // name. Each text is measured while its own font is selected.
    const int captionWidth = dc.textExtent(w.SectTitle + kIdeographicSpace).cx;
    dc.selectFont(ward);
    const SIZE wardSize = dc.textExtent(w.Section);
    const Pen previous = dc.selectPen(Pen(PS_SOLID, mulDiv(1, m_dpi, 72), m_lineColor));
    // The ward stands on the side opposite the seals: seal position 1 puts the boxes left and the
    // ward right.
    if (w.SealPos == 1) {
        dc.textOut(l.right - wardSize.cx, y - wardSize.cy, w.Section);
        dc.selectFont(caption);
        dc.textOut(l.right - wardSize.cx - captionWidth, y - captionSize.cy, w.SectTitle);
        line(dc, l.right, y, l.right - wardSize.cx - captionWidth, y);
    } else {
        dc.textOut(l.left + captionWidth, y - wardSize.cy, w.Section);
        dc.selectFont(caption);
        dc.textOut(l.left, y - captionSize.cy, w.SectTitle);
        line(dc, l.left, y, l.left + captionWidth + wardSize.cx, y);
    }
    dc.selectPen(previous);
    dc.selectFont(Font(m_textFont));
}

void CoRosterPaper::DrawFooter(Dc& dc)
{
    const tarvik::SheetLayout& l = m_layout;
    dc.selectFont(Font(m_textFont));
    dc.setTextColor(m_textColor);
    const int top = l.footerTop();
    // Taken from the unshrunk text font before either line is drawn, so a first line set smaller
    // to fit does not pull the second one up.
    const int lineHeight = dc.textExtent(m_wording->FootUpName).cy;
    const auto drawLine = [&](const QString& text, int y) {
        if (text.isEmpty())
            return;
        dc.selectFont(Font(footerFont(dc, text)));
        dc.textOut(l.left, y, text);
    };
    drawLine(m_wording->FootUpName, top);
    drawLine(m_wording->FootDnName, top + lineHeight);
    dc.selectFont(Font(m_textFont));
}

void CoRosterPaper::DrawDayHeader(Dc& dc)
{
    // Selects no font of its own: the header is drawn in the text font that DrawFooter leaves
    // selected.
    if (!m_owner || !m_owner->IsWardOpen())
        return;
    const tarvik::SheetLayout& l = m_layout;
    // A sheet can have more columns than days; the surplus columns keep an empty header.
    for (int d = 0; d < l.dayCount && d < l.dayColumns(); ++d) {
        CoCalendarDay* day = m_owner->GetDay(l.firstDay + d);
        COLORREF color = m_textColor;
        if (day) {
            // A colour given by the date information comes first, CLR_INVALID meaning none; only
            // then do weekdays 0 and 6 get the Sunday and Saturday colours.
            const CoDateInfo* info = day->GetDateInfo();
            if (info && info->GetColor() != CLR_INVALID)
                color = info->GetColor();
            else if (day->GetWeekday() == 0)
                color = m_sundayColor;
            else if (day->GetWeekday() == 6)
                color = m_saturdayColor;
        }
        dc.setTextColor(color);
        if (!day)
            continue;
        const int x0 = l.dayLeft(d), x1 = x0 + l.dayPitch();
        drawIn(dc, RECT{x0, l.lineTop(0), x1, l.lineMiddle(0)}, day->GetDayText(), kCentred);
        drawIn(dc, RECT{x0, l.lineMiddle(0), x1, l.lineTop(1)}, CoDate::WeekdayName(day->GetWeekday(), 0),
               kCentred);
    }
    dc.setTextColor(m_textColor);
}

void CoRosterPaper::DrawRowLabels(Dc& dc, int firstRow, int firstSerial, int pageIndex)
{
    const tarvik::SheetLayout& l = m_layout;
    dc.selectFont(Font(m_textFont));
    dc.setTextColor(m_textColor);
    const auto whole = [&l](int k, int x0, int x1) { return RECT{x0, l.lineTop(k), x1, l.lineTop(k + 1)}; };
    // A width of zero means the serial column is switched off.
    if (l.serialWidth > 0)
        drawIn(dc, whole(0, l.left, l.left + l.serialWidth), QStringLiteral("連番"), kCentred);
    for (size_t g = 0; g < l.groups.size(); ++g) {
        const int x0 = l.groupLeft(int(g));
        drawIn(dc, whole(0, x0, x0 + l.groups[g].width), l.groups[g].header, kCentred);
    }
    drawIn(dc, whole(0, l.nameLeft(), l.captionLeft()), QStringLiteral("  氏名"), kLeft);
    (void)firstRow;
    const std::vector<int> shown = PageRows(pageIndex);
    // Only named rows use up a number: starting at 5, a name, a blank row and another name print
    // 5, nothing and 6.
    int serial = firstSerial;
    for (int k = 1; k <= l.rowsPerPage; ++k) {
        const size_t at = size_t(k - 1);
        if (at < shown.size()) {
            const int r = shown[at];
            const CoPrtStaff* row = m_rows->at(r);
            if (!row->Name.isEmpty()) {
                if (l.serialWidth > 0)
                    drawIn(dc, whole(k, l.left, l.left + l.serialWidth), QString::number(serial), kCentred);
                for (size_t g = 0; g < l.groups.size(); ++g) {
                    const auto& texts = l.groups[g].texts;
                    // The group texts are indexed by the row's place in the whole list, not by its
                    // line on the page.
                    if (size_t(r) < texts.size()) {
                        const int x0 = l.groupLeft(int(g));
                        drawIn(dc, whole(k, x0, x0 + l.groups[g].width), texts[size_t(r)], kCentred);
                    }
                }
                const QString name = nameText(row->Name);
                // Fitted for this name alone; the text font is selected again below, or the
                // captions and the next row would inherit the smaller size.
                dc.selectFont(Font(nameFont(dc, name)));
                drawIn(dc, whole(k, l.nameLeft(), l.captionLeft()), name, kLeft);
                dc.selectFont(Font(m_textFont));
                ++serial;
            }
        }
        // The planned and actual captions stand on every line of the page, including blank rows
        // and lines past the last row.
        drawIn(dc, RECT{l.captionLeft(), l.lineTop(k), l.daysLeft(), l.lineMiddle(k)}, m_wording->UperName,
               kCentred);
        drawIn(dc, RECT{l.captionLeft(), l.lineMiddle(k), l.daysLeft(), l.lineTop(k + 1)},
               m_wording->DownName, kCentred);
    }
}

void CoRosterPaper::DrawDutyCells(Dc& dc, int firstRow, int pageIndex)
{
    CoScheduleInterface* service = m_owner;
    if (!service || !service->IsWardOpen())
        return;
    (void)firstRow;
    const tarvik::SheetLayout& l = m_layout;
    const std::vector<int> shown = PageRows(pageIndex);
    std::vector<int> positions;
    for (const int r : shown) {
        const CoPrtStaff* row = m_rows->at(r);
        // Looked up once per row rather than once per day. The list stays parallel to `shown`,
        // with -1 holding the place of a blank row so that later rows keep their lines.
        positions.push_back(row->Name.isEmpty() ? -1 : service->GetStaffPosition(row->GetID()));
    }
    using Half = tarvik::SheetLayout::Half;
    for (int d = 0; d < l.dayCount && d < l.dayColumns(); ++d) {
        for (size_t k = 0; k < shown.size(); ++k) {
            if (positions[k] < 0)
                continue;
            const CoRosterCell* cell = service->GetCell(l.firstDay + d, positions[k]);
            // A day on which the member does not belong to the ward stays blank in both halves.
            if (!cell || cell->GetNonMember())
                continue;
            const int planned = cell->GetDuty(), actual = cell->GetActual();
            DrawSymbolCell(dc, planned, l.symbolBox(d, int(k) + 1, Half::Planned));
            DrawSymbolCell(dc, actual, l.symbolBox(d, int(k) + 1, Half::Actual));
        }
    }
    // Each symbol leaves its own font and colour selected, so both are put back for the sums.
    dc.setTextColor(m_textColor);
    dc.selectFont(Font(m_textFont));
}

void CoRosterPaper::DrawSymbolCell(Dc& dc, int dutyId, RECT rect)
{
    const auto* symbol = static_cast<const CoPrtSymbol*>(m_symbols->GetByID(dutyId));
    // A duty without an entry among the symbols leaves its half empty, without background.
    if (!symbol)
        return;
    const int width = rect.right - rect.left;
    const SymbolLook& look = symbolLook(dc, *symbol);
    dc.setTextColor(symbol->m_rgbText);
    dc.selectFont(look.font);
    if (symbol->SymType == CoPrtSymbol::FrameText) {
        // The frame hugs the text and is centred in the half: a cell 40 × 30 with text 24 × 20 is
        // inset by 8 and 5. The inset is not negative when the look was fitted to the same cell
        // size.
        const int dx = (width - look.text.cx) / 2, dy = (rect.bottom - rect.top - look.text.cy) / 2;
        rect = RECT{rect.left + dx, rect.top + dy, rect.right - dx, rect.bottom - dy};
        dc.fillRect(rect, symbol->m_rgbBack);
        const Pen previousPen = dc.selectPen(Pen(PS_SOLID, mulDiv(1, m_dpi, 288), m_lineColor));
        // With the null brush the rectangle draws only its outline and keeps the background filled
        // just before.
        const Brush previousBrush = dc.selectBrush(Brush::null());
        dc.rectangle(rect.left, rect.top, rect.right, rect.bottom);
        dc.selectBrush(previousBrush);
        dc.selectPen(previousPen);
    } else {
        dc.fillRect(rect, symbol->m_rgbBack);
    }
    drawIn(dc, rect, symbol->Symbol, kCentred);
}

void CoRosterPaper::DrawSumEntries(Dc& dc, const std::vector<SumEntry>& entries)
{
    const tarvik::SheetLayout& l = m_layout;
    dc.selectFont(Font(m_textFont));
    dc.setTextColor(m_textColor);
    for (const SumEntry& entry : entries) {
        int x0 = 0, x1 = 0;
        switch (entry.place) {
        case Place::StaffSum:
            // An entry for a column that was not measured is left out rather than read past the
            // widths.
            if (entry.column >= int(l.staffSumWidths.size()))
                continue;
            x0 = l.staffSumLeft(entry.column);
            x1 = x0 + l.staffSumWidths[size_t(entry.column)];
            break;
        case Place::Day:
            x0 = l.dayLeft(entry.column);
            x1 = x0 + l.dayPitch();
            break;
        case Place::Name:
            x0 = l.nameLeft();
            x1 = l.captionLeft();
            break;
        }
        // Upper ends at the line's middle, Lower starts there, and Whole runs from one line top to
        // the next.
        const int y0 = entry.half == Half::Lower ? l.lineMiddle(entry.line) : l.lineTop(entry.line);
        const int y1 = entry.half == Half::Upper ? l.lineMiddle(entry.line) : l.lineTop(entry.line + 1);
        // Texts in the name column are set right, the others centred.
        drawIn(dc, RECT{x0, y0, x1, y1}, entry.text, entry.place == Place::Name ? kRight : kCentred);
    }
}

void CoRosterPaper::DrawGrid(Dc& dc)
{
    const tarvik::SheetLayout& l = m_layout;
    const int penWidth = l.lineWidth;
    const int h = penWidth / 2;
    const int x0 = l.left + h, x1 = l.right - h;
    const int y0 = l.gridTop() + h;
    // The header counts as a line, so 20 rows at a pitch of 30 give a grid 630 high.
    const int yb = l.gridTop() + (l.rowsPerPage + 1) * l.rowPitch() - h;
    const int P = l.rowPitch();

    // The dash length follows the resolution: 20 at 600 dpi. At 96 dpi it rounds to 0, so at least
    // 1 is used below. Flat caps keep the dashes from growing into the gaps.
    const int dash = 10 * mulDiv(1, m_dpi, 288);
    const Pen dashed = Pen::extended(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, l.dashWidth, m_lineColor,
                                     {DWORD(std::max(1, dash)), DWORD(std::max(1, dash))});
    const Pen previous = dc.selectPen(dashed);
    for (int k = 1; k <= l.rowsPerPage; ++k)
        line(dc, l.captionLeft(), l.dashY(k), x1, l.dashY(k));
    // In the header only the day columns are split, into day and weekday; the row lines above run
    // on through the staff sums to the right edge.
    line(dc, l.daysLeft(), l.dashY(0), l.dayLeft(l.dayColumns()), l.dashY(0));

    dc.selectPen(Pen(PS_SOLID, penWidth, m_lineColor));
    const auto vertical = [&](int x) { line(dc, x, y0, x, yb); };
    vertical(x0);
    vertical(l.left + l.serialWidth);
    // Draws each group's right edge, since its left edge is already there from the column before.
    for (size_t g = 0; g < l.groups.size(); ++g)
        vertical(l.groupLeft(int(g) + 1));
    vertical(l.nameLeft());
    vertical(l.captionLeft());
    // One line more than there are columns, to close the last day on the right. The staff sums
    // then start at column 1, separating only the columns among themselves.
    for (int d = 0; d <= l.dayColumns(); ++d)
        vertical(l.dayLeft(d));
    for (size_t c = 1; c < l.staffSumWidths.size(); ++c)
        vertical(l.staffSumLeft(int(c)));
    vertical(x1);
    // Twenty rows need 22 lines, as the header adds a band and the bottom edge closes the last
    // one.
    for (int k = 0; k <= l.rowsPerPage + 1; ++k)
        line(dc, x0, y0 + k * P, x1, y0 + k * P);
    dc.selectPen(previous);
}

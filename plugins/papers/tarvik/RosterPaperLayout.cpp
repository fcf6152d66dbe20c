// The roster sheet measured at 10 points and scaled into the printable rectangle.
#include "plugins/papers/tarvik/RosterPaper.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoRosterCell.h"
#include "platform/graphics/Dc.h"
#include "platform/printing/PrinterDc.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

using namespace plat;

namespace {

int widthOf(Dc& dc, const QString& text)
{
    return dc.textExtent(text).cx;
}

int heightOf(Dc& dc, const QString& text)
{
    return dc.textExtent(text).cy;
}

// The sample for one day column: its width is the narrowest a day column is measured at, and its
// height is the text height of both lines in a row.
const QString kPair = QStringLiteral("＿＿");

} // namespace

// Converts a vertical length only. The point goes through the same mapping as the margins with x
// at 0, so the result is in the device units of this DC.
int CoRosterPaper::marginToDeviceY(Dc& dc, int units) const
{
    POINT p{0, units};
    MarginToDevice(&dc, &p);
    return p.y;
}

// m_geometry must already hold the printable rectangle of this DC, and m_layout its day range,
// groups and row counts. The steps build on each other: the natural widths are taken in the
// selected 10-point font, FitLayout() scales them in place, and SizeFonts() comes last so that it
// sees the scaled layout.
void CoRosterPaper::MeasurePage(Dc& dc)
{
    m_dpi = GetDeviceCaps(&dc, LOGPIXELSY);
    if (m_dpi <= 0)
        m_dpi = 96;
    // The sheet is measured at 10 points.
    LogFont tenPoints = m_templateFont;
    // A negative height asks for the character height without the internal leading. At 600 dpi, 10
    // * 600 / 72 is 83.3, so lfHeight becomes -83.
    tenPoints.lfHeight = -int(std::lround(10.0 * m_dpi / 72));
    dc.selectFont(Font(tenPoints));
    const SIZE pair = dc.textExtent(kPair);
    m_tenPointPair = pair.cx;
    m_tenPointPairHeight = pair.cy;
    // Looks worked out for an earlier resolution or column width must not be reused after the
    // layout changes.
    m_symbolCache.clear();
    // The grid's pens: half a point, and a quarter point for the dashed lines.
    m_layout.lineWidth = std::max(1, int(std::lround(m_dpi / 144.0)));
    // At 600 dpi the solid pen is 4 units wide and the dashed one 2. At 96 dpi the dashed width
    // rounds to 0, and the lower bound of 1 keeps it a real width.
    m_layout.dashWidth = std::max(1, int(std::lround(m_dpi / 288.0)));
    MeasureLayout(dc);
    FitLayout();
    SizeFonts(dc, m_dpi);
}

// Tries layouts on this DC by running MeasurePage() again and again with other staff counts or
// name widths. It borrows m_layout, m_geometry and StaffChars for the trials and puts all three
// back before returning.
tarvik::RowFit CoRosterPaper::FitRows(Dc& dc)
{
    const tarvik::SheetLayout prepared = m_layout;
    const Geometry job = m_geometry;
    m_geometry = GeometryOn(&dc);
    const int dpi = GetDeviceCaps(&dc, LOGPIXELSY);
    // The height of a staff row with `staffs` a page, in hundredths of a millimetre.
    const auto rowHeight = [&](int staffs) {
        // Each trial starts from the prepared layout, because MeasurePage() overwrites the sizes
        // in place.
        m_layout = prepared;
        m_layout.pageStaffs = staffs;
        // The day sums stand under the staff on the same page, so their rows share its height: 30
        // staff and 3 sums make 33 rows.
        m_layout.rowsPerPage = staffs + m_layout.daySumRows;
        MeasurePage(dc);
        // An inch is 2540 hundredths of a millimetre, so a pitch of 100 units at 600 dpi gives
        // 423, or 4.23 mm. The product is formed in 64 bits, and the division cuts down, never up.
        return dpi > 0 ? int(std::int64_t(m_layout.rowPitch()) * 2540 / dpi) : 0;
    };
    tarvik::RowFit fit;
    fit.pageStaffs = prepared.pageStaffs;
    // This call also leaves the layout with the wanted staff count in m_layout, which
    // measureTexts() below reads.
    fit.rowHeight = rowHeight(fit.pageStaffs);
    fit.landscape = GetDeviceCaps(&dc, PHYSICALWIDTH) > GetDeviceCaps(&dc, PHYSICALHEIGHT);
    // Margins at the least one are as small as the settings keep them.
    fit.marginsToSpare = m_margins.top > tarvik::kLeastMargin || m_margins.bottom > tarvik::kLeastMargin;
    measureTexts(dc, fit);
    // Widening helps only a name that was set smaller to fit its column. A name already at the
    // normal text size would stay as small.
    if (!fit.namesReadable() && fit.nameShrunk) {
        // A wider name column takes width from the days: the least width that prints every
        // name and symbol readable is searched, one character at a time.
        const int chars = m_wording->StaffChars;
        for (int wider = chars + 1; wider <= tarvik::kMostStaffChars && !fit.leastStaffChars; ++wider) {
            m_wording->StaffChars = wider;
            // Called for its side effect: the page is laid out again with the wider name column.
            // The row height itself is not needed here.
            rowHeight(fit.pageStaffs);
            tarvik::RowFit trial;
            measureTexts(dc, trial);
            if (trial.namesReadable() && trial.symbolsReadable())
                fit.leastStaffChars = wider;
        }
        // Must be back before the search below, whose layouts read it again.
        m_wording->StaffChars = chars;
    }
    if (fit.rowsReadable()) {
        fit.mostPageStaffs = fit.pageStaffs;
    } else {
        // Fewer staff a page never make a row lower: the most that can be read is searched.
        int low = 1, high = fit.pageStaffs - 1;
        // A binary search over 1 to pageStaffs - 1, as pageStaffs itself has just failed. With 40
        // staff the first trial is 20; if its rows are high enough the search goes on in 21 to 39,
        // otherwise in 1 to 19. When even one staff a page is too low, mostPageStaffs is not set.
        while (low <= high) {
            const int middle = (low + high) / 2;
            if (rowHeight(middle) >= tarvik::kLowestRow) {
                fit.mostPageStaffs = middle;
                low = middle + 1;
            } else {
                high = middle - 1;
            }
        }
    }
    m_layout = prepared;
    m_geometry = job;
    return fit;
}

// Finds the smallest name, symbol and footer line of the sheet as now laid out, so MeasurePage()
// must have run on the same DC. A height of 0 means that none has been found yet, and on a tie the
// first one found is kept.
void CoRosterPaper::measureTexts(Dc& dc, tarvik::RowFit& fit)
{
    const auto hundredths = [this](int deviceUnits) { return int(std::int64_t(deviceUnits) * 2540 / m_dpi); };
    fit.leftMargin = m_margins.left;
    fit.rightMargin = m_margins.right;
    fit.staffChars = m_wording->StaffChars;
    fit.groupColumns = int(m_layout.groups.size());
    fit.staffSums = int(m_layout.staffSumWidths.size());
    fit.nameHeight = fit.symbolHeight = 0;
    std::set<int> duties;
    CoScheduleInterface* service = m_owner;
    // The sheet can have more day columns than the range has days; columns past the last day have
    // no cells to look up.
    const int days = std::min(m_layout.dayCount, m_layout.dayColumns());
    for (int r = 0; r < m_rows->GetCount(); ++r) {
        const CoPrtStaff* row = m_rows->at(r);
        if (row->Name.isEmpty())
            continue;
        const LogFont font = nameFont(dc, nameText(row->Name));
        const int height = hundredths(std::abs(font.lfHeight));
        if (fit.nameHeight == 0 || height < fit.nameHeight) {
            fit.nameHeight = height;
            fit.name = row->Name;
            fit.nameShrunk = font.lfHeight != m_textFont.lfHeight;
        }
        // Without an open ward the position is -1, which skips the day loop; the name has been
        // measured all the same.
        const int position = service && service->IsWardOpen() ? service->GetStaffPosition(row->GetID()) : -1;
        for (int d = 0; position >= 0 && d < days; ++d) {
            const CoRosterCell* cell = service->GetCell(m_layout.firstDay + d, position);
            if (cell && !cell->GetNonMember()) {
                // Plan and actual are both printed, so both are collected. The set lets a duty
                // that fills many cells be measured once.
                duties.insert(cell->GetDuty());
                duties.insert(cell->GetActual());
            }
        }
    }
    fit.footerHeight = 0;
    // The upper line is looked at first, so footerLower is set only when the lower line is
    // strictly smaller or is the only one filled in.
    for (const QString* line : {&m_wording->FootUpName, &m_wording->FootDnName}) {
        if (line->isEmpty())
            continue;
        const int height = hundredths(std::abs(footerFont(dc, *line).lfHeight));
        if (fit.footerHeight == 0 || height < fit.footerHeight) {
            fit.footerHeight = height;
            fit.footerLower = line == &m_wording->FootDnName;
        }
    }
    // Only the symbols the sheet prints: a duty nobody has this month holds nothing up.
    for (const int duty : duties) {
        const auto* symbol = static_cast<const CoPrtSymbol*>(m_symbols->GetByID(duty));
        if (!symbol || symbol->Symbol.trimmed().isEmpty())
            continue;
        const SymbolLook& look = symbolLook(dc, *symbol);
        const int height = hundredths(look.height);
        if (fit.symbolHeight == 0 || height < fit.symbolHeight) {
            fit.symbolHeight = height;
            fit.symbol = symbol->Symbol;
            fit.symbolShrunk = look.shrunk;
        }
    }
}

// Runs the trials on a DC made for the given printer settings, without a print job. The result is
// empty when no such DC can be had, which callers must tell apart from a fit that is unreadable.
std::optional<tarvik::RowFit> CoRosterPaper::FitRowsOnPrinter(CoRosterPaper& measured, HGLOBAL mode,
                                                              HGLOBAL names)
{
    HDC dc = createPreviewDc(mode, names);
    if (!dc)
        return std::nullopt;
    const tarvik::RowFit fit = measured.FitRows(*dc);
    DeleteDC(dc);
    return fit;
}

// Takes the natural sizes in whatever font is selected in the DC. The gaps are set first because
// the column widths include them, and the totals come last because they add up what the helpers
// have stored.
void CoRosterPaper::MeasureLayout(Dc& dc)
{
    tarvik::SheetLayout& l = m_layout;
    l.columnGap = 2;
    l.rowGap = 2;
    l.lineGap = 1;
    l.dayWidth = widthOf(dc, kPair);
    // The day sums are printed in the day columns, so these must also hold the widest half-day or
    // time figure.
    for (const CoPrtStaffSum* sum : sumsInUse(*m_daySums)) {
        if (sum->HarfDay)
            l.dayWidth = std::max(l.dayWidth, widthOf(dc, QStringLiteral("000.0")));
        if (sum->addsTime())
            l.dayWidth = std::max(l.dayWidth, widthOf(dc, QStringLiteral("000:00")));
    }
    l.textHeight = heightOf(dc, kPair);
    // Each row holds two lines of text, an upper and a lower half, with the line gap between them.
    l.rowHeight = l.lineGap + 2 * l.textHeight;
    POINT seal{2000, 2000};
    MarginToDevice(&dc, &seal);
    l.sealBoxWidth = seal.x;
    l.sealBoxHeight = seal.y;
    // The seal box, its caption and the band gap are lengths on paper. ScaleLayout() leaves them
    // alone, and FitLayout() takes the band off the height before it works out the factor.
    l.sealCaptionHeight = marginToDeviceY(dc, 500);
    l.bandGap = marginToDeviceY(dc, 100);
    MeasureLeftColumns(dc);
    MeasureNameAndGroups(dc);
    MeasureStaffSums(dc);
    l.daysWidth = l.dayColumns() * l.dayPitch();
    l.sheetWidth =
        l.captionWidth + l.staffSumsWidth + l.groupsWidth + l.nameWidth + l.serialWidth + l.daysWidth;
    l.sheetHeight = l.rowPitch() * (l.rowsPerPage + 1) + l.footerHeight;
}

void CoRosterPaper::MeasureLeftColumns(Dc& dc)
{
    tarvik::SheetLayout& l = m_layout;
    const CoPrtWording& w = *m_wording;
    // Wide enough for both the heading and the highest serial number, which is the row count. A
    // width of 0 takes the column out of the sums.
    l.serialWidth = w.PrtNumber ? std::max(l.columnGap + widthOf(dc, QString::number(m_rows->GetCount())),
                                           l.columnGap + widthOf(dc, QStringLiteral(" 連番")))
                                : 0;
    l.captionWidth = std::max(widthOf(dc, QStringLiteral("_") + w.UperName),
                              widthOf(dc, QStringLiteral("_") + w.DownName)) +
                     l.columnGap;
    // Room for one upper footer line and two lines of the lower footer's height, below a row gap.
    l.footerHeight = l.rowGap + 2 * heightOf(dc, w.FootDnName) + heightOf(dc, w.FootUpName);
}

// The name width measured here only weighs in the scale factor. The printed column is what
// ScaleLayout() has left over after the other columns.
void CoRosterPaper::MeasureNameAndGroups(Dc& dc)
{
    tarvik::SheetLayout& l = m_layout;
    l.nameWidth = l.columnGap + widthOf(dc, QString(std::max(0, m_wording->StaffChars), u'＿'));
    l.groupsWidth = 0;
    for (tarvik::GroupColumn& column : l.groups) {
        column.width = l.columnGap + widthOf(dc, QStringLiteral("_") + column.header);
        for (const QString& text : column.texts)
            column.width = std::max(column.width, l.columnGap + widthOf(dc, QStringLiteral("_") + text));
        l.groupsWidth += column.width;
    }
}

// The widths are stored in the order of sumsInUse(), the same order StaffSumEntries() numbers its
// columns by. The list is emptied first because the page may be measured many times.
void CoRosterPaper::MeasureStaffSums(Dc& dc)
{
    tarvik::SheetLayout& l = m_layout;
    l.staffSumWidths.clear();
    l.staffSumsWidth = 0;
    for (const CoPrtStaffSum* sum : sumsInUse(*m_staffSums)) {
        int width = std::max(widthOf(dc, QStringLiteral("＿＿＿")), widthOf(dc, sum->Name));
        if (sum->HarfDay)
            width = std::max(width, widthOf(dc, QStringLiteral("000.0")));
        if (sum->addsTime())
            width = std::max(width, widthOf(dc, QStringLiteral("000:00")));
        width += l.columnGap;
        l.staffSumWidths.push_back(width);
        l.staffSumsWidth += width;
    }
}

// Works out how far the natural sheet must stretch or shrink in each direction. A sheet 4000 units
// wide on a printable width of 4800 gets a factor of 1.2. A sheet without width or height keeps a
// factor of 1.
void CoRosterPaper::FitLayout()
{
    tarvik::SheetLayout& l = m_layout;
    l.left = m_geometry.left;
    l.top = m_geometry.top;
    l.right = m_geometry.right;
    l.bottom = m_geometry.bottom;
    const double fx = l.sheetWidth > 0 ? double(m_geometry.width) / l.sheetWidth : 1.0;
    // The heading band and its gap stand above the grid, so the sheet gets what is left of them.
    const double fy =
        l.sheetHeight > 0 ? double(m_geometry.height - l.bandGap - l.sealBoxHeight) / l.sheetHeight : 1.0;
    l.widthFactor = fx;
    l.heightFactor = fy;
    // Kept now, since ScaleLayout() overwrites sheetHeight. The smaller factor must also be set
    // before that call, which uses it for the footer.
    l.naturalSheetHeight = l.sheetHeight;
    l.smallerFactor = fx < fy ? fx : fy;
    ScaleLayout(fx, fy);
}

// Scales the measured sizes in place, so it may run only once after each MeasureLayout(). Every
// size is cut to whole units, and the totals are added up again from the cut parts so that they
// agree with the columns as drawn.
void CoRosterPaper::ScaleLayout(double fx, double fy)
{
    tarvik::SheetLayout& l = m_layout;
    const auto byX = [fx](int v) { return int(v * fx); };
    const auto byY = [fy](int v) { return int(v * fy); };
    l.columnGap = byX(l.columnGap);
    l.dayWidth = byX(l.dayWidth);
    l.serialWidth = byX(l.serialWidth);
    l.captionWidth = byX(l.captionWidth);
    l.groupsWidth = 0;
    for (tarvik::GroupColumn& column : l.groups) {
        column.width = byX(column.width);
        l.groupsWidth += column.width;
    }
    l.staffSumsWidth = 0;
    for (int& width : l.staffSumWidths) {
        width = byX(width);
        l.staffSumsWidth += width;
    }
    l.rowGap = byY(l.rowGap);
    l.lineGap = byY(l.lineGap);
    l.textHeight = byY(l.textHeight);
    l.footerHeight = int(l.footerHeight * l.smallerFactor);
    // Rebuilt from its scaled parts; scaling the old height directly could differ from two text
    // lines and a gap by a unit or so.
    l.rowHeight = l.lineGap + 2 * l.textHeight;
    l.daysWidth = l.dayColumns() * l.dayPitch();
    // The name column takes up what cutting has lost elsewhere. A day width of 33 at 1.2 is 39
    // instead of 39.6, and over 31 days those 18 units go to the names, so the grid ends exactly
    // at the right edge.
    l.nameWidth =
        (l.right - l.left) - l.serialWidth - l.daysWidth - l.staffSumsWidth - l.groupsWidth - l.captionWidth;
    l.sheetWidth = l.right - l.left;
    l.sheetHeight = l.footerHeight + l.rowPitch() * (l.rowsPerPage + 1);
}

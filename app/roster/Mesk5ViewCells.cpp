// The roster view's look and cells: colours and fonts from the display options, the strip of
// pre-drawn duty symbols and violation marks, the roster cells and the order of one draw.
#include "app/roster/CoTotals.h"
#include "app/roster/Mesk5Doc.h"
#include "app/roster/Mesk5View.h"
#include "app/roster/Options.h"
#include "core/interfaces/CoRequestSetInterface.h"
#include "core/model/CoCalendarDay.h"
#include "core/model/CoDateInfo.h"
#include "core/model/CoDuty.h"
#include "core/model/CoRosterCell.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/Input.h"

#include <QImage>

#include <algorithm>

using namespace plat;

namespace {

constexpr COLORREF kLevelColours[5] = {RGB(255, 51, 0), RGB(255, 204, 51), RGB(204, 255, 204),
                                       RGB(191, 191, 191), RGB(245, 245, 255)};
constexpr COLORREF kCellNoColour = 0xFFFFFFFF;
// The black square at a cell's top-left corner that marks a staff member's wish.
constexpr int kWishMark = 5;

} // namespace

COLORREF CMesk5View::lit(COLORREF c, bool highlight) const
{
    return highlight ? BlendColor(c, m_crCross, m_nBlendAlpha) : c;
}

void CMesk5View::takeColours()
{
    const ColorSet* set = m_pOptions ? m_pOptions->GetColorSet() : nullptr;
    if (!set)
        return;
    m_crText = set->GetColor(ColorSet::Text);
    m_crBack = set->GetColor(ColorSet::Back);
    m_crSunday = set->GetColor(ColorSet::Sunday);
    m_crSaturday = set->GetColor(ColorSet::Saturday);
    m_crCross = set->GetColor(ColorSet::Cross);
    m_crSelect = set->GetColor(ColorSet::Select);
    m_crLine = set->GetColor(ColorSet::Line);
    m_crVertLine = set->GetColor(ColorSet::VertLine);
    m_crHorzLine = set->GetColor(ColorSet::HorzLine);
    m_crTwoVertLine = set->GetColor(ColorSet::TwoVertLine);
    m_crTwoHorzLine = set->GetColor(ColorSet::TwoHorzLine);
    m_crTwoLine = set->GetColor(ColorSet::TwoLine);
    m_crSumLine = set->GetColor(ColorSet::SumLine);
    m_crSumMove = set->GetColor(ColorSet::SumMove);
    m_crRangeBack = set->GetColor(ColorSet::RangeBack);
    m_crRangeWindow = set->GetColor(ColorSet::RangeWindow);
    m_crBlank = set->GetColor(ColorSet::Blank);
    m_crNowhere = set->GetColor(ColorSet::Nowhere);
    m_crFourWeekLine = set->GetColor(ColorSet::FourWeekLine);
    m_crPlanBack = set->GetColor(ColorSet::PlanBack);
    m_crActualBack = set->GetColor(ColorSet::ActualBack);
    CoScheduleInterface* service = schedule();
    // -1: the blank duty's own backs, so that empty cells look like it.
    CoDuties* duties = nullptr;
    CoDuty* first = nullptr;
    if (service && service->GetDuties(&duties, 0) && duties && duties->GetCount() > 0)
        first = static_cast<CoDuty*>(duties->GetItem(0));
    if (m_crPlanBack == kCellNoColour)
        m_crPlanBack = first ? first->GetBackColor(0) : RGB(255, 255, 255);
    if (m_crActualBack == kCellNoColour)
        m_crActualBack = first ? first->GetBackColor(2) : RGB(255, 255, 255);
    if (service) {
        service->SetDayColor(0, m_crSunday);
        service->SetDayColor(1, m_crSaturday);
        service->SetDayColor(2, m_crText);
    }
    LogFont text, number;
    set->GetTextFont(&text);
    set->GetNumberFont(&number);
    if (!(text == m_lfText)) {
        m_lfText = text;
        m_fontText = Font(m_lfText);
        BuildDutyStrip();
    }
    number.lfHeight = m_lfText.lfHeight;
    if (!(number == m_lfNumber)) {
        m_lfNumber = number;
        m_fontNumber = Font(m_lfNumber);
    }
}

void CMesk5View::BuildDutyStrip()
{
    CoScheduleInterface* service = schedule();
    CoDuties* duties = nullptr;
    if (!service || !service->IsWardOpen() || !service->GetDuties(&duties, 0))
        duties = nullptr;
    {
        Dc measure;
        measure.selectFont(m_fontText);
        const SIZE size = measure.textExtent(QStringLiteral("22"));
        m_nSymbolWidth = std::max(1, int(size.cx));
        m_nSymbolHeight = std::max(1, int(size.cy));
    }
    m_nColumnWidth = m_nSymbolWidth;
    m_nRowHeight = m_bTwoLine ? 2 * m_nSymbolHeight + m_nTwoLineGap : m_nSymbolHeight;
    const int w = m_nSymbolWidth, h = m_nSymbolHeight;
    const int count = duties ? duties->GetCount() : 0;
    m_bmpStrip = Bitmap(std::max(count + 1, 5) * w, 7 * h);
    m_stripDc.selectBitmap(m_bmpStrip);
    m_mapStripColumn.clear();
    const auto drawColumn = [&](const CoDuty* duty, int k) {
        for (int style = 0; style < 3; ++style) {
            const RECT plain{k * w, style * h, (k + 1) * w, (style + 1) * h};
            const RECT mixed{k * w, (style + 3) * h, (k + 1) * w, (style + 4) * h};
            duty->Draw(&m_stripDc, &plain, style);
            duty->Draw2(&m_stripDc, &mixed, style, m_crCross, m_nBlendAlpha);
        }
    };
    for (int k = 0; k < count; ++k) {
        auto* duty = static_cast<CoDuty*>(duties->GetItem(k));
        m_mapStripColumn[duty->GetID()] = k;
        drawColumn(duty, k);
    }
    if (duties)
        if (auto* unknown = static_cast<CoDuty*>(duties->GetByID(2))) {
            m_mapStripColumn[2] = count;
            drawColumn(unknown, count);
        }
    // Violation marks: a thick grey cross with a core in the level's colour, on black.
    for (int level = 0; level < 5; ++level) {
        const RECT box{level * w, 6 * h, (level + 1) * w, 7 * h};
        const int save = m_stripDc.save();
        m_stripDc.intersectClipRect(box.left, box.top, box.right, box.bottom);
        m_stripDc.fillRect(box, RGB(0, 0, 0));
        const auto cross = [&](int from, int to) {
            for (int i = from; i <= to; ++i) {
                m_stripDc.moveTo(box.left + i, box.top);
                m_stripDc.lineTo(box.right + i, box.bottom);
                m_stripDc.moveTo(box.left + i, box.bottom - 1);
                m_stripDc.lineTo(box.right + i, box.top - 1);
            }
        };
        m_stripDc.selectPen(Pen(PS_SOLID, 1, RGB(127, 127, 127)));
        cross(-3, 3);
        m_stripDc.intersectClipRect(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1);
        m_stripDc.selectPen(Pen(PS_SOLID, 1, kLevelColours[level]));
        cross(-1, 1);
        m_stripDc.restore(save);
    }
    // The mask is white where the marks' boxes are black, so a masked copy keeps the cell there.
    m_bmpMask = Bitmap(5 * w, h, 1);
    QImage& mask = m_bmpMask.image();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 5 * w; ++x)
            mask.setPixel(
                x, y, m_bmpStrip.pixel(x, 6 * h + y) == RGB(0, 0, 0) ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    publishMinimumSize(7 * w + 4 * m_nColumnWidth + 4, 2 * (h + 2 * m_nRowHeight + 2));
}

bool CMesk5View::marksHidden() const
{
    return (GetKeyState(VK_ESCAPE) & 0x8000) || !m_pOptions || !m_pOptions->WarningView;
}

bool CMesk5View::levelShown(int level) const
{
    if (level < 0 || level > 4)
        return false;
    if (level == 3)
        return m_pOptions && m_pOptions->WarningPermit;
    if (level == 4)
        return m_pOptions && m_pOptions->WarningHint;
    return true;
}

void CMesk5View::copyMark(HDC dc, int level, int x, int y)
{
    if (!levelShown(level))
        return;
    dc->maskBlt(x, y, m_nSymbolWidth, m_nSymbolHeight, &m_stripDc, level * m_nSymbolWidth,
                6 * m_nSymbolHeight, m_bmpMask, level * m_nSymbolWidth, 0, MAKEROP4(DSTCOPY, SRCCOPY));
}

void CMesk5View::DrawCells(HDC dc)
{
    const int save = dc->save();
    dc->intersectClipRect(m_nNameWidth, m_nHeaderHeight, m_nSplitX, m_nSplitY);
    RECT clip{};
    dc->clipBox(&clip);
    const int L = m_nLineWidth, P = L + m_nColumnWidth, Q = L + m_nRowHeight;
    const int days = scrollPos(2), rows = scrollPos(1);
    for (int a = 0; a < m_nDrawColumns; ++a) {
        const int x = m_nNameWidth + L + a * P;
        if (x >= clip.right || x + m_nColumnWidth <= clip.left)
            continue;
        for (int d = 0; d < m_nDrawRows && d + rows < m_nRows; ++d)
            DrawCell(dc, a, d, true);
    }
    CoScheduleInterface* service = schedule();
    const auto columnLine = [&](int a, bool frameOnly) {
        const int c = a + days;
        CoCalendarDay* day = service->GetDay(c);
        COLORREF colour = m_bTwoLine ? m_crTwoVertLine : m_crVertLine;
        bool frame = true;
        if (a == 0)
            colour = m_crLine;
        else if (day && day->IsFourWeekStart())
            colour = m_crFourWeekLine;
        else if (day && day->IsPeriodStart())
            colour = m_crLine;
        else
            frame = false;
        if (frameOnly && !frame)
            return;
        const int x = m_nNameWidth + a * P;
        dc->fillRect(RECT{x, L + m_nHeaderHeight, x + L, m_nSplitY}, colour);
    };
    for (int a = 0; a < m_nDrawColumns && a + days < m_nColumns; ++a)
        columnLine(a, false);
    for (int d = 0; d < m_nDrawRows && d + rows < m_nRows; ++d) {
        const int y = m_nHeaderHeight + d * Q;
        dc->fillRect(RECT{m_nNameWidth, y, m_nSplitX, y + L},
                     d == 0 ? m_crLine : (m_bTwoLine ? m_crTwoHorzLine : m_crHorzLine));
        if (m_bTwoLine) {
            const int gap = y + L + m_nSymbolHeight;
            dc->fillRect(RECT{m_nNameWidth, gap, m_nSplitX, gap + m_nTwoLineGap}, m_crTwoLine);
        }
    }
    if (m_nDrawRows > 0) {
        const int y = m_nHeaderHeight + std::min(m_nDrawRows, m_nRows - rows) * Q;
        dc->fillRect(RECT{m_nNameWidth, y, m_nSplitX, y + L}, m_bTwoLine ? m_crTwoHorzLine : m_crHorzLine);
    }
    for (int a = 0; a < m_nDrawColumns && a + days < m_nColumns; ++a)
        columnLine(a, true);
    dc->restore(save);
}

void CMesk5View::DrawCell(HDC dc, int a, int d, bool highlightAllowed)
{
    CoScheduleInterface* service = schedule();
    CMesk5Doc* doc = GetDocument();
    if (!wardOpen())
        return;
    const bool hidden = marksHidden();
    const bool highlight = highlightAllowed && m_nDragMode == 0 && (a == m_nHoverColumn || d == m_nHoverRow);
    const int c = a + scrollPos(2), r = d + scrollPos(1);
    if (c < 0 || c >= m_nColumns || r < 0 || r >= m_nRows)
        return;
    const int L = m_nLineWidth;
    const int x = m_nNameWidth + L + a * (L + m_nColumnWidth);
    const int y = m_nHeaderHeight + L + d * (L + m_nRowHeight);
    if (!dc->rectVisible(RECT{x, y, x + m_nColumnWidth, y + m_nRowHeight}))
        return;
    const RosterRow& row = m_rows[std::size_t(r)];
    CoRosterCell* cell = service->GetCell(c, row.position);
    if (!cell)
        return;
    const CoDateInfo* info = cell->GetDateInfo();
    const CoCalendarDay* day = cell->GetDay();
    const bool fixed = cell->GetFixed() != 0;
    const int actual = cell->GetActual();
    const int planned = cell->GetDuty();
    const bool member = cell->GetNonMember() == 0;
    const int weekday = day ? day->GetWeekday() : -1;
    const COLORREF dayColour = info ? info->GetColor() : kCellNoColour;

    const auto stripColumn = [this](int id) {
        auto it = m_mapStripColumn.find(id == 0 ? 1 : id);
        if (it == m_mapStripColumn.end())
            it = m_mapStripColumn.find(2);
        return it == m_mapStripColumn.end() ? 0 : it->second;
    };
    const auto paintBox = [&](int top, int column, int style, COLORREF memberBack) {
        const RECT box{x, top, x + m_nColumnWidth, top + m_nSymbolHeight};
        const COLORREF back = lit(member ? memberBack : m_crBlank, highlight);
        if (column == 0) {
            COLORREF hatch = kCellNoColour;
            if (dayColour != kCellNoColour)
                hatch = dayColour;
            else if (weekday == 0)
                hatch = m_crSunday;
            else if (weekday == 6)
                hatch = m_crSaturday;
            dc->fillRect(box, back);
            if (hatch != kCellNoColour) {
                dc->setBkColor(back);
                dc->setBkMode(OPAQUE);
                dc->fillRect(box, Brush::hatched(HS_BDIAGONAL, lit(hatch, highlight)));
            }
        } else if (!member) {
            dc->fillRect(box, back);
        } else {
            dc->bitBlt(box.left, box.top, m_nColumnWidth, m_nSymbolHeight, &m_stripDc,
                       column * m_nColumnWidth, (style + (highlight ? 3 : 0)) * m_nSymbolHeight, SRCCOPY);
        }
    };
    if (!m_bTwoLine && actual != 0)
        paintBox(y, stripColumn(actual), 2, m_crPlanBack);
    else
        paintBox(y, stripColumn(planned), fixed ? 1 : 0, m_crPlanBack);
    if (CoRequestSetInterface* wishes = doc ? doc->RequestWishes() : nullptr;
        member && wishes && wishes->HasWish(row.staffId, service->GetDayDate(c)))
        dc->fillRect(RECT{x, y, x + kWishMark, y + kWishMark}, lit(RGB(0, 0, 0), highlight));
    if (!hidden && doc)
        copyMark(dc, doc->m_violations.GetCellLevel(row.position, c), x, y);
    if (m_bTwoLine)
        paintBox(y + m_nSymbolHeight + m_nTwoLineGap, actual != 0 ? stripColumn(actual) : 0, 2,
                 m_crActualBack);
}

void CMesk5View::onDraw(HDC dc)
{
    Draw(dc);
}

void CMesk5View::Draw(HDC dc)
{
    if (!wardOpen())
        return;
    if (CMesk5Doc* doc = GetDocument())
        doc->FindRequestSet();
    RecalcLayout();
    const int save = dc->save();
    DrawOverview(dc);
    DrawMonthLine(dc);
    DrawDayHeaders(dc);
    DrawNameArea(dc);
    DrawCells(dc);
    DrawStaffTotalPane(dc);
    DrawDayTotalPane(dc);
    dc->restore(save);
    DrawSelectionFrame(dc);
    DrawCrossHighlight(dc, true, true, true);
    if (m_nDragMode == 2)
        DrawVSplitterLine(dc);
    else if (m_nDragMode == 3)
        DrawHSplitterLine(dc);
}

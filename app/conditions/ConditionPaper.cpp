/*
 * Prints the condition rows page by page and draws their level marks. The rows come from the
 * ConditionListRows given to SetRows; while that is null the list counts as empty. pageCount and
 * DrawPage both divide the list by rowsPerPage, so the current page number picks the rows that the
 * page count was based on.
 */
#include "app/conditions/ConditionPaper.h"

#include "app/conditions/ConditionMarkup.h"
#include "app/conditions/ConditionRow.h"
#include "core/interfaces/CoPrintContext.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoConditionSet.h"
#include "platform/graphics/Dc.h"

#include <algorithm>

using namespace plat;

namespace {

const QString kConditionPaperName = QStringLiteral("条件一覧");
constexpr UINT kConditionLine = DT_SINGLELINE | DT_NOPREFIX;

struct LevelLook
{
    COLORREF colour;
    int bars;
};
// Indexed by level, 0 to 2. A COLORREF holds red in its lowest byte, so 0x0000FF is red, 0x00F8FF
// a yellow and 0xCCFFCC a light green.
constexpr LevelLook kLevels[] = {{0x0000FF, 3}, {0x00F8FF, 2}, {0xCCFFCC, 1}};

} // namespace

CoConditionPaper::CoConditionPaper(CoScheduleInterface* owner)
    : CoListPaper(owner, kConditionPaperName, QStringLiteral("条件一覧の印刷設定"),
                  QString::fromUtf16(kPageTooShort), 4)
{
}

CoConditionPaper::~CoConditionPaper() = default;

BOOL CoConditionPaper::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    auto* copy = new CoConditionPaper(m_owner);
    copy->Assign(*this);
    *out = copy;
    return 1;
}

BOOL CoConditionPaper::CopyFrom(const CoItem* source)
{
    // A null source or another kind of item fails the cast and leaves this paper unchanged.
    auto* paper = dynamic_cast<const CoConditionPaper*>(source);
    if (!paper)
        return 0;
    Assign(*paper);
    return 1;
}

int CoConditionPaper::pageCount() const
{
    const int perPage = rowsPerPage();
    // Rounds up: 41 rows at 20 per page give (41 + 19) / 20 = 3 pages, and an empty list gives 0.
    return ((m_rows ? m_rows->rowCount() : 0) + perPage - 1) / perPage;
}

void CoConditionPaper::DrawLevelMark(Dc& dc, const RECT& row, int level)
{
    if (level < 0 || level > 2)
        return;
    const LevelLook& look = kLevels[level];
    const int s = row.bottom - row.top - 4;
    const int saved = dc.save();
    dc.selectBrush(Brush(look.colour));
    dc.rectangle(row.left + 2, row.top + 2, row.left + 2 + s, row.bottom - 2);
    const int w = std::max(1, s / 7);
    dc.selectPen(Pen::extended(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, w, 0x000000));
    const int first = row.left + 2 + 2 * (w / 2) + w;
    for (int bar = 0; bar < look.bars; ++bar) {
        const int x = first + 2 * w * bar;
        dc.moveTo(x, row.bottom - 3);
        // The bars rise to a third, a half and the whole of s - s / 6. A row 25 high gives s = 21
        // and w = 3, so the bars stand 6 apart with heights of 6, 9 and 18.
        dc.lineTo(x, row.bottom - 3 - (s - s / 6) / (3 - bar));
    }
    dc.restore(saved);
}

void CoConditionPaper::DrawPage(Dc& dc, CoPrintContext* context)
{
    Pen pen;
    const int t = startPage(dc, &pen);
    const Geometry& g = geometry();
    const int page = context->GetCurrentPage(), pages = context->GetMaxPage();

    RECT line{g.left, g.top, g.right, g.top + t};
    const QString mode = m_rows && m_rows->showsTemplate() ? QStringLiteral("（条件テンプレート）")
                                                           : QStringLiteral("（スケジュール条件）");
    drawTitleLine(dc, line, QStringLiteral("■□　条件一覧 %1　□■").arg(mode));

    const int saved = dc.save();
    const int perPage = rowsPerPage();
    // One renderer serves the whole page, so a group set named in one row still holds for the
    // group items of the rows below.
    ConditionMarkupRenderer renderer(m_owner);
    if (perPage >= 1 && (!m_rows || m_rows->rowCount() == 0))
        dc.drawText(QString::fromUtf16(kEmptyList), &line, kConditionLine | DT_LEFT);
    for (int i = 0; m_rows && i < perPage; ++i) {
        int flags = 0;
        CoConditionSet* set = nullptr;
        CoConditionItem* item = nullptr;
        // Pages count from 1: at 20 rows per page, page 2 starts at row 20. The last page ends
        // where locate returns false.
        if (!m_rows->locate(perPage * (page - 1) + i, &flags, &set, &item))
            break;
        if ((flags & CRF_SET) && set) {
            dc.drawText(QStringLiteral("■") + set->GetName(), &line, kConditionLine | DT_LEFT);
        } else if (item) {
            dc.selectPen(pen);
            DrawLevelMark(dc, RECT{line.left + t, line.top, line.left + 2 * t, line.bottom},
                          item->GetLevel());
            const RECT name{line.left + 2 * t, line.top, line.right, line.bottom};
            const int clip = dc.save();
            dc.intersectClipRect(name.left, name.top, name.right, name.bottom);
            renderer.Draw(dc, name, item->GetName());
            dc.restore(clip);
        }
        line.top += t;
        line.bottom += t;
    }
    if (perPage >= 1) {
        // Placed by the number of rows a page can hold, not by the rows drawn, so the footer
        // stands at the same height on a short last page.
        RECT footer{g.left, g.top + (perPage + 2) * t, g.right, g.top + (perPage + 3) * t};
        if (page < pages)
            dc.drawText(QStringLiteral("続きがあります"), &footer, kConditionLine | DT_LEFT);
        dc.drawText(QStringLiteral(" %1 / %2 ").arg(page).arg(pages), &footer, kConditionLine | DT_RIGHT);
    }
    dc.restore(saved);
}

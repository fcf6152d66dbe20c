/*
 * Prints the violation tree page by page in its current expansion. pageCount and DrawPage share
 * one reckoning: the three summary lines of the first page count as rows, so that page holds three
 * tree rows fewer and each later page starts three rows earlier than its number suggests. The
 * paper doesn't own the tree; it reads it through the pointer given to SetTree, and without one it
 * prints zero counts and no rows. Collapsed nodes are left out because rows are taken by their
 * visible index.
 */
#include "app/violations/ViolationPaper.h"

#include "app/conditions/ConditionMarkup.h"
#include "app/conditions/ConditionPaper.h"
#include "app/violations/ViolationTree.h"
#include "core/interfaces/CoPrintContext.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoDate.h"
#include "core/model/CoSection.h"
#include "core/model/CoWarning.h"
#include "platform/graphics/Dc.h"

#include <algorithm>

using namespace plat;

namespace {

const QString kViolationPaperName = QStringLiteral("違反一覧");
constexpr UINT kViolationLine = DT_SINGLELINE | DT_NOPREFIX;

void moveDown(RECT& line, int lines, int t)
{
    line.top += lines * t;
    line.bottom += lines * t;
}

// The level mark of the printed list; a level without a mark gives a white square.
void drawWarningMark(Dc& dc, const RECT& square, int level)
{
    if (level >= 0 && level <= 2) {
        CoConditionPaper::DrawLevelMark(dc, square, level);
        return;
    }
    // The side comes from the height alone, so the mark is square whatever the width of the
    // rectangle: a height of 20 gives a side of 16, with 2 pixels free above and below.
    const int s = square.bottom - square.top - 4;
    const int saved = dc.save();
    dc.selectBrush(Brush(0xFFFFFF));
    dc.rectangle(square.left + 2, square.top + 2, square.left + 2 + s, square.bottom - 2);
    dc.restore(saved);
}

} // namespace

// Title, an empty line, the summary, one row and the footer.
CoViolationPaper::CoViolationPaper(CoScheduleInterface* owner)
    : CoListPaper(owner, kViolationPaperName, QStringLiteral("違反一覧の印刷設定"),
                  QString::fromUtf16(kPageTooShort), kSummaryLines + 4)
{
}

CoViolationPaper::~CoViolationPaper() = default;

// Refuses a null target; otherwise the caller receives a new paper with the same owner.
BOOL CoViolationPaper::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    auto* copy = new CoViolationPaper(m_owner);
    copy->Assign(*this);
    *out = copy;
    return 1;
}

// The cast fails for a null source and for another kind of item, and this paper then stays
// unchanged.
BOOL CoViolationPaper::CopyFrom(const CoItem* source)
{
    auto* paper = dynamic_cast<const CoViolationPaper*>(source);
    if (!paper)
        return 0;
    Assign(*paper);
    return 1;
}

int CoViolationPaper::pageCount() const
{
    const int perPage = rowsPerPage();
    // Rounds up. With 50 rows per page, 97 tree rows give (97 + 3 + 49) / 50 = 2 pages, and 98
    // rows give 150 / 50 = 3.
    return ((m_tree ? m_tree->VisibleRowCount() : 0) + kSummaryLines + perPage - 1) / perPage;
}

void CoViolationPaper::DrawPage(Dc& dc, CoPrintContext* context)
{
    Pen pen;
    // t is the height of one line; all vertical steps and the indents below are multiples of it.
    const int t = startPage(dc, &pen);
    const Geometry& g = geometry();
    const int page = context->GetCurrentPage(), pages = context->GetMaxPage();
    const int perPage = rowsPerPage();

    RECT line{g.left, g.top, g.right, g.top + t};
    CoSection* ward = m_owner ? m_owner->GetCurrentSection() : nullptr;
    CoDate begin = CoDate::FromPacked(m_owner ? m_owner->GetBeginDate() : 0);
    begin.Validate();
    drawTitleLine(dc, line,
                  QStringLiteral("■□　%1　（%2　%3年%4月）　□■")
                      .arg(kViolationPaperName, ward ? ward->GetName() : QString())
                      .arg(int(begin.Year))
                      .arg(int(begin.Month)));
    // The title is already drawn at this point; a page too short for rows gets nothing more, not
    // even the page number.
    if (!pageHoldsRows())
        return;

    // Index of the page's first visible row. With 50 rows per page, page 1 prints rows 0 to 46,
    // page 2 starts at 50 - 3 = 47 and page 3 at 97.
    int rows = perPage, first = perPage * (page - 1) - kSummaryLines;
    if (page == 1) {
        rows = perPage - kSummaryLines;
        first = 0;
        const int half = std::max<int>(1, dc.textMetrics().tmAveCharWidth / 2);
        dc.selectPen(pen);
        for (int level = 0; level < ViolationTree::kLevels; ++level) {
            const RECT square{line.left + half, line.top, line.left + half + t, line.bottom};
            CoConditionPaper::DrawLevelMark(dc, square, level);
            RECT text{square.right, line.top, line.right, line.bottom};
            const int shown = m_tree ? m_tree->Shown(level) : 0,
                      allowed = m_tree ? m_tree->Allowed(level) : 0;
            // Both numbers are padded to four places, so the columns line up: 12 and 3 print as "
            // 12(   3)".
            dc.drawText(QStringLiteral("%1(%2)").arg(shown, 4).arg(allowed, 4), &text,
                        kViolationLine | DT_LEFT);
            moveDown(line, 1, t);
        }
    }

    const int saved = dc.save();
    ConditionMarkupRenderer renderer(m_owner, MarkupStyle::ViolationList);
    // Clips to the row's own rectangle so that long markup can't run past the right margin. The
    // clip is undone after each piece, since intersecting clips would otherwise shrink the area
    // from row to row.
    const auto drawMarkup = [&](int from, const QString& markup) {
        const RECT area{line.left + from, line.top, line.right, line.bottom};
        const int clip = dc.save();
        dc.intersectClipRect(area.left, area.top, area.right, area.bottom);
        renderer.Draw(dc, area, markup);
        dc.restore(clip);
    };
    for (int i = 0; m_tree && i < rows; ++i) {
        ViolationRow row;
        // FullIndex gives -1 past the last visible row, which NodeOfRow refuses, so a last page
        // that is not full ends here.
        if (!m_tree->NodeOfRow(m_tree->FullIndex(first + i), &row))
            break;
        if (row.flags & VRF_SET) {
            CoConditionSet* set = row.set ? row.set->GetConditionSet() : nullptr;
            dc.drawText(QStringLiteral("■") + (set ? set->GetName() : QString()), &line,
                        kViolationLine | DT_LEFT);
        } else if (row.flags & VRF_ITEM) {
            drawMarkup(t, violationItemText(row.item));
        } else if (row.warning) {
            dc.selectPen(pen);
            // The mark fills the third square of the line and the message follows it: with t = 20
            // the mark lies between 40 and 60 and the text starts at 60, while item names start at
            // 20.
            drawWarningMark(dc, RECT{line.left + 2 * t, line.top, line.left + 3 * t, line.bottom},
                            row.warning->GetLevel());
            drawMarkup(3 * t, QStringLiteral(" %1 ").arg(row.warning->GetName()));
        }
        moveDown(line, 1, t);
    }
    // The footer's place is counted from the top of the page, past the title, the empty line and
    // perPage rows, so it stays put on a page with fewer rows.
    RECT footer{g.left, g.top + (perPage + 2) * t, g.right, g.top + (perPage + 3) * t};
    dc.drawText(QStringLiteral(" %1 / %2 ").arg(page).arg(pages), &footer, kViolationLine | DT_RIGHT);
    dc.restore(saved);
}

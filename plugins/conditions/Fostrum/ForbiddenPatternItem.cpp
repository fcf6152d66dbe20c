/*
 * Finds runs of consecutive days on which a staff member's duties match a pattern with one duty
 * list per day. Prepare caches the pattern length, the position flags and the exclusions;
 * Restrict, Evaluate and EvaluateChange rely on them, so it has to run first, and again after the
 * lists change. One window test serves both the full row count and the update after a single
 * changed cell. The listing works apart from this: it reads the owner's roster against the lists
 * themselves and turns each occurrence into a warning.
 */
#include "plugins/conditions/Fostrum/ForbiddenPatternItem.h"

#include "core/interfaces/CalcRecords.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CalcHelpers.h"
#include "core/model/CoWarning.h"
#include "plugins/conditions/common/ConditionWarning.h"
#include "plugins/conditions/common/HeadcountReport.h"

#include <QStringList>

#include <algorithm>

ForbiddenPatternItem::ForbiddenPatternItem(CoScheduleInterface* owner) : SequenceItemOf(owner)
{
    m_name = QStringLiteral("新しい禁止勤務パターン");
}

ForbiddenPatternItem::~ForbiddenPatternItem() = default;

void ForbiddenPatternItem::Assign(const ForbiddenPatternItem& source)
{
    m_lists = source.m_lists;
    CopyConditionFields(source);
}

// The lists pass through the archive ahead of the base class's fields. That order is the stored
// layout, so swapping the two calls would misread stored items.
BOOL ForbiddenPatternItem::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    m_lists.exchange(archive);
    return CoConditionItem::Serialize(archive);
}

// An index outside 0 to kLists - 1 returns 0. An unchanged list returns 1 as well, but does not
// mark the item modified.
BOOL ForbiddenPatternItem::SetList(int k, const FiveDutyLists::List& duties)
{
    if (k < 0 || k >= FiveDutyLists::kLists)
        return 0;
    if (m_lists.list(k) != duties) {
        m_lists.setList(k, duties);
        SetModified(1);
    }
    return 1;
}

int ForbiddenPatternItem::GetDutyCount() const
{
    return m_lists.dutyCount();
}

int ForbiddenPatternItem::GetDuty(int index) const
{
    return m_lists.duty(index);
}

int ForbiddenPatternItem::GetDaysBefore() const
{
    // An empty pattern looks back no days, rather than -1.
    return std::max(0, m_lists.length() - 1);
}

int ForbiddenPatternItem::GetDaysAfter() const
{
    return m_lists.length() - 1;
}

int ForbiddenPatternItem::GetWorkSize(int rows, int columns, int) const
{
    return windowBytes(rows, columns);
}

// The earliest window that still reaches the period: with PeriodFirstColumn 6 and length 3 it
// starts at 4 and covers 4 to 6. With PeriodFirstColumn 1 the start would be -1 and is raised to
// 0.
int ForbiddenPatternItem::firstStart(const CalcContext* ctx) const
{
    // The run may hold fewer days before the period than the pattern would look back.
    return std::max(0, ctx->PeriodFirstColumn - m_length + 1);
}

BOOL ForbiddenPatternItem::Prepare(CalcContext* ctx)
{
    m_length = m_lists.length();
    m_flags.build(m_lists, m_engine, ctx->DutyCount);
    prepareExclusions(ctx);
    return 1;
}

bool ForbiddenPatternItem::windowMatches(const int* row, int s) const
{
    for (int k = 0; k < m_length; ++k) {
        const int c = s + k;
        if (m_columnExcluded[std::size_t(c)] || !m_flags.at(k, row[c]))
            return false;
    }
    return true;
}

// The starts from first to last are those whose window contains column: 7 to 10 for column 10 and
// length 4. They are not clipped here to lowest and highest, which bound the starts of the whole
// row.
SequenceItem::WindowSpan ForbiddenPatternItem::windows(const CalcContext* ctx, int column) const
{
    WindowSpan span;
    span.first = column - m_length + 1;
    span.last = column;
    span.lowest = firstStart(ctx);
    span.highest = ctx->LastColumn - m_length + 1;
    span.cells = std::max(m_length, 1);
    return span;
}

SequenceItem::WindowResult ForbiddenPatternItem::window(const int* row, int s) const
{
    if (!windowMatches(row, s))
        return {};
    // The mask holds the bits of the first and last position; length 4 gives 1 | 8 = 9. Length 0
    // must not get here, since it would match everywhere and shift by -1: countRow empties the
    // span and EvaluateChange returns early.
    return {1, 1u | 1u << (m_length - 1), 0u};
}

BOOL ForbiddenPatternItem::Restrict(CalcContext* ctx)
{
    if (!restricts() || m_length == 0)
        return 1;
    ForbiddenTable table(ctx);
    const int last = ctx->LastColumn - m_length + 1;
    for (int r = 0; r < ctx->StaffCount; ++r) {
        if (m_rowExcluded[std::size_t(r)])
            continue;
        for (int s = firstStart(ctx); s <= last; ++s) {
            bool skip = false;
            for (int k = 0; k < m_length && !skip; ++k)
                skip = m_columnExcluded[std::size_t(s + k)] != 0;
            if (skip)
                continue;
            // What is forbidden depends on how many cells can still escape the pattern. With two
            // or more, nothing is certain yet. With exactly one, that cell has to break the
            // pattern: if only the middle day of three is open, just column s + 1 loses its listed
            // duties. With none, the pattern is unavoidable and the listed duties are forbidden on
            // every day of the window.
            int open = 0;
            int lastOpen = -1;
            for (int k = 0; k < m_length; ++k) {
                // Open: the cell still allows a duty outside this position's list.
                if (table.Any(r, s + k, m_flags.position(k), 0, 0)) {
                    ++open;
                    lastOpen = k;
                }
            }
            if (open == 0) {
                for (int k = 0; k < m_length; ++k)
                    table.ForbidListed(r, s + k, m_flags.position(k));
            } else if (open == 1) {
                table.ForbidListed(r, s + lastOpen, m_flags.position(lastOpen));
            }
        }
    }
    return 1;
}

int ForbiddenPatternItem::countRow(const CalcContext* ctx, CalcWork* work) const
{
    WindowSpan span = windows(ctx, 0);
    if (m_length == 0)
        span.highest = span.lowest - 1;
    return countWindows(ctx, work, span, [this](const int* row, int s, unsigned) { return window(row, s); });
}

int ForbiddenPatternItem::Evaluate(CalcContext* ctx, CalcWork* work)
{
    return evaluateRows(ctx, work);
}

int ForbiddenPatternItem::EvaluateChange(CalcContext* ctx, CalcWork* work)
{
    if (m_rowExcluded[std::size_t(ctx->ChangedRow)])
        return CALC_UNCHANGED;
    // A window through an excluded day never matches; windows through the changed day that
    // start earlier still depend on it, whatever lies behind it.
    if (m_columnExcluded[std::size_t(ctx->ChangedColumn)])
        return CALC_UNCHANGED;
    // A window through the cell needs a listed duty there. If neither the old nor the new duty is
    // in any list, no such window matched before and none matches now.
    if (m_length == 0 || (!m_flags.anyAt(ctx->OldDuty) && !m_flags.anyAt(ctx->NewDuty)))
        return CALC_UNCHANGED;
    return settleChangedWindows(ctx, work, windows(ctx, ctx->ChangedColumn),
                                [this](const int* row, int s, unsigned) { return window(row, s); });
}

ForbiddenPatternItem::Listing ForbiddenPatternItem::list(CoWarningItem* into)
{
    Listing result;
    const int length = m_lists.length();
    if (!m_owner || length == 0)
        return result;
    const int level = warningLevel();
    const int first = m_owner->GetPeriodInfo(SPQ_FIRST);
    const int last = m_owner->GetPeriodInfo(SPQ_LAST);
    int hits = 0;
    const int positions = m_owner->GetStaffCount();
    for (int p = 0; p < positions; ++p) {
        const int id = m_owner->GetStaffId(p);
        if (id == 0 || GetStaffTarget(id) != TargetIncluded)
            continue;
        const int before = into ? into->GetCount() : 0;
        int mine = 0;
        for (int d = first - (length - 1); d <= last + (length - 1); ++d) {
            bool match = true;
            for (int k = 0; k < length && match; ++k) {
                const int duty = m_owner->GetCellDuty(d + k, p);
                const FiveDutyLists::List& list = m_lists.list(k);
                match = m_owner->MatchesWeekMask(d + k, m_weeks) &&
                        std::find(list.begin(), list.end(), duty) != list.end();
                // Also counts days of windows that break off later. For the lists 5 and 7, a
                // roster of 5, 7 gives two hits and one occurrence, so firstEntryHits is 1. A
                // successful find means the list has a front.
                if (match && duty == list.front())
                    ++hits;
            }
            if (!match)
                continue;
            ++result.occurrences;
            ++mine;
            CoWarning* warning = conditionwarning::add(
                into, level, QStringLiteral("<Staff>%1</Staff>さん、<Date>%2</Date>から").arg(id).arg(d), m_subName,
                CoWarning::TypeCells);
            for (int k = 0; k < length; ++k)
                conditionwarning::addPosition(warning, p, d + k);
        }
        // Within the allowance per staff member, only the warnings added for this person, from
        // index before on, are lowered.
        if (into && m_staffPermit > 0 && mine <= m_staffPermit) {
            for (int w = before; w < into->GetCount(); ++w)
                static_cast<CoWarning*>(into->GetItem(w))->SetLevel(m_isHint ? 4 : 3);
        }
    }
    // Has to follow the staff loop, because it overrides the lowering there: with allowances of 2
    // per person and 3 in total, two people with 2 occurrences each make 4, and every warning gets
    // the full level again.
    if (into && m_totalPermit > 0 && result.occurrences > m_totalPermit) {
        for (int w = 0; w < into->GetCount(); ++w)
            static_cast<CoWarning*>(into->GetItem(w))->SetLevel(level);
    }
    result.warnings = into ? into->GetCount() : 0;
    result.firstEntryHits = hits - result.occurrences;
    return result;
}

int ForbiddenPatternItem::CountViolations(CoWarningSet* warnings)
{
    CoWarningItem* into = HeadcountReport::addWarningItem(*this, warnings);
    return into ? list(into).warnings : 0;
}

// Puts duty ids, not names, between the tags, with commas inside a day and dashes between days.
void ForbiddenPatternItem::BuildTexts()
{
    QString name;
    const int length = m_lists.length();
    for (int k = 0; k < length; ++k) {
        name += QStringLiteral("<Duty>");
        QStringList ids;
        for (const std::int32_t id : m_lists.list(k))
            ids << QString::number(id);
        name += ids.join(QStringLiteral(",")) + QStringLiteral("</Duty>");
        if (k + 1 < length)
            name += QStringLiteral(" - ");
    }
    SetName(name + QStringLiteral("のパターンが禁止"));
    SetMemo(allowanceMemo());
}

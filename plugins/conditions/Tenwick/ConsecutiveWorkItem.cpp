/*
 * Limits how many days in a row a person may work, where any duty outside the list of rest duties
 * counts as work. For a calculation, Prepare sets the column range, the rest flags and the
 * excluded rows, and Restrict, countRow and EvaluateChange rely on them. The calculation counts
 * each day beyond the limit; EvaluateChange derives the new count from the runs around one changed
 * cell. The warning list takes a separate path: it reads the roster through the owner and reports
 * each run that is too long once, with the allowances applied to the warning levels.
 */
#include "plugins/conditions/Tenwick/ConsecutiveWorkItem.h"

#include "core/interfaces/CalcRecords.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CalcHelpers.h"
#include "core/model/CoItemFields.h"
#include "core/model/CoWarning.h"
#include "plugins/conditions/common/ConditionWarning.h"
#include "plugins/conditions/common/DutyLists.h"
#include "plugins/conditions/common/HeadcountReport.h"

#include <QStringList>

#include <algorithm>

ConsecutiveWorkItem::ConsecutiveWorkItem(CoScheduleInterface* owner) : SequenceItemOf(owner)
{
    m_name = QStringLiteral("新しい連続勤務日数");
}

ConsecutiveWorkItem::~ConsecutiveWorkItem() = default;

// Each field this class adds has to be copied here and exchanged in Serialize, or it is lost in
// copies or in saved data.
void ConsecutiveWorkItem::Assign(const ConsecutiveWorkItem& source)
{
    m_days = source.m_days;
    m_duty = source.m_duty;
    CopyConditionFields(source);
}

BOOL ConsecutiveWorkItem::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    coitem::exchangeIntList(archive, u"Duty", m_duty);
    coitem::exchangeIntValue(archive, u"Days", m_days);
    return CoConditionItem::Serialize(archive);
}

BOOL ConsecutiveWorkItem::SetDays(int days)
{
    return coitem::setField(this, m_days, days);
}

BOOL ConsecutiveWorkItem::SetRestDuties(const Ids& duties)
{
    return coitem::setField(this, m_duty, duties);
}

int ConsecutiveWorkItem::GetDutyCount() const
{
    return int(m_duty.size());
}

int ConsecutiveWorkItem::GetDuty(int index) const
{
    // An index out of range gives 0, the id that the listing treats as a cell without a duty.
    return index >= 0 && index < int(m_duty.size()) ? m_duty[std::size_t(index)] : 0;
}

int ConsecutiveWorkItem::GetDaysBefore() const
{
    return m_days + 1;
}

int ConsecutiveWorkItem::GetDaysAfter() const
{
    // With an allowance per person, one more day is needed to tell a run of exactly one day too
    // many from a longer one.
    return m_staffPermit != 0 ? m_days + 1 : m_days;
}

BOOL ConsecutiveWorkItem::Prepare(CalcContext* ctx)
{
    // The scan starts where a run could still reach into the period, but never before the
    // run's first column.
    const int back = m_staffPermit != 0 ? m_days + 1 : m_days;
    // With a limit of 5 and the period starting at column 10, the scan starts at 5: five working
    // days there make the period's first day the sixth. With an allowance it starts at 4. A period
    // starting at column 3 is scanned from 0.
    m_first = std::max(0, ctx->PeriodFirstColumn - back);
    m_last = ctx->LastColumn;
    m_rest = dutyIndexFlags(m_duty, m_engine, ctx->DutyCount);
    // Duty index 0 ends a run even if it is not among the listed rest duties.
    if (!m_rest.empty())
        m_rest[0] = 1;
    // Every day counts: the weekdays play no part, only the staff selection.
    prepareExclusions(ctx);
    return 1;
}

// Counts days beyond the limit, not runs: seven working days in a row under a limit of 5 give 2.
// The row is taken from ChangedRow.
int ConsecutiveWorkItem::countRow(const CalcContext* ctx, CalcWork* work) const
{
    const int n = ctx->ChangedRow;
    if (ctx->WantMarks)
        std::fill_n(work->Marks[n], ctx->ColumnCount, 0);
    int count = 0;
    int run = 0;
    int start = m_first;
    for (int j = m_first; j <= m_last; ++j) {
        if (rest(ctx->Roster[n][j])) {
            run = 0;
            start = j + 1;
            continue;
        }
        if (++run <= m_days)
            continue;
        // The first day beyond the limit marks the run up to it, every later one itself.
        if (ctx->WantMarks)
            std::fill(work->Marks[n] + start, work->Marks[n] + j + 1, 1);
        start = j + 1;
        ++count;
    }
    return count;
}

int ConsecutiveWorkItem::Evaluate(CalcContext* ctx, CalcWork* work)
{
    return evaluateRows(ctx, work);
}

int ConsecutiveWorkItem::EvaluateChange(CalcContext* ctx, CalcWork* work)
{
    const int n = ctx->ChangedRow;
    // A swap between two working duties, or between two rest duties, leaves the runs as they were.
    if (m_rowExcluded[std::size_t(n)] || rest(ctx->OldDuty) == rest(ctx->NewDuty))
        return CALC_UNCHANGED;
    // The working days around the changed one form one run with it, or two without it; no other
    // run changes.
    const int k = ctx->ChangedColumn;
    const int* row = ctx->Roster[n];
    // Only the neighbours are read, never the changed cell itself, so the stretch comes out the
    // same whether the roster holds the old or the new duty there.
    int from = k, to = k;
    while (from > m_first && !rest(row[from - 1]))
        --from;
    while (to < m_last && !rest(row[to + 1]))
        ++to;
    // An empty stretch, where b is a - 1, gives 0, so a change at the edge of a run needs no
    // special case.
    const auto beyond = [&](int a, int b) { return std::max(0, b - a + 1 - m_days); };
    const int joined = beyond(from, to);
    const int split = beyond(from, k - 1) + beyond(k + 1, to);
    // Two runs are never beyond the limit by as much as the one they make together, unless neither is.
    if (joined == 0)
        return CALC_UNCHANGED;
    const bool working = !rest(ctx->NewDuty);
    if (ctx->WantMarks) {
        int* marks = work->Marks[n];
        // Only this stretch is cleared, so the marks of the row's other runs stay. A changed cell
        // that is now a rest day also loses its mark here.
        std::fill(marks + from, marks + to + 1, 0);
        const auto mark = [&](int a, int b) {
            if (beyond(a, b) > 0)
                std::fill(marks + a, marks + b + 1, 1);
        };
        if (working) {
            mark(from, to);
        } else {
            mark(from, k - 1);
            mark(k + 1, to);
        }
    }
    // RowState must hold the row's count before the change. Under a limit of 3, turning the middle
    // of a seven-day run into rest replaces 4 days beyond the limit with two runs of 3, which are
    // not beyond it, so the count falls by 4; the reverse change adds 4.
    const int moved = working ? joined - split : split - joined;
    return allowance().settle(work, n, work->RowState[n] + moved, ctx->StaffCount);
}

BOOL ConsecutiveWorkItem::Restrict(CalcContext* ctx)
{
    if (!restricts())
        return 1;
    ForbiddenTable table(ctx);
    // Columns before the period are read too, so that working days already fixed there count
    // towards a run reaching into it.
    const int first = std::max(0, ctx->PeriodFirstColumn - m_days);
    for (int r = 0; r < ctx->StaffCount; ++r) {
        if (m_rowExcluded[std::size_t(r)])
            continue;
        int run = 0;
        for (int x = first; x <= ctx->LastColumn; ++x) {
            if (table.Any(r, x, m_rest.data(), 0, 1)) {
                run = 0;
                continue;
            }
            // A working day the fixed cells force beyond the limit: nothing may stand there.
            if (++run > m_days)
                table.ForbidUnlisted(r, x, m_rest.data());
        }
    }
    return 1;
}

// Looks at the days from m_days before the period to m_days after it and counts each run that is
// too long once, whatever its length, unlike countRow. Without a warning item it still counts, but
// the work on levels is skipped.
ConsecutiveWorkItem::Listing ConsecutiveWorkItem::list(CoWarningItem* into)
{
    Listing result;
    if (!m_owner)
        return result;
    const int level = warningLevel();
    const int allowedLevel = m_isHint ? 4 : 3;
    const int s0 = m_owner->GetPeriodInfo(SPQ_FIRST) - m_days;
    const int s1 = m_owner->GetPeriodInfo(SPQ_LAST) + m_days;
    // A cell without a duty ends a run; the empty duty is worked like any other.
    const auto working = [this](int day, int position) {
        const int id = m_owner->GetCellDuty(day, position);
        return id != 0 && std::find(m_duty.begin(), m_duty.end(), id) == m_duty.end();
    };
    int examined = 0;
    std::vector<CoWarning*> all;
    const int positions = m_owner->GetStaffCount();
    for (int p = 0; p < positions; ++p) {
        const int id = m_owner->GetStaffId(p);
        if (id == 0 || GetStaffTarget(id) != TargetIncluded)
            continue;
        int run = 0;
        int start = s0;
        std::vector<CoWarning*> oneOver; // runs of exactly one day beyond the limit
        // Each day's answer is carried over to the next step, so the owner is asked for each cell
        // only once while the loop can still see one day ahead.
        bool workedNext = working(s0, p);
        for (int d = s0; d <= s1; ++d) {
            const bool worked = workedNext;
            workedNext = d < s1 && working(d + 1, p);
            if (worked) {
                ++run;
            } else {
                run = 0;
                start = d + 1;
            }
            ++examined;
            // A run is reported only on its last day, or at the end of the window. Seven days
            // under a limit of 5 thus give one warning naming seven days, not two warnings.
            if (run <= m_days || workedNext)
                continue;
            ++result.violated;
            CoWarning* warning = conditionwarning::add(
                into, level,
                QStringLiteral("<Staff>%1</Staff>さん、<Date>%2</Date>から%3日間連続勤務です").arg(id).arg(start).arg(run),
                m_subName, CoWarning::TypeCells);
            for (int k = start; k <= d; ++k)
                conditionwarning::addPosition(warning, p, k);
            if (!warning)
                continue;
            all.push_back(warning);
            if (run == m_days + 1)
                oneOver.push_back(warning);
            // The lowering stops once the person has more such runs than allowed. With an
            // allowance of 1, the first run of one day too many keeps the lowered level and the
            // second gets the full one; longer runs are never lowered.
            if (m_staffPermit >= int(oneOver.size())) {
                for (CoWarning* allowed : oneOver)
                    allowed->SetLevel(allowedLevel);
            }
        }
    }
    // The total covers all staff and counts every warning, lowered or not. If it is exceeded, each
    // one returns to the full level: with a total of 3, a fourth warning takes back all lowering.
    if (int(all.size()) > m_totalPermit) {
        for (CoWarning* warning : all)
            warning->SetLevel(level);
    }
    result.warnings = into ? into->GetCount() : 0;
    result.kept = examined - result.violated;
    return result;
}

int ConsecutiveWorkItem::CountViolations(CoWarningSet* warnings)
{
    // Without a warning item to fill, the roster is not searched and the result is 0.
    CoWarningItem* into = HeadcountReport::addWarningItem(*this, warnings);
    return into ? list(into).warnings : 0;
}

// Builds the name from the stored fields, so it has to be called again after the duties or the
// limit change. The duties go in as tagged ids, not as their names.
void ConsecutiveWorkItem::UpdateName()
{
    QStringList duties;
    for (const std::int32_t id : m_duty)
        duties << QStringLiteral("<Duty>%1</Duty>").arg(id);
    SetName(duties.join(QStringLiteral("、")) + QStringLiteral("以外の連続勤務を %1日間までとする").arg(m_days));
}

/*
 * Judges staff rows as 0 or 1 and turns the number of violations into a score. Prepare must come
 * first, because it sizes the duty flags and row exclusions that both evaluations index unchecked.
 * Evaluate judges each row not excluded, and EvaluateChange later judges the one changed row
 * again; both store the result through keepRow, which carries the running total in the work
 * record.
 */
#include "plugins/conditions/common/DutyRowItem.h"

#include "core/interfaces/CalcRecords.h"
#include "core/interfaces/CoEngine.h"
#include "core/model/CoItemFields.h"

#include <algorithm>

DutyRowItem::DutyRowItem(CoScheduleInterface* owner) : CoConditionItem(owner) {}

int DutyRowItem::GetDutyCount() const
{
    return int(m_duty.size());
}

int DutyRowItem::GetDuty(int index) const
{
    return index >= 0 && index < int(m_duty.size()) ? m_duty[std::size_t(index)] : 0;
}

BOOL DutyRowItem::SetDuties(const std::vector<std::int32_t>& duties)
{
    return coitem::setField(this, m_duty, duties);
}

bool DutyRowItem::chosen(int dutyId) const
{
    return std::find(m_duty.begin(), m_duty.end(), dutyId) != m_duty.end();
}

// A duty chosen twice counts 2 here, although its entry in m_dutyFlags is still 1.
int DutyRowItem::chosenCount(int dutyId) const
{
    return int(std::count(m_duty.begin(), m_duty.end(), dutyId));
}

// With an allowance of 3, five violations score 2 and two violations score 0.
int DutyRowItem::permitted(int violations, int totalPermit)
{
    // A negative score would reward an engine for violations elsewhere.
    return std::max(0, violations - totalPermit);
}

int DutyRowItem::GetAxis() const
{
    return 1;
}

BOOL DutyRowItem::Prepare(CalcContext* ctx)
{
    m_dutyFlags.assign(std::size_t(ctx->DutyCount), 0);
    for (const std::int32_t id : m_duty) {
        const int index = m_engine ? m_engine->GetDutyIndex(id) : -1;
        if (index >= 0 && index < ctx->DutyCount)
            m_dutyFlags[std::size_t(index)] = 1;
    }
    m_rowExcluded.assign(std::size_t(ctx->StaffCount), 0);
    if (!m_allStaffs && m_engine) {
        // Only the excluded count out; people on neither list are evaluated.
        for (const std::int32_t id : m_except) {
            const int row = m_engine->GetStaffIndex(id);
            if (row >= 0 && row < ctx->StaffCount)
                m_rowExcluded[std::size_t(row)] = 1;
        }
    }
    return 1;
}

int DutyRowItem::judgeAnew(const CalcContext* ctx, CalcWork* work, int r)
{
    if (ctx->WantMarks)
        std::fill(work->Marks[r], work->Marks[r] + ctx->ColumnCount, 0);
    return judgeRow(ctx, work, r);
}

int DutyRowItem::judgeChange(const CalcContext* ctx, CalcWork* work, int r)
{
    return judgeAnew(ctx, work, r);
}

// Adjusts the total by the difference to the row's last value, so RowState must hold what RawTotal
// already includes: a row going from 1 to 0 turns a total of 4 into 3. RawTotal stays free of the
// allowance, since a total cut off at 0 could not be adjusted correctly later.
void DutyRowItem::keepRow(CalcWork* work, int r, int value)
{
    work->RawTotal += value - work->RowState[r];
    work->RowState[r] = value;
    work->RowHit[r] = value;
    work->RowPenalty[r] = value;
    work->PenaltySum = permitted(work->RawTotal, m_totalPermit);
    work->Score = m_isHint ? 0 : work->PenaltySum;
}

int DutyRowItem::Evaluate(CalcContext* ctx, CalcWork* work)
{
    for (int r = 0; r < ctx->StaffCount; ++r) {
        if (!m_rowExcluded[std::size_t(r)])
            keepRow(work, r, judgeAnew(ctx, work, r));
    }
    // Needed when all rows are excluded or there are none: keepRow has then never run, and the
    // penalty and score would not be set.
    work->PenaltySum = permitted(work->RawTotal, m_totalPermit);
    work->Score = m_isHint ? 0 : work->PenaltySum;
    return 0;
}

int DutyRowItem::EvaluateChange(CalcContext* ctx, CalcWork* work)
{
    const int r = ctx->ChangedRow;
    const int c = ctx->ChangedColumn;
    // Exchanging one chosen duty for another, or one unchosen for another, leaves the row's flags
    // as they were, so the row is not judged again.
    if (m_rowExcluded[std::size_t(r)] || c < ctx->PeriodFirstColumn || c > ctx->PeriodLastColumn ||
        !countsColumn(ctx, c) || listed(ctx->OldDuty) == listed(ctx->NewDuty))
        return CALC_UNCHANGED;
    keepRow(work, r, judgeChange(ctx, work, r));
    return CALC_CHANGED;
}

#pragma once
// Toy condition items that exercise the harness: three small kinds, one per way of keeping up
// marks, each able to make one deliberate mistake that the property checks must catch.
//
// - ToyHeadcount (day columns): between Min and Max people with the duty on each day of the
//   period the item's WeekMask selects; restricts when absolute.
// - ToyTotalCap (day columns, answers 2): at most Max cells with the duty in the whole period;
//   over the cap every such cell is marked, so crossing the cap turns other columns on or off.
// - ToyRowCap (staff rows): at most Max days with the duty per person in the period.
#include "core/interfaces/CalcRecords.h"
#include "core/interfaces/CoEngine.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CalcHelpers.h"
#include "core/model/CoConditionItem.h"

#include <algorithm>
#include <vector>

namespace toy {

enum class Mistake {
    None,
    ForgetsLeaving,   // EvaluateChange ignores the duty leaving a cell
    ForgetsDeltas,    // EvaluateChange never tells the engine about other columns
    RestrictsTooMuch, // forces the duty one cell too early
    AsksService,      // Evaluate asks the schedule service, which only setup may do
    ClaimsNoChange,   // EvaluateChange updates its state but answers 0
    KeepsQuietMarks,  // a row that stops being hit keeps its old marks
};

class ToyItem : public CoConditionItem
{
  public:
    ToyItem(CoScheduleInterface* owner, int dutyId, int max, Mistake mistake)
        : CoConditionItem(owner), m_dutyId(dutyId), m_max(max), m_mistake(mistake)
    {
        m_name = QStringLiteral("toy %1").arg(dutyId);
    }
    BOOL Clone(CoItem**) const override { return 0; }
    BOOL CopyFrom(const CoItem*) override { return 0; }
    int GetDaysBefore() const override { return m_daysBefore; }
    int GetDaysAfter() const override { return m_daysAfter; }
    ToyItem* looking(int before, int after)
    {
        m_daysBefore = before;
        m_daysAfter = after;
        return this;
    }

    BOOL Prepare(CalcContext* ctx) override
    {
        m_flags.assign(size_t(ctx->DutyCount), 0);
        const int index = GetEngine()->GetDutyIndex(m_dutyId);
        if (index >= 0)
            m_flags[size_t(index)] = 1;
        // The days the item looks at, asked of the service: setup runs on the caller's thread.
        m_counted.assign(size_t(ctx->ColumnCount), 0);
        for (int c = ctx->PeriodFirstColumn; c <= ctx->PeriodLastColumn; ++c)
            m_counted[size_t(c)] = GetOwner()->MatchesWeekMask(ctx->FirstDay + c, GetWeeks());
        return 1;
    }

  protected:
    ~ToyItem() override = default;

    bool listed(int duty) const { return m_flags[size_t(duty)] != 0; }
    int score(int penalty) const { return GetIsHint() ? 0 : penalty; }
    // Which cells change, or -1 when the change does not concern the item.
    int changeDirection(const CalcContext* ctx) const
    {
        const bool was = listed(ctx->OldDuty), is = listed(ctx->NewDuty);
        if (!m_counted[size_t(ctx->ChangedColumn)] || was == is)
            return 0;
        if (m_mistake == Mistake::ForgetsLeaving && was)
            return 0;
        return is ? 1 : -1;
    }

    int m_dutyId;
    int m_max;
    int m_daysBefore = 0;
    int m_daysAfter = 0;
    Mistake m_mistake;
    std::vector<int> m_flags;
    std::vector<int> m_counted;
};

class ToyHeadcount : public ToyItem
{
  public:
    ToyHeadcount(CoScheduleInterface* owner, int dutyId, int min, int max, Mistake mistake = Mistake::None)
        : ToyItem(owner, dutyId, max, mistake), m_min(min)
    {
    }
    int GetAxis() const override { return 0; }

    BOOL Restrict(CalcContext* ctx) override
    {
        if (GetLevel() != 0 || GetIsHint())
            return 1;
        ForbiddenTable table(ctx);
        const int* flags = m_flags.data();
        for (int c = ctx->PeriodFirstColumn; c <= ctx->PeriodLastColumn; ++c) {
            if (!m_counted[size_t(c)])
                continue;
            int can = 0, must = 0;
            for (int r = 0; r < ctx->StaffCount; ++r) {
                const bool listedAllowed = table.Any(r, c, flags, 0, 1);
                can += listedAllowed;
                must += listedAllowed && !table.Any(r, c, flags, 0, 0);
            }
            const int slack = m_mistake == Mistake::RestrictsTooMuch ? 1 : 0;
            if (m_min >= 0 && can < m_min)
                return 0;
            if (m_min >= 0 && can <= m_min + slack) {
                for (int r = 0; r < ctx->StaffCount; ++r) {
                    if (table.Any(r, c, flags, 0, 1))
                        table.ForbidUnlisted(r, c, flags);
                }
            }
            if (m_max >= 0 && must > m_max)
                return 0;
            if (m_max >= 0 && must == m_max) {
                for (int r = 0; r < ctx->StaffCount; ++r) {
                    if (table.Any(r, c, flags, 0, 0))
                        table.ForbidListed(r, c, flags);
                }
            }
        }
        return 1;
    }

    int Evaluate(CalcContext* ctx, CalcWork* work) override
    {
        if (m_mistake == Mistake::AsksService)
            GetOwner()->GetDayCount();
        for (int c = ctx->PeriodFirstColumn; c <= ctx->PeriodLastColumn; ++c) {
            if (!m_counted[size_t(c)])
                continue;
            for (int r = 0; r < ctx->StaffCount; ++r)
                work->ColumnState[c] += listed(ctx->Roster[r][c]);
            work->ColumnPenalty[c] = penalty(work->ColumnState[c]);
            work->PenaltySum += work->ColumnPenalty[c];
            markColumn(ctx, work, c);
        }
        work->Score = score(work->PenaltySum);
        return 0;
    }

    int EvaluateChange(CalcContext* ctx, CalcWork* work) override
    {
        const int direction = changeDirection(ctx);
        if (direction == 0)
            return CALC_UNCHANGED;
        const int c = ctx->ChangedColumn;
        work->ColumnState[c] += direction;
        work->PenaltySum -= work->ColumnPenalty[c];
        work->ColumnPenalty[c] = penalty(work->ColumnState[c]);
        work->PenaltySum += work->ColumnPenalty[c];
        work->Score = score(work->PenaltySum);
        CalcMarks(ctx, work).ClearChangedColumn();
        markColumn(ctx, work, c);
        return m_mistake == Mistake::ClaimsNoChange ? CALC_UNCHANGED : CALC_CHANGED;
    }

  private:
    int penalty(int count) const
    {
        if (m_min >= 0 && count < m_min)
            return m_min - count;
        if (m_max >= 0 && count > m_max)
            return count - m_max;
        return 0;
    }
    // Short: the free cells without the duty; over: the free cells with it.
    void markColumn(const CalcContext* ctx, CalcWork* work, int c) const
    {
        const int p = work->ColumnPenalty[c];
        const bool shortfall = m_min >= 0 && work->ColumnState[c] < m_min;
        for (int r = 0; r < ctx->StaffCount; ++r) {
            if (p > 0 && !ctx->Fixed[r][c] && listed(ctx->Roster[r][c]) != shortfall)
                work->Marks[r][c] = p;
        }
        work->ColumnHit[c] = p > 0;
    }

    int m_min;
};

class ToyTotalCap : public ToyItem
{
  public:
    using ToyItem::ToyItem;
    int GetAxis() const override { return 0; }

    int Evaluate(CalcContext* ctx, CalcWork* work) override
    {
        for (int c = ctx->PeriodFirstColumn; c <= ctx->PeriodLastColumn; ++c) {
            if (!m_counted[size_t(c)])
                continue;
            for (int r = 0; r < ctx->StaffCount; ++r)
                work->ColumnState[c] += listed(ctx->Roster[r][c]);
            work->RawTotal += work->ColumnState[c];
        }
        for (int c = ctx->PeriodFirstColumn; c <= ctx->PeriodLastColumn; ++c)
            markColumn(ctx, work, c);
        work->Score = score(std::max(0, work->RawTotal - m_max));
        return 0;
    }

    int EvaluateChange(CalcContext* ctx, CalcWork* work) override
    {
        const int direction = changeDirection(ctx);
        if (direction == 0)
            return CALC_UNCHANGED;
        const bool wasOver = work->RawTotal > m_max;
        work->RawTotal += direction;
        work->ColumnState[ctx->ChangedColumn] += direction;
        work->Score = score(std::max(0, work->RawTotal - m_max));
        CalcMarks(ctx, work).ClearChangedColumn();
        markColumn(ctx, work, ctx->ChangedColumn);
        const bool isOver = work->RawTotal > m_max;
        if (wasOver == isOver || m_mistake == Mistake::ForgetsDeltas)
            return CALC_CHANGED;
        for (int c = ctx->PeriodFirstColumn; c <= ctx->PeriodLastColumn; ++c) {
            if (c == ctx->ChangedColumn || !work->ColumnState[c])
                continue;
            // Turned on: marks written now are added; turned off: the old ones are taken away.
            if (isOver)
                markColumn(ctx, work, c);
            else
                work->ColumnHit[c] = 0;
            work->ColumnDelta[c] = isOver ? 1 : -1;
        }
        return CALC_CHANGED_MORE;
    }

  private:
    void markColumn(const CalcContext* ctx, CalcWork* work, int c) const
    {
        const bool over = work->RawTotal > m_max;
        for (int r = 0; r < ctx->StaffCount; ++r)
            work->Marks[r][c] = over && listed(ctx->Roster[r][c]) ? 1 : 0;
        work->ColumnHit[c] = over && work->ColumnState[c] > 0;
    }
};

class ToyRowCap : public ToyItem
{
  public:
    using ToyItem::ToyItem;
    int GetAxis() const override { return 1; }

    int Evaluate(CalcContext* ctx, CalcWork* work) override
    {
        for (int r = 0; r < ctx->StaffCount; ++r) {
            for (int c = ctx->PeriodFirstColumn; c <= ctx->PeriodLastColumn; ++c)
                work->RowState[r] += m_counted[size_t(c)] && listed(ctx->Roster[r][c]);
            markRow(ctx, work, r);
            work->PenaltySum += work->RowPenalty[r];
        }
        work->Score = score(work->PenaltySum);
        return 0;
    }

    int EvaluateChange(CalcContext* ctx, CalcWork* work) override
    {
        const int direction = changeDirection(ctx);
        if (direction == 0)
            return CALC_UNCHANGED;
        const int r = ctx->ChangedRow;
        work->RowState[r] += direction;
        work->PenaltySum -= work->RowPenalty[r];
        markRow(ctx, work, r);
        work->PenaltySum += work->RowPenalty[r];
        work->Score = score(work->PenaltySum);
        return CALC_CHANGED;
    }

  private:
    void markRow(const CalcContext* ctx, CalcWork* work, int r) const
    {
        const int p = std::max(0, work->RowState[r] - m_max);
        work->RowPenalty[r] = p;
        if (p == 0 && m_mistake == Mistake::KeepsQuietMarks) {
            work->RowHit[r] = 0;
            return;
        }
        for (int c = 0; c < ctx->ColumnCount; ++c)
            work->Marks[r][c] = p > 0 && m_counted[size_t(c)] && listed(ctx->Roster[r][c]) ? p : 0;
        work->RowHit[r] = p > 0;
    }
};

} // namespace toy

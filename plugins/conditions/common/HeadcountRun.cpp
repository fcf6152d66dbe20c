/*
 * Checks per day column that the number of people on listed duties lies within the column's
 * limits, both as a hard restriction and as a penalty score. A run starts with begin, after which
 * the item excludes rows and limits or settles columns; only then may the hooks run. restrict
 * narrows its own copies of those tables from call to call. evaluate fills the side bytes, counts
 * and penalties in the work area, and evaluateChange updates them for one changed cell, so it
 * needs an earlier evaluate on the same work area.
 */
#include "plugins/conditions/common/HeadcountRun.h"

#include "core/interfaces/CoEngine.h"
#include "core/model/CalcHelpers.h"

void HeadcountRun::free()
{
    m_dutyFlags.clear();
    m_excluded.Free();
    m_settled.clear();
    m_columnMin.clear();
    m_columnMax.clear();
    m_blocked.Free();
    m_restrictMin.clear();
    m_restrictMax.clear();
    m_restrictDone.clear();
    m_restrictReady = false;
}

void HeadcountRun::begin(const CalcContext* ctx, const CoEngine* engine,
                         const std::vector<std::int32_t>& duties)
{
    // This also clears the ready flag, so the next restrict copies the new limits instead of going
    // on with those of the last run.
    free();
    m_dutyFlags.assign(std::size_t(ctx->DutyCount), 0);
    for (const std::int32_t id : duties) {
        // Duties come as ids, while the roster and the flags work with indexes. An id the engine
        // does not know is passed over, and without an engine no duty is flagged.
        const int index = engine ? engine->GetDutyIndex(id) : -1;
        if (index >= 0 && index < ctx->DutyCount)
            m_dutyFlags[std::size_t(index)] = 1;
    }
    m_excluded.Resize(ctx->ColumnCount, ctx->StaffCount);
    const std::size_t columns = std::size_t(ctx->ColumnCount);
    m_settled.assign(columns, 0);
    m_columnMin.assign(columns, -1);
    m_columnMax.assign(columns, -1);
    for (int c = 0; c < ctx->PeriodFirstColumn && c < ctx->ColumnCount; ++c)
        settleColumn(c);
}

void HeadcountRun::excludeRow(int row)
{
    // The matrix has a row per day and a column per person, so the person is checked against
    // ColumnCount, and filling that column excludes the person on every day.
    if (row >= 0 && row < m_excluded.ColumnCount)
        m_excluded.FillColumn(row, 1);
}

void HeadcountRun::settleColumn(int c)
{
    m_settled[std::size_t(c)] = 1;
    m_columnMin[std::size_t(c)] = -1;
    m_columnMax[std::size_t(c)] = -1;
    m_excluded.FillRow(c, 1);
}

void HeadcountRun::limitColumn(int c, int min, int max)
{
    // Row exclusions are left alone: a column that was settled earlier in the run would keep every
    // row left out and count 0 people.
    m_settled[std::size_t(c)] = 0;
    m_columnMin[std::size_t(c)] = min;
    m_columnMax[std::size_t(c)] = max;
}

BOOL HeadcountRun::restrict(CalcContext* ctx)
{
    // The copies are made on the first call of a run and only narrow afterwards; begin or free is
    // what resets them.
    if (!m_restrictReady) {
        m_restrictMin = m_columnMin;
        m_restrictMax = m_columnMax;
        m_restrictDone = m_settled;
        m_blocked.Resize(m_excluded.ColumnCount, m_excluded.RowCount);
        // The copy is turned round, with a row per person and a column per day.
        for (int r = 0; r < m_blocked.RowCount; ++r)
            for (int c = 0; c < m_blocked.ColumnCount; ++c)
                m_blocked.Set(r, c, excluded(r, c) ? 1 : 0);
        m_restrictReady = true;
    }
    for (int c = ctx->PeriodFirstColumn; c <= ctx->LastColumn; ++c) {
        if (!m_restrictDone[std::size_t(c)] && !restrictColumn(ctx, c))
            return 0;
    }
    return 1;
}

int HeadcountRun::restrictColumn(CalcContext* ctx, int c)
{
    ForbiddenTable table(ctx);
    const int* flags = m_dutyFlags.data();
    // These are references into the working copies: -1 written here means that the limit needs no
    // more checking in this run.
    int& min = m_restrictMin[std::size_t(c)];
    int& max = m_restrictMax[std::size_t(c)];
    int can = 0, must = 0;
    for (int r = 0; r < ctx->StaffCount; ++r) {
        if (m_blocked.Get(r, c))
            continue;
        if (!table.Any(r, c, flags, 0, 1)) {
            // Nobody can put a listed duty here any more.
            m_blocked.Set(r, c, 1);
            continue;
        }
        // can counts the people who may still take a listed duty, must those among them who have
        // no other duty left. The final count will lie between the two.
        ++can;
        if (!table.Any(r, c, flags, 0, 0))
            ++must;
    }
    if (min >= 0) {
        if (can < min) {
            min = -1;
            return 0;
        }
        // Everyone still able is needed: with a minimum of 2 and can at 2, both lose their
        // unlisted duties. With can at 1 the day has already failed above.
        if (can == min) {
            min = -1;
            for (int r = 0; r < ctx->StaffCount; ++r) {
                if (!m_blocked.Get(r, c))
                    table.ForbidUnlisted(r, c, flags);
            }
        }
    }
    if (min >= 0 && must >= min)
        min = -1;
    if (max >= 0) {
        if (must > max) {
            max = -1;
            return 0;
        }
        if (must == max) {
            max = -1;
            for (int r = 0; r < ctx->StaffCount; ++r) {
                // Rows without an unlisted choice make up must and fill the maximum; forbidding
                // their listed duties too would leave them nothing.
                if (!m_blocked.Get(r, c) && table.Any(r, c, flags, 0, 0))
                    table.ForbidListed(r, c, flags);
            }
        }
    }
    // Even if all who can do take a listed duty, the maximum holds.
    if (max >= 0 && max >= can)
        max = -1;
    if (min < 0 && max < 0) {
        m_restrictDone[std::size_t(c)] = 1;
        m_blocked.FillColumn(c, 1);
    }
    return 1;
}

int HeadcountRun::workBytes(int rows, int columns)
{
    return rows > 0 && columns > 0 ? rows * columns : 0;
}

int HeadcountRun::scoreColumn(const CalcContext* ctx, CalcWork* work, int c, int count) const
{
    // With limits 2 to 4, a count of 5 is over by 1 and a count of 0 is short by 2.
    const int min = m_columnMin[std::size_t(c)];
    const int max = m_columnMax[std::size_t(c)];
    // A maximum of 0 is a limit, as in the restriction and the report; a minimum of 0 none.
    const int shortBy = min > 0 && count < min ? min - count : 0;
    const int overBy = max >= 0 && count > max ? count - max : 0;
    // A minimum above the maximum can break both: each cell takes the penalty of the limit it
    // works against, the column the excess.
    const int penalty = overBy ? overBy : shortBy;
    // A column without penalty has no marks, so one that stays without needs none written.
    if (ctx->WantMarks && (penalty > 0 || work->ColumnPenalty[c] > 0)) {
        // Indexed by the side byte, so the order must match the enum: left out gets 0, counted the
        // excess, other the shortage.
        const int markOf[3] = {0, overBy, shortBy};
        const unsigned char* side = sides(work, ctx->StaffCount, c);
        int* const* marks = work->Marks;
        const int rows = ctx->StaffCount;
        for (int r = 0; r < rows; ++r)
            marks[r][c] = markOf[side[r]];
    }
    // Stored only after the marks, because the test above needs the previous penalty to know
    // whether old marks must be overwritten.
    work->ColumnPenalty[c] = penalty;
    work->ColumnHit[c] = penalty > 0 ? 1 : 0;
    return penalty;
}

int HeadcountRun::evaluate(CalcContext* ctx, CalcWork* work, bool hint) const
{
    int score = 0;
    const int rows = ctx->StaffCount;
    for (int c = ctx->PeriodFirstColumn; c <= ctx->LastColumn; ++c) {
        // The penalty is zeroed together with the marks, so scoreColumn can rightly skip writing
        // marks for a column without penalty.
        work->ColumnPenalty[c] = 0;
        work->ColumnState[c] = 0;
        work->ColumnHit[c] = 0;
        for (int r = 0; r < rows; ++r)
            work->Marks[r][c] = 0;
        // Scratch is all 0 (left out) here.
        if (m_settled[std::size_t(c)])
            continue;
        const int* excluded = m_excluded[c];
        unsigned char* side = sides(work, rows, c);
        int count = 0;
        for (int r = 0; r < rows; ++r) {
            if (excluded[r])
                continue;
            const bool counted = listed(ctx->Roster[r][c]);
            side[r] = counted ? kCounted : kOther;
            count += counted;
        }
        work->ColumnState[c] = count;
        score += scoreColumn(ctx, work, c, count);
    }
    work->Score = hint ? 0 : score;
    return work->Score;
}

int HeadcountRun::evaluateChange(CalcContext* ctx, CalcWork* work, bool hint) const
{
    const int r = ctx->ChangedRow;
    const int c = ctx->ChangedColumn;
    // Settled columns have every row left out.
    unsigned char& side = sides(work, ctx->StaffCount, c)[r];
    // The side byte tells what the cell counted as before, so neither the old duty nor the other
    // rows of the roster are read.
    if (side == kLeftOut)
        return CALC_UNCHANGED;
    const bool is = listed(ctx->NewDuty);
    if ((side == kCounted) == is)
        return CALC_UNCHANGED;
    side = is ? kCounted : kOther;
    work->ColumnState[c] += is ? 1 : -1;
    const int before = work->ColumnPenalty[c];
    const int after = scoreColumn(ctx, work, c, work->ColumnState[c]);
    // Only this column's difference enters the score: at a minimum of 3, dropping from 3 to 2
    // people turns its penalty from 0 to 1 and adds 1.
    work->Score = hint ? 0 : work->Score + after - before;
    return CALC_CHANGED;
}

/*
 * Runs either a search or a set of views, chosen once in the constructor. In the search, m_working
 * carries its changes on from step to step, accepted or not, while m_current keeps the last
 * accepted roster and is the starting point of a restart. Each step first asks Stuck, then
 * collects its target cells from the marks of the last evaluation, changes some and moves the
 * threshold. In view mode the commands write duties worked out from the forbidden table into the
 * host's roster.
 */
#include "plugins/engines/Kornat/KornatRun.h"

#include "core/model/CoRoster.h"

#include <algorithm>

KornatRun::KornatRun(CoEngineBase& engine, CoScheduleInterface* service, bool views)
    : CalcRun(engine, service), m_views(views)
{
}

bool KornatRun::InitSearch()
{
    m_searchable = searchdraw::hasFreeCell(*this);
    const CalcRoster& initial = Initial();
    searchdraw::fillFrom(*this, initial, m_working);
    m_current.CopyFrom(m_working);
    std::fill(std::begin(m_current.Levels), std::end(m_current.Levels), 0);
    m_bestFitness = m_threshold = Evaluate(m_working);
    NoteBest(m_working);
    m_stepCount = m_stagnation = m_rejections = 0;
    m_history.fill(0);
    return true;
}

bool KornatRun::Stuck() const
{
    const int s = m_stagnation;
    if (s > 1000)
        return true;
    // From 50 to 1000 steps without a new best, only each fifth step is tested. It counts as stuck
    // when the lowest or the highest of the last 40 fitness values occurs at least ten times.
    // Waiting for 50 also means that the 40 slots read have all been written.
    if (s < 50 || s % 5 != 0)
        return false;
    int values[40];
    // The history is a ring: at step 103 this reads slots 3 down to 0, then 49 down to 14.
    for (int i = 0; i < 40; ++i)
        values[i] = m_history[size_t(((m_stepCount - i) % kHistory + kHistory) % kHistory)];
    const int lo = *std::min_element(values, values + 40);
    const int hi = *std::max_element(values, values + 40);
    return std::count(values, values + 40, lo) >= 10 || std::count(values, values + 40, hi) >= 10;
}

void KornatRun::worstCells()
{
    // One pass: a higher mark starts the list again.
    const CalcContext& ctx = Context();
    int highest = 0;
    m_cells.clear();
    for (int r = 0; r < ctx.StaffCount; ++r) {
        const int* marks = m_working.TotalMarks[r];
        for (int c = ctx.PeriodFirstColumn; c <= ctx.LastColumn; ++c) {
            if (marks[c] < highest || IsFixed(r, c))
                continue;
            if (marks[c] > highest) {
                highest = marks[c];
                m_cells.clear();
            }
            m_cells.push_back({r, c});
        }
    }
}

int KornatRun::Step()
{
    if (!m_searchable)
        return 0;
    if (Stuck()) {
        m_working.CopyFrom(m_current);
        for (int i = 0; i < kRestartChanges; ++i) {
            const CalcCell cell = searchdraw::freeCell(*this);
            m_working.Duties[cell.row][cell.column] =
                searchdraw::otherDuty(*this, m_working, cell.row, cell.column);
        }
        // The duties were written directly, so marks and fitness are out of date until this
        // evaluation; worstCells reads the marks next.
        Evaluate(m_working);
        m_stagnation = 0;
    }
    worstCells();
    const int i = int(m_cells.size());
    // With an empty list k is 0, so the remainder by i below is not reached. Cells are drawn with
    // repetition, so fewer than k different ones may change.
    const int k = std::min((rand() & 3) + 1, i);
    for (int n = 0; n < k; ++n) {
        const CalcCell cell = m_cells[size_t(rand() % i)];
        EvaluateChange(m_working, cell.row, cell.column,
                       searchdraw::otherDuty(*this, m_working, cell.row, cell.column));
    }
    ++m_stepCount;
    ++m_stagnation;
    ++m_rejections;
    ReadCpuTime();
    const int f = m_working.Fitness;
    m_history[size_t(m_stepCount % kHistory)] = f;
    int more = 1;
    if (m_working.Levels[0] == 0)
        more = Offer(m_working);
    if (f < m_bestFitness) {
        NoteBest(m_working);
        m_current.CopyFrom(m_working);
        m_current.Step = m_stepCount;
        m_current.CpuTime = CpuTime();
        m_bestFitness = m_threshold = f;
        m_stagnation = m_rejections = 0;
    } else if (f <= m_threshold && !m_working.SameDuties(m_current, Context().ColumnCount)) {
        // Accepted, but no new best: m_stagnation runs on. With a best of 100 and a threshold of
        // 120, a fitness of 115 lands here and lowers the threshold to 115.
        m_current.CopyFrom(m_working);
        m_current.Step = m_stepCount;
        m_current.CpuTime = CpuTime();
        m_rejections = 0;
        m_threshold = f;
    }
    // The 251st step in a row without an acceptance raises the threshold by one and starts the
    // count again.
    if (m_rejections > kRejectionLimit) {
        m_rejections = 0;
        ++m_threshold;
    }
    return more;
}

// ---- views ----

int KornatRun::viewDuty(int view, int row, int column) const
{
    if (view >= 1)
        return IsForbidden(row, column, view) ? view : 0;
    // View 0 looks for exactly one allowed duty. If only duty 3 is allowed the result is 3; a
    // second allowed duty, or none at all, gives 0.
    int only = 0;
    for (int d = 1; d <= Assignable(); ++d) {
        if (!IsForbidden(row, column, d)) {
            if (only)
                return 0;
            only = d;
        }
    }
    return only;
}

int KornatRun::CommandCount()
{
    return m_views ? Assignable() + 1 : CalcRun::CommandCount();
}

BOOL KornatRun::CommandApply(int index, CoRoster* roster)
{
    if (!m_views)
        return CalcRun::CommandApply(index, roster);
    if (index < 0 || index > Assignable() || !roster)
        return 0;
    const CalcContext& ctx = Context();
    const int days = ctx.PeriodLastColumn - ctx.PeriodFirstColumn + 1;
    for (int r = 0; r < ctx.StaffCount; ++r) {
        const int row = roster->RowOfStaff(DWORD(Maps().staffId(r)));
        if (row < 0)
            continue;
        for (int j = 0; j < days; ++j) {
            if (!ApplyWrites(*roster, row, j))
                continue;
            // Roster days count from 0, run columns from PeriodFirstColumn. A cell without a duty
            // in this view is written too, with the id of duty 0.
            roster->SetDuty(row, j, Maps().dutyId(viewDuty(index, r, ctx.PeriodFirstColumn + j)));
        }
    }
    return 1;
}

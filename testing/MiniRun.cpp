#include "testing/MiniRun.h"

#include "core/interfaces/CoEngine.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoDuty.h"
#include "testing/FakeWard.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace vtest {

// The engine the items keep: nothing but the index maps of the run.
class MiniRun::Engine final : public CoEngine
{
  public:
    explicit Engine(const CalcIndexMaps& maps) : m_maps(maps) {}

    int GetType() const override { return COT_ENGINE; }
    BOOL Serialize(CoArchive*) override { return 1; }
    BOOL Clone(CoItem**) const override { return 0; }
    BOOL CopyFrom(const CoItem*) override { return 0; }
    int GetDutyIndex(int dutyId) const override { return m_maps.dutyIndex(dutyId); }
    int GetStaffIndex(int staffId) const override { return m_maps.staffIndex(staffId); }
    int GetDateIndex(PackedDate date) const override { return m_maps.dateIndex(date); }

  private:
    const CalcIndexMaps& m_maps;
};

MiniRun::MiniRun(FakeWard& ward) : m_ward(ward), m_engine(new Engine(m_maps)) {}

MiniRun::~MiniRun()
{
    finish();
    for (auto* set : m_sets)
        set->SetEngine(nullptr);
    for (auto* item : m_items)
        item->SetEngine(nullptr);
}

MiniRun& MiniRun::add(CoConditionItem* item)
{
    m_items.push_back(item);
    return *this;
}

MiniRun& MiniRun::add(CoConditionSet* set)
{
    m_sets.push_back(set);
    return *this;
}

CoEngine* MiniRun::engine() const
{
    return m_engine.get();
}

void MiniRun::finish()
{
    m_maps.end();
}

int MiniRun::column(int day) const
{
    const int c = day - m_context.FirstDay;
    return c >= 0 && c < m_context.ColumnCount ? c : -1;
}

const MiniRun::Entry& MiniRun::entry(const CoConditionItem* item) const
{
    for (const Entry& e : m_entries) {
        if (e.item == item)
            return e;
    }
    throw std::out_of_range("the item takes no part in the run");
}

bool MiniRun::baseForbidden(int row, int column, int duty) const
{
    const size_t at =
        (size_t(row) * size_t(m_context.ColumnCount) + size_t(column)) * size_t(m_context.DutyCount);
    return m_baseForbidden[at + size_t(duty)] != 0;
}

MiniRun::StartResult MiniRun::start()
{
    // Items in the order of the sets and of the items, then grouped by axis.
    std::vector<CoConditionItem*> used;
    for (auto* set : m_sets) {
        set->SetEngine(m_engine.get());
        for (int i = 0; i < set->GetCount(); ++i) {
            auto* item = static_cast<CoConditionItem*>(set->GetItem(i));
            if (item->GetIsUse())
                used.push_back(item);
        }
    }
    for (auto* item : m_items) {
        item->SetEngine(m_engine.get());
        if (item->GetIsUse())
            used.push_back(item);
    }
    m_entries.clear();
    for (int axis : {0, 1, 2}) {
        for (auto* item : used) {
            if (item->GetAxis() == axis)
                m_entries.push_back({item, axis, item->GetLevel(), nullptr, nullptr, 0});
        }
    }
    m_refusedBy = nullptr;
    m_startResult = setupTables();
    if (m_startResult != Started)
        return m_startResult;
    for (Entry& e : m_entries) {
        const int bytes =
            e.item->GetWorkSize(m_context.StaffCount, m_context.ColumnCount, m_context.DutyCount);
        e.work = std::make_unique<CalcWorkArea>(m_context.StaffCount, m_context.ColumnCount, bytes);
        e.fresh = std::make_unique<CalcWorkArea>(m_context.StaffCount, m_context.ColumnCount, bytes);
    }
    for (Entry& e : m_entries)
        e.item->Prepare(&m_context);
    m_startResult = restrictPasses();
    return m_startResult;
}

MiniRun::StartResult MiniRun::setupTables()
{
    int before = 0, after = 0, extra = 0;
    for (const Entry& e : m_entries) {
        before = std::max(before, e.item->GetDaysBefore());
        after = std::max(after, e.item->GetDaysAfter());
        extra = std::max(extra, e.item->GetExtraDaysAfter());
    }
    before = std::min(before, m_ward.periodLength(0));
    after = std::max(std::min(after, m_ward.periodLength(2)), std::min(extra, m_ward.periodLength(2)));
    const int days = m_ward.periodLength(1);

    CalcContext& ctx = m_context;
    ctx = CalcContext{};
    ctx.PeriodFirstColumn = before;
    ctx.PeriodLastColumn = before + days - 1;
    ctx.ColumnCount = before + days + after;
    ctx.LastColumn = ctx.ColumnCount - 1;
    ctx.FirstDay = m_ward.periodDay(0) - before;
    ctx.WantMarks = 1;

    // Duty table: the blank duty, the duties the engines assign, then every other duty.
    CoDuties* duties = m_ward.dutyList();
    std::vector<int> dutyIds{0};
    for (bool assignable : {true, false}) {
        for (int i = 0; i < duties->GetCount(); ++i) {
            auto* duty = static_cast<CoDuty*>(duties->GetItem(i));
            const bool assigns = duty->GetIsUse() && std::int32_t(duty->GetShiftClasses()) < 0;
            if (duty->GetID() != CoDuties::BlankID && assigns == assignable)
                dutyIds.push_back(duty->GetID());
        }
        if (assignable)
            m_assignable = int(dutyIds.size()) - 1;
    }
    std::vector<int> staffIds;
    std::vector<int> positions;
    for (int p = 0; p < m_ward.GetStaffCount(); ++p) {
        if (const int id = m_ward.GetStaffId(p)) {
            staffIds.push_back(id);
            positions.push_back(p);
        }
    }
    std::vector<PackedDate> dates;
    for (int c = 0; c < ctx.ColumnCount; ++c)
        dates.push_back(m_ward.GetDayDate(ctx.FirstDay + c));
    ctx.DutyCount = int(dutyIds.size());
    ctx.StaffCount = int(staffIds.size());
    m_maps.begin(dutyIds, staffIds, dates);

    m_roster.Resize(ctx.StaffCount, ctx.ColumnCount);
    m_fixed.Resize(ctx.StaffCount, ctx.ColumnCount);
    m_forbiddenCells.assign(size_t(ctx.StaffCount) * size_t(ctx.ColumnCount) * size_t(ctx.DutyCount), 0);
    m_forbiddenRows.assign(size_t(ctx.StaffCount), std::vector<int*>(size_t(ctx.ColumnCount)));
    m_forbiddenTable.assign(size_t(ctx.StaffCount), nullptr);
    for (int r = 0; r < ctx.StaffCount; ++r) {
        for (int c = 0; c < ctx.ColumnCount; ++c)
            m_forbiddenRows[r][c] =
                &m_forbiddenCells[(size_t(r) * size_t(ctx.ColumnCount) + size_t(c)) * size_t(ctx.DutyCount)];
        m_forbiddenTable[r] = m_forbiddenRows[r].data();
    }
    ctx.Roster = m_roster.Rows;
    ctx.Fixed = m_fixed.Rows;
    ctx.Forbidden = m_forbiddenTable.data();

    // Cells from the last column back, as the engines scan them.
    for (int c = ctx.LastColumn; c >= 0; --c) {
        for (int r = 0; r < ctx.StaffCount; ++r) {
            const FakeWard::Cell& cell = m_ward.cellAt(ctx.FirstDay + c, positions[size_t(r)]);
            int id = m_ward.GetCellDuty(ctx.FirstDay + c, positions[size_t(r)]);
            if (id == CoDuties::BlankID || !cell.member)
                id = 0;
            const int index = m_maps.dutyIndex(id);
            if (!duties->GetByID(id) || index < 0)
                return UnknownDuty;
            ctx.Roster[r][c] = index;
            const bool fixed = !cell.member || cell.mark != FakeWard::Planned ||
                               m_ward.GetStaffGroupItem(staffIds[size_t(r)], FakeWard::kAutoGroupSet, 0) != 1;
            ctx.Fixed[r][c] = fixed ? 1 : 0;
            if (c >= ctx.PeriodFirstColumn && fixed && cell.member && id == 0)
                return FixedEmptyCell;
        }
    }
    for (int r = 0; r < ctx.StaffCount; ++r) {
        for (int c = 0; c < ctx.ColumnCount; ++c) {
            int* cell = ctx.Forbidden[r][c];
            for (int d = 0; d < ctx.DutyCount; ++d) {
                if (c < ctx.PeriodFirstColumn || ctx.Fixed[r][c])
                    cell[d] = d != ctx.Roster[r][c];
                else
                    cell[d] = d == 0 || d > m_assignable;
            }
        }
    }
    m_baseForbidden = m_forbiddenCells;
    m_baseFixed.Resize(ctx.StaffCount, ctx.ColumnCount);
    for (int r = 0; r < ctx.StaffCount; ++r)
        std::copy_n(ctx.Fixed[r], ctx.ColumnCount, m_baseFixed[r]);
    m_rowMarks.Resize(ctx.StaffCount, ctx.ColumnCount);
    m_columnMarks.Resize(ctx.StaffCount, ctx.ColumnCount);
    m_totalMarks.Resize(ctx.StaffCount, ctx.ColumnCount);
    return Started;
}

MiniRun::StartResult MiniRun::restrictPasses()
{
    bool cellPassMade = false;
    for (;;) {
        m_context.Changed = 0;
        for (Entry& e : m_entries) {
            if (!e.item->Restrict(&m_context)) {
                m_refusedBy = e.item;
                return Refused;
            }
        }
        if (!m_context.Changed)
            break;
        cellPassMade = true;
        if (!cellPass())
            return NoDutyLeft;
    }
    if (!cellPassMade && !cellPass())
        return NoDutyLeft;
    return Started;
}

bool MiniRun::cellPass()
{
    CalcContext& ctx = m_context;
    for (int r = 0; r < ctx.StaffCount; ++r) {
        for (int c = ctx.PeriodFirstColumn; c <= ctx.LastColumn; ++c) {
            if (ctx.Fixed[r][c] && ctx.Roster[r][c] == 0)
                continue;
            int allowed = 0, last = 0;
            for (int d = 1; d < ctx.DutyCount; ++d) {
                if (!ctx.Forbidden[r][c][d]) {
                    ++allowed;
                    last = d;
                }
            }
            if (allowed == 0)
                return false;
            if (allowed == 1) {
                ctx.Roster[r][c] = last;
                ctx.Fixed[r][c] = 1;
            }
        }
    }
    return true;
}

void MiniRun::addMarks(IntMatrix& target, const Entry& e, const CalcWork& work, int index, int sign) const
{
    const int w = sign * kWeights[std::clamp(e.level, 0, 2)];
    if (e.axis == 1) {
        for (int c = 0; c < m_context.ColumnCount; ++c)
            target[index][c] += w * work.Marks[index][c];
    } else {
        for (int r = 0; r < m_context.StaffCount; ++r)
            target[r][index] += w * work.Marks[r][index];
    }
}

int MiniRun::evaluate()
{
    const CalcContext& ctx = m_context;
    std::fill(std::begin(m_levels), std::end(m_levels), 0);
    for (int r = 0; r < ctx.StaffCount; ++r) {
        m_rowMarks.FillRow(r, 0);
        m_columnMarks.FillRow(r, 0);
    }
    for (Entry& e : m_entries) {
        e.work->reset();
        CalcWork& work = *e.work->get();
        e.item->Evaluate(&m_context, &work);
        m_levels[std::clamp(e.level, 0, 2)] += work.Score;
        if (e.axis == 1) {
            for (int r = 0; r < ctx.StaffCount; ++r) {
                if (work.RowHit[r])
                    addMarks(m_rowMarks, e, work, r, 1);
            }
        } else {
            for (int c = 0; c < ctx.ColumnCount; ++c) {
                if (work.ColumnHit[c])
                    addMarks(m_columnMarks, e, work, c, 1);
            }
        }
        e.work->clearDeltas();
    }
    for (int r = 0; r < ctx.StaffCount; ++r) {
        for (int c = 0; c < ctx.ColumnCount; ++c)
            m_totalMarks[r][c] = m_rowMarks[r][c] + m_columnMarks[r][c];
    }
    return fitness();
}

int MiniRun::change(int row, int column, int duty)
{
    CalcContext& ctx = m_context;
    const int old = ctx.Roster[row][column];
    ctx.Roster[row][column] = duty;
    std::fill(std::begin(m_levels), std::end(m_levels), 0);
    m_columnMarks.FillColumn(column, 0);
    m_rowMarks.FillRow(row, 0);
    for (Entry& e : m_entries) {
        // Items may use these four as they like in a full evaluation, so each call gets them anew.
        ctx.ChangedRow = row;
        ctx.ChangedColumn = column;
        ctx.OldDuty = old;
        ctx.NewDuty = duty;
        CalcWork& work = *e.work->get();
        e.lastAnswer = e.item->EvaluateChange(&m_context, &work);
        m_levels[std::clamp(e.level, 0, 2)] += work.Score;
        const bool rows = e.axis == 1;
        const int changed = rows ? row : column;
        if ((rows ? work.RowHit : work.ColumnHit)[changed])
            addMarks(rows ? m_rowMarks : m_columnMarks, e, work, changed, 1);
        if (e.lastAnswer == CALC_CHANGED_MORE) {
            const int count = rows ? ctx.StaffCount : ctx.ColumnCount;
            int* delta = rows ? work.RowDelta : work.ColumnDelta;
            for (int j = 0; j < count; ++j) {
                if (j != changed && delta[j] != 0)
                    addMarks(rows ? m_rowMarks : m_columnMarks, e, work, j, delta[j] > 0 ? 1 : -1);
            }
            e.work->clearDeltas();
        }
    }
    for (int r = 0; r < ctx.StaffCount; ++r) {
        for (int c = 0; c < ctx.ColumnCount; ++c)
            m_totalMarks[r][c] = m_rowMarks[r][c] + m_columnMarks[r][c];
    }
    return fitness();
}

void MiniRun::onWorker(const std::function<void()>& fn)
{
    std::thread worker(fn);
    worker.join();
}

MiniRun::Totals MiniRun::keptUp() const
{
    Totals t;
    for (const Entry& e : m_entries)
        t.scores.push_back(e.work->work().Score);
    std::copy(std::begin(m_levels), std::end(m_levels), t.levels);
    for (int r = 0; r < m_context.StaffCount; ++r) {
        t.rowMarks.emplace_back(m_rowMarks[r], m_rowMarks[r] + m_context.ColumnCount);
        t.columnMarks.emplace_back(m_columnMarks[r], m_columnMarks[r] + m_context.ColumnCount);
    }
    return t;
}

MiniRun::Totals MiniRun::evaluateFresh()
{
    const CalcContext& ctx = m_context;
    Totals t;
    IntMatrix rowMarks, columnMarks;
    rowMarks.Resize(ctx.StaffCount, ctx.ColumnCount);
    columnMarks.Resize(ctx.StaffCount, ctx.ColumnCount);
    const CalcContext saved = m_context;
    for (Entry& e : m_entries) {
        e.fresh->reset();
        CalcWork& work = *e.fresh->get();
        e.item->Evaluate(&m_context, &work);
        t.scores.push_back(work.Score);
        t.levels[std::clamp(e.level, 0, 2)] += work.Score;
        const int count = e.axis == 1 ? ctx.StaffCount : ctx.ColumnCount;
        for (int j = 0; j < count; ++j) {
            if ((e.axis == 1 ? work.RowHit : work.ColumnHit)[j])
                addMarks(e.axis == 1 ? rowMarks : columnMarks, e, work, j, 1);
        }
    }
    // A full evaluation may use the fields of the last change as it likes.
    m_context.ChangedRow = saved.ChangedRow;
    m_context.ChangedColumn = saved.ChangedColumn;
    m_context.OldDuty = saved.OldDuty;
    m_context.NewDuty = saved.NewDuty;
    for (int r = 0; r < ctx.StaffCount; ++r) {
        t.rowMarks.emplace_back(rowMarks[r], rowMarks[r] + ctx.ColumnCount);
        t.columnMarks.emplace_back(columnMarks[r], columnMarks[r] + ctx.ColumnCount);
    }
    return t;
}

} // namespace vtest

/*
 * Plays the part of a scheduling engine on a FakeWard, so condition items can be tested without
 * one. Sets and items are added first; start() then turns ward days, staff and duties into
 * columns, rows and duty indexes, gives the items their work areas and lets them restrict the
 * tables. evaluate() scores the whole roster, and change() builds on the work areas it left.
 * evaluateFresh() scores the same roster in separate areas, so its totals can be compared with
 * those of keptUp().
 */
#include "testing/MiniRun.h"

#include "core/interfaces/CoEngine.h"
#include "core/model/CalcScoring.h"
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

// The engine keeps a reference to the run's own maps, so its lookups follow whatever the latest
// start() put there.
MiniRun::MiniRun(FakeWard& ward) : m_ward(ward), m_engine(new Engine(m_maps)) {}

// Sets and items are held as plain pointers and are called here, so they must outlive the run.
// Taking the engine back keeps them from pointing at one that is gone.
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

// Nothing is read from the set yet: its items and their use flags are looked up in start().
MiniRun& MiniRun::add(CoConditionSet* set)
{
    m_sets.push_back(set);
    return *this;
}

CoEngine* MiniRun::engine() const
{
    return m_engine.get();
}

// The destructor calls this too, so the maps are ended twice after an explicit call.
void MiniRun::finish()
{
    m_maps.end();
}

int MiniRun::column(int day) const
{
    const int c = day - m_context.FirstDay;
    return c >= 0 && c < m_context.ColumnCount ? c : -1;
}

// Throws for an item that was not in use at start(). The reference lasts until the next start(),
// which clears the entries.
const MiniRun::Entry& MiniRun::entry(const CoConditionItem* item) const
{
    for (const Entry& e : m_entries) {
        if (e.item == item)
            return e;
    }
    throw std::out_of_range("the item takes no part in the run");
}

// Entries lie by row, then column, then duty: with 26 columns and 5 duties, row 2, column 3, duty
// 1 is at (2 * 26 + 3) * 5 + 1 = 276. The arguments are indexes, not ids, and are not range
// checked.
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
    // An item whose axis is not 0, 1 or 2 gets no entry. The level is copied here, so a later
    // change to the item's level has no effect on this run.
    for (int axis : {0, 1, 2}) {
        for (auto* item : used) {
            if (item->GetAxis() == axis)
                m_entries.push_back({item, axis, item->GetLevel(), nullptr, nullptr, 0});
        }
    }
    m_refusedBy = nullptr;
    m_startResult = setupTables();
    // The work sizes below depend on the counts set by setupTables(). When it fails, the entries
    // stay without work areas, and evaluate() must not be called.
    if (m_startResult != Started)
        return m_startResult;
    for (Entry& e : m_entries) {
        const int bytes =
            e.item->GetWorkSize(m_context.StaffCount, m_context.ColumnCount, m_context.DutyCount);
        e.work = std::make_unique<CalcWorkArea>(m_context.StaffCount, m_context.ColumnCount, bytes, e.axis);
        e.fresh = std::make_unique<CalcWorkArea>(m_context.StaffCount, m_context.ColumnCount, bytes, e.axis);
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
    // Items asking for 10 days before, 2 after and 5 extra, on a ward of 7, 14 and 7 days, get 7
    // before and 5 after: 26 columns, with the period in columns 7 to 20.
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
    std::vector<int> dutyIds = CalcSetup::dutyTable(duties, &m_assignable);
    std::vector<int> staffIds;
    std::vector<int> positions;
    // Blank lines have id 0 and get no row, so rows and positions differ: for staff 10, 11, a
    // blank line and 12, row 2 is position 3.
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

    m_record.Resize(ctx.StaffCount, ctx.ColumnCount);
    m_fixed.Resize(ctx.StaffCount, ctx.ColumnCount);
    m_forbidden.resize(ctx.StaffCount, ctx.ColumnCount, ctx.DutyCount);
    // The context shares the record's storage, so a duty written through ctx.Roster is in m_record
    // as well. The pointers are taken after the resizing for that reason.
    ctx.Roster = m_record.Duties.Rows;
    ctx.Fixed = m_fixed.Rows;
    ctx.Forbidden = m_forbidden.table();

    // Cells from the last column back, as the engines scan them.
    for (int c = ctx.LastColumn; c >= 0; --c) {
        for (int r = 0; r < ctx.StaffCount; ++r) {
            const FakeWard::Cell& cell = m_ward.cellAt(ctx.FirstDay + c, positions[size_t(r)]);
            int id = m_ward.GetCellDuty(ctx.FirstDay + c, positions[size_t(r)]);
            // Days away count as empty, whatever duty the cell holds.
            if (id == CoDuties::BlankID || !cell.member)
                id = 0;
            const int index = m_maps.dutyIndex(id);
            if (!duties->GetByID(id) || index < 0)
                return UnknownDuty;
            ctx.Roster[r][c] = index;
            // Fixed are days away, cells marked Fixed or Actual, and all cells of a person not
            // scheduled automatically on the period's first day (date 0).
            const bool fixed = !cell.member || cell.mark != FakeWard::Planned ||
                               m_ward.GetStaffGroupItem(staffIds[size_t(r)], FakeWard::kAutoGroupSet, 0) != 1;
            ctx.Fixed[r][c] = fixed ? 1 : 0;
            // An empty fixed cell stops the start from the period's first column on, including the
            // days after the period. Earlier days and days away may be empty.
            if (c >= ctx.PeriodFirstColumn && fixed && cell.member && id == 0)
                return FixedEmptyCell;
        }
    }
    CalcSetup::forbidBase(ctx, m_assignable);
    // Copied before any item's Restrict() runs, so a test can tell the base prohibitions from
    // those the items add.
    m_baseForbidden = m_forbidden.entries();
    m_baseFixed.Resize(ctx.StaffCount, ctx.ColumnCount);
    for (int r = 0; r < ctx.StaffCount; ++r)
        std::copy_n(ctx.Fixed[r], ctx.ColumnCount, m_baseFixed[r]);
    return Started;
}

// Refused also records the item that refused; the cell left without a duty is not kept.
MiniRun::StartResult MiniRun::restrictPasses()
{
    CalcSetup::Cell noDuty;
    int refused = -1;
    const auto restricted = CalcSetup::restrictPasses(
        m_context, int(m_entries.size()),
        [this](int i) { return m_entries[size_t(i)].item->Restrict(&m_context); }, &noDuty, &refused);
    if (restricted == CalcSetup::Restricted::Refused) {
        m_refusedBy = m_entries[size_t(refused)].item;
        return Refused;
    }
    return restricted == CalcSetup::Restricted::NoDutyLeft ? NoDutyLeft : Started;
}

int MiniRun::evaluate()
{
    CalcScoring::beginFull(m_record);
    for (Entry& e : m_entries) {
        e.work->reset();
        e.item->Evaluate(&m_context, e.work->get());
        CalcScoring::addFull(m_record, {e.axis, e.level, e.work.get()});
    }
    return CalcScoring::finish(m_record);
}

// Takes a duty index, not a duty id, and needs an earlier evaluate(), since each item updates the
// work area left by its last evaluation. Neither the fixed nor the forbidden table is consulted.
int MiniRun::change(int row, int column, int duty)
{
    CalcContext& ctx = m_context;
    const int old = ctx.Roster[row][column];
    ctx.Roster[row][column] = duty;
    CalcScoring::beginChange(m_record);
    for (Entry& e : m_entries) {
        // Items may use these four as they like in a full evaluation, so each call gets them anew.
        ctx.ChangedRow = row;
        ctx.ChangedColumn = column;
        ctx.OldDuty = old;
        ctx.NewDuty = duty;
        e.lastAnswer = e.item->EvaluateChange(&m_context, e.work->get());
        CalcScoring::addChange(m_record, {e.axis, e.level, e.work.get()}, e.lastAnswer, row, column);
    }
    return CalcScoring::finishChange(m_record);
}

// Returns when fn has ended. An exception that leaves fn ends the program, as it cannot cross the
// thread.
void MiniRun::onWorker(const std::function<void()>& fn)
{
    std::thread worker(fn);
    worker.join();
}

void MiniRun::copyMarks(Totals& totals, const CalcRoster& record) const
{
    const int cells = m_context.StaffCount * m_context.ColumnCount;
    totals.columns = m_context.ColumnCount;
    // Without cells there is no first row to point at, so the marks stay empty. Otherwise the rows
    // are copied as one block, and the mark of a cell is at row * columns + column.
    if (cells == 0)
        return;
    totals.rowMarks.assign(record.RowMarks[0], record.RowMarks[0] + cells);
    totals.columnMarks.assign(record.ColumnMarks[0], record.ColumnMarks[0] + cells);
}

MiniRun::Totals MiniRun::keptUp() const
{
    Totals t;
    for (const Entry& e : m_entries)
        t.scores.push_back(e.work->work().Score);
    std::copy(std::begin(m_record.Levels), std::end(m_record.Levels), t.levels);
    copyMarks(t, m_record);
    return t;
}

// Leaves m_record and the kept work areas alone, so a check does not disturb later changes. Scores
// come in entry order, as in keptUp(), and can be compared one by one.
MiniRun::Totals MiniRun::evaluateFresh()
{
    const CalcContext& ctx = m_context;
    Totals t;
    // Kept between calls, as a check evaluates afresh after every change.
    CalcRoster& fresh = m_fresh;
    if (fresh.RowMarks.RowCount != ctx.StaffCount || fresh.RowMarks.ColumnCount != ctx.ColumnCount)
        fresh.Resize(ctx.StaffCount, ctx.ColumnCount);
    CalcScoring::beginFull(fresh);
    const CalcContext saved = m_context;
    for (Entry& e : m_entries) {
        e.fresh->reset();
        e.item->Evaluate(&m_context, e.fresh->get());
        t.scores.push_back(e.fresh->work().Score);
        CalcScoring::addFull(fresh, {e.axis, e.level, e.fresh.get()});
    }
    std::copy(std::begin(fresh.Levels), std::end(fresh.Levels), t.levels);
    // A full evaluation may use the fields of the last change as it likes.
    m_context.ChangedRow = saved.ChangedRow;
    m_context.ChangedColumn = saved.ChangedColumn;
    m_context.OldDuty = saved.OldDuty;
    m_context.NewDuty = saved.NewDuty;
    copyMarks(t, fresh);
    return t;
}

} // namespace vtest

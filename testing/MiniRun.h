#pragma once
// An engine run in miniature, for condition tests: it drives condition items through the whole
// evaluation protocol the way the engines do, on a FakeWard.
//
//     vtest::MiniRun run(ward);
//     run.add(&item);                         // or run.add(conditionSet): its items in use
//     ASSERT_EQ(run.start(), vtest::MiniRun::Started);
//     run.evaluate();                         // full evaluation of the ward's roster
//     run.change(run.row(11), run.column(ward.periodDay(2)), run.dutyIndex(4));
//     EXPECT_EQ(run.score(&item), 1);
//     EXPECT_EQ(run.columnMarks()[run.row(11)][run.column(ward.periodDay(2))], 10);
//
// start() is the engine's setup, on the calling thread: it hands the run's engine to every item
// (SetEngine), collects the items in use grouped by axis (0, then 1, then 2; any other axis is
// left out), takes the largest look-back and look-ahead within the neighbouring periods, builds
// the duty table (index 0 the blank duty, then the ward's assignable duties, then the others),
// the staff rows and the day columns, the roster, fixed cells and forbidden table from the ward,
// one work area per item, calls Prepare on every item and then the Restrict passes with the cell
// pass between them. evaluate() and change() are the engine's full and delta evaluation, keeping
// the per-level totals, the fitness and the weighted row and column marks exactly as an engine
// keeps them; an undo is a change back. onWorker() runs evaluations on a thread of their own, as
// the engine's worker does.
//
// The run's engine answers the index maps only between start() and finish() (or the run's end);
// at any other time they refuse with -1. The items and sets must outlive the run, which takes its
// engine back from them when it ends.
#include "core/interfaces/CalcRecords.h"
#include "core/model/CalcIndexMaps.h"
#include "core/model/CalcRoster.h"
#include "core/model/CalcSetupSteps.h"
#include "core/model/CalcWorkArea.h"
#include "core/model/CoItem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CoConditionItem;
class CoConditionSet;
class CoEngine;

namespace vtest {

class FakeWard;

class MiniRun
{
  public:
    // How setup ended, as the engine's setup error codes tell it.
    enum StartResult {
        Started = 0,
        UnknownDuty = 1,    // a cell holds a duty the ward does not know
        FixedEmptyCell = 2, // a fixed cell of the period or the days after holds no duty
        NoDutyLeft = 3,     // the restrictions left a free cell without any duty
        Refused = 4,        // an item's Restrict answered 0
    };

    explicit MiniRun(FakeWard& ward);
    ~MiniRun();
    MiniRun(const MiniRun&) = delete;
    MiniRun& operator=(const MiniRun&) = delete;

    // Before start(). Items are not owned; a set's items are those in use at start().
    MiniRun& add(CoConditionItem* item);
    MiniRun& add(CoConditionSet* set);

    StartResult start();
    // The index maps refuse again; the items keep the engine, as after an engine's run.
    void finish();

    // Full evaluation of the roster in context().Roster; the fitness.
    int evaluate();
    // Sets the cell to the duty index and evaluates the change on every item; the fitness.
    int change(int row, int column, int duty);
    // Runs fn on a thread of its own and waits for it.
    void onWorker(const std::function<void()>& fn);

    // The run.
    FakeWard& ward() const { return m_ward; }
    CalcContext& context() { return m_context; }
    const CalcContext& context() const { return m_context; }
    CoEngine* engine() const;
    int assignableCount() const { return m_assignable; }
    int dutyIndex(int dutyId) const { return m_maps.dutyIndex(dutyId); }
    int row(int staffId) const { return m_maps.staffIndex(staffId); }
    // The column of a day index of the ward; -1 outside the run's columns.
    int column(int day) const;
    int duty(int row, int column) const { return m_context.Roster[row][column]; }
    bool forbidden(int row, int column, int duty) const
    {
        return m_context.Forbidden[row][column][duty] != 0;
    }
    // The item whose Restrict refused, after start() answered Refused.
    CoConditionItem* refusedBy() const { return m_refusedBy; }

    // Evaluation order and results.
    struct Entry
    {
        CoConditionItem* item;
        int axis;
        int level;
        std::unique_ptr<CalcWorkArea> work;
        std::unique_ptr<CalcWorkArea> fresh; // for evaluateFresh()
        int lastAnswer = 0;                  // of the last EvaluateChange
    };
    const std::vector<Entry>& entries() const { return m_entries; }
    const Entry& entry(const CoConditionItem* item) const;
    CalcWork& work(const CoConditionItem* item) { return *const_cast<Entry&>(entry(item)).work->get(); }
    int score(const CoConditionItem* item) const { return entry(item).work->work().Score; }
    int levelTotal(int level) const { return m_record.Levels[level]; }
    int fitness() const { return calcFitness(m_record.Levels); }
    const IntMatrix& rowMarks() const { return m_record.RowMarks; }
    const IntMatrix& columnMarks() const { return m_record.ColumnMarks; }
    // Row marks plus column marks.
    const IntMatrix& totalMarks() const { return m_record.TotalMarks; }

    // What a fresh full evaluation of the present roster gives, in work areas of its own, so
    // that the state kept up by the changes is left alone.
    struct Totals
    {
        std::vector<int> scores; // per entry
        int levels[3] = {};
        int columns = 0;
        std::vector<int> rowMarks; // row after row, columns each
        std::vector<int> columnMarks;
    };
    Totals evaluateFresh();
    Totals keptUp() const;

    // The forbidden table and fixed cells as setup made them, before any Prepare or Restrict.
    bool baseForbidden(int row, int column, int duty) const;
    bool baseFixed(int row, int column) const { return m_baseFixed[row][column] != 0; }
    StartResult startResult() const { return m_startResult; }

  private:
    class Engine;

    StartResult setupTables();
    StartResult restrictPasses();
    void copyMarks(Totals& totals, const CalcRoster& record) const;

    FakeWard& m_ward;
    std::vector<CoConditionItem*> m_items;
    std::vector<CoConditionSet*> m_sets;
    std::vector<Entry> m_entries;
    CalcIndexMaps m_maps;
    CoItemPtr<Engine> m_engine;
    CalcContext m_context;
    int m_assignable = 0;
    StartResult m_startResult = Started;
    CoConditionItem* m_refusedBy = nullptr;
    CalcRoster m_record; // its duties are the roster under evaluation
    CalcRoster m_fresh;  // evaluateFresh's sums
    IntMatrix m_fixed;
    IntMatrix m_baseFixed;
    CalcForbiddenTable m_forbidden;
    std::vector<int> m_baseForbidden; // StaffCount x ColumnCount x DutyCount
};

} // namespace vtest

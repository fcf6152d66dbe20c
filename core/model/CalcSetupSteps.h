#pragma once
// The steps of an engine's setup that need nothing but the ward's duty list and the run's
// context: the duty table, the forbidden table with its base marks, the cell pass and the
// Restrict passes. The engines' runs and the condition test harness both set up with them.
#include "core/interfaces/CalcRecords.h"

#include <functional>
#include <vector>

class CoDuties;
class CoDuty;

// The storage behind CalcContext::Forbidden: StaffCount x ColumnCount cells of DutyCount ints.
class CalcForbiddenTable
{
  public:
    // Allocates anew, every entry 0.
    void resize(int rows, int columns, int duties);
    int*** table() { return m_table.data(); }
    const std::vector<int>& entries() const { return m_entries; }

  private:
    std::vector<int> m_entries;
    std::vector<int*> m_cells;
    std::vector<int**> m_table;
};

namespace CalcSetup {

// Whether a search assigns the duty: in use, with a negative ShiftClasses. Any other duty stands
// only in cells the search does not change.
bool searchAssigns(const CoDuty& duty);

// Duty ids by duty index: 0 for the blank duty, then in list order the duties in use with a
// negative ShiftClasses (the ones a search assigns), then every other duty but the blank one.
// out: assignable, the count of the second group.
std::vector<int> dutyTable(CoDuties* duties, int* assignable);

// Before Prepare: a cell before the period or a fixed one keeps its duty and forbids every
// other; any other cell forbids the blank duty and every duty beyond the assignable ones.
void forbidBase(CalcContext& ctx, int assignable);

// Where a setup step found its cell.
struct Cell
{
    int row = 0;
    int column = 0;
};

// Over the cells PeriodFirstColumn..LastColumn of every row, rows first: a cell with exactly
// one allowed duty from index 1 up becomes fixed with it; a fixed empty cell is skipped. false,
// with the cell, at the first one that allows nothing.
bool cellPass(CalcContext& ctx, Cell* noDuty);

enum class Restricted {
    Done,       // every free cell allows two duties or more
    NoDutyLeft, // out: the cell
    Refused,    // out: the index of the condition whose Restrict answered 0
};
// Restrict passes while one of them forbids something new, each followed by a cell pass, and
// one cell pass in any case. restrict(i) runs the Restrict of the i-th of count conditions.
// After a refusal the pass goes on to its end, so that every condition it reaches has its say:
// out: alsoRefused (when given), the later conditions of that pass that refused too, in order.
Restricted restrictPasses(CalcContext& ctx, int count, const std::function<int(int)>& restrict, Cell* noDuty,
                          int* refusedBy, std::vector<int>* alsoRefused = nullptr);

} // namespace CalcSetup

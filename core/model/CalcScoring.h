#pragma once
// The engine's bookkeeping around the condition items' evaluations: the per-level counts, the
// weighted row and column marks and the fitness of a CalcRoster. The caller calls the items'
// Evaluate or EvaluateChange itself (how it reaches them and times them is its own) and hands
// each answer here in evaluation order:
//
//     CalcScoring::beginFull(record);
//     for each condition: reset its work area; Evaluate; CalcScoring::addFull(record, condition);
//     fitness = CalcScoring::finish(record);
//
// and for a change of cell (row, column), after writing the new duty into the record:
//
//     CalcScoring::beginChange(record);
//     for each condition: set the changed cell into the context; a = EvaluateChange;
//                         CalcScoring::addChange(record, condition, a, row, column);
//     fitness = CalcScoring::finishChange(record);
//
// A change re-adds only what its answer says may have changed: nothing for 0, the changed row
// (column) for 1, and the lines of the deltas too for 2, each by the difference from the marks
// the work area says were added last. The total marks are kept up to date by the change; finish
// adds them up again from scratch.
#include "core/interfaces/CalcRecords.h"
#include "core/model/CalcRoster.h"
#include "core/model/CalcWorkArea.h"

#include <algorithm>

struct CalcScored
{
    int axis;  // 1 staff rows; 0 or 2 day columns
    int level; // 0..2
    CalcWorkArea* area;
};

namespace CalcScoring {

void beginFull(CalcRoster& record);
// Adds the condition's Score and the weighted marks of its hit rows (columns); zeroes its deltas.
void addFull(CalcRoster& record, const CalcScored& condition);
void beginChange(CalcRoster& record);
// With answer 1 or 2: the changed row's (column's) marks brought up to date; with 2 also the
// deltas applied and zeroed.
void refreshChange(CalcRoster& record, CalcScored condition, int answer, int row, int column);
// Adds the condition's Score to levels, and brings its marks up to date as its answer says.
// A caller that keeps the levels in its own variables spares the record's a reload after
// every refresh.
inline void addChange(int (&levels)[3], CalcRoster& record, const CalcScored& condition, int answer, int row,
                      int column)
{
    levels[std::clamp(condition.level, 0, 2)] += condition.area->work().Score;
    // An item that answers 0 has left its marks and hit flags as they were added.
    if (answer != CALC_UNCHANGED)
        refreshChange(record, condition, answer, row, column);
}
// The same into the record's levels.
inline void addChange(CalcRoster& record, const CalcScored& condition, int answer, int row, int column)
{
    addChange(record.Levels, record, condition, answer, row, column);
}
// Total marks and fitness; answers the fitness.
int finish(CalcRoster& record);
// The fitness after a change, whose total marks the change has kept; answers it.
int finishChange(CalcRoster& record);
// The same with the levels the caller added up.
int finishChange(CalcRoster& record, const int (&levels)[3]);

} // namespace CalcScoring

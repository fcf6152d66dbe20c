#pragma once
// The two records through which an optimisation engine and the condition items meet during a
// run. The engine owns both; an item reads them inside a hook call and never keeps a pointer
// to them beyond it.
//
// Index spaces, fixed for the whole run:
//  - staff row 0..StaffCount-1: the current staff order's entries that carry a staff id, in
//    order (blank lines left out);
//  - day column 0..ColumnCount-1: column c is the service's day index FirstDay + c; columns
//    before PeriodFirstColumn are days before the period and read only, PeriodFirstColumn to
//    PeriodLastColumn the period, the rest days after it;
//  - duty index 0..DutyCount-1: 0 is the blank duty (an empty cell), then the duties the
//    engine assigns, then every other duty of the ward.
//
// Run order an item can rely on: SetEngine; GetDaysBefore, GetDaysAfter, GetExtraDaysAfter and
// GetWorkSize once; Prepare once on every item; Restrict passes while Changed is set, with the
// engine's cell pass between them (a cell left with one allowed duty becomes fixed). Prepare and
// Restrict run on the caller's thread inside the engine's Start, so they may ask the schedule
// service; Evaluate and EvaluateChange run on the engine's worker thread, one item at a time,
// and must not call the service. EvaluateChange follows only a full Evaluate (or an earlier
// EvaluateChange) of the same roster in the same work area; an undo is one more change.
#include "core/model/IntMatrix.h"

#include <cstdint>

struct CalcContext
{
    int StaffCount = 0;
    int ColumnCount = 0;
    int DutyCount = 0; // index 0 included
    int FirstDay = 0;
    int PeriodFirstColumn = 0; // also the number of days before the period
    int PeriodLastColumn = 0;
    int LastColumn = 0;
    int WantMarks = 0; // nonzero: evaluations write Marks; the engines always pass 1
    // Duty index per cell. Before EvaluateChange the new duty already stands in the cell.
    int** Roster = nullptr;
    // 1: the engine never changes the cell.
    int** Fixed = nullptr;
    // Per cell DutyCount ints; nonzero: that duty index may not stand in the cell. Restrict adds
    // entries and never clears one.
    int*** Forbidden = nullptr;
    // The one cell changed before EvaluateChange. A full Evaluate may use these four as it
    // likes; the engine sets them anew before every EvaluateChange.
    int ChangedRow = 0;
    int ChangedColumn = 0;
    int OldDuty = 0;
    int NewDuty = 0;
    // Cleared by the engine before each Restrict pass; set to 1 by an item that forbade
    // something that was allowed.
    int Changed = 0;
};

// One per evaluated condition item. Before every Evaluate the engine zeroes every array, counter
// and the scratch buffer; between an Evaluate and the EvaluateChange calls after it it leaves
// them as the item left them, apart from zeroing the delta arrays once it has applied them.
struct CalcWork
{
    // Penalty marks per cell, read by the engine for the rows (axis 1) or columns (axis 0) whose
    // hit flag is set.
    int** Marks = nullptr;
    int* RowHit = nullptr;
    int* ColumnHit = nullptr;
    // After EvaluateChange answered 2: > 0 add that row's (column's) marks as written now,
    // < 0 subtract them as they stood when last added.
    int* RowDelta = nullptr;
    int* ColumnDelta = nullptr;
    // The item's own from here to RawTotal, apart from Score, which the engine reads.
    int* RowPenalty = nullptr;
    int* ColumnPenalty = nullptr;
    int PenaltySum = 0;
    int Score = 0; // the item's violation amount for the roster; 0 for a hint item
    int* RowState = nullptr;
    int* ColumnState = nullptr;
    int RawTotal = 0;
    unsigned char* Scratch = nullptr;
    int RowSize = 0;     // StaffCount
    int ColumnSize = 0;  // ColumnCount
    int ScratchSize = 0; // what GetWorkSize asked for
    // The engine's own storage behind Marks; items never touch it.
    IntMatrix MarksStorage;
};

// What EvaluateChange answers.
enum : int {
    CALC_UNCHANGED = 0,   // the change does not concern the item
    CALC_CHANGED = 1,     // only the changed column (row) may have new marks
    CALC_CHANGED_MORE = 2 // other columns (rows) changed too: see RowDelta / ColumnDelta
};

// What a run has measured of itself, for the engine report and the benchmark. Times are CPU
// times of the worker thread in 100 ns units; kinds are the condition sets' kind ids.
struct CalcFigures
{
    std::int64_t FullEvaluations = 0;
    std::int64_t FullTime = 0; // spent in the conditions' Evaluate
    std::int64_t DeltaEvaluations = 0;
    std::int64_t DeltaTime = 0;       // spent in the conditions' EvaluateChange
    std::int64_t FirstOfferTime = -1; // the run's CPU time at its first roster without level-0 violations
    int Steps = 0;
    std::int64_t CpuTime = 0;
    static constexpr int kMaxKinds = 32;
    int KindCount = 0;
    int Kind[kMaxKinds] = {};
    std::int64_t KindTime[kMaxKinds] = {};
    // Once the search has ended: the violation units per kind and level of the roster that
    // progress index 0 names, by a full evaluation.
    int KindUnitsKnown = 0;
    int KindUnits[kMaxKinds][3] = {};
};

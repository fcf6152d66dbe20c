#pragma once
// A candidate roster of an engine run with what its last evaluation left: the duty of every
// cell, the weighted penalty marks per cell split by axis, the violation count of each level
// and the fitness. The engine's runs keep several; the condition test harness keeps one.
#include "core/model/IntMatrix.h"

#include <cstdint>

struct CalcRoster
{
    IntMatrix Duties;      // duty index per cell
    IntMatrix TotalMarks;  // RowMarks + ColumnMarks
    IntMatrix ColumnMarks; // weighted marks of the day-column conditions
    IntMatrix RowMarks;    // weighted marks of the staff-row conditions
    int Levels[3] = {};    // violations of level 0, 1, 2
    int Fitness = 0;
    int Step = 0;            // step count when the record was stored
    std::int64_t CpuTime = 0; // the run's CPU time when stored, in 100 ns units

    // Every matrix anew, zeroed; the counters to 0.
    void Resize(int rows, int columns);
    // The four matrices, the counts, fitness, step and CPU time; sizes must match.
    void CopyFrom(const CalcRoster& source);
    // Whether the duties of columns 0..columns-1 are the same in every row.
    bool SameDuties(const CalcRoster& other, int columns) const;
};

// 100 for level 0, 10 for level 1, 1 for level 2.
constexpr int kCalcLevelWeights[3] = {100, 10, 1};
// Where trackers of the best fitness start.
constexpr int kCalcNoFitness = 999999999;

inline int calcFitness(const int levels[3])
{
    return kCalcLevelWeights[0] * levels[0] + kCalcLevelWeights[1] * levels[1] + levels[2];
}

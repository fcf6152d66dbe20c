#pragma once
// The random choices the searches share, each drawing through the run's generator in a fixed
// order: a free cell, a duty for a cell, the first filling of a roster, and the list of cells a
// search works on.
#include "plugins/engines/common/CalcRun.h"

#include <vector>

struct CalcCell
{
    int row = 0;
    int column = 0;
};

namespace searchdraw {

// Whether the mutable range holds a cell the search may change; without one every draw of a
// free cell would go on for ever.
bool hasFreeCell(const CalcRun& run);
// The column, then the row, both again while the cell is fixed.
CalcCell freeCell(CalcRun& run);
// An assignable duty drawn until it is allowed in the cell.
int allowedDuty(CalcRun& run, int row, int column);
// An assignable duty drawn until it is allowed in the cell and differs from the record's duty there.
int otherDuty(CalcRun& run, const CalcRoster& record, int row, int column);
// Row by row over the mutable columns: a free cell keeps the source's duty when it is allowed
// there, otherwise takes an allowed one drawn at random; every other cell is the source's.
void fillFrom(CalcRun& run, const CalcRoster& source, CalcRoster& target);
// out: the free cells of the mutable range whose total mark is above 0, row by row.
void markedCells(const CalcRun& run, const CalcRoster& record, std::vector<CalcCell>& cells);
// Random free cells appended while the list holds fewer than count (a cell may come twice).
void padCells(CalcRun& run, std::vector<CalcCell>& cells, int count);

} // namespace searchdraw

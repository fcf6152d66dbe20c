#pragma once
// The optimisation engine as the condition items see it: the index maps of the run in
// progress, which an item calls through its engine (CoConditionItem::GetEngine) while it
// prepares. Each engine module derives its engine object from it.
//
// not built yet: the engine's settings, its run commands, progress, results and report.
#include "core/model/CoItem.h"

class CoEngine : public CoItem
{
  public:
    // The index maps answer -1 for an id the run does not use and also whenever no run is in
    // progress (before the first Start, after the run ended), so an item that asks at the wrong
    // time skips the id instead of taking it for row, column or duty 0.
    // Duty index: 0 for the blank duty (id 1) and for 0 (an empty cell).
    virtual int GetDutyIndex(int dutyId) const = 0;
    // Staff row.
    virtual int GetStaffIndex(int staffId) const = 0;
    // Day column whose date is the given one.
    virtual int GetDateIndex(PackedDate date) const = 0;

  protected:
    CoEngine() = default;
    ~CoEngine() override = default;
};

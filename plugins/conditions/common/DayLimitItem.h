#pragma once
// The item of a head-count condition: besides the base operations, the limits that apply on a
// day, which the duty count per staff member condition of another module reads through the
// items of a set whose HasDayRanges answers 1.
#include "core/model/CoConditionItem.h"

class DayLimitItem : public CoConditionItem
{
  public:
    // The minimum and maximum on a day index of the service's day array; -1 for none.
    virtual int GetDayMin(int day) const = 0;
    virtual int GetDayMax(int day) const = 0;

  protected:
    explicit DayLimitItem(CoScheduleInterface* owner) : CoConditionItem(owner) {}
    ~DayLimitItem() override = default;
};

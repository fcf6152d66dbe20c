#pragma once
// The condition templates of a ward as a real ward states them: head-counts per duty for
// weekdays, weekends and holidays, forbidden sequences, at most five working days in a row, the
// days off and the nights of a person in a month, and a veteran on every night.
#include "installer/datasets/DataSets.h"

namespace vtest {
struct ConditionSink;
}

namespace dataset {

struct DutyIds
{
    int ids[RoleCount] = {};
    int operator[](Role role) const { return ids[role]; }
};

struct Veterans
{
    int groupSet;
    int item;
};

void addWardConditions(const WardSpec& ward, Shifts shifts, const DutyIds& duties, Veterans veterans,
                       vtest::ConditionSink& sink);

} // namespace dataset

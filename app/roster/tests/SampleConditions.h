#pragma once
// The open period's conditions as the tests change them: set by set, and switched so that the
// check can find nothing.
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoModuleCollection.h"

#include <set>
#include <vector>

namespace rostertest {

inline std::vector<CoConditionSet*> periodSets(CoScheduleInterface* service)
{
    CoConditionSets* sets = nullptr;
    service->GetPeriodConditions(&sets, 1);
    std::vector<CoConditionSet*> out;
    for (int i = 0; sets && i < sets->GetCount(); ++i)
        out.push_back(static_cast<CoConditionSet*>(sets->GetItem(i)));
    return out;
}

// Leaves in use only the items of kinds counted per staff member, each with every staff member
// excluded, so that nothing can be violated.
inline void excludeEveryone(CoScheduleInterface* service)
{
    const std::set<int> perDay{DutyHeadcount, WishDuty, GroupCombination, ForbiddenGroupCombination,
                               GroupHeadcount};
    for (CoConditionSet* set : periodSets(service))
        for (int i = 0; i < set->GetCount(); ++i) {
            auto* item = static_cast<CoConditionItem*>(set->GetItem(i));
            if (!(item->GetCapabilities() & CoConditionItem::CapStaff) || perDay.count(set->GetID())) {
                item->SetIsUse(0);
                continue;
            }
            item->SetIsUse(1);
            item->SetAllStaffs(0);
            for (int p = 0; p < service->GetStaffCount(); ++p)
                if (const int id = service->GetStaffId(p))
                    item->SetStaffTarget(id, CoConditionItem::TargetExcluded);
        }
}

} // namespace rostertest

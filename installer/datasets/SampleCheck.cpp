/*
 * Reads the open ward through the service: the violations of its conditions, summed by condition
 * name, and whether a date is an ordinary working weekday.
 */
#include "installer/datasets/SampleCheck.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoDate.h"
#include "core/model/CoDateInfo.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoWarning.h"

namespace dataset {

std::map<QString, int> countWarnings(CoScheduleInterface& service, int period)
{
    std::map<QString, int> counts;
    CoConditionSets* sets = nullptr;
    if (!service.GetPeriodConditions(&sets, period) || !sets)
        return counts;
    // The sets in use all add to this one list, which is deleted once its counts are copied out.
    CoWarningSets* warnings = service.CreateWarningList();
    for (int i = 0; i < sets->GetCount(); ++i) {
        auto* set = static_cast<CoConditionSet*>(sets->GetItem(i));
        if (set->GetIsUse())
            set->CountViolations(warnings);
    }
    for (int i = 0; i < warnings->GetCount(); ++i) {
        const auto* set = static_cast<const CoWarningSet*>(warnings->GetItem(i));
        for (int k = 0; k < set->GetCount(); ++k) {
            const auto* item = static_cast<const CoWarningItem*>(set->GetItem(k));
            const CoConditionItem* condition = item->GetConditionItem();
            // Adding 0 still makes the entry, so an item without violations is listed; items of
            // the same SubName are summed.
            counts[condition ? condition->GetSubName() : QString()] += item->GetCount();
        }
    }
    warnings->Delete();
    return counts;
}

bool plainWeekday(CoScheduleInterface& service, const QDate& date)
{
    // A negative index stands for a day the open ward does not hold.
    const int day = service.GetDayIndex(CoDate(date.year(), date.month(), date.day()).Pack());
    const CoDateInfo* info = day >= 0 ? service.GetDayInfo(day) : nullptr;
    return info && date.dayOfWeek() <= 5 && !info->IsHoliday();
}

} // namespace dataset

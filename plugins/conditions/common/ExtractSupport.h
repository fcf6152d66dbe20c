#pragma once
// What the extraction pages of the count kinds share: the duties worked in the current period
// and the grid that offers them for the analysis, the observation of how many people one item
// counts on each day, and the set rebuilt from the proposals kept.
#include "platform/windows/Window.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class CoConditionItem;
class CoConditionSet;
class CoDuty;
class CoItem;
class CoItemList;
class CoScheduleInterface;

namespace cond {

// A list of the service's (or a list of its own when the service makes none).
CoItemList* makeItemList(CoScheduleInterface* service);
// Every duty of the ward but the blank one that some cell of the current period holds.
void collectWorkedDuties(CoScheduleInterface* service, CoItemList& into);
// Whether some cell of the current period holds a duty; and what a button that reads the roster
// says when none does.
bool periodHasDuties(CoScheduleInterface* service);
QString nothingToRead();
// Whether the ward has the duty, worked in the period or not: a proposal naming one it lacks
// is the one to warn of.
bool wardHasDuty(CoScheduleInterface* service, std::int32_t duty);
// The grid of duties to analyse: mark, symbol, name; marked are the duties in use that `marks`
// picks, by default those that are not days off.
void fillDutyGrid(plat::HWND grid, CoItemList& duties, const std::function<bool(const CoDuty&)>& marks = {});
// Whether the duty grid has a duty ticked for "解析開始" to read.
bool dutiesTicked(plat::HWND grid);
// "解析開始": the analysis under the wait cursor.
void analyseWaiting(const std::function<void()>& analyse);

// One day of the current period as an item counts it: the people it targets on a listed duty,
// and the people it targets.
struct DayCount
{
    int day = 0;
    int counted = 0;
    int targeted = 0;
};
std::vector<DayCount> countDays(CoScheduleInterface* service, const CoConditionItem& item,
                                const std::vector<std::int32_t>& duties);

// The grid's text of an observed pair: "%2d-%2d", "%2d" when equal, one side blank when none.
QString observedText(int min, int max);

// The set emptied and refilled, in order, with copies of the items given.
void rebuildSet(CoConditionSet& set, const std::vector<const CoItem*>& items);

} // namespace cond

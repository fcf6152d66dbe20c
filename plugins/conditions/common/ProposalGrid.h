#pragma once
// The proposal grid of an extraction page: the columns every kind's grid starts with (use, per
// person, high, level, the condition's name) and their answers for the proposal of a row.
#include "core/interfaces/CoGridProtocol.h"

#include <vector>

class CoConditionItem;
class CoScheduleInterface;

namespace cond {

enum ProposalColumn : int { kUseColumn, kPersonColumn, kHighColumn, kLevelColumn, kConditionColumn, kOwnColumns };

// The leading columns, then the kind's own; the grid gets them all, without its footer bar, with
// the condition's column fitted to its width.
void setProposalColumns(plat::HWND grid, const std::vector<CoGridColumn>& own);

// Widens the condition's column to the widest name among the proposals, so that every name
// shows whole (the grid scrolls sideways to the kind's own columns when it must).
void fitProposalNames(plat::HWND grid, CoScheduleInterface* service, const std::vector<CoConditionItem*>& items);

// Answers a report of the grid about the leading columns of the row's item (null outside the
// rows): true when answered, false for a report or column the kind answers itself.
bool answerProposalCell(CoGridNotify& report, CoConditionItem* item, CoScheduleInterface* service);

} // namespace cond

#pragma once
// The consecutive-working-days kind's extraction page: proposes one item of the marked rest
// duties when the set has none, and fits every item's limit to the longest run of working days
// the roster shows.
#include "plugins/conditions/common/SequenceExtractPage.h"

class ConsecutiveWorkItem;
class ConsecutiveWorkSet;

namespace workext {

enum : unsigned { New = 0x1, UnknownDuty = 0x2, Reconsider = 0x4, NoRun = 0x8, Adjusted = 0x10 };

// The longest run of working days in the period (days holding neither nothing, the blank duty
// nor one of the item's rest duties); 0 when none.
int longestRun(CoScheduleInterface* service, const ConsecutiveWorkItem& item);
// The analysis with the marked duties, in row order.
void analyse(seqext::Records& records, const std::vector<int>& marked);
// The last applicable information text of a row.
QString info(unsigned flags);

} // namespace workext

const plat::DialogTemplate& workRunExtractTemplate();
int runWorkRunExtractPage(ConsecutiveWorkSet& clone, int pageFlags);

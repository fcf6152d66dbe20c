#pragma once
// The consecutive-working-days kind's extraction page: proposes one item of the marked rest
// duties when the set has none, and fits every item's limit to the longest run of working days
// the roster shows.
#include "plugins/conditions/common/SequenceExtractPage.h"

class ConsecutiveWorkItem;
class ConsecutiveWorkSet;

namespace workext {

// The longest run of working days in the period (days holding neither nothing, the blank duty
// nor one of the item's rest duties); 0 when none.
int longestRun(CoScheduleInterface* service, const ConsecutiveWorkItem& item);
// The longest run of days in the rows whose duty is neither nothing nor a rest duty (nor, with
// blankBreaks, the blank duty).
int longestRun(const std::vector<std::vector<int>>& rows, const std::vector<std::int32_t>& rest, bool blankBreaks);
// The analysis with the marked duties, in row order.
void analyse(seqext::Records& records, const std::vector<int>& marked);
// The last applicable information text of a row (flags of seqext: kMissing, no gap or run).
QString info(unsigned flags);

} // namespace workext

const plat::DialogTemplate& workRunExtractTemplate();
int runWorkRunExtractPage(ConsecutiveWorkSet& clone, int pageFlags);

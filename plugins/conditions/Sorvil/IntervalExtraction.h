#pragma once
// The interval kind's extraction page: proposes from-to pairs of the marked duties and fits every
// item's days to the smallest gap the roster shows between its duties.
#include "plugins/conditions/common/SequenceExtractPage.h"

class DutyIntervalItem;
class DutyIntervalSet;

namespace intervalext {

// The smallest number of days found between a from duty and the next to duty in the period;
// 0 when none.
int smallestGap(CoScheduleInterface* service, const DutyIntervalItem& item);
// The analysis with the marked duties, in row order.
void analyse(seqext::Records& records, const std::vector<int>& marked);
// The last applicable information text of a row (flags of seqext: kMissing, no gap or run).
QString info(unsigned flags);

} // namespace intervalext

const plat::DialogTemplate& intervalExtractTemplate();
int runIntervalExtractPage(DutyIntervalSet& clone, int pageFlags);

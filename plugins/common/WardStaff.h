#pragma once
// Which staff of the open ward's staff order a paper or an export lists as its rows. A ward that
// follows the staff histories lists those whose history places them in the ward at some time
// between two dates; a ward that keeps its staff order by hand lists every staff member of the
// order, whose histories name the wards they came from.
#include "core/model/CoTypes.h"

#include <QString>

#include <vector>

class CoScheduleInterface;

namespace wardstaff {

// The positions of the staff order that are rows, in order; blank lines are never rows, and
// without an open ward there are none.
std::vector<int> rowPositions(CoScheduleInterface& service, PackedDate first, PackedDate last);

// Why the open ward has no rows, as the user is told it: the kind of ward decides what to do.
QString noRowsReason(CoScheduleInterface& service);

} // namespace wardstaff

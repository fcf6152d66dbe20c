#pragma once
// What the sample's rosters are checked by, through the service's interface alone: the warnings
// of each condition item and the days on which a fault may go.
#include <QDate>
#include <QString>

#include <map>

class CoScheduleInterface;

namespace dataset {

// The warnings each condition item in use of a period's conditions gives, by the item's
// SubName; items without a warning are listed with 0. period: 0 previous, 1 current.
std::map<QString, int> countWarnings(CoScheduleInterface& service, int period);

// Monday to Friday and no holiday in the open ward's calendar; false for a day it does not hold.
bool plainWeekday(CoScheduleInterface& service, const QDate& date);

} // namespace dataset

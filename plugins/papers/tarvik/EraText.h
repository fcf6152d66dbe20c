#pragma once
// The Japanese era year of a date ("令和6年"), as the sheet's period text shows it.
#include "core/model/CoDate.h"

#include <QString>

namespace tarvik {

// Empty for a date before the first era the table knows.
QString eraYearText(const CoDate& date);
// The era's name alone ("令和").
QString eraName(const CoDate& date);

} // namespace tarvik

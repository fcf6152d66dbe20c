#pragma once
// A day selection (WeekMask) in words, as condition names show it: fixed phrases for the
// common selections, else the weekday letters. A null text for every day, which needs no words.
#include "core/model/CoDateInfo.h"

#include <QString>

QString DescribeWeekMask(WeekMask mask);

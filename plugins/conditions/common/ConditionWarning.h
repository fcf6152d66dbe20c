#pragma once
// Adding one warning of a condition item's report: its level, name, memo and type, then its
// positions.
#include <QString>

class CoWarning;
class CoWarningItem;

namespace conditionwarning {

// Null without a warning item or when it refuses a child.
CoWarning* add(CoWarningItem* into, int level, const QString& name, const QString& memo, int type);
// A position; a negative staff, day or duty is left unset.
void addPosition(CoWarning* warning, int staff, int day, int duty = -1);

} // namespace conditionwarning

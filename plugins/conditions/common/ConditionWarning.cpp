/*
 * Creates a report warning and then its positions, each obtained from its parent's AddNew and
 * filled in afterwards; addPosition accepts whatever add returned, so a refused warning just ends
 * up without positions.
 */
#include "plugins/conditions/common/ConditionWarning.h"

#include "core/model/CoWarning.h"

namespace conditionwarning {

CoWarning* add(CoWarningItem* into, int level, const QString& name, const QString& memo, int type)
{
    CoItem* added = nullptr;
    if (!into || !into->AddNew(&added) || !added)
        return nullptr;
    auto* warning = static_cast<CoWarning*>(added);
    warning->SetLevel(level);
    warning->SetName(name);
    warning->SetMemo(memo);
    warning->SetWarningType(type);
    return warning;
}

void addPosition(CoWarning* warning, int staff, int day, int duty)
{
    CoItem* added = nullptr;
    if (!warning || !warning->AddNew(&added) || !added)
        return;
    auto* position = static_cast<CoWarningPos*>(added);
    // Zero is a real value here and is stored; only -1 and below skip the setter.
    if (staff >= 0)
        position->SetStaff(staff);
    if (day >= 0)
        position->SetDate(day);
    if (duty >= 0)
        position->SetDuty(duty);
}

} // namespace conditionwarning

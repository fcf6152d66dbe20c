// The module of the duty count per staff member kind; its conditions come with their own items later.
#include "plugins/common/CoModuleApp.h"
#include "plugins/conditions/common/ConditionModule.h"
#include "plugins/conditions/common/KeptConditionSet.h"

VANTOR_MODULE_DESCRIPTOR("0x00000001", "勤務回数", VANTOR_CONDITION_LABEL, "0x00000002",
                         VANTOR_CONDITION_VERSION);

template <> const QString& KeptConditionSet<DutyCount>::kindName()
{
    static const QString name = QStringLiteral("勤務回数");
    return name;
}

namespace {
using StaffTotalInterface = ConditionModuleInterface<KeptConditionSet<DutyCount>, DutyCount>;
}

VANTOR_MODULE_APP(StaffTotalInterface)

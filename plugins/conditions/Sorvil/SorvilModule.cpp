// The module of the interval between duties kind.
#include "plugins/common/CoModuleApp.h"
#include "plugins/conditions/Sorvil/DutyIntervalSet.h"
#include "plugins/conditions/common/ConditionModule.h"

VANTOR_MODULE_DESCRIPTOR("0x00000001", "勤務間隔", VANTOR_CONDITION_LABEL, "0x00000003", VANTOR_CONDITION_VERSION);

namespace {
using SorvilInterface = ConditionModuleInterface<DutyIntervalSet, DutyInterval>;
}

VANTOR_MODULE_APP(SorvilInterface)

// The module of the duty spreading kind; its conditions come with their own items later.
#include "plugins/common/CoModuleApp.h"
#include "plugins/conditions/common/ConditionModule.h"
#include "plugins/conditions/common/KeptConditionSet.h"

VANTOR_MODULE_DESCRIPTOR("0x00000001", "勤務の分散化", VANTOR_CONDITION_LABEL, "0x00000003",
                         VANTOR_CONDITION_VERSION);

template <> const QString& KeptConditionSet<DutySpread>::kindName()
{
    static const QString name = QStringLiteral("勤務の分散化");
    return name;
}

namespace {
using DecentralizeInterface = ConditionModuleInterface<KeptConditionSet<DutySpread>, DutySpread>;
}

VANTOR_MODULE_APP(DecentralizeInterface)

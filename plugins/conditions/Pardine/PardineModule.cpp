// The module of the weekday balance kind; its conditions come with their own items later.
#include "plugins/common/CoModuleApp.h"
#include "plugins/conditions/common/ConditionModule.h"
#include "plugins/conditions/common/KeptConditionSet.h"

VANTOR_MODULE_DESCRIPTOR("0x00000001", "勤務曜日の平均化", VANTOR_CONDITION_LABEL, "0x00000003",
                         VANTOR_CONDITION_VERSION);

template <> const QString& KeptConditionSet<WeekdayBalance>::kindName()
{
    static const QString name = QStringLiteral("勤務曜日の平均化");
    return name;
}

namespace {
using PardineInterface = ConditionModuleInterface<KeptConditionSet<WeekdayBalance>, WeekdayBalance>;
}

VANTOR_MODULE_APP(PardineInterface)

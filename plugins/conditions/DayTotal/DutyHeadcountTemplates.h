#pragma once
// The templates of the duty head-count kind's dialogs, by their ids (6001 edit, 6002 advanced,
// 6003 extraction page).
#include "plugins/conditions/DayTotal/DutyHeadcountDialogs.h"

#include "platform/system/Resources.h"

namespace daytotal {

const plat::DialogTemplate& dialogTemplate(int id);

} // namespace daytotal

#pragma once
// The templates of the duty count per staff member kind's dialogs, by their ids (9 edit, 7001
// advanced).
#include "platform/system/Resources.h"

namespace stafftotal {

const plat::DialogTemplate& dialogTemplate(int id);

} // namespace stafftotal

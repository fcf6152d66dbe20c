#pragma once
// The templates of the weekday balance kind's dialogs, by their ids (6000 edit, 6001 advanced).
#include "platform/system/Resources.h"

namespace pardine {

const plat::DialogTemplate& dialogTemplate(int id);

} // namespace pardine

#pragma once
// The templates of the spreading kind's dialogs, by their ids (5000 edit, 5001 advanced).
#include "platform/system/Resources.h"

namespace decentralize {

const plat::DialogTemplate& dialogTemplate(int id);

} // namespace decentralize

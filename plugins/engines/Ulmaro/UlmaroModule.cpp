// The module of the island search with annealing.
#include "plugins/common/CoModuleApp.h"
#include "plugins/engines/Ulmaro/UlmaroEngine.h"
#include "plugins/engines/common/EngineModule.h"

VANTOR_MODULE_DESCRIPTOR(VANTOR_ENGINE_TYPE, "Quessa", VANTOR_ENGINE_LABEL, "0x00000020", VANTOR_ENGINE_VERSION);

namespace {
using UlmaroInterface = EngineModuleInterface<UlmaroEngine, UlmaroEngine::kKindId>;
}

VANTOR_MODULE_APP(UlmaroInterface)

// The module of the genetic search alternating with annealing.
#include "plugins/common/CoModuleApp.h"
#include "plugins/engines/Hessaly/HessalyEngine.h"
#include "plugins/engines/common/EngineModule.h"

VANTOR_MODULE_DESCRIPTOR(VANTOR_ENGINE_TYPE, "Tamrin", VANTOR_ENGINE_LABEL, "0x00000021", VANTOR_ENGINE_VERSION);

namespace {
using HessalyInterface = EngineModuleInterface<HessalyEngine, HessalyEngine::kKindId>;
}

VANTOR_MODULE_APP(HessalyInterface)

// The module of the worst-cell search.
#include "plugins/common/CoModuleApp.h"
#include "plugins/engines/Kornat/KornatEngine.h"
#include "plugins/engines/common/EngineModule.h"

// The name given here repeats the one KornatEngine's constructor passes to its base; a rename has
// to change both.
VANTOR_MODULE_DESCRIPTOR(VANTOR_ENGINE_TYPE, "Belloc", VANTOR_ENGINE_LABEL, "0x00000001", VANTOR_ENGINE_VERSION);

namespace {
using KornatInterface = EngineModuleInterface<KornatEngine, KornatEngine::kKindId>;
}

VANTOR_MODULE_APP(KornatInterface)

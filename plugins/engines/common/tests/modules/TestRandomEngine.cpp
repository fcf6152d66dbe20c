// The test search as an engine module, so that the benchmark and tests can run it through the
// service like any engine module. Lives among the test modules, never beside the real ones.
#include "plugins/common/CoModuleApp.h"
#include "plugins/engines/common/tests/RandomSearch.h"

VANTOR_MODULE_DESCRIPTOR("0x00000002", "試験探索", "Ver 5.0 基本セット", "0x00000063", "0x00050000");

namespace {

class TestRandomModule final : public CoModuleInterface
{
  public:
    int GetModuleType() override { return 2; }
    int GetCount() override { return 1; }
    int GetKindID(int index) override { return index == 0 ? testengine::RandomEngine::kKindId : 0; }
    CoItem* Create(int index) override
    {
        if (index != 0)
            return nullptr;
        auto* engine = new testengine::RandomEngine;
        engine->steps = 2000000000;
        return engine;
    }
};

} // namespace

VANTOR_MODULE_APP(TestRandomModule)

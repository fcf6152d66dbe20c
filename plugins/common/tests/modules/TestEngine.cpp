// An engine module for tests: its engine is a plain data object of the engine type, of the kind
// the build gives.
#include "plugins/common/CoModuleApp.h"
#include "plugins/common/tests/modules/PlainObject.h"

VANTOR_MODULE_DESCRIPTOR("0x00000002", "試験エンジン", "Ver 5.0 基本タイプ", "0x00000001", "0x00050000");

namespace {

class TestEngine : public PlainObject<TestEngine, CoItem>
{
  public:
    int GetType() const override { return COT_ENGINE; }
};

class TestEngineModule final : public CoModuleInterface
{
  public:
    int GetModuleType() override { return 2; }
    int GetCount() override { return 1; }
    int GetKindID(int index) override { return index == 0 ? TEST_KIND : 0; }
    CoItem* Create(int index) override { return index == 0 ? new TestEngine : nullptr; }
};

} // namespace

VANTOR_MODULE_APP(TestEngineModule)

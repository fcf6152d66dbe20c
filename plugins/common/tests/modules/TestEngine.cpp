// An engine module for tests: its engine is a plain data object of the engine type, of the kind
// the build gives.
#include "core/model/CoArchive.h"
#include "core/model/CoItem.h"
#include "plugins/common/CoModuleApp.h"

VANTOR_MODULE_DESCRIPTOR("0x00000002", "試験エンジン", "Ver 5.0 基本タイプ", "0x00000001", "0x00050000");

namespace {

class TestEngine : public CoItem
{
  public:
    int GetType() const override { return COT_ENGINE; }
    BOOL Serialize(CoArchive* archive) override { return FinishSerialize(archive); }
    BOOL Clone(CoItem** out) const override
    {
        if (!out)
            return 0;
        auto* copy = new TestEngine;
        copy->CopyFields(*this);
        *out = copy;
        return 1;
    }
    BOOL CopyFrom(const CoItem* source) override
    {
        if (!source || source->GetType() != GetType())
            return 0;
        CopyFields(*source);
        return 1;
    }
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

// A condition module for tests, built in variants: the plain one, one carrying another
// identity, one without the export, one whose loading leaves a marker file, and ones of other
// kinds.
#include "core/model/CoConditionItem.h"
#include "core/model/CoConditionSet.h"
#include "plugins/common/CoModuleApp.h"

#include <cstdio>
#include <cstdlib>

#ifdef TEST_OTHER_IDENTITY
// The macro puts in the system's identity itself, so this variant calls makeNote directly to give
// another one as the sixth text.
[[gnu::used, gnu::section(".note.vantor.module")]] static const auto vantorModuleDescriptor =
    moduledesc::makeNote(moduledesc::kLibraryFlag, "0x00000001", "試験条件", "Ver 5.0 基本セット",
                         "0x00000003", "0x00050000", "6f3c2a91-4d7e-4b58-9a0c-2e81f5d7b365");
#else
VANTOR_MODULE_DESCRIPTOR("0x00000001", "試験条件", "Ver 5.0 基本セット", "0x00000003", "0x00050000");
#endif

namespace {

#ifdef TEST_KIND
constexpr int kKindId = TEST_KIND;
#else
// The kind ModuleScanTest expects from the plain variant.
constexpr int kKindId = 11;
#endif

class TestConditionItem : public CoConditionItem
{
  public:
    explicit TestConditionItem(CoScheduleInterface* owner) : CoConditionItem(owner) {}
    BOOL Clone(CoItem** out) const override
    {
        // The owner goes in through the constructor, because CopyFrom carries nothing over.
        auto* copy = new TestConditionItem(m_owner);
        copy->CopyFrom(this);
        *out = copy;
        return 1;
    }
    // Only answers whether the source is an item of the same type.
    BOOL CopyFrom(const CoItem* source) override { return source && source->GetType() == GetType(); }
};

class TestConditionSet : public CoConditionSet
{
  public:
    // A set starts without an owner; its name repeats the display name in the descriptor.
    TestConditionSet() : CoConditionSet(nullptr, QStringLiteral("試験条件")) {}
    BOOL Clone(CoItem** out) const override
    {
        auto* copy = new TestConditionSet;
        copy->Assign(*this);
        *out = copy;
        return 1;
    }
    BOOL CopyFrom(const CoItem* source) override
    {
        if (!source || source->GetType() != GetType())
            return 0;
        // The type test above is what makes this cast valid.
        Assign(*static_cast<const CoConditionSet*>(source));
        return 1;
    }

  protected:
    // Items made by the set share the owner it has at that moment.
    CoConditionItem* MakeItem() override { return new TestConditionItem(m_owner); }
};

// Offers a single kind at index 0 and answers other indexes with 0 or null. The module type agrees
// with the first text of the descriptor.
class TestConditionModule final : public CoModuleInterface
{
  public:
    int GetModuleType() override { return 1; }
    int GetCount() override { return 1; }
    int GetKindID(int index) override { return index == 0 ? kKindId : 0; }
    CoItem* Create(int index) override { return index == 0 ? new TestConditionSet : nullptr; }
};

#ifdef TEST_MARKER
// Shows whether any code of the library ran.
[[gnu::constructor]] void writeMarker()
{
    // Runs while the library is being loaded, before the host can call anything in it. Without the
    // variable no file is written, so other tests can load this variant unnoticed.
    if (const char* path = std::getenv("VANTOR_TEST_MARKER"))
        if (FILE* f = std::fopen(path, "w"))
            std::fclose(f);
}
#endif

} // namespace

#ifdef TEST_NO_EXPORT
namespace {
// The app object is built as usual, but without VANTOR_MODULE_APP, so that this variant has a
// valid descriptor and no entry point. The second function deletes through the type the first one
// created.
CoModuleApp theModuleApp{[]() -> CoModuleInterface* { return new TestConditionModule; },
                         [](CoModuleInterface* p) { delete static_cast<TestConditionModule*>(p); }};
}
#else
VANTOR_MODULE_APP(TestConditionModule)
#endif

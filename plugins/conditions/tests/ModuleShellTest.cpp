// The shell of each condition module as the host reads and calls it: the descriptor read from
// the file, and the interface's kinds and objects.
#include "core/interfaces/CoModuleInterface.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoModuleInfo.h"

#include <gtest/gtest.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace moduleshelltest {

namespace {

struct ShellCase
{
    const char* file;
    int kind;
    const char16_t* name;
    int nameId;
};

const ShellCase kShellCases[] = {
    {"DayTotal.so", 1, u"勤務人数", 1},          {"StaffTotal.so", 2, u"勤務回数", 2},
    {"Ambrot.so", 10, u"グループ組み合わせ", 3}, {"Nolsen.so", 11, u"禁止グループ組み合わせ", 3},
    {"Jelvan.so", 12, u"グループ人数", 3},       {"Decentralize.so", 13, u"勤務の分散化", 3},
    {"Pardine.so", 14, u"勤務曜日の平均化", 3},
};

class ModuleShell : public testing::TestWithParam<ShellCase>
{
};

TEST_P(ModuleShell, DescribesItselfAndMakesEmptySetsOfItsKind)
{
    const ShellCase& c = GetParam();
    CoItemPtr<CoModuleInfo> info(new CoModuleInfo);
    ASSERT_EQ(info->ReadDescriptor(QStringLiteral(VANTOR_MODULE_FOLDER "/") + QString::fromLatin1(c.file)),
              1);
    EXPECT_EQ(info->GetModuleType(), 1);
    EXPECT_EQ(info->GetName(), QString::fromUtf16(c.name));
    EXPECT_EQ(info->GetSubName(), QStringLiteral("Ver 5.0 基本セット"));
    EXPECT_EQ(info->GetNameID(), c.nameId);
    EXPECT_EQ(info->GetVersion(), 0x00050000);

    CoModuleInterface* module = info->GetModuleInterface();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->GetModuleType(), 1);
    EXPECT_EQ(module->GetCount(), 1);
    EXPECT_EQ(module->GetKindID(0), c.kind);
    EXPECT_EQ(module->GetKindID(1), 0);
    EXPECT_EQ(module->GetKindID(-1), 0);
    EXPECT_EQ(module->Create(1), nullptr);
    EXPECT_EQ(module->Create(-1), nullptr);
    CoItemPtr<CoItem> first(module->Create(0));
    CoItemPtr<CoItem> second(module->Create(0));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    for (CoItem* object : {first.get(), second.get()}) {
        ASSERT_EQ(object->GetType(), COT_CONDITIONSET);
        auto* set = static_cast<CoConditionSet*>(object);
        EXPECT_EQ(set->GetCount(), 0);
        EXPECT_EQ(set->GetName(), QString::fromUtf16(c.name));
        // An item added to the set is of the set's own kind and gets the set as parent.
        CoItem* item = nullptr;
        ASSERT_EQ(set->AddNew(&item), 1);
        EXPECT_EQ(item->GetParent(), set);
        EXPECT_EQ(item->GetType(), COT_CONDITIONITEM);
    }
}

INSTANTIATE_TEST_SUITE_P(Modules, ModuleShell, testing::ValuesIn(kShellCases), [](const auto& info) {
    return std::string(info.param.file).substr(0, std::string(info.param.file).find('.'));
});

} // namespace

} // namespace moduleshelltest

// The three engine objects: kind, name and defaults per module, settings that refuse a start,
// copies that keep their module's settings.
#include "plugins/engines/common/EngineModule.h"
#include "plugins/engines/tests/SearchFixture.h"

#include <gtest/gtest.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace enginemodulestest {

using namespace searchtest;

namespace {

// Tests the engine modules and their engines through public calls alone; no search runs here,
// since the starts tried are expected to be refused. A table of factories and expected defaults
// lets one test body serve both genetic engines through their shared base, once for defaults,
// copying and reset, once for refused settings. The worst-cell engine has other settings and so
// gets its own test. The module test stands apart and goes through the module interface, as a host
// would, before looking at the object it creates.
struct GeneticCase
{
    const char* what;
    CoItemPtr<GeneticEngine> (*make)();
    int kind;
    const char* name;
    GeneticDefaults defaults;
};

// Returns the base pointer whatever E is, so the instantiations share one function type and fit
// the table's make field.
template <class E> CoItemPtr<GeneticEngine> makeOwn()
{
    return CoItemPtr<GeneticEngine>(new E);
}

// The population 512 appears again as a literal after the refused copies in the defaults test, so
// the two change together.
const GeneticCase kGenetic[] = {
    {"island search", &makeOwn<UlmaroEngine>, 2, "Quessa", {512, 1, 30000, 1}},
    {"alternating search", &makeOwn<HessalyEngine>, 3, "Tamrin", {10, 1, 3000000, 1}},
};

TEST(EngineModules, ModuleInterfacesOfferTheirOneEngine)
{
    EngineModuleInterface<UlmaroEngine, UlmaroEngine::kKindId> ulmaro;
    EngineModuleInterface<HessalyEngine, HessalyEngine::kKindId> hessaly;
    EngineModuleInterface<KornatEngine, KornatEngine::kKindId> kornat;
    struct Case
    {
        CoModuleInterface* module;
        int kind;
        // Kinds are plain numbers rather than kKindId: a changed constant then fails here instead
        // of being compared with itself.
        const char* name;
    } cases[] = {{&ulmaro, 2, "Quessa"}, {&hessaly, 3, "Tamrin"}, {&kornat, 1, "Belloc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.module->GetModuleType(), 2);
        EXPECT_EQ(c.module->GetCount(), 1);
        EXPECT_EQ(c.module->GetKindID(0), c.kind);
        // Index 1 is the first past the end: the kind reads 0 and creation gives null.
        EXPECT_EQ(c.module->GetKindID(1), 0);
        EXPECT_EQ(c.module->Create(1), nullptr);
        CoItemPtr<CoItem> item(c.module->Create(0));
        ASSERT_NE(item, nullptr);
        auto* engine = dynamic_cast<CoEngine*>(item.get());
        ASSERT_NE(engine, nullptr);
        EXPECT_EQ(engine->GetType(), 26);
        EXPECT_EQ(engine->GetID(), c.kind);
        EXPECT_EQ(engine->GetName(), QString::fromUtf8(c.name));
        // The dynamic_cast above proves only CoEngine; this downcast is unchecked and relies on
        // the engines deriving from CoEngineBase.
        EXPECT_EQ(static_cast<CoEngineBase*>(engine)->GetReportTitle(), QString::fromUtf8(c.name) + QStringLiteral(" 計算結果"));
    }
}

TEST(EngineModules, GeneticDefaultsCopiesAndReset)
{
    for (const GeneticCase& c : kGenetic) {
        SCOPED_TRACE(c.what);
        auto engine = c.make();
        EXPECT_EQ(engine->GetPopulation(), c.defaults.population);
        EXPECT_EQ(engine->GetIsland(), c.defaults.island);
        EXPECT_EQ(engine->GetRetry(), c.defaults.retry);
        EXPECT_EQ(engine->GetCompleteMax(), c.defaults.completeMax);
        EXPECT_EQ(engine->ResultCapacity(), c.defaults.completeMax);
        EXPECT_FALSE(engine->IsModified());
        engine->SetPopulation(c.defaults.population);
        EXPECT_FALSE(engine->IsModified()) << "the same value marks nothing";
        // These values differ from the defaults of both rows (population 7 against 512 and 10), so
        // a clone that merely kept its constructor's values would fail below.
        engine->SetPopulation(7);
        engine->SetIsland(3);
        engine->SetRetry(99);
        engine->SetCompleteMax(4);
        engine->SetSeed(5);
        EXPECT_TRUE(engine->IsModified());
        CoItem* copied = nullptr;
        ASSERT_EQ(engine->Clone(&copied), 1);
        // The caller owns what Clone hands out, so it is wrapped at once, before a check can fail.
        CoItemPtr<GeneticEngine> copy(static_cast<GeneticEngine*>(copied));
        EXPECT_EQ(copy->GetID(), c.kind);
        EXPECT_EQ(copy->GetPopulation(), 7);
        EXPECT_EQ(copy->GetIsland(), 3);
        EXPECT_EQ(copy->GetRetry(), 99);
        EXPECT_EQ(copy->GetCompleteMax(), 4);
        EXPECT_EQ(copy->GetSeed(), 5);
        engine->ResetDefaults();
        EXPECT_EQ(engine->GetPopulation(), c.defaults.population);
        EXPECT_EQ(engine->GetRetry(), c.defaults.retry);
        EXPECT_EQ(engine->GetSeed(), 0);
    }
    // Another module's engine is not a source.
    CoItemPtr<UlmaroEngine> ulmaro(new UlmaroEngine);
    CoItemPtr<HessalyEngine> hessaly(new HessalyEngine);
    CoItemPtr<KornatEngine> kornat(new KornatEngine);
    // Sharing the GeneticEngine base is not enough: the copy is refused with 0 and the target
    // keeps its 512 instead of taking the other's 10.
    EXPECT_EQ(ulmaro->CopyFrom(hessaly.get()), 0);
    EXPECT_EQ(ulmaro->GetPopulation(), 512);
    EXPECT_EQ(kornat->CopyFrom(ulmaro.get()), 0);
    EXPECT_EQ(hessaly->CopyFrom(kornat.get()), 0);
}

TEST(EngineModules, KornatDefaultsAndCopy)
{
    CoItemPtr<KornatEngine> engine(new KornatEngine);
    EXPECT_EQ(engine->GetViewNoDuty(), 0);
    EXPECT_EQ(engine->GetCalcNum(), 1);
    engine->SetViewNoDuty(1);
    engine->SetCalcNum(3);
    // The result capacity follows the calculation count, here 3.
    EXPECT_EQ(engine->ResultCapacity(), 3);
    CoItem* copied = nullptr;
    ASSERT_EQ(engine->Clone(&copied), 1);
    CoItemPtr<KornatEngine> copy(static_cast<KornatEngine*>(copied));
    EXPECT_EQ(copy->GetViewNoDuty(), 1);
    EXPECT_EQ(copy->GetCalcNum(), 3);
    engine->ResetDefaults();
    EXPECT_EQ(engine->GetViewNoDuty(), 0);
    EXPECT_EQ(engine->GetCalcNum(), 1);
}

// Settings a search cannot work with refuse the start with the setting error.
TEST(EngineModules, SettingsBelowOneRefuseTheStart)
{
    struct Case
    {
        const char* what;
        // A lambda without captures converts to this plain function pointer.
        void (*spoil)(GeneticEngine&);
    } cases[] = {
        {"population 0", [](GeneticEngine& e) { e.SetPopulation(0); }},
        {"islands 0", [](GeneticEngine& e) { e.SetIsland(0); }},
        {"cycle 0", [](GeneticEngine& e) { e.SetRetry(0); }},
        {"cycle negative", [](GeneticEngine& e) { e.SetRetry(-5); }},
        {"capacity 0", [](GeneticEngine& e) { e.SetCompleteMax(0); }},
    };
    vtest::FakeWard ward(CoDate(2024, 3, 29), 0, 2, 0);
    ward.duty(3, u"日勤", u"日").duty(4, u"夜勤", u"夜").staff(10, u"山田");
    auto sets = enginetest::make<enginetest::Sets>(&ward);
    for (const GeneticCase& g : kGenetic) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(g.what) + ": " + c.what);
            // A new engine for each pairing, 2 by 5, so just one setting is spoiled at a time.
            auto engine = g.make();
            engine->SetOwner(&ward);
            c.spoil(*engine);
            EXPECT_EQ(engine->Start(nullptr, sets.get()), 0);
            // The code matters as much as the 0 from Start: a refusal caused by the ward or the
            // empty condition sets would otherwise pass too.
            EXPECT_EQ(engine->GetErrorCode(), CoEngine::ErrorBadSetting);
            EXPECT_FALSE(engine->IsRunning());
        }
    }
}

} // namespace

} // namespace enginemodulestest

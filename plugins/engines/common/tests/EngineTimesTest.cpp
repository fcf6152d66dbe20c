// The report's time per condition: the evaluations timed are a sample, and each condition's time
// stands for every evaluation the sample stands for, as the run's own evaluation figures do.
#include "plugins/engines/common/EngineReport.h"
#include "plugins/engines/common/tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace enginetimestest {

using namespace enginetest;
using vtest::FakeWard;

namespace {

constexpr int kDay = 1, kLate = 3;

// A cap whose evaluations cost a fixed amount of work, far above what the run adds around them.
class CostlyCap : public toy::ToyTotalCap
{
  public:
    CostlyCap(CoScheduleInterface* owner, int duty, int max)
        : ToyTotalCap(owner, duty, max, toy::Mistake::None)
    {
    }
    int Evaluate(CalcContext* ctx, CalcWork* work) override
    {
        spin(40000);
        return ToyTotalCap::Evaluate(ctx, work);
    }
    int EvaluateChange(CalcContext* ctx, CalcWork* work) override
    {
        spin(4000);
        return ToyTotalCap::EvaluateChange(ctx, work);
    }

  private:
    static void spin(int rounds)
    {
        volatile std::uint32_t x = 1;
        for (int i = 0; i < rounds; ++i)
            x = x * 1664525u + 1013904223u;
    }
};

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

std::int64_t reportedTime(CalcRun& run)
{
    report::RunSummary summary;
    run.CommandReport(&summary);
    std::int64_t total = 0;
    for (const auto& condition : summary.conditions)
        total += condition.cpuTime;
    return total;
}

TEST(EngineTimes, EachConditionsTimeStandsForEveryEvaluationItsSampleStandsFor)
{
    FakeWard ward;
    ward.duty(kDay, u"日勤", u"日").duty(kLate, u"遅出", u"遅");
    for (int id = 10; id < 14; ++id)
        ward.staff(id, u"職員");
    auto sets = make<Sets>(&ward);
    sets->add(QStringLiteral("上限"))->add<CostlyCap>(kLate, 3)->SetLevel(2);
    auto engine = makeEngine(&ward, 0);
    ASSERT_EQ(engine->Start(nullptr, sets.get()), 1) << engine->GetErrorText().toStdString();
    ASSERT_TRUE(waitForEnd(engine.get()));
    testengine::RandomRun& run = *engine->run();
    CalcRoster& w = run.working();
    const CalcContext& ctx = run.Context();
    int flip = 0;
    const struct
    {
        const char* what;
        int batch;          // evaluations among which the run times exactly one as a whole
        int conditionEvery; // evaluations one timing of the conditions stands for
        std::function<void()> evaluate;
        std::function<std::int64_t()> measured; // the run's own time of the evaluations
    } kinds[] = {
        {"full evaluations", 16, 16, [&] { run.Evaluate(w); }, [&] { return run.figures().fullTime; }},
        {"change evaluations", 1024, 8192,
         [&] {
             run.EvaluateChange(w, flip % ctx.StaffCount, ctx.PeriodFirstColumn + flip % run.Span(),
                                flip % (run.Assignable() + 1));
             ++flip;
         },
         [&] { return run.figures().deltaTime; }},
    };
    run.Evaluate(w);
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        // A timing taken while the thread was off the processor is left out, but a short wait
        // inside one stays: each figure is the median of the timings kept, once several were.
        std::vector<double> reported, measured;
        while (reported.size() < 9 || measured.size() < 9) {
            const std::int64_t reported0 = reportedTime(run), measured0 = kind.measured();
            for (int i = 0; i < kind.batch; ++i)
                kind.evaluate();
            if (const std::int64_t added = reportedTime(run) - reported0; added > 0)
                reported.push_back(double(added));
            if (const std::int64_t added = kind.measured() - measured0; added > 0)
                measured.push_back(double(added));
        }
        // Per evaluation: a condition time that stood for one evaluation alone would be thousands
        // of times short.
        const double perReported = median(reported) / kind.conditionEvery;
        const double perMeasured = median(measured) / kind.batch;
        EXPECT_GT(perReported, perMeasured / 3) << perReported << " against " << perMeasured;
        EXPECT_LT(perReported, perMeasured * 3) << perReported << " against " << perMeasured;
    }
}

} // namespace

} // namespace enginetimestest

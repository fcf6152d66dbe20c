// Runs the three searches on three-shift benchmark wards made here in memory and prints one row
// per engine, ward and seed: CPU time to the first roster without absolute violations, the best
// fitness and its level counts after the time limit (searching on with IsNonStop), and the
// evaluations per second, full and by change.
//
// The wards (duties day, evening, night, off): small 10 staff over two weeks, middle 30 staff
// over a month, large 60 staff over a month. Conditions: head-counts per duty and weekday with
// weekends and holidays, no night followed by a day or evening duty, at most five working days
// in a row, a least number of days off, night counts per person between limits, requested days
// off spread over the staff, a senior on every night, and a pair of consecutive days off.
//
// Usage: search_bench [--quick] [--seconds N] [--seeds N] [--ward small|middle|large]
//                     [--engine island|alternating|worst]
#include "core/interfaces/CalcRecords.h"
#include "core/model/CoCalcProgress.h"
#include "plugins/conditions/DayTotal/DutyHeadcountItem.h"
#include "plugins/conditions/Fostrum/ForbiddenPatternItem.h"
#include "plugins/conditions/Holidays/ConsecutiveHolidaysItem.h"
#include "plugins/conditions/Jelvan/GroupHeadcountItem.h"
#include "plugins/conditions/Pardine/WeekdayBalanceItem.h"
#include "plugins/conditions/Request/CoRequestItem.h"
#include "plugins/conditions/Tenwick/ConsecutiveWorkItem.h"
#include "plugins/engines/Hessaly/HessalyEngine.h"
#include "plugins/engines/Kornat/KornatEngine.h"
#include "plugins/engines/Ulmaro/UlmaroEngine.h"
#include "plugins/engines/common/tests/EngineFixture.h"
#include "testing/FakeWard.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace {

using vtest::FakeWard;
using enginetest::Sets;

constexpr int kDay = 3, kEvening = 4, kNight = 5, kOff = 6, kSeniority = 50;

struct WardSpec
{
    const char* name;
    int staff;
    int days;
    int dayMin, dayMax, weekendMin, weekendMax, evening, night;
    int offMin, nightMin, nightMax;
};

const WardSpec kWards[] = {
    {"small", 10, 14, 3, 5, 2, 3, 1, 1, 4, 1, 3},
    {"middle", 30, 31, 9, 13, 5, 7, 4, 4, 8, 3, 6},
    {"large", 60, 31, 18, 26, 10, 14, 8, 8, 8, 3, 6},
};

// Sets and items live as long as the ward.
struct BenchWard
{
    std::unique_ptr<FakeWard> ward;
    CoItemPtr<Sets> sets;
};

BenchWard makeWard(const WardSpec& spec)
{
    BenchWard b;
    // The period starts on Wednesday 1 May 2024; a week before it.
    b.ward = std::make_unique<FakeWard>(CoDate(2024, 4, 24), 7, spec.days, 7);
    FakeWard& ward = *b.ward;
    ward.duty(kDay, u"日勤", u"日").duty(kEvening, u"準夜", u"準").duty(kNight, u"深夜", u"深").duty(kOff, u"休み", u"休");
    ward.holiday(ward.periodDay(2)).holiday(ward.periodDay(3)).holiday(ward.periodDay(5));
    ward.groupSet(kSeniority, u"経験", {{1, u"先輩"}, {2, u"後輩"}});
    for (int s = 0; s < spec.staff; ++s) {
        ward.staff(100 + s, u"職員").member(100 + s, kSeniority, s % 3 == 0 ? 1 : 2);
        // The last week of the previous period: a plain rotation.
        for (int d = -7; d < 0; ++d) {
            static const int rota[] = {kDay, kDay, kEvening, kOff, kDay, kNight, kOff};
            ward.cell(ward.periodDay(d), 100 + s, rota[(s + d + 7) % 7]);
        }
    }
    b.sets = enginetest::make<Sets>(&ward);
    auto* counts = b.sets->add(QStringLiteral("人数"));
    // Pattern entries: weekdays from Sunday, then holidays.
    auto headcount = [&](int duty, int weekMin, int weekMax, int endMin, int endMax, int level) {
        auto* item = counts->add<DutyHeadcountItem>();
        item->SetDuties({duty});
        for (int e = 0; e < 8; ++e) {
            const bool end = e == 0 || e == 6 || e == 7;
            item->SetPattern(e, end ? endMin : weekMin, end ? endMax : weekMax);
        }
        item->ApplyTemplate(0);
        item->SetLevel(level);
    };
    headcount(kDay, spec.dayMin, spec.dayMax, spec.weekendMin, spec.weekendMax, 1);
    headcount(kEvening, spec.evening, spec.evening, spec.evening, spec.evening, 0);
    headcount(kNight, spec.night, spec.night, spec.night, spec.night, 0);
    auto* seniors = b.sets->add(QStringLiteral("グループ人数"))->add<GroupHeadcountItem>();
    seniors->SetDuties({kNight});
    seniors->SetGroupSet(kSeniority);
    seniors->SetGroupItems({1});
    seniors->SetLimits(1, spec.night);
    seniors->SetLevel(0);
    auto* sequences = b.sets->add(QStringLiteral("禁止並び"));
    for (int after : {kDay, kEvening}) {
        auto* item = sequences->add<ForbiddenPatternItem>();
        item->SetList(0, {kNight});
        item->SetList(1, {after});
        item->SetLevel(0);
    }
    auto* work = b.sets->add(QStringLiteral("連続勤務"))->add<ConsecutiveWorkItem>();
    work->SetDays(5);
    work->SetRestDuties({kOff});
    work->SetLevel(0);
    auto* balance = b.sets->add(QStringLiteral("勤務数"));
    auto* off = balance->add<WeekdayBalanceItem>();
    off->SetDuties({kOff});
    off->SetCounts(spec.offMin, spec.days);
    off->SetLevel(0);
    auto* nights = balance->add<WeekdayBalanceItem>();
    nights->SetDuties({kNight});
    nights->SetCounts(spec.nightMin, spec.nightMax);
    nights->SetLevel(1);
    auto* pairs = b.sets->add(QStringLiteral("連休"))->add<ConsecutiveHolidaysItem>();
    ConsecutiveHolidaysItem::Settings settings;
    settings.duty = {kOff};
    settings.holidaysCount = 1;
    pairs->SetSettings(settings);
    pairs->SetLevel(2);
    // Twenty wishes for a day off, spread over staff and days.
    auto* wishes = b.sets->add(QStringLiteral("希望"));
    for (int w = 0; w < 20; ++w) {
        auto* wish = wishes->add<CoRequestItem>();
        wish->SetStaff(100 + (w * 7) % spec.staff);
        wish->SetDates({ward.GetDayDate(ward.periodDay((w * 5) % spec.days))});
        wish->SetList(0, {kOff});
        wish->SetLevel(1);
    }
    return b;
}

struct Figures
{
    bool started = false;
    double firstFree = -1; // CPU seconds
    int fitness = -1;
    int levels[3] = {-1, -1, -1};
    double fullRate = 0;
    double deltaRate = 0;
    int steps = 0;
    int checked = -1;
};

template <class E> Figures runOnce(const WardSpec& spec, int seed, double seconds, const std::function<void(E&)>& configure)
{
    BenchWard b = makeWard(spec);
    CoItemPtr<E> engine(new E);
    engine->SetOwner(b.ward.get());
    engine->SetSeed(seed);
    engine->SetIsNonStop(1);
    configure(*engine);
    Figures f;
    if (!engine->Start(nullptr, b.sets.get())) {
        std::fprintf(stderr, "setup failed: %d %s\n", engine->GetErrorCode(), qPrintable(engine->GetErrorText()));
        return f;
    }
    f.started = true;
    CoItemPtr<CoCalcProgress> progress(new CoCalcProgress);
    const auto wallLimit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds * 4 + 5);
    while (engine->IsRunning()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (engine->GetProgress(progress.get(), 0) && progress->GetTime() >= int(seconds * 1000))
            break;
        if (std::chrono::steady_clock::now() > wallLimit)
            break;
    }
    engine->Stop();
    CalcFigures figures;
    engine->GetFigures(&figures);
    if (engine->GetProgress(progress.get(), 0)) {
        for (int l = 0; l < 3; ++l)
            f.levels[l] = progress->GetBreak(l);
        f.fitness = 100 * f.levels[0] + 10 * f.levels[1] + f.levels[2];
    }
    // The levels again by a full evaluation, so a fault of a change evaluation shows.
    CalcRun& run = *engine->Run();
    const CalcRoster& best = run.Results().count() ? run.Results().at(0) : run.BestEver();
    CalcRoster check;
    check.Resize(run.Context().StaffCount, run.Context().ColumnCount);
    check.CopyFrom(best);
    run.Evaluate(check);
    f.checked = check.Fitness;
    f.firstFree = figures.FirstOfferTime >= 0 ? double(figures.FirstOfferTime) / 1e7 : -1;
    f.fullRate = figures.FullTime > 0 ? double(figures.FullEvaluations) * 1e7 / double(figures.FullTime) : 0;
    f.deltaRate = figures.DeltaTime > 0 ? double(figures.DeltaEvaluations) * 1e7 / double(figures.DeltaTime) : 0;
    f.steps = figures.Steps;
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    double seconds = 10;
    int seeds = 5;
    std::string onlyWard, onlyEngine;
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--quick")
            quick = true;
        else if (a == "--seconds" && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (a == "--seeds" && i + 1 < argc)
            seeds = std::atoi(argv[++i]);
        else if (a == "--ward" && i + 1 < argc)
            onlyWard = argv[++i];
        else if (a == "--engine" && i + 1 < argc)
            onlyEngine = argv[++i];
        else {
            std::fprintf(stderr, "usage: search_bench [--quick] [--seconds N] [--seeds N] [--ward W] [--engine E]\n");
            return 2;
        }
    }
    if (quick) {
        seconds = 0.3;
        seeds = 1;
        onlyWard = "small";
    }
    struct Engine
    {
        const char* name;
        std::function<Figures(const WardSpec&, int, double)> run;
    } engines[] = {
        {"island", [](const WardSpec& w, int s, double t) { return runOnce<UlmaroEngine>(w, s, t, [](UlmaroEngine&) {}); }},
        {"alternating",
         [](const WardSpec& w, int s, double t) { return runOnce<HessalyEngine>(w, s, t, [](HessalyEngine&) {}); }},
        {"worst", [](const WardSpec& w, int s, double t) { return runOnce<KornatEngine>(w, s, t, [](KornatEngine&) {}); }},
    };
    std::printf("%-12s %-7s %5s %10s %8s %5s %5s %5s %10s %12s %9s %8s\n", "engine", "ward", "seed", "first L0=0",
                "fitness", "L0", "L1", "L2", "full/s", "changes/s", "steps", "checked");
    int failures = 0;
    for (const WardSpec& w : kWards) {
        if (!onlyWard.empty() && onlyWard != w.name)
            continue;
        for (const Engine& e : engines) {
            if (!onlyEngine.empty() && onlyEngine != e.name)
                continue;
            for (int s = 1; s <= seeds; ++s) {
                const Figures f = e.run(w, s, seconds);
                if (!f.started) {
                    ++failures;
                    continue;
                }
                char first[32];
                if (f.firstFree >= 0)
                    std::snprintf(first, sizeof first, "%.2f s", f.firstFree);
                else
                    std::snprintf(first, sizeof first, "none");
                std::printf("%-12s %-7s %5d %10s %8d %5d %5d %5d %10.0f %12.0f %9d %8d\n", e.name, w.name, s, first,
                            f.fitness, f.levels[0], f.levels[1], f.levels[2], f.fullRate, f.deltaRate, f.steps, f.checked);
                std::fflush(stdout);
            }
        }
    }
    return failures ? 1 : 0;
}

// Runs the three searches on the three-shift benchmark wards (BenchWards.h) made here in memory
// and prints one row per engine, ward and seed: CPU time to the first roster without absolute
// violations, the best fitness and its level counts after the time limit (searching on with
// IsNonStop), and the evaluations per second, full and by change: as the engine's sampled figures
// give them and as a run of random changes on the best roster takes, timed as a whole; under it
// the violation units the best roster leaves per condition kind (L0/L1/L2). For a tight ward a
// row "plan" comes first: the planned roster measured by the same conditions, which must leave
// no absolute violation and no planned duty forbidden by setup.
//
// Usage: search_bench [--quick] [--seconds N] [--seeds N] [--ward NAME]
//                     [--engine island|alternating|worst|plan]
//        (--quick: the engines briefly on the small ward, and every plan)
#include "bench/BenchWards.h"
#include "core/interfaces/CalcRecords.h"
#include "core/model/CoCalcProgress.h"
#include "plugins/engines/Hessaly/HessalyEngine.h"
#include "plugins/engines/Kornat/KornatEngine.h"
#include "plugins/engines/Ulmaro/UlmaroEngine.h"
#include "plugins/engines/common/tests/EngineFixture.h"
#include "testing/FakeWard.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using benchward::Ward;
using enginetest::Sets;
using enginetest::ToySet;
using vtest::FakeWard;

constexpr benchward::Duties kDuties{3, 4, 5, 6};

// Sets and items live as long as the ward.
struct BenchWard
{
    std::unique_ptr<FakeWard> ward;
    CoItemPtr<Sets> sets;
};

// Items into sets of the in-memory ward, one set per name.
struct MemorySink
{
    Sets& sets;
    std::map<QString, ToySet*> byName;
    template <class T> T* add(int kind, const QString& name)
    {
        ToySet*& set = byName[name];
        if (!set) {
            set = sets.add(name);
            set->SetID(kind);
        }
        return set->add<T>();
    }
    template <class T> void done(T*) {}
};

int staffId(int s)
{
    return 100 + s;
}

BenchWard makeWard(const Ward& spec)
{
    BenchWard b;
    b.ward = std::make_unique<FakeWard>(benchward::periodDate(-benchward::kHistoryDays),
                                        benchward::kHistoryDays, spec.days, 7);
    FakeWard& ward = *b.ward;
    ward.duty(kDuties.day, u"日勤", u"日")
        .duty(kDuties.evening, u"準夜", u"準")
        .duty(kDuties.night, u"深夜", u"深")
        .duty(kDuties.off, u"休み", u"休");
    for (int offset : benchward::kHolidayOffsets)
        ward.holiday(ward.periodDay(offset));
    ward.groupSet(benchward::kSeniority, u"経験", {{1, u"先輩"}, {2, u"後輩"}});
    for (int s = 0; s < spec.staff; ++s) {
        ward.staff(staffId(s), u"職員").member(staffId(s), benchward::kSeniority, benchward::seniorityOf(s));
        for (int d = -benchward::kHistoryDays; d < 0; ++d)
            ward.cell(ward.periodDay(d), staffId(s),
                      kDuties.of(spec.history[std::size_t(s)][std::size_t(d + benchward::kHistoryDays)]));
    }
    b.sets = enginetest::make<Sets>(&ward);
    MemorySink sink{*b.sets, {}};
    benchward::addConditions(spec.rules, kDuties, sink, staffId);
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
    double loopRate = 0;
    int steps = 0;
    int checked = -1;
    int forbidden = -1; // the plan only: planned cells whose duty setup forbids
    int markFaults = 0; // after the change run: see marksAgainstFull
    // The plan only: cells of the mutable range setup fixed or left free, and duties it forbade
    // in the free ones.
    int setupFixed = 0;
    int freeCells = 0;
    int narrowed = 0;
    CalcFigures units; // of the best roster, per condition kind
};

std::int64_t threadNanoseconds()
{
    timespec ts = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Change evaluations of the whole condition set per second over random changes of free cells to
// allowed duties, timed as a whole, the best of rounds from the same roster: the engine times a
// sample of single changes, and reading the thread's clock slows what comes after it, so its
// figure runs low; on a shared machine a round can be slowed by others.
double changeRate(CalcRun& run, CalcRoster& record, int count, int rounds)
{
    const CalcContext& ctx = run.Context();
    std::mt19937 pick(12345);
    std::vector<std::array<int, 3>> changes;
    for (int tries = 0; int(changes.size()) < count && tries < 100 * count; ++tries) {
        const int r = int(pick() % unsigned(ctx.StaffCount));
        const int c = ctx.PeriodFirstColumn + int(pick() % unsigned(run.Span()));
        const int duty = 1 + int(pick() % unsigned(run.Assignable()));
        if (!run.IsFixed(r, c) && !run.IsForbidden(r, c, duty))
            changes.push_back({r, c, duty});
    }
    if (changes.empty())
        return 0;
    CalcRoster start;
    start.Resize(record.Duties.RowCount, record.Duties.ColumnCount);
    start.CopyFrom(record);
    double best = 0;
    for (int round = 0; round < rounds; ++round) {
        record.CopyFrom(start);
        run.Evaluate(record);
        int made = 0;
        const std::int64_t begin = threadNanoseconds();
        for (const auto& [r, c, duty] : changes) {
            if (record.Duties[r][c] != duty) {
                run.EvaluateChange(record, r, c, duty);
                ++made;
            }
        }
        const std::int64_t spent = threadNanoseconds() - begin;
        if (spent > 0)
            best = std::max(best, double(made) * 1e9 / double(spent));
    }
    return best;
}

// Cells whose total mark after the change evaluations differs from a full evaluation of the
// same duties, plus 1 when the level counts differ: the worst-cell choice reads those marks.
int marksAgainstFull(CalcRun& run, const CalcRoster& changed)
{
    CalcRoster full;
    full.Resize(changed.Duties.RowCount, changed.Duties.ColumnCount);
    full.CopyFrom(changed);
    run.Evaluate(full);
    int differ = !std::equal(std::begin(full.Levels), std::end(full.Levels), std::begin(changed.Levels));
    for (int r = 0; r < full.Duties.RowCount; ++r) {
        for (int c = 0; c < full.Duties.ColumnCount; ++c)
            differ += full.TotalMarks[r][c] != changed.TotalMarks[r][c];
    }
    return differ;
}

template <class E>
Figures runOnce(const Ward& spec, int seed, double seconds, int changes,
                const std::function<void(E&)>& configure)
{
    BenchWard b = makeWard(spec);
    CoItemPtr<E> engine(new E);
    engine->SetOwner(b.ward.get());
    engine->SetSeed(seed);
    engine->SetIsNonStop(1);
    configure(*engine);
    Figures f;
    if (!engine->Start(nullptr, b.sets.get())) {
        std::fprintf(stderr, "setup failed: %d %s\n", engine->GetErrorCode(),
                     qPrintable(engine->GetErrorText()));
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
    run.ScoreByKind(check, &f.units);
    // A quick run times a single round.
    f.loopRate = changeRate(run, check, changes, changes >= 1000000 ? 3 : 1);
    f.markFaults = marksAgainstFull(run, check);
    f.firstFree = figures.FirstOfferTime >= 0 ? double(figures.FirstOfferTime) / 1e7 : -1;
    f.fullRate = figures.FullTime > 0 ? double(figures.FullEvaluations) * 1e7 / double(figures.FullTime) : 0;
    f.deltaRate =
        figures.DeltaTime > 0 ? double(figures.DeltaEvaluations) * 1e7 / double(figures.DeltaTime) : 0;
    f.steps = figures.Steps;
    return f;
}

// The planned roster of a tight ward measured by the ward's own conditions, as an engine set up on
// the ward sees them; cells where setup forbids the planned duty count as forbidden.
Figures planOnce(const Ward& spec)
{
    Figures f;
    BenchWard b = makeWard(spec);
    CoItemPtr<KornatEngine> engine(new KornatEngine);
    engine->SetOwner(b.ward.get());
    engine->SetViewNoDuty(1);
    if (spec.planned.empty() || !engine->Start(nullptr, b.sets.get()))
        return f;
    f.started = true;
    CalcRun& run = *engine->Run();
    const CalcContext& ctx = run.Context();
    CalcRoster plan;
    plan.Resize(ctx.StaffCount, ctx.ColumnCount);
    f.forbidden = 0;
    for (int r = 0; r < ctx.StaffCount; ++r) {
        const int s = run.Maps().staffId(r) - staffId(0);
        for (int c = 0; c < ctx.ColumnCount; ++c) {
            const int at = c - ctx.PeriodFirstColumn + benchward::kHistoryDays;
            const int duty = run.Maps().dutyIndex(kDuties.of(spec.planned[std::size_t(s)][std::size_t(at)]));
            plan.Duties[r][c] = duty;
            f.forbidden += run.IsForbidden(r, c, duty);
        }
    }
    // What setup leaves free in the mutable range: cells and the duties they may still take.
    for (int r = 0; r < ctx.StaffCount; ++r) {
        for (int c = ctx.PeriodFirstColumn; c <= ctx.LastColumn; ++c) {
            if (run.IsFixed(r, c)) {
                ++f.setupFixed;
                continue;
            }
            ++f.freeCells;
            for (int d = 1; d <= run.Assignable(); ++d)
                f.narrowed += run.IsForbidden(r, c, d);
        }
    }
    f.checked = run.Evaluate(plan);
    for (int l = 0; l < 3; ++l)
        f.levels[l] = plan.Levels[l];
    f.fitness = plan.Fitness;
    run.ScoreByKind(plan, &f.units);
    return f;
}

// Leftover units per condition kind, L0/L1/L2, the kinds that have none left out.
void printUnits(const CalcFigures& units)
{
    std::printf("    left per kind:");
    for (int k = 0; k < units.KindCount; ++k) {
        const int* u = units.KindUnits[k];
        if (u[0] || u[1] || u[2])
            std::printf(" %d=%d/%d/%d", units.Kind[k], u[0], u[1], u[2]);
    }
    std::printf("\n");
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
            std::fprintf(stderr,
                         "usage: search_bench [--quick] [--seconds N] [--seeds N] [--ward W] [--engine E]\n");
            return 2;
        }
    }
    // Quick: the engines on the small ward, every tight ward's plan.
    if (quick) {
        seconds = 0.3;
        seeds = 1;
    }
    const int changes = quick ? 20000 : 1000000;
    struct Engine
    {
        const char* name;
        std::function<Figures(const Ward&, int, double, int)> run;
    } engines[] = {
        {"island", [](const Ward& w, int s, double t,
                      int n) { return runOnce<UlmaroEngine>(w, s, t, n, [](UlmaroEngine&) {}); }},
        {"alternating", [](const Ward& w, int s, double t,
                           int n) { return runOnce<HessalyEngine>(w, s, t, n, [](HessalyEngine&) {}); }},
        {"worst", [](const Ward& w, int s, double t,
                     int n) { return runOnce<KornatEngine>(w, s, t, n, [](KornatEngine&) {}); }},
    };
    std::printf("%-12s %-11s %5s %10s %8s %5s %5s %5s %10s %12s %12s %9s %8s\n", "engine", "ward", "seed",
                "first L0=0", "fitness", "L0", "L1", "L2", "full/s", "changes/s", "loop ch/s", "steps",
                "checked");
    int failures = 0;
    for (const Ward& w : benchward::allWards()) {
        if (!onlyWard.empty() && onlyWard != w.name)
            continue;
        if (!w.planned.empty() && (onlyEngine.empty() || onlyEngine == "plan")) {
            const Figures f = planOnce(w);
            std::printf("%-12s %-11s %5s %10s %8d %5d %5d %5d %10s %12s %12s %9s %8d  forbidden %d\n", "plan",
                        w.name.c_str(), "-", "-", f.fitness, f.levels[0], f.levels[1], f.levels[2], "-", "-",
                        "-", "-", f.checked, f.forbidden);
            printUnits(f.units);
            std::printf("    setup: %d cells fixed, %d free with %d of their duties forbidden\n",
                        f.setupFixed, f.freeCells, f.narrowed);
            // The plan keeps every absolute condition, and setup leaves its duties allowed.
            if (!f.started || f.levels[0] != 0 || f.forbidden != 0)
                ++failures;
        }
        for (const Engine& e : engines) {
            if ((!onlyEngine.empty() && onlyEngine != e.name) || (quick && w.name != "small"))
                continue;
            for (int s = 1; s <= seeds; ++s) {
                const Figures f = e.run(w, s, seconds, changes);
                if (!f.started) {
                    ++failures;
                    continue;
                }
                char first[32];
                if (f.firstFree >= 0)
                    std::snprintf(first, sizeof first, "%.2f s", f.firstFree);
                else
                    std::snprintf(first, sizeof first, "none");
                std::printf("%-12s %-11s %5d %10s %8d %5d %5d %5d %10.0f %12.0f %12.0f %9d %8d\n", e.name,
                            w.name.c_str(), s, first, f.fitness, f.levels[0], f.levels[1], f.levels[2],
                            f.fullRate, f.deltaRate, f.loopRate, f.steps, f.checked);
                printUnits(f.units);
                if (f.markFaults) {
                    std::printf("    marks after the change run differ from a full evaluation: %d\n",
                                f.markFaults);
                    ++failures;
                }
                std::fflush(stdout);
            }
        }
    }
    return failures ? 1 : 0;
}

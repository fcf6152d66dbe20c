// EvaluateChange calls per second of the head-count conditions on a ward of 40 staff over a
// month of 31 days with 6 duties, after a full evaluation, as an engine's search makes them:
// one random cell of the period to another duty the engine may assign.
// Usage: headcount_bench [--quick]
#include "plugins/conditions/DayTotal/DutyHeadcountItem.h"
#include "plugins/conditions/Jelvan/GroupHeadcountItem.h"
#include "testing/FakeWard.h"
#include "testing/MiniRun.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using vtest::FakeWard;
using vtest::MiniRun;

constexpr int kStaff = 40, kDuties = 6, kTeams = 50;

void buildWard(FakeWard& ward)
{
    static const char16_t* names[kDuties] = {u"日勤", u"早番", u"遅番", u"準夜", u"深夜", u"休み"};
    for (int d = 0; d < kDuties; ++d)
        ward.duty(3 + d, names[d], QStringView(names[d]).left(1));
    ward.groupSet(kTeams, u"チーム", {{1, u"A"}, {2, u"B"}});
    for (int s = 0; s < kStaff; ++s)
        ward.staff(100 + s, u"職員").member(100 + s, kTeams, 1 + s % 2);
    for (int d = 0; d < ward.periodLength(1); ++d)
        for (int s = 0; s < kStaff; ++s)
            ward.cell(ward.periodDay(d), 100 + s, 3 + (s + d) % kDuties);
}

struct Change
{
    int row, column, duty;
};

// Calls per second, best of rounds.
double measure(MiniRun& run, CoConditionItem* item, long long calls, int rounds)
{
    CalcContext& ctx = run.context();
    CalcWork* work = &run.work(item);
    std::mt19937 random(7);
    std::vector<Change> changes(1 << 16);
    for (Change& c : changes) {
        c.row = int(random() % unsigned(ctx.StaffCount));
        c.column = ctx.PeriodFirstColumn +
                   int(random() % unsigned(ctx.PeriodLastColumn - ctx.PeriodFirstColumn + 1));
        c.duty = 1 + int(random() % unsigned(run.assignableCount()));
    }
    double best = 0;
    for (int round = 0; round < rounds; ++round) {
        run.evaluate();
        long long answered = 0, made = 0;
        const auto start = Clock::now();
        for (long long i = 0; i < calls; ++i) {
            const Change& c = changes[size_t(i) & (changes.size() - 1)];
            int& cell = ctx.Roster[c.row][c.column];
            if (cell == c.duty)
                continue;
            ctx.ChangedRow = c.row;
            ctx.ChangedColumn = c.column;
            ctx.OldDuty = cell;
            ctx.NewDuty = c.duty;
            cell = c.duty;
            ++made;
            answered += item->EvaluateChange(&ctx, work) != 0;
            ++work->ColumnDelta[0]; // keeps the loop from being optimised away around an answer of 0
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        best = std::max(best, double(made) / seconds);
        std::printf("    round %d: %lld calls in %.3f s (%lld changed the item)\n", round + 1, made, seconds,
                    answered);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const long long calls = quick ? 20000 : 20000000;
    const int rounds = quick ? 1 : 5;

    FakeWard ward(CoDate(2024, 4, 24), 7, 31, 7);
    buildWard(ward);

    CoItemPtr<DutyHeadcountItem> perDay(new DutyHeadcountItem(&ward));
    perDay->SetDuties({3, 4});
    for (int entry = 0; entry < 8; ++entry)
        perDay->SetPattern(entry, entry == 7 ? 4 : 8, entry == 7 ? 6 : 12);
    perDay->ApplyTemplate(0);
    perDay->SetLevel(1);

    CoItemPtr<GroupHeadcountItem> group(new GroupHeadcountItem(&ward));
    group->SetDuties({6, 7});
    group->SetGroupSet(kTeams);
    group->SetGroupItems({1});
    group->SetLimits(2, 4);
    group->SetLevel(1);

    MiniRun run(ward);
    run.add(perDay.get()).add(group.get());
    if (run.start() != MiniRun::Started) {
        std::fprintf(stderr, "the run did not start\n");
        return 1;
    }
    std::printf("ward: %d staff x %d days, %d duties\n", run.context().StaffCount,
                run.context().PeriodLastColumn - run.context().PeriodFirstColumn + 1,
                run.context().DutyCount - 1);
    std::printf("duty head-count:\n");
    const double perDayRate = measure(run, perDay.get(), calls, rounds);
    std::printf("  EvaluateChange: %.2f million calls per second\n", perDayRate / 1e6);
    std::printf("group head-count:\n");
    const double groupRate = measure(run, group.get(), calls, rounds);
    std::printf("  EvaluateChange: %.2f million calls per second\n", groupRate / 1e6);
    return 0;
}

// EvaluateChange calls per second of the count conditions (head-counts, group combinations,
// duty count per staff member, weekday balance, spreading) and of the sequence conditions
// (consecutive working days, intervals, forbidden sequences, days off, wishes, duty patterns) on
// a ward of 40 staff over a month of 31 days with 6 duties, after a full evaluation, as an
// engine's search makes them: one random cell of the period to another duty the engine may
// assign. Wishes are measured as one per staff member, every wish asked about each change.
// Usage: headcount_bench [--quick]
#include "plugins/conditions/Brevik/CoDutyPatternItem.h"
#include "plugins/conditions/DayTotal/DutyHeadcountItem.h"
#include "plugins/conditions/Fostrum/ForbiddenPatternItem.h"
#include "plugins/conditions/Holidays/ConsecutiveHolidaysItem.h"
#include "plugins/conditions/Request/CoRequestItem.h"
#include "plugins/conditions/Sorvil/DutyIntervalItem.h"
#include "plugins/conditions/Tenwick/ConsecutiveWorkItem.h"
#include "plugins/conditions/Ambrot/GroupCombinationItem.h"
#include "plugins/conditions/Decentralize/DutySpreadItem.h"
#include "plugins/conditions/Jelvan/GroupHeadcountItem.h"
#include "plugins/conditions/Nolsen/ForbiddenGroupCombinationItem.h"
#include "plugins/conditions/Pardine/WeekdayBalanceItem.h"
#include "plugins/conditions/StaffTotal/DutyCountItem.h"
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

// kTeams is the ID of the group set, not a count like the two values beside it.
constexpr int kStaff = 40, kDuties = 6, kTeams = 50;

// Duties get the IDs 3 to 8, staff 100 to 139 and the teams 1 and 2. The conditions set up in
// main() name them by these numbers, so a change here has to be carried over there.
void buildWard(FakeWard& ward)
{
    static const char16_t* names[kDuties] = {u"日勤", u"早番", u"遅番", u"準夜", u"深夜", u"休み"};
    for (int d = 0; d < kDuties; ++d)
        ward.duty(3 + d, names[d], QStringView(names[d]).left(1));
    ward.groupSet(kTeams, u"チーム", {{1, u"A"}, {2, u"B"}});
    // Even s goes to team 1 and odd s to team 2, twenty staff in each.
    for (int s = 0; s < kStaff; ++s)
        ward.staff(100 + s, u"職員").member(100 + s, kTeams, 1 + s % 2);
    // The duty moves on by one with each day and each staff member. Staff 103 on day 4 gets 3 + (3
    // + 4) % 6 = 4. Everyone thus goes through 3, 4, 5, 6, 7, 8 and round again, and the
    // conditions in main() meet this pattern first.
    for (int d = 0; d < ward.periodLength(1); ++d)
        for (int s = 0; s < kStaff; ++s)
            ward.cell(ward.periodDay(d), 100 + s, 3 + (s + d) % kDuties);
}

struct Change
{
    // These index the roster directly: column is counted from the roster's first column, not the
    // period's, and duty is a number from 1, not one of the IDs that buildWard() hands out.
    int row, column, duty;
};

// Changes per second, best of rounds; every item of the group evaluates each change.
double measure(MiniRun& run, const std::vector<CoConditionItem*>& group, long long calls, int rounds)
{
    CalcContext& ctx = run.context();
    // works[k] belongs to group[k]. The pointers are fetched once, ahead of the first evaluate(),
    // and used through all rounds, so each work has to stay at its address.
    std::vector<CalcWork*> works;
    for (CoConditionItem* item : group)
        works.push_back(&run.work(item));
    // The fixed seed gives every group the same list of changes, so their rates can be compared.
    // Drawing them ahead of time keeps the random numbers out of the timed loop.
    std::mt19937 random(7);
    std::vector<Change> changes(1 << 16);
    for (Change& c : changes) {
        c.row = int(random() % unsigned(ctx.StaffCount));
        // The + 1 makes the last column reachable: with 31 days the remainder runs from 0 to 30.
        c.column = ctx.PeriodFirstColumn +
                   int(random() % unsigned(ctx.PeriodLastColumn - ctx.PeriodFirstColumn + 1));
        c.duty = 1 + int(random() % unsigned(run.assignableCount()));
    }
    double best = 0;
    for (int round = 0; round < rounds; ++round) {
        // The loop below leaves its changes in the roster, so each round begins with a full
        // evaluation of its own. It stands before the clock is read and does not count in the
        // rate.
        run.evaluate();
        long long answered = 0, made = 0;
        const auto start = Clock::now();
        for (long long i = 0; i < calls; ++i) {
            // The mask wraps the index only because the list's size, 65,536, is a power of two: i
            // = 65,537 gives entry 1. A full round goes through the list about 305 times.
            const Change& c = changes[size_t(i) & (changes.size() - 1)];
            int& cell = ctx.Roster[c.row][c.column];
            // A cell that already has the duty is no change. It is left out of made as well, so
            // the rate divides only real changes by the time.
            if (cell == c.duty)
                continue;
            ctx.ChangedRow = c.row;
            ctx.ChangedColumn = c.column;
            // cell is a reference into the roster, so the old duty must be read before the
            // assignment below overwrites it. The items are then asked with the new duty already
            // in place.
            ctx.OldDuty = cell;
            ctx.NewDuty = c.duty;
            cell = c.duty;
            // Counted once per change, however many items are asked. For the 40 wishes one change
            // means 40 calls of EvaluateChange.
            ++made;
            for (std::size_t k = 0; k < group.size(); ++k) {
                answered += group[k]->EvaluateChange(&ctx, works[k]) != 0;
                ++works[k]->ColumnDelta[0]; // keeps the loop from being optimised away around an answer of 0
            }
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        best = std::max(best, double(made) / seconds);
        std::printf("    round %d: %lld changes in %.3f s (%lld answers not 0)\n", round + 1, made, seconds,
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

    // The starting roster lies outside these limits: on day 0 six members of team 1 have duty 7 (s
    // = 4, 10, 16, 22, 28, 34) and none has duty 6, against a maximum of 4.
    CoItemPtr<GroupHeadcountItem> group(new GroupHeadcountItem(&ward));
    group->SetDuties({6, 7});
    group->SetGroupSet(kTeams);
    group->SetGroupItems({1});
    group->SetLimits(2, 4);
    group->SetLevel(1);

    CoItemPtr<ForbiddenGroupCombinationItem> forbidden(new ForbiddenGroupCombinationItem(&ward));
    CoItemPtr<GroupCombinationItem> required(new GroupCombinationItem(&ward));
    forbidden->SetGroupLists({1}, {2});
    required->SetGroupLists({1}, {2});
    required->SetJoin(1);
    // Both items take the same duties, group set and level through their common base. The casts
    // are needed because a braced list in a range for must have one element type.
    for (GroupPairItem* pair : {static_cast<GroupPairItem*>(forbidden.get()), static_cast<GroupPairItem*>(required.get())}) {
        pair->SetDuties({6, 7});
        pair->SetGroupSet(kTeams);
        pair->SetLevel(1);
    }

    CoItemPtr<DutyCountItem> perStaff(new DutyCountItem(&ward));
    perStaff->SetDuties({3, 4});
    // The rotation gives each staff member duty 3 or 4 on 10 or 11 of the 31 days, so the starting
    // roster is within 8 to 12.
    perStaff->SetAllRecord({.Kind = DutyCountItem::SCK_GIVEN, .SetMin = 8, .SetMax = 12, .Min = 8, .Max = 12});
    perStaff->SetLevel(1);

    CoItemPtr<WeekdayBalanceItem> weekdays(new WeekdayBalanceItem(&ward));
    weekdays->SetDuties({3});
    weekdays->SetWeeks(0x41);
    weekdays->SetCounts(1, 3);
    weekdays->SetLevel(1);

    CoItemPtr<DutySpreadItem> spread(new DutySpreadItem(&ward));
    spread->SetDuties({6, 7});
    spread->SetDifference(1);
    spread->SetLevel(1);

    CoItemPtr<ConsecutiveWorkItem> working(new ConsecutiveWorkItem(&ward));
    // Duty 8 comes round every sixth day, so the starting roster has runs of five working days
    // between rests, the same number as SetDays() gets.
    working->SetRestDuties({8});
    working->SetDays(5);
    working->SetLevel(1);

    CoItemPtr<DutyIntervalItem> interval(new DutyIntervalItem(&ward));
    interval->SetFromDuties({7});
    interval->SetToDuties({3, 4});
    interval->SetDutyWidth(3);
    interval->SetLevel(1);

    CoItemPtr<ForbiddenPatternItem> forbiddenSequence(new ForbiddenPatternItem(&ward));
    // In the rotation 8 always stands between 7 and 3, so a 3 on the day after a 7 comes about
    // only through the random changes.
    forbiddenSequence->SetList(0, {7});
    forbiddenSequence->SetList(1, {3});
    forbiddenSequence->SetLevel(1);

    CoItemPtr<ConsecutiveHolidaysItem> daysOff(new ConsecutiveHolidaysItem(&ward));
    ConsecutiveHolidaysItem::Settings pairs;
    pairs.duty = {8};
    pairs.holidaysCount = 3;
    pairs.weekEndHolidays = 1;
    pairs.weekEndHolidaysCount = 1;
    pairs.decentralize = 1;
    daysOff->SetSettings(pairs);
    daysOff->SetLevel(1);

    std::vector<CoItemPtr<CoRequestItem>> wishes;
    for (int s = 0; s < kStaff; ++s) {
        wishes.emplace_back(new CoRequestItem(&ward));
        CoRequestItem& wish = *wishes.back();
        wish.SetStaff(100 + s);
        // The step of 3 within 30 gives ten dates, the 1st, 4th and so on to the 28th, each shared
        // by four staff members: s = 10 is back on the 1st.
        wish.SetDates({CoDate(2024, 5, 1 + (s * 3) % 30).Pack()});
        wish.SetList(0, {8});
        wish.SetList(1, {8});
        wish.SetLevel(1);
    }

    CoItemPtr<CoDutyPatternItem> twoDays(new CoDutyPatternItem(&ward));
    twoDays->SetList(0, {7});
    twoDays->SetList(1, {8});
    twoDays->SetCheck(0, CoDutyPatternItem::Both);
    twoDays->SetLevel(1);
    CoItemPtr<CoDutyPatternItem> fiveDays(new CoDutyPatternItem(&ward));
    // The lists are 4, 5, 6, 7, 8, a stretch that the starting rotation itself contains.
    for (int k = 0; k < 5; ++k)
        fiveDays->SetList(k, {4 + k});
    fiveDays->SetCheck(0, CoDutyPatternItem::Precondition);
    for (int k = 1; k < 4; ++k)
        fiveDays->SetCheck(k, CoDutyPatternItem::Forward);
    fiveDays->SetLevel(1);

    // All conditions join one run, though measure() asks one group at a time. The run is declared
    // after the ward and the items, so it is destroyed before them and the raw pointers it is
    // given outlast it.
    MiniRun run(ward);
    run.add(working.get()).add(interval.get());
    run.add(forbiddenSequence.get()).add(daysOff.get()).add(twoDays.get()).add(fiveDays.get());
    std::vector<CoConditionItem*> wishGroup;
    for (auto& wish : wishes) {
        run.add(wish.get());
        wishGroup.push_back(wish.get());
    }
    run.add(perDay.get()).add(group.get()).add(forbidden.get()).add(required.get()).add(perStaff.get());
    run.add(weekdays.get()).add(spread.get());
    if (run.start() != MiniRun::Started) {
        std::fprintf(stderr, "the run did not start\n");
        return 1;
    }
    std::printf("ward: %d staff x %d days, %d duties\n", run.context().StaffCount,
                run.context().PeriodLastColumn - run.context().PeriodFirstColumn + 1,
                run.context().DutyCount - 1);
    const std::pair<const char*, std::vector<CoConditionItem*>> groups[] = {
        {"duty head-count", {perDay.get()}},
        {"group head-count", {group.get()}},
        {"forbidden group combination", {forbidden.get()}},
        {"required group combination", {required.get()}},
        {"duty count per staff member", {perStaff.get()}},
        {"weekday balance", {weekdays.get()}},
        {"spreading over the halves", {spread.get()}},
        {"consecutive working days", {working.get()}},
        {"interval between duties", {interval.get()}},
        {"forbidden duty sequence", {forbiddenSequence.get()}},
        {"consecutive days off", {daysOff.get()}},
        {"wishes, one per staff member", wishGroup},
        {"duty pattern of two days, both ways", {twoDays.get()}},
        {"duty pattern of five days", {fiveDays.get()}},
    };
    // Inside the loop, group is the table's vector and hides the head-count item of that name.
    // measure() does not undo its changes, so the order of the table matters to the roster each
    // group begins with.
    for (const auto& [name, group] : groups) {
        std::printf("%s:\n", name);
        const double rate = measure(run, group, calls, rounds);
        std::printf("  EvaluateChange: %.2f million changes per second\n", rate / 1e6);
    }
    return 0;
}

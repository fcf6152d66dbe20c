// The amounts every engine gives a roster against the violation check on the same roster, with
// maximums of 0 of every counting kind at every level: at each level the amount (what the
// calculation window and its results list show) is the sum of the people and counts the check
// lists at that level, for rosters the engine scores and for the results it found itself.
#include "core/model/CalcRoster.h"
#include "core/model/CoCalcProgress.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoDuty.h"
#include "core/model/CoWarning.h"
#include "plugins/conditions/DayTotal/DutyHeadcountItem.h"
#include "plugins/conditions/Jelvan/GroupHeadcountItem.h"
#include "plugins/conditions/StaffTotal/DutyCountItem.h"
#include "plugins/engines/tests/SearchFixture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace zerolimitstest {

using namespace searchtest;
using enginetest::make;
using enginetest::Sets;
using vtest::FakeWard;

namespace {

constexpr int kDay = 3, kEvening = 4, kNight = 5, kRest = 6, kHalf = 7;
constexpr int kDuties[] = {kDay, kEvening, kNight, kRest, kHalf};
constexpr int kTeams = 6, kTeamA = 1, kTeamB = 2;
constexpr int kStaff[] = {10, 11, 12, 13, 14, 15}; // 10 to 12 in team A, the others in team B
constexpr int kDays = 14;                          // from Monday 1 April
constexpr int kFirstSunday = 6, kLastSunday = 13;

using Levels = std::array<int, 3>;
using Limits = DutyHeadcountItem::Limits;

// Six staff over two weeks, every cell planned. Absolutely: one night and two or three days off
// a day, and nobody but team A on the evening duty, which leaves the day duty and the evening
// duty of team A to fill a day; person 10 never on the evening or night duty, nobody on the
// half day (counted in halves, which the restriction leaves to the score) and nobody on the day
// duty on the first Sunday. If possible: person 11 never on the evening or night duty, nobody
// on the night duty, team A not on the evening duty, nobody on the evening duty on Saturdays.
// If it can be: no days off for anyone, team A not on the day duty, nobody on the day duty on
// the last Sunday. Each level thus holds a maximum of 0 of every counting kind, and the lower
// levels hold maximums no roster can keep.
struct ZeroWard
{
    FakeWard ward;
    CoItemPtr<Sets> sets = make<Sets>(&ward);
    std::vector<CoConditionItem*> items;

    ZeroWard()
    {
        ward.duty(kDay, u"日勤", u"日").duty(kEvening, u"準夜", u"準").duty(kNight, u"深夜", u"深");
        ward.duty(kRest, u"休み", u"休").duty(kHalf, u"半日", u"半");
        static_cast<CoDuty*>(ward.dutyList()->GetByID(kHalf))
            ->SetShiftClasses(0x80000000u | DutyCountItem::kHalfDay);
        ward.groupSet(kTeams, u"チーム", {{kTeamA, u"A"}, {kTeamB, u"B"}});
        for (const int id : kStaff)
            ward.staff(id, u"職員").member(id, kTeams, id < 13 ? kTeamA : kTeamB);
        for (int d = 0; d < kDays; ++d) {
            for (int s = 0; s < 6; ++s)
                ward.cell(ward.periodDay(d), kStaff[s], kDuties[(s + d) % 5]);
        }
        const auto everyDay = [](int min, int max) { return [=](int) { return Limits{min, max}; }; };
        const auto onDays = [](std::vector<int> days) {
            return [=](int d) { return std::ranges::count(days, d) ? Limits{0, 0} : Limits{-1, -1}; };
        };
        headcount(kNight, everyDay(1, 1), 0);
        headcount(kRest, everyDay(2, 3), 0);
        headcount(kDay, onDays({kFirstSunday}), 0);
        headcount(kEvening, onDays({5, 12}), 1);
        headcount(kDay, onDays({kLastSunday}), 2);
        team(kTeamB, kEvening, 0);
        team(kTeamA, kEvening, 1);
        team(kTeamA, kDay, 2);
        count({kEvening, kNight}, 10, 0);
        count({kHalf}, 0, 0, true);
        count({kEvening, kNight}, 11, 1);
        count({kNight}, 0, 1);
        count({kRest}, 0, 2);
    }

    void headcount(int duty, const std::function<Limits(int)>& limitOn, int level)
    {
        auto* item = sets->add(QStringLiteral("勤務人数"))->add<DutyHeadcountItem>();
        item->SetDuties({duty});
        std::vector<Limits> ranges;
        for (int d = 0; d < kDays + ward.periodLength(2); ++d)
            ranges.push_back(d < kDays ? limitOn(d) : Limits{-1, -1});
        item->SetRanges(ranges);
        item->SetIsTemplate(0);
        done(item, level);
    }
    void team(int groupItem, int duty, int level)
    {
        auto* item = sets->add(QStringLiteral("グループ人数"))->add<GroupHeadcountItem>();
        item->SetDuties({duty});
        item->SetGroupSet(kTeams);
        item->SetGroupItems({groupItem});
        item->SetLimits(0, 0);
        done(item, level);
    }
    // 0 to 0 for the staff member, or for everybody with staff 0.
    void count(std::vector<std::int32_t> duties, int staff, int level, bool halves = false)
    {
        auto* item = sets->add(QStringLiteral("勤務回数"))->add<DutyCountItem>();
        item->SetDuties(duties);
        const StaffCountRecord zero{
            .Staff = staff, .Kind = DutyCountItem::SCK_GIVEN, .SetMin = 0, .SetMax = 0, .Min = 0, .Max = 0};
        if (staff) {
            item->SetAllStaffs(0);
            item->SetRecords({zero});
        } else {
            item->SetAllRecord(zero);
        }
        item->SetHalfCount(halves);
        done(item, level);
    }
    void done(CoConditionItem* item, int level)
    {
        item->SetLevel(level);
        items.push_back(item);
    }

    // The violation check's lists on the ward's roster, summed per level: the people or counts
    // each warning names, a half count as a whole one, as the amounts count it.
    Levels check(std::string* listed)
    {
        static const QRegularExpression size(QStringLiteral("、(\\d+)(\\.5)?[人回]"));
        Levels sums{};
        for (CoConditionItem* item : items) {
            CoItemPtr<CoWarningSet> warnings(new CoWarningSet(&ward));
            item->CountViolations(warnings.get());
            const auto* into = static_cast<const CoWarningItem*>(warnings->GetItem(0));
            for (int w = 0; into && w < into->GetCount(); ++w) {
                const auto* warning = static_cast<const CoWarning*>(into->GetItem(w));
                const QRegularExpressionMatch m = size.match(warning->GetName());
                const int units = m.hasMatch() ? m.captured(1).toInt() + (m.capturedLength(2) ? 1 : 0) : 1;
                const int level = warning->GetLevel();
                if (level >= 0 && level < 3)
                    sums[std::size_t(level)] += units;
                *listed += ' ' + std::to_string(level) + ':' + warning->GetName().toStdString();
            }
        }
        return sums;
    }
};

std::string text(const Levels& l)
{
    std::ostringstream out;
    out << l[0] << '/' << l[1] << '/' << l[2];
    return out.str();
}

// Puts the record's period into the ward's cells, for the check to read.
void writeBack(FakeWard& ward, const CalcRun& run, const CalcRoster& record)
{
    const CalcContext& ctx = run.Context();
    for (int r = 0; r < ctx.StaffCount; ++r) {
        for (int c = ctx.PeriodFirstColumn; c <= ctx.PeriodLastColumn; ++c)
            ward.cell(ward.periodDay(c - ctx.PeriodFirstColumn), run.Maps().staffId(r),
                      run.Maps().dutyId(record.Duties[r][c]));
    }
}

// The engine E searches the ward until it ends by itself; then its results, the roster it
// started from and random rosters are each weighed by the engine and by the check. Answers
// what differs.
template <class E> std::string compare(void (*configure)(E&))
{
    ZeroWard z;
    auto engine = makeEngine<E>(&z.ward, 5);
    engine->gated = false;
    configure(*engine);
    if (engine->Start(nullptr, z.sets.get()) != 1)
        return "the run did not start: " + engine->GetErrorText().toStdString();
    if (!enginetest::waitForEnd(engine.get(), 240))
        return "the search did not end by itself";
    CalcRun& run = *engine->Run();
    const CalcContext& ctx = run.Context();
    if (ctx.PeriodFirstColumn != 0 || ctx.LastColumn != ctx.PeriodLastColumn)
        return "the run looks beyond the period, which the check leaves out";
    std::string differences;
    const auto weigh = [&](const std::string& what, const CalcRoster& record, const Levels& amounts) {
        writeBack(z.ward, run, record);
        std::string listed;
        const Levels checked = z.check(&listed);
        if (checked == amounts)
            return;
        // What the check listed, for the first roster that differs.
        differences += what + ": amounts " + text(amounts) + ", the check " + text(checked) +
                       (differences.empty() ? listed : std::string()) + "\n";
    };
    if (run.Results().count() == 0)
        differences += "no result keeps every absolute condition\n";
    for (int i = 0; i < run.Results().count(); ++i) {
        CoCalcProgress shown;
        if (!engine->GetProgress(&shown, i)) {
            differences += "result " + std::to_string(i + 1) + " shows no amounts\n";
            continue;
        }
        weigh("result " + std::to_string(i + 1), run.Results().at(i),
              {shown.GetBreak(0), shown.GetBreak(1), shown.GetBreak(2)});
    }
    CalcRoster record;
    record.Resize(ctx.StaffCount, ctx.ColumnCount);
    record.CopyFrom(run.Initial());
    std::mt19937 random(7);
    for (int k = 0; k <= 6; ++k) {
        for (int r = 0; r < ctx.StaffCount && k > 0; ++r) {
            for (int c = ctx.PeriodFirstColumn; c <= ctx.PeriodLastColumn; ++c)
                record.Duties[r][c] = 1 + int(random() % unsigned(run.Assignable()));
        }
        // Once the search has ended, the run may weigh any roster.
        run.Evaluate(record);
        weigh(k ? "random roster " + std::to_string(k) : std::string("the roster planned"), record,
              {record.Levels[0], record.Levels[1], record.Levels[2]});
    }
    return differences;
}

TEST(ZeroLimits, EveryEngineWeighsAMaximumOfZeroAsTheCheckListsItAtEveryLevel)
{
    EXPECT_EQ(compare<Ulmaro>([](Ulmaro& e) {
                  e.SetPopulation(16);
                  e.SetCompleteMax(3);
              }),
              "")
        << "island search";
    EXPECT_EQ(compare<Hessaly>([](Hessaly& e) { e.SetCompleteMax(3); }), "") << "alternating search";
    EXPECT_EQ(compare<Kornat>([](Kornat& e) { e.SetCalcNum(3); }), "") << "worst-cell search";
}

} // namespace

} // namespace zerolimitstest

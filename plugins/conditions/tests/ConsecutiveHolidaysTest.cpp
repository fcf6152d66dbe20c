// The consecutive days off items: scores, marks and listings against hand-worked rosters, the
// engine and the listing agreeing, the property checks of the protocol, storage and texts.
#include "core/model/CoWarning.h"
#include "plugins/conditions/Holidays/ConsecutiveHolidaysItem.h"
#include "plugins/conditions/Holidays/ConsecutiveHolidaysSet.h"
#include "plugins/conditions/tests/SequenceTestWard.h"

#include <gtest/gtest.h>

#include <memory>

// A namespace of its own: the test files of an area compile together as one unit.
namespace consecutiveholidaystest {

namespace {

using namespace conditiontest;
using vtest::FakeWard;
using vtest::MiniRun;
using Settings = ConsecutiveHolidaysItem::Settings;

constexpr int D = kDay, N = kNight, R = kRest;

// Person 10 works day duties on every day of the three periods but those the case gives; the
// period runs Monday 1 to Sunday 14 April.
struct HolidayCase
{
    const char* what;
    Settings settings;
    int lastBefore;             // person 10's duty on the day before the period
    std::vector<int> cells;     // from the period's first day (-1 keeps a day duty)
    std::vector<int> holidays;  // period days that are holidays
    int score;
    std::vector<QString> texts; // after "<Staff>10</Staff>さん、"
    friend void PrintTo(const HolidayCase& c, std::ostream* os) { *os << c.what; }
};

Settings pairs(int count, int border = 1)
{
    Settings s;
    s.duty = {R};
    s.holidaysCount = count;
    s.countBorder = border;
    return s;
}

Settings with(Settings s, auto change)
{
    change(s);
    return s;
}

const HolidayCase kCases[] = {
    {"ThreeDaysOneMissing", pairs(2), D, {R, R, R}, {}, 1, {u"連休が1回足りません"_qs}},
    {"ThreeDaysAndFourth", pairs(2), D, {R, R, R, R}, {}, 0, {}},
    {"BorderPair", pairs(1), R, {R}, {}, 0, {}},
    {"BorderNotCounted", pairs(1, 0), R, {R}, {}, 1, {u"連休が1回足りません"_qs}},
    {"NotSpread",
     with(pairs(2), [](Settings& s) { s.decentralize = 1; }), D, {R, R, D, R, R}, {}, 1,
     {u"連休が分散していません"_qs}},
    {"Spread", with(pairs(2), [](Settings& s) { s.decentralize = 1; }), D,
     {R, R, D, D, D, D, D, D, D, D, R, R}, {}, 0, {}},
    {"WeekendMissing",
     with(pairs(1), [](Settings& s) { s.weekEndHolidays = 1; s.weekEndHolidaysCount = 1; }), D,
     {D, D, D, D, R, R}, {}, 1, {u"土日連休が1回足りません"_qs}},
    {"WeekendKept",
     with(pairs(1), [](Settings& s) { s.weekEndHolidays = 1; s.weekEndHolidaysCount = 1; }), D,
     {D, D, D, D, D, R, R}, {}, 0, {}},
    {"WeekendOnAHolidaySaturday",
     with(pairs(1), [](Settings& s) { s.weekEndHolidays = 1; s.weekEndHolidaysCount = 1; }), D,
     {D, D, D, D, D, R, R}, {5}, 0, {}},
    {"WeekendCountWithoutFlag", with(pairs(1), [](Settings& s) { s.weekEndHolidaysCount = 2; }), D,
     {R, R}, {}, 0, {}},
    {"FreeAfterNight",
     with(pairs(1), [](Settings& s) { s.freeHolidayCount = 1; s.forbidDuty1 = {N}; }), D,
     {N, R, R}, {}, 1, {u"フリー連休が1回足りません"_qs}},
    {"FreeAfterDay", with(pairs(1), [](Settings& s) { s.freeHolidayCount = 1; s.forbidDuty1 = {N}; }), D,
     {D, R, R}, {}, 0, {}},
    {"WeekendAndFree",
     with(pairs(1),
          [](Settings& s) {
              s.weekEndHolidays = 1;
              s.weekEndHolidaysCount = 1;
              s.freeHolidayCount = 1;
              s.forbidDuty2 = {N};
          }),
     D, {R, R, N}, {}, 2, {u"土日連休が1回足りません"_qs, u"フリー連休が1回足りません"_qs}},
    {"EmptyCellsAreDaysOff", pairs(1), D, {0, 0}, {}, 0, {}},
};

// Persons 10 and 11 on day duties over the three periods; person 10 takes the given duty on
// the day before the period and on the given period days (-1 keeps a day duty). One item, of
// level 1, measures person 10 alone.
struct PersonTen
{
    std::unique_ptr<FakeWard> ward = smallWard(7, 14, 7);
    CoItemPtr<ConsecutiveHolidaysItem> item;
    std::unique_ptr<MiniRun> run;

    PersonTen(const Settings& settings, int lastBefore, const std::vector<int>& cells,
              const std::vector<int>& holidays = {})
    {
        for (int d = 0; d < 28; ++d)
            ward->cell(d, 10, D).cell(d, 11, D);
        ward->cell(ward->periodDay(6, 0), 10, lastBefore);
        for (std::size_t k = 0; k < cells.size(); ++k) {
            if (cells[k] >= 0)
                ward->cell(ward->periodDay(int(k)), 10, cells[k]);
        }
        for (const int d : holidays)
            ward->holiday(ward->periodDay(d));
        item.reset(new ConsecutiveHolidaysItem(ward.get()));
        item->SetSettings(settings);
        item->SetLevel(1);
        item->SetAllStaffs(0);
        item->SetStaffTarget(10, CoConditionItem::TargetIncluded);
        run = std::make_unique<MiniRun>(*ward);
        run->add(item.get());
    }
};

class ConsecutiveHolidaysCase : public testing::TestWithParam<HolidayCase>
{
};

TEST_P(ConsecutiveHolidaysCase, EngineAndListingAgreeWithTheHandWorkedRoster)
{
    const HolidayCase& c = GetParam();
    PersonTen ten(c.settings, c.lastBefore, c.cells, c.holidays);
    FakeWard* ward = ten.ward.get();
    ConsecutiveHolidaysItem* item = ten.item.get();
    MiniRun& run = *ten.run;
    ASSERT_EQ(run.start(), MiniRun::Started);
    run.evaluate();
    EXPECT_EQ(run.score(item), c.score);
    EXPECT_EQ(run.work(item).RowHit[run.row(10)], c.score > 0 ? 1 : 0);
    EXPECT_EQ(run.work(item).RowState[run.row(11)], 0); // not in the include list
    run.finish();

    CoItemPtr<CoWarningSet> warnings(new CoWarningSet(ward));
    EXPECT_EQ(item->CountViolations(warnings.get()), int(c.texts.size()));
    auto* into = static_cast<CoWarningItem*>(warnings->GetItem(0));
    ASSERT_EQ(into->GetCount(), int(c.texts.size()));
    for (int w = 0; w < into->GetCount(); ++w) {
        auto* warning = static_cast<CoWarning*>(into->GetItem(w));
        const QString text = u"<Staff>10</Staff>さん、"_qs + c.texts[std::size_t(w)];
        EXPECT_EQ(warning->GetName(), text);
        EXPECT_EQ(warning->GetMemo(), text);
        EXPECT_EQ(warning->GetLevel(), 1);
        const bool last = w + 1 == into->GetCount();
        EXPECT_EQ(warning->GetWarningType(), last ? CoWarning::TypeStaffCount : 0);
        ASSERT_EQ(warning->GetCount(), last ? 1 : 0);
        if (last) {
            auto* position = static_cast<CoWarningPos*>(warning->GetItem(0));
            EXPECT_EQ(position->GetDuty(), R);
            EXPECT_EQ(position->GetDate(), -1);
            EXPECT_EQ(position->GetStaff(), 0);
        }
    }
    const auto listing = item->list(nullptr);
    EXPECT_EQ(listing.violated, c.texts.empty() ? 0 : 1);
    EXPECT_EQ(listing.kept, c.texts.empty() ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConsecutiveHolidaysCase, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.what); });

// A lone day off, and the days of a missed weekend, are marked.
TEST(ConsecutiveHolidays, MarksLoneDaysOffAndMissedWeekends)
{
    auto ward = smallWard(7, 14, 7);
    for (int d = 0; d < 28; ++d)
        ward->cell(d, 10, D);
    ward->cell(ward->periodDay(2), 10, R).cell(ward->periodDay(6), 10, R);
    CoItemPtr<ConsecutiveHolidaysItem> item(new ConsecutiveHolidaysItem(ward.get()));
    item->SetSettings(with(pairs(1), [](Settings& s) { s.weekEndHolidays = 1; s.weekEndHolidaysCount = 1; }));
    item->SetIsHint(1);
    MiniRun run(*ward);
    run.add(item.get());
    ASSERT_EQ(run.start(), MiniRun::Started);
    run.evaluate();
    EXPECT_EQ(run.score(item.get()), 0); // a hint
    std::vector<int> marked;
    for (int d = 0; d < 14; ++d) {
        if (run.work(item.get()).Marks[run.row(10)][run.column(ward->periodDay(d))])
            marked.push_back(d);
    }
    EXPECT_EQ(marked, (std::vector<int>{1, 2, 3, 5, 6, 7, 12, 13}));
}

// A pair of days off that is not free carries its mark on the duty that spoils it: the
// before-duty on the day before the pair, the after-duty on the day after it.
TEST(ConsecutiveHolidays, MarksTheDutyThatSpoilsAFreePair)
{
    struct Case
    {
        const char* what;
        std::vector<std::int32_t> before, after;
        std::vector<int> cells; // period days 0 to 4
        std::vector<int> marked;
    };
    const Case cases[] = {
        {"AfterDuty", {}, {N}, {D, D, R, R, N}, {4}},
        {"BeforeDuty", {N}, {}, {D, N, R, R, D}, {1}},
        {"AfterDutyNotForbidden", {}, {D}, {D, D, R, R, N}, {}},
        {"Free", {N}, {N}, {D, D, R, R, D}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto ward = smallWard(7, 14, 7);
        for (int d = 0; d < 28; ++d)
            ward->cell(d, 10, D);
        for (std::size_t k = 0; k < c.cells.size(); ++k)
            ward->cell(ward->periodDay(int(k)), 10, c.cells[k]);
        CoItemPtr<ConsecutiveHolidaysItem> item(new ConsecutiveHolidaysItem(ward.get()));
        item->SetSettings(with(pairs(1), [&](Settings& s) {
            s.freeHolidayCount = 1;
            s.forbidDuty1 = c.before;
            s.forbidDuty2 = c.after;
        }));
        item->SetIsHint(1);
        MiniRun run(*ward);
        run.add(item.get());
        ASSERT_EQ(run.start(), MiniRun::Started);
        run.evaluate();
        std::vector<int> marked;
        for (int d = 0; d < 14; ++d) {
            if (run.work(item.get()).Marks[run.row(10)][run.column(ward->periodDay(d))])
                marked.push_back(d);
        }
        EXPECT_EQ(marked, c.marked);
    }
}

// Fifteen days off in a row, from the day before the period to its end, pair into seven; a day
// duty put on one of them splits the run, which moves the pairing of every day after it.
TEST(ConsecutiveHolidays, AChangeMovesThePairingToTheRowsEnd)
{
    PersonTen ten(pairs(8), R, std::vector<int>(14, R));
    FakeWard* ward = ten.ward.get();
    ConsecutiveHolidaysItem* item = ten.item.get();
    MiniRun& run = *ten.run;
    ASSERT_EQ(run.start(), MiniRun::Started);
    run.evaluate();
    ASSERT_EQ(run.score(item), 1);
    struct Case
    {
        int day; // given a day duty
        int score;
    };
    // Pairs: half the days off before the day, rounded down, and half those after it.
    for (const Case& c : {Case{0, 2}, Case{1, 1}, Case{2, 2}, Case{7, 1}, Case{12, 2}, Case{13, 1}}) {
        const int row = run.row(10), column = run.column(ward->periodDay(c.day));
        for (const int duty : {D, R}) {
            run.change(row, column, run.dutyIndex(duty));
            const MiniRun::Totals fresh = run.evaluateFresh();
            const MiniRun::Totals kept = run.keptUp();
            EXPECT_EQ(run.score(item), duty == D ? c.score : 1) << "day " << c.day;
            EXPECT_EQ(kept.scores, fresh.scores) << "day " << c.day;
            EXPECT_EQ(kept.rowMarks, fresh.rowMarks) << "day " << c.day;
        }
    }
}

class ConsecutiveHolidaysProperty : public testing::TestWithParam<PropertyCase>
{
};

TEST_P(ConsecutiveHolidaysProperty, KeepsUpWithAFullEvaluation)
{
    auto ward = historyWard(GetParam().history);
    CoItemPtr<ConsecutiveHolidaysItem> item(new ConsecutiveHolidaysItem(ward.get()));
    Settings s = pairs(3);
    s.weekEndHolidays = 1;
    s.weekEndHolidaysCount = 1;
    s.freeHolidayCount = GetParam().level == 2 ? 0 : 2;
    s.forbidDuty1 = {N};
    s.forbidDuty2 = {kNight, kCourse};
    s.decentralize = 1;
    s.countBorder = GetParam().history != 28;
    // With night among the days off, a change between two days off can still change a free pair.
    s.duty = GetParam().level == 1 ? std::vector<std::int32_t>{R, N} : std::vector<std::int32_t>{R, kCourse};
    item->SetSettings(s);
    configure(*item, GetParam());
    item->SetAllStaffs(GetParam().level != 2);
    checkKeepsUp(*ward, item.get());
}

INSTANTIATE_TEST_SUITE_P(Levels, ConsecutiveHolidaysProperty, testing::ValuesIn(kSequenceCases),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(ConsecutiveHolidays, StoresItsSettingsAndBuildsItsTexts)
{
    FakeWard ward;
    CoItemPtr<ConsecutiveHolidaysItem> item(new ConsecutiveHolidaysItem(&ward));
    EXPECT_EQ(item->GetName(), u"新しい連休条件"_qs);
    EXPECT_EQ(item->GetDaysBefore(), 1);
    Settings s;
    s.duty = {5, 7};
    s.holidaysCount = 3;
    s.weekEndHolidays = 1;
    s.weekEndHolidaysCount = 2;
    s.freeHolidayCount = 1;
    s.forbidDuty1 = {4};
    s.forbidDuty2 = {4, 3};
    s.countBorder = 0;
    s.decentralize = 1;
    item->SetSettings(s);
    EXPECT_EQ(item->GetDaysBefore(), 0);
    EXPECT_EQ(item->GetDutyCount(), 0);
    item->BuildTexts();
    EXPECT_EQ(item->GetName(), u"3回連休をつける、但しそのうち2回は土日の連休にする"_qs);
    EXPECT_EQ(item->GetMemo(), u"1回フリー連休をつける、分散化する"_qs);
    vtest::TempFolder folder;
    CoItemPtr<ConsecutiveHolidaysItem> loaded(new ConsecutiveHolidaysItem(&ward));
    roundTrip(folder, *item, *loaded);
    EXPECT_EQ(loaded->settings(), s);
    CoItemPtr<ConsecutiveHolidaysSet> set(new ConsecutiveHolidaysSet);
    EXPECT_EQ(set->GetName(), u"連休"_qs);
    EXPECT_EQ(set->IsSupported(CoConditionSet::FeatureExtract), 0);
}

} // namespace

} // namespace consecutiveholidaystest

/*
 * Checks how a holiday rule decides whether a packed date falls on it, and that a collection of
 * rules keeps its values through a file. A table of rules is run against dates that must match and
 * dates that must not, using MatchesDate. Separate tests cover IsHoliday, which adds a substitute
 * Monday to what MatchesDate finds, and the values a new rule starts with. The last test stores
 * two rules in text and in binary form and loads them into a second collection.
 */
#include "core/model/CoHoliday.h"
#include "core/model/CoDate.h"
#include "testing/ModelFiles.h"

#include <gtest/gtest.h>

#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace coholidaytest {

namespace {

PackedDate day(int y, int m, int d)
{
    return CoDate(y, m, d).Pack();
}

// Plain numbers for one rule, so that a case fits on one line. The brace lists depend on the field
// order: {1, 0, 5, 0, 2, 0} is pattern 1, any year, May, no day of the month, second occurrence,
// Sunday.
struct Rule
{
    // 0 selects by day of the month, 1 by weekday. With 2 a rule matches none of the dates tried.
    DWORD pattern;
    // Zero leaves a part open: year 0 is every year and month 0 every month. dayOfMonth -1 is the
    // last day of the month. A positive thWeek counts occurrences of the weekday, a negative one
    // counts calendar rows, and 0 takes every week. week runs from 0 for Sunday to 6 for Saturday.
    int year, month, dayOfMonth, thWeek, week;
};

struct RuleCase
{
    const char* name;
    Rule rule;
    std::vector<PackedDate> matches;
    std::vector<PackedDate> misses;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case name instead of
// the raw bytes of the struct.
void PrintTo(const RuleCase& c, std::ostream* os)
{
    *os << c.name;
}

// SundayNext is not part of Rule, so a holiday made here keeps its default of 1 and also yields
// substitute days.
CoItemPtr<CoHoliday> make(const Rule& r)
{
    CoItemPtr<CoHoliday> h(new CoHoliday);
    h->SetPattern(r.pattern);
    h->SetYear(r.year);
    h->SetMonth(r.month);
    h->SetDay(r.dayOfMonth);
    h->SetThWeek(r.thWeek);
    h->SetWeek(r.week);
    return h;
}

class HolidayRule : public testing::TestWithParam<RuleCase>
{
};

// The misses matter as much as the matches: they lie next to a match or share its weekday, so a
// rule that is too wide fails here.
TEST_P(HolidayRule, MatchesExactlyItsDays)
{
    auto holiday = make(GetParam().rule);
    for (PackedDate d : GetParam().matches)
        EXPECT_EQ(holiday->MatchesDate(d), 1) << std::hex << d;
    for (PackedDate d : GetParam().misses)
        EXPECT_EQ(holiday->MatchesDate(d), 0) << std::hex << d;
}

// Calendar rows begin on Sunday. February 2024 begins on a Thursday, so row 1 runs from 28 January
// to 3 February, and Monday 5 February, the first of its month, is in row 2. thWeek 1 would count
// it as the first Monday, thWeek -2 finds it by its row. In the last case the open rule matches a
// real date, but a packed date of 0 is still refused.
INSTANTIATE_TEST_SUITE_P(
    Rules, HolidayRule,
    testing::Values(
        RuleCase{"NewYearEveryYear",
                 {0, 0, 1, 1, 0, 0},
                 {day(2024, 1, 1), day(2025, 1, 1), day(1999, 1, 1)},
                 {day(2025, 1, 2), day(2025, 2, 1), day(2024, 12, 31)}},
        RuleCase{"LastDayOfEveryMonth",
                 {0, 0, 0, -1, 0, 0},
                 {day(2025, 1, 31), day(2024, 2, 29), day(2025, 2, 28), day(2025, 4, 30), day(2025, 12, 31)},
                 {day(2024, 2, 28), day(2025, 4, 29), day(2025, 1, 30)}},
        RuleCase{"EveryDayOfOneYear",
                 {0, 2025, 0, 0, 0, 0},
                 {day(2025, 1, 1), day(2025, 7, 19), day(2025, 12, 31)},
                 {day(2024, 12, 31), day(2026, 1, 1)}},
        RuleCase{"SecondMondayOfJanuary",
                 {1, 0, 1, 0, 2, 1},
                 {day(2024, 1, 8), day(2025, 1, 13), day(2026, 1, 12)},
                 {day(2024, 1, 1), day(2024, 1, 15), day(2025, 1, 6), day(2024, 2, 12), day(2024, 1, 9)}},
        RuleCase{"MondayOfTheFirstCalendarRow",
                 {1, 0, 0, 0, -1, 1},
                 // months that begin on Sunday or Monday
                 {day(2024, 1, 1), day(2024, 9, 2), day(2024, 4, 1)},
                 // February 2024 begins on a Thursday: its row 1 Monday lies in January
                 {day(2024, 2, 5), day(2024, 1, 8), day(2024, 9, 9), day(2024, 9, 1)}},
        RuleCase{"MondayOfTheSecondCalendarRow",
                 {1, 0, 0, 0, -2, 1},
                 {day(2024, 2, 5), day(2024, 1, 8), day(2024, 9, 9)},
                 {day(2024, 2, 12), day(2024, 1, 1)}},
        RuleCase{"SecondSundayOfMay",
                 {1, 0, 5, 0, 2, 0},
                 {day(2025, 5, 11), day(2024, 5, 12)},
                 {day(2025, 5, 4), day(2025, 5, 18), day(2025, 6, 8), day(2025, 5, 12)}},
        RuleCase{"EverySaturday",
                 {1, 0, 0, 0, 0, 6},
                 {day(2025, 3, 1), day(2025, 3, 29), day(2024, 2, 3)},
                 {day(2025, 3, 2), day(2025, 3, 28)}},
        RuleCase{"UnknownPatternNeverMatches",
                 {2, 0, 0, 0, 0, 0},
                 {},
                 {day(2025, 1, 1), day(2025, 5, 4), day(2025, 1, 5)}},
        RuleCase{"NoDateIsNoHoliday", {0, 0, 0, 0, 0, 0}, {day(2025, 6, 1)}, {0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CoHoliday, SundayRuleMakesTheFollowingMondayASubstituteHoliday)
{
    // 4 May 2025 is a Sunday.
    auto holiday = make({0, 0, 5, 4, 0, 0});
    EXPECT_EQ(holiday->GetSundayNext(), 1);
    EXPECT_EQ(holiday->IsHoliday(day(2025, 5, 4)), 1);
    // The substitute is not a match of the rule itself. MatchesDate stays 0 for it, and IsHoliday
    // alone reports it.
    EXPECT_EQ(holiday->MatchesDate(day(2025, 5, 5)), 0);
    EXPECT_EQ(holiday->IsHoliday(day(2025, 5, 5)), 1);
    EXPECT_EQ(holiday->IsHoliday(day(2025, 5, 6)), 0);
    // 4 May 2024 is a Saturday: no substitute.
    EXPECT_EQ(holiday->IsHoliday(day(2024, 5, 6)), 0);

    // With the flag off the Monday is dropped, while the Sunday itself remains a holiday.
    holiday->SetSundayNext(0);
    EXPECT_EQ(holiday->IsHoliday(day(2025, 5, 5)), 0);
    EXPECT_EQ(holiday->IsHoliday(day(2025, 5, 4)), 1);
}

// To answer for 1 December, the rule has to be tested against the day before, 30 November.
// Subtracting one from the day number without changing the month would miss it.
TEST(CoHoliday, SubstituteReachesAcrossTheMonth)
{
    // 30 November 2025 is a Sunday; the rule is the last day of November.
    auto holiday = make({0, 0, 11, -1, 0, 0});
    EXPECT_EQ(holiday->IsHoliday(day(2025, 12, 1)), 1);
    EXPECT_EQ(holiday->MatchesDate(day(2025, 12, 1)), 0);
}

TEST(CoHoliday, DefaultsOfANewRule)
{
    CoItemPtr<CoHoliday> holiday(new CoHoliday);
    EXPECT_EQ(holiday->GetName(), QStringLiteral("新しい祝日"));
    EXPECT_EQ(holiday->GetPattern(), 0u);
    EXPECT_EQ(holiday->GetKind(), 0u);
    EXPECT_EQ(holiday->GetSundayNext(), 1);
    EXPECT_EQ(holiday->GetColor(), 0x0000FFu);
    EXPECT_EQ(holiday->GetMemo(), QString());
}

class HolidayForm : public testing::TestWithParam<int>
{
};

// The parameter is the archive form used for storing. Loading is not told the form, so the same
// call has to read both.
TEST_P(HolidayForm, RulesRoundTripWithEveryValue)
{
    vtest::TestOwner owner;
    vtest::TempFolder folder;
    const QString file = QStringLiteral("Holiday.xml");
    {
        CoItemPtr<CoHolidays> holidays(new CoHolidays(&owner));
        CoItem* item = nullptr;
        holidays->AddNew(&item);
        auto* h = static_cast<CoHoliday*>(item);
        h->SetName(QStringLiteral("開院記念日"));
        h->SetPattern(1);
        h->SetYear(2026);
        h->SetMonth(10);
        // Negative values are stored on purpose, since they carry meaning in a rule and must keep
        // their sign in both forms.
        h->SetDay(-1);
        h->SetThWeek(-2);
        h->SetWeek(3);
        h->SetKind(1);
        h->SetSundayNext(0);
        h->SetColor(0x00AABBCC);
        // The angle brackets and the ampersand would break the XML if they were written unescaped.
        h->SetMemo(QStringLiteral("<午後>休診 & 式典"));
        // The second rule keeps its defaults, which must also come back from the file. From here
        // item points to this rule, while h still points to the first.
        holidays->AddNew(&item);
        ASSERT_EQ(vtest::storeObject(*holidays, folder.path(), file, 0x1000C, u"Holidays", GetParam()), 1);
    }
    CoItemPtr<CoHolidays> loaded(new CoHolidays(&owner));
    ASSERT_EQ(vtest::loadObject(*loaded, folder.path(), file, 0x1000C, u"Holidays"), 1);
    ASSERT_EQ(loaded->GetCount(), 2);
    auto* h = static_cast<CoHoliday*>(loaded->GetItem(0));
    EXPECT_EQ(h->GetType(), COT_HOLIDAY);
    EXPECT_EQ(h->GetName(), QStringLiteral("開院記念日"));
    EXPECT_EQ(h->GetPattern(), 1u);
    EXPECT_EQ(h->GetYear(), 2026);
    EXPECT_EQ(h->GetMonth(), 10);
    EXPECT_EQ(h->GetDay(), -1);
    EXPECT_EQ(h->GetThWeek(), -2);
    EXPECT_EQ(h->GetWeek(), 3);
    EXPECT_EQ(h->GetKind(), 1u);
    EXPECT_EQ(h->GetSundayNext(), 0);
    EXPECT_EQ(h->GetColor(), 0x00AABBCCu);
    EXPECT_EQ(h->GetMemo(), QStringLiteral("<午後>休診 & 式典"));
    // The owner comes from the collection that loads the rule.
    EXPECT_EQ(h->GetOwner(), &owner);
    auto* d = static_cast<CoHoliday*>(loaded->GetItem(1));
    EXPECT_EQ(d->GetName(), QStringLiteral("新しい祝日"));
    EXPECT_EQ(d->GetColor(), 0x0000FFu);
    EXPECT_EQ(d->GetSundayNext(), 1);
    EXPECT_EQ(loaded->IsModified(), 0);

    // The colour is written as a hexadecimal leaf.
    if (GetParam() == ARF_TEXT) {
        // The value is padded to eight digits, so 0x00AABBCC keeps its leading zeros.
        EXPECT_TRUE(vtest::readText(folder.filePath(file))
                        .contains(QStringLiteral("<Color DataID=\"-3\" ItemID=\"1\">00AABBCC</Color>")));
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, HolidayForm, testing::Values(ARF_TEXT, ARF_BINARY),
                         [](const auto& info) { return info.param == ARF_TEXT ? "Text" : "Binary"; });

} // namespace

} // namespace coholidaytest

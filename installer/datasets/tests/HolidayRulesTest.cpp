// The holiday rules against the law's holidays of whole years: the fixed days, the Monday
// holidays, the equinox days, the substitute holidays (the Monday after a Sunday and the later
// ones of Golden Week) and the citizens' holiday between two holidays.
#include "core/model/CoDate.h"
#include "core/model/CoHoliday.h"
#include "installer/datasets/JapaneseHolidays.h"
#include "testing/ModelFiles.h"

#include <gtest/gtest.h>

#include <set>

// A namespace of its own: the test files of an area compile together as one unit.
namespace holidayrulestest {

namespace {

using dataset::HolidayRule;

struct Year
{
    int year;
    // month * 100 + day of every holiday of the year, as the government's calendar lists them
    std::set<int> holidays;
};

const Year kYears[] = {
    {2024, {101, 108, 211, 212, 223, 320, 429,  503,  504,  505, 506,
            715, 811, 812, 916, 922, 923, 1014, 1103, 1104, 1123}},
    {2025,
     {101, 113, 211, 223, 224, 320, 429, 503, 504, 505, 506, 721, 811, 915, 923, 1013, 1103, 1123, 1124}},
    {2026, {101, 112, 211, 223, 320, 429, 503, 504, 505, 506, 720, 811, 921, 922, 923, 1012, 1103, 1123}},
    {2027, {101, 111, 211, 223, 321, 322, 429, 503, 504, 505, 719, 811, 920, 923, 1011, 1103, 1123}},
    {2032, {101, 112, 211, 223, 320, 429, 503, 504, 505, 719, 811, 920, 921, 922, 1011, 1103, 1123}},
};

class HolidayRulesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        for (const HolidayRule& r : dataset::japaneseHolidayRules(2023, 2034)) {
            CoItemPtr<CoHoliday> rule(new CoHoliday(&owner));
            dataset::applyRule(*rule, r);
            rules.push_back(std::move(rule));
        }
    }
    // The first rule that makes the day a holiday, as the calendar takes it.
    const CoHoliday* ruleOf(int year, int month, int day) const
    {
        const PackedDate date = CoDate(year, month, day).Pack();
        for (const auto& rule : rules)
            if (rule->IsHoliday(date))
                return rule.get();
        return nullptr;
    }

    vtest::TestOwner owner;
    std::vector<CoItemPtr<CoHoliday>> rules;
};

TEST_F(HolidayRulesTest, TheRulesGiveExactlyTheLawsHolidaysOfAYear)
{
    for (const Year& y : kYears) {
        SCOPED_TRACE(y.year);
        std::set<int> found;
        for (QDate d(y.year, 1, 1); d.year() == y.year; d = d.addDays(1))
            if (ruleOf(d.year(), d.month(), d.day()))
                found.insert(d.month() * 100 + d.day());
        EXPECT_EQ(found, y.holidays);
    }
}

TEST_F(HolidayRulesTest, EachDayIsNamedByTheRuleThatMakesIt)
{
    const struct
    {
        int year, month, day;
        const char16_t* name;
        bool substitute; // made by the Sunday before it, not by the rule's own day
    } cases[] = {
        {2024, 2, 12, u"建国記念の日", true}, {2024, 9, 22, u"秋分の日", false},
        {2024, 9, 23, u"秋分の日", true},     {2025, 5, 6, u"振替休日", false},
        {2026, 5, 6, u"振替休日", false},     {2026, 9, 22, u"国民の休日", false},
        {2026, 5, 4, u"みどりの日", false},   {2027, 3, 22, u"春分の日", true},
        {2026, 1, 12, u"成人の日", false},    {2032, 9, 21, u"国民の休日", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1-%2-%3").arg(c.year).arg(c.month).arg(c.day).toStdString());
        const CoHoliday* rule = ruleOf(c.year, c.month, c.day);
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(rule->GetName(), QString::fromUtf16(c.name));
        EXPECT_EQ(rule->MatchesDate(CoDate(c.year, c.month, c.day).Pack()) == 0, c.substitute);
    }
}

// A citizens' holiday is made only for a weekday that no other rule makes a holiday: the day
// between two holidays that is a holiday already (4 May) gets no second rule.
TEST_F(HolidayRulesTest, ACitizensHolidayIsMadeOnlyForADayThatIsNoHolidayYet)
{
    std::vector<QDate> citizens;
    for (const HolidayRule& r : dataset::japaneseHolidayRules(2023, 2034))
        if (r.name == QStringLiteral("国民の休日"))
            citizens.emplace_back(r.year, r.month, r.day);
    EXPECT_EQ(citizens, (std::vector<QDate>{QDate(2026, 9, 22), QDate(2032, 9, 21)}));
    for (const QDate& day : citizens) {
        const PackedDate date = CoDate(day.year(), day.month(), day.day()).Pack();
        int makers = 0;
        for (const auto& rule : rules)
            makers += rule->IsHoliday(date) ? 1 : 0;
        EXPECT_EQ(makers, 1) << day.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(HolidayRulesTest, TheEquinoxesFollowTheAstronomicalFormula)
{
    const struct
    {
        int year, vernal, autumnal;
    } cases[] = {{1980, 20, 23}, {2023, 21, 23}, {2024, 20, 22}, {2025, 20, 23},
                 {2027, 21, 23}, {2044, 20, 22}, {2092, 19, 22}, {2099, 20, 23}};
    for (const auto& c : cases) {
        EXPECT_EQ(dataset::vernalEquinoxDay(c.year), c.vernal) << c.year;
        EXPECT_EQ(dataset::autumnalEquinoxDay(c.year), c.autumnal) << c.year;
    }
}

TEST_F(HolidayRulesTest, YearRulesCoverTheRangeAndNoMore)
{
    const auto rules = dataset::japaneseHolidayRules(2030, 2031);
    std::set<int> years;
    for (const HolidayRule& r : rules)
        years.insert(r.year);
    EXPECT_EQ(years, (std::set<int>{0, 2030, 2031}));
    EXPECT_EQ(std::count_if(rules.begin(), rules.end(), [](const HolidayRule& r) { return r.year == 0; }),
              14);
}

} // namespace

} // namespace holidayrulestest

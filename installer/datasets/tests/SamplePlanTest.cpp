// The sample's plan finds room for its faults in every month, so that no build fails for the
// month it runs in, and keeps the previous month to the rotation's daily numbers.
#include "installer/datasets/SamplePlan.h"
#include "installer/datasets/JapaneseHolidays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

// A namespace of its own: the test files of an area compile together as one unit.
namespace sampleplantest {

namespace {

using namespace dataset;

bool weekdayWithoutHoliday(const QDate& date)
{
    const std::vector<QDate> holidays = nationalHolidays(date.year());
    return date.dayOfWeek() <= 5 && !std::binary_search(holidays.begin(), holidays.end(), date);
}

std::map<Role, int> dayCounts(const SampleRoster& roster, const QDate& date)
{
    std::map<Role, int> counts;
    for (int s = 0; s < kSampleStaff; ++s)
        ++counts[roster.at(s, date)];
    return counts;
}

TEST(SamplePlanTest, EveryMonthHasRoomForTheFourFaults)
{
    for (QDate month(2025, 1, 10); month.year() <= 2040; month = month.addMonths(1)) {
        SCOPED_TRACE(month.toString(Qt::ISODate).toStdString());
        const auto plan = planSample(month, weekdayWithoutHoliday);
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->first, QDate(month.year(), month.month(), 1).addMonths(-1));
        EXPECT_EQ(plan->planned.size(), 4u);
        const std::map<Role, int> rotation{{Day, 15}, {Evening, 3}, {Night, 3}, {Off, 9}};
        for (QDate d = plan->first; d < plan->first.addMonths(1); d = d.addDays(1))
            ASSERT_EQ(dayCounts(*plan, d), rotation) << d.toString(Qt::ISODate).toStdString();
        // The current month: nights stay three each; the day count moves on the fault days only.
        int changedDays = 0, shortDays = 0;
        for (QDate d = plan->first.addMonths(1); d < plan->first.addMonths(2); d = d.addDays(1)) {
            std::map<Role, int> counts = dayCounts(*plan, d);
            EXPECT_EQ(counts[Evening], 3);
            EXPECT_EQ(counts[Night], 3);
            changedDays += counts[Day] != 15;
            shortDays += counts[Day] < 13;
        }
        EXPECT_EQ(changedDays, 6);
        EXPECT_EQ(shortDays, 1);
    }
}

} // namespace

} // namespace sampleplantest

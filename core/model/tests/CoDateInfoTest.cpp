/*
 * Checks the calendar day records, how a week mask picks days out of them, and the lists of days
 * and staff lines as they pass through an archive. A day matches by its weekday together with its
 * kind, or by its own holiday mark alone. The round trip runs once in text and once in binary form
 * with the same data, so both forms must keep the same values.
 */
#include "core/model/CoDateInfo.h"
#include "RoundTrip.h"
#include "core/model/CoDate.h"
#include "core/model/CoStaffOrder.h"

#include <gtest/gtest.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace codateinfotest {

namespace {

using vtest::TestOwner;

// Builds a day from the three values a week mask looks at. Kind 1 is an ordinary day and kind 0 a
// holiday; isTrue says whether the day is marked by its own holiday rule.
CoItemPtr<CoDateInfo> day(CoDate date, DWORD kind, int isTrue)
{
    CoItemPtr<CoDateInfo> info(new CoDateInfo);
    info->SetDate(date.Pack());
    info->SetKind(kind);
    info->SetTrue(isTrue);
    return info;
}

TEST(CoDateInfo, NewDayIsAnOrdinaryDayWithoutColour)
{
    CoItemPtr<CoDateInfo> info(new CoDateInfo);
    EXPECT_EQ(info->GetType(), COT_DATEINFO);
    EXPECT_EQ(info->GetDate(), 0);
    EXPECT_EQ(info->GetColor(), 0xFFFFFFFFu);
    EXPECT_EQ(info->GetKind(), 1u);
    EXPECT_EQ(info->IsHoliday(), 0);
    EXPECT_EQ(info->GetTrue(), 0);
    EXPECT_EQ(info->GetInfo(), QString());
    // Kind 0 is what makes the day a holiday; SetTrue sets a separate mark, read back here through
    // GetTrue2.
    info->SetKind(0);
    info->SetTrue(1);
    EXPECT_EQ(info->IsHoliday(), 1);
    EXPECT_EQ(info->GetTrue2(), 1);
}

TEST(CoDateInfo, WeekMasks)
{
    // 2024-06-02 is a Sunday, 2024-06-05 a Wednesday, 2024-06-08 a Saturday.
    const CoDate sunday(2024, 6, 2), wednesday(2024, 6, 5), saturday(2024, 6, 8);
    // Bits 0 to 6 stand for Sunday to Saturday on ordinary days, bits 8 to 14 for the same
    // weekdays on holidays. Wednesday is weekday 3, so as a holiday it needs bit 8 + 3, which is
    // 0x0800. Bit 16 matches days with the mark and bit 17 days without it, whatever the weekday
    // and kind. A single matching bit is enough, and an empty mask matches no day.
    const struct
    {
        CoDate date;
        DWORD kind;
        int isTrue;
        WeekMask mask;
        BOOL matches;
    } cases[] = {
        {sunday, 1, 0, 0x7F7F, 1},
        {wednesday, 0, 1, 0x7F7F, 1},
        {saturday, 0, 0, 0x7F7F, 1},
        {sunday, 1, 0, 0x0001, 1},
        {sunday, 0, 0, 0x0001, 0}, // a Sunday that is a holiday
        {wednesday, 1, 0, 0x0001, 0},
        {sunday, 0, 0, 0x0100, 1},
        {sunday, 1, 0, 0x0100, 0},
        {wednesday, 0, 1, 0x0100, 0},
        {wednesday, 0, 1, 0x0800, 1},
        {saturday, 1, 0, 0x0040, 1},
        {saturday, 0, 0, 0x4000, 1},
        {saturday, 1, 0, 0x4000, 0},
        // Marked by its own holiday rule, whatever weekday and kind.
        {wednesday, 0, 1, 0x10000, 1},
        {wednesday, 1, 1, 0x10000, 1},
        {wednesday, 0, 0, 0x10000, 0}, // a substitute day
        {wednesday, 0, 0, 0x20000, 1},
        {sunday, 1, 0, 0x20000, 1},
        {wednesday, 0, 1, 0x20000, 0},
        {wednesday, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        auto info = day(c.date, c.kind, c.isTrue);
        EXPECT_EQ(info->MatchesWeekMask(c.mask), c.matches)
            << c.date.Day << " kind " << c.kind << " true " << c.isTrue << " mask " << std::hex << c.mask;
    }
}

TEST(CoDateInfo, EveryDayMatchesTheDefaultMask)
{
    CoDate date(2024, 1, 1);
    // 2024 is a leap year, so 366 steps run from January 1 to December 31 and try each weekday
    // with both kinds.
    for (int i = 0; i < 366; ++i, date = date.NextDay()) {
        for (DWORD kind : {0u, 1u})
            EXPECT_EQ(day(date, kind, 0)->MatchesWeekMask(weekmask::kEveryDay), 1);
    }
}

// The parameter is the archive form, text or binary.
class DayForm : public testing::TestWithParam<int>
{
};

TEST_P(DayForm, DaysAndStaffOrderRoundTrip)
{
    TestOwner owner;
    CoItemPtr<CoDateInfos> days(new CoDateInfos(&owner));
    CoItem* item = nullptr;
    days->AddNew(&item);
    auto* info = static_cast<CoDateInfo*>(item);
    // The packed date also serves as the ID, which is how the loaded days are found again with
    // GetByID.
    info->SetID(CoDate(2024, 5, 3).Pack());
    info->SetDate(CoDate(2024, 5, 3).Pack());
    info->SetInfo(QStringLiteral("憲法記念日"));
    info->SetColor(0x0000FF);
    info->SetKind(0);
    info->SetTrue(1);
    days->AddNew(&item); // defaults
    // Only the ID is set here, so the checks below show that default values survive the trip as
    // well.
    item->SetID(CoDate(2024, 5, 4).Pack());

    auto loadedDays = vtest::roundTrip(*days, new CoDateInfos(&owner), u"DateInfos", GetParam());
    ASSERT_EQ(loadedDays->GetCount(), 2);
    auto* back = static_cast<CoDateInfo*>(loadedDays->GetByID(CoDate(2024, 5, 3).Pack()));
    // Stops the test before the pointer is used, since a day that was not found comes back as
    // null.
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetDate(), CoDate(2024, 5, 3).Pack());
    EXPECT_EQ(back->GetInfo(), QStringLiteral("憲法記念日"));
    EXPECT_EQ(back->GetColor(), 0x0000FFu);
    EXPECT_EQ(back->GetKind(), 0u);
    EXPECT_EQ(back->GetTrue(), 1);
    auto* plain = static_cast<CoDateInfo*>(loadedDays->GetByID(CoDate(2024, 5, 4).Pack()));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetColor(), 0xFFFFFFFFu);
    EXPECT_EQ(plain->GetKind(), 1u);
    EXPECT_EQ(plain->GetInfo(), QString());

    CoItemPtr<CoStaffOrders> orders(new CoStaffOrders(&owner));
    // Includes 0 and a value with the top bit set, so staff numbers must be stored without being
    // dropped as empty or changed by a signed type.
    for (DWORD staff : {105u, 0u, 0xFFFFFFFEu}) {
        orders->AddNew(&item);
        static_cast<CoStaffOrder*>(item)->SetStaff(staff);
        static_cast<CoStaffOrder*>(item)->SetNewPage(staff == 0);
    }
    auto loadedOrders = vtest::roundTrip(*orders, new CoStaffOrders(&owner), u"StaffOrders", GetParam());
    ASSERT_EQ(loadedOrders->GetCount(), 3);
    const DWORD staff[] = {105u, 0u, 0xFFFFFFFEu};
    for (int i = 0; i < 3; ++i) {
        auto* line = static_cast<CoStaffOrder*>(loadedOrders->GetItem(i));
        EXPECT_EQ(line->GetStaff(), staff[i]);
        EXPECT_EQ(line->GetNewPage(), staff[i] == 0 ? 1 : 0);
        // The test sets no order itself; the lines number themselves from 1 by their place in the
        // list.
        EXPECT_EQ(line->GetOrder(), i + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, DayForm, testing::Values(ARF_TEXT, ARF_BINARY),
                         [](const auto& info) { return info.param == ARF_TEXT ? "Text" : "Binary"; });

TEST(CoStaffOrder, FindStaffOrderFindsTheFirstLiveLine)
{
    CoItemPtr<CoStaffOrders> orders(new CoStaffOrders(nullptr));
    CoItem* item = nullptr;
    // 101 appears twice, so the search has to return the earlier line, and 0 is looked up like any
    // other value.
    for (DWORD staff : {101u, 102u, 101u, 0u}) {
        orders->AddNew(&item);
        static_cast<CoStaffOrder*>(item)->SetStaff(staff);
    }
    EXPECT_EQ(FindStaffOrder(orders.get(), 101), orders->GetItem(0));
    EXPECT_EQ(FindStaffOrder(orders.get(), 0), orders->GetItem(3));
    EXPECT_EQ(FindStaffOrder(orders.get(), 999), nullptr);
    // A null list is accepted and simply finds nothing.
    EXPECT_EQ(FindStaffOrder(nullptr, 101), nullptr);
    orders->Remove(0);
    // Positions count live lines only. With the first line gone, 102 is at 0 and the second 101 at
    // 1, and that is the one now found.
    EXPECT_EQ(FindStaffOrder(orders.get(), 101), orders->GetItem(1)) << "a removed line is not found";
}

} // namespace

} // namespace codateinfotest

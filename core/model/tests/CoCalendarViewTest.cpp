/*
 * Tests three helpers that put a face on roster data: a calendar day, which derives its parts and
 * texts from a date, a roster cell, which reads and writes one place of a roster, and a staff
 * view, which lists the staff of one ward over a span of days. Cell and view keep no data of their
 * own behind these calls: changes made through them must show up in the roster or the staff list
 * underneath. Several tests therefore clear the modified flags first and then check both sides.
 */
#include "core/model/CoCalendarDay.h"
#include "core/model/CoDateInfo.h"
#include "core/model/CoRoster.h"
#include "core/model/CoRosterCell.h"
#include "core/model/CoStaff.h"
#include "core/model/CoStaffView.h"
#include "testing/ModelFiles.h"

#include <gtest/gtest.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace cocalendarviewtest {

namespace {

struct DayCase
{
    CoDate date;
    // Written out as year, month and day shifted into place instead of calling Pack, so the packed
    // form is checked against an independent value. 29 February 2024 gives 0x07E8021D.
    PackedDate packed;
    // Counted from Sunday as 0: 31 December 2023, a Sunday, has 0 and 29 February 2024, a
    // Thursday, has 4.
    int weekday;
    BOOL monthStart;
    BOOL monthEnd;
    const char16_t* dayText;
};

// 28 February appears in a leap year and in a common one, since it ends the month only in the
// latter.
const DayCase kDays[] = {
    {CoDate(2024, 2, 29), (2024 << 16) | (2 << 8) | 29, 4, 0, 1, u"29"},
    {CoDate(2024, 2, 28), (2024 << 16) | (2 << 8) | 28, 3, 0, 0, u"28"},
    {CoDate(2023, 2, 28), (2023 << 16) | (2 << 8) | 28, 2, 0, 1, u"28"},
    {CoDate(2024, 3, 1), (2024 << 16) | (3 << 8) | 1, 5, 1, 0, u"1"},
    {CoDate(2023, 12, 31), (2023 << 16) | (12 << 8) | 31, 0, 0, 1, u"31"},
};

class CalendarDayCase : public testing::TestWithParam<DayCase>
{
};

TEST_P(CalendarDayCase, AnswersTheDateItsPartsAndTheMonthBounds)
{
    const DayCase& c = GetParam();
    const CoCalendarDay day(c.date);
    EXPECT_EQ(day.GetDate(), c.packed);
    EXPECT_EQ(day.GetYear(), c.date.Year);
    EXPECT_EQ(day.GetMonth(), c.date.Month);
    EXPECT_EQ(day.GetDay(), c.date.Day);
    EXPECT_EQ(day.GetWeekday(), c.weekday);
    EXPECT_EQ(day.IsMonthStart(), c.monthStart);
    EXPECT_EQ(day.IsMonthEnd(), c.monthEnd);
    EXPECT_EQ(day.GetDayText(), QString::fromUtf16(c.dayText));
}

INSTANTIATE_TEST_SUITE_P(CoCalendarDay, CalendarDayCase, testing::ValuesIn(kDays));

} // namespace

TEST(CoCalendarDay, NamesAndTextsFollowTheLocale)
{
    ASSERT_EQ(LoadCalendarNames(0x0411), 1);
    const CoCalendarDay leap(CoDate(2024, 2, 29));
    EXPECT_EQ(leap.GetLongWeekdayName(), QStringLiteral("木曜日"));
    EXPECT_EQ(leap.GetShortWeekdayName(), QStringLiteral("木"));
    EXPECT_EQ(leap.GetLongMonthName(), QStringLiteral("2月"));

    // Each text is the caller's own: a later call for another day leaves it as it was.
    const CoCalendarDay next(CoDate(2024, 3, 1));
    // Kept as a copy while a second day produces its text; a buffer shared between the calls would
    // make both read the same.
    const QString first = leap.GetShortDateText();
    const QString second = next.GetShortDateText();
    EXPECT_TRUE(first.contains(u"2024") && first.contains(u"29")) << first;
    EXPECT_TRUE(second.contains(u"2024")) << second;
    EXPECT_NE(first, second);
    EXPECT_NE(leap.GetLongDateText(), first);
    EXPECT_TRUE(leap.GetLongDateText().contains(u"29"));

    // The day was built before this call and still answers in English afterwards, so names are
    // looked up when asked for and not kept in the day.
    ASSERT_EQ(LoadCalendarNames(0x0409), 1);
    EXPECT_EQ(leap.GetLongWeekdayName(), QStringLiteral("Thursday"));
    EXPECT_EQ(leap.GetShortMonthName(), QStringLiteral("Feb"));
    // The names are shared by all days, so the Japanese ones are put back for whatever runs next.
    LoadCalendarNames(0x0411);
}

TEST(CoCalendarDay, InitClearsThePeriodMarksTheServiceSets)
{
    // Declared before the day, which hands back the same pointer, so the info outlives it.
    CoItemPtr<CoDateInfo> info(new CoDateInfo);
    CoCalendarDay day(CoDate(2024, 4, 1));
    EXPECT_EQ(day.GetPeriodIndex(), -1);
    day.SetPeriodIndex(CoCalendarDay::CurrentPeriod);
    day.SetPeriodMarks(1, 0);
    day.SetFourWeekMarks(0, 1);
    day.SetDateInfo(info.get());
    EXPECT_EQ(day.IsPeriodStart(), 1);
    EXPECT_EQ(day.IsFourWeekEnd(), 1);
    EXPECT_EQ(day.GetDateInfo(), info.get());

    day.Init(CoDate(2024, 4, 30));
    EXPECT_EQ(day.IsPeriodStart(), 0);
    EXPECT_EQ(day.IsPeriodEnd(), 0);
    EXPECT_EQ(day.GetWeekday(), 2);
    // Init resets the marks, but the period index set earlier stays. A day that is used again
    // keeps its index until someone sets another.
    EXPECT_EQ(day.GetPeriodIndex(), CoCalendarDay::CurrentPeriod);
}

namespace {

CoItemPtr<CoRoster> makeRoster(int staff, int days)
{
    CoItemPtr<CoRoster> roster(new CoRoster);
    roster->SetBeginDate(CoDate(2024, 4, 1).Pack());
    roster->SetIsHeader(0);
    roster->SetDateNum(days);
    roster->SetStaffNum(staff);
    // Comes last, because building the roster counts as changing it. Tests then see only the
    // changes they make themselves.
    roster->SetModified(0);
    return roster;
}

} // namespace

TEST(CoRosterCell, ReadsAndWritesTheCellOfItsRow)
{
    auto roster = makeRoster(2, 30);
    CoCalendarDay day(CoDate(2024, 4, 3));
    CoRosterCell cell;
    // The cell takes the day index before the staff row, while the roster takes the row first: day
    // 2 and row 1 here are GetDuty(1, 2) below. Day 2 is 3 April, as the index counts from 0 at
    // the begin date.
    cell.Set(nullptr, &day, nullptr, 2, 1, roster.get());
    EXPECT_EQ(cell.GetDay(), &day);

    EXPECT_EQ(cell.SetDuty(7), 1);
    EXPECT_EQ(roster->GetDuty(1, 2), 7);
    EXPECT_EQ(cell.SetFixed(1), 1);
    EXPECT_EQ(cell.GetFixed(), 1);
    // Planned duty and actual duty are separate: setting the first does not make the second exist.
    EXPECT_EQ(cell.HasActual(), 0);
    EXPECT_EQ(cell.SetActual(9), 1);
    EXPECT_EQ(cell.HasActual(), 1);
    EXPECT_EQ(roster->GetActual(1, 2), 9);
    EXPECT_EQ(roster->IsModified(), 1);

    // The blank duty means no duty, and no duty cannot stay fixed.
    EXPECT_EQ(cell.SetDuty(1), 1);
    EXPECT_EQ(cell.GetDuty(), 0);
    EXPECT_EQ(cell.GetFixed(), 0);

    roster->SetNonMember(1, 2, 1);
    EXPECT_EQ(cell.GetNonMember(), 1);
    // The same cell object moves to row 0, where the non-member mark of row 1 must not follow.
    cell.Set(nullptr, &day, nullptr, 2, 0, roster.get());
    EXPECT_EQ(cell.GetNonMember(), 0);
}

TEST(CoRosterCell, WithoutARowAnswersAsNonMemberAndChangesNothing)
{
    auto roster = makeRoster(2, 30);
    // Gives the roster a duty that a write through a missing row could hit by mistake; it is
    // checked again at the end.
    roster->SetDuty(0, 0, 5);
    roster->SetModified(0);
    CoCalendarDay day(CoDate(2024, 4, 1));
    CoRosterCell cell;
    // Runs once with a roster but row -1 and once with no roster at all. The cast gives both
    // entries one type, which the braced list needs.
    for (CoRoster* target : {roster.get(), static_cast<CoRoster*>(nullptr)}) {
        cell.Set(nullptr, &day, nullptr, 0, -1, target);
        EXPECT_EQ(cell.GetNonMember(), 1);
        EXPECT_EQ(cell.GetDuty(), 0);
        EXPECT_EQ(cell.GetActual(), 0);
        EXPECT_EQ(cell.HasActual(), 0);
        EXPECT_EQ(cell.SetDuty(3), 0);
        EXPECT_EQ(cell.SetActual(3), 0);
        EXPECT_EQ(cell.SetFixed(1), 0);
    }
    EXPECT_EQ(roster->IsModified(), 0);
    EXPECT_EQ(roster->GetDuty(0, 0), 5);
}

namespace {

const PackedDate kApr1 = CoDate(2024, 4, 1).Pack();
const PackedDate kApr30 = CoDate(2024, 4, 30).Pack();
const PackedDate kMar1 = CoDate(2024, 3, 1).Pack();
const PackedDate kApr15 = CoDate(2024, 4, 15).Pack();
const PackedDate kMay1 = CoDate(2024, 5, 1).Pack();

// AddNew creates the staff inside the list, and the list stays its owner; the returned pointer is
// only for looking at it. Each pair becomes one history entry saying from which date the staff
// belongs to which section.
CoStaff* addStaff(CoStaffs& staffs, std::initializer_list<std::pair<PackedDate, int>> history)
{
    CoItem* item = nullptr;
    staffs.AddNew(&item);
    auto* staff = static_cast<CoStaff*>(item);
    for (const auto& [date, section] : history) {
        CoItem* entry = nullptr;
        staff->AddNew(&entry);
        static_cast<CoStaffHistory*>(entry)->SetDate(date);
        static_cast<CoStaffHistory*>(entry)->SetSection(section);
    }
    return staff;
}

class StaffViewTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        inWard = addStaff(*staffs, {{kMar1, 10}});
        elsewhere = addStaff(*staffs, {{kMar1, 20}});
        // Starts in section 20 and changes to 10 in the middle of April, so part of the span is
        // enough to be a member.
        joins = addStaff(*staffs, {{kMar1, 20}, {kApr15, 10}});
        // Changes away on the very first day of the span, so no day of it is left in section 10.
        left = addStaff(*staffs, {{kMar1, 10}, {kApr1, 20}});
        // Comes to section 10 only the day after the span ends.
        later = addStaff(*staffs, {{kMay1, 10}});
    }
    CoItemPtr<CoStaffView> makeView()
    {
        return CoItemPtr<CoStaffView>(new CoStaffView(staffs.get(), 10, kApr1, kApr30));
    }
    // Collects the pointers themselves, so comparisons check that a view holds the same objects as
    // the staff list and not copies.
    static std::vector<CoItem*> members(const CoCollection& list)
    {
        std::vector<CoItem*> result;
        for (int i = 0; i < list.GetCount(); ++i)
            result.push_back(list.GetItem(i));
        return result;
    }

    // Must stand before the staff list, which is built with its address: members are created in
    // this order and destroyed in reverse.
    vtest::FakeSchedule owner;
    CoItemPtr<CoStaffs> staffs{new CoStaffs(&owner)};
    CoStaff* inWard = nullptr;
    CoStaff* elsewhere = nullptr;
    CoStaff* joins = nullptr;
    CoStaff* left = nullptr;
    CoStaff* later = nullptr;
};

} // namespace

TEST_F(StaffViewTest, HoldsTheWardsStaffOfTheSpanInListOrder)
{
    auto view = makeView();
    EXPECT_EQ(members(*view), (std::vector<CoItem*>{inWard, joins}));
    EXPECT_EQ(view->GetType(), COT_STAFFS);
    // The view reports the schedule as its owner, the same as the staff list does, and not the
    // list it was made from.
    EXPECT_EQ(view->GetOwner(), &owner);
}

TEST_F(StaffViewTest, RemovingAMemberRemovesItFromTheStaffListToo)
{
    auto view = makeView();
    // Building the staff in SetUp changed the list, so the flag is cleared to make the removal
    // visible.
    staffs->SetModified(0);
    // Two members have the indexes 0 and 1, so 2 is refused.
    EXPECT_EQ(view->Remove(2), 0);
    EXPECT_EQ(view->Remove(1), 1);
    EXPECT_EQ(members(*view), std::vector<CoItem*>{inWard});
    EXPECT_EQ(staffs->IndexOf(joins), -1);
    EXPECT_EQ(joins->IsDeleted(), 1) << "pending until the staff list is stored";
    EXPECT_EQ(staffs->GetCount(), 4);
    EXPECT_EQ(staffs->IsModified(), 1);
    EXPECT_EQ(view->IsModified(), 1);
}

TEST_F(StaffViewTest, AddingGoesIntoTheStaffListAndTheView)
{
    auto view = makeView();
    CoItem* added = nullptr;
    ASSERT_EQ(view->AddNew(&added), 1);
    ASSERT_NE(added, nullptr);
    // The view had two members and the list five, so the new staff is last in both. It has no
    // history yet and is a member all the same.
    EXPECT_EQ(view->GetItem(2), added);
    EXPECT_EQ(staffs->GetItem(5), added);
    EXPECT_EQ(added->GetParent(), staffs.get());
}

TEST_F(StaffViewTest, MovingRenumbersTheMembersByTheirPlaceInTheView)
{
    auto view = makeView();
    ASSERT_EQ(view->Move(1, 0), 1);
    EXPECT_EQ(members(*view), (std::vector<CoItem*>{joins, inWard}));
    // Orders start at 1 and follow the place in the view, not the place in the staff list.
    EXPECT_EQ(joins->GetOrder(), 1);
    EXPECT_EQ(inWard->GetOrder(), 2);

    // Puts this member before the other, whose order is 1. After sorting, the orders are given out
    // afresh as 1 and 2, so the 0 does not remain.
    inWard->SetOrder(0);
    view->SortByOrder();
    EXPECT_EQ(members(*view), (std::vector<CoItem*>{inWard, joins}));
    EXPECT_EQ(inWard->GetOrder(), 1);
    EXPECT_EQ(joins->GetOrder(), 2);
}

TEST_F(StaffViewTest, CopiesAndDeletionLeaveTheStaffAlone)
{
    auto view = makeView();
    // This also takes the staff out of the list, which is why the list counts four at the end.
    view->Remove(0);
    CoItem* cloned = nullptr;
    ASSERT_EQ(view->Clone(&cloned), 1);
    // Clone hands over a new object, and the pointer takes charge of releasing it.
    CoItemPtr<CoStaffView> clone(static_cast<CoStaffView*>(cloned));
    EXPECT_EQ(members(*clone), std::vector<CoItem*>{joins});
    EXPECT_EQ(clone->GetWardId(), 10);
    EXPECT_EQ(clone->GetFirstDay(), kApr1);

    // Made for ward 20, so the copy has to replace both the members and the ward to match the
    // source.
    CoItemPtr<CoStaffView> other(new CoStaffView(staffs.get(), 20, kApr1, kApr30));
    ASSERT_EQ(other->CopyFrom(view.get()), 1);
    EXPECT_EQ(members(*other), std::vector<CoItem*>{joins});
    EXPECT_EQ(other->GetWardId(), 10);
    EXPECT_EQ(other->CopyFrom(staffs.get()), 0) << "a staff list is no view";

    view.reset();
    clone.reset();
    other.reset();
    // All views are gone by now. They only refer to the staff, so releasing them must not release
    // or detach a member.
    EXPECT_EQ(staffs->GetCount(), 4);
    EXPECT_EQ(joins->GetParent(), staffs.get()) << "still alive";
}

TEST_F(StaffViewTest, StoresTheWholeStaffListWhenAnyStaffChanged)
{
    vtest::TempFolder folder;
    auto view = makeView();
    view->SetModified(0);
    staffs->SetModified(0);
    EXPECT_EQ(view->IsModified(), 0);
    // This staff joins only in May and is no member, yet the view must report a change: storing it
    // writes the whole list, and a missed flag would lose the edit.
    later->SetCode(QStringLiteral("S-5"));
    EXPECT_EQ(view->IsModified(), 1) << "a staff member outside the view";
    ASSERT_EQ(vtest::storeObject(*view, folder.path(), QStringLiteral("Staffs.xml"), 0x10003, u"Staffs"), 1);
    CoItemPtr<CoStaffs> back(new CoStaffs(&owner));
    ASSERT_EQ(vtest::loadObject(*back, folder.path(), QStringLiteral("Staffs.xml"), 0x10003, u"Staffs"), 1);
    // All five were written, though the view shows only two.
    EXPECT_EQ(back->GetCount(), 5);
    EXPECT_EQ(static_cast<CoStaff*>(back->GetItem(4))->GetCode(), QStringLiteral("S-5"));
    // Storing through the view clears the flag that the change outside it had raised.
    EXPECT_EQ(view->IsModified(), 0);
}

} // namespace cocalendarviewtest

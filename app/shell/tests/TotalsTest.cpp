// The day and staff totals: their defaults, setters, descriptions, their files through the
// service, and a day total counted on a small roster against sums worked out by hand.
#include "Mesk5Fixture.h"

#include "app/roster/CoTotals.h"
#include "core/model/CoDate.h"
#include "core/model/CoDateInfo.h"
#include "core/model/CoDuty.h"
#include "core/model/CoRoster.h"
#include "core/model/CoRosterCell.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace totalstest {

using namespace mesk5test;

namespace {

// The modified mark is reset before each group of setters, so every check sees only the calls made
// since the last reset.
TEST(Totals, NewTotalsHaveTheirDefaultsAndSettersMarkOnlyRealChanges)
{
    Owned<CoDayTotal> day(new CoDayTotal);
    EXPECT_EQ(day->GetName(), QStringLiteral("新しい縦計"));
    EXPECT_EQ(day->GetDutyCount(), 0);
    EXPECT_EQ(day->GetExceptCount(), 0);
    EXPECT_EQ(day->GetZero(), QString());
    EXPECT_EQ(day->GetDuty(0), 0);
    // Reading outside the list gives 0 instead of failing, both for a negative index and for index
    // 0 of an empty list.
    EXPECT_EQ(day->GetExcept(-1), 0);
    EXPECT_FALSE(day->SetDuty(0, 5)); // no such entry
    Owned<CoStaffTotal> staff(new CoStaffTotal);
    EXPECT_EQ(staff->GetName(), QStringLiteral("新しい横計"));
    // Bits 0 to 6 and 8 to 14 are set, so a new total leaves out no weekday in either half of the
    // mask.
    EXPECT_EQ(staff->GetWeeks(), 0x7F7Fu);
    EXPECT_EQ(staff->GetCountType(), 0);

    // Writing back the same name and an empty zero text must leave the mark alone, because both
    // equal the defaults checked above.
    day->SetModified(0);
    day->SetName(QStringLiteral("新しい縦計"));
    day->SetZero(QString());
    EXPECT_FALSE(day->IsModified());
    day->SetZero(QStringLiteral("-"));
    EXPECT_TRUE(day->IsModified());
    day->SetModified(0);
    // Clearing marks the item even when the list was empty.
    day->ClearExcepts();
    EXPECT_TRUE(day->IsModified());
    // SetDuty needs an existing entry. The mark is reset after the add, so that only SetDuty can
    // set it below.
    day->AddDuty(3);
    day->SetModified(0);
    // The return value tells whether the entry exists, not whether it changed: writing 3 over 3
    // returns true but leaves the item unmarked.
    EXPECT_TRUE(day->SetDuty(0, 3));
    EXPECT_FALSE(day->IsModified());
    EXPECT_TRUE(day->SetDuty(0, 4));
    EXPECT_TRUE(day->IsModified());
    EXPECT_EQ(day->GetDuty(0), 4);
    staff->SetModified(0);
    staff->SetWeeks(0x7F7F);
    EXPECT_FALSE(staff->IsModified());
    staff->SetWeeks(0x3E3E);
    EXPECT_TRUE(staff->IsModified());
}

// Describe puts ids inside Duty and Staff tags rather than names, so these texts can be checked
// without opening a ward.
TEST(Totals, DescriptionsNameTheDutiesAndUpToThreeExceptedStaff)
{
    struct Case
    {
        const char* what;
        std::vector<int> duties;
        std::vector<int> excepts;
        QString text;
    };
    // Duties are joined with a full-width plus. Up to three excepted staff are listed one by one;
    // a fourth replaces the whole list with a general phrase that holds no ids.
    const Case cases[] = {
        {"nothing", {}, {}, "を集計"},
        {"one duty", {3}, {}, "<Duty>3</Duty>を集計"},
        {"two duties, one excepted",
         {3, 4},
         {7},
         "<Duty>3</Duty>＋<Duty>4</Duty>を集計（<Staff>7</Staff>さん は対象外）"},
        {"three excepted",
         {3},
         {7, 8, 9},
         "<Duty>3</Duty>を集計（<Staff>7</Staff>さん、<Staff>8</Staff>さん、<Staff>9</Staff>さん は対象外）"},
        {"four excepted", {3}, {7, 8, 9, 10}, "<Duty>3</Duty>を集計（一部のスタッフ）"},
    };
    for (const Case& c : cases) {
        Owned<CoDayTotal> day(new CoDayTotal);
        for (int d : c.duties)
            day->AddDuty(d);
        for (int s : c.excepts)
            day->AddExcept(s);
        // All rows share this one check, so the row's label is printed to show which of them
        // failed.
        EXPECT_EQ(day->Describe(), c.text) << c.what;
    }
    // Count types 0 and 1 read the same, although they add up differently; only 2 and 3 put what
    // is being summed into the text.
    const std::pair<int, QString> types[] = {{0, "<Duty>5</Duty>を集計"},
                                             {1, "<Duty>5</Duty>を集計"},
                                             {2, "<Duty>5</Duty>の勤務時間を集計"},
                                             {3, "<Duty>5</Duty>の夜勤時間を集計"}};
    for (const auto& [type, text] : types) {
        Owned<CoStaffTotal> staff(new CoStaffTotal);
        staff->AddDuty(5);
        staff->SetCountType(type);
        EXPECT_EQ(staff->Describe(), text) << type;
    }
}

class TotalsFileTest : public Mesk5Test
{
  protected:
    void SetUp() override
    {
        Mesk5Test::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without an
        // open ward.
        ASSERT_TRUE(service()->OpenWard(wardId, today(), QString(), 0));
    }
    static CoScheduleInterface* service() { return GetScheduleInterface(); }
};

TEST_F(TotalsFileTest, DayTotalsComeBackFromTheirFileAsTheyWereSaved)
{
    Owned<DayTotals> saved(new DayTotals(service()));
    CoItem* item = nullptr;
    ASSERT_TRUE(saved->AddNew(&item));
    // AddNew hands the new item out through the base pointer. The unchecked cast relies on this
    // list creating only day totals.
    auto* first = static_cast<CoDayTotal*>(item);
    first->SetName(QStringLiteral("日勤"));
    first->SetZero(QStringLiteral("-"));
    // The ids are deliberately out of order: a file that sorted them would bring back 3, 4, 9 and
    // fail on the second entry. The excepted staff 12, 11 do the same for their list.
    for (int d : {3, 9, 4})
        first->AddDuty(d);
    for (int s : {12, 11})
        first->AddExcept(s);
    ASSERT_TRUE(saved->AddNew(&item));
    // Apart from the use flag the second total keeps its defaults, which shows that an untouched
    // name and a cleared flag are restored too.
    item->SetIsUse(0);
    ASSERT_TRUE(service()->SaveObject(wardId, &*saved, kDayTotalsFileKind, QStringLiteral("DayTotals.xml"),
                                      QStringLiteral("DayTotals")));

    // Loading into a fresh list means the values can only come from the file. Kind, file name and
    // last argument must match those of the save.
    Owned<DayTotals> loaded(new DayTotals(service()));
    ASSERT_TRUE(service()->LoadObject(wardId, &*loaded, kDayTotalsFileKind, QStringLiteral("DayTotals.xml"),
                                      QStringLiteral("DayTotals")));
    // This stops the test before the casts below would touch items that were not loaded.
    ASSERT_EQ(loaded->GetCount(), 2);
    auto* back = static_cast<CoDayTotal*>(loaded->GetItem(0));
    EXPECT_EQ(back->GetName(), QStringLiteral("日勤"));
    EXPECT_EQ(back->GetZero(), QStringLiteral("-"));
    ASSERT_EQ(back->GetDutyCount(), 3);
    EXPECT_EQ(back->GetDuty(0), 3);
    EXPECT_EQ(back->GetDuty(1), 9);
    EXPECT_EQ(back->GetDuty(2), 4);
    ASSERT_EQ(back->GetExceptCount(), 2);
    EXPECT_EQ(back->GetExcept(0), 12);
    EXPECT_EQ(back->GetExcept(1), 11);
    auto* second = static_cast<CoDayTotal*>(loaded->GetItem(1));
    EXPECT_EQ(second->GetName(), QStringLiteral("新しい縦計"));
    EXPECT_FALSE(second->GetIsUse());

    // A shorter list saved over a longer one leaves nothing of the longer one behind.
    back->ClearDuties();
    // The first total shrinks from three duties to one. If old entries stayed in the file, the
    // last load would find more than one duty.
    back->AddDuty(7);
    ASSERT_TRUE(service()->SaveObject(wardId, &*loaded, kDayTotalsFileKind, QStringLiteral("DayTotals.xml"),
                                      QStringLiteral("DayTotals")));
    Owned<DayTotals> again(new DayTotals(service()));
    ASSERT_TRUE(service()->LoadObject(wardId, &*again, kDayTotalsFileKind, QStringLiteral("DayTotals.xml"),
                                      QStringLiteral("DayTotals")));
    auto* shorter = static_cast<CoDayTotal*>(again->GetItem(0));
    ASSERT_EQ(shorter->GetDutyCount(), 1);
    EXPECT_EQ(shorter->GetDuty(0), 7);
}

TEST_F(TotalsFileTest, AStaffTotalsZeroTextSurvivesItsFileLikeEveryOtherSetting)
{
    Owned<StaffTotals> saved(new StaffTotals(service()));
    CoItem* item = nullptr;
    ASSERT_TRUE(saved->AddNew(&item));
    auto* total = static_cast<CoStaffTotal*>(item);
    total->SetName(QStringLiteral("夜勤時間"));
    total->AddDuty(4);
    total->AddDuty(5);
    // One bit in each half of the mask, and different from the default 0x7F7F, so a value that was
    // lost on the way cannot pass by chance.
    total->SetWeeks(0x0101);
    total->SetCountType(CoStaffTotal::NightHours);
    total->SetZero(QStringLiteral("0"));
    ASSERT_TRUE(service()->SaveObject(wardId, &*saved, kStaffTotalsFileKind,
                                      QStringLiteral("StaffTotals.xml"), QStringLiteral("StaffTotals")));

    Owned<StaffTotals> loaded(new StaffTotals(service()));
    ASSERT_TRUE(service()->LoadObject(wardId, &*loaded, kStaffTotalsFileKind,
                                      QStringLiteral("StaffTotals.xml"), QStringLiteral("StaffTotals")));
    ASSERT_EQ(loaded->GetCount(), 1);
    auto* back = static_cast<CoStaffTotal*>(loaded->GetItem(0));
    EXPECT_EQ(back->GetName(), QStringLiteral("夜勤時間"));
    ASSERT_EQ(back->GetDutyCount(), 2);
    EXPECT_EQ(back->GetDuty(1), 5);
    EXPECT_EQ(back->GetWeeks(), 0x0101u);
    EXPECT_EQ(back->GetCountType(), CoStaffTotal::NightHours);
    EXPECT_EQ(back->GetZero(), QStringLiteral("0"));
}

TEST_F(TotalsFileTest, ADayTotalCountsTheShownDutiesOfTheStaffItDoesNotLeaveOut)
{
    CoDuties* duties = nullptr;
    ASSERT_TRUE(service()->GetDuties(&duties, 0));
    std::vector<int> ids;
    // Takes the first two duties with an id above 2, which keeps the blank duty, id 1, out of both
    // a and b.
    for (int i = 0; i < duties->GetCount() && ids.size() < 2; ++i)
        if (duties->GetItem(i)->GetID() > 2)
            ids.push_back(duties->GetItem(i)->GetID());
    ASSERT_EQ(ids.size(), 2u);
    const int a = ids[0], b = ids[1];
    ASSERT_GE(service()->GetStaffCount(), 5);
    const int day = service()->GetPeriodInfo(5) + 3; // the fourth day of the current period
    // Five staff: planned a; planned a with b as the actual duty; planned b; planned a; empty.
    const int planned[] = {a, a, b, a, 0};
    for (int position = 0; position < 5; ++position) {
        CoRosterCell* cell = service()->GetCell(day, position);
        ASSERT_NE(cell, nullptr);
        cell->SetDuty(planned[position]);
        // An actual duty covers the planned one, so position 1 shows b. Writing 0 elsewhere
        // removes any older actual duty that would hide the plan.
        cell->SetActual(position == 1 ? b : 0);
    }
    // The remaining staff are emptied, so that nothing already in the roster can add to the
    // counts. Positions without a cell are skipped.
    for (int position = 5; position < service()->GetStaffCount(); ++position)
        if (CoRosterCell* cell = service()->GetCell(day, position)) {
            cell->SetDuty(0);
            cell->SetActual(0);
        }
    // Checks the setup itself: the expected counts hold only if the actual duty is the one shown.
    ASSERT_EQ(service()->GetCellDuty(day, 1), b);
    // The except list holds staff ids, not positions, so position 3 has to be translated first.
    const int staff3 = service()->GetStaffId(3);
    struct Case
    {
        const char* what;
        std::vector<int> duties;
        std::vector<int> excepts;
        int count;
    };
    // The day shows a, b, b, a and an empty cell. That gives 2 for a, 2 for b and 4 for both;
    // leaving out position 3 takes away one a, which gives 1 and 3.
    const std::vector<Case> cases{
        {"no duties", {}, {}, 0},
        {"a: positions 0 and 3 (1 shows its actual b)", {a}, {}, 2},
        {"b: positions 1 and 2", {b}, {}, 2},
        {"a and b: four; the empty cell is no duty", {a, b}, {}, 4},
        {"a without position 3", {a}, {staff3}, 1},
        {"a and b without position 3", {a, b}, {staff3}, 3},
        {"the blank duty counts no empty cell", {1}, {}, 0},
    };
    for (const Case& c : cases) {
        Owned<CoDayTotal> total(new CoDayTotal(service()));
        for (int d : c.duties)
            total->AddDuty(d);
        for (int s : c.excepts)
            total->AddExcept(s);
        EXPECT_EQ(CountDayTotal(service(), *total, day), c.count) << c.what;
    }
    // Outside the roster nothing is counted.
    Owned<CoDayTotal> all(new CoDayTotal(service()));
    // The total lists a real duty, so a result of 0 must come from the day. GetDayCount() is the
    // first index past the end.
    all->AddDuty(a);
    EXPECT_EQ(CountDayTotal(service(), *all, service()->GetDayCount()), 0);
    EXPECT_EQ(CountDayTotal(service(), *all, -1), 0);
}

TEST_F(TotalsFileTest, AStaffTotalAddsUpItsStaffMembersDutiesHalfDaysOrMinutesOnTheDaysItTakes)
{
    CoDuties* duties = nullptr;
    ASSERT_TRUE(service()->GetDuties(&duties, 0));
    std::vector<CoDuty*> picked;
    for (int i = 0; i < duties->GetCount() && picked.size() < 3; ++i)
        if (duties->GetItem(i)->GetID() > 2)
            picked.push_back(static_cast<CoDuty*>(duties->GetItem(i)));
    ASSERT_EQ(picked.size(), 3u);
    // a: a whole day of 7:30 without night hours set; b: a half day of 4:30 with no night
    // hours; n: a night of 16:00 with 7:00 at night.
    CoDuty* a = picked[0];
    CoDuty* b = picked[1];
    CoDuty* n = picked[2];
    // The 0x8000 bit marks a half day. Only this bit is changed, so the other shift classes of the
    // duty stay as they are.
    a->SetShiftClasses(a->GetShiftClasses() & ~DWORD(0x8000));
    // Times are in minutes: 7 * 60 + 30 = 450, and likewise 270, 960 and 420 below.
    a->SetTime(450);
    // -1 stands for a night time that was not set, unlike b's 0, which is a set time of none.
    a->SetNightTime(-1);
    b->SetShiftClasses(b->GetShiftClasses() | 0x8000);
    b->SetTime(270);
    b->SetNightTime(0);
    n->SetShiftClasses(n->GetShiftClasses() & ~DWORD(0x8000));
    n->SetTime(960);
    n->SetNightTime(420);

    // Staff position 0 of the current period: a on the first two days, b planned on days 2, 3
    // and 6, a planned with n as the actual duty on day 4, a on day 5 while not a member, the
    // rest empty.
    const int first = service()->GetPeriodInfo(SPQ_FIRST);
    // SPQ_LAST is the last day itself, not one past it, hence the + 1.
    const int days = service()->GetPeriodInfo(SPQ_LAST) - first + 1;
    ASSERT_GE(days, 28);
    for (int d = 0; d < days; ++d) {
        CoRosterCell* cell = service()->GetCell(first + d, 0);
        ASSERT_NE(cell, nullptr);
        // Written for every day, so that a non-member mark left from before cannot drop another
        // day from the sums.
        cell->GetRoster()->SetNonMember(cell->GetRow(), cell->GetColumn(), d == 5 ? 1 : 0);
        const int planned[] = {a->GetID(), a->GetID(), b->GetID(), b->GetID(),
                               a->GetID(), a->GetID(), b->GetID()};
        cell->SetDuty(d < 7 ? planned[d] : 0);
        cell->SetActual(d == 4 ? n->GetID() : 0);
    }
    // Day 5 holds a planned duty although it is not counted, so seven cells are filled: a period
    // of 28 days has 21 empty ones.
    const int empty = days - 7;
    // The weekday of the period's first day, on ordinary days and holidays alike.
    const int weekday = CoDate::FromPacked(service()->GetDayDate(first)).GetWeekday();
    // With both bits set, the first day matches whether or not it is a holiday. Day 7 falls on the
    // same weekday but is empty, so a is found only once.
    const DWORD firstWeekday = (1u << weekday) | (1u << (weekday + weekmask::kHolidayShift));

    struct Case
    {
        const char* what;
        int type;
        std::vector<int> duties;
        DWORD weeks;
        // The unit follows the type: days for 0, half days for 1, minutes for 2 and 3.
        int sum;
        QString text;
    };
    const int ia = a->GetID(), ib = b->GetID(), in = n->GetID();
    // Counted are a on days 0 and 1, b on 2, 3 and 6, and n on 4. In half days a and b give 2 * 2
    // + 3 * 1 = 7, shown as 3.5. In minutes all three give 2 * 450 + 3 * 270 + 960 = 2670, shown
    // as 44:30. Adding a's unset -1 twice would turn 420 into 418.
    const std::vector<Case> cases{
        {"nothing listed", 0, {}, 0x7F7F, 0, "-"},
        {"a: days 0 and 1; the non-member day 5 and day 4's actual n do not count", 0, {ia}, 0x7F7F, 2, "2"},
        {"a and n", 0, {ia, in}, 0x7F7F, 3, "3"},
        {"a listed twice counts once", 0, {ia, ia}, 0x7F7F, 2, "2"},
        {"the blank duty counts the empty cells", 0, {1}, 0x7F7F, empty, QString::number(empty)},
        {"no kind of day", 0, {ia, ib, in}, 0, 0, "-"},
        {"only the first day's weekday: day 0", 0, {ia}, firstWeekday, 1, "1"},
        {"half days: b three times", 1, {ib}, 0x7F7F, 3, "1.5"},
        {"half days: a twice and b three times", 1, {ia, ib}, 0x7F7F, 7, "3.5"},
        {"half days: a and n whole", 1, {ia, in}, 0x7F7F, 6, "3.0"},
        {"hours: a once on the first weekday", 2, {ia}, firstWeekday, 450, "7:30"},
        {"hours: a, b and n", 2, {ia, ib, in}, 0x7F7F, 900 + 810 + 960, "44:30"},
        {"night hours: n", 3, {in}, 0x7F7F, 420, "7:00"},
        {"night hours: a's unset time takes nothing away", 3, {ia, in}, 0x7F7F, 420, "7:00"},
        {"night hours: b has none", 3, {ib}, 0x7F7F, 0, "-"},
        {"an unknown type weighs nothing", 7, {ia, ib, in}, 0x7F7F, 0, "-"},
    };
    for (const Case& c : cases) {
        Owned<CoStaffTotal> total(new CoStaffTotal(service()));
        total->SetCountType(c.type);
        total->SetWeeks(c.weeks);
        total->SetZero(QStringLiteral("-"));
        for (int d : c.duties)
            total->AddDuty(d);
        // The sum stays a plain number in the unit of the count type; StaffTotalText turns it into
        // days or hours and puts the zero text in place of 0.
        const int sum = CountStaffTotal(service(), *total, 0);
        EXPECT_EQ(sum, c.sum) << c.what;
        EXPECT_EQ(StaffTotalText(*total, sum), c.text) << c.what;
    }
    // Positions outside the staff order count nothing.
    Owned<CoStaffTotal> all(new CoStaffTotal(service()));
    // The blank duty counts empty cells, as the table shows, so a position wrongly taken as valid
    // would be likely to give more than 0.
    all->AddDuty(1);
    EXPECT_EQ(CountStaffTotal(service(), *all, -1), 0);
    EXPECT_EQ(CountStaffTotal(service(), *all, service()->GetStaffCount()), 0);
    // An empty zero text shows nothing, "0" the digit.
    EXPECT_EQ(StaffTotalText(*all, 0), QString());
    all->SetZero(QStringLiteral("0"));
    EXPECT_EQ(StaffTotalText(*all, 0), QStringLiteral("0"));
}

} // namespace

} // namespace totalstest

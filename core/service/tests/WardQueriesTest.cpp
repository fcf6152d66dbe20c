// The day, staff and cell queries of the open ward, what they answer without one, the preview
// roster, changes of the staff order and the state pictures.
#include "core/interfaces/CoScheduleListener.h"
#include "core/model/CoCalendarDay.h"
#include "core/model/CoDateInfo.h"
#include "core/model/CoGroup.h"
#include "core/model/CoRosterCell.h"
#include "core/model/CoStaffGroup.h"
#include "core/model/CoStaffOrder.h"
#include "core/service/StateBitmaps.h"
#include "core/service/tests/WardFixture.h"

#include <functional>

// A namespace of its own: the test files of an area compile together as one unit.
namespace wardqueriestest {

namespace {

using vtest::packed;

// Checks the schedule service from outside: a fixture writes a ward and four staff members, each
// ward test opens a ward and compares what the service answers. Opening at this date loads three
// monthly periods in one run of days, January (0), February (1) and March (2), so that a day index
// counts from 1 January while a period index picks one roster. Staff are addressed by position in
// the staff order or by ID, depending on the method. Edits through cells, rosters and lists go to
// the service's own data, which later queries in the same test read back. The picture test needs
// no ward.
const PackedDate kFeb2004 = packed(2004, 2, 10);

// The four staff members cover the cases of membership against the open periods: a member
// throughout, one who joins on the first day of period 1, one who leaves in the middle of it, and
// one who joins on the first day of period 2. Moving one of these dates changes the expected
// values in several tests.
class WardQueriesTest : public vtest::WardTest
{
  protected:
    // The order of the addStaff calls matters: the tests expect the staff order of the opened ward
    // to be the same, with first at position 0 and late at position 3.
    void SetUp() override
    {
        WardTest::SetUp();
        ward = folder.addWard(vtest::WardSettings{});
        // In the ward all along; joins on 2004-02-01; leaves for the staff on leave on 2004-02-16.
        first = folder.addStaff(QStringLiteral("一"), ward, packed(2000, 1, 1));
        joiner = folder.addStaff(QStringLiteral("二"), ward, packed(2004, 2, 1));
        leaver = folder.addStaff(QStringLiteral("三"), ward, packed(2000, 1, 1), packed(2004, 2, 16));
        // Joins with the next period: no row in the previous period's roster.
        late = folder.addStaff(QStringLiteral("四"), ward, packed(2004, 3, 1));
    }
    // Gives the day index that GetCell takes. It needs a ward opened before, since without one
    // GetDayIndex answers -1, as it does for a date outside the three periods.
    int day(int year, int month, int d) { return service->GetDayIndex(packed(year, month, d)); }

    // The staff values are IDs from addStaff, not positions. GetStaffPosition turns one into the
    // other: leaver becomes 2.
    int ward = 0, first = 0, joiner = 0, leaver = 0, late = 0;
};

// Each query with its answers without a ward and with the ward of the fixture open.
constexpr std::intptr_t kSomething = -2; // any answer but 0

// One row of the table. Answers are widened to an integer that can also hold a pointer, so that
// counts, dates and objects can be compared in the same way.
struct Query
{
    const char* what;
    std::function<std::intptr_t(svc::ScheduleService&)> ask;
    // Compared exactly. kSomething has its special meaning only in withWard; here it would be
    // taken as the plain number -2.
    std::intptr_t withoutWard;
    std::intptr_t withWard;
};

// Builds the table afresh at each call. AddStaffToOrder and RemoveStaffFromOrder would change the
// ward if they succeeded, but they are refused here both with and without a ward, so the rows
// after them still see the ward as it was opened.
std::vector<Query> queries()
{
    return {
        {"IsWardOpen", [](auto& s) { return s.IsWardOpen(); }, 0, 1},
        {"GetSectionId", [](auto& s) { return s.GetSectionId(); }, 0, kSomething},
        {"GetCurrentSection", [](auto& s) { return std::intptr_t(s.GetCurrentSection()); }, 0, kSomething},
        {"IsModified", [](auto& s) { return s.IsModified(); }, 0, 0},
        {"GetPeriodModified", [](auto& s) { return s.GetPeriodModified(1); }, 0, 0},
        {"GetDayCount", [](auto& s) { return s.GetDayCount(); }, 0, 91},
        {"GetStaffCount", [](auto& s) { return s.GetStaffCount(); }, 0, 4},
        {"GetDay", [](auto& s) { return std::intptr_t(s.GetDay(0)); }, 0, kSomething},
        {"GetDayInfo", [](auto& s) { return std::intptr_t(s.GetDayInfo(0)); }, 0, kSomething},
        {"GetDayDate", [](auto& s) { return std::intptr_t(s.GetDayDate(0)); }, 0, packed(2004, 1, 1)},
        {"MatchesWeekMask", [](auto& s) { return s.MatchesWeekMask(0, 0x7F7F); }, 0, 1},
        {"GetStaff", [](auto& s) { return std::intptr_t(s.GetStaff(0)); }, 0, kSomething},
        {"GetStaffId", [](auto& s) { return s.GetStaffId(0); }, 0, kSomething},
        {"GetCell", [](auto& s) { return std::intptr_t(s.GetCell(0, 0)); }, 0, kSomething},
        {"GetCellDuty", [](auto& s) { return s.GetCellDuty(40, 0); }, 0, 0},
        {"HasMembershipChange", [](auto& s) { return s.HasMembershipChange(2); }, 0, 1},
        {"IsMemberInPeriod", [](auto& s) { return s.IsMemberInPeriod(0, 1); }, 0, 1},
        {"GetStaffGroupItem", [](auto& s) { return s.GetStaffGroupItem(2, 50, 0); }, 0, 0},
        {"AddStaffToOrder", [](auto& s) { return s.AddStaffToOrder(2); }, 0, 0},
        {"RemoveStaffFromOrder", [](auto& s) { return s.RemoveStaffFromOrder(1); }, 0, 0},
        {"HasTempRoster", [](auto& s) { return s.HasTempRoster(); }, 0, 0},
        {"GetTempRosterName", [](auto& s) { return std::intptr_t(s.GetTempRosterName().isNull()); }, 1, 1},
        {"GetPeriodInfo", [](auto& s) { return s.GetPeriodInfo(2); }, -1, 29},
        {"CreateStaffOrderList",
         [](auto& s) {
             // The list may be null, which counts as 0 like an empty one. The caller must Delete
             // it, so the count is taken first.
             CoStaffOrders* list = s.CreateStaffOrderList();
             const std::intptr_t count = list ? list->GetCount() : 0;
             if (list)
                 list->Delete();
             return count;
         },
         0, 4},
    };
}

// The same table runs three times on one service: before an open, during it and after the close.
// The first and last runs must agree, which shows that closing leaves nothing of the ward behind
// in these queries.
TEST_F(WardQueriesTest, EveryQueryAnswersAsWithoutAWardBeforeAnOpenAndAfterAClose)
{
    for (const Query& q : queries())
        EXPECT_EQ(q.ask(*service), q.withoutWard) << "before the open: " << q.what;
    EXPECT_EQ(service->GetBeginDate(), 0u);
    EXPECT_EQ(service->GetDayIndex(kFeb2004), -1);
    EXPECT_EQ(service->GetStaffPosition(first), -1);

    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    // A second open is not needed between rows, since no row changes what another one reads.
    for (const Query& q : queries()) {
        if (q.withWard == kSomething)
            EXPECT_NE(q.ask(*service), 0) << "open: " << q.what;
        else
            EXPECT_EQ(q.ask(*service), q.withWard) << "open: " << q.what;
    }

    service->CloseWard();
    for (const Query& q : queries())
        EXPECT_EQ(q.ask(*service), q.withoutWard) << "after the close: " << q.what;
    // These answer from the last open.
    EXPECT_EQ(service->GetBeginDate(), packed(2004, 2, 1));
    // 10 February is index 40: 31 days of January, then nine days of February before it.
    EXPECT_EQ(service->GetDayIndex(kFeb2004), 40);
    EXPECT_EQ(service->GetStaffPosition(first), 0);
    CoRoster* copy = service->CreateRoster();
    EXPECT_EQ(copy->GetBeginDate(), packed(2004, 2, 1));
    copy->Delete();
}

// The 91 days are 31 + 29 + 31, as 2004 is a leap year, so valid indexes run from 0 to 90. An
// index outside gives a null day and a date of 0.
TEST_F(WardQueriesTest, DaysAndStaffByIndex)
{
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    EXPECT_EQ(service->GetDayCount(), 91);
    EXPECT_EQ(service->GetDay(-1), nullptr);
    EXPECT_EQ(service->GetDay(91), nullptr);
    EXPECT_EQ(service->GetDayDate(91), 0u);
    EXPECT_NE(service->GetDay(90), nullptr);
    // The date is made valid before the search.
    EXPECT_EQ(service->GetDayIndex(packed(2004, 2, 29)), 59);
    // Packed by hand as year, month and day in separate bytes to get a 31 February. It is brought
    // back to 29 February, hence 31 + 28 = 59. A date of 0 is not brought into range, and 1 April
    // lies one day past the last.
    EXPECT_EQ(service->GetDayIndex(PackedDate((2004 << 16) | (2 << 8) | 31)), 59);
    EXPECT_EQ(service->GetDayIndex(0), -1);
    EXPECT_EQ(service->GetDayIndex(packed(2004, 4, 1)), -1);

    // Every member of the ward during the current and next period, in staff order.
    ASSERT_EQ(service->GetStaffCount(), 4);
    EXPECT_EQ(service->GetStaffId(0), first);
    EXPECT_EQ(service->GetStaffId(1), joiner);
    EXPECT_EQ(service->GetStaffId(2), leaver);
    EXPECT_EQ(service->GetStaffId(3), late);
    EXPECT_EQ(service->GetStaff(4), nullptr);
    EXPECT_EQ(service->GetStaff(-1), nullptr);
    EXPECT_EQ(service->GetStaffPosition(leaver), 2);
    EXPECT_EQ(service->GetStaffPosition(12345), -1);

    CoStaffOrders* list = service->CreateStaffOrderList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 4);
    list->Delete();
}

// Membership is asked at three levels that must not be confused: per cell (one day), per current
// period (did it change inside) and per numbered period (was the person a member in it).
TEST_F(WardQueriesTest, MembershipFollowsTheStaffHistory)
{
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    const int position[] = {0, 1, 2, 3};
    struct
    {
        int position;
        PackedDate date;
        // The joining date is already a day of membership and the leaving date no longer is:
        // leaver is a member on 15 February and a non-member from the 16th.
        int nonMember;
    } cells[] = {
        {0, packed(2004, 1, 10), 0},
        {0, packed(2004, 2, 20), 0},
        // Joins in February: no row in January's roster.
        {1, packed(2004, 1, 31), 1},
        {1, packed(2004, 2, 1), 0},
        {2, packed(2004, 2, 15), 0},
        {2, packed(2004, 2, 16), 1},
        {2, packed(2004, 3, 1), 1},
        {3, packed(2004, 1, 31), 1},
        {3, packed(2004, 2, 29), 1},
        {3, packed(2004, 3, 1), 0},
    };
    for (const auto& c : cells) {
        const CoRosterCell* cell = service->GetCell(service->GetDayIndex(c.date), position[c.position]);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->GetNonMember(), c.nonMember) << c.position << " " << c.date;
    }
    // Two non-members can differ in the roster. On 31 January joiner still has row 1, while late
    // has no row, shown as -1. Without a row there is nowhere to store a duty, so SetDuty answers
    // 0 and the duty reads as 0.
    EXPECT_EQ(service->GetCell(day(2004, 1, 31), 1)->GetRow(), 1);
    EXPECT_EQ(service->GetCell(day(2004, 1, 31), 3)->GetRow(), -1);
    EXPECT_EQ(service->GetCell(day(2004, 1, 31), 3)->SetDuty(5), 0);
    EXPECT_EQ(service->GetCellDuty(day(2004, 1, 31), 3), 0);
    // Only a change inside the current period counts. Joining on its first day (joiner) or on the
    // first day of the next one (late) is no change; leaving on 16 February is.
    EXPECT_EQ(service->HasMembershipChange(3), 0);
    EXPECT_EQ(service->HasMembershipChange(0), 0);
    EXPECT_EQ(service->HasMembershipChange(1), 0);
    EXPECT_EQ(service->HasMembershipChange(2), 1);
    EXPECT_EQ(service->IsMemberInPeriod(1, 0), 0);
    EXPECT_EQ(service->IsMemberInPeriod(1, 1), 1);
    EXPECT_EQ(service->IsMemberInPeriod(2, 2), 0);
    // Periods run from 0 to 2, so 3 is answered with 0 even for a permanent member.
    EXPECT_EQ(service->IsMemberInPeriod(0, 3), 0);
    // A non-member cell shows no duty even when one is set.
    CoRosterCell* cell = service->GetCell(day(2004, 2, 20), 2);
    // SetDuty succeeds because leaver has a row in February; it is the reading through GetCellDuty
    // that hides the value.
    ASSERT_EQ(cell->SetDuty(5), 1);
    EXPECT_EQ(service->GetCellDuty(day(2004, 2, 20), 2), 0);
}

// GetCell hands out one shared object and points it at the new place on each call. A caller must
// finish with a cell, or fetch it again, before asking for another.
TEST_F(WardQueriesTest, TheOneCellObjectAndThePreviewRoster)
{
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    CoRosterCell* a = service->GetCell(day(2004, 2, 3), 0);
    ASSERT_EQ(a->SetDuty(4), 1);
    // From here on a also stands for 3 January, so the duty 6 below goes into the previous period.
    // The column counts from 0 within its own period, so 3 January and 3 February both have column
    // 2.
    CoRosterCell* b = service->GetCell(day(2004, 1, 3), 0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(b->GetDay()->GetDate(), packed(2004, 1, 3));
    EXPECT_EQ(b->GetColumn(), 2);
    ASSERT_EQ(b->SetDuty(6), 1);
    b = service->GetCell(day(2004, 2, 3), 0);
    EXPECT_EQ(b->GetColumn(), 2);
    EXPECT_EQ(b->GetDateInfo()->GetDate(), packed(2004, 2, 3));
    EXPECT_EQ(b->GetStaff()->GetID(), first);
    // Each period keeps its own modified mark: the edits in February and January set 1 and 0, and
    // the untouched March stays at 0.
    EXPECT_EQ(service->GetPeriodModified(1), 1);
    EXPECT_EQ(service->GetPeriodModified(0), 1);
    EXPECT_EQ(service->GetPeriodModified(2), 0);

    // Actual duty before planned.
    ASSERT_EQ(service->GetCell(day(2004, 2, 3), 0)->SetActual(9), 1);
    EXPECT_EQ(service->GetCellDuty(day(2004, 2, 3), 0), 9);

    CoRoster* preview = service->CreateRoster();
    preview->SetDuty(preview->RowOfStaff(DWORD(first)), 2, 11);
    // The actual duty must be 0 here, because a non-zero one would win over the planned 11 when
    // the cell is read.
    preview->SetActual(preview->RowOfStaff(DWORD(first)), 2, 0);
    // While a preview is set, the current period is read from it and the ward is read-only.
    // Setting null goes back to the ward's own roster, whose duty 9 was not touched.
    ASSERT_EQ(service->SetPreviewRoster(preview), 1);
    EXPECT_EQ(service->IsReadOnly(), 1);
    EXPECT_EQ(service->GetCellDuty(day(2004, 2, 3), 0), 11);
    EXPECT_EQ(service->GetCell(day(2004, 2, 3), 0)->GetRoster(), preview);
    // The previous period still reads its own roster.
    EXPECT_EQ(service->GetCellDuty(day(2004, 1, 3), 0), 6);
    EXPECT_EQ(service->SetPreviewRoster(nullptr), 1);
    EXPECT_EQ(service->GetCellDuty(day(2004, 2, 3), 0), 9);

    // Saving clears the mark of the current period, so that the 1 expected after
    // ApplyPreviewRoster can only come from applying.
    ASSERT_EQ(service->SaveWard(QString(), QString(), 0, 0), 1);
    EXPECT_EQ(service->GetPeriodModified(1), 0);
    service->SetPreviewRoster(preview);
    // The answer is 0 although the preview is taken over: the lines below find the duty 11, the
    // period modified and the ward writable again.
    EXPECT_EQ(service->ApplyPreviewRoster(), 0);
    EXPECT_EQ(service->IsReadOnly(), 0);
    EXPECT_EQ(service->GetPeriodModified(1), 1);
    EXPECT_EQ(service->GetCellDuty(day(2004, 2, 3), 0), 11);
    preview->Delete();
}

// Records the kind and stage of each event and returns answer to the service, so that setting it
// to 0 makes the listener refuse a change of the staff order.
class StaffOrderLog : public CoScheduleListener
{
  public:
    BOOL OnScheduleEvent(int kind, int stage, BOOL, std::intptr_t) override
    {
        events.push_back({kind, stage});
        return answer;
    }
    std::vector<std::pair<int, int>> events;
    BOOL answer = 1;
};

TEST_F(WardQueriesTest, TheStaffOrderChangesOnlyInAWardKeptByHand)
{
    StaffOrderLog log;
    service->AddListener(&log, 0);
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    // Drops what the opening may have reported, so that only the two refused calls are judged.
    // They are refused before a listener hears of them.
    log.events.clear();
    EXPECT_EQ(service->AddStaffToOrder(12345), 0);
    EXPECT_EQ(service->RemoveStaffFromOrder(first), 0);
    EXPECT_TRUE(log.events.empty());

    vtest::WardSettings byHand;
    byHand.folder = QStringLiteral("byhand");
    // This setting is what makes a ward kept by hand. Its staff order starts empty instead of
    // being filled from the staff history.
    byHand.isNormal = 0;
    const int other = folder.addWard(byHand);
    ASSERT_EQ(service->OpenWard(other, kFeb2004, QString(), 0), 1);
    EXPECT_EQ(service->GetStaffCount(), 0);
    log.events.clear();
    ASSERT_EQ(service->AddStaffToOrder(first), 1);
    EXPECT_EQ(log.events,
              (std::vector<std::pair<int, int>>{{SEV_STAFFADD, SES_BEGIN}, {SEV_STAFFADD, SES_END}}));
    EXPECT_EQ(service->GetStaffCount(), 1);
    // A new member gets a row in the current and next rosters only; the previous one stays
    // without, shown as -1.
    EXPECT_EQ(service->period(1)->GetRoster()->RowOfStaff(DWORD(first)), 0);
    EXPECT_EQ(service->period(2)->GetRoster()->RowOfStaff(DWORD(first)), 0);
    EXPECT_EQ(service->period(0)->GetRoster()->RowOfStaff(DWORD(first)), -1);
    log.events.clear();
    // A duplicate is found only after the begin event, so a listener can see a begin with no end
    // following it.
    EXPECT_EQ(service->AddStaffToOrder(first), 0);
    EXPECT_EQ(log.events, (std::vector<std::pair<int, int>>{{SEV_STAFFADD, SES_BEGIN}}));
    // With the listener answering 0, neither adding nor removing goes through and the count stays
    // at 1.
    log.answer = 0;
    EXPECT_EQ(service->AddStaffToOrder(joiner), 0);
    EXPECT_EQ(service->RemoveStaffFromOrder(first), 0);
    EXPECT_EQ(service->GetStaffCount(), 1);
    log.answer = 1;
    log.events.clear();
    EXPECT_EQ(service->RemoveStaffFromOrder(first), 1);
    EXPECT_EQ(log.events,
              (std::vector<std::pair<int, int>>{{SEV_STAFFREMOVE, SES_BEGIN}, {SEV_STAFFREMOVE, SES_END}}));
    EXPECT_EQ(service->GetStaffCount(), 0);
    // The rows stay.
    EXPECT_EQ(service->period(1)->GetRoster()->RowOfStaff(DWORD(first)), 0);
    EXPECT_EQ(service->RemoveStaffFromOrder(first), 0);
    // Not while an engine computes.
    service->SetCalculating(1);
    EXPECT_EQ(service->AddStaffToOrder(first), 0);
    service->SetCalculating(0);
    // The log is a local object and the service outlives it, so it has to be taken off before the
    // test returns.
    service->RemoveListener(&log);
}

// An item is looked up in one of two places: set 2, a common set, in the staff member's own
// history, and set 50 in the staff groups of the ward. That is why only the first still answers
// after CloseWard.
TEST_F(WardQueriesTest, GroupItemsOfCommonAndWardSets)
{
    CoGroupSets* common = nullptr;
    service->GetGroups(&common, 1);
    CoItem* jobTitles = nullptr;
    common->AddNew(&jobTitles);
    jobTitles->SetID(2);
    ASSERT_EQ(service->SaveGroups(1, common), 1);
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    // Staff history group item 2 (job title) for every staff member from the first entry.
    CoStaff* staff = service->GetStaff(0);
    static_cast<CoStaffHistory*>(staff->GetItem(0))->SetGroupItem(2, 77);
    EXPECT_EQ(service->GetStaffGroupItem(first, 2, 0), 77);
    // Before the first entry the first entry counts.
    EXPECT_EQ(service->GetStaffGroupItem(first, 2, packed(1990, 1, 1)), 77);
    EXPECT_EQ(service->GetStaffGroupItem(12345, 2, 0), 0);

    CoStaffGroups* groups = nullptr;
    // Entries added to this list are seen by GetStaffGroupItem at once, without a save.
    service->GetStaffGroups(&groups);
    CoItem* item = nullptr;
    groups->AddNew(&item);
    auto* group = static_cast<CoStaffGroup*>(item);
    group->SetID(joiner);
    CoItem* entry = nullptr;
    group->AddNew(&entry);
    auto* history = static_cast<CoGroupHistory*>(entry);
    history->SetGroupSet(50);
    history->SetDate(packed(2004, 2, 1));
    history->SetGroupItem(5);
    EXPECT_EQ(service->GetStaffGroupItem(joiner, 50, 0), 5);
    // The entry of 1 February still holds on 1 March, as no later one replaces it.
    EXPECT_EQ(service->GetStaffGroupItem(joiner, 50, packed(2004, 3, 1)), 5);
    EXPECT_EQ(service->GetStaffGroupItem(first, 50, 0), 0);
    service->CloseWard();
    EXPECT_EQ(service->GetStaffGroupItem(joiner, 50, packed(2004, 3, 1)), 0);
    EXPECT_EQ(service->GetStaffGroupItem(first, 2, packed(2004, 3, 1)), 77);
}

TEST(StateBitmaps, NinePicturesOfSixteenPixels)
{
    // Colours are in COLORREF order, blue-green-red from the highest byte: 0x0000FF is red,
    // 0x0080FF orange and 0x800000 dark blue.
    struct
    {
        int kind;
        int x, y;
        COLORREF color;
    } probes[] = {
        {svc::SBK_LEVEL0, 2, 2, 0x0000FF},      {svc::SBK_LEVEL0, 12, 5, 0x000000},
        {svc::SBK_LEVEL1, 2, 2, 0x0080FF},      {svc::SBK_LEVEL1, 12, 5, 0x0080FF},
        {svc::SBK_LEVEL2, 2, 2, 0x80FF80},      {svc::SBK_LEVEL2, 8, 9, 0x80FF80},
        {svc::SBK_LEVEL2, 4, 11, 0x000000},     {svc::SBK_LEVEL0PLAIN, 2, 2, 0xFFFFFF},
        {svc::SBK_LEVEL0PLAIN, 12, 5, 0},       {svc::SBK_LEVEL1PLAIN, 8, 9, 0},
        {svc::SBK_LEVEL2PLAIN, 8, 9, 0xFFFFFF}, {svc::SBK_WINDOWS, 3, 2, 0x800000},
        {svc::SBK_WINDOWS, 8, 12, 0xFFFFFF},    {svc::SBK_WARNING, 7, 8, 0x000000},
        {svc::SBK_WARNING, 5, 12, 0x00FFFF},    {svc::SBK_WARNING, 0, 0, 0xFFFFFF},
        {svc::SBK_PERSON, 5, 5, 0x000000},      {svc::SBK_PERSON, 8, 3, 0x00FFFF},
        {svc::SBK_PERSON, 0, 0, 0xFFFFFF},
    };
    for (const auto& p : probes) {
        const plat::Bitmap picture = svc::drawStateBitmap(p.kind);
        ASSERT_EQ(picture.width(), 16);
        ASSERT_EQ(picture.height(), 16);
        EXPECT_EQ(picture.pixel(p.x, p.y), p.color) << p.kind << " at " << p.x << "," << p.y;
    }
    vtest::ServicePtr service(new svc::ScheduleService);
    // The values just outside the valid kinds 0 to 8 give null.
    for (int kind : {-1, 9}) {
        EXPECT_EQ(service->LoadStateBitmap(kind), nullptr) << kind;
    }
    std::vector<QImage> images;
    // Each picture is compared with all those loaded before it, so two kinds that draw the same
    // image fail. The caller owns each loaded bitmap.
    for (int kind = 0; kind < 9; ++kind) {
        std::unique_ptr<plat::Bitmap> loaded(service->LoadStateBitmap(kind));
        ASSERT_NE(loaded, nullptr);
        for (const QImage& other : images)
            EXPECT_NE(loaded->image(), other) << kind;
        images.push_back(loaded->image());
    }
}

} // namespace

namespace {

// Staff are added with leaver before first, the reverse of the fixture's order, so the order found
// later must come from the saved ward.
TEST_F(WardQueriesTest, AWardKeptByHandTakesThePreviousStaffOrderAndGivesTheNextPeriodItsRows)
{
    vtest::WardSettings byHand;
    byHand.folder = QStringLiteral("byhand");
    byHand.isNormal = 0;
    const int other = folder.addWard(byHand);
    ASSERT_EQ(service->OpenWard(other, kFeb2004, QString(), 0), 1);
    ASSERT_EQ(service->AddStaffToOrder(leaver), 1);
    ASSERT_EQ(service->AddStaffToOrder(first), 1);
    ASSERT_EQ(service->SaveWard(QString(), QString(), 0, 0), 1);
    service->CloseWard();
    // The save also wrote the March roster. With it gone, opening March has to take its staff
    // order from February, now the previous period.
    ASSERT_TRUE(QFile::remove(dataFolder + QStringLiteral("/byhand/20040301.xml")));

    ASSERT_EQ(service->OpenWard(other, packed(2004, 3, 1), QString(), 0), 1);
    ASSERT_EQ(service->GetStaffCount(), 2);
    EXPECT_EQ(service->GetStaffId(0), leaver);
    EXPECT_EQ(service->GetStaffId(1), first);
    // With March as the current period, period 2 is April, whose rows must follow the order taken
    // over.
    const CoRoster& next = *service->period(2)->GetRoster();
    EXPECT_EQ(next.RowOfStaff(DWORD(leaver)), 0);
    EXPECT_EQ(next.RowOfStaff(DWORD(first)), 1);
    // Kept by hand: nobody is a non-member, whatever the staff history says.
    EXPECT_EQ(service->GetCell(service->GetDayIndex(packed(2004, 4, 20)), 0)->GetNonMember(), 0);
}

} // namespace

} // namespace wardqueriestest

// The run's setup as the engine's Start makes it: error codes with the cell they name, the
// forbidden table after the restrict passes, and the cells no search or apply may change.
#include "core/model/CoRoster.h"
#include "plugins/engines/common/tests/EngineFixture.h"

#include <gtest/gtest.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace enginesetuptest {

using namespace enginetest;
using vtest::FakeWard;

namespace {

// These are ward ids, not table indexes. The engine numbers duties from 1 in the order the ward
// adds them, so ids 3, 4 and 9 become indexes 1, 2 and 3, and index 0 is the blank.
constexpr int kDay = 3, kNight = 4, kCourse = 9;

// Staff 12 comes after a blank line but still gets row 2, because blank lines take no row. The
// course duty is NotAssigned: it has an index and may stand in a cell, but the search may not
// place it.
void smallWard(FakeWard& ward)
{
    ward.duty(kDay, u"日勤", u"日")
        .duty(kNight, u"夜勤", u"夜")
        .duty(kCourse, u"研修", u"研", FakeWard::NotAssigned);
    ward.staff(10, u"山田").staff(11, u"佐藤").blankLine().staff(12, u"鈴木");
}

// Forbids every duty in one cell of the period.
class ForbidAll : public CoConditionItem
{
  public:
    ForbidAll(CoScheduleInterface* owner, int staffId, int dayOffset)
        : CoConditionItem(owner), m_staffId(staffId), m_dayOffset(dayOffset)
    {
    }
    BOOL Clone(CoItem**) const override { return 0; }
    BOOL CopyFrom(const CoItem*) override { return 0; }
    // Changed is raised only when an entry really flips, so a repeated pass over a finished cell
    // reports no further change. It returns 1 even though the cell is left with nothing: the
    // engine has to find the empty cell itself, which gives code 3 and not the code 4 of a
    // refusing Restrict.
    BOOL Restrict(CalcContext* ctx) override
    {
        // The id must belong to the ward's staff, as an unknown one maps to -1 and r is used
        // directly as a row.
        const int r = GetEngine()->GetStaffIndex(m_staffId);
        // Columns start with the days before the period, so the offset has to be shifted. With one
        // such day, offset 3 is column 4.
        const int c = ctx->PeriodFirstColumn + m_dayOffset;
        for (int d = 0; d < ctx->DutyCount; ++d) {
            if (!ctx->Forbidden[r][c][d]) {
                ctx->Forbidden[r][c][d] = 1;
                ctx->Changed = 1;
            }
        }
        return 1;
    }

  private:
    int m_staffId;
    int m_dayOffset;
};

struct SetupCase
{
    const char* what;
    std::function<void(FakeWard&, Sets&)> build;
    int code;
    // Staff 0 goes with dayOffset -1 when the error names no cell.
    int staff;     // of the named cell
    int dayOffset; // period day of the named cell, -1 none
};

class SetupErrors : public testing::TestWithParam<SetupCase>
{
};

TEST_P(SetupErrors, NameTheCodeAndTheCell)
{
    const SetupCase& c = GetParam();
    FakeWard ward;
    auto sets = make<Sets>(&ward);
    c.build(ward, *sets);
    // The engine is declared after the ward and the sets, so it is destroyed before them and they
    // outlive any run that uses them.
    auto engine = makeEngine(&ward, 0);
    EXPECT_EQ(engine->Start(nullptr, sets.get()), c.code == 0 ? 1 : 0);
    EXPECT_EQ(engine->GetErrorCode(), c.code);
    EXPECT_EQ(engine->GetErrorStaff(), c.staff);
    // A dayOffset of -1 stands for an expected date of 0; other values are turned into the ward's
    // date for that period day.
    EXPECT_EQ(engine->GetErrorDate(), c.dayOffset < 0 ? 0 : ward.GetDayDate(ward.periodDay(c.dayOffset)));
    // No case here names a duty, not even the one with the unknown duty 78.
    EXPECT_EQ(engine->GetErrorDuty(), 0);
    if (c.code != 0) {
        EXPECT_FALSE(engine->IsRunning());
        EXPECT_EQ(engine->GetDutyIndex(kDay), -1) << "index maps close with a failed setup";
    }
    // The wait must succeed after a failed start too, where no run is in progress.
    ASSERT_TRUE(waitForEnd(engine.get()));
}

INSTANTIATE_TEST_SUITE_P(
    Engine, SetupErrors,
    testing::Values(
        SetupCase{"a ward that can be searched", [](FakeWard& w, Sets&) { smallWard(w); }, 0, 0, -1},
        SetupCase{
            "an unknown duty: the latest date, then the first row",
            [](FakeWard& w, Sets&) {
                smallWard(w);
                // Day 5 beats day 2, and on day 5 staff 11 in row 1 comes before staff 12 in row
                // 2. Staff 12 is entered first, so the result can't come from the order of entry.
                w.cell(w.periodDay(2), 10, 77).cell(w.periodDay(5), 12, 77).cell(w.periodDay(5), 11, 78);
            },
            1, 11, 5},
        SetupCase{"a person not scheduled automatically with an empty cell",
                  [](FakeWard& w, Sets&) {
                      smallWard(w);
                      w.manual(12);
                      for (int d = 0; d < 14; ++d)
                          w.cell(w.periodDay(d), 12, kDay);
                      // Duty 0 empties two of the cells filled above. Day 6 is expected although
                      // day 3 is emptied as well, so the latest date wins here too.
                      w.cell(w.periodDay(6), 12, 0).cell(w.periodDay(3), 12, 0);
                  },
                  2, 12, 6},
        SetupCase{"the same empty cell on a day off the ward is no error",
                  [](FakeWard& w, Sets&) {
                      smallWard(w);
                      w.manual(12);
                      for (int d = 0; d < 14; ++d)
                          w.cell(w.periodDay(d), 12, kDay);
                      // Day 6 is empty again, but staff 12 is away on exactly that day, so the
                      // check passes over it and the run starts.
                      w.cell(w.periodDay(6), 12, 0).away(12, w.periodDay(6), w.periodDay(6));
                  },
                  0, 0, -1},
        SetupCase{"no duty the search may assign",
                  [](FakeWard& w, Sets&) {
                      // smallWard is not used here, because its day and night duties would give
                      // the search something to assign. With the course alone every cell is left
                      // without a choice, and the first row's first day is named.
                      w.duty(kCourse, u"研修", u"研", FakeWard::NotAssigned);
                      w.staff(10, u"山田").staff(11, u"佐藤");
                  },
                  3, 10, 0},
        SetupCase{"the absolute conditions leave a cell nothing: the first row, then the earliest day",
                  [](FakeWard& w, Sets& s) {
                      smallWard(w);
                      auto* set = s.add(QStringLiteral("禁止"));
                      // Here the row decides before the date, unlike in the unknown duty case.
                      // Staff 12 has the earliest day, 3, but staff 11 is in a higher row, and the
                      // earlier of its days 5 and 7 is named.
                      set->add<ForbidAll>(12, 3);
                      set->add<ForbidAll>(11, 5);
                      set->add<ForbidAll>(11, 7);
                  },
                  3, 11, 5},
        SetupCase{"a Restrict that finds a contradiction",
                  [](FakeWard& w, Sets& s) {
                      smallWard(w);
                      // At least five on day duty with no upper limit (-1) can't be met by three
                      // staff. Level 0 makes the condition absolute, so this refuses the setup
                      // instead of merely costing points. No single cell is to blame, hence staff
                      // 0 and no date.
                      s.add(QStringLiteral("人数"))->add<toy::ToyHeadcount>(kDay, 5, -1)->SetLevel(0);
                  },
                  4, 0, -1}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(EngineSetup, ARefusalNamesTheConditionSet)
{
    FakeWard ward;
    smallWard(ward);
    auto sets = make<Sets>(&ward);
    sets->add(QStringLiteral("勤務人数"))->add<toy::ToyHeadcount>(kDay, 5, -1)->SetLevel(0);
    auto engine = makeEngine(&ward, 0);
    ASSERT_EQ(engine->Start(nullptr, sets.get()), 0);
    // The second line is built from the set's name, 勤務人数. The third, the hint that other
    // conditions may be the cause, stands where an item's own reason would go.
    EXPECT_EQ(engine->GetErrorText(),
              QStringLiteral("絶対条件に違反する箇所があります。\n勤務人数条件が成立しません。\n"
                             "（※他の条件の影響かもしれません）\n"));
    EXPECT_EQ(engine->GetErrorStaff(), 0);
    EXPECT_EQ(engine->GetErrorDate(), 0);
    EXPECT_EQ(engine->GetErrorDuty(), 0);
}

// Refuses every run and says about which cell and duty, and why.
class RefusingItem : public CoConditionItem
{
  public:
    RefusingItem(CoScheduleInterface* owner, int staffId, PackedDate date, int dutyId, QString reason)
        : CoConditionItem(owner), m_staffId(staffId), m_date(date), m_dutyId(dutyId),
          m_reason(std::move(reason))
    {
    }
    BOOL Clone(CoItem**) const override { return 0; }
    BOOL CopyFrom(const CoItem*) override { return 0; }
    BOOL Restrict(CalcContext*) override { return 0; }
    // An empty reason means there is nothing to say: it returns 0 and leaves the outputs
    // untouched, even though the item holds a staff id, a date and a duty.
    BOOL GetRefusal(int* staffId, PackedDate* date, int* dutyId, QString* reason) const override
    {
        if (m_reason.isEmpty())
            return 0;
        *staffId = m_staffId;
        *date = m_date;
        *dutyId = m_dutyId;
        *reason = m_reason;
        return 1;
    }

  private:
    int m_staffId;
    PackedDate m_date;
    int m_dutyId;
    QString m_reason;
};

TEST(EngineSetup, ARefusingItemNamesTheStaffMemberTheDayTheDutyAndWhy)
{
    FakeWard ward;
    smallWard(ward);
    const PackedDate date = ward.GetDayDate(ward.periodDay(5));
    struct Case
    {
        const char* what;
        QString reason;
        int staff;
        PackedDate date;
        int duty;
        QString text;
    };
    // Both cases build the item with the same staff, date and duty, and only the reason differs.
    // Without one, the engine must report zeros and fall back to the general hint.
    const Case cases[] = {
        {"with a reason", QStringLiteral("研修は割り当てません。"), 11, date, kCourse,
         QStringLiteral(
             "絶対条件に違反する箇所があります。\n希望勤務条件が成立しません。\n研修は割り当てません。\n")},
        {"with nothing to add", QString(), 0, 0, 0,
         QStringLiteral("絶対条件に違反する箇所があります。\n希望勤務条件が成立しません。\n"
                        "（※他の条件の影響かもしれません）\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto sets = make<Sets>(&ward);
        sets->add(QStringLiteral("希望勤務"))->add<RefusingItem>(11, date, kCourse, c.reason)->SetLevel(0);
        auto engine = makeEngine(&ward, 0);
        ASSERT_EQ(engine->Start(nullptr, sets.get()), 0);
        EXPECT_EQ(engine->GetErrorCode(), CoEngine::ErrorRestrictRefused);
        EXPECT_EQ(engine->GetErrorStaff(), c.staff);
        EXPECT_EQ(engine->GetErrorDate(), c.date);
        EXPECT_EQ(engine->GetErrorDuty(), c.duty);
        EXPECT_EQ(engine->GetErrorText(), c.text);
    }
}

// Restricts nothing.
class PassingItem : public CoConditionItem
{
  public:
    explicit PassingItem(CoScheduleInterface* owner) : CoConditionItem(owner) {}
    BOOL Clone(CoItem**) const override { return 0; }
    BOOL CopyFrom(const CoItem*) override { return 0; }
};

// Several refusals in one pass: the first is named as one alone is, and the others that name a
// cell are listed after it in condition order, so that they can all be mended at once; a refusal
// that names nothing is left out of the list. The next start forgets them.
TEST(EngineSetup, EveryRefusalOfThePassThatNamesACellIsListed)
{
    FakeWard ward;
    smallWard(ward);
    const auto date = [&](int day) { return ward.GetDayDate(ward.periodDay(day)); };
    const QString reason = QStringLiteral("研修は割り当てません。");
    auto sets = make<Sets>(&ward);
    ToySet* wishes = sets->add(QStringLiteral("希望勤務"));
    wishes->add<RefusingItem>(11, date(5), kCourse, reason)->SetLevel(0);
    // A passing item between two refusals must neither end the pass nor take a place in the list.
    wishes->add<PassingItem>()->SetLevel(0);
    // Its empty reason makes GetRefusal return 0, so this refusal names no cell and is skipped.
    wishes->add<RefusingItem>(0, 0, 0, QString())->SetLevel(0);
    wishes->add<RefusingItem>(10, date(2), kCourse, reason)->SetLevel(0);
    // This one sits in a second set, which shows that the pass goes on beyond the set that refused
    // first.
    sets->add(QStringLiteral("ほかの希望"))->add<RefusingItem>(12, date(9), kDay, reason)->SetLevel(0);
    auto engine = makeEngine(&ward, 0);
    ASSERT_EQ(engine->Start(nullptr, sets.get()), 0);
    EXPECT_EQ(engine->GetErrorCode(), CoEngine::ErrorRestrictRefused);
    EXPECT_EQ(engine->GetErrorStaff(), 11);
    EXPECT_EQ(engine->GetErrorDate(), date(5));
    EXPECT_EQ(engine->GetErrorDuty(), kCourse);
    EXPECT_EQ(engine->GetErrorText(),
              QStringLiteral("絶対条件に違反する箇所があります。\n希望勤務条件が成立しません。\n") + reason +
                  QStringLiteral("\n"));
    struct Named
    {
        int staff;
        PackedDate date;
        int duty;
        bool operator==(const Named&) const = default;
    };
    std::vector<Named> listed;
    for (int i = 0; i < engine->GetMoreRefusalCount(); ++i) {
        // Zeroed for each entry, so values left from the one before can't pass for an answer.
        Named n{};
        EXPECT_EQ(engine->GetMoreRefusal(i, &n.staff, &n.date, &n.duty), 1);
        listed.push_back(n);
    }
    // Four items refuse, but only two are listed: staff 11 is already the main error and the
    // nameless one is dropped.
    EXPECT_EQ(listed, (std::vector<Named>{{10, date(2), kCourse}, {12, date(9), kDay}}));
    // With two entries, index 2 is the first past the end.
    Named beyond{};
    EXPECT_EQ(engine->GetMoreRefusal(2, &beyond.staff, &beyond.date, &beyond.duty), 0);

    // The same engine is started again on purpose: the count has to fall from 2 to 0, since the
    // new start has a single refusal.
    auto alone = make<Sets>(&ward);
    alone->add(QStringLiteral("希望勤務"))->add<RefusingItem>(10, date(3), kCourse, reason)->SetLevel(0);
    ASSERT_EQ(engine->Start(nullptr, alone.get()), 0);
    EXPECT_EQ(engine->GetErrorStaff(), 10);
    EXPECT_EQ(engine->GetMoreRefusalCount(), 0);
}

TEST(EngineSetup, SettingsOutOfRangeRefuseTheStartAndKeepTheLastRun)
{
    FakeWard ward;
    smallWard(ward);
    auto sets = make<Sets>(&ward);
    auto engine = makeEngine(&ward, 10);
    ASSERT_EQ(engine->Start(nullptr, sets.get()), 1);
    ASSERT_TRUE(waitForEnd(engine.get()));
    // Kept to compare by identity: a start refused for its settings must leave this very run
    // object in place, not an equal new one.
    CalcRun* first = engine->Run();
    // Each pair breaks one setting and keeps the other valid. Zero steps are not among them, as
    // other tests start with 0.
    for (auto [capacity, steps] : {std::pair{0, 10}, std::pair{-3, 10}, std::pair{1, -1}}) {
        engine->capacity = capacity;
        engine->steps = steps;
        EXPECT_EQ(engine->Start(nullptr, sets.get()), 0);
        EXPECT_EQ(engine->GetErrorCode(), CoEngine::ErrorBadSetting);
        EXPECT_FALSE(engine->GetErrorText().isEmpty());
        EXPECT_EQ(engine->Run(), first);
        EXPECT_FALSE(engine->IsRunning());
    }
}

// Two staff, one day before the period (the item looks back one day), three days. Duty
// indexes: 0 blank, 1 day, 2 night, 3 course (never assigned).
TEST(EngineSetup, ForbiddenTableAfterTheRestrictPassesIsTheHandWorkedOne)
{
    FakeWard ward(CoDate(2024, 3, 29), 2, 3, 2);
    ward.duty(kDay, u"日勤", u"日")
        .duty(kNight, u"夜勤", u"夜")
        .duty(kCourse, u"研修", u"研", FakeWard::NotAssigned);
    ward.staff(10, u"山田").staff(11, u"佐藤");
    // Cells before the period allow only the duty they hold. Staff 11 therefore shows "1110" in
    // column 0, with just the course open, although the search may not assign it.
    ward.cell(ward.periodDay(-1), 10, kNight).cell(ward.periodDay(-1), 11, kCourse);
    ward.cell(ward.periodDay(0), 10, kNight, FakeWard::Fixed)
        .cell(ward.periodDay(2), 11, kCourse, FakeWard::Fixed);
    auto sets = make<Sets>(&ward);
    // At most one night a day, absolutely: row 0 must work the night of the first day, so row 1
    // may not, which leaves row 1 only the day duty there.
    sets->add(QStringLiteral("夜勤"))->add<toy::ToyHeadcount>(kNight, -1, 1)->looking(1, 0)->SetLevel(0);
    auto engine = makeEngine(&ward, 0);
    ASSERT_EQ(engine->Start(nullptr, sets.get()), 1);
    ASSERT_TRUE(waitForEnd(engine.get()));
    const CalcRun& run = *engine->Run();
    const CalcContext& ctx = run.Context();
    // One day looked back plus three period days, and none after, so period day d is column d + 1.
    ASSERT_EQ(ctx.ColumnCount, 4);
    ASSERT_EQ(ctx.PeriodFirstColumn, 1);
    ASSERT_EQ(ctx.DutyCount, 4);
    // forbidden[row][column] as a string of the four duty indexes, 1 = forbidden
    const char* expected[2][4] = {
        {"1101", "1101", "1001", "1001"},
        {"1110", "1011", "1001", "1110"},
    };
    // Row 1, column 1 counts as fixed although the ward didn't mark it: the night cap left it one
    // duty. Column 0 isn't fixed even though it also has one duty open, so callers must check
    // PeriodFirstColumn as well.
    const int fixed[2][4] = {{0, 1, 0, 0}, {0, 1, 0, 1}};
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 4; ++c) {
            std::string got;
            for (int d = 0; d < 4; ++d)
                got += run.IsForbidden(r, c, d) ? '1' : '0';
            EXPECT_EQ(got, expected[r][c]) << "row " << r << " column " << c;
            EXPECT_EQ(run.IsFixed(r, c), fixed[r][c] != 0) << "row " << r << " column " << c;
        }
    }
    // Duties holds indexes, so 1 is the day duty, whose id is 3.
    EXPECT_EQ(run.Initial().Duties[1][1], 1) << "the cell left one duty holds it";
}

// Fixed cells, days off the ward, actual duties and the days before never change, whatever
// Mutate draws; Apply leaves the same cells of a roster alone.
TEST(EngineSetup, MutateAndApplyLeaveFixedOffWardAndActualCellsAlone)
{
    FakeWard ward;
    smallWard(ward);
    ward.cell(ward.periodDay(1), 10, kNight, FakeWard::Fixed)
        .cell(ward.periodDay(2), 11, kDay, FakeWard::Actual)
        .away(12, ward.periodDay(3), ward.periodDay(5))
        .cell(ward.periodDay(-1), 10, kDay);
    auto sets = make<Sets>(&ward);
    // Level 1 keeps this condition from being absolute. Looking back two days puts columns before
    // the period into the table, so the loop below has such cells to check.
    sets->add(QStringLiteral("前日"))
        ->add<toy::ToyRowCap>(kNight, 3, toy::Mistake::None)
        ->looking(2, 3)
        ->SetLevel(1);
    auto engine = makeEngine(&ward, 0);
    ASSERT_EQ(engine->Start(nullptr, sets.get()), 1);
    ASSERT_TRUE(waitForEnd(engine.get()));
    auto* run = engine->run();
    const CalcContext& ctx = run->Context();
    CalcRoster record;
    record.Resize(ctx.StaffCount, ctx.ColumnCount);
    record.CopyFrom(run->Initial());
    // The rounds build on the same record without a reset, so changes pile up and a protected cell
    // altered in any round is caught. Initial() is the untouched reference.
    for (int i = 0; i < 3000; ++i) {
        run->Mutate(record, 3);
        for (int r = 0; r < ctx.StaffCount; ++r) {
            for (int c = 0; c < ctx.ColumnCount; ++c) {
                if (c < ctx.PeriodFirstColumn || run->IsFixed(r, c)) {
                    ASSERT_EQ(record.Duties[r][c], run->Initial().Duties[r][c]) << r << "," << c;
                } else if (record.Duties[r][c] != run->Initial().Duties[r][c]) {
                    ASSERT_FALSE(run->IsForbidden(r, c, record.Duties[r][c]));
                }
            }
        }
    }
    // Day 4 lies inside the absence from day 3 to day 5, so it counts as fixed. The run's own maps
    // are used because the engine's lookups answer -1 once the run has ended.
    EXPECT_TRUE(
        run->IsFixed(run->Maps().staffIndex(12), run->Maps().dateIndex(ward.GetDayDate(ward.periodDay(4)))));

    // A roster of the period with the same marks, filled with the course duty.
    CoItemPtr<CoRoster> roster(new CoRoster);
    roster->SetIsHeader(0);
    roster->SetStaffNum(3);
    roster->SetDateNum(14);
    const int staff[3] = {10, 11, 12};
    // The search never assigns the course, so a cell that still holds it after ApplyResult was
    // left alone.
    for (int r = 0; r < 3; ++r) {
        roster->SetRowStaff(r, DWORD(staff[r]));
        for (int d = 0; d < 14; ++d)
            roster->SetDuty(r, d, kCourse);
    }
    roster->SetDuty(0, 1, kNight);
    roster->SetFixed(0, 1, 1);
    // The actual duty is stored apart from the planned one: GetDuty still gives the course for
    // this cell, which is why the check below expects kCourse there.
    roster->SetActual(1, 2, kDay);
    for (int d = 3; d <= 5; ++d)
        roster->SetNonMember(2, d, 1);
    ASSERT_EQ(engine->ApplyResult(roster.get(), 0), 1);
    for (int r = 0; r < 3; ++r) {
        for (int d = 0; d < 14; ++d) {
            const bool kept = (r == 0 && d == 1) || (r == 1 && d == 2) || (r == 2 && d >= 3 && d <= 5);
            const int duty = roster->GetDuty(r, d);
            if (kept)
                EXPECT_EQ(duty, r == 0 ? kNight : kCourse) << r << "," << d;
            else
                EXPECT_TRUE(duty == kDay || duty == kNight) << r << "," << d << ": " << duty;
        }
    }
    EXPECT_EQ(engine->ApplyResult(roster.get(), 1), 0) << "one result index only without stored results";
}

TEST(EngineSetup, IndexMapsAnswerDuringTheRunOnly)
{
    FakeWard ward;
    smallWard(ward);
    auto sets = make<Sets>(&ward);
    // Absolute caps no roster keeps, so the run goes on until it is stopped.
    ToySet* caps = sets->add(QStringLiteral("上限"));
    // Blank and course are closed to the search, so each of the 14 days needs a day or a night
    // duty, while two of each cover only 4.
    caps->add<toy::ToyRowCap>(kDay, 2, toy::Mistake::None)->SetLevel(0);
    caps->add<toy::ToyRowCap>(kNight, 2, toy::Mistake::None)->SetLevel(0);
    auto engine = makeEngine(&ward, 1000000);
    EXPECT_EQ(engine->GetDutyIndex(kDay), -1) << "no run";
    ASSERT_EQ(engine->Start(nullptr, sets.get()), 1);
    struct Case
    {
        int id;
        int index;
    };
    // Ids 0 and 1 both mean the blank at index 0, and the unknown id 77 gives -1.
    for (Case c : {Case{1, 0}, Case{0, 0}, Case{kDay, 1}, Case{kNight, 2}, Case{kCourse, 3}, Case{77, -1}})
        EXPECT_EQ(engine->GetDutyIndex(c.id), c.index) << c.id;
    EXPECT_EQ(engine->GetStaffIndex(12), 2) << "the blank line has no row";
    EXPECT_EQ(engine->GetStaffIndex(99), -1);
    // No item here looks back, so the period's first day is column 0 and the day before has no
    // column at all.
    EXPECT_EQ(engine->GetDateIndex(ward.GetDayDate(ward.periodDay(0))), 0);
    EXPECT_EQ(engine->GetDateIndex(ward.GetDayDate(ward.periodDay(-1))), -1);
    // The maps must be closed by the time Stop returns, as the next line asks without waiting.
    EXPECT_EQ(engine->Stop(), 1);
    EXPECT_EQ(engine->GetDutyIndex(kDay), -1) << "the run has ended";
}

} // namespace

} // namespace enginesetuptest

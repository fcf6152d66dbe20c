// The mini run against the engine protocol: the order and thread of the hooks, the index maps,
// the tables setup builds, its failures, the cell pass, the defaults of the item base and the
// engine's bookkeeping of levels, fitness and marks.
#include "testing/MiniRun.h"
#include "core/interfaces/CoEngine.h"
#include "core/model/CoConditionSet.h"
#include "testing/FakeWard.h"
#include "testing/tests/ToyConditions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace miniruntest {

namespace {

using vtest::FakeWard;
using vtest::MiniRun;

// Duty ids differ from the indices the engine gives out: in smallWard ids 3, 4, 9 and 8 become 1,
// 2, 3 and 4. A test that mixed up an id and an index would therefore fail.
constexpr int kDay = 3, kNight = 4, kCourse = 9, kOld = 8;

// An item that logs every hook with the thread it ran on and does what a test asks in Restrict.
class Recorder : public CoConditionItem
{
  public:
    // The log is held by reference, so the test's vector must outlive the item, and several
    // recorders can share one vector to show their relative order. The constructing thread counts
    // as the main one.
    Recorder(CoScheduleInterface* owner, std::vector<std::string>& log, std::string name, int axis)
        : CoConditionItem(owner), m_log(log), m_tag(std::move(name)), m_axis(axis),
          m_main(std::this_thread::get_id())
    {
    }
    BOOL Clone(CoItem**) const override { return 0; }
    BOOL CopyFrom(const CoItem*) override { return 0; }

    BOOL SetEngine(CoEngine* engine) override
    {
        note("SetEngine");
        return CoConditionItem::SetEngine(engine);
    }
    // Not logged, so the expected hook lists say nothing about when or how often the axis is asked
    // for.
    int GetAxis() const override { return m_axis; }
    // The comma operator logs first and then yields the field, so a test can set the answer until
    // the engine asks.
    int GetDaysBefore() const override { return note("GetDaysBefore"), before; }
    int GetDaysAfter() const override { return note("GetDaysAfter"), after; }
    int GetExtraDaysAfter() const override { return note("GetExtraDaysAfter"), extra; }
    int GetWorkSize(int rows, int columns, int duties) const override
    {
        note("GetWorkSize " + std::to_string(rows) + "x" + std::to_string(columns) + "x" +
             std::to_string(duties));
        return scratch;
    }
    BOOL Prepare(CalcContext* ctx) override
    {
        note("Prepare");
        if (onPrepare)
            onPrepare(ctx);
        return 1;
    }
    BOOL Restrict(CalcContext* ctx) override
    {
        note("Restrict");
        // Without a callback the answer is 1, which lets setup go on; a callback that returns 0
        // makes start() end with Refused.
        return onRestrict ? onRestrict(ctx) : 1;
    }
    int Evaluate(CalcContext*, CalcWork* work) override
    {
        note("Evaluate");
        work->Score = 0;
        return 0;
    }
    int EvaluateChange(CalcContext*, CalcWork*) override
    {
        note("EvaluateChange");
        return 0;
    }

    // All zero, so a recorder asks for no columns outside the period and no scratch space unless a
    // test sets these before start().
    int before = 0, after = 0, extra = 0, scratch = 0;
    std::function<void(CalcContext*)> onPrepare;
    std::function<BOOL(CalcContext*)> onRestrict;

  private:
    // Const so that the const hooks can call it; it still appends, because m_log is a reference to
    // a vector outside the item.
    void note(const std::string& what) const
    {
        // The suffix appears only when the hook runs on another thread than the one that built the
        // item, so one string comparison checks both order and thread.
        m_log.push_back(m_tag + " " + what + (std::this_thread::get_id() == m_main ? "" : " (worker)"));
    }

    std::vector<std::string>& m_log;
    std::string m_tag;
    int m_axis;
    std::thread::id m_main;
};

// Forwarding keeps an lvalue argument an lvalue, which Recorder needs: its log parameter is a
// non-const reference to the test's own vector.
template <class T, class... Args> CoItemPtr<T> make(Args&&... args)
{
    return CoItemPtr<T>(new T(std::forward<Args>(args)...));
}

// Gives three staff rows and five duty indices: the blank duty 0, then day 1, night 2, course 3
// and old 4. Only day and night can be assigned. The blank line between staff 10 and 11 takes no
// row, so staff 10, 11 and 12 are rows 0, 1 and 2.
void smallWard(FakeWard& ward)
{
    ward.duty(kDay, u"日勤", u"日")
        .duty(kNight, u"夜勤", u"夜")
        .duty(kCourse, u"研修", u"研", FakeWard::NotAssigned);
    ward.duty(kOld, u"旧勤務", u"旧", FakeWard::NotInUse);
    ward.staff(10, u"山田").blankLine().staff(11, u"佐藤").staff(12, u"鈴木");
}

TEST(MiniRun, CallsTheHooksInTheEnginesOrderAndSetupOnTheCallersThread)
{
    FakeWard ward;
    smallWard(ward);
    // Declared before the recorders that refer to it, so it is destroyed after them.
    std::vector<std::string> log;
    auto rows = make<Recorder>(&ward, log, "rows", 1);
    auto days = make<Recorder>(&ward, log, "days", 0);
    auto unused = make<Recorder>(&ward, log, "unused", 0);
    // Axis 3 is neither columns (0) nor rows (1). Like the item not in use, this one gets
    // SetEngine and no later hook, and has no entry.
    auto odd = make<Recorder>(&ward, log, "odd", 3);
    unused->SetIsUse(0);
    // The first pass forbids something new, so a cell pass and a second pass follow.
    days->onRestrict = [](CalcContext* ctx) {
        // The guard makes the hook settle: the second pass finds the duty already forbidden,
        // leaves Changed alone, and the passes end. Duty 2 stays allowed in the cell, so it does
        // not run out of duties.
        if (!ctx->Forbidden[0][ctx->PeriodFirstColumn][1]) {
            ctx->Forbidden[0][ctx->PeriodFirstColumn][1] = 1;
            ctx->Changed = 1;
        }
        return BOOL(1);
    };
    MiniRun run(ward);
    run.add(rows.get()).add(days.get()).add(unused.get()).add(odd.get());
    ASSERT_EQ(run.start(), MiniRun::Started);
    // Only the evaluation is moved to the worker; start() has already run here, so the setup hooks
    // must be logged without the suffix.
    run.onWorker([&] {
        run.evaluate();
        run.change(0, run.context().PeriodFirstColumn, 2);
    });
    // SetEngine comes in the order of add(), but from GetDaysBefore on the day-column item goes
    // before the row item although it was added second. All look-back and look-ahead questions
    // come before the first GetWorkSize, since the column count passed there depends on them.
    const std::vector<std::string> expected = {
        "rows SetEngine",
        "days SetEngine",
        "unused SetEngine",
        "odd SetEngine",
        "days GetDaysBefore",
        "days GetDaysAfter",
        "days GetExtraDaysAfter",
        "rows GetDaysBefore",
        "rows GetDaysAfter",
        "rows GetExtraDaysAfter",
        "days GetWorkSize 3x14x5",
        "rows GetWorkSize 3x14x5",
        "days Prepare",
        "rows Prepare",
        "days Restrict",
        "rows Restrict",
        "days Restrict",
        "rows Restrict",
        "days Evaluate (worker)",
        "rows Evaluate (worker)",
        "days EvaluateChange (worker)",
        "rows EvaluateChange (worker)",
    };
    EXPECT_EQ(log, expected);
    ASSERT_EQ(run.entries().size(), 2u);
    EXPECT_EQ(run.entries()[0].axis, 0);
    EXPECT_EQ(run.entries()[1].axis, 1);
}

TEST(MiniRun, IndexMapsAnswerDuringTheRunAndRefuseOutsideIt)
{
    FakeWard ward;
    smallWard(ward);
    std::vector<std::string> log;
    auto item = make<Recorder>(&ward, log, "item", 0);
    // Two days of look-back put the first day of the period at column 2, and a day three before
    // the period has no column, hence -1.
    item->before = 2;
    std::vector<int> answers;
    const PackedDate firstOfPeriod = ward.GetDayDate(ward.periodDay(0));
    const PackedDate beforeLook = ward.GetDayDate(ward.periodDay(0) - 3);
    // The order of these fifteen questions must match the expected list below and the length of
    // the refused list.
    auto ask = [&](const CoEngine* engine) {
        return std::vector<int>{engine->GetDutyIndex(1),
                                engine->GetDutyIndex(0),
                                engine->GetDutyIndex(kDay),
                                engine->GetDutyIndex(kNight),
                                engine->GetDutyIndex(kCourse),
                                engine->GetDutyIndex(kOld),
                                engine->GetDutyIndex(77),
                                engine->GetStaffIndex(10),
                                engine->GetStaffIndex(11),
                                engine->GetStaffIndex(12),
                                engine->GetStaffIndex(0),
                                engine->GetStaffIndex(99),
                                engine->GetDateIndex(firstOfPeriod),
                                engine->GetDateIndex(beforeLook),
                                engine->GetDateIndex(0)};
    };
    // Asked inside Prepare, to show that the maps already answer while setup is still running.
    item->onPrepare = [&](CalcContext*) { answers = ask(item->GetEngine()); };
    MiniRun run(ward);
    run.add(item.get());
    const std::vector<int> refused(15, -1);
    EXPECT_EQ(ask(run.engine()), refused) << "before the run";
    ASSERT_EQ(run.start(), MiniRun::Started);
    // Blank duty and empty cell 0; assigned duties first; the blank line of the staff order has
    // no row; the look-back of two days starts the columns.
    EXPECT_EQ(answers, (std::vector<int>{0, 0, 1, 2, 3, 4, -1, 0, 1, 2, -1, -1, 2, -1, -1}));
    // finish() closes the maps but leaves the engine on the item, so the item can still ask it and
    // gets -1. The engine is taken away only when the run is destroyed.
    run.finish();
    EXPECT_EQ(ask(item->GetEngine()), refused) << "after the run";
}

TEST(MiniRun, SetupBuildsTheTablesFromTheWard)
{
    FakeWard ward; // 7 days before, 14 in the period, 7 after
    smallWard(ward);
    // Every cell of staff 12 within the columns must hold a duty, the days after included, because
    // an empty cell of a person scheduled by hand makes start() fail with FixedEmptyCell.
    ward.manual(12).cell(ward.periodDay(0), 12, kCourse);
    for (int d = 1; d < 14; ++d)
        ward.cell(ward.periodDay(d), 12, kNight);
    for (int d = 0; d < 7; ++d)
        ward.cell(ward.periodDay(d, 2), 12, kDay);
    ward.cell(ward.periodDay(-1), 10, kNight).cell(ward.periodDay(2), 10, kDay, FakeWard::Fixed);
    ward.cell(ward.periodDay(3), 10, kDay, FakeWard::Actual).cell(ward.periodDay(4), 10, kDay);
    // A duty is put on a day the person is away; the table below expects that cell to read empty
    // and be fixed.
    ward.away(11, ward.periodDay(12), ward.periodDay(13)).cell(ward.periodDay(12), 11, kDay);
    std::vector<std::string> log;
    auto item = make<Recorder>(&ward, log, "item", 0);
    // Only 7 days exist before the period, so the look-back is cut to 7. The 1 day after and 3
    // extra days do not add up: the columns are 7 + 14 + 3 = 24.
    item->before = 10; // more than the previous period holds
    item->after = 1;
    item->extra = 3;
    item->scratch = 24;
    MiniRun run(ward);
    run.add(item.get());
    ASSERT_EQ(run.start(), MiniRun::Started);
    const CalcContext& ctx = run.context();
    EXPECT_EQ(ctx.PeriodFirstColumn, 7);
    EXPECT_EQ(ctx.PeriodLastColumn, 20);
    EXPECT_EQ(ctx.ColumnCount, 24);
    EXPECT_EQ(ctx.LastColumn, 23);
    EXPECT_EQ(ctx.FirstDay, 0);
    EXPECT_EQ(ctx.StaffCount, 3);
    EXPECT_EQ(ctx.DutyCount, 5);
    EXPECT_EQ(ctx.WantMarks, 1);
    EXPECT_EQ(run.assignableCount(), 2);
    EXPECT_EQ(run.work(item.get()).ScratchSize, 24);

    // Column of the first period day, here 7; p - 1 is the day before the period and p + 14 the
    // first day after it.
    const int p = ctx.PeriodFirstColumn;
    struct CellCase
    {
        const char* what;
        int row, column, duty, fixed;
        std::vector<int> allowed;
    };
    // Outside the period a cell allows just what it holds, even the blank duty. A free cell in the
    // period allows the assignable duties 1 and 2 but not blank. A fixed cell allows its own duty
    // alone, even course, index 3, which is not assignable.
    const CellCase cells[] = {
        {"day before, with a duty", 0, p - 1, 2, 0, {2}},
        {"day before, empty", 1, p - 1, 0, 0, {0}},
        {"free and empty", 0, p, 0, 0, {1, 2}},
        {"planned duty", 0, p + 4, 1, 0, {1, 2}},
        {"fixed duty", 0, p + 2, 1, 1, {1}},
        {"actual duty", 0, p + 3, 1, 1, {1}},
        {"away: reads empty", 1, p + 12, 0, 1, {0}},
        {"scheduled by hand", 2, p, 3, 1, {3}},
        {"scheduled by hand, days after", 2, p + 14, 1, 1, {1}},
    };
    for (const CellCase& c : cells) {
        EXPECT_EQ(run.duty(c.row, c.column), c.duty) << c.what;
        EXPECT_EQ(ctx.Fixed[c.row][c.column], c.fixed) << c.what;
        std::vector<int> allowed;
        for (int d = 0; d < ctx.DutyCount; ++d) {
            if (!run.forbidden(c.row, c.column, d))
                allowed.push_back(d);
        }
        EXPECT_EQ(allowed, c.allowed) << c.what;
    }
}

struct FailureCase
{
    // Also becomes the name of the generated test, so it must be unique and made of letters,
    // digits or underscores.
    const char* what;
    std::function<void(FakeWard&)> build;
    // Null in the cases that fail before or without a hook; the recorder then lets setup go on.
    std::function<BOOL(CalcContext*)> restrict;
    MiniRun::StartResult result;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
    // raw bytes.
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.what; }
};

const FailureCase kFailures[] = {
    {"CellWithUnknownDuty", [](FakeWard& w) { w.cell(w.periodDay(5), 11, 77); }, nullptr,
     MiniRun::UnknownDuty},
    {"UnknownDutyBeforeThePeriod", [](FakeWard& w) { w.cell(w.periodDay(-1), 11, 77); }, nullptr,
     MiniRun::UnknownDuty},
    {"EmptyCellOfAPersonScheduledByHand", [](FakeWard& w) { w.manual(11); }, nullptr,
     MiniRun::FixedEmptyCell},
    {"EmptyFixedCellInTheDaysAfter", [](FakeWard& w) { w.cell(w.periodDay(2, 2), 11, 1, FakeWard::Fixed); },
     nullptr, MiniRun::FixedEmptyCell},
    {"EmptyCellsOfAwayDaysAreFine", [](FakeWard& w) { w.manual(11).away(11, 0, w.GetDayCount() - 1); },
     nullptr, MiniRun::Started},
    {"RestrictLeavesACellWithoutDuty", nullptr,
     [](CalcContext* ctx) {
         // Starts at 1 because blank is already forbidden in a free period cell. Forbidding the
         // rest leaves row 1 nothing on the fourth day, which the cell pass reports as NoDutyLeft.
         for (int d = 1; d < ctx->DutyCount; ++d)
             ctx->Forbidden[1][ctx->PeriodFirstColumn + 3][d] = 1;
         ctx->Changed = 1;
         return BOOL(1);
     },
     MiniRun::NoDutyLeft},
    {"RestrictRefuses", nullptr, [](CalcContext*) { return BOOL(0); }, MiniRun::Refused},
};

class SetupFailureTest : public testing::TestWithParam<FailureCase>
{
};

TEST_P(SetupFailureTest, StopsWithItsReason)
{
    const FailureCase& c = GetParam();
    FakeWard ward;
    smallWard(ward);
    if (c.build)
        c.build(ward);
    std::vector<std::string> log;
    auto item = make<Recorder>(&ward, log, "item", 0);
    // Seven days on both sides bring the cells outside the period into the columns; with no
    // look-back or look-ahead, the cases that place a bad cell there would not be noticed.
    item->before = 7;
    item->after = 7;
    item->onRestrict = c.restrict;
    MiniRun run(ward);
    run.add(item.get());
    EXPECT_EQ(run.start(), c.result);
    // An item is named only when its own Restrict refused; for the other failures, and for
    // success, the answer is null.
    EXPECT_EQ(run.refusedBy(), c.result == MiniRun::Refused ? item.get() : nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, SetupFailureTest, testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(MiniRun, WithoutAssignableDutiesEveryFreeCellFails)
{
    FakeWard ward;
    // The one duty is not assignable and blank is not allowed in a free cell, so the cells have no
    // choice from the start. No item is added: the check does not depend on one.
    ward.duty(kCourse, u"研修", u"研", FakeWard::NotAssigned).staff(10, u"山田");
    MiniRun run(ward);
    EXPECT_EQ(run.start(), MiniRun::NoDutyLeft);
}

TEST(MiniRun, ACellLeftWithOneDutyBecomesFixedWithIt)
{
    FakeWard ward;
    smallWard(ward);
    std::vector<std::string> log;
    auto item = make<Recorder>(&ward, log, "item", 0);
    int passes = 0;
    // -1 tells a second pass that never ran from one that saw the cell unfixed, which would store
    // 0.
    int seenFixed = -1;
    item->onRestrict = [&](CalcContext* ctx) {
        const int c = ctx->PeriodFirstColumn + 1;
        if (++passes == 1) {
            // Of the two assignable duties this leaves only night, index 2, in row 2. The cell was
            // empty, so the duty read from it afterwards was put there by the cell pass.
            ctx->Forbidden[2][c][1] = 1;
            ctx->Changed = 1;
        } else {
            seenFixed = ctx->Fixed[2][c];
        }
        return BOOL(1);
    };
    MiniRun run(ward);
    run.add(item.get());
    ASSERT_EQ(run.start(), MiniRun::Started);
    const int c = run.context().PeriodFirstColumn + 1;
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(seenFixed, 1) << "the second pass sees the cell the first made fixed";
    EXPECT_EQ(run.duty(2, c), 2);
    EXPECT_EQ(run.context().Fixed[2][c], 1);
    // The next day still has both duties open, so it must stay free.
    EXPECT_EQ(run.context().Fixed[2][c + 1], 0);
}

// A set whose items head-count the day duty, one a day.
class HeadcountSet : public CoConditionSet
{
  public:
    explicit HeadcountSet(CoScheduleInterface* owner) : CoConditionSet(owner, QStringLiteral("見本")) {}
    BOOL Clone(CoItem**) const override { return 0; }
    BOOL CopyFrom(const CoItem*) override { return 0; }

  protected:
    // At least one person a day; a maximum of -1 switches the upper bound off, as ToyHeadcount
    // tests it only when it is 0 or more.
    CoConditionItem* MakeItem() override { return new toy::ToyHeadcount(m_owner, kDay, 1, -1); }
};

TEST(MiniRun, TakesTheItemsOfASetThatAreInUse)
{
    FakeWard ward;
    smallWard(ward);
    auto set = make<HeadcountSet>(&ward);
    CoItem* items[3] = {};
    for (CoItem*& item : items)
        ASSERT_TRUE(set->AddNew(&item));
    // The middle item is switched off, so the second entry must be items[2], not items[1]. It
    // still gets the engine, as the loop below checks.
    items[1]->SetIsUse(0);
    {
        // The inner block destroys the run before the last check, which expects the set to have
        // lost its engine by then.
        MiniRun run(ward);
        run.add(set.get());
        ASSERT_EQ(run.start(), MiniRun::Started);
        ASSERT_EQ(run.entries().size(), 2u);
        EXPECT_EQ(run.entries()[0].item, items[0]);
        EXPECT_EQ(run.entries()[1].item, items[2]);
        for (CoItem* item : items)
            EXPECT_EQ(static_cast<CoConditionItem*>(item)->GetEngine(), run.engine())
                << "every item has the engine";
        // Two items in use, each short by one person on each of 14 empty days, at weight 100 for
        // level 0: 2800.
        EXPECT_EQ(run.evaluate(), 2 * 100 * 14);
    }
    EXPECT_EQ(set->GetEngine(), nullptr) << "the run takes its engine back at its end";
}

// An item with nothing of its own: the defaults of the base.
class Bare : public CoConditionItem
{
  public:
    explicit Bare(CoScheduleInterface* owner) : CoConditionItem(owner) {}
    BOOL Clone(CoItem**) const override { return 0; }
    BOOL CopyFrom(const CoItem*) override { return 0; }
};

TEST(MiniRun, TheBaseDefaultsTakePartWithoutEffect)
{
    FakeWard ward;
    smallWard(ward);
    // One planned duty gives the base hooks a roster that is not entirely empty.
    ward.cell(ward.periodDay(1), 10, kDay);
    auto item = make<Bare>(&ward);
    EXPECT_EQ(item->GetDaysBefore(), 0);
    EXPECT_EQ(item->GetDaysAfter(), 0);
    EXPECT_EQ(item->GetExtraDaysAfter(), 0);
    EXPECT_EQ(item->GetWorkSize(3, 14, 5), 0);
    EXPECT_EQ(item->EvaluateReserved(nullptr, nullptr), 0);
    EXPECT_EQ(item->FinishReserved(nullptr), 1);
    MiniRun run(ward);
    run.add(item.get());
    ASSERT_EQ(run.start(), MiniRun::Started);
    // The base answers axis 1, so an item that does not override GetAxis is treated as a row item.
    EXPECT_EQ(run.entry(item.get()).axis, 1);
    EXPECT_EQ(run.work(item.get()).ScratchSize, 0);
    EXPECT_EQ(run.context().ColumnCount, 14);
    const CalcContext& ctx = run.context();
    // Compares each cell and duty with the table as it stood before any Restrict, to show that the
    // default Restrict forbids nothing.
    for (int r = 0; r < ctx.StaffCount; ++r)
        for (int c = 0; c < ctx.ColumnCount; ++c)
            for (int d = 0; d < ctx.DutyCount; ++d)
                ASSERT_EQ(run.forbidden(r, c, d), run.baseForbidden(r, c, d));
    EXPECT_EQ(run.evaluate(), 0);
    EXPECT_EQ(run.change(0, 0, 2), 0);
    EXPECT_EQ(run.entry(item.get()).lastAnswer, 0);
}

// Two people over two days, both empty: a head count of one day duty a day is short by one on
// each day.
class Bookkeeping : public testing::Test
{
  protected:
    Bookkeeping() : ward(CoDate(2024, 4, 1), 0, 2, 0)
    {
        ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜").staff(10, u"山田").staff(11, u"佐藤");
    }
    // The fixture's list owns the item and the caller gets a plain pointer. The run is local to
    // the test body, so it ends while the items still live.
    CoConditionItem* headcount(int level, BOOL hint = 0)
    {
        auto* item = new toy::ToyHeadcount(&ward, kDay, 1, -1);
        item->SetLevel(level);
        item->SetIsHint(hint);
        items.emplace_back(item);
        return item;
    }
    // Declared before the items because they point to it as their owner: members are destroyed in
    // reverse order, so the ward goes last.
    FakeWard ward;
    std::vector<CoItemPtr<CoConditionItem>> items;
};

TEST_F(Bookkeeping, LevelsWeighTheFitnessAndTheMarks)
{
    MiniRun run(ward);
    run.add(headcount(0)).add(headcount(1)).add(headcount(2));
    ASSERT_EQ(run.start(), MiniRun::Started);
    // Levels 0, 1 and 2 weigh 100, 10 and 1, so one missing person costs 111, and two days make
    // 222. levelTotal is unweighted: 2 for level 0.
    EXPECT_EQ(run.evaluate(), 222);
    EXPECT_EQ(run.levelTotal(0), 2);
    EXPECT_EQ(run.columnMarks()[1][0], 111);
    EXPECT_EQ(run.totalMarks()[1][1], 111);
    // Day duty for row 0 on the first day meets the minimum there: 222 falls to 111 and the marks
    // of column 0 go, those of column 1 stay.
    EXPECT_EQ(run.change(0, 0, 1), 111);
    EXPECT_EQ(run.columnMarks()[1][0], 0);
    EXPECT_EQ(run.columnMarks()[1][1], 111);
    // A head count works on columns, so its marks go to the column sums and the row sums stay 0.
    EXPECT_EQ(run.rowMarks()[1][1], 0);
}

TEST_F(Bookkeeping, AHintScoresNothingButStillMarks)
{
    MiniRun run(ward);
    CoConditionItem* hint = headcount(0, 1);
    run.add(hint);
    ASSERT_EQ(run.start(), MiniRun::Started);
    EXPECT_EQ(run.evaluate(), 0);
    EXPECT_EQ(run.score(hint), 0);
    // The toy item zeroes only its score for a hint; its penalty of 1 is still marked, weighted
    // 100 for level 0.
    EXPECT_EQ(run.columnMarks()[0][0], 100);
    run.change(0, 0, 1);
    EXPECT_EQ(run.score(hint), 0);
    EXPECT_EQ(run.columnMarks()[0][0], 0);
    EXPECT_EQ(run.columnMarks()[0][1], 100);
}

TEST_F(Bookkeeping, OtherColumnsAreAddedAndTakenAwayByTheirDeltas)
{
    auto* cap = new toy::ToyTotalCap(&ward, kDay, 1, toy::Mistake::None);
    cap->SetLevel(1);
    items.emplace_back(cap);
    MiniRun run(ward);
    run.add(cap);
    ASSERT_EQ(run.start(), MiniRun::Started);
    // Must come before the changes, which update the counts and marks that the full evaluation
    // leaves behind. The roster is empty, so the total starts at 0.
    run.evaluate();
    run.change(0, 0, 1);
    EXPECT_EQ(run.entry(cap).lastAnswer, CALC_CHANGED);
    EXPECT_EQ(run.columnMarks()[0][0], 0) << "one day duty is within the cap";
    // The total goes from 1 to 2, over the cap of 1. Column 1 is the changed one; column 0 turns
    // on too and is reported by a delta of 1. Level 1 weighs 10, so both day duties are marked 10.
    run.change(1, 1, 1);
    EXPECT_EQ(run.entry(cap).lastAnswer, CALC_CHANGED_MORE);
    EXPECT_EQ(run.columnMarks()[0][0], 10) << "added through its delta";
    EXPECT_EQ(run.columnMarks()[1][1], 10);
    // Night replaces day, the total is back at 1, and column 0 is reported with a delta of -1.
    run.change(1, 1, 2);
    EXPECT_EQ(run.entry(cap).lastAnswer, CALC_CHANGED_MORE);
    EXPECT_EQ(run.columnMarks()[0][0], 0) << "taken away through its delta";
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ(run.work(cap).ColumnDelta[c], 0) << "the engine zeroes the deltas it applied";
}

// An item that writes, at each evaluation, the marks, hit flags and deltas of the lines (rows or
// columns) it is told, whatever the roster, and answers as told.
class ScriptedLines : public CoConditionItem
{
  public:
    struct Line
    {
        // A row when the axis is 1, otherwise a column.
        int line;
        std::vector<int> marks; // one per cell of the line
        int hit;
        // Read only with the answer CALC_CHANGED_MORE: 1 adds the line's marks to the sums, -1
        // takes them away.
        int delta = 0;
    };
    struct Step
    {
        const char* what;
        int answer;
        std::vector<Line> lines;
        std::vector<std::vector<int>> sums; // the engine's weighted sums per line after the step
    };

    ScriptedLines(CoScheduleInterface* owner, int axis) : CoConditionItem(owner), m_axis(axis) {}
    BOOL Clone(CoItem**) const override { return 0; }
    BOOL CopyFrom(const CoItem*) override { return 0; }
    int GetAxis() const override { return m_axis; }
    int Evaluate(CalcContext*, CalcWork* work) override { return apply(work); }
    int EvaluateChange(CalcContext*, CalcWork* work) override { return apply(work); }
    // Must be set before each evaluate() or change(), since apply() follows it unchecked. Null is
    // fine during start(), which calls neither. It points into the test's own array.
    const Step* step = nullptr;

  private:
    int apply(CalcWork* work) const
    {
        // Lines the step does not list keep what earlier steps wrote, as a real item's work record
        // would.
        for (const Line& l : step->lines) {
            for (size_t i = 0; i < l.marks.size(); ++i)
                (m_axis == 1 ? work->Marks[l.line][i] : work->Marks[i][l.line]) = l.marks[i];
            (m_axis == 1 ? work->RowHit : work->ColumnHit)[l.line] = l.hit;
            (m_axis == 1 ? work->RowDelta : work->ColumnDelta)[l.line] = l.delta;
        }
        return step->answer;
    }
    int m_axis;
};

// The parameter is the axis, so the same script checks the row sums and the column sums.
class LineBookkeeping : public Bookkeeping, public testing::WithParamInterface<int>
{
};

// Changes are made to line 0; line 1 changes only through deltas.
TEST_P(LineBookkeeping, AChangeMovesTheSumsByWhatItsAnswerSaysChanged)
{
    const int axis = GetParam();
    const ScriptedLines::Step steps[] = {
        {"full evaluation: a line hit, a line not", 0, {{0, {1, 2}, 1}, {1, {5, 5}, 0}}, {{10, 20}, {0, 0}}},
        {"new marks of the changed line", CALC_CHANGED, {{0, {3, 0}, 1}}, {{30, 0}, {0, 0}}},
        {"not concerned", CALC_UNCHANGED, {}, {{30, 0}, {0, 0}}},
        {"the changed line no longer hit", CALC_CHANGED, {{0, {3, 0}, 0}}, {{0, 0}, {0, 0}}},
        {"hit again with other marks", CALC_CHANGED, {{0, {4, 4}, 1}}, {{40, 40}, {0, 0}}},
        {"another line added by its delta", CALC_CHANGED_MORE, {{1, {5, 6}, 1, 1}}, {{40, 40}, {50, 60}}},
        // Whatever the item wrote since: what was added goes.
        {"another line taken away by its delta", CALC_CHANGED_MORE, {{1, {9, 9}, 0, -1}}, {{40, 40}, {0, 0}}},
        {"no deltas read with answer 1",
         CALC_CHANGED,
         {{0, {4, 4}, 1}, {1, {7, 7}, 1, 1}},
         {{40, 40}, {0, 0}}},
    };
    auto* item = new ScriptedLines(&ward, axis);
    item->SetLevel(1);
    items.emplace_back(item);
    MiniRun run(ward);
    run.add(item);
    ASSERT_EQ(run.start(), MiniRun::Started);
    for (size_t s = 0; s < std::size(steps); ++s) {
        // Set before the engine calls the item. The duty alternates between 2 and 1 from step to
        // step, so each change really alters the cell.
        item->step = &steps[s];
        if (s == 0)
            run.evaluate();
        else
            run.change(0, 0, 1 + int(s % 2));
        for (int line = 0; line < 2; ++line) {
            for (int i = 0; i < 2; ++i) {
                // Marks are indexed by row, then column, so for the column axis the line is the
                // second index.
                const int sum = axis == 1 ? run.rowMarks()[line][i] : run.columnMarks()[i][line];
                EXPECT_EQ(sum, steps[s].sums[size_t(line)][size_t(i)]) << steps[s].what << ", line " << line;
                // With a single item on one axis, the total over both axes must equal that axis's
                // sum.
                const int total = axis == 1 ? run.totalMarks()[line][i] : run.totalMarks()[i][line];
                EXPECT_EQ(total, sum) << steps[s].what << ", line " << line;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Axes, LineBookkeeping, testing::Values(0, 1),
                         [](const auto& info) { return info.param == 1 ? "Rows" : "Columns"; });

} // namespace

} // namespace miniruntest

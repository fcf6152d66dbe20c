// The routines condition items share inside their hooks, the engine's work areas and the index
// maps behind an engine.
#include "core/model/CalcHelpers.h"
#include "core/model/CalcIndexMaps.h"
#include "core/model/CalcWorkArea.h"
#include "core/model/IntMatrix.h"

#include <gtest/gtest.h>

#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace calchelperstest {

namespace {

// Flattens the table row by row, so one comparison covers both the values and the size.
std::vector<int> cells(const IntMatrix& m)
{
    std::vector<int> out;
    for (int r = 0; r < m.RowCount; ++r)
        out.insert(out.end(), m.Rows[r], m.Rows[r] + m.ColumnCount);
    return out;
}

TEST(IntMatrix, ResizeFillAndFree)
{
    IntMatrix m;
    EXPECT_EQ(m.Rows, nullptr);
    EXPECT_EQ(m.RowCount, 0);
    EXPECT_EQ(m.ColumnCount, 0);
    m.Resize(2, 3);
    EXPECT_EQ(cells(m), (std::vector<int>{0, 0, 0, 0, 0, 0}));
    // The order matters for the cell both fills share: row 1 becomes 7 7 7, then column 0
    // overwrites its first cell with 4.
    m.FillRow(1, 7);
    m.FillColumn(0, 4);
    m.Set(0, 2, 9);
    EXPECT_EQ(cells(m), (std::vector<int>{4, 0, 9, 4, 7, 7}));
    m.Resize(2, 3);
    EXPECT_EQ(cells(m), (std::vector<int>(6, 0))) << "the same size again is all zeros";
    // A table of no rows still holds a row array, so Free has something to delete here, while the
    // second Free below finds null and must do nothing.
    m.Resize(0, 0);
    EXPECT_NE(m.Rows, nullptr) << "an empty row array";
    m.Free();
    EXPECT_EQ(m.Rows, nullptr);
    m.Free();
    EXPECT_EQ(m.Rows, nullptr);
}

TEST(IntMatrix, FreeFunctionsWorkOnTheRowsTheyAreGiven)
{
    IntMatrix m;
    // The free functions leave RowCount at 0, so the row count has to be passed again when
    // freeing. The destructor alone would see 0 rows and release only the row array, not the
    // block.
    AllocIntMatrix(m, 3, 2);
    ASSERT_NE(m.Rows, nullptr);
    m.Rows[2][1] = 5;
    EXPECT_EQ(m.Rows[0][0], 0);
    FreeIntMatrix(m, 3);
    EXPECT_EQ(m.Rows, nullptr);
    FreeIntMatrix(m, 3);
    EXPECT_EQ(m.Rows, nullptr);
}

// The engine walks a column of a table by the row length from its first row.
TEST(IntMatrix, RowsFollowOneAnotherInOneBlock)
{
    // The 2x0 table has no cells: its row pointers must all be equal, and the loops over cells do
    // not run.
    for (const auto& [rows, columns] : std::vector<std::pair<int, int>>{{1, 1}, {3, 2}, {60, 42}, {2, 0}}) {
        IntMatrix m;
        m.Resize(rows, columns);
        for (int r = 0; r < rows; ++r)
            EXPECT_EQ(m.Rows[r], m.Rows[0] + r * columns) << rows << "x" << columns << " row " << r;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                m.Rows[r][c] = r * 100 + c;
        // Reads each cell through the first row only. In the 3x2 table, row 2 column 1 lies at 1 +
        // 2 * 2 = 5 and must hold 201.
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r < rows; ++r)
                ASSERT_EQ(m.Rows[0][c + r * columns], r * 100 + c);
    }
}

TEST(FindIndex, FirstMatchOrMinusOne)
{
    EXPECT_EQ(FindIndex({}, 3), -1);
    EXPECT_EQ(FindIndex({5, 3, 3}, 3), 1);
    EXPECT_EQ(FindIndex({5, 3}, 5), 0);
    EXPECT_EQ(FindIndex({5, 3}, 4), -1);
}

// One cell with four duty indices; the item lists 1 and 3.
class ForbiddenCell : public testing::Test
{
  protected:
    // Links the fixture's own arrays so that Forbidden[0][0] leads to the four duty values. The
    // context only borrows them, and a test may alter them through set after a table has been
    // made.
    ForbiddenCell()
    {
        rows[0] = columns;
        columns[0] = forbidden;
        ctx.StaffCount = 1;
        ctx.ColumnCount = 1;
        ctx.DutyCount = 4;
        ctx.Forbidden = rows;
    }
    void set(std::vector<int> values) { std::copy(values.begin(), values.end(), forbidden); }
    std::vector<int> state() const { return {forbidden, forbidden + 4}; }

    int forbidden[4] = {};
    int* columns[1];
    int** rows[1];
    const int flags[4] = {0, 1, 0, 1};
    CalcContext ctx;
};

TEST_F(ForbiddenCell, AnyTellsWhatIsForbiddenOrAllowed)
{
    // The expected answer is 1 when at least one duty index matches both states: its value is
    // nonzero exactly if forbiddenState is 1, and its flag equals listedState. With values 0 1 0 1
    // and states 0 and 0, index 0 is unlisted and allowed, so the answer is 1. The value 5 shows
    // that any nonzero value counts as forbidden.
    struct Case
    {
        std::vector<int> forbidden;
        int forbiddenState, listedState, any;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, 0, 1, 1}, {{0, 1, 0, 1}, 0, 1, 0}, {{0, 1, 0, 1}, 0, 0, 1}, {{1, 0, 1, 0}, 0, 0, 0},
        {{1, 1, 1, 1}, 0, 1, 0}, {{1, 1, 1, 1}, 0, 0, 0}, {{1, 1, 1, 1}, 1, 1, 1}, {{0, 0, 0, 0}, 1, 0, 0},
        {{0, 0, 0, 5}, 1, 1, 1}, {{0, 0, 0, 5}, 1, 0, 0},
    };
    ForbiddenTable table(&ctx);
    for (const Case& c : cases) {
        set(c.forbidden);
        EXPECT_EQ(table.Any(0, 0, flags, c.forbiddenState, c.listedState), c.any)
            << testing::PrintToString(c.forbidden) << " " << c.forbiddenState << c.listedState;
    }
    // The same table object must follow the context's new count: these values and states gave 1
    // with four duties and must give 0 with none.
    ctx.DutyCount = 0;
    set({0, 0, 0, 0});
    EXPECT_EQ(table.Any(0, 0, flags, 0, 1), 0);
}

TEST_F(ForbiddenCell, ForbiddingSetsChangedOnlyForSomethingNew)
{
    struct Case
    {
        bool listed;
        std::vector<int> before, after;
        int changed;
    };
    // A value that is already nonzero is kept, not set to 1: in the last case 2 stays, only index
    // 2 turns from 0 to 1, and that one new entry sets Changed.
    const Case cases[] = {
        {true, {0, 0, 0, 0}, {0, 1, 0, 1}, 1},  {true, {0, 1, 0, 1}, {0, 1, 0, 1}, 0},
        {true, {0, 1, 0, 0}, {0, 1, 0, 1}, 1},  {false, {0, 0, 0, 0}, {1, 0, 1, 0}, 1},
        {false, {1, 0, 1, 1}, {1, 0, 1, 1}, 0}, {false, {2, 0, 0, 0}, {2, 0, 1, 0}, 1},
    };
    for (const Case& c : cases) {
        set(c.before);
        // Cleared for each case, since a 1 left by an earlier case would hide a missing or wrong
        // change.
        ctx.Changed = 0;
        ForbiddenTable table(&ctx);
        c.listed ? table.ForbidListed(0, 0, flags) : table.ForbidUnlisted(0, 0, flags);
        EXPECT_EQ(state(), c.after) << testing::PrintToString(c.before);
        EXPECT_EQ(ctx.Changed, c.changed) << testing::PrintToString(c.before);
    }
    // With every index listed there is nothing unlisted to forbid, so neither the values nor
    // Changed may move.
    const int all[4] = {1, 1, 1, 1};
    set({0, 0, 0, 0});
    ctx.Changed = 0;
    ForbiddenTable(&ctx).ForbidUnlisted(0, 0, all);
    EXPECT_EQ(state(), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(ctx.Changed, 0);
}

TEST(CalcWorkArea, ResetZeroesEverythingButTheSizes)
{
    CalcWorkArea area(2, 3, 5, 1);
    CalcWork& w = *area.get();
    EXPECT_EQ(w.RowSize, 2);
    EXPECT_EQ(w.ColumnSize, 3);
    EXPECT_EQ(w.ScratchSize, 5);
    w.Marks[1][2] = 4;
    w.RowHit[1] = w.ColumnHit[2] = w.RowDelta[0] = w.ColumnDelta[1] = 1;
    w.RowPenalty[0] = w.ColumnPenalty[2] = w.RowState[1] = w.ColumnState[0] = 3;
    w.PenaltySum = w.Score = w.RawTotal = 8;
    w.Scratch[4] = 9;
    // Runs before reset, which would zero the deltas as well; RowHit keeping its 1 shows that the
    // hits are left alone.
    area.clearDeltas();
    EXPECT_EQ(w.RowDelta[0], 0);
    EXPECT_EQ(w.ColumnDelta[1], 0);
    EXPECT_EQ(w.RowHit[1], 1);
    area.reset();
    EXPECT_EQ(w.Marks[1][2], 0);
    for (int* v : {&w.RowHit[1], &w.ColumnHit[2], &w.RowPenalty[0], &w.ColumnPenalty[2], &w.RowState[1],
                   &w.ColumnState[0], &w.PenaltySum, &w.Score, &w.RawTotal})
        EXPECT_EQ(*v, 0);
    EXPECT_EQ(w.Scratch[4], 0);
    EXPECT_EQ(w.RowSize, 2);
    EXPECT_EQ(w.ScratchSize, 5);
    EXPECT_EQ(CalcWorkArea(1, 1, 0, 1).work().Scratch, nullptr);
}

TEST(CalcIndexMaps, AnswerOnlyDuringARun)
{
    CalcIndexMaps maps;
    // Puts the same eleven questions before, during and after a run, so the answers can be
    // compared as one list.
    const auto ask = [&] {
        return std::vector<int>{maps.dutyIndex(1),  maps.dutyIndex(0),         maps.dutyIndex(7),
                                maps.dutyIndex(5),  maps.dutyIndex(9),         maps.staffIndex(20),
                                maps.staffIndex(0), maps.staffIndex(21),       maps.dateIndex(0x07E80401),
                                maps.dateIndex(0),  maps.dateIndex(0x07E80501)};
    };
    const std::vector<int> refused(11, -1);
    EXPECT_EQ(ask(), refused);
    maps.begin({0, 7, 5}, {21, 20}, {0x07E80331, 0x07E80401});
    // An answer is the position in the list given to begin: duty 7 is at 1 and staff 20 at 1. Duty
    // 1 is not in the list yet answers 0, as duty 0 does, while the unknown duty 9, staff 0 and
    // date 0 give -1.
    EXPECT_EQ(ask(), (std::vector<int>{0, 0, 1, 2, -1, 1, -1, 0, 1, -1, -1}));
    maps.end();
    EXPECT_EQ(ask(), refused);
}

} // namespace

} // namespace calchelperstest

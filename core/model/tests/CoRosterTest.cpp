/*
 * Exercises a roster whose grid of staff rows and day columns has to agree with two counts and a
 * header-only flag, whatever order they are set in. A shared check fills the grid, probes its
 * edges and measures the stored bytes, and many tests end with it. Other tests cover the rules for
 * planned, actual and fixed values, lookup by staff and date, and storage in text and binary form.
 * For damaged input, a valid roster is stored to a tree, single leaves are replaced, and the tree
 * is loaded into a fresh roster. The blank duty 1 reads back as 0, so test values avoid it unless
 * the blank itself is meant.
 */
#include "core/model/CoRoster.h"
#include "RoundTrip.h"
#include "core/model/CoDate.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace corostertest {

namespace {

constexpr const char16_t* kElement = u"Schedule";

// The default begin date puts the leap day of 2024 inside a grid of 30 days. The modified flag is
// cleared last because the setters before it may set it, and tests expect to start from an
// unmodified roster.
CoItemPtr<CoRoster> makeGrid(int staff, int days, PackedDate begin = CoDate(2024, 2, 15).Pack())
{
    CoItemPtr<CoRoster> roster(new CoRoster);
    roster->SetBeginDate(begin);
    roster->SetIsHeader(0);
    roster->SetDateNum(days);
    roster->SetStaffNum(staff);
    roster->SetModified(0);
    return roster;
}

// Every cell inside the counts can be set and read; nothing outside can; the store writes
// exactly the counts' worth of bytes.
void expectGridMatchesCounts(CoRoster& roster)
{
    const int rows = roster.GetStaffNum();
    const int columns = roster.GetDateNum();
    if (roster.GetIsHeader()) {
        // A header-only roster refuses even cell (0, 0), whatever its counts say.
        EXPECT_EQ(roster.SetDuty(0, 0, 7), 0);
        EXPECT_EQ(roster.GetRowStaff(0), 0u);
    } else {
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                // The value differs from cell to cell: in a grid of 3 by 30, cell (2, 29) gets 100
                // + 60 + 29 = 189. Two cells sharing storage would show up as a wrong value in a
                // later check. The actual duties are overwritten for good, so a test that still
                // needs its own must read them before calling this.
                ASSERT_EQ(roster.SetActual(r, c, 100 + r * columns + c), 1) << r << "," << c;
                ASSERT_EQ(roster.GetActual(r, c), 100 + r * columns + c);
            }
        }
    }
    // The first index past the end is tried on both axes, and then -1, since a signed index has to
    // be checked at both ends.
    EXPECT_EQ(roster.SetDuty(rows, 0, 7), 0);
    EXPECT_EQ(roster.SetDuty(0, columns, 7), 0);
    EXPECT_EQ(roster.SetDuty(-1, 0, 7), 0);
    EXPECT_EQ(roster.SetDuty(0, -1, 7), 0);

    CoArchiveNode root;
    vtest::storeTree(roster, root);
    const CoArchiveNode* data = root.FindChild(u"ScheduleData", DID_BYTES, 1);
    if (roster.GetIsHeader()) {
        // Header-only means that the leaf is missing altogether, which is different from a grid
        // without rows, where it exists with zero bytes.
        EXPECT_EQ(data, nullptr);
    } else {
        ASSERT_NE(data, nullptr);
        // A row is one staff value followed by three values a day, at 4 bytes each. For 2 rows and
        // 3 days that is 2 * (1 + 9) * 4 = 80 bytes.
        EXPECT_EQ(data->Data.size(), size_t(rows) * (1 + 3 * size_t(columns)) * 4);
    }
}

TEST(CoRoster, NewRosterIsHeaderOnlyAndAnswersNothing)
{
    CoItemPtr<CoRoster> roster(new CoRoster);
    EXPECT_EQ(roster->GetType(), COT_ROSTER);
    EXPECT_EQ(roster->GetIsHeader(), 1);
    EXPECT_EQ(roster->HasData(), 0);
    EXPECT_EQ(roster->GetIsTemp(), 1);
    // Begin date and counts are accepted without a grid. The lookups below must fail because the
    // grid is missing and not because the counts are zero.
    roster->SetBeginDate(CoDate(2024, 4, 1).Pack());
    roster->SetDateNum(30);
    roster->SetStaffNum(3);
    roster->SetModified(0);

    EXPECT_EQ(roster->RowOfStaff(0), -1);
    EXPECT_EQ(roster->ColumnOfDate(CoDate(2024, 4, 1).Pack()), -1);
    EXPECT_EQ(roster->GetRowStaff(0), 0u);
    EXPECT_EQ(roster->SetRowStaff(0, 5), 0);
    EXPECT_EQ(roster->SetDuty(0, 0, 5), 0);
    EXPECT_EQ(roster->SetActual(0, 0, 5), 0);
    EXPECT_EQ(roster->SetFixed(0, 0, 1), 0);
    EXPECT_EQ(roster->SetNonMember(0, 0, 1), 0);
    EXPECT_EQ(roster->SetDutyOf(0, CoDate(2024, 4, 1).Pack(), 5), 0);
    EXPECT_EQ(roster->GetDutyOf(0, CoDate(2024, 4, 1).Pack()), 0);
    // Removing a row is refused as well, so the count of 3 stays as it was.
    EXPECT_EQ(roster->RemoveRow(0), 0);
    EXPECT_EQ(roster->GetStaffNum(), 3);
    EXPECT_EQ(roster->IsModified(), 0);
}

TEST(CoRoster, ClearingHeaderThenCountsMakesBlankRows)
{
    auto roster = makeGrid(3, 30);
    EXPECT_EQ(roster->HasData(), 1);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(roster->GetRowStaff(r), 0u);
        for (int c = 0; c < 30; ++c) {
            EXPECT_EQ(roster->GetDuty(r, c), 0);
            EXPECT_EQ(roster->GetActual(r, c), 0);
            EXPECT_EQ(roster->GetFixed(r, c), 0);
            EXPECT_EQ(roster->GetNonMember(r, c), 0);
        }
    }
    expectGridMatchesCounts(*roster);
}

// The grid is checked after each step and not just at the end, so a wrong size in between cannot
// be hidden by a later setter.
TEST(CoRoster, AnySetterOrderKeepsTheGridAtTheCounts)
{
    enum Op { Header, Staff, Days };
    struct Step
    {
        Op op;
        int value;
    };
    // The third sequence passes through one row with no days before growing again, and the fourth
    // clears a flag that is already clear.
    const std::vector<std::vector<Step>> sequences = {
        // Counts set while header-only, then the grid switched on.
        {{Staff, 4}, {Days, 5}, {Header, 0}},
        {{Header, 0}, {Days, 5}, {Staff, 4}, {Header, 1}, {Days, 7}, {Staff, 2}, {Header, 0}},
        {{Header, 0}, {Staff, 3}, {Days, 2}, {Staff, 1}, {Days, 0}, {Staff, 2}, {Days, 3}},
        {{Header, 0}, {Staff, 2}, {Header, 0}, {Days, 4}, {Header, 1}, {Header, 0}},
        // Counts out of bounds are refused and change nothing.
        {{Header, 0},
         {Staff, 2},
         {Days, 3},
         {Staff, -1},
         {Days, -5},
         {Days, CoRoster::kMaxDateNum + 1},
         {Staff, CoRoster::kMaxStaffNum + 1}},
    };
    for (size_t s = 0; s < sequences.size(); ++s) {
        SCOPED_TRACE(s);
        CoItemPtr<CoRoster> roster(new CoRoster);
        for (const Step& step : sequences[s]) {
            // Taken before the setter runs, because a refused count must leave both counts as they
            // were, not only the one it was meant for.
            const int before[] = {roster->GetIsHeader(), roster->GetStaffNum(), roster->GetDateNum()};
            const BOOL result = step.op == Header  ? roster->SetIsHeader(step.value)
                                : step.op == Staff ? roster->SetStaffNum(step.value)
                                                   : roster->SetDateNum(step.value);
            // For a Header step this falls through to the day limit, which does no harm: the
            // condition below excludes Header before looking at the limit.
            const int limit = step.op == Staff ? CoRoster::kMaxStaffNum : CoRoster::kMaxDateNum;
            if (step.op != Header && (step.value < 0 || step.value > limit)) {
                EXPECT_EQ(result, 0);
                EXPECT_EQ(roster->GetStaffNum(), before[1]);
                EXPECT_EQ(roster->GetDateNum(), before[2]);
            } else {
                EXPECT_EQ(result, 1);
            }
            // The check leaves nonzero actual duties behind, so the next step resizes a filled
            // grid and not a blank one.
            expectGridMatchesCounts(*roster);
        }
    }
}

TEST(CoRoster, RandomSizingKeepsCellsInsideTheCountsAndEmptiesNewOnes)
{
    // The fixed seed gives the same steps on each run, so a failing step number can be reproduced.
    std::mt19937 random(20240401);
    CoItemPtr<CoRoster> roster(new CoRoster);
    // The grid as it must be; out of reach while header-only, and sized again when the flag is
    // cleared.
    std::vector<std::vector<int>> expected;
    // While the roster is header-only the model is left untouched, so cells must outlive that
    // state. With 4 rows, going header-only, setting 2 and then 4 staff and clearing the flag has
    // to bring back all 4 rows as they were. In grid mode the same two count changes would empty
    // the last two rows.
    const auto fit = [&] {
        if (roster->GetIsHeader())
            return;
        // Sizes are read back from the roster instead of being taken from the random value, so a
        // refused -1 leaves the model alone too.
        expected.resize(size_t(roster->GetStaffNum()));
        for (auto& row : expected)
            row.resize(size_t(roster->GetDateNum()), 0);
    };
    // The sign tests come first because a negative index converted to size_t becomes huge, and the
    // row test has to pass before expected[r] is touched.
    const auto inside = [&](int r, int c) {
        return !roster->GetIsHeader() && r >= 0 && c >= 0 && size_t(r) < expected.size() &&
               size_t(c) < expected[r].size();
    };
    for (int step = 0; step < 400; ++step) {
        // Yields -1 to 6, so refused counts and zero come up along with ordinary sizes. The flag
        // gets set for 4, 5 and 6.
        const int value = int(random() % 8) - 1;
        switch (random() % 4) {
        case 0:
            roster->SetIsHeader(value > 3);
            break;
        case 1:
            roster->SetStaffNum(value);
            break;
        case 2:
            roster->SetDateNum(value);
            break;
        default: {
            const int r = int(random() % 8) - 1, c = int(random() % 8) - 1;
            const bool reachable = inside(r, c);
            // Adding 2 keeps the value clear of 0 and of the blank duty 1, which would read back
            // as 0. Step 0 writes 2.
            ASSERT_EQ(roster->SetDuty(r, c, step + 2), reachable ? 1 : 0);
            if (reachable)
                expected[r][c] = step + 2;
            // Continues the outer loop, not the switch, so a cell write skips the full comparison.
            // A misplaced write is found after the next sizing step.
            continue;
        }
        }
        fit();
        ASSERT_EQ(roster->HasData(), roster->GetIsHeader() ? 0 : 1);
        // The range goes past the largest possible count of 6 on one side and below zero on the
        // other, so cells just outside the grid are read as well and must give 0.
        for (int r = -1; r <= 8; ++r) {
            for (int c = -1; c <= 8; ++c)
                ASSERT_EQ(roster->GetDuty(r, c), inside(r, c) ? expected[r][c] : 0) << "step " << step;
        }
    }
}

TEST(CoRoster, DutyFixedAndActualRules)
{
    auto roster = makeGrid(1, 2);
    // The blank duty is kept as 0, so setting it on an empty cell changes nothing.
    EXPECT_EQ(roster->SetDuty(0, 0, 1), 1);
    EXPECT_EQ(roster->GetDuty(0, 0), 0);
    EXPECT_EQ(roster->IsModified(), 0);

    ASSERT_EQ(roster->SetDuty(0, 0, 5), 1);
    ASSERT_EQ(roster->SetFixed(0, 0, 1), 1);
    EXPECT_EQ(roster->GetFixed(0, 0), 1);
    EXPECT_EQ(roster->IsModified(), 1);
    // Both 0 and the blank duty 1 count as clearing. The duty and the flag are set anew in each
    // pass because the previous pass removed them.
    for (int clearing : {0, 1}) {
        roster->SetDuty(0, 0, 5);
        roster->SetFixed(0, 0, 1);
        roster->SetModified(0);
        EXPECT_EQ(roster->SetDuty(0, 0, clearing), 1);
        EXPECT_EQ(roster->GetDuty(0, 0), 0);
        EXPECT_EQ(roster->GetFixed(0, 0), 0) << "clearing with " << clearing;
        EXPECT_EQ(roster->IsModified(), 1);
    }

    // Without a planned duty the flag is not kept, but the attempt still marks the roster.
    roster->SetModified(0);
    // The return value says that the cell exists, not that the flag was kept, so a caller has to
    // read it back to know.
    EXPECT_EQ(roster->SetFixed(0, 1, 1), 1);
    EXPECT_EQ(roster->GetFixed(0, 1), 0);
    EXPECT_EQ(roster->IsModified(), 1);
    roster->SetModified(0);
    // Clearing a flag that is not set changes nothing and, unlike the refused attempt to set it,
    // does not mark the roster.
    EXPECT_EQ(roster->SetFixed(0, 1, 0), 1);
    EXPECT_EQ(roster->IsModified(), 0);

    // The actual duty keeps the blank as 0 and leaves the fixed flag alone.
    roster->SetDuty(0, 1, 9);
    roster->SetFixed(0, 1, 1);
    EXPECT_EQ(roster->SetActual(0, 1, 4), 1);
    // Clearing the actual duty must not touch the planned 9, and the fixed flag depends on the
    // planned duty alone.
    EXPECT_EQ(roster->SetActual(0, 1, 1), 1);
    EXPECT_EQ(roster->GetActual(0, 1), 0);
    EXPECT_EQ(roster->GetFixed(0, 1), 1);
}

TEST(CoRoster, NonMemberIsKeptInMemoryOnly)
{
    auto roster = makeGrid(2, 2);
    roster->SetDuty(1, 1, 7);
    EXPECT_EQ(roster->SetNonMember(1, 1, 1), 1);
    EXPECT_EQ(roster->GetNonMember(1, 1), 1);
    EXPECT_EQ(roster->IsModified(), 1) << "from the duty";
    roster->SetModified(0);
    // Cleared and tried again on another cell, since the duty set earlier would otherwise hide
    // whether SetNonMember marks the roster.
    roster->SetNonMember(0, 0, 1);
    EXPECT_EQ(roster->IsModified(), 0);

    CoItem* raw = nullptr;
    // Clone copies the in-memory flag while the store drops it, so a clone and a stored copy of
    // the same roster are not interchangeable.
    ASSERT_EQ(roster->Clone(&raw), 1);
    CoItemPtr<CoRoster> clone(static_cast<CoRoster*>(raw));
    EXPECT_EQ(clone->GetNonMember(1, 1), 1);
    EXPECT_EQ(clone->GetDuty(1, 1), 7);

    // The flag was cleared above and SetNonMember does not set it, so it is set by hand before the
    // store.
    roster->MarkModified();
    auto loaded = vtest::roundTrip(*roster, new CoRoster, kElement, ARF_TEXT);
    EXPECT_EQ(loaded->GetDuty(1, 1), 7);
    EXPECT_EQ(loaded->GetNonMember(1, 1), 0);
    EXPECT_EQ(loaded->GetNonMember(0, 0), 0);
}

TEST(CoRoster, ColumnOfDateWalksTheDays)
{
    // With 30 days from 15 February 2024, the leap day is column 29 - 15 = 14, 1 March is column
    // 15, and 15 March is column 29, the last one. The packed 30 February is pulled back to the
    // 29th and so lands in column 14 too.
    auto roster = makeGrid(1, 30, CoDate(2024, 2, 15).Pack());
    const struct
    {
        PackedDate date;
        int column;
    } cases[] = {
        {CoDate(2024, 2, 15).Pack(), 0},
        {CoDate(2024, 2, 29).Pack(), 14},
        {CoDate(2024, 3, 1).Pack(), 15},
        {CoDate(2024, 3, 15).Pack(), 29},
        {CoDate(2024, 3, 16).Pack(), -1},
        {CoDate(2024, 2, 14).Pack(), -1},
        {0, -1},
        {(2024 << 16) | (2 << 8) | 30, 14}, // brought into its month first
    };
    for (const auto& c : cases)
        EXPECT_EQ(roster->ColumnOfDate(c.date), c.column) << std::hex << c.date;

    // Without a begin date no date has a column. Date 0 equals the begin date here, so a plain
    // difference of the two would wrongly give column 0.
    roster->SetBeginDate(0);
    EXPECT_EQ(roster->ColumnOfDate(0), -1);
}

TEST(CoRoster, RowsByStaffAndTheirRemoval)
{
    // Row 1 is left without staff and 101 is entered twice. Looking up staff 0 therefore finds the
    // first free row, and a duplicate gives its lowest row.
    auto roster = makeGrid(4, 3, CoDate(2024, 5, 1).Pack());
    roster->SetRowStaff(0, 101);
    roster->SetRowStaff(2, 102);
    roster->SetRowStaff(3, 101);
    EXPECT_EQ(roster->RowOfStaff(0), 1);
    EXPECT_EQ(roster->RowOfStaff(101), 0);
    EXPECT_EQ(roster->RowOfStaff(102), 2);
    EXPECT_EQ(roster->RowOfStaff(999), -1);

    const PackedDate may2 = CoDate(2024, 5, 2).Pack();
    EXPECT_EQ(roster->SetDutyOf(102, may2, 8), 1);
    EXPECT_EQ(roster->GetDuty(2, 1), 8);
    EXPECT_EQ(roster->SetFixedOf(102, may2, 1), 1);
    EXPECT_EQ(roster->GetFixedOf(102, may2), 1);
    EXPECT_EQ(roster->SetActualOf(102, may2, 9), 1);
    EXPECT_EQ(roster->GetActualOf(102, may2), 9);
    EXPECT_EQ(roster->SetDutyOf(999, may2, 8), 0);
    // The grid covers 1 to 3 May, so 4 May would be column 3, one past the end. Unknown staff and
    // dates outside the grid are refused, and no row or column is added for them.
    EXPECT_EQ(roster->SetDutyOf(102, CoDate(2024, 5, 4).Pack(), 8), 0);

    roster->SetModified(0);
    // The rows behind the removed one move up with their cells: 102 goes from row 2 to row 1 and
    // keeps its duty 8. The second 101 moves from row 3 to row 2 and is now the one found.
    EXPECT_EQ(roster->RemoveRow(0), 1);
    EXPECT_EQ(roster->GetStaffNum(), 3);
    // RemoveRow leaves the modified flag alone, so the flag cannot be used to notice a removal.
    EXPECT_EQ(roster->IsModified(), 0);
    EXPECT_EQ(roster->RowOfStaff(102), 1);
    EXPECT_EQ(roster->GetDuty(1, 1), 8);
    EXPECT_EQ(roster->RowOfStaff(101), 2);
    // Row 3 was valid before the removal and now lies just past the count of 3.
    EXPECT_EQ(roster->RemoveRow(3), 0);
    expectGridMatchesCounts(*roster);
}

// The parameter is the archive form, so the tests below run once for text and once for binary.
class RosterForm : public testing::TestWithParam<int>
{
};

TEST_P(RosterForm, EveryValueRoundTrips)
{
    auto roster = makeGrid(3, 31, CoDate(2024, 1, 1).Pack());
    roster->SetSection(105);
    roster->SetRange(28);
    // Japanese text, angle brackets and an ampersand would damage the text form if they were not
    // encoded and escaped.
    roster->SetMemo(QStringLiteral("一時保存 <メモ> & 1"));
    roster->SetFileName(QStringLiteral("Temp_202401.xml"));
    roster->SetIsTemp(0);
    roster->SetRowStaff(0, 101);
    roster->SetRowStaff(2, 0x7FFFFFFF);
    roster->SetDuty(0, 0, 5);
    roster->SetFixed(0, 0, 1);
    roster->SetActual(0, 0, 6);
    // The last cell of the grid with a negative value: it shows both a row or column cut short and
    // a lost sign.
    roster->SetDuty(2, 30, -3);
    // Four different bytes, so a changed byte order would give another number. The row has no
    // staff, and its cells must be kept all the same.
    roster->SetActual(1, 15, 0x12345678);

    auto loaded = vtest::roundTrip(*roster, new CoRoster, kElement, GetParam());
    EXPECT_EQ(loaded->GetSection(), 105u);
    EXPECT_EQ(loaded->GetBeginDate(), CoDate(2024, 1, 1).Pack());
    EXPECT_EQ(loaded->GetRange(), 28);
    EXPECT_EQ(loaded->GetDateNum(), 31);
    EXPECT_EQ(loaded->GetStaffNum(), 3);
    EXPECT_EQ(loaded->GetMemo(), QStringLiteral("一時保存 <メモ> & 1"));
    EXPECT_EQ(loaded->GetFileName(), QStringLiteral("Temp_202401.xml"));
    EXPECT_EQ(loaded->GetIsTemp(), 0);
    EXPECT_EQ(loaded->GetIsHeader(), 0);
    EXPECT_EQ(loaded->IsModified(), 0);
    EXPECT_EQ(loaded->IsLoaded(), 1);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(loaded->GetRowStaff(r), roster->GetRowStaff(r));
        for (int c = 0; c < 31; ++c) {
            EXPECT_EQ(loaded->GetDuty(r, c), roster->GetDuty(r, c));
            EXPECT_EQ(loaded->GetActual(r, c), roster->GetActual(r, c));
            EXPECT_EQ(loaded->GetFixed(r, c), roster->GetFixed(r, c));
        }
    }
    EXPECT_EQ(loaded->GetDuty(2, 30), -3);
    EXPECT_EQ(loaded->GetActual(1, 15), 0x12345678);
}

TEST_P(RosterForm, HeaderOnlyRosterRoundTripsWithoutGrid)
{
    CoItemPtr<CoRoster> roster(new CoRoster);
    roster->SetDateNum(30);
    roster->SetStaffNum(12);
    roster->SetMemo(QStringLiteral("見出し"));
    auto loaded = vtest::roundTrip(*roster, new CoRoster, kElement, GetParam());
    EXPECT_EQ(loaded->GetIsHeader(), 1);
    EXPECT_EQ(loaded->GetDateNum(), 30);
    EXPECT_EQ(loaded->GetStaffNum(), 12);
    EXPECT_EQ(loaded->GetMemo(), QStringLiteral("見出し"));
    // A blank grid made from the 12 stored rows would answer 0 here, so -1 shows that loading did
    // not create one.
    EXPECT_EQ(loaded->RowOfStaff(0), -1);
    EXPECT_EQ(loaded->GetDuty(0, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Forms, RosterForm, testing::Values(ARF_TEXT, ARF_BINARY),
                         [](const auto& info) { return info.param == ARF_TEXT ? "Text" : "Binary"; });

// Fixes the byte layout that stored files depend on. Values are 4 bytes with the lowest byte
// first, so staff 0x01020304 appears as 04030201 and -2 as FEFFFFFF. A day is planned, actual,
// fixed, which puts 5, 6 and 1 right after the first staff value and the -2 in the middle of the
// last day.
TEST(CoRoster, ScheduleDataLayout)
{
    auto roster = makeGrid(2, 3);
    roster->SetRowStaff(0, 0x65);
    roster->SetDuty(0, 0, 5);
    roster->SetActual(0, 0, 6);
    roster->SetFixed(0, 0, 1);
    roster->SetRowStaff(1, 0x01020304);
    roster->SetActual(1, 2, -2);
    roster->MarkModified();
    const QString text = vtest::storedText(*roster, kElement);
    const QString expected = QStringLiteral("<ScheduleData DataID=\"-4\" ItemID=\"1\">"
                                            "65000000"
                                            "050000000600000001000000"
                                            "000000000000000000000000"
                                            "000000000000000000000000"
                                            "04030201"
                                            "000000000000000000000000"
                                            "000000000000000000000000"
                                            "00000000FEFFFFFF00000000"
                                            "</ScheduleData>");
    EXPECT_TRUE(text.contains(expected)) << text;
}

// Both counts are checked on their own, before a size is worked out from them. 0x40000000 times
// itself is 0 in 32-bit arithmetic, so a check on the product alone would accept it. The last case
// shows that a negative count is refused for a header-only roster too, where no grid would be
// built.
TEST(CoRoster, CountsOutOfBoundsMakeTheFileCorrupt)
{
    const struct
    {
        std::int32_t staffNum;
        std::int32_t dateNum;
        std::int32_t isHeader;
    } cases[] = {
        {-1, 5, 0},
        {3, -1, 0},
        {CoRoster::kMaxStaffNum + 1, 1, 0},
        {1, CoRoster::kMaxDateNum + 1, 0},
        {INT_MAX, INT_MAX, 0},
        {0x40000000, 0x40000000, 0},
        {INT_MIN, 2, 0},
        {-7, 30, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.staffNum << " x " << c.dateNum << " header " << c.isHeader);
        auto source = makeGrid(2, 3);
        source->SetDuty(1, 2, 5);
        CoArchiveNode root;
        // The counts are replaced in the stored tree because the setters would refuse such values.
        vtest::storeTree(*source, root);
        vtest::setIntLeaf(root, u"StaffNum", c.staffNum);
        vtest::setIntLeaf(root, u"DateNum", c.dateNum);
        vtest::setIntLeaf(root, u"IsHeader", c.isHeader);

        CoItemPtr<CoRoster> loaded(new CoRoster);
        EXPECT_EQ(vtest::loadTree(*loaded, root), 0);
        // A failed load leaves neither a grid nor counts behind, so the roster cannot claim rows
        // that it does not have.
        EXPECT_EQ(loaded->HasData(), 0);
        EXPECT_EQ(loaded->GetStaffNum(), 0);
        EXPECT_EQ(loaded->GetDateNum(), 0);
        EXPECT_EQ(loaded->GetDuty(1, 2), 0);
        EXPECT_EQ(loaded->RowOfStaff(0), -1);
    }
}

// The counts decide the size of the grid, and the bytes only fill it. Of the 9 bytes in the third
// case, the first 8 give staff 0x65 and duty 5, and the single byte left over is dropped, so the
// actual duty stays 0. Of the 1000 bytes in the last case, the grid of 2 by 3 takes 80.
TEST(CoRoster, ShortOrLongScheduleDataFillsWhatItHolds)
{
    const struct
    {
        std::vector<std::uint8_t> bytes;
        DWORD staff0;
        int duty00;
        int actual00;
        DWORD staff1;
    } cases[] = {
        {{}, 0, 0, 0, 0},
        {{0x65, 0, 0}, 0, 0, 0, 0}, // not even one whole value
        {{0x65, 0, 0, 0, 5, 0, 0, 0, 6}, 0x65, 5, 0, 0},
        {std::vector<std::uint8_t>(1000, 0x01), 0x01010101, 0x01010101, 0x01010101, 0x01010101},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        auto source = makeGrid(2, 3);
        CoArchiveNode root;
        vtest::storeTree(*source, root);
        vtest::setLeaf(root, u"ScheduleData", DID_BYTES, c.bytes.data(), c.bytes.size());
        CoItemPtr<CoRoster> loaded(new CoRoster);
        EXPECT_EQ(vtest::loadTree(*loaded, root), 1);
        EXPECT_EQ(loaded->GetRowStaff(0), c.staff0);
        EXPECT_EQ(loaded->GetDuty(0, 0), c.duty00);
        EXPECT_EQ(loaded->GetActual(0, 0), c.actual00);
        EXPECT_EQ(loaded->GetRowStaff(1), c.staff1);
        // Storing the loaded roster again must give the size set by the counts, not the length of
        // the bytes it was read from.
        expectGridMatchesCounts(*loaded);
    }

    // A roster stored header-only and read as a grid has no leaf at all.
    CoItemPtr<CoRoster> header(new CoRoster);
    header->SetStaffNum(2);
    header->SetDateNum(3);
    CoArchiveNode root;
    vtest::storeTree(*header, root);
    // Only the flag is changed, so the tree asks for a grid of 2 by 3 without holding any cells.
    // The load has to succeed with a blank grid.
    vtest::setIntLeaf(root, u"IsHeader", 0);
    CoItemPtr<CoRoster> loaded(new CoRoster);
    EXPECT_EQ(vtest::loadTree(*loaded, root), 1);
    EXPECT_EQ(loaded->HasData(), 1);
    EXPECT_EQ(loaded->GetDuty(1, 2), 0);
    expectGridMatchesCounts(*loaded);
}

} // namespace

} // namespace corostertest

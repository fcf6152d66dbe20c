// The grid's messages: results, state and the reports its parent hears, in order.
#include "core/controls/tests/GridFixture.h"

#include "core/model/CoItemList.h"
#include "core/model/CoModuleCollection.h"
#include "platform/graphics/SysColors.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace gridprotocoltest {

using namespace gridtest;

namespace {

// A collection that refuses every change of its rows, as a list of another collection's objects
// or a collection that makes its objects by kind does.
class LockedSet : public CoGroupSet
{
  public:
    using CoGroupSet::CoGroupSet;
    BOOL AddNew(CoItem** out) override
    {
        // Clears the caller's pointer before the lock is looked at, so a refused call leaves null
        // behind and not a stale address.
        if (out)
            *out = nullptr;
        return locked ? 0 : CoGroupSet::AddNew(out);
    }
    // Answers 0 without reaching the base class while locked, so the rows stay as they were and
    // the grid has only the return value to go by.
    BOOL Remove(int index) override { return locked ? 0 : CoGroupSet::Remove(index); }
    BOOL Move(int from, int to) override { return locked ? 0 : CoGroupSet::Move(from, to); }
    // Open by default, because the test has to fill the set through AddNew before it locks it.
    bool locked = false;

  protected:
    // Protected, so outside code can neither delete a set nor put one on the stack; the test holds
    // it through a CoItemPtr.
    ~LockedSet() override = default;
};

// Reads the ids in collection order, so one comparison checks which objects are there and also
// where they stand. An object that was just added and has no id yet shows up as 0.
std::vector<int> itemIds(const CoCollection& c)
{
    std::vector<int> ids;
    for (int i = 0; i < c.GetCount(); ++i)
        ids.push_back(c.GetItem(i)->GetID());
    return ids;
}

} // namespace

TEST_F(GridTest, ColumnsKeepWhatTheyAreGivenAndTheWidthTheirKindNeeds)
{
    makeGrid();
    EXPECT_EQ(send(GRM_SETCOLUMNCOUNT, 3), 1);
    EXPECT_EQ(send(GRM_GETCOLUMNCOUNT), 3);
    // The local hides the fixture's function of the same name, which is why the call has to be
    // qualified.
    const int textHeight = GridTest::textHeight();
    ASSERT_GT(textHeight, 8);
    // The grid measures the header itself, so the expected widths below follow the font in use.
    // The lower bound of 20 makes sure that a column of width 10 really is narrower than its
    // header.
    const int header = int(send(GRM_GETTEXTWIDTH, 0, reinterpret_cast<LPARAM>(u"見出し")));
    ASSERT_GT(header, 20);

    CoGridColumn fresh;
    // A width that no column is expected to have, so the 60 checked below must have been written
    // by the grid and not left over in the record.
    fresh.Width = -1;
    ASSERT_EQ(send(GRM_GETCOLUMN, 2, reinterpret_cast<LPARAM>(&fresh)), 1);
    EXPECT_EQ(fresh.Flags, 0u);
    EXPECT_EQ(fresh.Text, nullptr);
    EXPECT_EQ(fresh.Width, 60);
    EXPECT_EQ(fresh.GetValue, nullptr);
    EXPECT_EQ(fresh.Id, 0);

    struct Case
    {
        const char* what;
        DWORD flags;
        int width;
        int widthAfter;
    };
    const int image = vtest::FakeWard::kStateBitmapSize;
    // All cases go to column 1 one after the other, so their order matters: the 90 expected for
    // the widths 0 and -5 is the one the first case stored. With a text height of 12, a check
    // column becomes 24 wide and a duty column 14; with a header text of 40, a text column given
    // 10 grows to 48.
    const Case cases[] = {
        {"a text column takes its width", GRCF_TEXT | GRCF_SIZABLE, 90, 90},
        {"width 0 keeps the width", GRCF_TEXT, 0, 90},
        {"a negative width keeps it too", GRCF_NUMBER | GRCF_RIGHT, -5, 90},
        {"a check column is two text heights wide", GRCF_CHECK, 90, 2 * textHeight},
        {"an in-use column too", GRCF_ISUSE, 0, 2 * textHeight},
        {"a mark column too", GRCF_MARK, 300, 2 * textHeight},
        {"a duty column is a text height and two", GRCF_DUTY, 300, textHeight + 2},
        {"an image column is a picture wide", GRCF_IMAGE, 300, image},
        {"an owner-drawn column takes its width", GRCF_OWNERDRAW, 61, 61},
        {"a column narrower than its header grows to it and room either side", GRCF_TEXT, 10, header + 8},
        {"an owner-drawn one too", GRCF_OWNERDRAW, 10, header + 8},
        {"unless the parent draws the header", GRCF_TEXT | GRCF_HDROWNERDRAW, 10, 10},
    };
    for (const Case& c : cases) {
        // The same text, callback and id go in each time; only flags and width vary. They must
        // come back unchanged even where the grid replaces the width.
        CoGridColumn in{c.flags, u"見出し", c.width, idOf, 9};
        ASSERT_EQ(send(GRM_SETCOLUMN, 1, reinterpret_cast<LPARAM>(&in)), 1) << c.what;
        CoGridColumn out;
        send(GRM_GETCOLUMN, 1, reinterpret_cast<LPARAM>(&out));
        EXPECT_EQ(out.Flags, c.flags) << c.what;
        EXPECT_EQ(out.Width, c.widthAfter) << c.what;
        EXPECT_EQ(out.Text, in.Text) << c.what;
        EXPECT_EQ(out.GetValue, &idOf) << c.what;
        EXPECT_EQ(out.Id, 9) << c.what;
    }

    // Indexes outside the columns and null records change nothing.
    CoGridColumn any{GRCF_MARK, nullptr, 10, nullptr, 0};
    // With three columns, 3 is the first index past the end, and -1 turns into a huge unsigned
    // value in the WPARAM.
    for (const int bad : {-1, 3}) {
        EXPECT_EQ(send(GRM_SETCOLUMN, WPARAM(bad), reinterpret_cast<LPARAM>(&any)), 0) << bad;
        EXPECT_EQ(send(GRM_GETCOLUMN, WPARAM(bad), reinterpret_cast<LPARAM>(&any)), 0) << bad;
    }
    // Index 0 is valid here, so the refusal can only come from the null record.
    EXPECT_EQ(send(GRM_SETCOLUMN, 0, 0), 0);
    EXPECT_EQ(send(GRM_GETCOLUMN, 0, 0), 0);
    EXPECT_EQ(send(GRM_SETCOLUMNCOUNT, 0), 1);
    EXPECT_EQ(send(GRM_GETCOLUMNCOUNT), 0);
}

TEST_F(GridTest, CurrentRowChangesAskTheParentFirst)
{
    makeItemGrid({u"一", u"二", u"三"});
    // The action is a function and not a plain message, because some steps must change the
    // parent's answers before they send.
    struct Step
    {
        const char* what;
        std::function<LRESULT()> act;
        LRESULT result;
        int currentAfter;
        Log parent;
    };
    // The steps share one grid, and each starts from the current row the one before left behind.
    // In the parent's log, "-1 #-" stands for no row and no item; otherwise the row index is
    // followed by the item's id.
    const Step steps[] = {
        {"a row with reports",
         [&] { return send(GRM_SETCURROW, 2, 1); },
         1,
         2,
         {"selchanging -1 #-", "selchanged 2 #103"}},
        {"the same row again is no change", [&] { return send(GRM_SETCURROW, 2, 1); }, 1, 2, {}},
        {"the parent refuses to leave the row",
         [&] {
             // This refusal stays in force for the next step too. There the change to row 0
             // succeeds, which shows that without reports the parent is not even asked.
             answers[GRN_SELCHANGING] = 0;
             return send(GRM_SETCURROW, 0, 1);
         },
         0,
         2,
         {"selchanging 2 #103"}},
        {"without reports nothing is asked", [&] { return send(GRM_SETCURROW, 0, 0); }, 1, 0, {}},
        {"a row outside the rows means none",
         [&] {
             // Lifts the refusal again. Row 3 is the first index past three rows, so the current
             // row becomes -1; the step after it asks for -7, which also means none and is
             // therefore no change and no report.
             answers.clear();
             return send(GRM_SETCURROW, 3, 1);
         },
         1,
         -1,
         {"selchanging 0 #101", "selchanged -1 #-"}},
        {"a negative row means none too", [&] { return send(GRM_SETCURROW, WPARAM(-7), 1); }, 1, -1, {}},
    };
    for (const Step& s : steps) {
        log.clear();
        // The action runs inside this check, so it has to stay ahead of the checks on the current
        // row and the log.
        EXPECT_EQ(s.act(), s.result) << s.what;
        EXPECT_EQ(current(), s.currentAfter) << s.what;
        EXPECT_EQ(log, s.parent) << s.what;
    }
}

TEST_F(GridTest, RowsAreAddedDeletedAndMovedThroughTheCollection)
{
    makeItemGrid({u"一", u"二", u"三"});
    // Three different marks, 1, 0 and 2, make it visible whether a mark travels with its row or
    // stays at the index.
    send(GRM_SETMARK, 0, 1);
    send(GRM_SETMARK, 2, 2);
    struct Step
    {
        const char* what;
        std::function<LRESULT()> act;
        LRESULT result;
        int currentAfter;
        std::vector<int> idsAfter;
        std::vector<int> marksAfter;
        Log parent;
    };
    const Log none;
    // A single story told in order: ids, marks and current row of each step are the starting point
    // of the next, so a step can't be removed or moved alone. For example, moving to the end
    // starts from 102, 101, 103, 104 with row 1 current; counting 0 back from the last index 3
    // gives row 3, and the order becomes 102, 103, 104, 101.
    const Step steps[] = {
        {"moving without a current row",
         [&] { return send(GRM_MOVEROW, 1, GRMV_BY); },
         0,
         -1,
         {101, 102, 103},
         {1, 0, 2},
         none},
        {"deleting without a current row",
         [&] { return send(GRM_DELETEROW); },
         0,
         -1,
         {101, 102, 103},
         {1, 0, 2},
         none},
        {"adding with no current row asks nothing",
         [&] { return send(GRM_ADDROW); },
         1,
         3,
         {101, 102, 103, 0},
         {1, 0, 2, 0},
         {"selchanged 3 #0", "added 3 #0"}},
        {"the new row gets an id",
         [&] { return LRESULT(items->GetItem(3)->SetID(104)); },
         1,
         3,
         {101, 102, 103, 104},
         {1, 0, 2, 0},
         none},
        {"moving the first row up stays put",
         [&] {
             // Selects without reports, so the log stays empty. Moving by -1 from row 0 is then
             // held at row 0: the message answers 1, but no "moved" follows because nothing
             // changed place.
             send(GRM_SETCURROW, 0, 0);
             return send(GRM_MOVEROW, WPARAM(-1), GRMV_BY);
         },
         1,
         0,
         {101, 102, 103, 104},
         {1, 0, 2, 0},
         none},
        {"moving down by one takes the mark along",
         [&] { return send(GRM_MOVEROW, 1, GRMV_BY); },
         1,
         1,
         {102, 101, 103, 104},
         {0, 1, 2, 0},
         {"moved 1 #101"}},
        {"moving to the end counted from it",
         [&] { return send(GRM_MOVEROW, 0, GRMV_FROMEND); },
         1,
         3,
         {102, 103, 104, 101},
         {0, 2, 0, 1},
         {"moved 3 #101"}},
        {"moving to a row",
         [&] { return send(GRM_MOVEROW, 0, GRMV_TO); },
         1,
         0,
         {101, 102, 103, 104},
         {1, 0, 2, 0},
         {"moved 0 #101"}},
        {"an unknown mode",
         [&] { return send(GRM_MOVEROW, 1, 3); },
         0,
         0,
         {101, 102, 103, 104},
         {1, 0, 2, 0},
         none},
        {"adding with a current row asks to leave it",
         [&] { return send(GRM_ADDROW); },
         1,
         4,
         {101, 102, 103, 104, 0},
         {1, 0, 2, 0, 0},
         {"selchanging 0 #101", "selchanged 4 #0", "added 4 #0"}},
        {"the parent refuses to leave for a new row",
         [&] {
             // The question concerns row 4, the row to be left, whose object has no id yet. The
             // refusal ends the message before anything is added.
             answers[GRN_SELCHANGING] = 0;
             return send(GRM_ADDROW);
         },
         0,
         4,
         {101, 102, 103, 104, 0},
         {1, 0, 2, 0, 0},
         {"selchanging 4 #0"}},
        {"the parent refuses a deletion",
         [&] {
             // Replaces the whole table of answers, so the refusal to leave a row is gone and only
             // the deletion is refused.
             answers = {{GRN_DELETING, 0}};
             send(GRM_SETCURROW, 1, 0);
             return send(GRM_DELETEROW);
         },
         0,
         1,
         {101, 102, 103, 104, 0},
         {1, 0, 2, 0, 0},
         {"deleting 1 #102"}},
        {"deleting a row keeps its index current",
         [&] {
             // Index 1 stays current but now holds 103 in place of 102, so "selchanged" is
             // reported although the number is the same.
             answers.clear();
             return send(GRM_DELETEROW);
         },
         1,
         1,
         {101, 103, 104, 0},
         {1, 2, 0, 0},
         {"deleting 1 #102", "selchanged 1 #103"}},
        {"deleting the last row makes the one before current",
         [&] {
             // Row 3 is the last of four. After the deletion index 3 no longer exists, and the
             // current row falls back to 2.
             send(GRM_SETCURROW, 3, 0);
             return send(GRM_DELETEROW);
         },
         1,
         2,
         {101, 103, 104},
         {1, 2, 0},
         {"deleting 3 #0", "selchanged 2 #104"}},
    };
    for (const Step& s : steps) {
        log.clear();
        // Performs the step; the checks after it read the state it leaves.
        EXPECT_EQ(s.act(), s.result) << s.what;
        EXPECT_EQ(current(), s.currentAfter) << s.what;
        EXPECT_EQ(itemIds(*items), s.idsAfter) << s.what;
        EXPECT_EQ(marks(), s.marksAfter) << s.what;
        // The grid's own row count must agree with the collection's, otherwise it would show or
        // address rows without an object.
        EXPECT_EQ(rows(), int(s.idsAfter.size())) << s.what;
        EXPECT_EQ(log, s.parent) << s.what;
    }
}

TEST_F(GridTest, DeletingTheOnlyRowLeavesNoCurrentRow)
{
    makeItemGrid({u"一"});
    send(GRM_SETCURROW, 0, 0);
    EXPECT_EQ(send(GRM_DELETEROW), 1);
    // With no neighbour to fall back on, the report still comes, naming row -1 and no item.
    EXPECT_EQ(log, (Log{"deleting 0 #101", "selchanged -1 #-"}));
    EXPECT_EQ(current(), -1);
    EXPECT_EQ(rows(), 0);
    log.clear();
    // Nothing is current any more, so the deletion is refused before the parent is asked.
    EXPECT_EQ(send(GRM_DELETEROW), 0);
    // In an empty grid row 0 lies outside the rows and means none. None is already current, so the
    // answer is 1 and the log stays empty although reports were requested.
    EXPECT_EQ(send(GRM_SETCURROW, 0, 1), 1);
    EXPECT_EQ(log, Log{});
}

TEST_F(GridTest, FixedRowsAreNeitherMovedNorMovedOver)
{
    makeItemGrid({u"一", u"二", u"三", u"四"});
    EXPECT_EQ(send(GRM_SETFIXEDROWS, 1), 1);
    EXPECT_EQ(send(GRM_GETFIXEDROWS), 1);
    send(GRM_SETCURROW, 0, 0);
    // A fixed row as the one to move is refused with 0, unlike a target inside the fixed rows,
    // which is only clamped and answers 1.
    EXPECT_EQ(send(GRM_MOVEROW, 1, GRMV_BY), 0);
    // Row 1 is the first row below the fixed one and so the highest place a movable row can reach.
    send(GRM_SETCURROW, 1, 0);
    // Up and to the top are clamped to the row itself: accepted, nothing moves, nothing said.
    EXPECT_EQ(send(GRM_MOVEROW, WPARAM(-1), GRMV_BY), 1);
    EXPECT_EQ(send(GRM_MOVEROW, 0, GRMV_TO), 1);
    EXPECT_EQ(log, Log{});
    EXPECT_EQ(itemIds(*items), (std::vector<int>{101, 102, 103, 104}));
    send(GRM_SETCURROW, 3, 0);
    // The target 0 is raised to 1, the first place after the fixed row: 104 goes from index 3 to
    // 1, and 102 and 103 move down by one.
    EXPECT_EQ(send(GRM_MOVEROW, 0, GRMV_TO), 1);
    EXPECT_EQ(log, Log{"moved 1 #104"});
    EXPECT_EQ(itemIds(*items), (std::vector<int>{101, 104, 102, 103}));
}

TEST_F(GridTest, RowsWithoutCollectionAskTheParentForEveryValue)
{
    makeGrid();
    setColumns({{GRCF_TEXT, u"名前", 80, fullNameOf, 0}});
    EXPECT_EQ(send(GRM_SETROWCOUNT, 4), 1);
    EXPECT_EQ(rows(), 4);
    EXPECT_EQ(send(GRM_GETCOLLECTION), 0);
    // A row is made current first, so the refusals below come from the missing collection and not
    // from a missing current row.
    send(GRM_SETCURROW, 1, 0);
    for (const UINT msg : {GRM_ADDROW, GRM_DELETEROW})
        EXPECT_EQ(send(msg), 0) << msg;
    EXPECT_EQ(send(GRM_MOVEROW, 1, GRMV_BY), 0);
    EXPECT_EQ(send(GRM_GETROWITEM, 1), 0);
    EXPECT_EQ(send(GRM_GETROWID, WPARAM(-1)), 0);
    // Rows without item have the id 0, so id 0 finds the first of them.
    EXPECT_EQ(send(GRM_SETMARKBYID, 0, 1), 0);
    // The 0 answered by the message above is the index of the row found, not a refusal; the mark
    // now on row 0 tells the two apart.
    EXPECT_EQ(marks(), (std::vector<int>{1, 0, 0, 0}));
    EXPECT_EQ(log, Log{});
}

TEST_F(GridTest, MarksAnswerByRowAndById)
{
    makeItemGrid({u"一", u"二", u"三", u"四"});
    struct Case
    {
        const char* what;
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
        std::vector<int> marksAfter;
    };
    // The marks build up from case to case until the last one clears them. In the count with 0x102
    // only the low byte 2 is used, so it finds the one grey row; the full value would match no
    // mark. Marking by id answers with the row index, 2 for id 103, and -1 when no row has the id.
    const Case cases[] = {
        {"a mark is set", GRM_SETMARK, 1, 1, 1, {0, 1, 0, 0}},
        {"the same mark again is no change", GRM_SETMARK, 1, 1, 0, {0, 1, 0, 0}},
        {"grey", GRM_SETMARK, 3, 2, 1, {0, 1, 0, 2}},
        {"a row past the end", GRM_SETMARK, 4, 1, 0, {0, 1, 0, 2}},
        {"a negative row", GRM_SETMARK, WPARAM(-1), 1, 0, {0, 1, 0, 2}},
        {"a mark read", GRM_GETMARK, 3, 0, 2, {0, 1, 0, 2}},
        {"no mark outside the rows", GRM_GETMARK, 4, 0, -1, {0, 1, 0, 2}},
        {"counting the set marks", GRM_COUNTMARKS, 1, 0, 1, {0, 1, 0, 2}},
        {"counting by the low byte", GRM_COUNTMARKS, 0x102, 0, 1, {0, 1, 0, 2}},
        {"counting the clear marks", GRM_COUNTMARKS, 0, 0, 2, {0, 1, 0, 2}},
        {"a mark by id gives the row", GRM_SETMARKBYID, 103, 1, 2, {0, 1, 1, 2}},
        {"an unknown id", GRM_SETMARKBYID, 999, 1, -1, {0, 1, 1, 2}},
        {"the id of a row with that mark", GRM_GETMARKEDID, 3, 2, 104, {0, 1, 1, 2}},
        {"no id when the mark differs", GRM_GETMARKEDID, 3, 1, 0, {0, 1, 1, 2}},
        {"no id outside the rows", GRM_GETMARKEDID, 9, 0, 0, {0, 1, 1, 2}},
        {"the row's id", GRM_GETROWID, 0, 0, 101, {0, 1, 1, 2}},
        {"no id past the end", GRM_GETROWID, 4, 0, 0, {0, 1, 1, 2}},
        {"every mark cleared", GRM_CLEARMARKS, 0, 0, 1, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(send(c.msg, c.wParam, c.lParam), c.result) << c.what;
        EXPECT_EQ(marks(), c.marksAfter) << c.what;
    }
    // Marks set by message are not reported to the parent; none of the cases above may have left
    // an entry.
    EXPECT_EQ(log, Log{});
}

TEST_F(GridTest, SimpleSettingsAnswerWhatWasSet)
{
    // A service with no ward open.
    vtest::FakeSchedule noWard;
    // Only the creation of the grid happens under this service. The last case still expects
    // staff-group mode to be refused after the ward's service is back.
    ctl::setControlService(&noWard);
    makeGrid();
    // Put back straight after the creation, so the shared setting does not go on pointing at a
    // local of this test.
    ctl::setControlService(&ward);
    setColumns({{GRCF_TEXT, u"名前", 80, nullptr, 5}, {GRCF_NUMBER, u"数", 40, nullptr, 6}});
    struct Case
    {
        const char* what;
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
    };
    // The cases run in order on one grid with two columns, with ids 5 and 6. Index 1 is therefore
    // the last valid column, and one frozen column is accepted while two are not. Column id 6 does
    // exist, so the refusal to scroll to it comes from the mode and not from the id.
    const Case cases[] = {
        {"used-only before a collection", GRM_SETUSEDONLY, 1, 0, 1},
        {"used-only read", GRM_GETUSEDONLY, 0, 0, 1},
        {"used-only off", GRM_SETUSEDONLY, 0, 0, 1},
        {"fixed rows", GRM_SETFIXEDROWS, 2, 0, 1},
        {"fixed rows read", GRM_GETFIXEDROWS, 0, 0, 2},
        {"move only", GRM_SETMOVEONLY, 1, 0, 1},
        {"six buttons", GRM_SETSIXBUTTONS, 1, 0, 1},
        {"a footer of buttons", GRM_SETBUTTONFOOTER, 1, 0, 1},
        {"the wheel off", GRM_DISABLEWHEEL, 1, 0, 1},
        {"multi-select", GRM_SETMULTISELECT, 1, 0, 1},
        {"the bar hidden", GRM_HIDEBUTTONBAR, 1, 0, 1},
        {"all-marked text", GRM_SETMARKTEXT, GRMT_ALL, reinterpret_cast<LPARAM>(u"全部"), 1},
        {"none-marked text", GRM_SETMARKTEXT, GRMT_NONE, 0, 1},
        {"counter text", GRM_SETMARKTEXT, GRMT_COUNTER, reinterpret_cast<LPARAM>(u"%S/%T"), 1},
        {"an unknown footer text", GRM_SETMARKTEXT, 3, reinterpret_cast<LPARAM>(u"x"), 0},
        {"a header pressed", GRM_SETHEADERPRESSED, 1, 1, 1},
        {"a header of no column", GRM_SETHEADERPRESSED, 2, 1, 0},
        {"frozen columns below the count", GRM_SETFROZENCOLUMNS, 1, 0, 1},
        {"frozen columns not below the count", GRM_SETFROZENCOLUMNS, 2, 0, 0},
        {"a column hidden", GRM_SHOWCOLUMN, 0, 0, 1},
        {"a column shown", GRM_SHOWCOLUMN, 0, 1, 1},
        {"no such column to show", GRM_SHOWCOLUMN, 5, 1, 0},
        {"no text, no width", GRM_GETTEXTWIDTH, 0, 0, 0},
        {"scrolling to a column id outside staff-group mode", GRM_SCROLLTOCOLUMNID, 6, 0, 0},
        {"staff-group mode without a ward", GRM_STAFFGROUPMODE, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(send(c.msg, c.wParam, c.lParam), c.result) << c.what;
    // The pressed state is one bit among the column's flags: pressing adds it to the column's
    // kind, and releasing takes away that bit alone.
    CoGridColumn col;
    send(GRM_GETCOLUMN, 1, reinterpret_cast<LPARAM>(&col));
    EXPECT_EQ(col.Flags, DWORD(GRCF_NUMBER | GRCF_PRESSED));
    send(GRM_SETHEADERPRESSED, 1, 0);
    send(GRM_GETCOLUMN, 1, reinterpret_cast<LPARAM>(&col));
    EXPECT_EQ(col.Flags, DWORD(GRCF_NUMBER));
    EXPECT_GT(send(GRM_GETTEXTWIDTH, 0, reinterpret_cast<LPARAM>(u"スタッフ")),
              send(GRM_GETTEXTWIDTH, 0, reinterpret_cast<LPARAM>(u"ス")));
    // A collection bound: the used-only flag is fixed.
    SendMessage(grid, GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(items.get()));
    // The flag was last switched off by the third case, so reading 0 afterwards shows that the
    // refused 1 was not stored.
    EXPECT_EQ(send(GRM_SETUSEDONLY, 1), 0);
    EXPECT_EQ(send(GRM_GETUSEDONLY), 0);
}

TEST_F(GridTest, UsedOnlyShowsTheItemsInUseAndTheListRefusesNewRows)
{
    fillItems({u"一", u"二", u"三", u"四"});
    // Takes 102 out of use, a row in the middle, so the filtered list must close the gap and keep
    // the order of the rest.
    items->GetItem(1)->SetIsUse(0);
    makeGrid();
    setColumns({{GRCF_TEXT, u"名前", 80, fullNameOf, 0}});
    // Has to come before the binding, because the flag can no longer be changed once a collection
    // is bound.
    ASSERT_EQ(send(GRM_SETUSEDONLY, 1), 1);
    send(GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(items.get()));
    auto* list = reinterpret_cast<CoCollection*>(send(GRM_GETCOLLECTION));
    ASSERT_NE(list, nullptr);
    // The grid hands back a list of its own, not the collection it was given; row indexes refer to
    // that list, so row 1 is 103 and not 102.
    EXPECT_NE(list, items.get());
    EXPECT_EQ(itemIds(*list), (std::vector<int>{101, 103, 104}));
    EXPECT_EQ(rows(), 3);
    send(GRM_SETCURROW, 1, 0);
    log.clear();
    // The list holds another collection's objects: it neither makes nor drops any, and the grid
    // follows its answer.
    EXPECT_EQ(send(GRM_ADDROW), 0);
    EXPECT_EQ(send(GRM_DELETEROW), 0);
    // Both questions are asked before the list gives its answer. No "selchanged" or "added"
    // follows, as the parent must not hear of a change that did not happen.
    EXPECT_EQ(log, (Log{"selchanging 1 #103", "deleting 1 #103"}));
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(marks(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(itemIds(*items), (std::vector<int>{101, 102, 103, 104}));
}

TEST_F(GridTest, ARefusedChangeOfTheRowsChangesNothingAndReportsNothing)
{
    CoItemPtr<LockedSet> locked(new LockedSet(&ward));
    // Numbered as in the other tests, from 101 upwards, so the log entries read alike.
    int id = 101;
    for (const char16_t* name : {u"一", u"二", u"三"}) {
        CoItem* added = nullptr;
        locked->AddNew(&added);
        added->SetID(id++);
        static_cast<CoGroupItem*>(added)->SetFullName(QString::fromUtf16(name));
    }
    // Closed only now: the three rows above went in through the same AddNew that refuses from here
    // on.
    locked->locked = true;
    makeGrid();
    setColumns({{GRCF_TEXT, u"名前", 80, fullNameOf, 0}});
    send(GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(locked.get()));
    send(GRM_SETCURROW, 1, 0);
    // A mark on the middle row would show any shift of the marks if the grid changed its rows
    // before asking the collection.
    send(GRM_SETMARK, 1, 1);
    struct Case
    {
        const char* what;
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        Log parent; // only the questions before the collection's answer
    };
    // From row 1 of three, both moves have a real target, row 0 and row 2. The 0 therefore comes
    // from the collection; a move that is clamped to its own row would answer 1.
    const Case cases[] = {
        {"adding", GRM_ADDROW, 0, 0, {"selchanging 1 #102"}},
        {"deleting", GRM_DELETEROW, 0, 0, {"deleting 1 #102"}},
        {"moving up", GRM_MOVEROW, WPARAM(-1), GRMV_BY, {}},
        {"moving to the end", GRM_MOVEROW, 0, GRMV_FROMEND, {}},
    };
    for (const Case& c : cases) {
        log.clear();
        EXPECT_EQ(send(c.msg, c.wParam, c.lParam), 0) << c.what;
        EXPECT_EQ(log, c.parent) << c.what;
        EXPECT_EQ(rows(), 3) << c.what;
        EXPECT_EQ(current(), 1) << c.what;
        EXPECT_EQ(marks(), (std::vector<int>{0, 1, 0})) << c.what;
        EXPECT_EQ(itemIds(*locked), (std::vector<int>{101, 102, 103})) << c.what;
    }
    // The buttons and keys take the same road: Alt+Down moves nothing either.
    SetFocus(grid);
    // Emptied after the focus is set, so the check below sees only what the key causes.
    log.clear();
    // Alt is held down while Down is pressed, the keyboard's way to move a row.
    uitest::withKey(VK_MENU, [] { uitest::pressKey(VK_DOWN); });
    EXPECT_EQ(log, Log{});
    EXPECT_EQ(itemIds(*locked), (std::vector<int>{101, 102, 103}));
    // The grid is still bound to the set held by a local pointer, so the window goes first, before
    // that pointer is released at the end of the test.
    DestroyWindow(grid);
}

TEST_F(GridTest, AModuleCollectionMakesNoObjectWithoutAKind)
{
    CoItemPtr<CoTools> tools(new CoTools(&ward));
    makeGrid();
    setColumns({{GRCF_TEXT, u"名前", 80, nullptr, 0}});
    send(GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(tools.get()));
    // No row is current, so there is nothing to ask the parent about; the refusal comes from the
    // collection, and the grid must not count a row for it.
    EXPECT_EQ(send(GRM_ADDROW), 0);
    EXPECT_EQ(log, Log{});
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(current(), -1);
    EXPECT_EQ(tools->GetCount(), 0);
    DestroyWindow(grid);
}

TEST_F(GridTest, RebindingToAShorterCollectionBringsTheCurrentRowAndAnchorBack)
{
    makeItemGrid({u"一", u"二", u"三", u"四", u"五"});
    // The last of five rows, an index that the shorter collection doesn't have.
    send(GRM_SETCURROW, 4, 0);
    CoItemPtr<CoGroupSet> shorter(new CoGroupSet(&ward));
    for (int id : {201, 202}) {
        CoItem* added = nullptr;
        shorter->AddNew(&added);
        added->SetID(id);
    }
    send(GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(shorter.get()));
    EXPECT_EQ(rows(), 2);
    // Index 4 is brought back to 1, the last of the two rows. The empty log below shows that this
    // happens without a report.
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(marks(), (std::vector<int>{0, 0}));
    EXPECT_EQ(log, Log{});

    // Space toggles the in-use box of the item now current, not of a row that is gone.
    SetFocus(grid);
    // The key acts on the current row, so an index left over from the old collection would show
    // here as a wrong id or as no item at all.
    uitest::pressKey(VK_SPACE);
    EXPECT_EQ(log, (Log{"checking 1 0 #202", "checked 1 0 #202"}));
    EXPECT_EQ(shorter->GetItem(1)->GetIsUse(), 0);
    // Moving and deleting work on the rows that are there.
    log.clear();
    // Row 1 moves to 0 and stays current there, so the deletion that follows takes 202 and leaves
    // 201 on row 0.
    EXPECT_EQ(send(GRM_MOVEROW, WPARAM(-1), GRMV_BY), 1);
    EXPECT_EQ(itemIds(*shorter), (std::vector<int>{202, 201}));
    EXPECT_EQ(send(GRM_DELETEROW), 1);
    EXPECT_EQ(log, (Log{"moved 0 #202", "deleting 0 #202", "selchanged 0 #201"}));
    EXPECT_EQ(marks(), (std::vector<int>{0}));

    // A smaller row count brings them back as well, and none is left without rows.
    send(GRM_SETROWCOUNT, 0);
    EXPECT_EQ(current(), -1);
    send(GRM_SETCOLLECTION, 0, 0);
    EXPECT_EQ(rows(), 0);
    DestroyWindow(grid);
}

TEST_F(GridTest, RectanglesAndHitsShareOneGeometry)
{
    makeItemGrid({u"一", u"二", u"三", u"四", u"五", u"六", u"七", u"八", u"九", u"十", u"十一", u"十二",
                  u"十三", u"十四", u"十五", u"十六"});
    const int pitch = int(send(GRM_GETROWPITCH));
    const int textHeight = GridTest::textHeight();
    // The header band is the text height and three pixels. With a text height of 12 it is 15 high,
    // a check column is 24 wide and the column after it starts at 25, behind one border pixel.
    const int header = textHeight + 3;
    const int checkWidth = 2 * textHeight;
    // A row has room above and below its text, and the grid line under it.
    const int rowHeight = pitch - 1;
    EXPECT_GE(rowHeight, textHeight + 4);
    struct Case
    {
        const char* what;
        int row, column;
        LRESULT result;
        RECT rect;
    };
    // Rows are one pitch apart, but a cell ends one pixel earlier, above the grid line. With a
    // header of 15 and a pitch of 17, the third row starts at 49 and ends at 65.
    const Case cases[] = {
        {"the first cell", 0, 0, 1, {0, header, checkWidth, header + rowHeight}},
        {"the third row",
         2,
         1,
         1,
         {checkWidth + 1, header + 2 * pitch, checkWidth + 1 + 120, header + 2 * pitch + rowHeight}},
        {"the last row", 15, 0, 1, {0, header + 15 * pitch, checkWidth, header + 15 * pitch + rowHeight}},
        {"a row past the end", 16, 0, 0, {}},
        {"a column past the end", 0, 2, 0, {}},
    };
    for (const Case& c : cases) {
        // Starts as all zeros, which is also what the refused cases expect: a rectangle is not
        // filled in for a cell that doesn't exist.
        RECT r{};
        EXPECT_EQ(
            send(GRM_GETCELLRECT, MAKEWPARAM(WORD(c.row), WORD(c.column)), reinterpret_cast<LPARAM>(&r)),
            c.result)
            << c.what;
        EXPECT_EQ(r, c.rect) << c.what;
    }
    EXPECT_EQ(send(GRM_GETCELLRECT, 0, 0), 0);

    struct Hit
    {
        const char* what;
        int x, y;
        int column, row;
    };
    // The values sit on both sides of each edge. With a check column 24 wide, x 25 still hits
    // column 0 and 26 is the first to hit column 1; that one is 120 wide, and 147 is the first x
    // past it, which gives -1.
    const Hit hits[] = {
        {"above the client area", 5, -1, 0, GRHT_ABOVE},
        {"the header", 5, 0, 0, GRHT_HEADER},
        {"the header's last line", 5, header - 1, 0, GRHT_HEADER},
        {"the first row", 5, header, 0, 0},
        {"the grid line under a row belongs to it", 5, header + pitch - 1, 0, 0},
        {"the second row", 5, header + pitch, 0, 1},
        {"a column's border pixel and the one after", checkWidth + 1, header, 0, 0},
        {"the next column", checkWidth + 2, header, 1, 0},
        {"past the last column", checkWidth + 1 + 121 + 1, header, -1, 0},
        {"below the rows", 5, 2000, 0, GRHT_BELOW},
    };
    for (const Hit& h : hits) {
        // The record carries the point in and the column and row out in the same two fields, so a
        // new one is needed for each hit.
        CoGridHitTest ht{h.x, h.y};
        EXPECT_EQ(send(GRM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht)), 1) << h.what;
        EXPECT_EQ(ht.xOrColumn, h.column) << h.what;
        EXPECT_EQ(ht.yOrRow, h.row) << h.what;
    }
    EXPECT_EQ(send(GRM_HITTEST, 0, 0), 0);

    // Scrolled down by three rows, the same geometry follows the first visible row.
    ASSERT_EQ(send(GRM_SETTOPROW, 3), 1);
    EXPECT_EQ(send(GRM_GETTOPROW), 3);
    EXPECT_EQ(cell(3, 0).top, header);
    // A row scrolled out of sight still gets a rectangle, here three pitches above its place under
    // the header, and not an empty one.
    EXPECT_EQ(cell(0, 0).top, header - 3 * pitch);
    CoGridHitTest ht{5, header + pitch};
    send(GRM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht));
    // The point lies in the second visible row, so the hit is the top row 3 plus 1.
    EXPECT_EQ(ht.yOrRow, 4);
    // The refused values, one below the rows and one just past sixteen, must leave the top row at
    // 3.
    EXPECT_EQ(send(GRM_SETTOPROW, WPARAM(-1)), 0);
    EXPECT_EQ(send(GRM_SETTOPROW, 16), 0);
    EXPECT_EQ(send(GRM_GETTOPROW), 3);
}

TEST_F(GridTest, FrozenColumnsStayWhileTheOthersScroll)
{
    makeGrid(10, 10, 200, 150);
    // Each column takes its width and one border pixel, so they start at 0, 51, 152 and 253, more
    // than a window 200 wide can show.
    setColumns({{GRCF_TEXT, u"固定", 50, nullptr, 1},
                {GRCF_TEXT, u"A", 100, nullptr, 2},
                {GRCF_TEXT, u"B", 100, nullptr, 3},
                {GRCF_TEXT, u"C", 100, nullptr, 4}});
    send(GRM_SETROWCOUNT, 3);
    ASSERT_EQ(send(GRM_SETFROZENCOLUMNS, 1), 1);
    // A frozen column can't be scrolled to, and 4 is the first index past the columns.
    EXPECT_EQ(send(GRM_SCROLLTOCOLUMN, 0), 0);
    EXPECT_EQ(send(GRM_SCROLLTOCOLUMN, 4), 0);
    ASSERT_EQ(send(GRM_SCROLLTOCOLUMN, 2), 1);
    // Column 2 starts at the frozen edge; column 0 stays where it was.
    EXPECT_EQ(cell(0, 0).left, 0);
    // Column 2 moves from 152 to 51, the first pixel after the frozen column. The scroll position
    // is the difference, 101, and column 1 slides to -50, partly beneath the frozen one.
    EXPECT_EQ(cell(0, 2).left, 51);
    EXPECT_EQ(cell(0, 1).left, 51 - 101);
    EXPECT_EQ(GetScrollPos(grid, SB_HORZ), 101);
    // Under the frozen column a scrolled column is not hit.
    CoGridHitTest ht{20, 30};
    send(GRM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht));
    EXPECT_EQ(ht.xOrColumn, 0);
    ht = {60, 30};
    send(GRM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht));
    EXPECT_EQ(ht.xOrColumn, 2);
    // A hidden column takes no room.
    send(GRM_SHOWCOLUMN, 2, 0);
    // Goes back to the unscrolled position. With column 2 hidden, column 3 starts right after
    // column 1, at 152 and not at 253.
    send(GRM_SCROLLTOCOLUMN, 1);
    EXPECT_EQ(cell(0, 3).left, 51 + 101);
}

TEST_F(GridTest, FittingAColumnFillsTheClientWidth)
{
    makeGrid(10, 10, 300, 120);
    setColumns({{GRCF_TEXT, u"A", 50, nullptr, 0},
                {GRCF_TEXT, u"B", 60, nullptr, 0},
                {GRCF_TEXT | GRCF_HIDDEN, u"C", 30, nullptr, 0}});
    RECT client{};
    GetClientRect(grid, &client);
    const bool vbar = GetWindowLong(grid, GWL_STYLE) & WS_VSCROLL;
    // Room for the vertical scroll bar is set aside even while it is not shown; when it is shown,
    // the client area is already narrower by it. With a client width of 300 and a bar of 17, 282
    // remain, and the columns of 50 and 30 with their border pixels leave 200.
    const int available = client.right - 1 - (vbar ? 0 : GetSystemMetrics(SM_CXVSCROLL));
    ASSERT_EQ(send(GRM_FITCOLUMN, 1), 1);
    CoGridColumn col;
    send(GRM_GETCOLUMN, 1, reinterpret_cast<LPARAM>(&col));
    // Every other column counts, the hidden one too.
    EXPECT_EQ(col.Width, available - 51 - 31);
    EXPECT_EQ(send(GRM_FITCOLUMN, 3), 0);
    // The first column alone is wider than the window, so nothing is left to fill; the message is
    // refused and the second keeps its 60.
    setColumns({{GRCF_TEXT, u"A", 400, nullptr, 0}, {GRCF_TEXT, u"B", 60, nullptr, 0}});
    EXPECT_EQ(send(GRM_FITCOLUMN, 1), 0);
    send(GRM_GETCOLUMN, 1, reinterpret_cast<LPARAM>(&col));
    EXPECT_EQ(col.Width, 60);
}

TEST_F(GridTest, WindowMessagesOfTheGrid)
{
    makeItemGrid({u"一", u"二"});
    // The grid wants the arrows but leaves Tab and Enter to the dialog.
    EXPECT_EQ(send(WM_GETDLGCODE), DLGC_WANTARROWS);
    const int before = int(send(GRM_GETROWPITCH));
    const Font big(makeLogFont(defaultFaceName(), 24));
    // The message carries the address of a Font object here and not a GDI handle, and WM_GETFONT
    // gives the same address back.
    EXPECT_EQ(send(WM_SETFONT, reinterpret_cast<WPARAM>(&big), 1), 1);
    EXPECT_EQ(send(WM_GETFONT), reinterpret_cast<LRESULT>(&big));
    EXPECT_GT(send(GRM_GETROWPITCH), before);
    // Two pixels above and below the text, and the line under the row.
    EXPECT_EQ(send(GRM_GETROWPITCH), big.metrics().tmHeight + 2 + 2 + 1);
    // WM_PRINTCLIENT paints into the context it is given: the header band's face and line.
    RECT client{};
    GetClientRect(grid, &client);
    Bitmap picture(client.right, client.bottom);
    Dc dc;
    dc.selectBitmap(picture);
    // A colour that the header is not expected to use, so a pixel the grid didn't paint can't pass
    // for the face or the shadow.
    dc.fillRect(client, RGB(1, 2, 3));
    EXPECT_EQ(send(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(&dc), PRF_CLIENT), 0);
    // The first cell starts right under the header, so its top is the header's height and the line
    // above it is the header's last.
    const int header = cell(0, 0).top;
    EXPECT_EQ(picture.pixel(1, 1), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(picture.pixel(1, header - 1), GetSysColor(COLOR_BTNSHADOW));
    // A smaller count of rows drops their marks; a larger one adds clear marks.
    send(GRM_SETMARK, 1, 1);
    send(GRM_SETROWCOUNT, 4);
    EXPECT_EQ(marks(), (std::vector<int>{0, 1, 0, 0}));
    // Shrinking to one row drops the mark on row 1. Growing to three again must not bring it back,
    // which would happen if the old marks were only hidden.
    send(GRM_SETROWCOUNT, 1);
    send(GRM_SETROWCOUNT, 3);
    EXPECT_EQ(marks(), (std::vector<int>{0, 0, 0}));
    // A collection bound again keeps the marks of the rows it still has.
    send(GRM_SETMARK, 0, 2);
    send(GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(items.get()));
    // From three rows back to the two of the collection: the grey mark on row 0 survives, and the
    // third row's entry goes.
    EXPECT_EQ(marks(), (std::vector<int>{2, 0}));
    EXPECT_EQ(log, Log{});
}

} // namespace gridprotocoltest

// The frame the sequence conditions share: editing on a clone, the extraction page on a clone of
// the set, the allowance bookkeeping of a staff row and days without day information.
#include "core/interfaces/CalcRecords.h"
#include "platform/dialogs/Dialog.h"
#include "plugins/conditions/Fostrum/ForbiddenPatternItem.h"
#include "plugins/conditions/Fostrum/ForbiddenPatternSet.h"
#include "plugins/conditions/common/StaffAllowance.h"
#include "plugins/conditions/tests/SequenceTestWard.h"

#include <gtest/gtest.h>

#include <functional>

// A namespace of its own: the test files of an area compile together as one unit.
namespace sequenceframetest {

namespace {

using namespace conditiontest;
using vtest::FakeWard;
using vtest::MiniRun;

// An item whose dialog is a function of the test.
class DialogItem : public ForbiddenPatternItem
{
  public:
    using ForbiddenPatternItem::ForbiddenPatternItem;
    std::function<int(CoConditionItem&, bool)> dialog;
    const CoConditionItem* seen = nullptr;

  protected:
    int runItemDialog(CoConditionItem& clone, bool readOnly) override
    {
        seen = &clone;
        EXPECT_FALSE(clone.IsModified());
        return dialog(clone, readOnly);
    }
};

struct EditCase
{
    const char* what;
    bool readOnly;
    int answer;
    bool changes;
    bool modifiedBefore;
    BOOL result;
    int level;
    bool modifiedAfter;
};

TEST(SequenceFrame, EditWorksOnACloneAndCopiesBackOnlyOnOk)
{
    const EditCase cases[] = {
        {"OkWithChange", false, plat::IDOK, true, false, 1, 2, true},
        {"OkUnchanged", false, plat::IDOK, false, false, 1, 0, false},
        {"OkKeepsEarlierFlag", false, plat::IDOK, false, true, 1, 0, true},
        {"Cancel", false, plat::IDCANCEL, true, false, 0, 0, false},
        {"ReadOnlyOk", true, plat::IDOK, true, false, 0, 0, false},
    };
    FakeWard ward;
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        CoItemPtr<DialogItem> item(new DialogItem(&ward));
        item->SetModified(c.modifiedBefore);
        item->dialog = [&](CoConditionItem& clone, bool readOnly) {
            EXPECT_EQ(readOnly, c.readOnly);
            if (c.changes)
                clone.SetLevel(2);
            return c.answer;
        };
        EXPECT_EQ(item->Edit(nullptr, 0, c.readOnly), c.result);
        EXPECT_NE(item->seen, item.get());
        EXPECT_EQ(item->GetLevel(), c.level);
        EXPECT_EQ(item->IsModified() != 0, c.modifiedAfter);
    }
}

class PageSet : public ForbiddenPatternSet
{
  public:
    std::function<int(ForbiddenPatternSet&, int)> page;

  protected:
    int runExtractPage(ForbiddenPatternSet& clone, int flags) override { return page(clone, flags); }
};

TEST(SequenceFrame, ExtractionCopiesTheClonesProposalBackOnNext)
{
    for (const int answer : {1, 2, 3}) {
        SCOPED_TRACE(answer);
        FakeWard ward;
        CoItemPtr<PageSet> set(new PageSet);
        set->SetOwner(&ward);
        set->SetModified(0);
        set->page = [answer](ForbiddenPatternSet& clone, int flags) {
            EXPECT_EQ(flags, 2);
            CoItem* added = nullptr;
            clone.AddNew(&added);
            return answer;
        };
        EXPECT_EQ(set->Extract(nullptr, 2), answer);
        EXPECT_EQ(set->GetCount(), answer == 1 ? 1 : 0);
        EXPECT_EQ(set->IsModified() != 0, answer == 1);
    }
}

// Staff permit 1, total permit 2 over three rows: the counts of rows as they change, the score,
// the answer and the hit flags of every row after each step.
TEST(SequenceFrame, AllowanceFollowsTheWorkedSteps)
{
    struct Step
    {
        int row, count;
        int score, answer;
        std::vector<int> hits, deltas;
    };
    const Step steps[] = {
        {0, 1, 0, 1, {0, 0, 0}, {0, 0, 0}},
        {1, 1, 0, 1, {0, 0, 0}, {0, 0, 0}},
        {2, 1, 1, 2, {1, 1, 1}, {1, 1, 0}}, // total 3 over 2: every row with violations counts
        {2, 0, 0, 2, {0, 0, 0}, {-1, -1, 0}},
        {0, 3, 2, 2, {1, 1, 0}, {0, 1, 0}}, // 2 over the person's allowance
        {0, 2, 1, 1, {1, 1, 0}, {0, 0, 0}},
    };
    IntMatrix marks;
    marks.Resize(3, 1);
    int hit[3] = {}, delta[3] = {}, penalty[3] = {}, state[3] = {};
    CalcWork work;
    work.RowHit = hit;
    work.RowDelta = delta;
    work.RowPenalty = penalty;
    work.RowState = state;
    const StaffAllowance allowance{1, 2, false, false};
    int k = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(k++);
        EXPECT_EQ(allowance.settle(&work, s.row, s.count, 3), s.answer);
        EXPECT_EQ(work.Score, s.score);
        EXPECT_EQ(std::vector<int>(hit, hit + 3), s.hits);
        EXPECT_EQ(std::vector<int>(delta, delta + 3), s.deltas);
        std::fill_n(delta, 3, 0);
    }
    const StaffAllowance none{0, 5, false, true};
    EXPECT_EQ(none.settle(&work, 1, 4, 3), 1);
    EXPECT_EQ(work.Score, 0); // a hint
    EXPECT_EQ(hit[1], 1);
}

TEST(SequenceFrame, ADayWithoutDayInformationMatchesNoWeekdayRule)
{
    NoInfoWard ward(daysBeforeApril(7), 7, 14, 7);
    ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜").staff(10, u"山田");
    ward.cell(ward.periodDay(2), 10, kNight).cell(ward.periodDay(3), 10, kNight);
    ward.blind = ward.periodDay(2);
    CoItemPtr<ForbiddenPatternItem> item(new ForbiddenPatternItem(&ward));
    item->SetList(0, {kNight});
    item->SetLevel(1);
    MiniRun run(ward);
    run.add(item.get());
    ASSERT_EQ(run.start(), MiniRun::Started);
    EXPECT_TRUE(item->columnExcluded(run.column(ward.periodDay(2))));
    EXPECT_FALSE(item->columnExcluded(run.column(ward.periodDay(3))));
    run.evaluate();
    EXPECT_EQ(run.score(item.get()), 1);
}

} // namespace

} // namespace sequenceframetest

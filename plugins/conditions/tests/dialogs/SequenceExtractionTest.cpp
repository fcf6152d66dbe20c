// The extraction pages of the interval and consecutive-working-days kinds, on rosters worked out
// by hand: how each existing item is fitted to the roster, which proposals are made, and the page
// as the user runs it through Extract: its lists, OK keeping the existing rows and the checked
// proposals, and help.
#include "SequenceDialogFixture.h"

#include "core/interfaces/CoGridProtocol.h"
#include "plugins/conditions/Sorvil/DutyIntervalDlg.h"
#include "plugins/conditions/Sorvil/DutyIntervalSet.h"
#include "plugins/conditions/Sorvil/IntervalExtraction.h"
#include "plugins/conditions/Tenwick/ConsecutiveWorkSet.h"
#include "plugins/conditions/Tenwick/WorkRunExtraction.h"

namespace seqtest {
// A namespace of its own: the test files of an area compile together as one unit.
namespace sequenceextractiontest {
namespace {

using P = seqext::SequenceExtractPage;

// Holds each test's roster as one symbol string per nurse, so the expected gaps and runs can be
// read straight off the strings.
class SequenceExtractionTest : public SequenceDialogTest
{
  protected:
    // Clears all three nurses for the 30 days of April before writing, because a table-driven test
    // calls this once per case and a longer row from the case before would otherwise leave duties
    // behind the new one. Takes at most three rows, one per nurse; days past the end of a string
    // stay empty.
    void writeRows(const std::vector<QString>& rows)
    {
        for (int n = 0; n < 3; ++n)
            writeRow(n, QStringLiteral("・").repeated(30));
        for (std::size_t n = 0; n < rows.size(); ++n)
            writeRow(int(n), rows[n]);
    }
};

TEST_F(SequenceExtractionTest, AnIntervalItemIsFittedToTheSmallestGapOfItsDuties)
{
    // One item setting and roster with the outcome expected: width is what the item asks for,
    // widthAfter what its record holds after the analysis, and count the smallest gap reported, or
    // 0 when none is usable.
    struct Case
    {
        const char* what;
        int level;
        int width;
        std::vector<QString> rows;
        int widthAfter;
        int count;
        bool inUse;
        QString info;
    };
    // At level 0 the width moves to the smallest gap over all nurses: gaps of 3 and 4 turn width 4
    // into 3. At level 1 the width stays and only the verdict changes: with gap 3, width 4 remains
    // in use, while 5 and 2 are switched off. A smallest gap of one day counts as no interval,
    // even with a gap of 3 later in the same row.
    const Case cases[] = {
        {"absolute, gap 3", 0, 4, {QStringLiteral("深日日日深"), QStringLiteral("深日日日日深")}, 3, 3, true,
         QStringLiteral("調整済み")},
        {"absolute, already fitting", 0, 3, {QStringLiteral("深日日日深")}, 3, 3, true,
         QStringLiteral("既存の条件")},
        {"level 1, width 5, gap 3", 1, 5, {QStringLiteral("深日日日深")}, 5, 3, false,
         QStringLiteral("再考の余地があります")},
        {"level 1, width 4, gap 3", 1, 4, {QStringLiteral("深日日日深")}, 4, 3, true,
         QStringLiteral("既存の条件")},
        {"level 1, width 2, gap 3", 1, 2, {QStringLiteral("深日日日深")}, 2, 3, false,
         QStringLiteral("再考の余地があります")},
        {"a gap of one day", 0, 2, {QStringLiteral("深日深日日日深")}, 2, 0, false,
         QStringLiteral("間隔がありません")},
        {"nights on following days only", 0, 2, {QStringLiteral("深深")}, 2, 0, false,
         QStringLiteral("間隔がありません")},
        {"a day off counts as a day between", 0, 4, {QStringLiteral("深・・深")}, 2, 2, true,
         QStringLiteral("調整済み")},
        // A duty of the ward the period does not use is no finding of its own.
        {"night unused", 0, 2, {QStringLiteral("日日")}, 2, 0, false, QStringLiteral("間隔がありません")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeRows(c.rows);
        // A new set for each case, so no fitted value or use flag carries over to the next.
        auto set = makeSet<DutyIntervalSet>();
        auto* item = static_cast<DutyIntervalItem*>(set->GetItem(0));
        item->SetFromDuties({night});
        item->SetToDuties({night});
        item->SetDutyWidth(c.width);
        item->SetLevel(c.level);
        seqext::Records records(service.get(), *set);
        // With no duties marked nothing can be proposed, which leaves exactly the one row for the
        // existing item.
        intervalext::analyse(records, {});
        ASSERT_EQ(records.rows().size(), 1u);
        const seqext::Record& row = records.rows()[0];
        // The record's item is a separate object from the set's item, so the fitted width is read
        // here and the original width from item below.
        const auto& fitted = static_cast<const DutyIntervalItem&>(*row.item);
        EXPECT_EQ(fitted.GetDutyWidth(), c.widthAfter);
        EXPECT_EQ(row.count, c.count);
        EXPECT_EQ(fitted.GetIsUse() != 0, c.inUse);
        EXPECT_EQ(intervalext::info(row.flags), c.info);
        // The set itself is untouched until OK.
        EXPECT_EQ(item->GetDutyWidth(), c.width);
    }
}

// Two marked duties give four ordered pairs. The existing item already covers 深夜 to 深夜, so three
// proposals follow it, and the direction counts: 準夜 to 深夜 and 深夜 to 準夜 are separate rows.
TEST_F(SequenceExtractionTest, TheIntervalAnalysisProposesEveryUncoveredPairOfTheMarkedDuties)
{
    // The two duties are given to different nurses on purpose: each has a gap to itself, 2 and 3
    // days, but no nurse has both, so the mixed pairs find no interval.
    writeRows({QStringLiteral("深日日深"), QStringLiteral("準日日日準")});
    auto set = makeSet<DutyIntervalSet>();
    auto* item = static_cast<DutyIntervalItem*>(set->GetItem(0));
    item->SetFromDuties({night});
    item->SetToDuties({night});
    seqext::Records records(service.get(), *set);
    intervalext::analyse(records, {evening, night});
    // A second analysis drops the first one's proposals.
    intervalext::analyse(records, {evening, night});
    auto& rows = records.rows();
    ASSERT_EQ(rows.size(), 4u);
    const auto pair = [&](std::size_t i) {
        const auto& it = static_cast<const DutyIntervalItem&>(*rows[i].item);
        return std::pair(it.GetFromDuties(), it.GetToDuties());
    };
    using Ids = DutyIntervalItem::Ids;
    EXPECT_EQ(pair(1), std::pair(Ids{evening}, Ids{evening}));
    EXPECT_EQ(pair(2), std::pair(Ids{evening}, Ids{night}));
    EXPECT_EQ(pair(3), std::pair(Ids{night}, Ids{evening}));
    EXPECT_EQ(rows[1].count, 3);
    EXPECT_EQ(static_cast<const DutyIntervalItem&>(*rows[1].item).GetDutyWidth(), 3);
    // The name carries the duty's ID inside the tags, not its symbol; the single arg call fills
    // both places.
    EXPECT_EQ(rows[1].item->GetName(), QStringLiteral("<Duty>%1</Duty>と<Duty>%1</Duty>の間隔を 3日あける").arg(evening));
    EXPECT_EQ(intervalext::info(rows[1].flags), QString());
    EXPECT_EQ(intervalext::info(rows[2].flags), QStringLiteral("間隔がありません"));
    // A pair without an interval is still listed, but not in use.
    EXPECT_EQ(rows[2].item->GetIsUse(), 0);
}

TEST_F(SequenceExtractionTest, TheIntervalPageListsTheAnalysisAndOkKeepsTheExistingAndTheCheckedProposals)
{
    // The smallest gap is 3 for 深夜, from gaps of 3 and 4, and 2 for 準夜.
    writeRows({QStringLiteral("深日日日深"), QStringLiteral("深日日日日深"), QStringLiteral("準日日準")});
    auto set = makeSet<DutyIntervalSet>();
    // The help request checked at the end must carry this ID.
    set->SetID(9);
    auto* item = static_cast<DutyIntervalItem*>(set->GetItem(0));
    item->SetFromDuties({night});
    item->SetToDuties({night});
    item->SetDutyWidth(4);
    item->BuildName();
    uitest::ModalScript script;
    // Steps are queued before Extract because it blocks until the page closes. The second step
    // runs nested inside this one, when the click on 5026 opens the item's edit dialog.
    script.then([&](HWND dlg) {
        EXPECT_EQ(text(dlg, IDOK), QStringLiteral("完了"));
        // 日勤, 準夜, 深夜: the night group is marked.
        EXPECT_EQ(SendDlgItemMessage(dlg, P::IDC_DUTIES, GRM_GETROWCOUNT, 0, 0), 3);
        EXPECT_EQ(SendDlgItemMessage(dlg, P::IDC_DUTIES, GRM_COUNTMARKS, 1, 0), 2);
        EXPECT_EQ(dtest::gridCell(dlg, P::IDC_DUTIES, 0, 2), QStringLiteral("日勤"));
        // Existing items are listed before any analysis; the verdict on this row changes to 調整済み
        // only after the button is pressed.
        EXPECT_EQ(dtest::gridCell(dlg, P::IDC_CONDITIONS, 0, 6), QStringLiteral("既存の条件"));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, 5026)));
        clickItem(dlg, P::IDC_ANALYSE);
        const auto rows = dtest::gridRows(dlg, P::IDC_CONDITIONS);
        // The existing item and the three uncovered pairs of the two marked duties. Column 5 shows
        // the gap found, column 6 the verdict.
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[0][5], QStringLiteral("3"));
        EXPECT_EQ(rows[0][6], QStringLiteral("調整済み"));
        EXPECT_EQ(rows[1][5], QStringLiteral("2"));
        EXPECT_EQ(rows[1][6], QString());
        EXPECT_EQ(rows[2][6], QStringLiteral("間隔がありません"));
        EXPECT_EQ(dtest::clippedLabels(dlg), std::vector<QString>{});
        dtest::keepPicture(uitest::screenImage(dlg), QStringLiteral("interval-extraction"));
        clickItem(dlg, seqdlg::kHelpButton);
        // The second row edited to end on a duty of the ward the period does not use: the ward
        // has it, so it is no finding.
        SendDlgItemMessage(dlg, P::IDC_CONDITIONS, GRM_SETCURROW, 1, 0);
        clickItem(dlg, 5026);
        EXPECT_EQ(dtest::gridCell(dlg, P::IDC_CONDITIONS, 1, 6), QString());
        clickItem(dlg, IDOK);
    });
    // Turns the proposal 準夜 to 準夜 into 準夜 to 休み, so the set later shows whether OK takes the row
    // as edited.
    script.then([&](HWND edited) {
        chooseDuties(edited, DutyIntervalDlg::IDC_TO, {off});
        clickItem(edited, IDOK);
    });
    EXPECT_EQ(set->Extract(owner, 2), 1);
    // The existing item and the edited proposal remain; the two mixed pairs had no interval, came
    // unchecked and are dropped.
    ASSERT_EQ(set->GetCount(), 2);
    // OK is what carries the fitted width, 4 to 3, into the set's own item.
    EXPECT_EQ(static_cast<DutyIntervalItem*>(set->GetItem(0))->GetDutyWidth(), 3);
    const auto* added = static_cast<DutyIntervalItem*>(set->GetItem(1));
    EXPECT_EQ(added->GetFromDuties(), DutyIntervalItem::Ids{evening});
    EXPECT_EQ(added->GetToDuties(), DutyIntervalItem::Ids{off});
    // Editing the end duty leaves the proposed width of 2 as it was.
    EXPECT_EQ(added->GetDutyWidth(), 2);
    EXPECT_EQ(added->GetID(), 0);
    EXPECT_EQ(helps, (std::vector<std::tuple<int, int, int>>{{18, 9, 103}}));
}

// The mirror of the interval rule: the days are an upper limit, so the longest run over all nurses
// decides, not the smallest value.
TEST_F(SequenceExtractionTest, AWorkingDaysItemIsFittedToTheLongestRun)
{
    struct Case
    {
        const char* what;
        int level;
        int days;
        std::vector<QString> rows;
        int daysAfter;
        int count;
        bool inUse;
        QString info;
    };
    const QString five = QStringLiteral("日日日日日休");
    const QString seven = QStringLiteral("日日日日日日日休");
    const QString eight = QStringLiteral("日日日日日日日日休");
    // At level 0 the limit moves to the longest run, 6 to 5. At level 1 it stays at 6 and remains
    // in use only for a run of 7, one day over; runs of 8 and 5 switch it off. In 日日・日休 the empty
    // day splits the work into 2 and 1, so the result is 2. With no work at all the limit is kept
    // but not used.
    const Case cases[] = {
        {"absolute, longest 5", 0, 6, {five, QStringLiteral("日休日")}, 5, 5, true, QStringLiteral("調整済み")},
        {"level 1, longest 8", 1, 6, {eight}, 6, 8, false, QStringLiteral("再考の余地があります")},
        {"level 1, longest 7", 1, 6, {seven}, 6, 7, true, QStringLiteral("既存の条件")},
        {"level 1, longest 5", 1, 6, {five}, 6, 5, false, QStringLiteral("再考の余地があります")},
        {"an empty day ends a run", 0, 6, {QStringLiteral("日日・日休")}, 2, 2, true, QStringLiteral("調整済み")},
        {"nothing worked", 0, 6, {QStringLiteral("休休")}, 6, 0, false, QStringLiteral("連続していません")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeRows(c.rows);
        auto set = makeSet<ConsecutiveWorkSet>();
        auto* item = static_cast<ConsecutiveWorkItem*>(set->GetItem(0));
        // Every other duty counts as work, so only 休み and empty days break a run here.
        item->SetRestDuties({off});
        item->SetDays(c.days);
        item->SetLevel(c.level);
        seqext::Records records(service.get(), *set);
        workext::analyse(records, {off});
        // A set that has items gets no proposal.
        ASSERT_EQ(records.rows().size(), 1u);
        const seqext::Record& row = records.rows()[0];
        const auto& fitted = static_cast<const ConsecutiveWorkItem&>(*row.item);
        EXPECT_EQ(fitted.GetDays(), c.daysAfter);
        EXPECT_EQ(row.count, c.count);
        EXPECT_EQ(fitted.GetIsUse() != 0, c.inUse);
        EXPECT_EQ(workext::info(row.flags), c.info);
    }
}

TEST_F(SequenceExtractionTest, TheWorkingDaysPageProposesOneItemOnAnEmptySet)
{
    // The longest runs are 4, 5 and 1, so the proposal must say 5; the run of 深夜 counts as work
    // just like 日勤.
    writeRows({QStringLiteral("日日日日休日"), QStringLiteral("深深深深深休"), QStringLiteral("休日休")});
    auto set = makeSet<ConsecutiveWorkSet>();
    // makeSet always adds an item, and a proposal is made only for a set without any.
    set->Remove(0);
    uitest::ModalScript script;
    script.then([&](HWND dlg) {
        EXPECT_EQ(text(dlg, IDOK), QStringLiteral("次へ"));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, P::IDC_BACK)));
        // The rest group is marked; with no rows there is nothing to edit.
        EXPECT_EQ(SendDlgItemMessage(dlg, P::IDC_DUTIES, GRM_COUNTMARKS, 1, 0), 1);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 5025)));
        clickItem(dlg, P::IDC_ANALYSE);
        const auto rows = dtest::gridRows(dlg, P::IDC_CONDITIONS);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][5], QStringLiteral("5"));
        EXPECT_EQ(rows[0][6], QString());
        // The proposal gives the button a row to act on, so it becomes enabled.
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, 5025)));
        EXPECT_EQ(dtest::clippedLabels(dlg), std::vector<QString>{});
        dtest::keepPicture(uitest::screenImage(dlg), QStringLiteral("consecutive-work-extraction"));
        clickItem(dlg, IDOK);
    });
    EXPECT_EQ(set->Extract(owner, 1), 1);
    ASSERT_EQ(set->GetCount(), 1);
    const auto* added = static_cast<ConsecutiveWorkItem*>(set->GetItem(0));
    EXPECT_EQ(added->GetDays(), 5);
    // The rest duties come from the duty marked on the page, as there was no item to take them
    // from.
    EXPECT_EQ(added->GetRestDuties(), ConsecutiveWorkItem::Ids{off});
    EXPECT_EQ(added->GetName(), QStringLiteral("<Duty>%1</Duty>以外の連続勤務を 5日間までとする").arg(off));
    // Cancel leaves the set as it was.
    uitest::ModalScript again;
    // Analyses before cancelling, so that the page has results to throw away.
    again.then([&](HWND dlg) {
        clickItem(dlg, P::IDC_ANALYSE);
        clickItem(dlg, IDCANCEL);
    });
    // Cancel returns 2, where OK returned 1.
    EXPECT_EQ(set->Extract(owner, 3), 2);
    // Compares pointers: the set must still hold the very same item, not an equal copy.
    EXPECT_EQ(set->GetItem(0), added);
}

} // namespace
} // namespace sequenceextractiontest
} // namespace seqtest

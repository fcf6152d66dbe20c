// What the forbidden-sequence dialogs read from the roster, on rosters worked out by hand: the
// quick pair and triple extractions, the advice, and the extraction page's analysis, list and
// OK, Back and Cancel.
#include "SequenceDialogFixture.h"

#include "plugins/conditions/Fostrum/ForbiddenExtractDlg.h"
#include "plugins/conditions/Fostrum/ForbiddenExtraction.h"
#include "plugins/conditions/Fostrum/ForbiddenPatternDlg.h"
#include "plugins/conditions/Fostrum/ForbiddenPatternSet.h"

namespace seqtest {
// A namespace of its own: the test files of an area compile together as one unit.
namespace forbiddenextractiontest {
namespace {

using D = ForbiddenPatternDlg;
using E = seqext::SequenceExtractPage;
using forbidden::Proposal;

const QString kFirst = QStringLiteral("このスケジュールから抽出される禁止勤務は以下のとおりです。\r\n");

class ForbiddenExtractionTest : public SequenceDialogTest
{
  protected:
    void SetUp() override
    {
        SequenceDialogTest::SetUp();
        set = makeSet<ForbiddenPatternSet>();
        set->SetID(3);
        item = static_cast<ForbiddenPatternItem*>(set->GetItem(0));
        setPattern(*item, {{night}, {day}});
    }
    static void setPattern(ForbiddenPatternItem& target,
                           std::initializer_list<std::vector<std::int32_t>> lists)
    {
        int k = 0;
        for (const auto& list : lists)
            target.SetList(k++, list);
        target.BuildTexts();
        target.SetModified(0);
    }
    // The balloons after each click, in a dialog opened on the item.
    std::vector<std::vector<QString>> balloonsAfter(std::initializer_list<int> buttons)
    {
        std::vector<std::vector<QString>> out;
        edit(*item, false, {[&](HWND dlg) {
            for (const int b : buttons) {
                clickItem(dlg, b);
                out.push_back(dtest::balloonTexts(dlg, 5018));
            }
            clickItem(dlg, IDCANCEL);
        }});
        return out;
    }
    QString advice(const std::function<void(HWND)>& before = {})
    {
        QString out;
        edit(*item, false, {[&](HWND dlg) {
            setText(dlg, 5030, QStringLiteral("前の文"));
            if (before)
                before(dlg);
            clickItem(dlg, 5023);
            out = text(dlg, 5030);
            messages.answer = IDOK;
            clickItem(dlg, IDCANCEL);
        }});
        return out;
    }
    static void setText(HWND dlg, int id, const QString& value)
    {
        SetWindowText(GetDlgItem(dlg, id), reinterpret_cast<LPCWSTR>(value.utf16()));
    }

    CoItemPtr<ForbiddenPatternSet> set;
    ForbiddenPatternItem* item = nullptr;
};

TEST_F(ForbiddenExtractionTest, ThePairsAndTriplesTheRosterNeverHasShowAsBalloons)
{
    writeRow(0, QStringLiteral("日準深休"));
    writeRow(1, QStringLiteral("日日休休"));
    writeRow(2, QStringLiteral("深日"));
    // Pairs met: 日準 準深 深休 日日 日休 休休 深日.
    const auto shown = balloonsAfter({D::IDC_TRIPLES, D::IDC_PAIRS, D::IDC_TRIPLES});
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0],
              std::vector<QString>{QStringLiteral("「抽出(二日)」のボタンを押してから押してください。")});
    EXPECT_EQ(shown[1],
              std::vector<QString>{kFirst + QStringLiteral("日勤と深夜、準夜と日勤、準夜と準夜、準夜と休み、"
                                                           "深夜と準夜、深夜と深夜、休みと日勤、休みと準夜、"
                                                           "休みと深夜。")});
    EXPECT_EQ(shown[2],
              std::vector<QString>{kFirst + QStringLiteral("日勤と日勤と日勤、\r\n日勤と日勤と準夜、\r\n"
                                                           "準夜と深夜と日勤、\r\n深夜と日勤と日勤、\r\n"
                                                           "深夜と日勤と準夜、\r\n深夜と日勤と休み、\r\n"
                                                           "深夜と休みと休み、\r\n休みと休みと休み。")});
}

TEST_F(ForbiddenExtractionTest, ARosterWithEveryPairShowsOnlyTheFirstLine)
{
    // Every ordered pair of the four duties once.
    writeRow(0, QStringLiteral("日日準日深日休準準深準休深深休休日"));
    const auto shown = balloonsAfter({D::IDC_PAIRS});
    EXPECT_EQ(shown[0], std::vector<QString>{kFirst});
}

TEST_F(ForbiddenExtractionTest, TheAdviceWeighsTheOccurrencesAgainstTheStaff)
{
    struct Case
    {
        const char* what;
        std::vector<QString> rows;
        int level;
        QString expected;
    };
    const QString considerAll = QStringLiteral("この設定が本当に必要か十分に検討する必要があります\r\n");
    const Case cases[] = {
        {"never the first duty",
         {QStringLiteral("日休")},
         0,
         QStringLiteral(
             "この設定は不要ではないでしょうか？\r\nお勧めの設定１：「使用する」のチェックをはずす\r\n"
             "お勧めの設定２：このアイテムを削除する\r\n")},
        {"the first duty never followed",
         {QStringLiteral("深休")},
         0,
         QStringLiteral("この設定は適しています\r\n\r\n\r\n")},
        {"once, absolute",
         {QStringLiteral("深日")},
         0,
         QStringLiteral("禁止された勤務パターンは1ヵ所でした。\r\n") + considerAll +
             QStringLiteral(
                 "お勧めの設定１：高度な設定で違反許容回数を設定する\r\n"
                 "お勧めの設定２：条件レベルを「絶対！」以外で使用する\r\n"
                 "お勧めの設定３：「使用する」のチェックをはずす\r\nお勧めの設定４：この条件を削除する\r\n")},
        {"four times for three nurses",
         {QStringLiteral("深日深日"), QStringLiteral("深日深日")},
         0,
         QStringLiteral("禁止された勤務パターンは4ヵ所でした。\r\n") + considerAll +
             QStringLiteral(
                 "お勧めの設定１：条件レベルを「絶対！」以外で使用する\r\n"
                 "お勧めの設定２：「使用する」のチェックをはずす\r\nお勧めの設定３：この条件を削除する\r\n")},
        {"once, not absolute",
         {QStringLiteral("深日")},
         1,
         QStringLiteral(
             "禁止された勤務パターンは1ヵ所でした。\r\nこの設定が必要か検討する必要があります\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int n = 0; n < 3; ++n)
            writeRow(n, QStringLiteral("・・・・"));
        for (std::size_t n = 0; n < c.rows.size(); ++n)
            writeRow(int(n), c.rows[n]);
        item->SetLevel(c.level);
        item->SetModified(0);
        EXPECT_EQ(advice(), c.expected);
    }
    // Not in use: the box keeps its text; values that do not validate: the same, with balloons.
    EXPECT_EQ(advice([](HWND dlg) { clickItem(dlg, 5007); }), QStringLiteral("前の文"));
    EXPECT_EQ(advice([](HWND dlg) { chooseDuties(dlg, D::IDC_DUTY1 + 1, {}); }), QStringLiteral("前の文"));
}

// 深日日 and 日日 in two rows, 日勤 and 深夜 analysed, 深夜→日勤 existing at level 0:
// 日日 2, 日深 0, 深日 1 (the existing item's), 深深 0, 深日日 1, every other triple 0, and
// the triples holding 日深 or 深深 are subsumed.
TEST_F(ForbiddenExtractionTest, TheAnalysisProposesRareSequencesAndWeighsTheExistingItems)
{
    writeRow(0, QStringLiteral("深日日"));
    writeRow(1, QStringLiteral("日日"));
    seqext::Records extraction(service.get(), *set);
    EXPECT_EQ(extraction.used(), (std::vector<int>{day, night}));
    forbidden::analyse(extraction, {day, night});
    struct Row
    {
        std::vector<int> pattern;
        unsigned flags;
        int count;
        int level;
        BOOL use;
    };
    const std::vector<Row> expected = {
        {{night, day}, Proposal::Reconsider, 1, 0, 1}, {{day, day}, Proposal::New, 2, 1, 0},
        {{day, night}, Proposal::New, 0, 0, 1},        {{night, night}, Proposal::New, 0, 0, 1},
        {{day, day, day}, Proposal::New, 0, 0, 1},     {{night, day, day}, Proposal::New, 1, 1, 0},
    };
    auto& rows = extraction.rows();
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<int> pattern;
        const FiveDutyLists& lists = forbidden::listsOf(rows[i]);
        for (int k = 0; k < lists.length(); ++k) {
            ASSERT_EQ(lists.list(k).size(), 1u);
            pattern.push_back(lists.list(k)[0]);
        }
        EXPECT_EQ(pattern, expected[i].pattern);
        EXPECT_EQ(rows[i].flags, expected[i].flags);
        EXPECT_EQ(rows[i].count, expected[i].count);
        EXPECT_EQ(rows[i].item->GetLevel(), expected[i].level);
        EXPECT_EQ(rows[i].item->GetIsUse(), expected[i].use);
    }
    // The first row is a copy of the set's item.
    EXPECT_NE(rows[0].item.get(), static_cast<CoConditionItem*>(item));
    EXPECT_EQ(rows[0].item->GetName(), item->GetName());
    EXPECT_EQ(forbidden::proposalInfo(rows[0].flags), QStringLiteral("再考の余地があります"));
    EXPECT_EQ(forbidden::proposalInfo(rows[1].flags), QString());
    // A second analysis starts again from the existing items.
    forbidden::analyse(extraction, {night});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].count, 0);
    EXPECT_EQ(rows[0].flags, 0u);
    EXPECT_EQ(forbidden::proposalInfo(rows[0].flags), QStringLiteral("既存の条件"));
    EXPECT_EQ(forbidden::listsOf(rows[1]).length(), 2); // 深深; 深深深 is subsumed
}

// 深休深 in one row, 深夜 and 休み analysed: 深休 and 休深 once, 深休深 once but a matter of
// the interval condition, so never proposed; 休深休 never occurs and holds no pair that never
// occurs; an existing 深休深 is switched off.
TEST_F(ForbiddenExtractionTest, NightOffNightBelongsToTheIntervalCondition)
{
    writeRow(0, QStringLiteral("深休深"));
    setPattern(*item, {{night}, {off}, {night}});
    item->SetIsUse(1);
    seqext::Records extraction(service.get(), *set);
    forbidden::analyse(extraction, {night, off});
    auto& rows = extraction.rows();
    std::vector<std::pair<int, int>> shapes; // length and count of each row
    for (const seqext::Record& p : rows)
        shapes.emplace_back(forbidden::listsOf(p).length(), p.count);
    EXPECT_EQ(shapes, (std::vector<std::pair<int, int>>{{3, 1}, {2, 0}, {2, 1}, {2, 1}, {2, 0}, {3, 0}}));
    EXPECT_EQ(rows[0].flags, unsigned(Proposal::Interval | Proposal::Reconsider));
    EXPECT_EQ(rows[0].item->GetIsUse(), 0);
    EXPECT_EQ(forbidden::proposalInfo(rows[0].flags), QStringLiteral("再考の余地があります"));
    EXPECT_EQ(forbidden::listsOf(rows[5]).list(0), FiveDutyLists::List{off});
    EXPECT_TRUE(forbidden::intervalPattern(service.get(), forbidden::listsOf(rows[0])));
    EXPECT_FALSE(forbidden::intervalPattern(service.get(), forbidden::listsOf(rows[5])));
    // A duty of the ward the period does not use is no finding; one the ward lacks is.
    setPattern(*item, {{evening}, {day}});
    seqext::Records unused(service.get(), *set);
    EXPECT_EQ(unused.rows()[0].flags & seqext::kUnknownDuty, 0u);
    constexpr int kNotTheWards = 999;
    setPattern(*item, {{kNotTheWards}, {day}});
    seqext::Records other(service.get(), *set);
    EXPECT_EQ(forbidden::proposalInfo(other.rows()[0].flags),
              QStringLiteral("存在しない勤務が含まれています"));
}

TEST_F(ForbiddenExtractionTest, ThePageListsTheAnalysisAndOkKeepsTheExistingAndTheCheckedProposals)
{
    writeRow(0, QStringLiteral("深日日"));
    writeRow(1, QStringLiteral("日日"));
    uitest::ModalScript script;
    script.then([&](HWND dlg) {
        EXPECT_EQ(text(dlg, IDOK), QStringLiteral("完了"));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, E::IDC_BACK)));
        EXPECT_EQ(SendDlgItemMessage(dlg, E::IDC_DUTIES, GRM_GETROWCOUNT, 0, 0), 2);
        EXPECT_EQ(dtest::gridCell(dlg, E::IDC_DUTIES, 0, 2), QStringLiteral("日勤"));
        EXPECT_EQ(dtest::gridRows(dlg, E::IDC_CONDITIONS).size(), 1u);
        EXPECT_EQ(dtest::gridCell(dlg, E::IDC_CONDITIONS, 0, 6), QStringLiteral("既存の条件"));
        clickItem(dlg, E::IDC_ANALYSE);
        const auto rows = dtest::gridRows(dlg, E::IDC_CONDITIONS);
        ASSERT_EQ(rows.size(), 6u);
        EXPECT_EQ(rows[0][5], QStringLiteral("1"));
        EXPECT_EQ(rows[0][6], QStringLiteral("再考の余地があります"));
        EXPECT_EQ(rows[1][5], QStringLiteral("2"));
        EXPECT_EQ(rows[2][5], QString());
        EXPECT_EQ(dtest::clippedLabels(dlg), std::vector<QString>{});
        dtest::keepPicture(uitest::screenImage(dlg), QStringLiteral("forbidden-extraction"));
        // The user unchecks 深深 (row 3) with a click on its check box.
        HWND grid = GetDlgItem(dlg, E::IDC_CONDITIONS);
        RECT cell{};
        ASSERT_TRUE(SendMessage(grid, GRM_GETCELLRECT, MAKEWPARAM(3, 0), reinterpret_cast<LPARAM>(&cell)));
        uitest::click(grid, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        clickItem(dlg, IDOK);
    });
    EXPECT_EQ(set->Extract(owner, 2), 1);
    // The existing item, 日深 and 日日日; 日日 and 深日日 came unchecked, 深深 was unchecked.
    ASSERT_EQ(set->GetCount(), 3);
    const auto length = [&](int i) {
        return static_cast<ForbiddenPatternItem*>(set->GetItem(i))->lists().length();
    };
    EXPECT_EQ(length(0), 2);
    EXPECT_EQ(static_cast<ForbiddenPatternItem*>(set->GetItem(1))->lists().list(1),
              FiveDutyLists::List{night});
    EXPECT_EQ(length(2), 3);
    EXPECT_EQ(set->GetItem(1)->GetID(), 0);
    EXPECT_EQ(set->IsModified(), 1);
}

TEST_F(ForbiddenExtractionTest, BackAndCancelLeaveTheSetAsItWas)
{
    writeRow(0, QStringLiteral("深日日"));
    for (const int button : {int(E::IDC_BACK), int(IDCANCEL)}) {
        SCOPED_TRACE(button);
        uitest::ModalScript script;
        script.then([&](HWND dlg) {
            EXPECT_EQ(text(dlg, IDOK), QStringLiteral("次へ"));
            clickItem(dlg, E::IDC_ANALYSE);
            clickItem(dlg, button);
        });
        EXPECT_EQ(set->Extract(owner, 3), button == IDCANCEL ? 2 : 3);
        EXPECT_EQ(set->GetCount(), 1);
        EXPECT_EQ(set->GetItem(0), item);
    }
    // Without a previous page there is no way back.
    uitest::ModalScript script;
    script.then([&](HWND dlg) {
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, E::IDC_BACK)));
        clickItem(dlg, IDCANCEL);
    });
    EXPECT_EQ(set->Extract(owner, 1), 2);
}

} // namespace
} // namespace forbiddenextractiontest
} // namespace seqtest

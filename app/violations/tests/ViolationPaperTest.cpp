// The violation-list paper on a real ward's violations: its page count with the summary lines,
// the rows of each page, the refused short page, the rows without a condition item, its archive
// and copy, and the printed PDF against the preview.
#include "app/lists/tests/PaperPages.h"
#include "app/violations/ViolationPaper.h"
#include "app/violations/ViolationTree.h"
#include "app/violations/tests/SampleWard.h"
#include "app/violations/tests/ViolationFixture.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/tests/RoundTrip.h"
#include "testing/UiScript.h"

#include <cstring>

// A namespace of its own: the test files of an area compile together as one unit.
namespace violationpapertest {

namespace {

using namespace plat;
using mesk5test::Owned;

class ViolationPaperTest : public violtest::SampleWardTest
{
  protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SampleWardTest::SetUp());
        // The count of the check, as F7 makes it.
        list = service()->CreateWarningList();
        CoConditionSets* sets = nullptr;
        service()->GetPeriodConditions(&sets, 1);
        for (int i = 0; sets && i < sets->GetCount(); ++i)
            static_cast<CoConditionSet*>(sets->GetItem(i))->CountViolations(list);
        tree.Update(list);
        paper = new CoViolationPaper(service());
        paper->SetTree(&tree);
    }
    void TearDown() override
    {
        paper->Delete();
        tree.Update(nullptr);
        list->Delete();
        SampleWardTest::TearDown();
    }

    int pages(PrintInfo& info) { return papertest::pages(*paper, info); }
    void keepLines(int lines) { ASSERT_TRUE(papertest::keepLines(*paper, lines)) << lines << " lines"; }
    QImage drawn(int page, int* maxPage = nullptr) { return papertest::drawn(*paper, page, maxPage); }
    static int lineHeight() { return papertest::lineHeight(); }
    // Where line `line` starts its ink, in lines' heights from the page's left: 0 for a set's
    // heading, 1 for an item, 2 for a violation's mark; -1 for an empty line.
    int indentOf(const QImage& page, int line) const
    {
        const CoPaper::Geometry& g = paper->geometry();
        const int t = lineHeight();
        const QRect ink = printtest::inkBox(page, QRect(g.left, g.top + line * t, g.width, t));
        return ink.isEmpty() ? -1 : (ink.left() - g.left) / t;
    }
    // The indent each row of the tree prints with, by its kind.
    int indentOfRow(int visibleRow) const
    {
        ViolationRow row;
        if (!tree.Locate(visibleRow, &row))
            return -1;
        return row.flags & VRF_SET ? 0 : row.flags & VRF_ITEM ? 1 : 2;
    }

    CoWarningSets* list = nullptr;
    ViolationTree tree;
    CoViolationPaper* paper = nullptr;
};

TEST_F(ViolationPaperTest, TheWardsCheckFillsTheTreeAndItsCounts)
{
    ASSERT_GT(tree.VisibleRowCount(), 10) << "the sample ward's conditions find violations";
    int warnings = 0;
    ViolationRow row;
    for (int r = 0; tree.Locate(r, &row); ++r)
        warnings += (row.flags & VRF_WARNING) != 0;
    int counted = 0;
    for (int level = 0; level < ViolationTree::kLevels; ++level)
        counted += tree.Shown(level) + tree.Allowed(level);
    EXPECT_EQ(counted, warnings) << "every violation row counts once";
}

// The three summary lines count as rows of the first page.
TEST_F(ViolationPaperTest, PagesHoldTheLinesLessThreeAndTheSummaryOnTheFirst)
{
    const int perPage = [&] {
        PrintInfo info;
        pages(info);
        return paper->rowsPerPage();
    }();
    ASSERT_GT(perPage, 10);
    EXPECT_EQ(paper->linesPerPage(), paper->geometry().height / lineHeight());
    const int n = tree.VisibleRowCount();
    PrintInfo full;
    EXPECT_EQ(pages(full), (n + 3 + perPage - 1) / perPage);
    EXPECT_EQ(full.minPage(), 1u);

    // Collapsed sets leave one row each; an empty tree the summary alone.
    for (int r = tree.VisibleRowCount() - 1; r >= 0; --r) {
        ViolationRow row;
        if (tree.Locate(r, &row) && (row.flags & VRF_SET))
            tree.Toggle(r);
    }
    const int sets = tree.VisibleRowCount();
    ASSERT_LT(sets, perPage - 3) << "the sample ward's sets fit the first page";
    PrintInfo collapsed;
    EXPECT_EQ(pages(collapsed), 1);
    struct Case
    {
        int lines, pages;
    } cases[] = {{sets + 6, 1}, {sets + 5, 2}, {7, (sets + 3 + 3) / 4}};
    for (const Case& c : cases) {
        keepLines(c.lines);
        PrintInfo info;
        EXPECT_EQ(pages(info), c.pages) << c.lines << " lines";
    }
    tree.Update(nullptr);
    PrintInfo empty;
    EXPECT_EQ(pages(empty), 1);
    PrintInfo none;
    CPrintContext context(&none);
    paper->BeginPrinting(nullptr, nullptr, &context);
    EXPECT_EQ(none.maxPage(), 3u);
}

// With ten rows a page, the first page lists rows 0 to 6 under the summary and the second
// starts with row 7.
TEST_F(ViolationPaperTest, EachPagePrintsItsRowsOfTheTree)
{
    const int n = tree.VisibleRowCount();
    ASSERT_GT(n, 7);
    keepLines(13);
    ASSERT_EQ(paper->rowsPerPage(), 10);
    int maxPage = 0;
    const QImage first = drawn(1, &maxPage);
    first.save(QStringLiteral(VANTOR_ARTEFACTS "/violation-list-page1.png"));
    EXPECT_EQ(maxPage, (tree.VisibleRowCount() + 12) / 10);
    EXPECT_GE(indentOf(first, 0), 0) << "title";
    EXPECT_EQ(indentOf(first, 1), -1);
    for (int line = 2; line < 5; ++line)
        EXPECT_EQ(indentOf(first, line), 0) << "summary line " << line;
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(indentOf(first, 5 + i), indentOfRow(i)) << "row " << i;
    EXPECT_GE(indentOf(first, 12), 0) << "footer";
    const QImage second = drawn(2);
    EXPECT_EQ(indentOf(second, 1), -1);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(indentOf(second, 2 + i), indentOfRow(7 + i)) << "row " << 7 + i << " of " << n;
    // A page after the last row prints its title and footer only.
    const QImage past = drawn(maxPage + 1);
    for (int line = 2; line < 12; ++line)
        EXPECT_EQ(indentOf(past, line), -1) << line;
}

TEST_F(ViolationPaperTest, APageTooShortForARowAfterTheSummaryIsRefusedBeforePrinting)
{
    for (int lines : {6, 5, 3, 0}) {
        SCOPED_TRACE(lines);
        keepLines(lines);
        PrintInfo info;
        EXPECT_EQ(pages(info), 1) << "no division by the rows of a page";
        CPrintContext context(&info);
        uitest::ModalScript script;
        script.pressKey(VK_RETURN);
        EXPECT_EQ(paper->PreparePrinting(&context), 0);
        ASSERT_EQ(script.messageBoxes().size(), 1u);
        EXPECT_EQ(script.messageBoxes()[0].text, QString::fromUtf16(CoViolationPaper::kPageTooShort));
        // A job that got there anyway prints the title only.
        const QImage page = drawn(1);
        EXPECT_GE(indentOf(page, 0), 0);
        for (int line = 1; line < lines; ++line)
            EXPECT_EQ(indentOf(page, line), -1) << line;
    }
    keepLines(7);
    PrintInfo info;
    CPrintContext context(&info);
    uitest::ModalScript none;
    EXPECT_EQ(paper->PreparePrinting(&context), 1);
    EXPECT_TRUE(none.messageBoxes().empty());
    const CoDate begin = CoDate::FromPacked(service()->GetBeginDate());
    EXPECT_EQ(paper->GetJobTitle(),
              QStringLiteral("違反一覧 %1年%2月").arg(int(begin.Year), 4).arg(int(begin.Month), 2));
    EXPECT_EQ(int(info.maxPage()), (tree.VisibleRowCount() + 3 + 3) / 4);
}

// Rows whose condition item is gone print without the item's texts, their violations as any
// other; a set whose items were all hints prints as a heading alone; an allowed violation prints
// a white square without bars.
TEST_F(ViolationPaperTest, RowsWithoutAConditionItemPrintWithoutItsTexts)
{
    violtest::ListBuilder hand(service());
    CoWarningSet* a = hand.set(QStringLiteral("勤務の回数"));
    hand.warnings(hand.item(a, QString()), {0, 3}, QStringLiteral("夜勤が多すぎます"));
    hand.warnings(hand.item(a, QStringLiteral("夜勤の回数"), 1, false, QStringLiteral("上限")), {1});
    hand.warnings(hand.item(hand.set(QStringLiteral("希望")), QStringLiteral("ヒント"), 0, true), {0});
    tree.Update(hand.list());
    ASSERT_EQ(tree.VisibleRowCount(), 7);
    const int t = lineHeight();
    const QImage page = drawn(1);
    page.save(QStringLiteral(VANTOR_ARTEFACTS "/violation-list-itemless.png"));
    const int expected[] = {0, -1, 2, 2, 1, 2, 0};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(indentOf(page, 5 + i), expected[i]) << "row " << i;
    EXPECT_EQ(indentOf(page, 12), -1);

    // The marks: red for level 0, white for the allowed one, both outlined.
    const CoPaper::Geometry& g = paper->geometry();
    const auto centre = [&](int line) {
        return page.pixel(g.left + 2 * t + t / 2 + t / 8, g.top + line * t + t / 4);
    };
    EXPECT_EQ(centre(7), qRgb(255, 0, 0));
    EXPECT_EQ(centre(8), qRgb(255, 255, 255));
    const QRect whiteMark(g.left + 2 * t, g.top + 8 * t, t, t);
    const QRect ink = printtest::inkBox(page, whiteMark);
    EXPECT_GT(ink.width(), t / 2) << "its outline";
    int inside = 0;
    for (int y = ink.top() + 3; y < ink.bottom() - 2; ++y)
        for (int x = ink.left() + 3; x < ink.right() - 2; ++x)
            inside += printtest::ink(page.pixel(x, y));
    EXPECT_EQ(inside, 0) << "no bars";
    tree.Update(nullptr);
}

// With no violations the first page prints the title, three summary lines and 1 / 1.
TEST_F(ViolationPaperTest, AnEmptyTreePrintsTheSummaryOfNothing)
{
    tree.Update(nullptr);
    int maxPage = 0;
    const QImage page = drawn(1, &maxPage);
    EXPECT_EQ(maxPage, 1);
    for (int line : {0, 2, 3, 4})
        EXPECT_GE(indentOf(page, line), 0) << line;
    EXPECT_EQ(indentOf(page, 5), -1);
    EXPECT_GE(indentOf(page, paper->linesPerPage() - 1), 0) << "the page number";
}

TEST_F(ViolationPaperTest, ACloneIsAViolationPaperWithTheTitleFormatAndTheMarginsAreStoredUnderBothKeys)
{
    paper->SetTitleFormat(QStringLiteral("%Y年"));
    CoItem* copy = nullptr;
    ASSERT_TRUE(paper->Clone(&copy));
    Owned<CoItem> held(copy);
    auto* other = dynamic_cast<CoViolationPaper*>(copy);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->GetName(), QStringLiteral("違反一覧"));
    EXPECT_EQ(other->GetTitleFormat(), QStringLiteral("%Y年"));
    other->SetTitleFormat(QString());
    EXPECT_TRUE(paper->CopyFrom(other));
    EXPECT_EQ(paper->GetTitleFormat(), QString());
    EXPECT_FALSE(paper->CopyFrom(list));

    paper->SetMargins(RECT{1100, 1200, 1300, 1400});
    CoArchiveNode root;
    vtest::storeTree(*paper, root);
    for (const char16_t* key : {u"Margin.Top", u"MarginTop"}) {
        CoArchiveNode* leaf = root.FindChild(key, DID_INT, 1);
        ASSERT_TRUE(leaf);
        std::int32_t value = 0;
        ASSERT_EQ(leaf->Data.size(), 4u);
        std::memcpy(&value, leaf->Data.data(), 4);
        EXPECT_EQ(value, 1200);
    }
}

// The list printed on the PDF file printer is the page its preview context draws.
TEST_F(ViolationPaperTest, ThePrintedPdfIsThePagePreviewed)
{
    const QString file = papertest::expectPdfIsPreview(*paper, dir.path(), QStringLiteral(VANTOR_ARTEFACTS),
                                                       QStringLiteral("violation-list"), 5000);
    const CoDate begin = CoDate::FromPacked(service()->GetBeginDate());
    EXPECT_TRUE(file.endsWith(
        QStringLiteral("違反一覧 %1年%2月.pdf").arg(int(begin.Year), 4).arg(int(begin.Month), 2)))
        << file.toStdString();
}

} // namespace

} // namespace violationpapertest

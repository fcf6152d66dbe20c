// The roster sheet's pages: the days a month or four-week sheet covers, rows cut into pages with
// page breaks and blank rows, group columns, the period text, and the page scaled into the
// printable rectangle.
#include "SheetFixture.h"
#include "core/controls/ControlClass.h"
#include "core/controls/ControlRegistry.h"
#include "platform/tests/PrintingFixture.h"
#include "platform/windows/Input.h"
#include "testing/UiScript.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace pagelayouttest {

namespace {

using namespace sheettest;

// Staff rows 'S' (ids from 100), blank rows '-', and '/' after a row that begins a page.
void rowsFrom(SheetWard& ward, CoRosterPaper& paper, const std::string& pattern)
{
    // The staff go into the ward in a first pass because preparing the sheet rebuilds its rows
    // from the ward's staff. A row whose id has no staff member would be dropped, and the page
    // cuts would no longer match the pattern.
    int id = 100;
    for (char c : pattern) {
        if (c == 'S') {
            ward.staff(id, QStringLiteral("職員%1").arg(id));
            ++id;
        }
    }
    // Counting starts again so that the n-th 'S' row carries the id of the n-th staff member.
    // "S-S" gives staff 100 and 101, and the rows 100, blank, 101.
    id = 100;
    for (char c : pattern) {
        if (c == '/') {
            // The mark goes on the row already added, and that row itself opens the new page. A
            // pattern therefore cannot begin with '/', since there would be no row to mark.
            paper.rows().at(paper.rows().GetCount() - 1)->NextPage = 1;
            continue;
        }
        CoItem* item = nullptr;
        paper.rows().AddNew(&item);
        auto* row = static_cast<CoPrtStaff*>(item);
        // A blank row needs no branch of its own: a row fresh from AddNew is blank already, so
        // just the staff rows clear the flag.
        if (c == 'S') {
            row->SetID(id);
            row->Name = QStringLiteral("職員%1").arg(id);
            row->IsBlank = 0;
            ++id;
        }
    }
}

void addSums(CoRosterPaper& paper, int daySums)
{
    // Each sum counts duty 3 and takes one line at the foot of every page. What it counts does not
    // matter here; the number of lines does.
    for (int i = 0; i < daySums; ++i)
        addSum(paper.daySums(), QStringLiteral("計%1").arg(i), {3});
}

class SheetLayoutTest : public printtest::PrintingTest
{
  protected:
    void useSums(int daySums) { addSums(*paper, daySums); }
    BOOL prepare() { return paper->PreparePrinting(&context); }
    const tarvik::SheetLayout& layout() const { return paper->layout(); }

    SheetWard ward;
    // Declared after the ward it is made from. Members are built in this order and destroyed in
    // reverse, so the ward outlives the paper.
    PaperPtr paper = sheet(ward);
    SheetContext context;
};

struct PageCase
{
    const char* what;
    std::string rows;
    // Lines a page offers to staff and blank rows together; the day sums' lines come on top of it.
    int pageStaffs;
    int daySums;
    // For each page, the index in the row list of the row it starts with, counted from 0.
    std::vector<int> firstRows;
    // For each page, the serial number its first staff row gets, counted from 1 through the whole
    // sheet. Blank rows are not counted, so this can fall behind the row index.
    std::vector<int> firstSerials;
};

TEST_F(SheetLayoutTest, CutsTheRowsIntoPages)
{
    // In "S-S-S" with 2 lines a page, the pages start at rows 0, 2 and 4. Each holds one staff
    // member, so the serials go 1, 2, 3 and not 1, 3, 5. In "S/SS" the break stands on row 0, so
    // page 1 ends before any row and both pages start at row 0 with serial 1. In "SSS/S" row 2
    // opens page 2 by count already, and its break must not add an empty page.
    const PageCase cases[] = {
        {"a few rows on one page", "SSS", 20, 0, {0}, {1}},
        {"20 staff per page: 20 rows and the day sums fit", std::string(20, 'S'), 20, 2, {0}, {1}},
        {"the 21st row starts page 2", std::string(21, 'S'), 20, 2, {0, 20}, {1, 21}},
        {"the day sums' lines take no staff", std::string(22, 'S'), 20, 2, {0, 20}, {1, 21}},
        {"three pages of 20", std::string(45, 'S'), 20, 1, {0, 20, 40}, {1, 21, 41}},
        {"a page break", "SSS/SS", 20, 0, {0, 2}, {1, 3}},
        {"a break on the first row leaves page 1 empty", "S/SS", 20, 0, {0, 0}, {1, 1}},
        {"blank rows take lines but no serial", "S-S-S", 2, 0, {0, 2, 4}, {1, 2, 3}},
        {"a break on a row that begins a page anyway", "SSS/S", 2, 0, {0, 2}, {1, 3}},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A ward, paper and context of its own for each case: rows added to the fixture's paper
        // would still be there for the next case.
        SheetWard w;
        PaperPtr p = sheet(w);
        SheetContext ctx;
        p->wording().PageStaffs = c.pageStaffs;
        rowsFrom(w, *p, c.rows);
        addSums(*p, c.daySums);
        ASSERT_TRUE(p->PreparePrinting(&ctx));
        EXPECT_EQ(p->layout().pageFirstRows, c.firstRows);
        EXPECT_EQ(p->layout().pageFirstSerials, c.firstSerials);
        EXPECT_EQ(ctx.GetMinPage(), 1);
        EXPECT_EQ(ctx.GetMaxPage(), int(c.firstRows.size()));
        // The sums' lines are added to the staff lines, not taken from them: 20 staff and 2 sums
        // make 22 lines. That is why 22 staff rows still need a second page.
        EXPECT_EQ(p->layout().rowsPerPage, c.pageStaffs + c.daySums);
        EXPECT_EQ(p->layout().daySumRows, c.daySums);
        // PageRows counts pages from 0, while the print context counts them from 1.
        for (int page = 0; page < p->layout().pageCount(); ++page)
            EXPECT_LE(int(p->PageRows(page).size()), c.pageStaffs) << "page " << page + 1;
    }
}

TEST_F(SheetLayoutTest, APageShowsItsRowsUpToTheNextBreak)
{
    paper->wording().PageStaffs = 3;
    // Six rows with the break on row 4. Page 1 fills up with rows 0 to 2, the blank one included.
    // Page 2 gets row 3 alone because the break cuts it short, and page 3 takes rows 4 and 5.
    rowsFrom(ward, *paper, "S-SSS/S");
    ASSERT_TRUE(prepare());
    EXPECT_EQ(layout().pageFirstRows, (std::vector<int>{0, 3, 4}));
    EXPECT_EQ(paper->PageRows(0), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(paper->PageRows(1), (std::vector<int>{3}));
    EXPECT_EQ(paper->PageRows(2), (std::vector<int>{4, 5}));
    // A page past the last one answers an empty list.
    EXPECT_TRUE(paper->PageRows(3).empty());
}

TEST_F(SheetLayoutTest, AMonthlySheetCoversThePeriodAndHas31Columns)
{
    // June has 30 days and still gets 31 columns, so a month's sheet keeps the same grid whatever
    // its length. dayCount tells how many of those columns stand for a day.
    for (const bool june : {false, true}) {
        SheetWard w(june ? SheetWard::june2024() : SheetWard::may2024());
        w.staff(10, u"山田");
        PaperPtr p = sheet(w);
        SheetContext c;
        ASSERT_TRUE(p->PreparePrinting(&c));
        EXPECT_FALSE(p->layout().fourWeek);
        EXPECT_EQ(p->layout().firstDay, w.periodDay(0));
        EXPECT_EQ(p->layout().dayCount, june ? 30 : 31);
        EXPECT_EQ(p->layout().dayColumns(), 31);
        EXPECT_EQ(p->GetJobTitle(),
                  june ? QStringLiteral("予実勤務表 東3病棟 2024年 6月") : QStringLiteral("予実勤務表 東3病棟 2024年 5月"));
        EXPECT_EQ(p->wording().SubTitle, june ? QStringLiteral("2024年 6月") : QStringLiteral("2024年 5月"));
    }
}

TEST_F(SheetLayoutTest, AFourWeekWardStartsOnItsBeginDate)
{
    ward.section().SetRange(CoSection::RangeFourWeeks);
    ward.section().SetFourWeekStart(CoDate(2024, 4, 3).Pack()); // 28 days before May 1
    ward.staff(10, u"山田");
    // Day 20 of the period is May 21, inside the four weeks from May 1 to May 28, so the sheet
    // must still start on May 1.
    context.selection = RECT{ward.periodDay(20), 0, ward.periodDay(20), 0};
    ASSERT_TRUE(prepare());
    EXPECT_TRUE(layout().fourWeek);
    EXPECT_EQ(layout().firstDay, ward.periodDay(0));
    EXPECT_EQ(layout().dayCount, 28);
    EXPECT_EQ(layout().dayColumns(), 28);
    // The period text pads the day to two places, while the job title below writes it without
    // padding.
    EXPECT_EQ(paper->wording().SubTitle, QStringLiteral("2024年 5月 1日からの4週"));
    EXPECT_EQ(paper->GetJobTitle(), QStringLiteral("予実勤務表 東3病棟 2024年 5月1日から"));
}

TEST_F(SheetLayoutTest, AFourWeekSheetOfAMonthlyWardStartsAtTheLatestStartBeforeTheSelection)
{
    // This asks for four weeks although the ward itself runs by months, so the start has to be
    // worked out from the ward's four-week start and the selection.
    paper->wording().MonthWeek = 1;
    ward.section().SetFourWeekStart(CoDate(2024, 4, 22).Pack());
    ward.staff(10, u"山田");
    struct Case
    {
        const char* what;
        CoDate selected; // empty: no selection
        CoDate start;
        int days;
    };
    // Starts repeat every 28 days from April 22: May 20, then June 17. May 10 falls back to April
    // 22, May 20 is itself a start, and June 20 falls back to June 17. From there just 14 days
    // remain up to June 30, and the sheet is cut to those.
    const Case cases[] = {
        {"no selection: the begin date", CoDate(), CoDate(2024, 5, 1), 28},
        {"a selection before the next start", CoDate(2024, 5, 10), CoDate(2024, 4, 22), 28},
        {"a selection on the next start", CoDate(2024, 5, 20), CoDate(2024, 5, 20), 28},
        {"a selection in the start after", CoDate(2024, 6, 20), CoDate(2024, 6, 17), 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The selection carries the day index in left and right. With nothing selected all four
        // sides are -1, so that day 0 is not taken for a choice.
        const int day = c.selected.IsEmpty() ? -1 : ward.GetDayIndex(c.selected.Pack());
        context.selection = RECT{day, day < 0 ? -1 : 0, day, day < 0 ? -1 : 0};
        ASSERT_TRUE(prepare());
        EXPECT_EQ(layout().firstDay, ward.GetDayIndex(c.start.Pack()));
        EXPECT_EQ(layout().dayCount, c.days) << "days the service holds";
        EXPECT_EQ(paper->wording().SubTitle, QStringLiteral("%1年%2月%3日からの4週")
                                                 .arg(int(c.start.Year), 4)
                                                 .arg(int(c.start.Month), 2)
                                                 .arg(int(c.start.Day), 2));
    }
}

TEST_F(SheetLayoutTest, WritesThePeriodTextByItsType)
{
    ward.staff(10, u"山田");
    // With this set the May period is named after the following month, so every text below says
    // June.
    ward.section().SetIsMonthNext(1);
    const std::pair<int, QString> cases[] = {{0, QString()},
                                             {1, QStringLiteral("2024年 6月")},
                                             {2, QStringLiteral("令和6年 6月")},
                                             {3, QStringLiteral(" 6月")}};
    for (const auto& [type, text] : cases) {
        // The same paper is prepared again for each type, so the text must be written anew each
        // time. Type 0 has to clear the text that stood there before, and the job title must not
        // follow the type at all.
        paper->wording().TitleType = type;
        ASSERT_TRUE(prepare());
        EXPECT_EQ(paper->wording().SubTitle, text) << type;
        EXPECT_EQ(paper->GetJobTitle(), QStringLiteral("予実勤務表 東3病棟 2024年 6月")) << "the ward is named";
    }
}

// The era style writes the month as the year style does, in a one-digit and a two-digit month.
TEST(SheetPeriodText, TheEraAndTheYearStylesWriteTheMonthAlike)
{
    const struct
    {
        // The second case begins on November 1 with months of 30, 31 and 31 days, and its text
        // names December: the period printed is the middle one.
        SheetWard::Periods periods;
        // The era year is the calendar year less 2018, so 2024 gives 6 and 2026 gives 8. A
        // one-digit month is padded with a space in both styles.
        QString year, era;
    } cases[] = {
        {SheetWard::may2024(), QStringLiteral("2024年 5月"), QStringLiteral("令和6年 5月")},
        {{CoDate(2026, 11, 1), 30, 31, 31}, QStringLiteral("2026年12月"), QStringLiteral("令和8年12月")},
    };
    for (const auto& c : cases) {
        SheetWard w(c.periods);
        w.staff(10, u"山田");
        PaperPtr p = sheet(w);
        SheetContext context;
        for (const auto& [type, text] : {std::pair{1, c.year}, std::pair{2, c.era}}) {
            p->wording().TitleType = type;
            ASSERT_TRUE(p->PreparePrinting(&context));
            EXPECT_EQ(p->wording().SubTitle, text);
        }
    }
}

TEST_F(SheetLayoutTest, GroupColumnsFindEachRowsOwnStaffMember)
{
    // Two staff members share a name on purpose. A lookup by name would give both the same group,
    // so the rows must be matched by id.
    ward.staff(10, u"佐藤").staff(11, u"佐藤").staff(12, u"鈴木");
    ward.groupSet(5, u"チーム", {{1, u"A"}, {2, u"B"}}).member(10, 5, 1).member(11, 5, 2);
    ward.groupSet(2, u"職種", {{7, u"看護師"}, {8, u"助手"}}, true)
        .member(10, 2, 8)
        .member(11, 2, 7)
        .member(12, 2, 7);
    // Sets 5 and 2 exist, 0 means no set and 9 is unknown.
    paper->wording().PrtGroup = {5, 0, 2, 9};
    ASSERT_TRUE(prepare());
    const auto& groups = layout().groups;
    // Every id keeps its place, even one that yields no column text. Otherwise set 2 would move up
    // from index 2 to index 1.
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].header, QStringLiteral("チーム"));
    // Staff member 12 belongs to no group of this set and gets an empty text, which keeps the list
    // in step with the rows.
    EXPECT_EQ(groups[0].texts, qs({u"A", u"B", u""}));
    EXPECT_TRUE(groups[1].header.isEmpty()) << "id 0 is skipped";
    EXPECT_EQ(groups[2].header, QStringLiteral("職種"));
    EXPECT_EQ(groups[2].texts, qs({u"助手", u"看護師", u"看護師"}));
    EXPECT_TRUE(groups[3].header.isEmpty()) << "a set that does not exist";
}

TEST_F(SheetLayoutTest, ASheetWithoutRowsIsNotPrinted)
{
    // No staff in the period: the job ends with the reason, before any dialog. The settings'
    // pages would hold the shared controls, which the program registers at start.
    ctl::registerSharedControls(&ward);
    ctl::setControlService(&ward);
    uitest::ModalScript noDialog; // the settings do not open first
    EXPECT_FALSE(prepare());
    EXPECT_EQ(ward.saves, 0);
    ASSERT_EQ(ward.messages.size(), 1u);
    EXPECT_TRUE(ward.messages[0].text.startsWith(QStringLiteral("予実勤務表に印刷するスタッフがいません。")));
    // The service is taken back before the fixture destroys the ward, so that no pointer to it is
    // left behind.
    ctl::setControlService(nullptr);
}

// The page measured and scaled: everything within the printable rectangle, the day columns
// right of the names, and as much of the height as the rows need.
TEST_F(SheetLayoutTest, TheSheetStaysInsideThePrintableRectangle)
{
    struct Case
    {
        const char* what;
        int pageStaffs;
        int staffChars;
        int sealBoxes;
        // In hundredths of a millimetre, so 3000 is 30 mm.
        LONG bottomMargin;
        bool heightBinds;
    };
    // A4 upright at 300 dots per inch: 31 days need about 3000 dots of the 2400 across.
    const Case cases[] = {
        {"few rows", 5, 10, 0, 0, false},
        {"few rows, seal boxes, a wide bottom margin", 5, 10, 2, 3000, false},
        {"many rows: the height binds", 44, 4, 1, 0, true},
        {"long names: the width binds", 8, 12, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SheetWard w;
        PaperPtr p = sheet(w);
        for (int i = 0; i < 8; ++i)
            w.staff(10 + i, u"職員");
        p->wording().PageStaffs = c.pageStaffs;
        p->wording().StaffChars = c.staffChars;
        p->wording().FootUpName = QStringLiteral("上の行");
        p->wording().FootDnName = QStringLiteral("下の行");
        // The day sum adds a line below the rows and the staff sum a column at the right edge, so
        // both directions have something extra to fit in.
        addSum(p->daySums(), QStringLiteral("日勤"), {3});
        addSum(p->staffSums(), QStringLiteral("日勤"), {3});
        for (int i = 0; i < c.sealBoxes; ++i) {
            CoItem* item = nullptr;
            p->seals().AddNew(&item);
        }
        p->SetMargins(RECT{0, 0, 0, c.bottomMargin});
        SheetContext ctx;
        ASSERT_TRUE(p->PreparePrinting(&ctx));
        const QImage page = drawPage(*p, ctx, 1);
        ASSERT_FALSE(page.isNull());
        const tarvik::SheetLayout& l = p->layout();
        EXPECT_LE(l.gridTop() + l.sheetHeight, l.bottom) << "the footer ends inside";
        // The rows and footer as measured, at the height's factor, fill what the band leaves.
        const int fitted = l.gridTop() + int(l.naturalSheetHeight * l.heightFactor);
        EXPECT_LE(fitted, l.bottom);
        EXPECT_GE(fitted, l.bottom - 1);
        // One scale must suit both directions, so the smaller of the two factors is the one that
        // counts. The flag says which direction it has to come from.
        if (c.heightBinds) {
            EXPECT_EQ(l.smallerFactor, l.heightFactor);
        } else {
            EXPECT_EQ(l.smallerFactor, l.widthFactor);
        }

        // Asked for the index one past the last sum column, staffSumLeft gives that column's right
        // edge. It must meet the printable edge exactly, so rounded column widths may leave no gap
        // and no overhang.
        EXPECT_EQ(l.staffSumLeft(int(l.staffSumWidths.size())), l.right);
        EXPECT_GT(l.nameWidth, 0);
        EXPECT_EQ(l.sheetWidth, l.right - l.left);
        // Nothing is drawn below the printable rectangle.
        const QRect below(0, l.bottom + 1, page.width(), page.height() - l.bottom - 1);
        // The bottom line still belongs to the printable part. On a page 3500 dots high with
        // bottom 3399, the strip is the 100 lines from 3400 to 3499. Where the printable part
        // reaches the page's end there is no strip to look at.
        if (below.height() > 0) {
            EXPECT_TRUE(printtest::inkBox(page, below).isEmpty());
        }
    }
}

} // namespace

} // namespace pagelayouttest

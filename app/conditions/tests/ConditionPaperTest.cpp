// The condition-list paper: its page count, the refused short page, the empty list's page, the
// level marks, its archive keys, the printed PDF against the preview, and the margin dialog.
#include "app/conditions/ConditionPaper.h"
#include "app/conditions/ConditionRow.h"
#include "app/conditions/tests/ConditionFixture.h"
#include "app/lists/PaperMarginDlg.h"
#include "app/lists/tests/PaperPages.h"
#include "app/printing/PaperPrinting.h"
#include "app/printing/PrintContext.h"
#include "core/model/tests/RoundTrip.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/dialogs/Dialog.h"
#include "platform/printing/PrinterDc.h"
#include "platform/printing/Printers.h"
#include "platform/tests/PrintingFixture.h"
#include "testing/FakeWard.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include <cstring>

#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace conditionpapertest {

namespace {

using namespace plat;

using condtest::NamedSet;
using condtest::Rows;

// The ward, one condition set, the paper and its rows are shared by the tests below. SetUp hands
// the paper the address of `rows` while that is still empty, and each test then fills it through
// `fill` or directly, so what the paper lays out follows later changes to `rows`.
class ConditionPaperTest : public printtest::PrintingTest
{
  protected:
    void SetUp() override
    {
        PrintingTest::SetUp();
        // Duty 3 and staff 12 are the numbers that the tags in the item names of `fill` refer to.
        ward.duty(3, u"日勤", u"日");
        ward.staff(12, u"山田");
        set.reset(new NamedSet(&ward, QStringLiteral("勤務の回数")));
        paper.reset(new CoConditionPaper(&ward));
        paper->SetRows(&rows);
    }
    void TearDown() override
    {
        // `rows` is declared after `paper` and so would be destroyed before it. Releasing the
        // paper here keeps it from outliving the rows, and the ward, it was given.
        paper.reset();
        PrintingTest::TearDown();
    }

    // A set row and `items` item rows under it.
    void fill(int items)
    {
        // The rows only point at the set and its items, as a list window's would. The set row
        // comes first, so `fill(n)` gives n + 1 rows.
        rows.rows.push_back({CRF_SET | CRF_EXPANDED, set.get(), nullptr});
        for (int i = 0; i < items; ++i) {
            CoItem* made = nullptr;
            set->AddNew(&made);
            auto* item = static_cast<CoConditionItem*>(made);
            item->SetName(QStringLiteral("<Duty>3</Duty>を<Staff>12</Staff>さんに%1回").arg(i + 1));
            // Levels run 0, 1, 2 and start again: five items get 0, 1, 2, 0, 1. From three items
            // on, every kind of mark with bars is on the paper.
            item->SetLevel(i % 3);
            rows.rows.push_back({CRF_ITEM, set.get(), item});
        }
    }
    int pages(PrintInfo& info) { return papertest::pages(*paper, info); }
    // ASSERT_TRUE needs a function returning void, so this wraps the shared helper, which returns
    // a bool.
    void keepLines(int lines) { ASSERT_TRUE(papertest::keepLines(*paper, lines)) << lines << " lines"; }
    QImage drawn(int page, int* maxPage = nullptr) { return papertest::drawn(*paper, page, maxPage); }
    // Whether line `line` of the page's text lines holds ink within the page's columns.
    bool lineInk(const QImage& page, int line, int fromX = 0, int toX = -1) const
    {
        const CoPaper::Geometry& g = paper->geometry();
        const int t = lineHeight();
        const QRect area(fromX < 0 ? g.left : g.left + fromX, g.top + line * t,
                         (toX < 0 ? g.right : g.left + toX) - (g.left + fromX), t);
        return !printtest::inkBox(page, area).isEmpty();
    }
    int lineHeight() const { return papertest::lineHeight(); }

    vtest::FakeWard ward;
    CoItemPtr<NamedSet> set;
    CoItemPtr<CoConditionPaper> paper;
    Rows rows;
};

// The page count is the rows divided by the rows of a page, rounded up, and never below one. The
// cases sit on both sides of each page break, where an error of one row would show.
TEST_F(ConditionPaperTest, PagesHoldTheLinesOfThePageLessThree)
{
    PrintInfo info;
    EXPECT_EQ(pages(info), 1) << "an empty list";
    // Read after the first `pages` call, which has laid the paper out for the printer; the cases
    // below are built from this number.
    const int perPage = paper->rowsPerPage();
    ASSERT_GT(perPage, 10);
    EXPECT_EQ(paper->linesPerPage(), paper->geometry().height / lineHeight());
    struct Case
    {
        int rows;
        int pages;
    } cases[] = {{1, 1}, {perPage, 1}, {perPage + 1, 2}, {2 * perPage, 2}, {2 * perPage + 1, 3}};
    for (const Case& c : cases) {
        // The same set may stand in every row, as only the number of rows matters here. `assign`
        // drops the rows of the case before.
        rows.rows.assign(std::size_t(c.rows), {CRF_SET | CRF_COLLAPSED, set.get(), nullptr});
        // A fresh PrintInfo for each case, so that no page range is carried over from the last
        // one.
        PrintInfo job;
        EXPECT_EQ(pages(job), c.pages) << c.rows;
        EXPECT_EQ(job.minPage(), 1u);
    }
    // Without a printer context the page range is 1 to 3.
    PrintInfo none;
    CPrintContext context(&none);
    paper->BeginPrinting(nullptr, nullptr, &context);
    EXPECT_EQ(none.minPage(), 1u);
    EXPECT_EQ(none.maxPage(), 3u);
}

// Four lines hold one row: title and date on line 0, line 1 empty, the footer on line 3.
TEST_F(ConditionPaperTest, APageOfFourLinesHoldsOneRow)
{
    // One set row and two items make three rows, so three pages of one row each: the set, the item
    // of level 0, then the item of level 1.
    fill(2);
    keepLines(4);
    ASSERT_EQ(paper->rowsPerPage(), 1);
    int maxPage = 0;
    const QImage first = drawn(1, &maxPage);
    EXPECT_EQ(maxPage, 3);
    EXPECT_TRUE(lineInk(first, 0));
    EXPECT_FALSE(lineInk(first, 1));
    EXPECT_TRUE(lineInk(first, 2)) << "the set row";
    EXPECT_TRUE(lineInk(first, 3)) << "the footer";
    const int w = paper->geometry().width;
    EXPECT_TRUE(lineInk(first, 3, 0, w / 3)) << "続きがあります";
    // Page 3 shows the second item. The left third of its footer stays empty while the right third
    // still has the page number, so the two parts of the footer are told apart by where their ink
    // lies.
    const QImage last = drawn(3);
    EXPECT_FALSE(lineInk(last, 3, 0, w / 3)) << "nothing follows the last page";
    EXPECT_TRUE(lineInk(last, 3, 2 * w / 3, w)) << "the page number";
    const int t = lineHeight();
    EXPECT_FALSE(
        printtest::inkBox(last, QRect(paper->geometry().left + t, paper->geometry().top + 2 * t, t, t))
            .isEmpty())
        << "an item's level mark";
}

// Title, empty line and footer take three lines, so 3, 2, 1 and 0 lines leave 0, -1, -2 and -3 for
// rows. The page count must still come out as 1, and PreparePrinting must return 0 after exactly
// one message.
TEST_F(ConditionPaperTest, APageTooShortForOneRowIsRefusedBeforePrinting)
{
    fill(3);
    for (int lines : {3, 2, 1, 0}) {
        SCOPED_TRACE(lines);
        keepLines(lines);
        PrintInfo info;
        EXPECT_EQ(pages(info), 1) << "no division by the rows of a page";
        // The ward collects messages over all turns of the loop, so they are cleared before the
        // count of one is checked.
        ward.messages.clear();
        CPrintContext context(&info);
        EXPECT_EQ(paper->PreparePrinting(&context), 0);
        ASSERT_EQ(ward.messages.size(), 1u);
        EXPECT_EQ(ward.messages[0].text, QString::fromUtf16(CoConditionPaper::kPageTooShort));
        // A job that got there anyway prints the title only, and no rows.
        const QImage page = drawn(1);
        EXPECT_FALSE(lineInk(page, 2));
    }
    // Four lines are the least that is accepted. The same paper now prepares without a message,
    // and its four rows, one to a page, give a last page of 4.
    keepLines(4);
    ward.messages.clear();
    PrintInfo info;
    CPrintContext context(&info);
    EXPECT_EQ(paper->PreparePrinting(&context), 1);
    EXPECT_TRUE(ward.messages.empty());
    EXPECT_EQ(paper->GetJobTitle(), QStringLiteral("条件一覧 2024年 4月"));
    EXPECT_EQ(info.maxPage(), 4u);
}

TEST_F(ConditionPaperTest, AnEmptyListPrintsOnePageWithTheTitleAndItsNote)
{
    int maxPage = 0;
    const QImage page = drawn(1, &maxPage);
    EXPECT_EQ(maxPage, 1);
    EXPECT_TRUE(lineInk(page, 0));
    EXPECT_FALSE(lineInk(page, 1));
    EXPECT_TRUE(lineInk(page, 2)) << "条件がありません";
    EXPECT_FALSE(lineInk(page, 3));
    // The note is the text, as the page's font draws it.
    HDC dc = createPreviewDc(nullptr, nullptr);
    // The font is made for this context's own vertical resolution, so the measured width is in the
    // same pixels as the drawn page.
    dc->selectFont(Font(ConditionRowPainter::ListFont(GetDeviceCaps(dc, LOGPIXELSY))));
    const int width = dc->textExtent(QString::fromUtf16(CoConditionPaper::kEmptyList)).cx;
    DeleteDC(dc);
    const CoPaper::Geometry& g = paper->geometry();
    const QRect ink = printtest::inkBox(page, QRect(g.left, g.top + 2 * lineHeight(), g.width, lineHeight()));
    EXPECT_GE(ink.left(), g.left);
    EXPECT_LE(ink.right(), g.left + width);
    // Ink is a little narrower than the text's measured width, because glyphs have space at their
    // sides. The lower limit of three quarters still catches a text that is cut off or much
    // shorter.
    EXPECT_GT(ink.width(), width * 3 / 4);
}

// Colours are COLORREF values, with red in the lowest byte: 0x0000FF is red, 0x00F8FF yellow and
// 0xCCFFCC a pale green. A higher level has fewer bars, and levels outside 0 to 2, here 3 and -1,
// leave white without bars.
TEST_F(ConditionPaperTest, LevelMarksShowTheirColourAndBarsGrowingToTheRight)
{
    struct Case
    {
        int level;
        COLORREF colour;
        int bars;
    } cases[] = {{0, 0x0000FF, 3}, {1, 0x00F8FF, 2}, {2, 0xCCFFCC, 1}, {3, 0xFFFFFF, 0}, {-1, 0xFFFFFF, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Bitmap bitmap(80, 80);
        Dc dc;
        dc.selectBitmap(bitmap);
        dc.fillRect({0, 0, 80, 80}, 0xFFFFFF);
        const RECT row{0, 0, 74, 74}; // s = 70, bars 10 wide
        CoConditionPaper::DrawLevelMark(dc, row, c.level);
        // This point lies between the columns read for the second and third bar, so it shows the
        // fill even when all three bars are drawn.
        EXPECT_EQ(dc.getPixel(60, 10), c.colour) << "the square's fill";
        if (c.bars) {
            EXPECT_EQ(dc.getPixel(2, 40), 0u) << "its outline";
        }
        // Bars at x = 2 + 10 + 10 = 22, 42, 62: read just above the bottom.
        int bars = 0, lastTop = 80;
        // From y = 70 each column is followed upwards while it stays black, which gives the bar's
        // top. A smaller y is higher, so each top must be less than the last; starting `lastTop`
        // at 80, below the first pixel read, lets the first bar pass.
        for (int i = 0; i < 3; ++i) {
            const int x = 22 + 20 * i;
            if (dc.getPixel(x, 70) != 0)
                continue;
            ++bars;
            int top = 70;
            while (top > 0 && dc.getPixel(x, top - 1) == 0)
                --top;
            EXPECT_LT(top, lastTop) << "each bar higher than the one before";
            lastTop = top;
        }
        EXPECT_EQ(bars, c.bars);
        // Selecting another bitmap takes the 80 by 80 one out of the context before it is
        // destroyed at the end of this turn.
        dc.selectBitmap(Bitmap(1, 1, 1));
    }
}

// The list printed on the PDF file printer is the page its preview context draws.
TEST_F(ConditionPaperTest, ThePrintedPdfIsThePagePreviewed)
{
    // Six rows with all three levels, so the comparison covers the set row and each coloured mark.
    fill(5);
    rows.isTemplate = true;
    const QString file = papertest::expectPdfIsPreview(*paper, dir.path(), QStringLiteral(VANTOR_ARTEFACTS),
                                                       QStringLiteral("condition-list"), 2000);
    // The PDF file is named after the paper's job title, which is the list's name followed by the
    // ward's month.
    EXPECT_TRUE(file.endsWith(QStringLiteral("条件一覧 2024年 4月.pdf"))) << file.toStdString();
}

// A printer without a border, as the PDF file printer is, leaves a new paper its own margins:
// the title's date at the right stays that far from the paper's edge.
TEST_F(ConditionPaperTest, ANewPaperKeepsItsMarginsOnAPrinterWithoutABorder)
{
    PrinterInfo borderless;
    borderless.name = printtest::kPrinter;
    borderless.kind = PrinterInfo::Kind::Simulated;
    borderless.isDefault = true;
    borderless.minMargins = RECT{0, 0, 0, 0};
    // This replaces the whole printer list and makes the borderless one the default. It must come
    // before the context is created and the page drawn, as both are to use that printer.
    detail::setSimulatedPrinters({borderless});
    HDC printer = createPrinterDc(nullptr, nullptr);
    ASSERT_NE(printer, nullptr);
    RECT border{};
    GetUnprintableMargins(printer, &border);
    POINT margin{CoListPaper::kDefaultMargin, CoListPaper::kDefaultMargin};
    // Margins are kept in hundredths of a millimetre; this turns the default one into the
    // printer's pixels, separately across and down, for comparison with the paper's geometry.
    MarginToDevice(printer, &margin);
    const int pageWidth = GetDeviceCaps(printer, PHYSICALWIDTH);
    DeleteDC(printer);
    ASSERT_EQ(border.left, 0);
    ASSERT_EQ(border.right, 0);
    // A margin of only a few pixels would let the ink checks below pass without showing much.
    ASSERT_GT(margin.x, 50);

    const RECT stored = paper->GetMargins();
    EXPECT_EQ(stored.left, CoListPaper::kDefaultMargin);
    EXPECT_EQ(stored.bottom, CoListPaper::kDefaultMargin);
    fill(3);
    const QImage page = drawn(1);
    const CoPaper::Geometry& g = paper->geometry();
    EXPECT_EQ(g.left, margin.x);
    EXPECT_EQ(g.top, margin.y);
    EXPECT_EQ(g.right, pageWidth - margin.x);
    // The whole sheet is searched, not just the area between the margins, so a title or date drawn
    // outside them would be found.
    const QRect ink = printtest::inkBox(page, page.rect());
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), margin.x);
    EXPECT_GE(ink.top(), margin.y);
    EXPECT_LE(ink.right(), page.width() - margin.x);
}

TEST_F(ConditionPaperTest, ACloneIsAConditionPaperWithTheTitleFormat)
{
    paper->SetTitleFormat(QStringLiteral("%Y年"));
    CoItem* copy = nullptr;
    ASSERT_TRUE(paper->Clone(&copy));
    // `held` owns the copy for the rest of the test; `copy` and `other` are plain pointers to the
    // same object.
    CoItemPtr<CoItem> held(copy);
    auto* other = dynamic_cast<CoConditionPaper*>(copy);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->GetName(), QStringLiteral("条件一覧"));
    EXPECT_EQ(other->GetTitleFormat(), QStringLiteral("%Y年"));
    // A condition set is not a paper, so CopyFrom must refuse it.
    EXPECT_FALSE(paper->CopyFrom(set.get()));
    // Copying back an empty format shows that an empty value replaces "%Y年" and is not skipped.
    other->SetTitleFormat(QString());
    EXPECT_TRUE(paper->CopyFrom(other));
    EXPECT_EQ(paper->GetTitleFormat(), QString());
}

// Both key sets hold the margins; on loading the base's keys win where present.
TEST_F(ConditionPaperTest, MarginsAreStoredUnderBothKeySets)
{
    // RECT lists left, top, right, bottom, so top is 1200 here. Four different values make swapped
    // sides show up.
    paper->SetMargins(RECT{1100, 1200, 1300, 1400});
    CoArchiveNode root;
    vtest::storeTree(*paper, root);
    struct Key
    {
        const char16_t* name;
        std::int32_t value;
    } keys[] = {{u"Margin.Top", 1200},   {u"Margin.Bottom", 1400}, {u"Margin.Left", 1100},
                {u"Margin.Right", 1300}, {u"MarginTop", 1200},     {u"MarginBottom", 1400},
                {u"MarginLeft", 1100},   {u"MarginRight", 1300}};
    for (const Key& key : keys) {
        CoArchiveNode* leaf = root.FindChild(key.name, DID_INT, 1);
        ASSERT_TRUE(leaf) << QString::fromUtf16(key.name).toStdString();
        std::int32_t value = 0;
        ASSERT_EQ(leaf->Data.size(), 4u);
        // The leaf holds raw bytes. Copying them avoids reading an integer through a pointer that
        // may not be aligned, once the size is known to be 4.
        std::memcpy(&value, leaf->Data.data(), 4);
        EXPECT_EQ(value, key.value) << QString::fromUtf16(key.name).toStdString();
    }

    // A file of the dotted keys alone, and one where both sets differ.
    CoArchiveNode dotted;
    vtest::setIntLeaf(dotted, u"Margin.Top", 500);
    vtest::setIntLeaf(dotted, u"Margin.Left", 600);
    CoItemPtr<CoConditionPaper> loaded{new CoConditionPaper(&ward)};
    EXPECT_TRUE(vtest::loadTree(*loaded, dotted));
    // Keys the file lacks leave a new paper's own margins.
    const LONG own = CoListPaper::kDefaultMargin;
    EXPECT_EQ(loaded->GetMargins(), (RECT{600, 500, own, own}));
    // The undotted key wins over the dotted one: the top goes from 500 to 700, while the left
    // stays at 600 because only "Margin.Left" is there.
    vtest::setIntLeaf(dotted, u"MarginTop", 700);
    EXPECT_TRUE(vtest::loadTree(*loaded, dotted));
    EXPECT_EQ(loaded->GetMargins(), (RECT{600, 700, own, own}));
}

// The settings command: the dialog's margins become the paper's and mark it modified; a cancel
// or an untouched OK leaves it as it was.
TEST_F(ConditionPaperTest, EditSettingsTakesTheMarginsTypedAndMarksThePaper)
{
    paper->SetMargins(RECT{1000, 1000, 1000, 1000});
    // Clears the flag after setting the margins, so that only the dialog can set it again.
    paper->SetModified(0);
    uitest::ModalScript script;
    // The step is queued first because EditSettings does not return until the dialog closes; it
    // runs while the dialog is open. The old text is selected so that the typed 25 replaces it,
    // and 25 millimetres become 2500.
    script.then([](HWND dlg) {
        EXPECT_EQ(windowText(dlg), QStringLiteral("条件一覧の印刷設定"));
        HWND edit = GetDlgItem(dlg, PaperMarginDlg::IDC_LEFT);
        SetFocus(edit);
        SendMessage(edit, EM_SETSEL, 0, -1);
        uitest::typeText(QStringLiteral("25"));
        SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK);
    });
    EXPECT_EQ(paper->EditSettings(), 1);
    EXPECT_EQ(paper->GetMargins(), (RECT{2500, 1000, 1000, 1000}));
    EXPECT_TRUE(paper->IsModified());

    paper->SetModified(0);
    script.clickButton(IDOK);
    // EditSettings returns 1 after a change, an untouched OK and a cancel alike. Whether something
    // changed is seen from the modified flag and the margins, not from the result.
    EXPECT_EQ(paper->EditSettings(), 1);
    EXPECT_FALSE(paper->IsModified());
    script.clickButton(IDCANCEL);
    EXPECT_EQ(paper->EditSettings(), 1);
    EXPECT_EQ(paper->GetMargins(), (RECT{2500, 1000, 1000, 1000}));
    // No step left over means that each of the three calls really opened its dialog.
    EXPECT_EQ(script.pending(), 0u);
}

// The dialog as a user fills it in: typed millimetres, the printer's border as the least.
class PaperMarginDlgTest : public ::testing::Test
{
  protected:
    static void type(HWND dialog, int id, const QString& text)
    {
        // Focus comes first, since typed text goes to the focused window; selecting everything
        // makes the new text replace the old.
        HWND edit = GetDlgItem(dialog, id);
        SetFocus(edit);
        SendMessage(edit, EM_SETSEL, 0, -1);
        uitest::typeText(text);
    }
    static QString shown(HWND dialog, int id) { return windowText(GetDlgItem(dialog, id)); }
    static void clickButton(HWND dialog, int id)
    {
        HWND button = GetDlgItem(dialog, id);
        RECT r;
        GetClientRect(button, &r);
        uitest::click(button, r.right / 2, r.bottom / 2);
    }

    vtest::FakeWard ward;
};

TEST_F(PaperMarginDlgTest, ShowsWholeMillimetresAndStoresTypedOnesNeverBelowTheBorder)
{
    // Shown values are cut to whole millimetres after being raised to the border: left 1299 shows
    // 12, and right 0 becomes 423 and shows 4.
    PaperMarginDlg dialog(&ward, QStringLiteral("条件一覧の印刷設定"), RECT{1299, 500, 0, 2000},
                          RECT{423, 423, 423, 847});
    uitest::ModalScript script;
    QString title;
    script.then([&](HWND dlg) {
        title = windowText(dlg);
        const QImage screen = uitest::screenImage(dlg);
        screen.save(QStringLiteral(VANTOR_ARTEFACTS "/paper-margin-dialog.png"));
        EXPECT_GT(printtest::inkCount(screen), 500) << "the texts and fields show";
        EXPECT_EQ(shown(dlg, PaperMarginDlg::IDC_TOP), QStringLiteral("5"));
        EXPECT_EQ(shown(dlg, PaperMarginDlg::IDC_LEFT), QStringLiteral("12"));
        EXPECT_EQ(shown(dlg, PaperMarginDlg::IDC_RIGHT), QStringLiteral("4")) << "the border, 423";
        EXPECT_EQ(shown(dlg, PaperMarginDlg::IDC_BOTTOM), QStringLiteral("20"));
        type(dlg, PaperMarginDlg::IDC_TOP, QStringLiteral("12"));
        type(dlg, PaperMarginDlg::IDC_BOTTOM, QStringLiteral("0"));
        clickButton(dlg, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(title, QStringLiteral("条件一覧の印刷設定"));
    EXPECT_TRUE(dialog.changed());
    // Untouched fields keep whole millimetres of what they showed.
    EXPECT_EQ(dialog.margins(), (RECT{1200, 1200, 423, 847}));

    // Margins of whole millimetres survive being shown and read back, so OK without typing reports
    // no change.
    PaperMarginDlg untouched(&ward, QString(), RECT{1000, 1000, 1000, 1000}, RECT{});
    script.clickButton(IDOK);
    EXPECT_EQ(untouched.DoModal(nullptr), IDOK);
    EXPECT_FALSE(untouched.changed());
    EXPECT_TRUE(ward.messages.empty());
}

// A ward open for reference belongs to its holder: its margins only show.
TEST_F(PaperMarginDlgTest, AReadOnlyWardsMarginsOnlyShow)
{
    struct ReadOnlyWard : vtest::FakeWard
    {
        BOOL IsReadOnly() const override { return 1; }
    } readOnly;
    PaperMarginDlg dialog(&readOnly, QString(), RECT{1000, 1000, 1000, 1000}, RECT{});
    uitest::ModalScript script;
    bool okEnabled = true;
    script.then([&](HWND dlg) {
        type(dlg, PaperMarginDlg::IDC_TOP, QStringLiteral("30"));
        EXPECT_EQ(shown(dlg, PaperMarginDlg::IDC_TOP), QStringLiteral("10"));
        // The state is kept in a variable because the button no longer exists once DoModal has
        // returned.
        okEnabled = IsWindowEnabled(GetDlgItem(dlg, IDOK));
        clickButton(dlg, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_FALSE(okEnabled);
    EXPECT_TRUE(readOnly.messages.empty()) << "nothing was typed, so nothing is asked";
}

TEST_F(PaperMarginDlgTest, CancellingAfterTypingAsksFirst)
{
    PaperMarginDlg dialog(&ward, QString(), RECT{1000, 1000, 1000, 1000}, RECT{});
    uitest::ModalScript script;
    bool openAfterNo = false;
    script.then([&](HWND dlg) {
        type(dlg, PaperMarginDlg::IDC_RIGHT, QStringLiteral("30"));
        // Answering the question with Cancel must keep the dialog open. The window is checked at
        // once, before the answer is switched to OK.
        ward.messageAnswer = IDCANCEL;
        clickButton(dlg, IDCANCEL);
        openAfterNo = IsWindow(dlg) && IsWindowVisible(dlg);
        ward.messageAnswer = IDOK;
        // Closing the window takes the same path as the Cancel button and asks again, hence two
        // messages in all. This time OK lets the dialog end with IDCANCEL.
        SendMessage(dlg, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
    EXPECT_TRUE(openAfterNo);
    ASSERT_EQ(ward.messages.size(), 2u);
    EXPECT_EQ(ward.messages[0].text, QString::fromUtf16(PaperMarginDlg::kCancelQuestion));
    EXPECT_EQ(ward.messages[0].style, UINT(MB_OKCANCEL | MB_ICONEXCLAMATION));

    // Without typing, Cancel closes at once.
    ward.messages.clear();
    PaperMarginDlg quiet(&ward, QString(), RECT{}, RECT{});
    script.clickButton(IDCANCEL);
    EXPECT_EQ(quiet.DoModal(nullptr), IDCANCEL);
    EXPECT_TRUE(ward.messages.empty());
}

} // namespace

} // namespace conditionpapertest

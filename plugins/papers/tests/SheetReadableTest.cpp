// Rows too low to read: the rows page and the job measure a staff row alike, as the page prints
// it, on the paper's printer; what changed after the settings (the paper turned or made smaller,
// day sums added, another printer in the print dialog) is measured again before anything prints;
// and the lowest row taken prints its symbols large enough to read, clear of the dashed line.
#include "plugins/papers/tests/ReadableFixture.h"

#include <QRegularExpression>

#include <optional>

// A namespace of its own: the test files of an area compile together as one unit.
namespace sheetreadabletest {

namespace {

using namespace sheettest;

const QString kTooLowBalloon = QStringLiteral(" 行の高さが 5 mm より低くなり、読めません。");
const QString kTooLowMessage = QStringLiteral("予実勤務表の行の高さが");
const QString kSmallerMargins = QStringLiteral("上下の余白");

class SheetReadableTest : public ReadableSheetTest
{
};

struct AgreeCase
{
    const char* what;
    short orientation;
    int pageStaffs;
    int daySums;
    int topBottom; // margins in millimetres
    bool readable;
};

class SettingsAndJob : public SheetReadableTest, public ::testing::WithParamInterface<AgreeCase>
{
};

} // namespace

// What the rows page takes, a job prints; what it refuses, a job refuses with the same advice,
// and the advice is exact: its staff count is taken and one more is not.
TEST_P(SettingsAndJob, AgreeOnEveryRowAndAdviseTheMostStaffThatCanBeRead)
{
    const AgreeCase& c = GetParam();
    SCOPED_TRACE(c.what);
    setUpPrinter(c.orientation);
    addDaySums(c.daySums);
    const std::vector<QString> balloonsShown = settle(c.pageStaffs, c.topBottom);
    ASSERT_EQ(balloonsShown.empty(), c.readable);
    // As a file of an older version may hold the values, whatever the rows page says of them.
    paper->wording().PageStaffs = c.pageStaffs;
    paper->SetMargins(RECT{500, c.topBottom * 100, 500, c.topBottom * 100});
    for (const bool preview : {false, true}) {
        std::vector<QString> told;
        EXPECT_EQ(prints(preview, &told), c.readable) << (preview ? "preview" : "print");
        if (c.readable) {
            EXPECT_TRUE(told.empty());
            continue;
        }
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].startsWith(kTooLowMessage)) << told[0].toStdString();
        EXPECT_EQ(told[0].contains(QStringLiteral("用紙を縦に")), c.orientation == DMORIENT_LANDSCAPE);
        ASSERT_EQ(balloonsShown.size(), 1u);
        EXPECT_TRUE(balloonsShown[0].startsWith(kTooLowBalloon)) << balloonsShown[0].toStdString();
        // Margins at the 5 mm the settings keep are advised no smaller.
        EXPECT_EQ(told[0].contains(kSmallerMargins), c.topBottom > 5) << told[0].toStdString();
        EXPECT_EQ(balloonsShown[0].contains(kSmallerMargins), c.topBottom > 5);
        EXPECT_EQ(advisedStaffs(told[0]), advisedStaffs(balloonsShown[0]));
    }
    if (c.readable)
        return;
    const std::optional<int> most = advisedStaffs(balloonsShown[0]);
    ASSERT_TRUE(most);
    ASSERT_LT(*most, c.pageStaffs);
    EXPECT_FALSE(settle(*most + 1, c.topBottom).empty()) << "one more than advised is refused";
    EXPECT_TRUE(settle(*most, c.topBottom).empty()) << "the count advised is taken";
    EXPECT_EQ(paper->wording().PageStaffs, *most);
    EXPECT_TRUE(prints(false)) << "and printed";
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, SettingsAndJob,
    ::testing::Values(AgreeCase{"83 staff upright with three day sums", DMORIENT_PORTRAIT, 83, 3, 5, false},
                      AgreeCase{"the same on its side", DMORIENT_LANDSCAPE, 83, 3, 5, false},
                      AgreeCase{"40 staff upright with three day sums", DMORIENT_PORTRAIT, 40, 3, 5, true},
                      AgreeCase{"40 staff on its side", DMORIENT_LANDSCAPE, 40, 3, 5, false},
                      AgreeCase{"20 staff on its side", DMORIENT_LANDSCAPE, 20, 0, 10, true},
                      AgreeCase{"40 staff between 40 mm margins", DMORIENT_PORTRAIT, 40, 0, 40, false}),
    [](const auto& info) { return std::to_string(info.index); });

// Not even one staff a page can be read: the day sums, and the top and bottom margins while one
// stands above the 5 mm the settings keep, are what is left to change.
TEST(RowsTooLow, NotEvenOneStaffAPageAdvisesMarginsOnlyWhileTheyCanBeMadeSmaller)
{
    for (const bool spare : {true, false}) {
        SCOPED_TRACE(spare);
        tarvik::RowFit fit;
        fit.rowHeight = 420;
        fit.pageStaffs = 1;
        fit.marginsToSpare = spare;
        for (const QString& text : {tarvik::rowsTooLowBalloon(fit), tarvik::rowsTooLowMessage(fit)}) {
            EXPECT_TRUE(text.contains(QStringLiteral("縦計の項目数を減ら"))) << text.toStdString();
            EXPECT_EQ(text.contains(kSmallerMargins), spare) << text.toStdString();
            EXPECT_FALSE(advisedStaffs(text));
        }
    }
}

// Settings taken upright no longer print once the paper is turned or made smaller, or day sums
// are added: the job says so before it starts, and the settings refuse them again.
TEST_F(SheetReadableTest, WhatChangedSinceTheSettingsIsMeasuredBeforeTheJobStarts)
{
    setUpPrinter(DMORIENT_PORTRAIT);
    const std::optional<int> most = advisedStaffs(settle(100).at(0));
    ASSERT_TRUE(most);
    ASSERT_TRUE(settle(*most).empty());
    ASSERT_TRUE(prints(false));

    struct Change
    {
        const char* what;
        std::function<void()> make, undo;
    };
    const Change changes[] = {
        {"the paper turned", [&] { setUpPrinter(DMORIENT_LANDSCAPE); },
         [&] { setUpPrinter(DMORIENT_PORTRAIT); }},
        {"a smaller paper", [&] { setUpPrinter(DMORIENT_PORTRAIT, QStringLiteral("B5 (JIS)")); },
         [&] { setUpPrinter(DMORIENT_PORTRAIT); }},
        {"three day sums added", [&] { addDaySums(3); }, [&] { paper->daySums().RemoveAll(); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        std::vector<QString> told;
        EXPECT_FALSE(prints(true, &told));
        EXPECT_FALSE(prints(false, &told));
        ASSERT_EQ(told.size(), 2u) << "once a job";
        EXPECT_TRUE(told[0].startsWith(kTooLowMessage));
        const std::vector<QString> again = settle(*most);
        ASSERT_EQ(again.size(), 1u) << "the settings refuse the same count";
        EXPECT_TRUE(again[0].startsWith(kTooLowBalloon));
        EXPECT_EQ(advisedStaffs(again[0]), advisedStaffs(told[0]));
        change.undo();
        EXPECT_TRUE(prints(false));
    }
}

// The print dialog may choose another printer, with its own paper: the job measures the rows on
// the printer it got, and ends before its first page when they cannot be read.
TEST_F(SheetReadableTest, AJobOnAPrinterWhoseRowsCannotBeReadEndsBeforeItsFirstPage)
{
    setUpPrinter(DMORIENT_PORTRAIT);
    addDaySums(3);
    paper->wording().PageStaffs = 40;
    SheetContext job;
    ASSERT_EQ(paper->PreparePrinting(&job), 1);
    for (const short orientation : {DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE}) {
        SCOPED_TRACE(orientation);
        DEVMODE mode = defaultDevMode(*findPrinter(printtest::kPrinter));
        mode.dmOrientation = orientation;
        job.pd.hDevMode = makeDevModeBlock(mode);
        job.pd.hDevNames = makeDevNamesBlock(devNamesOf(*findPrinter(printtest::kPrinter)));
        HDC dc = createPreviewDc(job.pd.hDevMode, job.pd.hDevNames);
        ward.messages.clear();
        const bool upright = orientation == DMORIENT_PORTRAIT;
        EXPECT_EQ(paper->BeginPrinting(dc, dc, &job), upright ? 1 : 0);
        ASSERT_EQ(ward.messages.size(), upright ? 0u : 1u);
        if (!upright) {
            EXPECT_TRUE(ward.messages[0].text.startsWith(kTooLowMessage));
        }
        // The paper takes the job's printer as its own, as after a print dialog.
        paper->EndPrinting(dc, dc, &job);
        DeleteDC(dc);
    }
}

// A print dialog's narrower paper sets the symbols smaller: the job measures them on the printer
// it got and ends before its first page when they cannot be read.
TEST_F(SheetReadableTest, AJobOnAPaperWhoseSymbolsCannotBeReadEndsBeforeItsFirstPage)
{
    setUpPrinter(DMORIENT_LANDSCAPE);
    paper->wording().PageStaffs = 12;
    for (int d = 0; d < 3; ++d)
        ward.plan(ward.periodDay(d), 10, kDay);
    SheetContext job;
    ASSERT_EQ(paper->PreparePrinting(&job), 1);
    for (const short size : {DMPAPER_A4, DMPAPER_A5}) {
        SCOPED_TRACE(size);
        DEVMODE mode = defaultDevMode(*findPrinter(printtest::kPrinter));
        mode.dmOrientation = DMORIENT_PORTRAIT;
        mode.dmPaperSize = size;
        mode.dmPaperWidth = size == DMPAPER_A4 ? 2100 : 1480;
        mode.dmPaperLength = size == DMPAPER_A4 ? 2970 : 2100;
        job.pd.hDevMode = makeDevModeBlock(mode);
        job.pd.hDevNames = makeDevNamesBlock(devNamesOf(*findPrinter(printtest::kPrinter)));
        HDC dc = createPreviewDc(job.pd.hDevMode, job.pd.hDevNames);
        ward.messages.clear();
        const bool readable = size == DMPAPER_A4;
        EXPECT_EQ(paper->BeginPrinting(dc, dc, &job), readable ? 1 : 0);
        ASSERT_EQ(ward.messages.size(), readable ? 0u : 1u);
        if (!readable) {
            EXPECT_TRUE(ward.messages[0].text.contains(QStringLiteral("勤務記号「日」の文字サイズが")));
            EXPECT_TRUE(ward.messages[0].text.contains(QStringLiteral("用紙を横にする")));
        }
        paper->EndPrinting(dc, dc, &job);
        DeleteDC(dc);
    }
}

// The lowest row the sheet takes prints each of its two lines' symbols about 2 mm high, each in
// its own half: nothing of a symbol lies on or touches the dashed line between them.
TEST_F(SheetReadableTest, TheLowestRowTakenPrintsItsSymbolsLargeAndClearOfTheDashedLine)
{
    setUpPrinter(DMORIENT_PORTRAIT);
    addDaySums(3);
    const std::optional<int> most = advisedStaffs(settle(83).at(0));
    ASSERT_TRUE(most);
    paper->wording().PageStaffs = *most;
    const int symbols[][2] = {{kDay, kEvening}, {kEvening, kNight}, {kNight, kDay}};
    const auto pageWith = [&](bool withSymbols) {
        for (int d = 0; d < 3; ++d)
            ward.plan(ward.periodDay(d), 10, withSymbols ? symbols[d][0] : 0)
                .actual(ward.periodDay(d), 10, withSymbols ? symbols[d][1] : 0);
        SheetContext job;
        EXPECT_TRUE(paper->PreparePrinting(&job));
        return drawPage(*paper, job, 1);
    };
    const QImage bare = pageWith(false);
    const QImage page = pageWith(true);
    const tarvik::SheetLayout& l = paper->layout();
    const double dotsPerMm = 300 / 25.4;
    for (int d = 0; d < 3; ++d) {
        SCOPED_TRACE(d);
        const int x0 = l.dayLeft(d) + 4, x1 = l.dayLeft(d + 1) - 3;
        // The dashed line: the one row of ink inside the bare cell.
        int dash = -1;
        for (int y = l.lineTop(1) + 4; y < l.lineTop(2) - 3; ++y)
            for (int x = x0; x < x1 && dash < 0; ++x)
                if (printtest::ink(bare.pixel(x, y)))
                    dash = y;
        ASSERT_GT(dash, 0);
        // The symbols: what the page has that the bare one has not, above and below the dash.
        int top[2] = {-1, -1}, bottom[2] = {-1, -1}, onDash = 0;
        for (int y = l.lineTop(1) + 2; y < l.lineTop(2) - 1; ++y)
            for (int x = x0; x < x1; ++x) {
                if (page.pixel(x, y) == bare.pixel(x, y))
                    continue;
                onDash += y == dash;
                const int half = y < dash ? 0 : 1;
                if (top[half] < 0)
                    top[half] = y;
                bottom[half] = std::max(bottom[half], y);
            }
        EXPECT_EQ(onDash, 0) << "pixels of a symbol on the dashed line";
        // Clear of it by more than a hair, as printed at 300 dots per inch.
        EXPECT_GE(dash - bottom[0] - 1, 2) << "blank rows between the planned symbol's feet and the line";
        EXPECT_GE(top[1] - dash - 1, 2) << "blank rows between the line and the actual symbol";
        for (int half = 0; half < 2; ++half) {
            SCOPED_TRACE(half == 0 ? "planned" : "actual");
            ASSERT_GE(top[half], 0) << "the symbol prints";
            EXPECT_GE((bottom[half] - top[half] + 1) / dotsPerMm, 1.6) << "about 2 mm high";
        }
    }
}

// A name set smaller to fit its column keeps clear of the line that ends it, whatever its
// length; one set smaller than can be read is refused with the name width that prints it, and
// that width prints it.
TEST_F(SheetReadableTest, ALongNameFitsItsColumnClearOfItsLineOrIsRefusedWithTheWidthThatPrintsIt)
{
    setUpPrinter(DMORIENT_PORTRAIT);
    const QString longest = QStringLiteral("勅使河原千代美恵子寿限無寿限無五劫");
    for (int length = 2; length <= longest.size(); ++length)
        ward.staff(100 + length, longest.left(length));
    paper->wording().PageStaffs = 40;
    for (int chars = 3; chars <= 10; ++chars) {
        SCOPED_TRACE(QStringLiteral("names %1 wide").arg(chars).toStdString());
        paper->wording().StaffChars = chars;
        // A sheet refused for its names still lays them out as it would print them.
        SheetContext job;
        paper->PreparePrinting(&job);
        const QImage page = drawPage(*paper, job, 1);
        const tarvik::SheetLayout& l = paper->layout();
        // The line is drawn over the column's last dots; the two before it stay blank.
        const int line = l.captionLeft() - l.lineWidth / 2;
        for (int k = 1; k <= 12 + longest.size() - 1; ++k) {
            const QRect beforeLine(line - 2, l.lineTop(k) + l.lineWidth, 2, l.rowPitch() - 2 * l.lineWidth);
            EXPECT_TRUE(printtest::inkBox(page, beforeLine).isEmpty())
                << "the name on line " << k << " touches its line";
        }
    }
    paper->wording().StaffChars = 6;
    std::vector<QString> told;
    ASSERT_FALSE(prints(true, &told));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].contains(QStringLiteral("スタッフ名「%1」の文字サイズが").arg(longest)))
        << told[0].toStdString();
    const auto advised = QRegularExpression(QStringLiteral("スタッフ名の幅 6 を (\\d+) 以上")).match(told[0]);
    ASSERT_TRUE(advised.hasMatch()) << told[0].toStdString();
    paper->wording().StaffChars = advised.captured(1).toInt() - 1;
    EXPECT_FALSE(prints(false)) << "one less than advised is refused";
    paper->wording().StaffChars = advised.captured(1).toInt();
    EXPECT_TRUE(prints(false)) << "the width advised prints";
}

// Symbols set too small by a wide name column: the rows page says so at OK, yet lets the user
// reach the wording page, where a narrower name width makes OK take the sheet.
TEST_F(SheetReadableTest, SymbolsTooSmallAreMendedOnThePageThatNarrowsTheDays)
{
    setUpPrinter(DMORIENT_PORTRAIT);
    paper->wording().StaffChars = 30;
    for (int d = 0; d < 3; ++d)
        ward.plan(ward.periodDay(d), 10, kDay);
    uitest::ModalScript script;
    script.then([&](HWND sheet) {
        clickTab(sheet, kRowsPage);
        HWND rows = shownPage(sheet);
        clickItem(sheet, IDOK);
        ASSERT_FALSE(dialogEnded(sheet)) << "symbols too small to read are refused at OK";
        EXPECT_EQ(shownPage(sheet), rows);
        const std::vector<QString> shown = balloons(rows);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].contains(QStringLiteral("スタッフ名の幅 (30)"))) << shown[0].toStdString();
        clickTab(sheet, 0);
        HWND wording = shownPage(sheet);
        ASSERT_EQ(wording, pageOf(sheet, 0)) << "the page that holds the name width can be reached";
        typeInto(wording, CoPaperMongen::IDC_STAFFCHARS, QStringLiteral("10"));
        ward.messageAnswer = IDNO;
        clickItem(sheet, IDOK);
        EXPECT_TRUE(dialogEnded(sheet)) << (balloons(rows).empty() ? "" : balloons(rows)[0].toStdString());
    });
    paper->EditSettings();
    EXPECT_EQ(script.dialogsSeen(), 1);
    EXPECT_EQ(paper->wording().StaffChars, 10);
    EXPECT_TRUE(prints(false));
}

namespace {

struct TextCase
{
    const char* what;
    const char* paperName;
    short orientation;
    int sideMargins; // millimetres
    int staffChars;
    int groupColumns;
    std::vector<QString> advice; // what the refusal names; empty: the sheet prints
};

class TextSizes : public SheetReadableTest, public ::testing::WithParamInterface<TextCase>
{
};

// The smallest ink height, in millimetres, of the symbols in the first day cells of page 1,
// against the page without them.
double smallestSymbol(const QImage& page, const QImage& bare, const tarvik::SheetLayout& l, int lines)
{
    double least = 1e9;
    for (int k = 1; k <= lines; ++k)
        for (int d = 0; d < 3; ++d)
            for (const auto half : {tarvik::SheetLayout::Half::Planned, tarvik::SheetLayout::Half::Actual}) {
                const RECT box = l.symbolBox(d, k, half);
                int top = -1, bottom = -1;
                for (int y = box.top; y < box.bottom; ++y)
                    for (int x = box.left; x < box.right - 1; ++x)
                        if (page.pixel(x, y) != bare.pixel(x, y)) {
                            top = top < 0 ? y : top;
                            bottom = y;
                        }
                if (top >= 0)
                    least = std::min(least, (bottom - top + 1) * 25.4 / 300);
            }
    return least;
}

} // namespace

// Narrow day columns set the symbols smaller, whatever the rows' height: the rows page, the
// print and the preview refuse a sheet whose symbols would print under the least readable
// size, naming what to narrow or widen; a sheet they take prints its symbols at least as large.
TEST_P(TextSizes, SymbolsTooSmallToReadAreRefusedWithWhatToChange)
{
    const TextCase& c = GetParam();
    SCOPED_TRACE(c.what);
    ward.groupSet(30, u"職種", {{1, u"看護師"}, {2, u"准看護師"}})
        .groupSet(31, u"チーム", {{1, u"Aチーム"}, {2, u"Bチーム"}})
        .groupSet(32, u"勤務形態", {{1, u"常勤"}, {2, u"非常勤"}})
        .groupSet(33, u"経験年数", {{1, u"3年目"}, {2, u"10年目"}});
    for (int i = 0; i < 12; ++i)
        for (int g = 0; g < 4; ++g)
            ward.member(10 + i, 30 + g, 1 + i % 2);
    setUpPrinter(c.orientation, QString::fromLatin1(c.paperName));
    paper->wording().StaffChars = c.staffChars;
    for (int g = 0; g < c.groupColumns; ++g)
        paper->wording().PrtGroup.push_back(30 + g);
    const int side = c.sideMargins * 100;
    paper->SetMargins(RECT{side, 500, side, 500});
    for (int d = 0; d < 3; ++d)
        ward.plan(ward.periodDay(d), 10, kDay).actual(ward.periodDay(d), 10, kNight);
    const bool readable = c.advice.empty();
    const std::vector<QString> balloonsShown = settle(20);
    ASSERT_EQ(balloonsShown.empty(), readable)
        << (balloonsShown.empty() ? "" : balloonsShown[0].toStdString());
    paper->wording().PageStaffs = 20;
    for (const bool preview : {false, true}) {
        std::vector<QString> told;
        ASSERT_EQ(prints(preview, &told), readable) << (preview ? "preview" : "print");
        if (readable)
            continue;
        ASSERT_EQ(told.size(), 1u);
        ASSERT_EQ(balloonsShown.size(), 1u);
        for (const QString& text : {told[0], balloonsShown[0]}) {
            SCOPED_TRACE(text.toStdString());
            EXPECT_TRUE(text.contains(QStringLiteral("勤務記号「日」の文字サイズが")));
            for (const QString& change : c.advice)
                EXPECT_TRUE(text.contains(change)) << change.toStdString();
        }
    }
    if (!readable)
        return;
    // Page 1 as the paper's printer prints it.
    const auto firstPage = [&] {
        SheetContext job;
        EXPECT_TRUE(paper->PreparePrinting(&job));
        HDC dc = createPreviewDc(job.pd.hDevMode, job.pd.hDevNames);
        const DOCINFO doc{QStringLiteral("sheet"), QString()};
        StartDoc(dc, &doc);
        EXPECT_TRUE(paper->BeginPrinting(dc, dc, &job));
        StartPage(dc);
        paper->PrintPage(dc, dc, &job);
        EndPage(dc);
        EndDoc(dc);
        const QImage image = previewPage(dc, 0);
        DeleteDC(dc);
        return image;
    };
    const QImage page = firstPage();
    for (int d = 0; d < 3; ++d)
        ward.plan(ward.periodDay(d), 10, 0).actual(ward.periodDay(d), 10, 0);
    const QImage bare = firstPage();
    // Ideographs print about nine tenths of their font's height.
    EXPECT_GE(smallestSymbol(page, bare, paper->layout(), 1), 0.85 * tarvik::kLeastText / 100);
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, TextSizes,
    ::testing::Values(
        TextCase{"A5 upright", "A5", DMORIENT_PORTRAIT, 5, 10, 0,
                 qs({u"スタッフ名の幅 (10)", u"用紙を横にする"})},
        TextCase{"A4 upright, names 20 wide, two group columns", "A4", DMORIENT_PORTRAIT, 5, 20, 2,
                 qs({u"スタッフ名の幅 (20)", u"グループの列 (2 列)", u"用紙を横にする"})},
        TextCase{"40 mm side margins, names 30 wide, four group columns", "A4", DMORIENT_PORTRAIT, 40, 30, 4,
                 qs({u"左右の余白 (40 mm と 40 mm)", u"スタッフ名の幅 (30)", u"グループの列 (4 列)"})},
        TextCase{"A4 on its side, names 30 wide, four group columns", "A4", DMORIENT_LANDSCAPE, 40, 30, 4,
                 qs({u"左右の余白 (40 mm と 40 mm)"})},
        TextCase{"A4 upright", "A4", DMORIENT_PORTRAIT, 5, 10, 0, {}},
        TextCase{"A3 upright, names 20 wide, two group columns", "A3", DMORIENT_PORTRAIT, 5, 20, 2, {}},
        TextCase{"A4 on its side, names 20 wide, two group columns", "A4", DMORIENT_LANDSCAPE, 5, 20, 2, {}}),
    [](const auto& info) { return std::to_string(info.index); });

} // namespace sheetreadabletest

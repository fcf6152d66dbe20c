// The roster sheet's pages as pictures: what the preview shows at key places, and the printed
// PDF, rendered page by page, against the preview.
#include "SheetFixture.h"

#include "core/model/CoDuty.h"
#include "platform/tests/PrintingFixture.h"
#include "plugins/papers/tests/ReadableFixture.h"

#include <QDir>

// A namespace of its own: the test files of an area compile together as one unit.
namespace sheetprinttest {

namespace {

using namespace sheettest;

constexpr int kDay = 3, kNight = 4;
constexpr COLORREF kDayBack = 0x00FFCC; // as RGB: CC FF 00

// Solid ink of `a` (darker than 96) with nothing darker than 192 near it in `b`: the PDF's page
// picture comes back slightly smoothed, which lightens the edges of thin coloured strokes.
int solidInkMissingFrom(const QImage& a, const QImage& b)
{
    int missing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (qGray(a.pixel(x, y)) >= 96)
                continue;
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const int bx = x + dx, by = y + dy;
                    found = bx >= 0 && by >= 0 && bx < b.width() && by < b.height() &&
                            qGray(b.pixel(bx, by)) < 192;
                }
            missing += !found;
        }
    return missing;
}

// Every page of a prepared paper printed on `printer` into `file`.
void printPdf(CoRosterPaper& paper, SheetContext& context, HDC printer, const QString& file)
{
    const DOCINFO doc{QStringLiteral("予実勤務表"), file};
    ASSERT_GT(StartDoc(printer, &doc), 0);
    paper.BeginPrinting(printer, printer, &context);
    for (int page = 1; page <= context.GetMaxPage(); ++page) {
        context.currentPage = page;
        context.preview = false;
        StartPage(printer);
        paper.PrintPage(printer, printer, &context);
        EndPage(printer);
    }
    EndDoc(printer);
}

class SheetPrintTest : public printtest::PrintingTest
{
  protected:
    void SetUp() override
    {
        PrintingTest::SetUp();
        QDir().mkpath(QStringLiteral(VANTOR_ARTEFACTS));
        ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜");
        for (int i = 0; i < 12; ++i)
            ward.staff(10 + i, QStringLiteral("職員%1").arg(i + 1));
        ward.plan(ward.periodDay(0), 10, kDay).actual(ward.periodDay(0), 10, kNight);
        ward.plan(ward.periodDay(1), 10, kDay).away(11, ward.periodDay(0), ward.periodDay(0));
        ward.plan(ward.periodDay(0), 11, kDay);
        paper->wording().PageStaffs = 8;
        paper->wording().FootUpName = QStringLiteral("上の注記");
        CoItem* item = nullptr;
        paper->seals().AddNew(&item);
        static_cast<CoPrtSeal*>(item)->Name = QStringLiteral("師長");
        addSum(paper->daySums(), QStringLiteral("日勤"), {kDay});
        addSum(paper->staffSums(), QStringLiteral("日勤"), {kDay});
        paper->RefreshSymbols();
        auto* day = static_cast<CoPrtSymbol*>(paper->symbols().GetByID(kDay));
        day->m_rgbBack = kDayBack;
        ASSERT_TRUE(paper->PreparePrinting(&context));
    }
    // The centre of a half of a day cell on a data line.
    QPoint cell(int line, int day, bool lower) const
    {
        const tarvik::SheetLayout& l = paper->layout();
        const int top = lower ? l.lineMiddle(line) : l.lineTop(line) + l.symbolInset;
        const int bottom = lower ? l.lineTop(line + 1) : l.lineMiddle(line);
        return QPoint(l.dayLeft(day) + l.dayPitch() / 2 + 2, (top + bottom) / 2);
    }

    SheetWard ward; // May 2024
    PaperPtr paper = sheet(ward);
    SheetContext context;
};

TEST_F(SheetPrintTest, APageShowsCellsSymbolsAndTheSealBoxOnTheFirstPageOnly)
{
    ASSERT_EQ(context.GetMaxPage(), 2);
    const QImage first = drawPage(*paper, context, 1);
    const QImage second = drawPage(*paper, context, 2);
    ASSERT_FALSE(first.isNull());
    first.save(QStringLiteral(VANTOR_ARTEFACTS "/roster-sheet-page1.png"));
    const tarvik::SheetLayout& l = paper->layout();

    // The planned 日勤 fills its half with the symbol's background; the actual 夜勤 has none.
    const QRgb back = qRgb(0xCC, 0xFF, 0x00);
    const QPoint planned = cell(1, 0, false);
    EXPECT_EQ(first.pixel(planned.x() - l.dayWidth / 3, planned.y()), back);
    EXPECT_NE(first.pixel(cell(1, 0, true)), back);
    EXPECT_FALSE(printtest::inkBox(
                     first, QRect(cell(1, 0, true) - QPoint(l.dayWidth / 3, 3), QSize(l.dayWidth * 2 / 3, 6)))
                     .isEmpty())
        << "the actual symbol is drawn";
    // A staff member outside the ward that day shows nothing; an empty cell neither.
    const QPoint away = cell(2, 0, false);
    EXPECT_EQ(first.pixel(away), qRgb(255, 255, 255));
    EXPECT_TRUE(printtest::inkBox(first, QRect(cell(3, 5, false) - QPoint(4, 4), QSize(8, 8))).isEmpty());

    // The seal box stands at the top right of page 1 only.
    const QRect seal(l.right - l.sealBoxWidth, l.top, l.sealBoxWidth, l.sealBoxHeight);
    EXPECT_FALSE(printtest::inkBox(first, seal).isEmpty());
    EXPECT_TRUE(printtest::inkBox(second, seal).isEmpty());

    // The day header: May 5th 2024 is a Sunday, drawn in red; May 4th a Saturday, in blue.
    const auto inkColour = [&](int day) {
        const QRect box(l.dayLeft(day) + 1, l.lineTop(0) + 1, l.dayPitch() - 2, l.rowPitch() / 2 - 2);
        int red = 0, blue = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QRgb c = first.pixel(x, y);
                red += qRed(c) > 150 && qBlue(c) < 100;
                blue += qBlue(c) > 150 && qRed(c) < 100;
            }
        return std::pair(red, blue);
    };
    EXPECT_GT(inkColour(4).first, 10);
    EXPECT_GT(inkColour(3).second, 10);
    EXPECT_EQ(inkColour(2).first + inkColour(2).second, 0);

    // Every page draws its grid to the right edge of the printable rectangle.
    for (const QImage* page : {&first, &second})
        EXPECT_FALSE(printtest::inkBox(*page, QRect(l.right - 3, l.lineTop(1), 3, l.rowPitch())).isEmpty());
    // The day sums stand on the last page only: on page 1 their line holds an empty staff row.
    const QPoint daySum = cell(l.daySumLine(0), 10, false);
    const QRect count(daySum - QPoint(l.dayWidth / 3, 4), QSize(l.dayWidth * 2 / 3, 8));
    EXPECT_TRUE(printtest::inkBox(first, count).isEmpty());
    EXPECT_FALSE(printtest::inkBox(second, count).isEmpty()) << "the zero text of the day's count";
}

TEST_F(SheetPrintTest, TheSealBoxesStandOnTheSideTheWordingChooses)
{
    for (const int sealPos : {0, 1}) {
        SCOPED_TRACE(sealPos);
        paper->wording().SealPos = sealPos;
        const QImage page = drawPage(*paper, context, 1);
        const tarvik::SheetLayout& l = paper->layout();
        // The upper part of the band: seal boxes there, nothing on the other side.
        const int h = l.sealBoxHeight / 3;
        const QRect left(l.left, l.top, l.sealBoxWidth, h),
            right(l.right - l.sealBoxWidth, l.top, l.sealBoxWidth, h);
        EXPECT_EQ(printtest::inkBox(page, sealPos == 1 ? left : right).isEmpty(), false);
        EXPECT_EQ(printtest::inkBox(page, sealPos == 1 ? right : left).isEmpty(), true);
        // The ward field stands on the band's bottom line, opposite the seals.
        const int y = l.top + l.sealBoxHeight;
        const QRect underline(sealPos == 1 ? l.right - 40 : l.left + 10, y - 2, 30, 5);
        EXPECT_FALSE(printtest::inkBox(page, underline).isEmpty());
    }
}

TEST_F(SheetPrintTest, AWideSymbolShrinksIntoItsCellAndAFrameHoldsOnlyTheText)
{
    ward.plan(ward.periodDay(5), 12, kNight);
    auto* night = static_cast<CoPrtSymbol*>(paper->symbols().GetByID(kNight));
    night->Symbol = QStringLiteral("夜勤長日勤");
    auto* day = static_cast<CoPrtSymbol*>(paper->symbols().GetByID(kDay));
    day->SymType = CoPrtSymbol::FrameText;
    const QImage page = drawPage(*paper, context, 1);
    const tarvik::SheetLayout& l = paper->layout();
    const auto inner = [&](int line, int d) {
        return QRect(l.dayLeft(d) + 3, l.lineTop(line) + l.symbolInset + 1, l.dayPitch() - 6,
                     l.rowPitch() / 2 - l.symbolInset - 3);
    };
    EXPECT_FALSE(printtest::inkBox(page, inner(3, 5)).isEmpty());
    EXPECT_TRUE(printtest::inkBox(page, inner(3, 4)).isEmpty()) << "nothing spills to the left";
    EXPECT_TRUE(printtest::inkBox(page, inner(3, 6)).isEmpty()) << "nothing spills to the right";
    // The framed 日: its background only round the text, not at the cell's edge.
    const QRect framed = inner(1, 0);
    const QRgb back = qRgb(0xCC, 0xFF, 0x00);
    EXPECT_EQ(page.pixel(framed.left(), framed.center().y()), qRgb(255, 255, 255));
    int filled = 0;
    for (int x = framed.left(); x <= framed.right(); ++x)
        filled += page.pixel(x, framed.center().y()) == back;
    EXPECT_GT(filled, 0);
}

// A name wider than the name column is set smaller until it fits its column, whole, as a long
// title is: the captions beside it show as beside a short name.
TEST_F(SheetPrintTest, ANameWiderThanItsColumnIsSetSmallerToFitIt)
{
    SheetWard w;
    w.duty(kDay, u"日勤", u"日");
    w.staff(10, u"勅使河原 千代美恵子").staff(11, u"山田");
    PaperPtr p = sheet(w);
    p->wording().StaffChars = 7;
    p->wording().UperName = QStringLiteral("予定");
    p->wording().DownName = QStringLiteral("実績");
    SheetContext job;
    ASSERT_TRUE(p->PreparePrinting(&job));
    const QImage page = drawPage(*p, job, 1);
    const tarvik::SheetLayout& l = p->layout();
    const auto band = [&](int line, int x0, int x1) {
        return page.copy(QRect(x0, l.lineTop(line) + 3, x1 - x0, l.rowPitch() - 5));
    };
    // The captions of the long name's line and of the short name's: the same picture.
    const int captionLeft = l.captionLeft() + 3, captionRight = l.daysLeft() - 2;
    EXPECT_EQ(band(1, captionLeft, captionRight), band(2, captionLeft, captionRight))
        << "nothing of the long name reaches the captions";
    // Inside the column's lines.
    const auto nameInk = [&](int line) {
        return printtest::inkBox(page, QRect(l.nameLeft() + 3, l.lineTop(line) + 3,
                                             l.captionLeft() - l.nameLeft() - 6, l.rowPitch() - 5));
    };
    const QRect name = nameInk(1);
    ASSERT_FALSE(name.isEmpty());
    EXPECT_GT(name.right() - l.nameLeft(), (l.captionLeft() - l.nameLeft()) * 3 / 4)
        << "the whole name, using its column";
    const QRect shortName = nameInk(2);
    EXPECT_LT(name.height(), shortName.height()) << "set smaller";
    EXPECT_GT(name.height(), shortName.height() / 3) << "not to a dot";
}

TEST_F(SheetPrintTest, ThePrintedPdfShowsWhatThePreviewShows)
{
    // The PDF file printer alone, so that it is the default one.
    detail::setSimulatedPrinters({});
    ASSERT_TRUE(paper->PreparePrinting(&context));
    HDC printer = createPrinterDc(nullptr, nullptr);
    ASSERT_TRUE(printer);
    const int ox = GetDeviceCaps(printer, PHYSICALOFFSETX), oy = GetDeviceCaps(printer, PHYSICALOFFSETY);
    const QString file = dir.filePath(QStringLiteral("sheet.pdf"));
    printPdf(*paper, context, printer, file);
    DeleteDC(printer);
    ASSERT_TRUE(QFile::exists(file));

    for (int page = 1; page <= context.GetMaxPage(); ++page) {
        SCOPED_TRACE(page);
        const QImage printed = printtest::renderPdfPage(file, page, 300, dir.path());
        ASSERT_FALSE(printed.isNull()) << "pdftoppm (poppler-utils) renders the file";
        const QImage shown = drawPage(*paper, context, page);
        QImage paperImage(printed.size(), QImage::Format_RGB32);
        paperImage.fill(Qt::white);
        for (int y = 0; y < shown.height() && y + oy < paperImage.height(); ++y)
            for (int x = 0; x < shown.width() && x + ox < paperImage.width(); ++x)
                paperImage.setPixel(x + ox, y + oy, shown.pixel(x, y));
        EXPECT_GT(printtest::inkCount(paperImage), 20000);
        EXPECT_EQ(solidInkMissingFrom(paperImage, printed), 0);
        EXPECT_EQ(solidInkMissingFrom(printed, paperImage), 0);
        printed.save(QStringLiteral(VANTOR_ARTEFACTS "/roster-sheet-printed-%1.png").arg(page));
        paperImage.save(QStringLiteral(VANTOR_ARTEFACTS "/roster-sheet-preview-%1.png").arg(page));
    }
}

TEST_F(SheetPrintTest, ASheetWhoseSettingsWereNeverConfirmedPrintsInsideMargins)
{
    // The PDF file printer reaches the paper's edge; the sheet still keeps clear of it.
    detail::setSimulatedPrinters({});
    PaperPtr fresh = sheet(ward);
    ASSERT_TRUE(fresh->PreparePrinting(&context));
    HDC printer = createPrinterDc(nullptr, nullptr);
    ASSERT_TRUE(printer);
    RECT border{};
    GetUnprintableMargins(printer, &border);
    ASSERT_EQ(border.left, 0) << "a printer without a border of its own";
    const QString file = dir.filePath(QStringLiteral("fresh.pdf"));
    printPdf(*fresh, context, printer, file);
    DeleteDC(printer);
    const QImage printed = printtest::renderPdfPage(file, 1, 300, dir.path());
    ASSERT_FALSE(printed.isNull()) << "pdftoppm (poppler-utils) renders the file";
    // 5 mm at 300 dots per inch is 59 dots.
    const int edge = 55;
    const QRect inside(edge, edge, printed.width() - 2 * edge, printed.height() - 2 * edge);
    EXPECT_GT(printtest::inkCount(printed), 20000);
    EXPECT_EQ(printtest::inkBox(printed, printed.rect()) | inside, inside)
        << "nothing within 5 mm of the edge";
}

// The title against the seal boxes: it stays inside the printable width, clear of the boxes on
// the page that has them and centred on the pages that have none.
TEST_F(SheetPrintTest, TheTitleStaysInsideThePrintableWidth)
{
    struct Case
    {
        const char* what;
        int sealPos;
        int seals;
        int monthWeek;
    };
    const Case cases[] = {
        {"three seal boxes at the right", 0, 3, 0},
        {"three seal boxes at the left", 1, 3, 0},
        {"a four-week title without seal boxes", 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PaperPtr p = sheet(ward);
        p->wording().PageStaffs = 8;
        p->wording().SealPos = c.sealPos;
        p->wording().MonthWeek = c.monthWeek;
        for (int i = 0; i < c.seals; ++i) {
            CoItem* item = nullptr;
            p->seals().AddNew(&item);
        }
        // Wide side margins: anything drawn beyond the printable width shows in them.
        p->SetMargins(RECT{1500, 500, 1500, 500});
        ASSERT_TRUE(p->PreparePrinting(&context));
        ASSERT_EQ(context.GetMaxPage(), 2);
        for (int page = 1; page <= 2; ++page) {
            SCOPED_TRACE(page);
            const QImage image = drawPage(*p, context, page);
            const tarvik::SheetLayout& l = p->layout();
            const int titleBottom = l.top + l.sealBoxHeight / 2;
            const QRect band(0, l.top, image.width(), titleBottom - l.top);
            const QRect title = printtest::inkBox(image, band);
            ASSERT_FALSE(title.isEmpty());
            EXPECT_GE(title.left(), l.left);
            EXPECT_LE(title.right(), l.right);
            if (page == 1 && c.seals > 0) {
                // Below the boxes' caption line nothing but their frames.
                const int x0 = c.sealPos == 1 ? l.left : l.right - c.seals * l.sealBoxWidth;
                for (int i = 0; i < c.seals; ++i) {
                    const QRect inside(x0 + i * l.sealBoxWidth + 6, l.top + l.sealCaptionHeight + 6,
                                       l.sealBoxWidth - 12, l.sealBoxHeight - l.sealCaptionHeight - 12);
                    EXPECT_TRUE(printtest::inkBox(image, inside).isEmpty()) << "box " << i;
                }
            } else {
                EXPECT_NEAR(title.center().x(), (l.left + l.right) / 2, 4) << "centred";
            }
        }
    }
}

// A footer line wider than the page is set smaller until all of it fits the printable width, as
// a long title is; a line that fits keeps its size.
TEST_F(SheetPrintTest, ALongFooterIsSetSmallerToFitThePrintableWidth)
{
    PaperPtr p = sheet(ward);
    p->wording().PageStaffs = 8;
    p->wording().FootUpName =
        QStringLiteral("夜勤明けの翌日は休みとし、勤務の交代は師長の許可を得てから行うこと。").repeated(3);
    p->wording().FootDnName = QStringLiteral("下の注記");
    // Wide side margins: anything drawn beyond the printable width shows in them. On its side,
    // the paper sets the line smaller but still large enough to read.
    p->SetMargins(RECT{1000, 500, 1000, 500});
    setUpPrinter(*p, DMORIENT_LANDSCAPE);
    ASSERT_TRUE(p->PreparePrinting(&context));
    const QImage page = drawPage(*p, context, 1);
    const tarvik::SheetLayout& l = p->layout();
    // The footer's lines: runs of inked pixel rows below the grid, apart by more than a stroke.
    std::vector<QRect> lines;
    for (int y = l.footerTop(); y < page.height(); ++y) {
        const QRect ink = printtest::inkBox(page, QRect(0, y, page.width(), 1));
        if (ink.isEmpty())
            continue;
        if (lines.empty() || y > lines.back().bottom() + 3)
            lines.push_back(ink);
        else
            lines.back() |= ink;
    }
    ASSERT_EQ(lines.size(), 2u);
    const QRect upper = lines[0], lower = lines[1];
    EXPECT_GE(upper.left(), l.left);
    EXPECT_LE(upper.right(), l.right) << "nothing runs off the printable width";
    EXPECT_GT(upper.right() - l.left, (l.right - l.left) * 3 / 4) << "the whole line, using the width";
    EXPECT_LT(upper.height(), lower.height()) << "set smaller";
    EXPECT_GT(upper.height(), lower.height() / 3) << "not to a dot";
}

// Papers of every ward share a name; each ward keeps its own printer and orientation.
TEST_F(SheetPrintTest, EachWardKeepsItsOwnPrinterAndOrientation)
{
    struct Ward : SheetWard
    {
        int id = 0;
        int GetSectionId() const override { return id; }
    };
    const auto printer = findPrinter(printtest::kPrinter);
    ASSERT_TRUE(printer);
    // The ward's paper as the ward's opening reads it (the ward is not known yet), then a job
    // whose print dialog chose `orientation` (0: as it came); answers the orientation it came with.
    const auto printIn = [&](Ward& w, int wardId, short orientation) {
        w.id = 0;
        PaperPtr p = sheet(w);
        p->LoadPrinterSettings();
        w.id = wardId;
        SheetContext job;
        EXPECT_TRUE(p->PreparePrinting(&job));
        const std::optional<DEVMODE> given = readDevModeBlock(job.pd.hDevMode);
        DEVMODE mode = given ? *given : defaultDevMode(*printer);
        if (orientation)
            mode.dmOrientation = orientation;
        job.pd.hDevMode = makeDevModeBlock(mode);
        job.pd.hDevNames = makeDevNamesBlock(devNamesOf(*printer));
        HDC dc = createPreviewDc(job.pd.hDevMode, job.pd.hDevNames);
        p->BeginPrinting(dc, dc, &job);
        p->EndPrinting(dc, dc, &job);
        DeleteDC(dc);
        return given ? given->dmOrientation : short(0);
    };
    Ward east, west;
    for (auto [w, id] : {std::pair(&east, 21), std::pair(&west, 22)}) {
        w->staff(10, u"山田");
        static_cast<CoStaffHistory*>(w->GetStaff(0)->GetItem(0))->SetSection(id);
    }
    printIn(east, 21, DMORIENT_LANDSCAPE);
    printIn(west, 22, DMORIENT_PORTRAIT);
    EXPECT_EQ(printIn(east, 21, 0), DMORIENT_LANDSCAPE);
    EXPECT_EQ(printIn(west, 22, 0), DMORIENT_PORTRAIT);
    EXPECT_EQ(printIn(east, 21, 0), DMORIENT_LANDSCAPE);
}

} // namespace

} // namespace sheetprinttest

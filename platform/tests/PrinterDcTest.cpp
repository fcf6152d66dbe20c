/*
 * Checks printing from the settings blocks to the finished PDF. The block tests encode printer
 * settings and names, read them back, and expect a named reason for each damaged variant. The
 * remaining tests use the fixture's printers: they create a context from blocks or by name, run
 * StartDoc, StartPage, EndPage and EndDoc in that order, and then look at return values and at
 * files in the test's own folder. Pages come from one shared drawing routine whose coordinates the
 * later checks rely on, so moving a shape there means moving the sampled areas too. Two tests
 * lower the process's file size limit while a document ends, to make its writing fail.
 */
#include "PrintingFixture.h"
#include "TestWindows.h"

#include "platform/graphics/Gdi.h"
#include "platform/graphics/Paint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <csignal>
#include <sys/resource.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace printerdctest {

using namespace plat;
using namespace printtest;

namespace {

// Fields not set here keep the defaults of DEVMODE, among them one copy and the print quality. The
// paper code must be one that paperSizeOf knows, because its result is dereferenced unchecked.
// Width and length are stored upright even for landscape: A4 turned still gets its portrait size
// here, and the context does the turning.
DEVMODE modeFor(const QString& printer, short paper, short orientation)
{
    DEVMODE m;
    m.setDeviceName(printer);
    m.dmPaperSize = paper;
    const auto size = *paperSizeOf(paper);
    m.dmPaperWidth = size.first;
    m.dmPaperLength = size.second;
    m.dmOrientation = orientation;
    return m;
}

// A frame, a cross of lines, a filled box and text in a 10-point font of the device.
void drawSample(HDC dc, int page)
{
    // Coordinates count from the corner of the printable area, not of the paper, so a check on a
    // whole page image has to add PHYSICALOFFSETX and PHYSICALOFFSETY.
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    const int w = GetDeviceCaps(dc, HORZRES), h = GetDeviceCaps(dc, VERTRES);
    // A one-point pen: at 300 dots per inch the integer division 300 / 72 gives 4 units. The check
    // of the frame's left edge depends on this width.
    dc->selectPen(Pen(PS_SOLID, dpi / 72, 0x000000));
    // Without a brush the rectangle stays an outline; a filled one would be ink all over or cover
    // what lies under it.
    dc->selectBrush(Brush::null());
    dc->rectangle(100, 100, w - 100, h - 100);
    dc->moveTo(100, h / 2);
    dc->lineTo(w - 100, h / 2);
    dc->moveTo(w / 2, 100);
    dc->lineTo(w / 2, h - 100);
    // The box shows which page was drawn. Page 1 puts it at x 300 to 600 and page 2 at 400 to 700,
    // so the two overlap and only a point outside the overlap tells them apart.
    dc->fillRect(RECT{200 + 100 * page, 300, 500 + 100 * page, 450}, 0x000000);
    // The lowest byte of the colour is red. Its weighted grey is 255 * 11 / 32 = 87, below the
    // limit of 128 used by ink().
    dc->fillRect(RECT{w - 600, 300, w - 300, 450}, 0x0000FF); // red: dark enough to count as ink
    dc->selectFont(Font(makeLogFont(QStringLiteral("IPAGothic"), dpi * 10 / 72)));
    dc->setBkMode(TRANSPARENT);
    dc->textOut(200, 600, QStringLiteral("勤務表 %1 ページ ABC").arg(page));
}

} // namespace

// Uses no fixture: encoding and decoding need only the values, not an installed printer. The
// non-ASCII name and the values changed from modeFor's make a dropped or shortened field show up
// as a difference.
TEST(PrinterBlockTest, SettingsBlocksComeBackAsTheyWent)
{
    DEVMODE m = modeFor(QStringLiteral("事務室のプリンタ"), DMPAPER_B4, DMORIENT_LANDSCAPE);
    m.dmCopies = 3;
    m.dmPrintQuality = 600;
    m.dmCollate = 1;
    HGLOBAL mb = makeDevModeBlock(m);
    const auto back = readDevModeBlock(mb);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, m);
    EXPECT_EQ(back->deviceName(), QStringLiteral("事務室のプリンタ"));
    GlobalFree(mb);

    const DEVNAMES n{QStringLiteral("CUPS"), QStringLiteral("事務室のプリンタ"), QString(), true};
    HGLOBAL nb = makeDevNamesBlock(n);
    const auto names = readDevNamesBlock(nb);
    ASSERT_TRUE(names);
    EXPECT_EQ(*names, n);
    GlobalFree(nb);
}

// Each case damages a valid block in one way and names the refusal it must give. What matters is
// whether the checksum still fits: if it does not, the checksum is reported, and a check on the
// contents is reached only with a matching one.
TEST(PrinterBlockTest, ADamagedBlockIsRefusedWithItsReason)
{
    const QByteArray good = encodeDevMode(modeFor(QStringLiteral("P"), DMPAPER_A4, DMORIENT_PORTRAIT));
    // Takes the block by value, so the caller's bytes stay as they were. The last four bytes hold
    // a CRC-32 of all the bytes before them, lowest byte first, which is why the loop stops at
    // size - 4.
    auto resealed = [](QByteArray b) {
        const quint32 crc = [&] {
            // Recomputes the checksum, so only the change itself is judged.
            quint32 c = 0xFFFFFFFFu;
            for (qsizetype i = 0; i < b.size() - 4; ++i) {
                c ^= quint8(b[i]);
                for (int k = 0; k < 8; ++k)
                    c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            return c ^ 0xFFFFFFFFu;
        }();
        qToLittleEndian(crc, b.data() + b.size() - 4);
        return b;
    };
    // The encoder writes bad values as they are and seals them with a matching checksum. The three
    // modes built here therefore get as far as the field checks and are refused as BadField.
    DEVMODE badOrientation = modeFor(QStringLiteral("P"), DMPAPER_A4, 3);
    DEVMODE noTerminator = modeFor(QStringLiteral("P"), DMPAPER_A4, DMORIENT_PORTRAIT);
    // Fills the whole array, its last element included, so no terminating zero is left to end the
    // name.
    std::fill(std::begin(noTerminator.dmDeviceName), std::end(noTerminator.dmDeviceName), u'x');
    DEVMODE zeroCopies = modeFor(QStringLiteral("P"), DMPAPER_A4, DMORIENT_PORTRAIT);
    zeroCopies.dmCopies = 0;
    QByteArray newer = good;
    // Changes the layout number. The block is resealed in the table, otherwise the checksum would
    // no longer fit either.
    newer[4] = 2;
    QByteArray flipped = good;
    // Deliberately not resealed: one changed bit with the old checksum must be reported as
    // Checksum.
    flipped[20] = char(flipped[20] ^ 0x40);
    struct Case
    {
        const char* what;
        QByteArray bytes;
        BlockRefusal why;
    };
    const Case cases[] = {
        {"empty", QByteArray(), BlockRefusal::TooShort},
        {"header only", good.left(12), BlockRefusal::TooShort},
        {"cut short", good.left(good.size() - 1), BlockRefusal::SizeMismatch},
        {"one byte more", good + QByteArray(1, '\0'), BlockRefusal::SizeMismatch},
        {"device names", encodeDevNames({QString(), QStringLiteral("P"), QString(), false}), BlockRefusal::NotOurs},
        {"newer layout", resealed(newer), BlockRefusal::NewerVersion},
        {"a flipped bit", flipped, BlockRefusal::Checksum},
        {"orientation 3", encodeDevMode(badOrientation), BlockRefusal::BadField},
        {"name without end", encodeDevMode(noTerminator), BlockRefusal::BadField},
        {"no copies", encodeDevMode(zeroCopies), BlockRefusal::BadField},
    };
    for (const Case& c : cases) {
        // Starts as None for each case, so a refusal that sets no reason fails the comparison
        // instead of passing with the reason of the case before.
        BlockRefusal why = BlockRefusal::None;
        EXPECT_FALSE(decodeDevMode(c.bytes, &why)) << c.what;
        EXPECT_EQ(why, c.why) << c.what << ": " << blockRefusalName(why);
    }
    BlockRefusal why = BlockRefusal::None;
    EXPECT_FALSE(readDevModeBlock(nullptr, &why));
    EXPECT_EQ(why, BlockRefusal::Null);

    // Device names are sealed like device modes, so the same lambda can repair the checksum after
    // the length is changed.
    QByteArray names = encodeDevNames({QStringLiteral("PDF"), QStringLiteral("P"), QString(), false});
    names[14] = 'X'; // the name's length, so the strings no longer fill the block
    EXPECT_FALSE(decodeDevNames(resealed(names), &why));
    EXPECT_EQ(why, BlockRefusal::BadField);
    EXPECT_FALSE(decodeDevNames(encodeDevNames({QStringLiteral("PDF"), QString(), QString(), false}), &why))
        << "a printer without a name";
}

// The expected numbers are device units at 300 dots per inch, except horzSize, which is the
// printable width in whole millimetres. For A4 with a border, 210 mm gives 2480 units, less 50 on
// each side leaves 2380, and 2380 * 25.4 / 300 = 201.5 rounds to 202. The height loses 50 and 100,
// so 3508 becomes 3358. The file printer has no border, so its printable area is the whole paper.
TEST_F(PrintingTest, DeviceCapabilitiesFollowThePrinterPaperAndOrientation)
{
    struct Case
    {
        const char* what;
        QString printer;
        short paper, orientation;
        int width, height, offsetX, offsetY, horzRes, vertRes, horzSize;
    };
    const QString file = QString::fromUtf16(kFilePrinterName);
    const Case cases[] = {
        {"A4 portrait with a border", kPrinter, DMPAPER_A4, DMORIENT_PORTRAIT, 2480, 3508, 50, 50, 2380, 3358, 202},
        // Turned a quarter: the wider bottom border comes to the left.
        {"A4 landscape with a border", kPrinter, DMPAPER_A4, DMORIENT_LANDSCAPE, 3508, 2480, 100, 50, 3358, 2380,
         284},
        {"A4 to a file", file, DMPAPER_A4, DMORIENT_PORTRAIT, 2480, 3508, 0, 0, 2480, 3508, 210},
        {"A3 landscape to a file", file, DMPAPER_A3, DMORIENT_LANDSCAPE, 4961, 3508, 0, 0, 4961, 3508, 420},
        {"B5 portrait", kPrinter, DMPAPER_B5, DMORIENT_PORTRAIT, 2150, 3035, 50, 50, 2050, 2885, 174},
    };
    for (const Case& c : cases) {
        const DEVMODE m = modeFor(c.printer, c.paper, c.orientation);
        // The name pointer refers to the string inside the case and has to stay valid for the call
        // only; the table outlives it in any event.
        HDC dc = CreateDC(nullptr, reinterpret_cast<LPCWSTR>(c.printer.utf16()), nullptr, &m);
        ASSERT_TRUE(dc) << c.what;
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300) << c.what;
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300) << c.what;
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), c.width) << c.what;
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), c.height) << c.what;
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), c.offsetX) << c.what;
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), c.offsetY) << c.what;
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.horzRes) << c.what;
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.vertRes) << c.what;
        EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), c.horzSize) << c.what;
        EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER) << c.what;
        EXPECT_TRUE(DeleteDC(dc));
    }
    EXPECT_FALSE(CreateDC(nullptr, u"どこにもないプリンタ", nullptr, nullptr));
    DEVMODE bad = modeFor(kPrinter, DMPAPER_A4, DMORIENT_PORTRAIT);
    // A quality of 0 gives no usable resolution, so no context may be made from it, although the
    // printer itself exists.
    bad.dmPrintQuality = 0;
    EXPECT_FALSE(CreateDC(nullptr, reinterpret_cast<LPCWSTR>(kPrinter.utf16()), nullptr, &bad));
}

// Paper values are 0 for a window rather than an error, so callers can tell that there is no paper
// without asking for the kind of context first.
TEST_F(PrintingTest, AWindowsContextReportsTheScreenAndNoPaper)
{
    testwin::Owned window(testwin::makeTopLevel(300, 200));
    HDC dc = GetDC(window);
    ASSERT_TRUE(dc);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), dc->image()->width());
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 0);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 0);
    // The refused delete must leave the context intact, since it is still queried and then handed
    // back with ReleaseDC, the call that matches GetDC.
    EXPECT_FALSE(DeleteDC(dc)) << "not a printer's";
    EXPECT_FALSE(isPrinterDc(dc));
    ReleaseDC(window, dc);
    EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSX), 0);
}

TEST_F(PrintingTest, BlocksChooseThePrinterAndDamagedOnesMakeNoContext)
{
    // With neither block given, the default printer is taken, which the fixture sets to the
    // simulated one.
    HDC byDefault = createPrinterDc(nullptr, nullptr);
    ASSERT_TRUE(byDefault);
    EXPECT_EQ(printerOf(byDefault)->name, kPrinter);
    DeleteDC(byDefault);

    const QString file = QString::fromUtf16(kFilePrinterName);
    HGLOBAL mode = makeDevModeBlock(modeFor(file, DMPAPER_A5, DMORIENT_LANDSCAPE));
    HGLOBAL names = makeDevNamesBlock(devNamesOf(*findPrinter(file)));
    HDC dc = createPrinterDc(mode, names);
    ASSERT_TRUE(dc);
    EXPECT_EQ(printerOf(dc)->name, file);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 2480); // A5 turned: 210 mm wide
    DeleteDC(dc);

    QByteArray damaged = blockBytes(mode);
    // One bit changed without a new checksum. The names block beside it is good, yet the call must
    // fail rather than carry on with default settings.
    damaged[30] = char(damaged[30] ^ 1);
    HGLOBAL damagedMode = blockFromBytes(damaged);
    EXPECT_FALSE(createPrinterDc(damagedMode, names));
    // This block is well formed but names a printer that does not exist. The mode block still
    // names the file printer, so success here would mean printing somewhere other than the names
    // block says.
    HGLOBAL gone = makeDevNamesBlock({QStringLiteral("CUPS"), QStringLiteral("外したプリンタ"), QString(), false});
    EXPECT_FALSE(createPrinterDc(mode, gone));
    // The blocks stay the caller's: creating a context does not free them, and `mode` is used for
    // a second call after the first context is gone.
    for (HGLOBAL h : {mode, names, damagedMode, gone})
        GlobalFree(h);
}

// Walks through the states of a context: no document, document open, page open. A call that does
// not fit the state returns SP_ERROR and leaves the state alone; after the refused second StartDoc
// the first document still accepts its page 1.
TEST_F(PrintingTest, DocumentCallsOutOfOrderFailAndAnAbortLeavesNoFile)
{
    HDC dc = createPrinterDc(nullptr, nullptr);
    ASSERT_TRUE(dc);
    EXPECT_EQ(StartPage(dc), SP_ERROR) << "no document";
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    const QString out = dir.filePath(QStringLiteral("aborted.pdf"));
    DOCINFO info{QStringLiteral("中止"), out};
    EXPECT_GT(StartDoc(dc, &info), 0);
    EXPECT_EQ(StartDoc(dc, &info), SP_ERROR) << "one document at a time";
    EXPECT_EQ(EndPage(dc), SP_ERROR) << "no page";
    EXPECT_EQ(StartPage(dc), 1);
    EXPECT_EQ(StartPage(dc), SP_ERROR) << "a page is open";
    drawSample(dc, 1);
    EXPECT_EQ(EndPage(dc), 1);
    // The abort comes after a finished page, so there is content to discard. Neither the file nor
    // its name in printedFile may remain.
    EXPECT_EQ(AbortDoc(dc), 1);
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_TRUE(printedFile(dc).isEmpty());
    EXPECT_EQ(AbortDoc(dc), SP_ERROR) << "nothing left to abort";
    EXPECT_TRUE(DeleteDC(dc));
    // A second delete of the same handle has to return false, so a deleted context must still be
    // recognised as such.
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(StartDoc(nullptr, &info), SP_ERROR);
}

// A failed document must not cost the user the file it was to replace. The old contents have to
// survive until the new ones are completely written.
TEST_F(PrintingTest, AFullDiskFailsTheDocumentAndKeepsTheOlderFile)
{
    const QString out = dir.filePath(QStringLiteral("older.pdf"));
    {
        QFile older(out);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("older");
    }
    HDC dc = createPrinterDc(nullptr, nullptr);
    ASSERT_TRUE(dc);
    DOCINFO info{QStringLiteral("満杯"), out};
    ASSERT_GT(StartDoc(dc, &info), 0);
    for (int page = 1; page <= 2; ++page) {
        StartPage(dc);
        drawSample(dc, page);
        EndPage(dc);
    }
    // No file may grow beyond 20 KB while the document is written out: as a full disk.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the size limit raises SIGXFSZ, which by default ends the process. Ignored, it
    // lets the write fail with an error that the printing code can report.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without privileges.
    small.rlim_cur = 20000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after limit and signal handler are restored. The limit
    // applies to every file of the process, so it surrounds nothing but this call.
    const int ended = EndDoc(dc);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(ended, SP_ERROR);
    EXPECT_TRUE(printedFile(dc).isEmpty());
    QFile older(out);
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), QByteArray("older"));
    // The one file allowed is older.pdf itself.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no half-written file beside it";
    DeleteDC(dc);
}

// A path that cannot be opened is reported by StartDoc, before any page is drawn. The failure
// leaves no document open, so StartPage fails as well, and the same context then accepts a good
// path.
TEST_F(PrintingTest, AFileThatCannotBeWrittenFailsTheDocumentNotLater)
{
    HDC dc = createPrinterDc(nullptr, nullptr);
    ASSERT_TRUE(dc);
    DOCINFO info{QStringLiteral("行き先なし"), dir.filePath(QStringLiteral("no such folder/x.pdf"))};
    EXPECT_EQ(StartDoc(dc, &info), SP_ERROR);
    EXPECT_EQ(StartPage(dc), SP_ERROR);
    info.lpszOutput = dir.filePath(QStringLiteral("x.pdf"));
    EXPECT_GT(StartDoc(dc, &info), 0) << "the context is still usable";
    // A document without pages still ends successfully and leaves a file.
    EXPECT_EQ(EndDoc(dc), 1);
    EXPECT_TRUE(QFile::exists(info.lpszOutput));
    DeleteDC(dc);
}

TEST_F(PrintingTest, AJobWithoutAnOutputFileGetsANewFileNamedAfterIt)
{
    HDC dc = createPrinterDc(nullptr, nullptr);
    ASSERT_TRUE(dc);
    QStringList written;
    for (int i = 0; i < 2; ++i) {
        // The name tries to leave the folder. The leading dot and both slashes become underscores,
        // so "../" turns into "_._" and the result is a single file name inside the output folder.
        // The second job has the same name and gets " (2)" instead of overwriting the first.
        DOCINFO info{QStringLiteral("../勤務表/2026年12月"), QString()};
        ASSERT_GT(StartDoc(dc, &info), 0);
        StartPage(dc);
        EndPage(dc);
        ASSERT_EQ(EndDoc(dc), 1);
        written << printedFile(dc);
    }
    DeleteDC(dc);
    // Neither a folder of its own nor a hidden file.
    EXPECT_EQ(written, QStringList({dir.filePath(QStringLiteral("_._勤務表_2026年12月.pdf")),
                                    dir.filePath(QStringLiteral("_._勤務表_2026年12月 (2).pdf"))}));
    for (const QString& f : written)
        EXPECT_TRUE(QFileInfo(f).size() > 0) << f.toStdString();
}

// The preview and the PDF receive the same drawing calls and are compared as pixel images. Only
// the preview, drawn directly in device units, is held to exact positions; the PDF passes through
// a separate renderer and is allowed a small difference.
TEST_F(PrintingTest, APagePrintedToPdfMatchesItsPreviewInDeviceUnits)
{
    // The simulated printer's border puts the printable area off the paper's corner, so the
    // offsets are checked too.
    for (const QString& printer : {kPrinter, QString::fromUtf16(kFilePrinterName)}) {
        SCOPED_TRACE(printer.toStdString());
        HGLOBAL mode = makeDevModeBlock(modeFor(printer, DMPAPER_A4, DMORIENT_PORTRAIT));
        HGLOBAL names = makeDevNamesBlock(devNamesOf(*findPrinter(printer)));
        HDC print = createPrinterDc(mode, names);
        // Made from the same two blocks as the printing context, so both have the same paper,
        // border and resolution.
        HDC preview = createPreviewDc(mode, names);
        ASSERT_TRUE(print && preview);
        const QString pdf = dir.filePath(QStringLiteral("two pages.pdf"));
        DOCINFO info{QStringLiteral("見本"), pdf};
        ASSERT_GT(StartDoc(print, &info), 0);
        for (int page = 1; page <= 2; ++page) {
            ASSERT_EQ(StartPage(print), 1);
            drawSample(print, page);
            ASSERT_EQ(EndPage(print), 1);
            ASSERT_EQ(StartPage(preview), 1);
            drawSample(preview, page);
            ASSERT_EQ(EndPage(preview), 1);
        }
        ASSERT_EQ(EndDoc(print), 1);
        EXPECT_EQ(printedFile(print), pdf);
        ASSERT_EQ(previewPageCount(preview), 2);

        for (int page = 1; page <= 2; ++page) {
            SCOPED_TRACE(page);
            // Preview pages count from 0, pages of the PDF from 1.
            const QImage shown = previewPaper(preview, page - 1);
            // Rendering at the printer's 300 dots per inch makes one pixel equal one device unit,
            // so both images can be compared without scaling.
            const QImage printed = renderPdfPage(pdf, page, 300, dir.path());
            ASSERT_FALSE(printed.isNull()) << "pdftoppm (poppler-utils) renders the file";
            EXPECT_LE(std::abs(printed.width() - shown.width()), 1);
            EXPECT_LE(std::abs(printed.height() - shown.height()), 1);
            const int inkShown = inkCount(shown);
            // Two blank pages would match perfectly, so a minimum of ink is required first. The
            // black box alone brings 300 * 150 = 45000 pixels.
            EXPECT_GT(inkShown, 20000);
            // Compared in both directions: the first finds ink missing from the PDF, the second
            // ink that only the PDF has. Edges may shift by one pixel, and beyond that fewer than
            // one ink pixel in 200 may differ.
            EXPECT_LT(inkMissingFrom(shown, printed), inkShown / 200);
            EXPECT_LT(inkMissingFrom(printed, shown), inkShown / 200);
            // The features at their device positions: the frame, the black box that moves with
            // the page, the text.
            const int ox = GetDeviceCaps(print, PHYSICALOFFSETX), oy = GetDeviceCaps(print, PHYSICALOFFSETY);
            // Starts at x 150, to the right of the frame's edge at 100, and is wide enough for the
            // box of both pages. With a border of 50, page 2's box is expected at x 50 + 200 + 200
            // = 450 and y 350.
            const QRect boxArea(ox + 150, oy + 280, 600, 190);
            const QRect inPrint = inkBox(printed, boxArea), inPreview = inkBox(shown, boxArea);
            EXPECT_EQ(inPreview, QRect(ox + 200 + 100 * page, oy + 300, 300, 150));
            EXPECT_LE((inPrint.topLeft() - inPreview.topLeft()).manhattanLength(), 1);
            EXPECT_LE((inPrint.bottomRight() - inPreview.bottomRight()).manhattanLength(), 1);
            const QRect textArea(ox + 150, oy + 560, 1500, 120);
            const QRect textPrint = inkBox(printed, textArea), textPreview = inkBox(shown, textArea);
            EXPECT_FALSE(textPreview.isEmpty());
            EXPECT_LE((textPrint.topLeft() - textPreview.topLeft()).manhattanLength(), 2);
            EXPECT_LE((textPrint.bottomRight() - textPreview.bottomRight()).manhattanLength(), 2);
            // A strip ten rows high that meets only the left edge of the frame. The pen of 4 units
            // is centred on x 100 and covers 98 to 101, so the ink begins at 98.
            const QRect frameArea(ox + 90, oy + 1000, 30, 10);
            EXPECT_EQ(inkBox(shown, frameArea).left(), ox + 98) << "a 4-unit pen on x = 100";
            EXPECT_LE(std::abs(inkBox(printed, frameArea).left() - (ox + 98)), 1);
        }
        DeleteDC(print);
        DeleteDC(preview);
        GlobalFree(mode);
        GlobalFree(names);
        // QFile::copy does not overwrite, so when the target is new the copy kept is the one from
        // the first printer of the loop.
        if (qEnvironmentVariableIsSet("DORVANE_KEEP_PDF"))
            QFile::copy(pdf, QString::fromLocal8Bit(qgetenv("DORVANE_KEEP_PDF")));
        // The next printer writes to the same name; a file left over could otherwise pass for its
        // output.
        QFile::remove(pdf);
    }
}

// The file printer has no printer to make copies: it writes them, page by page or as whole sets.
TEST_F(PrintingTest, CopiesPrintedToAFileAreInTheFile)
{
    // Two pages in two copies make four pages either way; collating changes only their order.
    const struct
    {
        bool collate;
        std::vector<int> pages; // the source page of each page of the file
    } cases[] = {{false, {1, 1, 2, 2}}, {true, {1, 2, 1, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.collate ? "collated" : "page by page");
        DEVMODE m = modeFor(QString::fromUtf16(kFilePrinterName), DMPAPER_A4, DMORIENT_PORTRAIT);
        m.dmCopies = 2;
        m.dmCollate = c.collate ? 1 : 0;
        HGLOBAL mode = makeDevModeBlock(m);
        HGLOBAL names = makeDevNamesBlock(devNamesOf(*findPrinter(QString::fromUtf16(kFilePrinterName))));
        HDC print = createPrinterDc(mode, names);
        ASSERT_TRUE(print);
        const QString pdf = dir.filePath(QStringLiteral("copies.pdf"));
        DOCINFO info{QStringLiteral("見本"), pdf};
        ASSERT_GT(StartDoc(print, &info), 0);
        // Each page is drawn once. The repeats in the file can come only from dmCopies.
        for (int page = 1; page <= 2; ++page) {
            ASSERT_EQ(StartPage(print), 1);
            drawSample(print, page);
            ASSERT_EQ(EndPage(print), 1);
        }
        ASSERT_EQ(EndDoc(print), 1);
        DeleteDC(print);
        GlobalFree(mode);
        GlobalFree(names);
        // Each sample's black box starts 100 device units further right than the one before:
        // x 350 is inside page 1's box only, x 650 inside page 2's only (at 300 dots per inch).
        std::vector<int> found;
        // The number of pages is not known beforehand: rendering a page past the end fails and
        // gives a null image, which ends the loop. Too many or too few pages then show up in the
        // comparison with the expected list.
        for (int page = 1;; ++page) {
            // 50 dots per inch is a sixth of the device resolution, which keeps rendering quick.
            // The sample points become x 58 and 108 at y 62, and since the file printer has no
            // border no offset is added.
            const QImage printed = renderPdfPage(pdf, page, 50, dir.path());
            if (printed.isNull())
                break;
            const bool first = ink(printed.pixel(350 / 6, 375 / 6)),
                       second = ink(printed.pixel(650 / 6, 375 / 6));
            // Ink at both points or at neither gives 0, which stands for no source page and so
            // fails the comparison.
            found.push_back(first && !second ? 1 : second && !first ? 2 : 0);
        }
        EXPECT_EQ(found, c.pages);
    }
}

TEST_F(PrintingTest, AFileCutShortByItsLastWriteFailsTheDocument)
{
    // Two pages printed to `name`; the end of the document with files limited to `limit` bytes.
    const auto print = [&](const QString& name, rlim_t limit) {
        HDC dc = createPrinterDc(nullptr, nullptr);
        // ASSERT_TRUE cannot be used here: it returns without a value, and this lambda returns an
        // int.
        EXPECT_TRUE(dc);
        DOCINFO info{QStringLiteral("短い書き込み"), dir.filePath(name)};
        EXPECT_GT(StartDoc(dc, &info), 0);
        for (int page = 1; page <= 2; ++page) {
            StartPage(dc);
            drawSample(dc, page);
            EndPage(dc);
        }
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        auto* previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &small);
        // The limit covers just the end of the document, where the file is written out; it is
        // restored before the context is deleted and before any result is checked.
        const int ended = EndDoc(dc);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        DeleteDC(dc);
        return ended;
    };
    ASSERT_EQ(print(QStringLiteral("a.pdf"), RLIM_INFINITY), 1);
    ASSERT_EQ(print(QStringLiteral("b.pdf"), RLIM_INFINITY), 1);
    const qint64 whole = QFileInfo(dir.filePath(QStringLiteral("a.pdf"))).size();
    // The later limits are counted from this size, so it must be the same from one run to the
    // next. Each job uses the same title and pages; only the file name differs.
    ASSERT_EQ(QFileInfo(dir.filePath(QStringLiteral("b.pdf"))).size(), whole)
        << "the same pages make the same file";
    // One byte short: only the very last write comes out short, and the file reports no error.
    EXPECT_EQ(print(QStringLiteral("cut.pdf"), rlim_t(whole - 1)), SP_ERROR);
    // The file that came out one byte short must be gone, so that nobody takes it for a complete
    // document.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("cut.pdf"))));
    // The other side of the boundary: a limit equal to the size is enough, so the check for short
    // writes must not refuse a complete file.
    EXPECT_EQ(print(QStringLiteral("exact.pdf"), rlim_t(whole)), 1) << "a file that just fits";
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("exact.pdf"))).size(), whole);
}

} // namespace printerdctest

/*
 * Provides device contexts for printers and print previews, and the document and page calls that
 * drive them. A table maps each context to its state; a context not in it is treated as the screen
 * by GetDeviceCaps and refused by the job calls. StartPage gives the context a fresh image of the
 * printable area, and EndPage puts that image into the job's output or, for a preview, into a list
 * of pages. Output goes to a system printer or to a PDF file that replaces its target only when
 * EndDoc succeeds. The order is StartDoc, then StartPage and EndPage for each page, then EndDoc;
 * AbortDoc drops the job.
 */
#include "platform/printing/PrinterDc.h"

#include <QLoggingCategory>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace plat {

namespace {

Q_LOGGING_CATEGORY(lcPrint, "dorvane.printing", QtWarningMsg)

// Where the printable area lies on the paper, in device units.
struct Geometry
{
    int dpi = 300;
    int paperWidth = 0;
    int paperHeight = 0;
    // Distance from the paper's corner to the printable area. Drawing starts at the printable
    // area, so the offset is added only when a page is placed on its paper.
    int offsetX = 0;
    int offsetY = 0;
    int printableWidth = 0;
    int printableHeight = 0;
    int paperWidthMm10 = 0; // tenths of a millimetre, as turned
    int paperHeightMm10 = 0;
};

int marginToDevice(LONG hundredthsMm, int dpi)
{
    // 2540 hundredths of a millimetre make an inch: 500 at 300 dots per inch is 59.06, rounded to
    // 59.
    return int(std::lround(double(hundredthsMm) * dpi / 2540.0));
}

// Takes dmPrintQuality as dots per inch, so it must be positive. Upright A4, 2100 by 2970 tenths
// of a millimetre, at 300 gives 2480 by 3508 units; margins of 59 on both sides leave 2362 to
// print across.
Geometry geometryOf(const PrinterInfo& printer, const DEVMODE& mode)
{
    Geometry g;
    g.dpi = mode.dmPrintQuality;
    int w = mode.dmPaperWidth, h = mode.dmPaperLength;
    // The mode describes the upright sheet; everything computed after this swap is for the sheet
    // as turned. The unprintable margins are used as they come, without a turn here.
    if (mode.dmOrientation == DMORIENT_LANDSCAPE)
        std::swap(w, h);
    g.paperWidthMm10 = w;
    g.paperHeightMm10 = h;
    g.paperWidth = int(std::lround(w * g.dpi / 254.0));
    g.paperHeight = int(std::lround(h * g.dpi / 254.0));
    const RECT m = unprintableMargins(printer, mode);
    g.offsetX = marginToDevice(m.left, g.dpi);
    g.offsetY = marginToDevice(m.top, g.dpi);
    // At least one unit, so that margins wider than the paper still give a size an image can have.
    g.printableWidth = std::max(1, g.paperWidth - g.offsetX - marginToDevice(m.right, g.dpi));
    g.printableHeight = std::max(1, g.paperHeight - g.offsetY - marginToDevice(m.bottom, g.dpi));
    return g;
}

// Gives the upright size; layoutOf adds the turn. The B sizes are the JIS ones, which are larger
// than the ISO sheets of the same name.
QPageSize pageSizeOf(const DEVMODE& mode)
{
    switch (mode.dmPaperSize) {
    case DMPAPER_A4:
        return QPageSize(QPageSize::A4);
    case DMPAPER_A3:
        return QPageSize(QPageSize::A3);
    case DMPAPER_A5:
        return QPageSize(QPageSize::A5);
    case DMPAPER_B4:
        return QPageSize(QPageSize::JisB4);
    case DMPAPER_B5:
        return QPageSize(QPageSize::JisB5);
    case DMPAPER_LETTER:
        return QPageSize(QPageSize::Letter);
    case DMPAPER_LEGAL:
        return QPageSize(QPageSize::Legal);
    default:
        // Other papers are described by their measures, from tenths to whole millimetres: 2100
        // becomes 210.0.
        return QPageSize(QSizeF(mode.dmPaperWidth / 10.0, mode.dmPaperLength / 10.0), QPageSize::Millimeter);
    }
}

// Passes the writer's bytes to the file and remembers a write that did not go in whole: the
// file device reports a short write on a full disk as written.
class CheckedWriter : public QIODevice
{
  public:
    // Opened at once, since the PDF writer needs a writable device. The file is only referred to
    // and must outlive this object.
    explicit CheckedWriter(QSaveFile& file) : file_(file) { open(QIODevice::WriteOnly); }
    bool failed() const { return failed_; }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        const qint64 written = file_.write(data, size);
        // Once set it stays set, so a later write that succeeds can't hide the loss. An error
        // result of -1 differs from the size too and counts as a failure.
        failed_ = failed_ || written != size;
        return written;
    }

  private:
    QSaveFile& file_;
    bool failed_ = false;
};

// A print job goes from Idle to InDocument, to InPage and back for each page. A preview may also
// enter InPage straight from Idle.
enum class Stage { Idle, InDocument, InPage };

// Everything one context owns. The file, writer, PDF writer, printer and painter are declared so
// that destruction, which runs in reverse, takes the painter before its device and the writer
// before its file; keep that order.
struct PrinterState
{
    PrinterInfo printer;
    DEVMODE mode;
    Geometry g;
    bool preview = false;
    // Shared with the Dc. Pages are swapped by assigning a new image through the pointer, so the
    // Dc sees them; replacing the pointer itself would leave it drawing on the old one.
    std::shared_ptr<QImage> surface = std::make_shared<QImage>();
    // Its address is the handle callers hold and also the key in the table.
    std::unique_ptr<Dc> dc;
    Stage stage = Stage::Idle;
    // The stage a preview goes back to after a page, Idle or InDocument.
    Stage beforePage = Stage::Idle;
    int jobs = 0;
    // Counts pages put out, copies included; above 0 it means the next one needs a page break
    // first.
    int pagesInJob = 0;
    std::unique_ptr<QSaveFile> file; // the PDF goes in whole or not at all
    std::unique_ptr<CheckedWriter> writer;
    std::unique_ptr<QPdfWriter> pdf;
    std::unique_ptr<QPrinter> qprinter;
    std::unique_ptr<QPainter> painter;
    QString outputFile;
    // Set only once the PDF is in place, while outputFile is already set when the job opens.
    QString printedFile;
    std::vector<QImage> pages;
    // A file has no printer to make its copies: the writer writes them, a collated job's pages
    // kept until its end to be written again as whole sets.
    std::vector<QImage> setPages;
};

// Printer contexts live on the UI thread, as windows do.
std::map<const Dc*, std::unique_ptr<PrinterState>>& printerStates()
{
    // Never destroyed: papers held by other libraries' static objects give their contexts back
    // while the program ends, after this file's statics are gone.
    static auto* all = new std::map<const Dc*, std::unique_ptr<PrinterState>>;
    return *all;
}

// Null for the screen's contexts and for a null handle alike, so callers need this one test.
PrinterState* printerStateOf(HDC dc)
{
    auto it = printerStates().find(dc);
    return it == printerStates().end() ? nullptr : it->second.get();
}

HDC makePrinterDc(const PrinterInfo& printer, const DEVMODE& mode, bool preview)
{
    auto s = std::make_unique<PrinterState>();
    s->printer = printer;
    s->mode = mode;
    s->mode.setDeviceName(printer.name);
    // Computed before the Dc is made, as its region is the printable area. The surface stays a
    // null image until StartPage.
    s->g = geometryOf(printer, s->mode);
    s->preview = preview;
    s->dc = std::make_unique<Dc>(s->surface, QPoint(0, 0),
                                 QRegion(0, 0, s->g.printableWidth, s->g.printableHeight));
    // Read before the state is moved into the table, which then owns the Dc.
    HDC dc = s->dc.get();
    printerStates().emplace(dc, std::move(s));
    return dc;
}

// The names block decides the printer when both are given, and the mode's own device name counts
// only without it. A block that is given but refused, or names a printer not found, gives null
// instead of falling back to the default.
HDC fromBlocks(HGLOBAL devMode, HGLOBAL devNames, bool preview)
{
    std::optional<PrinterInfo> printer;
    if (devNames) {
        BlockRefusal why;
        auto names = readDevNamesBlock(devNames, &why);
        if (!names) {
            qCWarning(lcPrint) << "device names refused:" << blockRefusalName(why);
            return nullptr;
        }
        printer = findPrinter(names->device);
        if (!printer) {
            qCWarning(lcPrint) << "no printer" << names->device;
            return nullptr;
        }
    }
    std::optional<DEVMODE> mode;
    if (devMode) {
        BlockRefusal why;
        mode = readDevModeBlock(devMode, &why);
        if (!mode) {
            qCWarning(lcPrint) << "device mode refused:" << blockRefusalName(why);
            return nullptr;
        }
        if (!printer) {
            printer = findPrinter(mode->deviceName());
            if (!printer)
                return nullptr;
        }
    }
    // Neither block names a printer. With a names block alone, the printer is already set and just
    // its default mode is filled in below.
    if (!printer)
        printer = defaultPrinter();
    return makePrinterDc(*printer, mode.value_or(defaultDevMode(*printer)), preview);
}

// Releases the output from the top down: the painter before the device it paints on, the PDF
// writer before the device it writes to, and that before its file. The finished preview pages and
// printedFile are kept.
void endJob(PrinterState& s)
{
    s.painter.reset();
    s.pdf.reset();
    s.writer.reset();
    s.file.reset(); // uncommitted: the file as it was before the job
    s.qprinter.reset();
    s.setPages.clear();
    s.stage = Stage::Idle;
}

// The margins are zero because putPage adds the offset itself; margins here would shift the page
// twice.
QPageLayout layoutOf(const PrinterState& s)
{
    return QPageLayout(pageSizeOf(s.mode),
                       s.mode.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                  : QPageLayout::Portrait,
                       QMarginsF(), QPageLayout::Millimeter);
}

// May fail with some of the objects already made; StartDoc clears them with endJob.
bool openOutput(PrinterState& s, const DOCINFO& info)
{
    if (s.printer.kind == PrinterInfo::Kind::System) {
        const QPrinterInfo qinfo = QPrinterInfo::printerInfo(s.printer.name);
        if (qinfo.isNull())
            return false;
        s.qprinter = std::make_unique<QPrinter>(qinfo, QPrinter::HighResolution);
        // Puts the origin at the paper's corner, which is where the offsets of the geometry count
        // from.
        s.qprinter->setFullPage(true);
        s.qprinter->setPageLayout(layoutOf(s));
        // The same resolution as the geometry, so one unit of the page image is one device unit.
        s.qprinter->setResolution(s.g.dpi);
        // The system printer makes the copies, which is why EndPage sends each page to it just
        // once.
        s.qprinter->setCopyCount(s.mode.dmCopies);
        s.qprinter->setCollateCopies(s.mode.dmCollate != 0);
        s.qprinter->setColorMode(s.mode.dmColor == DMCOLOR_COLOR ? QPrinter::Color : QPrinter::GrayScale);
        s.qprinter->setDuplex(s.mode.dmDuplex == DMDUP_VERTICAL     ? QPrinter::DuplexLongSide
                              : s.mode.dmDuplex == DMDUP_HORIZONTAL ? QPrinter::DuplexShortSide
                                                                    : QPrinter::DuplexNone);
        s.qprinter->setDocName(info.lpszDocName);
        s.painter = std::make_unique<QPainter>();
        if (!s.painter->begin(s.qprinter.get()))
            return false;
        s.printedFile.clear();
        return true;
    }
    // A path given by the caller wins; otherwise one is derived from the document's name.
    s.outputFile = info.lpszOutput.isEmpty() ? fileOutputPathFor(info.lpszDocName) : info.lpszOutput;
    s.file = std::make_unique<QSaveFile>(s.outputFile);
    // Unbuffered, so that the count CheckedWriter compares comes from the write itself and not
    // from a buffer that took the bytes.
    if (!s.file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        qCWarning(lcPrint) << "cannot write" << s.outputFile << s.file->errorString();
        return false;
    }
    s.writer = std::make_unique<CheckedWriter>(*s.file);
    s.pdf = std::make_unique<QPdfWriter>(s.writer.get());
    s.pdf->setTitle(info.lpszDocName);
    s.pdf->setCreator(QStringLiteral("Dorvane"));
    s.pdf->setPageLayout(layoutOf(s));
    s.pdf->setResolution(s.g.dpi);
    s.painter = std::make_unique<QPainter>();
    if (!s.painter->begin(s.pdf.get())) {
        qCWarning(lcPrint) << "cannot write" << s.outputFile;
        return false;
    }
    return true;
}

} // namespace

// The first and third arguments are ignored. A null or empty device means the default printer, and
// a null mode that printer's defaults.
HDC CreateDC(LPCWSTR, LPCWSTR device, LPCWSTR, const DEVMODE* mode)
{
    const QString name = device ? QString::fromUtf16(device) : QString();
    std::optional<PrinterInfo> printer = name.isEmpty() ? defaultPrinter() : findPrinter(name);
    if (!printer)
        return nullptr;
    DEVMODE m = mode ? *mode : defaultDevMode(*printer);
    if (mode && !decodeDevMode(encodeDevMode(m))) // the same checks a stored block passes
        return nullptr;
    return makePrinterDc(*printer, m, false);
}

HDC createPrinterDc(HGLOBAL devMode, HGLOBAL devNames)
{
    return fromBlocks(devMode, devNames, false);
}

// Takes the same path and refusals as createPrinterDc, but its pages are kept in memory and no
// output is opened.
HDC createPreviewDc(HGLOBAL devMode, HGLOBAL devNames)
{
    return fromBlocks(devMode, devNames, true);
}

// Answers FALSE for contexts not made here, the screen's among them. The handle is dead
// afterwards, and the preview pages go with it.
BOOL DeleteDC(HDC dc)
{
    auto it = printerStates().find(dc);
    if (it == printerStates().end())
        return FALSE;
    // A running job is aborted first, while the state can still be found in the table.
    if (it->second->stage != Stage::Idle)
        AbortDoc(dc);
    printerStates().erase(it);
    return TRUE;
}

int GetDeviceCaps(HDC dc, int index)
{
    if (!dc)
        return 0;
    const PrinterState* s = printerStateOf(dc);
    Geometry g;
    if (s) {
        g = s->g;
    } else {
        // The screen: 96 dots per inch, the surface all printable.
        const QImage* image = dc->image();
        g.dpi = 96;
        g.printableWidth = g.paperWidth = image ? image->width() : 0;
        g.printableHeight = g.paperHeight = image ? image->height() : 0;
    }
    switch (index) {
    case TECHNOLOGY:
        return s ? DT_RASPRINTER : DT_RASDISPLAY;
    case HORZSIZE:
        // Millimetres of the printable width, not of the paper: 2362 units at 300 dots per inch
        // are 199.98, so 200.
        return int(std::lround(g.printableWidth * 25.4 / g.dpi));
    case VERTSIZE:
        return int(std::lround(g.printableHeight * 25.4 / g.dpi));
    case HORZRES:
        return g.printableWidth;
    case VERTRES:
        return g.printableHeight;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_STRETCHBLT;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return g.dpi;
    // A display has no paper: these are the printer's alone.
    case PHYSICALWIDTH:
        return s ? g.paperWidth : 0;
    case PHYSICALHEIGHT:
        return s ? g.paperHeight : 0;
    case PHYSICALOFFSETX:
        return s ? g.offsetX : 0;
    case PHYSICALOFFSETY:
        return s ? g.offsetY : 0;
    default:
        return 0;
    }
}

// Returns a job number that counts from 1 for each context. A second call while a job or a page is
// open is refused, and a failed start uses up no number.
int StartDoc(HDC dc, const DOCINFO* info)
{
    PrinterState* s = printerStateOf(dc);
    if (!s || !info || s->stage != Stage::Idle)
        return SP_ERROR;
    s->pagesInJob = 0;
    s->printedFile.clear();
    if (!s->preview && !openOutput(*s, *info)) {
        endJob(*s);
        return SP_ERROR;
    }
    s->stage = Stage::InDocument;
    return ++s->jobs;
}

int StartPage(HDC dc)
{
    PrinterState* s = printerStateOf(dc);
    // A preview draws single pages without a document around them.
    if (!s || (s->preview ? s->stage == Stage::InPage : s->stage != Stage::InDocument))
        return SP_ERROR;
    *s->surface = QImage(s->g.printableWidth, s->g.printableHeight, QImage::Format_RGB32);
    // The image could not be allocated; the stage has not moved, so the document can still be
    // ended or aborted.
    if (s->surface->isNull())
        return SP_ERROR;
    // A new image has undefined contents, so it must be filled before anything is drawn.
    s->surface->fill(Qt::white);
    s->beforePage = s->stage;
    s->stage = Stage::InPage;
    return 1;
}

namespace {

// One page of the job into its output.
bool putPage(PrinterState& s, const QImage& page)
{
    // The painter's begin has opened the first page, so a break is needed only from the second on.
    // One before the first would leave an empty sheet.
    if (s.pagesInJob > 0 && !(s.pdf ? s.pdf->newPage() : s.qprinter->newPage()))
        return false;
    // Lossless: text and thin lines stay sharp in the file.
    s.painter->setRenderHint(QPainter::LosslessImageRendering);
    // The rectangle has the size of the image, so the page is placed without scaling.
    s.painter->drawImage(QRect(s.g.offsetX, s.g.offsetY, s.g.printableWidth, s.g.printableHeight), page);
    ++s.pagesInJob;
    return true;
}

} // namespace

int EndPage(HDC dc)
{
    PrinterState* s = printerStateOf(dc);
    if (!s || s->stage != Stage::InPage)
        return SP_ERROR;
    // A preview keeps the image once, whatever the number of copies.
    if (s->preview) {
        s->pages.push_back(*s->surface);
        s->stage = s->beforePage;
        *s->surface = QImage();
        return 1;
    }
    // Copies are made here for the PDF alone, and a count below 1 is taken as 1.
    const int copies = s->pdf ? std::max<int>(1, s->mode.dmCopies) : 1;
    const bool collate = s->mode.dmCollate != 0;
    bool ok = true;
    // For two pages in three copies, uncollated output is 1 1 1 2 2 2. Collated, each page is put
    // once here and kept, and EndDoc adds the rest for 1 2 1 2 1 2.
    for (int c = 0; c < (collate ? 1 : copies) && ok; ++c)
        ok = putPage(*s, *s->surface);
    if (ok && collate && copies > 1)
        s->setPages.push_back(*s->surface);
    *s->surface = QImage();
    // Leaves the page even when output failed, so that EndDoc or AbortDoc can follow.
    s->stage = Stage::InDocument;
    return ok ? 1 : SP_ERROR;
}

// Finishes the job and always returns the context to Idle. A preview has no painter or file, so
// for it just the stage is reset and its pages stay.
int EndDoc(HDC dc)
{
    PrinterState* s = printerStateOf(dc);
    if (!s || s->stage == Stage::Idle)
        return SP_ERROR;
    // A page still open is ended first, so its drawing is not lost.
    if (s->stage == Stage::InPage && EndPage(dc) <= 0) {
        AbortDoc(dc);
        return SP_ERROR;
    }
    bool ok = true;
    // Starts at 1 because EndPage has already written the first set: three copies add two more.
    // Without kept pages the loop doesn't run.
    for (int c = 1; c < (s->setPages.empty() ? 1 : s->mode.dmCopies) && ok; ++c)
        for (const QImage& page : s->setPages)
            ok = ok && putPage(*s, page);
    if (s->painter) {
        // A document without pages still makes a file of one empty page, as the writer must.
        ok = s->painter->end();
    }
    // The painter must have ended by now, since that writes the last of the PDF. The commit is
    // tried only when all went well; otherwise endJob drops the file uncommitted.
    if (s->file) {
        // A write that failed on the way (a full disk) fails the document here.
        ok = ok && !s->writer->failed() && s->file->commit();
        if (!ok)
            qCWarning(lcPrint) << "cannot write" << s->outputFile << s->file->errorString();
    }
    if (s->pdf && ok)
        s->printedFile = s->outputFile;
    endJob(*s);
    return ok ? 1 : SP_ERROR;
}

// Pages a preview has already finished are kept; only the open page is dropped.
int AbortDoc(HDC dc)
{
    PrinterState* s = printerStateOf(dc);
    if (!s || s->stage == Stage::Idle)
        return SP_ERROR;
    // The printer is told to abort before the painter ends, because ending first would complete
    // the document.
    if (s->qprinter && s->painter && s->painter->isActive())
        s->qprinter->abort();
    if (s->painter && s->painter->isActive())
        s->painter->end();
    endJob(*s); // an aborted job leaves no half document behind, and an older file as it was
    *s->surface = QImage();
    return 1;
}

// False for previews and for the screen, so a caller can tell real output from both.
bool isPrinterDc(HDC dc)
{
    const PrinterState* s = printerStateOf(dc);
    return s && !s->preview;
}

bool isPreviewDc(HDC dc)
{
    const PrinterState* s = printerStateOf(dc);
    return s && s->preview;
}

// Hands out a copy; changing it has no effect on the context, whose geometry was fixed when it was
// made.
std::optional<DEVMODE> devModeOf(HDC dc)
{
    const PrinterState* s = printerStateOf(dc);
    return s ? std::optional<DEVMODE>(s->mode) : std::nullopt;
}

std::optional<PrinterInfo> printerOf(HDC dc)
{
    const PrinterState* s = printerStateOf(dc);
    return s ? std::optional<PrinterInfo>(s->printer) : std::nullopt;
}

int previewPageCount(HDC dc)
{
    const PrinterState* s = printerStateOf(dc);
    return s ? int(s->pages.size()) : 0;
}

// Counts from 0. An index out of range, or a context not made here, gives a null image.
QImage previewPage(HDC dc, int index)
{
    const PrinterState* s = printerStateOf(dc);
    if (!s || index < 0 || index >= int(s->pages.size()))
        return {};
    return s->pages[std::size_t(index)];
}

// Shows the page as it would lie on the sheet, white border included. For A4 at 300 dots per inch
// with margins of 59, that is 2480 by 3508 with the page drawn at 59, 59.
QImage previewPaper(HDC dc, int index)
{
    const PrinterState* s = printerStateOf(dc);
    const QImage page = previewPage(dc, index);
    // Also covers an unknown context, so the state is not null below.
    if (page.isNull())
        return {};
    QImage paper(s->g.paperWidth, s->g.paperHeight, QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter p(&paper);
    p.drawImage(QPoint(s->g.offsetX, s->g.offsetY), page);
    return paper;
}

// Needed before a preview is drawn anew, since EndPage appends to the pages already there.
void clearPreviewPages(HDC dc)
{
    if (PrinterState* s = printerStateOf(dc))
        s->pages.clear();
}

// Empty before the first finished file, after a failed or aborted job, and for system printers,
// which leave no file.
QString printedFile(HDC dc)
{
    const PrinterState* s = printerStateOf(dc);
    return s ? s->printedFile : QString();
}

} // namespace plat

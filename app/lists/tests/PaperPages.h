#pragma once
// What the tests of the built-in list papers share: a job's page count on the default printer,
// the margin that leaves a page a given number of lines, a page drawn as its preview shows it,
// and the printed PDF compared with that preview.
#include "app/conditions/ConditionRow.h"
#include "app/lists/ListPaper.h"
#include "app/printing/PaperPrinting.h"
#include "app/printing/PrintContext.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/framework/PrintJob.h"
#include "platform/printing/PrintDlg.h"
#include "platform/printing/PrinterDc.h"
#include "platform/printing/Printers.h"
#include "platform/tests/PrintingFixture.h"
#include "platform/windows/Input.h"
#include "testing/UiScript.h"

#include <gtest/gtest.h>

#include <QImage>

namespace papertest {

using namespace plat;

// The page count the paper gives a job on the default printer.
inline int pages(CoPaper& paper, PrintInfo& info)
{
    CPrintContext context(&info);
    HDC dc = createPrinterDc(nullptr, nullptr);
    paper.BeginPrinting(dc, dc, &context);
    DeleteDC(dc);
    return int(info.maxPage());
}

// Sets the bottom margin that leaves the page `lines` text lines; false when none does.
inline bool keepLines(CoListPaper& paper, int lines)
{
    for (LONG bottom = 0; bottom < 30000; bottom += 50) {
        paper.SetMargins(RECT{0, 0, 0, bottom});
        PrintInfo info;
        pages(paper, info);
        if (paper.linesPerPage() == lines)
            return true;
    }
    return false;
}

// Page `page` drawn into a preview context of the printer (the default one).
inline QImage drawn(CoPaper& paper, int page, int* maxPage = nullptr, HGLOBAL devMode = nullptr,
                    HGLOBAL devNames = nullptr)
{
    PrintInfo info;
    CPrintContext context(&info);
    HDC dc = createPreviewDc(devMode, devNames);
    const DOCINFO doc{QStringLiteral("test"), QString()};
    StartDoc(dc, &doc);
    paper.BeginPrinting(dc, dc, &context);
    info.currentPage = UINT(page);
    StartPage(dc);
    paper.PrintPage(dc, dc, &context);
    EndPage(dc);
    EndDoc(dc);
    const QImage image = previewPage(dc, 0);
    DeleteDC(dc);
    if (maxPage)
        *maxPage = int(info.maxPage());
    return image;
}

// The list font's line height on the default printer.
inline int lineHeight()
{
    HDC dc = createPrinterDc(nullptr, nullptr);
    dc->selectFont(Font(ConditionRowPainter::ListFont(GetDeviceCaps(dc, LOGPIXELSY))));
    const int t = dc->textMetrics().tmHeight;
    DeleteDC(dc);
    return t;
}

// Prints the first page on the PDF file printer, chosen in the print dialog as a user would,
// and expects the rendered file to show the ink of the page its preview context draws. Both
// pictures are kept under `name` in `artefacts`; answers the printed file.
inline QString expectPdfIsPreview(CoPaper& paper, const QString& workDir, const QString& artefacts,
                                  const QString& name, int leastInk)
{
    PaperPrintJob job(nullptr);
    job.setPaper(&paper);
    uitest::ModalScript script;
    script.then(printtest::printOnFilePrinter);
    script.pressKey(VK_RETURN);
    EXPECT_TRUE(paperprint::print(job));
    const QString file = lastPrintedFile();
    const QImage printed = printtest::renderPdfPage(file, 1, 300, workDir);
    EXPECT_FALSE(printed.isNull()) << "pdftoppm (poppler-utils) renders the file";
    if (printed.isNull())
        return file;

    // The preview context of the printer the paper printed on.
    HDC printer = createPrinterDc(paper.devMode(), paper.devNames());
    EXPECT_TRUE(printer);
    if (!printer)
        return file;
    const int ox = GetDeviceCaps(printer, PHYSICALOFFSETX), oy = GetDeviceCaps(printer, PHYSICALOFFSETY);
    DeleteDC(printer);
    const QImage shown = drawn(paper, 1, nullptr, paper.devMode(), paper.devNames());
    shown.save(artefacts + QStringLiteral("/%1-preview.png").arg(name));
    printed.save(artefacts + QStringLiteral("/%1-printed.png").arg(name));

    QImage page(printed.size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    for (int y = 0; y < shown.height() && y + oy < page.height(); ++y)
        for (int x = 0; x < shown.width() && x + ox < page.width(); ++x)
            page.setPixel(x + ox, y + oy, shown.pixel(x, y));
    EXPECT_GT(printtest::inkCount(page), leastInk);
    EXPECT_EQ(printtest::inkMissingFrom(page, printed), 0);
    EXPECT_EQ(printtest::inkMissingFrom(printed, page), 0);
    return file;
}

} // namespace papertest

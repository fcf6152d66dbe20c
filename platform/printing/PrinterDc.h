#pragma once
// Printer device contexts: drawing in the printer's device units (its resolution), the device
// capabilities, and documents of pages. A page is drawn with the platform's geometry into a
// picture of the printable area; EndPage sends that picture to the printer or the PDF file, or,
// for a preview context, keeps it. So the preview shows exactly what is printed.
// Device (0, 0) is the printable area's top-left corner; PHYSICALOFFSETX/Y place it on the paper.
#include "platform/graphics/Dc.h"
#include "platform/printing/DevMode.h"
#include "platform/printing/Printers.h"

#include <QImage>
#include <QString>

#include <optional>

namespace plat {

// GetDeviceCaps indexes.
constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4; // printable width in millimetres
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8; // printable width in device units
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int RASTERCAPS = 38;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int PHYSICALWIDTH = 110; // the paper in device units
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112; // the printable area's corner on the paper
constexpr int PHYSICALOFFSETY = 113;

constexpr int DT_RASDISPLAY = 1;
constexpr int DT_RASPRINTER = 2;
constexpr int RC_BITBLT = 0x0001;
constexpr int RC_STRETCHBLT = 0x0800;

constexpr int SP_ERROR = -1;

struct DOCINFO
{
    QString lpszDocName;
    QString lpszOutput; // the file printer's output file; empty: a new file named after the job
};

// A context for that printer with those settings (null: the printer's own); null when the
// printer is unknown or the settings were refused.
HDC CreateDC(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const DEVMODE* mode);
// The printer of the blocks (the default printer when both are null); null when a block is
// damaged or names an unknown printer.
HDC createPrinterDc(HGLOBAL devMode, HGLOBAL devNames);
// The same device units, but pages are kept as pictures instead of printed.
HDC createPreviewDc(HGLOBAL devMode, HGLOBAL devNames);
// Printer and preview contexts; false for others.
BOOL DeleteDC(HDC dc);

// Any context: a window's reports the screen (96 dots per inch, its size).
int GetDeviceCaps(HDC dc, int index);

// Results: a job id (> 0) or SP_ERROR; a page call > 0 or SP_ERROR. Calls out of order fail.
int StartDoc(HDC dc, const DOCINFO* info);
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);

bool isPrinterDc(HDC dc);
bool isPreviewDc(HDC dc);
// The settings and the printer a printer or preview context uses.
std::optional<DEVMODE> devModeOf(HDC dc);
std::optional<PrinterInfo> printerOf(HDC dc);
// Preview contexts: the pages ended so far, pictures of the printable area.
int previewPageCount(HDC dc);
QImage previewPage(HDC dc, int index);
// The whole paper of a preview page: white, with the page's picture at the printable offset.
QImage previewPaper(HDC dc, int index);
// Forgets the kept pages (a preview draws a page again after a change).
void clearPreviewPages(HDC dc);
// The file the last document of a file printer went to; empty for others.
QString printedFile(HDC dc);

} // namespace plat

#pragma once
// The printers the user can print on: the system's printers, and always the PDF file printer,
// which is the default when no printer is installed, so a user without a printer still gets a
// file. Margins are in hundredths of a millimetre, portrait.
#include "platform/graphics/Geometry.h"
#include "platform/printing/DevMode.h"

#include <QString>

#include <optional>
#include <vector>

namespace plat {

inline constexpr const char16_t* kFilePrinterName = u"PDF ファイル";
inline constexpr const char16_t* kFilePrinterDriver = u"PDF";

struct PrinterInfo
{
    enum class Kind {
        System,    // printed through the system's print service
        File,      // the PDF file printer
        Simulated, // behaves as a printer with its own border but writes PDF files (tests)
    };
    QString name;
    Kind kind = Kind::File;
    bool isDefault = false;
    RECT minMargins{}; // the border the printer cannot print on
    short paper = DMPAPER_A4;
    short resolution = 300;
};

// The system's printers in their order, then the simulated ones, then the file printer.
std::vector<PrinterInfo> installedPrinters();
std::optional<PrinterInfo> findPrinter(const QString& name);
PrinterInfo defaultPrinter();
// The printer's own settings: its paper, portrait, one copy, its resolution.
DEVMODE defaultDevMode(const PrinterInfo& printer);
DEVNAMES devNamesOf(const PrinterInfo& printer);
// The unprintable border of a printer with those settings, in hundredths of a millimetre.
RECT unprintableMargins(const PrinterInfo& printer, const DEVMODE& mode);

// Where the file printer writes when a job names no output file: the folder set, else the user's
// documents folder, made when missing, else (when it cannot be made) the home folder.
void setFileOutputFolder(const QString& folder);
QString fileOutputFolder();
// A new file in that folder named after the job ("<title>.pdf", then "<title> (2).pdf", ...);
// characters a file name cannot hold become "_".
QString fileOutputPathFor(const QString& jobTitle);

namespace detail {
// Printers added to the system's, for tests of the paths a real printer takes.
void setSimulatedPrinters(std::vector<PrinterInfo> printers);
// Whether the system's printers are listed (tests turn them off to be independent of the host).
void setSystemPrintersShown(bool shown);
} // namespace detail

} // namespace plat

/*
 * Builds the list of printers anew on each request, from the system's printers, the simulated ones
 * and the PDF printer, and derives settings, driver names and margins from an entry. Lookup by
 * name and the choice of default both go through that list. The simulated printers, the system
 * switch and the output folder are shared state behind one mutex, held only while they are copied
 * or set.
 */
#include "platform/printing/Printers.h"

#include <QDir>
#include <QFileInfo>
#include <QMarginsF>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace plat {

namespace {

// Not recursive: code that holds it must not call installedPrinters or fileOutputFolder, which
// lock it themselves.
std::mutex gMutex;
std::vector<PrinterInfo> gSimulated;
bool gSystemShown = true;
QString gOutputFolder;

// Matches Qt's JIS B sizes, not its ISO B4 and B5, which measure differently; those and any other
// unlisted size become A4.
short paperOf(const QPageSize& size)
{
    switch (size.id()) {
    case QPageSize::A3:
        return DMPAPER_A3;
    case QPageSize::A5:
        return DMPAPER_A5;
    case QPageSize::JisB4:
        return DMPAPER_B4;
    case QPageSize::JisB5:
        return DMPAPER_B5;
    case QPageSize::Letter:
        return DMPAPER_LETTER;
    case QPageSize::Legal:
        return DMPAPER_LEGAL;
    default:
        return DMPAPER_A4;
    }
}

PrinterInfo systemPrinter(const QPrinterInfo& info)
{
    PrinterInfo p;
    p.name = info.printerName();
    p.kind = PrinterInfo::Kind::System;
    p.isDefault = info.isDefault();
    p.paper = paperOf(info.defaultPageSize());
    QPrinter printer(info, QPrinter::HighResolution);
    QPageLayout layout = printer.pageLayout();
    // Set before the margins are read, since they come back in the layout's units; 4.23 mm then
    // becomes 423.
    layout.setUnits(QPageLayout::Millimeter);
    const QMarginsF m = layout.minimumMargins();
    auto hundredths = [](qreal mm) { return LONG(std::lround(mm * 100.0)); };
    p.minMargins =
        RECT{hundredths(m.left()), hundredths(m.top()), hundredths(m.right()), hundredths(m.bottom())};
    return p;
}

} // namespace

std::vector<PrinterInfo> installedPrinters()
{
    std::vector<PrinterInfo> all;
    bool systemShown;
    {
        // Copied under the lock, which ends before the system is asked for its printers, so a slow
        // print service does not block the setters.
        std::lock_guard lock(gMutex);
        systemShown = gSystemShown;
        all = gSimulated;
    }
    if (systemShown) {
        std::vector<PrinterInfo> system;
        for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
            system.push_back(systemPrinter(info));
        all.insert(all.begin(), system.begin(), system.end());
    }
    PrinterInfo file;
    file.name = QString::fromUtf16(kFilePrinterName);
    file.kind = PrinterInfo::Kind::File;
    const bool anyDefault =
        std::any_of(all.begin(), all.end(), [](const PrinterInfo& p) { return p.isDefault; });
    // With no default marked, the first printer listed takes the role, and the file printer only
    // when it is alone.
    file.isDefault = !anyDefault && all.empty();
    if (!anyDefault && !all.empty())
        all.front().isDefault = true;
    all.push_back(file);
    return all;
}

std::optional<PrinterInfo> findPrinter(const QString& name)
{
    for (const PrinterInfo& p : installedPrinters())
        if (p.name == name)
            return p;
    return std::nullopt;
}

PrinterInfo defaultPrinter()
{
    const std::vector<PrinterInfo> all = installedPrinters();
    for (const PrinterInfo& p : all)
        if (p.isDefault)
            return p;
    return all.back();
}

DEVMODE defaultDevMode(const PrinterInfo& printer)
{
    DEVMODE m;
    m.setDeviceName(printer.name);
    m.dmPaperSize = printer.paper;
    // In tenths of a millimetre, so the fallback is A4, 210 by 297 mm.
    const auto size = paperSizeOf(printer.paper).value_or(std::pair<short, short>{2100, 2970});
    m.dmPaperWidth = size.first;
    m.dmPaperLength = size.second;
    m.dmPrintQuality = printer.resolution;
    return m;
}

DEVNAMES devNamesOf(const PrinterInfo& printer)
{
    DEVNAMES n;
    n.driver = printer.kind == PrinterInfo::Kind::System ? QStringLiteral("CUPS")
                                                         : QString::fromUtf16(kFilePrinterDriver);
    n.device = printer.name;
    n.isDefault = printer.isDefault;
    return n;
}

RECT unprintableMargins(const PrinterInfo& printer, const DEVMODE& mode)
{
    const RECT& m = printer.minMargins;
    // Portrait left 1, top 2, right 3, bottom 4 gives left 4, top 1, right 2, bottom 3: the old
    // bottom edge is now on the left.
    if (mode.dmOrientation == DMORIENT_LANDSCAPE)
        return RECT{m.bottom, m.left, m.top, m.right}; // the paper turned a quarter clockwise
    return m;
}

void setFileOutputFolder(const QString& folder)
{
    std::lock_guard lock(gMutex);
    gOutputFolder = folder;
}

QString fileOutputFolder()
{
    {
        std::lock_guard lock(gMutex);
        if (!gOutputFolder.isEmpty())
            return gOutputFolder;
    }
    // A fresh account has no documents folder yet: it is made, or the home folder serves.
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!docs.isEmpty() && QDir().mkpath(docs))
        return docs;
    return QDir::homePath();
}

QString fileOutputPathFor(const QString& jobTitle)
{
    QString base;
    // One character for one, so "a/b:c" becomes "a_b_c", and a title of only such characters does
    // not end up empty.
    for (QChar c : jobTitle.trimmed())
        base += (c.unicode() < 0x20 || c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' ||
                 c == u'"' || c == u'<' || c == u'>' || c == u'|')
                    ? QChar(u'_')
                    : c;
    // A leading dot would hide the file; "..a" becomes "_.a".
    while (base.startsWith(u'.'))
        base[0] = u'_';
    if (base.isEmpty())
        base = QStringLiteral("印刷");
    const QDir dir(fileOutputFolder());
    QString path = dir.filePath(base + QStringLiteral(".pdf"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1 (%2).pdf").arg(base).arg(n));
    return path;
}

namespace detail {

// Replaces the whole list rather than adding to it.
void setSimulatedPrinters(std::vector<PrinterInfo> printers)
{
    std::lock_guard lock(gMutex);
    gSimulated = std::move(printers);
}

void setSystemPrintersShown(bool shown)
{
    std::lock_guard lock(gMutex);
    gSystemShown = shown;
}

} // namespace detail

} // namespace plat

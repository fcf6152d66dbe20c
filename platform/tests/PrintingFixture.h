#pragma once
// Printing tests run against printers of their own: no system printer, a simulated printer with
// an unprintable border of 50 device units at 300 dots per inch, and the PDF file printer, all
// writing into a folder of the test.
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/framework/PrintJob.h"
#include "platform/printing/PrintDlg.h"
#include "platform/printing/PrinterDc.h"
#include "platform/printing/Printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace printtest {

using namespace plat;

inline const QString kPrinter = QStringLiteral("テストプリンタ");

// The printers a printing test prints on, with the file printer writing into `outputFolder`
// (made when missing).
inline void useTestPrinters(const QString& outputFolder)
{
    detail::setSystemPrintersShown(false);
    PrinterInfo p;
    p.name = kPrinter;
    p.kind = PrinterInfo::Kind::Simulated;
    p.isDefault = true;
    p.minMargins = RECT{423, 423, 423, 847}; // 50, 50, 50 and 100 units at 300 dpi
    detail::setSimulatedPrinters({p});
    QDir().mkpath(outputFolder);
    setFileOutputFolder(outputFolder);
}

// The system's printers again; the printer the application chose during the test is forgotten,
// so that the next test does not start on a printer that is gone.
inline void restorePrinters()
{
    resetAppPrinter();
    detail::setSimulatedPrinters({});
    detail::setSystemPrintersShown(true);
    setFileOutputFolder(QString());
}

class PrintingTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        useTestPrinters(dir.path());
        // Printers a paper kept in an earlier test, or another test program, must not change
        // the pages this one counts.
        registryBefore = qgetenv("DORVANE_REGISTRY");
        qputenv("DORVANE_REGISTRY", QFile::encodeName(dir.filePath(QStringLiteral("Registry.json"))));
    }
    void TearDown() override
    {
        restorePrinters();
        if (registryBefore.isNull())
            qunsetenv("DORVANE_REGISTRY");
        else
            qputenv("DORVANE_REGISTRY", registryBefore);
    }

    QTemporaryDir dir;
    QByteArray registryBefore;
};

// Page `page` (1-based) of a PDF rendered at `dpi` by the system's PDF renderer; null on failure.
inline QImage renderPdfPage(const QString& pdf, int page, int dpi, const QString& workDir)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty())
        return {};
    const QString out = workDir + QStringLiteral("/render-%1").arg(page);
    QProcess p;
    p.start(tool, {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page),
                   QStringLiteral("-l"), QString::number(page), QStringLiteral("-png"),
                   QStringLiteral("-singlefile"), pdf, out});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QImage(out + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// Pixels darker than mid grey.
inline bool ink(QRgb c)
{
    return qGray(c) < 128;
}

// How many ink pixels of `a` have no ink pixel of `b` within `slack` pixels.
inline int inkMissingFrom(const QImage& a, const QImage& b, int slack = 1)
{
    int missing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (!ink(a.pixel(x, y)))
                continue;
            bool found = false;
            for (int dy = -slack; dy <= slack && !found; ++dy)
                for (int dx = -slack; dx <= slack && !found; ++dx) {
                    const int bx = x + dx, by = y + dy;
                    found = bx >= 0 && by >= 0 && bx < b.width() && by < b.height() && ink(b.pixel(bx, by));
                }
            missing += !found;
        }
    return missing;
}

inline int inkCount(const QImage& a)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += ink(a.pixel(x, y));
    return n;
}

// The bounding box of the ink inside `area`; empty when none.
inline QRect inkBox(const QImage& a, const QRect& area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (x >= 0 && y >= 0 && x < a.width() && y < a.height() && ink(a.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// In the print dialog: the PDF file printer chosen and OK pressed.
inline void printOnFilePrinter(HWND dialog)
{
    HWND combo = GetDlgItem(dialog, kPdPrinter);
    const QString file = QString::fromUtf16(kFilePrinterName);
    const LRESULT i =
        SendMessage(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(file.utf16()));
    SendMessage(combo, CB_SETCURSEL, WPARAM(i));
    SendMessage(GetDlgItem(dialog, IDOK), BM_CLICK);
}

} // namespace printtest

#pragma once
// Print jobs of views: the job record the print callbacks share, the application's printer,
// the print dialog step and the print command's run of pages. A view that prints is also a
// PrintClient; the preview (PrintPreview.h) drives the same callbacks.
#include "platform/printing/PrintDlg.h"

#include <QString>

namespace plat {

class Dc;
using HDC = Dc*;

// The record of one job. The settings blocks in `pd` belong to whoever put them there (the
// application's printer or a paper); the job owns only a context the dialog returned.
struct PrintInfo
{
    PrintInfo();
    PRINTDLG pd;
    bool preview = false;
    // Cleared by a callback: the job ends after this page; cleared by onBeginPrinting, before
    // any page, nothing is printed.
    bool continuePrinting = true;
    UINT currentPage = 1;
    RECT drawRect{}; // the printable area in device units
    QString docName;

    UINT minPage() const { return pd.nMinPage; }
    UINT maxPage() const { return pd.nMaxPage; }
    void setMinPage(UINT page) { pd.nMinPage = WORD(page); }
    void setMaxPage(UINT page) { pd.nMaxPage = WORD(page); }
    // The pages the job prints: the dialog's range when one was chosen.
    UINT fromPage() const;
    UINT toPage() const;
};

// The standard commands of printing, by the platform's numbers.
constexpr UINT ID_FILE_PRINT_SETUP = 57606;
constexpr UINT ID_FILE_PRINT = 57607;
constexpr UINT ID_FILE_PRINT_PREVIEW = 57609;

// A page count not known beforehand: the job runs until a callback clears continuePrinting.
constexpr WORD kUnknownPageCount = 0xFFFF;

class PrintClient
{
  public:
    virtual ~PrintClient() = default;
    // Sets the page range and shows the print dialog, normally through doPreparePrinting;
    // false cancels the job.
    virtual bool onPreparePrinting(PrintInfo& info) = 0;
    // Before the first page; clearing continuePrinting here cancels the job: a print drops its
    // document (nothing reaches the printer or a file) and gets onEndPrinting, a preview does not
    // open.
    virtual void onBeginPrinting(HDC, PrintInfo&) {}
    // Draws page info.currentPage.
    virtual void onPrint(HDC dc, PrintInfo& info) = 0;
    virtual void onEndPrinting(HDC, PrintInfo&) {}
    // After the preview closed, before its view goes.
    virtual void onEndPrintPreview(HDC, PrintInfo&) {}
    // The document's name for the print queue and the file printer's file.
    virtual QString printTitle() const { return QString(); }
};

// The settings the print dialogs start from and the printer set-up command changes; owned by
// the application (freed by resetAppPrinter).
struct AppPrinter
{
    HGLOBAL devMode = nullptr;
    HGLOBAL devNames = nullptr;
};
AppPrinter& appPrinter();
void resetAppPrinter();

// The print dialog over `owner` on the application's printer, which takes the user's choice;
// in a preview no dialog, the application's printer (the default printer's settings where
// there are none, or they were refused or name a printer that is gone). The job's record then holds the settings blocks and, when printing, the
// context. False when the user cancelled.
bool doPreparePrinting(HWND owner, PrintInfo& info);

// The print command: prepare, the pages of the range, end. Answers whether the document was
// printed; failures are told to the user. A job on the file printer tells where its file is.
bool printDocument(HWND owner, PrintClient& client);
// The file the last job on the file printer wrote; empty when none.
QString lastPrintedFile();

// The printer set-up command: the set-up dialog on the application's printer.
bool printSetup(HWND owner);

} // namespace plat

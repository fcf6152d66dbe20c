/*
 * Runs a print job from its preparation to the last page and keeps the printer settings that jobs
 * share. printDocument lets the client prepare the record, normally through doPreparePrinting,
 * then calls it for each page on a context that it deletes on every way out. The settings blocks
 * of appPrinter are lent to the dialogs and taken back afterwards.
 */
#include "platform/framework/PrintJob.h"

#include "platform/dialogs/MessageBox.h"
#include "platform/printing/DevMode.h"
#include "platform/printing/PrinterDc.h"

#include <optional>

namespace plat {

namespace {

QString gLastFile;

void tell(HWND owner, const QString& text, UINT icon)
{
    messageBox(owner, text, QStringLiteral("印刷"), icon);
}

} // namespace

PrintInfo::PrintInfo()
{
    pd.Flags = PD_ALLPAGES | PD_USEDEVMODECOPIESANDCOLLATE | PD_NOSELECTION | PD_HIDEPRINTTOFILE;
    pd.nMinPage = 1;
    pd.nMaxPage = kUnknownPageCount;
}

UINT PrintInfo::fromPage() const
{
    // The dialog's pages count only when a range was chosen: with pages 1 to 9 and a choice of 3
    // to 5, the job runs from 3 to 5, otherwise from 1 to 9.
    return (pd.Flags & PD_PAGENUMS) ? pd.nFromPage : pd.nMinPage;
}

UINT PrintInfo::toPage() const
{
    return (pd.Flags & PD_PAGENUMS) ? pd.nToPage : pd.nMaxPage;
}

AppPrinter& appPrinter()
{
    static AppPrinter printer;
    return printer;
}

void resetAppPrinter()
{
    AppPrinter& p = appPrinter();
    // Job records hold these same handles, so this must not run while a job still uses them.
    GlobalFree(p.devMode);
    GlobalFree(p.devNames);
    p = AppPrinter();
}

bool doPreparePrinting(HWND owner, PrintInfo& info)
{
    AppPrinter& app = appPrinter();
    if (info.preview) {
        // In place: the blocks may be a paper's, lent to the application for the job.
        repairPrinterBlocks(app.devMode, app.devNames);
        info.pd.hDevMode = app.devMode;
        info.pd.hDevNames = app.devNames;
        return true;
    }
    PRINTDLG& pd = info.pd;
    pd.hwndOwner = owner;
    // Every print starts at one copy, as it starts at every page: the copies of the last job
    // would print its pages again unseen.
    std::optional<DEVMODE> mode = readDevModeBlock(app.devMode);
    // The blocks are rewritten only when both can be read; otherwise the dialog gets them as they
    // are.
    if (const std::optional<DEVNAMES> names = readDevNamesBlock(app.devNames); mode && names) {
        mode->dmCopies = 1;
        mode->dmCollate = 0;
        storePrinterBlocks(app.devMode, app.devNames, *mode, *names);
    }
    pd.hDevMode = app.devMode;
    pd.hDevNames = app.devNames;
    pd.Flags |= PD_RETURNDC;
    // Pages not set or out of range move to the limits: with 1 to 9, a range of 0 to 20 becomes 1
    // to 9.
    if (pd.nFromPage < pd.nMinPage || pd.nFromPage == 0)
        pd.nFromPage = pd.nMinPage;
    if (pd.nToPage == 0 || pd.nToPage > pd.nMaxPage)
        pd.nToPage = pd.nMaxPage;
    const bool ok = PrintDlg(&pd);
    // The dialog may have made new blocks: the application keeps what was chosen.
    app.devMode = pd.hDevMode;
    // Taken back after a cancel too, so the application does not keep a handle that the dialog
    // replaced.
    app.devNames = pd.hDevNames;
    return ok;
}

bool printDocument(HWND owner, PrintClient& client)
{
    PrintInfo info;
    info.docName = client.printTitle();
    if (!client.onPreparePrinting(info))
        return false;
    // The client may have named the job while preparing it.
    info.docName = client.printTitle();
    // The dialog's context is used if there is one, else one is made from the blocks. The record
    // then lets go of it, so this function alone deletes it.
    HDC dc = info.pd.hDC ? info.pd.hDC : createPrinterDc(info.pd.hDevMode, info.pd.hDevNames);
    info.pd.hDC = nullptr;
    if (!dc) {
        tell(owner, QStringLiteral("プリンタを使えません。プリンタの設定を確かめてください。"),
             MB_ICONEXCLAMATION);
        return false;
    }
    const DOCINFO doc{info.docName.isEmpty() ? QStringLiteral("文書") : info.docName, QString()};
    const auto printer = printerOf(dc);
    // Only chooses which messages the user gets.
    const bool toFile = printer && printer->kind != PrinterInfo::Kind::System;
    if (StartDoc(dc, &doc) <= 0) {
        DeleteDC(dc);
        tell(owner,
             toFile ? QStringLiteral(
                          "PDF ファイルを作れませんでした。次のフォルダに書き込めるか確かめてください。\n%1")
                          .arg(fileOutputFolder())
                    : QStringLiteral("印刷を始められませんでした。"),
             MB_ICONEXCLAMATION);
        return false;
    }
    info.drawRect = RECT{0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
    client.onBeginPrinting(dc, info);
    if (!info.continuePrinting) {
        // Ended before its first page: the document is dropped, so neither the printer nor a
        // file gets anything, and the client has told the user why.
        AbortDoc(dc);
        client.onEndPrinting(dc, info);
        DeleteDC(dc);
        return false;
    }
    bool ok = true;
    // With an unknown page count the end is 65535 and a callback has to stop the loop. The counter
    // is a UINT, so it can pass 65535 and end, where a WORD would wrap to 0.
    for (UINT page = info.fromPage(); page <= info.toPage() && info.continuePrinting; ++page) {
        info.currentPage = page;
        if (StartPage(dc) <= 0) {
            ok = false;
            break;
        }
        // A client that clears continuePrinting here still gets this page finished; the loop stops
        // before the next one.
        client.onPrint(dc, info);
        if (EndPage(dc) <= 0) {
            ok = false;
            break;
        }
    }
    if (ok)
        ok = EndDoc(dc) > 0;
    else
        AbortDoc(dc);
    client.onEndPrinting(dc, info);
    // Asked while the context still exists.
    const QString file = printedFile(dc);
    DeleteDC(dc);
    if (!ok) {
        tell(owner,
             toFile ? QStringLiteral(
                          "PDF ファイルを書き終えられませんでした。ディスクの空きを確かめてください。")
                    : QStringLiteral("印刷できませんでした。"),
             MB_ICONEXCLAMATION);
        return false;
    }
    if (!file.isEmpty()) {
        // Changed only by a job that succeeded and wrote a file; after other jobs the earlier name
        // stays.
        gLastFile = file;
        tell(owner, QStringLiteral("PDF ファイルに保存しました。\n%1").arg(file), MB_ICONASTERISK);
    }
    return true;
}

QString lastPrintedFile()
{
    return gLastFile;
}

bool printSetup(HWND owner)
{
    AppPrinter& app = appPrinter();
    PRINTDLG pd;
    pd.hwndOwner = owner;
    pd.hDevMode = app.devMode;
    pd.hDevNames = app.devNames;
    // Set-up only: no context is asked for, and the choice stays in the application's blocks for
    // the next job.
    pd.Flags = PD_PRINTSETUP;
    const bool ok = PrintDlg(&pd);
    app.devMode = pd.hDevMode;
    app.devNames = pd.hDevNames;
    return ok;
}

} // namespace plat

#pragma once
// What a paper sees of the print job that drives it: the job's print-dialog settings, its page
// range and current page, whether it runs in a preview, a way to stop it, the printer's
// settings blocks and the cells selected in the roster window. A view builds one on its stack
// for each print callback; a paper keeps no pointer to it beyond the call.
#include "platform/graphics/Geometry.h"
#include "platform/printing/PrintDlg.h"

class CoPrintContext
{
  public:
    // out: a copy of the job's settings.
    virtual void GetPrintDlg(plat::PRINTDLG* out) = 0;
    // Replaces the job's settings; 1.
    virtual plat::BOOL SetPrintDlg(plat::PRINTDLG pd) = 0;
    virtual int GetFromPage() = 0;
    virtual int GetToPage() = 0;
    // 1-based.
    virtual int GetCurrentPage() = 0;
    virtual plat::BOOL IsPreview() = 0;
    // The job ends after this page; 1.
    virtual plat::BOOL StopPrinting() = 0;
    virtual int GetMaxPage() = 0;
    virtual int GetMinPage() = 0;
    virtual plat::BOOL SetMaxPage(int page) = 0;
    virtual plat::BOOL SetMinPage(int page) = 0;
    virtual plat::HGLOBAL GetDevMode() = 0;
    virtual plat::HGLOBAL GetDevNames() = 0;
    // out: left/right the first and last selected day index, top/bottom the first and last
    // selected display row; all -1 when the job's window has no cell selection.
    virtual void GetSelection(plat::RECT* out) = 0;

  protected:
    CoPrintContext() = default;
    ~CoPrintContext() = default;
};

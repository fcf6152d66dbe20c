#pragma once
// The print context a view hands to its paper in each print callback: the job's record seen
// through the paper's interface, and the roster window's cell selection.
#include "core/interfaces/CoPrintContext.h"
#include "platform/framework/PrintJob.h"

class CPrintContext final : public CoPrintContext
{
  public:
    // The selection starts as (-1, -1, -1, -1).
    explicit CPrintContext(plat::PrintInfo* job);
    // Only the roster view sets one.
    void SetSelection(const plat::RECT* selection);

    void GetPrintDlg(plat::PRINTDLG* out) override;
    plat::BOOL SetPrintDlg(plat::PRINTDLG pd) override;
    int GetFromPage() override;
    int GetToPage() override;
    int GetCurrentPage() override;
    plat::BOOL IsPreview() override;
    plat::BOOL StopPrinting() override;
    int GetMaxPage() override;
    int GetMinPage() override;
    plat::BOOL SetMaxPage(int page) override;
    plat::BOOL SetMinPage(int page) override;
    plat::HGLOBAL GetDevMode() override;
    plat::HGLOBAL GetDevNames() override;
    void GetSelection(plat::RECT* out) override;

  private:
    plat::PrintInfo* m_pInfo;
    plat::RECT m_selection{-1, -1, -1, -1};
};

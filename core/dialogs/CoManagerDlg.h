#pragma once
// The module manager dialog "DLLの整理": a tab per manager list (engine, condition, paper and
// ward tool modules with a ward open; only the common tools without one) and a grid of the
// shown list, where the user switches modules on and off; a ward uses at most one module per
// kind, so switching one on switches the others of its kind off. The dialog edits the copies it
// is handed; whoever runs it saves them after OK. Read-only, it changes nothing and OK is
// disabled. Help goes to the main window as the core library's topic 7.
#include "core/model/CoTypes.h"
#include "platform/windows/Window.h"

#include <QString>

#include <array>

class CoModuleManager;
class CoScheduleInterface;

class CoManagerDlg
{
  public:
    // Ids of the template (dialog resource 2028).
    enum : int { IDD = 2028, IDC_TAB = 2087, IDC_GRID = 2086, IDC_INFO = 2021, IDC_HELP = 9 };

    // The lists in the order engine, condition, paper, tool; without a ward only the tool list
    // (the common tools) is given.
    CoManagerDlg(CoScheduleInterface* service, std::array<CoModuleManager*, 4> lists, BOOL noWard,
                 BOOL readOnly);

    // IDOK or IDCANCEL; -1 when the dialog cannot be made.
    plat::INT_PTR DoModal(plat::HWND parent);

  private:
    static plat::INT_PTR dialogProc(plat::HWND dlg, plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
    void initDialog();
    void showTab(int tab);
    plat::LRESULT gridReport(plat::NMHDR* header);
    void switchedOn(int row);
    void cancel();
    bool anyModified() const;

    CoScheduleInterface* m_service;
    std::array<CoModuleManager*, 4> m_lists;
    BOOL m_noWard;
    BOOL m_readOnly;
    plat::HWND m_dlg = nullptr;
    plat::HWND m_grid = nullptr;
    CoModuleManager* m_shown = nullptr;
    QString m_cellText; // the text a cell value points at while the grid draws it
};

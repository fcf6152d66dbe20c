#pragma once
// The engine selection dialog "スケジュール作成エンジンの選択": a grid of the ward's engines in
// which the user marks the one automatic scheduling uses. Marking one clears the others; OK
// needs exactly one marked, otherwise a balloon asks for one and the dialog stays. Cancel asks
// before dropping changes, unless read-only, where OK is disabled. The dialog edits the
// collection it is handed (a copy); the caller saves it after OK. Help goes to the main window
// as the main program's topic 2029.
#include "core/model/CoTypes.h"
#include "platform/windows/Window.h"

#include <QString>

class CoEngine;
class CoEngines;
class CoScheduleInterface;

class CoSelectEngineDlg
{
  public:
    // Ids of the template (dialog resource 2029).
    enum : int { IDD = 2029, IDC_GRID = 2086, IDC_INFO = 2021, IDC_HELP = 9 };

    CoSelectEngineDlg(CoScheduleInterface* service, CoEngines* engines, BOOL readOnly);

    // IDOK or IDCANCEL; -1 when the dialog cannot be made.
    plat::INT_PTR DoModal(plat::HWND parent);

  private:
    static plat::INT_PTR dialogProc(plat::HWND dlg, plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
    void initDialog();
    plat::LRESULT gridReport(plat::NMHDR* header);
    void switchedOn(int row);
    void ok();
    void cancel();

    CoScheduleInterface* m_service;
    CoEngines* m_engines;
    BOOL m_readOnly;
    plat::HWND m_dlg = nullptr;
    plat::HWND m_grid = nullptr;
    QString m_cellText; // the text a cell value points at while the grid draws it
};

// Command 247 of the roster document: the dialog on a copy of the ward's engines; after OK the
// copy is saved and, once saved, taken over. True when the ward's engines changed.
bool selectEngine(CoScheduleInterface* service, plat::HWND parent);
// The first engine of the ward in use, or null.
CoEngine* engineInUse(CoScheduleInterface* service);

#pragma once
// The CSV tool's two dialogs. The tool dialog runs the export on request and lists its result;
// its settings button edits a copy of the tool in the settings dialog and, after OK, takes the
// copy over and saves the ward's tools, going back to the old settings when that save fails.
// The settings dialog shows the tool's settings and stores them into the tool it edits on OK,
// unless the folder is blank, which a balloon reports while the dialog stays open. A read-only
// ward's dialogs only show: no export, and the settings are looked at but never taken.
#include "platform/dialogs/Dialog.h"

class CoCsvTool;

// Ids of the dialogs and their controls.
enum : int {
    IDD_CSVTOOL = 2000,
    IDC_RUN = 2000,
    IDC_STATUS = 2001,
    IDC_SETUP = 2002,
    IDD_CSVSETUP = 2001,
    IDC_ENABLE = 2003,
    IDC_FOLDER = 2004,
    IDC_STAFFNAME = 2005,
    IDC_STAFFCODE = 2006,
    IDC_SYMBOL = 2007,
    IDC_DUTYNAME = 2008,
    IDC_DUTYCODE = 2009,
    IDC_BROWSE = 2010,
    IDC_BALLOON = 2011,
};

const plat::DialogTemplate& csvToolForm();
const plat::DialogTemplate& csvSetupForm();

class CsvToolDlg
{
  public:
    explicit CsvToolDlg(CoCsvTool& tool) : m_tool(tool) {}
    plat::INT_PTR DoModal(plat::HWND parent);

  private:
    static plat::INT_PTR dialogProc(plat::HWND dlg, plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam);
    void run();
    void setup();

    CoCsvTool& m_tool;
    plat::HWND m_dlg = nullptr;
};

class CsvSetupDlg
{
  public:
    explicit CsvSetupDlg(CoCsvTool& edited) : m_edited(edited) {}
    plat::INT_PTR DoModal(plat::HWND parent);

  private:
    static plat::INT_PTR dialogProc(plat::HWND dlg, plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam);
    void load();
    void browse();
    void ok();

    CoCsvTool& m_edited;
    plat::HWND m_dlg = nullptr;
};

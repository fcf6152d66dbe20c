#pragma once
// The log tool's settings dialog: one check box for Output, whose every click goes into the
// edited copy (marked modified when the value changes); OK and Cancel close it. Read-only, the
// box only shows and OK is disabled.
#include "platform/dialogs/Dialog.h"

class CoLogTool;

enum : int { IDD_LOGTOOL = 5001, IDC_OUTPUT = 5000 };

const plat::DialogTemplate& logToolForm();

class LogToolDlg
{
  public:
    explicit LogToolDlg(CoLogTool& edited) : m_edited(edited) {}
    plat::INT_PTR DoModal(plat::HWND parent);

  private:
    static plat::INT_PTR dialogProc(plat::HWND dlg, plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
    plat::INT_PTR handle(plat::HWND dlg, plat::UINT msg, plat::WPARAM wParam);

    CoLogTool& m_edited;
};

#pragma once
// "デザインの保存" (CoSaveDesignDlg) saves the ward's colour design into the common design list,
// as a new entry (the last row, "＊新規保存＊") or over the chosen one, and deletes entries after a
// question, since every ward shares them. It edits the list it is handed (a copy): a new entry is
// appended while it runs and removed again unless it is the one saved.
//   IDOK with chosenRow() >= 0: the entry of that row takes the design under name().
//   IDOK with chosenRow() == -1: an entry was deleted, nothing else changed.
//   IDCANCEL: the list is as it was handed in.
#include "core/model/CoTypes.h"
#include "platform/windows/Window.h"

#include <QString>

class ColorSet;
class ColorSets;
class CMesk5Doc;
class CoScheduleInterface;
class Options;

namespace totalsdlg {
template <class D>
plat::INT_PTR dialogProcOf(plat::HWND dlg, plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
}

class CoSaveDesignDlg
{
  public:
    enum : int { IDD = 252, IDC_DELETE = 3, IDC_HELP = 9, IDC_NAME = 1050, IDC_INFO = 2064, IDC_GRID = 2086 };

    CoSaveDesignDlg(CoScheduleInterface* service, ColorSets* list) : m_service(service), m_list(list) {}

    plat::INT_PTR DoModal(plat::HWND parent);
    int chosenRow() const { return m_chosen; }
    QString name() const { return m_name; }

  private:
    template <class D>
    friend plat::INT_PTR totalsdlg::dialogProcOf(plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM);
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
    void initDialog();
    void currentChanged();
    void remove();
    void save();
    void dropNewEntry();
    plat::LRESULT gridReport(plat::NMHDR* header);

    CoScheduleInterface* m_service;
    ColorSets* m_list;
    plat::HWND m_dlg = nullptr;
    plat::HWND m_grid = nullptr;
    int m_chosen = -1;
    bool m_hasNew = false; // the new entry is still the list's last
    QString m_name;
    QString m_cellText;
};

// The design page's button: the dialog on a copy of the common designs; after OK the copy is
// saved and, once saved, taken over, and the options name the design saved. True when the
// common designs changed.
bool saveDesign(CoScheduleInterface* service, plat::HWND parent, CMesk5Doc* document, Options* options);

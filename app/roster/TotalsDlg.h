#pragma once
// The totals settings dialogs: "縦計の設定" or "横計の設定" (CoDayTotalsDlg, one class for both
// kinds) edits a copy of the ward's day or staff totals; its button "高度な設定(&H)..." opens
// CoDayTotalAdvDlg (the staff a day total leaves out, its zero text) or CoStaffTotalAdvDlg (a
// staff total's counting type, kinds of day and zero text) on the current total.
//
// The dialogs change the collection they are handed and never save it: whoever runs them saves it
// after IDOK. An item's duties the duties grid does not show (not in use, or gone from the ward)
// and its excepted staff outside the current staff order stay in its lists whatever the user
// marks. Help goes to the main window as the dialog's topic (kind 16: 9, 221 or 222).
#include "core/model/CoTypes.h"
#include "platform/windows/Window.h"

#include <QString>

class CoCollection;
class CoDayTotal;
class CoDuties;
class CoItem;
class CoScheduleInterface;
class CoStaffTotal;

namespace totalsdlg {

// Control ids the three templates use.
enum : int {
    IDC_ADD = 3,
    IDC_DELETE = 4,
    IDC_HELP = 9,
    IDC_ADVANCED = 10,
    IDC_ITEMS = 1000,
    IDC_TITLE = 1001,
    IDC_DUTIES = 1002,
    IDC_NOZERO = 1003,
    IDC_USE = 1004,
    IDC_ZERO = 1029,
    IDC_STAFF = 1049,
    IDC_NAME = 1050,
    IDC_WEEKS = 1051,
    IDC_TYPE = 1078,
    IDC_HIGHICON = 5020,
    IDC_ALL = 3,  // "対象" of the day total's advanced dialog
    IDC_NONE = 4, // "対象外"
};

constexpr int kHelpKind = 16;

// The dialog procedure of the dialog object D (the modal call's parameter).
template <class D>
plat::INT_PTR dialogProcOf(plat::HWND dlg, plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);

} // namespace totalsdlg

class CoDayTotalsDlg
{
  public:
    enum : int { IDD = 9 };
    enum Mode : int { StaffTotalsMode = 0, DayTotalsMode = 1 };

    // `totals` is the copy to edit (DayTotals in day mode, StaffTotals in staff mode), not owned;
    // `initialRow` the row to start on (below 0: the first).
    CoDayTotalsDlg(CoScheduleInterface* service, CoCollection* totals, Mode mode, int initialRow,
                   BOOL readOnly);

    // IDOK or IDCANCEL; -1 when the dialog cannot be made.
    plat::INT_PTR DoModal(plat::HWND parent);

  private:
    template <class D>
    friend plat::INT_PTR totalsdlg::dialogProcOf(plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM);
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
    bool viewOnly() const { return m_readOnly != 0; }
    // Read-only, the advanced settings may still be looked at.
    bool staysLive(int id) const { return id == totalsdlg::IDC_ADVANCED; }
    void initDialog();
    void setUpDutiesGrid();
    void setUpItemsGrid();
    // Shows the current item in the controls below the items grid.
    void showCurrent();
    void redrawCurrentRow();
    plat::LRESULT itemsReport(plat::NMHDR* header);
    plat::LRESULT dutiesReport(plat::NMHDR* header);
    void command(int id, int code);
    void titleChanged();
    void noZeroClicked();
    void dutyToggled(int row);
    void advanced();
    void cancel();
    // The current item of the mode, null without one.
    CoItem* current() const;
    CoDayTotal* currentDay() const;
    CoStaffTotal* currentStaff() const;
    // The text of the "合算する勤務" column: the names of the item's duties.
    QString dutyNames(const CoItem* item) const;

    CoScheduleInterface* m_service;
    CoCollection* m_totals;
    Mode m_mode;
    int m_initialRow;
    BOOL m_readOnly;
    CoDuties* m_duties = nullptr;
    plat::HWND m_dlg = nullptr;
    plat::HWND m_items = nullptr;
    plat::HWND m_dutyGrid = nullptr;
    bool m_initialising = false;
    QString m_cellText; // the text a cell value points at while the grid draws it
};

// Edits the ward's totals `held` (DayTotals in day mode, StaffTotals in staff mode) as the roster
// window does: the dialog on a copy, starting on the total with id `id` (0: the first); after OK
// the copy is saved into the ward's file and, when that succeeds, copied into `held`. Answers
// whether the user accepted.
bool EditTotals(CoScheduleInterface* service, plat::HWND parent, CoCollection* held,
                CoDayTotalsDlg::Mode mode, int id, BOOL readOnly);

class CoDayTotalAdvDlg
{
  public:
    enum : int { IDD = 221 };
    CoDayTotalAdvDlg(CoScheduleInterface* service, CoDayTotal* total);
    plat::INT_PTR DoModal(plat::HWND parent);

  private:
    template <class D>
    friend plat::INT_PTR totalsdlg::dialogProcOf(plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM);
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
    void initDialog();
    void markAll(int mark);
    void back();

    CoScheduleInterface* m_service;
    CoDayTotal* m_total;
    plat::HWND m_dlg = nullptr;
    plat::HWND m_grid = nullptr;
    bool m_initialising = false;
};

class CoStaffTotalAdvDlg
{
  public:
    enum : int { IDD = 222 };
    CoStaffTotalAdvDlg(CoScheduleInterface* service, CoStaffTotal* total);
    plat::INT_PTR DoModal(plat::HWND parent);

  private:
    template <class D>
    friend plat::INT_PTR totalsdlg::dialogProcOf(plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM);
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
    void initDialog();

    CoScheduleInterface* m_service;
    CoStaffTotal* m_total;
    plat::HWND m_dlg = nullptr;
    bool m_initialising = false;
};

#pragma once
// The staff transfer dialog "スタッフの異動" and the display order dialog "スタッフの表示順". The
// transfer dialog records, for members of the open ward, a transfer, the start of a leave, a
// retirement or the return from leave as a new history entry at a chosen date, each at once into
// the staff copy, and lists what it did. The display order dialog moves the lines of the period's
// staff order and inserts or removes blank lines. Both change the copies their runner hands them
// and never save; read-only, nothing can be accepted. Help goes to the main window as the core
// library's topics 15 and 16.
#include "core/dialogs/DialogSupport.h"
#include "core/model/CoTypes.h"
#include "platform/windows/Window.h"

#include <QString>

#include <vector>

class CoGroupSet;
class CoGroupSets;
class CoItem;
class CoScheduleInterface;
class CoSections;
class CoStaff;
class CoStaffGroups;
class CoStaffOrders;
class CoStaffs;
struct CoGridNotify;

class CoStaffMoveDlg : public dlg::ModalDialog
{
  public:
    // Ids of the template (dialog resource 197).
    enum : int {
        IDD = 197,
        IDC_HELP = 9,
        IDC_ACTION = 1022,
        IDC_STAFF = 1026,
        IDC_WARD = 1028,
        IDC_APPLY = 1029,
        IDC_LOG = 2010,
        IDC_INFO = 2021,
        IDC_DATE = 2042,
        IDC_DATELABEL = 2059,
        IDC_DATESUFFIX = 2060,
        IDC_WARDSUFFIX = 2061,
        IDC_WARDLABEL = 2062,
        IDC_RESULT = 2065,
    };
    enum Action : int { Transfer = 0, Leave = 1, Retirement = 2, Return = 3 };
    // Ward markers of a history entry.
    enum : int { RETIRED = 2, ON_LEAVE = 3 };

    CoStaffMoveDlg(CoScheduleInterface* service, CoStaffs* staffs, BOOL readOnly);
    // IDOK or IDCANCEL; -1 when the dialog cannot be made.
    plat::INT_PTR DoModal(plat::HWND parent);

  private:
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
    plat::INT_PTR command(int id, int code);
    void initDialog() override;
    bool viewOnly() const override { return m_readOnly != 0; }
    Action action() const;
    void actionChosen();
    void fillStaff();
    void enableApply();
    void apply();
    void log(const QString& line);
    void cancel();
    CoStaff* selectedStaff() const;
    QString openWardName() const;

    CoScheduleInterface* m_service;
    CoStaffs* m_staffs;
    BOOL m_readOnly;
    PackedDate m_begin = 0;
    CoSections* m_wards = nullptr;
};

class CoStaffOrderDlg : public dlg::ModalDialog
{
  public:
    // Ids of the template (dialog resource 200).
    enum : int { IDD = 200, IDC_HELP = 9, IDC_INSERT = 10, IDC_DELETE = 1031, IDC_GRID = 1032 };

    CoStaffOrderDlg(CoScheduleInterface* service, CoStaffOrders* order, BOOL readOnly);
    // IDOK or IDCANCEL; -1 when the dialog cannot be made.
    plat::INT_PTR DoModal(plat::HWND parent);

  private:
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
    void initDialog() override;
    bool viewOnly() const override { return m_readOnly != 0; }
    void gridReport(CoGridNotify* nm);
    void insertBlank();
    QString cellText(const CoItem* line, int column) const;
    void cancel();

    CoScheduleInterface* m_service;
    CoStaffOrders* m_order;
    BOOL m_readOnly;
    PackedDate m_begin = 0;
    CoStaffs* m_staffs = nullptr;
    CoStaffGroups* m_staffGroups = nullptr;
    std::vector<const CoGroupSet*> m_sets; // the common sets, then the ward's
    int m_commonCount = 0;
    std::vector<QString> m_headers; // the column texts the grid points at
    plat::HWND m_grid = nullptr;
    QString m_cellText;
};

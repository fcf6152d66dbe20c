#pragma once
// The staff order of a ward without a staff master, edited directly. "スタッフの追加"
// (CoAppendStaffDlg) finds staff members of every ward by name and ward and appends the current
// row to the staff order at once, telling the roster document's views (HINT_STAFF); OK only
// closes it. "スタッフの削除" (CoDeleteStaffDlg) lists the staff order and collects the members to
// remove; the caller removes them after OK. Both show their rows in a grid sorted by a header
// click. Help goes to the main window as the dialog's topic (kind 16: 2030 or 259).
#include "core/model/CoTypes.h"
#include "platform/windows/Window.h"

#include <QString>

#include <vector>

class CMesk5Doc;
class CoGroupItem;
class CoGroupSet;
class CoItem;
class CoScheduleInterface;
class CoSection;
class CoStaff;
class CoStaffHistory;

namespace totalsdlg {
template <class D>
plat::INT_PTR dialogProcOf(plat::HWND dlg, plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
}

class CoAppendStaffDlg
{
  public:
    enum : int {
        IDD = 2030,
        IDC_SEARCH = 3,
        IDC_HELP = 9,
        IDC_WARD = 1022,
        IDC_NAME = 1050,
        IDC_GRID = 2036,
        IDC_ADD = 2090,
    };
    // A staff member found, with what the columns show.
    struct Row
    {
        bool inOrder = false;
        CoStaff* staff = nullptr;
        CoStaffHistory* entry = nullptr;
        CoGroupItem* groups[3] = {}; // the items of common group sets 1, 2 and 3
        CoSection* ward = nullptr;
    };

    explicit CoAppendStaffDlg(CoScheduleInterface* service);

    CMesk5Doc* m_pDocument = nullptr; // told HINT_STAFF after every add
    BOOL m_bReadOnly = 0;

    // IDOK (every add has already happened); -1 when the dialog cannot be made.
    plat::INT_PTR DoModal(plat::HWND parent);
    const std::vector<Row>& rows() const { return m_rows; }

  private:
    template <class D>
    friend plat::INT_PTR totalsdlg::dialogProcOf(plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM);
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
    void initDialog();
    void search();
    void add();
    void sortBy(int column);
    void currentChanged();
    plat::LRESULT gridReport(plat::NMHDR* header);
    void makeFirstCurrent();

    CoScheduleInterface* m_service;
    plat::HWND m_dlg = nullptr;
    plat::HWND m_grid = nullptr;
    PackedDate m_first = 0;
    CoGroupSet* m_commonSets[3] = {};
    std::vector<Row> m_rows;
    QString m_cellText; // the text a cell value points at while the grid draws it
};

class CoDeleteStaffDlg
{
  public:
    enum : int { IDD = 259, IDC_DELETE = 3, IDC_HELP = 9, IDC_GRID = 2036 };
    struct Row
    {
        int position = 0;
        CoStaff* staff = nullptr;
        CoStaffHistory* entry = nullptr;
        std::vector<CoGroupItem*> groups; // one per collected group set, or null
    };

    explicit CoDeleteStaffDlg(CoScheduleInterface* service);

    BOOL m_bReadOnly = 0;
    int m_startStaffId = 0; // the member current at the start; 0 or not listed: the first

    // IDOK or IDCANCEL; -1 when the dialog cannot be made.
    plat::INT_PTR DoModal(plat::HWND parent);
    // The staff ids chosen for removal, in the order chosen.
    const std::vector<int>& chosen() const { return m_chosen; }

  private:
    template <class D>
    friend plat::INT_PTR totalsdlg::dialogProcOf(plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM);
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
    bool viewOnly() const { return m_bReadOnly != 0; }
    void initDialog();
    void remove();
    void sortBy(int column);
    void cancel();
    plat::LRESULT gridReport(plat::NMHDR* header);

    CoScheduleInterface* m_service;
    plat::HWND m_dlg = nullptr;
    plat::HWND m_grid = nullptr;
    std::vector<CoGroupSet*> m_sets; // common ones first, then the ward's
    std::vector<bool> m_commonSet;
    std::vector<Row> m_rows;
    std::vector<int> m_chosen;
    std::vector<QString> m_headerTexts; // the grid keeps pointers to them
    QString m_cellText;
};

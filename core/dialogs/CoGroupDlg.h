#pragma once
// The group dialogs. "職制・資格の設定" / "グループの設定" edits the common or the open ward's group
// sets ("ユニット") and their items ("アイテム") in the group tree: full and short names, sets and
// items added and deleted, built-in ones kept. "スタッフとグループの設定" shows each staff member
// of the open period with the item of every common or ward set, sorts the staff by a set, and
// assigns the ward's items to the marked staff from the period's first day. Both change the copies
// their runner hands them and never save; read-only, nothing can be accepted. Help goes to the
// main window as the core library's topics 3 and 4.
#include "core/dialogs/DialogSupport.h"
#include "core/model/CoTypes.h"
#include "platform/windows/Window.h"

#include <QString>

#include <vector>

class CoGroupItem;
class CoGroupSet;
class CoGroupSets;
class CoItem;
class CoScheduleInterface;
class CoStaffGroups;
class CoStaffOrders;
class CoStaffs;
struct CoGridNotify;
struct CoGroupTreeNotify;

class CoGroupDlg : public dlg::ModalDialog
{
  public:
    // Ids of the template (dialog resource 2011).
    enum : int {
        IDD = 2011,
        IDC_HELP = 9,
        IDC_ADD = 10,
        IDC_DELETE = 1031,
        IDC_SHORTNAME = 2000,
        IDC_NAMELABEL = 2048,
        IDC_NAME = 2049,
        IDC_TREE = 2050,
        IDC_ADDLABEL = 2051,
        IDC_DELETELABEL = 2052,
        IDC_INFO = 2064,
    };

    CoGroupDlg(CoScheduleInterface* service, CoGroupSets* groups, BOOL common, BOOL readOnly);
    // IDOK or IDCANCEL; -1 when the dialog cannot be made.
    plat::INT_PTR DoModal(plat::HWND parent);

  private:
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
    plat::INT_PTR command(int id, int code);
    void initDialog() override;
    bool viewOnly() const override { return m_readOnly != 0; }
    void treeReport(CoGroupTreeNotify* nm);
    void chosen(CoItem* node, bool isItem);
    bool validate();
    void cancel();

    CoScheduleInterface* m_service;
    CoGroupSets* m_groups;
    BOOL m_common;
    BOOL m_readOnly;
    plat::HWND m_tree = nullptr;
    CoGroupSet* m_set = nullptr;   // the selected set; null when an item or nothing is
    CoGroupItem* m_item = nullptr; // the selected item; null when a set or nothing is
    bool m_filling = false;
};

class CoGroupStaffDlg : public dlg::ModalDialog
{
  public:
    // Ids of the template (dialog resource 2021).
    enum : int {
        IDD = 2021,
        IDC_HELP = 9,
        IDC_GRID = 2036,
        IDC_TREE = 2057,
        IDC_STATUS = 2079,
        IDC_TABS = 2086,
    };
    enum Tab : int { CommonTab = 0, WardTab = 1 };

    CoGroupStaffDlg(CoScheduleInterface* service, CoStaffGroups* staffGroups, BOOL readOnly);
    ~CoGroupStaffDlg() override;
    // IDOK or IDCANCEL; -1 when the dialog cannot be made.
    plat::INT_PTR DoModal(plat::HWND parent);

    // The item ID a staff member holds in a set at the period's first day on a tab; 0: none.
    int itemOf(int staffId, int setId, Tab tab) const;

  private:
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
    void initDialog() override;
    bool viewOnly() const override { return m_readOnly != 0; }
    void gridReport(CoGridNotify* nm);
    void treeReport(CoGroupTreeNotify* nm);
    void showTab(Tab tab);
    void bindTree();
    // Puts the set's column first after the staff column, the others in the sets' order.
    void arrangeColumns(int setId); // 0: the sets' order
    void sortBy(int column);
    void restoreOrder();
    void contextMenu(CoGridNotify* nm);
    void assign(int setId, int itemId);
    void showStatus(int setId); // 0: no set
    void cancel();
    const CoGroupSet* setOf(int setId) const;
    QString cellText(int staffId, int column) const;

    CoScheduleInterface* m_service;
    CoStaffGroups* m_staffGroups;
    BOOL m_readOnly;
    PackedDate m_begin = 0;
    CoStaffOrders* m_staffList = nullptr; // owned
    CoStaffs* m_staffs = nullptr;
    std::vector<int> m_initialOrder; // staff IDs as first listed
    CoGroupSets* m_sets = nullptr;   // the tab's sets
    Tab m_tab = WardTab;
    std::vector<int> m_columnSets;  // the set ID of columns 1..
    std::vector<QString> m_headers; // the column texts the grid points at
    plat::HWND m_grid = nullptr;
    plat::HWND m_tree = nullptr;
    int m_treeItem = 0;    // the item selected in the tree; 0 when a set is
    int m_treeItemSet = 0; // that item's set
    int m_lastSet = 0;     // the set last chosen in the tree
    QString m_cellText;    // the text a cell value points at while the grid draws it
};

#pragma once
// The staff dialog "スタッフの設定" and its advanced dialog "スタッフの設定（高度な設定）". The staff
// dialog lists the staff of the open period in their display order and edits the history of the
// one selected: names, job title, qualification, sex and ward from a date on, applied as the entry
// of the chosen date; staff added get temporary numbers the runner replaces when it saves them. The
// advanced dialog edits what does not change with time (code, work ratio, logon name, password) and
// the member's ward groups from the period's first day. Both change the copies their runner hands
// them and never save; read-only, nothing can be accepted. Help goes to the main window as the
// core library's topics 13 and 14.
#include "core/dialogs/DialogSupport.h"
#include "core/model/CoTypes.h"
#include "platform/windows/Window.h"

#include <QString>

class CoGroupSet;
class CoGroupSets;
class CoItem;
class CoScheduleInterface;
class CoSections;
class CoStaff;
class CoStaffGroup;
class CoStaffGroups;
class CoStaffHistory;
class CoStaffOrders;
class CoStaffs;
struct CoGridNotify;

class CoStaffDlg : public dlg::ModalDialog
{
  public:
    // Ids of the template (dialog resource 2010).
    enum : int {
        IDD = 2010,
        IDC_HELP = 9,
        IDC_HISTORY = 2010,
        IDC_LASTNAME = 2013,
        IDC_FIRSTNAME = 2014,
        IDC_ADD = 2035,
        IDC_STAFF = 2036,
        IDC_NAME = 2037,
        IDC_JOB = 2038,
        IDC_QUALIFICATION = 2039,
        IDC_SEX = 2040,
        IDC_ADVANCED = 2041,
        IDC_DATE = 2042,
        IDC_APPLY = 2043,
        IDC_DELETEHISTORY = 2044,
        IDC_DELETE = 2045,
        IDC_INFO = 2052,
    };
    // The first temporary number of a run.
    enum : int { FIRST_TEMP_ID = 1000000 };

    CoStaffDlg(CoScheduleInterface* service, CoStaffs* staffs, CoStaffGroups* staffGroups,
               CoStaffOrders* order, BOOL readOnly, int selectStaffId);
    // IDOK or IDCANCEL; -1 when the dialog cannot be made.
    plat::INT_PTR DoModal(plat::HWND parent);

    // The staff member a number stands for: an ID first, then a temporary number; 0 finds none.
    static CoStaff* findStaff(CoStaffs* staffs, int number);

  private:
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
    plat::INT_PTR command(int id, int code);
    void initDialog() override;
    bool viewOnly() const override { return m_readOnly != 0; }
    // Read-only, the advanced settings may still be looked at.
    bool staysLive(int id) const override { return id == IDC_ADVANCED; }
    void staffReport(CoGridNotify* nm);
    void historyReport(CoGridNotify* nm);
    // Whether the row being left may go: a member never applied is dropped only after a yes.
    bool leaving(CoItem* line);
    void added(CoItem* line);
    bool deleting(CoItem* line);
    void staffChosen(CoItem* line);
    void fill(const CoStaffHistory* entry);
    void enableByStaff();
    bool apply(); // whether the fields were applied
    void cancel();
    QString staffCell(CoItem* line);
    QString historyCell(const CoStaffHistory* entry, int column);
    QString shortName(int setId, int itemId) const;

    CoScheduleInterface* m_service;
    CoStaffs* m_staffs;
    CoStaffGroups* m_staffGroups;
    CoStaffOrders* m_order;
    BOOL m_readOnly;
    int m_selectStaffId;
    PackedDate m_begin = 0;
    CoGroupSets* m_commonSets = nullptr;
    CoSections* m_wards = nullptr;
    CoStaff* m_current = nullptr;
    CoStaffHistory* m_entry = nullptr;
    int m_nextTempId = FIRST_TEMP_ID;
    plat::HWND m_staffGrid = nullptr;
    plat::HWND m_historyGrid = nullptr;
    bool m_filling = false;
    QString m_cellText; // the text a cell value points at while a grid draws it
};

class CoStaffAdvDlg : public dlg::ModalDialog
{
  public:
    // Ids of the template (dialog resource 2012).
    enum : int {
        IDD = 2012,
        IDC_HELP = 9,
        IDC_USERID = 2013,
        IDC_PASSWORD = 2014,
        IDC_AUTO = 2017,
        IDC_SHORTNAME = 2046,
        IDC_INFO = 2052,
        IDC_CODE = 2055,
        IDC_PERCENT = 2056,
        IDC_GROUPS = 2057,
    };

    CoStaffAdvDlg(CoScheduleInterface* service, CoStaff* staff, CoStaffGroups* staffGroups);
    // IDOK; -1 when the dialog cannot be made.
    plat::INT_PTR DoModal(plat::HWND parent);

  private:
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
    void initDialog() override;
    void gridReport(CoGridNotify* nm);
    void contextMenu(CoGridNotify* nm);
    void accept();
    int groupId() const; // the staff group's ID: the member's ID, or its temporary number

    CoScheduleInterface* m_service;
    CoStaff* m_staff;
    CoStaffGroups* m_staffGroups;
    CoGroupSets* m_wardSets = nullptr;
    PackedDate m_begin = 0;
    plat::HWND m_grid = nullptr;
    bool m_passwordEdited = false;
    bool m_filling = false;
    QString m_cellText;
};

namespace dlg {
// The staff group of a staff number, made when it has none; its entry for a set dated exactly on
// the day, made when it has none, gets the item. False when nothing could be added.
bool assignGroupItem(CoStaffGroups* groups, int staffNumber, int setId, PackedDate day, int itemId);
// The full name of an item of a set, "#不明なグループ#" for an ID the set lacks, empty for 0.
QString groupItemName(const CoGroupSets* sets, int setId, int itemId);
// The items of a set as a popup menu at a screen point; the ID of the item chosen, 0 for none.
int chooseGroupItem(plat::HWND owner, const CoGroupSet* set, plat::POINT screen);
} // namespace dlg

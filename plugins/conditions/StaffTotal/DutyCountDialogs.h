#pragma once
// The dialogs of the duty count per staff member kind: the edit dialog with the staff grid, the
// limit policy of everybody or of the marked people on the basic page and the limits in force on
// the period's page, and its advanced dialog (hint, setting name, half-day counting).
#include "plugins/conditions/StaffTotal/DutyCountItem.h"
#include "plugins/conditions/common/AdvancedDialog.h"
#include "plugins/conditions/common/ItemEditDialog.h"

#include <QString>

class CoStaffOrders;
class CoStaffs;
class DutyCountItem;
struct StaffCountRecord;

namespace stafftotal {

enum : int { kKind = 2 };

class CoModifyAdvDlg : public cond::AdvancedDialog
{
  public:
    enum : int { IDD = 7001, IDC_HINT = 5006, IDC_SUBNAME = 5007, IDC_HALF = 5008 };
    explicit CoModifyAdvDlg(DutyCountItem& item);

  protected:
    void initDialog() override;
    bool command(int id, int code) override;
    void close() override;

  private:
    DutyCountItem& m_count;
};

class CoModifyDlg : public cond::ItemEditDialog
{
  public:
    enum : int {
        IDD = 9,
        IDC_DUTY = 5001,
        IDC_LEVEL = 5002,
        IDC_USE = 5003,
        IDC_GRID = 5004,
        IDC_PERSTAFF = 5005,
        IDC_NAME = 5007,
        IDC_AVERAGE = 5008,
        IDC_ADVANCED = 5009,
        IDC_INFO = 5010,
        IDC_HIGHICON = 5011,
        IDC_WEEKDAYS = 5012,
        IDC_SATURDAY = 5013,
        IDC_SUNDAY = 5014,
        IDC_HOLIDAY = 5015,
        IDC_GIVEN = 5016,
        IDC_MIN = 5017,
        IDC_MAX = 5018,
        IDC_TAB = 5019,
        IDC_AVERAGED = 5020,
        IDC_NOLIMIT = 5021,
        IDC_FROM = 5022,
        IDC_TIMES = 5023,
    };

    CoModifyDlg(DutyCountItem& copy, bool isTemplate, bool readOnly);
    ~CoModifyDlg() override;

  protected:
    void initDialog() override;
    bool command(int id, int code) override;
    bool notify(int id, plat::NMHDR* header) override;
    void validate() override;
    void apply() override;
    void runAdvanced() override;
    void onCancel() override;

  private:
    // The record the controls show: the all-staff one, or the current row's person's.
    StaffCountRecord& current();
    int currentStaff() const;
    void loadRecord();
    void enableByPolicy();
    int checkedPolicy() const;
    void choosePolicy(int policy);
    void policyChanged();
    void switchIndividual();
    void showPage(int page);
    // The limits check; the errors are added to the balloon.
    bool limitsValid();
    // The item's own fields after the common ones: duties, name and memo.
    void writeBack();
    // The limits are edited in place: the copy counts as changed only when they differ from
    // those it was opened with, so numbers typed again change nothing.
    void noteRecordChanges();
    void average();
    void loadItem();
    int number(int id) const;
    QString cellText(int staffId, int column);

    DutyCountItem& m_item;
    bool m_isTemplate;
    bool m_readOnly;
    bool m_fourWeek = false;
    int m_page = 0;
    CoStaffOrders* m_staffList = nullptr;
    CoStaffs* m_staffs = nullptr;
    PackedDate m_begin = 0;
    QString m_cell; // the text a cell value points at while the grid draws it
    QString m_headers[3];
    StaffCountRecord m_openedAll{};
    std::vector<StaffCountRecord> m_openedRecords;
};

} // namespace stafftotal

#pragma once
// The wish dialogs: the item dialog with the staff member, the main date, wanted or unwanted
// duties of the first day, use and level; and the advanced dialog with the five-day pattern and
// the alternative dates. Both edit the clone EditPreset hands them.
#include "core/model/CoTypes.h"
#include "plugins/conditions/common/SequenceDialog.h"

class CoRequestItem;

namespace request {

class CoModifyDlg : public seqdlg::SequenceItemDlg
{
  public:
    enum : int {
        IDD = 8001,
        IDC_DUTY = 5001,
        IDC_LEVEL = 5006,
        IDC_USE = 5007,
        IDC_DATE = 5008,
        IDC_STAFF = 5009,
        IDC_NAME = 5012,
        IDC_ADVANCED = 5016,
        IDC_INFO = 5018,
        IDC_HIGHICON = 5020,
        IDC_WANTED = 8003,
        IDC_UNWANTED = 8004,
    };
    // A staff id or date of 0: none preset.
    CoModifyDlg(CoRequestItem& edited, int staffId, PackedDate date, bool readOnly);

  protected:
    void loadOwn() override;
    bool ownCommand(int id, int code) override;
    void ownChanged(int id) override;
    void checkOwn(seqdlg::Balloons& balloons) override;
    void saveInto(CoConditionItem& into) override;
    void buildTexts() override;
    void runAdvanced() override;
    void beforeCancel() override;

  private:
    // The first grid row of the staff member; -1 when none has the id.
    int rowOf(int staffId) const;
    int currentRow() const;
    // At 絶対！, a wanted duty list of duties the engines never place, where the roster does not
    // hold one, is told at the level box.
    void noteNeverPlaced();

    CoRequestItem& m_item;
    int m_presetStaff;
    PackedDate m_presetDate;
    int m_loadedRow = -1;
    bool m_noteShown = false;
};

class CoModifyAdvDlg : public seqdlg::ModuleDialog
{
  public:
    enum : int {
        IDD = 8002,
        IDC_DUTY1 = 5001, // to 5005, one box per pattern day
        IDC_DATE = 5008,
        IDC_INFO = 5018,
        IDC_ADD = 5021,
        IDC_REMOVE = 5022,
        IDC_DATES = 8002,
        IDC_PATTERN = 8004,
    };
    explicit CoModifyAdvDlg(CoRequestItem& edited);
    plat::INT_PTR DoModal();

  private:
    void initDialog() override;
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
    void onCommand(int id, int code);
    PackedDate shownDate() const;
    bool listed(PackedDate date) const;
    // The date's entry, in date order; its index.
    int addDate(PackedDate date);
    void add();
    void remove();
    void close();

    CoRequestItem& m_item;
    // The date the dialog opened with: an added alternative never pushes it out.
    PackedDate m_main = 0;
    bool m_loading = false;
};

const plat::DialogTemplate& wishItemTemplate();
const plat::DialogTemplate& wishAdvancedTemplate();

} // namespace request

#pragma once
// The dialogs of the spreading kind: the edit dialog with the staff block, the duties and the
// allowed difference between the halves of the period, the largest difference in the roster and
// an advice on the setting; and its advanced dialog (hint, setting name, permitted violations),
// which 戻る and Enter keep and Esc cancels.
#include "core/model/CoItem.h"
#include "plugins/conditions/common/AdvancedDialog.h"
#include "plugins/conditions/common/ItemEditDialog.h"

class DutySpreadItem;

namespace decentralize {

enum : int { kKind = 13 };

class CoModifyAdvDlg : public cond::AdvancedDialog
{
  public:
    enum : int {
        IDD = 5001,
        IDC_HINT = 3008,
        IDC_SUBNAME = 3009,
        IDC_INFO = 3010,
        IDC_PERMIT = 5016,
        IDC_POINT = 5017
    };
    explicit CoModifyAdvDlg(DutySpreadItem& item);

  protected:
    void initDialog() override;
    bool command(int id, int code) override;
    void close() override;
    // Esc and the close box leave the item as the dialog found it, an emptied count too.
    void onCancel() override;

  private:
    bool m_wasModified = false;
};

class CoModifyDlg : public cond::ItemEditDialog
{
  public:
    enum : int {
        IDD = 5000,
        IDC_USE = 3000,
        IDC_ALLSTAFF = 3001,
        IDC_NOSTAFF = 3002,
        IDC_GRID = 3003,
        IDC_DIFFERENCE = 3004,
        IDC_LEVEL = 3005,
        IDC_DUTY = 3006,
        IDC_ADVANCED = 3007,
        IDC_PERSTAFF = 3008,
        IDC_INFO = 3010,
        IDC_NAME = 3011,
        IDC_HIGHICON = 3013,
        IDC_SHOW = 5000,
        IDC_ADVICE = 5023,
        IDC_ADVICETEXT = 5030,
    };

    CoModifyDlg(DutySpreadItem& copy, bool readOnly);

  protected:
    void initDialog() override;
    bool command(int id, int code) override;
    bool readsRoster(int id) const override { return id == IDC_SHOW || id == IDC_ADVICE; }
    bool notify(int id, plat::NMHDR* header) override;
    void validate() override;
    void apply() override;
    void runAdvanced() override;
    void onCancel() override;

  private:
    void applyFields(CoConditionItem& into) override;
    void showDifference();
    void advise();

    DutySpreadItem& m_item;
    int m_difference = 0;
};

} // namespace decentralize

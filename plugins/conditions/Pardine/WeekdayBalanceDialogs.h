#pragma once
// The dialogs of the weekday balance kind: the edit dialog with the staff block, the duties, the
// two bounds and the day mask, the counts found in the roster and an advice on the setting; and
// its advanced dialog (hint and setting name).
#include "core/model/CoItem.h"
#include "plugins/conditions/common/AdvancedDialog.h"
#include "plugins/conditions/common/ItemEditDialog.h"

class WeekdayBalanceItem;

namespace pardine {

enum : int { kKind = 14 };

class CoModifyAdvDlg : public cond::AdvancedDialog
{
  public:
    enum : int { IDD = 6001, IDC_HINT = 3008, IDC_SUBNAME = 3009 };
    explicit CoModifyAdvDlg(WeekdayBalanceItem& item);
};

class CoModifyDlg : public cond::ItemEditDialog
{
  public:
    enum : int {
        IDD = 6000,
        IDC_USE = 3000,
        IDC_ALLSTAFF = 3001,
        IDC_NOSTAFF = 3002,
        IDC_GRID = 3003,
        IDC_BEGIN = 3004,
        IDC_LEVEL = 3005,
        IDC_DUTY = 3006,
        IDC_ADVANCED = 3007,
        IDC_PERSTAFF = 3008,
        IDC_END = 3009,
        IDC_INFO = 3010,
        IDC_NAME = 3011,
        IDC_HIGHICON = 3013,
        IDC_WEEKS = 5017,
        IDC_ADVICE = 5023,
        IDC_ADVICETEXT = 5030,
        IDC_EXTRACT = 6000,
    };

    CoModifyDlg(WeekdayBalanceItem& copy, bool readOnly);

    // The extraction's text from the targeted people's counts; no average without anybody.
    static QString extractionText(const std::vector<int>& counts);

  protected:
    void initDialog() override;
    bool command(int id, int code) override;
    bool readsRoster(int id) const override { return id == IDC_EXTRACT || id == IDC_ADVICE; }
    bool notify(int id, plat::NMHDR* header) override;
    void validate() override;
    void apply() override;
    void runAdvanced() override;
    void onCancel() override;

  private:
    void applyFields(CoConditionItem& into) override;
    void extract();
    void advise();
    int signedValue(int id) const;

    WeekdayBalanceItem& m_item;
    int m_begin = 0, m_end = 0;
};

} // namespace pardine

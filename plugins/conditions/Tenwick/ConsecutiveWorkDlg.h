#pragma once
// The consecutive-working-days dialogs: the item dialog with the limit, the first day that must
// be off, the rest duties, the longest run of the roster, its checks, the name text and the
// advice; and the advanced dialog without weekdays, whose OK writes the Memo of the allowance.
#include "plugins/conditions/common/LimitItemDlg.h"

class ConsecutiveWorkItem;

class ConsecutiveWorkDlg : public seqdlg::LimitItemDlg
{
  public:
    enum : int {
        IDD = 3000,
        IDD_ADVANCED = 3001,
        IDC_USE = 3000,
        IDC_DAYS = 3004,
        IDC_DUTY = 3006,
        IDC_ADVANCED = 3007,
        IDC_PERSTAFF = 3008,
        IDC_INFO = 3010,
        IDC_DAYOFF = 3012,
        IDC_LONGEST = 3015,
        IDC_ADVICE = 5024,
        IDC_ADVICETEXT = 1006,
    };
    ConsecutiveWorkDlg(ConsecutiveWorkItem& edited, bool readOnly);

  protected:
    void loadOwn() override;
    bool ownCommand(int id, int code) override;
    bool readsRoster(int id) const override { return id == IDC_LONGEST; }
    void checkOwn(seqdlg::Balloons& balloons) override;
    void saveOwn(CoConditionItem& into) override;
    void buildTexts() override;
    std::pair<int, int> listing(CoConditionItem& clone) const override;
    QString memo() const override;

  private:
    void showDayOff() const;
    void showLongest();

    ConsecutiveWorkItem& m_item;
};

// Ids of the advanced dialog's controls; it has no weekday box.
inline constexpr seqdlg::AdvancedIds kWorkAdvancedIds{3008, 3009, 5013, 5014, 5015, 0, 3010};

const plat::DialogTemplate& consecutiveWorkItemTemplate();
const plat::DialogTemplate& consecutiveWorkAdvancedTemplate();

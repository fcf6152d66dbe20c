#pragma once
// The interval dialogs: the item dialog with the from and to duties and the days to leave, the
// smallest interval of the roster, its checks, the name text and the advice; and the standard
// advanced dialog, whose OK also writes the Memo.
#include "plugins/conditions/common/LimitItemDlg.h"

class DutyIntervalItem;

class DutyIntervalDlg : public seqdlg::LimitItemDlg
{
  public:
    enum : int {
        IDD = 5001,
        IDD_ADVANCED = 5003,
        IDC_FROM = 5002,
        IDC_TO = 5004,
        IDC_SHOW = 5012,
        IDC_WIDTH = 5035,
        IDC_INFO = 5025,
        IDC_ADVICE = 5024,
        IDC_ADVICETEXT = 1006,
    };
    DutyIntervalDlg(DutyIntervalItem& edited, bool readOnly);

  protected:
    void loadOwn() override;
    bool ownCommand(int id, int code) override;
    bool readsRoster(int id) const override { return id == IDC_SHOW; }
    void checkOwn(seqdlg::Balloons& balloons) override;
    void saveOwn(CoConditionItem& into) override;
    void buildTexts() override;
    std::pair<int, int> listing(CoConditionItem& clone) const override;
    QString memo() const override;

  private:
    // 「未選択です」 at each empty duty list.
    void checkLists(seqdlg::Balloons& balloons);
    void showSmallest();

    DutyIntervalItem& m_item;
};

// Ids of the advanced dialog's controls.
inline constexpr seqdlg::AdvancedIds kIntervalAdvancedIds{5016, 5018, 5019, 5020, 5021, 5023, 5025};

const plat::DialogTemplate& intervalItemTemplate();
const plat::DialogTemplate& intervalAdvancedTemplate();

#pragma once
// The consecutive-days-off dialogs: the item dialog with the number of pairs, the weekend pairs,
// the duties that count as off, the lowest counts the roster gives and the advice; and the
// advanced dialog with the free pairs, the border rule and the spreading.
#include "plugins/conditions/common/SequenceDialog.h"

class ConsecutiveHolidaysItem;

class ConsecutiveHolidaysDlg : public seqdlg::SequenceItemDlg
{
  public:
    enum : int {
        IDD = 9,
        IDC_COUNT = 2000,
        IDC_WEEKEND = 2001,
        IDC_WEEKENDCOUNT = 2002,
        IDC_WEEKENDOF = 2003,
        IDC_WEEKENDLABEL = 2004,
        IDC_DUTY = 1003,
        IDC_SHOW = 2012,
        IDC_INFO = 1009,
    };
    ConsecutiveHolidaysDlg(ConsecutiveHolidaysItem& edited, bool readOnly);

  protected:
    void loadOwn() override;
    bool ownCommand(int id, int code) override;
    bool readsRoster(int id) const override { return id == IDC_SHOW; }
    void checkOwn(seqdlg::Balloons& balloons) override;
    void saveInto(CoConditionItem& into) override;
    void saveOwn(CoConditionItem& into) override;
    void buildTexts() override;
    void runAdvanced() override;
    void advise() override;

  private:
    void weekendEnabling() const;
    void showLowest();

    ConsecutiveHolidaysItem& m_item;
};

class ConsecutiveHolidaysAdvDlg : public seqdlg::ModuleDialog
{
  public:
    enum : int {
        IDD = 2001,
        IDC_HINT = 5011,
        IDC_NAME = 5012,
        IDC_FREE = 2008,
        IDC_FREECOUNT = 2009,
        IDC_FREELABEL = 2010,
        IDC_BEFORE = 2007,
        IDC_AFTER = 1004,
        IDC_COUNTBORDER = 2005,
        IDC_NOBORDER = 2006,
        IDC_SPREAD = 2013,
        IDC_INFO = 1009,
    };
    explicit ConsecutiveHolidaysAdvDlg(ConsecutiveHolidaysItem& edited);
    plat::INT_PTR DoModal();

  private:
    void initDialog() override;
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
    void freeSection(bool clearing);
    void close();

    ConsecutiveHolidaysItem& m_item;
    bool m_loading = false;
};

const plat::DialogTemplate& holidaysItemTemplate();
const plat::DialogTemplate& holidaysAdvancedTemplate();

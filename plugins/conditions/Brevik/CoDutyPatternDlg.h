#pragma once
// The duty-pattern dialogs: the item dialog with the five duty lists and the four links between
// them, their checks, the name text and the advice; and the standard advanced dialog, whose OK
// also writes the Memo.
#include "plugins/conditions/common/SequenceDialog.h"

class CoDutyPatternItem;

class CoDutyPatternDlg : public seqdlg::SequenceItemDlg
{
  public:
    enum : int {
        IDD = 5000,
        IDD_ADVANCED = 5001,
        IDC_DUTY1 = 5001, // .. IDC_DUTY1 + 4
        IDC_LINK1 = 5025, // .. IDC_LINK1 + 3
    };
    CoDutyPatternDlg(CoDutyPatternItem& edited, bool readOnly);

  protected:
    void loadOwn() override;
    bool ownCommand(int id, int code) override;
    void checkOwn(seqdlg::Balloons& balloons) override;
    void saveOwn(CoConditionItem& into) override;
    void buildTexts() override;
    void runAdvanced() override;
    void advise() override;

  private:
    CoDutyPatternItem& m_item;
};

const plat::DialogTemplate& dutyPatternItemTemplate();
const plat::DialogTemplate& dutyPatternAdvancedTemplate();

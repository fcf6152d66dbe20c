#pragma once
// The advanced settings of a condition item ("高度な設定"): the hint flag, the setting name and,
// for the kinds that keep one, the weekday mask. It writes into the edit dialog's working copy;
// "戻る", Enter, Esc and the close box all store what is shown, and the result is always OK.
#include "plugins/conditions/common/ConditionDialog.h"

class CoConditionItem;

namespace cond {

class AdvancedDialog : public ConditionDialog
{
  public:
    struct Layout
    {
        int hintId = 5011;
        int nameId = 5012;
        int weekBoxId = 0; // 0: the kind keeps no weekday mask here
        int infoId = 0;    // 0: no balloon
        // Appended to the memo of the weekday note; a null text writes no memo.
        QString memoEnd = QString();
    };

    AdvancedDialog(const plat::DialogTemplate& dialogTemplate, CoConditionItem& item, int kind,
                   Layout layout);

  protected:
    void initDialog() override;
    bool command(int id, int code) override;
    void onOk() override { close(); }
    void onCancel() override { close(); }
    // Stores the controls into the item and ends the dialog.
    virtual void close();

    CoConditionItem& m_item;
    Layout m_layout;
};

} // namespace cond

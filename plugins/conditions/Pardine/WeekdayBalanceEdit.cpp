// The weekday balance kind's item edit, through its dialog.
#include "plugins/conditions/Pardine/WeekdayBalanceDialogs.h"
#include "plugins/conditions/Pardine/WeekdayBalanceItem.h"

BOOL WeekdayBalanceItem::Edit(plat::HWND parent, BOOL, BOOL readOnly)
{
    return cond::editWorkingCopy(*this, readOnly != 0, [&](CoConditionItem& copy) {
        pardine::CoModifyDlg dialog(static_cast<WeekdayBalanceItem&>(copy), readOnly != 0);
        return dialog.DoModal(parent);
    });
}

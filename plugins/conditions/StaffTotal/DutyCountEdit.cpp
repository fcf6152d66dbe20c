// The duty count kind's item edit, through its dialog.
#include "plugins/conditions/StaffTotal/DutyCountDialogs.h"
#include "plugins/conditions/StaffTotal/DutyCountItem.h"

BOOL DutyCountItem::Edit(plat::HWND parent, BOOL isTemplate, BOOL readOnly)
{
    // Weekday limits are recounted on the item itself first, so the dialog's copy starts out with
    // counts for the owner's present period.
    RenewLimits(true);
    return cond::editWorkingCopy(*this, readOnly != 0, [&](CoConditionItem& copy) {
        stafftotal::CoModifyDlg dialog(static_cast<DutyCountItem&>(copy), isTemplate != 0, readOnly != 0);
        return dialog.DoModal(parent);
    });
}

// The spreading kind's item edit, through its dialog.
#include "plugins/conditions/Decentralize/DutySpreadDialogs.h"
#include "plugins/conditions/Decentralize/DutySpreadItem.h"

BOOL DutySpreadItem::Edit(plat::HWND parent, BOOL, BOOL readOnly)
{
    // The cast relies on the copy being a DutySpreadItem like this one; the dialog works on that
    // copy, not on this item.
    return cond::editWorkingCopy(*this, readOnly != 0, [&](CoConditionItem& copy) {
        decentralize::CoModifyDlg dialog(static_cast<DutySpreadItem&>(copy), readOnly != 0);
        return dialog.DoModal(parent);
    });
}

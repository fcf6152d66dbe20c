// The duty head-count kind's item edit and set extraction, through its dialogs.
#include "plugins/conditions/DayTotal/DutyHeadcountDialogs.h"
#include "plugins/conditions/DayTotal/DutyHeadcountSet.h"

// Opens the edit dialog on a working copy of the item and the extraction page on a clone of the
// set, handing each dialog's result to the shared helper; the casts rely on copies keeping their
// source's type.
BOOL DutyHeadcountItem::Edit(plat::HWND parent, BOOL isTemplate, BOOL readOnly)
{
    return cond::editWorkingCopy(*this, readOnly != 0, [&](CoConditionItem& copy) {
        daytotal::CoModifyDlg dialog(static_cast<DutyHeadcountItem&>(copy), isTemplate != 0, readOnly != 0);
        return dialog.DoModal(parent);
    });
}

int DutyHeadcountSet::Extract(plat::HWND parent, int pageFlags)
{
    return cond::extractOnClone(*this, [&](CoConditionSet& clone) {
        daytotal::CoExtractDlg page(static_cast<DutyHeadcountSet&>(clone), pageFlags);
        return int(page.DoModal(parent));
    });
}

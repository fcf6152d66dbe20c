// The group head-count kind's item edit and set extraction, through its dialogs.
#include "plugins/conditions/Jelvan/GroupHeadcountDialogs.h"
#include "plugins/conditions/Jelvan/GroupHeadcountItem.h"
#include "plugins/conditions/Jelvan/GroupHeadcountSet.h"

BOOL GroupHeadcountItem::Edit(plat::HWND parent, BOOL, BOOL readOnly)
{
    // The static_cast relies on the helper passing a copy of this item's own class. The dialog
    // changes that copy, never this item directly.
    return cond::editWorkingCopy(*this, readOnly != 0, [&](CoConditionItem& copy) {
        jelvan::CoModifyDlg dialog(static_cast<GroupHeadcountItem&>(copy), readOnly != 0);
        return dialog.DoModal(parent);
    });
}

int GroupHeadcountSet::Extract(plat::HWND parent, int pageFlags)
{
    // As in Edit, the page gets the typed clone, so proposals are built on it.
    return cond::extractOnClone(*this, [&](CoConditionSet& clone) {
        jelvan::CoExtractDlg page(static_cast<GroupHeadcountSet&>(clone), pageFlags);
        return int(page.DoModal(parent));
    });
}

// The dialog templates of the required group combination kind.
#include "plugins/conditions/Ambrot/GroupCombinationDialogs.h"
#include "plugins/conditions/common/GroupPairTemplates.h"

namespace ambrot {

using namespace plat;

namespace {

using Edit = CoModifyDlg;

// The shared builder lays out the common part of the dialog, and own adds the two radio buttons of
// this kind. WS_GROUP stands on the first one alone, so both belong to one group and choosing one
// clears the other.
constexpr auto kModifyItems = cond::groupPairEditItems({
    .perStaff = Edit::IDC_PERSTAFF_HERE,
    .label = Edit::IDC_LABEL,
    .highIcon = Edit::IDC_ICON_HERE,
    .advice = Edit::IDC_ADVICE,
    .common = Edit::IDC_COMMON,
    .ward = Edit::IDC_WARD,
    .labelText = u"組み合わせるグループ(&G)",
    .own = {{WC_BUTTON, u"と（＝）", Edit::IDC_BOTHWAYS, 197, 119, 60, 10,
             WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
            {WC_BUTTON, u"には（→）", Edit::IDC_ONEWAY, 262, 119, 70, 10, BS_AUTORADIOBUTTON | WS_VISIBLE}},
});

constexpr auto kAdvancedItems =
    cond::groupPairAdvancedItems(u"この条件をヒントとする（違反一覧に載せない）(&H)", CoModifyAdvDlg::IDC_WEEKS);

constexpr DWORD kStyle = cond::kGroupPairDialogStyle;
const DialogTemplate kDialogs[] = {
    {CoModifyDlg::IDD, kStyle, 0, 0, 0, 420, 292, u"グループ組み合わせ - Version 1.0", u"MS UI Gothic", 9,
     kModifyItems},
    {CoModifyAdvDlg::IDD, kStyle, 0, 0, 0, 318, 201, u"グループ組み合わせ（高度な設定） - Version 1.0",
     u"MS UI Gothic", 9, kAdvancedItems},
};

// Both objects stay below kDialogs: objects in one source file are constructed in the order of
// their definitions, and the registration takes the finished table.
const ResourceTable kResources{{}, kDialogs, {}, {}};
const ResourceRegistration kRegistration(kResources);

} // namespace

// An id that matches neither dialog yields the first entry, the edit dialog, so callers get a
// valid reference in any case.
const DialogTemplate& dialogTemplate(int id)
{
    for (const DialogTemplate& t : kDialogs)
        if (int(t.id) == id)
            return t;
    return kDialogs[0];
}

} // namespace ambrot

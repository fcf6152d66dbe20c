// The dialog templates of the forbidden group combination kind.
#include "plugins/conditions/Nolsen/ForbiddenGroupCombinationDialogs.h"
#include "plugins/conditions/common/GroupExtract.h"
#include "plugins/conditions/common/GroupPairTemplates.h"
#include "platform/dialogs/DialogStyles.h"

namespace nolsen {

using namespace plat;

namespace {

using Edit = CoModifyDlg;

// The control IDs come from the dialog class, so layout and handlers cannot drift apart. The two
// own labels complete the sentence around the group lists; they have the ID -1 because no code
// addresses them.
constexpr auto kModifyItems = cond::groupPairEditItems({
    .perStaff = Edit::IDC_PERSTAFF,
    .label = Edit::IDC_LABEL,
    .highIcon = Edit::IDC_HIGHICON,
    .advice = Edit::IDC_ADVICE,
    .common = Edit::IDC_COMMON,
    .ward = Edit::IDC_WARD,
    .labelText = u"組み合わせを禁止するグループ(&G)",
    .own = {{WC_STATIC, u"と", -1, 300, 84, 10, 8, kDlgLabel},
            {WC_STATIC, u"を組み合わせない", -1, 313, 119, 100, 8, kDlgLabel}},
});

constexpr auto kAdvancedItems =
    cond::groupPairAdvancedItems(u"この条件をヒントとする（違反一覧に載せない）(&H)", CoModifyAdvDlg::IDC_WEEKS);

constexpr auto kExtractItems = cond::groupExtractItemsOf<CoExtractDlg>();

constexpr DWORD kStyle = cond::kGroupPairDialogStyle;
// The IDs here are the ones the dialog constructors pass to dialogTemplate.
const DialogTemplate kDialogs[] = {
    {CoModifyDlg::IDD, kStyle, 0, 0, 0, 420, 292, u"禁止グループ組み合わせ - Version 1.0", u"MS UI Gothic", 9,
     kModifyItems},
    {CoModifyAdvDlg::IDD, kStyle, 0, 0, 0, 318, 201, u"禁止グループ組み合わせ（高度な設定） - Version 1.0",
     u"MS UI Gothic", 9, kAdvancedItems},
    {CoExtractDlg::IDD, kStyle, 0, 0, 0, 420, 292, u"自動抽出（禁止グループ組み合わせ）", u"MS UI Gothic", 9,
     kExtractItems},
};

// The table refers to kDialogs and the registration to the table, so the three definitions have to
// stay in this order.
const ResourceTable kResources{{}, kDialogs, {}, {}};
const ResourceRegistration kRegistration(kResources);

} // namespace

// An unknown ID gets the first entry, the edit dialog. The reference points into a static array
// and stays valid while the program runs.
const DialogTemplate& dialogTemplate(int id)
{
    for (const DialogTemplate& t : kDialogs)
        if (int(t.id) == id)
            return t;
    return kDialogs[0];
}

} // namespace nolsen

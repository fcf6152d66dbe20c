// The edit and advanced dialogs of the forbidden group combination kind, the item's edit
// through them and the set's extraction page.
#include "plugins/conditions/Nolsen/ForbiddenGroupCombinationDialogs.h"
#include "plugins/conditions/Nolsen/ForbiddenGroupCombinationItem.h"
#include "plugins/conditions/Nolsen/ForbiddenGroupCombinationSet.h"

namespace nolsen {

CoModifyAdvDlg::CoModifyAdvDlg(CoConditionItem& item)
    : AdvancedDialog(dialogTemplate(IDD), item, kKind,
                     Layout{.weekBoxId = IDC_WEEKS, .memoEnd = QStringLiteral("があります")})
{
}

CoModifyDlg::CoModifyDlg(ForbiddenGroupCombinationItem& copy, bool readOnly)
    : GroupPairDialog(
          dialogTemplate(IDD), copy, kKind, readOnly,
          Layout{.labelId = IDC_LABEL, .adviceId = IDC_ADVICE, .commonId = IDC_COMMON, .wardId = IDC_WARD}),
      m_item(copy)
{
}

void CoModifyDlg::apply()
{
    applyFields(m_item);
    // Runs after applyFields because BuildName works from the item's own state and not from the
    // controls, so the name would otherwise describe the old setting.
    m_item.BuildName();
}

void CoModifyDlg::runAdvanced()
{
    CoModifyAdvDlg(m_copy).DoModal(m_dlg);
}

std::pair<int, int> CoModifyDlg::adviceCounts(GroupPairItem& clone) const
{
    // CountPairs belongs to the derived kind, so the clone must be a
    // ForbiddenGroupCombinationItem; the cast is unchecked.
    const auto counts = static_cast<ForbiddenGroupCombinationItem&>(clone).CountPairs();
    return {counts.pairs, counts.balance};
}

QString CoModifyDlg::adviceNote() const
{
    return QStringLiteral(
        "グループの人数を確保する時には「グループ人数」条件を使用することをお勧めします\r\n");
}

// Pairs whose members were both on the roster every day and never worked a listed duty together.
QString CoModifyDlg::analysis(bool common, const std::vector<std::int32_t>& duties) const
{
    // The common choice goes to both the table search and the separator, which carries spaces only
    // when common is off.
    return cond::pairText(
        QStringLiteral("このスケジュールから抽出される禁止グループは以下のとおりです。\r\n"),
        cond::pairTables(m_service, common, duties, true), 0,
        common ? QStringLiteral("と") : QStringLiteral(" と "));
}

} // namespace nolsen

// The dialog is built on the copy handed to the lambda, not on this item, and the dialog's result
// goes back to editWorkingCopy. The second argument is not used.
BOOL ForbiddenGroupCombinationItem::Edit(plat::HWND parent, BOOL, BOOL readOnly)
{
    return cond::editWorkingCopy(*this, readOnly != 0, [&](CoConditionItem& copy) {
        nolsen::CoModifyDlg dialog(static_cast<ForbiddenGroupCombinationItem&>(copy), readOnly != 0);
        return dialog.DoModal(parent);
    });
}

// The page is given the clone that extractOnClone passes in, so its proposals are worked out there
// and not directly on this set.
int ForbiddenGroupCombinationSet::Extract(plat::HWND parent, int pageFlags)
{
    return cond::extractOnClone(*this, [&](CoConditionSet& clone) {
        nolsen::CoExtractDlg page(static_cast<ForbiddenGroupCombinationSet&>(clone), pageFlags);
        return int(page.DoModal(parent));
    });
}

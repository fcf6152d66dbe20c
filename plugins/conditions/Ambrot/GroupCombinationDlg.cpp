// The edit and advanced dialogs of the required group combination kind, and the item's edit
// through them.
#include "platform/controls/Button.h"
#include "plugins/conditions/Ambrot/GroupCombinationDialogs.h"
#include "plugins/conditions/Ambrot/GroupCombinationItem.h"

namespace ambrot {

CoModifyAdvDlg::CoModifyAdvDlg(CoConditionItem& item)
    : AdvancedDialog(dialogTemplate(IDD), item, kKind,
                     Layout{.weekBoxId = IDC_WEEKS, .memoEnd = QStringLiteral("があります。")})
{
}

// The base and m_item refer to the same working copy; m_item keeps its full type so that the join
// can be reached. The copy must outlive the dialog.
CoModifyDlg::CoModifyDlg(GroupCombinationItem& copy, bool readOnly)
    : GroupPairDialog(dialogTemplate(IDD), copy, kKind, readOnly,
                      Layout{.labelId = IDC_LABEL,
                             .adviceId = IDC_ADVICE,
                             .commonId = IDC_COMMON,
                             .wardId = IDC_WARD,
                             .syncOnItems = true}),
      m_item(copy)
{
    setStaffBlockIds(IDC_PERSTAFF_HERE, IDC_ICON_HERE);
}

void CoModifyDlg::initDialog()
{
    GroupPairDialog::initDialog();
    // While this guard lives, command() does not mark the copy as modified, so filling in the
    // buttons is not taken for an edit by the user.
    const Loading loading(*this);
    setCheck(IDC_BOTHWAYS, m_item.GetJoin() != 0);
    setCheck(IDC_ONEWAY, m_item.GetJoin() == 0);
}

bool CoModifyDlg::command(int id, int code)
{
    if (id == IDC_BOTHWAYS || id == IDC_ONEWAY) {
        // A click only marks the copy as changed; the choice stays in the buttons until applyOwn
        // reads it.
        if (code == plat::BN_CLICKED && !loading())
            m_copy.SetModified(1);
        return true;
    }
    return GroupPairDialog::command(id, code);
}

void CoModifyDlg::applyOwn(GroupPairItem& into) const
{
    // The two buttons are alternatives, so one of them tells the join. The item handed in must be
    // of this kind, as the cast does not check it.
    static_cast<GroupCombinationItem&>(into).SetJoin(isChecked(IDC_BOTHWAYS) ? 1 : 0);
}

// The memo the advanced dialog wrote speaks of a setting the name now shows.
void CoModifyDlg::apply()
{
    // The name is built from the join and the lists, so the fields have to be applied before it.
    applyFields(m_item);
    m_item.BuildName();
    m_item.SetMemo(QString());
}

void CoModifyDlg::runAdvanced()
{
    CoModifyAdvDlg(m_copy).DoModal(m_dlg);
}

std::pair<int, int> CoModifyDlg::adviceCounts(GroupPairItem& clone) const
{
    // The clone is counted, not the item being edited. The second number no longer includes the
    // missing ones, so the two add up to all duties that ask for a partner.
    const auto counts = static_cast<GroupCombinationItem&>(clone).CountMissing();
    return {counts.missing, counts.partnered};
}

QString CoModifyDlg::adviceNote() const
{
    return QStringLiteral("「と」「には」の設定の違いに注意してください。\r\n");
}

// Pairs whose members worked a listed duty together on some day.
QString CoModifyDlg::analysis(bool common, const std::vector<std::int32_t>& duties) const
{
    return cond::pairText(
        QStringLiteral("このスケジュールから抽出されるグループ組み合わせは以下のとおりです。\r\n"),
        cond::pairTables(m_service, common, duties, false), 1, QStringLiteral("と"));
}

} // namespace ambrot

BOOL GroupCombinationItem::Edit(plat::HWND parent, BOOL, BOOL readOnly)
{
    // The dialog works on a copy of this item, which is why the cast to this kind holds.
    return cond::editWorkingCopy(*this, readOnly != 0, [&](CoConditionItem& copy) {
        ambrot::CoModifyDlg dialog(static_cast<GroupCombinationItem&>(copy), readOnly != 0);
        return dialog.DoModal(parent);
    });
}

// The edit and advanced dialogs of the spreading kind.
#include "core/interfaces/CoConditionControlsProtocol.h"
#include "core/interfaces/CoDutyListProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/dialogs/Dialog.h"
#include "plugins/conditions/Decentralize/DutySpreadDialogs.h"
#include "plugins/conditions/Decentralize/DutySpreadItem.h"
#include "plugins/conditions/Decentralize/DutySpreadTemplates.h"
#include "plugins/conditions/common/ConditionDialog.h"
#include "plugins/conditions/common/RangeText.h"

#include <optional>

namespace decentralize {

using namespace plat;

namespace {

// EM_LIMITTEXT restricts typing only, not text set by the program, so validate still checks the
// range of the difference.
constexpr int kDigits = 2;

} // namespace

CoModifyAdvDlg::CoModifyAdvDlg(DutySpreadItem& item)
    : AdvancedDialog(dialogTemplate(IDD), item, kKind, Layout{IDC_HINT, IDC_SUBNAME, 0, IDC_INFO, QString()})
{
}

void CoModifyAdvDlg::initDialog()
{
    // Taken before anything can mark the item, so that cancelling brings back the state from
    // before the dialog opened.
    m_wasModified = m_item.IsModified() != 0;
    AdvancedDialog::initDialog();
    // Filling the boxes can raise EN_CHANGE, which command would take for an edit by the user and
    // mark the item as modified.
    const Loading loading(*this);
    setText(IDC_PERMIT, QString::number(std::uint32_t(m_item.GetTotalPermit())));
    setCheck(IDC_POINT, m_item.GetPermitPoint() != 0);
    imeNone(IDC_PERMIT);
    SendDlgItemMessage(m_dlg, IDC_PERMIT, EM_LIMITTEXT, kDigits, 0);
}

// An edit only marks the item here; the values stay in the controls until close reads them.
bool CoModifyAdvDlg::command(int id, int code)
{
    if ((id == IDC_POINT && code == BN_CLICKED) || (id == IDC_PERMIT && code == EN_CHANGE)) {
        if (!loading())
            m_item.SetModified(1);
        return true;
    }
    return AdvancedDialog::command(id, code);
}

// An empty permit box shows a balloon and keeps the dialog open with nothing stored. Otherwise the
// values go straight into the item.
void CoModifyAdvDlg::close()
{
    cond::Balloons balloons(item(IDC_INFO));
    balloons.clear();
    balloons.requireEntered(item(IDC_PERMIT));
    if (balloons.show())
        return;
    m_item.SetIsHint(isChecked(IDC_HINT) ? 1 : 0);
    m_item.SetSubName(text(IDC_SUBNAME));
    m_item.SetTotalPermit(cond::boxNumber(text(IDC_PERMIT)).value_or(0));
    m_item.SetPermitPoint(isChecked(IDC_POINT) ? 1 : 0);
    // Any one of the three settings is enough: a permit of 2 without hint or point sets the flag.
    // It reads the item back, so it has to follow the setters above.
    m_item.SetIsHigh(m_item.GetIsHint() || m_item.GetTotalPermit() || m_item.GetPermitPoint() ? 1 : 0);
    // The edit dialog's OK writes the memo again.
    m_item.SetMemo(QString());
    end(IDOK);
}

void CoModifyAdvDlg::onCancel()
{
    // Nothing was stored yet: the edits only marked the item.
    m_item.SetModified(m_wasModified ? 1 : 0);
    end(IDCANCEL);
}

CoModifyDlg::CoModifyDlg(DutySpreadItem& copy, bool readOnly)
    : ItemEditDialog(dialogTemplate(IDD), copy, kKind, readOnly,
                     CommonIds{IDC_LEVEL, IDC_USE, IDC_GRID, IDC_ALLSTAFF, IDC_NOSTAFF, IDC_PERSTAFF,
                               IDC_NAME, IDC_ADVANCED, IDC_INFO, IDC_HIGHICON}),
      m_item(copy)
{
}

void CoModifyDlg::initDialog()
{
    initCommon();
    // While this guard lives, notify returns before its own handling, so filling the duty strip
    // cannot clear the all-staff setting.
    const Loading loading(*this);
    imeNone(IDC_DIFFERENCE);
    SendDlgItemMessage(m_dlg, IDC_DIFFERENCE, EM_LIMITTEXT, kDigits, 0);
    setText(IDC_DIFFERENCE, QString::number(std::uint32_t(m_item.GetDifference())));
    for (const std::int32_t duty : m_item.GetDuties())
        SendDlgItemMessage(m_dlg, IDC_DUTY, DLM_ADDDUTY, WPARAM(duty), 0);
    // Read back from the box and parsed the same way as in onCancel, so an untouched box compares
    // equal there.
    m_difference = text(IDC_DIFFERENCE).trimmed().toInt();
}

// An empty box gets its own message before the range is checked. Both 0 and the upper bound are
// allowed, and at least one duty has to be chosen.
void CoModifyDlg::validate()
{
    const std::optional<int> difference = cond::boxNumber(text(IDC_DIFFERENCE));
    if (text(IDC_DIFFERENCE).trimmed().isEmpty())
        addBalloon(IDC_DIFFERENCE, cond::kNotEntered);
    else if (!difference || *difference < 0 || *difference > cond::kMostInTwoDigits)
        addBalloon(IDC_DIFFERENCE, cond::outOfRange(0, cond::kMostInTwoDigits));
    if (SendDlgItemMessage(m_dlg, IDC_DUTY, DLM_GETCOUNT, 0, 0) <= 0)
        addBalloon(IDC_DUTY, cond::kNotChosen);
}

// The target has to be a DutySpreadItem, since the cast is not checked. The name and memo are
// built last, once the new difference and duties are in the item.
void CoModifyDlg::applyFields(CoConditionItem& target)
{
    auto& into = static_cast<DutySpreadItem&>(target);
    into.SetDifference(cond::boxNumber(text(IDC_DIFFERENCE)).value_or(0));
    into.SetDuties(stripDuties(IDC_DUTY));
    into.BuildName();
    into.BuildMemo();
}

void CoModifyDlg::apply()
{
    applyFields(m_item);
}

// The advanced dialog writes into the same item this dialog edits, so its result needs no handling
// here.
void CoModifyDlg::runAdvanced()
{
    CoModifyAdvDlg(m_item).DoModal(m_dlg);
}

void CoModifyDlg::onCancel()
{
    // The difference is otherwise stored only by applyFields, so a pending edit is noted before
    // the base class handles the cancel. Opened at 2, a box showing 3 marks the item; one changed
    // to 3 and back to 2 does not.
    if (text(IDC_DIFFERENCE).trimmed().toInt() != m_difference)
        m_item.SetModified(1);
    ItemEditDialog::onCancel();
}

void CoModifyDlg::showDifference()
{
    // The roster is read for the duties the strip shows, a duty just chosen included.
    const CoItemPtr<DutySpreadItem> shown = shownSetting<DutySpreadItem>();
    if (!shown)
        return;
    clearBalloon();
    // Without a duty there is nothing to count: the difference would read as 0.
    if (shown->GetDuties().empty()) {
        addBalloon(IDC_DUTY, cond::kNotChosen);
        showBalloon();
        return;
    }
    addBalloon(
        IDC_SHOW,
        QStringLiteral("期間内の勤務の前半、後半の誤差は %1 回以内です。").arg(shown->LargestDifference()));
    showBalloon();
}

// Advice needs input that passes the checks and a condition that is in use; otherwise the old text
// stays. The count runs on an item built from what the dialog shows, not on m_item.
void CoModifyDlg::advise()
{
    if (!passesChecks())
        return;
    const CoItemPtr<DutySpreadItem> clone = shownSetting<DutySpreadItem>();
    if (!clone || !clone->GetIsUse())
        return;
    const DutySpreadItem::Counts counts = clone->CountStaff();
    setText(IDC_ADVICETEXT,
            adviceText(counts.good, counts.bad, clone->GetLevel(),
                       QStringLiteral("分散されていないスタッフは%1人でした。\r\n").arg(counts.bad),
                       QStringLiteral("お勧めの設定１：高度な設定で違反許容人数を設定する\r\n") +
                           QStringLiteral("お勧めの設定２：誤差を大きくする設定する\r\n") +
                           QStringLiteral("お勧めの設定３：条件レベルを「絶対！」以外で使用する\r\n") +
                           QStringLiteral("お勧めの設定４：「使用する」のチェックをはずす\r\n") +
                           QStringLiteral("お勧めの設定５：この条件を削除する\r\n")));
}

// Handles the two buttons that readsRoster names and leaves the rest to the base class.
bool CoModifyDlg::command(int id, int code)
{
    if (code == BN_CLICKED && id == IDC_SHOW) {
        showDifference();
        return true;
    }
    if (code == BN_CLICKED && id == IDC_ADVICE) {
        advise();
        return true;
    }
    return ItemEditDialog::command(id, code);
}

bool CoModifyDlg::notify(int id, NMHDR* header)
{
    // The base class goes first, and its answer is returned unchanged whatever is done below.
    const bool handled = ItemEditDialog::notify(id, header);
    if (loading())
        return handled;
    // Ticking someone in the grid switches to per-staff setting. A check set by the program sends
    // no BN_CLICKED, so the staff block is updated explicitly.
    if (id == IDC_GRID && header->code == GRN_CHECKED) {
        setCheck(IDC_PERSTAFF, true);
        updateStaffBlock();
    } else if (id == IDC_DUTY && header->code == CTLN_CHANGED) {
        m_item.SetAllStaffs(0);
    }
    return handled;
}

} // namespace decentralize

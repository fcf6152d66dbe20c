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

namespace decentralize {

using namespace plat;

namespace {

constexpr int kDigits = 2;

} // namespace

CoModifyAdvDlg::CoModifyAdvDlg(DutySpreadItem& item)
    : AdvancedDialog(dialogTemplate(IDD), item, kKind, Layout{IDC_HINT, IDC_SUBNAME, 0, 0, QString()})
{
}

void CoModifyAdvDlg::initDialog()
{
    AdvancedDialog::initDialog();
    const Loading loading(*this);
    setText(IDC_PERMIT, QString::number(std::uint32_t(m_item.GetTotalPermit())));
    setCheck(IDC_POINT, m_item.GetPermitPoint() != 0);
    imeNone(IDC_PERMIT);
    SendDlgItemMessage(m_dlg, IDC_PERMIT, EM_LIMITTEXT, kDigits, 0);
}

bool CoModifyAdvDlg::command(int id, int code)
{
    if ((id == IDC_POINT && code == BN_CLICKED) || (id == IDC_PERMIT && code == EN_CHANGE)) {
        if (!loading())
            m_item.SetModified(1);
        return true;
    }
    return AdvancedDialog::command(id, code);
}

void CoModifyAdvDlg::close()
{
    m_item.SetIsHint(isChecked(IDC_HINT) ? 1 : 0);
    m_item.SetSubName(text(IDC_SUBNAME));
    m_item.SetTotalPermit(text(IDC_PERMIT).trimmed().toInt());
    m_item.SetPermitPoint(isChecked(IDC_POINT) ? 1 : 0);
    m_item.SetIsHigh(m_item.GetIsHint() || m_item.GetTotalPermit() || m_item.GetPermitPoint() ? 1 : 0);
    // The edit dialog's OK writes the memo again.
    m_item.SetMemo(QString());
    end(IDOK);
}

CoModifyDlg::CoModifyDlg(DutySpreadItem& copy, bool readOnly)
    : ConditionDialog(dialogTemplate(IDD), copy.GetOwner(), kKind, cond::kEditTopic), m_item(copy),
      m_readOnly(readOnly)
{
    setInfoId(IDC_INFO);
}

void CoModifyDlg::initDialog()
{
    const Loading loading(*this);
    if (m_readOnly)
        enable(IDOK, false);
    imeNone(IDC_DIFFERENCE);
    SendDlgItemMessage(m_dlg, IDC_DIFFERENCE, EM_LIMITTEXT, kDigits, 0);
    HWND grid = item(IDC_GRID);
    SendMessage(grid, GRM_STAFFGROUPMODE);
    const QString name = m_item.GetName(), note = m_item.GetSubName();
    SendDlgItemMessage(m_dlg, IDC_NAME, CNLM_SETTEXT, reinterpret_cast<WPARAM>(name.utf16()),
                       reinterpret_cast<LPARAM>(note.utf16()));
    setCheck(IDC_USE, m_item.GetIsUse() != 0);
    setCheck(IDC_PERSTAFF, m_item.GetAllStaffs() == 0);
    m_item.LoadStaffGrid(grid);
    SendDlgItemMessage(m_dlg, IDC_LEVEL, LCBM_SETLEVEL, WPARAM(m_item.GetLevel()), 0);
    setText(IDC_DIFFERENCE, QString::number(std::uint32_t(m_item.GetDifference())));
    for (const std::int32_t duty : m_item.GetDuties())
        SendDlgItemMessage(m_dlg, IDC_DUTY, DLM_ADDDUTY, WPARAM(duty), 0);
    SendDlgItemMessage(m_dlg, IDC_HIGHICON, HIM_SHOW, WPARAM(m_item.GetIsHigh()), 0);
    updateStaffBlock();
    m_difference = text(IDC_DIFFERENCE).trimmed().toInt();
}

void CoModifyDlg::updateStaffBlock() const
{
    const bool perStaff = isChecked(IDC_PERSTAFF);
    enable(IDC_ALLSTAFF, perStaff);
    enable(IDC_NOSTAFF, perStaff);
    HWND grid = item(IDC_GRID);
    SendMessage(grid, GRM_SHOWCOLUMN, 0, perStaff ? 1 : 0);
    SendMessage(grid, GRM_HIDEBUTTONBAR, perStaff ? 0 : 1, 0);
}

void CoModifyDlg::markAll(int mark)
{
    HWND grid = item(IDC_GRID);
    bool changed = false;
    const int rows = int(SendMessage(grid, GRM_GETROWCOUNT));
    for (int r = 0; r < rows; ++r) {
        if (SendMessage(grid, GRM_GETMARK, WPARAM(r)) != mark) {
            changed = true;
            SendMessage(grid, GRM_SETMARK, WPARAM(r), mark);
        }
    }
    if (changed)
        m_item.SetModified(1);
    SendMessage(grid, GRM_REDRAWCELL, WPARAM(-2), -1);
}

bool CoModifyDlg::checked()
{
    clearBalloon();
    if (text(IDC_DIFFERENCE).trimmed().isEmpty())
        addBalloon(IDC_DIFFERENCE, QStringLiteral("未入力です。"));
    if (SendDlgItemMessage(m_dlg, IDC_DUTY, DLM_GETCOUNT, 0, 0) <= 0)
        addBalloon(IDC_DUTY, QStringLiteral("未選択です。"));
    return !showBalloon();
}

void CoModifyDlg::applyTo(DutySpreadItem& into)
{
    into.SetIsUse(isChecked(IDC_USE) ? 1 : 0);
    into.SetAllStaffs(isChecked(IDC_PERSTAFF) ? 0 : 1);
    into.SaveStaffGrid(item(IDC_GRID));
    const int level = int(SendDlgItemMessage(m_dlg, IDC_LEVEL, LCBM_GETLEVEL, 0, 0));
    if (level >= 0)
        into.SetLevel(level);
    into.SetDifference(int(text(IDC_DIFFERENCE).trimmed().toUInt()));
    std::vector<std::int32_t> duties;
    const int count = int(SendDlgItemMessage(m_dlg, IDC_DUTY, DLM_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        duties.push_back(std::int32_t(SendDlgItemMessage(m_dlg, IDC_DUTY, DLM_GETDUTY, WPARAM(i), 0)));
    into.SetDuties(duties);
    into.BuildName();
    into.BuildMemo();
}

void CoModifyDlg::onOk()
{
    if (m_readOnly || !checked())
        return;
    applyTo(m_item);
    end(IDOK);
}

void CoModifyDlg::onCancel()
{
    if (text(IDC_DIFFERENCE).trimmed().toInt() != m_difference)
        m_item.SetModified(1);
    if (m_item.IsModified() && !m_readOnly) {
        clearBalloon();
        if (!m_service || m_service->ShowMessage(m_dlg, cond::dropQuestion(), cond::kDropStyle) != IDOK)
            return;
    }
    end(IDCANCEL);
}

void CoModifyDlg::advise()
{
    if (!checked())
        return;
    CoItem* copy = nullptr;
    if (!m_item.Clone(&copy) || !copy)
        return;
    auto* clone = static_cast<DutySpreadItem*>(copy);
    applyTo(*clone);
    if (clone->GetIsUse()) {
        const DutySpreadItem::Counts counts = clone->CountStaff();
        QString text;
        if (counts.good == 0 && counts.bad == 0) {
            text = QStringLiteral("この設定は不要ではないでしょうか？\r\n") +
                   QStringLiteral("お勧めの設定１：「使用する」のチェックをはずす\r\n") +
                   QStringLiteral("お勧めの設定２：このアイテムを削除する\r\n");
        } else if (counts.bad == 0) {
            text = QStringLiteral("この設定は適しています\r\n\r\n\r\n");
        } else {
            text = QStringLiteral("分散されていないスタッフは%1人でした。\r\n").arg(counts.bad);
            if (clone->GetLevel() != 0)
                text += QStringLiteral("この設定が必要か検討する必要があります\r\n");
            else
                text += QStringLiteral("この設定が本当に必要か十分に検討する必要があります\r\n") +
                        QStringLiteral("お勧めの設定１：高度な設定で違反許容人数を設定する\r\n") +
                        QStringLiteral("お勧めの設定２：誤差を大きくする設定する\r\n") +
                        QStringLiteral("お勧めの設定３：条件レベルを「絶対！」以外で使用する\r\n") +
                        QStringLiteral("お勧めの設定４：「使用する」のチェックをはずす\r\n") +
                        QStringLiteral("お勧めの設定５：この条件を削除する\r\n");
        }
        setText(IDC_ADVICETEXT, text);
    }
    clone->Delete();
}

bool CoModifyDlg::command(int id, int code)
{
    if (code != BN_CLICKED)
        return false;
    switch (id) {
    case IDC_USE:
        if (!loading())
            m_item.SetModified(1);
        return true;
    case IDC_PERSTAFF:
        if (!loading())
            m_item.SetModified(1);
        updateStaffBlock();
        return true;
    case IDC_ALLSTAFF:
    case IDC_NOSTAFF:
        markAll(id == IDC_ALLSTAFF ? 1 : 0);
        return true;
    case IDC_ADVANCED:
        CoModifyAdvDlg(m_item).DoModal(m_dlg);
        SendDlgItemMessage(m_dlg, IDC_HIGHICON, HIM_SHOW, WPARAM(m_item.GetIsHigh()), 0);
        return true;
    case IDC_SHOW:
        clearBalloon();
        addBalloon(IDC_SHOW, QStringLiteral("期間内の勤務の前半、後半の誤差は %1 回以内です。")
                                 .arg(m_item.LargestDifference()));
        showBalloon();
        return true;
    case IDC_ADVICE:
        advise();
        return true;
    default:
        return false;
    }
}

bool CoModifyDlg::notify(int id, NMHDR* header)
{
    if (loading())
        return false;
    if (id == IDC_GRID && header->code == GRN_CHECKED) {
        m_item.SetModified(1);
        setCheck(IDC_PERSTAFF, true);
        updateStaffBlock();
        return false;
    }
    if (header->code == CTLN_CHANGED && (id == IDC_LEVEL || id == IDC_DUTY)) {
        m_item.SetModified(1);
        if (id == IDC_DUTY)
            m_item.SetAllStaffs(0);
    }
    return false;
}

} // namespace decentralize

// The edit and advanced dialogs of the weekday balance kind.
#include "core/interfaces/CoConditionControlsProtocol.h"
#include "core/interfaces/CoDutyListProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/interfaces/CoWeekBoxProtocol.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/dialogs/Dialog.h"
#include "plugins/conditions/Pardine/WeekdayBalanceDialogs.h"
#include "plugins/conditions/Pardine/WeekdayBalanceItem.h"
#include "plugins/conditions/Pardine/WeekdayBalanceTemplates.h"

#include <algorithm>

namespace pardine {

using namespace plat;

namespace {

constexpr int kBoundDigits = 2;
const QString kNotEntered = QStringLiteral("未入力です。");

} // namespace

CoModifyAdvDlg::CoModifyAdvDlg(WeekdayBalanceItem& item)
    : AdvancedDialog(dialogTemplate(IDD), item, kKind, Layout{IDC_HINT, IDC_SUBNAME, 0, 0, QString()})
{
}

CoModifyDlg::CoModifyDlg(WeekdayBalanceItem& copy, bool readOnly)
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
    for (const int id : {IDC_BEGIN, IDC_END}) {
        imeNone(id);
        SendDlgItemMessage(m_dlg, id, EM_LIMITTEXT, kBoundDigits, 0);
    }
    HWND grid = item(IDC_GRID);
    SendMessage(grid, GRM_STAFFGROUPMODE);
    const QString name = m_item.GetName(), note = m_item.GetSubName();
    SendDlgItemMessage(m_dlg, IDC_NAME, CNLM_SETTEXT, reinterpret_cast<WPARAM>(name.utf16()),
                       reinterpret_cast<LPARAM>(note.utf16()));
    setCheck(IDC_USE, m_item.GetIsUse() != 0);
    setCheck(IDC_PERSTAFF, m_item.GetAllStaffs() == 0);
    m_item.LoadStaffGrid(grid);
    SendDlgItemMessage(m_dlg, IDC_LEVEL, LCBM_SETLEVEL, WPARAM(m_item.GetLevel()), 0);
    setText(IDC_BEGIN, QString::number(std::uint32_t(m_item.GetCountBegin())));
    setText(IDC_END, QString::number(std::uint32_t(m_item.GetCountEnd())));
    for (const std::int32_t duty : m_item.GetDuties())
        SendDlgItemMessage(m_dlg, IDC_DUTY, DLM_ADDDUTY, WPARAM(duty), 0);
    SendDlgItemMessage(m_dlg, IDC_HIGHICON, HIM_SHOW, WPARAM(m_item.GetIsHigh()), 0);
    SendDlgItemMessage(m_dlg, IDC_WEEKS, WBM_SETMASK, WPARAM(m_item.GetWeeks()), 0);
    updateStaffBlock();
    m_begin = signedValue(IDC_BEGIN);
    m_end = signedValue(IDC_END);
}

int CoModifyDlg::signedValue(int id) const
{
    return text(id).trimmed().toInt();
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
    const QString begin = text(IDC_BEGIN).trimmed(), end = text(IDC_END).trimmed();
    if (begin.isEmpty())
        addBalloon(IDC_BEGIN, kNotEntered);
    if (end.isEmpty())
        addBalloon(IDC_END, kNotEntered);
    if (!begin.isEmpty() && !end.isEmpty() && end.toInt() < begin.toInt())
        addBalloon(
            IDC_BEGIN,
            QStringLiteral("後から指定する勤務回数は、\n最初に指定した勤務回数よりも大きくして下さい。"));
    if (SendDlgItemMessage(m_dlg, IDC_DUTY, DLM_GETCOUNT, 0, 0) <= 0)
        addBalloon(IDC_DUTY, QStringLiteral("未選択です。"));
    return !showBalloon();
}

void CoModifyDlg::applyTo(WeekdayBalanceItem& into)
{
    into.SetIsUse(isChecked(IDC_USE) ? 1 : 0);
    into.SetAllStaffs(isChecked(IDC_PERSTAFF) ? 0 : 1);
    into.SaveStaffGrid(item(IDC_GRID));
    const int level = int(SendDlgItemMessage(m_dlg, IDC_LEVEL, LCBM_GETLEVEL, 0, 0));
    if (level >= 0)
        into.SetLevel(level);
    into.SetCounts(int(text(IDC_BEGIN).trimmed().toUInt()), int(text(IDC_END).trimmed().toUInt()));
    std::vector<std::int32_t> duties;
    const int count = int(SendDlgItemMessage(m_dlg, IDC_DUTY, DLM_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        duties.push_back(std::int32_t(SendDlgItemMessage(m_dlg, IDC_DUTY, DLM_GETDUTY, WPARAM(i), 0)));
    into.SetDuties(duties);
    into.SetWeeks(DWORD(SendDlgItemMessage(m_dlg, IDC_WEEKS, WBM_GETMASK, 0, 0)));
    into.BuildName();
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
    if (signedValue(IDC_BEGIN) != m_begin || signedValue(IDC_END) != m_end ||
        DWORD(SendDlgItemMessage(m_dlg, IDC_WEEKS, WBM_GETMASK, 0, 0)) != m_item.GetWeeks())
        m_item.SetModified(1);
    if (m_item.IsModified() && !m_readOnly) {
        clearBalloon();
        if (!m_service || m_service->ShowMessage(m_dlg, cond::dropQuestion(), cond::kDropStyle) != IDOK)
            return;
    }
    end(IDCANCEL);
}

QString CoModifyDlg::extractionText(const std::vector<int>& counts)
{
    int least = 99, most = 0, sum = 0;
    for (const int c : counts) {
        least = std::min(least, c);
        most = std::max(most, c);
        sum += c;
    }
    QString text = QStringLiteral("この勤務でスケジュールから抽出される勤務回数は、\r\n") +
                   QStringLiteral("         %1回から").arg(least) +
                   QStringLiteral("%1回です。\r\n").arg(most);
    // Nobody targeted: there is nothing to average.
    if (counts.empty())
        return text;
    const int n = int(counts.size()), average = sum / n;
    text += QStringLiteral("平均は、") + QString::number(average);
    text += sum % n ? QStringLiteral("回から") + QStringLiteral("%1回です。").arg(average + 1)
                    : QStringLiteral("回です。");
    return text;
}

void CoModifyDlg::extract()
{
    clearBalloon();
    addBalloon(IDC_EXTRACT, extractionText(m_item.StaffCounts()));
    showBalloon();
}

void CoModifyDlg::advise()
{
    if (!checked())
        return;
    CoItem* copy = nullptr;
    if (!m_item.Clone(&copy) || !copy)
        return;
    auto* clone = static_cast<WeekdayBalanceItem*>(copy);
    applyTo(*clone);
    if (clone->GetIsUse()) {
        const WeekdayBalanceItem::Counts counts = clone->CountStaff();
        QString text;
        if (counts.good == 0 && counts.bad == 0) {
            text = QStringLiteral("この設定は不要ではないでしょうか？\r\n") +
                   QStringLiteral("お勧めの設定１：「使用する」のチェックをはずす\r\n") +
                   QStringLiteral("お勧めの設定２：このアイテムを削除する\r\n");
        } else if (counts.bad == 0) {
            text = QStringLiteral("この設定は適しています\r\n\r\n\r\n");
        } else {
            text = QStringLiteral("平均化されていないスタッフは%1人でした。\r\n").arg(counts.bad);
            if (clone->GetLevel() != 0)
                text += QStringLiteral("この設定が必要か検討する必要があります\r\n");
            else
                text += QStringLiteral("この設定が本当に必要か十分に検討する必要があります\r\n") +
                        QStringLiteral("お勧めの設定１：条件レベルを「絶対！」以外で使用する\r\n") +
                        QStringLiteral("お勧めの設定２：「使用する」のチェックをはずす\r\n") +
                        QStringLiteral("お勧めの設定３：この条件を削除する\r\n");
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
    case IDC_EXTRACT:
        extract();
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
    if (header->code == CTLN_CHANGED && (id == IDC_LEVEL || id == IDC_WEEKS || id == IDC_DUTY)) {
        m_item.SetModified(1);
        if (id == IDC_DUTY)
            m_item.SetAllStaffs(0);
    }
    return false;
}

} // namespace pardine

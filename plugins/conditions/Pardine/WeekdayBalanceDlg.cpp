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

// Two digits let the user type bounds up to 99.
constexpr int kBoundDigits = 2;

} // namespace

CoModifyAdvDlg::CoModifyAdvDlg(WeekdayBalanceItem& item)
    : AdvancedDialog(dialogTemplate(IDD), item, kKind, Layout{IDC_HINT, IDC_SUBNAME, 0, 0, QString()})
{
}

CoModifyDlg::CoModifyDlg(WeekdayBalanceItem& copy, bool readOnly)
    : ItemEditDialog(dialogTemplate(IDD), copy, kKind, readOnly,
                     CommonIds{IDC_LEVEL, IDC_USE, IDC_GRID, IDC_ALLSTAFF, IDC_NOSTAFF, IDC_PERSTAFF,
                               IDC_NAME, IDC_ADVANCED, IDC_INFO, IDC_HIGHICON}),
      m_item(copy)
{
}

void CoModifyDlg::initDialog()
{
    initCommon();
    // notify stops early while loading, so filling the duty list below is not taken for a choice
    // by the user, which would clear the item's all-staff setting.
    const Loading loading(*this);
    for (const int id : {IDC_BEGIN, IDC_END}) {
        imeNone(id);
        SendDlgItemMessage(m_dlg, id, EM_LIMITTEXT, kBoundDigits, 0);
    }
    setText(IDC_BEGIN, QString::number(std::uint32_t(m_item.GetCountBegin())));
    setText(IDC_END, QString::number(std::uint32_t(m_item.GetCountEnd())));
    for (const std::int32_t duty : m_item.GetDuties())
        SendDlgItemMessage(m_dlg, IDC_DUTY, DLM_ADDDUTY, WPARAM(duty), 0);
    SendDlgItemMessage(m_dlg, IDC_WEEKS, WBM_SETMASK, WPARAM(m_item.GetWeeks()), 0);
    // Read back from the controls in the same way onCancel reads them, so an untouched field
    // compares equal later.
    m_begin = signedValue(IDC_BEGIN);
    m_end = signedValue(IDC_END);
}

// Empty or non-numeric text gives 0, so callers that must tell an empty field from a zero look at
// the text itself, as validate does.
int CoModifyDlg::signedValue(int id) const
{
    return text(id).trimmed().toInt();
}

void CoModifyDlg::validate()
{
    const QString begin = text(IDC_BEGIN).trimmed(), end = text(IDC_END).trimmed();
    if (begin.isEmpty())
        addBalloon(IDC_BEGIN, cond::kNotEntered);
    if (end.isEmpty())
        addBalloon(IDC_END, cond::kNotEntered);
    // The bounds are compared only when both are there, so an empty field gets just its own
    // message. Equal bounds pass: 3 to 3 is accepted, 3 to 2 is not.
    if (!begin.isEmpty() && !end.isEmpty() && end.toInt() < begin.toInt())
        addBalloon(
            IDC_BEGIN,
            QStringLiteral("後から指定する勤務回数は、\n最初に指定した勤務回数よりも大きくして下さい。"));
    if (SendDlgItemMessage(m_dlg, IDC_DUTY, DLM_GETCOUNT, 0, 0) <= 0)
        addBalloon(IDC_DUTY, cond::kNotChosen);
}

// The target is a parameter, so the controls can be read into an item other than the working copy,
// which apply fills.
void CoModifyDlg::applyFields(CoConditionItem& target)
{
    auto& into = static_cast<WeekdayBalanceItem&>(target);
    // Text that is not an unsigned number, such as a negative one, becomes 0.
    into.SetCounts(int(text(IDC_BEGIN).trimmed().toUInt()), int(text(IDC_END).trimmed().toUInt()));
    into.SetDuties(stripDuties(IDC_DUTY));
    into.SetWeeks(DWORD(SendDlgItemMessage(m_dlg, IDC_WEEKS, WBM_GETMASK, 0, 0)));
    // Comes last because the name is composed from the counts, duties and weeks set just above.
    into.BuildName();
}

void CoModifyDlg::apply()
{
    applyFields(m_item);
}

void CoModifyDlg::runAdvanced()
{
    CoModifyAdvDlg(m_item).DoModal(m_dlg);
}

void CoModifyDlg::onCancel()
{
    // The bounds and the week mask stay in the controls until apply, so the item cannot know of a
    // change to them. It is marked as modified before the base class deals with the cancel.
    if (signedValue(IDC_BEGIN) != m_begin || signedValue(IDC_END) != m_end ||
        DWORD(SendDlgItemMessage(m_dlg, IDC_WEEKS, WBM_GETMASK, 0, 0)) != m_item.GetWeeks())
        m_item.SetModified(1);
    ItemEditDialog::onCancel();
}

// Builds the text from the lowest and highest count and a whole-number average. Counts of 3, 4 and
// 4 give a range of 3 to 4; their sum 11 over 3 people is 3 with a remainder, so the average reads
// as 3 to 4. Counts of 4 and 4 divide evenly and give just 4.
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
    // The roster is read for the setting the dialog shows, not the one it was opened with: a duty
    // just chosen counts, and choosing it does not leave everybody unlisted.
    const CoItemPtr<WeekdayBalanceItem> shown = shownSetting<WeekdayBalanceItem>();
    if (!shown)
        return;
    clearBalloon();
    addBalloon(IDC_EXTRACT, extractionText(shown->StaffCounts()));
    showBalloon();
}

void CoModifyDlg::advise()
{
    // The advice is worked out from what the dialog shows, so the input has to pass the checks
    // first.
    if (!passesChecks())
        return;
    const CoItemPtr<WeekdayBalanceItem> clone = shownSetting<WeekdayBalanceItem>();
    // An item that is switched off gets no advice, and the text shown before stays.
    if (!clone || !clone->GetIsUse())
        return;
    const WeekdayBalanceItem::Counts counts = clone->CountStaff();
    setText(IDC_ADVICETEXT,
            adviceText(counts.good, counts.bad, clone->GetLevel(),
                       QStringLiteral("平均化されていないスタッフは%1人でした。\r\n").arg(counts.bad),
                       QStringLiteral("お勧めの設定１：条件レベルを「絶対！」以外で使用する\r\n") +
                           QStringLiteral("お勧めの設定２：「使用する」のチェックをはずす\r\n") +
                           QStringLiteral("お勧めの設定３：この条件を削除する\r\n")));
}

// The two buttons of this kind are taken here and count as handled even when no result could be
// shown; the rest goes to the base dialog.
bool CoModifyDlg::command(int id, int code)
{
    if (code == BN_CLICKED && id == IDC_EXTRACT) {
        extract();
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
    // The base class sees each notification first, and its answer is returned whatever is done
    // below.
    const bool handled = ItemEditDialog::notify(id, header);
    if (loading())
        return handled;
    // Ticking a person in the grid only makes sense for a choice by person, so that option is
    // switched on and the staff block brought into line.
    if (id == IDC_GRID && header->code == GRN_CHECKED) {
        setCheck(IDC_PERSTAFF, true);
        updateStaffBlock();
    } else if (id == IDC_DUTY && header->code == CTLN_CHANGED) {
        // Written straight to the working copy, unlike the bounds and weeks, which wait for
        // applyFields.
        m_item.SetAllStaffs(0);
    }
    return handled;
}

} // namespace pardine

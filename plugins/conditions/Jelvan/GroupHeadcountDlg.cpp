// The edit and advanced dialogs of the group head-count kind.
#include "core/interfaces/CoDutyListProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoGroupListProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/dialogs/Dialog.h"
#include "plugins/conditions/Jelvan/GroupHeadcountDialogs.h"
#include "plugins/conditions/Jelvan/GroupHeadcountItem.h"

#include <algorithm>

namespace jelvan {

using namespace plat;

namespace {

// Characters the two limit boxes accept, so a typed limit is at most 99.
constexpr int kNumberLimit = 2;

} // namespace

CoModifyAdvDlg::CoModifyAdvDlg(CoConditionItem& item)
    : AdvancedDialog(dialogTemplate(IDD), item, kKind, Layout{.weekBoxId = IDC_WEEKS, .infoId = IDC_INFO})
{
}

// m_item refers to the caller's object, so what the dialog writes reaches it directly, and it must
// outlive the dialog.
CoModifyDlg::CoModifyDlg(GroupHeadcountItem& copy, bool readOnly)
    : ItemEditDialog(dialogTemplate(IDD), copy, kKind, readOnly), m_item(copy)
{
}

void CoModifyDlg::initDialog()
{
    for (const int id : {int(IDC_MIN), int(IDC_MAX)}) {
        imeNone(id);
        SendDlgItemMessage(m_dlg, id, EM_LIMITTEXT, kNumberLimit, 0);
    }
    initCommon();
    // Filling the controls can raise the same change notices as typing. While this guard lives,
    // command and notify do not mark the item as modified.
    const Loading loading(*this);
    for (const std::int32_t duty : m_item.GetDuties())
        SendDlgItemMessage(m_dlg, IDC_DUTY, DLM_ADDDUTY, WPARAM(duty), 0);
    SendDlgItemMessage(m_dlg, IDC_GROUPS, GLBM_SETGROUPSET, WPARAM(m_item.GetGroupSet()), 0);
    for (const std::int32_t groupItem : m_item.GetGroupItems())
        SendDlgItemMessage(m_dlg, IDC_GROUPS, GLBM_ADDITEM, WPARAM(groupItem), 0);
    // A negative limit means none and shows as an empty box; applyFields turns an empty box back
    // into -1.
    setText(IDC_MIN, m_item.GetMin() >= 0 ? QString::number(m_item.GetMin()) : QString());
    setText(IDC_MAX, m_item.GetMax() >= 0 ? QString::number(m_item.GetMax()) : QString());
    updateStaffBlock();
    SendDlgItemMessage(m_dlg, IDC_STAFFGRID, GRM_SCROLLTOCOLUMNID, WPARAM(m_item.GetGroupSet()), 0);
}

bool CoModifyDlg::command(int id, int code)
{
    switch (id) {
    case IDC_MIN:
    case IDC_MAX:
        if (code == EN_CHANGE && !loading())
            m_item.SetModified(1);
        return true;
    case IDC_SHOW:
        if (code == BN_CLICKED)
            showCounts();
        return true;
    case IDC_ADVISE:
        if (code == BN_CLICKED)
            advise();
        return true;
    default:
        return ItemEditDialog::command(id, code);
    }
}

bool CoModifyDlg::notify(int id, NMHDR* header)
{
    if (id == IDC_GROUPS) {
        // Only a change of the set moves the staff grid to another column. A change of set or of
        // listed items marks the item as modified, except while initDialog fills the controls.
        if (header->code == GLBN_SETCHANGED) {
            const int set = int(SendMessage(header->hwndFrom, GLBM_GETGROUPSET, 0, 0));
            SendDlgItemMessage(m_dlg, IDC_STAFFGRID, GRM_SCROLLTOCOLUMNID, WPARAM(set), 0);
        }
        if ((header->code == GLBN_SETCHANGED || header->code == GLBN_ITEMSCHANGED) && !loading())
            m_item.SetModified(1);
        return false;
    }
    return ItemEditDialog::notify(id, header);
}

// Adds a balloon for each failed check without showing any. The caller shows them, as advise does,
// and stops if showBalloon returns true.
void CoModifyDlg::validate()
{
    if (SendDlgItemMessage(m_dlg, IDC_DUTY, DLM_GETCOUNT, 0, 0) <= 0)
        addBalloon(IDC_DUTY, cond::kNotEntered);
    if (SendDlgItemMessage(m_dlg, IDC_GROUPS, GLBM_GETITEMCOUNT, 0, 0) <= 0)
        addBalloon(IDC_GROUPS, cond::kNotEntered);
    const QString min = text(IDC_MIN).trimmed(), max = text(IDC_MAX).trimmed();
    // The order is tested only with both boxes filled: 3 and 3 pass, a minimum of 4 with a maximum
    // of 3 does not. One empty box leaves that side open, while two are refused below.
    if (!min.isEmpty() && !max.isEmpty() && max.toInt() < min.toInt())
        addBalloon(IDC_MIN, QStringLiteral("最小 > 最大です"));
    if (min.isEmpty() && max.isEmpty())
        addBalloon(IDC_MIN, cond::kNotEntered);
    if (isChecked(IDC_PERSTAFF) && SendDlgItemMessage(m_dlg, IDC_STAFFGRID, GRM_COUNTMARKS, 1, 0) <= 0)
        addBalloon(IDC_STAFFGRID, cond::kNoStaffChosen);
}

void CoModifyDlg::applyFields(CoConditionItem& target)
{
    // The cast is unchecked, so target must be a GroupHeadcountItem. Values come from the controls
    // and go to target, which is m_item itself only when apply calls.
    auto& into = static_cast<GroupHeadcountItem&>(target);
    into.SetDuties(stripDuties(IDC_DUTY));
    into.SetGroupSet(int(SendDlgItemMessage(m_dlg, IDC_GROUPS, GLBM_GETGROUPSET, 0, 0)));
    std::vector<std::int32_t> items;
    const int itemCount = int(SendDlgItemMessage(m_dlg, IDC_GROUPS, GLBM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < itemCount; ++i)
        items.push_back(std::int32_t(SendDlgItemMessage(m_dlg, IDC_GROUPS, GLBM_GETITEM, WPARAM(i), 0)));
    into.SetGroupItems(items);
    const QString min = text(IDC_MIN).trimmed(), max = text(IDC_MAX).trimmed();
    into.SetLimits(min.isEmpty() ? -1 : min.toInt(), max.isEmpty() ? -1 : max.toInt());
}

void CoModifyDlg::apply()
{
    // The fields go first so that the name and memo are built from the new values.
    applyFields(m_item);
    m_item.BuildName();
    m_item.BuildMemo();
}

void CoModifyDlg::runAdvanced()
{
    CoModifyAdvDlg(m_copy).DoModal(m_dlg);
}

// Staff without a group item in the set and cells still empty count as the head-count of the
// evaluation does: not at all. The duties and groups are those on screen.
void CoModifyDlg::showCounts()
{
    const CoItemPtr<GroupHeadcountItem> shown = shownSetting<GroupHeadcountItem>();
    if (!shown)
        return;
    // Each day yields the number of staff whose duty and group item are both listed, and the
    // smallest and largest of these are shown: daily counts of 2, 4 and 3 read as 2 to 4. The
    // start values give way to the first day's count.
    int least = 99, most = 0;
    if (m_service) {
        const auto& duties = shown->GetDuties();
        const auto& items = shown->GetGroupItems();
        const int first = m_service->GetPeriodInfo(SPQ_FIRST), last = m_service->GetPeriodInfo(SPQ_LAST);
        const int positions = m_service->GetStaffCount();
        for (int day = first; first >= 0 && day <= last; ++day) {
            int count = 0;
            for (int p = 0; p < positions; ++p) {
                const int staff = m_service->GetStaffId(p);
                if (staff <= 0)
                    continue;
                const int duty = m_service->GetCellDuty(day, p);
                const int held = m_service->GetStaffGroupItem(staff, shown->GetGroupSet(), 0);
                if (std::find(duties.begin(), duties.end(), duty) != duties.end() &&
                    std::find(items.begin(), items.end(), held) != items.end())
                    ++count;
            }
            least = std::min(least, count);
            most = std::max(most, count);
        }
    }
    clearBalloon();
    addBalloon(IDC_SHOW, QStringLiteral("この勤務でこのグループの人数は") +
                             QStringLiteral(" %1 人から").arg(least) +
                             QStringLiteral(" %1 人です。").arg(most));
    showBalloon();
}

QString CoModifyDlg::adviceText(int clean, int bad, int level, int people)
{
    QString text;
    // The cases are no days at all, days without a violation, and violated days. Among the last, a
    // level other than 0 gets a single mild line. At level 0, more violated days than people puts
    // switching the setting off first, otherwise changing the head-count comes first: with 8
    // people, 9 days take the former list and 8 days the latter.
    if (bad == 0 && clean == 0) {
        text = QStringLiteral("この設定は不要ではないでしょうか？\r\n"
                              "お勧めの設定１：「使用する」のチェックをはずす\r\n"
                              "お勧めの設定２：このアイテムを削除する\r\n");
    } else if (bad == 0) {
        text = QStringLiteral("この設定は適しています\r\n\r\n\r\n");
    } else {
        text = QStringLiteral("条件を満たさない日は%1日でした。\r\n").arg(bad);
        if (level != 0) {
            text += QStringLiteral("この設定が必要か検討する必要があります\r\n");
        } else if (bad > people) {
            text += QStringLiteral("この設定が本当に必要か十分に検討する必要があります\r\n"
                                   "お勧めの設定１：「使用する」のチェックをはずす\r\n"
                                   "お勧めの設定２：この条件を削除する\r\n"
                                   "お勧めの設定３：条件レベルを「絶対！」以外で使用する\r\n"
                                   "お勧めの設定４：人数設定を変更する\r\n");
        } else {
            text += QStringLiteral("この設定が本当に必要か十分に検討する必要があります\r\n"
                                   "お勧めの設定１：人数の設定を変更する\r\n"
                                   "お勧めの設定２：条件レベルを「絶対！」以外で使用する\r\n"
                                   "お勧めの設定３：「使用する」のチェックをはずす\r\n"
                                   "お勧めの設定４：この条件を削除する\r\n");
        }
    }
    return text;
}

void CoModifyDlg::advise()
{
    clearBalloon();
    // The entries are checked before anything is counted; a failed check ends the method and
    // leaves the earlier advice text in place.
    validate();
    if (showBalloon())
        return;
    const CoItemPtr<GroupHeadcountItem> clone = shownSetting<GroupHeadcountItem>();
    // A setting that is not in use gets no advice, and the text of an earlier press stays.
    if (!clone || !clone->GetIsUse())
        return;
    const GroupHeadcountItem::Counts counts = clone->CountDays();
    int people = 0;
    if (m_service) {
        // Counts the occupied positions the setting covers. adviceText compares this with the
        // violated days, so a setting for more people bears more of them before switching it off
        // becomes the first suggestion.
        for (int p = 0; p < m_service->GetStaffCount(); ++p) {
            const int staff = m_service->GetStaffId(p);
            if (staff > 0 && (clone->GetAllStaffs() || clone->GetStaffTarget(staff) != 0))
                ++people;
        }
    }
    setText(IDC_ADVICE, adviceText(counts.cleanDays, counts.violations, clone->GetLevel(), people));
}

} // namespace jelvan

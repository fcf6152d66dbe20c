/*
 * Edits a condition that pairs items of one group set, and reports what the roster says about such
 * pairs. pairTables walks the period day by day into one table per group set, and pairText turns
 * the entries of a chosen value into text. The dialog fills its controls from the item, brings the
 * lists to one group set as the user changes them, and reads the controls back in applyFields. The
 * analysis buttons and the advice work on the setting as shown on screen, through shownSetting;
 * advice is worked out only after validate has raised no balloon.
 */
#include "plugins/conditions/common/GroupPairDialog.h"

#include "core/interfaces/CoDutyListProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoGroupListProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoGroup.h"
#include "platform/controls/Button.h"
#include "platform/dialogs/Dialog.h"
#include "plugins/conditions/common/GroupPairItem.h"

#include <algorithm>

namespace cond {

using namespace plat;

namespace {

std::vector<std::int32_t> listItems(HWND list)
{
    std::vector<std::int32_t> items;
    const int count = int(SendMessage(list, GLBM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        items.push_back(std::int32_t(SendMessage(list, GLBM_GETITEM, WPARAM(i), 0)));
    return items;
}

// Gives each item of the set an index, then makes one pass over the days that records who worked
// together and which items had no holder, and fills the table at the end. Both relations are
// recorded symmetrically, so m[i][j] always equals m[j][i].
PairTable tableOf(CoScheduleInterface* service, const CoGroupSet& set,
                  const std::vector<std::int32_t>& duties, bool gaps)
{
    PairTable table;
    table.setId = set.GetID();
    const int n = set.GetCount();
    std::vector<int> ids;
    for (int k = 0; k < n; ++k) {
        const auto* item = static_cast<const CoGroupItem*>(set.GetItem(k));
        // A null item still takes a place, with id 0 and an empty name, so that indexes into ids,
        // names and m stay the same as in the set.
        ids.push_back(item ? item->GetID() : 0);
        table.names.push_back(item ? item->GetFullName() : QString());
    }
    table.m.assign(std::size_t(n), std::vector<int>(std::size_t(n), 0));
    const auto indexOf = [&](int id) {
        // Id 0 must not be searched for: it would match the place kept for a null item.
        if (id == 0)
            return -1;
        const auto at = std::find(ids.begin(), ids.end(), id);
        return at == ids.end() ? -1 : int(at - ids.begin());
    };
    const int first = service->GetPeriodInfo(SPQ_FIRST), last = service->GetPeriodInfo(SPQ_LAST);
    const int positions = service->GetStaffCount();
    std::vector<std::vector<bool>> together(std::size_t(n), std::vector<bool>(std::size_t(n), false));
    bool someGap = false;
    std::vector<bool> gapOf(std::size_t(n), false);
    for (int day = first; first >= 0 && day <= last; ++day) {
        const PackedDate date = service->GetDayDate(day);
        struct Held
        {
            int staff, index;
            bool listed;
        };
        std::vector<Held> held;
        std::vector<bool> present(std::size_t(n), false);
        for (int p = 0; p < positions; ++p) {
            const int staff = service->GetStaffId(p);
            if (staff == 0)
                continue;
            // The item is looked up for this very day, so someone who changes group within the
            // period counts under the old item before the change and under the new one after it.
            const int index = indexOf(service->GetStaffGroupItem(staff, table.setId, date));
            const bool listed =
                std::find(duties.begin(), duties.end(), service->GetCellDuty(day, p)) != duties.end();
            // Holding the item is enough here, whatever the duty: a gap means that nobody held it
            // that day, not that its holders were off.
            if (index >= 0)
                present[std::size_t(index)] = true;
            held.push_back({staff, index, listed});
        }
        for (int k = 0; k < n; ++k)
            if (!present[std::size_t(k)]) {
                gapOf[std::size_t(k)] = true;
                someGap = true;
            }
        // Every ordered pair is visited, so both [a][b] and [b][a] get set. The staff test keeps a
        // person from pairing with himself; a diagonal entry therefore needs two people holding
        // the same item on listed duties that day.
        for (const Held& a : held)
            for (const Held& b : held)
                if (a.listed && b.listed && a.index >= 0 && b.index >= 0 && a.staff != b.staff)
                    together[std::size_t(a.index)][std::size_t(b.index)] = true;
    }
    for (std::size_t i = 0; i < std::size_t(n); ++i)
        for (std::size_t j = 0; j < std::size_t(n); ++j) {
            if (together[i][j])
                table.m[i][j] = 1;
            else if (gaps && someGap && (gapOf[i] || gapOf[j]))
                table.m[i][j] = 3;
        }
    return table;
}

} // namespace

std::vector<PairTable> pairTables(CoScheduleInterface* service, bool common,
                                  const std::vector<std::int32_t>& duties, bool gaps)
{
    std::vector<PairTable> tables;
    CoGroupSets* sets = nullptr;
    if (!service || !service->GetGroups(&sets, common ? 1 : 0) || !sets)
        return tables;
    for (int s = 0; s < sets->GetCount(); ++s)
        if (const auto* set = static_cast<const CoGroupSet*>(sets->GetItem(s)))
            tables.push_back(tableOf(service, *set, duties, gaps));
    return tables;
}

QString pairText(const QString& heading, const std::vector<PairTable>& tables, int shown,
                 const QString& separator)
{
    QString text = heading;
    // Taken by value, since the loops below overwrite entries with -1.
    for (PairTable table : tables) {
        const std::size_t n = table.names.size();
        // A pair of different items is written once, the earlier item first.
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = i + 1; j < n; ++j)
                if (table.m[i][j] == shown && table.m[j][i] == shown)
                    table.m[i][j] = -1;
        QStringList entries;
        // Reads m[j][i], the half left by the marking above. With two items and m[0][1] = m[1][0]
        // = shown, m[0][1] became -1, so only i = 0, j = 1 gives an entry, the first name before
        // the second. The diagonal is untouched: an item can be listed with itself.
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j)
                if (table.m[j][i] == shown)
                    entries << table.names[i] + separator + table.names[j];
        if (!entries.isEmpty())
            text += entries.join(QStringLiteral("、")) + QStringLiteral("\r\n");
    }
    return text;
}

GroupPairDialog::GroupPairDialog(const DialogTemplate& dialogTemplate, GroupPairItem& copy, int kind,
                                 bool readOnly, Layout layout)
    : ItemEditDialog(dialogTemplate, copy, kind, readOnly), m_pair(copy), m_layout(layout)
{
    setInfoId(IDC_PAIRINFO);
}

void GroupPairDialog::initDialog()
{
    initCommon();
    // While this guard lives, notify does not mark the item as modified for changes that come from
    // filling the lists.
    const Loading loading(*this);
    for (const auto& [list, items] :
         {std::pair{IDC_LIST1, m_pair.GetGroupList1()}, {IDC_LIST2, m_pair.GetGroupList2()}}) {
        SendDlgItemMessage(m_dlg, list, GLBM_SETGROUPSET, WPARAM(m_pair.GetGroupSet()), 0);
        for (const std::int32_t id : items)
            SendDlgItemMessage(m_dlg, list, GLBM_ADDITEM, WPARAM(id), 0);
    }
    SendDlgItemMessage(m_dlg, IDC_DUTY, DLM_RESETLIST, 0, 0);
    for (const std::int32_t duty : m_pair.GetDuties())
        SendDlgItemMessage(m_dlg, IDC_DUTY, DLM_ADDDUTY, WPARAM(duty), 0);
    SendDlgItemMessage(m_dlg, IDC_STAFFGRID, GRM_SCROLLTOCOLUMNID, WPARAM(m_pair.GetGroupSet()), 0);
}

bool GroupPairDialog::command(int id, int code)
{
    if (code == BN_CLICKED && (id == m_layout.commonId || id == m_layout.wardId)) {
        // The duties on screen, for an item being made as for one being changed.
        const CoItemPtr<GroupPairItem> shown = shownSetting<GroupPairItem>();
        if (!shown)
            return true;
        clearBalloon();
        // Without a duty no pair works together and every pair never does: neither says anything.
        if (shown->GetDuties().empty())
            addBalloon(IDC_DUTY, kNotChosen);
        else
            addBalloon(id, analysis(id == m_layout.commonId, shown->GetDuties()));
        showBalloon();
        return true;
    }
    if (id == IDC_ADVISE) {
        if (code == BN_CLICKED)
            advise();
        return true;
    }
    return ItemEditDialog::command(id, code);
}

bool GroupPairDialog::notify(int id, NMHDR* header)
{
    if (id == IDC_LIST1 || id == IDC_LIST2) {
        if (header->code == GLBN_SETCHANGED || (m_layout.syncOnItems && header->code == GLBN_ITEMSCHANGED))
            keepOnOneSet(id);
        // Both reports change what the item lists.
        if ((header->code == GLBN_SETCHANGED || header->code == GLBN_ITEMSCHANGED) && !loading())
            m_copy.SetModified(1);
        return false;
    }
    return ItemEditDialog::notify(id, header);
}

// Brings the other list and the staff grid to the set of the list that reported. If list 1 moves
// to 5 while list 2 is on 3, list 2 is sent 5; should it report that in turn, the sets already
// match and the call ends, so the two cannot chase each other. A list with no set (0) leaves the
// other alone.
void GroupPairDialog::keepOnOneSet(int from)
{
    const int other = from == IDC_LIST1 ? IDC_LIST2 : IDC_LIST1;
    const int set = int(SendDlgItemMessage(m_dlg, from, GLBM_GETGROUPSET, 0, 0));
    if (set == 0 || SendDlgItemMessage(m_dlg, other, GLBM_GETGROUPSET, 0, 0) == set)
        return;
    SendDlgItemMessage(m_dlg, other, GLBM_SETGROUPSET, WPARAM(set), 0);
    SendDlgItemMessage(m_dlg, IDC_STAFFGRID, GRM_SCROLLTOCOLUMNID, WPARAM(set), 0);
}

// Runs every check instead of stopping at the first, so several balloons can be added in one go. A
// missing set is reported in place of missing items, so each list gets at most one balloon, and
// the sets are compared only when both are chosen.
void GroupPairDialog::validate()
{
    const QString noItem = QStringLiteral("項目を選択して下さい。");
    if (SendDlgItemMessage(m_dlg, IDC_DUTY, DLM_GETCOUNT, 0, 0) <= 0)
        addBalloon(IDC_DUTY, kNotChosen);
    const int set1 = int(SendDlgItemMessage(m_dlg, IDC_LIST1, GLBM_GETGROUPSET, 0, 0));
    const int set2 = int(SendDlgItemMessage(m_dlg, IDC_LIST2, GLBM_GETGROUPSET, 0, 0));
    if (set1 == 0)
        addBalloon(IDC_LIST1, kNotChosen);
    if (set2 == 0)
        addBalloon(IDC_LIST2, kNotChosen);
    if (set1 != 0 && SendDlgItemMessage(m_dlg, IDC_LIST1, GLBM_GETITEMCOUNT, 0, 0) <= 0)
        addBalloon(IDC_LIST1, noItem);
    if (set2 != 0 && SendDlgItemMessage(m_dlg, IDC_LIST2, GLBM_GETITEMCOUNT, 0, 0) <= 0)
        addBalloon(IDC_LIST2, noItem);
    if (set1 != 0 && set2 != 0 && set1 != set2)
        addBalloon(m_layout.labelId, QStringLiteral("組み合わせるグループは同じに設定して下さい。"));
}

void GroupPairDialog::applyFields(CoConditionItem& target)
{
    auto& into = static_cast<GroupPairItem&>(target);
    into.SetGroupSet(int(SendDlgItemMessage(m_dlg, IDC_LIST1, GLBM_GETGROUPSET, 0, 0)));
    into.SetGroupLists(listItems(item(IDC_LIST1)), listItems(item(IDC_LIST2)));
    into.SetDuties(stripDuties(IDC_DUTY));
    applyOwn(into);
}

// Picks the text from the counts, then the level, then the people. At level 0 with 4 people, 5
// findings give the stronger text with the note and 4 give the milder one, since the number must
// be exceeded. At another level the people and the note play no part.
QString GroupPairDialog::adviceText(int findings, int clean, int level, int people, const QString& note)
{
    if (findings == 0 && clean == 0)
        return QStringLiteral("この設定は不要ではないでしょうか？\r\n"
                              "お勧めの設定１：「使用する」のチェックをはずす\r\n"
                              "お勧めの設定２：このアイテムを削除する\r\n");
    if (findings == 0)
        return QStringLiteral("この設定は適しています\r\n\r\n\r\n");
    const QString count = QStringLiteral("禁止された組み合わせは%1ヵ所でした。\r\n").arg(findings);
    if (level != 0)
        return count + QStringLiteral("この設定が必要か検討する必要があります\r\n");
    if (findings > people)
        return count + QStringLiteral("この設定が本当に必要か十分に検討する必要があります。また、") + note +
               QStringLiteral("お勧めの設定１：「使用する」のチェックをはずす\r\n"
                              "お勧めの設定２：この条件を削除する\r\n"
                              "お勧めの設定３：条件レベルを「絶対！」以外で使用する\r\n");
    return count + QStringLiteral("お勧めの設定１：条件レベルを「絶対！」以外で使用する\r\n"
                                  "お勧めの設定２：「使用する」のチェックをはずす\r\n"
                                  "お勧めの設定３：この条件を削除する\r\n");
}

void GroupPairDialog::advise()
{
    clearBalloon();
    validate();
    if (showBalloon())
        return;
    const CoItemPtr<GroupPairItem> clone = shownSetting<GroupPairItem>();
    // An item switched off gets no advice, and the advice text on screen stays as it was.
    if (!clone || !clone->GetIsUse())
        return;
    const auto [findings, clean] = adviceCounts(*clone);
    int people = 0;
    if (m_service) {
        for (int p = 0; p < m_service->GetStaffCount(); ++p) {
            const int staff = m_service->GetStaffId(p);
            if (clone->GetAllStaffs() || (staff != 0 && clone->GetStaffTarget(staff) != 0))
                ++people;
        }
    }
    setText(m_layout.adviceId, adviceText(findings, clean, clone->GetLevel(), people, adviceNote()));
}

} // namespace cond

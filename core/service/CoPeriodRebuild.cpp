// The rebuild of a period from the master data: roster rows and their membership, the current
// staff order, and one day information per day with its holiday marks.
#include "core/model/CoDateInfo.h"
#include "core/model/CoHoliday.h"
#include "core/model/CoRoster.h"
#include "core/model/CoStaff.h"
#include "core/model/CoStaffOrder.h"
#include "core/model/CoStaffView.h"
#include "core/service/CoPeriodData.h"

namespace {

// The new row's index is the old row count, so the count is read before SetStaffNum raises it:
// with 5 rows, the count becomes 6 and the ID goes to row 5.
void appendRow(CoRoster& roster, DWORD staffId)
{
    const int row = roster.GetStaffNum();
    roster.SetStaffNum(row + 1);
    roster.SetRowStaff(row, staffId);
}

// The first rule in list order that is in use and covers the date decides the colour, text and
// kind, and later rules are not looked at.
void markHoliday(CoDateInfo& info, const CoHolidays& holidays, PackedDate date)
{
    for (int h = 0; h < holidays.GetCount(); ++h) {
        const auto* holiday = static_cast<const CoHoliday*>(holidays.GetItem(h));
        if (!holiday->GetIsUse())
            continue;
        const BOOL isTrue = holiday->MatchesDate(date) ? 1 : 0;
        // Written before IsHoliday is asked, so a rule that does not apply can leave its value
        // here until the next rule in use or the reset after the loop overwrites it.
        info.SetTrue(isTrue);
        if (!holiday->IsHoliday(date))
            continue;
        info.SetColor(holiday->GetColor());
        if (isTrue)
            info.SetInfo(holiday->GetName());
        else
            info.SetInfo(holiday->GetKind() == 0 ? QStringLiteral("振替休日") : QStringLiteral("日曜振替"));
        info.SetKind(holiday->GetKind());
        return;
    }
    // No rule applies: the values of a new day information.
    info.SetTrue(0);
}

} // namespace

// Works in place on what was read before: roster rows are added but not removed, and days already
// present keep their marks. Returns 1 on every path.
BOOL CoPeriodData::Rebuild(CoStaffs* staffs, CoHolidays* holidays, BOOL linked, CoPeriodData* current)
{
    CoRoster& roster = *m_roster;
    roster.SetSection(DWORD(m_sectionId));
    roster.SetBeginDate(m_first.Pack());
    roster.SetIsHeader(0);
    // Columns only grow here. A roster with 31 columns in a period of 28 days keeps all 31, and
    // SetRange still gets 28.
    if (roster.GetDateNum() < m_dayCount)
        roster.SetDateNum(m_dayCount);
    roster.SetRange(m_dayCount);

    if (linked && staffs) {
        CoItemPtr<CoStaffView> view(
            new CoStaffView(staffs, m_sectionId, m_first.Pack(), m_staffWindowEnd.Pack()));
        for (int i = 0; i < view->GetCount(); ++i) {
            const DWORD id = DWORD(view->GetItem(i)->GetID());
            if (roster.RowOfStaff(id) < 0)
                appendRow(roster, id);
        }
        for (int row = 0; row < roster.GetStaffNum(); ++row) {
            const DWORD id = roster.GetRowStaff(row);
            const auto* staff = id ? static_cast<const CoStaff*>(staffs->GetByID(int(id))) : nullptr;
            const int target = id ? roster.RowOfStaff(id) : row;
            CoDate day = m_first;
            for (int column = 0; column < m_dayCount; ++column, day.Increment()) {
                // A row with no ID, or with an ID the master data does not know, gets 0 on each
                // day. For a period from the 1st and a member who joins on the 10th, columns 0 to
                // 8 get 1.
                const int nonMember = staff && !staff->IsInSectionOn(m_sectionId, day.Pack()) ? 1 : 0;
                roster.SetNonMember(target, column, nonMember);
            }
        }
        // Only the current period has its staff order matched to the view: missing members are
        // added first, then entries whose staff are not in the view go. Entries with ID 0 stay.
        if (m_periodIndex == 1) {
            for (int i = 0; i < view->GetCount(); ++i) {
                const DWORD id = DWORD(view->GetItem(i)->GetID());
                CoItem* added = nullptr;
                if (!FindStaffOrder(m_staffOrders.get(), id) && m_staffOrders->AddNew(&added))
                    static_cast<CoStaffOrder*>(added)->SetStaff(id);
            }
            for (int i = m_staffOrders->GetCount() - 1; i >= 0; --i) {
                const DWORD id = static_cast<CoStaffOrder*>(m_staffOrders->GetItem(i))->GetStaff();
                if (id != 0 && view->IndexOfID(int(id)) < 0)
                    m_staffOrders->Remove(i);
            }
        }
    } else if (!linked && m_periodIndex == 2 && current) {
        // Without the link, the next period takes its missing rows from the current period's staff
        // order, and no membership marks are set.
        const CoStaffOrders& orders = *current->GetStaffOrders();
        for (int i = 0; i < orders.GetCount(); ++i) {
            const DWORD id = static_cast<const CoStaffOrder*>(orders.GetItem(i))->GetStaff();
            if (roster.RowOfStaff(id) < 0)
                appendRow(roster, id);
        }
    }

    // A different count drops the whole set, so the loop below makes each day anew, marks
    // included.
    if (m_dateInfos->GetCount() != m_dayCount)
        m_dateInfos.reset(new CoDateInfos(m_owner));
    CoDate day = m_first;
    for (int i = 0; i < m_dayCount; ++i, day.Increment()) {
        const PackedDate date = day.Pack();
        // The packed date is the ID. A day found here only gets its order number again, so a
        // changed holiday list does not reach it.
        auto* info = static_cast<CoDateInfo*>(m_dateInfos->GetByID(int(date)));
        if (!info) {
            CoItem* added = nullptr;
            if (!m_dateInfos->AddNew(&added))
                continue;
            info = static_cast<CoDateInfo*>(added);
            info->SetID(int(date));
            info->SetDate(date);
            if (holidays)
                markHoliday(*info, *holidays, date);
        }
        info->SetOrder(i + 1);
    }
    // An equal count can still hold other dates: 31 entries of January in a period of March grow
    // to 62 above, and the January ones go here. Going backwards keeps the indexes still to be
    // visited valid.
    for (int i = m_dateInfos->GetCount() - 1; i >= 0; --i) {
        const CoDate date = CoDate::FromPacked(PackedDate(m_dateInfos->GetItem(i)->GetID()));
        if (date.IsBefore(m_first) || date.IsAfter(m_last))
            m_dateInfos->Remove(i);
    }
    m_dateInfos->SortByOrder();
    return 1;
}

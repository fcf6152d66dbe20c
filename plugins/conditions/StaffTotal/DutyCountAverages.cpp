// The averaging policy of the duty count per staff member: limits derived from the head-count
// conditions of the same duties ("vertical totals").
#include "plugins/conditions/StaffTotal/DutyCountItem.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoConditionSet.h"
#include "platform/system/Beep.h"
#include "plugins/conditions/common/DayLimitItem.h"

#include <QStringList>

#include <algorithm>

namespace {

using Totals = std::vector<const DayLimitItem*>;

// Sums of a list's day limits; invalid once some day of some item has none.
struct ListSums
{
    // Limits not set count as 0 in the sums, so a sum may be used only while its flag holds.
    long long min = 0, max = 0;
    bool minValid = true, maxValid = true;
};

} // namespace

// Finds head-count items that match this item's duties, sums their day limits over the period and
// shares the sums among the averaged people. With a window it reports the outcome in messages;
// with a null window it works silently.
void DutyCountItem::ComputeAverages(plat::HWND window)
{
    // Averaged limits go back to -1, meaning none, since the strictest-wins step below only ever
    // tightens and would otherwise hold on to numbers of an earlier run. This happens even without
    // an owner.
    if (m_allStaffs) {
        if (m_all.Kind == SCK_AVERAGE)
            m_all.Min = m_all.Max = -1;
    } else {
        for (StaffCountRecord& r : m_records) {
            if (r.Kind == SCK_AVERAGE)
                r.Min = r.Max = -1;
        }
    }
    m_isTemplate = 0;
    if (!m_owner)
        return;
    const int first = m_owner->GetPeriodInfo(SPQ_FIRST);
    const int last = m_owner->GetPeriodInfo(SPQ_LAST);
    std::vector<int> staffIds;
    for (int p = 0; p < m_owner->GetStaffCount(); ++p) {
        if (const int id = m_owner->GetStaffId(p))
            staffIds.push_back(id);
    }

    // The head-count items that may give totals: in use, as strict as this item or stricter.
    Totals candidates;
    const CoCollection* set = GetParent();
    const CoCollection* collection = set ? set->GetParent() : nullptr;
    for (int s = 0; collection && s < collection->GetCount(); ++s) {
        auto* sibling = static_cast<CoConditionSet*>(collection->GetItem(s));
        if (!sibling || !sibling->HasDayRanges())
            continue;
        // Without a window the siblings' templates are applied first, so that the day limits read
        // below are those for this period; with one they are read as they stand.
        if (!window)
            sibling->ApplyTemplate(m_owner->GetPeriodInfo(SPQ_BEGIN));
        for (int k = 0; k < sibling->GetCount(); ++k) {
            const auto* item = static_cast<const DayLimitItem*>(sibling->GetItem(k));
            if (item && item->GetIsUse() && item->GetLevel() <= m_level)
                candidates.push_back(item);
        }
    }
    const auto covers = [](const DayLimitItem* item, int duty) {
        for (int k = 0; k < item->GetDutyCount(); ++k) {
            if (item->GetDuty(k) == duty)
                return true;
        }
        return false;
    };
    const bool anyHalf =
        m_halfCount && std::any_of(m_duty.begin(), m_duty.end(), [&](int duty) { return halfDuty(duty); });

    std::vector<Totals> lists;
    // One item for all the duties has a single total that cannot be split by duty, so it serves
    // only when no listed duty counts half, or when there is just one duty and the whole total is
    // halved.
    if (m_duty.size() == 1 || !anyHalf) {
        for (const DayLimitItem* item : candidates) {
            if (item->GetDutyCount() == int(m_duty.size()) &&
                std::all_of(m_duty.begin(), m_duty.end(), [&](int duty) { return covers(item, duty); }))
                lists.push_back({item});
        }
    }
    if (m_duty.size() > 1) {
        // One item per listed duty, each covering the same staff as the first.
        Totals list;
        // The people covered are later taken from the first item alone, so the others have to
        // agree with it on everybody.
        const auto sameStaff = [&](const DayLimitItem* a, const DayLimitItem* b) {
            return std::all_of(staffIds.begin(), staffIds.end(),
                               [&](int id) { return a->GetStaffTarget(id) == b->GetStaffTarget(id); });
        };
        // Tries the candidates in rising order and takes each back after use, so a combination is
        // found once. Duties 5 and 7 with candidates for 5, 7 and 5 give two lists: first with
        // second, and second with third.
        const std::function<void(std::size_t)> extend = [&](std::size_t from) {
            if (list.size() == m_duty.size()) {
                lists.push_back(list);
                return;
            }
            for (std::size_t k = from; k < candidates.size(); ++k) {
                const DayLimitItem* item = candidates[k];
                if (item->GetDutyCount() != 1 ||
                    std::find(m_duty.begin(), m_duty.end(), item->GetDuty(0)) == m_duty.end() ||
                    std::any_of(list.begin(), list.end(),
                                [&](auto* in) { return in->GetDuty(0) == item->GetDuty(0); }) ||
                    (!list.empty() && !sameStaff(list.front(), item)))
                    continue;
                list.push_back(item);
                extend(k + 1);
                list.pop_back();
            }
        };
        extend(0);
    }

    bool applied = false;
    // Why the lists found did not apply, for the message that says what to do.
    bool dayWithoutLimits = false, nobodyAveraged = false;
    for (const Totals& list : lists) {
        ListSums sums;
        for (const DayLimitItem* item : list) {
            ListSums own;
            for (int d = first; first >= 0 && d <= last; ++d) {
                const int min = item->GetDayMin(d), max = item->GetDayMax(d);
                // One day without a limit spoils that side for the whole period, but the other
                // side can still be used.
                own.minValid = own.minValid && min >= 0;
                own.maxValid = own.maxValid && max >= 0;
                own.min += std::max(min, 0);
                own.max += std::max(max, 0);
            }
            // Testing the first duty is enough: when a half duty is listed, only items of one duty
            // get this far. Halves are rounded outwards, so 7 becomes 3 as minimum and 4 as
            // maximum.
            if (anyHalf && item->GetDutyCount() > 0 && halfDuty(item->GetDuty(0))) {
                own.min /= 2;
                own.max = (own.max + 1) / 2;
            }
            sums.min += own.min;
            sums.max += own.max;
            sums.minValid = sums.minValid && own.minValid;
            sums.maxValid = sums.maxValid && own.maxValid;
        }
        if (!sums.minValid && !sums.maxValid) {
            dayWithoutLimits = true;
            continue;
        }
        const DayLimitItem* lead = list.front();
        long long n = 0;
        bool someoneLeftOut = false;
        std::vector<int> covered;
        for (const int id : staffIds) {
            if (lead->GetStaffTarget(id) != TargetIncluded) {
                someoneLeftOut = true;
                continue;
            }
            covered.push_back(id);
            const StaffCountRecord* record = applying(id, true);
            if (record->Kind == SCK_AVERAGE) {
                ++n;
                continue;
            }
            // People with limits of their own take their share off the totals.
            if (record->Max != -1)
                sums.min -= record->Max;
            // The sides cross: the averaged people must still reach the minimum when this person
            // works the most, and may fill the maximum only beside this person's least. Totals of
            // 60 to 70 with one person at 8 to 10 leave 50 to 62.
            if (record->Min != -1)
                sums.max -= record->Min;
        }
        // Also keeps the divisions below from dividing by zero.
        if (n == 0) {
            nobodyAveraged = true;
            continue;
        }
        // The totals say nothing about people left out, so one limit for everybody no longer fits.
        // The switch comes before the loop below asks applying() for the records to write.
        if (someoneLeftOut && m_allStaffs)
            m_allStaffs = 0;
        // The minimum is rounded down and the maximum up, so the whole numbers never narrow the
        // range: 50 to 62 among 4 people gives 12 to 16. Sums driven below zero by individual
        // limits end at 0.
        const int averageMin = int(std::max(0LL, sums.min / n));
        const int averageMax = int(std::max(0LL, sums.max >= 0 ? (sums.max + n - 1) / n : sums.max / n));
        for (const int id : covered) {
            StaffCountRecord* record = applying(id, true);
            if (record->Kind != SCK_AVERAGE)
                continue;
            SetModified(1);
            // Across several lists the strictest values win.
            if (sums.minValid && (record->Min == -1 || record->Min < averageMin))
                record->Min = averageMin;
            // Lists giving 12 to 16 and 13 to 18 end in 13 to 16. A side without valid totals is
            // left as it is.
            if (sums.maxValid && (record->Max == -1 || record->Max > averageMax))
                record->Max = averageMax;
        }
        applied = true;
        if (window) {
            QStringList names;
            for (const DayLimitItem* item : list) {
                QString name = m_owner->FormatMarkup(item->GetName(), 0);
                if (!item->GetSubName().isEmpty())
                    name += QStringLiteral("（") + item->GetSubName() + QStringLiteral("）");
                names << name;
            }
            m_owner->ShowMessage(window,
                                 names.join(QStringLiteral("と\n")) + QStringLiteral("から計算しました"),
                                 plat::MB_ICONASTERISK);
        }
    }
    // Shown only when no list at all could be used; both reasons are added when different lists
    // failed for different ones.
    if (!applied && window) {
        QString text = lists.empty() ? QStringLiteral("対応する縦計がありませんでした")
                                     : QStringLiteral("対応する縦計はありましたが\n対象外でした");
        if (nobodyAveraged)
            text += QStringLiteral("\n\n縦計の対象のスタッフに「平均化する」のスタッフがいません。"
                                   "\n平均化するスタッフを選んで「平均化する」にしてから取得して下さい。");
        if (dayWithoutLimits)
            text += QStringLiteral("\n\n縦計の勤務人数に、下限も上限もない日があります。"
                                   "\n勤務人数の条件で期間の全ての日に人数を設定してから取得して下さい。");
        m_owner->ShowMessage(window, text, plat::MB_ICONASTERISK);
    }
}

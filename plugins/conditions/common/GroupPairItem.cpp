/*
 * Scores a condition on people of two item lists working the listed duties, one day column at a
 * time. Prepare turns the stored ids into flags by duty index, column and row, and must run before
 * either evaluation. Evaluate then judges each selected column of the period through the kind's
 * judgeColumn, while EvaluateChange judges again just the column of a changed cell. Both store the
 * result through keepColumn, which keeps the running total in step with the columns.
 */
#include "plugins/conditions/common/GroupPairItem.h"

#include "core/interfaces/CalcRecords.h"
#include "core/interfaces/CoEngine.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoArchive.h"
#include "core/model/CoCalendarDay.h"
#include "core/model/CoDateInfo.h"
#include "core/model/CoGroup.h"
#include "core/model/CoItemFields.h"

#include <QStringList>

#include <algorithm>

GroupPairItem::GroupPairItem(CoScheduleInterface* owner) : CoConditionItem(owner) {}

// Copies the stored setting only; the run tables are not taken over, so the copy needs its own
// Prepare.
void GroupPairItem::AssignPair(const GroupPairItem& source)
{
    m_list1 = source.m_list1;
    m_list2 = source.m_list2;
    m_groupSet = source.m_groupSet;
    m_duty = source.m_duty;
}

bool GroupPairItem::contains(const std::vector<std::int32_t>& list, int id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

void GroupPairItem::exchangeDuties(CoArchive* archive)
{
    coitem::exchangeIntList(archive, u"Duty", m_duty);
}

void GroupPairItem::exchangeGroupSet(CoArchive* archive)
{
    // Cleared before loading, so that the id of an earlier set cannot linger if the read below
    // stores nothing.
    if (archive->IsLoading())
        m_groupSet = 0;
    coitem::exchangeIntValue(archive, u"GroupSet", m_groupSet);
}

void GroupPairItem::exchangeLists(CoArchive* archive)
{
    coitem::exchangeIntList(archive, u"GroupList1", m_list1);
    coitem::exchangeIntList(archive, u"GroupList2", m_list2);
}

BOOL GroupPairItem::UsesGroupSet(int groupSetId) const
{
    return groupSetId == m_groupSet ? 1 : 0;
}

BOOL GroupPairItem::CheckGroups() const
{
    if (!m_owner)
        return 0;
    const CoGroupSet* set = nullptr;
    // The common sets are asked first; the ward's are searched only when these have no such id.
    for (const BOOL common : {1, 0}) {
        CoGroupSets* sets = nullptr;
        if (!set && m_owner->GetGroups(&sets, common) && sets)
            set = static_cast<const CoGroupSet*>(sets->GetByID(m_groupSet));
    }
    if (!set || m_groupSet == 0)
        return 0;
    for (const auto* list : {&m_list1, &m_list2}) {
        for (const std::int32_t id : *list) {
            if (!set->GetByID(id))
                return 0;
        }
    }
    return 1;
}

int GroupPairItem::GetDutyCount() const
{
    return int(m_duty.size());
}

int GroupPairItem::GetDuty(int index) const
{
    return index >= 0 && index < int(m_duty.size()) ? m_duty[std::size_t(index)] : 0;
}

BOOL GroupPairItem::SetDuties(const std::vector<std::int32_t>& duties)
{
    return coitem::setField(this, m_duty, duties);
}

BOOL GroupPairItem::SetGroupSet(int groupSetId)
{
    return coitem::setField(this, m_groupSet, std::int32_t(groupSetId));
}

BOOL GroupPairItem::SetGroupLists(const std::vector<std::int32_t>& list1, const std::vector<std::int32_t>& list2)
{
    coitem::setField(this, m_list1, list1);
    return coitem::setField(this, m_list2, list2);
}

QString GroupPairItem::pairName(const QString& connector, bool needsList2, const QString& ending) const
{
    const auto joined = [](const std::vector<std::int32_t>& ids, const char* tag) {
        QStringList pieces;
        for (const std::int32_t id : ids)
            pieces << QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag)).arg(id);
        return pieces.join(QStringLiteral("、"));
    };
    QString name = joined(m_duty, "Duty") + QStringLiteral("は、<GroupSet>%1</GroupSet>").arg(m_groupSet) +
                   joined(m_list1, "GroupItem");
    if (!m_list1.empty() && (!needsList2 || !m_list2.empty()))
        name += connector;
    return name + joined(m_list2, "GroupItem") + ending;
}

const CoCalendarDay* GroupPairItem::reportedDay(int day) const
{
    const CoCalendarDay* calendarDay = m_owner ? m_owner->GetDay(day) : nullptr;
    const CoDateInfo* info = calendarDay ? calendarDay->GetDateInfo() : nullptr;
    return info && info->MatchesWeekMask(m_weeks) ? calendarDay : nullptr;
}

bool GroupPairItem::listedDuty(int dutyId) const
{
    return contains(m_duty, dutyId);
}

int GroupPairItem::GetAxis() const
{
    return 0;
}

BOOL GroupPairItem::Prepare(CalcContext* ctx)
{
    // Flags go by the engine's duty index, because listed() is asked with an index and not an id.
    // A duty for which the engine gives no index in range is left out.
    m_dutyFlags.assign(std::size_t(ctx->DutyCount), 0);
    for (const std::int32_t id : m_duty) {
        const int index = m_engine ? m_engine->GetDutyIndex(id) : -1;
        if (index >= 0 && index < ctx->DutyCount)
            m_dutyFlags[std::size_t(index)] = 1;
    }
    m_columnExcluded.assign(std::size_t(ctx->ColumnCount), 0);
    for (int c = 0; c < ctx->ColumnCount; ++c) {
        // A day without day information matches no week rule.
        const CoDateInfo* info = m_owner ? m_owner->GetDayInfo(ctx->FirstDay + c) : nullptr;
        m_columnExcluded[std::size_t(c)] = info && info->MatchesWeekMask(m_weeks) ? 0 : 1;
    }
    const std::size_t rows = std::size_t(ctx->StaffCount);
    // Every row starts excluded and is let in only for a targeted person whose item is in one of
    // the lists.
    m_rowExcluded.assign(rows, 1);
    m_inList1.assign(rows, 0);
    m_inList2.assign(rows, 0);
    const int positions = m_owner ? m_owner->GetStaffCount() : 0;
    // position counts places in the staff order, r the calculation rows, which skip blank places:
    // staff ids 12, 0, 15 take rows 0 and 1. An untargeted person still uses up a row, so r must
    // advance for them as well.
    for (int position = 0, r = 0; position < positions && r < ctx->StaffCount; ++position) {
        const int id = m_owner->GetStaffId(position);
        if (id == 0)
            continue;
        if (GetStaffTarget(id) == TargetIncluded) {
            // The group at the current period's beginning.
            const int item = m_owner->GetStaffGroupItem(id, m_groupSet, 0);
            const bool one = item != 0 && contains(m_list1, item);
            const bool two = item != 0 && contains(m_list2, item);
            m_inList1[std::size_t(r)] = one;
            m_inList2[std::size_t(r)] = two;
            m_rowExcluded[std::size_t(r)] = !one && !two;
        }
        ++r;
    }
    return 1;
}

// Replaces the column's old value in the total instead of summing anew: with RawTotal 7 and a
// column going from 2 to 5, the total becomes 10. This holds only while ColumnState has the value
// last counted in. A hint keeps its penalties but scores 0.
void GroupPairItem::keepColumn(CalcWork* work, int c, int value) const
{
    const int old = work->ColumnState[c];
    work->ColumnState[c] = value;
    work->RawTotal += value - old;
    work->ColumnHit[c] = value > 0 ? 1 : 0;
    work->ColumnPenalty[c] = value;
    work->PenaltySum = work->RawTotal;
    work->Score = m_isHint ? 0 : work->RawTotal;
}

int GroupPairItem::Evaluate(CalcContext* ctx, CalcWork* work)
{
    for (int c = ctx->PeriodFirstColumn; c <= ctx->PeriodLastColumn; ++c) {
        if (m_columnExcluded[std::size_t(c)])
            continue;
        ctx->ChangedColumn = c;
        keepColumn(work, c, judgeColumn(ctx, work, c));
    }
    // Set once more for the case that no column was judged and keepColumn never ran.
    work->Score = m_isHint ? 0 : work->RawTotal;
    return 0;
}

int GroupPairItem::EvaluateChange(CalcContext* ctx, CalcWork* work)
{
    const int c = ctx->ChangedColumn;
    // Days outside the period are not part of the total a full evaluation gives.
    if (c < ctx->PeriodFirstColumn || c > ctx->PeriodLastColumn || m_columnExcluded[std::size_t(c)] ||
        m_rowExcluded[std::size_t(ctx->ChangedRow)])
        return CALC_UNCHANGED;
    // The family judges work on listed duties, so a change between two unlisted ones is taken to
    // leave the column as it is.
    if (!listed(ctx->OldDuty) && !listed(ctx->NewDuty))
        return CALC_UNCHANGED;
    keepColumn(work, c, judgeColumn(ctx, work, c));
    return CALC_CHANGED;
}

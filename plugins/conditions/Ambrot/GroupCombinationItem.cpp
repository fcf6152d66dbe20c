/*
 * Implements a rule on groups: whoever works a listed duty and belongs to one group list needs
 * somebody from the other list on a listed duty the same day. With a join of 0 only list 1 asks
 * for a partner, otherwise both lists do. Restrict rules out duties on days where no pair can
 * form, judgeColumn values one day of a roster being calculated, and report checks the open
 * schedule for warnings and counts. The first two rely on per-staff and per-column tables that
 * must be set up for the context beforehand; report asks the service for groups day by day.
 */
#include "plugins/conditions/Ambrot/GroupCombinationItem.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CalcHelpers.h"
#include "core/model/CoArchive.h"
#include "core/model/CoCalendarDay.h"
#include "core/model/CoItemFields.h"
#include "core/model/CoRosterCell.h"
#include "core/model/CoWarning.h"

#include "plugins/conditions/common/ConditionWarning.h"
#include "plugins/conditions/common/HeadcountReport.h"

GroupCombinationItem::GroupCombinationItem(CoScheduleInterface* owner) : CopiedItem(owner)
{
    m_name = QStringLiteral("新しいグループ組み合わせ");
}

void GroupCombinationItem::Assign(const GroupCombinationItem& source)
{
    AssignPair(source);
    m_join = source.m_join;
    CopyConditionFields(source);
}

BOOL GroupCombinationItem::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    exchangeDuties(archive);
    exchangeGroupSet(archive);
    // Loading starts from 0, so that no join from before can remain in an item that is loaded
    // again.
    if (archive->IsLoading())
        m_join = 0;
    coitem::exchangeIntValue(archive, u"Join", m_join);
    exchangeLists(archive);
    return CoConditionItem::Serialize(archive);
}

BOOL GroupCombinationItem::SetJoin(int join)
{
    return coitem::setField(this, m_join, std::int32_t(join));
}

void GroupCombinationItem::BuildName()
{
    // The connector shows the direction of the rule: one word for list 1 needing list 2, another
    // for both needing each other, and a dash for any other value.
    const QString connector = m_join == 0   ? QStringLiteral("には")
                              : m_join == 1 ? QStringLiteral("と")
                                            : QStringLiteral("-");
    SetName(pairName(connector, true, QStringLiteral("を組み合わせる")));
}

BOOL GroupCombinationItem::Restrict(CalcContext* ctx)
{
    // Duties are forbidden outright only for a condition of level 0 that is not a hint; for others
    // the table stays as it is.
    if (m_level != 0 || m_isHint)
        return 1;
    // Somebody in both lists cannot be his own partner.
    int need = 2;
    // One person in just one of the lists is enough to lower the need to 1. If the lists hold the
    // same staff and a single person can work, list2 is 1, below the need of 2, and the day is
    // ruled out; with differing lists that one may be the partner of somebody else.
    for (int r = 0; r < ctx->StaffCount; ++r) {
        if (m_inList1[std::size_t(r)] != m_inList2[std::size_t(r)])
            need = 1;
    }
    ForbiddenTable table(ctx);
    const int* flags = m_dutyFlags.data();
    const auto forbidList = [&](int c, const std::vector<int>& list) {
        for (int s = 0; s < ctx->StaffCount; ++s) {
            if (list[std::size_t(s)])
                table.ForbidListed(s, c, flags);
        }
    };
    for (int c = ctx->PeriodFirstColumn; c <= ctx->LastColumn; ++c) {
        if (m_columnExcluded[std::size_t(c)])
            continue;
        int list2 = 0, anyone = 0;
        for (int r = 0; r < ctx->StaffCount; ++r) {
            // Counts the staff who could still take a listed duty in this column, not those who
            // have one.
            if (m_rowExcluded[std::size_t(r)] || !table.Any(r, c, flags, 0, 1))
                continue;
            ++anyone;
            if (m_inList2[std::size_t(r)])
                ++list2;
        }
        // With too few possible partners in list 2, a listed duty for anybody in list 1 would
        // break the rule that day.
        if (list2 < need)
            forbidList(c, m_inList1);
        if (m_join != 0 && anyone < need)
            forbidList(c, m_inList2);
    }
    return 1;
}

int GroupCombinationItem::judgeColumn(const CalcContext* ctx, CalcWork* work, int c) const
{
    // The loop below only sets marks, so those of the column's former content have to go first.
    if (ctx->WantMarks)
        CalcMarks(ctx, work).ClearChangedColumn();
    const auto partnered = [&](int j, const std::vector<int>& list) {
        for (int k = 0; k < ctx->StaffCount; ++k) {
            // Nobody is his own partner, even when he is in both lists.
            if (k != j && !m_rowExcluded[std::size_t(k)] && list[std::size_t(k)] && listed(ctx->Roster[k][c]))
                return true;
        }
        return false;
    };
    for (int j = 0; j < ctx->StaffCount; ++j) {
        if (m_rowExcluded[std::size_t(j)] || !listed(ctx->Roster[j][c]))
            continue;
        const bool needs = m_inList1[std::size_t(j)] || (m_inList2[std::size_t(j)] && m_join != 0);
        // Somebody in both lists is checked against list 2.
        const std::vector<int>& side = m_inList1[std::size_t(j)] ? m_inList2 : m_inList1;
        // Marks everybody on a listed duty whom the scan reaches, with or without a partner.
        if (ctx->WantMarks)
            work->Marks[j][c] = 1;
        // A day's value is whether somebody lacks a partner; the scan stops at the first.
        if (needs && !partnered(j, side))
            return 1;
    }
    return 0;
}

// Goes through the period day by day and looks for a partner for each person whose group asks for
// one. Warnings go into the given item, while the counts are returned in any case; without an
// owner they are zero.
GroupCombinationItem::Counts GroupCombinationItem::report(CoWarningItem* into)
{
    Counts counts;
    if (!m_owner)
        return counts;
    const int first = m_owner->GetPeriodInfo(SPQ_FIRST);
    const int last = m_owner->GetPeriodInfo(SPQ_LAST);
    const int staff = m_owner->GetStaffCount();
    // A hint is reported at level 4, whatever level is set.
    const int level = m_isHint ? 4 : m_level;
    // A negative first column means there is nothing to go through.
    for (int d = first; first >= 0 && d <= last; ++d) {
        const CoCalendarDay* day = reportedDay(d);
        if (!day)
            continue;
        const PackedDate date = day->GetDate();
        // Groups are looked up for the day in question, so a person who changes group within the
        // period is judged by the group of each day.
        const auto groupOf = [&](int id) { return m_owner->GetStaffGroupItem(id, m_groupSet, date); };
        for (int j = 0; j < staff; ++j) {
            const int id = m_owner->GetStaffId(j);
            if (id == 0 || GetStaffTarget(id) != TargetIncluded || !listedDuty(m_owner->GetCellDuty(d, j)))
                continue;
            const int group = groupOf(id);
            if (group == 0)
                continue;
            // When both lists ask for a partner, list 2 is tried first, so a group in both lists
            // looks for its partner in list 1.
            const std::vector<std::int32_t>* side = nullptr;
            if (m_join != 0 && contains(m_list2, group))
                side = &m_list1;
            else if (contains(m_list1, group))
                side = &m_list2;
            if (!side)
                continue;
            // Counts everybody who needs a partner at first; the missing ones are taken off after
            // the loops.
            ++counts.partnered;
            bool found = false;
            for (int m = 0; m < staff && !found; ++m) {
                const int other = m_owner->GetStaffId(m);
                if (other == 0 || other == id || GetStaffTarget(other) != TargetIncluded)
                    continue;
                const int duty = m_owner->GetCellDuty(d, m);
                if (duty == 0) {
                    // An empty cell may still take a listed duty, but not on a day the person
                    // is not a member of the ward.
                    const CoRosterCell* cell = m_owner->GetCell(d, m);
                    if (!cell || cell->GetNonMember())
                        continue;
                } else if (!listedDuty(duty)) {
                    continue;
                }
                const int item = groupOf(other);
                // Group 0 stands for no group and must not match an entry of the list.
                found = item != 0 && contains(*side, item);
            }
            if (found)
                continue;
            ++counts.missing;
            // The text names the person by staff id inside a tag, not by name.
            const QString text =
                QStringLiteral("<Staff>%1</Staff>さんは組み合わせられていません（%2日）").arg(id).arg(day->GetDayText());
            // CountMissing comes through here with a null item, so add has to accept one.
            CoWarning* warning = conditionwarning::add(into, level, text, text, CoWarning::TypeCells);
            conditionwarning::addPosition(warning, j, d);
        }
    }
    // If 10 duties needed a partner and 3 found none, this leaves 7 partnered beside 3 missing.
    counts.partnered -= counts.missing;
    return counts;
}

GroupCombinationItem::Counts GroupCombinationItem::CountMissing()
{
    // Runs the same check as the warnings do, so the advice in the dialog and the reported
    // violations cannot drift apart.
    return report(nullptr);
}

int GroupCombinationItem::CountViolations(CoWarningSet* warnings)
{
    // The counts are dropped here; the helper gets only what report adds to the item it passes in.
    return HeadcountReport::countViolations(*this, warnings, [this](CoWarningItem* into) { report(into); });
}

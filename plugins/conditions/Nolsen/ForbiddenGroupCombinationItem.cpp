/*
 * Keeps people of two group lists from working listed duties on the same day, at three stages.
 * Restrict closes duties in the table of possible duties before a roster is built, judgeColumn
 * scores a single day while it is being calculated, and report reads the roster through the owner
 * for warnings and advice. The first two work on the per-row and per-column arrays inherited from
 * the base, which must be prepared beforehand; report looks up staff, groups and duties itself.
 */
#include "plugins/conditions/Nolsen/ForbiddenGroupCombinationItem.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CalcHelpers.h"
#include "core/model/CoCalendarDay.h"
#include "core/model/CoWarning.h"

#include "plugins/conditions/common/ConditionWarning.h"
#include "plugins/conditions/common/HeadcountReport.h"

ForbiddenGroupCombinationItem::ForbiddenGroupCombinationItem(CoScheduleInterface* owner) : CopiedItem(owner)
{
    m_name = QStringLiteral("新しい禁止グループ組合せ");
}

void ForbiddenGroupCombinationItem::Assign(const ForbiddenGroupCombinationItem& source)
{
    AssignPair(source);
    CopyConditionFields(source);
}

// The fields of the pair go through the archive first and the common condition fields last, whose
// result is returned. Without an archive nothing is exchanged and 0 is returned.
BOOL ForbiddenGroupCombinationItem::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    exchangeDuties(archive);
    exchangeGroupSet(archive);
    exchangeLists(archive);
    return CoConditionItem::Serialize(archive);
}

void ForbiddenGroupCombinationItem::BuildName()
{
    SetName(pairName(QStringLiteral("と"), false, QStringLiteral("を組み合わせない")));
}

BOOL ForbiddenGroupCombinationItem::Restrict(CalcContext* ctx)
{
    // Only a level 0 item that is not a hint may take duties away; at other levels a breach is
    // merely counted, so the table stays as it is.
    if (m_level != 0 || m_isHint)
        return 1;
    ForbiddenTable table(ctx);
    const int* flags = m_dutyFlags.data();
    for (int c = ctx->PeriodFirstColumn; c <= ctx->LastColumn; ++c) {
        if (m_columnExcluded[std::size_t(c)])
            continue;
        for (int j = 0; j < ctx->StaffCount; ++j) {
            if (m_rowExcluded[std::size_t(j)])
                continue;
            // Only somebody bound to a listed duty rules the partners out.
            if (!table.Any(j, c, flags, 0, 1) || table.Any(j, c, flags, 0, 0))
                continue;
            // The choice looks at list 1 alone, so a row in neither list would be treated as list
            // 2; such rows have to be excluded beforehand.
            const std::vector<int>& partners = m_inList1[std::size_t(j)] ? m_inList2 : m_inList1;
            for (int k = 0; k < ctx->StaffCount; ++k) {
                // Somebody in both lists is among their own partners here and must not lose the
                // duty they are bound to.
                if (k != j && !m_rowExcluded[std::size_t(k)] && partners[std::size_t(k)])
                    table.ForbidListed(k, c, flags);
            }
        }
    }
    return 1;
}

// Counts people, not pairs: one list-1 and one list-2 member on duty the same day give 2, as each
// finds the other. report counts the same day as one pair.
int ForbiddenGroupCombinationItem::judgeColumn(const CalcContext* ctx, CalcWork* work, int c) const
{
    // The loop below only sets marks, so those from the column's former state have to go first.
    if (ctx->WantMarks)
        CalcMarks(ctx, work).ClearChangedColumn();
    const auto onDuty = [&](int row, const std::vector<int>& list) {
        return !m_rowExcluded[std::size_t(row)] && list[std::size_t(row)] && listed(ctx->Roster[row][c]);
    };
    const auto partnered = [&](int j, const std::vector<int>& list) {
        for (int k = 0; k < ctx->StaffCount; ++k) {
            if (k != j && onDuty(k, list))
                return true;
        }
        return false;
    };
    int count = 0;
    for (int j = 0; j < ctx->StaffCount; ++j) {
        if (m_rowExcluded[std::size_t(j)] || !listed(ctx->Roster[j][c]))
            continue;
        // Somebody in both lists counts as a list-1 member.
        if (m_inList1[std::size_t(j)] ? partnered(j, m_inList2) : partnered(j, m_inList1))
            ++count;
        if (ctx->WantMarks)
            work->Marks[j][c] = 1;
    }
    return count;
}

ForbiddenGroupCombinationItem::Counts ForbiddenGroupCombinationItem::report(CoWarningItem* into)
{
    Counts counts;
    if (!m_owner)
        return counts;
    const int first = m_owner->GetPeriodInfo(SPQ_FIRST);
    const int last = m_owner->GetPeriodInfo(SPQ_LAST);
    const int staff = m_owner->GetStaffCount();
    // A hint is reported at level 4 whatever its own level says.
    const int level = m_isHint ? 4 : m_level;
    for (int d = first; first >= 0 && d <= last; ++d) {
        const CoCalendarDay* day = reportedDay(d);
        if (!day)
            continue;
        const PackedDate date = day->GetDate();
        // Gives the staff ID if the person is targeted, has a listed duty that day and holds a
        // group item of the list, otherwise 0. The group is asked for by date, so a change of
        // group within the period is followed.
        const auto member = [&](int position, const std::vector<std::int32_t>& list) {
            const int id = m_owner->GetStaffId(position);
            if (id == 0 || GetStaffTarget(id) != TargetIncluded || !listedDuty(m_owner->GetCellDuty(d, position)))
                return 0;
            const int item = m_owner->GetStaffGroupItem(id, m_groupSet, date);
            return item != 0 && contains(list, item) ? id : 0;
        };
        // Positions already named as second person this day. If positions 0 and 1 are both in both
        // lists, 0 reports the pair with 1, and 1 is then skipped as a first person, so the pair
        // is not reported twice.
        std::vector<int> partners;
        for (int j = 0; j < staff; ++j) {
            const int first = member(j, m_list1);
            if (first == 0 || contains(partners, j))
                continue;
            ++counts.balance;
            for (int m = 0; m < staff; ++m) {
                const int second = member(m, m_list2);
                if (second == 0 || second == first)
                    continue;
                partners.push_back(m);
                ++counts.pairs;
                const QString text =
                    QStringLiteral("<Staff>%1</Staff>さんと<Staff>%2</Staff>さんを組み合わせることは出来ません(%3日)")
                        .arg(first)
                        .arg(second)
                        .arg(day->GetDayText());
                CoWarning* warning = conditionwarning::add(into, level, text, text, CoWarning::TypeCells);
                conditionwarning::addPosition(warning, j, d);
                conditionwarning::addPosition(warning, m, d);
            }
        }
    }
    // Until here balance holds the list-1 people on a listed duty, summed over the days. Three
    // such people and one pair leave 2.
    counts.balance -= counts.pairs;
    return counts;
}

ForbiddenGroupCombinationItem::Counts ForbiddenGroupCombinationItem::CountPairs()
{
    // Same walk as for the warnings, so the advice and the warning list rest on the same rules for
    // a pair.
    return report(nullptr);
}

int ForbiddenGroupCombinationItem::CountViolations(CoWarningSet* warnings)
{
    return HeadcountReport::countViolations(*this, warnings, [this](CoWarningItem* into) { report(into); });
}

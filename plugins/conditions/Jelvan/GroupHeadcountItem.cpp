/*
 * Holds a group head-count condition and tests it day by day, both inside the calculation and for
 * the warning report. The setters and Serialize fill the duties, group set, group items and
 * limits, where -1 means no limit. Prepare must come before the other calculation steps, because
 * it loads m_run with the duties, the excluded rows and the column limits that Restrict, Evaluate
 * and EvaluateChange work from. CountViolations and CountDays go through report() instead, which
 * counts from the owner's roster. Both paths ask selected() which days matter.
 */
#include "plugins/conditions/Jelvan/GroupHeadcountItem.h"

#include "core/interfaces/CoEngine.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoArchive.h"
#include "core/model/CoDateInfo.h"
#include "core/model/CoInstanceSet.h"
#include "core/model/CoItemFields.h"
#include "core/model/CoWarning.h"

#include "plugins/conditions/common/HeadcountReport.h"
#include <QStringList>

#include <algorithm>

namespace {

// Items of this class, told apart from other condition items without the type system.
CoInstanceSet& instances()
{
    // Never destroyed: items may still leave it while statics are torn down.
    static auto* set = new CoInstanceSet;
    return *set;
}

bool contains(const std::vector<std::int32_t>& list, int id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

} // namespace

GroupHeadcountItem::GroupHeadcountItem(CoScheduleInterface* owner) : DayLimitItem(owner)
{
    m_name = QStringLiteral("新しいグループ人数");
    m_capabilities = CapStaff | CapWeeks;
    // CopyFrom casts only objects found in this registry, so each constructed item must enter it
    // and leave it again in the destructor.
    instances().add(this);
}

GroupHeadcountItem::~GroupHeadcountItem()
{
    instances().remove(this);
}

// Copies the setting but not m_run, which belongs to a calculation and is filled by Prepare.
void GroupHeadcountItem::Assign(const GroupHeadcountItem& source)
{
    m_duty = source.m_duty;
    m_groupSet = source.m_groupSet;
    m_groupItems = source.m_groupItems;
    m_min = source.m_min;
    m_max = source.m_max;
    CopyConditionFields(source);
}

BOOL GroupHeadcountItem::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    auto* copy = new GroupHeadcountItem(m_owner);
    copy->Assign(*this);
    *out = copy;
    return 1;
}

BOOL GroupHeadcountItem::CopyFrom(const CoItem* source)
{
    if (!source || !instances().contains(source))
        return 0;
    Assign(*static_cast<const GroupHeadcountItem*>(source));
    return 1;
}

BOOL GroupHeadcountItem::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    coitem::exchangeIntList(archive, u"Duty", m_duty);
    std::int32_t one = 1;
    // Loading starts from no group set and no limits, so the item's previous values are not the
    // starting point for the exchange.
    if (archive->IsLoading()) {
        m_groupSet = 0;
        m_min = -1;
        m_max = -1;
    }
    archive->ExchangeInt(u"GroupSet", &m_groupSet, &one);
    coitem::exchangeIntList(archive, u"Groupitem", m_groupItems);
    archive->ExchangeInt(u"Min", &m_min, &one);
    archive->ExchangeInt(u"Max", &m_max, &one);
    return CoConditionItem::Serialize(archive);
}

int GroupHeadcountItem::GetStaffTarget(int staffId) const
{
    // Without an owner the group item is 0. With listed items 3 and 5, a person holding 4 is
    // excluded whatever the staff selection says.
    const int groupItem = m_owner ? m_owner->GetStaffGroupItem(staffId, m_groupSet, 0) : 0;
    if (!contains(m_groupItems, groupItem))
        return TargetExcluded;
    return CoConditionItem::GetStaffTarget(staffId);
}

BOOL GroupHeadcountItem::UsesGroupSet(int groupSetId) const
{
    return groupSetId == m_groupSet ? 1 : 0;
}

BOOL GroupHeadcountItem::CheckGroups() const
{
    // One unknown id fails the whole check, as does a missing owner once an item is listed. An
    // empty list passes.
    for (const std::int32_t id : m_groupItems) {
        if (!m_owner || !m_owner->FindGroupItem(m_groupSet, id))
            return 0;
    }
    return 1;
}

int GroupHeadcountItem::GetDutyCount() const
{
    return int(m_duty.size());
}

int GroupHeadcountItem::GetDuty(int index) const
{
    return index >= 0 && index < int(m_duty.size()) ? m_duty[std::size_t(index)] : 0;
}

BOOL GroupHeadcountItem::SetDuties(const std::vector<std::int32_t>& duties)
{
    return coitem::setField(this, m_duty, duties);
}

BOOL GroupHeadcountItem::SetGroupSet(int groupSetId)
{
    return coitem::setField(this, m_groupSet, std::int32_t(groupSetId));
}

BOOL GroupHeadcountItem::SetGroupItems(const std::vector<std::int32_t>& groupItems)
{
    return coitem::setField(this, m_groupItems, groupItems);
}

BOOL GroupHeadcountItem::SetLimits(int min, int max)
{
    coitem::setField(this, m_min, std::int32_t(min));
    return coitem::setField(this, m_max, std::int32_t(max));
}

bool GroupHeadcountItem::selected(int day) const
{
    // A day without an owner or without day information counts as not selected, so no limit
    // applies to it.
    const CoDateInfo* info = m_owner ? m_owner->GetDayInfo(day) : nullptr;
    return info && info->MatchesWeekMask(m_weeks);
}

int GroupHeadcountItem::GetDayMin(int day) const
{
    return selected(day) ? m_min : -1;
}

int GroupHeadcountItem::GetDayMax(int day) const
{
    return selected(day) ? m_max : -1;
}

// Writes duties, set and group items as ids inside tags, not as names. Only the limits become
// readable text.
void GroupHeadcountItem::BuildName()
{
    QStringList duties;
    for (const std::int32_t duty : m_duty)
        duties << QString::number(duty);
    QStringList groups;
    for (const std::int32_t item : m_groupItems)
        groups << QStringLiteral("<GroupItem>%1</GroupItem>").arg(item);
    QString count;
    // The test for 0 or more matters: two absent limits are both -1 and would otherwise count as
    // equal. Limits 2 and 2 give one number, 2 and -1 "or more", -1 and 3 "or fewer", 2 and 4 a
    // range, and -1 twice no text.
    if (m_min >= 0 && m_min == m_max)
        count = QStringLiteral(" %1人").arg(m_min);
    else if (m_min >= 0 && m_max < 0)
        count = QStringLiteral(" %1人以上").arg(m_min);
    else if (m_min < 0 && m_max >= 0)
        count = QStringLiteral(" %1人以下").arg(m_max);
    else if (m_min >= 0 && m_max >= 0)
        count = QStringLiteral(" %1人～ %2人").arg(m_min).arg(m_max);
    SetName(QStringLiteral("<Duty>") + duties.join(QLatin1Char(',')) +
            QStringLiteral("</Duty>は、<GroupSet>") + QString::number(m_groupSet) +
            QStringLiteral("</GroupSet>") + groups.join(QStringLiteral("、")) + QStringLiteral("から") +
            count + QStringLiteral("とする"));
}

void GroupHeadcountItem::BuildMemo()
{
    SetMemo(m_weeks != kEveryDay ? QStringLiteral("曜日の指定があります") : QString());
}

int GroupHeadcountItem::GetAxis() const
{
    return 0;
}

BOOL GroupHeadcountItem::Prepare(CalcContext* ctx)
{
    // The run must be started before rows are excluded and columns limited, since those calls add
    // to it.
    m_run.begin(ctx, m_engine, m_duty);
    if (m_owner && m_engine) {
        // Everybody the item does not target, also people of other group items, counts out.
        const int staff = m_owner->GetStaffCount();
        for (int position = 0; position < staff; ++position) {
            const int id = m_owner->GetStaffId(position);
            // Positions with id 0 hold nobody to exclude. The run works with the engine's row
            // index, which is looked up from the id rather than taken from the position.
            if (id != 0 && GetStaffTarget(id) != TargetIncluded)
                m_run.excludeRow(m_engine->GetStaffIndex(id));
        }
    }
    // Columns before the period's first get neither call. A column becomes a day by adding
    // FirstDay, so column 7 with a FirstDay of 100 asks about day 107.
    for (int c = ctx->PeriodFirstColumn; c < ctx->ColumnCount; ++c) {
        if (selected(ctx->FirstDay + c))
            m_run.limitColumn(c, m_min, m_max);
        else
            m_run.settleColumn(c);
    }
    return 1;
}

BOOL GroupHeadcountItem::Restrict(CalcContext* ctx)
{
    // Only a level 0 condition that is not a hint may restrict the calculation. The rest report
    // success here and take effect through evaluation.
    if (m_level != 0 || m_isHint)
        return 1;
    return m_run.restrict(ctx);
}

int GroupHeadcountItem::GetWorkSize(int rows, int columns, int) const
{
    return HeadcountRun::workBytes(rows, columns);
}

int GroupHeadcountItem::Evaluate(CalcContext* ctx, CalcWork* work)
{
    return m_run.evaluate(ctx, work, m_isHint != 0);
}

int GroupHeadcountItem::EvaluateChange(CalcContext* ctx, CalcWork* work)
{
    return m_run.evaluateChange(ctx, work, m_isHint != 0);
}

int GroupHeadcountItem::CountViolations(CoWarningSet* warnings)
{
    // The same report() serves the warnings and CountDays, which passes null, so both judge days
    // by one rule.
    return HeadcountReport::countViolations(*this, warnings, [this](CoWarningItem* into) { report(into); });
}

GroupHeadcountItem::Counts GroupHeadcountItem::CountDays()
{
    return report(nullptr);
}

GroupHeadcountItem::Counts GroupHeadcountItem::report(CoWarningItem* into)
{
    Counts counts;
    if (!m_owner)
        return counts;
    const int first = m_owner->GetPeriodInfo(SPQ_FIRST);
    const int last = m_owner->GetPeriodInfo(SPQ_LAST);
    // A hint is reported at level 4, whatever level the item itself carries.
    const int level = m_isHint ? 4 : m_level;
    const HeadcountReport report(m_owner, *this, m_duty);
    // A negative first day ends the loop at once, leaving both counts at 0.
    for (int day = first; first >= 0 && day <= last; ++day) {
        if (!selected(day))
            continue;
        const HeadcountReport::Day count = report.count(day);
        ++counts.cleanDays;
        // Open places count towards the minimum but not against the maximum. With a minimum of 3,
        // one listed and one open leave the day 1 short; with a maximum of 3, four listed are 1
        // too many.
        if (m_min >= 0 && count.listed + count.open < m_min) {
            ++counts.violations;
            report.warn(into, level, day,
                        QStringLiteral("%1人足りません").arg(m_min - count.open - count.listed));
        } else if (m_max >= 0 && count.listed > m_max) {
            ++counts.violations;
            report.warn(into, level, day, QStringLiteral("%1人多いです").arg(count.listed - m_max));
        }
    }
    // The loop counted every selected day, and a day adds at most one violation. Ten selected days
    // with three violations leave seven clean ones.
    counts.cleanDays -= counts.violations;
    return counts;
}

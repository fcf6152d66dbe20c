/*
 * Resolves once, at construction, which staff positions an item targets, then answers for one day
 * at a time how many of them are on a listed duty or still open. A caller obtains the item's
 * warning entry from addWarningItem, compares count with its limits and writes each broken day
 * through warn. The report keeps references to the item and the duty list, so both must outlive
 * it.
 */
#include "plugins/conditions/common/HeadcountReport.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoRosterCell.h"
#include "core/model/CoWarning.h"

#include <algorithm>

namespace {

} // namespace

// Without a service no position is noted, so count loops over nothing and never touches the null
// pointer.
HeadcountReport::HeadcountReport(CoScheduleInterface* service, const CoConditionItem& item,
                                 const std::vector<std::int32_t>& duties)
    : m_service(service), m_item(item), m_duties(duties)
{
    const int staff = service ? service->GetStaffCount() : 0;
    for (int position = 0; position < staff; ++position) {
        const int id = service->GetStaffId(position);
        if (id != 0 && item.GetStaffTarget(id) == CoConditionItem::TargetIncluded)
            m_targeted.push_back(position);
    }
}

HeadcountReport::Day HeadcountReport::count(int day) const
{
    Day result;
    for (const int position : m_targeted) {
        const CoRosterCell* cell = m_service->GetCell(day, position);
        if (!cell)
            continue;
        const int duty = m_service->GetCellDuty(day, position);
        // The listed test comes first: a 0 or 1 that is itself in the list counts as listed, not
        // as open. The member test applies to open cells alone, so a non-member on a listed duty
        // still counts.
        if (std::find(m_duties.begin(), m_duties.end(), duty) != m_duties.end())
            ++result.listed;
        else if ((duty == 0 || duty == 1) && !cell->GetNonMember())
            ++result.open;
    }
    return result;
}

void HeadcountReport::warn(CoWarningItem* into, int level, int day, const QString& text) const
{
    CoItem* added = nullptr;
    if (!into || !into->AddNew(&added) || !added)
        return;
    auto* warning = static_cast<CoWarning*>(added);
    warning->SetLevel(level);
    warning->SetName(QStringLiteral("<Date>%1</Date>、").arg(day) + text);
    warning->SetMemo(m_item.GetSubName());
    warning->SetWarningType(CoWarning::TypeDayCount);
    for (const std::int32_t duty : m_duties) {
        CoItem* pos = nullptr;
        // A position that cannot be added is skipped; the warning stays with the others.
        if (!warning->AddNew(&pos) || !pos)
            continue;
        auto* position = static_cast<CoWarningPos*>(pos);
        position->SetDuty(duty);
        position->SetDate(day);
    }
}

CoWarningItem* HeadcountReport::addWarningItem(CoConditionItem& item, CoWarningSet* warnings)
{
    if (!warnings)
        return nullptr;
    const int before = warnings->GetCount();
    // The qualified call runs the base version even where a kind overrides CountViolations, which
    // would otherwise call itself again through this helper. With 3 entries before, the count must
    // now be 4, and the new entry is at index 3.
    item.CoConditionItem::CountViolations(warnings);
    if (warnings->GetCount() != before + 1)
        return nullptr;
    return static_cast<CoWarningItem*>(warnings->GetItem(before));
}

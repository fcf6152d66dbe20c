/*
 * Walks the open ward's staff order and keeps the positions that count as rows. The same test of
 * the current section picks both the row filter and the wording of the message for an empty list,
 * so the two agree.
 */
#include "plugins/common/WardStaff.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoSection.h"
#include "core/model/CoStaff.h"

namespace wardstaff {

namespace {

bool followsHistories(CoScheduleInterface& service)
{
    const CoSection* section = service.GetCurrentSection();
    // Without a current section the ward counts as following the histories, so rowPositions still
    // applies the filter by dates.
    return !section || section->GetIsNormal();
}

} // namespace

std::vector<int> rowPositions(CoScheduleInterface& service, PackedDate first, PackedDate last)
{
    std::vector<int> positions;
    if (!service.IsWardOpen())
        return positions;
    const bool byHistory = followsHistories(service);
    const int ward = service.GetSectionId();
    for (int p = 0; p < service.GetStaffCount(); ++p) {
        const CoStaff* member = service.GetStaff(p);
        if (member && (!byHistory || member->IsInSectionDuring(ward, first, last)))
            positions.push_back(p);
    }
    return positions;
}

QString noRowsReason(CoScheduleInterface& service)
{
    if (followsHistories(service))
        return QStringLiteral("この期間にこの病棟に所属するスタッフがいません。");
    return QStringLiteral(
        "この病棟の勤務表にスタッフがいません。\n「編集」の「スタッフの追加」でスタッフを加えてください。");
}

} // namespace wardstaff

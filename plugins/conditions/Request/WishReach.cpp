/*
 * Judges from the ward's duties and the roster whether a search could fulfil an absolute wish, and
 * words the messages about it. The text from neverPlacedNames doubles as the answer: when it is
 * not empty, the wish names only duties that no search assigns, and the same text can go into
 * neverPlacedReason or neverPlacedNote. heldByRoster covers the exception where the roster already
 * meets such a wish.
 */
#include "plugins/conditions/Request/WishReach.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CalcSetupSteps.h"
#include "core/model/CoDuty.h"
#include "core/model/CoRosterCell.h"

#include <QStringList>

#include <algorithm>

namespace request {

namespace {

const QString kLowerLevel = QStringLiteral("希望のレベルを「絶対！」より下げて下さい。");

} // namespace

QString neverPlacedNames(CoScheduleInterface* service, const std::vector<std::int32_t>& duties)
{
    CoDuties* list = nullptr;
    if (duties.empty() || !service || !service->GetDuties(&list, 0) || !list)
        return {};
    QStringList names;
    for (const std::int32_t id : duties) {
        const auto* duty = static_cast<const CoDuty*>(list->GetByID(id));
        // An id that the ward's list does not know is passed over and neither adds a name nor ends
        // the search.
        if (!duty)
            continue;
        // One assignable duty is enough to fulfil the wish, so names collected so far are dropped.
        if (CalcSetup::searchAssigns(*duty))
            return {};
        names << duty->GetName();
    }
    return names.join(QStringLiteral("・"));
}

QString neverPlacedReason(const QString& names)
{
    return names +
           QStringLiteral("は自動スケジュールでは割り当てない勤務です。\n勤務表に固定入力で入れるか、") +
           kLowerLevel;
}

QString blockedReason(bool negative)
{
    return QStringLiteral("勤務表の固定・実績の勤務か他の絶対条件のため、") +
           (negative ? QStringLiteral("希望しない勤務を避けられません。")
                     : QStringLiteral("希望する勤務を入れられません。")) +
           QStringLiteral("\n勤務表と条件を見直すか、") + kLowerLevel;
}

QString noDateReason()
{
    return QStringLiteral("希望日付がありません。\n日付を入れるか、この希望を削除して下さい。");
}

QString neverPlacedNote(const QString& names)
{
    return names + QStringLiteral("は自動スケジュールでは割り当てない勤務です。\n"
                                  "「絶対！」の希望は、勤務表に固定入力で入れておかないと"
                                  "自動スケジュールを始められません。");
}

bool heldByRoster(CoScheduleInterface* service, int staffId, PackedDate date,
                  const std::vector<std::int32_t>& duties)
{
    if (!service)
        return false;
    // Both lookups can fail with a negative index, and the cell is read only when neither did.
    const int position = service->GetStaffPosition(staffId);
    const int day = service->GetDayIndex(date);
    const CoRosterCell* cell = position >= 0 && day >= 0 ? service->GetCell(day, position) : nullptr;
    // The whole row of a person not scheduled automatically (group set 4, item 1 meaning yes)
    // stays as it is, as the engines keep it.
    const bool kept =
        cell && (cell->GetFixed() || cell->HasActual() || service->GetStaffGroupItem(staffId, 4, 0) != 1);
    if (!kept)
        return false;
    return std::find(duties.begin(), duties.end(), service->GetCellDuty(day, position)) != duties.end();
}

} // namespace request

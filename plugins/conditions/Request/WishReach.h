#pragma once
// What the automatic scheduling can do for an absolute wish: the engines place only the duties a
// search assigns, so a wish for nothing but other duties (leave, entered by hand) is met only
// where the roster already holds one of them in a cell the search leaves alone. The run's refusal
// and the wish dialog word it alike.
#include "core/model/CoTypes.h"

#include <QString>

#include <cstdint>
#include <vector>

class CoScheduleInterface;

namespace request {

// The duties' names joined by "・" when none of them is one a search assigns; empty when one is,
// when the list is empty, or without the ward's duties.
QString neverPlacedNames(CoScheduleInterface* service, const std::vector<std::int32_t>& duties);

// Why a run stops at the wish, and what to do: the wanted duties are never placed; the roster or
// other absolute conditions leave no wanted duty (wanted) or only unwanted ones (unwanted); the
// wish has no date.
QString neverPlacedReason(const QString& names);
QString blockedReason(bool negative);
QString noDateReason();

// The wish dialog's word when 絶対！ meets duties that are never placed.
QString neverPlacedNote(const QString& names);

// Whether the staff member's cell on the date holds one of the duties where no search changes
// it: fixed, with an actual duty, or in the row of a person not scheduled automatically.
bool heldByRoster(CoScheduleInterface* service, int staffId, PackedDate date,
                  const std::vector<std::int32_t>& duties);

} // namespace request

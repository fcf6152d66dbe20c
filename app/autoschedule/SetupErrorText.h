#pragma once
// The message of a run that could not start, from the engine's setup error: the cell it names
// (its date, staff member and duty, a line each where named), the engine's text, and the other
// cells a refusal names, the first few of them on a line each and how many more.
#include <QString>

class CoEngine;
class CoScheduleInterface;

namespace calctexts {

// How many of the other refused cells the message lists; the rest it counts.
constexpr int kListedRefusals = 5;

QString setupErrorText(CoScheduleInterface& service, const CoEngine& engine);

} // namespace calctexts

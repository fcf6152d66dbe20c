#pragma once
// Codes of the service's period query (CoScheduleInterface::GetPeriodInfo) the conditions ask.
namespace periodquery {
enum : int {
    First = 5,    // day index of the current period's first day
    Last = 8,     // day index of its last day
    NextLast = 9, // day index of the next period's last day
    Begin = 11,   // date of the current period's first day
};
} // namespace periodquery

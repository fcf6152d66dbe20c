#pragma once
// The three-shift benchmark wards (duties day, evening, night, off), the same whether made in
// memory for a search or written into a data folder: small 10 staff over four weeks, middle 30
// staff over a month, large 60 staff over a month. Conditions: head-counts per duty and weekday
// with weekends and holidays, no night followed by a day or evening duty, at most five working
// days in a row, a least number of days off, night counts per person between limits, twenty
// requested days off spread over the staff, a senior on every night, a pair of consecutive days
// off, and the rotation's duty pattern: a night comes after an evening, a night or a day off.
//
// A ward's periods are a month or four weeks, so the small ward spans four weeks.
//
// The tight wards (TightWards.h) have the same kinds of conditions, their limits read off a
// roster planned to keep them: exact days off, day-duty limits per day, night counts per person
// and day-off requests as the plan has them.
#include "bench/TightWards.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoDate.h"
#include "plugins/conditions/Brevik/CoDutyPatternItem.h"
#include "plugins/conditions/DayTotal/DutyHeadcountItem.h"
#include "plugins/conditions/Fostrum/ForbiddenPatternItem.h"
#include "plugins/conditions/Holidays/ConsecutiveHolidaysItem.h"
#include "plugins/conditions/Jelvan/GroupHeadcountItem.h"
#include "plugins/conditions/Pardine/WeekdayBalanceItem.h"
#include "plugins/conditions/Request/CoRequestItem.h"
#include "plugins/conditions/Tenwick/ConsecutiveWorkItem.h"

#include <QString>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace benchward {

struct WardSpec
{
    const char* name;
    int staff;
    int days;
    int dayMin, dayMax, weekendMin, weekendMax, evening, night;
    int offMin, nightMin, nightMax;
};

inline constexpr WardSpec kWards[] = {
    {"small", 10, 28, 3, 5, 2, 3, 1, 1, 8, 1, 4},
    {"middle", 30, 31, 9, 13, 5, 7, 4, 4, 8, 3, 6},
    {"large", 60, 31, 18, 26, 10, 14, 8, 8, 8, 3, 6},
};

// The period starts on Wednesday 1 May 2024; the ward's history holds the week before it.
inline CoDate periodDate(int offset)
{
    CoDate date(2024, 5, 1);
    for (; offset > 0; --offset)
        date.Increment();
    for (; offset < 0; ++offset)
        date.Decrement();
    return date;
}
// 3, 4 and 5 May are public holidays, and 6 May stands in for the Sunday the 5th falls on.
inline constexpr int kHolidayOffsets[] = {2, 3, 4, 5};
inline constexpr int kHistoryDays = 7;
static_assert(kHistoryDays == kTightHistory);
inline constexpr int kSeniority = 50; // group set: 1 senior, 2 junior
inline constexpr int kRequests = 20;

struct Duties
{
    int day, evening, night, off;
    // The duty id of a plan's duty kind.
    int of(int kind) const
    {
        const int ids[] = {day, evening, night, off};
        return ids[kind];
    }
};

// What a ward's conditions ask, whichever way the ward was made.
struct Rules
{
    using Limits = std::pair<int, int>; // min, max
    // Day duties per pattern entry (Sunday … Saturday, then holidays); when dayRanges is not
    // empty, its entries replace the expanded pattern's from the period's first day on.
    std::array<Limits, 8> dayPattern{};
    std::vector<Limits> dayRanges;
    int evening = 0;
    int night = 0;
    int offMin = 0;
    int offMax = 0;
    int nightMin = 0;
    int nightMax = 0;
    std::vector<std::pair<int, int>> requests; // staff member, period day of the wished day off
};

// One benchmark ward: its size, its history (duty kinds of PlanDuty per staff member over the
// kHistoryDays days before the period) and its conditions.
struct Ward
{
    std::string name;
    int staff = 0;
    int days = 0;
    std::vector<std::vector<int>> history;
    Rules rules;
    // Tight wards: the planned roster, duty kinds per staff member from the history's first day
    // to kTightDaysAfter days after the period.
    std::vector<std::vector<int>> planned;
};

// Staff member s (0-based) on history day d (-7 … -1): a plain rotation.
inline int historyDuty(int s, int day)
{
    const int rota[] = {PlanDay, PlanDay, PlanEvening, PlanOff, PlanDay, PlanNight, PlanOff};
    return rota[(s + day + 7) % 7];
}

inline Ward wardOf(const WardSpec& spec)
{
    Ward w{spec.name, spec.staff, spec.days, {}, {}, {}};
    for (int s = 0; s < spec.staff; ++s) {
        std::vector<int> row;
        for (int d = -kHistoryDays; d < 0; ++d)
            row.push_back(historyDuty(s, d));
        w.history.push_back(row);
    }
    Rules& r = w.rules;
    for (int e = 0; e < 8; ++e) {
        const bool end = e == 0 || e == 6 || e == 7;
        r.dayPattern[std::size_t(e)] =
            end ? Rules::Limits{spec.weekendMin, spec.weekendMax} : Rules::Limits{spec.dayMin, spec.dayMax};
    }
    r.evening = spec.evening;
    r.night = spec.night;
    r.offMin = spec.offMin;
    r.offMax = spec.days;
    r.nightMin = spec.nightMin;
    r.nightMax = spec.nightMax;
    // Request w of kRequests: the staff member and the period day of the wished day off.
    for (int q = 0; q < kRequests; ++q)
        r.requests.emplace_back((q * 7) % spec.staff, (q * 5) % spec.days);
    return w;
}

inline Ward wardOf(const TightSpec& spec)
{
    const TightPlan plan = tightPlan(spec);
    Ward w{spec.name, plan.staff, plan.days, {}, {}, plan.roster};
    for (int s = 0; s < plan.staff; ++s) {
        std::vector<int> row;
        for (int d = -kHistoryDays; d < 0; ++d)
            row.push_back(plan.duty(s, d));
        w.history.push_back(row);
    }
    Rules& r = w.rules;
    // The pattern stands for the days the plan does not reach.
    const auto typical = [&](bool rest) {
        for (int t = 0; t < plan.days; ++t) {
            if (planRestDay(t) == rest)
                return plan.dayRanges[std::size_t(t)];
        }
        return Rules::Limits{-1, -1};
    };
    for (int e = 0; e < 8; ++e)
        r.dayPattern[std::size_t(e)] = typical(e == 0 || e == 6 || e == 7);
    r.dayRanges = plan.dayRanges;
    r.evening = plan.evening;
    r.night = plan.night;
    r.offMin = r.offMax = plan.offDays;
    r.nightMin = plan.nightMin;
    r.nightMax = plan.nightMax;
    r.requests = plan.requests;
    return w;
}

// Every benchmark ward: small, middle, large, then the tight ones.
inline std::vector<Ward> allWards()
{
    std::vector<Ward> wards;
    for (const WardSpec& spec : kWards)
        wards.push_back(wardOf(spec));
    for (const TightSpec& spec : kTightWards)
        wards.push_back(wardOf(spec));
    return wards;
}

// Adds the ward's conditions through sink, which makes them:
//   T* sink.template add<T>(int kind, const QString& setName)  a new item of the kind's set
//   void sink.done(T* item)                                     after the item is set up
// staffId(s) is the id of staff member s.
template <class Sink, class StaffId>
void addConditions(const Rules& rules, const Duties& d, Sink& sink, StaffId staffId)
{
    const QString counts = QStringLiteral("人数");
    // Pattern entries: weekdays from Sunday, then holidays.
    auto headcount = [&](int duty, const std::array<Rules::Limits, 8>& pattern,
                         const std::vector<Rules::Limits>& days, int level) {
        auto* item = sink.template add<DutyHeadcountItem>(DutyHeadcount, counts);
        item->SetDuties({duty});
        for (int e = 0; e < 8; ++e)
            item->SetPattern(e, pattern[std::size_t(e)].first, pattern[std::size_t(e)].second);
        item->ApplyTemplate(0);
        if (!days.empty()) {
            std::vector<DutyHeadcountItem::Limits> ranges = item->GetRanges();
            ranges.resize(std::max(ranges.size(), days.size()), {-1, -1});
            std::copy(days.begin(), days.end(), ranges.begin());
            item->SetRanges(ranges);
        }
        item->SetLevel(level);
        sink.done(item);
    };
    const auto every = [](int count) {
        std::array<Rules::Limits, 8> pattern;
        pattern.fill({count, count});
        return pattern;
    };
    headcount(d.day, rules.dayPattern, rules.dayRanges, 1);
    headcount(d.evening, every(rules.evening), {}, 0);
    headcount(d.night, every(rules.night), {}, 0);
    auto* seniors = sink.template add<GroupHeadcountItem>(GroupHeadcount, QStringLiteral("グループ人数"));
    seniors->SetDuties({d.night});
    seniors->SetGroupSet(kSeniority);
    seniors->SetGroupItems({1});
    seniors->SetLimits(1, rules.night);
    seniors->SetLevel(0);
    sink.done(seniors);
    for (int after : {d.day, d.evening}) {
        auto* item =
            sink.template add<ForbiddenPatternItem>(ForbiddenDutyPattern, QStringLiteral("禁止並び"));
        item->SetList(0, {d.night});
        item->SetList(1, {after});
        item->SetLevel(0);
        sink.done(item);
    }
    auto* rotation = sink.template add<CoDutyPatternItem>(DutyPattern, QStringLiteral("勤務パターン"));
    rotation->SetList(0, {d.evening, d.night, d.off});
    rotation->SetList(1, {d.night});
    rotation->SetCheck(0, CoDutyPatternItem::Backward);
    rotation->SetLevel(1);
    sink.done(rotation);
    auto* work = sink.template add<ConsecutiveWorkItem>(ConsecutiveWorkDays, QStringLiteral("連続勤務"));
    work->SetDays(5);
    work->SetRestDuties({d.off});
    work->SetLevel(0);
    sink.done(work);
    const QString balance = QStringLiteral("勤務数");
    auto* off = sink.template add<WeekdayBalanceItem>(WeekdayBalance, balance);
    off->SetDuties({d.off});
    off->SetCounts(rules.offMin, rules.offMax);
    off->SetLevel(0);
    sink.done(off);
    auto* nights = sink.template add<WeekdayBalanceItem>(WeekdayBalance, balance);
    nights->SetDuties({d.night});
    nights->SetCounts(rules.nightMin, rules.nightMax);
    nights->SetLevel(1);
    sink.done(nights);
    auto* pairs = sink.template add<ConsecutiveHolidaysItem>(ConsecutiveHolidays, QStringLiteral("連休"));
    ConsecutiveHolidaysItem::Settings settings;
    settings.duty = {d.off};
    settings.holidaysCount = 1;
    pairs->SetSettings(settings);
    pairs->SetLevel(2);
    sink.done(pairs);
    for (const auto& [staff, day] : rules.requests) {
        auto* wish = sink.template add<CoRequestItem>(WishDuty, QStringLiteral("希望"));
        wish->SetStaff(staffId(staff));
        wish->SetDates({periodDate(day).Pack()});
        wish->SetList(0, {d.off});
        wish->SetLevel(1);
        sink.done(wish);
    }
}

} // namespace benchward

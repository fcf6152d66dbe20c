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
inline constexpr int kSeniority = 50; // group set: 1 senior, 2 junior
inline constexpr int kRequests = 20;

struct Duties
{
    int day, evening, night, off;
};

// Staff member s (0-based) on history day d (-7 … -1): a plain rotation.
inline int historyDuty(const Duties& d, int s, int day)
{
    const int rota[] = {d.day, d.day, d.evening, d.off, d.day, d.night, d.off};
    return rota[(s + day + 7) % 7];
}
inline int seniorityOf(int s)
{
    return s % 3 == 0 ? 1 : 2;
}
// Request w of kRequests: the staff member and the period day of the wished day off.
inline int requestStaff(const WardSpec& spec, int w)
{
    return (w * 7) % spec.staff;
}
inline int requestDay(const WardSpec& spec, int w)
{
    return (w * 5) % spec.days;
}

// Adds the ward's conditions through sink, which makes them:
//   T* sink.template add<T>(int kind, const QString& setName)  a new item of the kind's set
//   void sink.done(T* item)                                     after the item is set up
// staffId(s) is the id of staff member s.
template <class Sink, class StaffId>
void addConditions(const WardSpec& spec, const Duties& d, Sink& sink, StaffId staffId)
{
    const QString counts = QStringLiteral("人数");
    // Pattern entries: weekdays from Sunday, then holidays.
    auto headcount = [&](int duty, int weekMin, int weekMax, int endMin, int endMax, int level) {
        auto* item = sink.template add<DutyHeadcountItem>(DutyHeadcount, counts);
        item->SetDuties({duty});
        for (int e = 0; e < 8; ++e) {
            const bool end = e == 0 || e == 6 || e == 7;
            item->SetPattern(e, end ? endMin : weekMin, end ? endMax : weekMax);
        }
        item->ApplyTemplate(0);
        item->SetLevel(level);
        sink.done(item);
    };
    headcount(d.day, spec.dayMin, spec.dayMax, spec.weekendMin, spec.weekendMax, 1);
    headcount(d.evening, spec.evening, spec.evening, spec.evening, spec.evening, 0);
    headcount(d.night, spec.night, spec.night, spec.night, spec.night, 0);
    auto* seniors = sink.template add<GroupHeadcountItem>(GroupHeadcount, QStringLiteral("グループ人数"));
    seniors->SetDuties({d.night});
    seniors->SetGroupSet(kSeniority);
    seniors->SetGroupItems({1});
    seniors->SetLimits(1, spec.night);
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
    off->SetCounts(spec.offMin, spec.days);
    off->SetLevel(0);
    sink.done(off);
    auto* nights = sink.template add<WeekdayBalanceItem>(WeekdayBalance, balance);
    nights->SetDuties({d.night});
    nights->SetCounts(spec.nightMin, spec.nightMax);
    nights->SetLevel(1);
    sink.done(nights);
    auto* pairs = sink.template add<ConsecutiveHolidaysItem>(ConsecutiveHolidays, QStringLiteral("連休"));
    ConsecutiveHolidaysItem::Settings settings;
    settings.duty = {d.off};
    settings.holidaysCount = 1;
    pairs->SetSettings(settings);
    pairs->SetLevel(2);
    sink.done(pairs);
    for (int w = 0; w < kRequests; ++w) {
        auto* wish = sink.template add<CoRequestItem>(WishDuty, QStringLiteral("希望"));
        wish->SetStaff(staffId(requestStaff(spec, w)));
        wish->SetDates({periodDate(requestDay(spec, w)).Pack()});
        wish->SetList(0, {d.off});
        wish->SetLevel(1);
        sink.done(wish);
    }
}

} // namespace benchward

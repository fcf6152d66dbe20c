/*
 * Turns the numbers of a ward's specification into condition items, handed to a sink one by one.
 * Each helper makes one kind of item in the same three steps: made creates it with its name and
 * level, the helper fills in duties and limits, and sink.done takes the finished item.
 * addWardConditions calls the helpers in a fixed order and chooses the night conditions by the
 * shift form.
 */
#include "installer/datasets/WardConditions.h"

#include "plugins/conditions/Brevik/CoDutyPatternItem.h"
#include "plugins/conditions/DayTotal/DutyHeadcountItem.h"
#include "plugins/conditions/Fostrum/ForbiddenPatternItem.h"
#include "plugins/conditions/Jelvan/GroupHeadcountItem.h"
#include "plugins/conditions/StaffTotal/DutyCountItem.h"
#include "plugins/conditions/Tenwick/ConsecutiveWorkItem.h"
#include "testing/ConditionSink.h"

namespace dataset {

namespace {

enum Level : int { Absolute = 0, Preferably = 1 };

// The item belongs to the sink's set from here on but is not finished: the caller sets the rest
// and then passes it to sink.done.
template <class T> T* made(vtest::ConditionSink& sink, int kind, const char16_t* subName, int level)
{
    T* item = sink.template add<T>(kind, QString());
    item->SetSubName(QString::fromUtf16(subName));
    item->SetLevel(level);
    return item;
}

// Pattern entries: 0 Sunday .. 6 Saturday, 7 holidays.
void headcount(vtest::ConditionSink& sink, const char16_t* subName, int duty, int weekMin, int weekMax,
               int endMin, int endMax, int level)
{
    auto* item = made<DutyHeadcountItem>(sink, DutyHeadcount, subName, level);
    item->SetDuties({duty});
    for (int e = 0; e < 8; ++e) {
        // Saturday, Sunday and holidays share the weekend bounds; entries 1 to 5 take the weekday
        // ones.
        const bool end = e == 0 || e == 6 || e == 7;
        item->SetPattern(e, end ? endMin : weekMin, end ? endMax : weekMax);
    }
    sink.done(item);
}

void forbidden(vtest::ConditionSink& sink, const char16_t* subName, int first, int second)
{
    auto* item = made<ForbiddenPatternItem>(sink, ForbiddenDutyPattern, subName, Absolute);
    item->SetList(0, {first});
    item->SetList(1, {second});
    sink.done(item);
}

// The bounds go into one record for all staff rather than one for each person. Several duties
// count together, as 準夜 and 深夜 do for the nights of a month.
void perPerson(vtest::ConditionSink& sink, const char16_t* subName, const std::vector<std::int32_t>& duties,
               int min, int max)
{
    auto* item = made<DutyCountItem>(sink, DutyCount, subName, Preferably);
    item->SetDuties(duties);
    StaffCountRecord all;
    all.Kind = DutyCountItem::SCK_GIVEN;
    all.SetMin = all.Min = min;
    all.SetMax = all.Max = max;
    item->SetAllRecord(all);
    sink.done(item);
}

void veteran(vtest::ConditionSink& sink, const char16_t* subName, int duty, Veterans veterans)
{
    auto* item = made<GroupHeadcountItem>(sink, GroupHeadcount, subName, Absolute);
    item->SetDuties({duty});
    item->SetGroupSet(veterans.groupSet);
    item->SetGroupItems({veterans.item});
    // The lower limit of 1 asks for a veteran on the duty.
    item->SetLimits(1, -1);
    sink.done(item);
}

} // namespace

// Gives 11 items for the three-shift form and 9 for the two-shift form. A new item also changes
// the count of 11 that GeneratedDataTest expects of the sample. The role Night is 深夜 in one form
// and 夜勤 in the other, so d[Night] must be read together with shifts.
void addWardConditions(const WardSpec& ward, Shifts shifts, const DutyIds& d, Veterans veterans,
                       vtest::ConditionSink& sink)
{
    const int nights = ward.nightPerDay;
    headcount(sink, item::DayCount, d[Day], ward.dayWeekdayMin, ward.dayWeekdayMax, ward.dayEndMin,
              ward.dayEndMax, Preferably);
    if (shifts == Shifts::Three) {
        // The same number as minimum and maximum asks for exactly that many people on every kind
        // of day.
        headcount(sink, item::EveningCount, d[Evening], nights, nights, nights, nights, Absolute);
        headcount(sink, item::NightCount, d[Night], nights, nights, nights, nights, Absolute);
        forbidden(sink, item::EveningThenDay, d[Evening], d[Day]);
        forbidden(sink, item::EveningThenNight, d[Evening], d[Night]);
        forbidden(sink, item::NightThenDay, d[Night], d[Day]);
    } else {
        headcount(sink, item::TwoShiftNightCount, d[Night], nights, nights, nights, nights, Absolute);
        // The one sequence that is required, not forbidden: 夜勤 is followed by 明け.
        auto* after = made<CoDutyPatternItem>(sink, DutyPattern, item::NightThenAfter, Absolute);
        after->SetList(0, {d[Night]});
        after->SetList(1, {d[After]});
        after->SetCheck(0, CoDutyPatternItem::Both);
        sink.done(after);
        forbidden(sink, item::AfterThenDay, d[After], d[Day]);
        forbidden(sink, item::AfterThenNight, d[After], d[Night]);
    }
    auto* run = made<ConsecutiveWorkItem>(sink, ConsecutiveWorkDays, item::WorkRun, Absolute);
    run->SetDays(5);
    // The duties that end a run of working days differ between the forms, so they come from
    // restRoles.
    std::vector<std::int32_t> rest;
    for (const Role role : restRoles(shifts))
        rest.push_back(d[role]);
    run->SetRestDuties(rest);
    sink.done(run);
    perPerson(sink, item::DaysOff, {d[Off]}, ward.offMin, ward.offMax);
    if (shifts == Shifts::Three) {
        perPerson(sink, item::NightsOfPerson, {d[Evening], d[Night]}, ward.nightMin, ward.nightMax);
        veteran(sink, item::VeteranEvening, d[Evening], veterans);
        veteran(sink, item::VeteranNight, d[Night], veterans);
    } else {
        perPerson(sink, item::NightsOfPerson, {d[Night]}, ward.nightMin, ward.nightMax);
        veteran(sink, item::VeteranTwoShiftNight, d[Night], veterans);
    }
}

} // namespace dataset

#pragma once
// What the default data sets hold: the duties of the two-shift and the three-shift form, the
// hospital and its wards, the staff and their groups, and each ward's conditions as a real ward
// would state them. DataSetWriter writes them through the service.
#include "core/model/CoTypes.h"

#include <QString>

#include <vector>

namespace dataset {

enum class Shifts { Two, Three };

// What a duty stands for in a data set. Two-shift sets use Night for 夜勤 and After for 明け;
// three-shift sets use Evening for 準夜 and Night for 深夜.
enum Role : int { Day, Evening, Night, After, Off, AnnualLeave, SummerLeave, SpecialLeave, RoleCount };

struct DutySpec
{
    Role role;
    const char16_t* name;
    const char16_t* symbol;
    const char16_t* code;
    COLORREF text;
    DWORD classes;
    int begin, end, time; // minutes after midnight; working minutes
    int beginNight, endNight, nightTime;
};

std::vector<DutySpec> dutiesOf(Shifts shifts);
// The roles of a form's duties that are days off (rest duties of the working-days condition).
std::vector<Role> restRoles(Shifts shifts);

struct WardSpec
{
    QString name; // also the folder's name
    int staff;
    int dayWeekdayMin, dayWeekdayMax; // 日勤 on weekdays
    int dayEndMin, dayEndMax;         // 日勤 on Saturdays, Sundays and holidays
    int nightPerDay;                  // 準夜 and 深夜 each, or 夜勤
    int offMin, offMax;               // 休み in a month
    int nightMin, nightMax;           // night duties of a person in a month
};

struct DataSetSpec
{
    Shifts shifts;
    QString hospital;
    std::vector<WardSpec> wards;
};

DataSetSpec twoShiftSet();
DataSetSpec threeShiftSet();
// One three-shift ward of 30 staff, whose rosters SamplePlan makes.
DataSetSpec sampleSet();

// The staff's day of joining their ward.
PackedDate joinDate();

// Staff member k (0-based, counted over the whole data set) as the staff list shows them.
struct Person
{
    QString lastName, firstName;
    bool male;
};
Person personOf(int k);

// Seniority item (0 veteran, 1 middle, 2 new) of staff member s of a ward of n.
int seniorityOf(int s, int n);

// The names of the seniority items, in item order.
inline const char16_t* const kSeniority[] = {u"ベテラン", u"中堅", u"新人"};

// The user's own names of the conditions (their SubName), by which the sample's plan names them.
namespace item {
inline const char16_t* const DayCount = u"日勤の人数";
inline const char16_t* const EveningCount = u"準夜の人数";
inline const char16_t* const NightCount = u"深夜の人数";
inline const char16_t* const TwoShiftNightCount = u"夜勤の人数";
inline const char16_t* const EveningThenDay = u"準夜の翌日の日勤";
inline const char16_t* const EveningThenNight = u"準夜の翌日の深夜";
inline const char16_t* const NightThenDay = u"深夜の翌日の日勤";
inline const char16_t* const NightThenAfter = u"夜勤の翌日は明け";
inline const char16_t* const AfterThenDay = u"明けの翌日の日勤";
inline const char16_t* const AfterThenNight = u"明けの翌日の夜勤";
inline const char16_t* const WorkRun = u"連続勤務は5日まで";
inline const char16_t* const DaysOff = u"休みの日数";
inline const char16_t* const NightsOfPerson = u"夜勤の回数";
inline const char16_t* const VeteranEvening = u"準夜のベテラン";
inline const char16_t* const VeteranNight = u"深夜のベテラン";
inline const char16_t* const VeteranTwoShiftNight = u"夜勤のベテラン";
} // namespace item

} // namespace dataset

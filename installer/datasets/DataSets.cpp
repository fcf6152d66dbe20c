/*
 * Supplies the fixed content of the data sets: duties with times and colours, hospitals and wards,
 * and the rules that turn a running number into a name or a seniority. Nothing is random or kept
 * between calls, so the same arguments give the same data.
 */
#include "installer/datasets/DataSets.h"

#include "core/model/CoDate.h"
#include "core/model/CoDuty.h"

namespace dataset {

namespace {

// Engines may put these duties; leave is entered by hand.
constexpr DWORD kAuto = 0x80000000u;
constexpr DWORD kDay = CoDuty::ShiftDay | kAuto;
constexpr DWORD kNight = CoDuty::ShiftNight | kAuto;
constexpr DWORD kOff = CoDuty::ShiftRest | kAuto;
constexpr DWORD kLeave = CoDuty::ShiftRest;

// Colours as stored: 0x00BBGGRR.
constexpr COLORREF kBlack = 0x000000, kGreen = 0x008000, kBlue = 0xC00000, kNavy = 0x800000, kRed = 0x0000FF,
                   kPurple = 0x800080;

// Times are minutes of the day: 510 to 1035 spans 525, of which 465 count. -1 fills the places of
// times a duty lacks, here the night ones and in the leave duties all six.
constexpr DutySpec kDayDuty{Day, u"日勤", u"日", u"D", kBlack, kDay, 510, 1035, 465, -1, -1, -1};
constexpr DutySpec kLeaveDuties[] = {
    {Off, u"休み", u"休", u"H", kRed, kOff, -1, -1, -1, -1, -1, -1},
    {AnnualLeave, u"年休", u"年", u"Y", kPurple, kLeave, -1, -1, -1, -1, -1, -1},
    {SummerLeave, u"夏休", u"夏", u"S", kPurple, kLeave, -1, -1, -1, -1, -1, -1},
    {SpecialLeave, u"特休", u"特", u"T", kPurple, kLeave, -1, -1, -1, -1, -1, -1},
};

const char16_t* const kLastNames[] = {
    u"佐藤", u"鈴木", u"高橋",   u"田中", u"伊藤", u"渡辺", u"山本", u"中村", u"小林", u"加藤",
    u"吉田", u"山田", u"佐々木", u"山口", u"松本", u"井上", u"木村", u"林",   u"斎藤", u"清水",
    u"山崎", u"森",   u"池田",   u"橋本", u"阿部", u"石川", u"山下", u"中島", u"石井", u"小川"};
// Must be at least as long as kLastNames, whose length bounds the index in personOf; kMen is
// wrapped to its own length.
const char16_t* const kWomen[] = {
    u"花子",   u"陽子", u"恵子", u"美穂", u"由美", u"直子", u"真由美", u"智子", u"裕子", u"久美子",
    u"明美",   u"愛",   u"彩",   u"舞",   u"優子", u"麻衣", u"香織",   u"沙織", u"美咲", u"結衣",
    u"さくら", u"葵",   u"七海", u"千尋", u"遥",   u"真理", u"京子",   u"典子", u"和子", u"奈々"};
const char16_t* const kMen[] = {u"健太", u"翔太", u"大輔", u"拓也", u"和也", u"直樹", u"亮", u"誠"};

} // namespace

std::vector<DutySpec> dutiesOf(Shifts shifts)
{
    std::vector<DutySpec> duties;
    duties.reserve(3 + std::size(kLeaveDuties));
    duties.push_back(kDayDuty);
    if (shifts == Shifts::Three) {
        // An end below the begin falls on the next day: 990 to 75 spans 450 + 75 = 525, and its
        // night part, 1320 to 75, is 120 + 75 = 195.
        duties.push_back({Evening, u"準夜", u"準", u"E", kGreen, kNight, 990, 75, 465, 1320, 75, 195});
        duties.push_back({Night, u"深夜", u"深", u"N", kBlue, kNight, 30, 555, 465, 30, 300, 270});
    } else {
        // The two-shift night is cut at midnight into two duties, 990 to 1440 and then 0 to 555,
        // with night parts of 120 and 300.
        duties.push_back({Night, u"夜勤", u"夜", u"N", kBlue, kNight, 990, 1440, 450, 1320, 1440, 120});
        duties.push_back({After, u"明け", u"明", u"A", kNavy, kNight, 0, 555, 435, 0, 300, 300});
    }
    duties.insert(duties.end(), std::begin(kLeaveDuties), std::end(kLeaveDuties));
    return duties;
}

std::vector<Role> restRoles(Shifts)
{
    // Has to name the same roles as kLeaveDuties, which both shift systems share.
    return {Off, AnnualLeave, SummerLeave, SpecialLeave};
}

DataSetSpec twoShiftSet()
{
    return {Shifts::Two,
            QStringLiteral("さくら市民病院"),
            {{QStringLiteral("東3階病棟"), 25, 9, 13, 5, 8, 3, 8, 10, 3, 5},
             {QStringLiteral("西4階病棟"), 24, 8, 12, 5, 7, 3, 8, 10, 3, 5}}};
}

DataSetSpec threeShiftSet()
{
    return {Shifts::Three,
            QStringLiteral("さくら市民病院"),
            {{QStringLiteral("東3階病棟"), 25, 10, 14, 6, 9, 3, 8, 10, 4, 8},
             {QStringLiteral("西4階病棟"), 26, 10, 14, 6, 9, 3, 8, 10, 4, 8}}};
}

DataSetSpec sampleSet()
{
    // The rotation of SamplePlan puts 15 on 日勤 and 3 on each night every day.
    return {Shifts::Three,
            QStringLiteral("サンプル病院"),
            {{QStringLiteral("サンプル病棟"), 30, 13, 17, 8, 15, 3, 8, 10, 4, 8}}};
}

PackedDate joinDate()
{
    return CoDate(2020, 4, 1).Pack();
}

Person personOf(int k)
{
    constexpr int kNames = int(std::size(kLastNames));
    const bool male = k % 8 == 7;
    // The added k / kNames shifts the given names after each round of last names: k = 0 and k = 30
    // share last name 0 but get given names 0 and 211 % 30 = 1.
    const int given = (7 * k + k / kNames) % kNames;
    return {QString::fromUtf16(kLastNames[k % kNames]),
            QString::fromUtf16(male ? kMen[given % int(std::size(kMen))] : kWomen[given]), male};
}

int seniorityOf(int s, int n)
{
    // Cuts the list into thirds, numbered 0 to 2 for s below n: with n = 25, s = 0 to 8 give 0, 9
    // to 16 give 1 and 17 to 24 give 2.
    return s * 3 / n;
}

} // namespace dataset

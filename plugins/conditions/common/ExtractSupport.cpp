/*
 * Reads the roster for extraction pages and writes their result back into a condition set. The
 * readers walk the days of the current period, both ends included, by staff position; a negative
 * first day means there is no period and yields nothing. Worked duties are collected into a list,
 * shown in a grid with preset ticks, and the chosen ones can be counted per day. rebuildSet is the
 * writing end, replacing the content of a set with copies.
 */
#include "plugins/conditions/common/ExtractSupport.h"

#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoDuty.h"
#include "core/model/CoItemList.h"
#include "platform/windows/Input.h"

#include <algorithm>

namespace cond {

using namespace plat;

namespace {

constexpr DWORD kRestClass = 0x200000;
constexpr int kBlankDuty = 1;
// Cell ids up to this one are no duty.
constexpr int kLastNoDuty = 2;

LRESULT dutyName(CoItem* item)
{
    // The grid reads the text while it draws the cell, before the next row asks.
    static QString name;
    name = item ? static_cast<CoDuty*>(item)->GetName() : QString();
    return reinterpret_cast<LRESULT>(name.utf16());
}

} // namespace

// Prefers the list the service creates and falls back to a plain one, so the caller gets a list
// even without a service. The caller has to release it.
CoItemList* makeItemList(CoScheduleInterface* service)
{
    CoItemList* list = service ? service->CreateItemList(service) : nullptr;
    return list ? list : new CoItemList(service);
}

bool periodHasDuties(CoScheduleInterface* service)
{
    if (!service || service->GetPeriodInfo(SPQ_FIRST) < 0)
        return false;
    const int first = service->GetPeriodInfo(SPQ_FIRST), last = service->GetPeriodInfo(SPQ_LAST);
    for (int p = 0; p < service->GetStaffCount(); ++p)
        for (int d = first; d <= last; ++d)
            if (service->GetCellDuty(d, p) > kLastNoDuty)
                return true;
    return false;
}

QString nothingToRead()
{
    return QStringLiteral("勤務表にまだ勤務が入っていないため、読み取れるものがありません。");
}

bool wardHasDuty(CoScheduleInterface* service, std::int32_t duty)
{
    CoDuties* duties = nullptr;
    return service && service->GetDuties(&duties, FALSE) && duties && duties->GetByID(duty);
}

// Gathers the cell values of the period, sorts them as the binary search requires, and then walks
// the ward's duties, so the result has the order of the duties and not of the roster. Cells 5, 3,
// 5, 1 with duties 1, 3, 4, 5 add 3 and 5: the blank duty 1 is left out. The target is not emptied
// first.
void collectWorkedDuties(CoScheduleInterface* service, CoItemList& into)
{
    CoDuties* duties = nullptr;
    if (!service || !service->GetDuties(&duties, FALSE) || !duties)
        return;
    const int first = service->GetPeriodInfo(SPQ_FIRST), last = service->GetPeriodInfo(SPQ_LAST);
    const int positions = service->GetStaffCount();
    std::vector<int> worked;
    for (int day = first; first >= 0 && day <= last; ++day)
        for (int p = 0; p < positions; ++p)
            worked.push_back(service->GetCellDuty(day, p));
    std::sort(worked.begin(), worked.end());
    for (int i = 0; i < duties->GetCount(); ++i) {
        CoItem* duty = duties->GetItem(i);
        if (duty && duty->GetID() != kBlankDuty &&
            std::binary_search(worked.begin(), worked.end(), duty->GetID()))
            into.Add(duty);
    }
}

void fillDutyGrid(HWND grid, CoItemList& duties, const std::function<bool(const CoDuty&)>& marks)
{
    const CoGridColumn columns[] = {
        {GRCF_MARK | GRCF_CENTER | GRCF_HDRCENTER, u"使", 0, nullptr, 0},
        {GRCF_DUTY | GRCF_CENTER, u"予", 0, nullptr, 0},
        {GRCF_TEXT, u"名称", 300, dutyName, 0},
    };
    SendMessage(grid, GRM_SETCOLUMNCOUNT, std::size(columns));
    for (std::size_t c = 0; c < std::size(columns); ++c)
        SendMessage(grid, GRM_SETCOLUMN, c, reinterpret_cast<LPARAM>(&columns[c]));
    SendMessage(grid, GRM_HIDEBUTTONBAR, 1, 0);
    SendMessage(grid, GRM_FITCOLUMN, 2);
    // Row r of the grid stands for item r of the list, so the list is attached before the loop
    // below sets marks by row.
    SendMessage(grid, GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(&duties));
    for (int r = 0; r < duties.GetCount(); ++r) {
        const auto* duty = static_cast<const CoDuty*>(duties.GetItem(r));
        // The caller's function decides alone when given; without one, duties with the rest class
        // bit start unticked. In both cases a duty that is not in use gets no tick.
        const bool picked = marks ? marks(*duty) : !(duty->GetShiftClasses() & kRestClass);
        SendMessage(grid, GRM_SETMARK, WPARAM(r), duty->GetIsUse() && picked ? 1 : 0);
    }
}

bool dutiesTicked(HWND grid)
{
    return SendMessage(grid, GRM_COUNTMARKS, 1, 0) > 0;
}

// The analysis runs to its end inside this call, and only then does the former cursor return.
void analyseWaiting(const std::function<void()>& analyse)
{
    const HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    analyse();
    SetCursor(previous);
}

// Gives one entry per day, also for days on which nobody is targeted. With three included staff
// whose cells hold 5, 7 and 5, and duties containing just 5, the day gets targeted 3 and counted
// 2.
std::vector<DayCount> countDays(CoScheduleInterface* service, const CoConditionItem& item,
                                const std::vector<std::int32_t>& duties)
{
    std::vector<DayCount> days;
    if (!service)
        return days;
    const int first = service->GetPeriodInfo(SPQ_FIRST), last = service->GetPeriodInfo(SPQ_LAST);
    const int positions = service->GetStaffCount();
    for (int day = first; first >= 0 && day <= last; ++day) {
        DayCount count{day, 0, 0};
        for (int p = 0; p < positions; ++p) {
            const int staff = service->GetStaffId(p);
            // Positions without a positive staff id are passed over before the item is asked about
            // them.
            if (staff <= 0 || item.GetStaffTarget(staff) != CoConditionItem::TargetIncluded)
                continue;
            ++count.targeted;
            const int duty = service->GetCellDuty(day, p);
            count.counted += std::find(duties.begin(), duties.end(), duty) != duties.end() ? 1 : 0;
        }
        days.push_back(count);
    }
    return days;
}

// A negative bound means none. The fixed widths keep the dash in the third place for numbers of up
// to two digits: 3 and -1 give " 3-  ", -1 and 12 give "  -12", 3 and 12 give " 3-12". Equal
// bounds shrink to the one number.
QString observedText(int min, int max)
{
    if (min < 0 && max < 0)
        return QString();
    if (max < 0)
        return QString::asprintf("%2d-  ", min);
    if (min < 0)
        return QString::asprintf("  -%2d", max);
    if (min == max)
        return QString::asprintf("%2d", min);
    return QString::asprintf("%2d-%2d", min, max);
}

// The items must not belong to the set, because its own are removed before the first copy is
// taken.
void rebuildSet(CoConditionSet& set, const std::vector<const CoItem*>& items)
{
    while (set.GetCount() > 0)
        set.Remove(0);
    for (const CoItem* item : items) {
        CoItem* added = nullptr;
        if (!set.AddNew(&added) || !added)
            continue;
        // The order the set gave the new item is saved and put back, so that a value brought along
        // by CopyFrom cannot disturb the sequence of the items.
        const int order = added->GetOrder();
        added->CopyFrom(item);
        added->SetOrder(order);
        // Cleared after the copy, so that the new item does not carry the id of its source.
        added->SetID(0);
    }
}

} // namespace cond

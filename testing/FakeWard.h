#pragma once
// A ward held in memory for condition and engine tests: duties, staff in a staff order, three
// periods of day information and group sets, built in a few lines, with the service's day,
// staff, cell, group and markup queries answering from it (the markup queries with the real
// markup text). Everything else answers as FakeSchedule does.
//
//     vtest::FakeWard ward; // 7 days before, 14 in the period, 7 after
//     ward.duty(3, u"日勤", u"日").duty(4, u"夜勤", u"夜").duty(9, u"研修", u"研", FakeWard::NotAssigned);
//     ward.staff(10, u"山田").staff(11, u"佐藤").blankLine().staff(12, u"鈴木");
//     ward.cell(ward.periodDay(0), 10, 4, FakeWard::Fixed).holiday(ward.periodDay(3));
//     ward.groupSet(5, u"チーム", {{1, u"A"}, {2, u"B"}}).member(10, 5, 1);
//
// Days are the service's day indexes over the three periods; staff are named by id, and the
// staff order keeps the order of staff() and blankLine(). Every query notes the thread that
// asks; queriesFromOtherThreads() counts those not made on the thread that built the ward, which
// is how a test sees an evaluation hook calling the service from an engine's worker thread.
//
// GetCell answers with a cursor on a copy of the one cell (duty, fixed and actual marks,
// membership), valid until the next GetCell. Not answered (FakeSchedule's answers):
// CreateStaffOrderList, the roster objects and every file operation.
#include "core/model/CoCalendarDay.h"
#include "core/model/CoDate.h"
#include "core/model/CoDateInfo.h"
#include "core/model/CoItem.h"
#include "core/model/CoRoster.h"
#include "core/model/CoRosterCell.h"
#include "testing/FakeSchedule.h"

#include <QString>

#include <atomic>
#include <deque>
#include <initializer_list>
#include <map>
#include <thread>
#include <utility>
#include <vector>

namespace vtest {

class FakeWard : public FakeSchedule
{
  public:
    enum DutyUse { Assigned, NotAssigned, NotInUse };
    enum CellMark { Planned, Fixed, Actual };
    static constexpr int kSectionId = 10;
    static constexpr int kAutoGroupSet = 4; // item 1: the person is scheduled automatically

    // The previous period starts at previousBegin; the other two follow it.
    explicit FakeWard(CoDate previousBegin = CoDate(2024, 3, 25), int previousDays = 7, int days = 14,
                      int nextDays = 7);
    ~FakeWard();

    // Building. A duty the engines may assign carries a negative ShiftClasses.
    FakeWard& duty(int id, QStringView name, QStringView symbol, DutyUse use = Assigned);
    // A member of the ward on every day, scheduled automatically, with empty cells.
    FakeWard& staff(int id, QStringView name);
    FakeWard& blankLine();
    // The person's cells are never changed by an engine.
    FakeWard& manual(int staffId);
    // Not a member of the ward from one day through another: such cells read 0.
    FakeWard& away(int staffId, int firstDay, int lastDay);
    // byRule: a holiday by its own rule; otherwise a substitute holiday.
    FakeWard& holiday(int day, bool byRule = true);
    FakeWard& groupSet(int id, QStringView fullName, std::initializer_list<std::pair<int, QStringView>> items,
                       bool common = false);
    // The membership holds on every date, unless memberFrom changes it. The staff member's
    // history (common sets 1..3) or staff group (ward sets) holds it too, as the grid reads it.
    FakeWard& member(int staffId, int groupSetId, int groupItemId);
    // From the day on (a day index), the person holds another item of the set (0: none).
    FakeWard& memberFrom(int staffId, int groupSetId, int groupItemId, int fromDay);
    FakeWard& cell(int day, int staffId, int dutyId, CellMark mark = Planned);

    // Day indexes: the first day of a period (0 previous, 1 current, 2 next) plus an offset.
    int periodDay(int offset, int period = 1) const;
    int periodLength(int period) const { return m_lengths[period]; }

    // What an engine reads of a cell besides its duty.
    struct Cell
    {
        int duty = 0; // duty id, 0 empty
        CellMark mark = Planned;
        bool member = true;
    };
    const Cell& cellAt(int day, int position) const;
    CoDuties* dutyList() const { return m_duties.get(); }
    int queriesFromOtherThreads() const { return m_otherThreads.load(); }

    // The service's queries.
    int GetSectionId() const override;
    PackedDate GetBeginDate() const override;
    BOOL IsWardOpen() const override { return 1; }
    BOOL GetStaffs(CoStaffs** out) override;
    BOOL GetDuties(CoDuties** out, BOOL common) override;
    BOOL GetGroups(CoGroupSets** out, BOOL common) override;
    BOOL GetStaffGroups(CoStaffGroups** out) override;
    int GetDayCount() const override;
    int GetStaffCount() const override;
    CoCalendarDay* GetDay(int day) override;
    CoDateInfo* GetDayInfo(int day) override;
    CoStaff* GetStaff(int position) override;
    int GetCellDuty(int day, int position) override;
    CoRosterCell* GetCell(int day, int position) override;
    BOOL MatchesWeekMask(int day, DWORD weekMask) override;
    int GetPeriodInfo(int code) override;
    int GetDayIndex(PackedDate date) override;
    int GetStaffPosition(int staffId) override;
    int GetStaffId(int position) override;
    PackedDate GetDayDate(int day) override;
    CoGroupItem* FindGroupItem(int groupSetId, int groupItemId) override;
    // Date 0 asks for the current period's first day.
    int GetStaffGroupItem(int staffId, int groupSetId, PackedDate date) override;
    BOOL HasMembershipChange(int position) override;
    BOOL IsMemberInPeriod(int position, int period) override;
    QString FormatMarkup(const QString& markup, BOOL html) override;
    BOOL DrawMarkup(plat::Dc* dc, plat::RECT* rect, const QString& markup, const QString& note,
                    BOOL measureOnly) override;
    QString DescribeWeekMask(DWORD weekMask) override;
    // Kinds 0..8: a plain square of kStateBitmapSize, a colour per kind; null for any other kind.
    plat::Bitmap* LoadStateBitmap(int kind) override;
    static constexpr int kStateBitmapSize = 14;

  private:
    void noteQuery() const;
    bool validDay(int day) const { return day >= 0 && day < int(m_days.size()); }
    int positionOf(int staffId) const;

    std::thread::id m_thread;
    mutable std::atomic<int> m_otherThreads{0};
    int m_lengths[3] = {};
    CoItemPtr<CoDuties> m_duties;
    CoItemPtr<CoStaffs> m_staffs;
    CoItemPtr<CoGroupSets> m_commonGroups;
    CoItemPtr<CoGroupSets> m_wardGroups;
    CoItemPtr<CoStaffGroups> m_staffGroups;
    CoItemPtr<CoDateInfos> m_dayInfos;
    std::deque<CoCalendarDay> m_days;
    std::vector<int> m_order;                        // staff id per position, 0 for a blank line
    std::vector<std::vector<Cell>> m_cells;          // [day][position]
    std::map<std::pair<int, int>, int> m_groupItems; // (staff id, group set id) -> item id
    // (staff id, group set id) -> (first day, item id), by first day
    std::map<std::pair<int, int>, std::map<int, int>> m_groupChanges;
    CoItemPtr<CoRoster> m_cellRoster; // one row of one day behind GetCell
    CoRosterCell m_cellCursor;
};

} // namespace vtest

#pragma once
// A cursor on one cell of one of the three open period rosters, addressed by day and staff-order
// position, so that callers read and write the cell without knowing in which period or row it
// lies. The service owns one and moves it at every request.
#include "core/model/CoTypes.h"

class CoCalendarDay;
class CoDateInfo;
class CoRoster;
class CoStaff;

class CoRosterCell final
{
  public:
    CoRosterCell() = default;

    virtual CoStaff* GetStaff() const;
    virtual CoCalendarDay* GetDay() const;
    virtual CoDateInfo* GetDateInfo() const;
    // 1 also when the staff member has no row in that period's roster.
    virtual int GetNonMember() const;
    virtual int Reserved1() const;
    virtual BOOL HasActual() const;
    virtual int Reserved2() const;
    // Without a row every getter answers 0 and every setter changes nothing and answers 0.
    virtual int GetDuty() const;
    virtual BOOL SetDuty(int duty);
    virtual int GetActual() const;
    virtual BOOL SetActual(int duty);
    virtual int GetFixed() const;
    virtual BOOL SetFixed(int fixed);
    virtual int Reserved3() const;
    virtual int Reserved4() const;
    virtual int Reserved5() const;

    // Moves the cursor; row -1 when the staff member has no row in that roster.
    void Set(CoStaff* staff, CoCalendarDay* day, CoDateInfo* info, int column, int row, CoRoster* roster);
    int GetColumn() const { return m_column; }
    int GetRow() const { return m_row; }
    CoRoster* GetRoster() const { return m_roster; }

  private:
    bool hasRow() const { return m_roster && m_row >= 0; }

    CoStaff* m_staff = nullptr;
    CoCalendarDay* m_day = nullptr;
    CoDateInfo* m_dateInfo = nullptr;
    int m_column = 0;
    int m_row = -1;
    CoRoster* m_roster = nullptr;
};

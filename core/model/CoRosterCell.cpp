/*
 * Forwards cell reads and writes to the roster at the row and column last given to Set, keeping no
 * copy of the values. The hasRow check covers a missing roster or row; the other bounds are left
 * to the roster.
 */
#include "core/model/CoRosterCell.h"

#include "core/model/CoRoster.h"

void CoRosterCell::Set(CoStaff* staff, CoCalendarDay* day, CoDateInfo* info, int column, int row,
                       CoRoster* roster)
{
    // Plain pointers, not owned here. The row number is not kept up to date, so after
    // CoRoster::RemoveRow the cursor may stand on another line until it is set again.
    m_staff = staff;
    m_day = day;
    m_dateInfo = info;
    m_column = column;
    m_row = row;
    m_roster = roster;
}

CoStaff* CoRosterCell::GetStaff() const
{
    return m_staff;
}

CoCalendarDay* CoRosterCell::GetDay() const
{
    return m_day;
}

CoDateInfo* CoRosterCell::GetDateInfo() const
{
    return m_dateInfo;
}

int CoRosterCell::GetNonMember() const
{
    return hasRow() ? m_roster->GetNonMember(m_row, m_column) : 1;
}

int CoRosterCell::Reserved1() const
{
    return 0;
}

BOOL CoRosterCell::HasActual() const
{
    // Reduces any nonzero actual duty to 1.
    return hasRow() && m_roster->GetActual(m_row, m_column) != 0 ? 1 : 0;
}

int CoRosterCell::Reserved2() const
{
    return 0;
}

int CoRosterCell::GetDuty() const
{
    return hasRow() ? m_roster->GetDuty(m_row, m_column) : 0;
}

BOOL CoRosterCell::SetDuty(int duty)
{
    return hasRow() ? m_roster->SetDuty(m_row, m_column, duty) : 0;
}

int CoRosterCell::GetActual() const
{
    return hasRow() ? m_roster->GetActual(m_row, m_column) : 0;
}

BOOL CoRosterCell::SetActual(int duty)
{
    return hasRow() ? m_roster->SetActual(m_row, m_column, duty) : 0;
}

int CoRosterCell::GetFixed() const
{
    return hasRow() ? m_roster->GetFixed(m_row, m_column) : 0;
}

BOOL CoRosterCell::SetFixed(int fixed)
{
    return hasRow() ? m_roster->SetFixed(m_row, m_column, fixed) : 0;
}

int CoRosterCell::Reserved3() const
{
    return 0;
}

int CoRosterCell::Reserved4() const
{
    return 0;
}

int CoRosterCell::Reserved5() const
{
    return 0;
}

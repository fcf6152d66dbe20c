#pragma once
// The wire protocol of the "Vantor WeekBox" and "Vantor CalendarCheck" controls, for every module
// that places one in a dialog. The week box edits a WeekMask on four tab pages and shows it on
// the period's calendar; it reports every change by the user with CTLN_CHANGED, never one made
// by WBM_SETMASK. The calendar check box only shows which days of the period a mask takes.
#include "platform/windows/Window.h"

inline constexpr const char16_t* kWeekBoxClassName = u"Vantor WeekBox";
inline constexpr const char16_t* kCalendarCheckClassName = u"Vantor CalendarCheck";

enum : plat::UINT {
    WBM_SETMASK = 0x400,      // wParam WeekMask; 1
    WBM_GETMASK = 0x401,      // the WeekMask
    CALM_SETWEEKMASK = 0x400, // wParam WeekMask: the days of the period it takes are marked; 0
};

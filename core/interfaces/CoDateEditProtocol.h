#pragma once
// The wire protocol of the "Vantor Date" control, for every module that places one in a dialog:
// one date shown as year, month and day with the weekday, stepped by the user within optional
// limits. Dates travel as PackedDate (year << 16 | month << 8 | day, 0 for no date). The control
// reports to its parent through WM_COMMAND with MAKEWPARAM(id, DEN_ code) and its window.
#include "core/model/CoDate.h"
#include "platform/windows/Window.h"

inline constexpr const char16_t* kDateEditClassName = u"Vantor Date";

enum : plat::UINT {
    DEM_GETIDEALSIZE = 0x401, // MAKELONG(width, height) of the parts with a margin
    DEM_GETDATE = 0x402,
    DEM_SETDATE = 0x403,    // lParam date; 0 (nothing changed) outside the limits
    DEM_SETMINDATE = 0x404, // lParam date, 0 for none; a date before it becomes it
    DEM_SETMAXDATE = 0x405, // lParam date, 0 for none; a date after it becomes it
    DEM_GETMINDATE = 0x406,
    DEM_GETMAXDATE = 0x407,
    DEM_SETSTYLE = 0x408, // lParam DES_ bits in the low word
    DEM_GETSTYLE = 0x409,
};

// Style bits (the low word of the window style at creation).
enum : plat::DWORD {
    DES_FIXYEAR = 0x0001,
    DES_FIXMONTH = 0x0002,
    DES_FIXDAY = 0x0004,
    DES_NOYEAR = 0x0008,
    DES_NOMONTH = 0x0010,
    DES_NODAY = 0x0020,
    DES_NOWEEKDAY = 0x0040,
    DES_NOSPIN = 0x0080,
    DES_LOCKED = 0x0200, // added by the control when no part can be selected
    DES_NOWEEKCOLOR = 0x0400,
    DES_NOTIFY = 0x0800, // report DEN_UPDATE, DEN_CHANGE and the step codes
    DES_WESTERNYEAR = 0x1000,
};

// WM_COMMAND codes.
enum : plat::WORD {
    DEN_SETFOCUS = 1,
    DEN_KILLFOCUS = 2,
    DEN_CHANGE = 3, // a step changed the date and it was redrawn
    DEN_UPDATE = 4, // a step gave a date within the limits, stored, not yet redrawn
    DEN_YEARNEXT = 7,
    DEN_MONTHNEXT = 8,
    DEN_DAYNEXT = 9,
    DEN_YEARSPIN = 0x10, // stepped back
    DEN_MONTHSPIN = 0x11,
    DEN_DAYSPIN = 0x12,
};

// A dialog's handle on a date control.
class CoDateEdit
{
  public:
    explicit CoDateEdit(plat::HWND window = nullptr) : m_window(window) {}
    plat::HWND GetSafeHwnd() const { return m_window; }
    CoDate GetDate() const
    {
        return CoDate::FromPacked(PackedDate(plat::SendMessage(m_window, DEM_GETDATE)));
    }
    BOOL SetDate(const CoDate& date)
    {
        return BOOL(plat::SendMessage(m_window, DEM_SETDATE, 0, plat::LPARAM(date.Pack())));
    }

  private:
    plat::HWND m_window;
};

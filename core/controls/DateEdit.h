#pragma once
// The date control ("Vantor Date"): a plain window class whose state lives in a block the
// window's extra bytes point to. The procedure, keys, mouse and limits are in DateEdit.cpp,
// layout and painting in DateEditPaint.cpp.
//
// Asked of the parent: the colours and background brush (WM_CTLCOLOREDIT). Reported to it
// through WM_COMMAND: focus gained and lost always, and with DES_NOTIFY each step of the date
// (DEN_UPDATE, DEN_CHANGE and the step code).
#include "core/controls/ThemeApi.h"
#include "core/interfaces/CoDateEditProtocol.h"
#include "platform/graphics/Gdi.h"

namespace date {

using namespace plat;

enum Part { Year = 0, Month = 1, Day = 2 };
// The text areas from the left.
enum Area { Prefix, YearDigits, YearMark, MonthDigits, MonthMark, DayDigits, DayMark, Weekday, AreaCount };
enum Held { None = 0, Plus = 1, Minus = 2 };
enum TimerId : UINT_PTR { NoTimer = 0, FirstDelay = 1, Repeat = 2 };
constexpr int kButtonSize = 18;
constexpr UINT kFirstDelay = 1000;
constexpr UINT kRepeatDelay = 500;

struct DateEditState
{
    // The date and the part the keys act on.
    CoDate date;
    int part = Day;
    CoDate minDate; // empty: none
    CoDate maxDate;
    DWORD style = 0;

    // Focus and the held button.
    bool focused = false;
    int held = None;
    UINT_PTR timer = NoTimer;
    bool plusPressed = false;
    bool minusPressed = false;

    // Geometry.
    HFONT font = nullptr;
    RECT plus{};
    RECT minus{};
    RECT areas[AreaCount]{};
    int charWidth = 0;
    int charHeight = 0;

    // Look: the button pictures recoloured to the face and shadow colours they were made for.
    Bitmap plusImages;
    Bitmap minusImages;
    COLORREF face = 0;
    COLORREF shadow = 0;
    ThemeHandle editTheme;
    ThemeHandle scrollTheme;
};

bool selectable(DWORD style, int part);
// The part the keys start on, and DES_LOCKED added when no part can be selected.
void resetPart(DateEditState& s);

// ---- layout and painting (DateEditPaint.cpp) ----
void layout(HWND hwnd, DateEditState& s);
void paint(HWND hwnd, DateEditState& s, Dc& dc, const RECT& update);
// The rectangle of the part's digits, where the caret stands.
RECT digitsRect(const DateEditState& s, int part);
// The areas showing a part's value: for the year prefix, digits and mark, and so on.
RECT partRect(const DateEditState& s, int part);
RECT weekdayRect(const DateEditState& s);
bool locked(const DateEditState& s);
// The three pictures (normal, pressed, disabled) of the plus or minus button, 18 x 18 each,
// in light grey (0xC0C0C0) and dark grey (0x808080) faces.
Bitmap buttonImages(bool plus);

} // namespace date

// The class's procedure, for modules that subclass the control.
plat::LRESULT DateEditWndProc(plat::HWND hwnd, plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
BOOL RegisterDateEditClass();

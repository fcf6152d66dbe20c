#pragma once
// The wire protocol of the "Vantor Color" control, for every module that places one in a dialog:
// a colour field with a palette, the platform's colour dialog, copy, paste and undo. Colours are
// COLORREF values; 0xFFFFFFFF stands for the default colour. The control reports a change by the
// user (and a CLRM_SETCOLOR that asks for it) with CTLN_CHANGED.
#include "platform/windows/Window.h"

inline constexpr const char16_t* kColorClassName = u"Vantor Color";
inline constexpr const char16_t* kColorListClassName = u"Vantor ColorList";
// The clipboard format: exactly 4 bytes, the COLORREF little-endian.
inline constexpr const char16_t* kColorFormatName = u"Vantor Color Format";
inline constexpr plat::COLORREF kDefaultColor = 0xFFFFFFFF;

enum : plat::UINT {
    CLRM_SETCOLOR = 0x400,       // wParam colour, lParam nonzero: report CTLN_CHANGED; 1
    CLRM_GETCOLOR = 0x401,       // the colour
    CLRM_TOGGLEPOPUP = 0x402,    // opens or closes the palette; whether it is shown now
    CLRM_ISPOPUPVISIBLE = 0x403, // whether the palette is shown
    CLRM_FITPOPUPWIDTH = 0x404,  // the control takes the palette's width; 1
    CLRM_ALLOWDEFAULT = 0x405,   // wParam nonzero: the palette offers the default colour; 1
};

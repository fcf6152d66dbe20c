#pragma once
// The wire protocol of the "Vantor Duty" control, for every module that places one in a dialog:
// an ordered list of distinct duty IDs that the user picks from the open ward's duties. The
// control reports a user's change (a pick, Delete, cut, paste or clear) to its parent with
// CTLN_CHANGED; the DLM_ messages never report.
#include "platform/windows/Window.h"

inline constexpr const char16_t* kDutyListClassName = u"Vantor Duty";
// The clipboard format of a copied list: int32 n, then n int32 duty IDs ending with the blank
// entry's ID 1.
inline constexpr const char16_t* kDutyListFormatName = u"Vantor DutyList Format";

enum : plat::UINT {
    DLM_GETCOUNT = 0x400,   // the number of chosen duties
    DLM_GETDUTY = 0x401,    // wParam index; the duty ID, 0 outside the chosen duties
    DLM_RESETLIST = 0x402,  // empties the list; 1
    DLM_ADDDUTY = 0x403,    // wParam duty ID; 1 when appended, 0 for 0, 1 or an ID listed already
    DLM_ISCOMPLETE = 0x404, // 1 when as many duties are chosen as the ward has in use
    DLM_HASUNKNOWN = 0x405, // 1 when some entry is not among the ward's duties
};

#pragma once
// The wire protocol of the "Vantor GroupTree" control, for every module that places one in a
// dialog: a tree of group sets and their items that edits the caller's collection in place.
// Every report is a CoGroupTreeNotify sent with WM_NOTIFY; Result comes preset to 1 and the
// parent sets 0 to refuse what the report allows to refuse.
#include "platform/windows/Window.h"

#include <cstdint>

inline constexpr const char16_t* kGroupTreeClassName = u"Vantor GroupTree";

struct CoGroupTreeNotify
{
    plat::NMHDR hdr;
    std::int32_t IsItem = 0; // 1 when Node is a CoGroupItem
    void* Node = nullptr;    // the selected CoGroupSet or CoGroupItem; null when none is
    std::int32_t Unused = 0;
    std::int32_t Result = 1;
};

enum : plat::UINT {
    GTN_SELCHANGING = 1, // Node the old selection; Result 0 keeps it
    GTN_SELCHANGED = 2,  // before GTM_ADD acts, Result 0 refuses the addition
    GTN_ADDED = 4,       // Node the new node
    GTN_DBLCLK = 5,      // nonzero answer: the tree view does not act on the double click
    GTN_DELETING = 6,    // Result 0 refuses
};

enum : plat::UINT {
    GTM_SETCOLLECTION = 0x400, // lParam CoGroupSets*; 1
    GTM_UPDATETEXT = 0x401,    // the selected node shows its object's name again; 1
    GTM_DELETE = 0x402,        // 1 deleted, 0 nothing selected or refused
    GTM_ADD = 0x403,           // 1 added, 0 nothing selected or refused
    GTM_MOVE =
        0x404, // wParam value, lParam 0 relative, 1 absolute, 2 from the end; 0: none selected or a bad mode
    GTM_RESERVED = 0x405,      // 1, does nothing
    GTM_NOADDSET = 0x406,      // wParam nonzero: no new sets; 1
    GTM_HIDEBUTTONBAR = 0x407, // wParam nonzero: no button bar and no context menu; 1
    GTM_GETSELSETID = 0x408,   // the selected set's ID, or the selected item's set's; 0 without one
    GTM_GETSELITEMID = 0x409,  // the selected item's ID; 0 for a set or none
    GTM_SETCHECKBOXES = 0x40A, // wParam nonzero: check boxes for the use flags; 0
    // wParam nonzero: nodes are still chosen, expanded and scrolled, but nothing is added,
    // deleted, moved or checked; 1
    GTM_SETREADONLY = 0x40B,
    GTM_GETREADONLY = 0x40C, // 1 when read-only
};

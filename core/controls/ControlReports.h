#pragma once
// How the shared controls report to their parents: WM_NOTIFY sent to the parent with the
// control's dialog id, the record beginning with NMHDR. Controls with richer reports define their
// own codes and records beside their control.
#include "platform/windows/Window.h"

// The common change report (CTLN_CHANGED, a bare NMHDR, no result expected) is sent after the user
// or a caller asking for it changed a control's value.
#include "core/interfaces/CoConditionControlsProtocol.h"

namespace ctl {

inline plat::LRESULT reportChanged(plat::HWND control)
{
    return plat::notifyParent(control, CTLN_CHANGED);
}

// Sends a record whose first member is its NMHDR, with hwndFrom and idFrom filled in.
template <class Record> plat::LRESULT sendReport(plat::HWND control, Record& record, plat::UINT code)
{
    record.hdr.code = code;
    return plat::sendNotify(control, &record.hdr);
}

} // namespace ctl

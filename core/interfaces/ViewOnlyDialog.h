#pragma once
// A dialog that is only looked at (a ward opened for reference, a calculation running): every
// control that takes input stops taking it, while what only shows or moves the view keeps
// working. Fields stay readable and scrollable as read-only edits, grids still choose and scroll
// rows, and the buttons the caller names (Cancel, Help, one that opens a further look) stay live.
#include "core/interfaces/CoConditionControlsProtocol.h"
#include "core/interfaces/CoErrorInfoProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/Static.h"
#include "platform/controls/TabControl.h"
#include "platform/windows/ScrollBar.h"
#include "platform/windows/Window.h"

#include <QString>

#include <functional>

namespace viewonly {

// The classes that show or move the view and take nothing the dialog would store.
inline bool onlyShows(const QString& cls)
{
    for (const char16_t* name : {plat::WC_STATIC, plat::WC_TABCONTROL, plat::WC_SCROLLBAR, plat::WC_LISTBOX,
                                 kInfoClass, kHighIconClass, kConditionNameClass})
        if (cls.compare(QString::fromUtf16(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Locks the dialog's own controls; `staysLive` names the push buttons that keep working. Again
// on a locked dialog it changes nothing, so it may follow every report.
inline void lockInputs(plat::HWND dialog, const std::function<bool(int id)>& staysLive)
{
    using namespace plat;
    EnumChildWindows(dialog, [&](HWND control) {
        // The parts of a control (a combo box's list, a grid's scroll bars) follow their control.
        if (GetParent(control) != dialog)
            return TRUE;
        const QString cls = className(control);
        const DWORD style = DWORD(GetWindowLong(control, GWL_STYLE));
        if (onlyShows(cls))
            return TRUE;
        if (cls.compare(QString::fromUtf16(WC_EDIT), Qt::CaseInsensitive) == 0) {
            if (!(style & ES_READONLY))
                SendMessage(control, EM_SETREADONLY, TRUE, 0);
            return TRUE;
        }
        if (cls.compare(QString::fromUtf16(kGridClassName), Qt::CaseInsensitive) == 0) {
            if (!SendMessage(control, GRM_GETREADONLY, 0, 0))
                SendMessage(control, GRM_SETREADONLY, TRUE, 0);
            return TRUE;
        }
        if (cls.compare(QString::fromUtf16(WC_BUTTON), Qt::CaseInsensitive) == 0) {
            const DWORD kind = style & BS_TYPEMASK;
            if (kind == BS_GROUPBOX)
                return TRUE;
            if ((kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) && staysLive(GetDlgCtrlID(control)))
                return TRUE;
        }
        if (IsWindowEnabled(control))
            EnableWindow(control, FALSE);
        return TRUE;
    });
}

} // namespace viewonly

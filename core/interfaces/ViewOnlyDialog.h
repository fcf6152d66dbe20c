#pragma once
// A dialog that is only looked at (a ward opened for reference, a calculation running): every
// control that takes input stops taking it, while what only shows or moves the view keeps
// working. Fields stay readable and scrollable as read-only edits, grids still choose and scroll
// rows, group trees still choose and expand nodes, and the buttons the caller names (Cancel, Help,
// one that opens a further look) stay live.
#include "core/interfaces/CalcLock.h"
#include "core/interfaces/CoConditionControlsProtocol.h"
#include "core/interfaces/CoErrorInfoProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoGroupTreeProtocol.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/Static.h"
#include "platform/controls/TabControl.h"
#include "platform/dialogs/Dialog.h"
#include "platform/windows/Input.h"
#include "platform/windows/ScrollBar.h"
#include "platform/windows/Window.h"

#include <QString>

#include <algorithm>
#include <functional>
#include <vector>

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

// Locks the dialog's own controls; `staysLive` names the buttons that keep working and the
// controls that only choose what is shown (a date to look at), never a check box. Again on a
// locked dialog it changes nothing, so it may follow every report.
inline void lockInputs(plat::HWND dialog, const std::function<bool(int id)>& staysLive)
{
    using namespace plat;
    const auto is = [](const QString& cls, const char16_t* name) {
        return cls.compare(QString::fromUtf16(name), Qt::CaseInsensitive) == 0;
    };
    EnumChildWindows(dialog, [&](HWND control) {
        // The parts of a control (a combo box's list, a grid's scroll bars) follow their control.
        if (GetParent(control) != dialog)
            return TRUE;
        const QString cls = className(control);
        const DWORD style = DWORD(GetWindowLong(control, GWL_STYLE));
        const bool button = is(cls, WC_BUTTON);
        const DWORD kind = style & BS_TYPEMASK;
        if (onlyShows(cls) || (button && kind == BS_GROUPBOX))
            return TRUE;
        if (staysLive(GetDlgCtrlID(control)) && !(button && kind > BS_DEFPUSHBUTTON))
            return TRUE;
        if (is(cls, WC_EDIT)) {
            if (!(style & ES_READONLY))
                SendMessage(control, EM_SETREADONLY, TRUE, 0);
        } else if (is(cls, kGridClassName)) {
            if (!SendMessage(control, GRM_GETREADONLY, 0, 0))
                SendMessage(control, GRM_SETREADONLY, TRUE, 0);
        } else if (is(cls, kGroupTreeClassName)) {
            if (!SendMessage(control, GTM_GETREADONLY, 0, 0))
                SendMessage(control, GTM_SETREADONLY, TRUE, 0);
        } else if (IsWindowEnabled(control)) {
            EnableWindow(control, FALSE);
        }
        return TRUE;
    });
}

// Whether a message the dialog handled may have enabled a control again (a row chosen, a mode
// switched): commands and reports, but not a grid's requests while it paints.
inline bool mayReenable(plat::UINT msg, plat::LPARAM lParam)
{
    if (msg == plat::WM_COMMAND)
        return true;
    if (msg != plat::WM_NOTIFY || !lParam)
        return false;
    const auto* hdr = reinterpret_cast<const plat::NMHDR*>(lParam);
    // Other controls' reports may share a grid's codes (a group tree's selection change).
    if (!hdr->hwndFrom ||
        plat::className(hdr->hwndFrom).compare(QString::fromUtf16(kGridClassName), Qt::CaseInsensitive) != 0)
        return true;
    const plat::UINT code = hdr->code;
    return code != GRN_GETCELLVALUE && code != GRN_GETCHECK && code != GRN_DRAWCELL && code != GRN_DRAWHEADER;
}

// The dialog gives the focus to the first control it finds before the lock; a locked one goes to
// the first control that still works instead. The dialog procedure then answers FALSE to
// WM_INITDIALOG, so that the focus stays.
inline void focusFirstLive(plat::HWND dialog)
{
    if (plat::HWND first = plat::GetNextDlgTabItem(dialog, nullptr, plat::FALSE))
        plat::SetFocus(first);
}

// The dialogs only to look at that are open in this module.
inline std::vector<plat::HWND>& openDialogs()
{
    static std::vector<plat::HWND> open;
    return open;
}

// For a dialog procedure after its handler: a dialog that asks (`wanted`) or that a dialog only
// to look at owns is locked when it starts and again after each report that may have enabled a
// control. Cancel, Help, and OK where there is no Cancel stay live, with what `staysLive` adds.
// While the automatic-scheduling window holds the ward of `service`, a dialog locked as it
// starts says so (a property sheet's page in its sheet).
// True when it locked the dialog at WM_INITDIALOG and moved the focus.
inline bool follow(plat::HWND dialog, plat::UINT msg, plat::LPARAM lParam, bool wanted,
                   const std::function<bool(int id)>& staysLive, const CoScheduleInterface* service)
{
    using namespace plat;
    std::vector<HWND>& open = openDialogs();
    const auto at = std::find(open.begin(), open.end(), dialog);
    if (msg == WM_DESTROY) {
        if (at != open.end())
            open.erase(at);
        return false;
    }
    bool locked = at != open.end();
    if (msg == WM_INITDIALOG && !locked) {
        const HWND owner = GetWindow(dialog, GW_OWNER);
        if (wanted || (owner && std::find(open.begin(), open.end(), owner) != open.end())) {
            open.push_back(dialog);
            locked = true;
        }
    } else if (!locked || !IsWindow(dialog) || !mayReenable(msg, lParam)) {
        return false;
    }
    if (!locked)
        return false;
    const bool hasCancel = GetDlgItem(dialog, IDCANCEL) != nullptr;
    lockInputs(dialog, [&](int id) {
        return id == IDCANCEL || id == 9 || (id == IDOK && !hasCancel) || (id != 0 && staysLive(id));
    });
    if (msg != WM_INITDIALOG)
        return false;
    if (DWORD(GetWindowLong(dialog, GWL_STYLE)) & WS_CHILD)
        calclock::explainSheet(dialog, service);
    else
        calclock::explain(dialog, service);
    focusFirstLive(dialog);
    return true;
}

} // namespace viewonly

#pragma once
// What the totals dialogs share: the templates' look, the dialog object behind a dialog window,
// one view of a day or staff total, and the rule that keeps what a list's grid does not show.
#include "app/roster/TotalsDlg.h"
#include "core/interfaces/ViewOnlyDialog.h"
#include "core/model/CoTypes.h"
#include "platform/dialogs/Dialog.h"
#include "platform/windows/Window.h"

#include <QString>

#include <vector>

class CoItem;

namespace totalsdlg {

constexpr plat::DWORD kDialogStyle = plat::WS_POPUP | plat::WS_CAPTION | plat::WS_SYSMENU |
                                     plat::DS_MODALFRAME | plat::DS_SETFONT | plat::DS_CENTER;
constexpr plat::DWORD kTab = plat::WS_VISIBLE | plat::WS_TABSTOP;
inline constexpr const char16_t* kDialogFont = u"MS UI Gothic";

// The dialog object is the modal call's parameter: it learns its window and handles every message
// from WM_INITDIALOG on.
// A dialog that is read-only says so with viewOnly() and may name with staysLive(id) what still
// works besides Cancel and Help; a dialog it opens is read-only too.
template <class D>
plat::INT_PTR dialogProcOf(plat::HWND dlg, plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam)
{
    if (msg == plat::WM_INITDIALOG)
        plat::SetWindowLongPtr(dlg, plat::DWLP_USER, lParam);
    auto* self = reinterpret_cast<D*>(plat::GetWindowLongPtr(dlg, plat::DWLP_USER));
    if (!self)
        return plat::FALSE;
    self->m_dlg = dlg;
    const plat::INT_PTR result = self->handle(msg, wParam, lParam);
    bool wanted = false;
    if constexpr (requires { self->viewOnly(); })
        wanted = self->viewOnly();
    const bool focused = viewonly::follow(
        dlg, msg, lParam, wanted,
        [self](int id) {
            if constexpr (requires { self->staysLive(id); })
                return self->staysLive(id);
            else
                return false;
        },
        self->m_service);
    return focused ? plat::FALSE : result;
}

// A day or staff total as the dialogs show it.
struct TotalView
{
    QString name;
    QString zero;
    std::vector<int> duties;
    bool advanced = false; // its advanced settings differ from their defaults
};
TotalView totalView(const CoItem* item);
void setTotalDuties(CoItem* item, const std::vector<int>& duties);

// A list edited through a grid that shows only some of its entries: the entries marked in the
// grid in grid order, then the old entries the grid does not show, as they were.
std::vector<int> keepUnshown(const std::vector<int>& marked, const std::vector<int>& shown,
                             const std::vector<int>& old);

enum class InputMethod { Open, Closed };
// The input method of a text field, set to native full-width input.
void openInputMethod(plat::HWND field, InputMethod state);

} // namespace totalsdlg

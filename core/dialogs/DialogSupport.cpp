/*
 * Binds a modal dialog's window to its C++ object and wraps the control messages the settings
 * dialogs use over and over. runModal passes the object through DialogBoxIndirectParam to proc,
 * which keeps it in the window's DWLP_USER slot and finds it there for later messages. Messages go
 * on to follow, which applies the read-only rules with the service runModal stored. The free
 * functions hold no state; they address a control by dialog and id or by its handle.
 */
#include "core/dialogs/DialogSupport.h"

#include "core/controls/CoErrorInfo.h"
#include "core/interfaces/CoDateEditProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/interfaces/ViewOnlyDialog.h"
#include "core/service/ServiceMessages.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/dialogs/ModalOwner.h"
#include "platform/graphics/Paint.h"
#include "platform/system/Beep.h"
#include "platform/system/Resources.h"
#include "platform/windows/Ime.h"
#include "platform/windows/Input.h"

#include <algorithm>

namespace dlg {

using namespace plat;

namespace {

constexpr UINT kDiscardStyle = MB_OKCANCEL | MB_ICONEXCLAMATION;

// Sets the conversion mode even when the input method is closed, so hiragana is ready once the
// user opens it. A control without a context is left alone, and a context obtained here has to be
// released again.
void setIme(HWND control, BOOL open)
{
    HIMC context = ImmGetContext(control);
    if (!context)
        return;
    ImmSetOpenStatus(context, open);
    ImmSetConversionStatus(context, IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE, IME_SMODE_AUTOMATIC);
    ImmReleaseContext(control, context);
}

} // namespace

INT_PTR ModalDialog::runModal(HINSTANCE module, UINT id, HWND parent, const CoScheduleInterface* service)
{
    // Stored before the dialog starts, because follow already uses it during WM_INITDIALOG, while
    // DialogBoxIndirectParam is still running.
    m_lockService = service;
    const DialogTemplate* t = findDialogTemplate(module, MAKEINTRESOURCE(id));
    if (!t)
        return -1;
    return DialogBoxIndirectParam(module, t, modalOwner(parent), proc, reinterpret_cast<LPARAM>(this));
}

INT_PTR ModalDialog::proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtr(dlg, DWLP_USER, lParam);
        auto* self = reinterpret_cast<ModalDialog*>(lParam);
        self->m_dlg = dlg;
        self->initDialog();
        // FALSE tells the dialog manager to leave the focus where follow put it; TRUE lets it
        // focus the default control.
        return self->follow(msg, lParam) ? FALSE : TRUE;
    }
    auto* self = reinterpret_cast<ModalDialog*>(GetWindowLongPtr(dlg, DWLP_USER));
    // Windows sends some messages, such as WM_SETFONT, before WM_INITDIALOG, when no object is
    // bound yet.
    if (!self)
        return FALSE;
    // The handler runs first so that follow sees the state it left, and the handler's result is
    // returned unchanged.
    const INT_PTR result = self->handle(msg, wParam, lParam);
    self->follow(msg, lParam);
    return result;
}

bool ModalDialog::follow(UINT msg, LPARAM lParam) const
{
    return viewonly::follow(
        m_dlg, msg, lParam, viewOnly(), [this](int id) { return staysLive(id); }, m_lockService);
}

bool ModalDialog::lookedAtOnly() const
{
    const auto& open = viewonly::openDialogs();
    return m_dlg && std::find(open.begin(), open.end(), m_dlg) != open.end();
}

void imeHiragana(HWND control)
{
    setIme(control, TRUE);
}

void imeHiraganaClosed(HWND control)
{
    setIme(control, FALSE);
}

void imeOff(HWND control)
{
    if (control)
        ImmAssociateContext(control, nullptr);
}

void Balloon::clear() const
{
    SendMessage(m_info, EIM_CLEAR, 0, 0);
}

void Balloon::add(HWND control, const QString& text) const
{
    SendMessage(m_info, EIM_ADD, reinterpret_cast<WPARAM>(control), reinterpret_cast<LPARAM>(text.utf16()));
}

bool Balloon::show() const
{
    return SendMessage(m_info, EIM_SHOW, 0, 0) != 0;
}

QString itemText(HWND dialog, int id)
{
    return windowText(GetDlgItem(dialog, id));
}

void setItemText(HWND dialog, int id, const QString& text)
{
    SetWindowText(GetDlgItem(dialog, id), reinterpret_cast<LPCWSTR>(text.utf16()));
}

void enableItem(HWND dialog, int id, bool enable)
{
    EnableWindow(GetDlgItem(dialog, id), enable ? TRUE : FALSE);
}

void showItem(HWND dialog, int id, bool show)
{
    ShowWindow(GetDlgItem(dialog, id), show ? SW_SHOW : SW_HIDE);
}

bool isChecked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void check(HWND dialog, int id, bool checked)
{
    CheckDlgButton(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

void addListEntry(HWND dialog, int id, const QString& text, LPARAM data)
{
    // A sorted list may insert the entry anywhere, so the data is attached at the index
    // CB_ADDSTRING returns, not at the end.
    const LRESULT at =
        SendDlgItemMessage(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.utf16()));
    SendDlgItemMessage(dialog, id, CB_SETITEMDATA, WPARAM(at), data);
}

LPARAM chosenData(HWND dialog, int id)
{
    const LRESULT at = SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0);
    // CB_ERR is negative and becomes 0, so an entry whose own data is 0 looks the same as no
    // choice.
    return at < 0 ? 0 : SendDlgItemMessage(dialog, id, CB_GETITEMDATA, WPARAM(at), 0);
}

void fitDateControl(HWND date, DWORD style)
{
    SendMessage(date, DEM_SETSTYLE, 0, LPARAM(style));
    const LRESULT ideal = SendMessage(date, DEM_GETIDEALSIZE);
    // The style is set before the size is asked for. An ideal size of 100 by 18 gives a control of
    // 108 by 22, at its old position.
    SetWindowPos(date, nullptr, 0, 0, LOWORD(ideal) + 8, HIWORD(ideal) + 4,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void focusWhole(HWND dialog, int id)
{
    HWND field = GetDlgItem(dialog, id);
    SetFocus(field);
    SendMessage(field, EM_SETSEL, 0, -1);
}

bool dropChanges(CoScheduleInterface* service, HWND dialog)
{
    // Without a service nothing can be asked and the answer is false, so the dialog stays open, as
    // it does on Cancel.
    return service && service->ShowMessage(dialog, svc::coreString(2020), kDiscardStyle) == IDOK;
}

QString notEnteredText()
{
    return svc::coreString(2019);
}

QString notChosenText()
{
    return svc::coreString(2023);
}

} // namespace dlg

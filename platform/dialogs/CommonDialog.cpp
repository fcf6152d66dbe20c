/*
 * Runs a modal dialog whose caller may hook its messages, and keeps the code of the last failure.
 * runHookedDialog passes a HookedDialog to hookedProc, which ties it to the window as a property;
 * the struct is not copied and must outlive the run.
 */
#include "platform/dialogs/CommonDialog.h"

#include "platform/system/Resources.h"

namespace plat {

namespace {
DWORD& commonDialogError()
{
    static DWORD code = 0;
    return code;
}
} // namespace

DWORD CommDlgExtendedError()
{
    return commonDialogError();
}

namespace detail {

void setCommDlgError(DWORD code)
{
    commonDialogError() = code;
}

namespace {

// A property, so that the dialog's extra bytes stay the hook's.
constexpr const char16_t* kHookedProp = u"CommonDialog";

INT_PTR hookedProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        auto* d = reinterpret_cast<HookedDialog*>(lParam);
        SetProp(dlg, kHookedProp, d);
        if (d->init)
            d->init(dlg);
        // The hook's answer decides whether the dialog manager sets the initial focus; without a
        // hook it does.
        return d->hook ? INT_PTR(d->hook(dlg, msg, wParam, d->record)) : TRUE;
    }
    auto* d = static_cast<HookedDialog*>(GetProp(dlg, kHookedProp));
    // Messages sent while the window is still being created arrive before WM_INITDIALOG and find
    // no property.
    if (!d)
        return FALSE;
    // The property goes, but the hook and the handler still see this last message through d.
    if (msg == WM_NCDESTROY)
        RemoveProp(dlg, kHookedProp);
    if (d->hook && d->hook(dlg, msg, wParam, lParam))
        return TRUE;
    return d->handle ? d->handle(dlg, msg, wParam, lParam) : FALSE;
}

} // namespace

const DialogTemplate* commonTemplate(bool own, HINSTANCE instance, LPCWSTR name,
                                     const DialogTemplate* builtIn)
{
    if (!own)
        return builtIn;
    const DialogTemplate* t = findDialogTemplate(instance, name);
    if (!t)
        setCommDlgError(CDERR_FINDRESFAILURE);
    return t;
}

INT_PTR runHookedDialog(HINSTANCE instance, const DialogTemplate* t, HWND owner, HookedDialog& d)
{
    const INT_PTR r = DialogBoxIndirectParam(instance, t, owner, hookedProc, reinterpret_cast<LPARAM>(&d));
    if (r == -1)
        setCommDlgError(CDERR_DIALOGFAILURE);
    return r;
}

} // namespace detail

} // namespace plat

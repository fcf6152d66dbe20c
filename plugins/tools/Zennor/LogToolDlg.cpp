/*
 * Shows the log tool's setting in a modal dialog and writes changes into the tool object it was
 * given. DoModal passes the dialog object through lParam to dialogProc, which stores it in the
 * window and finds it there for later messages. Commands then go to handle, and the read-only
 * state is applied again after each message.
 */
#include "plugins/tools/Zennor/LogToolDlg.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/interfaces/ViewOnlyDialog.h"
#include "platform/controls/Button.h"
#include "platform/dialogs/DialogStyles.h"
#include "plugins/tools/Zennor/CoLogTool.h"

using namespace plat;

namespace {

const DialogItem kItems[] = {
    {WC_BUTTON, u"ログ出力する(&O)", IDC_OUTPUT, 14, 14, 100, 10, kDlgTab | BS_AUTOCHECKBOX},
    {WC_BUTTON, u"OK", IDOK, 28, 38, 50, 14, kDlgTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 84, 38, 50, 14, kDlgTab | BS_PUSHBUTTON},
};

const DialogTemplate kForm{IDD_LOGTOOL,       kDlgModal,       0, 0,     0, 141, 59,
                           u"ログ出力の設定", u"MS UI Gothic", 9, kItems};

} // namespace

const DialogTemplate& logToolForm()
{
    return kForm;
}

INT_PTR LogToolDlg::DoModal(HWND parent)
{
    return DialogBoxIndirectParam(moduleOf(&kForm), &kForm, parent, dialogProc,
                                  reinterpret_cast<LPARAM>(this));
}

INT_PTR LogToolDlg::dialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG)
        SetWindowLongPtr(dlg, DWLP_USER, lParam);
    auto* self = reinterpret_cast<LogToolDlg*>(GetWindowLongPtr(dlg, DWLP_USER));
    // Messages that arrive before WM_INITDIALOG, such as WM_SETFONT, find no object stored yet and
    // get the default handling.
    if (!self)
        return FALSE;
    // A read-only ward's program shows the setting but switches the log for nobody.
    const auto follow = [&] {
        const CoScheduleInterface* service = self->m_edited.GetOwner();
        return viewonly::follow(
            dlg, msg, lParam, service && service->IsReadOnly(), [](int) { return false; }, service);
    };
    if (msg == WM_INITDIALOG) {
        CheckDlgButton(dlg, IDC_OUTPUT, self->m_edited.output ? BST_CHECKED : BST_UNCHECKED);
        // FALSE tells the dialog manager to leave the keyboard focus alone; TRUE lets it set the
        // default focus.
        return follow() ? FALSE : TRUE;
    }
    const INT_PTR result = self->handle(dlg, msg, wParam);
    follow();
    return result;
}

INT_PTR LogToolDlg::handle(HWND dlg, UINT msg, WPARAM wParam)
{
    // BN_CLICKED is 0, so the IDCANCEL command sent by the Esc key passes this test as well.
    if (msg != WM_COMMAND || HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDC_OUTPUT: {
        // An automatic check box has already toggled when its click is reported, so this reads the
        // new state.
        const std::int32_t value = IsDlgButtonChecked(dlg, IDC_OUTPUT) == BST_CHECKED ? 1 : 0;
        if (value != m_edited.output) {
            m_edited.output = value;
            m_edited.SetModified(1);
        }
        return TRUE;
    }
    case IDOK:
    case IDCANCEL:
        EndDialog(dlg, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

/*
 * Edits four paper margins in a modal dialog built from an in-memory template. DoModal hands this
 * object to the dialog procedure; init fills the fields, ok reads them back and cancel leaves
 * without reading them. Margins are kept in hundredths of a millimetre while the fields hold whole
 * millimetres, and MaxMargins is applied with the minimum both before showing and after reading.
 * On start, after each command and on destruction, viewonly::follow is told whether the schedule
 * is read-only.
 */
#include "app/lists/PaperMarginDlg.h"
#include "core/interfaces/ViewOnlyDialog.h"

#include "app/roster/TotalsDlgParts.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoPaper.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogStyles.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/dialogs/ModalOwner.h"
#include "platform/windows/Ime.h"

#include <algorithm>

using namespace plat;
using totalsdlg::kDialogFont;
using totalsdlg::kDialogStyle;
using totalsdlg::kTab;

namespace {

constexpr DWORD kEdit = kTab | WS_BORDER | ES_AUTOHSCROLL;
constexpr int kMarginFields[] = {PaperMarginDlg::IDC_TOP, PaperMarginDlg::IDC_LEFT, PaperMarginDlg::IDC_RIGHT,
                                 PaperMarginDlg::IDC_BOTTOM};

const DialogItem kMarginItems[] = {
    {WC_STATIC, u"余白をミリメートル単位で設定してください。", -1, 7, 7, 170, 8, kDlgLabel},
    {WC_STATIC, u"上余白(mm)", -1, 7, 24, 45, 8, kDlgLabel},
    {WC_EDIT, u"", PaperMarginDlg::IDC_TOP, 55, 22, 30, 12, kEdit},
    {WC_STATIC, u"左余白(mm)", -1, 95, 24, 45, 8, kDlgLabel},
    {WC_EDIT, u"", PaperMarginDlg::IDC_LEFT, 143, 22, 30, 12, kEdit},
    {WC_STATIC, u"右余白(mm)", -1, 7, 42, 45, 8, kDlgLabel},
    {WC_EDIT, u"", PaperMarginDlg::IDC_RIGHT, 55, 40, 30, 12, kEdit},
    {WC_STATIC, u"下余白(mm)", -1, 95, 42, 45, 8, kDlgLabel},
    {WC_EDIT, u"", PaperMarginDlg::IDC_BOTTOM, 143, 40, 30, 12, kEdit},
    {WC_BUTTON, u"OK", IDOK, 68, 62, 50, 14, kTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 123, 62, 50, 14, kTab | BS_PUSHBUTTON},
};

const DialogTemplate kMarginTemplate{PaperMarginDlg::IDD,   kDialogStyle, 0, 0,           0, 180, 83,
                                     u"条件一覧の印刷設定", kDialogFont,  9, kMarginItems};

// Any id outside the first three lands on bottom, so pass ids from kMarginFields.
LONG* field(RECT& r, int id)
{
    switch (id) {
    case PaperMarginDlg::IDC_TOP:
        return &r.top;
    case PaperMarginDlg::IDC_LEFT:
        return &r.left;
    case PaperMarginDlg::IDC_RIGHT:
        return &r.right;
    default:
        return &r.bottom;
    }
}

} // namespace

PaperMarginDlg::PaperMarginDlg(CoScheduleInterface* service, const QString& title, const RECT& margins,
                               const RECT& minimum)
    : m_service(service), m_title(title), m_margins(margins), m_minimum(minimum)
{
}

INT_PTR PaperMarginDlg::DoModal(HWND parent)
{
    return DialogBoxIndirectParam(nullptr, &kMarginTemplate, modalOwner(parent),
                                  totalsdlg::dialogProcOf<PaperMarginDlg>, reinterpret_cast<LPARAM>(this));
}

INT_PTR PaperMarginDlg::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A ward open for reference: the margins are only shown, as in every other dialog.
    const auto followLock = [&] {
        return viewonly::follow(
            m_dlg, msg, lParam, m_service && m_service->IsReadOnly(), [](int) { return false; }, m_service);
    };
    switch (msg) {
    case WM_INITDIALOG:
        init();
        // FALSE tells the dialog not to set the first focus itself; TRUE lets it.
        return followLock() ? FALSE : TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK)
            ok();
        else if (LOWORD(wParam) == IDCANCEL)
            cancel();
        // This also runs after ok or cancel has called EndDialog: a modal dialog's window still
        // exists until its procedure has returned.
        followLock();
        return TRUE;
    case WM_CLOSE:
        cancel();
        return TRUE;
    case WM_DESTROY:
        followLock();
        return FALSE;
    default:
        return FALSE;
    }
}

void PaperMarginDlg::init()
{
    SetWindowText(m_dlg, reinterpret_cast<LPCWSTR>(m_title.utf16()));
    MaxMargins(&m_margins, &m_minimum);
    for (int id : kMarginFields) {
        HWND edit = GetDlgItem(m_dlg, id);
        // Detaches the input method, so digits are typed straight into the field.
        ImmAssociateContext(edit, nullptr);
        // The division drops the fraction: 1234 is shown as 12. A negative margin is shown as 0.
        SetDlgItemInt(m_dlg, id, UINT(std::max<LONG>(0, *field(m_margins, id)) / 100), FALSE);
        // Filling a field is not an edit; clearing the flag afterwards lets anyModified report
        // what the user typed.
        SendMessage(edit, EM_SETMODIFY, FALSE, 0);
    }
    m_changed = false;
}

bool PaperMarginDlg::anyModified() const
{
    for (int id : kMarginFields)
        if (SendMessage(GetDlgItem(m_dlg, id), EM_GETMODIFY, 0, 0))
            return true;
    return false;
}

void PaperMarginDlg::ok()
{
    // An empty field reads as 0. The cap comes before the multiplication: 1000000 * 100 still fits
    // a 32-bit LONG, while a larger entry could overflow it. An untouched 12 that came from 1234
    // is written back as 1200.
    for (int id : kMarginFields)
        *field(m_margins, id) = LONG(std::min<UINT>(GetDlgItemInt(m_dlg, id, nullptr, FALSE), 1000000)) * 100;
    MaxMargins(&m_margins, &m_minimum);
    m_changed = anyModified();
    EndDialog(m_dlg, IDOK);
}

void PaperMarginDlg::cancel()
{
    // Without a service the dialog closes unasked. Any answer but OK keeps it open with the typed
    // values.
    if (anyModified() && m_service &&
        m_service->ShowMessage(m_dlg, QString::fromUtf16(kCancelQuestion),
                               MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    EndDialog(m_dlg, IDCANCEL);
}

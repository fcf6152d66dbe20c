/*
 * Runs a modal settings form on a clone of an engine and copies the clone back only after OK.
 * modifyEngine makes the clone, lets the caller bind fields to it and opens the dialog. dialogProc
 * hands each message to the object kept in DWLP_USER; initDialog loads the controls through the
 * fields' get, handle marks the clone modified on edits, and ok checks every limit before it
 * stores anything through set. The engine itself stays untouched until DoModal has returned IDOK,
 * so cancelling needs no undo.
 */
#include "plugins/engines/common/EngineSettingsDlg.h"

#include "core/interfaces/CoEngine.h"
#include "core/interfaces/CoErrorInfoProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/interfaces/ViewOnlyDialog.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/DialogStyles.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/windows/Ime.h"
#include "platform/windows/Messages.h"
#include "platform/windows/Window.h"

#include <QString>

namespace settings {

using namespace plat;

namespace {

constexpr DWORD kNumber = kDlgTab | WS_BORDER | ES_AUTOHSCROLL | ES_NUMBER;
constexpr UINT kDiscardStyle = MB_OKCANCEL | MB_ICONEXCLAMATION;

// The order is the tab order, and each label stands right before its edit because a static's
// access key moves the focus to the next control. The ids overlap with the worst-cell form (4000
// is the retry edit here and the seed edit there), so fields must be bound to the form they were
// written for.
const DialogItem kGeneticItems[] = {
    {WC_STATIC, u"再計算までの試行回数(&R)", -1, 7, 9, 120, 8, kDlgLabel},
    {WC_EDIT, u"", IDC_RETRY, 130, 7, 60, 12, kNumber | ES_RIGHT},
    {WC_STATIC, u"乱数の種(&S):", -1, 7, 25, 120, 8, kDlgLabel},
    {WC_EDIT, u"", IDC_SEED, 130, 23, 60, 12, kNumber},
    {WC_STATIC, u"個体の数(&P):", -1, 7, 41, 120, 8, kDlgLabel},
    {WC_EDIT, u"", IDC_POPULATION, 130, 39, 60, 12, kNumber},
    {WC_STATIC, u"個体群の数(&I):", -1, 7, 57, 120, 8, kDlgLabel},
    {WC_EDIT, u"", IDC_ISLAND, 130, 55, 60, 12, kNumber},
    {WC_STATIC, u"作成する勤務表の数(&C)", -1, 7, 73, 120, 8, kDlgLabel},
    {WC_EDIT, u"", IDC_COMPLETEMAX, 130, 71, 60, 12, kNumber},
    {WC_BUTTON, u"全てのレベルで違反がなくなるまで計算を続ける(&N)", IDC_NONSTOP, 7, 91, 230, 10,
     kDlgTab | BS_AUTOCHECKBOX},
    {WC_BUTTON, u"OK", IDOK, 76, 110, 50, 14, kDlgTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 131, 110, 50, 14, kDlgTab | BS_PUSHBUTTON},
    {kInfoClass, u"", IDC_INFO, 0, 0, 0, 0, 0},
};

const DialogItem kWorstCellItems[] = {
    {WC_STATIC, u"作成する勤務表の数(&C):", -1, 7, 9, 120, 8, kDlgLabel},
    {WC_EDIT, u"", IDC_KORNAT_CALCNUM, 130, 7, 60, 12, kNumber | ES_RIGHT},
    {WC_STATIC, u"乱数の種(&S):", -1, 7, 25, 120, 8, kDlgLabel},
    {WC_EDIT, u"", IDC_KORNAT_SEED, 130, 23, 60, 12, kNumber},
    {WC_BUTTON, u"全てのレベルで違反がなくなるまで計算を続ける(&N)", IDC_KORNAT_NONSTOP, 7, 43, 230, 10,
     kDlgTab | BS_AUTOCHECKBOX},
    {WC_BUTTON, u"絶対条件より禁止される勤務を計算する(&K)", IDC_KORNAT_VIEWNODUTY, 7, 57, 230, 10,
     kDlgTab | BS_AUTOCHECKBOX},
    {WC_BUTTON, u"OK", IDOK, 76, 76, 50, 14, kDlgTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 131, 76, 50, 14, kDlgTab | BS_PUSHBUTTON},
    {kInfoClass, u"", IDC_INFO, 0, 0, 0, 0, 0},
};

const DialogTemplate kGeneticForm{
    IDD_SETTINGS, kDlgModal, 0, 0, 0, 244, 131, u"ＧＡの設定", u"MS UI Gothic", 9, kGeneticItems};
const DialogTemplate kWorstCellForm{
    IDD_SETTINGS, kDlgModal, 0, 0, 0, 244, 97, u"ＧＡの設定", u"MS UI Gothic", 9, kWorstCellItems};

// A minimum of 10000 gives " 10000 以上の数を入力して下さい。".
QString limitText(int minimum)
{
    return QStringLiteral(" %1 以上の数を入力して下さい。").arg(minimum);
}

} // namespace

const DialogTemplate& geneticForm()
{
    return kGeneticForm;
}

const DialogTemplate& worstCellForm()
{
    return kWorstCellForm;
}

// The form and the engine are held by reference and must outlive the dialog; the fields are owned.
EngineSettingsDlg::EngineSettingsDlg(const DialogTemplate& form, CoEngine& edited, std::vector<Field> fields,
                                     BOOL readOnly)
    : m_form(form), m_edited(edited), m_fields(std::move(fields)), m_readOnly(readOnly)
{
}

INT_PTR EngineSettingsDlg::DoModal(HWND parent)
{
    return DialogBoxIndirectParam(moduleOf(&kGeneticForm), &m_form, parent, dialogProc,
                                  reinterpret_cast<LPARAM>(this));
}

INT_PTR EngineSettingsDlg::dialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The object arrives in lParam with this message alone. Messages sent earlier, such as
    // WM_SETFONT, find no object in DWLP_USER and take the null exit below.
    if (msg == WM_INITDIALOG) {
        auto* self = reinterpret_cast<EngineSettingsDlg*>(lParam);
        // Stored before initDialog runs, because filling the edits sends WM_COMMAND back into this
        // procedure.
        SetWindowLongPtr(dlg, DWLP_USER, lParam);
        self->m_dlg = dlg;
        self->initDialog();
        // The result is inverted: TRUE lets the dialog manager set the default focus, FALSE leaves
        // the focus as it is.
        return viewonly::follow(
                   dlg, msg, lParam, self->m_readOnly != 0, [](int) { return false; },
                   self->m_edited.GetOwner())
                   ? FALSE
                   : TRUE;
    }
    auto* self = reinterpret_cast<EngineSettingsDlg*>(GetWindowLongPtr(dlg, DWLP_USER));
    if (!self)
        return FALSE;
    const INT_PTR result = self->handle(msg, wParam, lParam);
    // EndDialog only flags the dialog for closing, so dlg is still a window here even after OK or
    // Cancel.
    viewonly::follow(
        dlg, msg, lParam, self->m_readOnly != 0, [](int) { return false; }, self->m_edited.GetOwner());
    return result;
}

INT_PTR EngineSettingsDlg::handle(UINT msg, WPARAM wParam, LPARAM)
{
    if (msg != WM_COMMAND)
        return FALSE;
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    if (id == IDOK) {
        ok();
        return TRUE;
    }
    if (id == IDCANCEL) {
        cancel();
        return TRUE;
    }
    // Any change counts, even one that types the old value again.
    if (!m_loading && (code == EN_CHANGE || code == BN_CLICKED)) {
        for (const Field& f : m_fields)
            if (f.id == id)
                m_edited.SetModified(1);
    }
    return FALSE;
}

void EngineSettingsDlg::initDialog()
{
    // One template serves every engine: the caption says whose settings these are.
    const std::u16string caption = (m_edited.GetName() + QStringLiteral("の設定")).toStdU16String();
    SetWindowText(m_dlg, caption.c_str());
    if (m_readOnly)
        EnableWindow(GetDlgItem(m_dlg, IDOK), FALSE);
    m_info = GetDlgItem(m_dlg, IDC_INFO);
    // Setting an edit's text sends EN_CHANGE at once. Without this flag, merely opening the dialog
    // would mark the clone modified and Cancel would ask about changes nobody made.
    m_loading = true;
    for (const Field& f : m_fields) {
        HWND control = GetDlgItem(m_dlg, f.id);
        if (f.digits > 0) {
            // Numbers only: no input method.
            ImmAssociateContext(control, nullptr);
            // The limit binds typing only: a stored 150 in a field of 2 digits is still shown in
            // full.
            SendMessage(control, EM_LIMITTEXT, WPARAM(f.digits), 0);
            SetDlgItemInt(m_dlg, f.id, UINT(f.get()), TRUE);
        } else {
            CheckDlgButton(m_dlg, f.id, f.get() ? BST_CHECKED : BST_UNCHECKED);
        }
    }
    m_loading = false;
}

// An empty or unreadable edit counts as 0. With a minimum of 1 it is therefore reported by ok,
// while a field with kNoMinimum stores 0.
int EngineSettingsDlg::number(int id) const
{
    BOOL read = FALSE;
    const int value = int(GetDlgItemInt(m_dlg, id, &read, TRUE));
    return read ? value : 0;
}

void EngineSettingsDlg::ok()
{
    // Read-only, nothing may be stored, whatever reaches OK.
    if (m_readOnly)
        return;
    SendMessage(m_info, EIM_CLEAR, 0, 0);
    // A full pass before any set, so one bad field leaves the whole clone unchanged and all bad
    // fields are reported together. With a minimum of 10000, 9999 is reported and 10000 passes.
    for (const Field& f : m_fields) {
        if (f.digits <= 0 || f.minimum == kNoMinimum || number(f.id) >= f.minimum)
            continue;
        const QString text = limitText(f.minimum);
        SendMessage(m_info, EIM_ADD, reinterpret_cast<WPARAM>(GetDlgItem(m_dlg, f.id)),
                    reinterpret_cast<LPARAM>(text.utf16()));
    }
    // A nonzero answer keeps the dialog open, with nothing stored yet.
    if (SendMessage(m_info, EIM_SHOW, 0, 0))
        return;
    for (const Field& f : m_fields)
        f.set(f.digits > 0 ? number(f.id) : IsDlgButtonChecked(m_dlg, f.id) == BST_CHECKED ? 1 : 0);
    EndDialog(m_dlg, IDOK);
}

// Asks only when the form is editable and the clone is marked modified; any answer but OK keeps
// the dialog open. Without an owner there is nobody to show the question, and the dialog closes at
// once.
void EngineSettingsDlg::cancel()
{
    if (!m_readOnly && m_edited.IsModified()) {
        CoScheduleInterface* service = m_edited.GetOwner();
        const QString question = QStringLiteral("設定が変更されましたが保存せずに終了しますか？");
        if (service && service->ShowMessage(m_dlg, question, kDiscardStyle) != IDOK)
            return;
    }
    EndDialog(m_dlg, IDCANCEL);
}

BOOL modifyEngine(CoEngine& engine, const DialogTemplate& form,
                  const std::function<std::vector<Field>(CoEngine& clone)>& makeFields, HWND parent,
                  BOOL readOnly, bool clearClone, bool markAfterOk)
{
    CoItem* copy = nullptr;
    if (!engine.Clone(&copy) || !copy)
        return 0;
    auto* clone = static_cast<CoEngine*>(copy);
    // The dialog reaches the service for its question through the clone's owner, so this comes
    // before the dialog opens.
    clone->SetOwner(engine.GetOwner());
    if (clearClone)
        clone->SetModified(0);
    EngineSettingsDlg dialog(form, *clone, makeFields(*clone), readOnly);
    // A dialog that could not be made returns -1 and counts as not accepted.
    const bool accepted = dialog.DoModal(parent) == IDOK;
    if (accepted) {
        engine.CopyFrom(clone);
        if (markAfterOk)
            engine.SetModified(1);
    }
    // The clone belongs to this function and goes on both paths, but only after CopyFrom has read
    // it. The fields' functions refer to it and must not be called from here on.
    clone->Delete();
    return accepted ? 1 : 0;
}

} // namespace settings

/*
 * Runs three modal dialogs, for the hospital's name, the list of wards and one ward's period
 * settings, on model objects the caller passes in. The hospital and ward dialogs write each edit
 * to the model at once, so their OK only checks the input and their Cancel has to ask first when
 * the model says it was modified. In the ward dialog the grid drives everything: its reports
 * decide which ward m_current points at, and the fields beside it edit that ward. The period
 * dialog opens from there and writes its settings only on OK, after which the ward dialog compares
 * old and new values.
 */
#include "core/dialogs/CoSectionsDlg.h"

#include "core/controls/CoErrorInfo.h"
#include "core/dialogs/DialogSupport.h"
#include "core/dialogs/SettingsDialogKinds.h"
#include "core/interfaces/CoDateEditProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoDate.h"
#include "core/model/CoHospital.h"
#include "core/model/CoSection.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogStyles.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/graphics/Paint.h"
#include "platform/system/Beep.h"
#include "platform/system/Resources.h"
#include "platform/windows/Input.h"
#include "platform/windows/WindowStyles.h"

namespace {

using namespace plat;

// Topic numbers given to ShowHelp together with HCK_CORE; in each dialog F1 (WM_HELP) and the help
// button lead to the same topic.
constexpr int kHelpHospital = 6;
constexpr int kHelpWards = 11;
constexpr int kSectionsHelpAdvanced = 12;

// The order of the items is the tab order, and a label's access key moves to the control after it,
// so the name label must stay directly before its edit field. The info item takes no room: it is
// only the control that the balloon messages are made from.
const DialogItem kHospitalItems[] = {
    {WC_STATIC, u"病院名(&N)", -1, 7, 10, 44, 8, kDlgLabel},
    {WC_EDIT, u"", CoHospitalDlg::IDC_NAME, 54, 8, 156, 14, kDlgTab | WS_BORDER | ES_AUTOHSCROLL},
    {kInfoClass, u"", CoHospitalDlg::IDC_INFO, 0, 0, 0, 0, 0},
    {WC_BUTTON, u"OK", IDOK, 50, 32, 50, 14, kDlgTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 105, 32, 50, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"ヘルプ", CoHospitalDlg::IDC_HELP, 160, 32, 50, 14, kDlgTab | BS_PUSHBUTTON},
};

// The same ordering rule applies here: Alt+N reaches the name field because its label comes right
// before it.
const DialogItem kWardItems[] = {
    {kGridClassName, u"", CoSectionsDlg::IDC_GRID, 7, 7, 150, 162, kDlgTab},
    {WC_STATIC, u"新しい病棟を", -1, 165, 10, 60, 8, kDlgLabel},
    {WC_BUTTON, u"追加(&A)", CoSectionsDlg::IDC_ADD, 228, 7, 55, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_STATIC, u"選択した病棟を", -1, 165, 28, 62, 8, kDlgLabel},
    {WC_BUTTON, u"削除(&D)", CoSectionsDlg::IDC_DELETE, 228, 25, 55, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_STATIC, u"名前(&N)", -1, 165, 50, 60, 8, kDlgLabel},
    {WC_EDIT, u"", CoSectionsDlg::IDC_NAME, 165, 60, 118, 14, kDlgTab | WS_BORDER | ES_AUTOHSCROLL},
    {WC_BUTTON, u"この病棟を使用する(&U)", CoSectionsDlg::IDC_USE, 165, 80, 118, 10,
     kDlgTab | BS_AUTOCHECKBOX},
    {WC_BUTTON, u"高度な設定(&H)...", CoSectionsDlg::IDC_ADVANCED, 165, 96, 80, 14, kDlgTab | BS_PUSHBUTTON},
    {kInfoClass, u"", CoSectionsDlg::IDC_INFO, 0, 0, 0, 0, 0},
    {WC_BUTTON, u"OK", IDOK, 118, 176, 50, 14, kDlgTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 173, 176, 50, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"ヘルプ", CoSectionsDlg::IDC_HELP, 228, 176, 55, 14, kDlgTab | BS_PUSHBUTTON},
};

// WS_GROUP on the month button starts a group that lasts until the next WS_GROUP, on the
// not-linked box. Both radio buttons must stay between these two, or choosing one would no longer
// clear the other. There is no cancel button, but Esc still sends IDCANCEL, which command handles.
const DialogItem kSectionsAdvancedItems[] = {
    {WC_BUTTON, u"１ヶ月分の勤務表を作成します", CoSectionAdvDlg::IDC_MONTH, 7, 7, 150, 10,
     kDlgTab | WS_GROUP | BS_AUTORADIOBUTTON},
    {WC_STATIC, u"月の開始日", CoSectionAdvDlg::IDC_MONTHSTARTLABEL, 20, 24, 44, 8, kDlgLabel},
    {WC_EDIT, u"", CoSectionAdvDlg::IDC_MONTHSTART, 66, 22, 20, 12,
     kDlgTab | WS_BORDER | ES_RIGHT | ES_NUMBER},
    {WC_STATIC, u"日", CoSectionAdvDlg::IDC_DAYLABEL, 89, 24, 12, 8, kDlgLabel},
    {WC_BUTTON, u"月の表示を翌月とします", CoSectionAdvDlg::IDC_MONTHNEXT, 20, 40, 120, 10,
     kDlgTab | BS_AUTOCHECKBOX},
    {WC_STATIC, u"例：　１月１５日が開始日のとき、この勤務表を２月分として扱います。",
     CoSectionAdvDlg::IDC_EXAMPLE, 32, 53, 272, 8, kDlgLabel},
    {WC_BUTTON, u"４週区切りを使用します", CoSectionAdvDlg::IDC_FOURWEEKSEP, 20, 68, 120, 10,
     kDlgTab | BS_AUTOCHECKBOX},
    {WC_STATIC, u"４週区切り基準日", CoSectionAdvDlg::IDC_SEPBASELABEL, 32, 84, 70, 8, kDlgLabel},
    {kDateEditClassName, u"", CoSectionAdvDlg::IDC_SEPBASE, 106, 81, 90, 14, kDlgTab},
    {WC_BUTTON, u"４週分の勤務表を作成します", CoSectionAdvDlg::IDC_FOURWEEKS, 7, 104, 150, 10,
     kDlgTab | BS_AUTORADIOBUTTON},
    {WC_STATIC, u"４週の開始日（基準日）", CoSectionAdvDlg::IDC_FOURWEEKSTARTLABEL, 20, 121, 92, 8,
     kDlgLabel},
    {kDateEditClassName, u"", CoSectionAdvDlg::IDC_FOURWEEKSTART, 116, 118, 90, 14, kDlgTab},
    {WC_STATIC, u"", -1, 7, 140, 297, 2, WS_VISIBLE | SS_ETCHEDHORZ},
    {WC_BUTTON, u"スタッフの履歴とリンクしない病棟", CoSectionAdvDlg::IDC_NOTLINKED, 7, 148, 170, 10,
     kDlgTab | WS_GROUP | BS_AUTOCHECKBOX},
    {kInfoClass, u"", CoSectionAdvDlg::IDC_INFO, 0, 0, 0, 0, 0},
    {WC_BUTTON, u"戻る", IDOK, 199, 166, 50, 14, kDlgTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"ヘルプ", CoSectionAdvDlg::IDC_HELP, 254, 166, 50, 14, kDlgTab | BS_PUSHBUTTON},
};

// Each entry is found by the IDD that the class hands to runModal, so the id here and in the class
// must agree.
const DialogTemplate kSectionsDialogs[] = {
    {CoHospitalDlg::IDD, kDlgModal, 0, 0, 0, 217, 53, u"病院名の設定", u"MS UI Gothic", 9, kHospitalItems},
    {CoSectionsDlg::IDD, kDlgModal, 0, 0, 0, 290, 197, u"病棟の設定", u"MS UI Gothic", 9, kWardItems},
    {CoSectionAdvDlg::IDD, kDlgModal, 0, 0, 0, 311, 187, u"病棟の設定（高度な設定）", u"MS UI Gothic", 9,
     kSectionsAdvancedItems},
};

const ResourceTable kSectionsResources{{}, kSectionsDialogs, {}, {}};
// Constructed during static initialisation, after the tables above that it refers to. Its address
// is also what the DoModal methods give to moduleOf to name the module holding the templates.
const ResourceRegistration kSectionsRegistration(kSectionsResources);

const QString kDuplicate = QStringLiteral("名称が重複しています");
const QString kMonthStartRange = QStringLiteral("１日～28日を指定して下さい。");
// Tells the user that conditions, date information and staff order become invalid while the duties
// are carried over; advanced() shows it once the new range is already set in the ward.
const QString kRangeChanged = QStringLiteral("計算範囲が変更されました\n既存のスケジュール条件、日付情報、ス"
                                             "タッフの並び順は\n無効となります。\n勤務情報は引き継がれます");
const QString kDeleteWard =
    QStringLiteral("病棟の削除は通常行いません。\n間違って登録した場合にのみ行います。\n削除しますか？\n");

// The values serve both as positions in the column array of initDialog and as the column numbers
// that come back in nm->Column, so the array must keep this order.
enum WardColumn { kWardUse, kWardName };

} // namespace

// The hospital dialog ------------------------------------------------------------------------

CoHospitalDlg::CoHospitalDlg(CoScheduleInterface* service, CoHospital* hospital)
    : m_service(service), m_hospital(hospital)
{
}

INT_PTR CoHospitalDlg::DoModal(HWND parent)
{
    return runModal(moduleOf(&kSectionsRegistration), IDD, parent, m_service);
}

void CoHospitalDlg::initDialog()
{
    dlg::setItemText(m_dlg, IDC_NAME, m_hospital->GetName());
}

INT_PTR CoHospitalDlg::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    if (msg == WM_HELP) {
        m_service->ShowHelp(HCK_CORE, 0, kHelpHospital);
        return TRUE;
    }
    if (msg != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        accept();
        return TRUE;
    case IDCANCEL:
        cancel();
        return TRUE;
    case IDC_HELP:
        m_service->ShowHelp(HCK_CORE, 0, kHelpHospital);
        return TRUE;
    // Each change of the text goes straight to the hospital, even an empty one; accept() is what
    // keeps an empty name from being confirmed. This is also why cancel() can rely on IsModified
    // instead of comparing texts.
    case IDC_NAME:
        if (HIWORD(wParam) == EN_CHANGE)
            m_hospital->SetName(dlg::itemText(m_dlg, IDC_NAME));
        else if (HIWORD(wParam) == EN_SETFOCUS)
            dlg::imeHiragana(GetDlgItem(m_dlg, IDC_NAME));
        return TRUE;
    default:
        return FALSE;
    }
}

// An empty name keeps the dialog open, with a balloon at the field and the focus back in it;
// EndDialog is reached only with a name.
void CoHospitalDlg::accept()
{
    const QString name = dlg::itemText(m_dlg, IDC_NAME);
    const dlg::Balloon balloon(GetDlgItem(m_dlg, IDC_INFO));
    balloon.clear();
    if (name.isEmpty()) {
        balloon.add(GetDlgItem(m_dlg, IDC_NAME), dlg::notEnteredText());
        balloon.show();
        SetFocus(GetDlgItem(m_dlg, IDC_NAME));
        return;
    }
    m_hospital->SetName(name);
    EndDialog(m_dlg, IDOK);
}

// When the user does not agree to drop the changes the dialog simply stays open. Nothing is put
// back into the hospital here; the caller learns of the cancel from IDCANCEL.
void CoHospitalDlg::cancel()
{
    if (m_hospital->IsModified()) {
        dlg::Balloon(GetDlgItem(m_dlg, IDC_INFO)).clear();
        if (!dlg::dropChanges(m_service, m_dlg))
            return;
    }
    EndDialog(m_dlg, IDCANCEL);
}

// The wards dialog ---------------------------------------------------------------------------

CoSectionsDlg::CoSectionsDlg(CoScheduleInterface* service, CoSections* wards)
    : m_service(service), m_wards(wards)
{
}

INT_PTR CoSectionsDlg::DoModal(HWND parent)
{
    return runModal(moduleOf(&kSectionsRegistration), IDD, parent, m_service);
}

INT_PTR CoSectionsDlg::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NOTIFY: {
        // The cast comes before the sender is known, so until idFrom has been compared only hdr
        // may be read, the part common to all WM_NOTIFY messages.
        auto* nm = reinterpret_cast<CoGridNotify*>(lParam);
        if (nm->hdr.idFrom != UINT_PTR(IDC_GRID))
            return FALSE;
        // The answer to the grid travels in nm->Result, not in the return value; TRUE only says
        // that the message was handled.
        gridReport(nm);
        return TRUE;
    }
    case WM_COMMAND:
        return command(LOWORD(wParam), HIWORD(wParam));
    case WM_HELP:
        m_service->ShowHelp(HCK_CORE, 0, kHelpWards);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CoSectionsDlg::command(int id, int code)
{
    switch (id) {
    case IDOK:
        if (validate())
            EndDialog(m_dlg, IDOK);
        return TRUE;
    case IDCANCEL:
        cancel();
        return TRUE;
    case IDC_HELP:
        m_service->ShowHelp(HCK_CORE, 0, kHelpWards);
        return TRUE;
    // Adding and deleting are left to the grid, which owns the row handling; the dialog's part in
    // them is in gridReport, under GRN_ADDED and GRN_DELETING.
    case IDC_ADD:
        SendMessage(m_grid, GRM_ADDROW);
        return TRUE;
    case IDC_DELETE:
        SendMessage(m_grid, GRM_DELETEROW);
        return TRUE;
    case IDC_ADVANCED:
        advanced();
        return TRUE;
    // The ward is renamed with every keystroke and its grid cell redrawn; whether the name is
    // acceptable is checked only on leaving the row or on OK. m_filling keeps out the EN_CHANGE
    // that wardChosen causes by filling the field.
    case IDC_NAME:
        if (code == EN_SETFOCUS) {
            dlg::imeHiragana(GetDlgItem(m_dlg, IDC_NAME));
        } else if (code == EN_CHANGE && !m_filling && m_current) {
            m_current->SetName(dlg::itemText(m_dlg, IDC_NAME));
            // Row -1 means the current row, as it does for GRM_GETROWITEM in initDialog.
            SendMessage(m_grid, GRM_REDRAWCELL, WPARAM(-1), kWardName);
        }
        return TRUE;
    // No m_filling test is needed here, since setting a check box from code sends no BN_CLICKED.
    // The redraw keeps the grid's own check in step; GRN_CHECKED covers the opposite direction.
    case IDC_USE:
        if (code == BN_CLICKED && m_current) {
            m_current->SetIsUse(dlg::isChecked(m_dlg, IDC_USE) ? 1 : 0);
            SendMessage(m_grid, GRM_REDRAWCELL, WPARAM(-1), kWardUse);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

void CoSectionsDlg::initDialog()
{
    m_grid = GetDlgItem(m_dlg, IDC_GRID);
    const CoGridColumn columns[] = {
        {GRCF_ISUSE | GRCF_CENTER | GRCF_HDRCENTER, u"U", 30, nullptr, kWardUse},
        {GRCF_TEXT | GRCF_HDRCENTER, u"名称", 120, nullptr, kWardName},
    };
    // The column count has to be set before the columns, which are then addressed by index.
    SendMessage(m_grid, GRM_SETCOLUMNCOUNT, std::size(columns));
    for (std::size_t c = 0; c < std::size(columns); ++c)
        SendMessage(m_grid, GRM_SETCOLUMN, c, reinterpret_cast<LPARAM>(&columns[c]));
    SendMessage(m_grid, GRM_FITCOLUMN, kWardName);
    SendMessage(m_grid, GRM_SETMOVEONLY, 1);
    // This is the same collection that validate() searches for duplicates and cancel() asks for
    // changes, so grid and dialog work on one list.
    SendMessage(m_grid, GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(m_wards));
    SendMessage(m_grid, GRM_SETCURROW, 0, 1);
    // The grid reports no change when its first row was current already.
    wardChosen(reinterpret_cast<CoSection*>(SendMessage(m_grid, GRM_GETROWITEM, WPARAM(-1))));
}

LRESULT CoSectionsDlg::gridReport(CoGridNotify* nm)
{
    auto* ward = static_cast<CoSection*>(nm->Item);
    switch (nm->hdr.code) {
    case GRN_GETCELLVALUE:
        nm->Result = 0;
        if (ward && nm->Column == kWardName) {
            // The grid reads the text after this function has returned, so a plain local would
            // leave it a dangling pointer. There is one buffer for all rows: the pointer holds
            // only until the next name is requested.
            static thread_local QString text;
            text = ward->GetName();
            nm->Result = reinterpret_cast<LRESULT>(text.utf16());
        }
        break;
    // A result of 0 holds the selection where it is, so a ward with an empty or duplicate name
    // cannot be left; validate() has then already shown the reason.
    case GRN_SELCHANGING:
        nm->Result = validate() ? 1 : 0;
        break;
    case GRN_SELCHANGED:
        wardChosen(ward);
        break;
    case GRN_ADDED:
        dlg::focusWhole(m_dlg, IDC_NAME);
        break;
    // Only a refusal is written. In all other cases Result keeps the value the grid sent, and any
    // answer but OK counts as a refusal.
    case GRN_DELETING:
        // A ward only just added goes without a word; one from the file is worth a question.
        if (ward && ward->IsLoaded() &&
            m_service->ShowMessage(m_dlg, kDeleteWard, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
            nm->Result = 0;
        break;
    // The check was changed in the grid itself; the box beside it follows only if it is showing
    // that very ward.
    case GRN_CHECKED:
        if (ward && ward == m_current && nm->Column == kWardUse)
            dlg::check(m_dlg, IDC_USE, ward->GetIsUse());
        break;
    default:
        break;
    }
    return 0;
}

// Makes a ward the one being edited and fills the fields from it. Null, as with an empty list,
// clears them and disables the name, use, advanced and delete controls, while adding stays
// possible.
void CoSectionsDlg::wardChosen(CoSection* ward)
{
    m_current = ward;
    for (int id : {int(IDC_NAME), int(IDC_USE), int(IDC_ADVANCED), int(IDC_DELETE)})
        dlg::enableItem(m_dlg, id, ward != nullptr);
    // Without this flag, setting the text would come back through command() as a user's edit of
    // the ward just chosen.
    m_filling = true;
    dlg::setItemText(m_dlg, IDC_NAME, ward ? ward->GetName() : QString());
    dlg::check(m_dlg, IDC_USE, ward && ward->GetIsUse());
    m_filling = false;
}

// Checks only the current ward, which is enough because GRN_SELCHANGING runs the same check before
// another row can be chosen. With no current ward there is nothing to check and the answer is
// true.
bool CoSectionsDlg::validate()
{
    if (!m_current)
        return true;
    const dlg::Balloon balloon(GetDlgItem(m_dlg, IDC_INFO));
    balloon.clear();
    const QString name = dlg::itemText(m_dlg, IDC_NAME);
    HWND field = GetDlgItem(m_dlg, IDC_NAME);
    QString fault;
    if (name.isEmpty()) {
        fault = dlg::notEnteredText();
    } else {
        for (int i = 0; i < m_wards->GetCount(); ++i) {
            const auto* other = static_cast<const CoSection*>(m_wards->GetItem(i));
            // The current ward already carries the typed name, so it must be skipped or it would
            // be its own duplicate. With wards A and B, renaming B to "A" fails at the first ward,
            // while typing "B" again is compared with A alone and passes.
            if (other != m_current && other->GetName() == name) {
                fault = kDuplicate;
                break;
            }
        }
    }
    if (fault.isEmpty())
        return true;
    balloon.add(field, fault);
    balloon.show();
    SetFocus(field);
    return false;
}

void CoSectionsDlg::advanced()
{
    if (!m_current)
        return;
    // The old values are taken before the dialog runs, because on OK it writes into this same ward
    // and they would be gone.
    const DWORD range = m_current->GetRange();
    CoDate start = CoDate::FromPacked(m_current->GetFourWeekStart());
    start.Validate();
    const int monthStart = m_current->GetMonthStart();
    CoSectionAdvDlg dialog(m_service, m_current);
    if (dialog.DoModal(m_dlg) != IDOK)
        return;
    CoDate now = CoDate::FromPacked(m_current->GetFourWeekStart());
    now.Validate();
    // A changed kind of range always counts. Otherwise only the value that the range depends on
    // does: the start day for months, the place in the 28-day cycle for four weeks. Moving the
    // base date by 28 days gives the same remainder and no notice; moving it by 1 or 27 days gives
    // one.
    bool notice = false;
    if (m_current->GetRange() != range)
        notice = true;
    else if (range == CoSection::RangeMonth)
        notice = m_current->GetMonthStart() != monthStart;
    else if (range == CoSection::RangeFourWeeks)
        notice = now.GetDayModulo(28) != start.GetDayModulo(28);
    if (notice)
        m_service->ShowMessage(m_dlg, kRangeChanged, MB_OK | MB_ICONEXCLAMATION);
}

// Follows the hospital dialog's rule, with the question depending on the whole collection and not
// just the current ward.
void CoSectionsDlg::cancel()
{
    if (m_wards->IsModified()) {
        dlg::Balloon(GetDlgItem(m_dlg, IDC_INFO)).clear();
        if (!dlg::dropChanges(m_service, m_dlg))
            return;
    }
    EndDialog(m_dlg, IDCANCEL);
}

// The advanced ward dialog -------------------------------------------------------------------

CoSectionAdvDlg::CoSectionAdvDlg(CoScheduleInterface* service, CoSection* ward)
    : m_service(service), m_ward(ward)
{
}

INT_PTR CoSectionAdvDlg::DoModal(HWND parent)
{
    return runModal(moduleOf(&kSectionsRegistration), IDD, parent, m_service);
}

INT_PTR CoSectionAdvDlg::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (msg) {
    case WM_COMMAND:
        return command(LOWORD(wParam), HIWORD(wParam));
    case WM_HELP:
        m_service->ShowHelp(HCK_CORE, 0, kSectionsHelpAdvanced);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CoSectionAdvDlg::command(int id, int code)
{
    switch (id) {
    // validate() must come before write(), which does not check the range of the start day itself.
    case IDOK:
        if (validate()) {
            write();
            EndDialog(m_dlg, IDOK);
        }
        return TRUE;
    case IDCANCEL:
        EndDialog(m_dlg, IDCANCEL);
        return TRUE;
    case IDC_HELP:
        m_service->ShowHelp(HCK_CORE, 0, kSectionsHelpAdvanced);
        return TRUE;
    // These three decide which other fields can be used, so the enabling is worked out again
    // before the ward is marked as changed.
    case IDC_MONTH:
    case IDC_FOURWEEKS:
    case IDC_FOURWEEKSEP:
        if (code == BN_CLICKED) {
            applyEnabling();
            touched();
        }
        return TRUE;
    case IDC_MONTHNEXT:
    case IDC_NOTLINKED:
        if (code == BN_CLICKED)
            touched();
        return TRUE;
    case IDC_MONTHSTART:
        if (code == EN_CHANGE)
            touched();
        return TRUE;
    default:
        return FALSE;
    }
}

void CoSectionAdvDlg::initDialog()
{
    for (int id : {int(IDC_SEPBASE), int(IDC_FOURWEEKSTART)}) {
        HWND date = GetDlgItem(m_dlg, id);
        dlg::fitDateControl(date, DES_NOTIFY | DES_WESTERNYEAR);
        dlg::imeOff(date);
    }
    HWND monthStart = GetDlgItem(m_dlg, IDC_MONTHSTART);
    // Two characters are enough, as the highest day accepted is 28.
    SendMessage(monthStart, EM_LIMITTEXT, 2);
    dlg::imeOff(monthStart);

    // Filling the start day raises EN_CHANGE, which would mark the ward as modified merely because
    // the dialog was opened; touched() does nothing while this is set.
    m_initialising = true;
    const bool month = m_ward->GetRange() == CoSection::RangeMonth;
    // Any range other than RangeMonth is shown as four weeks.
    CheckRadioButton(m_dlg, IDC_MONTH, IDC_FOURWEEKS, month ? IDC_MONTH : IDC_FOURWEEKS);
    dlg::setItemText(m_dlg, IDC_MONTHSTART, QString::number(m_ward->GetMonthStart()));
    dlg::check(m_dlg, IDC_FOURWEEKSEP, m_ward->GetUse4WeekSep());
    // The ward has a single four-week date, so both date fields begin with it, whether it then
    // serves as the separator base or as the period start. A date of 0 means none was set and
    // today is offered instead.
    const PackedDate start = m_ward->GetFourWeekStart() ? m_ward->GetFourWeekStart() : CoDate::Today().Pack();
    SendDlgItemMessage(m_dlg, IDC_SEPBASE, DEM_SETDATE, 0, LPARAM(start));
    SendDlgItemMessage(m_dlg, IDC_FOURWEEKSTART, DEM_SETDATE, 0, LPARAM(start));
    dlg::check(m_dlg, IDC_MONTHNEXT, m_ward->GetIsMonthNext());
    dlg::check(m_dlg, IDC_NOTLINKED, !m_ward->GetIsNormal());
    // The link to the staff history can be chosen only while the ward is new; for one that came
    // from the file the box shows the setting but stays disabled.
    dlg::enableItem(m_dlg, IDC_NOTLINKED, !m_ward->IsLoaded());
    applyEnabling();
    m_initialising = false;
}

// Derives the state of the fields from the buttons alone, so it can be called at any time. With
// months chosen and separators off, the month fields are enabled and both dates disabled; ticking
// the separators adds the base date; choosing four weeks leaves only its start date and label.
void CoSectionAdvDlg::applyEnabling()
{
    const bool month = dlg::isChecked(m_dlg, IDC_MONTH);
    for (int id : {int(IDC_MONTHSTART), int(IDC_MONTHSTARTLABEL), int(IDC_DAYLABEL), int(IDC_FOURWEEKSEP),
                   int(IDC_SEPBASELABEL), int(IDC_MONTHNEXT), int(IDC_EXAMPLE)})
        dlg::enableItem(m_dlg, id, month);
    dlg::enableItem(m_dlg, IDC_SEPBASE, month && dlg::isChecked(m_dlg, IDC_FOURWEEKSEP));
    dlg::enableItem(m_dlg, IDC_FOURWEEKSTART, !month);
    dlg::enableItem(m_dlg, IDC_FOURWEEKSTARTLABEL, !month);
}

// Only sets the modified mark. The settings themselves reach the ward in write().
void CoSectionAdvDlg::touched()
{
    if (!m_initialising)
        m_ward->SetModified(1);
}

bool CoSectionAdvDlg::validate()
{
    const dlg::Balloon balloon(GetDlgItem(m_dlg, IDC_INFO));
    balloon.clear();
    // The start day is the only field checked, and it has no meaning for four-week rosters.
    if (!dlg::isChecked(m_dlg, IDC_MONTH))
        return true;
    const QString text = dlg::itemText(m_dlg, IDC_MONTHSTART).trimmed();
    bool number = false;
    const int day = text.toInt(&number);
    QString fault;
    // Empty text comes first because toInt fails on it too and would give the range message. "28"
    // passes and "29" does not: 28 is the last day that every month has. A text that is no number
    // is still possible, since ES_NUMBER stops typing but not pasting.
    if (text.isEmpty())
        fault = dlg::notEnteredText();
    else if (!number || day < 1 || day > 28)
        fault = kMonthStartRange;
    if (fault.isEmpty())
        return true;
    HWND field = GetDlgItem(m_dlg, IDC_MONTHSTART);
    balloon.add(field, fault);
    balloon.show();
    SetFocus(field);
    return false;
}

// Copies the controls into the ward. Of the two date fields only the one belonging to the chosen
// range is read, and what was entered in the other is dropped.
void CoSectionAdvDlg::write()
{
    const bool month = dlg::isChecked(m_dlg, IDC_MONTH);
    m_ward->SetRange(month ? CoSection::RangeMonth : CoSection::RangeFourWeeks);
    CoDate start = CoDate::FromPacked(
        PackedDate(SendDlgItemMessage(m_dlg, month ? IDC_SEPBASE : IDC_FOURWEEKSTART, DEM_GETDATE, 0, 0)));
    start.Validate();
    m_ward->SetFourWeekStart(start.Pack());
    bool number = false;
    const int day = dlg::itemText(m_dlg, IDC_MONTHSTART).trimmed().toInt(&number);
    // In four-week mode validate() lets an empty start day through; the ward then keeps the day it
    // had.
    if (number)
        m_ward->SetMonthStart(day);
    m_ward->SetUse4WeekSep(dlg::isChecked(m_dlg, IDC_FOURWEEKSEP) ? 1 : 0);
    m_ward->SetIsMonthNext(dlg::isChecked(m_dlg, IDC_MONTHNEXT) ? 1 : 0);
    // The box says "not linked" while the ward stores the opposite, so the value is inverted here
    // just as it is in initDialog.
    m_ward->SetIsNormal(dlg::isChecked(m_dlg, IDC_NOTLINKED) ? 0 : 1);
}

// As the runner starts them ---------------------------------------------------------------------

namespace dlg {

// The dialog object is a temporary that lives until DoModal returns. It only borrows the service
// and the hospital, which must outlast the call, and so do the edits made in them.
INT_PTR runHospitalDialog(svc::SettingsDialogData& data)
{
    return CoHospitalDlg(data.service, data.hospital).DoModal(data.parent);
}

INT_PTR runSectionsDialog(svc::SettingsDialogData& data)
{
    return CoSectionsDlg(data.service, data.sections).DoModal(data.parent);
}

} // namespace dlg

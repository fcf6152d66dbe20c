/*
 * Runs the choice of the scheduling engine on a clone, so the ward's own collection changes only
 * after a successful save. selectEngine makes the clone, shows the modal dialog, saves, copies
 * back and deletes the clone. Within the dialog, dialogProc finds its object through DWLP_USER and
 * passes messages to handle, which sends them on to the grid reports, the buttons or the help. The
 * grid works on the clone's items directly, and its reports let the dialog clear the other marks.
 */
#include "app/shell/SelectEngineDlg.h"

#include "core/interfaces/CoEngine.h"
#include "core/interfaces/CoErrorInfoProtocol.h"
#include "core/interfaces/CoGridColumns.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/interfaces/ViewOnlyDialog.h"
#include "core/model/CoModuleCollection.h"
#include "platform/controls/Button.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/system/Resources.h"
#include "platform/windows/Input.h"

namespace {

using namespace plat;

// These ids go into the column table and come back as the column in the grid's reports.
enum EngineColumn { kUse, kEngineName };

// The main program's dialogs ask for help by their own id.
constexpr int kEngineHelpKind = HCK_MAIN;
constexpr UINT kEngineDiscardStyle = MB_OKCANCEL | MB_ICONEXCLAMATION;

// The last item has no size and no visible style; it is there to receive the EIM_ messages that
// ok() sends.
const DialogItem kEngineItems[] = {
    {kGridClassName, u"", CoSelectEngineDlg::IDC_GRID, 7, 7, 176, 100, WS_VISIBLE | WS_TABSTOP},
    {WC_BUTTON, u"OK", IDOK, 23, 113, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 78, 113, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
    {WC_BUTTON, u"ヘルプ", CoSelectEngineDlg::IDC_HELP, 133, 113, 50, 14,
     WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
    {kInfoClass, u"", CoSelectEngineDlg::IDC_INFO, 0, 0, 0, 0, 0},
};

const DialogTemplate kDialogs[] = {
    {CoSelectEngineDlg::IDD, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER, 0,
     0, 0, 190, 134, u"スケジュール作成エンジンの選択", u"MS UI Gothic", 9, kEngineItems},
};

const ResourceTable kEngineResources{{}, kDialogs, {}, {}};
// The address of this object stands for the module: DoModal passes it to moduleOf both to find the
// template and to create the dialog.
const ResourceRegistration kRegistration(kEngineResources);

int inUseCount(const CoEngines& engines)
{
    int count = 0;
    for (int i = 0; i < engines.GetCount(); ++i)
        count += engines.GetItem(i)->GetIsUse() ? 1 : 0;
    return count;
}

} // namespace

// Only the pointers are kept, so the service and the collection must outlive the dialog, which
// deletes neither.
CoSelectEngineDlg::CoSelectEngineDlg(CoScheduleInterface* service, CoEngines* engines, BOOL readOnly)
    : m_service(service), m_engines(engines), m_readOnly(readOnly)
{
}

INT_PTR CoSelectEngineDlg::DoModal(HWND parent)
{
    // Without a template or a collection no window is made, so initDialog and the handlers can use
    // m_engines without testing it.
    const DialogTemplate* t = findDialogTemplate(moduleOf(&kRegistration), MAKEINTRESOURCE(IDD));
    if (!t || !m_engines)
        return -1;
    return DialogBoxIndirectParam(moduleOf(&kRegistration), t, parent, dialogProc,
                                  reinterpret_cast<LPARAM>(this));
}

INT_PTR CoSelectEngineDlg::dialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        auto* self = reinterpret_cast<CoSelectEngineDlg*>(lParam);
        SetWindowLongPtr(dlg, DWLP_USER, lParam);
        self->m_dlg = dlg;
        self->initDialog();
        // A FALSE answer to WM_INITDIALOG makes the dialog manager leave the focus where it is;
        // TRUE lets it set the default focus.
        return viewonly::follow(
                   dlg, msg, lParam, self->m_readOnly != 0, [](int) { return false; }, self->m_service)
                   ? FALSE
                   : TRUE;
    }
    auto* self = reinterpret_cast<CoSelectEngineDlg*>(GetWindowLongPtr(dlg, DWLP_USER));
    // Messages that come before WM_INITDIALOG find no object stored yet and are left to the
    // default handling.
    if (!self)
        return FALSE;
    // EndDialog inside handle only marks the dialog for closing, so the window and the object can
    // still be used by the call that follows.
    const INT_PTR result = self->handle(msg, wParam, lParam);
    viewonly::follow(
        dlg, msg, lParam, self->m_readOnly != 0, [](int) { return false; }, self->m_service);
    return result;
}

INT_PTR CoSelectEngineDlg::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // The sender is checked first because gridReport casts the header to the grid's own,
        // larger notification.
        return header->idFrom == UINT_PTR(IDC_GRID) ? gridReport(header) : FALSE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            ok();
            return TRUE;
        case IDCANCEL:
            cancel();
            return TRUE;
        case IDC_HELP:
            m_service->ShowHelp(kEngineHelpKind, 0, IDD);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_HELP:
        m_service->ShowHelp(kEngineHelpKind, 0, IDD);
        return TRUE;
    default:
        return FALSE;
    }
}

void CoSelectEngineDlg::initDialog()
{
    if (m_readOnly)
        EnableWindow(GetDlgItem(m_dlg, IDOK), FALSE);
    m_grid = GetDlgItem(m_dlg, IDC_GRID);
    const int w = gridTextWidth(m_grid, u"×");
    const CoGridColumn columns[] = {
        {GRCF_ISUSE | GRCF_CENTER | GRCF_HDRCENTER, u"U", 30, nullptr, kUse},
        {GRCF_TEXT | GRCF_HDRCENTER, u"名称", 12 * w, nullptr, kEngineName},
    };
    setGridColumns(m_grid, columns, kEngineName);
    SendMessage(m_grid, GRM_SETMOVEONLY, 1);
    // The grid gets the collection itself, so a mark set there is at once a change of m_engines.
    // This comes before the current row is set, as the row counts within the collection.
    SendMessage(m_grid, GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(m_engines));
    // The first engine marked becomes the current row; with none marked it stays row 0.
    int current = 0;
    for (int i = 0; i < m_engines->GetCount(); ++i) {
        if (m_engines->GetItem(i)->GetIsUse()) {
            current = i;
            break;
        }
    }
    SendMessage(m_grid, GRM_SETCURROW, WPARAM(current), 0);
}

LRESULT CoSelectEngineDlg::gridReport(NMHDR* header)
{
    auto* nm = reinterpret_cast<CoGridNotify*>(header);
    switch (header->code) {
    case GRN_GETCELLVALUE: {
        const auto* engine = static_cast<const CoEngine*>(nm->Item);
        nm->Result = 0;
        if (engine && nm->Column == kEngineName) {
            // The grid gets a bare pointer and reads it after this method has returned, so the
            // text must live in a member. The next request replaces it.
            m_cellText = engine->GetName();
            nm->Result = reinterpret_cast<LRESULT>(m_cellText.utf16());
        }
        return 0;
    }
    case GRN_CHECKED:
        // Only switching on needs work here. Switching the last mark off is allowed and leaves
        // none, which ok() then refuses.
        if (nm->Item && nm->Item->GetIsUse())
            switchedOn(nm->Row);
        return 0;
    default:
        return 0;
    }
}

// Automatic scheduling uses one engine: marking one clears the others.
void CoSelectEngineDlg::switchedOn(int row)
{
    // With engine 0 marked and row 2 just switched on, item 0 is cleared and redrawn, item 1 is
    // passed over as unmarked and item 2 as the row itself.
    for (int i = 0; i < m_engines->GetCount(); ++i) {
        CoItem* other = m_engines->GetItem(i);
        if (i == row || !other->GetIsUse())
            continue;
        other->SetIsUse(0);
        SendMessage(m_grid, GRM_REDRAWCELL, WPARAM(i), -1);
    }
}

void CoSelectEngineDlg::ok()
{
    // Read-only, nothing may be saved, whatever reaches OK.
    if (m_readOnly)
        return;
    HWND info = GetDlgItem(m_dlg, IDC_INFO);
    // Messages of an earlier attempt are cleared first, so repeated presses of OK do not pile them
    // up.
    SendMessage(info, EIM_CLEAR, 0, 0);
    // None and several are both refused. Several can occur without any click when the collection
    // arrived that way, since switchedOn runs only when a mark is set.
    if (inUseCount(*m_engines) == 1) {
        EndDialog(m_dlg, IDOK);
        return;
    }
    static const char16_t kChooseOne[] = u"エンジンを１つ選んで下さい";
    SendMessage(info, EIM_ADD, reinterpret_cast<WPARAM>(m_grid), reinterpret_cast<LPARAM>(kChooseOne));
    SendMessage(info, EIM_SHOW, 0, 0);
}

void CoSelectEngineDlg::cancel()
{
    // The tests run from left to right, so the question appears only for a changed, editable
    // collection; any answer but OK keeps the dialog open.
    if (!m_readOnly && m_engines->IsModified() &&
        m_service->ShowMessage(m_dlg, QStringLiteral("設定が変更されましたが保存せずに終了しますか？"),
                               kEngineDiscardStyle) != IDOK)
        return;
    EndDialog(m_dlg, IDCANCEL);
}

bool selectEngine(CoScheduleInterface* service, HWND parent)
{
    CoEngines* engines = nullptr;
    if (!service || !service->GetEngines(&engines) || !engines)
        return false;
    CoItem* copy = nullptr;
    if (!engines->Clone(&copy) || !copy)
        return false;
    auto* clone = static_cast<CoEngines*>(copy);
    // The clone starts as unmodified, so that cancel() asks only about changes made in this
    // dialog.
    clone->SetModified(0);
    CoSelectEngineDlg dialog(service, clone, service->IsReadOnly());
    bool changed = false;
    // Saving comes before copying back: when it fails, the ward's collection keeps its old state
    // and the result is false.
    if (dialog.DoModal(parent) == IDOK && service->SaveEngines(clone)) {
        engines->CopyFrom(clone);
        changed = true;
    }
    // Cancel, a failed save and success all come through here, so the clone is released once on
    // each path.
    clone->Delete();
    return changed;
}

// The result points into the collection the service handed out, not to a copy. Null covers a
// missing service, a missing collection and one with no engine marked.
CoEngine* engineInUse(CoScheduleInterface* service)
{
    CoEngines* engines = nullptr;
    if (!service || !service->GetEngines(&engines) || !engines)
        return nullptr;
    for (int i = 0; i < engines->GetCount(); ++i)
        if (CoItem* item = engines->GetItem(i); item->GetIsUse())
            return static_cast<CoEngine*>(item);
    return nullptr;
}

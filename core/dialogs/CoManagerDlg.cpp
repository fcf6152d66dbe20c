/*
 * Runs a modal dialog that shows module lists in one grid, a tab at a time, and lets the user
 * switch entries on and off. DoModal passes the object as the dialog's creation parameter;
 * dialogProc stores it in the window and hands later messages to handle. A tab change goes to
 * showTab, which puts the chosen list in m_shown and gives it to the grid. The grid then asks
 * gridReport for cell texts and reports ticks there. A tick that turns an entry on leads to
 * switchedOn, which works on m_shown, so m_shown and the grid's collection have to change
 * together.
 */
#include "core/dialogs/CoManagerDlg.h"

#include "core/interfaces/CalcLock.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoModuleInfo.h"
#include "core/model/CoModuleManager.h"
#include "core/service/ServiceMessages.h"
#include "platform/controls/Button.h"
#include "platform/controls/TabControl.h"
#include "platform/dialogs/Dialog.h"
#include "platform/system/Resources.h"
#include "platform/windows/Input.h"

namespace {

using namespace plat;

// The order is that of columns[] in initDialog, so a value is both the column's index there and
// the id in its entry. A new column goes in at the same place in both.
enum ManagerColumn { kUse, kId, kName, kSubName, kFile };

// The core library's help topic of the dialog, asked as a core dialog's help.
constexpr int kHelpKind = 17;
constexpr int kManagerHelpTopic = 7;
constexpr UINT kCancelStyle = MB_OKCANCEL | MB_ICONEXCLAMATION;

const DialogItem kManagerItems[] = {
    {WC_TABCONTROL, u"", CoManagerDlg::IDC_TAB, 7, 7, 296, 150, WS_VISIBLE | WS_TABSTOP},
    {kGridClassName, u"", CoManagerDlg::IDC_GRID, 13, 25, 284, 126, WS_VISIBLE | WS_TABSTOP},
    {WC_BUTTON, u"OK", IDOK, 143, 163, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 198, 163, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
    {WC_BUTTON, u"ヘルプ", CoManagerDlg::IDC_HELP, 253, 163, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
};

const DialogTemplate kManagerDialogs[] = {
    {CoManagerDlg::IDD, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER, 0, 0, 0,
     310, 184, u"DLLの整理", u"MS UI Gothic", 9, kManagerItems},
};

const ResourceTable kManagerResources{{}, kManagerDialogs, {}, {}};
const ResourceRegistration kManagerRegistration(kManagerResources);

// The order matches m_lists, because showTab uses the tab's number as the list's index.
const char16_t* const kWardTabs[] = {u"エンジンDLL", u"条件DLL", u"帳票DLL", u"ツールDLL"};
constexpr int kToolList = 3;

} // namespace

CoManagerDlg::CoManagerDlg(CoScheduleInterface* service, std::array<CoModuleManager*, 4> lists, BOOL noWard,
                           BOOL readOnly)
    : m_service(service), m_lists(lists), m_noWard(noWard), m_readOnly(readOnly)
{
}

INT_PTR CoManagerDlg::DoModal(HWND parent)
{
    const DialogTemplate* t = findDialogTemplate(moduleOf(&kManagerRegistration), MAKEINTRESOURCE(IDD));
    if (!t)
        return -1;
    return DialogBoxIndirectParam(moduleOf(&kManagerRegistration), t, parent, dialogProc,
                                  reinterpret_cast<LPARAM>(this));
}

// The object is known only from WM_INITDIALOG on. Messages that come earlier, such as WM_SETFONT,
// find a null DWLP_USER and return FALSE, which leaves them to the default handling.
INT_PTR CoManagerDlg::dialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        auto* self = reinterpret_cast<CoManagerDlg*>(lParam);
        SetWindowLongPtr(dlg, DWLP_USER, lParam);
        // Set before initDialog runs, which finds the controls through it.
        self->m_dlg = dlg;
        self->initDialog();
        return TRUE;
    }
    auto* self = reinterpret_cast<CoManagerDlg*>(GetWindowLongPtr(dlg, DWLP_USER));
    return self ? self->handle(msg, wParam, lParam) : FALSE;
}

INT_PTR CoManagerDlg::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->idFrom == UINT_PTR(IDC_GRID))
            return gridReport(header);
        if (header->idFrom == UINT_PTR(IDC_TAB) && header->code == TCN_SELCHANGE)
            showTab(int(SendDlgItemMessage(m_dlg, IDC_TAB, TCM_GETCURSEL, 0, 0)));
        return FALSE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            // Ticks have already changed the lists in place, so the result code alone tells the
            // caller whether to keep them.
            EndDialog(m_dlg, IDOK);
            return TRUE;
        case IDCANCEL:
            cancel();
            return TRUE;
        case IDC_HELP:
            m_service->ShowHelp(kHelpKind, 0, kManagerHelpTopic);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_HELP:
        m_service->ShowHelp(kHelpKind, 0, kManagerHelpTopic);
        return TRUE;
    default:
        return FALSE;
    }
}

void CoManagerDlg::initDialog()
{
    if (m_readOnly) {
        EnableWindow(GetDlgItem(m_dlg, IDOK), FALSE);
        calclock::explain(m_dlg, m_service);
    }
    m_grid = GetDlgItem(m_dlg, IDC_GRID);
    // The text columns are measured in widths of "×": if it is 12 wide, the ID column gets 24 and
    // each name column 120.
    const int w = int(SendMessage(m_grid, GRM_GETTEXTWIDTH, 0, reinterpret_cast<LPARAM>(u"×")));
    const DWORD sizable = GRCF_HDRCENTER | GRCF_SIZABLE;
    const CoGridColumn columns[] = {
        {GRCF_ISUSE | GRCF_CENTER | GRCF_HDRCENTER, u"U", 30, nullptr, kUse},
        {GRCF_NUMBER | GRCF_RIGHT | sizable, u"ID", 2 * w, nullptr, kId},
        {GRCF_TEXT | sizable, u"DLL名称", 10 * w, nullptr, kName},
        {GRCF_TEXT | sizable, u"DLLサブ名称", 10 * w, nullptr, kSubName},
        {GRCF_TEXT | sizable, u"ファイル名", 10 * w, nullptr, kFile},
    };
    SendMessage(m_grid, GRM_SETCOLUMNCOUNT, std::size(columns));
    for (std::size_t c = 0; c < std::size(columns); ++c)
        SendMessage(m_grid, GRM_SETCOLUMN, c, reinterpret_cast<LPARAM>(&columns[c]));
    SendMessage(m_grid, GRM_SETMOVEONLY, 1);
    SendMessage(m_grid, GRM_HIDEBUTTONBAR, 1);
    SendMessage(m_grid, GRM_FITCOLUMN, kName);
    HWND tab = GetDlgItem(m_dlg, IDC_TAB);
    const int tabs = m_noWard ? 1 : 4;
    for (int i = 0; i < tabs; ++i) {
        TCITEM item;
        item.mask = TCIF_TEXT;
        // The cast is needed because TCITEM has one non-const text pointer for setting and
        // getting; inserting a tab only reads it.
        item.pszText = const_cast<LPWSTR>(m_noWard ? kWardTabs[kToolList] : kWardTabs[i]);
        SendMessage(tab, TCM_INSERTITEM, WPARAM(i), reinterpret_cast<LPARAM>(&item));
    }
    // Selecting a tab by message sends no TCN_SELCHANGE, so the first list has to be shown by a
    // direct call.
    SendMessage(tab, TCM_SETCURSEL, 0, 0);
    showTab(0);
    SendMessage(m_grid, GRM_SETCURROW, 0, 0);
}

void CoManagerDlg::showTab(int tab)
{
    // Without a ward the single tab has number 0 but stands for list 3. The range check below
    // turns a tab number of -1, which TCM_GETCURSEL gives for no selection, into an empty grid.
    const int list = m_noWard ? kToolList : tab;
    m_shown = list >= 0 && list < int(m_lists.size()) ? m_lists[std::size_t(list)] : nullptr;
    SendMessage(m_grid, GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(m_shown));
}

LRESULT CoManagerDlg::gridReport(NMHDR* header)
{
    auto* nm = reinterpret_cast<CoGridNotify*>(header);
    const auto* entry = static_cast<const CoConditionModule*>(nm->Item);
    switch (header->code) {
    case GRN_GETCELLVALUE: {
        // Zero stays the answer for a row without an entry and for columns not handled below, the
        // use column among them.
        nm->Result = 0;
        if (!entry)
            return 0;
        const CoModuleInfo* module = entry->GetModule();
        switch (nm->Column) {
        case kId:
            nm->Result = entry->GetContentID();
            return 0;
        case kName:
            // An entry can lack its module; its names are then blank while its ID and file still
            // show.
            m_cellText = module ? module->GetName() : QString();
            break;
        case kSubName:
            m_cellText = module ? module->GetSubName() : QString();
            break;
        case kFile:
            m_cellText = entry->GetFile();
            break;
        default:
            return 0;
        }
        // The grid gets a bare pointer, so the text has to outlive this call; a local string would
        // be gone on return. The next text request overwrites it.
        nm->Result = reinterpret_cast<LRESULT>(m_cellText.utf16());
        return 0;
    }
    case GRN_CHECKING:
        // Read-only: nothing can be saved, so nothing changes.
        if (m_readOnly)
            nm->Result = 0;
        return 0;
    case GRN_CHECKED:
        // Switching an entry off needs nothing more, as a kind may have no module in use.
        if (entry && entry->GetIsUse())
            switchedOn(nm->Row);
        return 0;
    default:
        return 0;
    }
}

// A ward uses at most one module per kind: the others of the kind go off at once.
void CoManagerDlg::switchedOn(int row)
{
    if (!m_shown)
        return;
    const auto* on = static_cast<const CoConditionModule*>(m_shown->GetItem(row));
    if (!on)
        return;
    // With content IDs 5, 7, 5 and the last row switched on, row 0 goes off and row 1 stays as it
    // was. Rows already off are skipped, so they are neither set again nor redrawn.
    for (int i = 0; i < m_shown->GetCount(); ++i) {
        CoItem* other = m_shown->GetItem(i);
        if (i == row || !other->GetIsUse() ||
            static_cast<const CoConditionModule*>(other)->GetContentID() != on->GetContentID())
            continue;
        other->SetIsUse(0);
        SendMessage(m_grid, GRM_REDRAWCELL, WPARAM(i), -1);
    }
}

bool CoManagerDlg::anyModified() const
{
    for (const CoModuleManager* list : m_lists)
        if (list && list->IsModified())
            return true;
    return false;
}

void CoManagerDlg::cancel()
{
    // The question comes only when there are changes to lose; any answer but OK keeps the dialog
    // open. The caption's close button ends up here too, since the dialog default turns WM_CLOSE
    // into IDCANCEL.
    if (!m_readOnly && anyModified() &&
        m_service->ShowMessage(m_dlg, svc::coreString(2020), kCancelStyle) != IDOK)
        return;
    EndDialog(m_dlg, IDCANCEL);
}

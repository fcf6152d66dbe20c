/*
 * Runs a modal Windows property sheet and routes its messages to page objects. DoModal hands
 * PropertySheet a pointer to each CoOptionPage; the static proc keeps that pointer in the dialog
 * and passes messages to handle, which turns them into the virtual calls load, command, check and
 * writeBack. The pages edit one shared Options object, whose modified flag decides whether Cancel
 * asks first. The sheet's callback and window procedure find their object through g_shown, so only
 * one sheet can be up at a time.
 */
#include "app/roster/OptionSheet.h"

#include "app/roster/Mesk5Doc.h"
#include "app/roster/Options.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/interfaces/ViewOnlyDialog.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/dialogs/PropertySheet.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/Input.h"

using namespace plat;

namespace {

constexpr int kSheetHelpKind = 16;
constexpr UINT kSheetQuestionStyle = MB_OKCANCEL | MB_ICONEXCLAMATION;

// The sheet being shown: its callback and procedure have nothing else to find it by.
CoOptionSheet* g_shown = nullptr;

} // namespace

// ---- pages ----

CoOptionPage::CoOptionPage(CoOptionSheet& sheet, int id, const DialogTemplate& dialog)
    : m_sheet(sheet), m_id(id), m_template(dialog)
{
}

Options& CoOptionPage::options() const
{
    return *m_sheet.m_pOptions;
}

CoScheduleInterface* CoOptionPage::service() const
{
    return m_sheet.m_service;
}

void CoOptionPage::preview() const
{
    m_sheet.preview();
}

void CoOptionPage::modified() const
{
    options().SetModified(1);
}

bool CoOptionPage::checked(int id) const
{
    return IsDlgButtonChecked(m_hwnd, id) == BST_CHECKED;
}

void CoOptionPage::setChecked(int id, bool on) const
{
    CheckDlgButton(m_hwnd, id, on ? BST_CHECKED : BST_UNCHECKED);
}

INT_PTR CoOptionPage::proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A property page gets its PROPSHEETPAGE as the lParam of WM_INITDIALOG, and DoModal put the
    // CoOptionPage pointer in that structure's lParam. DWLP_USER keeps it for the later messages.
    if (msg == WM_INITDIALOG) {
        const auto* psp = reinterpret_cast<const PROPSHEETPAGE*>(lParam);
        SetWindowLongPtr(dlg, DWLP_USER, psp->lParam);
    }
    auto* self = reinterpret_cast<CoOptionPage*>(GetWindowLongPtr(dlg, DWLP_USER));
    // Windows sends some messages, such as WM_SETFONT, before WM_INITDIALOG, when no page pointer
    // is stored yet.
    if (!self)
        return FALSE;
    self->m_hwnd = dlg;
    const INT_PTR result = self->handle(msg, wParam, lParam);
    // Read-only, each page can be looked at but takes no change.
    viewonly::follow(
        dlg, msg, lParam, self->m_sheet.m_bReadOnly != 0, [](int) { return false; }, self->m_sheet.m_service);
    return result;
}

INT_PTR CoOptionPage::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A dialog procedure's return value only says that the message was handled; the answer to a
    // notification has to be left in DWLP_MSGRESULT.
    const auto result = [this](LRESULT r) {
        SetWindowLongPtr(m_hwnd, DWLP_MSGRESULT, r);
        return TRUE;
    };
    switch (msg) {
    case WM_INITDIALOG:
        // Filling controls can send WM_COMMAND and WM_NOTIFY straight back to this page. The flag
        // keeps them from command and notify, which would take them for the user's edits.
        m_initialising = true;
        setUp();
        load();
        m_initialising = false;
        return TRUE;
    case WM_COMMAND:
        if (!m_initialising)
            command(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_HELP:
        m_sheet.help(*this);
        return TRUE;
    case WM_NOTIFY: {
        auto* h = reinterpret_cast<NMHDR*>(lParam);
        switch (h->code) {
        case PSN_KILLACTIVE:
            // TRUE refuses to let the page go, so a failed check answers TRUE.
            return result(check() ? FALSE : TRUE);
        case PSN_APPLY:
            // Checked again so that writeBack never runs on bad input; the sheet then stays open.
            // Pages that were never shown have no dialog and get no PSN_APPLY.
            if (!check())
                return result(PSNRET_INVALID_NOCHANGEPAGE);
            writeBack();
            return result(PSNRET_NOERROR);
        case PSN_QUERYCANCEL:
            // The sense is reversed: TRUE blocks the cancel, so a true from mayCancel becomes
            // FALSE and the sheet closes.
            return result(m_sheet.mayCancel(m_hwnd) ? FALSE : TRUE);
        case PSN_HELP:
            m_sheet.help(*this);
            return TRUE;
        case PSN_SETACTIVE:
        case PSN_RESET:
            return result(0);
        default:
            return m_initialising ? result(0) : result(notify(h));
        }
    }
    default:
        return other(msg, wParam, lParam);
    }
}

// ---- the sheet ----

CoOptionSheet::CoOptionSheet(CoScheduleInterface* service, Options* options, CMesk5Doc* document,
                             BOOL readOnly)
    : m_service(service), m_pOptions(options), m_pDocument(document), m_bReadOnly(readOnly)
{
    m_pages.push_back(makeColorPage(*this));
    m_pages.push_back(makeGroupPage(*this));
    m_pages.push_back(makeWarningPage(*this));
    m_pages.push_back(makeOtherPage(*this));
    m_pages.push_back(makeCalcPage(*this));
    m_pages.push_back(makeTabStopPage(*this));
}

CoOptionSheet::~CoOptionSheet() = default;

INT_PTR CoOptionSheet::DoModal(HWND parent)
{
    if (!m_service || !m_pOptions || g_shown)
        return -1;
    std::vector<PROPSHEETPAGE> pages;
    for (const auto& page : m_pages) {
        PROPSHEETPAGE p;
        p.dwFlags = PSP_DLGINDIRECT | PSP_HASHELP;
        p.pResource = &page->dialog();
        p.pfnDlgProc = CoOptionPage::proc;
        p.lParam = reinterpret_cast<LPARAM>(page.get());
        pages.push_back(p);
    }
    PROPSHEETHEADER header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_HASHELP | PSH_USECALLBACK;
    header.hwndParent = parent;
    header.pszCaption = u"表示オプション";
    header.nPages = UINT(pages.size());
    header.ppsp = pages.data();
    header.pfnCallback = callback;
    // Must be set before PropertySheet, which runs the callback while it builds the window and
    // returns only when the sheet has closed.
    g_shown = this;
    const INT_PTR result = PropertySheet(&header);
    g_shown = nullptr;
    m_hwnd = nullptr;
    return result;
}

int CoOptionSheet::callback(HWND sheet, UINT msg, LPARAM lParam)
{
    // At this stage lParam is the dialog template in memory, so the font size can still change
    // before the window is made from it.
    if (msg == PSCB_PRECREATE) {
        reinterpret_cast<DialogTemplate*>(lParam)->fontPoints = 12;
        return 0;
    }
    if (msg != PSCB_INITIALIZED || !g_shown)
        return 0;
    CoOptionSheet& self = *g_shown;
    self.m_hwnd = sheet;
    if (self.m_bReadOnly)
        EnableWindow(GetDlgItem(sheet, IDOK), FALSE);
    HWND reset = GetDlgItem(sheet, ID_APPLY_NOW);
    SetWindowText(reset, u"初期化");
    // A property sheet starts with Apply disabled, so the button has to be enabled by hand for its
    // new role.
    EnableWindow(reset, self.m_bReadOnly ? FALSE : TRUE);
    SetWindowText(GetDlgItem(sheet, IDHELP), u"Help");
    self.m_previous = subclassWindow(sheet, sheetProc);
    return 0;
}

// "初期化" takes the place of Apply: the sheet never applies.
LRESULT CoOptionSheet::sheetProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    CoOptionSheet* self = g_shown;
    if (!self)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    // Caught ahead of the sheet's own procedure, which would treat the click as Apply and send
    // PSN_APPLY to the pages.
    if (msg == WM_COMMAND && LOWORD(wParam) == ID_APPLY_NOW && HIWORD(wParam) == BN_CLICKED) {
        self->reset();
        return 0;
    }
    return CallWindowProc(self->m_previous, hwnd, msg, wParam, lParam);
}

void CoOptionSheet::reset()
{
    if (m_service->ShowMessage(m_hwnd, QStringLiteral("初期状態に戻します\nよろしいですか？"),
                               kSheetQuestionStyle) != IDOK)
        return;
    m_pOptions->Reset();
    // Pages without a window are skipped: they call load when first shown and then read the reset
    // options.
    for (const auto& page : m_pages)
        if (page->hwnd()) {
            page->m_initialising = true;
            page->load();
            page->m_initialising = false;
        }
    preview();
}

bool CoOptionSheet::mayCancel(HWND page) const
{
    if (m_bReadOnly || !m_pOptions->IsModified())
        return true;
    return m_service->ShowMessage(page, QStringLiteral("設定が変更されましたが保存せずに終了しますか？"),
                                  kSheetQuestionStyle) == IDOK;
}

void CoOptionSheet::help(const CoOptionPage& page) const
{
    m_service->ShowHelp(kSheetHelpKind, 0, page.id());
}

void CoOptionSheet::preview() const
{
    if (m_pDocument)
        m_pDocument->UpdateAllViews(HINT_OPTIONS);
}

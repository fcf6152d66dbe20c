/*
 * Runs the settings as one modal property sheet whose pages share the working values held in
 * CoControlsSheet. DoModal pairs page objects with their forms, and the callback has each page
 * filled before the user works with the sheet. CoSheetPage::proc finds the object behind a page's
 * window and passes messages to it; on OK leave has to allow what apply then writes. Besides this,
 * wheel turns are routed to the list under the cursor, and helpers copy item lists and printer
 * blocks.
 */
#include "plugins/papers/tarvik/SettingsSheet.h"

#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/interfaces/ViewOnlyDialog.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/dialogs/ModalOwner.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/SysColors.h"
#include "platform/printing/DevMode.h"
#include "platform/printing/PrinterDc.h"
#include "platform/windows/Ime.h"
#include "platform/windows/Input.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowClass.h"
#include "platform/windows/WindowStyles.h"

using namespace plat;

const DialogTemplate& wordingTemplate();
const DialogTemplate& rowsTemplate();
const DialogTemplate& symbolTemplate();
const DialogTemplate& sealTemplate();
const DialogTemplate& sumsTemplate(bool daySums);

namespace {

constexpr int kHelpContext = 104;
// Goes into the frame's template and every page's alike. Dialog units grow with the font, so pages
// and frame set at different sizes would no longer fit each other.
constexpr int kSheetPoints = 12;
const QString kDropChanges = QStringLiteral("設定が変更されましたが保存せずに終了しますか？");

// The sheet being run; its callback has no other way to it.
CoControlsSheet* g_running = nullptr;

// Where a window of the sheet keeps the procedure the wheel's route came before.
constexpr char16_t kWheelRoute[] = u"TarvikSheetWheelRoute";

// The list at a point of the screen when it is one of `sheet`'s; null otherwise.
HWND listAt(HWND sheet, POINT p)
{
    HWND under = WindowFromPoint(p);
    // A window lying over the sheet has another root, so a list hidden beneath it is not scrolled.
    if (!under || GetAncestor(under, GA_ROOT) != sheet)
        return nullptr;
    const QString grid = QString::fromUtf16(kGridClassName);
    // The window at the point may be a child of the list, so its parents are tried up to the
    // sheet.
    for (HWND w = under; w && w != sheet; w = GetParent(w))
        if (className(w).compare(grid, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

// A turn of the wheel anywhere in the sheet scrolls the list under the cursor, as a user expects
// of the list he points at, whatever has the focus; elsewhere it does what it did.
LRESULT wheelRouteProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const auto previous = reinterpret_cast<WNDPROC>(GetProp(hwnd, kWheelRoute));
    if (msg == WM_MOUSEWHEEL) {
        // The wheel message carries screen coordinates, which WindowFromPoint needs. They are read
        // as signed numbers because a monitor left of or above the main one has negative ones.
        HWND list = listAt(GetAncestor(hwnd, GA_ROOT), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        // The lists are routed too, so a list under the cursor gets here itself; without the
        // second test it would send the message to itself without end.
        if (list && list != hwnd) {
            SendMessage(list, msg, wParam, lParam);
            return 0;
        }
    }
    // The last message a window gets: the old procedure is put back and the property removed.
    // `previous` was read beforehand, so this message still reaches it.
    if (msg == WM_NCDESTROY) {
        subclassWindow(hwnd, previous);
        RemoveProp(hwnd, kWheelRoute);
    }
    return previous ? CallWindowProc(previous, hwnd, msg, wParam, lParam) : 0;
}

// A window is routed once only. A second time would store wheelRouteProc as its own predecessor,
// and each message would then call it without end.
void routeWheel(HWND window)
{
    if (GetProp(window, kWheelRoute))
        return;
    SetProp(window, kWheelRoute, reinterpret_cast<HANDLE>(subclassWindow(window, &wheelRouteProc)));
}

// A dialog procedure's return value only says that the message was handled; the answer to a
// notification goes through DWLP_MSGRESULT.
INT_PTR answer(HWND page, LRESULT value)
{
    SetWindowLongPtr(page, DWLP_MSGRESULT, value);
    return TRUE;
}

} // namespace

namespace tarvik {

// `to` is emptied first, so it must not be the same collection as `from`. An item that cannot be
// cloned or added is left out, and the rest still follow. The temporary clone is released by
// `kept`.
void copyItems(const CoCollection& from, CoCollection& to)
{
    to.RemoveAll();
    for (int i = 0; i < from.GetCount(); ++i) {
        CoItem* clone = nullptr;
        if (!from.GetItem(i)->Clone(&clone) || !clone)
            continue;
        CoItemPtr<CoItem> kept(clone);
        CoItem* added = nullptr;
        if (to.AddNew(&added) && added) {
            added->CopyFrom(kept.get());
            // Set after CopyFrom, so the item belongs to `to` whatever parent the copy brought
            // with it.
            added->SetParent(&to);
        }
    }
}

// The struct owns both blocks, so no other owner may free them.
PrinterBlocks::~PrinterBlocks()
{
    GlobalFree(devMode);
    GlobalFree(devNames);
}

// Makes blocks of its own from the bytes, and the caller keeps the ones passed in. The old blocks
// are freed first, so these must not be passed to their own struct.
void PrinterBlocks::copyFrom(HGLOBAL mode, HGLOBAL names)
{
    GlobalFree(devMode);
    GlobalFree(devNames);
    devMode = blockFromBytes(blockBytes(mode));
    devNames = blockFromBytes(blockBytes(names));
}

QByteArray PrinterBlocks::bytesOf(HGLOBAL mode, HGLOBAL names)
{
    return blockBytes(mode) + blockBytes(names);
}

QString PrinterBlocks::paperText() const
{
    // As the sheet is measured: on a context of the printer, which fills in what the blocks leave.
    HDC dc = createPreviewDc(devMode, devNames);
    const std::optional<DEVMODE> mode = dc ? devModeOf(dc) : std::nullopt;
    DeleteDC(dc);
    if (!mode)
        return QString();
    // DEVMODE gives paper sizes in tenths of a millimetre: 2100 by 2970 reads as 210 × 297 mm. The
    // size stands only when no known paper has the mode's paper number.
    QString paper = QStringLiteral("%1 × %2 mm").arg(mode->dmPaperWidth / 10).arg(mode->dmPaperLength / 10);
    for (const PaperName& known : knownPapers())
        if (known.dmPaper == mode->dmPaperSize)
            paper = QString::fromUtf16(known.name);
    return paper +
           (mode->dmOrientation == DMORIENT_LANDSCAPE ? QStringLiteral(" 横") : QStringLiteral(" 縦"));
}

} // namespace tarvik

// Pages.

INT_PTR CoSheetPage::proc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The record's lParam is the page object DoModal put there. It is stored with the window
    // because later messages bring no record. m_page has to be set before fill, which looks up
    // controls through it, and m_filled after it, so that texts set while filling do not count as
    // edits.
    if (msg == WM_INITDIALOG) {
        const auto* record = reinterpret_cast<const PROPSHEETPAGE*>(lParam);
        auto* self = reinterpret_cast<CoSheetPage*>(record->lParam);
        SetWindowLongPtr(page, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
        self->m_page = page;
        self->fill();
        self->m_filled = true;
        return self->followLock(msg, lParam) ? FALSE : TRUE;
    }
    auto* self = reinterpret_cast<CoSheetPage*>(GetWindowLongPtr(page, DWLP_USER));
    // Messages that come before WM_INITDIALOG find no object yet and are left to the dialog.
    if (!self)
        return FALSE;
    const INT_PTR result = self->handle(msg, wParam, lParam);
    // Follows the page's own handling, which may just have enabled buttons that a read-only ward
    // has to keep off.
    self->followLock(msg, lParam);
    return result;
}

bool CoSheetPage::followLock(UINT msg, LPARAM lParam) const
{
    // A read-only ward's sheet may be looked at page by page but takes no change.
    const CoScheduleInterface* service = m_sheet.service();
    return viewonly::follow(
        m_page, msg, lParam, service && service->IsReadOnly(), [](int) { return false; }, service);
}

INT_PTR CoSheetPage::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_COMMAND:
        return command(LOWORD(wParam), HIWORD(wParam));
    case WM_HELP:
        m_sheet.showHelp();
        return TRUE;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        switch (header->code) {
        // TRUE holds the page and FALSE lets it go. While OK is asking, leave is already running
        // and may turn to the wording page; asking it again here would refuse that very turn.
        case PSN_KILLACTIVE:
            // A page OK is asking lets the sheet turn to the page a refusal of its is about.
            return answer(m_page, m_applying || leave() ? FALSE : TRUE);
        // m_applying is set only around leave, which reads it to choose the fuller check. Pages
        // are asked one after another, so an earlier page may have applied when a later one
        // refuses; apply therefore has to bear being run again at the next OK.
        case PSN_APPLY: {
            m_applying = true;
            m_refusedElsewhere = false;
            const bool left = leave();
            m_applying = false;
            if (!left)
                return answer(m_page, m_refusedElsewhere ? PSNRET_INVALID : PSNRET_INVALID_NOCHANGEPAGE);
            apply();
            return answer(m_page, PSNRET_NOERROR);
        }
        case PSN_QUERYCANCEL:
            // TRUE stops the cancel, so the sheet stays open when the user does not agree to drop
            // the changes.
            return answer(m_page, m_sheet.mayDrop(m_page) ? FALSE : TRUE);
        case PSN_HELP:
            m_sheet.showHelp();
            return answer(m_page, 0);
        case PSN_SETACTIVE:
            activated();
            return answer(m_page, 0);
        case PSN_RESET:
            return answer(m_page, 0);
        default:
            return notify(header);
        }
    }
    default:
        return other(msg, wParam, lParam);
    }
}

QString CoSheetPage::text(int id) const
{
    return windowText(GetDlgItem(m_page, id));
}

void CoSheetPage::setText(int id, const QString& text) const
{
    SetWindowText(GetDlgItem(m_page, id), reinterpret_cast<LPCWSTR>(text.utf16()));
}

bool CoSheetPage::checked(int id) const
{
    return IsDlgButtonChecked(m_page, id) == BST_CHECKED;
}

void CoSheetPage::check(int id, bool on) const
{
    CheckDlgButton(m_page, id, on ? BST_CHECKED : BST_UNCHECKED);
}

void CoSheetPage::enable(int id, bool on) const
{
    EnableWindow(GetDlgItem(m_page, id), on ? TRUE : FALSE);
}

void CoSheetPage::imeOnFocus(int id, bool keepOpen) const
{
    HWND field = GetDlgItem(m_page, id);
    HIMC context = ImmGetContext(field);
    if (!context)
        return;
    // The input method is opened first so that the conversion mode can be set, then closed again
    // unless asked for; a user who opens it by hand starts in full-width native input. Each
    // context obtained has to be released.
    ImmSetOpenStatus(context, TRUE);
    ImmSetConversionStatus(context, IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE, IME_SMODE_AUTOMATIC);
    if (!keepOpen)
        ImmSetOpenStatus(context, FALSE);
    ImmReleaseContext(field, context);
}

// The sheet.

CoControlsSheet::CoControlsSheet(CoScheduleInterface* service, int paperId)
    : wording(new CoPrtWording(service)), daySums(new CoPrtDaySums(service)),
      staffSums(new CoPrtStaffSums(service)), rows(new CoPrtStaffs(service)), seals(new CoPrtSeals(service)),
      symbols(new CoPrtSymbols(service)), m_service(service), m_paperId(paperId)
{
}

CoControlsSheet::~CoControlsSheet() = default;

CoControlsSheet* CoControlsSheet::running()
{
    return g_running;
}

bool CoControlsSheet::anyModified() const
{
    for (const auto& page : m_pages)
        if (page->modified())
            return true;
    return false;
}

bool CoControlsSheet::mayDrop(HWND page) const
{
    // Nothing is asked when no page was modified, or when there is no service to ask through.
    if (!anyModified() || !m_service)
        return true;
    return m_service->ShowMessage(page, kDropChanges, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}

// Turns to page 0, where DoModal puts the wording page, and shows the refusal there. The page on
// show is checked afterwards because a turn can be held back; on false the caller has to show the
// refusal itself.
bool CoControlsSheet::refuseOnWording(int id, const QString& text) const
{
    HWND sheet = GetParent(m_wordingPage->window());
    if (!SendMessage(sheet, PSM_SETCURSEL, 0) ||
        reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND)) != m_wordingPage->window())
        return false;
    m_wordingPage->refuse(id, text);
    return true;
}

void CoControlsSheet::showHelp() const
{
    if (m_service)
        m_service->ShowHelp(HCK_PAPER, m_paperId, kHelpContext);
}

int CoControlsSheet::callback(HWND sheet, UINT msg, LPARAM lParam)
{
    if (msg == PSCB_PRECREATE) {
        reinterpret_cast<DialogTemplate*>(lParam)->fontPoints = kSheetPoints;
        return 0;
    }
    // A property sheet makes a page's window only when the page is first shown. Showing each once
    // here lets pages reach one another's windows before the user has turned to them.
    if (msg != PSCB_INITIALIZED || !g_running)
        return 0;
    // Every page filled once, the first one shown.
    for (int i = int(g_running->m_pages.size()) - 1; i >= 0; --i)
        SendMessage(sheet, PSM_SETCURSEL, WPARAM(i));
    if (g_running->m_service && g_running->m_service->IsReadOnly())
        EnableWindow(GetDlgItem(sheet, IDOK), FALSE);
    // Done after all pages exist, since EnumChildWindows reaches the windows there are at this
    // moment, nested ones included; one made later is not routed.
    routeWheel(sheet);
    EnumChildWindows(sheet, [](HWND child) {
        routeWheel(child);
        return TRUE;
    });
    return 0;
}

INT_PTR CoControlsSheet::DoModal()
{
    m_pages.clear();
    auto wordingPage = std::make_unique<CoPaperMongen>(*this);
    // A plain pointer beside the owning m_pages, good until the next DoModal clears the pages.
    m_wordingPage = wordingPage.get();
    m_pages.push_back(std::move(wordingPage));
    m_pages.push_back(std::make_unique<CoPrtSumsPage>(*this, true));
    m_pages.push_back(std::make_unique<CoPrtSumsPage>(*this, false));
    auto rowsPage = std::make_unique<CoPaperGyou>(*this);
    m_rowsPage = rowsPage.get();
    m_pages.push_back(std::move(rowsPage));
    m_pages.push_back(std::make_unique<CoPaperNatuin>(*this));
    m_pages.push_back(std::make_unique<CoPaperSymbol>(*this));

    // In the same order as m_pages, since page and form are paired by index below; a page added to
    // one has to be added to the other at the same place.
    const DialogTemplate* sources[] = {&wordingTemplate(), &sumsTemplate(true), &sumsTemplate(false),
                                       &rowsTemplate(),    &sealTemplate(),     &symbolTemplate()};
    std::vector<DialogTemplate> forms;
    std::vector<PROPSHEETPAGE> records(m_pages.size());
    for (const DialogTemplate* source : sources) {
        // Copies take the sheet's font size, so the shared templates stay as they were laid out.
        forms.push_back(*source);
        forms.back().fontPoints = kSheetPoints;
    }
    // The records point into `forms`, so they are filled only when it has all its elements; a
    // later push_back could move them. Both vectors have to live until PropertySheet returns.
    for (size_t i = 0; i < m_pages.size(); ++i) {
        records[i].dwFlags = PSP_DLGINDIRECT | PSP_HASHELP;
        records[i].pResource = &forms[i];
        records[i].pfnDlgProc = &CoSheetPage::proc;
        records[i].lParam = reinterpret_cast<LPARAM>(m_pages[i].get());
    }
    PROPSHEETHEADER header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_HASHELP | PSH_USECALLBACK | PSH_NOAPPLYNOW;
    header.pszCaption = u"予実勤務表の設定";
    // Modal over the window the user works in: nothing beneath it changes the paper meanwhile.
    header.hwndParent = modalOwner(nullptr);
    header.nPages = UINT(records.size());
    header.nStartPage = 0;
    header.ppsp = records.data();
    header.pfnCallback = &CoControlsSheet::callback;
    // Set before PropertySheet, whose callback needs it while the sheet is being made, and put
    // back afterwards, so a sheet opened from within another does not lose the outer one.
    CoControlsSheet* outer = g_running;
    g_running = this;
    const INT_PTR result = PropertySheet(&header);
    g_running = outer;
    // Any result other than IDOK, a failure to open included, counts as a cancel.
    return result == IDOK ? IDOK : IDCANCEL;
}

// The width left for a list's column beside `used` pixels of others, with room kept for the
// vertical scroll bar. In a client area 300 wide with 100 used and a bar of 17, 181 remain. It is
// 0 without a grid and negative when the other columns already take more than there is.
int tarvik::fillWidth(HWND grid, int used)
{
    RECT r{};
    if (!grid || !GetClientRect(grid, &r))
        return 0;
    return int(r.right - r.left) - used - GetSystemMetrics(SM_CXVSCROLL) - 2;
}

/*
 * Runs a tabbed dialog modally: a stack-held state record with a copy of the caller's header and
 * pages lives as long as the dialog loop, and the dialog procedure finds it through DWLP_USER.
 * Commands, tab notifications, PSM_ messages and Ctrl+Tab meet in a few helpers that ask the shown
 * page for leave, show another, or apply or cancel the lot. Pages are created lazily, so a page
 * without a window is skipped by notifications and counts as agreeing. The vector of pages is
 * filled before the dialog starts and must not grow afterwards, because page windows are given
 * pointers into it.
 */
#include "platform/dialogs/PropertySheet.h"

#include "platform/controls/Button.h"
#include "platform/controls/TabControl.h"
#include "platform/graphics/SysColors.h"
#include "platform/system/SysError.h"
#include "platform/windows/Input.h"

#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

namespace plat {

namespace {

// One page's record and window. WM_INITDIALOG of the page receives the address of `psp`, so the
// record must stay where it is once the window has been made.
struct Page
{
    PROPSHEETPAGE psp;
    DialogTemplate tmpl{}; // the caller's, made a child dialog
    QString title;
    HWND hwnd = nullptr; // null until first shown
    bool changed = false;
};

// State of one running sheet, owned by PropertySheet's stack frame. `current` is -1 until the
// first page is shown, and `pageRect` is valid only after layoutSheet.
struct Sheet
{
    PROPSHEETHEADER header;
    std::vector<Page> pages;
    std::vector<DialogItem> items;
    DialogTemplate tmpl{};
    HWND hwnd = nullptr;
    int current = -1;
    RECT pageRect{}; // where pages lie, in the sheet's client area
    // Holds the Ctrl+Tab handling, whose lambda refers to this Sheet; it is installed after the
    // first page shows and dropped at WM_DESTROY.
    std::unique_ptr<TranslatorScope> keys;
};

// Styles stripped from a page's template. Without WS_VISIBLE the page is created hidden, so it can
// be placed and told PSN_SETACTIVE before showPage reveals it; the rest would give a child window
// a frame or position of its own.
constexpr DWORD kFrameStyles = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME |
                               DS_CENTER | WS_VISIBLE | WS_DISABLED | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// Null for messages that arrive before WM_INITDIALOG has stored the pointer; sheetProc leaves
// those to default handling.
Sheet* sheetOf(HWND hwnd)
{
    return reinterpret_cast<Sheet*>(GetWindowLongPtr(hwnd, DWLP_USER));
}

HWND tabOf(const Sheet& s)
{
    return GetDlgItem(s.hwnd, kSheetTabId);
}

// A notification to a page; its answer through DWLP_MSGRESULT, 0 when it has none.
LRESULT notifyPage(const Sheet& s, HWND page, UINT code, LPARAM lParam = 0)
{
    // Covers pages not made yet as well as destroyed ones: the 0 returned reads as consent in
    // leaveCurrent, applyAll and cancel.
    if (!IsWindow(page))
        return 0;
    // Cleared first, so a page that handles the notification without setting a result does not
    // answer with what an earlier one left behind.
    SetWindowLongPtr(page, DWLP_MSGRESULT, 0);
    PSHNOTIFY n;
    n.hdr.hwndFrom = s.hwnd;
    n.hdr.idFrom = 0;
    n.hdr.code = code;
    n.lParam = lParam;
    return SendMessage(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

// Creates page i on first use and reports whether it has a live window. A page whose window was
// destroyed keeps its old handle, so it yields false and is not created a second time.
bool makePage(Sheet& s, int i)
{
    Page& p = s.pages[std::size_t(i)];
    if (p.hwnd)
        return IsWindow(p.hwnd);
    p.hwnd = CreateDialogIndirectParam(p.psp.hInstance, &p.tmpl, s.hwnd, p.psp.pfnDlgProc,
                                       reinterpret_cast<LPARAM>(&p.psp));
    if (!p.hwnd)
        return false;
    // Beneath the tab control, whose display area shows under its siblings: tab order runs from
    // the tabs into the page and on to the buttons.
    SetWindowPos(p.hwnd, tabOf(s), s.pageRect.left, s.pageRect.top, rectWidth(s.pageRect),
                 rectHeight(s.pageRect), SWP_NOACTIVATE);
    return true;
}

// Shows page i without asking the page shown before.
bool showPage(Sheet& s, int i)
{
    if (i < 0 || i >= int(s.pages.size()) || !makePage(s, i))
        return false;
    const int old = s.current;
    // Set before the notification, so a page that asks for the current page while handling
    // PSN_SETACTIVE is given itself.
    s.current = i;
    SendMessage(tabOf(s), TCM_SETCURSEL, WPARAM(i));
    notifyPage(s, s.pages[std::size_t(i)].hwnd, PSN_SETACTIVE);
    // When i is already current, as when applyAll returns to a refusing page, nothing is hidden
    // but PSN_SETACTIVE has been sent again.
    if (old >= 0 && old != i && IsWindow(s.pages[std::size_t(old)].hwnd)) {
        HWND focus = GetFocus();
        // Read before hiding, since hiding can itself move the focus; focus must not stay in a
        // control that is no longer visible, so the tabs take it.
        const bool hadFocus = focus && IsChild(s.pages[std::size_t(old)].hwnd, focus);
        ShowWindow(s.pages[std::size_t(old)].hwnd, SW_HIDE);
        if (hadFocus)
            SetFocus(tabOf(s));
    }
    ShowWindow(s.pages[std::size_t(i)].hwnd, SW_SHOW);
    if (HWND help = GetDlgItem(s.hwnd, IDHELP))
        EnableWindow(help, (s.pages[std::size_t(i)].psp.dwFlags & PSP_HASHELP) ? TRUE : FALSE);
    return true;
}

// True when the page shown lets itself be left.
bool leaveCurrent(Sheet& s)
{
    if (s.current < 0)
        return true;
    return notifyPage(s, s.pages[std::size_t(s.current)].hwnd, PSN_KILLACTIVE) == 0;
}

// Enables Apply while at least one page is marked changed. With PSH_NOAPPLYNOW the button does not
// exist and nothing happens.
void updateApply(Sheet& s)
{
    bool any = false;
    for (const Page& p : s.pages)
        any = any || p.changed;
    if (HWND apply = GetDlgItem(s.hwnd, ID_APPLY_NOW))
        EnableWindow(apply, any ? TRUE : FALSE);
}

// OK (ok true) or Apply; true when every page took the changes.
bool applyAll(Sheet& s, bool ok)
{
    // The shown page can veto here, before a single page has been told to apply.
    if (!leaveCurrent(s))
        return false;
    for (int i = 0; i < int(s.pages.size()); ++i) {
        // Pages apply in index order and there is no rollback: if page 2 refuses, pages 0 and 1
        // have applied already. The changed flags then stay set, and the next attempt notifies
        // every made page again.
        const LRESULT r = notifyPage(s, s.pages[std::size_t(i)].hwnd, PSN_APPLY, ok ? TRUE : FALSE);
        // A page's handler may have destroyed the sheet, after which no further page may be
        // notified.
        if (!IsWindow(s.hwnd))
            return false;
        if (r == PSNRET_INVALID_NOCHANGEPAGE) {
            showPage(s, i);
            return false;
        }
        if (r == PSNRET_INVALID)
            return false;
    }
    for (Page& p : s.pages)
        p.changed = false;
    updateApply(s);
    // PSN_KILLACTIVE was sent above, yet after Apply the same page stays in view, so it is made
    // active again. After OK the sheet is about to end and this is skipped.
    if (!ok && s.current >= 0)
        notifyPage(s, s.pages[std::size_t(s.current)].hwnd, PSN_SETACTIVE);
    return true;
}

// Only the shown page can refuse. Once it agrees, PSN_RESET goes out while the page windows still
// exist, before EndDialog.
void cancel(Sheet& s)
{
    if (s.current >= 0 && notifyPage(s, s.pages[std::size_t(s.current)].hwnd, PSN_QUERYCANCEL))
        return;
    for (const Page& p : s.pages)
        notifyPage(s, p.hwnd, PSN_RESET);
    EndDialog(s.hwnd, IDCANCEL);
}

// A change of page asked for by the user or by PSM_SETCURSEL.
bool selectPage(Sheet& s, int i)
{
    if (i < 0 || i >= int(s.pages.size()))
        return false;
    // Choosing the page already shown succeeds without PSN_KILLACTIVE or PSN_SETACTIVE.
    if (i == s.current)
        return true;
    if (!leaveCurrent(s))
        return false;
    return showPage(s, i);
}

// Inserts the tabs, then sizes everything from the inside out: largest page, tab control around
// it, button row, window frame. It needs `s.hwnd` set, and must run before the first makePage,
// which places pages by `pageRect`.
void layoutSheet(Sheet& s)
{
    HWND tab = tabOf(s);
    for (const Page& p : s.pages) {
        TCITEM t;
        t.mask = TCIF_TEXT;
        t.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(p.title.utf16()));
        SendMessage(tab, TCM_INSERTITEM, WPARAM(SendMessage(tab, TCM_GETITEMCOUNT)),
                    reinterpret_cast<LPARAM>(&t));
    }
    SIZE page{0, 0};
    for (const Page& p : s.pages) {
        const SIZE z = templateClientSize(p.tmpl);
        page.cx = std::max(page.cx, z.cx);
        page.cy = std::max(page.cy, z.cy);
    }
    // Dialog units packed into one rectangle: margins of 7 by 7 and a button of 50 by 14.
    // MapDialogRect scales left and right horizontally, top and bottom vertically, by the sheet's
    // font.
    RECT unit{7, 7, 50, 14};
    MapDialogRect(s.hwnd, &unit);
    RECT gapUnit{4, 0, 0, 0};
    MapDialogRect(s.hwnd, &gapUnit);
    const int mx = unit.left, my = unit.top, bw = unit.right, bh = unit.bottom, gap = gapUnit.left;
    RECT r{0, 0, page.cx, page.cy};
    // TRUE turns a display area into the whole tab control's rectangle. Its corner may move off
    // zero, so only the size is used.
    SendMessage(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&r));
    int buttons = 0;
    for (int id : {IDHELP, ID_APPLY_NOW, IDCANCEL, IDOK})
        buttons += GetDlgItem(s.hwnd, id) ? 1 : 0;
    // Narrow pages in a large font: the row of buttons sets the width and the pages fill the tab.
    const int tabW = std::max(int(rectWidth(r)), buttons * bw + (buttons - 1) * gap), tabH = rectHeight(r);
    SetWindowPos(tab, nullptr, mx, my, tabW, tabH, SWP_NOZORDER | SWP_NOACTIVATE);
    s.pageRect = RECT{mx, my, mx + tabW, my + tabH};
    // FALSE goes the other way, from the control's rectangle to the display area inside it,
    // already in the sheet's client coordinates.
    SendMessage(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&s.pageRect));

    const int clientW = tabW + 2 * mx;
    const int buttonTop = my + tabH + my;
    // Buttons are placed from the right edge leftwards, so they read OK, Cancel, Apply, Help and a
    // missing one leaves no hole. With a tab width of 318 and margins of 10, x runs 253, 172, 91,
    // 10, ending on the left margin.
    int x = clientW - mx - bw;
    for (int id : {IDHELP, ID_APPLY_NOW, IDCANCEL, IDOK}) {
        if (HWND b = GetDlgItem(s.hwnd, id)) {
            SetWindowPos(b, nullptr, x, buttonTop, bw, bh, SWP_NOZORDER | SWP_NOACTIVATE);
            x -= bw + gap;
        }
    }
    RECT frame{0, 0, clientW, buttonTop + bh + my};
    AdjustWindowRectEx(&frame, DWORD(GetWindowLong(s.hwnd, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLong(s.hwnd, GWL_EXSTYLE)));
    RECT ref{};
    // Centred on the work area unless the parent is visible, in which case on the parent's
    // top-level window.
    SystemParametersInfo(SPI_GETWORKAREA, 0, &ref, 0);
    if (s.header.hwndParent && IsWindowVisible(s.header.hwndParent))
        GetWindowRect(GetAncestor(s.header.hwndParent, GA_ROOT), &ref);
    const int w = rectWidth(frame), h = rectHeight(frame);
    SetWindowPos(s.hwnd, nullptr, ref.left + (rectWidth(ref) - w) / 2, ref.top + (rectHeight(ref) - h) / 2, w,
                 h, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Ctrl+Tab and Ctrl+PageDown go to the next page, with Shift or PageUp to the previous one.
bool sheetKeys(Sheet& s, MSG& m)
{
    if (m.message != WM_KEYDOWN || !(GetKeyState(VK_CONTROL) & 0x8000))
        return false;
    // Keys for other windows are left alone, as are all keys while the sheet is disabled, for
    // instance beneath another modal window.
    if (!(m.hwnd == s.hwnd || IsChild(s.hwnd, m.hwnd)) || !IsWindowEnabled(s.hwnd))
        return false;
    int step = 0;
    if (m.wParam == VK_TAB)
        step = (GetKeyState(VK_SHIFT) & 0x8000) ? -1 : 1;
    else if (m.wParam == VK_NEXT)
        step = 1;
    else if (m.wParam == VK_PRIOR)
        step = -1;
    if (step == 0 || s.pages.empty())
        return false;
    const int n = int(s.pages.size());
    // The remainder of a negative number is negative in C++, hence the added n: from page 0 of 3
    // going back, -1 + 3 gives page 2; from page 2 going on, 3 % 3 gives page 0.
    selectPage(s, ((s.current + step) % n + n) % n);
    // Reported as handled even when the shown page refused to be left.
    return true;
}

// Runs on WM_INITDIALOG. The handle and DWLP_USER come first because layout and page creation
// already depend on them, directly or through messages sent back to the sheet.
INT_PTR initSheet(HWND dlg, Sheet& s)
{
    s.hwnd = dlg;
    SetWindowLongPtr(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(&s));
    layoutSheet(s);
    // A start index past the end falls on the last page: 7 with 3 pages gives 2. The subtraction
    // relies on PropertySheet having refused an empty sheet.
    const int start = int(std::min<UINT>(s.header.nStartPage, UINT(s.pages.size() - 1)));
    if (!showPage(s, start)) {
        EndDialog(dlg, -1);
        return FALSE;
    }
    s.keys = std::make_unique<TranslatorScope>([&s](MSG& m) { return sheetKeys(s, m); });
    if ((s.header.dwFlags & PSH_USECALLBACK) && s.header.pfnCallback)
        s.header.pfnCallback(dlg, PSCB_INITIALIZED, 0);
    // The callback may have closed the sheet; then focus must not be touched.
    if (!IsWindow(dlg) || dialogEnded(dlg))
        return FALSE;
    HWND page = s.pages[std::size_t(s.current)].hwnd;
    HWND first = GetNextDlgTabItem(page, nullptr, FALSE);
    SendMessage(dlg, WM_NEXTDLGCTL,
                reinterpret_cast<WPARAM>(first && IsChild(page, first) ? first : tabOf(s)), TRUE);
    // FALSE tells the dialog manager that the focus has been set here: to the page's first tab
    // stop, or to the tabs when it has none.
    return FALSE;
}

// The check for a null handle keeps a null argument from matching a page not made yet.
INT_PTR pageIndex(const Sheet& s, HWND page)
{
    for (std::size_t i = 0; i < s.pages.size(); ++i)
        if (s.pages[i].hwnd && s.pages[i].hwnd == page)
            return INT_PTR(i);
    return -1;
}

// A dialog procedure's own return value only says that the message was handled; the sender's
// result travels in DWLP_MSGRESULT.
INT_PTR answer(HWND dlg, LRESULT result)
{
    SetWindowLongPtr(dlg, DWLP_MSGRESULT, result);
    return TRUE;
}

INT_PTR sheetMessage(Sheet& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case PSM_SETCURSEL:
        return answer(s.hwnd, selectPage(s, int(wParam)) ? TRUE : FALSE);
    case PSM_CHANGED:
    case PSM_UNCHANGED: {
        const INT_PTR i = pageIndex(s, reinterpret_cast<HWND>(wParam));
        if (i >= 0) {
            s.pages[std::size_t(i)].changed = msg == PSM_CHANGED;
            updateApply(s);
        }
        return answer(s.hwnd, 0);
    }
    case PSM_PRESSBUTTON: {
        int id = 0;
        switch (int(wParam)) {
        case PSBTN_OK:
            id = IDOK;
            break;
        case PSBTN_CANCEL:
            id = IDCANCEL;
            break;
        case PSBTN_APPLYNOW:
            id = ID_APPLY_NOW;
            break;
        case PSBTN_HELP:
            id = IDHELP;
            break;
        default:
            return answer(s.hwnd, FALSE);
        }
        HWND b = GetDlgItem(s.hwnd, id);
        if (!b || !IsWindowEnabled(b))
            return answer(s.hwnd, FALSE);
        // Posted, not sent, so a page can press OK from inside its own handler and return from it
        // before the sheet acts.
        PostMessage(s.hwnd, WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED), reinterpret_cast<LPARAM>(b));
        return answer(s.hwnd, TRUE);
    }
    case PSM_APPLY:
        // Applies whether or not the Apply button exists or is enabled, unlike the ID_APPLY_NOW
        // command.
        return answer(s.hwnd, applyAll(s, false) ? TRUE : FALSE);
    case PSM_QUERYSIBLINGS:
        for (const Page& p : s.pages)
            if (p.hwnd)
                if (const LRESULT r = SendMessage(p.hwnd, PSM_QUERYSIBLINGS, wParam, lParam))
                    return answer(s.hwnd, r);
        return answer(s.hwnd, 0);
    case PSM_GETTABCONTROL:
        return answer(s.hwnd, reinterpret_cast<LRESULT>(tabOf(s)));
    case PSM_GETCURRENTPAGEHWND:
        return answer(s.hwnd,
                      s.current < 0 ? 0 : reinterpret_cast<LRESULT>(s.pages[std::size_t(s.current)].hwnd));
    case PSM_HWNDTOINDEX:
        return answer(s.hwnd, pageIndex(s, reinterpret_cast<HWND>(wParam)));
    case PSM_INDEXTOHWND:
        return answer(s.hwnd, wParam < s.pages.size() ? reinterpret_cast<LRESULT>(s.pages[wParam].hwnd) : 0);
    default:
        return FALSE;
    }
}

INT_PTR sheetProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG)
        return initSheet(dlg, *reinterpret_cast<Sheet*>(lParam));
    Sheet* s = sheetOf(dlg);
    if (!s)
        return FALSE;
    switch (msg) {
    case WM_COMMAND:
        if (HIWORD(wParam) != BN_CLICKED)
            return FALSE;
        switch (LOWORD(wParam)) {
        case IDOK:
            // The window is checked again because a page may have destroyed the sheet during its
            // notifications.
            if (applyAll(*s, true) && IsWindow(dlg))
                EndDialog(dlg, IDOK);
            return TRUE;
        case IDCANCEL:
            cancel(*s);
            return TRUE;
        case ID_APPLY_NOW:
            if (HWND b = GetDlgItem(dlg, ID_APPLY_NOW); b && IsWindowEnabled(b))
                applyAll(*s, false);
            return TRUE;
        case IDHELP:
            if (s->current >= 0)
                notifyPage(*s, s->pages[std::size_t(s->current)].hwnd, PSN_HELP);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_NOTIFY: {
        const auto* h = reinterpret_cast<const NMHDR*>(lParam);
        if (!h || h->hwndFrom != tabOf(*s))
            return FALSE;
        // The tab control reads TRUE as a refusal, so the page's consent is inverted.
        if (h->code == TCN_SELCHANGING)
            return answer(dlg, leaveCurrent(*s) ? FALSE : TRUE);
        // The page shown before consented at TCN_SELCHANGING, so showPage is called directly;
        // selectPage would ask it a second time.
        if (h->code == TCN_SELCHANGE)
            showPage(*s, int(SendMessage(h->hwndFrom, TCM_GETCURSEL)));
        return answer(dlg, 0);
    }
    case WM_HELP:
        if (s->current >= 0)
            SendMessage(s->pages[std::size_t(s->current)].hwnd, WM_HELP, wParam, lParam);
        return TRUE;
    case WM_DESTROY:
        // The key handler refers to the sheet's window and state, so it goes with the window.
        s->keys.reset();
        return FALSE;
    default:
        return msg >= PSM_SETCURSEL && msg <= PSM_INDEXTOHWND ? sheetMessage(*s, msg, wParam, lParam) : FALSE;
    }
}

} // namespace

// Copies header and page records, turns each page template into a child dialog, builds the sheet's
// own template and runs it. Strings are not copied except the titles, so the caller's must last
// through the call, which blocks until the sheet ends.
INT_PTR PropertySheet(const PROPSHEETHEADER* header)
{
    if (!header || header->nPages == 0 || !header->ppsp) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    Sheet s;
    s.header = *header;
    for (UINT i = 0; i < header->nPages; ++i) {
        Page p;
        p.psp = header->ppsp[i];
        const DialogTemplate* t = (p.psp.dwFlags & PSP_DLGINDIRECT)
                                      ? p.psp.pResource
                                      : findDialogTemplate(p.psp.hInstance, p.psp.pszTemplate);
        if (!t) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return -1;
        }
        p.tmpl = *t;
        p.tmpl.style = (t->style & ~kFrameStyles) | WS_CHILD | DS_CONTROL;
        p.tmpl.exStyle = t->exStyle & ~(WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE);
        p.tmpl.x = p.tmpl.y = 0;
        // The title is the tab's label; a null one becomes an empty label.
        const LPCWSTR title = (p.psp.dwFlags & PSP_USETITLE) ? p.psp.pszTitle : t->caption;
        p.title = title ? QString::fromUtf16(title) : QString();
        s.pages.push_back(p);
    }
    const bool help = header->dwFlags & PSH_HASHELP;
    // Positions and sizes here are provisional, as layoutSheet sets the real ones. The order
    // matters: it is the tab order, with pages slipped in right after the tab control.
    s.items = {
        {WC_TABCONTROL, nullptr, kSheetTabId, 0, 0, 10, 10, WS_VISIBLE | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, u"OK", IDOK, 0, 0, 50, 14, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
        {WC_BUTTON, u"キャンセル", IDCANCEL, 0, 0, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
    };
    // Starts disabled, until a page reports PSM_CHANGED.
    if (!(header->dwFlags & PSH_NOAPPLYNOW))
        s.items.push_back({WC_BUTTON, u"適用(&A)", ID_APPLY_NOW, 0, 0, 50, 14,
                           WS_VISIBLE | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON});
    if (help)
        s.items.push_back(
            {WC_BUTTON, u"ヘルプ", IDHELP, 0, 0, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON});
    s.tmpl = DialogTemplate{0,
                            WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                            WS_EX_DLGMODALFRAME,
                            0,
                            0,
                            200,
                            150,
                            header->pszCaption,
                            u"MS UI Gothic",
                            9,
                            s.items};
    // Called once the template is complete and before a window exists, hence the null handle;
    // changes to the font here still affect the layout, which is measured later.
    if ((header->dwFlags & PSH_USECALLBACK) && header->pfnCallback)
        header->pfnCallback(nullptr, PSCB_PRECREATE, reinterpret_cast<LPARAM>(&s.tmpl));
    const INT_PTR r = DialogBoxIndirectParam(header->hInstance, &s.tmpl, header->hwndParent, sheetProc,
                                             reinterpret_cast<LPARAM>(&s));
    // Any result other than IDOK and -1 is reported as a cancel. The -1 also covers a first page
    // that could not be made, for which initSheet ends the dialog with that value.
    return r == IDOK ? IDOK : r == -1 ? -1 : IDCANCEL;
}

} // namespace plat

/*
 * Runs a message box as a modal dialog: it is built from a fixed template, then relabelled,
 * resized and centred before it shows. runMessageBox splits a style value into the object's fields
 * and calls DoModal, which hands the object to dialogProc. On WM_INITDIALOG that stores the
 * pointer and calls OnInitDialog, which sets the texts and buttons and has layout measure and
 * place everything. Later clicks go through OnCommand, where the button table turns a control's
 * position into the result that ends the dialog. The table and the list of button IDs share one
 * index, so their orders must stay in step.
 */
#include "core/controls/CoMsgBoxDlg.h"

#include "core/controls/ControlClass.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/EditLayout.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/dialogs/MessageText.h"
#include "platform/dialogs/ModalOwner.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/SysColors.h"
#include "platform/menus/Menu.h"
#include "platform/system/Beep.h"
#include "platform/system/Resources.h"

#include <algorithm>

using namespace plat;

namespace {

struct ButtonLabel
{
    const char16_t* text;
    int result;
};

// One row of the button table. Slots past count are zero-filled and must not be read, so the loops
// over a row stop at count.
struct ButtonSet
{
    int count;
    ButtonLabel buttons[3];
    // Set for the two rows that hold no cancel button.
    bool closeRemoved;
};

// The row number is the platform's button code (MB_OK is 0, MB_YESNO is 4), so rows cannot be
// reordered. A number outside 0 to 6, such as 9, gets the single OK row.
const ButtonSet& buttonSet(int set)
{
    static const ButtonSet sets[] = {
        {1, {{u"OK", IDOK}}, false},
        {2, {{u"OK", IDOK}, {u"キャンセル", IDCANCEL}}, false},
        {3, {{u"中止(&A)", IDABORT}, {u"再試行(&R)", IDRETRY}, {u"無視(&I)", IDIGNORE}}, true},
        {3, {{u"はい(&Y)", IDYES}, {u"いいえ(&N)", IDNO}, {u"キャンセル", IDCANCEL}}, false},
        {2, {{u"はい(&Y)", IDYES}, {u"いいえ(&N)", IDNO}}, true},
        {2, {{u"再試行(&R)", IDRETRY}, {u"キャンセル", IDCANCEL}}, false},
        {3, {{u"キャンセル", IDCANCEL}, {u"再実行(&T)", IDTRYAGAIN}, {u"続行(&C)", IDCONTINUE}}, false},
    };
    return set >= 0 && set < int(std::size(sets)) ? sets[set] : sets[0];
}

// Pixels between the icon and the text.
constexpr int kIconTextGap = 6;

// Index i here is slot i of a ButtonSet row. No row has more than three buttons, so the fourth
// control stays hidden.
constexpr int kButtonIds[] = {IDC_MSGBOX_FIRST, IDC_MSGBOX_SECOND, IDC_MSGBOX_THIRD, IDC_MSGBOX_FOURTH};

// Positions are in dialog units and only a starting point: layout reads them back in pixels for
// its gaps and row heights. The order is also the tab order, with the text field as the first tab
// stop.
const DialogItem kMsgBoxItems[] = {
    {WC_STATIC, nullptr, IDC_MSGBOX_ICON, 6, 12, 20, 20, WS_VISIBLE | SS_ICON},
    {WC_EDIT, nullptr, IDC_MSGBOX_TEXT, 24, 6, 174, 30,
     WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_CENTER},
    // Wide enough for its whole label in the dialog's font.
    {WC_BUTTON, u"今後、このメッセージを表示しない", IDC_MSGBOX_CHECK, 30, 42, 150, 10,
     WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX},
    {WC_BUTTON, u"OK", IDC_MSGBOX_FIRST, 6, 57, 50, 14, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDC_MSGBOX_SECOND, 63, 57, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
    {WC_BUTTON, u"OK", IDC_MSGBOX_THIRD, 120, 57, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
    {WC_BUTTON, u"OK", IDC_MSGBOX_FOURTH, 177, 57, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
};

const DialogTemplate kMsgBoxDialogs[] = {
    {IDD_MSGBOX, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 234, 77,
     u"Dorvane", u"MS UI Gothic", 9, kMsgBoxItems},
};

const ResourceTable kMsgBoxResources{{}, kMsgBoxDialogs, {}, {}};
const ResourceRegistration kMsgBoxRegistration(kMsgBoxResources);

// Needs an exact match; 0 means no icon, in which case OnInitDialog sets none and layout reserves
// no room for one.
UINT iconOf(int kind)
{
    switch (kind) {
    case 0x10:
        return IDI_HAND;
    case 0x20:
        return IDI_QUESTION;
    case 0x30:
        return IDI_EXCLAMATION;
    case 0x40:
        return IDI_ASTERISK;
    default:
        return 0;
    }
}

// A control's rectangle in the dialog's client coordinates.
RECT clientRectOf(HWND dialog, int id)
{
    return windowRectIn(GetDlgItem(dialog, id), dialog);
}

} // namespace

// The dialog keeps a bare pointer to this object. That holds because the call returns only after
// the dialog has ended.
INT_PTR CoMsgBoxDlg::DoModal()
{
    return DialogBoxParam(ctl::coreInstance(), MAKEINTRESOURCE(IDD_MSGBOX), modalOwner(m_owner),
                          &CoMsgBoxDlg::dialogProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CoMsgBoxDlg::dialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        // Stored before OnInitDialog runs, because the calls made there send further messages to
        // this procedure, which finds the object through this slot.
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        auto* self = reinterpret_cast<CoMsgBoxDlg*>(lParam);
        self->m_hwnd = dialog;
        return self->OnInitDialog();
    }
    auto* self = reinterpret_cast<CoMsgBoxDlg*>(GetWindowLongPtr(dialog, DWLP_USER));
    // Messages that come before WM_INITDIALOG, such as WM_SETFONT, find no object yet and get the
    // default handling.
    if (!self)
        return FALSE;
    switch (msg) {
    case WM_COMMAND:
        // Lets through button clicks and commands that come from no control, such as Escape.
        // Notifications from the edit field carry a nonzero code and a window handle, so they fall
        // out here.
        if (HIWORD(wParam) == BN_CLICKED || lParam == 0) {
            self->OnCommand(LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        // Withdraws the pointer to m_shown while the object that holds it still exists.
        setMessageBoxParams(dialog, nullptr);
        return FALSE;
    default:
        return FALSE;
    }
}

BOOL CoMsgBoxDlg::OnInitDialog()
{
    QString converted = m_text;
    // Existing CR LF pairs are first reduced to LF, so that the second step does not double their
    // CR. The edit field needs CR LF to break a line: "a\r\nb\nc" becomes "a\r\nb\r\nc".
    converted.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    SetDlgItemText(m_hwnd, IDC_MSGBOX_TEXT, reinterpret_cast<LPCWSTR>(converted.utf16()));
    SetWindowText(m_hwnd, reinterpret_cast<LPCWSTR>(m_caption.utf16()));

    const ButtonSet& set = buttonSet(m_buttonSet);
    for (int i = 0; i < set.count; ++i)
        SetDlgItemText(m_hwnd, kButtonIds[i], set.buttons[i].text);
    // GetSystemMenu with FALSE gives this window's own copy of the menu, so other windows keep
    // their Close item.
    if (set.closeRemoved)
        DeleteMenu(GetSystemMenu(m_hwnd, FALSE), UINT(SC_CLOSE), MF_BYCOMMAND);
    for (int i = set.count; i < 4; ++i)
        ShowWindow(GetDlgItem(m_hwnd, kButtonIds[i]), SW_HIDE);
    if (!m_showCheck)
        ShowWindow(GetDlgItem(m_hwnd, IDC_MSGBOX_CHECK), SW_HIDE);

    // Takes the unconverted text, since layout does its own line splitting and may replace what
    // the field shows.
    layout(m_text, set.count);

    const int defaultIndex = m_defaultButton == 0       ? 0
                             : m_defaultButton == 0x100 ? 1
                             : m_defaultButton == 0x200 ? 2
                             : m_defaultButton == 0x300 ? 3
                                                        : -1;
    // The default may name a hidden button. With OK and Cancel and 0x200 the index is 2, which is
    // past the count, so the focus below goes to button 0 instead.
    if (defaultIndex >= 0)
        SendMessage(m_hwnd, DM_SETDEFID, WPARAM(kButtonIds[defaultIndex]));

    const UINT icon = iconOf(m_iconKind);
    if (icon)
        SendDlgItemMessage(m_hwnd, IDC_MSGBOX_ICON, STM_SETICON,
                           reinterpret_cast<WPARAM>(LoadIcon(nullptr, MAKEINTRESOURCE(icon))), 0);
    // The icon kinds are the same values MessageBeep takes, so the sound matches the icon.
    MessageBeep(UINT(m_iconKind));

    // Kept in a member rather than a local because its address stays registered until WM_DESTROY.
    m_shown = MessageBoxParams{m_text, m_caption, UINT(m_buttonSet | m_iconKind | m_defaultButton)};
    setMessageBoxParams(m_hwnd, &m_shown);

    // The default button takes the focus when it is shown, so that Enter presses it.
    const int focusIndex = defaultIndex >= 0 && defaultIndex < set.count ? defaultIndex : 0;
    SendMessage(m_hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(m_hwnd, kButtonIds[focusIndex])),
                TRUE);
    // FALSE tells the dialog manager that the focus is already set; TRUE would move it to the
    // first tab stop, the text field.
    return FALSE;
}

// Works from the template's positions, so it must run once, before any control has been moved.
void CoMsgBoxDlg::layout(const QString& shownText, int visibleButtons)
{
    const RECT first = clientRectOf(m_hwnd, IDC_MSGBOX_FIRST);
    const RECT second = clientRectOf(m_hwnd, IDC_MSGBOX_SECOND);
    const RECT edit = clientRectOf(m_hwnd, IDC_MSGBOX_TEXT);
    const RECT check = clientRectOf(m_hwnd, IDC_MSGBOX_CHECK);
    RECT client;
    GetClientRect(m_hwnd, &client);
    const int l1 = first.left, r1 = first.right, l2 = second.left;
    const int et = edit.top;
    // The template's text margin is narrower than the icon at its size in pixels: the text keeps
    // clear of the icon, and the same margin on the right keeps it centred.
    int el = edit.left;
    if (iconOf(m_iconKind)) {
        const RECT icon = clientRectOf(m_hwnd, IDC_MSGBOX_ICON);
        el = std::max(el, int(icon.left) + GetSystemMetrics(SM_CXICON) + kIconTextGap);
    }
    int eh = rectHeight(edit);
    int buttonTop = first.top;
    int ch = rectHeight(client);
    const int gap = l2 - r1;
    const DWORD style = DWORD(GetWindowLong(m_hwnd, GWL_STYLE));
    const DWORD exStyle = DWORD(GetWindowLong(m_hwnd, GWL_EXSTYLE));

    Dc dc;
    if (auto font = reinterpret_cast<HFONT>(SendMessage(m_hwnd, WM_GETFONT)))
        dc.selectFont(*font);
    // The text shows in the lines it reads best in, never wider than the platform's boxes let a
    // line be on the screen the box opens on, so that a long path never makes the box wider than
    // that screen.
    HWND owner = GetWindow(m_hwnd, GW_OWNER);
    const RECT work = MessageBoxWorkArea(owner);
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    // The frame and both side margins come off the work area's width, because the limit is for the
    // text alone.
    const int widest = std::min(MessageBoxTextWidth(work), rectWidth(work) - rectWidth(frame) - 2 * el);
    const QString shown = MessageBoxLines(shownText, dc.font(), widest).join(u'\n');
    RECT text{0, 0, 0, 0};
    dc.drawText(shown, &text, DT_CALCRECT | DT_NOPREFIX);
    // The field is rewritten only when wrapping changed the text; otherwise it already shows the
    // right lines.
    if (shown != QString(shownText).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))) {
        QString converted = shown;
        converted.replace(u'\n', QStringLiteral("\r\n"));
        SetDlgItemText(m_hwnd, IDC_MSGBOX_TEXT, reinterpret_cast<LPCWSTR>(converted.utf16()));
    }
    // The edit field's lines keep the face's line spacing.
    const int lines =
        int(QString(shown).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).count(u'\n')) + 1;
    const int tw = rectWidth(text), th = lines * lineSpacing(dc.font());

    // Room for three buttons, the two gaps between them and one at each side is the least width,
    // however few buttons show.
    const int w = std::max(3 * (r1 - l1) + 4 * gap, tw + 2 * el);
    // Without the check box the buttons move up into its row, and the client area loses the same
    // height.
    if (!m_showCheck) {
        ch -= buttonTop - check.top;
        buttonTop = check.top;
    }
    // Taller text pushes the buttons and the bottom edge down by the excess. Shorter text is
    // centred in the template's height: a field of 60 with text of 24 starts 18 lower.
    if (th > eh) {
        ch += th - eh;
        buttonTop += th - eh;
        eh = th;
    }
    int editTop = et;
    if (th < eh) {
        editTop = et + (eh - th) / 2;
        eh = th;
    }

    RECT window{0, 0, w, ch};
    AdjustWindowRectEx(&window, style, FALSE, exStyle);
    const int ww = rectWidth(window), wh = rectHeight(window);
    RECT ref{};
    // A hidden or minimised owner has no useful place on the screen, so the box is centred on the
    // desktop instead.
    if (owner && IsWindowVisible(owner) && !IsIconic(owner))
        GetWindowRect(owner, &ref);
    else
        GetWindowRect(GetDesktopWindow(), &ref);
    int x = ref.left + (rectWidth(ref) - ww) / 2;
    int y = ref.top + (rectHeight(ref) - wh) / 2;
    y = std::max(y, int(work.top));
    if (y + wh > work.bottom)
        y = work.bottom - wh;
    x = std::max(x, int(work.left));
    if (x + ww > work.right)
        x = work.right - ww;
    SetWindowPos(m_hwnd, nullptr, x, y, ww, wh, SWP_NOZORDER | SWP_NOACTIVATE);

    // The edit field keeps a pixel of its own inside its rectangle; it is that much larger, so the
    // text stands where it was measured to stand.
    SetWindowPos(GetDlgItem(m_hwnd, IDC_MSGBOX_TEXT), nullptr, el - 1, editTop - 1, w - 2 * el + 2, eh + 2,
                 SWP_NOZORDER | SWP_NOACTIVATE);

    const int pitch = l2 - l1;
    // Centres the visible row. With buttons 100 wide, a pitch of 126 and a client width of 500,
    // two buttons take 226 and start at 137 and 263.
    int left = (w - ((visibleButtons - 1) * pitch + (r1 - l1))) / 2;
    for (int i = 0; i < visibleButtons; ++i, left += pitch)
        SetWindowPos(GetDlgItem(m_hwnd, kButtonIds[i]), nullptr, left, buttonTop, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CoMsgBoxDlg::OnCommand(int id)
{
    const ButtonSet& set = buttonSet(m_buttonSet);
    for (int i = 0; i < 3; ++i) {
        if (id == kButtonIds[i]) {
            // A hidden button can still be the dialog's default, so its ID may arrive here; it is
            // dropped without ending the box.
            if (i < set.count)
                EndDialog(m_hwnd, set.buttons[i].result);
            return;
        }
    }
    // No control has this ID. It comes from Escape or from closing the window.
    if (id == IDCANCEL)
        OnCancel();
}

void CoMsgBoxDlg::OnCancel()
{
    // A box with only OK has no cancel answer, so dismissing it counts as OK.
    EndDialog(m_hwnd, m_buttonSet == 0 ? IDOK : IDCANCEL);
}

int runMessageBox(HWND parent, const QString& text, const QString& caption, UINT style)
{
    if (style == 0)
        style = MB_ICONASTERISK;
    CoMsgBoxDlg box(parent);
    // The style splits by hexadecimal digit: 0x124 gives set 4 (yes and no), icon 0x20 (question)
    // and default 0x100, the second button.
    box.m_buttonSet = int(style & 0x0F);
    box.m_iconKind = int(style & 0xF0) ? int(style & 0xF0) : int(MB_ICONEXCLAMATION);
    box.m_defaultButton = int(style & 0xF00);
    box.m_showCheck = 0;
    box.m_text = text;
    box.m_caption = caption;
    const INT_PTR result = box.DoModal();
    // Button results are all positive, so a dialog that could not be made comes back as 0.
    return result > 0 ? int(result) : 0;
}

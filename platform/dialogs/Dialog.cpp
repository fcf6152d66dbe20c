/*
 * Creates dialogs from templates, runs them modally or not, and gives them their keyboard
 * handling, default button and item helpers. createDialog builds the window and its controls,
 * stores a DialogState by window handle and sends WM_INITDIALOG; DefDlgProc then offers messages
 * to the dialog's own procedure before it acts itself. Keys reach dialogKeys through a translator
 * or through IsDialogMessage. A modal dialog runs a nested event loop, which EndDialog or the
 * destruction of the window stops. A sent message can destroy the dialog or a control, so the code
 * checks handles again after sending.
 */
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/ModalOwner.h"

#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/graphics/SysColors.h"
#include "platform/system/Beep.h"
#include "platform/system/SysError.h"
#include "platform/windows/Input.h"
#include "platform/windows/InputState.h"
#include "platform/windows/WindowImpl.h"

#include <QEventLoop>

#include <map>
#include <memory>
#include <tuple>

namespace plat {

using detail::live;

namespace {

// Shared by the map of dialogs and, for a modal run, by DialogBoxIndirectParam, which reads the
// result after the window and its map entry may be gone.
struct DialogState
{
    // The dialog and its controls receive a plain pointer to this font, so it has to stay for as
    // long as they use it.
    std::unique_ptr<Font> font;
    // The pixels that 4 horizontal and 8 vertical dialog units stand for.
    int baseX = 6, baseY = 13;
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    // The control that gets the focus when the dialog is activated again. It may have been
    // destroyed since, so it is checked before use.
    HWND savedFocus = nullptr;
    bool selectSaved = false; // the saved focus is the initial one, whose text is selected
    // While WM_INITDIALOG runs, focus given by the procedure may activate the dialog; the
    // activation must not move that focus to the first control.
    bool initializing = false;
    int defId = 0; // 0: none set by DM_SETDEFID
    // Points to a local of DialogBoxIndirectParam and is set just while that loop runs; null
    // before and after.
    QEventLoop* loop = nullptr;
    std::unique_ptr<TranslatorScope> translator;
};

std::map<HWND, std::shared_ptr<DialogState>>& states()
{
    // Allocated and not freed, so a window destroyed while the program exits can still look itself
    // up.
    static auto* s = new std::map<HWND, std::shared_ptr<DialogState>>;
    return *s;
}

DialogState* stateOf(HWND dlg)
{
    auto it = states().find(dlg);
    return it == states().end() || !live(dlg) ? nullptr : it->second.get();
}

ModalHook& modalHook()
{
    static ModalHook h;
    return h;
}

ModalStateHooks& modalStateHooks()
{
    static ModalStateHooks h;
    return h;
}

// Looks at the control's own style bits and not at its parents, so the first tab stop can be found
// while the dialog itself is still hidden.
bool usable(HWND c)
{
    Window* w = live(c);
    return w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

// Asks a control which keys it handles itself. With m it can answer for that particular message.
LRESULT dlgCode(HWND c, MSG* m = nullptr)
{
    return SendMessage(c, WM_GETDLGCODE, m ? m->wParam : 0, reinterpret_cast<LPARAM>(m));
}

bool isControlParent(const Window* w)
{
    return w && (w->exStyle & WS_EX_CONTROLPARENT);
}

// The control of the dialog that holds `hwnd`: a direct child, or a control inside a child dialog
// (a control parent) of it.
HWND controlOf(HWND dlg, HWND hwnd)
{
    Window* w = live(hwnd);
    // Climbs until the parent is the dialog or a control parent, so a window nested inside a
    // control gives that control.
    while (w && w->parent && w->parent->handle != dlg && !isControlParent(w->parent))
        w = w->parent;
    if (!w || !w->parent)
        return nullptr;
    // The climb stops at a control parent, which may belong to a different dialog, so its place
    // inside dlg is checked.
    return w->parent->handle == dlg || IsChild(dlg, w->parent->handle) ? w->handle : nullptr;
}

// The dialog's controls in tab order: a visible, enabled child dialog stands for its controls.
void collectControls(HWND container, std::vector<HWND>& out)
{
    Window* d = live(container);
    if (!d)
        return;
    for (HWND c : detail::childHandles(d)) {
        if (isControlParent(live(c))) {
            if (usable(c))
                collectControls(c, out);
            continue;
        }
        // Hidden and disabled controls are listed too; callers that need a working one test
        // usable().
        out.push_back(c);
    }
}

std::vector<HWND> controlsOf(HWND dlg)
{
    std::vector<HWND> out;
    collectControls(dlg, out);
    return out;
}

bool isPushButton(HWND c)
{
    return c && (dlgCode(c) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
}

// The id set for the dialog, or IDOK when it has none.
int defaultId(HWND dlg)
{
    const LRESULT r = SendMessage(dlg, DM_GETDEFID);
    return HIWORD(std::uintptr_t(r)) == DC_HASDEFID ? LOWORD(std::uintptr_t(r)) : IDOK;
}

// The focused push button shows as the default; elsewhere the dialog's default button does.
void showDefault(HWND dlg, HWND focus)
{
    HWND def = isPushButton(focus) ? focus : GetDlgItem(dlg, defaultId(dlg));
    // Asking the controls for their codes sends messages, after which the dialog may be gone.
    if (!live(dlg))
        return;
    for (HWND c : controlsOf(dlg)) {
        const LRESULT code = dlgCode(c);
        // Restyles just the buttons whose look is out of date, so the others are not redrawn.
        if (c == def && (code & DLGC_UNDEFPUSHBUTTON))
            SendMessage(c, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        else if (c != def && (code & DLGC_DEFPUSHBUTTON))
            SendMessage(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
}

// The default button's look is brought up to date first, then the focus moves. Selecting takes the
// whole text (0 to -1) and is meant for controls that report DLGC_HASSETSEL. A null control does
// nothing.
void setDlgFocus(HWND dlg, HWND c, bool selectText)
{
    if (!c)
        return;
    showDefault(dlg, c);
    SetFocus(c);
    if (selectText && (dlgCode(c) & DLGC_HASSETSEL))
        SendMessage(c, EM_SETSEL, 0, -1);
}

QString mnemonicText(HWND c)
{
    return windowText(c);
}

// The first single ampersand decides and a doubled one is skipped as literal text: "Save &&
// &Close" answers to c in either case. An ampersand at the very end marks nothing.
bool hasMnemonic(const QString& text, QChar ch)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return text[i + 1].toCaseFolded() == ch.toCaseFolded();
    }
    return false;
}

// A mnemonic picks the control it names; a static label passes on to the control after it.
bool mnemonic(HWND dlg, QChar ch)
{
    if (!live(dlg))
        return false;
    for (HWND c : controlsOf(dlg)) {
        // The list was taken beforehand, and the messages sent to earlier controls may have
        // destroyed this one.
        if (!live(c) || !hasMnemonic(mnemonicText(c), ch))
            continue;
        const LRESULT code = dlgCode(c);
        if (code & DLGC_STATIC) {
            HWND next = GetNextDlgTabItem(dlg, c, FALSE);
            // GetNextDlgTabItem returns the label itself when there is no tab stop, so that case
            // leaves the focus alone. The key counts as used either way.
            if (next && next != c)
                setDlgFocus(dlg, next, true);
            return true;
        }
        if (!usable(c))
            continue;
        if (code & DLGC_BUTTON) {
            // A push button is clicked without taking the focus; check boxes and radio buttons
            // take it first.
            if (!isPushButton(c))
                setDlgFocus(dlg, c, false);
            SendMessage(c, BM_CLICK);
        } else {
            setDlgFocus(dlg, c, true);
        }
        return true;
    }
    return false;
}

// A disabled button beeps and sends nothing. If no control has the id, the command is still sent
// with a null handle, so Escape works in a dialog without a Cancel button.
void pressButton(HWND dlg, int id)
{
    HWND b = GetDlgItem(dlg, id);
    if (b && !IsWindowEnabled(b)) {
        MessageBeep(0);
        return;
    }
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED), reinterpret_cast<LPARAM>(b));
}

// The dialog manager's keys; true when the message was used up.
bool dialogKeys(HWND dlg, MSG& m)
{
    HWND target = m.hwnd;
    // Mnemonics with Alt are tried without asking the focused control, which has no claim on them.
    if (m.message == WM_SYSCHAR)
        return mnemonic(dlg, QChar(char16_t(m.wParam)));
    if (m.message != WM_KEYDOWN && m.message != WM_CHAR)
        return false;
    const LRESULT code = dlgCode(target, &m);
    // The control wants this message itself, so no dialog key applies.
    if (code & DLGC_WANTMESSAGE)
        return false;
    if (m.message == WM_CHAR) {
        const auto ch = char16_t(m.wParam);
        if (code & DLGC_WANTCHARS)
            return false;
        // These keys act on WM_KEYDOWN; their characters are used up here so that the control does
        // not receive them as well.
        if (ch == u'\t' || ch == u'\r' || ch == 0x1B)
            return true;
        // Without Alt a letter is a mnemonic too, as long as the focused control does not take
        // characters.
        return mnemonic(dlg, QChar(ch));
    }
    switch (m.wParam) {
    case VK_TAB:
        if (code & DLGC_WANTTAB)
            return false;
        // Sent as a message rather than done directly, so the dialog's procedure can step in. 1
        // means backwards.
        SendMessage(dlg, WM_NEXTDLGCTL, (GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0, 0);
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        if (code & DLGC_WANTARROWS)
            return false;
        HWND c = controlOf(dlg, target);
        HWND next = GetNextDlgGroupItem(dlg, c, m.wParam == VK_LEFT || m.wParam == VK_UP);
        if (next && next != c) {
            setDlgFocus(dlg, next, true);
            // Moving onto an automatic radio button also clicks it, so the choice follows the
            // arrows; other controls just get the focus.
            const DWORD type = DWORD(GetWindowLong(next, GWL_STYLE)) & BS_TYPEMASK;
            if ((dlgCode(next) & DLGC_RADIOBUTTON) && type == BS_AUTORADIOBUTTON)
                SendMessage(next, BM_CLICK);
        }
        return true;
    }
    case VK_RETURN: {
        HWND c = controlOf(dlg, target);
        // Enter presses the focused push button, and from elsewhere the dialog's default one.
        pressButton(dlg, isPushButton(c) ? GetDlgCtrlID(c) : defaultId(dlg));
        return true;
    }
    case VK_ESCAPE:
        pressButton(dlg, IDCANCEL);
        return true;
    case VK_F1: {
        HWND c = controlOf(dlg, target);
        HELPINFO hi;
        hi.iContextType = HELPINFO_WINDOW;
        // When the focus is not in a control, the help request names the dialog itself with id 0.
        hi.iCtrlId = c ? GetDlgCtrlID(c) : 0;
        hi.hItemHandle = c ? c : dlg;
        GetCursorPos(&hi.MousePos);
        SendMessage(dlg, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
        return true;
    }
    default:
        return false;
    }
}

LRESULT dialogClassProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    return DefDlgProc(h, m, w, l);
}

// Runs once. It also registers the standard controls, so templates can name their classes.
void registerDialogClass()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    WNDCLASS wc;
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = dialogClassProc;
    // Room for the DWLP_ slots, where createDialog stores the procedure and DefDlgProc reads the
    // message result.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hbrBackground = GetSysColorBrush(COLOR_3DFACE);
    wc.lpszClassName = kDialogClass;
    RegisterClass(&wc);
    registerStandardControls();
}

// The template's font if it has one, else a fixed default. Points become pixels at 96 per inch,
// rounded: 9 points give (864 + 36) / 72 = 12. The minus sign asks for the height of the
// characters instead of the line. Face names are cut to LF_FACESIZE - 1 characters.
LogFont dialogLogFont(const DialogTemplate& t)
{
    LogFont lf;
    const bool own = (t.style & DS_SETFONT) && t.fontFace;
    const QString face = own ? QString::fromUtf16(t.fontFace) : QStringLiteral("MS UI Gothic");
    const int points = own ? t.fontPoints : 9;
    lf.lfHeight = -((points * 96 + 36) / 72);
    lf.lfWeight = 400;
    lf.lfCharSet = 128;
    const int n = std::min<int>(int(face.size()), LF_FACESIZE - 1);
    std::copy_n(face.utf16(), n, lf.lfFaceName);
    return lf;
}

// The average width of a letter and the height of a line of the font, in pixels.
std::pair<int, int> baseUnitsOf(const Font& font)
{
    // 52 letters divided by 26 is twice the average width, which is then halved with rounding: 338
    // pixels give 13, and (13 + 1) / 2 = 7. Both units are at least 1.
    const int letters =
        font.textWidth(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {std::max(1, (letters / 26 + 1) / 2), std::max(1, int(font.metrics().tmHeight))};
}

// Horizontal units are quarters of baseX, rounded: with baseX 6, 50 units are 302 / 4 = 75 pixels.
int dluX(const DialogState& s, int v)
{
    return (v * s.baseX + 2) / 4;
}
// Vertical units are eighths of baseY, rounded: with baseY 13, 14 units are 186 / 8 = 23 pixels.
int dluY(const DialogState& s, int v)
{
    return (v * s.baseY + 4) / 8;
}

// Shared by modal and modeless dialogs. Returns null when a window cannot be made, and also when a
// procedure destroys the dialog during its own creation.
HWND createDialog(HINSTANCE instance, const DialogTemplate* t, HWND owner, DLGPROC proc, LPARAM param,
                  bool modal)
{
    if (!t) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    registerDialogClass();
    auto st = std::make_shared<DialogState>();
    st->modal = modal;
    st->font = std::make_unique<Font>(dialogLogFont(*t));
    std::tie(st->baseX, st->baseY) = baseUnitsOf(*st->font);

    // The dialog stays hidden until WM_INITDIALOG has filled it, so the user does not see it half
    // built.
    const DWORD style = t->style & ~WS_VISIBLE;
    // A child dialog (a page of a sheet) is a control parent: its controls join the tab order
    // and the keys of the dialog that holds it.
    const bool child = (t->style & WS_CHILD) != 0;
    // A modal frame is the dialog frame without the system menu's icon.
    const DWORD exStyle = t->exStyle | ((t->style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0) |
                          (child ? WS_EX_CONTROLPARENT : 0);
    // The template gives the size of the client area. The frame is added here, and r then serves
    // for its width and height alone.
    RECT r{0, 0, dluX(*st, t->cx), dluY(*st, t->cy)};
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    QPoint origin(dluX(*st, t->x), dluY(*st, t->y));
    if (!detail::liveHandle(owner) && !child && (t->style & DS_CENTER)) {
        RECT area;
        SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
        origin = QPoint(area.left + (rectWidth(area) - rectWidth(r)) / 2,
                        area.top + (rectHeight(area) - rectHeight(r)) / 2);
    } else if (HWND o = detail::liveHandle(owner); o && !child) {
        // The template's position counts from the owner's client area, unless DS_CENTER places the
        // dialog over the middle of the owner's window. A child dialog keeps its position relative
        // to its parent.
        POINT p{0, 0};
        ClientToScreen(o, &p);
        origin += QPoint(p.x, p.y);
        if (t->style & DS_CENTER) {
            RECT orc;
            GetWindowRect(o, &orc);
            origin = QPoint(orc.left + (rectWidth(orc) - rectWidth(r)) / 2,
                            orc.top + (rectHeight(orc) - rectHeight(r)) / 2);
        }
    }
    HWND dlg = CreateWindowEx(exStyle, kDialogClass, t->caption, style, origin.x(), origin.y(), rectWidth(r),
                              rectHeight(r), owner, nullptr, instance, nullptr);
    if (!dlg)
        return nullptr;
    // The state and the procedure are stored after CreateWindowEx returns, so messages sent during
    // creation reach neither.
    states()[dlg] = st;
    SetWindowLongPtr(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    const auto font = reinterpret_cast<WPARAM>(st->font.get());
    SendMessage(dlg, WM_SETFONT, font, FALSE);
    for (const DialogItem& item : t->items) {
        // A message from the previous control can have led the procedure to destroy the dialog.
        // The local st keeps the state and its font alive until the return.
        if (!IsWindow(dlg))
            return nullptr;
        // Ids are cut to 16 bits, so an item id of -1 becomes 65535.
        HWND c =
            CreateWindowEx(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className, item.text,
                           item.style | WS_CHILD, dluX(*st, item.x), dluY(*st, item.y), dluX(*st, item.cx),
                           dluY(*st, item.cy), dlg, idAsMenu(UINT_PTR(WORD(item.id))), instance, nullptr);
        if (!c) {
            // With DS_NOFAILCREATE a control that cannot be made is left out; otherwise it fails
            // the whole dialog.
            if (t->style & DS_NOFAILCREATE)
                continue;
            DestroyWindow(dlg);
            // Set after DestroyWindow, whose messages could otherwise overwrite the error.
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        SendMessage(c, WM_SETFONT, font, FALSE);
    }
    if (!IsWindow(dlg))
        return nullptr;
    // The template's default button becomes the dialog's default.
    for (HWND c : detail::childHandles(live(dlg)))
        if (dlgCode(c) & DLGC_DEFPUSHBUTTON) {
            st->defId = GetDlgCtrlID(c);
            break;
        }
    // Takes messages for the dialog and the windows inside it. Message filters see them first and
    // may use them up before the dialog keys do.
    if (!child)
        st->translator = std::make_unique<TranslatorScope>([dlg](MSG& m) {
            if (!live(dlg) || !(m.hwnd == dlg || IsChild(dlg, m.hwnd)))
                return false;
            if (CallMsgFilter(&m, MSGF_DIALOGBOX))
                return true;
            return dialogKeys(dlg, m);
        });
    HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
    st->initializing = true;
    // The procedure gets the first tab stop as wParam; a nonzero answer asks for the focus to be
    // set there, and FALSE leaves it where the procedure put it.
    const LRESULT setFocus = SendMessage(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    if (!IsWindow(dlg))
        return nullptr;
    st->initializing = false;
    if (setFocus && first && live(first)) {
        if (GetActiveWindow() == dlg)
            setDlgFocus(dlg, first, true);
        else {
            // The dialog is not active yet. WM_ACTIVATE picks this up when it is shown, and
            // selects the text as the direct way would have done.
            st->savedFocus = first;
            st->selectSaved = true;
        }
    }
    // A dialog that was ended during WM_INITDIALOG is not shown.
    if ((t->style & WS_VISIBLE) && !st->ended) {
        ShowWindow(dlg, SW_SHOW);
        SetActiveWindow(dlg);
    }
    return dlg;
}

} // namespace

void setModalHook(ModalHook hook)
{
    modalHook() = std::move(hook);
}

void setModalStateHooks(ModalStateHooks hooks)
{
    modalStateHooks() = std::move(hooks);
}

bool isModalDialog(HWND dialog)
{
    DialogState* s = stateOf(dialog);
    return s && s->modal;
}

HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate* tmpl, HWND owner, DLGPROC proc,
                               LPARAM param)
{
    return createDialog(instance, tmpl, owner, proc, param, false);
}

HWND CreateDialogParam(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC proc, LPARAM param)
{
    // A template that is not found arrives as null and fails with ERROR_INVALID_PARAMETER.
    return createDialog(instance, findDialogTemplate(instance, name), owner, proc, param, false);
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate* tmpl, HWND owner, DLGPROC proc,
                               LPARAM param)
{
    // A control or child window may be given as owner; its top-level window is the one to disable.
    HWND ownerRoot = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    // The window the user worked in, which another window's dialog interrupts.
    const HWND before = GetActiveWindow();
    // An owner that is already disabled, say by an outer dialog, is left so, and this call will
    // not enable it on return.
    const bool disable = ownerRoot && IsWindowEnabled(ownerRoot);
    if (disable)
        EnableWindow(ownerRoot, FALSE);
    HWND dlg = createDialog(instance, tmpl, ownerRoot, proc, param, true);
    if (!dlg) {
        if (disable)
            EnableWindow(ownerRoot, TRUE);
        return -1;
    }
    // A share of its own, because destroying the window removes the map entry while the result is
    // still needed.
    std::shared_ptr<DialogState> st = states()[dlg];
    // Known as what the program waits for from before it shows to after its loop.
    struct Running
    {
        explicit Running(HWND dialog) : dialog(dialog)
        {
            detail::inputState().modalDialogs.push_back(dialog);
        }
        ~Running() { std::erase(detail::inputState().modalDialogs, dialog); }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
        HWND dialog;
    } running(dlg);
    // The program's other windows wait too, so that nothing they show changes under the dialog.
    const ModalStateHooks held = modalStateHooks();
    if (held.begin)
        held.begin(ownerRoot);
    if (!st->ended) {
        ShowWindow(dlg, SW_SHOW);
        SetActiveWindow(dlg);
    }
    // The hook runs before the loop and may end the dialog, in which case no loop is started.
    if (!st->ended && IsWindow(dlg) && modalHook())
        modalHook()(dlg);
    if (!st->ended && IsWindow(dlg)) {
        QEventLoop loop;
        st->loop = &loop;
        // Returns when EndDialog or WM_NCDESTROY calls quit() through st->loop. The pointer is
        // cleared right after, before the loop goes out of scope.
        loop.exec();
        st->loop = nullptr;
    }
    // A dialog destroyed without EndDialog has no result and gives -1, the same as one that could
    // not be made.
    const INT_PTR result = st->ended ? st->result : -1;
    // The owner takes the activation back as the dialog goes.
    if (disable && IsWindow(ownerRoot))
        EnableWindow(ownerRoot, TRUE);
    // Another window asked over a dialog that still runs: the keys go back to that dialog, not to
    // the owner, which would come over it.
    const HWND beforeOwner = before ? GetWindow(before, GW_OWNER) : nullptr;
    // A disabled owner of the earlier window is the sign that this window is itself a dialog still
    // running.
    if (before && before != ownerRoot && before != dlg && GetActiveWindow() == dlg &&
        IsWindowVisible(before) && IsWindowEnabled(before) && beforeOwner && !IsWindowEnabled(beforeOwner))
        SetActiveWindow(before);
    // EndDialog leaves a modal window in place; this is where it goes.
    if (IsWindow(dlg))
        DestroyWindow(dlg);
    // Only now: the activation the dialog leaves goes to its owner, as the desktop's does.
    if (held.end)
        held.end();
    return result;
}

INT_PTR DialogBoxParam(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC proc, LPARAM param)
{
    return DialogBoxIndirectParam(instance, findDialogTemplate(instance, name), owner, proc, param);
}

// The top-level window of the given owner, or the active window when the owner is null or no
// longer exists.
HWND modalOwner(HWND owner)
{
    if (HWND o = detail::liveHandle(owner))
        return GetAncestor(o, GA_ROOT);
    return GetActiveWindow();
}

// False also once the window is destroyed, since its state went with it.
bool dialogEnded(HWND dialog)
{
    DialogState* s = stateOf(dialog);
    return s && s->ended;
}

// Stores the result and stops the loop, but does not destroy the window; a modeless dialog is
// hidden. During WM_INITDIALOG there is no loop yet, and the ended flag alone keeps
// DialogBoxIndirectParam from starting one.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    DialogState* s = stateOf(dialog);
    if (!s)
        return FALSE;
    s->ended = true;
    s->result = result;
    if (s->modal) {
        if (s->loop)
            s->loop->quit();
    } else {
        ShowWindow(dialog, SW_HIDE);
    }
    return TRUE;
}

LRESULT DefDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Window* w = live(hwnd);
    if (!w)
        return 0;
    if (auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtr(hwnd, DWLP_DLGPROC))) {
        const INT_PTR r = proc(hwnd, msg, wParam, lParam);
        // The procedure may have destroyed the window, whose message result could then no longer
        // be read.
        if (!live(hwnd))
            return r;
        // For WM_INITDIALOG and the colour messages the procedure's return value is the answer
        // itself. For others nonzero just means handled, and the answer is in DWLP_MSGRESULT.
        switch (msg) {
        case WM_INITDIALOG:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
            if (r || msg == WM_INITDIALOG)
                return r;
            break;
        default:
            if (r)
                return GetWindowLongPtr(hwnd, DWLP_MSGRESULT);
            break;
        }
    }
    // Null for a window of this class that did not come from createDialog, and during creation;
    // the cases below allow for that.
    DialogState* s = stateOf(hwnd);
    switch (msg) {
    case WM_ACTIVATE:
        if (!s)
            break;
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND f = GetFocus();
            if (f && IsChild(hwnd, f)) {
                s->savedFocus = f;
                // The user has been in this control, so coming back must keep its own selection
                // instead of selecting the whole text.
                s->selectSaved = false;
            }
        } else if (!s->initializing) {
            HWND f = GetFocus();
            // A focus already inside the dialog is left alone. Otherwise it returns to the saved
            // control, or to the first tab stop if that control is gone.
            if (!(f && IsChild(hwnd, f))) {
                HWND target = live(s->savedFocus) && IsChild(hwnd, s->savedFocus)
                                  ? s->savedFocus
                                  : GetNextDlgTabItem(hwnd, nullptr, FALSE);
                if (target)
                    setDlgFocus(hwnd, target, s->selectSaved && target == s->savedFocus);
                s->selectSaved = false;
            }
        }
        return 0;
    case WM_SETFOCUS:
        if (s) {
            // The dialog window does not keep the focus itself but hands it on to a control,
            // without selecting text.
            HWND target = live(s->savedFocus) && IsChild(hwnd, s->savedFocus)
                              ? s->savedFocus
                              : GetNextDlgTabItem(hwnd, nullptr, FALSE);
            if (target)
                setDlgFocus(hwnd, target, false);
        }
        return 0;
    case WM_CLOSE:
        // Closing counts as Cancel and goes through the same command, so a disabled Cancel button
        // also blocks it.
        pressButton(hwnd, IDCANCEL);
        return 0;
    case WM_NEXTDLGCTL: {
        HWND target;
        // A nonzero low word of lParam means wParam is the control to go to; otherwise wParam
        // gives the direction, nonzero for backwards. Text is selected just when moving by
        // direction.
        if (LOWORD(lParam))
            target = reinterpret_cast<HWND>(wParam);
        else
            target = GetNextDlgTabItem(hwnd, controlOf(hwnd, GetFocus()), wParam ? TRUE : FALSE);
        if (target && live(target))
            setDlgFocus(hwnd, target, !LOWORD(lParam));
        return 0;
    }
    case DM_GETDEFID:
        if (s && s->defId)
            return MAKELRESULT(WORD(s->defId), DC_HASDEFID);
        return 0;
    case DM_SETDEFID:
        if (s) {
            s->defId = int(wParam);
            // The new default button has to show as such at once, unless the focus is on a push
            // button.
            showDefault(hwnd, controlOf(hwnd, GetFocus()));
        }
        return TRUE;
    case WM_GETFONT:
        return s ? reinterpret_cast<LRESULT>(s->font.get()) : 0;
    case WM_NCDESTROY: {
        auto it = states().find(hwnd);
        if (it != states().end()) {
            // Ends a modal run whose window was destroyed from outside, which would otherwise wait
            // on.
            if (it->second->loop)
                it->second->loop->quit();
            // Removed explicitly, since the modal caller may still hold the state after the map
            // entry is erased.
            it->second->translator.reset();
            states().erase(it);
        }
        break;
    }
    default:
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// For message loops of the program's own. TRUE means the message was for the dialog and has been
// dealt with, either as a key or by sending it on here, so the caller must not dispatch it again.
BOOL IsDialogMessage(HWND dialog, MSG* msg)
{
    if (!msg || !live(dialog) || !(msg->hwnd == dialog || IsChild(dialog, msg->hwnd)))
        return FALSE;
    if (!CallMsgFilter(msg, MSGF_DIALOGBOX) && !dialogKeys(dialog, *msg))
        SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    if (!live(dialog))
        return nullptr;
    const std::vector<HWND> kids = controlsOf(dialog);
    if (kids.empty())
        return nullptr;
    const int n = int(kids.size());
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (kids[std::size_t(i)] == control)
            start = i;
    // For an unknown or null control the search starts so that the first step lands on the first
    // control, or on the last one when going backwards.
    if (start < 0)
        start = previous ? 0 : n - 1;
    for (int k = 1; k <= n; ++k) {
        // The added n keeps the index from going negative: from 0 backwards among 5, -1 becomes 4.
        // With k up to n the control itself is tried last.
        const int i = ((start + (previous ? -k : k)) % n + n) % n;
        HWND c = kids[std::size_t(i)];
        if (usable(c) && (live(c)->style & WS_TABSTOP))
            return c;
    }
    // With no usable tab stop the caller gets its own control back, possibly null, and has to
    // compare.
    return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    Window* c0 = live(control);
    if (!live(dialog) || !c0 || !c0->parent ||
        !(c0->parent->handle == dialog || IsChild(dialog, c0->parent->handle)))
        return nullptr;
    // A group lies within one container: the dialog or one of its child dialogs.
    const auto& kids = c0->parent->children;
    auto it = std::find(kids.begin(), kids.end(), c0);
    if (it == kids.end())
        return nullptr;
    // The group runs from its WS_GROUP control up to the next one.
    std::size_t begin = std::size_t(it - kids.begin());
    // Without a WS_GROUP control before it, the group starts at the container's first child.
    while (begin > 0 && !(kids[begin]->style & WS_GROUP))
        --begin;
    std::size_t end = begin + 1;
    while (end < kids.size() && !(kids[end]->style & WS_GROUP))
        ++end;
    const int n = int(end - begin);
    const int at = int(it - kids.begin()) - int(begin);
    // Goes round within the group: with groups starting at 2 and 5, next from 4 is 2. Hidden and
    // disabled controls are passed over.
    for (int k = 1; k <= n; ++k) {
        const int i = ((at + (previous ? -k : k)) % n + n) % n;
        HWND c = kids[begin + std::size_t(i)]->handle;
        if (usable(c))
            return c;
    }
    return control;
}

// Converts in place with the dialog's own font units. The edges are rounded one by one, so a width
// may differ by a pixel from the same width converted directly.
BOOL MapDialogRect(HWND dialog, RECT* rect)
{
    DialogState* s = stateOf(dialog);
    if (!s || !rect)
        return FALSE;
    rect->left = dluX(*s, rect->left);
    rect->right = dluX(*s, rect->right);
    rect->top = dluY(*s, rect->top);
    rect->bottom = dluY(*s, rect->bottom);
    return TRUE;
}

// Measures without making a window, using the same font and rounding as createDialog, so the sizes
// agree.
SIZE templateClientSize(const DialogTemplate& t)
{
    DialogState s;
    std::tie(s.baseX, s.baseY) = baseUnitsOf(Font(dialogLogFont(t)));
    return {dluX(s, t.cx), dluY(s, t.cy)};
}

LONG GetDialogBaseUnits()
{
    // Those of a dialog without a font of its own.
    static const DialogTemplate plain{};
    const auto [x, y] = baseUnitsOf(Font(dialogLogFont(plain)));
    // The horizontal unit is in the low word, the vertical one in the high word.
    return LONG(MAKELONG(WORD(x), WORD(y)));
}

// Apart from surrounding blanks the whole text must be a number, so "12a" fails. It is read as 64
// bits and then checked against the 32-bit range: 4294967295 passes unsigned and fails signed.
// Failure returns 0, which `translated` tells apart from a real 0.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    bool ok = false;
    const QString t = windowText(GetDlgItem(dialog, id)).trimmed();
    const qlonglong v = t.toLongLong(&ok);
    ok = ok && (isSigned ? (v >= INT32_MIN && v <= INT32_MAX) : (v >= 0 && v <= UINT32_MAX));
    if (translated)
        *translated = ok;
    return ok ? UINT(v) : 0;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    // The same bits read two ways: 0xFFFFFFFF is written as -1 when signed and as 4294967295 when
    // not.
    const QString t = isSigned ? QString::number(int(value)) : QString::number(value);
    return SetWindowText(GetDlgItem(dialog, id), reinterpret_cast<LPCWSTR>(t.utf16()));
}

BOOL SetDlgItemText(HWND dialog, int id, LPCWSTR text)
{
    return SetWindowText(GetDlgItem(dialog, id), text);
}

// A missing control gives 0, which the caller cannot tell from a control that answered 0.
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND c = GetDlgItem(dialog, id);
    return c ? SendMessage(c, msg, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND c = GetDlgItem(dialog, id);
    if (!c)
        return FALSE;
    SendMessage(c, BM_SETCHECK, check);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    return UINT(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

// Both ends of the range are included and ids without a control are skipped. A `check` outside the
// range clears the whole group.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check)
{
    for (int id = first; id <= last; ++id)
        if (HWND c = GetDlgItem(dialog, id))
            SendMessage(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

} // namespace plat

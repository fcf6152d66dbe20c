/*
 * Runs the modal colour chooser: two grids of ready colours on the left and, when opened, a mixer
 * with spectrum, brightness strip and number fields on the right. ChooseColor checks the request,
 * then runs the dialog over a ColorState on its own stack. Notifications go through command to a
 * handler that updates the colour in both its RGB and HLS forms; show then spreads it to the other
 * controls. Fields written by the dialog itself are guarded by a flag so that they do not count as
 * typing. The chosen colour reaches the caller only on OK, custom colours as soon as they are
 * added.
 */
#include "platform/dialogs/ColorDialog.h"

#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/ColorParts.h"
#include "platform/system/Resources.h"
#include "platform/windows/Input.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace plat {

namespace {

constexpr int kCustomCount = 16;
constexpr int kNoId = -1;
// ES_NUMBER lets only digits be typed, which suits the unsigned reading in fieldValue.
constexpr DWORD kField = WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | ES_NUMBER;
constexpr DWORD kLabel = WS_VISIBLE | SS_RIGHT;

// The left part holds the basic and custom colours, the right part the mixer.
const DialogItem kItems[] = {
    {WC_STATIC, u"基本色(&B):", kNoId, 4, 4, 140, 9, WS_VISIBLE},
    {kColorGridClass, nullptr, COLOR_BOX1, 4, 14, 140, 84, WS_VISIBLE | WS_TABSTOP | WS_GROUP},
    {WC_STATIC, u"作成した色(&C):", kNoId, 4, 104, 140, 9, WS_VISIBLE},
    {kColorGridClass, nullptr, COLOR_CUSTOM1, 4, 114, 140, 28, WS_VISIBLE | WS_TABSTOP | WS_GROUP},
    {WC_BUTTON, u"色の作成(&D) >>", COLOR_MIX, 4, 148, 140, 14, WS_VISIBLE | WS_TABSTOP | WS_GROUP},
    {WC_BUTTON, u"OK", IDOK, 4, 166, 44, 14, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 52, 166, 44, 14, WS_VISIBLE | WS_TABSTOP},
    {WC_BUTTON, u"ヘルプ(&H)", pshHelp, 100, 166, 44, 14, WS_VISIBLE | WS_TABSTOP},
    {kColorSpectrumClass, nullptr, COLOR_RAINBOW, 152, 4, 138, 110, WS_VISIBLE},
    {kColorLumClass, nullptr, COLOR_LUMSCROLL, 294, 4, 24, 110, WS_VISIBLE},
    {kColorSampleClass, nullptr, COLOR_CURRENT, 152, 120, 36, 30, WS_VISIBLE},
    {WC_STATIC, u"色|純色", kNoId, 152, 152, 36, 9, WS_VISIBLE | SS_CENTER},
    {WC_STATIC, u"色合い(&E):", COLOR_HUEACCEL, 190, 121, 50, 9, kLabel},
    {WC_EDIT, nullptr, COLOR_HUE, 242, 119, 20, 12, kField | WS_GROUP, WS_EX_CLIENTEDGE},
    {WC_STATIC, u"鮮やかさ(&S):", COLOR_SATACCEL, 190, 135, 50, 9, kLabel},
    {WC_EDIT, nullptr, COLOR_SAT, 242, 133, 20, 12, kField, WS_EX_CLIENTEDGE},
    {WC_STATIC, u"明るさ(&L):", COLOR_LUMACCEL, 190, 149, 50, 9, kLabel},
    {WC_EDIT, nullptr, COLOR_LUM, 242, 147, 20, 12, kField, WS_EX_CLIENTEDGE},
    {WC_STATIC, u"赤(&R):", COLOR_REDACCEL, 266, 121, 30, 9, kLabel},
    {WC_EDIT, nullptr, COLOR_RED, 298, 119, 20, 12, kField, WS_EX_CLIENTEDGE},
    {WC_STATIC, u"緑(&G):", COLOR_GREENACCEL, 266, 135, 30, 9, kLabel},
    {WC_EDIT, nullptr, COLOR_GREEN, 298, 133, 20, 12, kField, WS_EX_CLIENTEDGE},
    {WC_STATIC, u"青(&U):", COLOR_BLUEACCEL, 266, 149, 30, 9, kLabel},
    {WC_EDIT, nullptr, COLOR_BLUE, 298, 147, 20, 12, kField, WS_EX_CLIENTEDGE},
    {WC_BUTTON, u"色の追加(&A)", COLOR_ADD, 152, 166, 166, 14, WS_VISIBLE | WS_TABSTOP | WS_GROUP},
};

// Positions and sizes are in dialog units, so pixel distances have to be converted with
// MapDialogRect, as openMixer does.
const DialogTemplate kTemplate{0,
                               WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER,
                               0,
                               0,
                               0,
                               322,
                               184,
                               u"色の設定",
                               u"MS UI Gothic",
                               9,
                               kItems};

// The mixer's controls, hidden while the dialog is not fully open.
constexpr int kMixer[] = {COLOR_RAINBOW, COLOR_LUMSCROLL, COLOR_CURRENT, COLOR_HUEACCEL,
                          COLOR_HUE,     COLOR_SATACCEL,  COLOR_SAT,     COLOR_LUMACCEL,
                          COLOR_LUM,     COLOR_REDACCEL,  COLOR_RED,     COLOR_GREENACCEL,
                          COLOR_GREEN,   COLOR_BLUEACCEL, COLOR_BLUE,    COLOR_ADD};

// Where a change came from, so that show can leave that control alone: rewriting a field while the
// user types in it would disturb the text and the cursor.
enum class From { Start, Grid, HlsFields, RgbFields, Pointer };

// One dialog run's working data. color and hls describe the same colour and must be changed
// together; hls is stored rather than derived on demand because greys and black carry no hue,
// which would be lost on the way through RGB.
struct ColorState
{
    CHOOSECOLOR* cc = nullptr;
    COLORREF color = 0;
    Hls hls;
    std::array<COLORREF, kCustomCount> custom{};
    // Cell the next added colour goes to when no custom cell is chosen.
    int nextCustom = 0;
    bool updating = false; // fields being written by the dialog itself
    int fullWidth = 0;     // the window's width fully open
};

// A caller's own template may leave out a field, which is then skipped.
void setField(HWND dlg, int id, int value)
{
    if (GetDlgItem(dlg, id))
        SetDlgItemInt(dlg, id, UINT(value), FALSE);
}

// Call after color and hls have both been updated; it only distributes them and computes nothing.
void show(HWND dlg, ColorState& s, From from)
{
    // Setting a field's text sends EN_CHANGE at once, which would reach fieldChanged and recompute
    // the colour from half-updated fields.
    s.updating = true;
    if (from != From::HlsFields) {
        setField(dlg, COLOR_HUE, s.hls.h);
        setField(dlg, COLOR_SAT, s.hls.s);
        setField(dlg, COLOR_LUM, s.hls.l);
    }
    if (from != From::RgbFields) {
        setField(dlg, COLOR_RED, GetRValue(s.color));
        setField(dlg, COLOR_GREEN, GetGValue(s.color));
        setField(dlg, COLOR_BLUE, GetBValue(s.color));
    }
    s.updating = false;
    // Both forms are sent, so a part can keep its hue and saturation even when the RGB value is
    // black.
    for (int id : {COLOR_RAINBOW, COLOR_LUMSCROLL, COLOR_CURRENT})
        SendDlgItemMessage(dlg, id, CPM_SETCOLOR, s.color, packHls(s.hls));
    // A mixed colour is no basic cell's; the custom cell chosen stays, as where Add puts it.
    if (from != From::Grid && from != From::Start)
        SendDlgItemMessage(dlg, COLOR_BOX1, CGM_SETSEL, WPARAM(-1), 0);
}

void openMixer(HWND dlg, ColorState& s, bool open)
{
    for (int id : kMixer)
        if (HWND c = GetDlgItem(dlg, id))
            ShowWindow(c, open ? SW_SHOWNA : SW_HIDE);
    RECT w;
    GetWindowRect(dlg, &w);
    int width = s.fullWidth;
    if (!open) {
        // Up to the mixer's left edge, less the margin.
        HWND spectrum = GetDlgItem(dlg, COLOR_RAINBOW);
        // The 4 dialog units of margin are turned into pixels for this dialog's font.
        RECT sr{}, margin{4, 0, 0, 0};
        MapDialogRect(dlg, &margin);
        // Without a spectrum there is no edge to measure, so the window keeps its width.
        if (!spectrum)
            return;
        GetWindowRect(spectrum, &sr);
        POINT left{sr.left, sr.top};
        ScreenToClient(dlg, &left);
        RECT c;
        GetClientRect(dlg, &c);
        // Client width wanted plus the frame. With the spectrum at 304, a margin of 8, and a
        // 650-pixel window having 644 of client area, this gives 296 + 6 = 302.
        width = left.x - margin.left + (rectWidth(w) - c.right);
    }
    SetWindowPos(dlg, nullptr, 0, 0, width, rectHeight(w), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The button only opens the mixer, so it is disabled once that is open.
    if (HWND mix = GetDlgItem(dlg, COLOR_MIX))
        EnableWindow(mix, open ? FALSE : TRUE);
}

void initDialog(HWND dlg, ColorState& s)
{
    const CHOOSECOLOR& cc = *s.cc;
    // Black unless the caller asks for its own colour; the mask drops the unused top byte.
    s.color = (cc.Flags & CC_RGBINIT) ? (cc.rgbResult & 0xFFFFFF) : 0;
    s.hls = rgbToHls(s.color);
    // The caller's array must hold 16 entries, as that many are read whatever it contains.
    std::copy_n(cc.lpCustColors, kCustomCount, s.custom.begin());
    SendDlgItemMessage(dlg, COLOR_BOX1, CGM_SETCELLS, kBasicColorCount,
                       reinterpret_cast<LPARAM>(basicColors()));
    SendDlgItemMessage(dlg, COLOR_CUSTOM1, CGM_SETCELLS, kCustomCount,
                       reinterpret_cast<LPARAM>(s.custom.data()));
    // The colour's cell is chosen where there is one.
    const COLORREF* basic = basicColors();
    // Basic colours are searched first, so a colour present in both grids is marked only in the
    // basic one.
    const auto* found = std::find(basic, basic + kBasicColorCount, s.color);
    if (found != basic + kBasicColorCount)
        SendDlgItemMessage(dlg, COLOR_BOX1, CGM_SETSEL, WPARAM(found - basic), 0);
    else if (auto c = std::find(s.custom.begin(), s.custom.end(), s.color); c != s.custom.end())
        SendDlgItemMessage(dlg, COLOR_CUSTOM1, CGM_SETSEL, WPARAM(c - s.custom.begin()), 0);
    // Three digits hold every permitted value, the largest being 255.
    for (int id : {COLOR_HUE, COLOR_SAT, COLOR_LUM, COLOR_RED, COLOR_GREEN, COLOR_BLUE})
        SendDlgItemMessage(dlg, id, EM_LIMITTEXT, 3, 0);
    if (!(cc.Flags & CC_SHOWHELP))
        if (HWND help = GetDlgItem(dlg, pshHelp))
            ShowWindow(help, SW_HIDE);
    RECT w;
    GetWindowRect(dlg, &w);
    // Has to be taken before openMixer narrows the window, as it is the width restored on opening.
    s.fullWidth = rectWidth(w);
    // CC_PREVENTFULLOPEN wins when both flags are given.
    const bool full = (cc.Flags & CC_FULLOPEN) && !(cc.Flags & CC_PREVENTFULLOPEN);
    if (!full)
        openMixer(dlg, s, false);
    else if (HWND mix = GetDlgItem(dlg, COLOR_MIX))
        EnableWindow(mix, FALSE);
    // Comes after openMixer, which enables the button when it closes the mixer.
    if (cc.Flags & CC_PREVENTFULLOPEN)
        if (HWND mix = GetDlgItem(dlg, COLOR_MIX))
            EnableWindow(mix, FALSE);
    show(dlg, s, From::Start);
}

// Takes over the colour of the chosen cell; with no cell chosen the current colour stays.
void pickCell(HWND dlg, ColorState& s, int grid)
{
    const int i = int(SendDlgItemMessage(dlg, grid, CGM_GETSEL, 0, 0));
    if (i < 0)
        return;
    const int other = grid == COLOR_BOX1 ? COLOR_CUSTOM1 : COLOR_BOX1;
    // Clearing the other grid leaves at most one marked cell between the two.
    SendDlgItemMessage(dlg, other, CGM_SETSEL, WPARAM(-1), 0);
    s.color = COLORREF(SendDlgItemMessage(dlg, grid, CGM_GETCELL, WPARAM(i), 0));
    s.hls = rgbToHls(s.color);
    show(dlg, s, From::Grid);
}

// A typed number, cut to its range (and the field with it); nothing while the field is empty.
std::optional<int> fieldValue(HWND dlg, ColorState& s, int id, int max)
{
    BOOL ok = FALSE;
    // ok turns false for an empty field, which is how a field being retyped is told from a typed
    // 0.
    const UINT v = GetDlgItemInt(dlg, id, &ok, FALSE);
    if (!ok)
        return std::nullopt;
    // A typed 300 in a colour field becomes 255 both on screen and in the result. The flag keeps
    // this correction from being handled as another edit.
    if (int(v) > max) {
        s.updating = true;
        SetDlgItemInt(dlg, id, UINT(max), FALSE);
        s.updating = false;
        return max;
    }
    return int(v);
}

// Runs on each edit, so the colour follows the typing digit by digit.
void fieldChanged(HWND dlg, ColorState& s, int id)
{
    if (s.updating)
        return;
    if (id == COLOR_HUE || id == COLOR_SAT || id == COLOR_LUM) {
        // Hue is a circle of 240 steps, 0 to 239, where 240 would be 0 again; the other two run
        // from 0 to 240 inclusive.
        const auto v = fieldValue(dlg, s, id, id == COLOR_HUE ? 239 : 240);
        if (!v)
            return;
        (id == COLOR_HUE ? s.hls.h : id == COLOR_SAT ? s.hls.s : s.hls.l) = *v;
        // hls keeps exactly what was typed and is not computed back from the RGB value, so
        // rounding cannot shift the fields.
        s.color = hlsToRgb(s.hls);
        show(dlg, s, From::HlsFields);
    } else {
        const auto v = fieldValue(dlg, s, id, 255);
        if (!v)
            return;
        // Only the edited channel is new; the other two come from the current colour, not from
        // their fields, which may be empty.
        const int r = id == COLOR_RED ? *v : GetRValue(s.color),
                  g = id == COLOR_GREEN ? *v : GetGValue(s.color),
                  b = id == COLOR_BLUE ? *v : GetBValue(s.color);
        s.color = RGB(r, g, b);
        s.hls = rgbToHls(s.color);
        show(dlg, s, From::RgbFields);
    }
}

void pointerMoved(HWND dlg, ColorState& s, int id)
{
    const Hls v = unpackHls(SendDlgItemMessage(dlg, id, CPM_GETHLS, 0, 0));
    // The spectrum sets hue and saturation, the strip only brightness, so each keeps what the
    // other chose.
    if (id == COLOR_RAINBOW) {
        s.hls.h = v.h;
        s.hls.s = v.s;
    } else {
        s.hls.l = v.l;
    }
    s.color = hlsToRgb(s.hls);
    show(dlg, s, From::Pointer);
}

void addCustom(HWND dlg, ColorState& s)
{
    const int chosen = int(SendDlgItemMessage(dlg, COLOR_CUSTOM1, CGM_GETSEL, 0, 0));
    // A chosen custom cell is overwritten; otherwise the cells fill in turn.
    const int at = chosen >= 0 ? chosen : s.nextCustom;
    s.custom[std::size_t(at)] = s.color;
    // Written straight to the caller's array, so an added colour remains even if the dialog is
    // then cancelled.
    s.cc->lpCustColors[at] = s.color;
    SendDlgItemMessage(dlg, COLOR_CUSTOM1, CGM_SETCELL, WPARAM(at), LPARAM(s.color));
    // With the choice cleared, the next addition moves on to nextCustom instead of replacing this
    // cell.
    SendDlgItemMessage(dlg, COLOR_CUSTOM1, CGM_SETSEL, WPARAM(-1), 0);
    // Wraps round: after cell 15 comes cell 0.
    s.nextCustom = (at + 1) % kCustomCount;
}

// TRUE marks the message as handled. The controls' other notifications are swallowed too, with no
// action taken.
INT_PTR command(HWND dlg, ColorState& s, int id, WORD code)
{
    switch (id) {
    case IDOK:
        // The only place the result is written, so Cancel leaves the caller's rgbResult as it was.
        s.cc->rgbResult = s.color;
        EndDialog(dlg, IDOK);
        return TRUE;
    case IDCANCEL:
        EndDialog(dlg, IDCANCEL);
        return TRUE;
    case COLOR_MIX:
        openMixer(dlg, s, true);
        // The button just disabled cannot keep the focus, so it moves to the hue field, or to the
        // spectrum if the template has no such field.
        if (HWND spectrum = GetDlgItem(dlg, COLOR_RAINBOW))
            SetFocus(GetDlgItem(dlg, COLOR_HUE) ? GetDlgItem(dlg, COLOR_HUE) : spectrum);
        return TRUE;
    case COLOR_ADD:
        addCustom(dlg, s);
        return TRUE;
    case COLOR_BOX1:
    case COLOR_CUSTOM1:
        if (code == CGN_SELCHANGE)
            pickCell(dlg, s, id);
        return TRUE;
    case COLOR_RAINBOW:
    case COLOR_LUMSCROLL:
        if (code == CPN_CHANGED)
            pointerMoved(dlg, s, id);
        return TRUE;
    case COLOR_HUE:
    case COLOR_SAT:
    case COLOR_LUM:
    case COLOR_RED:
    case COLOR_GREEN:
    case COLOR_BLUE:
        if (code == EN_CHANGE)
            fieldChanged(dlg, s, id);
        else if (code == EN_KILLFOCUS)
            show(dlg, s, From::Pointer); // an emptied field shows the value again
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

// Returns TRUE only for OK. Cancelling, a rejected structure and a template that cannot be had all
// give FALSE; the error code tells a rejected structure apart.
BOOL ChooseColor(CHOOSECOLOR* cc)
{
    // Reset first, so an error from an earlier call is not taken for one of this call.
    detail::setCommDlgError(0);
    if (!cc || cc->lStructSize != sizeof(CHOOSECOLOR)) {
        detail::setCommDlgError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    if (!cc->lpCustColors) {
        detail::setCommDlgError(CDERR_INITIALIZATION);
        return FALSE;
    }
    const DialogTemplate* t =
        detail::commonTemplate(cc->Flags & CC_ENABLETEMPLATE, cc->hInstance, cc->lpTemplateName, &kTemplate);
    if (!t)
        return FALSE;
    // The template names these window classes, so they must exist before the dialog creates its
    // controls.
    registerColorParts();
    ColorState s;
    s.cc = cc;
    detail::HookedDialog d;
    d.hook = (cc->Flags & CC_ENABLEHOOK) ? cc->lpfnHook : nullptr;
    d.record = reinterpret_cast<LPARAM>(cc);
    // Both lambdas hold s by reference, which works because the dialog is modal and ends before s
    // goes out of scope.
    d.init = [&s](HWND dlg) { initDialog(dlg, s); };
    d.handle = [&s](HWND dlg, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
        return msg == WM_COMMAND ? command(dlg, s, LOWORD(wParam), HIWORD(wParam)) : FALSE;
    };
    const INT_PTR r = detail::runHookedDialog(cc->hInstance, t, cc->hwndOwner, d);
    return r == IDOK ? TRUE : FALSE;
}

} // namespace plat

// "その他の色...": the platform's colour dialog on the core library's template 2022, narrowed to
// its mixer, whose chosen colour becomes the control's and the palette's next custom colour.
#include "core/controls/CoColorComboBox.h"

#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/ColorDialog.h"
#include "platform/system/Resources.h"

#include <array>

namespace color {

namespace {

// ES_NUMBER lets only digits be typed into the six number fields.
constexpr DWORD kField = WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | ES_NUMBER;
constexpr DWORD kLabel = WS_VISIBLE | SS_RIGHT;
constexpr int kNoId = -1;

// The mixer on the left; the colour grids and their buttons from x = 177 on, hidden.
const DialogItem kItems[] = {
    {kColorSpectrumClass, nullptr, COLOR_RAINBOW, 4, 4, 138, 96, WS_VISIBLE},
    {kColorLumClass, nullptr, COLOR_LUMSCROLL, 146, 4, 24, 96, WS_VISIBLE},
    {kColorSampleClass, nullptr, COLOR_CURRENT, 4, 104, 36, 40, WS_VISIBLE},
    {WC_STATIC, u"色合い(&E):", COLOR_HUEACCEL, 42, 106, 40, 9, kLabel},
    {WC_EDIT, nullptr, COLOR_HUE, 84, 104, 20, 12, kField | WS_GROUP, WS_EX_CLIENTEDGE},
    {WC_STATIC, u"鮮やかさ(&S):", COLOR_SATACCEL, 42, 120, 40, 9, kLabel},
    {WC_EDIT, nullptr, COLOR_SAT, 84, 118, 20, 12, kField, WS_EX_CLIENTEDGE},
    {WC_STATIC, u"明るさ(&L):", COLOR_LUMACCEL, 42, 134, 40, 9, kLabel},
    {WC_EDIT, nullptr, COLOR_LUM, 84, 132, 20, 12, kField, WS_EX_CLIENTEDGE},
    {WC_STATIC, u"赤(&R):", COLOR_REDACCEL, 108, 106, 36, 9, kLabel},
    {WC_EDIT, nullptr, COLOR_RED, 146, 104, 24, 12, kField, WS_EX_CLIENTEDGE},
    {WC_STATIC, u"緑(&G):", COLOR_GREENACCEL, 108, 120, 36, 9, kLabel},
    {WC_EDIT, nullptr, COLOR_GREEN, 146, 118, 24, 12, kField, WS_EX_CLIENTEDGE},
    {WC_STATIC, u"青(&U):", COLOR_BLUEACCEL, 108, 134, 36, 9, kLabel},
    {WC_EDIT, nullptr, COLOR_BLUE, 146, 132, 24, 12, kField, WS_EX_CLIENTEDGE},
    {WC_BUTTON, u"OK", IDOK, 4, 152, 52, 14, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 60, 152, 52, 14, WS_VISIBLE | WS_TABSTOP},
    {WC_BUTTON, u"ヘルプ(&H)", pshHelp, 116, 152, 54, 14, WS_VISIBLE | WS_TABSTOP},
    {WC_STATIC, u"基本色(&B):", kNoId, 177, 4, 140, 9, 0},
    {kColorGridClass, nullptr, COLOR_BOX1, 177, 14, 140, 84, WS_TABSTOP | WS_GROUP},
    {WC_STATIC, u"作成した色(&C):", kNoId, 177, 102, 140, 9, 0},
    {kColorGridClass, nullptr, COLOR_CUSTOM1, 177, 112, 140, 28, WS_TABSTOP | WS_GROUP},
    {WC_BUTTON, u"色の作成(&D) >>", COLOR_MIX, 177, 144, 140, 14, WS_TABSTOP | WS_GROUP},
    {WC_BUTTON, u"色の追加(&A)", COLOR_ADD, 177, 152, 140, 14, WS_TABSTOP},
};

// The template is 351 units wide, which covers the hidden grids up to 177 + 140 = 317;
// narrowToMixer cuts it at 177 when the dialog starts. COLOR_BOX1 is the item it measures by, so
// that grid has to stay at the left edge of the hidden part.
const DialogTemplate kDialogs[] = {
    {kColorDialogTemplate, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER, 0, 0,
     0, 351, 170, u"色の設定", u"MS UI Gothic", 9, kItems},
};

const ResourceTable kResources{{}, kDialogs, {}, {}};
// Stands after kResources because objects in one source file are initialised in order, and the
// registration takes the finished table.
const ResourceRegistration kRegistration(kResources);

// The custom colours the platform's dialog keeps between its runs.
std::array<COLORREF, 16>& dialogCustoms()
{
    // ChooseColor reads and writes 16 entries through the pointer it is given, so the array must
    // outlive each call. It is separate from the palette's eight custom cells.
    static std::array<COLORREF, 16> colors{};
    return colors;
}

// Only the mixer stays: the window ends where the basic colours begin.
UINT_PTR narrowToMixer(HWND dlg, UINT msg, WPARAM, LPARAM)
{
    // Returning 0 leaves the message to the dialog's own handling.
    if (msg != WM_INITDIALOG)
        return 0;
    HWND basic = GetDlgItem(dlg, COLOR_BOX1);
    if (!basic)
        return 0;
    RECT b, w, c;
    GetWindowRect(basic, &b);
    GetWindowRect(dlg, &w);
    GetClientRect(dlg, &c);
    // The grid's left edge in client coordinates is the new client width. The window also needs
    // its borders, the difference between window and client width: an edge at 310 with a frame of
    // 6 gives a window 316 wide. The height stays.
    POINT left{b.left, b.top};
    ScreenToClient(dlg, &left);
    const int frame = rectWidth(w) - rectWidth(c);
    SetWindowPos(dlg, nullptr, 0, 0, left.x + frame, rectHeight(w),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

} // namespace

void CoColorComboBox::runColorDialog()
{
    CHOOSECOLOR cc;
    cc.hwndOwner = hwnd();
    cc.hInstance = ctl::coreInstance();
    // The default colour is a marker and not an RGB value, so the mixer starts from black for it.
    cc.rgbResult = m_color == kDefaultColor ? 0 : m_color;
    cc.lpCustColors = dialogCustoms().data();
    // CC_FULLOPEN opens the mixer at once; the button that would open it, COLOR_MIX, is hidden in
    // this template.
    cc.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ENABLEHOOK | CC_ENABLETEMPLATE;
    cc.lpfnHook = narrowToMixer;
    cc.lpTemplateName = MAKEINTRESOURCE(kColorDialogTemplate);
    // The dialog runs its own message loop, in which the control may be destroyed. The handle is
    // therefore kept in a local and tested before any member is touched again. Cancelling leaves
    // colour and palette as they were.
    const HWND self = hwnd();
    if (!ChooseColor(&cc) || !IsWindow(self))
        return;
    userChange(cc.rgbResult);
    addCustomColor(cc.rgbResult);
}

} // namespace color

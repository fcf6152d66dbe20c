#pragma once
// The colour dialog: basic colours, the caller's custom colours and, fully opened, a mixer of
// hue, saturation and luminance with the red, green and blue fields. A caller's own template
// uses the control ids and part classes below.
#include "platform/dialogs/CommonDialog.h"
#include "platform/dialogs/Dialog.h"

namespace plat {

constexpr DWORD CC_RGBINIT = 0x0001;
constexpr DWORD CC_FULLOPEN = 0x0002;
constexpr DWORD CC_PREVENTFULLOPEN = 0x0004;
constexpr DWORD CC_SHOWHELP = 0x0008;
constexpr DWORD CC_ENABLEHOOK = 0x0010;
constexpr DWORD CC_ENABLETEMPLATE = 0x0020;
constexpr DWORD CC_SOLIDCOLOR = 0x0080;
constexpr DWORD CC_ANYCOLOR = 0x0100;

struct CHOOSECOLOR
{
    DWORD lStructSize = sizeof(CHOOSECOLOR);
    HWND hwndOwner = nullptr;
    HINSTANCE hInstance = nullptr;    // the module of lpTemplateName
    COLORREF rgbResult = 0;           // in with CC_RGBINIT; out on OK
    COLORREF* lpCustColors = nullptr; // 16 colours, rewritten as the user adds custom colours
    DWORD Flags = 0;
    LPARAM lCustData = 0;
    LPCCHOOKPROC lpfnHook = nullptr;
    LPCWSTR lpTemplateName = nullptr;
};

// TRUE when the user chose a colour with OK; FALSE on Cancel or failure (CommDlgExtendedError).
BOOL ChooseColor(CHOOSECOLOR* cc);

// Control ids.
constexpr int COLOR_LUMSCROLL = 702; // luminance bar
constexpr int COLOR_HUE = 703;
constexpr int COLOR_SAT = 704;
constexpr int COLOR_LUM = 705;
constexpr int COLOR_RED = 706;
constexpr int COLOR_GREEN = 707;
constexpr int COLOR_BLUE = 708;
constexpr int COLOR_CURRENT = 709; // sample of the colour chosen
constexpr int COLOR_RAINBOW = 710; // hue across, saturation up
constexpr int COLOR_ADD = 712;
constexpr int COLOR_MIX = 719;     // opens the mixer
constexpr int COLOR_BOX1 = 720;    // basic colours
constexpr int COLOR_CUSTOM1 = 721; // custom colours
constexpr int COLOR_HUEACCEL = 723;
constexpr int COLOR_SATACCEL = 724;
constexpr int COLOR_LUMACCEL = 725;
constexpr int COLOR_REDACCEL = 726;
constexpr int COLOR_GREENACCEL = 727;
constexpr int COLOR_BLUEACCEL = 728;

// The window classes of the dialog's parts, for templates.
inline constexpr const char16_t* kColorGridClass = u"ColorGrid";         // 720, 721
inline constexpr const char16_t* kColorSpectrumClass = u"ColorSpectrum"; // 710
inline constexpr const char16_t* kColorLumClass = u"ColorLuminance";     // 702
inline constexpr const char16_t* kColorSampleClass = u"ColorSample";     // 709

// Hue, saturation and luminance as the dialog shows them: each 0 to 240 (hue below 240); a grey
// has hue 160.
struct Hls
{
    int h = 160, l = 0, s = 0;
    bool operator==(const Hls&) const = default;
};
Hls rgbToHls(COLORREF rgb);
COLORREF hlsToRgb(const Hls& hls);

// The 48 basic colours, row by row.
const COLORREF* basicColors();
constexpr int kBasicColorCount = 48;

} // namespace plat

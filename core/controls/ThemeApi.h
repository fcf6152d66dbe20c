#pragma once
// Drawing through the visual-styles library with the classic look as the fallback. No such
// library exists here: LoadThemeApi leaves every entry unbound, so every control draws the
// classic way; the entries stay so the controls are written against them (tests bind fakes).
#include "core/model/CoTypes.h"
#include "platform/graphics/Dc.h"
#include "platform/windows/Window.h"

struct ThemeData;
using HTHEME = ThemeData*;
using HRESULT = std::int32_t;

// The entries the controls use, each null until bound (DrawThemeEdge is only tested for
// presence).
struct ThemeApi
{
    HTHEME (*OpenThemeData)(plat::HWND window, plat::LPCWSTR classList) = nullptr;
    HRESULT (*CloseThemeData)(HTHEME theme) = nullptr;
    HRESULT (*DrawThemeBackground)
    (HTHEME theme, plat::HDC dc, int part, int state, const plat::RECT* rect,
     const plat::RECT* clip) = nullptr;
    HRESULT (*DrawThemeEdge)
    (HTHEME theme, plat::HDC dc, int part, int state, const plat::RECT* rect, plat::UINT edge,
     plat::UINT flags, plat::RECT* content) = nullptr;
    COLORREF (*GetThemeSysColor)(HTHEME theme, int colorIndex) = nullptr;
    int (*GetThemeSysSize)(HTHEME theme, int sizeIndex) = nullptr;
    BOOL (*IsThemeActive)() = nullptr;
};

// The process's entries.
ThemeApi& themeApi();
// Unbinds every entry and binds what the visual-styles library offers: here, nothing.
void LoadThemeApi();

// One theme handle of a control for one theme class; null draws classically.
struct ThemeHandle
{
    HTHEME theme = nullptr;
};

// Closes a handle held, then opens the class's data when OpenThemeData is bound; whether a
// handle is now held.
BOOL OpenControlTheme(ThemeHandle& handle, plat::HWND window, plat::LPCWSTR className);
void CloseControlTheme(ThemeHandle& handle);
// GetThemeSysColor with a handle and the entry, else the system colour.
COLORREF GetThemedSysColor(const ThemeHandle& handle, int colorIndex);

// Each draws through DrawThemeBackground with a handle and the entry bound, else classically;
// states are DFCS_ flags.
void DrawThemedEdge(const ThemeHandle& handle, plat::HDC dc, const plat::RECT& rect, plat::UINT state = 0);
void DrawThemedDropButton(const ThemeHandle& handle, plat::HDC dc, const plat::RECT& rect, plat::UINT state);
void DrawThemedCheck(const ThemeHandle& handle, plat::HDC dc, const plat::RECT& rect, plat::UINT state);
void DrawThemedHeaderItem(const ThemeHandle& handle, plat::HDC dc, const plat::RECT& rect, plat::UINT state);
// `type` is a DFC_ kind; only scroll arrows and check boxes have theme parts.
void DrawThemedFrameControl(const ThemeHandle& handle, plat::HDC dc, const plat::RECT& rect, plat::UINT type,
                            plat::UINT state);

// What of the window the sunken client edge leaves alone: the client area, or the window's
// rectangle two pixels in.
enum class EdgeKeeps { ClientArea, InnerWindow };
// The themed client edge of WM_NCPAINT: the edge over the whole window rectangle, in window
// coordinates, leaving out what `keeps` says.
void DrawThemedClientEdge(plat::HWND window, const ThemeHandle& handle, EdgeKeeps keeps);

namespace ctl {

// The part and state a themed operation draws with; part -1 when it draws only classically.
struct ThemePart
{
    int part = -1;
    int state = 0;
    bool operator==(const ThemePart&) const = default;
};
ThemePart dropButtonPart(plat::UINT state);
ThemePart checkPart(plat::UINT state);
ThemePart headerItemPart(plat::UINT state);
ThemePart frameControlPart(plat::UINT type, plat::UINT state);

} // namespace ctl

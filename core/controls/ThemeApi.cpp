/*
 * Draws control parts through a table of visual-styles entry points and falls back to the classic
 * drawing functions when the table or the control's handle is empty. The table is one object for
 * the process, reached through themeApi(), and a control opens and closes its own handle against
 * it. Each themed drawing function maps its DFCS_ flags to a part and state in namespace ctl,
 * offers them to drawBackground, and draws classically when that returns false. LoadThemeApi
 * empties the table, so handles opened through bound entries should be closed before it runs;
 * afterwards CloseControlTheme can merely forget them.
 */
#include "core/controls/ThemeApi.h"

#include "platform/graphics/Edges.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"

using namespace plat;

ThemeApi& themeApi()
{
    // Created on the first call, so it is ready even for code that runs during static
    // initialisation.
    static ThemeApi api;
    return api;
}

void LoadThemeApi()
{
    // No visual-styles library exists on this platform, so nothing is bound.
    themeApi() = ThemeApi{};
}

BOOL OpenControlTheme(ThemeHandle& handle, HWND window, LPCWSTR className)
{
    // Closing first keeps a second open from leaking the handle already held. It also leaves the
    // handle null when nothing can be opened.
    CloseControlTheme(handle);
    if (!themeApi().OpenThemeData)
        return 0;
    handle.theme = themeApi().OpenThemeData(window, className);
    return handle.theme ? 1 : 0;
}

void CloseControlTheme(ThemeHandle& handle)
{
    if (handle.theme && themeApi().CloseThemeData)
        themeApi().CloseThemeData(handle.theme);
    // Cleared even when no close entry is bound, so a second close does nothing and later drawing
    // goes the classic way.
    handle.theme = nullptr;
}

COLORREF GetThemedSysColor(const ThemeHandle& handle, int colorIndex)
{
    if (handle.theme && themeApi().GetThemeSysColor)
        return themeApi().GetThemeSysColor(handle.theme, colorIndex);
    return GetSysColor(colorIndex);
}

namespace ctl {

namespace {

// Pushed wins over inactive, inactive over hot.
int stateOffset(UINT state, int pushed, int inactive, int hot)
{
    // The caller supplies the offsets because the order of states differs between parts; 0 stands
    // for the normal state.
    if (state & DFCS_PUSHED)
        return pushed;
    if (state & DFCS_INACTIVE)
        return inactive;
    if (state & DFCS_HOT)
        return hot;
    return 0;
}

} // namespace

ThemePart dropButtonPart(UINT state)
{
    // States run normal 1, hot 2, pushed 3, inactive 4: pushed gives 1 + 2 = 3.
    return {1, 1 + stateOffset(state, 2, 3, 1)};
}

ThemePart checkPart(UINT state)
{
    // Four states for each kind of mark: unchecked from 1, checked from 5, mixed from 9. A pushed,
    // checked box is 5 + 2 = 7. Checked is tested first, so it wins when both flags are set.
    const int base = (state & DFCS_CHECKED) ? 5 : (state & DFCS_BUTTON3STATE) ? 9 : 1;
    return {3, base + stateOffset(state, 2, 3, 1)};
}

ThemePart headerItemPart(UINT state)
{
    return {1, (state & DFCS_PUSHED) ? 3 : (state & DFCS_HOT) ? 2 : 1};
}

ThemePart frameControlPart(UINT type, UINT state)
{
    // The low byte holds the kind of control, the bits above it the state flags. Scroll arrows
    // take four states each, in the order up, down, left, right: a pushed right arrow is 1 + 3 * 4
    // + 2 = 15. Kinds beyond the right arrow get part -1 and are drawn classically.
    const UINT kind = state & 0xFF;
    if (type == DFC_SCROLL && kind <= DFCS_SCROLLRIGHT) {
        const int offset = (state & DFCS_PUSHED) ? 2 : (state & DFCS_INACTIVE) ? 3 : 0;
        return {1, 1 + int(kind) * 4 + offset};
    }
    if (type == DFC_BUTTON && kind == DFCS_BUTTONCHECK)
        return {3, (state & DFCS_CHECKED) ? 5 : 1};
    return {};
}

} // namespace ctl

namespace {

bool drawBackground(const ThemeHandle& handle, HDC dc, const RECT& rect, ctl::ThemePart part)
{
    // True tells the caller that the themed entry was called and its classic drawing must be
    // skipped. A negative part is the mapping's way of asking for the classic look.
    if (!handle.theme || part.part < 0 || !themeApi().DrawThemeBackground)
        return false;
    themeApi().DrawThemeBackground(handle.theme, dc, part.part, part.state, &rect, nullptr);
    return true;
}

} // namespace

void DrawThemedEdge(const ThemeHandle& handle, HDC dc, const RECT& rect, UINT)
{
    if (themeApi().DrawThemeEdge && drawBackground(handle, dc, rect, {0, 0}))
        return;
    RECT r = rect;
    DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
}

void DrawThemedDropButton(const ThemeHandle& handle, HDC dc, const RECT& rect, UINT state)
{
    if (drawBackground(handle, dc, rect, ctl::dropButtonPart(state)))
        return;
    RECT r = rect;
    DrawFrameControl(dc, &r, DFC_SCROLL, state | DFCS_SCROLLCOMBOBOX);
}

void DrawThemedCheck(const ThemeHandle& handle, HDC dc, const RECT& rect, UINT state)
{
    if (drawBackground(handle, dc, rect, ctl::checkPart(state)))
        return;
    RECT r = rect;
    DrawFrameControl(dc, &r, DFC_BUTTON, state);
}

void DrawThemedHeaderItem(const ThemeHandle& handle, HDC dc, const RECT& rect, UINT state)
{
    if (drawBackground(handle, dc, rect, ctl::headerItemPart(state)))
        return;
    const bool pushed = state & DFCS_PUSHED;
    dc->fillRect(rect, *GetSysColorBrush(pushed ? COLOR_BTNHIGHLIGHT : COLOR_BTNFACE));
    const Pen line(PS_SOLID, 1, GetSysColor(pushed ? COLOR_BTNFACE : COLOR_BTNSHADOW));
    const Pen old = dc->selectPen(line);
    // lineTo leaves out its end point, so the line ends at rect.right - 1, the last column inside
    // the rectangle.
    dc->moveTo(rect.left, rect.bottom - 1);
    dc->lineTo(rect.right, rect.bottom - 1);
    dc->selectPen(old);
}

void DrawThemedFrameControl(const ThemeHandle& handle, HDC dc, const RECT& rect, UINT type, UINT state)
{
    if (drawBackground(handle, dc, rect, ctl::frameControlPart(type, state)))
        return;
    RECT r = rect;
    DrawFrameControl(dc, &r, type, state);
}

// Draws over the whole window but first cuts the kept rectangle out of the clip region, so the
// edge cannot paint over the contents. Nothing is drawn when no window Dc is to be had.
void DrawThemedClientEdge(HWND window, const ThemeHandle& handle, EdgeKeeps keeps)
{
    WindowDc windowDc(window, true);
    HDC dc = windowDc.dc();
    if (!dc)
        return;
    RECT whole;
    GetWindowRect(window, &whole);
    // Moves the screen rectangle to the origin, because a window Dc counts from the window's top
    // left corner.
    OffsetRect(&whole, -whole.left, -whole.top);
    RECT kept = whole;
    if (keeps == EdgeKeeps::ClientArea) {
        GetClientRect(window, &kept);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        RECT screen;
        GetWindowRect(window, &screen);
        // GetClientRect starts at (0, 0), so the client area is shifted by its distance from the
        // window corner: a client origin of (102, 52) in a window at (100, 50) gives an offset of
        // (2, 2).
        OffsetRect(&kept, origin.x - screen.left, origin.y - screen.top);
    } else {
        InflateRect(&kept, -2, -2);
    }
    dc->excludeClipRect(kept.left, kept.top, kept.right, kept.bottom);
    DrawThemedEdge(handle, dc, whole);
}

#pragma once
// Stand-ins, until the shared controls' start-up lands, for the service the controls ask and the
// themed drawing with its classic fallbacks: no visual-styles library exists here, so every
// handle is null and each operation draws the classic way.
#include "platform/graphics/Edges.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Window.h"

class CoScheduleInterface;

namespace grid {

CoScheduleInterface* controlService();
void setControlService(CoScheduleInterface* service);

struct ThemeHandle
{
    void* theme = nullptr;
};

inline plat::COLORREF GetThemedSysColor(const ThemeHandle&, int index)
{
    return plat::GetSysColor(index);
}

inline void DrawThemedCheck(const ThemeHandle&, plat::HDC dc, const plat::RECT& rect, plat::UINT state)
{
    plat::RECT r = rect;
    plat::DrawFrameControl(dc, &r, plat::DFC_BUTTON, state);
}

// A flat item with a line along its bottom row, lit while pushed.
inline void DrawThemedHeaderItem(const ThemeHandle&, plat::HDC dc, const plat::RECT& rect, plat::UINT state)
{
    const bool pushed = state & plat::DFCS_PUSHED;
    dc->fillRect(rect, plat::GetSysColor(pushed ? plat::COLOR_BTNHIGHLIGHT : plat::COLOR_BTNFACE));
    dc->fillRect(plat::RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom},
                 plat::GetSysColor(pushed ? plat::COLOR_BTNFACE : plat::COLOR_BTNSHADOW));
}

// The sunken edge over the window's rectangle, two pixels in left alone.
void DrawThemedClientEdge(plat::HWND window, const ThemeHandle& handle);

} // namespace grid

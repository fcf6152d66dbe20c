#pragma once
// The menus of the three top-level windows drawn by the program: a flat look with a light picture
// column, the toolbar pictures beside their commands, tinted selection boxes and a shadow beside
// an opened title. A frame takes part when it carries the property "XPWndProp_MenuXP"; it calls
// these from its menu messages (popup about to open, measure, draw, typed character). Items are
// made owner-drawn when their popup is prepared, their texts kept in process-wide maps.
#include "platform/menus/Menu.h"
#include "platform/windows/OwnerDraw.h"
#include "platform/windows/Window.h"

namespace plat {
class ImageList;
}

namespace CoMenuDrawer {

inline constexpr const char16_t* kProperty = u"XPWndProp_MenuXP";

using plat::BOOL;
using plat::COLORREF;

void Attach(plat::HWND frame, BOOL on);
BOOL IsAttached(plat::HWND frame);
// A popup about to open (menuBar 0) or the frame's menu bar (1); nothing unless attached.
void PreparePopup(plat::HWND frame, plat::HMENU menu, BOOL attached, BOOL menuBar);
void PrepareMenuBar(plat::HWND frame);
void MeasureItem(plat::MEASUREITEMSTRUCT* mis);
// FALSE for anything that is not a menu item.
BOOL DrawItem(const plat::DRAWITEMSTRUCT* dis, plat::HWND frame);
BOOL IsOwnerDrawnMenu(plat::HMENU menu);
// Keyboard selection in owner-drawn popups: MAKELRESULT(index, MNC_EXECUTE), or 0.
plat::LRESULT MenuChar(plat::HMENU menu, plat::UINT character, plat::UINT flags);
// A picture for a command's item, replacing an earlier one; toolbar pictures found later win.
void SetCommandImage(plat::UINT command, const plat::ImageList* images, int index);

// The colour rule: lightness and saturation moved by percentages (positive towards 255).
COLORREF AdjustColor(COLORREF color, int lightness, int saturation);

// A frame's menu messages as the three frames answer them: true when handled, with the result.
bool HandleFrameMessage(plat::HWND frame, plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam,
                        plat::LRESULT& result);

} // namespace CoMenuDrawer

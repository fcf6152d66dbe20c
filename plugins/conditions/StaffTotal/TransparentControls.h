#pragma once
// Labels, check boxes and option buttons that sit on a tab control and show its page under
// them: each paints the tab's client content beneath itself before its own text. The buttons do
// so while the visual-styles library gives them a theme; without one they paint as ordinary
// buttons.
#include "platform/windows/Window.h"

namespace stafftotal {

void makeTransparentStatic(plat::HWND control, plat::HWND tab);
void makeTransparentCheckBox(plat::HWND control, plat::HWND tab);
void makeTransparentOption(plat::HWND control, plat::HWND tab);

// The theme part and state a transparent button draws its box with: check box 3 or radio
// button 2; states from 1 (normal), hot 2, pressed 3, disabled 4, plus 4 when checked and,
// for check boxes, 8 when indeterminate.
struct TransparentBox
{
    int part = 0;
    int state = 0;
};
TransparentBox transparentBox(bool option, plat::UINT buttonState, bool hot, bool enabled);

} // namespace stafftotal

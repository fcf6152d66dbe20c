#pragma once
// The advanced-settings icon ("Vantor HighIcon"): a small icon, built on the system static, that
// stands beside the dialog's push button for the advanced settings to mark that those differ
// from their defaults. At its first erase it finds that button itself (the first push button
// whose text holds "高度な") unless it was attached already.
//
// Messages (result): HIM_SHOW (nonzero: show, 0: hide) -> 1; HIM_ATTACH (the button) -> 1, the
// icon centred in the square of the button's height just left of the button.
#include "core/controls/ControlClass.h"
#include "core/interfaces/CoConditionControlsProtocol.h"

// Draws the small icon, then registers the class on the system static.
BOOL RegisterHighIconClass();
// The icon the controls show, small-icon sized.
const plat::Icon& highIcon();

class CoHighIcon : public ctl::ControlObject
{
  public:
    void adjustStyles(plat::DWORD& style, plat::DWORD& exStyle) override;

  protected:
    plat::LRESULT windowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

  private:
    void Attach(plat::HWND button);
    void attachToAdvancedButton();

    bool m_attached = false;
};

#pragma once
// The level combo ("Vantor Level"): a drop-down list of the three condition levels, each drawn
// with its level picture, built on the system combo box.
//
// Messages (result): LCBM_SETLEVEL (level 0-2, lParam: whether a report may follow) -> the
// level, never reporting; LCBM_GETLEVEL -> the selected level, -1 when none.
// Reports: CTLN_CHANGED after the user picked a level. The combo box's own selection change comes
// back to it from the parent's default procedure, so a parent passes the WM_COMMAND reports it
// does not handle to its default procedure, as it does with WM_DRAWITEM and WM_MEASUREITEM.
#include "core/controls/ControlClass.h"
#include "core/interfaces/CoConditionControlsProtocol.h"
#include "platform/windows/OwnerDraw.h"

// Draws the three level pictures, then registers the class on the system combo box.
BOOL RegisterLevelClass();

class CoLevelComboBox : public ctl::ControlObject
{
  public:
    void adjustStyles(plat::DWORD& style, plat::DWORD& exStyle) override;

  protected:
    plat::LRESULT windowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

  private:
    plat::LRESULT OnCreate(plat::WPARAM wParam, plat::LPARAM lParam);
    void MeasureItem(plat::MEASUREITEMSTRUCT& item);
    void DrawItem(const plat::DRAWITEMSTRUCT& item);
    void OnSelChange();

    bool m_silent = false; // set while LCBM_SETLEVEL selects
};

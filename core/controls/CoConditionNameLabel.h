#pragma once
// The condition name label ("Vantor ConditionName"): a static with a thin sunken edge that shows
// a condition's name, markup text, drawn by the service, with a note beside it.
//
// Messages (result): CNLM_SETTEXT (markup text or null, note text or null) -> 1; the label keeps
// copies. Before the first CNLM_SETTEXT it shows its face alone.
#include "core/controls/ControlClass.h"
#include "core/interfaces/CoConditionControlsProtocol.h"

#include <QString>

BOOL RegisterConditionNameClass();

class CoConditionNameLabel : public ctl::ControlObject
{
  public:
    void adjustStyles(plat::DWORD& style, plat::DWORD& exStyle) override;

  protected:
    plat::LRESULT windowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

  private:
    void OnPaint();
    void eraseFace(plat::Dc& dc);

    QString m_markup;
    QString m_note;
};

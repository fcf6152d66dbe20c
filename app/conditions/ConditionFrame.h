#pragma once
// The condition window's frame: its menu, the toolbar in a rebar, the status bar with the key
// states, the title "条件設定", and its place on the screen kept in the ward's options. It
// registers itself with the application while it exists, and asks the document's save
// question before it closes.
#include "app/lists/ListFrame.h"

class CConditionFrame : public CListFrame
{
  public:
    CConditionFrame();
    ~CConditionFrame() override;

    static constexpr char16_t kTitle[] = u"条件設定";

  protected:
    bool canClose() override;
};

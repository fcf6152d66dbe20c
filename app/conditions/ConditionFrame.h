#pragma once
// The condition window's frame: its menu, the toolbar in a rebar, the status bar with the key
// states, the title "条件設定", and its place on the screen kept in the ward's options. It
// registers itself with the application while it exists, and asks the document's save
// question before it closes. While the automatic-scheduling window holds the ward its status bar
// says what to close.
#include "app/lists/ListFrame.h"

class CConditionFrame : public CListFrame
{
  public:
    CConditionFrame();
    ~CConditionFrame() override;

    static constexpr char16_t kTitle[] = u"条件設定";

  protected:
    bool canClose() override;
    // While the automatic-scheduling window holds the ward the status bar says so, and the key of
    // an editing command the hold disables answers with it.
    void onStatesUpdated() override;
    void onRefusedKey(plat::UINT command) override;
};

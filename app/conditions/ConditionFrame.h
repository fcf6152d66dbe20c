#pragma once
// The condition window's frame: its menu, the toolbar in a rebar, the status bar with the key
// states, the title "条件設定", and its place on the screen kept in the ward's options. It
// registers itself with the application while it exists, and asks the document's save
// question before it closes.
#include "platform/dialogs/Dialog.h"
#include "platform/framework/Frame.h"
#include "platform/framework/StatusBar.h"
#include "platform/framework/ToolBar.h"

class CConditionFrame : public plat::Frame
{
  public:
    CConditionFrame();
    ~CConditionFrame() override;

    static constexpr char16_t kTitle[] = u"条件設定";

    plat::ToolBar* toolBar() const { return m_toolBar; }
    plat::StatusBar* statusBarControl() const { return m_status; }

  protected:
    bool onCreate() override;
    bool handleMessage(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam,
                       plat::LRESULT& result) override;
    bool canClose() override;

  private:
    plat::HWND m_rebar = nullptr;
    plat::ToolBar* m_toolBar = nullptr;
    plat::StatusBar* m_status = nullptr;
    bool m_firstShow = true;
    plat::HELPINFO m_deferredHelp;
};

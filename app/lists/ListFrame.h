#pragma once
// The frame the condition and violation windows share: the menu, the toolbar in a rebar, the
// status bar, the title, the help requests (F1 on a menu item is shown once the menu has
// closed), and the window's place on the screen restored from the ward's options on the first
// show and kept there when the window goes. It registers itself with the application while it
// exists.
#include "platform/dialogs/Dialog.h"
#include "platform/framework/Frame.h"
#include "platform/framework/StatusBar.h"
#include "platform/framework/ToolBar.h"

#include <QString>

#include <span>
#include <vector>

class CMesk5App;

class CListFrame : public plat::Frame
{
  public:
    // What tells the two windows apart.
    struct Setup
    {
        std::span<const plat::ToolButton> buttons;
        // The roster command whose picture a button shows, and the letter of the others.
        plat::UINT (*pictureOf)(plat::UINT);
        QString (*letterOf)(plat::UINT);
        std::vector<plat::StatusPane> panes;
        // The placement kind of the ward's options (1 condition, 2 violation window).
        int placementKind;
        // The application's member that names this frame while it exists.
        plat::Frame* CMesk5App::*registration;
        const char16_t* title;
    };

    ~CListFrame() override;

    plat::ToolBar* toolBar() const { return m_toolBar; }
    plat::StatusBar* statusBarControl() const { return m_status; }

  protected:
    explicit CListFrame(const Setup& setup);
    bool onCreate() override;
    // After the bars exist, before the frame registers; false fails the creation.
    virtual bool onCreateBars() { return true; }
    bool handleMessage(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam,
                       plat::LRESULT& result) override;

  private:
    void unregister();

    Setup m_setup;
    plat::HWND m_rebar = nullptr;
    plat::ToolBar* m_toolBar = nullptr;
    plat::StatusBar* m_status = nullptr;
    bool m_firstShow = true;
    plat::HELPINFO m_deferredHelp;
};

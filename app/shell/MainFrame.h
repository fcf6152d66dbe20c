#pragma once
// The roster window's frame: menu bar, the two toolbars in a rebar (the large one shown, the
// small one hidden, its pictures kept for the menus), the status bar with the key states, and
// the frame's place on the screen kept in the registry value MainFramePos.
// Its title is the open ward's (set by the roster document), "Dorvane" without a ward.
// Its menus are drawn by the program, with the small toolbar's pictures.
#include "platform/dialogs/Dialog.h"
#include "platform/framework/Frame.h"
#include "platform/framework/StatusBar.h"
#include "platform/framework/ToolBar.h"
#include "platform/windows/Messages.h"
#include "platform/windows/MinMaxInfo.h"

#include <QString>

class CMainFrame : public plat::Frame
{
  public:
    CMainFrame();

    static constexpr char16_t kKeyPath[] = u"Software\\Halvenar\\Mesk5";
    static constexpr char16_t kPlacementValue[] = u"MainFramePos";
    static constexpr char16_t kAppTitle[] = u"Dorvane";
    // Posted by the application: a change of the settings that could not be written is told.
    static constexpr plat::UINT kTellSettingsUnwritten = plat::WM_APP + 2;

    // The window text: `wardTitle` while a ward is open, else "Dorvane".
    void OnUpdateFrameTitle(const QString& wardTitle);
    // A help page in the browser: for `request` (null: none) with command 0, the help's first
    // page with 186, the product page with 187.
    void ShowHelp(const plat::HELPINFO* request, int command);

    // The beep, and the status bar says why something the user did was refused, for a while or
    // until another word takes its place.
    void ShowRefusal(const QString& why);
    // The word goes at once where it still shows, as the user did what it asked.
    void WithdrawRefusal(const QString& why);

    // While one lives, a close asked of the main window waits, and is asked again once the last
    // one ends: a ward that opens is never left half open by a close its nested loops let in.
    class CloseHold
    {
      public:
        explicit CloseHold(plat::HWND main);
        ~CloseHold();
        CloseHold(const CloseHold&) = delete;
        CloseHold& operator=(const CloseHold&) = delete;

      private:
        plat::HWND m_main;
    };

    plat::ToolBar* largeToolBar() const { return m_large; }
    plat::ToolBar* smallToolBar() const { return m_small; }
    plat::StatusBar* statusBarControl() const { return m_status; }
    plat::HWND reBar() const { return m_rebar; }

  protected:
    bool onCreate() override;
    bool handleMessage(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam,
                       plat::LRESULT& result) override;
    // The roster document's save question before the window closes; a close asked under a
    // CloseHold is kept for later and answered false.
    bool canClose() override;
    // Ctrl+S while the save is disabled, or the key of an editing command while the
    // automatic-scheduling window holds the ward: the status bar says why for a while.
    void onRefusedKey(plat::UINT command) override;

  private:
    void restoreStoredPlacement();
    // The smallest frame that leaves the roster view its published minimum client size.
    void keepViewMinimum(plat::MINMAXINFO& info) const;
    void storePlacement() const;

    plat::HWND m_rebar = nullptr;
    plat::ToolBar* m_small = nullptr; // toolbar 128
    plat::ToolBar* m_large = nullptr; // toolbar 189
    plat::StatusBar* m_status = nullptr;
    bool m_firstShow = true;
    QString m_refusal; // the status bar's word on a refusal, while it shows
    plat::HELPINFO m_deferredHelp;
    int m_closeHolds = 0;
    bool m_closeAsked = false; // a close came while held
};

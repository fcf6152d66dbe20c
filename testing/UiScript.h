#pragma once
// Scripted answers for modal loops: each modal dialog that opens while the script lives runs
// the next step; a step that leaves its dialog open fails the test and ends the dialog with -1.
// Message boxes are modal dialogs too: the script records what each one showed.
#include "platform/dialogs/MessageBox.h"
#include "platform/windows/Window.h"

#include <deque>
#include <functional>
#include <vector>

namespace uitest {

using Step = std::function<void(plat::HWND dialog)>;

class ModalScript
{
  public:
    ModalScript();
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    ModalScript& then(Step step);
    // Clicks the dialog's button with that id, as a user would.
    ModalScript& clickButton(int id);
    // Presses a key, as a user would; Esc, Enter and mnemonic letters answer message boxes.
    ModalScript& pressKey(plat::UINT vk);
    std::size_t pending() const { return steps_.size(); }
    int dialogsSeen() const { return seen_; }
    // The message boxes among the dialogs seen, in order.
    const std::vector<plat::MessageBoxParams>& messageBoxes() const { return boxes_; }

  private:
    std::deque<Step> steps_;
    int seen_ = 0;
    std::vector<plat::MessageBoxParams> boxes_;
};

// Scripted answers for popup menus: each TrackPopupMenu while the script lives runs the next
// step with the menu shown; steps pick through real input.
using MenuStep = std::function<void(plat::HMENU menu, plat::HWND menuWindow)>;
class MenuScript
{
  public:
    MenuScript();
    ~MenuScript();
    MenuScript(const MenuScript&) = delete;
    MenuScript& operator=(const MenuScript&) = delete;

    MenuScript& then(MenuStep step);
    // Clicks the item at that position.
    MenuScript& clickItem(int position);
    // Presses Esc.
    MenuScript& cancel();
    int menusSeen() const { return seen_; }

  private:
    std::deque<MenuStep> steps_;
    int seen_ = 0;
};

} // namespace uitest

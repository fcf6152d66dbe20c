#pragma once
// The status bar along a frame's bottom: panes of text, panes that show the state of a toggle
// key (Caps Lock, Num Lock, Scroll Lock) while it is on, and a size grip when the frame sizes.
// A pane may carry an id to be found by, and an icon drawn at its left before its text; the icon
// takes room of its own, so that the pane's width is left to its text.
#include "platform/framework/Frame.h"

#include <QString>

#include <span>
#include <vector>

namespace plat {

struct StatusPane
{
    int width = 0;      // -1: takes the width the others leave
    UINT indicator = 0; // VK_CAPITAL, VK_NUMLOCK or VK_SCROLL; 0 for a text pane
    const char16_t* text = u"";
    UINT id = 0; // 0: found by its index only
};

class StatusBar : public CommandBar
{
  public:
    // Made with new; the object goes with its window. Adds itself to the frame's bottom edge.
    static StatusBar* create(Frame& frame, std::span<const StatusPane> panes);
    static StatusBar* fromWindow(HWND hwnd);

    HWND barWindow() const override { return hwnd_; }
    // The indicators follow the keys.
    void updateCommandStates(Frame& frame) override;

    int paneCount() const { return int(panes_.size()); }
    // The index of the first pane with that id; -1 when none has it.
    int commandToIndex(UINT id) const;
    // Ignored for an index out of range; -1 makes the pane take the width the others leave.
    void setPaneWidth(int index, int width);
    // A null icon takes the pane's icon away; the pane grows or shrinks by the icon's room.
    void setPaneIcon(int index, const Icon& icon);
    void setPaneText(int index, const QString& text);
    // What the pane shows now (an indicator that is off shows nothing).
    QString paneText(int index) const;
    RECT paneRect(int index) const;
    // The size grip in the bar's corner, while the frame can be sized (empty otherwise): a press
    // there sizes the frame by its bottom right corner.
    RECT gripRect() const;
    // The first pane shows `text`; empty gives it back its idle text.
    void showMessage(const QString& text);
    // The first pane's text while it shows no message: `text`, or with an empty one the text it
    // was made with. A pane showing no message shows it at once.
    void setIdleMessage(const QString& text);

  private:
    StatusBar() = default;
    static LRESULT proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void paint();

    struct Pane
    {
        int width;
        UINT indicator;
        QString text;
        bool on;
        UINT id;
        Icon icon;
    };
    static int iconRoom(const Pane& pane);

    HWND hwnd_ = nullptr;
    std::vector<Pane> panes_;
    QString madeMessage_; // the first pane's text as made
    QString idleMessage_;
    int gripWidth_ = 0; // when the states were last brought up to date
};

} // namespace plat

#pragma once
// Top-level frame windows: a menu bar from a table, accelerators, bars along the edges, one
// view filling the rest, command routing, and a placement kept in the registry.
#include "platform/framework/CmdTarget.h"
#include "platform/framework/MenuTable.h"
#include "platform/windows/Hooks.h"
#include "platform/windows/Window.h"

#include <QString>

#include <memory>
#include <span>
#include <vector>

namespace plat {

class Document;
class View;

// A bar that shows command states (a toolbar) refreshes them when the frame asks.
class CommandBar
{
  public:
    virtual ~CommandBar() = default;
    virtual HWND barWindow() const = 0;
    virtual void updateCommandStates(class Frame& frame) = 0;
};

class Frame : public CmdTarget
{
  public:
    Frame();
    // Frames are made with new; the object goes with its window.
    ~Frame() override;
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    // The frame of a window, or of the window's top-level ancestor chain; null when none.
    static Frame* fromWindow(HWND hwnd);

    bool create(const QString& title, DWORD style, const RECT& rect, HWND owner = nullptr);
    HWND hwnd() const { return hwnd_; }

    // The menu bar (owned by the frame from then on).
    void setMenu(std::span<const MenuEntry> table);
    HMENU menu() const { return menu_; }
    HWND menuBar() const { return menuBar_; }
    void setAccelerators(std::span<const ACCEL> table);

    enum class Edge { Top, Bottom };
    // A window laid out along an edge, below (or above) those added before; keeps its height.
    void addBar(HWND bar, Edge edge);
    // Also refreshed at idle; the frame does not own it.
    void addCommandBar(CommandBar* bar, Edge edge);
    // Refreshed at idle only: a bar another bar lays out (a toolbar in a rebar).
    void watchCommandBar(CommandBar* bar);
    void removeCommandBar(CommandBar* bar);
    void recalcLayout();
    // The bars' windows, those a rebar holds included, in the order they were added.
    std::vector<HWND> barWindows() const;
    // Shows or hides a bar (in a rebar: its band) and lays the frame out again.
    void showBar(HWND bar, bool show);
    bool barShown(HWND bar) const;
    // The client area left to the view.
    RECT viewRect() const;

    // The module whose string table holds the commands' texts: "prompt\ntip", the prompt shown
    // in the status bar while the mouse is on a toolbar button, the tip beside it. Null: the
    // program.
    void setResourceModule(HINSTANCE module) { resources_ = module; }
    // The first status bar among the bars, null when none.
    class StatusBar* statusBar() const;
    // The status bar's message pane shows `text`; empty gives it back its own text.
    void setMessageText(const QString& text);

    void setView(View* view);
    View* activeView() const { return view_; }
    Document* activeDocument() const;

    // View, its document, the frame, then the application.
    bool routeCommand(UINT id, CmdUI* ui) override;
    // Runs a command when its state allows it; answers whether it ran.
    bool runCommand(UINT id);
    // The state the routing gives a command (disabled when nobody handles it).
    CmdUI commandState(UINT id);
    // Item states of a menu about to open, and every command bar's.
    void updateMenu(HMENU menu);
    void updateCommandStates();

    // The placement as REG_BINARY `valueName` under HKEY_LOCAL_MACHINE\`keyPath`: five int32,
    // x, y, width and height of the normal rectangle (on the screen), then 1 when maximised.
    bool savePlacement(const QString& keyPath, const QString& valueName) const;
    // False (and nothing changed) when the value is missing or not a placement.
    bool restorePlacement(const QString& keyPath, const QString& valueName);
    // The rectangle (on the screen) the window has when neither maximised nor minimised.
    RECT normalRect() const;

  protected:
    // Once the window exists, before it is shown: the frame builds its bars here. False fails
    // the creation (the window goes, the object stays the caller's).
    virtual bool onCreate() { return true; }
    // A derived frame's messages; true when answered.
    virtual bool handleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // WM_CLOSE: false keeps the window.
    virtual bool canClose() { return true; }
    virtual void onClosed() {}
    // The key of a command whose state disables it was pressed: nothing ran, and the frame may
    // say why.
    virtual void onRefusedKey(UINT /*command*/) {}
    // After the bars' states are brought up to date (at idle): what else of the frame follows
    // the program's state.
    virtual void onStatesUpdated() {}

  private:
    static LRESULT proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT dispatch(UINT msg, WPARAM wParam, LPARAM lParam);
    bool translateKey(MSG& msg);
    bool handleNotify(NMHDR* hdr, LRESULT& result);

    struct Bar
    {
        HWND hwnd;
        Edge edge;
        CommandBar* commands;
        bool laidOut;
    };
    HWND hwnd_ = nullptr;
    HMENU menu_ = nullptr;
    HWND menuBar_ = nullptr;
    std::vector<ACCEL> accelerators_;
    std::unique_ptr<TranslatorScope> translator_;
    std::vector<Bar> bars_;
    View* view_ = nullptr;
    RECT normalRect_{};
    HINSTANCE resources_ = nullptr;
    QString tipText_; // the tooltip reads it after the notification returns
};

} // namespace plat

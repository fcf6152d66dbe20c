#pragma once
// The group tree ("Vantor GroupTree"): the caller's group sets and their items as a two-level tree
// under a header band, with a bar of move buttons below and a context menu that also adds and
// deletes. It edits the collection in place. Messages, the tree view's reports and the actions
// are in CoGroupTree.cpp; the tree view's own keys and mouse, the bar's input and painting in
// CoGroupTreeParts.cpp.
//
// Reported to the parent: CoGroupTreeNotify records (selection changing and changed, added,
// double click, deleting); the move actions report nothing.
#include "core/controls/ButtonStrip.h"
#include "core/controls/ControlClass.h"
#include "core/controls/ThemeApi.h"
#include "core/interfaces/CoGroupTreeProtocol.h"
#include "platform/controls/TreeView.h"
#include "platform/graphics/Gdi.h"

class CoCollection;
class CoGroupSets;
class CoItem;

namespace gtree {

using namespace plat;

constexpr int kTreeId = 1;
constexpr int kButtonCount = 4;
constexpr int kImageWidth = 12;
constexpr int kImageHeight = 15;
// The actions: the bar's buttons 0-3 and the menu's commands 2-7.
enum Action { ToTop = 0, Up, Down, ToBottom, Add, Delete, ActionCount };
constexpr UINT commandOf(int action)
{
    return UINT(action + 2);
}

class CoGroupTree : public ctl::ControlObject
{
  public:
    CoGroupTree();
    ~CoGroupTree() override;
    void adjustStyles(DWORD& style, DWORD& exStyle) override;

    HWND tree() const { return m_tree; }
    HMENU menu() const { return m_menu; }
    int headerHeight() const { return m_headerHeight; }
    int footerHeight() const { return m_footerHeight; }
    bool barHidden() const { return m_barHidden; }
    // Whether the action may run on the selected node now.
    bool enabled(int action) const;
    void perform(int action);
    // The keyboard's context menu, at the middle of the selected node.
    void keyboardMenu();
    LRESULT doubleClicked();

  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void paint(Dc& dc) override;

  private:
    LRESULT create(WPARAM wParam, LPARAM lParam);
    LRESULT notifyMessage(NMHDR* hdr);
    // Sends a report about the selected node (or `node`); returns its Result.
    int report(UINT code, CoItem* node);
    CoItem* nodeObject(HTREEITEM node) const;
    HTREEITEM selectedNode() const;
    CoItem* selectedObject() const { return nodeObject(selectedNode()); }
    // The collection holding the node's object: the sets for a set, its set for an item.
    CoCollection* collectionOf(const CoItem* object) const;

    LRESULT setCollection(CoGroupSets* sets);
    HTREEITEM insertNode(HTREEITEM parent, CoItem* object, bool withCheck);
    LRESULT add();
    LRESULT remove();
    LRESULT move(int value, int mode);
    LRESULT updateText();
    void hideBar(bool hidden);
    void setCheckBoxes(bool shown);
    void showMenu(POINT screen);
    // Nonzero when the tree view is not to act on the click.
    LRESULT clicked();
    void setFont(HFONT font, bool redraw);

    // ---- the bar (CoGroupTreeParts.cpp) ----
    RECT buttonRect(int i) const;
    int buttonAt(POINT p) const;
    void invalidateFooter();
    void barDown(POINT p);
    void barMove(POINT p);
    void barUp(POINT p);
    void paintHeader(Dc& dc, const RECT& client) const;
    void paintFooter(Dc& dc, const RECT& client) const;
    void relayToTip(UINT msg, WPARAM wParam, LPARAM lParam);
    // The button's picture (its disabled form when the action is not enabled), one pixel smaller pressed.
    void drawBarImage(Dc& dc, int i, int x, int y, bool enabledNow, bool pressed) const;

    CoGroupSets* m_sets = nullptr; // the caller's
    HWND m_tree = nullptr;
    HWND m_tooltip = nullptr;
    HMENU m_menu = nullptr;
    Bitmap m_strip; // the grid's pictures over their disabled forms
    Bitmap m_stripMask;
    bool m_toolsAdded = false;
    HFONT m_font = nullptr;
    int m_headerHeight = 0;
    int m_footerHeight = kImageHeight + 4;
    int m_pressed = -1;
    bool m_pressedShown = false;
    bool m_updating = false;
    bool m_noNewSets = false;
    bool m_barHidden = false;
    bool m_checkBoxes = false;
    bool m_readOnly = false;
    ThemeHandle m_theme;
};

// Makes the tree view the group tree's child: its double clicks, Space, Alt+arrows and
// context-menu key go through the group tree.
void makeGroupTreeChild(HWND tree, CoGroupTree* owner);
// The group tree heard the tree view's double click: the tree view reports it no more.
void doubleClickReported(HWND tree);

} // namespace gtree

BOOL RegisterGroupTreeClass();

#pragma once
// The tree view's window object, shared by its sources: items and messages, painting and
// geometry, mouse and keys.
#include "platform/controls/TreeView.h"
#include "platform/windows/WindowObject.h"

#include <QString>

#include <memory>
#include <unordered_set>
#include <vector>

namespace plat {

struct TreeItem
{
    TreeItem* parent = nullptr; // null for root items
    std::vector<std::unique_ptr<TreeItem>> children;
    QString text;
    LPARAM lParam = 0;
    UINT state = 0;        // TVIS_ flags and the state image index; TVIS_SELECTED follows the caret
    int childrenFlag = -1; // TVIF_CHILDREN as given; -1: whether there are children
    quint64 serial = 0;    // tells an item from a later one at the same address
    bool reportedGone = false;
    bool hasChildren() const { return childrenFlag >= 0 ? childrenFlag != 0 : !children.empty(); }
    bool expanded() const { return state & TVIS_EXPANDED; }
};

namespace detail {

class TreeView : public WindowObject
{
  public:
    TreeView();
    ~TreeView() override;

  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    // ---- items (TreeView.cpp) ----
    bool valid(HTREEITEM item) const { return item && items_.count(item); }
    std::vector<std::unique_ptr<TreeItem>>& siblingsOf(TreeItem* item);
    int indexOf(TreeItem* item);
    HTREEITEM insert(const TVINSERTSTRUCT& is);
    bool remove(HTREEITEM item);
    // TVN_DELETEITEM for the branch (null: every item), children first, each item once.
    void notifyDeleted(TreeItem* item);
    HTREEITEM next(UINT code, HTREEITEM item);
    bool getItem(TVITEM* tv);
    bool setItem(const TVITEM* tv);
    // Selection: false when the parent refused (TVN_SELCHANGING) or the item is unknown.
    bool select(HTREEITEM item, UINT action);
    // `user` sends TVN_ITEMEXPANDING (refusable) and TVN_ITEMEXPANDED.
    bool expand(HTREEITEM item, UINT code, bool user);
    bool sortChildren(const TVSORTCB* sort); // false for an unknown parent
    bool toggleCheck(TreeItem* item);
    void fillItem(TVITEM& tv, TreeItem* item) const;
    LRESULT notifyTree(UINT code, UINT action, TreeItem* oldItem, TreeItem* newItem);
    void styleChanged();

    // ---- rows, geometry, painting and scrolling (TreeViewPaint.cpp) ----
    const std::vector<TreeItem*>& rows(); // the items of expanded branches, top to bottom
    int rowOf(TreeItem* item);            // -1 when hidden
    int level(const TreeItem* item) const;
    int itemHeight() const;
    int pageRows() const;                     // rows that fit whole
    int itemLeft(const TreeItem* item) const; // x where the state image starts, scroll applied
    SIZE stateImageSize() const;
    RECT rowRect(int row) const;
    RECT labelRect(TreeItem* item, int row);
    UINT hitTest(POINT p, TreeItem** item);
    void rowsChanged(); // the set or order of rows changed: scroll bars and repaint
    void updateScrollBars();
    void scrollTo(int top, int left);
    bool ensureVisible(TreeItem* item);
    void invalidateItem(TreeItem* item);
    void paint(Dc& dc) override;
    void paintRow(Dc& dc, TreeItem* item, int row, bool focused);
    void makeCheckBoxes();
    DWORD style() const { return DWORD(GetWindowLong(hwnd(), GWL_STYLE)); }

    // ---- input (TreeViewInput.cpp) ----
    void mouseDown(POINT p, bool doubleClick);
    void mouseUp(POINT p);
    bool key(UINT vk);
    void scrollMessage(bool vertical, WORD code);
    void wheel(int delta);

    std::vector<std::unique_ptr<TreeItem>> roots_;
    std::unordered_set<TreeItem*> items_;
    quint64 nextSerial_ = 0;
    TreeItem* caret_ = nullptr;
    std::vector<TreeItem*> rows_;
    bool rowsDirty_ = true;
    int top_ = 0;  // first visible row
    int left_ = 0; // horizontal scroll in pixels
    int indent_ = 19;
    int itemHeight_ = -1; // -1: from the font
    HFONT font_ = nullptr;
    HIMAGELIST stateImages_ = nullptr;
    std::unique_ptr<ImageList> ownCheckBoxes_;
    bool focused_ = false;
    bool inScrollUpdate_ = false;
    int wheelRest_ = 0;
    // The press the next button release completes.
    TreeItem* pressItem_ = nullptr;
    UINT pressHit_ = 0;
    bool pressRight_ = false;
};

} // namespace detail

} // namespace plat

#pragma once
// The list view's object, shared by its sources: the model and selection, the messages, the
// painting.
#include "platform/controls/ListView.h"
#include "platform/windows/WindowObject.h"

#include <QString>

#include <vector>

namespace plat {

class Dc;
class Font;
class ImageList;

namespace detail {

class ListView : public WindowObject
{
  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    struct Row
    {
        std::vector<QString> texts; // by sub-item
        int image = -1;
        LPARAM param = 0;
        UINT state = 0;
    };

    DWORD style() const { return DWORD(GetWindowLong(hwnd(), GWL_STYLE)); }
    int count() const { return int(rows_.size()); }
    int columnCount() const;
    int lastSubItem() const;
    int columnWidth(int c) const;
    int columnLeft(int c) const; // client x, scrolled
    int totalWidth() const;
    int rowHeight() const;
    int perPage() const;
    int imageWidth() const;
    RECT rowRect(int row) const; // the whole row, client coordinates
    void layout();
    // Rows from `from` on moved (inserted or deleted): the scroll range follows and the rows shown
    // from there repaint, without laying out the rest again.
    void rowsMoved(int from);
    void scrollTo(int top, int hpos);
    void ensureVisible(int row);
    void invalidateRow(int i);
    int hitTest(POINT p, UINT* flags, int* column) const;

    LRESULT notify(NMHDR& hdr, UINT code);
    // Asks, changes and reports; false when the parent refused.
    bool setState(int i, UINT state, UINT mask);
    bool setStateOfAll(UINT state, UINT mask);
    int next(int start, UINT flags) const;
    void selectOnly(int i);
    void selectRange(int to);
    void choose(int i, bool byKey);
    void clickNotify(UINT code, int item, int column, POINT p);
    void keyDown(UINT vk);

    LRESULT itemMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT columnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT mouseMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void scrollMessage(int bar, WORD code, int thumb);
    void paint(Dc& dc) override;
    void paintRow(Dc& dc, int row);

    std::vector<Row> rows_;
    std::vector<int> subItems_; // by column
    HWND header_ = nullptr;
    int headerHeight_ = 0;
    mutable int rowHeight_ = 0; // 0: to be measured
    int top_ = 0;
    int hpos_ = 0;
    int anchor_ = 0;
    int pressed_ = -1; // the item a left press was on, for NM_CLICK
    int pressedColumn_ = -1;
    bool focused_ = false;
    bool inLayout_ = false;
    bool redraw_ = true; // WM_SETREDRAW: while off, nothing is laid out or repainted
    DWORD exStyle_ = 0;
    ImageList* images_ = nullptr;
    const Font* font_ = nullptr;
};

} // namespace detail

} // namespace plat

#pragma once
// A view onto a document larger than its window: the document's size in pixels, the window's
// own scroll bars over it, and painting shifted by the scroll position, so that onDraw draws
// in document coordinates.
#include "platform/framework/View.h"

namespace plat {

class ScrollView : public View
{
  public:
    // The document's size; a page and a line step of each direction (0: the window's extent
    // and a tenth of it).
    void setScrollSizes(SIZE total, SIZE page = {0, 0}, SIZE line = {0, 0});
    SIZE totalSize() const { return total_; }
    // The document point at the window's top-left corner.
    POINT scrollPosition() const { return position_; }
    // Cut to what the document and the window allow.
    void scrollToPosition(POINT p);
    POINT windowToDocument(POINT p) const { return {p.x + position_.x, p.y + position_.y}; }
    POINT documentToWindow(POINT p) const { return {p.x - position_.x, p.y - position_.y}; }

  protected:
    void onPrepareDC(HDC dc) override;
    // Size, scroll-bar and wheel messages; a derived view passes on what it does not take.
    bool handleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  private:
    void updateBars();
    void onScroll(int bar, WORD code);
    int step(int bar, bool page) const;

    SIZE total_{0, 0};
    SIZE page_{0, 0};
    SIZE line_{0, 0};
    POINT position_{0, 0};
    bool updating_ = false;
};

} // namespace plat

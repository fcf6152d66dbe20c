#pragma once
// The print preview: a view that takes the place of a printing view in its frame and shows the
// job's pages as the printer prints them. Each page is drawn by the view's own print callbacks
// into a preview context with the printer's device units, and the picture of the page is shown
// scaled: one or two pages, three zoom steps, page navigation, print and close.
// Asked of the printing view: to stay alive while its frame shows the preview.
#include "platform/framework/PrintJob.h"
#include "platform/framework/View.h"

#include <QImage>

#include <map>

namespace plat {

class Frame;

// Commands of the preview's buttons, by the platform's numbers.
constexpr UINT ID_PREVIEW_CLOSE = 0xE300;
constexpr UINT ID_PREVIEW_NUMPAGE = 0xE301;
constexpr UINT ID_PREVIEW_NEXT = 0xE302;
constexpr UINT ID_PREVIEW_PREV = 0xE303;
constexpr UINT ID_PREVIEW_PRINT = 0xE304;
constexpr UINT ID_PREVIEW_ZOOMIN = 0xE305;
constexpr UINT ID_PREVIEW_ZOOMOUT = 0xE306;
constexpr int kPreviewPageLabel = 0xE307; // the static showing the page numbers

class PreviewView : public View
{
  public:
    // Opens the preview of `view` (which prints through `client`) in the view's frame. The
    // print button closes the preview and sends `printCommand` to the frame. False when the job
    // was cancelled or the printer cannot be used; the view stays as it was.
    static bool start(View& view, PrintClient& client, UINT printCommand);
    // The preview the frame shows, or null.
    static PreviewView* of(Frame& frame);

    UINT currentPage() const { return page_; }
    UINT firstPage() const { return info_.minPage(); }
    UINT lastPage() const;
    bool twoPages() const { return twoPages_; }
    int zoom() const { return zoom_; } // 0 the whole page, 1 and 2 closer
    static constexpr int kMaxZoom = 2;

    void goToPage(UINT page);
    void setTwoPages(bool two);
    void setZoom(int zoom);
    // Closes the preview and asks the frame to print.
    void print();
    // Gives the frame its view back; the preview goes once the messages under way are done.
    void close();

    // The picture of a page (the printable area in device units), drawn when first asked for.
    QImage pagePicture(UINT page);
    // Where a shown page's paper lies in the client area: slot 0, or 1 for the second of two.
    RECT paperRect(int slot) const;
    // Where the picture of the page lies inside the paper.
    RECT printableRect(int slot) const;
    const PrintInfo& info() const { return info_; }

    ~PreviewView() override;
    // The preview's own commands; every other command of the frame is disabled while it shows.
    bool routeCommand(UINT id, CmdUI* ui) override;

  protected:
    void onDraw(HDC dc) override;
    bool handleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // Alt with a button's letter presses that button.
    bool altKey(UINT vk) override;

  private:
    PreviewView(View& source, PrintClient& client, UINT printCommand);
    bool begin();
    void makeButtons();
    void updateControls();
    void layoutScroll();
    void scroll(int bar, WORD request, int trackPos);
    RECT pageArea() const;
    double scale() const;
    int shownPages() const;

    View* source_;
    PrintClient* client_;
    UINT printCommand_;
    PrintInfo info_;
    HDC dc_ = nullptr;
    bool ended_ = false;
    bool inLayout_ = false;
    UINT page_ = 1;
    bool twoPages_ = false;
    int zoom_ = 0;
    POINT scrollPos_{};
    std::map<UINT, QImage> pictures_;
    std::map<std::pair<UINT, int>, QImage> scaled_; // page and width: the picture as drawn
};

} // namespace plat

/*
 * Shows a print job on the screen in place of the view that prints, calling the same PrintClient
 * callbacks as a real job. start prepares the job and swaps the preview into the frame while the
 * source view stays hidden; close swaps back and posts a message that destroys the window later.
 * Page, zoom, two-page mode and scroll position decide what is seen, and a change of page, zoom or
 * mode goes through layoutScroll and then updateControls, which also asks for a repaint. onDraw
 * places the papers and takes their pictures from a cache that pagePicture fills.
 */
#include "platform/framework/PrintPreview.h"

#include "platform/controls/Button.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/framework/Frame.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/printing/PrinterDc.h"
#include "platform/windows/Input.h"
#include "platform/windows/ScrollBar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace plat {

namespace {

constexpr int kBarHeight = 30;
constexpr int kButtonHeight = 22;
constexpr int kGap = 16; // around the pages
constexpr int kShadow = 3;
constexpr int kLineStep = 32;
constexpr UINT kDestroyLater = WM_USER + 0x7E01; // the preview's own: go once the click is done

struct ButtonSpec
{
    UINT id;
    const char16_t* text;
    int width;
};
constexpr ButtonSpec kButtons[] = {
    {ID_PREVIEW_PRINT, u"印刷(&P)...", 72}, {ID_PREVIEW_NEXT, u"次ページ(&N)", 76},
    {ID_PREVIEW_PREV, u"前ページ(&V)", 76}, {ID_PREVIEW_NUMPAGE, u"2 ページ(&T)", 76},
    {ID_PREVIEW_ZOOMIN, u"拡大(&I)", 60},   {ID_PREVIEW_ZOOMOUT, u"縮小(&O)", 60},
    {ID_PREVIEW_CLOSE, u"閉じる(&C)", 64},
};

// Multiples of the fitting size, indexed by zoom_. setZoom keeps the index between 0 and kMaxZoom,
// which must not pass the last entry here.
const double kZoomFactors[] = {1.0, 2.0, 4.0};

} // namespace

PreviewView::PreviewView(View& source, PrintClient& client, UINT printCommand)
    : source_(&source), client_(&client), printCommand_(printCommand)
{
    // Set before the client prepares the job, because doPreparePrinting shows no dialog when it
    // finds this flag.
    info_.preview = true;
    info_.docName = client.printTitle();
}

PreviewView::~PreviewView()
{
    if (dc_)
        DeleteDC(dc_);
}

bool PreviewView::start(View& view, PrintClient& client, UINT printCommand)
{
    Frame* frame = view.frame();
    // A frame that already shows a preview keeps it; a second one is refused.
    if (!frame || of(*frame))
        return false;
    auto* preview = new PreviewView(view, client, printCommand);
    // The job is prepared before there is a window, so a cancel leaves the frame as it was and
    // only the object has to go.
    if (!preview->begin()) {
        delete preview;
        return false;
    }
    if (!preview->create(*frame, nullptr, WS_CHILD | WS_HSCROLL | WS_VSCROLL)) {
        delete preview;
        return false;
    }
    preview->makeButtons();
    ShowWindow(view.hwnd(), SW_HIDE);
    frame->setView(preview);
    ShowWindow(preview->hwnd(), SW_SHOW);
    // Comes after the window is in the frame and shown, because the layout works from its real
    // size.
    preview->layoutScroll();
    preview->updateControls();
    SetFocus(preview->hwnd());
    return true;
}

PreviewView* PreviewView::of(Frame& frame)
{
    return dynamic_cast<PreviewView*>(frame.activeView());
}

bool PreviewView::begin()
{
    if (!client_->onPreparePrinting(info_))
        return false;
    dc_ = createPreviewDc(info_.pd.hDevMode, info_.pd.hDevNames);
    if (!dc_)
        return false;
    info_.drawRect = RECT{0, 0, GetDeviceCaps(dc_, HORZRES), GetDeviceCaps(dc_, VERTRES)};
    // When the client ends the job in this call, start deletes the preview and the destructor
    // frees the context; onEndPrinting is not called, unlike in printDocument.
    client_->onBeginPrinting(dc_, info_);
    // The client ended the job and told the user why.
    if (!info_.continuePrinting)
        return false;
    // Read only now, since the callbacks above may have set the page range.
    page_ = info_.minPage();
    return true;
}

UINT PreviewView::lastPage() const
{
    // With an unknown count the preview has just the first page. A maximum below the minimum also
    // counts as one page: 3 and 1 give 3.
    return info_.maxPage() == kUnknownPageCount ? info_.minPage()
                                                : std::max(info_.maxPage(), info_.minPage());
}

void PreviewView::makeButtons()
{
    registerStandardControls();
    int x = 4;
    const HFONT font = reinterpret_cast<HFONT>(SendMessage(GetParent(hwnd()), WM_GETFONT));
    for (const ButtonSpec& b : kButtons) {
        HWND button = CreateWindowEx(0, WC_BUTTON, b.text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x,
                                     (kBarHeight - kButtonHeight) / 2, b.width, kButtonHeight, hwnd(),
                                     reinterpret_cast<HMENU>(std::uintptr_t(b.id)), nullptr, nullptr);
        if (font)
            SendMessage(button, WM_SETFONT, reinterpret_cast<WPARAM>(font));
        // Places the buttons 4 apart: the first starts at 4, the second at 4 + 72 + 4 = 80. The
        // label follows the last one.
        x += b.width + 4;
    }
    CreateWindowEx(0, WC_STATIC, u"", WS_CHILD | WS_VISIBLE | SS_LEFT, x + 8, (kBarHeight - 16) / 2, 160, 16,
                   hwnd(), reinterpret_cast<HMENU>(std::uintptr_t(kPreviewPageLabel)), nullptr, nullptr);
}

int PreviewView::shownPages() const
{
    // Two papers need the fitting size and a page after this one; the last page stands alone even
    // in two-page mode.
    return twoPages_ && zoom_ == 0 && page_ + 1 <= lastPage() ? 2 : 1;
}

void PreviewView::updateControls()
{
    EnableWindow(GetDlgItem(hwnd(), int(ID_PREVIEW_PREV)), page_ > firstPage());
    // Compares the last page in sight with the end: showing 3 and 4 of 4 gives 3 + 2 - 1 = 4, so
    // there is no next page.
    EnableWindow(GetDlgItem(hwnd(), int(ID_PREVIEW_NEXT)), page_ + UINT(shownPages()) - 1 < lastPage());
    EnableWindow(GetDlgItem(hwnd(), int(ID_PREVIEW_NUMPAGE)), zoom_ == 0 && lastPage() > firstPage());
    EnableWindow(GetDlgItem(hwnd(), int(ID_PREVIEW_ZOOMIN)), zoom_ < kMaxZoom);
    EnableWindow(GetDlgItem(hwnd(), int(ID_PREVIEW_ZOOMOUT)), zoom_ > 0);
    SetWindowText(GetDlgItem(hwnd(), int(ID_PREVIEW_NUMPAGE)), twoPages_ ? u"1 ページ(&T)" : u"2 ページ(&T)");
    const QString label =
        shownPages() == 2 ? QStringLiteral("ページ %1 - %2 / %3").arg(page_).arg(page_ + 1).arg(lastPage())
                          : QStringLiteral("ページ %1 / %2").arg(page_).arg(lastPage());
    SetWindowText(GetDlgItem(hwnd(), kPreviewPageLabel), reinterpret_cast<LPCWSTR>(label.utf16()));
    // goToPage, setTwoPages and setZoom do not repaint themselves; they rely on this.
    InvalidateRect(hwnd(), nullptr, TRUE);
}

RECT PreviewView::pageArea() const
{
    RECT client;
    GetClientRect(hwnd(), &client);
    // In a window lower than the button bar the area becomes empty instead of upside down.
    client.top = std::min<LONG>(client.bottom, kBarHeight);
    return client;
}

double PreviewView::scale() const
{
    // The view's whole size, scroll bars or not, so that zooming in keeps its factors.
    RECT window;
    GetWindowRect(hwnd(), &window);
    const RECT area{0, 0, rectWidth(window), std::max(0, rectHeight(window) - kBarHeight)};
    // Goes by the mode, not by shownPages, so a last page standing alone keeps the size of the
    // pairs before it.
    const int n = twoPages_ && zoom_ == 0 ? 2 : 1;
    const double w = GetDeviceCaps(dc_, PHYSICALWIDTH), h = GetDeviceCaps(dc_, PHYSICALHEIGHT);
    // Gaps lie outside and between the papers: a window 1000 wide with two papers of 2000 units
    // gives (1000 - 48) / 4000 = 0.238.
    const double fitW = double(rectWidth(area) - kGap * (n + 1)) / (n * w);
    const double fitH = double(rectHeight(area) - 2 * kGap) / h;
    // The lower limit keeps the scale positive when the window is smaller than its gaps.
    return std::max(0.01, std::min(fitW, fitH)) * kZoomFactors[zoom_];
}

RECT PreviewView::paperRect(int slot) const
{
    const RECT area = pageArea();
    const double s = scale();
    const int w = int(std::lround(GetDeviceCaps(dc_, PHYSICALWIDTH) * s));
    const int h = int(std::lround(GetDeviceCaps(dc_, PHYSICALHEIGHT) * s));
    const int n = shownPages();
    const int total = n * w + (n - 1) * kGap;
    // Centred while it fits, otherwise a gap from the edge: in an area 800 wide, a paper of 400
    // starts at 200 and one of 1200 at 16, less the scroll position.
    int x = area.left + std::max(kGap, (rectWidth(area) - total) / 2) - scrollPos_.x;
    int y = area.top + std::max(kGap, (rectHeight(area) - h) / 2) - scrollPos_.y;
    x += slot * (w + kGap);
    return RECT{x, y, x + w, y + h};
}

RECT PreviewView::printableRect(int slot) const
{
    const RECT paper = paperRect(slot);
    const double s = scale();
    // The printable area begins inside the paper by the device's physical offset; the same scale
    // for offset and size keeps the margins true.
    const int x = paper.left + int(std::lround(GetDeviceCaps(dc_, PHYSICALOFFSETX) * s));
    const int y = paper.top + int(std::lround(GetDeviceCaps(dc_, PHYSICALOFFSETY) * s));
    return RECT{x, y, x + int(std::lround(GetDeviceCaps(dc_, HORZRES) * s)),
                y + int(std::lround(GetDeviceCaps(dc_, VERTRES) * s))};
}

QImage PreviewView::pagePicture(UINT page)
{
    if (page < firstPage() || page > lastPage() || !dc_)
        return {};
    if (auto it = pictures_.find(page); it != pictures_.end())
        return it->second;
    info_.currentPage = page;
    // A client may have cleared this to end the job at an earlier page, but the preview asks for
    // pages in whatever order the user turns them.
    info_.continuePrinting = true;
    // A page that cannot be started is not cached, so the next paint tries again.
    if (StartPage(dc_) <= 0)
        return {};
    client_->onPrint(dc_, info_);
    EndPage(dc_);
    // The page just drawn is the last one recorded. Clearing the record afterwards keeps finished
    // pages from piling up in the context.
    QImage picture = previewPage(dc_, previewPageCount(dc_) - 1);
    clearPreviewPages(dc_);
    // Kept at device size whatever the zoom, so onDraw can make each scaled copy from it without
    // calling the client again.
    pictures_[page] = picture;
    return picture;
}

void PreviewView::onDraw(HDC dc)
{
    if (!dc_)
        return;
    const RECT area = pageArea();
    dc->fillRect(area, GetSysColor(COLOR_APPWORKSPACE));
    RECT bar{0, 0, area.right, area.top};
    dc->fillRect(bar, GetSysColor(COLOR_BTNFACE));
    // Set once the button bar is filled: a page scrolled upwards must not be drawn over it.
    dc->intersectClipRect(area.left, area.top, area.right, area.bottom);
    for (int slot = 0; slot < shownPages(); ++slot) {
        const RECT paper = paperRect(slot);
        dc->fillRect(
            RECT{paper.left + kShadow, paper.top + kShadow, paper.right + kShadow, paper.bottom + kShadow},
            0x404040);
        dc->fillRect(paper, 0xFFFFFF);
        dc->frameRect(paper, Brush(0x000000));
        const RECT target = printableRect(slot);
        const UINT page = page_ + UINT(slot);
        const QImage picture = pagePicture(page);
        if (picture.isNull() || rectWidth(target) <= 0 || rectHeight(target) <= 0)
            continue;
        // The lookup adds an empty image for a new key, which is then filled. The page and the
        // width are enough as a key, because the height follows from the same scale; repaints at
        // the same size skip the smooth scaling.
        QImage& scaled = scaled_[{page, rectWidth(target)}];
        if (scaled.isNull())
            scaled = picture.scaled(rectWidth(target), rectHeight(target), Qt::IgnoreAspectRatio,
                                    Qt::SmoothTransformation);
        dc->drawImage(target.left, target.top, scaled);
    }
}

void PreviewView::layoutScroll()
{
    // Showing a bar resizes the view, which lays out again.
    if (inLayout_)
        return;
    inLayout_ = true;
    if (zoom_ == 0) {
        // The whole page fits: no bars, so the fit does not change with them.
        scrollPos_ = POINT{};
        ShowScrollBar(hwnd(), SB_BOTH, FALSE);
        inLayout_ = false;
        return;
    }
    // The bars come first, since they take room from the client area that is measured next.
    ShowScrollBar(hwnd(), SB_BOTH, TRUE);
    const RECT area = pageArea();
    const POINT saved = scrollPos_;
    scrollPos_ = POINT{};
    const RECT paper = paperRect(0);
    scrollPos_ = saved;
    const int contentW = rectWidth(paper) + 2 * kGap, contentH = rectHeight(paper) + 2 * kGap;
    auto setBar = [&](int bar, int content, int pageSize, LONG& pos) {
        // A position left over from a larger window is pulled back. For a paper 1200 wide the
        // content is 1200 + 32 = 1232; in an area of 800 the position ends at 432.
        pos = std::clamp<LONG>(pos, 0, std::max(0, content - pageSize));
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        si.nMin = 0;
        // The range includes both ends, hence one less than the size.
        si.nMax = content - 1;
        si.nPage = UINT(std::max(1, pageSize));
        si.nPos = int(pos);
        SetScrollInfo(hwnd(), bar, &si, TRUE);
    };
    setBar(SB_HORZ, contentW, rectWidth(area), scrollPos_.x);
    setBar(SB_VERT, contentH, rectHeight(area), scrollPos_.y);
    inLayout_ = false;
}

void PreviewView::scroll(int bar, WORD request, int trackPos)
{
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    GetScrollInfo(hwnd(), bar, &si);
    // A reference, so the new position is written to the member that paperRect reads.
    LONG& pos = bar == SB_HORZ ? scrollPos_.x : scrollPos_.y;
    LONG next = pos;
    switch (request) {
    case SB_LINEUP:
        next -= kLineStep;
        break;
    case SB_LINEDOWN:
        next += kLineStep;
        break;
    case SB_PAGEUP:
        next -= LONG(si.nPage);
        break;
    case SB_PAGEDOWN:
        next += LONG(si.nPage);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        next = trackPos;
        break;
    case SB_TOP:
        next = 0;
        break;
    case SB_BOTTOM:
        // Beyond the real end on purpose; the limit below brings it back.
        next = si.nMax;
        break;
    // Other requests, such as the end of a scroll, move nothing.
    default:
        return;
    }
    // The same limit as in layoutScroll: with nMax 1231 and a page of 800, 1231 - 800 + 1 = 432.
    next = std::clamp<LONG>(next, 0, std::max<LONG>(0, si.nMax - LONG(si.nPage) + 1));
    if (next == pos)
        return;
    pos = next;
    SetScrollPos(hwnd(), bar, int(pos), TRUE);
    InvalidateRect(hwnd(), nullptr, TRUE);
}

void PreviewView::goToPage(UINT page)
{
    const UINT last = lastPage();
    // Callers may ask for a page past the end. Going back they must not subtract below zero first,
    // because the number is unsigned and would wrap to the last page.
    page = std::clamp(page, firstPage(), last);
    if (page == page_)
        return;
    page_ = page;
    scrollPos_ = POINT{};
    layoutScroll();
    updateControls();
}

// Page 5 of 5 becomes 4, shown as 4 and 5; without that step the switch would still show a single
// page.
void PreviewView::setTwoPages(bool two)
{
    twoPages_ = two;
    // On the last page, two pages are the last two.
    if (two && page_ == lastPage() && page_ > firstPage())
        --page_;
    layoutScroll();
    updateControls();
}

void PreviewView::setZoom(int zoom)
{
    zoom_ = std::clamp(zoom, 0, kMaxZoom);
    // The old position is in pixels of the old scale. The two-page mode is left alone, so it is
    // back when the zoom returns to 0.
    scrollPos_ = POINT{};
    layoutScroll();
    updateControls();
}

void PreviewView::print()
{
    Frame* frame = this->frame();
    // Taken before close, which puts the source view back into the frame. The command is posted,
    // so it runs after the message being handled, with the view that prints in place again.
    const UINT command = printCommand_;
    close();
    if (frame && command)
        PostMessage(frame->hwnd(), WM_COMMAND, command, 0);
}

void PreviewView::close()
{
    // The window lives on until the posted message arrives, so a second call can come in; it must
    // not end the job twice.
    if (ended_)
        return;
    ended_ = true;
    // Both callbacks run while the context still exists and before the source view is shown again.
    client_->onEndPrinting(dc_, info_);
    client_->onEndPrintPreview(dc_, info_);
    Frame* frame = this->frame();
    ShowWindow(hwnd(), SW_HIDE);
    if (frame) {
        frame->setView(source_);
        ShowWindow(source_->hwnd(), SW_SHOW);
        SetFocus(source_->hwnd());
    }
    // Close may be running inside a click of one of the window's own buttons, so the window is
    // only hidden for now.
    PostMessage(hwnd(), kDestroyLater, 0, 0);
}

bool PreviewView::routeCommand(UINT id, CmdUI* ui)
{
    switch (id) {
    case ID_PREVIEW_PRINT:
    case ID_PREVIEW_CLOSE:
    case ID_PREVIEW_NEXT:
    case ID_PREVIEW_PREV:
    case ID_PREVIEW_NUMPAGE:
    case ID_PREVIEW_ZOOMIN:
    case ID_PREVIEW_ZOOMOUT:
        if (ui) {
            // The button's state is the single source: updateControls sets it, and menu items with
            // the same command follow.
            ui->enable(IsWindowEnabled(GetDlgItem(hwnd(), int(id))) != 0);
            return true;
        }
        // Takes the same way as a click. With lParam 0 no button is named, so the focus stays
        // where it is.
        SendMessage(hwnd(), WM_COMMAND, id, 0);
        return true;
    default:
        // The window's other commands act on what the preview hides: they wait until it closes.
        if (ui)
            ui->enable(false);
        return true;
    }
}

bool PreviewView::altKey(UINT vk)
{
    if (ended_)
        return false;
    const QChar key = QChar(char16_t(vk)).toUpper();
    for (const ButtonSpec& spec : kButtons) {
        const QString text = QString::fromUtf16(spec.text);
        const qsizetype amp = text.indexOf(u'&');
        // Compares the letter after the first mark in the button's text, so "(&P)" answers to P
        // whatever the key's case.
        if (amp < 0 || amp + 1 >= text.size() || text[amp + 1].toUpper() != key)
            continue;
        HWND button = GetDlgItem(hwnd(), int(spec.id));
        // A click through the button sends the usual WM_COMMAND, so each action has one place
        // where it is carried out.
        if (button && IsWindowEnabled(button))
            SendMessage(button, BM_CLICK);
        // The preview's letter, not the menus', even while its button is off.
        return true;
    }
    return false;
}

bool PreviewView::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (msg) {
    case WM_MOUSEWHEEL:
        // A zoomed page scrolls under the wheel, three steps a notch.
        if (zoom_ > 0) {
            // The high word is signed, so turning down gives a negative count. A delta of 240 is 2
            // notches, 6 steps of 32, or 192 pixels.
            const int notches = short(HIWORD(wParam)) / WHEEL_DELTA;
            for (int i = 0; i < 3 * std::abs(notches); ++i)
                scroll(SB_VERT, notches > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
        }
        result = 0;
        return true;
    case WM_COMMAND:
        // Between close and the destruction the window still gets messages; its commands are then
        // swallowed.
        if (ended_)
            return true;
        // The keys (Page Up, Page Down, Esc) stay with the pages after a button was clicked.
        if (lParam && GetFocus() == reinterpret_cast<HWND>(lParam))
            SetFocus(hwnd());
        switch (LOWORD(wParam)) {
        case ID_PREVIEW_PRINT:
            print();
            return true;
        case ID_PREVIEW_CLOSE:
            close();
            return true;
        case ID_PREVIEW_NEXT:
            goToPage(page_ + UINT(shownPages()));
            return true;
        case ID_PREVIEW_PREV:
            // The test comes before the subtraction because pages are unsigned: from page 1 with
            // two shown, 1 - 2 would wrap to a huge number.
            goToPage(page_ > UINT(shownPages()) ? page_ - UINT(shownPages()) : firstPage());
            return true;
        case ID_PREVIEW_NUMPAGE:
            setTwoPages(!twoPages_);
            return true;
        case ID_PREVIEW_ZOOMIN:
            setZoom(zoom_ + 1);
            return true;
        case ID_PREVIEW_ZOOMOUT:
            setZoom(zoom_ - 1);
            return true;
        default:
            return false;
        }
    case WM_SIZE:
        layoutScroll();
        // Reported as not handled, so the usual treatment of a size change still follows.
        return false;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        SCROLLINFO si;
        // The position is asked from the bar because the message itself has only 16 bits for it.
        si.fMask = SIF_TRACKPOS;
        const int bar = msg == WM_HSCROLL ? SB_HORZ : SB_VERT;
        GetScrollInfo(hwnd(), bar, &si);
        scroll(bar, LOWORD(wParam), si.nTrackPos);
        result = 0;
        return true;
    }
    case WM_KEYDOWN:
        switch (wParam) {
        // At the fitting size the page keys turn pages; zoomed in, they scroll within the page.
        case VK_NEXT:
            if (zoom_ == 0)
                goToPage(page_ + UINT(shownPages()));
            else
                scroll(SB_VERT, SB_PAGEDOWN, 0);
            return true;
        case VK_PRIOR:
            if (zoom_ == 0)
                goToPage(page_ > UINT(shownPages()) ? page_ - UINT(shownPages()) : firstPage());
            else
                scroll(SB_VERT, SB_PAGEUP, 0);
            return true;
        case VK_ESCAPE:
            close();
            return true;
        default:
            return false;
        }
    case kDestroyLater:
        // Sent by close, this arrives after the click or key that closed the preview is done. No
        // member is used once the window is destroyed.
        DestroyWindow(hwnd());
        return true;
    default:
        return false;
    }
}

} // namespace plat

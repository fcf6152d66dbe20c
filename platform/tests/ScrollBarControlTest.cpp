#include "TestWindows.h"
#include "platform/controls/Button.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/ScrollBar.h"
#include "platform/windows/Timer.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <climits>

// A namespace of its own: the test files of an area compile together as one unit.
namespace scrollbarcontroltest {

using namespace plat;
using uitest::ParentSpy;

namespace {

// One WM_VSCROLL / WM_HSCROLL as the parent heard it.
struct Request
{
    UINT msg;
    WORD code;
    int pos; // high word of wParam, for the thumb codes
    bool operator==(const Request& o) const { return msg == o.msg && code == o.code && pos == o.pos; }
};
std::ostream& operator<<(std::ostream& os, const Request& r)
{
    return os << (r.msg == WM_VSCROLL ? "V" : "H") << r.code << "@" << r.pos;
}
Request v(WORD code, int pos = 0)
{
    return {WM_VSCROLL, code, pos};
}
Request h(WORD code, int pos = 0)
{
    return {WM_HSCROLL, code, pos};
}

class ScrollBarControlTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        registerStandardControls();
        SetFocus(nullptr);
        ReleaseCapture();
        testClock();
        spy.other = [this](UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
            if (msg != WM_VSCROLL && msg != WM_HSCROLL)
                return false;
            requests.push_back({msg, LOWORD(wParam), short(HIWORD(wParam))});
            senders.push_back(reinterpret_cast<HWND>(lParam));
            if (LOWORD(wParam) == destroyOn) {
                DestroyWindow(reinterpret_cast<HWND>(lParam));
                result = 0;
                return true;
            }
            if (follow) {
                // Scrolls as a window would: by one, by a page, to the thumb.
                HWND bar = reinterpret_cast<HWND>(lParam);
                SCROLLINFO si;
                si.fMask = SIF_ALL;
                GetScrollInfo(bar, SB_CTL, &si);
                int pos = si.nPos;
                switch (LOWORD(wParam)) {
                case SB_LINEUP:
                    pos -= 1;
                    break;
                case SB_LINEDOWN:
                    pos += 1;
                    break;
                case SB_PAGEUP:
                    pos -= int(si.nPage);
                    break;
                case SB_PAGEDOWN:
                    pos += int(si.nPage);
                    break;
                case SB_THUMBPOSITION:
                    pos = si.nTrackPos;
                    break;
                default:
                    break;
                }
                SetScrollPos(bar, SB_CTL, pos, TRUE);
            }
            result = 0;
            return true;
        };
    }

    // A vertical bar 16 x 200 at (10, 10): arrows 16 high, track 16..184; range 0..100 with a
    // page of 10 gives a thumb of 168 * 10 / 101 = 16 pixels, at 16 + 152 * pos / 91.
    HWND make(DWORD style, int w = 16, int h = 200)
    {
        HWND bar = CreateWindowEx(0, WC_SCROLLBAR, nullptr, WS_CHILD | WS_VISIBLE | style, 10, 10, w, h, spy,
                                  idAsMenu(7), nullptr, nullptr);
        SCROLLINFO si;
        si.fMask = SIF_ALL;
        si.nMin = 0;
        si.nMax = 100;
        si.nPage = 10;
        si.nPos = 50;
        SetScrollInfo(bar, SB_CTL, &si, TRUE);
        return bar;
    }

    ParentSpy spy;
    std::vector<Request> requests;
    std::vector<HWND> senders;
    bool follow = false;
    WORD destroyOn = 0xFFFF; // the request on which the parent destroys the bar
};

int blackPixels(const QImage& img, QRect area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == 0;
    return n;
}

} // namespace

TEST_F(ScrollBarControlTest, MessagesKeepPositionAndPageInsideTheRange)
{
    HWND bar = CreateWindowEx(0, WC_SCROLLBAR, nullptr, WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 16, 100, spy,
                              idAsMenu(7), nullptr, nullptr);
    int lo = -1, hi = -1;
    SendMessage(bar, SBM_GETRANGE, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
    EXPECT_EQ(lo, 0); // a control starts empty
    EXPECT_EQ(hi, 0);
    struct Case
    {
        UINT msg;
        WPARAM w;
        LPARAM l;
        LRESULT result;
        int pos;
    };
    const Case cases[] = {
        {SBM_SETPOS, 5, TRUE, 0, 0}, // nothing to scroll yet
        {SBM_SETRANGE, 10, 60, 0, 10},
        {SBM_SETPOS, 70, TRUE, 10, 60},
        {SBM_SETPOS, WPARAM(-3), FALSE, 60, 10},
        {SBM_SETRANGEREDRAW, 20, 5, 10, 20}, // max below min is raised to it
        {SBM_SETRANGE, 0, 100, 20, 20},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SendMessage(bar, c.msg, c.w, c.l), c.result) << c.msg << " " << c.w;
        EXPECT_EQ(SendMessage(bar, SBM_GETPOS), c.pos) << c.msg << " " << c.w;
    }
    // A page cuts the last position: 100 - (30 - 1).
    SCROLLINFO si;
    si.fMask = SIF_PAGE | SIF_POS;
    si.nPage = 30;
    si.nPos = 95;
    EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &si, TRUE), 71);
    SCROLLINFO out;
    out.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &out));
    EXPECT_EQ(out.nMin, 0);
    EXPECT_EQ(out.nMax, 100);
    EXPECT_EQ(out.nPage, 30u);
    EXPECT_EQ(out.nPos, 71);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 71);
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 3, TRUE), 71);
    EXPECT_TRUE(SetScrollRange(bar, SB_CTL, 0, 10, TRUE));
    EXPECT_TRUE(GetScrollRange(bar, SB_CTL, &lo, &hi));
    EXPECT_EQ(hi, 10);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0); // 3 is past 10 - 29
    EXPECT_TRUE(IsWindowVisible(bar));       // a control never hides itself
    EXPECT_TRUE(requests.empty());
}

// Ranges at the ends of int: the page is kept or cut to the range, the last position is
// max - (page - 1), and the thumb is drawn and dragged over the whole range.
TEST_F(ScrollBarControlTest, RangesAtTheEndsOfIntScrollTheirWholeLength)
{
    struct Case
    {
        int min, max;
        UINT page;
        UINT pageAfter;
        int last;     // the highest position
        bool scrolls; // the bar takes input
    };
    const Case cases[] = {
        {INT_MIN, INT_MAX, 0x40000000u, 0x40000000u, INT_MAX - 0x3FFFFFFF, true},
        {INT_MIN, INT_MAX, 0, 0, INT_MAX, true},
        {0, INT_MAX, 10, 10, INT_MAX - 9, true},
        {INT_MIN, 0, 1, 1, 0, true},
        {-5, INT_MAX, 0xFFFFFFFFu, 0x80000005u, -5, false}, // a page past the range
    };
    for (const Case& c : cases) {
        const int at = int(&c - cases);
        HWND bar = CreateWindowEx(0, WC_SCROLLBAR, nullptr, WS_CHILD | WS_VISIBLE | SBS_VERT, 10, 10, 16, 200,
                                  spy, idAsMenu(7), nullptr, nullptr);
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = c.min;
        si.nMax = c.max;
        si.nPage = c.page;
        si.nPos = INT_MAX;
        EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &si, TRUE), c.last) << at;
        SCROLLINFO out;
        out.fMask = SIF_ALL;
        GetScrollInfo(bar, SB_CTL, &out);
        EXPECT_EQ(out.nPage, c.pageAfter) << at;
        SetScrollPos(bar, SB_CTL, INT_MIN, TRUE);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), c.min) << at;
        UpdateWindow(bar);
        // At the first position the thumb starts at the top of the track (y 16).
        requests.clear();
        uitest::mouseDown(bar, 8, 18);
        uitest::mouseMove(bar, 8, 400);
        si.fMask = SIF_TRACKPOS;
        GetScrollInfo(bar, SB_CTL, &si);
        EXPECT_EQ(si.nTrackPos, c.scrolls ? c.last : 0) << at;
        uitest::mouseMove(bar, 8, -50);
        GetScrollInfo(bar, SB_CTL, &si);
        EXPECT_EQ(si.nTrackPos, c.scrolls ? c.min : 0) << at;
        uitest::mouseUp(bar, 8, -50);
        EXPECT_EQ(requests.empty(), !c.scrolls) << at;
        DestroyWindow(bar);
    }
}

// A window that destroys itself when a bar appearing or going resizes its client area: the
// position set is still answered, and nothing of the window is read afterwards.
TEST(FrameScrollBarTest, AWindowDestroyedByTheResizeOfItsBarAnswersThePosition)
{
    struct Case
    {
        int maxBefore; // the range the bar has before: 0 hides it
        int max, pos;
        int result;
    };
    const Case cases[] = {
        {0, 50, 20, 20}, // the bar appears
        {50, 5, 3, 0},   // the bar goes: everything fits the page
    };
    for (const Case& c : cases) {
        HWND w = testwin::makeTopLevel(100, 100, WS_POPUP | WS_VISIBLE);
        SCROLLINFO si;
        si.fMask = SIF_ALL;
        si.nMax = c.maxBefore;
        si.nPage = 10;
        SetScrollInfo(w, SB_VERT, &si, TRUE);
        testwin::log().handler = [w](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT&) {
            if (hwnd == w && msg == WM_SIZE)
                DestroyWindow(w);
            return false;
        };
        si.nMax = c.max;
        si.nPos = c.pos;
        EXPECT_EQ(SetScrollInfo(w, SB_VERT, &si, TRUE), c.result) << c.max;
        testwin::log().handler = nullptr;
        EXPECT_FALSE(IsWindow(w));
    }
}

TEST(FrameScrollBarTest, RangesAtTheEndsOfIntShowTheBarWhileThePageIsSmaller)
{
    struct Case
    {
        int min, max;
        UINT page;
        bool shown;
    };
    const Case cases[] = {
        {INT_MIN, INT_MAX, 10, true},
        {INT_MIN, INT_MAX, 0xFFFFFFFFu, true}, // one position is left to scroll
        {INT_MIN, -1, 0x80000000u, false},
        {0, INT_MAX, 0x7FFFFFFFu, true},
    };
    for (const Case& c : cases) {
        testwin::Owned w(testwin::makeTopLevel(100, 100, WS_POPUP | WS_VISIBLE));
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE;
        si.nMin = c.min;
        si.nMax = c.max;
        si.nPage = c.page;
        SetScrollInfo(w, SB_VERT, &si, TRUE);
        EXPECT_EQ(bool(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL), c.shown) << int(&c - cases);
    }
}

TEST_F(ScrollBarControlTest, ClicksOnThePartsRequestScrollingFromTheParent)
{
    struct Case
    {
        DWORD style;
        int x, y;
        std::vector<Request> expected;
    };
    const Case cases[] = {
        {SBS_VERT, 8, 8, {v(SB_LINEUP), v(SB_ENDSCROLL)}},
        {SBS_VERT, 8, 192, {v(SB_LINEDOWN), v(SB_ENDSCROLL)}},
        {SBS_VERT, 8, 30, {v(SB_PAGEUP), v(SB_ENDSCROLL)}}, // thumb at 99..115
        {SBS_VERT, 8, 170, {v(SB_PAGEDOWN), v(SB_ENDSCROLL)}},
        {SBS_VERT, 8, 107, {v(SB_THUMBPOSITION, 50), v(SB_ENDSCROLL)}},
        {SBS_HORZ, 8, 8, {h(SB_LINELEFT), h(SB_ENDSCROLL)}},
        {SBS_HORZ, 192, 8, {h(SB_LINERIGHT), h(SB_ENDSCROLL)}},
        {SBS_HORZ, 170, 8, {h(SB_PAGERIGHT), h(SB_ENDSCROLL)}},
    };
    for (const Case& c : cases) {
        HWND bar = c.style == SBS_VERT ? make(c.style) : make(c.style, 200, 16);
        requests.clear();
        senders.clear();
        uitest::click(bar, c.x, c.y);
        EXPECT_EQ(requests, c.expected) << c.style << " " << c.x << "," << c.y;
        for (HWND s : senders)
            EXPECT_EQ(s, bar);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50); // the bar waits for the parent to move it
        EXPECT_EQ(GetCapture(), nullptr);
        DestroyWindow(bar);
    }
}

// A parent that destroys the bar on a request hears nothing more from it.
TEST_F(ScrollBarControlTest, ABarDestroyedOnARequestSendsNoMore)
{
    struct Case
    {
        WORD destroyOn;
        int downY, upY; // a press and a release at x 8; the thumb spans 99..115
        std::vector<Request> expected;
    };
    const Case cases[] = {
        {SB_THUMBPOSITION, 107, 145, {v(SB_THUMBTRACK, 72), v(SB_THUMBPOSITION, 72)}},
        {SB_THUMBTRACK, 107, 145, {v(SB_THUMBTRACK, 72)}},
        {SB_LINEDOWN, 192, 192, {v(SB_LINEDOWN)}},
    };
    for (const Case& c : cases) {
        HWND bar = make(SBS_VERT);
        requests.clear();
        destroyOn = c.destroyOn;
        uitest::mouseDown(bar, 8, c.downY);
        if (IsWindow(bar))
            uitest::mouseUp(bar, 8, c.upY);
        testClock().advance(500);
        EXPECT_FALSE(IsWindow(bar));
        EXPECT_EQ(requests, c.expected) << c.destroyOn;
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

TEST_F(ScrollBarControlTest, HeldArrowRepeatsOnTheClockWhileThePointerStaysOnIt)
{
    HWND bar = make(SBS_VERT);
    uitest::mouseDown(bar, 8, 192);
    EXPECT_EQ(requests.size(), 1u);
    testClock().advance(199);
    EXPECT_EQ(requests.size(), 1u);
    testClock().advance(1);
    EXPECT_EQ(requests.size(), 2u);
    testClock().advance(100);
    EXPECT_EQ(requests.size(), 4u);
    uitest::mouseMove(bar, 8, 100); // off the arrow: no repeats
    testClock().advance(200);
    EXPECT_EQ(requests.size(), 4u);
    uitest::mouseMove(bar, 8, 190);
    testClock().advance(50);
    EXPECT_EQ(requests.size(), 5u);
    uitest::mouseUp(bar, 8, 190);
    testClock().advance(500);
    EXPECT_EQ(requests, (std::vector<Request>{v(SB_LINEDOWN), v(SB_LINEDOWN), v(SB_LINEDOWN), v(SB_LINEDOWN),
                                              v(SB_LINEDOWN), v(SB_ENDSCROLL)}));
}

TEST_F(ScrollBarControlTest, HeldPageAreaStopsWhenTheThumbReachesThePointer)
{
    follow = true;
    HWND bar = make(SBS_VERT);
    // Thumb tops: pos 50 -> 99, 60 -> 116, 70 -> 132, 80 -> 149; the pointer at 150 is under
    // the thumb once it has moved to 80.
    uitest::mouseDown(bar, 8, 150);
    testClock().advance(1000);
    uitest::mouseUp(bar, 8, 150);
    EXPECT_EQ(requests,
              (std::vector<Request>{v(SB_PAGEDOWN), v(SB_PAGEDOWN), v(SB_PAGEDOWN), v(SB_ENDSCROLL)}));
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 80);
}

TEST_F(ScrollBarControlTest, ThumbDragTracksThenSetsThePosition)
{
    follow = true;
    HWND bar = make(SBS_VERT);
    uitest::mouseDown(bar, 8, 107); // 8 below the thumb's top
    EXPECT_TRUE(requests.empty());
    struct Step
    {
        int y;
        int track; // 91 * (y - 8 - 16) / 152, rounded, cut to 0..91
    };
    const Step steps[] = {{145, 72}, {300, 91}, {10, 0}, {107, 50}};
    for (const Step& s : steps) {
        requests.clear();
        uitest::mouseMove(bar, 8, s.y);
        EXPECT_EQ(requests, (std::vector<Request>{v(SB_THUMBTRACK, s.track)})) << s.y;
        SCROLLINFO si;
        si.fMask = SIF_TRACKPOS | SIF_POS;
        GetScrollInfo(bar, SB_CTL, &si);
        EXPECT_EQ(si.nTrackPos, s.track);
        EXPECT_EQ(si.nPos, 50);
    }
    uitest::mouseMove(bar, 8, 145);
    UpdateWindow(bar);
    // The thumb is drawn where it is dragged: 16 + 152 * 72 / 91 = 136.
    EXPECT_EQ(surfacePixel(bar, 8, 144), GetSysColor(COLOR_3DFACE));
    requests.clear();
    uitest::mouseUp(bar, 8, 145);
    EXPECT_EQ(requests, (std::vector<Request>{v(SB_THUMBPOSITION, 72), v(SB_ENDSCROLL)}));
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 72);
}

TEST_F(ScrollBarControlTest, KeysOfAFocusedBar)
{
    HWND bar = make(SBS_VERT | WS_TABSTOP);
    uitest::click(bar, 8, 107);
    EXPECT_EQ(GetFocus(), bar);
    EXPECT_EQ(SendMessage(bar, WM_GETDLGCODE), DLGC_WANTARROWS);
    const std::pair<UINT, WORD> keys[] = {
        {VK_UP, SB_LINEUP},    {VK_LEFT, SB_LINEUP},   {VK_DOWN, SB_LINEDOWN}, {VK_RIGHT, SB_LINEDOWN},
        {VK_PRIOR, SB_PAGEUP}, {VK_NEXT, SB_PAGEDOWN}, {VK_HOME, SB_TOP},      {VK_END, SB_BOTTOM}};
    for (const auto& [vk, code] : keys) {
        requests.clear();
        uitest::pressKey(vk);
        EXPECT_EQ(requests, (std::vector<Request>{v(code), v(SB_ENDSCROLL)})) << vk;
    }
}

TEST_F(ScrollBarControlTest, DisabledArrowsAndDisabledBarsTakeNoInputAndDrawGrey)
{
    HWND bar = make(SBS_VERT);
    const QRect up(0, 0, 16, 16), down(0, 184, 16, 16);
    UpdateWindow(bar);
    QImage img = windowSurface(bar);
    EXPECT_GT(blackPixels(img, up), 0); // the arrow glyph
    EXPECT_GT(blackPixels(img, down), 0);

    EXPECT_TRUE(EnableScrollBar(bar, SB_CTL, ESB_DISABLE_UP));
    EXPECT_FALSE(EnableScrollBar(bar, SB_CTL, ESB_DISABLE_UP));
    uitest::click(bar, 8, 8);
    EXPECT_TRUE(requests.empty());
    uitest::click(bar, 8, 192);
    EXPECT_EQ(requests, (std::vector<Request>{v(SB_LINEDOWN), v(SB_ENDSCROLL)}));
    UpdateWindow(bar);
    img = windowSurface(bar);
    EXPECT_EQ(blackPixels(img, up), 0);
    EXPECT_GT(blackPixels(img, down), 0);
    EXPECT_EQ(surfacePixel(bar, 8, 107), GetSysColor(COLOR_3DFACE)); // thumb still there

    // Both arrows off: no thumb and no page areas either.
    EnableScrollBar(bar, SB_CTL, ESB_DISABLE_BOTH);
    requests.clear();
    uitest::click(bar, 8, 107);
    uitest::click(bar, 8, 150);
    EXPECT_TRUE(requests.empty());
    UpdateWindow(bar);
    EXPECT_NE(surfacePixel(bar, 8, 107) == GetSysColor(COLOR_3DFACE),
              surfacePixel(bar, 9, 107) == GetSysColor(COLOR_3DFACE)); // the dithered track
    EXPECT_EQ(blackPixels(windowSurface(bar), down), 0);

    EnableScrollBar(bar, SB_CTL, ESB_ENABLE_BOTH);
    EnableWindow(bar, FALSE);
    UpdateWindow(bar);
    EXPECT_EQ(blackPixels(windowSurface(bar), up), 0);
    EnableWindow(bar, TRUE);
    UpdateWindow(bar);
    EXPECT_GT(blackPixels(windowSurface(bar), up), 0);
}

TEST_F(ScrollBarControlTest, HeldPartsAreDrawnPressed)
{
    HWND bar = make(SBS_VERT);
    uitest::mouseDown(bar, 8, 170);
    UpdateWindow(bar);
    EXPECT_EQ(surfacePixel(bar, 8, 170), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_NE(surfacePixel(bar, 8, 50), GetSysColor(COLOR_3DDKSHADOW)); // the other page area
    uitest::mouseUp(bar, 8, 170);
    UpdateWindow(bar);
    EXPECT_NE(surfacePixel(bar, 8, 170), GetSysColor(COLOR_3DDKSHADOW));
}

TEST(FrameScrollBarTest, PressOnAFrameBarScrollsTheWindowWithoutClientMouseMessages)
{
    testClock();
    SetFocus(nullptr);
    ReleaseCapture();
    testwin::log().clear();
    testwin::log().handler = nullptr;
    testwin::Owned w(testwin::makeTopLevel(100, 100, WS_POPUP | WS_VISIBLE));
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    si.nMax = 50;
    si.nPage = 10;
    SetScrollInfo(w, SB_VERT, &si, TRUE);
    RECT client;
    GetClientRect(w, &client);
    const int x = client.right + 8; // on the bar, right of the client area
    testwin::log().clear();
    uitest::mouseDown(w, x, client.bottom - 8);
    testClock().advance(220); // the first repeat comes after 200 ms
    uitest::mouseUp(w, x, client.bottom - 8);
    const std::vector<UINT> only{WM_VSCROLL, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE};
    EXPECT_EQ(testwin::log().messages(w, only), (std::vector<UINT>{WM_VSCROLL, WM_VSCROLL, WM_VSCROLL}));
    std::vector<WORD> codes;
    for (const testwin::Entry& e : testwin::log().entries)
        if (e.hwnd == w.hwnd && e.msg == WM_VSCROLL) {
            codes.push_back(LOWORD(e.wParam));
            EXPECT_EQ(e.lParam, 0);
        }
    EXPECT_EQ(codes, (std::vector<WORD>{SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL}));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST(FrameScrollBarTest, AWindowThatHandsOnAPressGetsTheCaptureBackAtTheEnd)
{
    // An owner that holds the capture passes a press on a popup's bar on to the popup, and
    // takes the capture back when the popup hears the end of the scroll.
    testClock();
    SetFocus(nullptr);
    ReleaseCapture();
    testwin::log().clear();
    testwin::Owned owner(testwin::makeTopLevel(100, 100));
    testwin::Owned popup(testwin::makeTopLevel(80, 60, WS_POPUP | WS_VISIBLE | WS_VSCROLL));
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    si.nMax = 20;
    si.nPage = 5;
    SetScrollInfo(popup, SB_VERT, &si, TRUE);
    std::vector<WORD> codes;
    testwin::log().handler = [&](HWND hwnd, UINT msg, WPARAM wParam, LPARAM, LRESULT& result) {
        if (hwnd != popup.hwnd || msg != WM_VSCROLL)
            return false;
        codes.push_back(LOWORD(wParam));
        if (LOWORD(wParam) == SB_ENDSCROLL)
            SetCapture(owner);
        result = 0;
        return true;
    };
    SetCapture(owner);
    RECT client;
    GetClientRect(popup, &client);
    POINT p{client.right + 8, client.bottom - 8};
    ClientToScreen(popup, &p);
    SendMessage(popup, WM_NCLBUTTONDOWN, WPARAM(HTVSCROLL), MAKELPARAM(WORD(p.x), WORD(p.y)));
    EXPECT_NE(GetCapture(), owner.hwnd);
    uitest::mouseUp(popup, client.right + 8, client.bottom - 8);
    EXPECT_EQ(codes, (std::vector<WORD>{SB_LINEDOWN, SB_ENDSCROLL}));
    EXPECT_EQ(GetCapture(), owner.hwnd);
    testwin::log().handler = nullptr;
    ReleaseCapture();
}

TEST(ScrollRequest, EachCodeAsksForItsPosition)
{
    struct Case
    {
        const char* what;
        WORD code;
        std::optional<int> to;
    };
    // From position 10, a line of 2, a page of 7, the thumb at 4 and the end at 50.
    const Case cases[] = {
        {"a line up", SB_LINEUP, 8},
        {"a line down", SB_LINEDOWN, 12},
        {"a page up", SB_PAGEUP, 3},
        {"a page down", SB_PAGEDOWN, 17},
        {"the thumb dragged", SB_THUMBTRACK, 4},
        {"the thumb dropped", SB_THUMBPOSITION, 4},
        {"the start", SB_TOP, 0},
        {"the end", SB_BOTTOM, 50},
        {"the end of scrolling", SB_ENDSCROLL, std::nullopt},
        {"an unknown code", WORD(9), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scrollRequest(c.code, 10, 2, 7, 4, 50), c.to) << c.what;
    // Below the start: cut by the caller, not here.
    EXPECT_EQ(scrollRequest(SB_PAGEUP, 0, 1, 5, 0, 9), -5);
}

} // namespace scrollbarcontroltest

/*
 * Checks the control-drawing layer in both of its modes. Without an open theme handle, a themed
 * call and the plain edge or frame-control call paint two equal canvases, and the images are
 * compared. With a handle, fake entries in the function table that themeApi() returns log the part
 * and state they were asked for. The functions that turn DFCS flags into a part and state are also
 * tested by themselves. The table and the logs are global, so the fixture resets them before each
 * test, and the table again afterwards.
 */
#include "core/controls/ThemeApi.h"
#include "platform/graphics/Edges.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace themeapitest {

using namespace plat;

namespace {

// A bitmap with a device context drawing into it, filled with RGB(1, 2, 3) so that an untouched
// pixel can be told from a drawn one. The bitmap is declared before the context and so is
// destroyed after it, which keeps it alive while it is selected.
struct Canvas
{
    Bitmap bmp;
    Dc dc;
    Canvas(int w, int h) : bmp(w, h)
    {
        dc.selectBitmap(bmp);
        dc.fillRect(RECT{0, 0, w, h}, RGB(1, 2, 3));
    }
    COLORREF px(int x, int y) const { return bmp.pixel(x, y); }
};

// What a fake visual-styles library was asked to draw.
struct Drawn
{
    int part;
    int state;
};
// The fakes capture nothing, so what they record has to live in globals; SetUp clears them.
std::vector<Drawn> g_drawn;
// Not a real object: the address just has to be non-null, and the fakes ignore the handle they are
// given.
ThemeData* const kFakeTheme = reinterpret_cast<ThemeData*>(0x5000);
int g_closed = 0;

// Binds four entries and leaves the others as they were. DrawThemeEdge is one of those left out,
// and the last part of the handle test relies on that to see the edge fall back to classic
// drawing.
void bindFakes()
{
    themeApi().OpenThemeData = [](HWND, LPCWSTR) { return kFakeTheme; };
    themeApi().CloseThemeData = [](HTHEME) -> HRESULT {
        ++g_closed;
        return 0;
    };
    themeApi().DrawThemeBackground = [](HTHEME, HDC, int part, int state, const RECT*,
                                        const RECT*) -> HRESULT {
        g_drawn.push_back({part, state});
        return 0;
    };
    // Moves the index into the third byte, so the result tells which index arrived: 5 gives
    // 0x050000.
    themeApi().GetThemeSysColor = [](HTHEME, int index) -> COLORREF { return COLORREF(0x010000 * index); };
}

class ThemeApiTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Loading also unbinds, so a test starts with an empty table whatever ran before it.
        LoadThemeApi();
        g_drawn.clear();
        g_closed = 0;
    }
    // The table outlives the test, and fakes left in it would reach controls tested later in the
    // same process.
    void TearDown() override { LoadThemeApi(); }
};

// IsThemeActive is not among the fakes, so its check shows that loading itself does not bind it.
// With no open function the handle stays null, and the colour lookup falls back to the system
// colour of the same index.
TEST_F(ThemeApiTest, WithoutTheLibraryNothingIsBoundAndNoHandleOpens)
{
    bindFakes();
    LoadThemeApi(); // unbinds what was bound
    EXPECT_EQ(themeApi().OpenThemeData, nullptr);
    EXPECT_EQ(themeApi().DrawThemeBackground, nullptr);
    EXPECT_EQ(themeApi().IsThemeActive, nullptr);
    ThemeHandle handle;
    EXPECT_FALSE(OpenControlTheme(handle, nullptr, u"COMBOBOX"));
    EXPECT_EQ(handle.theme, nullptr);
    for (int index : {COLOR_WINDOW, COLOR_BTNFACE, COLOR_INFOBK})
        EXPECT_EQ(GetThemedSysColor(handle, index), GetSysColor(index)) << index;
}

// The rectangle {1, 1, 19, 11} excludes its right and bottom, so its last pixel is (18, 10). The
// sunken edge is two pixels thick: the outer ring starts at (1, 1) in the shadow colour, the inner
// one at (2, 2) in the dark shadow colour. Pixel (0, 0) lies outside and keeps the fill.
TEST_F(ThemeApiTest, ClassicEdgeIsTheSunkenEdge)
{
    Canvas themed(20, 12), classic(20, 12);
    DrawThemedEdge(ThemeHandle{}, &themed.dc, RECT{1, 1, 19, 11});
    RECT r{1, 1, 19, 11};
    DrawEdge(&classic.dc, &r, EDGE_SUNKEN, BF_RECT);
    EXPECT_EQ(themed.bmp.image(), classic.bmp.image());
    EXPECT_EQ(themed.px(1, 1), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(themed.px(2, 2), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(themed.px(18, 10), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(themed.px(0, 0), RGB(1, 2, 3));
}

TEST_F(ThemeApiTest, ClassicButtonsAreTheFrameControlsOfTheirKind)
{
    struct Case
    {
        const char* what;
        // Wraps the call because the kinds have different entry points. Each one passes an empty
        // handle, {}, which selects classic drawing.
        std::function<void(HDC, const RECT&)> themed;
        UINT type;
        UINT state;
    };
    // The drop button functions get just the look, such as 0 or DFCS_PUSHED, and must add
    // DFCS_SCROLLCOMBOBOX themselves. DrawThemedFrameControl is given type and state in full.
    const Case cases[] = {
        {"drop button", [](HDC dc, const RECT& r) { DrawThemedDropButton({}, dc, r, 0); }, DFC_SCROLL,
         DFCS_SCROLLCOMBOBOX},
        {"pushed drop button", [](HDC dc, const RECT& r) { DrawThemedDropButton({}, dc, r, DFCS_PUSHED); },
         DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_PUSHED},
        {"inactive drop button",
         [](HDC dc, const RECT& r) { DrawThemedDropButton({}, dc, r, DFCS_INACTIVE); }, DFC_SCROLL,
         DFCS_SCROLLCOMBOBOX | DFCS_INACTIVE},
        {"checked check", [](HDC dc, const RECT& r) { DrawThemedCheck({}, dc, r, DFCS_CHECKED); }, DFC_BUTTON,
         DFCS_BUTTONCHECK | DFCS_CHECKED},
        {"mixed check", [](HDC dc, const RECT& r) { DrawThemedCheck({}, dc, r, DFCS_BUTTON3STATE); },
         DFC_BUTTON, DFCS_BUTTON3STATE},
        {"down arrow",
         [](HDC dc, const RECT& r) { DrawThemedFrameControl({}, dc, r, DFC_SCROLL, DFCS_SCROLLDOWN); },
         DFC_SCROLL, DFCS_SCROLLDOWN},
        {"radio button",
         [](HDC dc, const RECT& r) { DrawThemedFrameControl({}, dc, r, DFC_BUTTON, DFCS_BUTTONRADIO); },
         DFC_BUTTON, DFCS_BUTTONRADIO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas themed(17, 17), classic(17, 17);
        c.themed(&themed.dc, RECT{0, 0, 17, 17});
        RECT r{0, 0, 17, 17};
        DrawFrameControl(&classic.dc, &r, c.type, c.state);
        EXPECT_EQ(themed.bmp.image(), classic.bmp.image());
        // Equal images alone could also come from two calls that both drew nothing.
        EXPECT_NE(themed.px(8, 8), RGB(1, 2, 3)); // something was drawn
    }
}

// The item {2, 1, 28, 11} covers columns 2 to 27 and rows 1 to 10. Row 10 is the line and rows 1
// to 9 are the fill, so (27, 9) is the last filled pixel. Hot looks like normal in classic
// drawing, while pushed changes both colours.
TEST_F(ThemeApiTest, ClassicHeaderItemFillsAndLinesTheBottomRow)
{
    const struct
    {
        UINT state;
        int fill;
        int line;
    } cases[] = {{0, COLOR_BTNFACE, COLOR_BTNSHADOW},
                 {DFCS_HOT, COLOR_BTNFACE, COLOR_BTNSHADOW},
                 {DFCS_PUSHED, COLOR_BTNHIGHLIGHT, COLOR_BTNFACE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        Canvas k(30, 12);
        DrawThemedHeaderItem({}, &k.dc, RECT{2, 1, 28, 11}, c.state);
        EXPECT_EQ(k.px(2, 1), GetSysColor(c.fill));
        EXPECT_EQ(k.px(27, 9), GetSysColor(c.fill));
        EXPECT_EQ(k.px(2, 10), GetSysColor(c.line));
        EXPECT_EQ(k.px(27, 10), GetSysColor(c.line));
        EXPECT_EQ(k.px(28, 10), RGB(1, 2, 3)); // the right edge is exclusive
        EXPECT_EQ(k.px(2, 11), RGB(1, 2, 3));
    }
}

// These functions just translate flags, so no theme has to be bound. Where flags clash, pushed
// wins over inactive and both win over hot: all three together give the drop button state 3,
// inactive with hot gives state 4.
TEST_F(ThemeApiTest, ThemedPartsAndStates)
{
    struct Case
    {
        const char* what;
        ctl::ThemePart got;
        ctl::ThemePart expected;
    };
    // Check states come in groups of four, starting at 1 for unchecked, 5 for checked and 9 for
    // mixed; hot adds 1, pushed 2 and inactive 3, so mixed and pushed is 9 + 2 = 11. Scroll arrows
    // are grouped likewise, from 1 for up, 5 for down, 9 for left and 13 for right, so right and
    // inactive is 13 + 3 = 16. Checked wins over 3-state. An empty part means the control is drawn
    // classic even under a theme.
    const Case cases[] = {
        {"drop normal", ctl::dropButtonPart(0), {1, 1}},
        {"drop hot", ctl::dropButtonPart(DFCS_HOT), {1, 2}},
        {"drop pushed", ctl::dropButtonPart(DFCS_PUSHED | DFCS_INACTIVE | DFCS_HOT), {1, 3}},
        {"drop inactive", ctl::dropButtonPart(DFCS_INACTIVE | DFCS_HOT), {1, 4}},
        {"check normal", ctl::checkPart(0), {3, 1}},
        {"check hot", ctl::checkPart(DFCS_HOT), {3, 2}},
        {"check pushed and inactive", ctl::checkPart(DFCS_PUSHED | DFCS_INACTIVE), {3, 3}},
        {"check inactive", ctl::checkPart(DFCS_INACTIVE), {3, 4}},
        {"checked", ctl::checkPart(DFCS_CHECKED), {3, 5}},
        {"checked pushed and inactive", ctl::checkPart(DFCS_CHECKED | DFCS_PUSHED | DFCS_INACTIVE), {3, 7}},
        {"checked inactive", ctl::checkPart(DFCS_CHECKED | DFCS_INACTIVE), {3, 8}},
        {"mixed", ctl::checkPart(DFCS_BUTTON3STATE), {3, 9}},
        {"mixed pushed and inactive",
         ctl::checkPart(DFCS_BUTTON3STATE | DFCS_PUSHED | DFCS_INACTIVE),
         {3, 11}},
        {"mixed inactive", ctl::checkPart(DFCS_BUTTON3STATE | DFCS_INACTIVE), {3, 12}},
        {"3-state checked is checked", ctl::checkPart(DFCS_BUTTON3STATE | DFCS_CHECKED), {3, 5}},
        {"header", ctl::headerItemPart(0), {1, 1}},
        {"header hot", ctl::headerItemPart(DFCS_HOT), {1, 2}},
        {"header pushed", ctl::headerItemPart(DFCS_PUSHED | DFCS_HOT), {1, 3}},
        {"arrow up", ctl::frameControlPart(DFC_SCROLL, DFCS_SCROLLUP), {1, 1}},
        {"arrow up pushed", ctl::frameControlPart(DFC_SCROLL, DFCS_SCROLLUP | DFCS_PUSHED), {1, 3}},
        {"arrow up inactive", ctl::frameControlPart(DFC_SCROLL, DFCS_SCROLLUP | DFCS_INACTIVE), {1, 4}},
        {"arrow down", ctl::frameControlPart(DFC_SCROLL, DFCS_SCROLLDOWN), {1, 5}},
        {"arrow down inactive", ctl::frameControlPart(DFC_SCROLL, DFCS_SCROLLDOWN | DFCS_INACTIVE), {1, 8}},
        {"arrow left pushed", ctl::frameControlPart(DFC_SCROLL, DFCS_SCROLLLEFT | DFCS_PUSHED), {1, 11}},
        {"arrow right", ctl::frameControlPart(DFC_SCROLL, DFCS_SCROLLRIGHT), {1, 13}},
        {"arrow right inactive",
         ctl::frameControlPart(DFC_SCROLL, DFCS_SCROLLRIGHT | DFCS_INACTIVE),
         {1, 16}},
        {"combo arrow is classic", ctl::frameControlPart(DFC_SCROLL, DFCS_SCROLLCOMBOBOX), {}},
        {"frame check", ctl::frameControlPart(DFC_BUTTON, DFCS_BUTTONCHECK), {3, 1}},
        {"frame check checked", ctl::frameControlPart(DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED), {3, 5}},
        {"frame radio is classic", ctl::frameControlPart(DFC_BUTTON, DFCS_BUTTONRADIO), {}},
        {"caption is classic", ctl::frameControlPart(DFC_CAPTION, DFCS_CAPTIONCLOSE), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what << ": got " << c.got.part << "/" << c.got.state;
}

// Takes one handle from opening to closing. The steps build on each other: the drawing log is
// cleared between them, but g_closed keeps counting.
TEST_F(ThemeApiTest, BoundEntriesDrawThemedWithAHandleAndClassicWithout)
{
    bindFakes();
    ThemeHandle handle;
    ASSERT_TRUE(OpenControlTheme(handle, nullptr, u"button"));
    EXPECT_EQ(GetThemedSysColor(handle, 5), COLORREF(0x050000));

    Canvas k(17, 17);
    // Checked starts at 5 and hot adds 1, hence part 3, state 6 below. The radio button that
    // follows has an empty part, so it bypasses the fake and the log stays at one entry.
    DrawThemedCheck(handle, &k.dc, RECT{0, 0, 17, 17}, DFCS_CHECKED | DFCS_HOT);
    DrawThemedFrameControl(handle, &k.dc, RECT{0, 0, 17, 17}, DFC_BUTTON, DFCS_BUTTONRADIO); // classic
    ASSERT_EQ(g_drawn.size(), 1u);
    EXPECT_EQ(g_drawn[0].part, 3);
    EXPECT_EQ(g_drawn[0].state, 6);

    // The edge also needs DrawThemeEdge present.
    g_drawn.clear();
    DrawThemedEdge(handle, &k.dc, RECT{0, 0, 17, 17});
    EXPECT_TRUE(g_drawn.empty());
    // This fake logs nothing, so the one entry found after the next call is the background, drawn
    // as part 0, state 0.
    themeApi().DrawThemeEdge = [](HTHEME, HDC, int, int, const RECT*, UINT, UINT, RECT*) -> HRESULT {
        return 0;
    };
    DrawThemedEdge(handle, &k.dc, RECT{0, 0, 17, 17});
    ASSERT_EQ(g_drawn.size(), 1u);
    EXPECT_EQ(g_drawn[0].part, 0);
    EXPECT_EQ(g_drawn[0].state, 0);

    // Reopening closes first; closing forgets the handle.
    ASSERT_TRUE(OpenControlTheme(handle, nullptr, u"button"));
    // The first open met an empty handle and had nothing to close, so this is the first close
    // counted.
    EXPECT_EQ(g_closed, 1);
    CloseControlTheme(handle);
    EXPECT_EQ(g_closed, 2);
    EXPECT_EQ(handle.theme, nullptr);
    g_drawn.clear();
    // The fakes are still bound here; the emptied handle alone is enough to turn drawing back to
    // classic.
    DrawThemedCheck(handle, &k.dc, RECT{0, 0, 17, 17}, DFCS_CHECKED);
    EXPECT_TRUE(g_drawn.empty());
}

// The edge is two pixels wide, but WS_BORDER leaves just one pixel outside the client area. The
// keeps value decides about the second ring: ClientArea leaves pixel (1, 1) as it was, InnerWindow
// lets the inner ring of the edge cover it.
TEST_F(ThemeApiTest, ClientEdgeSparesWhatItKeeps)
{
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = u"Theme Edge Test";
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    RegisterClass(&wc);
    uitest::ParentSpy parent(200, 100);
    ShowWindow(parent, SW_SHOW);
    // With a one-pixel border the client area begins a pixel in, the inner window two.
    const struct
    {
        EdgeKeeps keeps;
        COLORREF atOneOne;
    } cases[] = {{EdgeKeeps::ClientArea, RGB(9, 9, 9)},
                 {EdgeKeeps::InnerWindow, GetSysColor(COLOR_3DDKSHADOW)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.keeps));
        HWND w = CreateWindowEx(0, u"Theme Edge Test", u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 60, 40,
                                parent, nullptr, nullptr, nullptr);
        ASSERT_NE(w, nullptr);
        // Gets the pending paint done now; if it came later it could erase the marker fill.
        UpdateWindow(w);
        {
            // Marks the full 60 by 40 window, border included, so that spared pixels can be
            // recognised afterwards. The scope ends the context before the edge is drawn.
            WindowDc dc(w, true);
            dc.dc()->fillRect(RECT{0, 0, 60, 40}, RGB(9, 9, 9));
        }
        DrawThemedClientEdge(w, ThemeHandle{}, c.keeps);
        const QImage image = windowSurface(w);
        EXPECT_EQ(fromQRgb(image.pixel(0, 0)), GetSysColor(COLOR_3DSHADOW));
        EXPECT_EQ(fromQRgb(image.pixel(1, 1)), c.atOneOne);
        // Half-way down the left side, to check the second ring along its length and not just at
        // the corner.
        EXPECT_EQ(fromQRgb(image.pixel(1, 20)), c.atOneOne);
        EXPECT_EQ(fromQRgb(image.pixel(59, 39)), GetSysColor(COLOR_3DHILIGHT));
        EXPECT_EQ(fromQRgb(image.pixel(30, 20)), RGB(9, 9, 9)); // the inside is left alone
        DestroyWindow(w);
    }
}

} // namespace

} // namespace themeapitest

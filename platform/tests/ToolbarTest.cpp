// The toolbar and rebar controls: buttons from a table over an image list, clicks reported as
// commands, states, tooltips asked of the parent, the classic look; bands laid out in rows.
#include "platform/controls/Button.h"
#include "platform/controls/Rebar.h"
#include "platform/controls/Tooltip.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Timer.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <memory>

// A namespace of its own: the test files of an area compile together as one unit.
namespace toolbartest {

using namespace plat;
using uitest::command;
using uitest::notify;
using uitest::ParentSpy;
using uitest::Report;

namespace {

// Image i is a square of kColours[i] on a magenta (transparent) ground with a 3-pixel margin.
const COLORREF kColours[] = {RGB(200, 0, 0), RGB(0, 140, 0), RGB(0, 0, 200)};
constexpr COLORREF kMagenta = RGB(255, 0, 255);

Bitmap strip(int count, int size = 16)
{
    Bitmap b(size * count, size);
    b.image().fill(toQRgb(kMagenta));
    for (int i = 0; i < count; ++i)
        for (int y = 3; y < size - 3; ++y)
            for (int x = 3; x < size - 3; ++x)
                b.image().setPixel(i * size + x, y, toQRgb(kColours[i % 3]));
    return b;
}

// The window with its children as they look once the painting under way is done.
QImage shot(HWND hwnd)
{
    RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return uitest::renderToImage(hwnd);
}

int count(const QImage& img, const RECT& r, COLORREF colour)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += fromQRgb(img.pixel(x, y)) == colour;
    return n;
}

enum : int
{
    kOpen = 101,
    kBold = 102, // a check button
    kLocked = 103, // made disabled
};

class ToolbarTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        registerStandardControls();
        testClock();
        ReleaseCapture();
        uitest::mouseExit();
        spy = std::make_unique<ParentSpy>(300, 100);
        ASSERT_EQ(images.addMasked(strip(3), kMagenta), 0);
        bar = CreateWindowEx(0, TOOLBARCLASSNAME, u"",
                             WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NODIVIDER, 0, 0, 0, 0,
                             *spy, idAsMenu(50), nullptr, nullptr);
        ASSERT_TRUE(bar);
        SendMessage(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images));
        TBBUTTON buttons[4];
        buttons[0].idCommand = kOpen;
        buttons[1].fsStyle = BTNS_SEP;
        buttons[2] = {1, kBold, TBSTATE_ENABLED, BTNS_CHECK};
        buttons[3] = {2, kLocked, 0, BTNS_BUTTON};
        ASSERT_TRUE(SendMessage(bar, TB_ADDBUTTONS, 4, reinterpret_cast<LPARAM>(buttons)));
        SetActiveWindow(*spy);
        spy->clear();
    }
    void TearDown() override
    {
        uitest::mouseExit();
        spy.reset();
    }
    RECT rectOf(int id) const
    {
        RECT r{};
        SendMessage(bar, TB_GETRECT, WPARAM(id), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    void clickButton(int id)
    {
        const RECT r = rectOf(id);
        uitest::click(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    std::vector<Report> commands() const { return spy->reportsOf({0}); }

    ImageList images{16, 16, ILC_COLOR24 | ILC_MASK};
    std::unique_ptr<ParentSpy> spy;
    HWND bar = nullptr;
};

} // namespace

TEST_F(ToolbarTest, ButtonsSitSideBySideAndAnswerForTheirStates)
{
    // 16-pixel images make 23-pixel buttons; the separator takes 8; the bar spans its parent.
    EXPECT_EQ(rectOf(kOpen), (RECT{0, 2, 23, 25}));
    EXPECT_EQ(rectOf(kBold), (RECT{31, 2, 54, 25}));
    EXPECT_EQ(rectOf(kLocked), (RECT{54, 2, 77, 25}));
    RECT client;
    GetClientRect(bar, &client);
    EXPECT_EQ(client, (RECT{0, 0, 300, 27}));
    SIZE ideal{};
    ASSERT_TRUE(SendMessage(bar, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&ideal)));
    EXPECT_EQ(ideal, (SIZE{77, 27}));

    EXPECT_EQ(SendMessage(bar, TB_BUTTONCOUNT), 4);
    EXPECT_EQ(SendMessage(bar, TB_COMMANDTOINDEX, kLocked), 3);
    EXPECT_EQ(SendMessage(bar, TB_COMMANDTOINDEX, 999), -1);
    EXPECT_FALSE(SendMessage(bar, TB_ISBUTTONENABLED, kLocked));
    EXPECT_TRUE(SendMessage(bar, TB_ENABLEBUTTON, kLocked, TRUE));
    EXPECT_TRUE(SendMessage(bar, TB_ISBUTTONENABLED, kLocked));
    EXPECT_TRUE(SendMessage(bar, TB_CHECKBUTTON, kOpen, TRUE));
    EXPECT_EQ(SendMessage(bar, TB_GETSTATE, kOpen), TBSTATE_ENABLED | TBSTATE_CHECKED);
    EXPECT_FALSE(SendMessage(bar, TB_ENABLEBUTTON, 999, TRUE));
    EXPECT_EQ(SendMessage(bar, TB_GETSTATE, 999), -1);
    EXPECT_EQ(reinterpret_cast<ImageList*>(SendMessage(bar, TB_GETIMAGELIST)), &images);

    // What the menus ask of a toolbar: the image of a command's button.
    TBBUTTONINFO info;
    info.dwMask = TBIF_IMAGE | TBIF_COMMAND;
    EXPECT_EQ(SendMessage(bar, TB_GETBUTTONINFO, kLocked, reinterpret_cast<LPARAM>(&info)), 3);
    EXPECT_EQ(info.iImage, 2);
    EXPECT_EQ(info.idCommand, kLocked);
    EXPECT_EQ(SendMessage(bar, TB_GETBUTTONINFO, 999, reinterpret_cast<LPARAM>(&info)), -1);

    // A hidden button gives its place to the ones after it.
    SendMessage(bar, TB_HIDEBUTTON, kBold, TRUE);
    EXPECT_EQ(rectOf(kLocked), (RECT{31, 2, 54, 25}));
    SendMessage(bar, TB_HIDEBUTTON, kBold, FALSE);
    EXPECT_EQ(rectOf(kLocked), (RECT{54, 2, 77, 25}));
}

TEST_F(ToolbarTest, IndexesAtTheEndOfTheBarAndHiddenButtonsGiveUpTheirPlace)
{
    RECT r{};
    EXPECT_TRUE(SendMessage(bar, TB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r)));
    EXPECT_EQ(r, rectOf(kLocked));
    EXPECT_FALSE(SendMessage(bar, TB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&r)));
    EXPECT_FALSE(SendMessage(bar, TB_DELETEBUTTON, 4));
    EXPECT_EQ(SendMessage(bar, TB_BUTTONCOUNT), 4);

    // Hiding a button by its whole state closes the row up; showing it opens it again.
    ASSERT_TRUE(SendMessage(bar, TB_SETSTATE, kBold, TBSTATE_ENABLED | TBSTATE_HIDDEN));
    EXPECT_EQ(rectOf(kLocked), (RECT{31, 2, 54, 25}));
    ASSERT_TRUE(SendMessage(bar, TB_SETSTATE, kBold, TBSTATE_ENABLED));
    EXPECT_EQ(rectOf(kLocked), (RECT{54, 2, 77, 25}));

    EXPECT_TRUE(SendMessage(bar, TB_DELETEBUTTON, 3));
    EXPECT_EQ(SendMessage(bar, TB_BUTTONCOUNT), 3);
    EXPECT_EQ(SendMessage(bar, TB_COMMANDTOINDEX, kLocked), -1);
}

TEST_F(ToolbarTest, ClicksOnEnabledButtonsReportTheirCommand)
{
    clickButton(kOpen);
    clickButton(kLocked); // disabled: nothing
    EXPECT_EQ(commands(), std::vector<Report>{command(kOpen, 0)});
    EXPECT_EQ(spy->reports().front().from, bar);

    // Pressed, then released outside the button: nothing.
    spy->clear();
    const RECT r = rectOf(kOpen);
    uitest::mouseDown(bar, r.left + 5, r.top + 5);
    EXPECT_EQ(GetCapture(), bar);
    uitest::mouseMove(bar, 150, 10);
    uitest::mouseUp(bar, 150, 10);
    EXPECT_TRUE(commands().empty());
    EXPECT_NE(GetCapture(), bar);

    // A check button toggles its check with each click, and reports each.
    clickButton(kBold);
    EXPECT_TRUE(SendMessage(bar, TB_ISBUTTONCHECKED, kBold));
    clickButton(kBold);
    EXPECT_FALSE(SendMessage(bar, TB_ISBUTTONCHECKED, kBold));
    EXPECT_EQ(commands(), (std::vector<Report>{command(kBold, 0), command(kBold, 0)}));

    // The reports go where TB_SETPARENT says.
    ParentSpy other;
    MoveWindow(other, 600, 500, 100, 100, TRUE); // clear of the toolbar
    SendMessage(bar, TB_SETPARENT, reinterpret_cast<WPARAM>(other.hwnd()));
    spy->clear();
    clickButton(kOpen);
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(other.reportsOf({0}), std::vector<Report>{command(kOpen, 0)});
}

TEST_F(ToolbarTest, TheTooltipAsksTheParentForAButtonsTextAndHotItemsAreReported)
{
    spy->answer(TTN_GETDISPINFO, [](NMHDR* h) {
        auto* di = reinterpret_cast<NMTTDISPINFO*>(h);
        di->lpszText = const_cast<LPWSTR>(h->idFrom == kBold ? u"太字" : u"開く");
        return LRESULT(0);
    });
    const RECT r = rectOf(kBold);
    uitest::mouseMove(bar, r.left + 4, r.top + 4);
    testClock().advance(1000);
    HWND tip = reinterpret_cast<HWND>(SendMessage(bar, TB_GETTOOLTIPS));
    ASSERT_TRUE(IsWindow(tip));
    EXPECT_TRUE(IsWindowVisible(tip));
    EXPECT_EQ(windowText(tip), QString::fromUtf16(u"太字"));
    const std::vector<Report> asked = spy->reportsOf({TTN_GETDISPINFO});
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), notify(kBold, TTN_GETDISPINFO));

    // The flat bar marks the button under the mouse as hot and says so; a disabled one is not.
    EXPECT_EQ(SendMessage(bar, TB_GETHOTITEM), 2);
    const RECT locked = rectOf(kLocked);
    uitest::mouseMove(bar, locked.left + 4, locked.top + 4);
    EXPECT_EQ(SendMessage(bar, TB_GETHOTITEM), -1);
    std::vector<int> hot;
    for (const Report& rep : spy->reportsOf({TBN_HOTITEMCHANGE}))
        hot.push_back(int(rep.id));
    EXPECT_EQ(hot, (std::vector<int>{50, 50})); // entering kBold, leaving it

    DestroyWindow(bar);
    EXPECT_FALSE(IsWindow(tip)); // the tooltip goes with its toolbar
}

TEST_F(ToolbarTest, ClassicLookShowsImagesEtchesDisabledOnesAndDithersChecked)
{
    SendMessage(bar, TB_CHECKBUTTON, kBold, TRUE);
    const QImage img = shot(bar);
    const auto inner = [&](int id) {
        const RECT r = rectOf(id);
        return RECT{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    };
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Enabled: the image's own colours, its magenta ground see-through.
    EXPECT_EQ(count(img, inner(kOpen), kColours[0]), 100);
    EXPECT_EQ(count(img, rectOf(kOpen), kMagenta), 0);
    // Checked: the image one pixel down and right, on a dither of face and highlight, in a
    // sunken edge.
    EXPECT_EQ(count(img, inner(kBold), kColours[1]), 100);
    const RECT bold = rectOf(kBold);
    EXPECT_EQ(fromQRgb(img.pixel((bold.left + bold.right) / 2 - 4, (bold.top + bold.bottom) / 2 + 4)), kColours[1]);
    EXPECT_GT(count(img, inner(kBold), GetSysColor(COLOR_3DHILIGHT)), 50);
    EXPECT_EQ(fromQRgb(img.pixel(bold.left, bold.top)), GetSysColor(COLOR_3DSHADOW));
    // Disabled: none of its colour, the shape etched in shadow over highlight.
    EXPECT_EQ(count(img, rectOf(kLocked), kColours[2]), 0);
    EXPECT_EQ(count(img, inner(kLocked), GetSysColor(COLOR_3DSHADOW)), 100);
    EXPECT_GT(count(img, inner(kLocked), GetSysColor(COLOR_3DHILIGHT)), 15);
    // A flat bar draws no edge around a button the mouse is not on; the hot one has one.
    const RECT open = rectOf(kOpen);
    EXPECT_EQ(fromQRgb(img.pixel(open.left, open.top)), face);
    uitest::mouseMove(bar, open.left + 4, open.top + 4);
    const QImage hot = shot(bar);
    EXPECT_EQ(fromQRgb(hot.pixel(open.left, open.top)), GetSysColor(COLOR_3DHILIGHT));
}

TEST(RebarTest, BandsFillRowsTellTheParentTheirHeightAndPassOnTheirChildrensReports)
{
    registerStandardControls();
    ParentSpy spy(400, 200);
    HWND rebar = CreateWindowEx(0, REBARCLASSNAME, u"", WS_CHILD | WS_VISIBLE | RBS_BANDBORDERS, 0, 0, 400, 0, spy,
                                idAsMenu(60), nullptr, nullptr);
    ASSERT_TRUE(rebar);
    const auto makeChild = [&](int id, int width, int height) {
        return CreateWindowEx(0, WC_BUTTON, u"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, rebar, idAsMenu(id),
                              nullptr, nullptr);
    };
    HWND a = makeChild(1, 100, 24);
    HWND b = makeChild(2, 80, 30);
    HWND c = makeChild(3, 60, 20);
    const auto insert = [&](HWND child, UINT style) {
        REBARBANDINFO info;
        info.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_ID;
        info.fStyle = style;
        info.hwndChild = child;
        RECT r;
        GetWindowRect(child, &r);
        info.cxMinChild = UINT(r.right - r.left);
        info.cyMinChild = UINT(r.bottom - r.top);
        info.wID = UINT(GetDlgCtrlID(child));
        return SendMessage(rebar, RB_INSERTBAND, WPARAM(-1), reinterpret_cast<LPARAM>(&info));
    };
    ASSERT_TRUE(insert(a, RBBS_NOGRIPPER));
    ASSERT_TRUE(insert(b, RBBS_NOGRIPPER));
    ASSERT_TRUE(insert(c, RBBS_BREAK | RBBS_GRIPPERALWAYS));
    EXPECT_EQ(SendMessage(rebar, RB_GETBANDCOUNT), 3);
    EXPECT_EQ(SendMessage(rebar, RB_GETROWCOUNT), 2);
    // Row one: a, then b taking the rest of the width, as tall as b; a band border between
    // the rows; row two: c behind its gripper.
    RECT band{};
    SendMessage(rebar, RB_GETRECT, 0, reinterpret_cast<LPARAM>(&band));
    EXPECT_EQ(band, (RECT{0, 0, 102, 30}));
    SendMessage(rebar, RB_GETRECT, 1, reinterpret_cast<LPARAM>(&band));
    EXPECT_EQ(band, (RECT{104, 0, 400, 30}));
    SendMessage(rebar, RB_GETRECT, 2, reinterpret_cast<LPARAM>(&band));
    EXPECT_EQ(band, (RECT{0, 32, 400, 52}));
    EXPECT_EQ(SendMessage(rebar, RB_GETBARHEIGHT), 52);
    RECT r;
    GetWindowRect(rebar, &r);
    EXPECT_EQ(r.bottom - r.top, 52);
    POINT at{0, 0};
    MapWindowPoints(a, rebar, &at, 1);
    EXPECT_EQ(at, (POINT{2, 3})); // centred in its row
    at = {0, 0};
    MapWindowPoints(c, rebar, &at, 1);
    EXPECT_EQ(at, (POINT{8, 32}));
    EXPECT_EQ(SendMessage(rebar, RB_IDTOINDEX, 3), 2);

    // Hiding a band hides its child; the rebar shrinks and says so.
    spy.clear();
    SendMessage(rebar, RB_SHOWBAND, 2, FALSE);
    EXPECT_FALSE(IsWindowVisible(c));
    EXPECT_EQ(SendMessage(rebar, RB_GETBARHEIGHT), 30);
    GetWindowRect(rebar, &r);
    EXPECT_EQ(r.bottom - r.top, 30);
    EXPECT_EQ(spy.reportsOf({RBN_HEIGHTCHANGE}), std::vector<Report>{notify(60, RBN_HEIGHTCHANGE)});
    SendMessage(rebar, RB_SHOWBAND, 2, TRUE);
    EXPECT_TRUE(IsWindowVisible(c));
    EXPECT_EQ(SendMessage(rebar, RB_GETBARHEIGHT), 52);
    // The count is past the last band.
    EXPECT_FALSE(SendMessage(rebar, RB_SHOWBAND, 3, FALSE));
    EXPECT_FALSE(SendMessage(rebar, RB_DELETEBAND, 3));
    EXPECT_EQ(SendMessage(rebar, RB_GETBANDCOUNT), 3);

    // A child's command reaches the rebar's parent.
    spy.clear();
    uitest::click(a, 5, 5);
    EXPECT_EQ(spy.reportsOf({BN_CLICKED}), std::vector<Report>{command(1, BN_CLICKED)});
    // Etched lines between the bands and the rows.
    const QImage img = shot(rebar);
    EXPECT_EQ(fromQRgb(img.pixel(102, 10)), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(fromQRgb(img.pixel(200, 30)), GetSysColor(COLOR_3DSHADOW));
}

} // namespace toolbartest

// The duty palette as the roster window shows it: placed and shown from the ward's options when
// a ward opens, hidden when it closes, the View menu's command with its check mark, the place
// and visibility kept for the next run, and the smallest size its frame lets a user drag.
#include "RosterFixture.h"

#include "app/roster/CoDutyList.h"
#include "app/roster/Options.h"
#include "app/shell/Commands.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/service/SettingsDialogs.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Input.h"
#include "platform/windows/WindowStyles.h"
#include "testing/UiTest.h"

#include <QDir>

// A namespace of its own: the test files of an area compile together as one unit.
namespace dutypalettetest {

using namespace rostertest;
using namespace mesk5;

namespace {

constexpr UINT kSystemClose = 0xF060;

class DutyPaletteTest : public RosterTest
{
  protected:
    CoDutyList* palette() const { return app->m_pDutyList.get(); }
    HWND paletteWindow() const { return palette()->hwnd(); }
    RECT paletteRect() const
    {
        RECT r{};
        GetWindowRect(paletteWindow(), &r);
        return r;
    }
    bool checked() const { return frame()->commandState(ID_DUTY_PALETTE).checked(); }
    void reopenWithDialog()
    {
        svc::SettingsDialogOverride open(12, [this](svc::SettingsDialogData& data) {
            data.openSectionId = wardId;
            data.openDate = today();
            return INT_PTR(IDOK);
        });
        ASSERT_TRUE(frame()->runCommand(ID_FILE_OPEN));
        app->runIdle();
    }
};

TEST_F(DutyPaletteTest, AWardWithNothingStoredShowsThePaletteBesideTheMainWindow)
{
    startWithWard();
    ASSERT_NE(palette(), nullptr);
    ASSERT_LT(doc()->m_pOptions->DutyWidth, 1) << "the default data keep no place";
    EXPECT_TRUE(IsWindowVisible(paletteWindow()));
    EXPECT_TRUE(palette()->isShown());
    EXPECT_TRUE(checked());
    RECT main{}, r = paletteRect();
    GetWindowRect(frame()->hwnd(), &main);
    EXPECT_EQ(r.left, main.right);
    EXPECT_EQ(r.top, main.top);
    EXPECT_EQ(windowText(paletteWindow()), QStringLiteral("勤務ボックス"));
    // The keyboard stays with the roster.
    EXPECT_EQ(GetActiveWindow(), frame()->hwnd());
}

TEST_F(DutyPaletteTest, NoWardNoPaletteAndTheCommandIsGrey)
{
    startWithoutWard();
    EXPECT_FALSE(IsWindowVisible(paletteWindow()));
    EXPECT_FALSE(enabled(ID_DUTY_PALETTE));
    EXPECT_FALSE(checked());
    frame()->runCommand(ID_DUTY_PALETTE);
    EXPECT_FALSE(IsWindowVisible(paletteWindow()));
}

TEST_F(DutyPaletteTest, TheCommandHidesAndShowsThePaletteWithItsCheckMark)
{
    startWithWard();
    ASSERT_TRUE(enabled(ID_DUTY_PALETTE));
    ASSERT_TRUE(checked());
    SendMessage(frame()->hwnd(), WM_COMMAND, ID_DUTY_PALETTE, 0);
    EXPECT_FALSE(IsWindowVisible(paletteWindow()));
    EXPECT_FALSE(palette()->isShown());
    EXPECT_FALSE(checked());
    SendMessage(frame()->hwnd(), WM_COMMAND, ID_DUTY_PALETTE, 0);
    EXPECT_TRUE(IsWindowVisible(paletteWindow()));
    EXPECT_TRUE(checked());

    // Closed from its own system menu it only hides; the command brings it back.
    SendMessage(paletteWindow(), WM_SYSCOMMAND, kSystemClose, 0);
    ASSERT_TRUE(IsWindow(paletteWindow()));
    EXPECT_FALSE(IsWindowVisible(paletteWindow()));
    EXPECT_FALSE(checked());
    SendMessage(frame()->hwnd(), WM_COMMAND, ID_DUTY_PALETTE, 0);
    EXPECT_TRUE(IsWindowVisible(paletteWindow()));

    ASSERT_TRUE(frame()->runCommand(ID_FILE_CLOSE));
    EXPECT_FALSE(IsWindowVisible(paletteWindow())) << "closing the ward hides it";
    EXPECT_FALSE(checked());
}

struct PlaceCase
{
    const char* name;
    RECT moved; // where the user left the palette, screen coordinates
    bool shown;
    bool byExit; // kept through the end of the program, else through closing the ward
};

class DutyPalettePlaceTest : public DutyPaletteTest, public ::testing::WithParamInterface<PlaceCase>
{
};

TEST_P(DutyPalettePlaceTest, ThePlaceAndVisibilityAreKeptForTheNextOpen)
{
    const PlaceCase& c = GetParam();
    startWithWard();
    SetWindowPos(paletteWindow(), nullptr, c.moved.left, c.moved.top, rectWidth(c.moved), rectHeight(c.moved),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    const RECT left = paletteRect();
    if (!c.shown)
        SendMessage(frame()->hwnd(), WM_COMMAND, ID_DUTY_PALETTE, 0);
    if (c.byExit) {
        // The program ends as by its close button.
        SendMessage(frame()->hwnd(), WM_CLOSE);
        ASSERT_EQ(frame(), nullptr);
        finish();
        // The next run opens the last ward at once.
        startWithWard();
    } else {
        ASSERT_TRUE(frame()->runCommand(ID_FILE_CLOSE));
        SetWindowPos(paletteWindow(), nullptr, 0, 0, 250, 350, SWP_NOZORDER | SWP_NOACTIVATE);
        reopenWithDialog();
    }
    ASSERT_TRUE(service()->IsWardOpen());
    EXPECT_EQ(doc()->m_pOptions->DutyView, c.shown ? 1 : 0);
    EXPECT_EQ(IsWindowVisible(paletteWindow()) != 0, c.shown);
    EXPECT_EQ(checked(), c.shown);
    // Placed where it was left, moved inside the work area when it was left outside it.
    RECT area{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    RECT expected = left;
    const int dx =
        std::min<LONG>(0, area.right - expected.right) + std::max<LONG>(0, area.left - expected.left);
    const int dy =
        std::min<LONG>(0, area.bottom - expected.bottom) + std::max<LONG>(0, area.top - expected.top);
    OffsetRect(&expected, dx, dy);
    const RECT r = paletteRect();
    EXPECT_TRUE(EqualRect(&r, &expected))
        << r.left << "," << r.top << " " << rectWidth(r) << "x" << rectHeight(r) << " expected "
        << expected.left << "," << expected.top;
}

const PlaceCase kPlaces[] = {
    {"ShownByExit", {300, 120, 480, 400}, true, true},
    {"HiddenByExit", {40, 60, 240, 360}, false, true},
    {"ShownByClose", {500, 200, 700, 520}, true, false},
    {"HiddenByClose", {0, 0, 200, 300}, false, false},
    {"LeftBeyondTheRightEdge", {5000, 100, 5200, 400}, true, true},
    {"LeftAboveTheTop", {100, -500, 300, -200}, true, false},
};

INSTANTIATE_TEST_SUITE_P(Places, DutyPalettePlaceTest, ::testing::ValuesIn(kPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

// Maximising the main window keeps the palette whole on the screen and clear of the frame's
// caption; restoring it puts the palette back where it was beside the frame, on either side.
TEST_F(DutyPaletteTest, MaximiseAndRestoreKeepThePaletteInSightAndInItsPlace)
{
    startWithWard();
    RECT area{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    const struct
    {
        const char* what;
        RECT frame;
        RECT palette;
    } cases[] = {
        {"right of the frame", {40, 60, 500, 460}, {500, 60, 700, 360}},
        {"left of the frame", {300, 100, 760, 560}, {60, 200, 260, 500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShowWindow(frame()->hwnd(), SW_RESTORE);
        SetWindowPos(frame()->hwnd(), nullptr, c.frame.left, c.frame.top, rectWidth(c.frame),
                     rectHeight(c.frame), SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(paletteWindow(), nullptr, c.palette.left, c.palette.top, rectWidth(c.palette),
                     rectHeight(c.palette), SWP_NOZORDER | SWP_NOACTIVATE);
        ShowWindow(frame()->hwnd(), SW_MAXIMIZE);
        const RECT maximised = paletteRect();
        EXPECT_TRUE(IsWindowVisible(paletteWindow()));
        EXPECT_GE(maximised.left, area.left);
        EXPECT_GE(maximised.top, area.top);
        EXPECT_LE(maximised.right, area.right) << maximised.left;
        EXPECT_LE(maximised.bottom, area.bottom) << maximised.top;
        EXPECT_FALSE(coversTheCaption(frame()->hwnd(), maximised)) << maximised.left << "," << maximised.top;
        ShowWindow(frame()->hwnd(), SW_RESTORE);
        const RECT restored = paletteRect();
        EXPECT_TRUE(EqualRect(&restored, &c.palette)) << restored.left << "," << restored.top;
    }
}

// A window system may park minimised windows elsewhere and report that as a move: the palette
// minimised with the roster window learns no place from it and comes back where the user had it.
TEST_F(DutyPaletteTest, APlaceReportedWhileMinimisedIsNotLearnt)
{
    startWithWard();
    const RECT frameAt{40, 60, 500, 460}, paletteAt{500, 60, 700, 360};
    SetWindowPos(frame()->hwnd(), nullptr, frameAt.left, frameAt.top, rectWidth(frameAt),
                 rectHeight(frameAt), SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(paletteWindow(), nullptr, paletteAt.left, paletteAt.top, rectWidth(paletteAt),
                 rectHeight(paletteAt), SWP_NOZORDER | SWP_NOACTIVATE);
    // A window manager minimises the palette with its owner.
    ShowWindow(frame()->hwnd(), SW_MINIMIZE);
    ShowWindow(paletteWindow(), SW_SHOWMINNOACTIVE);
    ASSERT_TRUE(IsIconic(paletteWindow()));
    SetWindowPos(paletteWindow(), nullptr, -32000, -32000, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(paletteWindow(), SW_SHOWNOACTIVATE);
    ShowWindow(frame()->hwnd(), SW_RESTORE);
    const RECT back = paletteRect();
    EXPECT_TRUE(EqualRect(&back, &paletteAt)) << back.left << "," << back.top;
}

TEST_F(DutyPaletteTest, AReferenceWardKeepsNoPlace)
{
    startWithWard(true);
    const RECT before = paletteRect();
    SetWindowPos(paletteWindow(), nullptr, before.left + 70, before.top + 30, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessage(frame()->hwnd(), WM_CLOSE);
    finish();
    startWithWard();
    const RECT r = paletteRect();
    EXPECT_EQ(doc()->m_pOptions->DutyWidth < 1, true) << "a read-only ward writes no options";
    EXPECT_NE(r.left, before.left + 70);
}

TEST_F(DutyPaletteTest, ItsFrameStopsAtThreeRowsOfTheGridAndTheNamesWidth)
{
    startWithWard();
    const SIZE least = palette()->minimumGridSize();
    ASSERT_GT(least.cx, 0);
    ASSERT_GT(least.cy, 0);
    const RECT r = paletteRect();
    RECT client{};
    GetClientRect(paletteWindow(), &client);
    const int borderX = rectWidth(r) - rectWidth(client), borderY = rectHeight(r) - rectHeight(client);
    // The lower right corner dragged far up and to the left, as a user would. The frame keeps
    // the least size it was told as the drag began, when all duties were in sight.
    const int scrollBar = GetSystemMetrics(SM_CXVSCROLL);
    const bool barAtStart = GetWindowLong(palette()->grid(), GWL_STYLE) & WS_VSCROLL;
    POINT corner{r.right - 2, r.bottom - 2};
    routeMouse(nullptr, MouseAction::Press, MouseButton::Left, corner);
    routeMouse(nullptr, MouseAction::Move, MouseButton::None, POINT{corner.x - 100, corner.y - 100});
    routeMouse(nullptr, MouseAction::Move, MouseButton::None, POINT{r.left - 50, r.top - 50});
    routeMouse(nullptr, MouseAction::Release, MouseButton::Left, POINT{r.left - 50, r.top - 50});
    const RECT small = paletteRect();
    EXPECT_EQ(small.left, r.left);
    EXPECT_EQ(small.top, r.top);
    EXPECT_EQ(rectHeight(small), least.cy + borderY);
    EXPECT_EQ(rectWidth(small), least.cx + borderX - (barAtStart ? scrollBar : 0));
    // Three rows do not hold the duties: the grid's scroll bar now takes a share of the least width.
    ASSERT_TRUE(GetWindowLong(palette()->grid(), GWL_STYLE) & WS_VSCROLL);
    const int minW = least.cx + borderX - scrollBar, minH = least.cy + borderY;

    struct Case
    {
        int width, height, wantWidth, wantHeight;
    };
    const Case cases[] = {
        {0, 0, minW, minH},
        {minW - 1, minH - 1, minW, minH},
        {minW, minH, minW, minH},
        {minW + 40, minH + 50, minW + 40, minH + 50},
    };
    for (const Case& c : cases) {
        SetWindowPos(paletteWindow(), nullptr, 0, 0, c.width, c.height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_EQ(rectWidth(paletteRect()), c.wantWidth) << c.width;
        EXPECT_EQ(rectHeight(paletteRect()), c.wantHeight) << c.height;
    }
}

TEST_F(DutyPaletteTest, ThePictureListsTheWardsDutiesWithTheirKeys)
{
    startWithWard();
    SetWindowPos(paletteWindow(), nullptr, 0, 0, 220, 320, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    app->runIdle();
    const QImage image = uitest::screenImage(paletteWindow());
    ASSERT_EQ(image.size(), QSize(220, 320));
    QDir().mkpath(QStringLiteral(VANTOR_ARTEFACTS));
    image.save(QStringLiteral(VANTOR_ARTEFACTS "/duty-palette.png"));
    const int rows = palette()->GetRowCount();
    ASSERT_GE(rows, 3);
    // Where the grid's cells lie in the picture of the whole window.
    RECT window = paletteRect();
    POINT origin{0, 0};
    ClientToScreen(palette()->grid(), &origin);
    const auto cellInPicture = [&](int row, int column) {
        RECT cell{};
        SendMessage(palette()->grid(), GRM_GETCELLRECT, MAKEWPARAM(row, column),
                    reinterpret_cast<LPARAM>(&cell));
        return QRect(cell.left + origin.x - window.left, cell.top + origin.y - window.top, rectWidth(cell),
                     rectHeight(cell));
    };
    // Dark strokes of a letter or symbol inside the cell, its grid lines left out.
    const auto inked = [&](const QRect& cell) {
        for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
            for (int x = cell.left() + 2; x < cell.right() - 1; ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    // Row 0 is the empty duty: its key only. Every other row shows its key, its planned look and
    // its name.
    for (int row = 0; row < rows; ++row) {
        EXPECT_TRUE(inked(cellInPicture(row, 0))) << "key of row " << row;
        EXPECT_EQ(inked(cellInPicture(row, 1)), row > 0) << "planned look of row " << row;
        EXPECT_TRUE(inked(cellInPicture(row, 4))) << "name of row " << row;
    }
    // Nothing below the last row.
    QRect below =
        cellInPicture(rows - 1, 0).translated(0, cellInPicture(1, 0).top() - cellInPicture(0, 0).top());
    ASSERT_LT(below.bottom(), image.height());
    EXPECT_FALSE(inked(below));
}

} // namespace

} // namespace dutypalettetest

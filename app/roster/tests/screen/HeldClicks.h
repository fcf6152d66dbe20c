#pragma once
// Clicks of the user's mouse on windows a modal dialog holds (menu bars, ▶ of the
// automatic-scheduling window, the duty palette), under a real window manager, and what each must
// leave: the window took no input, and the dialog stays above it with the keyboard.
#include "RosterScreenFixture.h"

#include "app/autoschedule/CoCalcDlg.h"
#include "app/autoschedule/tests/FakeEngine.h"
#include "app/roster/CoDutyList.h"
#include "core/interfaces/CoGridProtocol.h"
#include "platform/controls/Toolbar.h"
#include "platform/framework/Frame.h"
#include "platform/framework/MenuBar.h"
#include "platform/menus/Menu.h"
#include "testing/RealInput.h"
#include "testing/UiScript.h"

#include <gtest/gtest.h>

#include <QPoint>
#include <QRect>
#include <QString>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace rosterscreen {

using namespace plat;

// Puts `window` at `place` on the screen, as the user keeps it, and waits until the window manager
// shows it there.
inline void putAt(HWND window, const QRect& place)
{
    RECT before{}, after{};
    GetWindowRect(window, &before);
    const QPoint shown = realinput::shownAt(window);
    SetWindowPos(window, nullptr, place.x(), place.y(), place.width(), place.height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    GetWindowRect(window, &after);
    const QPoint moved(int(after.left - before.left), int(after.top - before.top));
    ASSERT_TRUE(realinput::waitFor([&] { return realinput::shownAt(window) == shown + moved; }))
        << "the window manager did not move 「" << windowText(window).toStdString() << "」";
}

// Those of `others` that show and that the window manager stacks above `window`: what a click on
// the window must miss.
inline std::vector<HWND> coveringWindows(HWND window, const std::vector<HWND>& others)
{
    const std::vector<quint64> order = realinput::stacking();
    const auto at = [&](HWND w) { return std::find(order.begin(), order.end(), realinput::xid(w)); };
    std::vector<HWND> covering;
    for (HWND w : others)
        if (w && w != window && IsWindowVisible(w) && at(w) != order.end() &&
            (at(window) == order.end() || at(w) > at(window)))
            covering.push_back(w);
    return covering;
}

// Whether none of `covering` covers the screen point.
inline bool bare(POINT p, const std::vector<HWND>& covering)
{
    return std::none_of(covering.begin(), covering.end(), [&](HWND w) {
        RECT r{};
        return GetWindowRect(w, &r) && PtInRect(&r, p);
    });
}

// The user clicks a point of `sheet` (a window's client, such as the roster's cells) that none of
// the shown windows of `over` covers, as one does to work in that window. The window manager then
// gives its window the keyboard also where the program's own request may not reach it: with the
// keyboard in a window that window owns, the request goes with the time of the last input the
// program saw, which the desktop may hold for older than its own last change of the keyboard.
inline void clickBareOf(HWND sheet, const std::vector<HWND>& over)
{
    std::vector<HWND> covering;
    for (HWND w : over)
        if (w && IsWindowVisible(w))
            covering.push_back(w);
    RECT r{};
    GetWindowRect(sheet, &r);
    for (int y = r.top + 60; y < r.bottom; y += 24)
        for (int x = r.left + 120; x < r.right; x += 24)
            if (bare(POINT{x, y}, covering)) {
                realinput::clickAt(QPoint(x, y));
                return;
            }
    FAIL() << "「" << windowText(GetAncestor(sheet, GA_ROOT)).toStdString()
           << "」 lies wholly beneath the windows over it";
}

// The screen point the user clicks on `window`: a title of its menu bar, or where the windows of
// `others` above it cover them all, another point of the window that none of them covers; none
// when the window lies wholly beneath them.
inline std::optional<QPoint> clickPointOf(HWND window, const std::vector<HWND>& others)
{
    const std::vector<HWND> over = coveringWindows(window, others);
    const Frame* f = Frame::fromWindow(window);
    const HWND bar = f ? f->menuBar() : nullptr;
    for (int i = 0; bar && i < GetMenuItemCount(f->menu()); ++i) {
        const RECT title = menuBarTitleRect(bar, i);
        POINT centre{(title.left + title.right) / 2, (title.top + title.bottom) / 2};
        ClientToScreen(bar, &centre);
        if (bare(centre, over))
            return QPoint(centre.x, centre.y);
    }
    RECT r{};
    GetWindowRect(window, &r);
    for (int y = r.top + 8; y < r.bottom; y += 24)
        for (int x = r.left + 40; x < r.right; x += 24)
            if (bare(POINT{x, y}, over))
                return QPoint(x, y);
    return std::nullopt;
}

// After the user's click on `window` beneath `dialog`: the window took it as one held, and the
// dialog stays above it with the keyboard.
inline void expectHeldAfterClick(HWND dialog, HWND window, const QString& shot)
{
    EXPECT_FALSE(IsWindowEnabled(window)) << "the window takes input while the dialog shows";
    const bool above = realinput::waitFor([&] { return realinput::stackedAbove(dialog, window); });
    EXPECT_TRUE(above) << "the dialog went beneath the window clicked";
    EXPECT_TRUE(showsAbove(dialog, window)) << "the screen does not show the dialog whole";
    EXPECT_TRUE(realinput::waitFor([&] { return realinput::hasKeyboard(dialog); }))
        << "the keyboard stayed with the window clicked";
    if (!above)
        keepScreen(shot);
}

// The user clicks the menu bar of each of `windows` (or what the dialogs leave of the window) while
// `dialog` shows over them: no menu opens, and the dialog stays above every one of them with the
// keyboard. A click must miss those of `others` above the window it is aimed at.
inline void clickMenuBarsUnder(HWND dialog, const std::vector<HWND>& windows, const std::vector<HWND>& others,
                               const QString& shot)
{
    uitest::MenuScript noMenu; // any menu that opens fails the test and is closed again
    for (HWND window : windows) {
        SCOPED_TRACE("a click on 「" + windowText(window).toStdString() + "」");
        const std::optional<QPoint> point = clickPointOf(window, others);
        ASSERT_TRUE(point) << "the window lies wholly beneath the dialog";
        const int menusBefore = noMenu.menusSeen();
        realinput::clickAt(*point);
        const bool menuOpened = noMenu.menusSeen() != menusBefore;
        EXPECT_FALSE(menuOpened) << "the click opened a menu";
        expectHeldAfterClick(dialog, window, shot);
        if (menuOpened)
            keepScreen(shot);
    }
}

// The user clicks ▶ of the automatic-scheduling window beneath `dialog`: `engine` starts no run,
// and the dialog stays above the window with the keyboard. `others` as for the menu bars.
inline void clickStartUnder(HWND dialog, CoCalcDlg& calc, const calctest::FakeEngine& engine,
                            const std::vector<HWND>& others, const QString& shot)
{
    SCOPED_TRACE("a click on ▶");
    const HWND window = calc.hwnd();
    const HWND bar = GetDlgItem(window, calcdlg::IDC_TOOLBAR);
    RECT tool{};
    SendMessage(bar, TB_GETRECT, calcdlg::CMD_START, reinterpret_cast<LPARAM>(&tool));
    POINT start{(tool.left + tool.right) / 2, (tool.top + tool.bottom) / 2};
    ClientToScreen(bar, &start);
    if (!bare(start, coveringWindows(window, others))) {
        keepScreen(shot + QStringLiteral("_start_covered"));
        FAIL() << "▶ lies beneath the windows above it";
    }
    const auto starts = [&] { return std::count(engine.calls.begin(), engine.calls.end(), "start"); };
    const auto before = starts();
    realinput::clickAt(QPoint(start.x, start.y));
    EXPECT_EQ(starts(), before) << "▶ started a run beneath the dialog";
    // A run started goes again, so that what follows says only what it sees.
    if (calc.IsRunning())
        calc.StopCalc();
    expectHeldAfterClick(dialog, window, shot + QStringLiteral("_calc"));
}

// The user clicks a duty of the palette other than the one chosen beneath `dialog`: the palette's
// choice stays, and the dialog stays above it with the keyboard. `others` as for the menu bars.
inline void clickPaletteUnder(HWND dialog, const CoDutyList& palette, const std::vector<HWND>& others,
                              const QString& shot)
{
    SCOPED_TRACE("a click on the palette");
    const HWND window = palette.hwnd();
    const int current = palette.GetCurrentRow();
    const int other = current == 0 ? 1 : 0;
    ASSERT_GT(palette.GetRowCount(), other);
    RECT cell{};
    SendMessage(palette.grid(), GRM_GETCELLRECT, MAKEWPARAM(WORD(other), WORD(4)),
                reinterpret_cast<LPARAM>(&cell));
    POINT centre{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    ClientToScreen(palette.grid(), &centre);
    if (!bare(centre, coveringWindows(window, others))) {
        keepScreen(shot + QStringLiteral("_palette_covered"));
        FAIL() << "the palette's duty lies beneath the windows above it";
    }
    realinput::clickAt(QPoint(centre.x, centre.y));
    EXPECT_EQ(palette.GetCurrentRow(), current) << "the palette took the click";
    expectHeldAfterClick(dialog, window, shot + QStringLiteral("_palette"));
}

} // namespace rosterscreen

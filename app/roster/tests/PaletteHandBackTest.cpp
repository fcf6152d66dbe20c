// The duty palette gives the keyboard back to the roster window: half a second after a click in it,
// only while it still has the keyboard and the roster may take it (shown, not minimised, held by no
// dialog), and at once when a key is typed into it, which the roster then takes as its own (its
// accelerators and its duty keys); the palette's own window keys stay its own. On the manual clock.
#include "InputFixture.h"

#include "app/autoschedule/CoCalcDlg.h"
#include "app/autoschedule/tests/FakeEngine.h"
#include "app/roster/CoDutyList.h"
#include "app/shell/Commands.h"
#include "core/interfaces/CoGridProtocol.h"
#include "platform/windows/Input.h"
#include "platform/windows/Timer.h"
#include "testing/UiTest.h"

#include <QCoreApplication>

#include <ostream>
#include <string>

// A namespace of its own: the test files of an area compile together as one unit.
namespace palettehandbacktest {

using namespace rostertest;

namespace {

// Longer than the palette waits before it gives the keyboard back.
constexpr DWORD kPastTheDelay = 1000;

class PaletteHandBackTest : public InputTest
{
  protected:
    void SetUp() override
    {
        InputTest::SetUp();
        // The sample ward, whose conditions let a run start.
        finish();
        ASSERT_NO_FATAL_FAILURE(useSampleData(QStringLiteral(VANTOR_SETUP_FOLDER)));
        ASSERT_NO_FATAL_FAILURE(startWithWard());
        testClock();
        app->m_pCalcDlg->useEngine(&engine);
        ShowWindow(palette()->hwnd(), SW_SHOWNOACTIVATE);
        app->runIdle();
    }
    void TearDown() override
    {
        if (app && app->m_pCalcDlg)
            app->m_pCalcDlg->EndCalc();
        // The other tests of the program run on the real clock.
        testClock().release();
        InputTest::TearDown();
    }
    HWND main() const { return frame()->hwnd(); }
    // The user clicks a duty's name in the palette: the palette is active with the keyboard.
    void clickPalette()
    {
        RECT cell{};
        SendMessage(palette()->grid(), GRM_GETCELLRECT, MAKEWPARAM(WORD(1), WORD(4)),
                    reinterpret_cast<LPARAM>(&cell));
        uitest::click(palette()->grid(), (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        app->runIdle();
        ASSERT_EQ(GetActiveWindow(), palette()->hwnd()) << "the click did not activate the palette";
        const HWND focus = GetFocus();
        ASSERT_TRUE(focus == palette()->hwnd() || IsChild(palette()->hwnd(), focus))
            << "the palette has no keyboard";
    }

    calctest::FakeEngine engine;
};

enum class Meanwhile { Nothing, OtherWindowActivated, RosterHeld, RosterMinimised, RosterHidden };

struct HandBackCase
{
    const char* name;
    Meanwhile meanwhile;
    bool rosterTakesKeys;
};

std::ostream& operator<<(std::ostream& os, const HandBackCase& c)
{
    return os << c.name;
}

const HandBackCase kHandBacks[] = {
    {"NothingMeanwhile", Meanwhile::Nothing, true},
    {"AnotherWindowActivated", Meanwhile::OtherWindowActivated, false},
    {"RosterHeldByADialog", Meanwhile::RosterHeld, false},
    {"RosterMinimised", Meanwhile::RosterMinimised, false},
    {"RosterHidden", Meanwhile::RosterHidden, false},
};

class PaletteHandBackCaseTest : public PaletteHandBackTest, public ::testing::WithParamInterface<HandBackCase>
{
};

// Half a second after the click the palette gives the keyboard back, unless something happened
// meanwhile: a window activated then keeps it (as the automatic-scheduling window does when F5 and
// its end box fit into that half second), and a roster a dialog holds, minimised or hidden takes
// none.
TEST_P(PaletteHandBackCaseTest, ThePaletteGivesTheKeyboardBackOnlyToARosterFreeToTakeIt)
{
    const HandBackCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(clickPalette());
    HWND activeMeanwhile = palette()->hwnd();
    switch (c.meanwhile) {
    case Meanwhile::Nothing:
        break;
    case Meanwhile::OtherWindowActivated:
        activeMeanwhile = app->m_pCalcDlg->hwnd();
        ShowWindow(activeMeanwhile, SW_SHOW);
        SetActiveWindow(activeMeanwhile);
        ASSERT_EQ(GetActiveWindow(), activeMeanwhile);
        break;
    case Meanwhile::RosterHeld:
        // As a modal state begins, before its dialog takes the keyboard.
        EnableWindow(main(), FALSE);
        break;
    case Meanwhile::RosterMinimised:
        ShowWindow(main(), SW_MINIMIZE);
        ASSERT_TRUE(IsIconic(main()));
        break;
    case Meanwhile::RosterHidden:
        ShowWindow(main(), SW_HIDE);
        break;
    }
    testClock().advance(kPastTheDelay);
    app->runIdle();
    if (c.rosterTakesKeys) {
        EXPECT_EQ(GetActiveWindow(), main()) << "the roster did not get the keyboard back";
    } else {
        EXPECT_NE(GetActiveWindow(), main()) << "the palette gave the keyboard to the roster";
        EXPECT_EQ(GetActiveWindow(), activeMeanwhile);
    }
    EnableWindow(main(), TRUE);
    ShowWindow(main(), SW_RESTORE);
}

INSTANTIATE_TEST_SUITE_P(Meanwhile, PaletteHandBackCaseTest, ::testing::ValuesIn(kHandBacks),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys typed at once after the click are the roster's: its accelerators (F2 starts planned input,
// F5 a run) and its duty keys, which enter the palette's duty into the selected cell; the roster
// has the keyboard afterwards.
TEST_F(PaletteHandBackTest, KeysTypedIntoThePaletteAreTheRostersOwn)
{
    const int row = 0, column = first() + 2;
    setCell(column, row, {});
    clickCell(column, row);
    ASSERT_EQ(view()->m_nInputMode, 0);

    ASSERT_NO_FATAL_FAILURE(clickPalette());
    press(VK_F1 + 1);
    EXPECT_EQ(view()->m_nInputMode, 1) << "F2 from the palette started no planned input";
    EXPECT_EQ(GetActiveWindow(), main());

    ASSERT_NO_FATAL_FAILURE(clickPalette());
    press('2');
    EXPECT_EQ(values(column, row).planned, palette()->GetDutyAt(2)) << "the duty key entered nothing";
    EXPECT_EQ(GetActiveWindow(), main());

    ASSERT_NO_FATAL_FAILURE(clickPalette());
    press(VK_F1 + 4);
    EXPECT_TRUE(engine.running) << "F5 from the palette started no run";
}

// A roster a dialog holds takes no key from the palette, nor the keyboard.
TEST_F(PaletteHandBackTest, KeysTypedIntoThePaletteGoNowhereWhileADialogHoldsTheRoster)
{
    ASSERT_NO_FATAL_FAILURE(clickPalette());
    EnableWindow(main(), FALSE);
    press(VK_F1 + 4);
    EXPECT_FALSE(engine.running) << "F5 went to the held roster";
    EXPECT_NE(GetActiveWindow(), main());
    EnableWindow(main(), TRUE);
}

// Alt+F4 typed into the palette closes the palette, not the roster.
TEST_F(PaletteHandBackTest, AltF4TypedIntoThePaletteClosesThePaletteOnly)
{
    ASSERT_NO_FATAL_FAILURE(clickPalette());
    uitest::withKey(VK_MENU, [&] { uitest::pressKey(VK_F4); });
    // The close is posted.
    QCoreApplication::processEvents();
    app->runIdle();
    ASSERT_NE(frame(), nullptr) << "Alt+F4 in the palette closed the roster window";
    EXPECT_TRUE(IsWindowVisible(main()));
    EXPECT_FALSE(IsWindowVisible(palette()->hwnd()));
}

} // namespace

} // namespace palettehandbacktest

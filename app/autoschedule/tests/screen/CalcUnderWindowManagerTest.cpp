// The automatic-scheduling window under a real window manager, with the user's mouse: a click
// aimed at pause that the end of a short run overtakes, its button still held when the end box
// opens, starts no run, whether it is let go while the box is open or once it is answered. Runs
// on a virtual X display with openbox.
#include "CalcFixture.h"

#include "testing/RealInput.h"

#include <algorithm>

using namespace plat;
using namespace calctest;
using namespace calcdlg;
using realinput::waitFor;
using realinput::xdotool;

namespace {

class CalcUnderWindowManager : public CalcTest
{
  protected:
    void SetUp() override
    {
        if (!realinput::available())
            GTEST_SKIP() << "needs an X display, xdotool and xprop";
        CalcTest::SetUp();
    }
    long starts() const { return std::count(engine.calls.begin(), engine.calls.end(), "start"); }
    QPoint toolOnScreen(UINT command)
    {
        RECT r{};
        SendMessage(toolbar(), TB_GETRECT, command, reinterpret_cast<LPARAM>(&r));
        POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(toolbar(), &centre);
        return QPoint(centre.x, centre.y);
    }
    // The user lets go of the button; true once the program has taken the release.
    static bool release()
    {
        xdotool({"mouseup", "1"});
        return waitFor([] { return !(GetKeyState(VK_LBUTTON) & 0x8000); });
    }
};

TEST_F(CalcUnderWindowManager, APauseClickThatARunsEndOvertakesStartsNothing)
{
    for (const bool releasedInTheBox : {true, false}) {
        SCOPED_TRACE(releasedInTheBox ? "let go while the end box is open" : "let go once it is answered");
        {
            uitest::ModalScript discard;
            if (engine.run > 0)
                discard.pressKey(VK_RETURN);
            pressF5();
        }
        ASSERT_TRUE(engine.running);
        ASSERT_TRUE(waitFor([&] { return realinput::shown(calc()->hwnd()); }));
        const long before = starts();
        realinput::moveTo(toolOnScreen(CMD_START));
        xdotool({"mousedown", "1"});
        ASSERT_TRUE(waitFor([&] { return GetCapture() == toolbar(); })) << "the press reached pause";
        bool released = !releasedInTheBox;
        uitest::ModalScript script;
        script.then([&](HWND box) {
            if (releasedInTheBox)
                released = release();
            EndDialog(box, IDOK);
        });
        engine.finish(threeResults());
        ASSERT_TRUE(waitFor([&] { return script.dialogsSeen() >= 1; }));
        if (!releasedInTheBox)
            released = release();
        EXPECT_TRUE(released);
        EXPECT_EQ(script.dialogsSeen(), 1) << "one end box";
        EXPECT_EQ(starts(), before) << "the click aimed at pause started a run";
        EXPECT_FALSE(engine.running);
        EXPECT_EQ(calc()->commandImage(CMD_START), IMG_START);
    }
}

} // namespace

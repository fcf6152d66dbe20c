// What the automatic-scheduling window shows on screen through a run: the progress graph with
// its axes and curves while the search goes on, after it ended and after the result was applied,
// the time label, the caption of the level boxes, and a tool tip over every button of its toolbar.
#include "CalcFixture.h"
#include "LabelFit.h"

#include "app/autoschedule/CalcTexts.h"
#include "app/autoschedule/CoCalcGraph.h"
#include "platform/windows/Input.h"
#include "platform/windows/Timer.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace calcwindowlooktest {

using namespace calctest;
using namespace calcdlg;
using namespace plat;

namespace {

class CalcLookTest : public CalcTest
{
  protected:
    // The pixels of the graph's client area in the picture of the window, by colour.
    int graphPixels(COLORREF colour)
    {
        const QImage shot = uitest::screenImage(calc()->hwnd());
        HWND graphWindow = GetDlgItem(calc()->hwnd(), IDC_GRAPH);
        RECT window{}, client{};
        GetWindowRect(calc()->hwnd(), &window);
        GetClientRect(graphWindow, &client);
        POINT origin{0, 0};
        ClientToScreen(graphWindow, &origin);
        const QRgb wanted = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
        int n = 0;
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x)
                n += shot.pixel(origin.x - window.left + x, origin.y - window.top + y) == wanted;
        return n;
    }
    // Axes and count ticks in green, the level-0 curve in its level's colour.
    void expectGraphDrawn(const char* when)
    {
        EXPECT_GT(graphPixels(RGB(0, 192, 0)), 100) << when;
        EXPECT_GT(graphPixels(calc()->levelColor(0)), 20) << when;
    }
};

TEST_F(CalcLookTest, TheGraphShowsItsCurvesDuringTheRunAfterItAndAfterApplying)
{
    pressF5();
    ASSERT_TRUE(engine.running);
    // A tick may come before the test sets the progress: wait for the samples that carry it.
    const auto lastTime = [&] {
        const CalcSampleRing& samples = calc()->graph()->samples();
        return samples.size() > 0 ? samples.at(samples.size() - 1).time : -1;
    };
    engine.current = {100, 1500, {30, 40, 50}, dutyA};
    ASSERT_TRUE(pumpUntil([&] { return lastTime() == 1500; }));
    engine.current = {400, 4200, {10, 20, 30}, dutyB};
    ASSERT_TRUE(pumpUntil([&] { return lastTime() == 4200; }));
    EXPECT_EQ(calc()->labelText(IDC_TIME), QStringLiteral("0:04.2"));
    expectGraphDrawn("while searching");

    {
        uitest::ModalScript script;
        script.pressKey(VK_RETURN);
        engine.finish({{300, 3000, {0, 2, 4}, dutyA}});
        ASSERT_TRUE(pumpUntil([&] { return script.dialogsSeen() == 1; }));
    }
    EXPECT_EQ(calc()->labelText(IDC_TIME), QStringLiteral("0:03.0")) << "the shown result's own time";
    expectGraphDrawn("after the run");
    clickTool(CMD_APPLY);
    ASSERT_TRUE(calc()->resultApplied());
    expectGraphDrawn("after applying");
}

TEST_F(CalcLookTest, ARunEndedBeforeTheFirstTickShowsOnTheGraph)
{
    engine.current = {0, 0, {30, 40, 50}, dutyA};
    pressF5();
    ASSERT_TRUE(engine.running);
    // On a busy machine the window's first tick could come before the end does.
    constexpr UINT_PTR kProgressTimer = 1;
    KillTimer(calc()->hwnd(), kProgressTimer);
    uitest::ModalScript script;
    script.pressKey(VK_RETURN);
    engine.finish({{300, 3, {0, 2, 4}, dutyA}});
    ASSERT_TRUE(pumpUntil([&] { return script.dialogsSeen() == 1; }));
    EXPECT_EQ(calc()->graph()->samples().size(), 2);
    expectGraphDrawn("after the run");
}

// The level boxes add up amounts, where the violation list counts entries: their caption says so
// in the end message's words, whole, above the boxes, in both layouts.
TEST_F(CalcLookTest, TheLevelBoxesSayTheyShowAmounts)
{
    pressF5();
    ASSERT_TRUE(engine.running);
    const HWND window = calc()->hwnd();
    const HWND caption = GetDlgItem(window, IDC_LEVELCAPTION);
    ASSERT_TRUE(IsWindow(caption));
    EXPECT_EQ(windowText(caption), calctexts::levelCaption());
    EXPECT_TRUE(calctexts::outcomeNote({}, {}).contains(QStringLiteral("人数・回数の量の合計")));
    const auto screenRect = [](HWND child) {
        RECT r{};
        GetWindowRect(child, &r);
        return r;
    };
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "normal");
        if (reduced)
            clickTool(CMD_REDUCE);
        ASSERT_EQ(calc()->reduced(), reduced);
        EXPECT_TRUE(IsWindowVisible(caption));
        QStringList cut;
        for (const QString& entry : rostertest::clippedLabels(window))
            // The reduced window keeps the step and time labels below its edge.
            if (!reduced ||
                !(entry.startsWith(QString::number(IDC_STEP)) || entry.startsWith(QString::number(IDC_TIME))))
                cut << entry;
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        const RECT text = screenRect(caption);
        const RECT above = screenRect(reduced ? toolbar() : GetDlgItem(window, IDC_GRAPH));
        for (int id : {IDC_LEVEL0, IDC_LEVEL1, IDC_LEVEL2}) {
            const RECT box = screenRect(GetDlgItem(window, id));
            EXPECT_LE(text.bottom, box.top) << id;
            EXPECT_GE(text.top, above.bottom) << id;
        }
    }
}

TEST_F(CalcLookTest, EveryToolShowsItsTipUnderTheMouse)
{
    pressF5();
    ASSERT_TRUE(engine.running);
    HWND tip = reinterpret_cast<HWND>(SendMessage(toolbar(), TB_GETTOOLTIPS));
    ASSERT_TRUE(IsWindow(tip));
    const struct
    {
        UINT command;
        const char16_t* text;
    } tools[] = {
        {CMD_START, u"停止"},      {CMD_STOP, u"中止"},       {CMD_PREVIOUS, u"前の勤務表"},
        {CMD_LIST, u"リスト表示"}, {CMD_NEXT, u"次の勤務表"}, {CMD_APPLY, u"適用"},
        {CMD_REDUCE, u"縮小表示"},
    };
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.command);
        RECT r{};
        ASSERT_TRUE(SendMessage(toolbar(), TB_GETRECT, tool.command, reinterpret_cast<LPARAM>(&r)));
        uitest::mouseMove(toolbar(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        EXPECT_TRUE(pumpUntil([&] { return IsWindowVisible(tip) != 0; }, 4000));
        EXPECT_EQ(windowText(tip), QString::fromUtf16(tool.text));
    }
}

} // namespace

} // namespace calcwindowlooktest

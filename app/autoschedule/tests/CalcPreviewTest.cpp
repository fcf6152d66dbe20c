// The roster window while a run is previewed: a tick hands over the new best roster at once but
// counts its marks between the window's events, the roster window repaints only the cells the
// new preview changed, and Ctrl+S says why it cannot save while the run or its result is on.
#include "CalcFixture.h"

#include "app/roster/Mesk5View.h"
#include "app/shell/Commands.h"
#include "core/model/CoRosterCell.h"
#include "platform/controls/Button.h"
#include "platform/framework/StatusBar.h"
#include "platform/graphics/Paint.h"
#include "testing/PixelDiff.h"

#include <QImage>

// A namespace of its own: the test files of an area compile together as one unit.
namespace calcpreviewtest {

using namespace calctest;
using namespace calcdlg;
using namespace plat;

namespace {

class CalcPreviewTest : public CalcTest
{
  protected:
    CMesk5View* view() const { return static_cast<CMesk5View*>(doc()->firstView()); }
    // The mark level of every cell, staff total and day total of the periods shown.
    std::vector<int> allMarks() const
    {
        std::vector<int> levels;
        const int columns = view()->m_nColumns;
        for (int p = 0; p < service()->GetStaffCount(); ++p)
            for (int d = 0; d < columns; ++d)
                levels.push_back(doc()->m_violations.GetCellLevel(p, d));
        CoDuties* duties = nullptr;
        service()->GetDuties(&duties, 0);
        for (int k = 0; duties && k < duties->GetCount(); ++k) {
            const int duty = duties->GetItem(k)->GetID();
            for (int p = 0; p < service()->GetStaffCount(); ++p)
                levels.push_back(doc()->m_violations.GetStaffTotalLevel(p, duty));
            for (int d = 0; d < columns; ++d)
                levels.push_back(doc()->m_violations.GetDayTotalLevel(d, duty));
        }
        return levels;
    }
    // The first free day of the current period at a staff-order position, -1 when none.
    int freeDay(int position) const
    {
        const int first = service()->GetPeriodInfo(5), last = service()->GetPeriodInfo(SPQ_LAST);
        for (int d = first; d <= last; ++d) {
            CoRosterCell* cell = service()->GetCell(d, position);
            if (cell && !cell->GetNonMember() && !cell->GetFixed() && !cell->GetActual())
                return d;
        }
        return -1;
    }
};

TEST_F(CalcPreviewTest, ATickCountsThePreviewsMarksBetweenEventsAsAWholeCheckWould)
{
    pressF5();
    ASSERT_TRUE(engine.running);
    ASSERT_EQ(IsDlgButtonChecked(calc()->hwnd(), IDC_AUTOCHECK), BST_CHECKED);
    doc()->OnClearViolations();
    // Every free cell the same duty: the sample ward's conditions find plenty.
    engine.current = {10, 100, {5, 5, 5}, dutyB};
    calc()->OnTimer(1);
    EXPECT_EQ(firstFreeDuty(), dutyB) << "the preview is there at once";
    EXPECT_FALSE(doc()->m_violations.HasAny()) << "the tick itself counts nothing";
    EXPECT_TRUE(doc()->PreviewCheckPending());
    ASSERT_TRUE(pumpUntil([&] { return !doc()->PreviewCheckPending(); }));
    ASSERT_TRUE(doc()->m_violations.HasAny());
    const std::vector<int> stepped = allMarks();
    ASSERT_TRUE(doc()->CheckRoster(FALSE, 0, nullptr));
    EXPECT_EQ(stepped, allMarks());
}

TEST_F(CalcPreviewTest, ACheckUnderWayEndsWithTheRun)
{
    pressF5();
    engine.current = {10, 100, {5, 5, 5}, dutyB};
    calc()->OnTimer(1);
    ASSERT_TRUE(doc()->PreviewCheckPending());
    // The stop refreshes the preview and checks it whole; nothing of the steps comes after.
    engine.results = {{20, 200, {1, 1, 1}, dutyA}};
    engine.completeWhileRunning = 1;
    ASSERT_TRUE(calc()->StopCalc());
    EXPECT_FALSE(doc()->PreviewCheckPending());
    const std::vector<int> atStop = allMarks();
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(atStop, allMarks());
}

// A marker painted over a cell the new preview leaves alone stays there; everything else looks
// as a repaint of the whole window would draw it.
TEST_F(CalcPreviewTest, ATickRepaintsOnlyTheCellsItsPreviewChanged)
{
    CMesk5View* v = view();
    ASSERT_GE(v->m_rows.size(), 2u);
    const int changedRow = 1, keptRow = 0;
    const int position = v->m_rows[changedRow].position;
    const int day = freeDay(position), keptDay = freeDay(v->m_rows[keptRow].position);
    ASSERT_GE(day, 0);
    ASSERT_GE(keptDay, 0);
    pressF5();
    ASSERT_TRUE(engine.running);
    CheckDlgButton(calc()->hwnd(), IDC_AUTOCHECK, BST_UNCHECKED);
    // A tick before the box was cleared may have begun counting marks, which holds later ticks
    // off the preview until it is done.
    ASSERT_TRUE(pumpUntil([&] { return !doc()->PreviewCheckPending(); }));
    engine.current = {10, 100, {0, 0, 0}, dutyA, position};
    calc()->OnTimer(1);
    UpdateWindow(v->hwnd());

    const POINT kept = cellCentre(*view(), keptDay, keptRow);
    {
        WindowDc dc(v->hwnd());
        dc.dc()->fillRect(RECT{kept.x - 2, kept.y - 2, kept.x + 2, kept.y + 2}, RGB(255, 0, 255));
    }
    engine.current = {20, 200, {0, 0, 0}, dutyB, position};
    calc()->OnTimer(1);
    UpdateWindow(v->hwnd());
    const QImage seen = windowSurface(v->hwnd()).copy();
    ASSERT_FALSE(seen.isNull());
    EXPECT_EQ(seen.pixel(kept.x, kept.y), qRgb(255, 0, 255)) << "the unchanged cell was not repainted";
    EXPECT_EQ(service()->GetCell(day, position)->GetDuty(), dutyB);
    InvalidateRect(v->hwnd(), nullptr, TRUE);
    UpdateWindow(v->hwnd());
    const QImage whole = windowSurface(v->hwnd()).copy();
    EXPECT_NE(whole.pixel(kept.x, kept.y), qRgb(255, 0, 255));
    // Only the marker differs: the changed row, its totals and the days' totals are up to date.
    EXPECT_EQ(uitest::differingPixels(seen, whole), 16);
}

TEST_F(CalcPreviewTest, CtrlSDuringARunAndOverItsResultSaysWhyNothingIsSaved)
{
    const auto pressCtrlS = [&] {
        SetActiveWindow(frame()->hwnd());
        SetFocus(view()->hwnd());
        uitest::withKey(VK_CONTROL, [] { uitest::pressKey('S'); });
        QCoreApplication::processEvents();
        return frame()->statusBarControl()->paneText(0);
    };
    ASSERT_EQ(frame()->statusBarControl()->paneText(0), QStringLiteral("レディ"));
    pressF5();
    ASSERT_TRUE(engine.running);
    EXPECT_EQ(pressCtrlS(), QStringLiteral("自動計算中のため保存できません"));
    {
        uitest::ModalScript script;
        script.pressKey(VK_RETURN);
        engine.finish({{100, 1000, {0, 2, 4}, dutyA}});
        ASSERT_TRUE(pumpUntil([&] { return script.dialogsSeen() == 1; }));
    }
    ASSERT_TRUE(service()->IsReadOnly()) << "the result is on show";
    EXPECT_EQ(pressCtrlS(), QStringLiteral("自動計算の結果を適用するか閉じるまで保存できません"));
    EXPECT_FALSE(enabled(mesk5::ID_FILE_SAVE));
    clickTool(CMD_APPLY);
    ASSERT_TRUE(calc()->resultApplied());
    EXPECT_TRUE(enabled(mesk5::ID_FILE_SAVE));
    pressCtrlS();
    EXPECT_FALSE(doc()->IsModified()) << "saved by the key once the result is applied";
}

} // namespace

} // namespace calcpreviewtest

#pragma once
// The roster window opened on a ward, with helpers that reach its view and duty palette, click and
// type as a user does, and read and set cells by display row and day.
#include "RosterFixture.h"

#include "app/roster/CoDutyList.h"
#include "app/roster/Mesk5View.h"
#include "app/shell/Commands.h"
#include "core/model/CoRoster.h"
#include "platform/system/Beep.h"
#include "platform/windows/Input.h"
#include "testing/UiTest.h"

namespace rostertest {

struct CellValues
{
    int planned = 0, actual = 0, fixed = 0;
    bool operator==(const CellValues&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const CellValues& v)
{
    return os << "{planned " << v.planned << ", actual " << v.actual << ", fixed " << v.fixed << "}";
}

class InputTest : public RosterTest
{
  protected:
    void SetUp() override
    {
        RosterTest::SetUp();
        startWithWard();
        RECT r{};
        GetWindowRect(frame()->hwnd(), &r);
        MoveWindow(frame()->hwnd(), r.left, r.top, 1100, 700, TRUE);
        app->runIdle();
        ASSERT_TRUE(service()->GetDuties(&duties, 0));
        ASSERT_NE(palette(), nullptr);
        ASSERT_GE(palette()->GetRowCount(), 4);
        dutyA = palette()->GetDutyAt(1);
        dutyB = palette()->GetDutyAt(2);
        dutyC = palette()->GetDutyAt(3);
        SetFocus(view()->hwnd());
        clearBeeps();
    }
    CoDutyList* palette() const { return app->m_pDutyList.get(); }
    int first() const { return view()->m_nFirstDay; }
    int position(int row) const { return view()->m_rows[std::size_t(row)].position; }
    CoRosterCell* cell(int column, int row) const { return service()->GetCell(column, position(row)); }
    CellValues values(int column, int row) const
    {
        CoRosterCell* c = cell(column, row);
        return c ? CellValues{c->GetDuty(), c->GetActual(), c->GetFixed()} : CellValues{-1, -1, -1};
    }
    // Planned first, then fixed (kept only with a planned duty), then actual.
    void setCell(int column, int row, CellValues v) const
    {
        CoRosterCell* c = cell(column, row);
        ASSERT_NE(c, nullptr);
        c->SetDuty(v.planned);
        c->SetFixed(v.fixed);
        c->SetActual(v.actual);
    }
    void setNonMember(int column, int row, int nonMember) const
    {
        CoRosterCell* c = cell(column, row);
        c->GetRoster()->SetNonMember(c->GetRow(), c->GetColumn(), nonMember);
    }
    // The centre of the cell, in the view's client coordinates.
    POINT cellPoint(int column, int row) const { return cellCentre(*view(), column, row); }
    void clickCell(int column, int row)
    {
        const POINT p = cellPoint(column, row);
        uitest::click(view()->hwnd(), p.x, p.y);
        app->runIdle();
    }
    void shiftClick(int column, int row)
    {
        uitest::withKey(VK_SHIFT, [&] { clickCell(column, row); });
    }
    void press(UINT vk)
    {
        uitest::pressKey(vk);
        app->runIdle();
    }
    void command(UINT id)
    {
        SendMessage(frame()->hwnd(), WM_COMMAND, id, 0);
        app->runIdle();
    }
    RECT selection() const
    {
        RECT s{};
        view()->GetSelection(&s, false);
        return s;
    }
    // A picture of the frame as the screen shows it, and one of its pixels at view coordinates.
    QImage shot()
    {
        app->runIdle();
        return uitest::screenImage(frame()->hwnd());
    }
    QRgb at(const QImage& image, POINT p) const
    {
        ClientToScreen(view()->hwnd(), &p);
        RECT w{};
        GetWindowRect(frame()->hwnd(), &w);
        return image.pixel(p.x - w.left, p.y - w.top);
    }

    CoDuties* duties = nullptr;
    int dutyA = 0, dutyB = 0, dutyC = 0;
};

} // namespace rostertest

// The roster window follows the condition window at once: a wish added, changed, switched off
// or deleted in the condition list shows or loses its mark in the roster's picture with no
// other event reaching the roster.
#include "ConditionWindowFixture.h"

#include "app/roster/Mesk5View.h"
#include "core/interfaces/CoConditionControlsProtocol.h"
#include "core/interfaces/CoDateEditProtocol.h"
#include "core/interfaces/CoDutyListProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoRequestSetInterface.h"
#include "core/model/CoDuty.h"
#include "plugins/conditions/Request/WishDlg.h"

namespace condwintest {
namespace {

using Wish = request::CoModifyDlg;

class RosterFollowsTest : public ConditionTest
{
  protected:
    void SetUp() override
    {
        ConditionTest::SetUp();
        startWithWard();
        RECT r{};
        GetWindowRect(frame()->hwnd(), &r);
        MoveWindow(frame()->hwnd(), r.left, r.top, 1100, 700, TRUE);
        app->runIdle();
        openWindow();
        doc()->SetMode(CConditionDocument::ModeSchedule);
        app->runIdle();
        wishes = static_cast<CoCollection*>(schedule()->GetByID(WishDuty));
        ASSERT_NE(wishes, nullptr) << "the period keeps wishes";
        // A fresh picture of the roster: what follows must come from the condition window alone.
        InvalidateRect(roster()->hwnd(), nullptr, TRUE);
        uitest::screenImage(frame()->hwnd());
    }
    CMesk5View* roster() const { return dynamic_cast<CMesk5View*>(frame()->activeView()); }

    // The roster as the screen shows it now; pending paints run, nothing is invalidated here.
    QImage rosterShot() const
    {
        app->runIdle();
        return uitest::screenImage(frame()->hwnd());
    }
    // A pixel of the roster view's client area in the picture of the main frame.
    QRgb at(const QImage& image, int x, int y) const
    {
        POINT p{x, y};
        ClientToScreen(roster()->hwnd(), &p);
        RECT w{};
        GetWindowRect(frame()->hwnd(), &w);
        return image.pixel(p.x - w.left, p.y - w.top);
    }
    // Black pixels of the wish mark's 5 x 5 square at the top left of the staff member's cell.
    int markPixels(const QImage& image, int staffId, PackedDate date) const
    {
        const CMesk5View* v = roster();
        int r = -1;
        for (int i = 0; i < v->m_nVisibleRows && r < 0; ++i)
            r = v->m_rows[std::size_t(i)].staffId == staffId ? i : -1;
        const int c = service()->GetDayIndex(date);
        EXPECT_GE(r, 0) << "the staff member's row is visible";
        EXPECT_TRUE(c >= v->scrollPos(2) && c < v->scrollPos(2) + v->m_nVisibleColumns) << "the day is visible";
        if (r < 0)
            return -1;
        const int L = v->m_nLineWidth;
        const int x = v->m_nNameWidth + L + (c - v->scrollPos(2)) * (L + v->m_nColumnWidth);
        const int y = v->m_nHeaderHeight + L + (r - v->scrollPos(1)) * (L + v->m_nRowHeight);
        int n = 0;
        for (int dy = 0; dy < 5; ++dy)
            for (int dx = 0; dx < 5; ++dx)
                n += at(image, x + dx, y + dy) == qRgb(0, 0, 0) ? 1 : 0;
        return n;
    }
    bool hasWish(int staff, PackedDate day) const
    {
        app->m_pRosterDoc->FindRequestSet();
        CoRequestSetInterface* set = app->m_pRosterDoc->RequestWishes();
        return set && set->HasWish(staff, day);
    }
    // The wish dialog's step: keeps what it shows, moves the date by `days`, gives the first
    // duty when it has none, and accepts.
    uitest::Step wishStep(int days)
    {
        return [this, days](HWND dlg) {
            HWND grid = GetDlgItem(dlg, Wish::IDC_STAFF);
            SetFocus(GetDlgItem(dlg, Wish::IDC_DATE));
            for (int i = 0; i < days; ++i)
                uitest::pressKey(VK_DOWN);
            staffId = int(SendMessage(grid, GRM_GETROWID, WPARAM(SendMessage(grid, GRM_GETCURROW))));
            date = PackedDate(SendDlgItemMessage(dlg, Wish::IDC_DATE, DEM_GETDATE, 0, 0));
            HWND list = GetDlgItem(dlg, Wish::IDC_DUTY);
            if (SendMessage(list, DLM_GETCOUNT) == 0) {
                CoDuties* duties = nullptr;
                service()->GetDuties(&duties, 0);
                SendMessage(list, DLM_ADDDUTY, WPARAM(duties->GetItem(1)->GetID()));
                NMHDR hdr{list, UINT_PTR(Wish::IDC_DUTY), CTLN_CHANGED};
                SendMessage(dlg, WM_NOTIFY, WPARAM(Wish::IDC_DUTY), reinterpret_cast<LPARAM>(&hdr));
            }
            uitest::click(GetDlgItem(dlg, IDOK), 4, 4);
        };
    }
    // Double-clicks a row's text as a user does.
    void doubleClickRow(int row)
    {
        clickRow(row);
        RECT r{};
        r.left = LVIR_BOUNDS;
        SendMessage(list(), LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&r));
        uitest::doubleClick(list(), 300, (r.top + r.bottom) / 2);
        app->runIdle();
    }
    int lastWishRow() const { return itemRow(WishDuty, wishes->GetCount() - 1); }

    CoCollection* wishes = nullptr;
    int staffId = 0;
    PackedDate date = 0;
};

TEST_F(RosterFollowsTest, AWishAddedChangedSwitchedOffAndDeletedShowsInTheRosterAtOnce)
{
    const int before = wishes->GetCount();
    // Added through the wish set's row and the kind's dialog.
    {
        uitest::ModalScript script;
        script.then(wishStep(2));
        clickRow(setRow(WishDuty));
        key(VK_INSERT);
        EXPECT_EQ(script.pending(), 0u);
    }
    ASSERT_EQ(wishes->GetCount(), before + 1);
    ASSERT_NE(staffId, 0);
    const int staff = staffId;
    const PackedDate first = date;
    ASSERT_TRUE(hasWish(staff, first));
    EXPECT_EQ(markPixels(rosterShot(), staff, first), 25) << "added";

    // Changed: the wish moves one day on; the old cell loses its mark, the new one gains it.
    {
        uitest::ModalScript script;
        script.then(wishStep(1));
        clickRow(lastWishRow());
        key(VK_RETURN);
        EXPECT_EQ(script.pending(), 0u);
    }
    const PackedDate moved = date;
    ASSERT_NE(moved, first);
    ASSERT_FALSE(hasWish(staff, first));
    ASSERT_TRUE(hasWish(staff, moved));
    QImage image = rosterShot();
    EXPECT_EQ(markPixels(image, staff, first), 0) << "changed: the old day";
    EXPECT_EQ(markPixels(image, staff, moved), 25) << "changed: the new day";

    // Switched off and on again by the use command.
    run(ID_COND_USE);
    ASSERT_FALSE(hasWish(staff, moved));
    EXPECT_EQ(markPixels(rosterShot(), staff, moved), 0) << "not in use";
    run(ID_COND_USE);
    EXPECT_EQ(markPixels(rosterShot(), staff, moved), 25) << "in use again";

    // Deleted with the Delete key.
    clickRow(lastWishRow());
    key(VK_DELETE);
    ASSERT_EQ(wishes->GetCount(), before);
    ASSERT_FALSE(hasWish(staff, moved));
    EXPECT_EQ(markPixels(rosterShot(), staff, moved), 0) << "deleted";
}

TEST_F(RosterFollowsTest, AWishAddedAndChangedByDoubleClickAndCutShowsInTheRosterAtOnce)
{
    const int before = wishes->GetCount();
    {
        uitest::ModalScript script;
        script.then(wishStep(4));
        doubleClickRow(setRow(WishDuty));
        EXPECT_EQ(script.pending(), 0u);
    }
    ASSERT_EQ(wishes->GetCount(), before + 1);
    const int staff = staffId;
    const PackedDate first = date;
    ASSERT_TRUE(hasWish(staff, first));
    EXPECT_EQ(markPixels(rosterShot(), staff, first), 25) << "added by double click";

    {
        uitest::ModalScript script;
        script.then(wishStep(1));
        doubleClickRow(lastWishRow());
        EXPECT_EQ(script.pending(), 0u);
    }
    ASSERT_TRUE(hasWish(staff, date));
    QImage image = rosterShot();
    EXPECT_EQ(markPixels(image, staff, first), 0) << "changed by double click: the old day";
    EXPECT_EQ(markPixels(image, staff, date), 25) << "changed by double click: the new day";

    clickRow(lastWishRow());
    key('X', VK_CONTROL);
    ASSERT_EQ(wishes->GetCount(), before);
    EXPECT_EQ(markPixels(rosterShot(), staff, date), 0) << "cut";
}

} // namespace
} // namespace condwintest

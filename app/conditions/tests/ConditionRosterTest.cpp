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
#include "core/model/CoRosterCell.h"
#include "plugins/conditions/Request/WishDlg.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace condwintest {
namespace conditionrostertest {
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

// The other way round: a wish entered with the roster's wish command shows in the open condition
// window's list at once, as a freshly built list would show it, with the list's selection kept.
class ConditionsFollowTest : public RosterFollowsTest
{
  protected:
    QImage listShot() const
    {
        app->runIdle();
        return uitest::screenImage(condFrame()->hwnd());
    }
    // The band of one list row in the condition window's picture.
    QImage rowImage(const QImage& image, int row) const
    {
        RECT r{};
        r.left = LVIR_BOUNDS;
        EXPECT_TRUE(SendMessage(list(), LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&r)));
        POINT p{r.left, r.top};
        ClientToScreen(list(), &p);
        RECT w{};
        GetWindowRect(condFrame()->hwnd(), &w);
        return image.copy(p.x - w.left, p.y - w.top, r.right - r.left, r.bottom - r.top);
    }
    // A member cell of the current period without a wish.
    bool plainCell(int* column, int* row) const
    {
        const CMesk5View* v = roster();
        for (int r = 0; r < v->m_nVisibleRows; ++r) {
            const int staff = v->m_rows[std::size_t(r)].staffId;
            for (int c = v->m_nFirstDay + 2; staff != 0 && c < v->m_nFirstDay + 8; ++c) {
                const CoRosterCell* cell = service()->GetCell(c, v->m_rows[std::size_t(r)].position);
                if (cell && !cell->GetNonMember() && !hasWish(staff, service()->GetDayDate(c))) {
                    *column = c;
                    *row = r;
                    return true;
                }
            }
        }
        return false;
    }
    // The roster's wish command on a cell, through the wish dialog.
    void wishFromRoster(int column, int row, int days)
    {
        roster()->SetSelection(column, row, column, row);
        app->runIdle();
        uitest::ModalScript script;
        script.then(wishStep(days));
        SendMessage(frame()->hwnd(), WM_COMMAND, mesk5::ID_WISH, 0);
        app->runIdle();
        EXPECT_EQ(script.pending(), 0u);
    }
    // The list as a newly built one shows the collection now: the same rows and picture.
    void expectAsRebuilt(const QImage& shown, const char* what)
    {
        const ConditionRowModel followed = view()->rowModel();
        view()->Rebuild();
        EXPECT_EQ(view()->rowModel().ItemCount, followed.ItemCount) << what;
        EXPECT_EQ(view()->rowModel().Expanded, followed.Expanded) << what;
        EXPECT_TRUE(listShot() == shown) << what << ": the picture differs from a rebuilt list";
    }
};

TEST_F(ConditionsFollowTest, AWishEnteredFromTheRosterShowsInTheOpenConditionListAtOnce)
{
    // A set under the wishes' shows whether the rows below follow.
    ASSERT_NE(firstScheduleSet(), nullptr);
    view()->Rebuild();
    const int group = groupOf(WishDuty);
    const int before = wishes->GetCount();
    const int rowsBefore = rowCount();
    // The wish set's row is selected, and the next set's row with it.
    clickRow(setRow(WishDuty));
    const bool next = group + 1 < view()->collection()->GetCount();
    ASSERT_TRUE(next);
    const int nextRow = view()->rowModel().RowOf(CRF_SET, group + 1, 0);
    clickRow(nextRow, true);
    const int newRow = itemRow(WishDuty, before);
    // The focus goes to the roster, as the command takes it there.
    SetFocus(roster()->hwnd());
    const QImage old = listShot();

    int column = 0, row = 0;
    ASSERT_TRUE(plainCell(&column, &row));
    wishFromRoster(column, row, 0);
    ASSERT_EQ(wishes->GetCount(), before + 1) << "the dialog's OK added the wish";
    ASSERT_TRUE(hasWish(staffId, service()->GetDayDate(column)));
    EXPECT_EQ(view()->rowModel().ItemCountOf(group), before + 1);
    EXPECT_EQ(rowCount(), rowsBefore + 1);
    const std::vector<int> kept{setRow(WishDuty), nextRow + 1};
    EXPECT_EQ(selected(), kept) << "the selection moves with its rows";
    QImage added = listShot();
    EXPECT_FALSE(rowImage(added, newRow) == rowImage(old, newRow)) << "the new wish's row is drawn";
    EXPECT_TRUE(rowImage(added, newRow + 1) == rowImage(old, newRow)) << "the next set one row down";
    expectAsRebuilt(added, "added");

    // Changed: the same cell's wish moves one day on; its row shows the new day at once.
    wishFromRoster(column, row, 1);
    ASSERT_EQ(wishes->GetCount(), before + 1);
    ASSERT_TRUE(hasWish(staffId, date));
    ASSERT_NE(date, service()->GetDayDate(column));
    const QImage changed = listShot();
    EXPECT_FALSE(rowImage(changed, newRow) == rowImage(added, newRow)) << "the changed wish's row";
    EXPECT_EQ(selected(), kept);
    expectAsRebuilt(changed, "changed");
}

TEST_F(ConditionsFollowTest, AWishEnteredWhileTheTemplateShowsIsListedWhenTheScheduleShowsAgain)
{
    const int before = wishes->GetCount();
    doc()->SetMode(CConditionDocument::ModeTemplate);
    app->runIdle();
    int column = 0, row = 0;
    ASSERT_TRUE(plainCell(&column, &row));
    wishFromRoster(column, row, 0);
    ASSERT_EQ(wishes->GetCount(), before + 1);
    doc()->SetMode(CConditionDocument::ModeSchedule);
    app->runIdle();
    EXPECT_EQ(view()->rowModel().ItemCountOf(groupOf(WishDuty)), before + 1);
    clickRow(itemRow(WishDuty, before));
    EXPECT_EQ(view()->itemOfRow(itemRow(WishDuty, before)), wishes->GetItem(before));
    expectAsRebuilt(listShot(), "shown again");
}

} // namespace
} // namespace conditionrostertest
} // namespace condwintest

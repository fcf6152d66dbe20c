// The staff add and delete dialogs of a ward without a staff master, opened from the roster
// window's commands and driven by clicks and keys: what they list, how they sort, what they add
// and remove, what the roster then shows and what a save keeps; pictures checked at key pixels.
#include "LabelFit.h"
#include "RosterFixture.h"

#include "app/roster/Mesk5View.h"
#include "app/roster/StaffOrderDlgs.h"
#include "app/shell/Commands.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/model/CoGroup.h"
#include "core/model/CoStaff.h"
#include "platform/controls/ComboBox.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/MessageBox.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"
#include "testing/ViewOnlyCheck.h"

#include <QCoreApplication>

// A namespace of its own: the test files of an area compile together as one unit.
namespace stafforderdlgtest {

using namespace rostertest;
using namespace mesk5;

namespace {

using Add = CoAppendStaffDlg;
using Del = CoDeleteStaffDlg;

// Opens the dialogs through the roster's commands and works them with window messages. The helpers
// ask the grid where a cell is and click there, while order() and staffOf() give the model's side
// for comparison.
class StaffOrderDlgTest : public RosterTest
{
  protected:
    // The ward opens with the staff its master gives, then keeps its staff order itself, on
    // file too, so that a reopen keeps it so.
    void SetUp() override
    {
        RosterTest::SetUp();
        startWithWard();
        CoSections* sections = nullptr;
        ASSERT_TRUE(service()->GetSections(&sections));
        // Switches the test's ward to keeping its own staff order and remembers the first other
        // section, leaving out ID 1, as the source of outside staff. With wards 1, 5 and 7, and 5
        // under test, otherWard becomes 7.
        for (int i = 0; i < sections->GetCount(); ++i) {
            auto* s = static_cast<CoSection*>(sections->GetItem(i));
            if (s->GetID() == wardId)
                s->SetIsNormal(0);
            else if (s->GetID() != 1 && otherWard == 0)
                otherWard = s->GetID();
        }
        ASSERT_TRUE(service()->SaveSections(sections));
        ASSERT_NE(otherWard, 0);
        // The flag changed after the ward was opened, so the staff commands are brought up to date
        // here before a test asks whether they are enabled.
        doc()->UpdateStaffMenu(doc()->currentSection());
        // The tests that delete need a first, a second and a last member who are three different
        // people.
        ASSERT_GT(service()->GetStaffCount(), 2);
    }

    // Runs one command with a step for each window it opens, in the order they appear. The number
    // returned counts message boxes too: a dialog that asks two questions gives 3.
    int command(UINT id, std::vector<uitest::Step> steps)
    {
        uitest::ModalScript script;
        for (auto& s : steps)
            script.then(std::move(s));
        // This returns only when the dialog has closed, so the steps must be queued before it.
        // Results are read from the script afterwards.
        SendMessage(frame()->hwnd(), WM_COMMAND, id, 0);
        boxes = script.messageBoxes();
        return script.dialogsSeen();
    }
    // A cell's text as the dialog hands it to its grid.
    static QString cellText(HWND dlg, int gridId, int row, int column)
    {
        // Sends the dialog the same request the grid makes when it needs a cell's text. The answer
        // is what the dialog holds for the row now, whether or not the row is in view.
        CoGridNotify nm;
        nm.hdr.hwndFrom = GetDlgItem(dlg, gridId);
        nm.hdr.idFrom = UINT_PTR(gridId);
        nm.hdr.code = GRN_GETCELLVALUE;
        nm.Row = row;
        nm.Column = column;
        SendMessage(dlg, WM_NOTIFY, WPARAM(gridId), reinterpret_cast<LPARAM>(&nm));
        // A result above 0xFFFF is taken as a pointer to text. Zero and other small values are not
        // followed and give an empty string.
        return nm.Result > 0xFFFF ? QString::fromUtf16(reinterpret_cast<const char16_t*>(nm.Result))
                                  : QString();
    }
    // Reads the rows in their present order, so the same call before and after a header click
    // shows what the sort did.
    static std::vector<QString> columnTexts(HWND dlg, int gridId, int column)
    {
        std::vector<QString> out;
        const int rows = int(SendDlgItemMessage(dlg, gridId, GRM_GETROWCOUNT, 0, 0));
        for (int r = 0; r < rows; ++r)
            out.push_back(cellText(dlg, gridId, r, column));
        return out;
    }
    static RECT cell(HWND grid, int row, int column)
    {
        RECT r{};
        // The row travels in the low word and the column in the high word. The rectangle is in the
        // grid's client coordinates and depends on how far the grid is scrolled.
        SendMessage(grid, GRM_GETCELLRECT, MAKEWPARAM(WORD(row), WORD(column)), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    // The user scrolls the row into view, then clicks it.
    static void clickCell(HWND grid, int row, int column)
    {
        // Scrolling comes first, since it moves the cell and a rectangle taken earlier would point
        // at another row.
        scrollTo(grid, row);
        const RECT r = cell(grid, row, column);
        uitest::click(grid, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    static void clickHeader(HWND grid, int column)
    {
        // The header lies directly above the top visible row, whichever row that is. Four pixels
        // above that row's upper edge is therefore inside the header of the column.
        const RECT r = cell(grid, int(SendMessage(grid, GRM_GETTOPROW)), column);
        uitest::click(grid, (r.left + r.right) / 2, r.top - 4);
    }
    static void clickControl(HWND dlg, int id)
    {
        HWND control = GetDlgItem(dlg, id);
        RECT r{};
        GetClientRect(control, &r);
        // A client rectangle starts at 0, so half of right and bottom is the middle of the
        // control.
        uitest::click(control, r.right / 2, r.bottom / 2);
    }
    static void typeInto(HWND dlg, int id, const QString& text)
    {
        // Typed text goes to the window with the focus. It is added to what the field holds, so a
        // test that types twice clears the field in between.
        SetFocus(GetDlgItem(dlg, id));
        uitest::typeText(text);
    }
    // Tries to put the row before the wanted one at the top and steps back until the grid accepts.
    // For row 9 it asks for 8, then 7 and so on; for row 0 it asks for 0 only.
    static void scrollTo(HWND grid, int row)
    {
        // The last rows cannot be the top one: as far down as the grid goes.
        for (int top = std::max(0, row - 1); top >= 0; --top)
            if (SendMessage(grid, GRM_SETTOPROW, WPARAM(top)))
                break;
        // Paints the grid now, so that a picture taken next shows the rows at their new place.
        UpdateWindow(grid);
    }
    // Pixels of a grid cell unlike its background, as the screen shows the dialog.
    static int inkIn(HWND dlg, HWND grid, int row, int column)
    {
        scrollTo(grid, row);
        const QImage shot = uitest::screenImage(dlg);
        RECT w{};
        GetWindowRect(dlg, &w);
        const RECT c = cell(grid, row, column);
        const auto at = [&](int x, int y) {
            // The picture covers the whole dialog window with its frame, while cell positions are
            // relative to the grid. Each point goes to screen coordinates first and then loses the
            // window's upper left corner.
            POINT q{x, y};
            ClientToScreen(grid, &q);
            return shot.pixel(q.x - w.left, q.y - w.top);
        };
        // The pixel just inside the cell's corner serves as the background. The count leaves out a
        // border of one pixel, so grid lines do not add to it and an empty cell gives 0.
        const QRgb back = at(c.left + 1, c.top + 1);
        int ink = 0;
        for (int y = c.top + 1; y < c.bottom - 1; ++y)
            for (int x = c.left + 1; x < c.right - 1; ++x)
                ink += at(x, y) != back;
        return ink;
    }
    static void keep(const QImage& shot, const QString& name)
    {
        // The pictures are written for a person to look at. No check depends on them, and a later
        // run replaces those of the same name.
        const QString folder = QStringLiteral(VANTOR_ARTEFACTS);
        QDir().mkpath(folder);
        shot.save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
    // The staff master's members with an entry on the period's first day, of one ward or all.
    std::vector<CoStaff*> staffOf(int ward) const
    {
        // Ward 0 selects everyone. Staff without an entry on that day are left out, which is why
        // nameAt can use the entry of a member from this list without a null check.
        std::vector<CoStaff*> out;
        CoStaffs* staffs = nullptr;
        service()->GetStaffs(&staffs);
        const PackedDate first = PackedDate(service()->GetPeriodInfo(11));
        for (int i = 0; staffs && i < staffs->GetCount(); ++i) {
            auto* s = static_cast<CoStaff*>(staffs->GetItem(i));
            const CoStaffHistory* e = s->GetHistoryAt(first);
            if (e && (ward == 0 || e->GetSection() == ward))
                out.push_back(s);
        }
        return out;
    }
    std::vector<int> order() const
    {
        // A copy of the staff IDs by position. Tests take one before a dialog and compare it
        // afterwards, so a changed order fails as well as a changed number.
        std::vector<int> ids;
        for (int p = 0; p < service()->GetStaffCount(); ++p)
            ids.push_back(service()->GetStaffId(p));
        return ids;
    }
    static bool enabledItem(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)); }
    static QString nameAt(CoStaff* s)
    {
        return s->GetHistoryAt(PackedDate(service()->GetPeriodInfo(11)))->GetName();
    }

    // Zero means that no other ward has been found yet, and SetUp fails if it stays so.
    int otherWard = 0;
    // The message boxes of the latest command() call; each call replaces them.
    std::vector<MessageBoxParams> boxes;
};

TEST_F(StaffOrderDlgTest, EverySearchWithAnEmptyPatternListsEveryoneAndMarksTheStaffOrder)
{
    ASSERT_TRUE(enabled(ID_ADD_STAFF));
    const std::vector<CoStaff*> all = staffOf(0);
    const std::vector<int> inOrder = order();
    ASSERT_FALSE(inOrder.empty());
    // The search must also find people who are not in this ward's order, or there would be no row
    // without a mark to test below.
    ASSERT_GT(all.size(), inOrder.size()) << "the other ward's staff are not in this ward's order";
    const int seen =
        command(ID_ADD_STAFF, {[&](HWND dlg) {
                    EXPECT_EQ(windowText(dlg), QStringLiteral("スタッフの追加"));
                    EXPECT_EQ(clippedLabels(dlg), std::vector<QString>{});
                    HWND grid = GetDlgItem(dlg, Add::IDC_GRID);
                    EXPECT_FALSE(IsWindowEnabled(grid)) << "nothing searched yet";
                    EXPECT_FALSE(enabledItem(dlg, Add::IDC_ADD));
                    HWND ward = GetDlgItem(dlg, Add::IDC_WARD);
                    EXPECT_EQ(SendMessage(ward, CB_GETCURSEL), 0);
                    // The first ward entry carries 0, the same value with which staffOf() selects
                    // everyone, so the search below is expected to match that list.
                    EXPECT_EQ(SendMessage(ward, CB_GETITEMDATA, 0), 0);
                    clickControl(dlg, Add::IDC_SEARCH);
                    ASSERT_EQ(SendMessage(grid, GRM_GETROWCOUNT), LRESULT(all.size()));
                    EXPECT_TRUE(IsWindowEnabled(grid));
                    std::vector<QString> names, marks;
                    // The expected columns are built from the staff master, with a circle for
                    // those whose ID is in the ward's order and an empty text for the rest.
                    for (std::size_t i = 0; i < all.size(); ++i) {
                        names.push_back(nameAt(all[i]));
                        const bool member =
                            std::find(inOrder.begin(), inOrder.end(), all[i]->GetID()) != inOrder.end();
                        marks.push_back(member ? QStringLiteral("○") : QString());
                    }
                    EXPECT_EQ(columnTexts(dlg, Add::IDC_GRID, 1), names) << "in the staff master's order";
                    EXPECT_EQ(columnTexts(dlg, Add::IDC_GRID, 0), marks);
                    // The first row is a member of this ward's order: it cannot be added.
                    EXPECT_EQ(SendMessage(grid, GRM_GETCURROW), 0);
                    EXPECT_EQ(marks[0] == QStringLiteral("○"), !enabledItem(dlg, Add::IDC_ADD));
                    // Finds the first row with a mark and the first without. If either kind is
                    // missing, the search gives the number of rows, and the assertions below stop
                    // the step before a row that does not exist is used.
                    const int member =
                        int(std::find(marks.begin(), marks.end(), QStringLiteral("○")) - marks.begin());
                    const int outsider =
                        int(std::find(marks.begin(), marks.end(), QString()) - marks.begin());
                    ASSERT_LT(member, int(marks.size()));
                    ASSERT_LT(outsider, int(marks.size()));
                    EXPECT_GT(inkIn(dlg, grid, member, 0), 0) << "the mark is drawn";
                    EXPECT_EQ(inkIn(dlg, grid, outsider, 0), 0);
                    // Selecting someone outside the order enables the button and selecting a
                    // member disables it again, so both changes are seen in one dialog.
                    clickCell(grid, outsider, 1);
                    EXPECT_TRUE(enabledItem(dlg, Add::IDC_ADD));
                    clickCell(grid, member, 1);
                    EXPECT_FALSE(enabledItem(dlg, Add::IDC_ADD));
                    keep(uitest::screenImage(dlg), QStringLiteral("staff-add-search"));
                    clickControl(dlg, IDOK);
                    EXPECT_TRUE(dialogEnded(dlg));
                }});
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(order(), inOrder) << "nothing was added";
}

TEST_F(StaffOrderDlgTest, AddingAMemberOfAnotherWardPutsThemInTheRosterAndASaveKeepsThem)
{
    const std::vector<CoStaff*> others = staffOf(otherWard);
    ASSERT_FALSE(others.empty());
    CoStaff* joiner = others.back();
    const int joinerId = joiner->GetID(); // the staff master is read again when the ward reopens
    const int rowsBefore = view()->m_nRows;
    const int countBefore = service()->GetStaffCount();
    command(ID_ADD_STAFF, {[&](HWND dlg) {
                HWND grid = GetDlgItem(dlg, Add::IDC_GRID);
                // The other ward from the list, then its name as the pattern.
                HWND ward = GetDlgItem(dlg, Add::IDC_WARD);
                int entry = -1;
                for (int i = 0; i < int(SendMessage(ward, CB_GETCOUNT)); ++i)
                    if (SendMessage(ward, CB_GETITEMDATA, WPARAM(i)) == otherWard)
                        entry = i;
                // Entry 0 stands for every ward, so the other ward has to be at 1 or later. A
                // value of -1 means it is not in the list.
                ASSERT_GE(entry, 1) << "the other ward is offered";
                SendMessage(ward, CB_SETCURSEL, WPARAM(entry));
                // The spaces around the name are typed on purpose: the search must find the person
                // in spite of them.
                typeInto(dlg, Add::IDC_NAME, QStringLiteral(" ") + nameAt(joiner) + QStringLiteral(" "));
                clickControl(dlg, Add::IDC_SEARCH);
                ASSERT_EQ(SendMessage(grid, GRM_GETROWCOUNT), 1);
                EXPECT_EQ(cellText(dlg, Add::IDC_GRID, 0, 1), nameAt(joiner));
                EXPECT_TRUE(enabledItem(dlg, Add::IDC_ADD));
                EXPECT_EQ(inkIn(dlg, grid, 0, 0), 0);
                clickControl(dlg, Add::IDC_ADD);
                // These checks run before OK is clicked. Adding takes effect at once, in the
                // dialog's list as well as in the roster behind it.
                EXPECT_EQ(cellText(dlg, Add::IDC_GRID, 0, 0), QStringLiteral("○"));
                EXPECT_GT(inkIn(dlg, grid, 0, 0), 0) << "the mark shows at once";
                EXPECT_FALSE(enabledItem(dlg, Add::IDC_ADD));
                EXPECT_EQ(view()->m_nRows, rowsBefore + 1)
                    << "the roster took the new member while the dialog is open";
                keep(uitest::screenImage(dlg), QStringLiteral("staff-add-added"));
                clickControl(dlg, IDOK);
            }});
    ASSERT_EQ(service()->GetStaffCount(), countBefore + 1);
    // Positions count from 0, so the old count is the position of the new last member: with 12
    // before, the members had 0 to 11 and the new one gets 12.
    EXPECT_EQ(service()->GetStaffId(countBefore), joinerId) << "appended at the end";
    EXPECT_TRUE(service()->GetPeriodModified(1) & 8);
    ASSERT_TRUE(doc()->OnFileSave());
    // Opening the ward again makes the position below come from the saved order and not from the
    // one in memory.
    service()->CloseWard();
    ASSERT_TRUE(doc()->OpenStartupWard(wardId, today(), 0));
    EXPECT_EQ(service()->GetStaffPosition(joinerId), countBefore) << "the saved order keeps them";
}

TEST_F(StaffOrderDlgTest, APatternMatchesTheFirstNameAndSortingByJobTitlePutsThoseWithoutFirst)
{
    const std::vector<CoStaff*> all = staffOf(0);
    ASSERT_GE(all.size(), 3u);
    const PackedDate first = PackedDate(service()->GetPeriodInfo(11));
    CoStaffHistory* named = all[1]->GetHistoryAt(first);
    // Only the first name is changed here, not the name shown in column 1. A hit for ゆか therefore
    // shows that first names are searched and that a part of one is enough.
    named->SetFirstName(QStringLiteral("ゆかり"));
    CoStaffHistory* untitled = all.back()->GetHistoryAt(first);
    // The person at the end of the list loses the job title, so a sort that leaves the rows alone
    // cannot put them first.
    untitled->SetGroupItem(2, 0); // common group set 2 holds the job titles
    command(ID_ADD_STAFF, {[&](HWND dlg) {
                HWND grid = GetDlgItem(dlg, Add::IDC_GRID);
                typeInto(dlg, Add::IDC_NAME, QStringLiteral("ゆか"));
                clickControl(dlg, Add::IDC_SEARCH);
                ASSERT_EQ(SendMessage(grid, GRM_GETROWCOUNT), 1);
                EXPECT_EQ(cellText(dlg, Add::IDC_GRID, 0, 1), named->GetName());

                // Sets the whole text at once, where typing would add to the pattern already in
                // the field.
                SetWindowText(GetDlgItem(dlg, Add::IDC_NAME), u"該当者なし");
                clickControl(dlg, Add::IDC_SEARCH);
                EXPECT_EQ(SendMessage(grid, GRM_GETROWCOUNT), 0);
                EXPECT_FALSE(IsWindowEnabled(grid));
                EXPECT_FALSE(enabledItem(dlg, Add::IDC_ADD));

                SetWindowText(GetDlgItem(dlg, Add::IDC_NAME), u"");
                clickControl(dlg, Add::IDC_SEARCH);
                // Moves the current row away from the first. Without this, the check after the
                // sort would hold even if sorting left the current row alone.
                clickCell(grid, 3, 1);
                clickHeader(grid, 2);
                EXPECT_EQ(SendMessage(grid, GRM_GETCURROW), 0) << "the first row is current after a sort";
                const std::vector<QString> jobs = columnTexts(dlg, Add::IDC_GRID, 2);
                EXPECT_EQ(jobs.front(), QString()) << "no job title comes first";
                EXPECT_EQ(cellText(dlg, Add::IDC_GRID, 0, 1), untitled->GetName());
                // The second row does have a title, so the person changed above is the only one
                // sorted to the front for lack of one.
                EXPECT_NE(jobs[1], QString());
                clickHeader(grid, 1);
                std::vector<QString> names = columnTexts(dlg, Add::IDC_GRID, 1), sorted = names;
                // QString's own comparison goes by code unit and not by the rules of a language.
                // The dialog has to sort in the same way for the two lists to agree.
                std::sort(sorted.begin(), sorted.end(),
                          [](const QString& a, const QString& b) { return a < b; });
                EXPECT_EQ(names, sorted) << "by name, code unit by code unit";
                clickControl(dlg, IDOK);
            }});
}

// A whole name is typed as a person types it: with a half-width space, with the full-width one an
// input method gives, or with none; each finds the member, and only them.
TEST_F(StaffOrderDlgTest, AWholeNameFindsTheMemberWhateverSpaceIsTyped)
{
    const std::vector<CoStaff*> all = staffOf(0);
    ASSERT_GE(all.size(), 2u);
    CoStaffHistory* named = all[1]->GetHistoryAt(PackedDate(service()->GetPeriodInfo(11)));
    // Last name, first name and full name are set together so that they agree. The stored full
    // name has a half-width space, and the typed forms differ from it in kind, number or place of
    // spaces.
    named->SetLastName(QStringLiteral("勅使河原"));
    named->SetFirstName(QStringLiteral("千代美"));
    named->SetName(QStringLiteral("勅使河原 千代美"));
    const std::vector<QString> typed = {QStringLiteral("勅使河原 千代美"), QStringLiteral("勅使河原千代美"),
                                        QStringLiteral("勅使河原\u3000千代美"),
                                        QStringLiteral("\u3000勅使河原\u3000千代美 ")};
    command(ID_ADD_STAFF, {[&](HWND dlg) {
                HWND grid = GetDlgItem(dlg, Add::IDC_GRID);
                for (const QString& pattern : typed) {
                    SetWindowText(GetDlgItem(dlg, Add::IDC_NAME), u"");
                    typeInto(dlg, Add::IDC_NAME, pattern);
                    // Makes sure the field holds exactly what was typed, full-width spaces
                    // included, so that a failure below is one of the search and not of the
                    // typing.
                    ASSERT_EQ(windowText(GetDlgItem(dlg, Add::IDC_NAME)), pattern);
                    clickControl(dlg, Add::IDC_SEARCH);
                    EXPECT_EQ(SendMessage(grid, GRM_GETROWCOUNT), 1) << pattern.toStdString();
                    EXPECT_EQ(cellText(dlg, Add::IDC_GRID, 0, 1), named->GetName()) << pattern.toStdString();
                }
                keep(uitest::screenImage(dlg), QStringLiteral("staff-add-whole-name"));
                clickControl(dlg, IDOK);
            }});
}

// The job title, qualification and sex columns show the items of common group sets 2, 1 and 3,
// the sets the staff dialog edits under those names.
TEST_F(StaffOrderDlgTest, EachGroupColumnShowsTheItemOfItsOwnCommonSet)
{
    const std::vector<CoStaff*> all = staffOf(0);
    ASSERT_FALSE(all.empty());
    CoGroupSets* sets = nullptr;
    ASSERT_TRUE(service()->GetGroups(&sets, 1));
    const PackedDate first = PackedDate(service()->GetPeriodInfo(11));
    // Works out the expected text from the model: the person's item ID in the given set, then that
    // item's full name. A missing set or item gives an empty string, which the dialog must show as
    // an empty cell.
    const auto itemName = [&](CoStaff* staff, int set) {
        auto* groupSet = static_cast<CoGroupSet*>(sets->GetByID(set));
        auto* item =
            groupSet
                ? static_cast<CoGroupItem*>(groupSet->GetByID(staff->GetHistoryAt(first)->GetGroupItem(set)))
                : nullptr;
        return item ? item->GetFullName() : QString();
    };
    for (int set : {1, 2, 3})
        ASSERT_TRUE(sets->GetByID(set)) << "common group set " << set;
    EXPECT_EQ(static_cast<CoGroupSet*>(sets->GetByID(1))->GetFullName(), QStringLiteral("資格"));
    EXPECT_EQ(static_cast<CoGroupSet*>(sets->GetByID(2))->GetFullName(), QStringLiteral("職制"));
    command(ID_ADD_STAFF, {[&](HWND dlg) {
                clickControl(dlg, Add::IDC_SEARCH);
                ASSERT_EQ(SendDlgItemMessage(dlg, Add::IDC_GRID, GRM_GETROWCOUNT, 0, 0), LRESULT(all.size()));
                bool someFilled = false;
                for (std::size_t r = 0; r < all.size(); ++r) {
                    // Pairs each grid column with its set. Columns 2 and 3 show sets 2 and 1, so
                    // the numbers do not simply run in step and a mix-up of the two fails.
                    const struct
                    {
                        int column, set;
                    } columns[] = {{2, 2}, {3, 1}, {4, 3}};
                    for (const auto& c : columns) {
                        EXPECT_EQ(cellText(dlg, Add::IDC_GRID, int(r), c.column), itemName(all[r], c.set))
                            << "row " << r << " column " << c.column;
                        // Two empty texts are equal too. At least one filled cell is required, so
                        // that the comparison cannot pass on empty columns alone.
                        someFilled = someFilled || !itemName(all[r], c.set).isEmpty();
                    }
                }
                EXPECT_TRUE(someFilled);
                clickControl(dlg, IDOK);
            }});
}

TEST_F(StaffOrderDlgTest, AReadOnlyWardListsButAddsNobody)
{
    // SetUp has opened the ward for writing, so it is shut down and started again as read-only.
    finish();
    startWithWard(true);
    ASSERT_TRUE(service()->IsReadOnly());
    const std::vector<int> before = order();
    command(ID_ADD_STAFF, {[&](HWND dlg) {
                clickControl(dlg, Add::IDC_SEARCH);
                HWND grid = GetDlgItem(dlg, Add::IDC_GRID);
                EXPECT_GT(SendMessage(grid, GRM_GETROWCOUNT), 0);
                // Selects the first person without a mark, who could be added in a writable ward.
                // Add staying disabled is then due to the ward and not to the person chosen.
                for (int r = 0; r < int(SendMessage(grid, GRM_GETROWCOUNT)); ++r)
                    if (cellText(dlg, Add::IDC_GRID, r, 0).isEmpty()) {
                        clickCell(grid, r, 1);
                        break;
                    }
                EXPECT_FALSE(enabledItem(dlg, Add::IDC_ADD));
                // Sends the button's command straight to the dialog, past the disabled button. The
                // order compared at the end shows that the dialog refuses it as well.
                SendMessage(dlg, WM_COMMAND, Add::IDC_ADD, 0);
                clickControl(dlg, IDOK);
            }});
    EXPECT_EQ(order(), before);
}

TEST_F(StaffOrderDlgTest, AReadOnlyWardShowsTheStaffToDeleteButTakesNobody)
{
    // The ward keeps its staff order on file once saved.
    ASSERT_TRUE(service()->SaveWard(QString(), QString(), 0, 0));
    finish();
    startWithWard(true);
    // The members are still there after the restart, so the order came from the save above.
    ASSERT_GT(service()->GetStaffCount(), 2);
    ASSERT_TRUE(enabled(ID_DELETE_STAFF));
    const std::vector<int> before = order();
    EXPECT_EQ(command(ID_DELETE_STAFF, {[&](HWND dlg) {
                  vtest::expectLocked(dlg, {IDCANCEL, Del::IDC_HELP});
                  HWND grid = GetDlgItem(dlg, Del::IDC_GRID);
                  clickCell(grid, 1, 1);
                  // Checked a second time because choosing a row is what could enable the delete
                  // button.
                  vtest::expectLocked(dlg, {IDCANCEL, Del::IDC_HELP});
                  SendMessage(dlg, WM_COMMAND, Del::IDC_DELETE, 0);
                  clickControl(dlg, IDCANCEL);
              }}),
              1);
    // Cancel asks nothing here: the delete command was refused, so no member counts as chosen.
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(order(), before);
}

TEST_F(StaffOrderDlgTest, DeletingCollectsMembersAndOkRemovesThemFromTheRoster)
{
    ASSERT_TRUE(enabled(ID_DELETE_STAFF));
    const std::vector<int> before = order();
    // The second and the last member are deleted below, and with three or more they are different
    // people with someone left over.
    ASSERT_GE(before.size(), 3u);
    const int rows = view()->m_nRows;
    command(ID_DELETE_STAFF, {[&](HWND dlg) {
                EXPECT_EQ(windowText(dlg), QStringLiteral("スタッフの削除"));
                EXPECT_EQ(clippedLabels(dlg), std::vector<QString>{});
                HWND grid = GetDlgItem(dlg, Del::IDC_GRID);
                ASSERT_EQ(SendMessage(grid, GRM_GETROWCOUNT), LRESULT(before.size()));
                EXPECT_EQ(cellText(dlg, Del::IDC_GRID, 0, 0),
                          service()->GetStaff(0)->GetNameAt(service()->GetBeginDate()));
                CoGroupSets* common = nullptr;
                service()->GetGroups(&common, 1);
                // The count must be greater and not equal, because the name takes column 0 and the
                // group sets follow from column 1.
                ASSERT_GT(SendMessage(grid, GRM_GETCOLUMNCOUNT), common->GetCount())
                    << "a column per group set";
                CoGridColumn second;
                SendMessage(grid, GRM_GETCOLUMN, 1, reinterpret_cast<LPARAM>(&second));
                EXPECT_EQ(QString::fromUtf16(second.Text),
                          static_cast<CoGroupSet*>(common->GetItem(0))->GetFullName());
                // The second member, then the last: the row before it becomes current.
                clickCell(grid, 1, 0);
                clickControl(dlg, Del::IDC_DELETE);
                EXPECT_EQ(SendMessage(grid, GRM_GETROWCOUNT), LRESULT(before.size() - 1));
                EXPECT_EQ(SendMessage(grid, GRM_GETCURROW), 1) << "the next member moved up";
                // One row is already gone, so the last index is the old count less two. With five
                // members four rows remain, the last is row 3, and deleting it makes row 2
                // current.
                const int last = int(before.size()) - 2;
                clickCell(grid, last, 0);
                clickControl(dlg, Del::IDC_DELETE);
                EXPECT_EQ(SendMessage(grid, GRM_GETCURROW), last - 1);
                keep(uitest::screenImage(dlg), QStringLiteral("staff-delete-two-chosen"));
                clickControl(dlg, IDOK);
            }});
    std::vector<int> expected = before;
    // The last one is erased first, which leaves the place of the second unchanged. Of five
    // members, positions 4 and 1 go.
    expected.erase(expected.end() - 1);
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(order(), expected);
    EXPECT_EQ(view()->m_nRows, rows - 2);
}

// The dialog starts on the member the roster's cursor stands on, not on the first.
TEST_F(StaffOrderDlgTest, DeletingStartsOnTheMemberAtTheRostersCursor)
{
    ASSERT_TRUE(enabled(ID_DELETE_STAFF));
    const POINT p = cellCentre(*view(), view()->m_nFirstDay, 2);
    uitest::click(view()->hwnd(), p.x, p.y);
    const int id = view()->CursorStaffId();
    ASSERT_NE(id, 0);
    // The first member would be current even in a dialog that ignored the cursor, so the test
    // needs someone else.
    ASSERT_NE(id, order().front()) << "a member other than the first";
    const QString name =
        service()->GetStaff(service()->GetStaffPosition(id))->GetNameAt(service()->GetBeginDate());
    command(ID_DELETE_STAFF, {[&](HWND dlg) {
                HWND grid = GetDlgItem(dlg, Del::IDC_GRID);
                const int current = int(SendMessage(grid, GRM_GETCURROW));
                // The grid is compared by name, as it shows no staff ID. The name is the one valid
                // on the period's first day, like those in the list.
                EXPECT_EQ(cellText(dlg, Del::IDC_GRID, current, 0), name);
                clickControl(dlg, IDCANCEL);
            }});
}

TEST_F(StaffOrderDlgTest, CancelAsksOnlyWhenMembersWereChosenAndTheOnlyRowDisablesDelete)
{
    const std::vector<int> before = order();
    // Without a chosen member, Cancel closes the dialog with no question, so only one window is
    // counted.
    int seen = command(ID_DELETE_STAFF, {[&](HWND dlg) {
                           clickControl(dlg, IDCANCEL);
                           EXPECT_TRUE(dialogEnded(dlg)) << "nothing chosen: closes at once";
                       }});
    EXPECT_EQ(seen, 1);
    // The two later steps answer the questions raised by the two clicks on Cancel, and run while
    // the first step is still inside those clicks. Escape keeps the dialog open and Return lets it
    // close.
    seen = command(ID_DELETE_STAFF,
                   {[&](HWND dlg) {
                        clickControl(dlg, Del::IDC_DELETE);
                        clickControl(dlg, IDCANCEL);
                        EXPECT_FALSE(dialogEnded(dlg)) << "the question's Cancel keeps it";
                        clickControl(dlg, IDCANCEL);
                        EXPECT_TRUE(dialogEnded(dlg));
                    },
                    [](HWND) { uitest::pressKey(VK_ESCAPE); }, [](HWND) { uitest::pressKey(VK_RETURN); }});
    EXPECT_EQ(seen, 3);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("設定が変更されましたが保存せずに終了しますか？"));
    // Only the low byte, which holds the buttons and the icon, is compared; higher flags are left
    // out.
    EXPECT_EQ(boxes[0].type & 0xFF, 0x31u);
    EXPECT_EQ(order(), before) << "a cancelled dialog removes nobody";

    // Down to one member, whose deletion leaves nothing to delete.
    std::vector<int> rest(before.begin() + 1, before.end());
    // Removes everyone but the first member directly through the document, so that the dialog
    // opens with a single row.
    ASSERT_TRUE(doc()->DeleteStaff(rest));
    command(ID_DELETE_STAFF, {[&](HWND dlg) {
                EXPECT_TRUE(enabledItem(dlg, Del::IDC_DELETE));
                clickControl(dlg, Del::IDC_DELETE);
                // The row leaves the list as soon as Delete is clicked, and with no row left the
                // button turns off. The ward itself is checked after OK.
                EXPECT_EQ(SendDlgItemMessage(dlg, Del::IDC_GRID, GRM_GETROWCOUNT, 0, 0), 0);
                EXPECT_FALSE(enabledItem(dlg, Del::IDC_DELETE));
                clickControl(dlg, IDOK);
            }});
    EXPECT_EQ(service()->GetStaffCount(), 0);
    EXPECT_FALSE(enabled(ID_DELETE_STAFF)) << "no staff left";
}

TEST_F(StaffOrderDlgTest, SortingTheDeleteListByAGroupSetPutsMembersWithoutAnItemLast)
{
    const PackedDate first = service()->GetBeginDate();
    CoStaffHistory* entry = service()->GetStaff(0)->GetHistoryAt(first);
    ASSERT_NE(entry, nullptr);
    // Item 0 means no item in this set. The first member gets it, so the sort has to move them
    // from the top of the list to the bottom, the opposite of the add dialog, where those without
    // an item come first.
    entry->SetGroupItem(1, 0);
    command(ID_DELETE_STAFF, {[&](HWND dlg) {
                HWND grid = GetDlgItem(dlg, Del::IDC_GRID);
                clickHeader(grid, 1);
                const std::vector<QString> items = columnTexts(dlg, Del::IDC_GRID, 1);
                EXPECT_EQ(items.back(), QString());
                EXPECT_EQ(cellText(dlg, Del::IDC_GRID, int(items.size()) - 1, 0), entry->GetName());
                clickHeader(grid, 0);
                // The name column sorts by staff order and not by name, so the member at position
                // 0 is in the first row again.
                EXPECT_EQ(cellText(dlg, Del::IDC_GRID, 0, 0), entry->GetName()) << "back in staff order";
                clickControl(dlg, IDCANCEL);
            }});
}

TEST_F(StaffOrderDlgTest, AWardWithAStaffMasterHasNeitherCommand)
{
    doc()->currentSection()->SetIsNormal(1);
    EXPECT_FALSE(enabled(ID_ADD_STAFF));
    EXPECT_FALSE(enabled(ID_DELETE_STAFF));
    // The script is set up before the calls so that a dialog opened by mistake is counted.
    uitest::ModalScript script;
    // The handlers are called directly, past the disabled menu commands, so each has to refuse
    // such a ward by itself.
    doc()->OnAddStaff();
    doc()->OnDeleteStaff();
    EXPECT_EQ(script.dialogsSeen(), 0);
}

} // namespace

} // namespace stafforderdlgtest

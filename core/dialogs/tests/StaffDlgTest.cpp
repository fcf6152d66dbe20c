// The staff dialogs on copies of the staff, staff groups and staff order of an open ward, driven
// by the user's keys and clicks: the history of the chosen member applied at a date, members
// added with temporary numbers and never dropped unasked, the last entry kept, and the advanced
// dialog's work ratio, password and ward groups.
#include "core/dialogs/CoStaffDlg.h"
#include "core/dialogs/tests/DialogFixture.h"
#include "core/interfaces/CoDateEditProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/model/CoGroup.h"
#include "core/model/CoPasswordHash.h"
#include "core/model/CoSection.h"
#include "core/model/CoStaffGroup.h"
#include "core/model/CoStaffOrder.h"
#include "platform/menus/Menu.h"
#include "testing/ViewOnlyCheck.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace staffdlgtest {

namespace {

using namespace plat;
using vtest::packed;

// The text is compared whole, line break included, whenever a test expects the question about
// leaving an added member that has not been applied yet.
const QString kDropNew =
    QStringLiteral("追加したスタッフはまだ適用されていません。\n入力した内容を破棄しますか？");

// Clone hands its result back as a plain CoItem, so the cast down to T relies on the clone being
// of the same class as the object held. The CoItemPtr then holds it for the fixture.
template <class T> CoItemPtr<T> copyOf(const T* held)
{
    CoItem* out = nullptr;
    held->Clone(&out);
    return CoItemPtr<T>(static_cast<T*>(out));
}

// Builds one group set with the numbers given by the caller instead of whatever AddNew assigns.
// Tests and history entries refer to sets and items by these numbers, so changing one here means
// changing the expectations too.
void addItems(CoGroupSets* sets, int setId, const char16_t* fullName,
              std::vector<std::pair<int, const char16_t*>> items)
{
    CoItem* added = nullptr;
    sets->AddNew(&added);
    auto* set = static_cast<CoGroupSet*>(added);
    set->SetID(setId);
    set->SetFullName(QString::fromUtf16(fullName));
    for (const auto& [id, name] : items) {
        CoItem* item = nullptr;
        set->AddNew(&item);
        item->SetID(id);
        static_cast<CoGroupItem*>(item)->SetFullName(QString::fromUtf16(name));
        // The short name is the first character of the full one: スタッフ becomes ス and 看護師 becomes 看.
        // The history grid shows these short names, which is why its expected rows hold single
        // characters.
        static_cast<CoGroupItem*>(item)->SetName(QString::fromUtf16(name).left(1));
    }
}

// Holds a saved data folder with two wards and two members, plus copies of the staff, their groups
// and their order. The dialog edits the copies directly, so a test can look into them both while
// the dialog is open and after it has closed.
class StaffDlgTest : public dtest::DialogTest
{
  protected:
    // The order matters: common groups and staff are saved before the ward is opened, the ward's
    // own groups are loaded after that, and the copies come last so that they hold everything set
    // up before. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        DialogTest::SetUp();
        ASSERT_EQ(service->LoadGroups(1), 1);
        CoGroupSets* common = nullptr;
        service->GetGroups(&common, 1);
        // Whatever sets the folder came with are removed, so sets 1 to 3 below are the whole list
        // and their numbers cannot clash.
        common->RemoveAll();
        addItems(common, 1, u"資格", {{1, u"看護師"}, {2, u"准看護師"}});
        addItems(common, 2, u"職制", {{1, u"師長"}, {2, u"主任"}, {3, u"スタッフ"}});
        addItems(common, 3, u"性別", {{1, u"女性"}, {2, u"男性"}});
        ASSERT_EQ(service->SaveGroups(1, common), 1);
        east = folder.addWard({QStringLiteral("東病棟"), CoSection::RangeMonth, 1});
        west = folder.addWard({QStringLiteral("west")});
        hanako = folder.addStaff(QStringLiteral("看護花子"), east, packed(2020, 4, 1));
        taro = folder.addStaff(QStringLiteral("看護太郎"), east, packed(2020, 4, 1));
        // 花子 was on leave for a year and came back; her entries keep their wards.
        CoStaffs* held = folder.staffs();
        auto* staff = static_cast<CoStaff*>(held->GetByID(hanako));
        auto* first = static_cast<CoStaffHistory*>(staff->GetItem(0));
        // Family and given name are set apart, while the display name stays 看護花子, without a space.
        // The dialog joins names with a space, so the tests can tell a stored display name from
        // one it has just put together.
        first->SetLastName(QStringLiteral("看護"));
        first->SetFirstName(QStringLiteral("花子"));
        // The pairs are set number and item number: qualification 看護師, job スタッフ, sex 女性.
        first->SetGroupItem(1, 1);
        first->SetGroupItem(2, 3);
        first->SetGroupItem(3, 1);
        // Section 3 is not one of the wards made above but the marker for leave; the history grid
        // shows it as 休職.
        addEntry(staff, packed(2024, 4, 1), 3);
        addEntry(staff, packed(2025, 4, 1), east);
        ASSERT_EQ(service->SaveStaffs(held), 1);
        ASSERT_EQ(service->OpenWard(east, packed(2026, 4, 1), QString(), 0), 1);
        ASSERT_EQ(service->LoadGroups(east), 1);
        CoGroupSets* wardSets = nullptr;
        // Passing 0 asks for the open ward's own sets, where 1 above asked for the common ones.
        // The team set goes here, so it belongs to the ward and turns up in the advanced dialog's
        // group grid.
        service->GetGroups(&wardSets, 0);
        addItems(wardSets, 101, u"チーム", {{102, u"Ａチーム"}, {103, u"Ｂチーム"}});
        ASSERT_EQ(service->SaveGroups(0, wardSets), 1);
        makeCopies();
    }
    // Takes names and the three common group items from the earliest entry, so the entries of a
    // member differ in nothing but date and section. Sorting comes after the date is set, because
    // the tests reach entries by their index in date order.
    static void addEntry(CoStaff* staff, PackedDate date, int section)
    {
        const auto* first = static_cast<const CoStaffHistory*>(staff->GetItem(0));
        CoItem* added = nullptr;
        staff->AddNew(&added);
        auto* entry = static_cast<CoStaffHistory*>(added);
        entry->SetLastName(first->GetLastName());
        entry->SetFirstName(first->GetFirstName());
        entry->SetName(first->GetName());
        for (int n = 1; n <= 3; ++n)
            entry->SetGroupItem(n, first->GetGroupItem(n));
        entry->SetDate(date);
        entry->SetSection(section);
        staff->SortByDate();
    }
    // Staff and groups come from the service as its own objects and have to be cloned, or the
    // dialog would edit the service's data. The order list is newly created for the caller, so it
    // is taken over as it is.
    void makeCopies()
    {
        CoStaffs* held = nullptr;
        service->GetStaffs(&held);
        staffs = copyOf(held);
        CoStaffGroups* groups = nullptr;
        service->GetStaffGroups(&groups);
        staffGroups = copyOf(groups);
        order.reset(service->CreateStaffOrderList());
    }
    // Opened for a staff number, 花子 unless another is given.
    INT_PTR runStaff(BOOL readOnly, std::vector<uitest::Step> steps, int select = -1)
    {
        // A default argument cannot name a member variable, so -1 stands for 花子. Zero is passed on
        // unchanged and opens the dialog with no member chosen.
        select = select < 0 ? hanako : select;
        // The steps have to be queued before DoModal, which does not return until the dialog
        // closes. Each step serves one dialog in the order they open: the first gets the staff
        // dialog, later ones the advanced dialog opened from it.
        uitest::ModalScript script;
        for (auto& s : steps)
            script.then(std::move(s));
        CoStaffDlg dialog(service.get(), staffs.get(), staffGroups.get(), order.get(), readOnly, select);
        const INT_PTR result = dialog.DoModal(owner);
        // A step left over means a dialog never opened. Without this check its expectations would
        // be skipped silently and the test would still pass.
        EXPECT_EQ(script.pending(), 0u);
        return result;
    }
    // Searches the copies anew on each call and gives null for a number that is gone. Tests use
    // that to see a member dropped, so a pointer should not be kept across a step that may delete.
    CoStaff* staff(int id) const { return CoStaffDlg::findStaff(staffs.get(), id); }
    // The index counts in date order from 0, the earliest entry. The member has to exist, as the
    // result of the lookup is used without a check.
    CoStaffHistory* entry(int id, int index) const
    {
        return static_cast<CoStaffHistory*>(staff(id)->GetItem(index));
    }
    static HWND gridOf(HWND dlg, int id) { return GetDlgItem(dlg, id); }
    // Asks the grid for the cell's rectangle and clicks its middle, so the tests do not depend on
    // row heights or column widths. The clock is moved on first to set this click apart in time
    // from the one before.
    static void clickRow(HWND dlg, int gridId, int row, int column = 0)
    {
        testClock().advance(2000);
        RECT r{};
        SendMessage(gridOf(dlg, gridId), GRM_GETCELLRECT, MAKEWPARAM(WORD(row), WORD(column)),
                    reinterpret_cast<LPARAM>(&r));
        uitest::click(gridOf(dlg, gridId), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    static QString cell(HWND dlg, int gridId, int row, int column)
    {
        return dtest::gridCell(dlg, gridId, row, column);
    }
    // The result is -1 when no row is chosen.
    static int currentRow(HWND dlg, int gridId)
    {
        return int(SendMessage(gridOf(dlg, gridId), GRM_GETCURROW));
    }
    static void setDate(HWND dlg, PackedDate date)
    {
        SendDlgItemMessage(dlg, CoStaffDlg::IDC_DATE, DEM_SETDATE, 0, LPARAM(date));
    }

    // The numbers are given out by the folder when wards and staff are added, so tests use these
    // fields and never a literal.
    int east = 0, west = 0, hanako = 0, taro = 0;
    CoItemPtr<CoStaffs> staffs;
    CoItemPtr<CoStaffGroups> staffGroups;
    CoItemPtr<CoStaffOrders> order;
};

TEST_F(StaffDlgTest, TheChosenMembersHistoryShowsWithItsWardsAndFillsTheFields)
{
    runStaff(0, {[&](HWND dlg) {
                 EXPECT_EQ(windowText(dlg), QStringLiteral("スタッフの設定"));
                 EXPECT_EQ(cell(dlg, CoStaffDlg::IDC_STAFF, 0, 0), QStringLiteral("看護花子"));
                 EXPECT_EQ(currentRow(dlg, CoStaffDlg::IDC_HISTORY), 2) << "the last entry";
                 // The columns are date, display name, job, qualification, sex and ward. Job comes
                 // from set 2 and stands before qualification from set 1, so the row reads ス, 看, 女
                 // for items 3, 1 and 1.
                 const std::vector<QString> rows[] = {
                     {"2020年 4月 1日", "看護花子", "ス", "看", "女", "東病棟"},
                     {"2024年 4月 1日", "看護花子", "ス", "看", "女", "休職"},
                     {"2025年 4月 1日", "看護花子", "ス", "看", "女", "東病棟"},
                 };
                 for (int r = 0; r < 3; ++r)
                     for (int c = 0; c < 6; ++c)
                         EXPECT_EQ(cell(dlg, CoStaffDlg::IDC_HISTORY, r, c), rows[r][std::size_t(c)])
                             << r << c;
                 EXPECT_EQ(itemTextOf(dlg, CoStaffDlg::IDC_LASTNAME), QStringLiteral("看護"));
                 EXPECT_EQ(itemTextOf(dlg, CoStaffDlg::IDC_NAME), QStringLiteral("看護花子"));
                 EXPECT_EQ(dtest::selectedText(dlg, CoStaffDlg::IDC_JOB), QStringLiteral("スタッフ"));
                 EXPECT_EQ(SendDlgItemMessage(dlg, CoStaffDlg::IDC_DATE, DEM_GETDATE, 0, 0),
                           LPARAM(packed(2025, 4, 1)));
                 // The display name follows each name, over what was typed into it.
                 typeInto(dlg, CoStaffDlg::IDC_NAME, QStringLiteral("はなこ"));
                 typeInto(dlg, CoStaffDlg::IDC_FIRSTNAME, QStringLiteral("華子"));
                 // The space shows that the name was put together again from 看護 and 華子, replacing
                 // the はなこ typed just before.
                 EXPECT_EQ(itemTextOf(dlg, CoStaffDlg::IDC_NAME), QStringLiteral("看護 華子"));
                 clickRow(dlg, CoStaffDlg::IDC_STAFF, 1);
                 EXPECT_EQ(itemTextOf(dlg, CoStaffDlg::IDC_NAME), QStringLiteral("看護太郎"));
                 EXPECT_EQ(dtest::clippedLabels(dlg), std::vector<QString>{});
                 dtest::keepPicture(uitest::screenImage(dlg), QStringLiteral("staff-dialog"));
                 clickItem(dlg, IDOK);
             }});
    // The typed 華子 was left behind when 太郎 was chosen, and OK did not write it into the entry of
    // 花子 afterwards.
    EXPECT_EQ(entry(hanako, 2)->GetFirstName(), QStringLiteral("花子")) << "nothing applied";
}

TEST_F(StaffDlgTest, WithoutAStaffNumberNoMemberIsChosenAndNothingCanBeEdited)
{
    runStaff(0, {[&](HWND dlg) {
                 EXPECT_EQ(currentRow(dlg, CoStaffDlg::IDC_STAFF), -1);
                 for (int id : {int(CoStaffDlg::IDC_LASTNAME), int(CoStaffDlg::IDC_JOB),
                                int(CoStaffDlg::IDC_DATE), int(CoStaffDlg::IDC_APPLY),
                                int(CoStaffDlg::IDC_ADVANCED), int(CoStaffDlg::IDC_DELETE)})
                     EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, id))) << id;
                 // Choosing a row is enough to unlock the fields and fill them for that member.
                 clickRow(dlg, CoStaffDlg::IDC_STAFF, 1);
                 EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, CoStaffDlg::IDC_APPLY)));
                 EXPECT_EQ(itemTextOf(dlg, CoStaffDlg::IDC_NAME), QStringLiteral("看護太郎"));
                 clickItem(dlg, IDOK);
             }},
             0);
}

TEST_F(StaffDlgTest, ApplyingChangesTheEntryOfThatDateOrAddsOneInDateOrder)
{
    runStaff(0, {[&](HWND dlg) {
                 // The leave entry: changed, its ward marker kept.
                 clickRow(dlg, CoStaffDlg::IDC_HISTORY, 1);
                 typeInto(dlg, CoStaffDlg::IDC_FIRSTNAME, QStringLiteral("華子"));
                 clickItem(dlg, CoStaffDlg::IDC_APPLY);
                 // The date field still holds 1 April 2024, the date of the clicked entry, so
                 // applying changes that entry and the count stays at 3.
                 ASSERT_EQ(staff(hanako)->GetCount(), 3);
                 EXPECT_EQ(entry(hanako, 1)->GetName(), QStringLiteral("看護 華子"));
                 EXPECT_EQ(entry(hanako, 1)->GetSection(), 3);
                 EXPECT_EQ(GetFocus(), GetDlgItem(dlg, CoStaffDlg::IDC_ADD));
                 // A new date between two entries: a new entry in the open ward, in date order.
                 setDate(dlg, packed(2024, 10, 1));
                 // The given name is not typed again: 華子 is still in its field from the step
                 // before, which makes the new entry 山田 華子.
                 typeInto(dlg, CoStaffDlg::IDC_LASTNAME, QStringLiteral("山田"));
                 clickItem(dlg, CoStaffDlg::IDC_APPLY);
                 ASSERT_EQ(staff(hanako)->GetCount(), 4);
                 EXPECT_EQ(entry(hanako, 2)->GetDate(), packed(2024, 10, 1));
                 EXPECT_EQ(entry(hanako, 2)->GetName(), QStringLiteral("山田 華子"));
                 // The new entry gets the open ward although the leave entry was the one last
                 // applied; its section 3 is not carried over. The job is, as the lists still show
                 // it.
                 EXPECT_EQ(entry(hanako, 2)->GetSection(), east);
                 EXPECT_EQ(entry(hanako, 2)->GetGroupItem(2), 3);
                 EXPECT_EQ(entry(hanako, 3)->GetDate(), packed(2025, 4, 1));
                 EXPECT_EQ(cell(dlg, CoStaffDlg::IDC_HISTORY, 2, 0), QStringLiteral("2024年10月 1日"));
                 clickItem(dlg, IDOK);
             }});
    // Order numbers start at 1 and follow the dates, so the entry put in between has moved the
    // 2025 one from 3 to 4.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(entry(hanako, i)->GetOrder(), i + 1);
}

TEST_F(StaffDlgTest, AnEntryNeedsAChoiceInEachList)
{
    runStaff(0, {[&](HWND dlg) {
                 SendDlgItemMessage(dlg, CoStaffDlg::IDC_QUALIFICATION, CB_SETCURSEL, WPARAM(-1), 0);
                 SendDlgItemMessage(dlg, CoStaffDlg::IDC_SEX, CB_SETCURSEL, WPARAM(-1), 0);
                 // No entry has this date, so an accepted apply would raise the count to 4. The 3
                 // checked below shows that it was refused.
                 setDate(dlg, packed(2026, 4, 1));
                 clickItem(dlg, CoStaffDlg::IDC_APPLY);
                 // Both empty lists are reported by one click, a balloon for each, instead of
                 // stopping at the first.
                 EXPECT_EQ(
                     dtest::balloonTexts(dlg, CoStaffDlg::IDC_INFO),
                     (std::vector<QString>{QStringLiteral("未選択です"), QStringLiteral("未選択です")}));
                 EXPECT_EQ(staff(hanako)->GetCount(), 3);
                 clickItem(dlg, IDOK);
             }});
}

TEST_F(StaffDlgTest, AddedMembersGetTemporaryNumbersAndAreDroppedOnlyAfterAYes)
{
    runStaff(0, {[&](HWND dlg) {
                 clickItem(dlg, CoStaffDlg::IDC_ADD);
                 // Two members come from the folder and the new one takes a line of its own at the
                 // end, index 2, before anything has been applied.
                 ASSERT_EQ(order->GetCount(), 3);
                 CoStaff* added = staff(1000000);
                 ASSERT_NE(added, nullptr);
                 EXPECT_EQ(added->GetTempID(), 1000000);
                 EXPECT_EQ(added->GetPercent(), 100);
                 EXPECT_EQ(static_cast<CoStaffOrder*>(order->GetItem(2))->GetStaff(), 1000000u);
                 EXPECT_EQ(cell(dlg, CoStaffDlg::IDC_STAFF, 2, 0), QStringLiteral("新しいスタッフ"));
                 EXPECT_EQ(GetFocus(), GetDlgItem(dlg, CoStaffDlg::IDC_LASTNAME));
                 // The focus is already in the family name, so the keys land there and replace its
                 // text. The given name keeps its preset スタッフ, which gives 山田 スタッフ.
                 uitest::typeText(QStringLiteral("山田"));
                 EXPECT_EQ(itemTextOf(dlg, CoStaffDlg::IDC_NAME), QStringLiteral("山田 スタッフ"));
                 // Leaving it unapplied asks; No keeps the new member and what was typed.
                 messages.answer = IDNO;
                 clickRow(dlg, CoStaffDlg::IDC_STAFF, 0);
                 EXPECT_EQ(messages.texts(), std::vector<QString>{kDropNew});
                 EXPECT_EQ(currentRow(dlg, CoStaffDlg::IDC_STAFF), 2);
                 EXPECT_NE(staff(1000000), nullptr);
                 EXPECT_EQ(itemTextOf(dlg, CoStaffDlg::IDC_LASTNAME), QStringLiteral("山田"));
                 // Applied, it stays; the next one gets the next number.
                 typeInto(dlg, CoStaffDlg::IDC_FIRSTNAME, QStringLiteral("一郎"));
                 uitest::pressKey(VK_RETURN); // 適用 is the default button now
                 // The entry is made by applying; until then an added member has none.
                 ASSERT_EQ(staff(1000000)->GetCount(), 1);
                 EXPECT_EQ(entry(1000000, 0)->GetSection(), east);
                 clickItem(dlg, CoStaffDlg::IDC_ADD);
                 ASSERT_NE(staff(1000001), nullptr);
                 // Yes drops it with its line.
                 messages.answer = IDYES;
                 // The first added member has been applied and stays: the order goes from 4 lines
                 // back to 3 and number 1000000 keeps its line.
                 clickRow(dlg, CoStaffDlg::IDC_STAFF, 0);
                 EXPECT_EQ(staff(1000001), nullptr);
                 EXPECT_EQ(order->GetCount(), 3);
                 EXPECT_EQ(currentRow(dlg, CoStaffDlg::IDC_STAFF), 0);
                 clickItem(dlg, IDOK);
             }});
    // Two questions in all, one for each attempt to leave an unapplied member. Adding the second
    // member after the first was applied asked nothing, and neither did OK.
    EXPECT_EQ(messages.texts(), (std::vector<QString>{kDropNew, kDropNew}));
    // 0x34 is MB_YESNO (0x4) together with MB_ICONWARNING (0x30).
    EXPECT_EQ(messages.shown[0].style, 0x34u);
}

// OK never keeps a member added and left unapplied without its name and ward: it applies what
// is typed, and without a name it shows why and stays open.
TEST_F(StaffDlgTest, OkAppliesWhatIsTypedForAnAddedMemberAndNeverKeepsOneWithoutAName)
{
    const INT_PTR result = runStaff(0, {[&](HWND dlg) {
                                        clickItem(dlg, CoStaffDlg::IDC_ADD);
                                        typeInto(dlg, CoStaffDlg::IDC_LASTNAME, QString());
                                        typeInto(dlg, CoStaffDlg::IDC_FIRSTNAME, QString());
                                        clickItem(dlg, IDOK);
                                        // Both names are empty, yet one balloon is expected. The
                                        // member stays in the list with no entry, so the user can
                                        // go on typing.
                                        EXPECT_EQ(dtest::balloonTexts(dlg, CoStaffDlg::IDC_INFO),
                                                  std::vector<QString>{QStringLiteral("未入力です")});
                                        ASSERT_NE(staff(1000000), nullptr);
                                        EXPECT_EQ(staff(1000000)->GetCount(), 0);
                                        typeInto(dlg, CoStaffDlg::IDC_LASTNAME, QStringLiteral("山田"));
                                        typeInto(dlg, CoStaffDlg::IDC_FIRSTNAME, QStringLiteral("一郎"));
                                        // 適用 is not clicked here: the same OK that was refused
                                        // above now makes the entry and closes the dialog.
                                        clickItem(dlg, IDOK);
                                    }});
    EXPECT_EQ(result, IDOK);
    ASSERT_NE(staff(1000000), nullptr);
    ASSERT_EQ(staff(1000000)->GetCount(), 1);
    EXPECT_EQ(entry(1000000, 0)->GetName(), QStringLiteral("山田 一郎"));
    EXPECT_EQ(entry(1000000, 0)->GetSection(), east);
    EXPECT_TRUE(messages.shown.empty());
}

// A family name of a thousand letters is taken as it is: applied, shown (cut short with dots)
// in the grids, and kept by OK without a question.
TEST_F(StaffDlgTest, AVeryLongFamilyNameIsAppliedAndKept)
{
    const QString longName = QString(1000, QChar(u'a'));
    const INT_PTR result = runStaff(0, {[&](HWND dlg) {
                                        clickItem(dlg, CoStaffDlg::IDC_ADD);
                                        typeInto(dlg, CoStaffDlg::IDC_LASTNAME, longName);
                                        // The given name keeps its preset text and the lists their
                                        // preset choices, so the length of the family name is the
                                        // one thing out of the ordinary.
                                        clickItem(dlg, CoStaffDlg::IDC_APPLY);
                                        ASSERT_NE(staff(1000000), nullptr);
                                        ASSERT_EQ(staff(1000000)->GetCount(), 1);
                                        EXPECT_EQ(entry(1000000, 0)->GetLastName(), longName);
                                        // Forces the grids to paint now, so that drawing the long
                                        // name really happens while the dialog is open.
                                        UpdateWindow(dlg);
                                        clickItem(dlg, IDOK);
                                    }});
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(StaffDlgTest, MembersFromTheFileAreDeletedAfterAYesWithTheirGroups)
{
    // Gives 太郎 a team first; otherwise the check that his groups went with him would pass without
    // anything having been removed.
    ASSERT_TRUE(dlg::assignGroupItem(staffGroups.get(), taro, 101, packed(2026, 4, 1), 102));
    runStaff(0, {[&](HWND dlg) {
                 messages.answer = IDNO;
                 clickItem(dlg, CoStaffDlg::IDC_DELETE);
                 EXPECT_NE(staff(taro), nullptr);
                 messages.answer = IDYES;
                 clickItem(dlg, CoStaffDlg::IDC_DELETE);
                 EXPECT_EQ(staff(taro), nullptr);
                 EXPECT_EQ(order->GetCount(), 1);
                 // With 太郎 gone the dialog moves on to the remaining member and fills the fields
                 // from her.
                 EXPECT_EQ(itemTextOf(dlg, CoStaffDlg::IDC_NAME), QStringLiteral("看護花子"));
                 clickItem(dlg, IDOK);
             }},
             taro);
    EXPECT_EQ(staffGroups->GetByID(taro), nullptr);
    // The wording is checked in full because it tells the user to mark leavers as 退職 instead of
    // deleting them. Using at(0) throws if no question was asked, where an index would read past
    // the end.
    EXPECT_EQ(messages.shown.at(0).text,
              QStringLiteral("スタッフの削除は通常行いません。\n間違って登録した場合にのみ使用します。\n"
                             "いなくなったスタッフは退職にしてください。\n本当に削除しますか？"));
}

TEST_F(StaffDlgTest, TheLastHistoryEntryIsKept)
{
    runStaff(0, {[&](HWND dlg) {
                 // 花子 starts with three entries, so two clicks bring her down to one and the third
                 // must change nothing.
                 clickItem(dlg, CoStaffDlg::IDC_DELETEHISTORY);
                 clickItem(dlg, CoStaffDlg::IDC_DELETEHISTORY);
                 EXPECT_EQ(staff(hanako)->GetCount(), 1);
                 clickItem(dlg, CoStaffDlg::IDC_DELETEHISTORY);
                 EXPECT_EQ(staff(hanako)->GetCount(), 1);
                 clickItem(dlg, IDOK);
             }});
}

TEST_F(StaffDlgTest, ReadOnlyOnlyCancelClosesAndAsksNothing)
{
    // The controls that stay usable in a read-only dialog. OK is not among them, so the dialog is
    // left by cancelling.
    const std::set<int> live{IDCANCEL, CoStaffDlg::IDC_HELP, CoStaffDlg::IDC_ADVANCED};
    const INT_PTR result = runStaff(
        1, {[&](HWND dlg) {
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
                vtest::expectLocked(dlg, live);
                // Another member is still chosen and shown, and stays locked.
                clickRow(dlg, CoStaffDlg::IDC_STAFF, 1);
                EXPECT_EQ(itemTextOf(dlg, CoStaffDlg::IDC_NAME), QStringLiteral("看護太郎"));
                vtest::expectLocked(dlg, live);
                // Typing and applying are tried against the locked controls on purpose; the
                // unmodified copies and the single entry of 太郎 at the end show that neither had an
                // effect.
                typeInto(dlg, CoStaffDlg::IDC_LASTNAME, QStringLiteral("X"));
                clickItem(dlg, CoStaffDlg::IDC_APPLY);
                clickItem(dlg, CoStaffDlg::IDC_ADVANCED);
                // Opening the advanced dialog holds up this step until that dialog has closed, so
                // this Escape reaches the staff dialog and gives IDCANCEL.
                uitest::pressKey(VK_ESCAPE);
            },
            [&](HWND adv) {
                // OK stays live in the advanced dialog, even read-only, as it is the way back to
                // the staff dialog.
                vtest::expectLocked(adv, {IDOK, CoStaffAdvDlg::IDC_HELP});
                // Nor does its grid open the menu that assigns a ward group.
                uitest::MenuScript menu;
                HWND grid = GetDlgItem(adv, CoStaffAdvDlg::IDC_GROUPS);
                RECT r{};
                SendMessage(grid, GRM_GETCELLRECT, MAKEWPARAM(0, 1), reinterpret_cast<LPARAM>(&r));
                testClock().advance(2000);
                uitest::click(grid, (r.left + r.right) / 2, (r.top + r.bottom) / 2, MouseButton::Right);
                EXPECT_EQ(menu.menusSeen(), 0);
                uitest::pressKey(VK_ESCAPE);
            }});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(staffs->IsModified());
    EXPECT_FALSE(staffGroups->IsModified());
    EXPECT_EQ(staff(taro)->GetCount(), 1);
}

TEST_F(StaffDlgTest, TheAdvancedDialogNeverShowsThePasswordAndKeepsItUntouched)
{
    // The advanced dialog does not close on an empty work ratio, so one is set before it is
    // opened.
    staff(hanako)->SetPercent(100);
    staff(hanako)->SetPassword(QStringLiteral("himitsu"));
    // What is read back is the stored hash record and not the text that was set, so comparing it
    // before and after shows whether the password was touched.
    const QString stored = staff(hanako)->GetPassword();
    ASSERT_TRUE(CoPasswordHash::IsRecord(stored));
    staff(hanako)->SetUserID(QStringLiteral("hanako"));
    runStaff(0, {[&](HWND dlg) {
                     clickItem(dlg, CoStaffDlg::IDC_ADVANCED);
                     // Reached after the first advanced dialog has closed. Its password field was
                     // left empty, which must mean unchanged and not an empty password, while the
                     // code typed in the same visit was taken over by Escape.
                     EXPECT_EQ(staff(hanako)->GetPassword(), stored);
                     EXPECT_EQ(staff(hanako)->GetCode(), QStringLiteral("N-01"));
                     clickItem(dlg, CoStaffDlg::IDC_ADVANCED);
                     clickItem(dlg, IDOK);
                 },
                 [&](HWND adv) {
                     EXPECT_EQ(windowText(adv), QStringLiteral("スタッフの設定（高度な設定）"));
                     EXPECT_EQ(itemTextOf(adv, CoStaffAdvDlg::IDC_PASSWORD), QString());
                     EXPECT_EQ(itemTextOf(adv, CoStaffAdvDlg::IDC_USERID), QStringLiteral("hanako"));
                     typeInto(adv, CoStaffAdvDlg::IDC_CODE, QStringLiteral("N-01"));
                     uitest::pressKey(VK_ESCAPE); // runs the same step as 戻る
                 },
                 [&](HWND adv) {
                     typeInto(adv, CoStaffAdvDlg::IDC_PASSWORD, QStringLiteral("atarashii"));
                     clickItem(adv, IDOK);
                 }});
    // The second visit typed a new password: the record has to differ, verify against the new text
    // and not contain that text.
    const QString now = staff(hanako)->GetPassword();
    EXPECT_NE(now, stored);
    EXPECT_TRUE(CoPasswordHash::Verify(now, QStringLiteral("atarashii")));
    EXPECT_FALSE(now.contains(QStringLiteral("atarashii")));
}

TEST_F(StaffDlgTest, TheAdvancedDialogRefusesANilRatioAndAssignsWardGroupsFromTheFirstDay)
{
    runStaff(0, {[&](HWND dlg) {
                     clickItem(dlg, CoStaffDlg::IDC_ADVANCED);
                     clickItem(dlg, IDOK);
                 },
                 [&](HWND adv) {
                     // An empty ratio is refused while it is entered by hand. Once it is worked
                     // out automatically, the same empty field no longer stops OK, and 0 is
                     // stored.
                     typeInto(adv, CoStaffAdvDlg::IDC_PERCENT, QString());
                     clickItem(adv, IDOK);
                     EXPECT_FALSE(dialogEnded(adv));
                     EXPECT_EQ(dtest::balloonTexts(adv, CoStaffAdvDlg::IDC_INFO),
                               std::vector<QString>{QStringLiteral("未入力です")});
                     // Worked out from the hours, the ratio is neither asked nor editable.
                     clickItem(adv, CoStaffAdvDlg::IDC_AUTO);
                     EXPECT_FALSE(IsWindowEnabled(GetDlgItem(adv, CoStaffAdvDlg::IDC_PERCENT)));
                     // The team of the first day from the group grid's menu.
                     HWND grid = GetDlgItem(adv, CoStaffAdvDlg::IDC_GROUPS);
                     RECT r{};
                     SendMessage(grid, GRM_GETCELLRECT, MAKEWPARAM(0, 1), reinterpret_cast<LPARAM>(&r));
                     uitest::MenuScript menu;
                     // Menu items count from 0, so 1 is the second team, Ｂチーム, item 103. The
                     // choice is queued before the click, as the menu waits for an answer once it
                     // is open.
                     menu.clickItem(1);
                     uitest::click(grid, (r.left + r.right) / 2, (r.top + r.bottom) / 2, MouseButton::Right);
                     EXPECT_EQ(menu.menusSeen(), 1);
                     EXPECT_EQ(cell(adv, CoStaffAdvDlg::IDC_GROUPS, 0, 1), QStringLiteral("Ｂチーム"));
                     EXPECT_EQ(dtest::clippedLabels(adv), std::vector<QString>{});
                     dtest::keepPicture(uitest::screenImage(adv), QStringLiteral("staff-advanced-dialog"));
                     clickItem(adv, IDOK);
                 }});
    EXPECT_EQ(staff(hanako)->GetIsAuto(), 1);
    EXPECT_EQ(staff(hanako)->GetPercent(), 0);
    const auto* group = static_cast<const CoStaffGroup*>(staffGroups->GetByID(hanako));
    ASSERT_NE(group, nullptr);
    // The assignment is looked up by set 101 at 1 April 2026, the day the ward was opened at,
    // which is the first row of the grid.
    EXPECT_EQ(group->GetGroupItem(101, packed(2026, 4, 1)), 103);
}

// Goes through the service instead of the fixture's copies, so it also covers what happens after
// OK: temporary numbers replaced, and staff, order and groups saved.
TEST_F(StaffDlgTest, ANewMemberWithGroupsAndAPasswordReachesTheFilesThroughTheRunner)
{
    uitest::ModalScript script;
    script
        .then([&](HWND dlg) {
            clickItem(dlg, CoStaffDlg::IDC_ADD);
            uitest::typeText(QStringLiteral("新人"));
            clickItem(dlg, CoStaffDlg::IDC_APPLY);
            clickItem(dlg, CoStaffDlg::IDC_ADVANCED);
            clickItem(dlg, IDOK);
        })
        .then([&](HWND adv) {
            typeInto(adv, CoStaffAdvDlg::IDC_PASSWORD, QStringLiteral("pass1234"));
            HWND grid = GetDlgItem(adv, CoStaffAdvDlg::IDC_GROUPS);
            SetFocus(grid);
            uitest::MenuScript menu;
            menu.clickItem(0);
            // A context menu message with -1 as its position is what the keyboard sends, so this
            // takes the route without the mouse. Item 0 is Ａチーム, number 102.
            SendMessage(grid, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(grid), -1);
            EXPECT_EQ(menu.menusSeen(), 1);
            clickItem(adv, IDOK);
        });
    ASSERT_EQ(service->RunSettingsDialog(owner, SDK_STAFF, 0, 0, 0), 1);
    // Fetched again from the service, since the copies made in SetUp know nothing of this run. The
    // new member comes after 花子 and 太郎, at index 2.
    CoStaffs* held = nullptr;
    service->GetStaffs(&held);
    ASSERT_EQ(held->GetCount(), 3);
    const auto* added = static_cast<const CoStaff*>(held->GetItem(2));
    // Temporary numbers start at 1000000, so a lower one shows that the member got a lasting
    // number. The order and group checks below use it, which proves that both lists followed the
    // change.
    EXPECT_LT(added->GetID(), 1000000);
    EXPECT_EQ(added->GetNameAt(packed(2026, 4, 1)), QStringLiteral("新人 スタッフ"));
    EXPECT_GE(service->GetStaffPosition(added->GetID()), 0);
    EXPECT_EQ(service->GetStaffGroupItem(added->GetID(), 101, packed(2026, 4, 1)), 102);
    const QByteArray file = bytesOf(dataFolder + QStringLiteral("/common/Staffs.xml"));
    ASSERT_FALSE(file.isEmpty());
    // The password is searched for twice, as single bytes and as UTF-16, because a search in one
    // encoding would miss it in the other. The size is halved as each UTF-16 unit takes two bytes.
    EXPECT_FALSE(file.contains("pass1234"));
    EXPECT_FALSE(QString::fromUtf16(reinterpret_cast<const char16_t*>(file.constData()), file.size() / 2)
                     .contains(QStringLiteral("pass1234")));
}

} // namespace

} // namespace staffdlgtest

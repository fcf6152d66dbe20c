// The staff transfer and display order dialogs on copies of an open ward's staff and staff order,
// driven by the user's keys and clicks: transfers, leaves, retirements and returns recorded as
// history entries with their log lines, dates after the last entry only, and blank lines in the
// display order.
#include "core/dialogs/CoStaffMoveDlg.h"
#include "core/dialogs/tests/DialogFixture.h"
#include "testing/ViewOnlyCheck.h"
#include "core/interfaces/CoDateEditProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/model/CoGroup.h"
#include "core/model/CoSection.h"
#include "core/model/CoStaffGroup.h"
#include "core/model/CoStaffOrder.h"
#include "platform/controls/ListView.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace staffmovedlgtest {

namespace {

using namespace plat;
using vtest::packed;

// Clone hands its result back through a plain CoItem pointer, so the cast to T relies on the clone
// having the same class as the item it came from. The move dialog writes straight into the
// collection it is given, so tests that edit this copy leave the service's own staff untouched.
template <class T> CoItemPtr<T> copyOf(const T* held)
{
    CoItem* out = nullptr;
    held->Clone(&out);
    return CoItemPtr<T>(static_cast<T*>(out));
}

// The fixture behind both dialogs: four wards, of which only the western one can take a transfer
// from the open eastern one, two members in the open ward and one who has left the western ward.
// Tests run the dialog on the copy in staffs and read the outcome from that same copy.
class StaffMoveDlgTest : public dtest::DialogTest
{
  protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        east = folder.addWard({QStringLiteral("東病棟"), CoSection::RangeMonth, 1});
        west = folder.addWard({QStringLiteral("西病棟")});
        const int closed = folder.addWard({QStringLiteral("旧病棟")});
        // This ward stays in use but is set up with trailing zeros, and the transfer list must
        // leave it out. Together with the closed ward it covers two separate reasons for a ward to
        // be missing there.
        const int apart = folder.addWard({QStringLiteral("外来"), CoSection::RangeMonth, 1, 0, 0, 0, 0});
        CoSections* wards = folder.sections();
        // The flag is changed in the folder's own ward list, so it counts for the service only
        // once SaveSections has taken that list.
        static_cast<CoSection*>(wards->GetByID(closed))->SetIsUse(0);
        ASSERT_EQ(service->SaveSections(wards), 1);
        (void)apart;
        hanako = folder.addStaff(QStringLiteral("看護花子"), east, packed(2020, 4, 1));
        taro = folder.addStaff(QStringLiteral("看護太郎"), east, packed(2020, 4, 1));
        // The second date ends his time in the western ward before the open month begins. He is
        // therefore offered for a return but never for a transfer, leave or retirement from the
        // eastern ward.
        jiro = folder.addStaff(QStringLiteral("西次郎"), west, packed(2020, 4, 1), packed(2025, 1, 1));
        // The open period starts on 2026-03-01, which is also the date the dialog first shows; the
        // date test depends on that.
        ASSERT_EQ(service->OpenWard(east, packed(2026, 3, 1), QString(), 0), 1);
        CoStaffs* held = nullptr;
        service->GetStaffs(&held);
        staffs = copyOf(held);
    }
    // The step runs while the dialog is up and has to close it, by OK, Cancel or Escape; the
    // result is the code the dialog ended with. As the dialog edits staffs directly, a step can
    // check the history right after a click on the apply button.
    INT_PTR runMove(BOOL readOnly, uitest::Step step)
    {
        CoStaffMoveDlg dialog(service.get(), staffs.get(), readOnly);
        return run(dialog, std::move(step));
    }
    static std::vector<QString> entries(HWND dlg, int id)
    {
        std::vector<QString> out;
        HWND list = GetDlgItem(dlg, id);
        for (int i = 0; i < int(SendMessage(list, CB_GETCOUNT)); ++i) {
            // CB_GETLBTEXT is given no buffer size, so an entry with its closing zero must fit in
            // these 128 units. Lengthen the buffer before adding longer ward or staff names.
            char16_t buffer[128] = {};
            SendMessage(list, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buffer));
            out.push_back(QString::fromUtf16(buffer));
        }
        return out;
    }
    // Reads the first column of the log, oldest line first, so back() is the line of the latest
    // action. Text beyond 255 characters would be cut, as cchTextMax counts the closing zero.
    static std::vector<QString> logLines(HWND dlg)
    {
        std::vector<QString> out;
        HWND list = GetDlgItem(dlg, CoStaffMoveDlg::IDC_LOG);
        for (int i = 0; i < int(SendMessage(list, LVM_GETITEMCOUNT)); ++i) {
            char16_t buffer[256] = {};
            LVITEM item;
            item.iSubItem = 0;
            item.pszText = buffer;
            item.cchTextMax = 256;
            SendMessage(list, LVM_GETITEMTEXT, WPARAM(i), reinterpret_cast<LPARAM>(&item));
            out.push_back(QString::fromUtf16(buffer));
        }
        return out;
    }
    // Chooses a list entry with the keyboard, as the user would.
    static void choose(HWND dlg, int id, int index)
    {
        HWND list = GetDlgItem(dlg, id);
        SetFocus(list);
        // Home gives a known start whatever was chosen before, so index counts from 0: for index 2
        // the keys are Home, Down, Down, which lands on the third entry. The keys go to the window
        // with the focus, hence SetFocus first.
        uitest::pressKey(VK_HOME);
        for (int i = 0; i < index; ++i)
            uitest::pressKey(VK_DOWN);
    }
    // Sets the date by message instead of typing it. The control still applies its lower limit: a
    // date before the minimum is refused and the former date stays, so a test that needs certainty
    // reads it back with dateOf.
    static void setDate(HWND dlg, PackedDate date)
    {
        SendDlgItemMessage(dlg, CoStaffMoveDlg::IDC_DATE, DEM_SETDATE, 0, LPARAM(date));
    }
    static PackedDate dateOf(HWND dlg)
    {
        return PackedDate(SendDlgItemMessage(dlg, CoStaffMoveDlg::IDC_DATE, DEM_GETDATE, 0, 0));
    }
    CoStaff* staff(int id) const { return static_cast<CoStaff*>(staffs->GetByID(id)); }
    // The entry with the highest index, which is the newest because an action only accepts dates
    // after the last entry. The member must exist and have at least one entry; with none, the
    // index asked for would be -1.
    const CoStaffHistory* last(int id) const
    {
        return static_cast<const CoStaffHistory*>(staff(id)->GetItem(staff(id)->GetCount() - 1));
    }

    int east = 0, west = 0, hanako = 0, taro = 0, jiro = 0;
    CoItemPtr<CoStaffs> staffs;
};

TEST_F(StaffMoveDlgTest, EachActionShowsItsWordsAndTheStaffItAppliesTo)
{
    runMove(0, [&](HWND dlg) {
        EXPECT_EQ(windowText(dlg), QStringLiteral("スタッフの異動"));
        // The positions in this list are the numbers passed to choose: 0 transfer, 1 leave, 2
        // retirement, 3 return.
        EXPECT_EQ(entries(dlg, CoStaffMoveDlg::IDC_ACTION),
                  (std::vector<QString>{"異動", "休職", "退職", "復職"}));
        EXPECT_EQ(entries(dlg, CoStaffMoveDlg::IDC_WARD), std::vector<QString>{"西病棟"})
            << "wards in use and linked to the history, the open one left out";
        EXPECT_EQ(entries(dlg, CoStaffMoveDlg::IDC_STAFF), (std::vector<QString>{"看護花子", "看護太郎"}));
        EXPECT_EQ(itemTextOf(dlg, CoStaffMoveDlg::IDC_DATELABEL), QStringLiteral("異動する日："));
        EXPECT_EQ(itemTextOf(dlg, CoStaffMoveDlg::IDC_WARDSUFFIX),
                  QStringLiteral("へ異動します（しました）。"));
        // For a transfer the sentence is completed by the ward list and its suffix, so the result
        // text is hidden. The other three actions reverse this: the result text shows and the ward
        // list goes.
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, CoStaffMoveDlg::IDC_RESULT)));
        EXPECT_EQ(dtest::clippedLabels(dlg), std::vector<QString>{});
        // Action 0 is missing because the dialog opens on it and its words were checked above. The
        // text for a return names the open ward, since that is where the member comes back to.
        const struct
        {
            int action;
            const char* date;
            const char* suffix;
            const char* result;
        } table[] = {
            {1, "休職する日：", "から", "休職となります（休職しました）。"},
            {2, "退職する日：", "を以って", "退職となります（退職しました）。"},
            {3, "復職する日：", "から", "東病棟に復職します（開始しました）。"},
        };
        for (const auto& row : table) {
            choose(dlg, CoStaffMoveDlg::IDC_ACTION, row.action);
            EXPECT_EQ(itemTextOf(dlg, CoStaffMoveDlg::IDC_DATELABEL), QString::fromUtf8(row.date));
            EXPECT_EQ(itemTextOf(dlg, CoStaffMoveDlg::IDC_DATESUFFIX), QString::fromUtf8(row.suffix));
            EXPECT_EQ(itemTextOf(dlg, CoStaffMoveDlg::IDC_RESULT), QString::fromUtf8(row.result));
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, CoStaffMoveDlg::IDC_RESULT)));
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, CoStaffMoveDlg::IDC_WARD)));
            EXPECT_EQ(dtest::clippedLabels(dlg), std::vector<QString>{}) << row.action;
        }
        // This relies on the loop having ended on action 3; the staff list still belongs to the
        // action chosen last.
        EXPECT_EQ(entries(dlg, CoStaffMoveDlg::IDC_STAFF), std::vector<QString>{"西次郎"})
            << "those on leave from any ward";
        dtest::keepPicture(uitest::screenImage(dlg), QStringLiteral("staff-move-dialog"));
        clickItem(dlg, IDOK);
    });
}

// Both actions carry the same date but are stored differently: a transfer takes effect on the day
// entered, a retirement on the day after it.
TEST_F(StaffMoveDlgTest, ATransferAndARetirementOnTheMonthsLastDay)
{
    runMove(0, [&](HWND dlg) {
        setDate(dlg, packed(2026, 3, 31));
        // Nothing is chosen beforehand, so the action falls on the defaults: a transfer of the
        // first member listed, Hanako, to the only ward offered.
        clickItem(dlg, CoStaffMoveDlg::IDC_APPLY);
        EXPECT_EQ(last(hanako)->GetDate(), packed(2026, 3, 31));
        EXPECT_EQ(last(hanako)->GetSection(), west);
        EXPECT_EQ(last(hanako)->GetName(), QStringLiteral("看護花子"));
        // A member leaves the list as soon as the action is applied, even though the transfer is
        // dated at the end of the month. The next action therefore falls on Taro without choosing
        // him.
        EXPECT_EQ(entries(dlg, CoStaffMoveDlg::IDC_STAFF), std::vector<QString>{"看護太郎"});
        choose(dlg, CoStaffMoveDlg::IDC_ACTION, 2);
        setDate(dlg, packed(2026, 3, 31));
        clickItem(dlg, CoStaffMoveDlg::IDC_APPLY);
        // The 31st is still a day of employment, so the entry that ends it is dated 2026-04-01.
        // The log line below keeps the date the user entered, 31 March.
        EXPECT_EQ(last(taro)->GetDate(), packed(2026, 4, 1)) << "retired with the end of the 31st";
        // The section field holds either a ward's id or a state: 2 after a retirement and 3 after
        // a leave, as the next test shows.
        EXPECT_EQ(last(taro)->GetSection(), 2);
        // One-digit months and days are padded with a space in the log, so the blank before the 3
        // belongs to the expected text.
        EXPECT_EQ(logLines(dlg),
                  (std::vector<QString>{"看護花子さんが2026年 3月31日付で西病棟へ異動しました。",
                                        "看護太郎さんが2026年 3月31日付で退職となりました。"}));
        // With both members gone nobody is left to act on, and the apply button has to go dead
        // with the empty list.
        EXPECT_TRUE(entries(dlg, CoStaffMoveDlg::IDC_STAFF).empty());
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, CoStaffMoveDlg::IDC_APPLY)));
        clickItem(dlg, IDOK);
    });
}

TEST_F(StaffMoveDlgTest, ALeaveAndAReturnIntoTheOpenWard)
{
    runMove(0, [&](HWND dlg) {
        choose(dlg, CoStaffMoveDlg::IDC_ACTION, 1);
        setDate(dlg, packed(2026, 3, 10));
        clickItem(dlg, CoStaffMoveDlg::IDC_APPLY);
        EXPECT_EQ(last(hanako)->GetSection(), 3);
        choose(dlg, CoStaffMoveDlg::IDC_ACTION, 3);
        // The member just put on leave joins the one who was already away, in staff order, which
        // puts Jiro at index 1.
        EXPECT_EQ(entries(dlg, CoStaffMoveDlg::IDC_STAFF), (std::vector<QString>{"看護花子", "西次郎"}));
        choose(dlg, CoStaffMoveDlg::IDC_STAFF, 1);
        // This date lies before Hanako's leave of 10 March and is still accepted, because the
        // limit comes from the chosen member's own last entry, in his case one from before the
        // month.
        setDate(dlg, packed(2026, 3, 2));
        clickItem(dlg, CoStaffMoveDlg::IDC_APPLY);
        EXPECT_EQ(last(jiro)->GetDate(), packed(2026, 3, 2));
        // He left the western ward but returns to the open one: a return leads into the open ward,
        // not the member's former one.
        EXPECT_EQ(last(jiro)->GetSection(), east);
        EXPECT_EQ(logLines(dlg).back(), QStringLiteral("西次郎さんが2026年 3月 2日付で東病棟に復職します。"));
        clickItem(dlg, IDOK);
    });
}

TEST_F(StaffMoveDlgTest, OnlyDatesAfterTheLastEntryCanBeChosen)
{
    runMove(0, [&](HWND dlg) {
        // The limit is the day after the chosen member's last entry: Hanako's is dated 2020-04-01,
        // so 2020-04-02 is the first day allowed. Dates well before the open month are therefore
        // possible.
        EXPECT_EQ(SendDlgItemMessage(dlg, CoStaffMoveDlg::IDC_DATE, DEM_GETMINDATE, 0, 0),
                  LPARAM(packed(2020, 4, 2)));
        setDate(dlg, packed(2020, 4, 1));
        EXPECT_EQ(dateOf(dlg), packed(2026, 3, 1)) << "the day of the last entry is refused";
        setDate(dlg, packed(2020, 4, 2));
        EXPECT_EQ(dateOf(dlg), packed(2020, 4, 2));
        // After an action the member's new entry is its last one.
        choose(dlg, CoStaffMoveDlg::IDC_ACTION, 1);
        setDate(dlg, packed(2026, 3, 20));
        clickItem(dlg, CoStaffMoveDlg::IDC_APPLY);
        choose(dlg, CoStaffMoveDlg::IDC_ACTION, 3);
        // The leave of 20 March is now the last entry, so the limit moves to the 21st. The field
        // still held the 20th or an earlier date, and it is raised to the limit instead of being
        // left on a day that would be refused.
        EXPECT_EQ(SendDlgItemMessage(dlg, CoStaffMoveDlg::IDC_DATE, DEM_GETMINDATE, 0, 0),
                  LPARAM(packed(2026, 3, 21)));
        EXPECT_EQ(dateOf(dlg), packed(2026, 3, 21));
        clickItem(dlg, IDOK);
    });
    // Refused dates are dropped silently, without a message box.
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(StaffMoveDlgTest, CancellingAfterAnActionAsksAndReadOnlyCannotAccept)
{
    EXPECT_EQ(runMove(0,
                      [&](HWND dlg) {
                          clickItem(dlg, CoStaffMoveDlg::IDC_APPLY);
                          // The answer is what the next message box returns. Cancel there keeps
                          // the dialog open with its changes, while OK gives them up and ends the
                          // dialog with IDCANCEL, so two presses of Escape make two questions.
                          messages.answer = IDCANCEL;
                          uitest::pressKey(VK_ESCAPE);
                          EXPECT_FALSE(dialogEnded(dlg));
                          messages.answer = IDOK;
                          uitest::pressKey(VK_ESCAPE);
                      }),
              IDCANCEL);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("変更を保存せずに終了しますか？"));
    // The 1 is the same pair of buttons as in the display order dialog's question; the 0x30 on top
    // is the icon that the other one lacks.
    EXPECT_EQ(messages.shown[0].style, 0x31u);
    EXPECT_EQ(runMove(1,
                      [&](HWND dlg) {
                          EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
                          // The ids listed are the controls that stay usable on a locked dialog;
                          // here one can only leave it or ask for help.
                          vtest::expectLocked(dlg, {IDCANCEL, CoStaffMoveDlg::IDC_HELP});
                          uitest::pressKey(VK_ESCAPE);
                      }),
              IDCANCEL);
    // The two messages counted are those of the first run.
    EXPECT_EQ(messages.shown.size(), 2u) << "read-only, nothing was done to ask about";
}

TEST_F(StaffMoveDlgTest, ATransferThroughTheRunnerShowsInBothWards)
{
    uitest::ModalScript script;
    // The script has to be in place before the call to the runner, which does not return until the
    // dialog has closed. The runner supplies its own list here, so the result is read from the
    // service and not from staffs.
    script.then([&](HWND dlg) {
        setDate(dlg, packed(2026, 3, 31));
        clickItem(dlg, CoStaffMoveDlg::IDC_APPLY);
        clickItem(dlg, IDOK);
    });
    ASSERT_EQ(service->RunSettingsDialog(owner, SDK_STAFFMOVE, 0, 0, 0), 1);
    // The transfer starts on the 31st, so she still belongs to the eastern ward from 1 to 30
    // March. From April on her position there is negative, which means she is not in the ward, and
    // the western ward has her instead.
    EXPECT_GE(service->GetStaffPosition(hanako), 0) << "in the ward for part of the month";
    ASSERT_EQ(service->OpenWard(east, packed(2026, 4, 1), QString(), 0), 1);
    EXPECT_LT(service->GetStaffPosition(hanako), 0);
    EXPECT_GE(service->GetStaffPosition(taro), 0);
    ASSERT_EQ(service->OpenWard(west, packed(2026, 4, 1), QString(), 0), 1);
    EXPECT_GE(service->GetStaffPosition(hanako), 0);
}

// The display order ------------------------------------------------------------------------------

class StaffOrderDlgTest : public StaffMoveDlgTest
{
  protected:
    // Gives the grid its two group columns: a common set with Taro in its item, and a set of the
    // eastern ward with Hanako in its item. The order list is created last, once the groups and
    // memberships have been saved.
    void SetUp() override
    {
        StaffMoveDlgTest::SetUp();
        ASSERT_EQ(service->LoadGroups(1), 1);
        CoGroupSets* common = nullptr;
        service->GetGroups(&common, 1);
        // Clearing the common sets first leaves exactly one, so the grid has three columns: name,
        // common set and ward set. The row checks compare whole rows and would fail on any further
        // column.
        common->RemoveAll();
        CoItem* set = nullptr;
        common->AddNew(&set);
        // The set and its item get the fixed id 1, because Taro's history entry refers to them by
        // those numbers below.
        set->SetID(1);
        static_cast<CoGroupSet*>(set)->SetFullName(QStringLiteral("資格"));
        CoItem* item = nullptr;
        static_cast<CoGroupSet*>(set)->AddNew(&item);
        item->SetID(1);
        static_cast<CoGroupItem*>(item)->SetFullName(QStringLiteral("看護師"));
        ASSERT_EQ(service->SaveGroups(1, common), 1);
        CoStaffs* held = nullptr;
        // This is the service's own collection, not the copy in staffs. That copy was taken
        // earlier and does not have the group set here.
        service->GetStaffs(&held);
        static_cast<CoStaffHistory*>(static_cast<CoStaff*>(held->GetByID(taro))->GetItem(0))
            ->SetGroupItem(1, 1);
        ASSERT_EQ(service->SaveStaffs(held), 1);
        ASSERT_EQ(service->LoadGroups(east), 1);
        CoGroupSets* wardSets = nullptr;
        service->GetGroups(&wardSets, 0);
        // From here set and item point to the ward's set and item, whose ids are read back when
        // Hanako's membership is filled in. Moving the common part below this would link her to
        // the wrong set.
        wardSets->AddNew(&set);
        // A name wider than the column the dialog asks for.
        static_cast<CoGroupSet*>(set)->SetFullName(QStringLiteral("自動スケジュール"));
        static_cast<CoGroupSet*>(set)->AddNew(&item);
        static_cast<CoGroupItem*>(item)->SetFullName(QStringLiteral("Ａチーム"));
        ASSERT_EQ(service->SaveGroups(0, wardSets), 1);
        ASSERT_TRUE(service->LoadStaffGroups(east));
        CoStaffGroups* groups = nullptr;
        service->GetStaffGroups(&groups);
        CoItem* group = nullptr;
        groups->AddNew(&group);
        // Membership in a ward's groups is kept apart from the staff history, in a record whose id
        // is the member's own. Its entries are dated, and 2026-01-01 lies before the open month,
        // so the grid shows it for March.
        group->SetID(hanako);
        CoItem* entry = nullptr;
        static_cast<CoStaffGroup*>(group)->AddNew(&entry);
        static_cast<CoGroupHistory*>(entry)->SetGroupSet(set->GetID());
        static_cast<CoGroupHistory*>(entry)->SetDate(packed(2026, 1, 1));
        static_cast<CoGroupHistory*>(entry)->SetGroupItem(item->GetID());
        ASSERT_EQ(service->SaveStaffGroups(groups), 1);
        order.reset(service->CreateStaffOrderList());
        order->SetModified(0); // as the runner hands it over
    }
    INT_PTR runOrder(BOOL readOnly, uitest::Step step)
    {
        CoStaffOrderDlg dialog(service.get(), order.get(), readOnly);
        return run(dialog, std::move(step));
    }
    static HWND gridOf(HWND dlg) { return GetDlgItem(dlg, CoStaffOrderDlg::IDC_GRID); }
    // Reads the whole grid afresh on every call, so it shows changes made since the last one. A
    // row that does not exist throws instead of returning rubbish.
    static std::vector<QString> row(HWND dlg, int r)
    {
        return dtest::gridRows(dlg, CoStaffOrderDlg::IDC_GRID).at(std::size_t(r));
    }
    // The staff ids in display order, with 0 for a blank line.
    std::vector<int> lines() const
    {
        std::vector<int> out;
        for (int i = 0; i < order->GetCount(); ++i)
            out.push_back(int(static_cast<CoStaffOrder*>(order->GetItem(i))->GetStaff()));
        return out;
    }
    static void clickRow(HWND dlg, int r)
    {
        // Moving the test clock on first keeps this click from joining an earlier one as a double
        // click.
        testClock().advance(2000);
        RECT rect{};
        // The row goes in the low word and the column, here 0, in the high word. The click then
        // lands in the middle of the name cell.
        SendMessage(gridOf(dlg), GRM_GETCELLRECT, MAKEWPARAM(WORD(r), 0), reinterpret_cast<LPARAM>(&rect));
        uitest::click(gridOf(dlg), (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }

    CoItemPtr<CoStaffOrders> order;
};

TEST_F(StaffOrderDlgTest, TheGridShowsCommonAndWardGroupsAndBlankLinesGoInAndOut)
{
    runOrder(0, [&](HWND dlg) {
        EXPECT_EQ(windowText(dlg), QStringLiteral("スタッフの表示順"));
        EXPECT_EQ(row(dlg, 0), (std::vector<QString>{"看護花子", "", "Ａチーム"}));
        EXPECT_EQ(row(dlg, 1), (std::vector<QString>{"看護太郎", "看護師", ""}));
        // Only blank lines can be deleted. The current row holds a member, so the button is off.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, CoStaffOrderDlg::IDC_DELETE)));
        // The first row current: the blank line goes first, and shows nothing.
        clickItem(dlg, CoStaffOrderDlg::IDC_INSERT);
        EXPECT_EQ(lines(), (std::vector<int>{0, hanako, taro}));
        EXPECT_EQ(row(dlg, 0), (std::vector<QString>{"", "", ""}));
        // The new line has become the current row, which is why deletion is possible without
        // another click.
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, CoStaffOrderDlg::IDC_DELETE)));
        // Row 2 is Taro now that a blank line stands on top. Inserting goes before the current
        // row, turning 0, Hanako, Taro into 0, Hanako, 0, Taro.
        clickRow(dlg, 2);
        clickItem(dlg, CoStaffOrderDlg::IDC_INSERT);
        EXPECT_EQ(lines(), (std::vector<int>{0, hanako, 0, taro}));
        clickRow(dlg, 1);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, CoStaffOrderDlg::IDC_DELETE)));
        clickRow(dlg, 0);
        clickItem(dlg, CoStaffOrderDlg::IDC_DELETE);
        // Only the current blank line goes; the one between the two members stays.
        EXPECT_EQ(lines(), (std::vector<int>{hanako, 0, taro}));
        EXPECT_EQ(dtest::clippedLabels(dlg), std::vector<QString>{});
        dtest::keepPicture(uitest::screenImage(dlg), QStringLiteral("staff-order-dialog"));
        clickItem(dlg, IDOK);
    });
}

TEST_F(StaffOrderDlgTest, CancellingAfterAChangeAsksWithoutAnIcon)
{
    // The first run changes nothing, so Escape closes at once and the order is still unmodified
    // when the second run starts.
    EXPECT_EQ(runOrder(0,
                       [&](HWND dlg) {
                           uitest::pressKey(VK_ESCAPE);
                           EXPECT_TRUE(dialogEnded(dlg)) << "nothing changed yet";
                       }),
              IDCANCEL);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(runOrder(0,
                       [&](HWND dlg) {
                           clickItem(dlg, CoStaffOrderDlg::IDC_INSERT);
                           messages.answer = IDCANCEL;
                           uitest::pressKey(VK_ESCAPE);
                           EXPECT_FALSE(dialogEnded(dlg));
                           messages.answer = IDOK;
                           uitest::pressKey(VK_ESCAPE);
                       }),
              IDCANCEL);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].style, 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("設定が変更されましたが保存せずに終了しますか？"));
}

TEST_F(StaffOrderDlgTest, ReadOnlyTheOrderIsShownButNothingMovesOrGoesInOrOut)
{
    const std::vector<int> before = lines();
    EXPECT_EQ(runOrder(1,
                       [&](HWND dlg) {
                           vtest::expectLocked(dlg, {IDCANCEL, CoStaffOrderDlg::IDC_HELP});
                           clickRow(dlg, 1);
                           // Checked again after the click because changing the current row also
                           // updates the delete button, and that must not unlock anything.
                           vtest::expectLocked(dlg, {IDCANCEL, CoStaffOrderDlg::IDC_HELP});
                           SetFocus(gridOf(dlg));
                           uitest::withKey(VK_MENU, [] { uitest::pressKey(VK_DOWN); });
                           clickItem(dlg, IDCANCEL);
                       }),
              IDCANCEL);
    EXPECT_EQ(lines(), before);
    // Looking at the order must not mark it as changed either, or leaving would raise the question
    // about unsaved changes.
    EXPECT_FALSE(order->IsModified());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(StaffOrderDlgTest, ABlankLineAcceptedThroughTheRunnerStandsInThePeriod)
{
    uitest::ModalScript script;
    script.then([&](HWND dlg) {
        // Row 1 is Taro, so the blank line goes between the two members. Once accepted it takes a
        // position of its own in the open period: the count is 3 for two members, and the id at
        // position 1 is 0.
        clickRow(dlg, 1);
        clickItem(dlg, CoStaffOrderDlg::IDC_INSERT);
        clickItem(dlg, IDOK);
    });
    ASSERT_EQ(service->RunSettingsDialog(owner, SDK_STAFFORDER, 0, 0, 0), 1);
    ASSERT_EQ(service->GetStaffCount(), 3);
    EXPECT_EQ(service->GetStaffId(0), hanako);
    EXPECT_EQ(service->GetStaffId(1), 0);
    EXPECT_EQ(service->GetStaffId(2), taro);
}

// The runner opens these dialogs without naming their owner; they still open over the window
// the user works in, which waits for them.
TEST_F(StaffOrderDlgTest, DialogsRunWithoutAnOwnerOpenOverTheActiveWindow)
{
    // Moves the owner to a fixed place without resizing it, so that the centre the dialogs are
    // compared with is that of this window.
    SetWindowPos(owner, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(owner, SW_SHOW);
    SetActiveWindow(owner);
    RECT o;
    GetWindowRect(owner, &o);
    const QPoint middle((o.left + o.right) / 2, (o.top + o.bottom) / 2);
    for (int kind : {SDK_STAFFMOVE, SDK_STAFFORDER, SDK_GROUPSTAFF}) {
        SCOPED_TRACE(kind);
        HWND ownedBy = nullptr;
        bool ownerWaits = false;
        QPoint at;
        uitest::ModalScript script;
        // The window values are collected while the dialog exists and checked after it has closed,
        // when its handle can no longer be asked.
        script.then([&](HWND dlg) {
            ownedBy = GetWindow(dlg, GW_OWNER);
            ownerWaits = !IsWindowEnabled(owner);
            RECT r;
            GetWindowRect(dlg, &r);
            at = QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            uitest::pressKey(VK_ESCAPE);
        });
        // Leaving with Escape makes the runner return 0, where an accepted dialog gives 1.
        EXPECT_EQ(service->RunSettingsDialog(owner, kind, 0, 0, 0), 0);
        EXPECT_EQ(script.dialogsSeen(), 1);
        EXPECT_EQ(ownedBy, owner.hwnd());
        EXPECT_TRUE(ownerWaits);
        // Halving odd widths and heights can put a centre a pixel off in each direction, so a
        // total distance of 2 still counts as centred.
        EXPECT_LE((at - middle).manhattanLength(), 2) << at.x() << "," << at.y();
        // The owner is disabled only while the dialog is up; left disabled, it would take no more
        // input from the user.
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
}

} // namespace

} // namespace staffmovedlgtest

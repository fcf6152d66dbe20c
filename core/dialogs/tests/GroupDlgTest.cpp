// The group dialogs on copies of the group sets and staff groups of an open ward, driven by the
// user's keys and clicks: names of sets and items, built-in ones kept, sets and items added and
// deleted; the staff with their items by tab, sorting, and items assigned from the first day.
#include "core/controls/CoGroupTree.h"
#include "core/dialogs/CoGroupDlg.h"
#include "core/dialogs/tests/DialogFixture.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoGroupTreeProtocol.h"
#include "core/model/CoGroup.h"
#include "core/model/CoSection.h"
#include "core/model/CoStaffGroup.h"
#include "core/model/CoStaffOrder.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/TreeView.h"
#include "platform/menus/Menu.h"
#include "testing/ViewOnlyCheck.h"

#include <cstring>

// A namespace of its own: the test files of an area compile together as one unit.
namespace groupdlgtest {

namespace {

using namespace plat;
using vtest::packed;

// What a name field's balloon says when it is left empty; with both fields empty the tests expect
// this text twice.
const QString kNotEntered = QStringLiteral("未入力です");

// One item for storedGroups to build. The names are terminated UTF-16 literals, so a test can
// write nested braces of plain u"" strings, and QString::fromUtf16 turns them into strings.
struct ItemSpec
{
    int id;
    const char16_t* fullName;
    const char16_t* name;
};

// One set with its items. The tests later address sets and items by their position in these lists,
// so reordering a list changes what set(1) or item(0, 1) means. In the tests, entries with id 1
// are built in, and those from 101 on are the user's own.
struct SetSpec
{
    int id;
    const char16_t* fullName;
    const char16_t* name;
    std::vector<ItemSpec> items;
};

// Group sets saved and read back, so that they count as read from the file.
CoItemPtr<CoGroupSets> storedGroups(CoScheduleInterface& service, BOOL common,
                                    const std::vector<SetSpec>& specs)
{
    // The service keeps ownership of this list: it is emptied and refilled in place and not
    // released here. That is why a test may drop the returned copy and still find the sets in the
    // service.
    CoGroupSets* held = nullptr;
    service.GetGroups(&held, common);
    held->RemoveAll();
    for (const SetSpec& spec : specs) {
        // AddNew creates the object inside its list and hands it back by the base type, so the
        // casts are needed to reach the names.
        CoItem* item = nullptr;
        held->AddNew(&item);
        auto* set = static_cast<CoGroupSet*>(item);
        set->SetID(spec.id);
        set->SetFullName(QString::fromUtf16(spec.fullName));
        set->SetName(QString::fromUtf16(spec.name));
        for (const ItemSpec& i : spec.items) {
            CoItem* added = nullptr;
            set->AddNew(&added);
            added->SetID(i.id);
            static_cast<CoGroupItem*>(added)->SetFullName(QString::fromUtf16(i.fullName));
            static_cast<CoGroupItem*>(added)->SetName(QString::fromUtf16(i.name));
        }
    }
    // An EXPECT and not an ASSERT, because the ASSERT macros return without a value and this
    // function must return one.
    EXPECT_EQ(service.SaveGroups(common, held), 1);
    // Asked for again instead of reusing the pointer from before the save, so that the copy is
    // made from what the service holds now.
    service.GetGroups(&held, common);
    CoItem* copy = nullptr;
    // The caller owns the copy. A dialog given this copy edits it and not the service's list, so a
    // test can compare its contents directly.
    held->Clone(&copy);
    return CoItemPtr<CoGroupSets>(static_cast<CoGroupSets*>(copy));
}

// The tree view node that shows an object; null when none does.
HTREEITEM nodeOf(HWND groupTree, const CoItem* object)
{
    // The group tree is a control that wraps a real tree view. The TVM messages go to that inner
    // child, the GTM ones to the wrapper itself.
    HWND tree = GetDlgItem(groupTree, gtree::kTreeId);
    for (auto set = HTREEITEM(SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); set;
         set = HTREEITEM(SendMessage(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(set)))) {
        // Starts at the set's own node, then goes to its first child and on through the siblings.
        // For a set with two items it visits the set, item 0, item 1 and then stops at null. The
        // tree has two levels, so nothing deeper is looked for.
        for (HTREEITEM node = set; node;
             node = node == set ? HTREEITEM(SendMessage(tree, TVM_GETNEXTITEM, TVGN_CHILD,
                                                        reinterpret_cast<LPARAM>(set)))
                                : HTREEITEM(SendMessage(tree, TVM_GETNEXTITEM, TVGN_NEXT,
                                                        reinterpret_cast<LPARAM>(node)))) {
            TVITEM item;
            // The structure is not cleared; the mask names the members that count, and the rest
            // are neither filled nor read.
            item.mask = TVIF_PARAM | TVIF_HANDLE;
            item.hItem = node;
            SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
            // Objects are compared by address and not by id, so the caller must pass an object
            // from the very list the tree shows: the test's own copy for the group dialog, the
            // service's lists for the staff dialog. An equal object from another copy finds no
            // node.
            if (reinterpret_cast<const CoItem*>(item.lParam) == object)
                return node;
        }
    }
    return nullptr;
}

// The middle of an object's node in the tree view's client area.
POINT nodePoint(HWND groupTree, const CoItem* object)
{
    HWND tree = GetDlgItem(groupTree, gtree::kTreeId);
    const HTREEITEM node = nodeOf(groupTree, object);
    EXPECT_NE(node, nullptr);
    // On 64 bits the handle is wider than the left member alone and covers left and top together,
    // which is why it is copied by bytes.
    RECT r{};
    std::memcpy(static_cast<void*>(&r), &node, sizeof node); // the item goes in the rectangle's first bytes
    // The 1 asks for the rectangle of the text alone and not of the whole row, so the middle lies
    // on the label, where a click selects the node. The answer overwrites the handle put in
    // before.
    SendMessage(tree, TVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Selects a node as the user would, by a real click in the inner tree view, so the dialog can also
// refuse the change of selection.
void clickNode(HWND groupTree, const CoItem* object)
{
    // The test clock moves on first, so that two clicks in a row on the same place count as single
    // clicks and not as a double click.
    testClock().advance(2000);
    const POINT p = nodePoint(groupTree, object);
    uitest::click(GetDlgItem(groupTree, gtree::kTreeId), p.x, p.y);
}

// Reads the label the tree shows and not the object's name, so a test can tell whether the tree
// followed a change. The buffer takes 127 characters and the terminator.
QString nodeText(HWND groupTree, const CoItem* object)
{
    HWND tree = GetDlgItem(groupTree, gtree::kTreeId);
    char16_t buffer[128] = {};
    TVITEM item;
    item.mask = TVIF_TEXT | TVIF_HANDLE;
    item.hItem = nodeOf(groupTree, object);
    item.pszText = buffer;
    item.cchTextMax = 128;
    SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
    return QString::fromUtf16(buffer);
}

// Opens a month ward and runs the group dialog by a script. The helpers reach into the list the
// dialog edits, so the steps can check the model while the dialog is still open.
class GroupDlgTest : public dtest::DialogTest
{
  protected:
    void SetUp() override
    {
        // The base comes first, because the folder and the service used next belong to it.
        DialogTest::SetUp();
        ward = folder.addWard({QStringLiteral("東病棟"), CoSection::RangeMonth, 1});
        // The ward opens on 1 April 2026, the first day that the staff tests below assign items
        // from.
        ASSERT_EQ(service->OpenWard(ward, packed(2026, 4, 1), QString(), 0), 1);
    }
    // DoModal returns when the dialog has ended, so the steps are queued before it and run from
    // inside its message loop. The last step must therefore close the dialog. A count of 0 pending
    // afterwards proves that no step was left out.
    INT_PTR runGroups(BOOL common, BOOL readOnly, std::vector<uitest::Step> steps)
    {
        uitest::ModalScript script;
        for (auto& s : steps)
            script.then(std::move(s));
        // The dialog gets the list itself and writes into it as the user types, before OK. Tests
        // that check a refused or cancelled change must take this into account.
        CoGroupDlg dialog(service.get(), groups.get(), common, readOnly);
        const INT_PTR result = dialog.DoModal(owner);
        EXPECT_EQ(script.pending(), 0u);
        return result;
    }
    // Looked up by position at each call, so after an addition or a deletion the same index may
    // mean another object. The index must exist.
    CoGroupSet* set(int index) const { return static_cast<CoGroupSet*>(groups->GetItem(index)); }
    CoGroupItem* item(int setIndex, int index) const
    {
        return static_cast<CoGroupItem*>(set(setIndex)->GetItem(index));
    }
    // The wrapper control, as nodeOf and clickNode expect it; passing them the inner tree view
    // would find no child.
    static HWND treeOf(HWND dlg) { return GetDlgItem(dlg, CoGroupDlg::IDC_TREE); }
    static bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)); }

    int ward = 0;
    // The list that runGroups edits. A test must fill it, as by storedGroups, before it runs the
    // dialog or calls set or item.
    CoItemPtr<CoGroupSets> groups;
};

// The data bring each reason for a locked button together: set 1 is built in with a built-in item
// 1 and an own item 101, while set 102 is the user's own but has a single item.
TEST_F(GroupDlgTest, CommonSetsTakeNoNewSetAndKeepBuiltInNamesAndTheLastItem)
{
    groups = storedGroups(*service, 1,
                          {{1, u"資格", u"資", {{1, u"看護師", u"看"}, {101, u"准看護師", u"准"}}},
                           {102, u"委員会", u"委", {{103, u"感染対策", u"感"}}}});
    runGroups(1, 0, {[&](HWND dlg) {
                  EXPECT_EQ(windowText(dlg), QStringLiteral("職制・資格の設定"));
                  // The first set is selected: built in, its short name alone can change.
                  EXPECT_EQ(itemTextOf(dlg, CoGroupDlg::IDC_NAMELABEL), QStringLiteral("ユニット名(&N)"));
                  EXPECT_EQ(itemTextOf(dlg, CoGroupDlg::IDC_ADDLABEL), QStringLiteral("新しいユニットを"));
                  EXPECT_EQ(itemTextOf(dlg, CoGroupDlg::IDC_NAME), QStringLiteral("資格"));
                  EXPECT_FALSE(enabled(dlg, CoGroupDlg::IDC_NAME));
                  EXPECT_TRUE(enabled(dlg, CoGroupDlg::IDC_SHORTNAME));
                  EXPECT_FALSE(enabled(dlg, CoGroupDlg::IDC_ADD)) << "no new common set";
                  EXPECT_FALSE(enabled(dlg, CoGroupDlg::IDC_DELETE));
                  // The short name reaches the set with the typing, without OK; the next line
                  // reads it from the model.
                  typeInto(dlg, CoGroupDlg::IDC_SHORTNAME, QStringLiteral("Q"));
                  EXPECT_EQ(set(0)->GetName(), QStringLiteral("Q"));
                  // A built-in item.
                  clickNode(treeOf(dlg), item(0, 0));
                  EXPECT_EQ(itemTextOf(dlg, CoGroupDlg::IDC_NAMELABEL), QStringLiteral("アイテム名(&N)"));
                  EXPECT_EQ(itemTextOf(dlg, CoGroupDlg::IDC_DELETELABEL),
                            QStringLiteral("選択されているアイテムを"));
                  EXPECT_FALSE(enabled(dlg, CoGroupDlg::IDC_NAME));
                  EXPECT_FALSE(enabled(dlg, CoGroupDlg::IDC_ADD));
                  EXPECT_FALSE(enabled(dlg, CoGroupDlg::IDC_DELETE));
                  // An item of its own, beside another: renamed, and the tree follows.
                  clickNode(treeOf(dlg), item(0, 1));
                  // Item 101 is no built-in one and item 1 remains beside it, so both conditions
                  // for deleting are met.
                  EXPECT_TRUE(enabled(dlg, CoGroupDlg::IDC_DELETE));
                  EXPECT_TRUE(enabled(dlg, CoGroupDlg::IDC_ADD));
                  typeInto(dlg, CoGroupDlg::IDC_NAME, QStringLiteral("准看"));
                  EXPECT_EQ(item(0, 1)->GetFullName(), QStringLiteral("准看"));
                  EXPECT_EQ(nodeText(treeOf(dlg), item(0, 1)), QStringLiteral("准看"));
                  // The last item of a set stays.
                  clickNode(treeOf(dlg), item(1, 0));
                  // Neither set 102 nor item 103 is built in, so the count of one is the sole
                  // reason for the locked button.
                  EXPECT_FALSE(enabled(dlg, CoGroupDlg::IDC_DELETE));
                  // An item added to a common set; what is typed replaces its default name.
                  clickItem(dlg, CoGroupDlg::IDC_ADD);
                  ASSERT_EQ(set(1)->GetCount(), 2);
                  // The focus moves to the name with its text selected, so the typing that follows
                  // needs no click and leaves nothing of the default name.
                  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, CoGroupDlg::IDC_NAME));
                  uitest::typeText(QStringLiteral("褥瘡"));
                  EXPECT_EQ(item(1, 1)->GetFullName(), QStringLiteral("褥瘡"));
                  // Typing the full name does not touch the short one, which keeps its default.
                  EXPECT_EQ(item(1, 1)->GetName(), QStringLiteral("新アイテム"));
                  EXPECT_EQ(dtest::clippedLabels(dlg), std::vector<QString>{});
                  dtest::keepPicture(uitest::screenImage(dlg), QStringLiteral("common-groups-dialog"));
                  uitest::pressKey(VK_RETURN);
              }});
    EXPECT_EQ(groups->GetCount(), 2);
}

TEST_F(GroupDlgTest, WardSetsAreAddedWithAnItemAndNamesMustBeFilled)
{
    groups = storedGroups(*service, 0, {{101, u"チーム", u"チ", {{102, u"Ａチーム", u"Ａ"}}}});
    const INT_PTR result =
        runGroups(0, 0, {[&](HWND dlg) {
                      EXPECT_EQ(windowText(dlg), QStringLiteral("グループの設定"));
                      EXPECT_TRUE(enabled(dlg, CoGroupDlg::IDC_ADD));
                      // Unlike the common sets, a ward's own set may be deleted as a whole, even
                      // while it is the single one.
                      EXPECT_TRUE(enabled(dlg, CoGroupDlg::IDC_DELETE));
                      // A set is selected here, so the button adds a set; with an item selected it
                      // adds an item to that item's set.
                      clickItem(dlg, CoGroupDlg::IDC_ADD);
                      ASSERT_EQ(groups->GetCount(), 2);
                      EXPECT_EQ(set(1)->GetCount(), 1) << "a new set holds one new item";
                      EXPECT_EQ(itemTextOf(dlg, CoGroupDlg::IDC_NAME), QStringLiteral("新しいユニット"));
                      uitest::typeText(QStringLiteral("勤務帯"));
                      EXPECT_EQ(set(1)->GetFullName(), QStringLiteral("勤務帯"));
                      // Both names empty: both reported, the selection and the dialog stay.
                      typeInto(dlg, CoGroupDlg::IDC_NAME, QString());
                      typeInto(dlg, CoGroupDlg::IDC_SHORTNAME, QString());
                      clickNode(treeOf(dlg), set(0));
                      // The click on the first set was refused: the selection is still the new
                      // set, whose names must be filled before the user may leave it.
                      EXPECT_EQ(SendMessage(treeOf(dlg), GTM_GETSELSETID), set(1)->GetID());
                      EXPECT_EQ(dtest::balloonTexts(dlg, CoGroupDlg::IDC_INFO),
                                (std::vector<QString>{kNotEntered, kNotEntered}));
                      EXPECT_EQ(GetFocus(), GetDlgItem(dlg, CoGroupDlg::IDC_NAME));
                      // Nor can another set be added after it.
                      clickItem(dlg, CoGroupDlg::IDC_ADD);
                      EXPECT_EQ(groups->GetCount(), 2);
                      // Return is the third way past the empty names, after another node and
                      // another set, and it is held back as well.
                      uitest::pressKey(VK_RETURN);
                      EXPECT_FALSE(dialogEnded(dlg));
                      typeInto(dlg, CoGroupDlg::IDC_NAME, QStringLiteral("勤務帯"));
                      typeInto(dlg, CoGroupDlg::IDC_SHORTNAME, QStringLiteral("帯"));
                      clickItem(dlg, IDOK);
                  }});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(set(1)->GetName(), QStringLiteral("帯"));
}

// Both kinds of deletion run in one dialog, so the number of messages at the end shows which of
// them asked.
TEST_F(GroupDlgTest, ItemsFromTheFileAreDeletedOnlyAfterAYesAndNewOnesAtOnce)
{
    groups = storedGroups(*service, 0, {{101, u"チーム", u"チ", {{102, u"Ａ", u"Ａ"}, {103, u"Ｂ", u"Ｂ"}}}});
    runGroups(0, 0, {[&](HWND dlg) {
                  clickNode(treeOf(dlg), item(0, 1));
                  // The answer is set before the click, because the message is shown and answered
                  // while the click is still being handled.
                  messages.answer = IDNO;
                  clickItem(dlg, CoGroupDlg::IDC_DELETE);
                  EXPECT_EQ(set(0)->GetCount(), 2);
                  messages.answer = IDYES;
                  clickItem(dlg, CoGroupDlg::IDC_DELETE);
                  EXPECT_EQ(set(0)->GetCount(), 1);
                  // An item is selected again, so that the button adds an item and not a set.
                  clickNode(treeOf(dlg), item(0, 0));
                  clickItem(dlg, CoGroupDlg::IDC_ADD);
                  ASSERT_EQ(set(0)->GetCount(), 2);
                  // The item just added is the selected one, so this deletes it without a click in
                  // the tree.
                  clickItem(dlg, CoGroupDlg::IDC_DELETE);
                  EXPECT_EQ(set(0)->GetCount(), 1);
                  clickItem(dlg, IDOK);
              }});
    // The refused deletion asked once and the accepted one once; the new item's deletion added
    // nothing, which leaves two.
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("通常は削除せずに使用しない方が良いと思われます。\n削除を実行しますか？"));
    EXPECT_EQ(messages.shown[0].style, 0x34u);
}

TEST_F(GroupDlgTest, ReadOnlyNothingIsAcceptedAndCancellingAsksOnlyAfterAChange)
{
    groups = storedGroups(*service, 0,
                          {{101, u"チーム", u"チ", {{102, u"Ａ", u"Ａ"}, {103, u"Ｂ", u"Ｂ"}}},
                           {104, u"勤務帯", u"帯", {{105, u"日勤", u"日"}}}});
    EXPECT_EQ(runGroups(0, 1, {[&](HWND dlg) {
                            EXPECT_FALSE(enabled(dlg, IDOK));
                            // The ids listed are the controls that may stay usable: the user can
                            // still leave the dialog and read the help.
                            vtest::expectLocked(dlg, {IDCANCEL, CoGroupDlg::IDC_HELP});
                            // Another node is still chosen and shown, and stays locked.
                            clickNode(treeOf(dlg), item(0, 1));
                            EXPECT_EQ(SendMessage(treeOf(dlg), GTM_GETSELITEMID), 103);
                            EXPECT_EQ(itemTextOf(dlg, CoGroupDlg::IDC_NAME), QStringLiteral("Ｂ"));
                            vtest::expectLocked(dlg, {IDCANCEL, CoGroupDlg::IDC_HELP});
                            clickNode(treeOf(dlg), set(1));
                            EXPECT_EQ(SendMessage(treeOf(dlg), GTM_GETSELSETID), 104);
                            EXPECT_EQ(itemTextOf(dlg, CoGroupDlg::IDC_NAME), QStringLiteral("勤務帯"));
                            vtest::expectLocked(dlg, {IDCANCEL, CoGroupDlg::IDC_HELP});
                            // Tries to type into a locked field. Whether anything got through is
                            // checked on the model after the dialog has ended.
                            typeInto(dlg, CoGroupDlg::IDC_NAME, QStringLiteral("X"));
                            uitest::pressKey(VK_RETURN);
                            EXPECT_FALSE(dialogEnded(dlg));
                            uitest::pressKey(VK_ESCAPE);
                        }}),
              IDCANCEL);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(groups->IsModified());
    ASSERT_EQ(set(0)->GetCount(), 2);
    EXPECT_EQ(item(0, 1)->GetFullName(), QStringLiteral("Ｂ"));
    EXPECT_EQ(set(1)->GetID(), 104);
    // The same list again, now open for changes. The first Escape is answered with Cancel and the
    // dialog stays; the second is answered with OK and ends it, so the question is asked twice.
    EXPECT_EQ(runGroups(0, 0, {[&](HWND dlg) {
                            typeInto(dlg, CoGroupDlg::IDC_NAME, QStringLiteral("Y"));
                            messages.answer = IDCANCEL;
                            uitest::pressKey(VK_ESCAPE);
                            EXPECT_FALSE(dialogEnded(dlg));
                            // Calling the help between the two shows that the dialog still works
                            // after the refused cancel.
                            clickItem(dlg, CoGroupDlg::IDC_HELP);
                            messages.answer = IDOK;
                            uitest::pressKey(VK_ESCAPE);
                        }}),
              IDCANCEL);
    EXPECT_EQ(messages.texts(),
              (std::vector<QString>{QStringLiteral("設定が変更されましたが保存せずに終了しますか？"),
                                    QStringLiteral("設定が変更されましたが保存せずに終了しますか？")}));
    EXPECT_EQ(helps, (std::vector<std::tuple<int, int, int>>{{17, 0, 3}}));
}

// Goes through the service instead of the dialog class, so it also covers the saving that follows
// OK, which runGroups leaves out.
TEST_F(GroupDlgTest, WardGroupsAcceptedThroughTheRunnerReachTheirFile)
{
    // The copy is dropped on purpose: the runner works from the service's own sets.
    storedGroups(*service, 0, {{101, u"チーム", u"チ", {{102, u"Ａ", u"Ａ"}}}});
    uitest::ModalScript script;
    script.then([&](HWND dlg) {
        // The first set is selected when the dialog opens, so the typing renames set 101.
        typeInto(dlg, CoGroupDlg::IDC_NAME, QStringLiteral("班"));
        clickItem(dlg, IDOK);
    });
    ASSERT_EQ(service->RunSettingsDialog(owner, SDK_WARDGROUPS, 0, 0, 0), 1);
    // Loaded from the file again, so that the name compared is the saved one and not one left in
    // memory.
    ASSERT_EQ(service->LoadGroups(ward), 1);
    CoGroupSets* held = nullptr;
    service->GetGroups(&held, 0);
    ASSERT_EQ(held->GetCount(), 1);
    EXPECT_EQ(static_cast<CoGroupSet*>(held->GetItem(0))->GetFullName(), QStringLiteral("班"));
}

// The staff and their groups -------------------------------------------------------------------

class GroupStaffDlgTest : public GroupDlgTest
{
  protected:
    void SetUp() override
    {
        GroupDlgTest::SetUp();
        // The ward is closed while the common sets and the staff are prepared, and opened again
        // below once the staff are saved, so that it is opened with them.
        service->CloseWard();
        ASSERT_EQ(service->LoadGroups(1), 1);
        storedGroups(*service, 1, {{1, u"資格", u"資", {{1, u"看護師", u"看"}, {2, u"准看護師", u"准"}}}});
        hanako = folder.addStaff(QStringLiteral("花子"), ward, packed(2000, 1, 1));
        taro = folder.addStaff(QStringLiteral("太郎"), ward, packed(2000, 1, 1));
        jiro = folder.addStaff(QStringLiteral("次郎"), ward, packed(2000, 1, 1));
        // 花子 becomes a nurse exactly on the first day; 太郎 was one before.
        CoStaffs* staffs = folder.staffs();
        // 花子 has item 2 from 2000 and item 1 from 1 April 2026, so a view of the first day and one
        // of the time before it give different answers. 次郎 gets no item at all.
        setHistoryItem(staffs, hanako, 0, 2);
        addHistory(staffs, hanako, packed(2026, 4, 1), 1);
        setHistoryItem(staffs, taro, 0, 1);
        ASSERT_EQ(service->SaveStaffs(staffs), 1);
        ASSERT_EQ(service->OpenWard(ward, packed(2026, 4, 1), QString(), 0), 1);
        ASSERT_EQ(service->LoadGroups(ward), 1);
        // The first set's name is wider than the column the dialog asks for.
        storedGroups(
            *service, 0,
            {{101, u"自動スケジュール", u"チ", {{102, u"Ａチーム", u"Ａ"}, {103, u"Ｂチーム", u"Ｂ"}}},
             {104, u"夜勤", u"夜", {{105, u"可", u"可"}}}});
        // 次郎 is in team B, 太郎 in a team that no longer exists.
        CoStaffGroups* held = nullptr;
        service->GetStaffGroups(&held);
        // Dated 1 January, before the first day, so the ward tab has something to show on opening,
        // and an assignment from 1 April must add a second entry.
        addEntry(held, jiro, 101, packed(2026, 1, 1), 103);
        // No set has an item 199, so the dialog must cope with an id it can't look up.
        addEntry(held, taro, 101, packed(2026, 1, 1), 199);
        ASSERT_EQ(service->SaveStaffGroups(held), 1);
        CoItem* copy = nullptr;
        // The dialog edits this copy, and entriesOf and itemOn read the same one after it has
        // closed.
        held->Clone(&copy);
        staffGroups.reset(static_cast<CoStaffGroups*>(copy));
    }
    // The first argument of SetGroupItem is the set, here the common set with id 1. The member and
    // the history entry must exist.
    static void setHistoryItem(CoStaffs* staffs, int staffId, int entry, int item)
    {
        auto* staff = static_cast<CoStaff*>(staffs->GetByID(staffId));
        static_cast<CoStaffHistory*>(staff->GetItem(entry))->SetGroupItem(1, item);
    }
    // Adds a later entry that differs from the first in date and item alone: name and section are
    // copied, so the member stays the same person in the same ward.
    static void addHistory(CoStaffs* staffs, int staffId, PackedDate date, int item)
    {
        auto* staff = static_cast<CoStaff*>(staffs->GetByID(staffId));
        const auto* first = static_cast<const CoStaffHistory*>(staff->GetItem(0));
        CoItem* added = nullptr;
        staff->AddNew(&added);
        auto* entry = static_cast<CoStaffHistory*>(added);
        entry->SetName(first->GetName());
        entry->SetSection(first->GetSection());
        entry->SetDate(date);
        entry->SetGroupItem(1, item);
        // The history is kept in date order, so it is sorted again after the addition.
        staff->SortByDate();
    }
    // The group's id is the member's id, which is how entriesOf and itemOn find it. Each call adds
    // a new group, so call it once for a member.
    static void addEntry(CoStaffGroups* groups, int staffId, int setId, PackedDate date, int item)
    {
        CoItem* group = nullptr;
        groups->AddNew(&group);
        group->SetID(staffId);
        CoItem* entry = nullptr;
        static_cast<CoStaffGroup*>(group)->AddNew(&entry);
        static_cast<CoGroupHistory*>(entry)->SetGroupSet(setId);
        static_cast<CoGroupHistory*>(entry)->SetDate(date);
        static_cast<CoGroupHistory*>(entry)->SetGroupItem(item);
    }
    // The counterpart of runGroups for the staff dialog, with the same rule that the last step
    // must close it.
    INT_PTR runStaff(BOOL readOnly, std::vector<uitest::Step> steps)
    {
        uitest::ModalScript script;
        for (auto& s : steps)
            script.then(std::move(s));
        CoGroupStaffDlg dialog(service.get(), staffGroups.get(), readOnly);
        const INT_PTR result = dialog.DoModal(owner);
        EXPECT_EQ(script.pending(), 0u);
        return result;
    }
    static HWND gridOf(HWND dlg) { return GetDlgItem(dlg, CoGroupStaffDlg::IDC_GRID); }
    static std::vector<std::vector<QString>> table(HWND dlg)
    {
        return dtest::gridRows(dlg, CoGroupStaffDlg::IDC_GRID);
    }
    // The middle of a cell in the grid's client area. The row goes in the low word and the column
    // in the high one; row 0 is the first member, not the header, and column 0 is the name.
    static POINT cellPoint(HWND dlg, int row, int column)
    {
        RECT r{};
        SendMessage(gridOf(dlg), GRM_GETCELLRECT, MAKEWPARAM(WORD(row), WORD(column)),
                    reinterpret_cast<LPARAM>(&r));
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    static void clickCell(HWND dlg, int row, int column, MouseButton b = MouseButton::Left)
    {
        testClock().advance(2000);
        const POINT p = cellPoint(dlg, row, column);
        uitest::click(gridOf(dlg), p.x, p.y, b);
    }
    // The message gives the rectangles of cells, so the header is found from the first row: half a
    // row above its top. With a top of 20 and a pitch of 16 the click lands at 12. This needs the
    // grid to be scrolled to its top.
    static void clickHeader(HWND dlg, int column)
    {
        testClock().advance(2000);
        RECT r{};
        SendMessage(gridOf(dlg), GRM_GETCELLRECT, MAKEWPARAM(WORD(0), WORD(column)),
                    reinterpret_cast<LPARAM>(&r));
        const int pitch = int(SendMessage(gridOf(dlg), GRM_GETROWPITCH));
        uitest::click(gridOf(dlg), (r.left + r.right) / 2, r.top - pitch / 2);
    }
    // Tab 0 shows the common sets, tab 1 the ward's own.
    static void chooseTab(HWND dlg, int tab)
    {
        HWND tabs = GetDlgItem(dlg, CoGroupStaffDlg::IDC_TABS);
        RECT r{};
        SendMessage(tabs, TCM_GETITEMRECT, WPARAM(tab), reinterpret_cast<LPARAM>(&r));
        uitest::click(tabs, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // Counts a member's entries for one set, whatever their dates. A member without a group counts
    // as 0, since the loop's condition tests the pointer too.
    int entriesOf(int staffId, int setId) const
    {
        const auto* group = static_cast<const CoStaffGroup*>(staffGroups->GetByID(staffId));
        int n = 0;
        for (int i = 0; group && i < group->GetCount(); ++i)
            n += static_cast<const CoGroupHistory*>(group->GetItem(i))->GetGroupSet() == setId ? 1 : 0;
        return n;
    }
    // Returns 0 when there is no assignment. The assigning test expects 0 for 太郎 on 1 April
    // although SetUp gave him an entry from 1 January, so this tells an assignment of that day
    // from an earlier one.
    int itemOn(int staffId, int setId, PackedDate date) const
    {
        const auto* group = static_cast<const CoStaffGroup*>(staffGroups->GetByID(staffId));
        return group ? group->GetGroupItem(setId, date) : 0;
    }

    // Ids given out by addStaff in SetUp. In the dialog's first order 花子 is row 0, 太郎 row 1 and 次郎
    // row 2, which the row numbers in the tests rely on.
    int hanako = 0, taro = 0, jiro = 0;
    CoItemPtr<CoStaffGroups> staffGroups;
};

TEST_F(GroupStaffDlgTest, TheWardTabShowsEachMembersItemsAndWhoHasNone)
{
    runStaff(0, {[&](HWND dlg) {
                 EXPECT_EQ(windowText(dlg), QStringLiteral("スタッフとグループの設定"));
                 EXPECT_EQ(SendDlgItemMessage(dlg, CoGroupStaffDlg::IDC_TABS, TCM_GETCURSEL, 0, 0), 1);
                 // The columns are the name, set 101 and set 104. An id that no set knows is shown
                 // as unknown, not as blank.
                 EXPECT_EQ(table(dlg), (std::vector<std::vector<QString>>{
                                           {"花子", "", ""},
                                           {"太郎", "#不明なグループ#", ""},
                                           {"次郎", "Ｂチーム", ""},
                                       }));
                 // Only 花子 has neither set. 太郎's unknown item still counts as set, so the number
                 // is 1 and not 2.
                 EXPECT_EQ(itemTextOf(dlg, CoGroupStaffDlg::IDC_STATUS),
                           QStringLiteral("すべて未設定の人が 1人います。"));
                 // Choosing a set in the tree puts its column first and counts for it.
                 CoGroupSets* sets = nullptr;
                 service->GetGroups(&sets, 0);
                 // The dialog's tree shows the service's sets, so the node is looked up with an
                 // object from there.
                 clickNode(GetDlgItem(dlg, CoGroupStaffDlg::IDC_TREE), sets->GetItem(1));
                 EXPECT_EQ(table(dlg)[2], (std::vector<QString>{"次郎", "", "Ｂチーム"}));
                 // With one set chosen the count is for that set alone; no one has an item of set
                 // 104, which gives 3.
                 EXPECT_EQ(itemTextOf(dlg, CoGroupStaffDlg::IDC_STATUS),
                           QStringLiteral("未設定の人が 夜勤に 3人います。"));
                 EXPECT_EQ(dtest::clippedLabels(dlg), std::vector<QString>{});
                 dtest::keepPicture(uitest::screenImage(dlg), QStringLiteral("group-staff-dialog"));
                 clickItem(dlg, IDOK);
             }});
}

TEST_F(GroupStaffDlgTest, TheCommonTabShowsTheHistoryEntryBeforeTheFirstDay)
{
    runStaff(0, {[&](HWND dlg) {
                 chooseTab(dlg, 0);
                 // 花子 still shows item 2, because her change to item 1 starts on the first day
                 // itself. 次郎 has history but no item in it, so his cell is blank.
                 EXPECT_EQ(table(dlg), (std::vector<std::vector<QString>>{
                                           {"花子", "准看護師"},
                                           {"太郎", "看護師"},
                                           {"次郎", ""},
                                       }));
                 EXPECT_EQ(IsWindowVisible(GetDlgItem(dlg, CoGroupStaffDlg::IDC_STATUS)), FALSE)
                     << "everyone has history before the first day";
                 clickItem(dlg, IDOK);
             }});
}

TEST_F(GroupStaffDlgTest, AnItemAssignedTwiceOnTheFirstDayLeavesOneEntry)
{
    runStaff(0, {[&](HWND dlg) {
                 for (int twice = 0; twice < 2; ++twice) {
                     // The plain click marks row 0, and the one with Ctrl held adds row 2. Row 1
                     // is left out, so 太郎 shows whether an unmarked member is changed.
                     clickCell(dlg, 0, 1);
                     uitest::withKey(VK_CONTROL, [&] { clickCell(dlg, 2, 1); });
                     // Set up before the right click, because the menu runs its own loop and must
                     // be answered from inside that click.
                     uitest::MenuScript menu;
                     menu.clickItem(twice); // Ａチーム, then Ｂチーム
                     clickCell(dlg, 2, 1, MouseButton::Right);
                     EXPECT_EQ(menu.menusSeen(), 1);
                 }
                 EXPECT_EQ(table(dlg)[0][1], QStringLiteral("Ｂチーム"));
                 clickItem(dlg, IDOK);
             }});
    // Both rounds assign from 1 April, and the second replaces the first: one entry, with item 103
    // from the last round.
    EXPECT_EQ(entriesOf(hanako, 101), 1);
    EXPECT_EQ(itemOn(hanako, 101, packed(2026, 4, 1)), 103);
    // The January entry and the one from 1 April make two; the second round adds no third.
    EXPECT_EQ(entriesOf(jiro, 101), 2) << "the entry from January stays";
    EXPECT_EQ(itemOn(jiro, 101, packed(2026, 1, 1)), 103);
    EXPECT_EQ(itemOn(taro, 101, packed(2026, 4, 1)), 0) << "not marked";
}

TEST_F(GroupStaffDlgTest, DoubleClicksAssignTheTreesItemOnTheWardTabOnly)
{
    CoGroupSets* sets = nullptr;
    runStaff(0, {[&](HWND dlg) {
                 HWND tree = GetDlgItem(dlg, CoGroupStaffDlg::IDC_TREE);
                 service->GetGroups(&sets, 0);
                 // Choosing the item also brings its set to the front, so column 1 is now set 104
                 // and the double click assigns item 105 there.
                 clickNode(tree, static_cast<CoGroupSet*>(sets->GetItem(1))->GetItem(0));
                 clickCell(dlg, 0, 1);
                 const POINT p = cellPoint(dlg, 0, 1);
                 uitest::doubleClick(gridOf(dlg), p.x, p.y);
                 EXPECT_EQ(itemOn(hanako, 104, packed(2026, 4, 1)), 105);
                 // The common tab shows the history: a double click there writes nothing.
                 chooseTab(dlg, 0);
                 // The pointer now leads to the common sets, whose nodes the tree shows on this
                 // tab.
                 service->GetGroups(&sets, 1);
                 CoItem* nurse = static_cast<CoGroupSet*>(sets->GetItem(0))->GetItem(0);
                 clickNode(tree, nurse);
                 clickCell(dlg, 1, 1);
                 const POINT q = cellPoint(dlg, 1, 1);
                 uitest::doubleClick(gridOf(dlg), q.x, q.y);
                 const POINT n = nodePoint(tree, nurse);
                 testClock().advance(2000);
                 // The tree's own double click is tried too, as a second way to assign that must
                 // write nothing on this tab.
                 uitest::doubleClick(GetDlgItem(tree, gtree::kTreeId), n.x, n.y);
                 clickItem(dlg, IDOK);
             }});
    // Set 1 is the common set. An entry for it here would mean that a double click had written the
    // history's item into the ward's groups.
    EXPECT_EQ(staffGroups->GetByID(taro) ? entriesOf(taro, 1) : 0, 0);
    EXPECT_EQ(entriesOf(hanako, 1), 0);
}

TEST_F(GroupStaffDlgTest, SortingByASetAndThenByTheStaffRestoresTheOrder)
{
    runStaff(0, {[&](HWND dlg) {
                 clickHeader(dlg, 1);
                 std::vector<QString> names;
                 for (const auto& row : table(dlg))
                     names.push_back(row[0]);
                 // 花子 has no item and 太郎 an unknown one; both rank the same behind 次郎, so they
                 // keep the order they had.
                 EXPECT_EQ(names, (std::vector<QString>{"次郎", "花子", "太郎"}))
                     << "Ｂチーム first; then those without a known item in their first order";
                 // The name column sorts by the staff order and not by the text of the names, so
                 // it brings back the first order.
                 clickHeader(dlg, 0);
                 names.clear();
                 for (const auto& row : table(dlg))
                     names.push_back(row[0]);
                 EXPECT_EQ(names, (std::vector<QString>{"花子", "太郎", "次郎"}));
                 clickItem(dlg, IDOK);
             }});
    // The caller owns this list and releases it with Delete at the end.
    CoStaffOrders* order = service->CreateStaffOrderList();
    ASSERT_NE(order, nullptr);
    // Sorting changes the view alone: 花子 is still first in the order the service gives.
    EXPECT_EQ(int(static_cast<CoStaffOrder*>(order->GetItem(0))->GetStaff()), hanako)
        << "the period's order kept";
    order->Delete();
}

TEST_F(GroupStaffDlgTest, ReadOnlyOnlyCancelCloses)
{
    CoGroupSets* sets = nullptr;
    service->GetGroups(&sets, 0);
    EXPECT_EQ(runStaff(1, {[&](HWND dlg) {
                           EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
                           vtest::expectLocked(dlg, {IDCANCEL, CoGroupStaffDlg::IDC_HELP});
                           // A set is still chosen and its column shown first, still locked.
                           HWND tree = GetDlgItem(dlg, CoGroupStaffDlg::IDC_TREE);
                           // Choosing an item is allowed, as it changes the view and no data. It
                           // also gives the double click below something it could assign.
                           clickNode(tree, static_cast<CoGroupSet*>(sets->GetItem(1))->GetItem(0));
                           EXPECT_EQ(table(dlg)[2], (std::vector<QString>{"次郎", "", "Ｂチーム"}));
                           vtest::expectLocked(dlg, {IDCANCEL, CoGroupStaffDlg::IDC_HELP});
                           // A double click assigns no item, and no menu to assign one opens.
                           clickCell(dlg, 0, 1);
                           const POINT p = cellPoint(dlg, 0, 1);
                           uitest::doubleClick(gridOf(dlg), p.x, p.y);
                           // No choice is queued; the script is there to count, so that a menu
                           // opening by mistake would be noticed.
                           uitest::MenuScript menu;
                           clickCell(dlg, 0, 1, MouseButton::Right);
                           EXPECT_EQ(menu.menusSeen(), 0);
                           uitest::pressKey(VK_ESCAPE);
                       }}),
              IDCANCEL);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(staffGroups->IsModified());
    // Item 105 of set 104 was chosen in the tree, so an accepted double click would have left an
    // entry here.
    EXPECT_EQ(entriesOf(hanako, 104), 0);
}

} // namespace

} // namespace groupdlgtest

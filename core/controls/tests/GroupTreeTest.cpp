// The group tree: the caller's collection as a tree, moving, adding and deleting through messages,
// the bar, the menu and the keys, the parent's vetoes, check boxes, double clicks and the picture.
#include "ControlFixture.h"

#include "core/controls/CoGroupTree.h"
#include "core/model/CoGroup.h"
#include "platform/controls/Tooltip.h"
#include "platform/controls/TreeView.h"
#include "platform/graphics/SysColors.h"
#include "platform/menus/Menu.h"
#include "platform/windows/Timer.h"
#include "testing/UiScript.h"

#include <QCoreApplication>

// A namespace of its own: the test files of an area compile together as one unit.
namespace grouptreetest {

using namespace plat;
using ctltest::Reports;

namespace {

// Drives the group tree control through messages, clicks and keys, then compares the tree view's
// nodes, the caller's collection and the notifications its parent received. SetUp builds three
// sets and creates the control, but the tree has no content until a test hands the collection over
// with GTM_SETCOLLECTION, usually through load(). From then on control and test share one
// collection, so an edit made through the control can be read straight from it. shown() and held()
// write tree and collection in the same "set(item,item)" form, which this helper also builds from
// literals, so a plain list comparison shows whether the two are in step.
QStringList names(std::initializer_list<const char16_t*> list)
{
    QStringList out;
    for (const char16_t* t : list)
        out << QString::fromUtf16(t);
    return out;
}

// The helpers find nodes by their text, so the names in the fixture's data must stay distinct, and
// a node without a known name has to be reached by its position.
class GroupTreeTest : public ctltest::ControlTest
{
  protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // Sets have IDs from 101 and items from 201, so an ID the control answers tells at once
        // which level it came from: 102 is チーム, 212 its Ｂ.
        ward.groupSet(101, u"資格", {{201, u"看護師"}, {202, u"准看護師"}})
            .groupSet(102, u"チーム", {{211, u"Ａ"}, {212, u"Ｂ"}, {213, u"Ｃ"}})
            .groupSet(103, u"経験", {{221, u"新人"}});
        // The ward must be filled before this call, which reads the collection from it; the window
        // class in turn must be registered before the control can be created.
        ASSERT_TRUE(ward.GetGroups(&sets, FALSE));
        ASSERT_TRUE(RegisterGroupTreeClass());
        control = makeControl(kGroupTreeClassName, {10, 10, 250, 250});
        ASSERT_TRUE(control);
    }
    LRESULT send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return SendMessage(control, msg, wParam, lParam);
    }
    // A failed ASSERT leaves just this helper, not the calling test, which would go on with an
    // empty tree.
    void load() { ASSERT_EQ(send(GTM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(sets)), 1); }
    HWND tree() const { return GetDlgItem(control, gtree::kTreeId); }
    // TVGN_ROOT and TVGN_CARET need no starting node, so callers pass null for them; TVGN_NEXT and
    // TVGN_CHILD start at `from`. A null result ends the walks below.
    HTREEITEM next(HTREEITEM from, UINT how) const
    {
        return reinterpret_cast<HTREEITEM>(
            SendMessage(tree(), TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(from)));
    }
    // The tree view copies the text into this buffer, at most 63 characters and the terminator.
    // The buffer starts zeroed, so a request that writes nothing reads as an empty string.
    QString text(HTREEITEM node) const
    {
        char16_t buffer[64] = {};
        TVITEM item;
        item.mask = TVIF_TEXT | TVIF_HANDLE;
        item.hItem = node;
        item.pszText = reinterpret_cast<LPWSTR>(buffer);
        item.cchTextMax = 64;
        SendMessage(tree(), TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
        return QString::fromUtf16(buffer);
    }
    // The tree as "set(item,item)" lines.
    QStringList shown() const
    {
        QStringList out;
        // TVGN_ROOT gives the first top node and TVGN_NEXT its siblings; the inner loop does the
        // same one level down. Nodes deeper than that would not be listed.
        for (HTREEITEM s = next(nullptr, TVGN_ROOT); s; s = next(s, TVGN_NEXT)) {
            QStringList items;
            for (HTREEITEM i = next(s, TVGN_CHILD); i; i = next(i, TVGN_NEXT))
                items << text(i);
            out << text(s) + u'(' + items.join(u',') + u')';
        }
        return out;
    }
    // The collection the same way.
    QStringList held() const
    {
        QStringList out;
        for (int s = 0; s < sets->GetCount(); ++s) {
            // GetItem hands out the base type. The cast relies on the outer collection holding
            // sets, as the one below relies on a set holding items.
            auto* set = static_cast<CoGroupSet*>(sets->GetItem(s));
            QStringList items;
            for (int i = 0; i < set->GetCount(); ++i)
                items << static_cast<CoGroupItem*>(set->GetItem(i))->GetFullName();
            out << set->GetFullName() + u'(' + items.join(u',') + u')';
        }
        return out;
    }
    // Looks at a set, then at its items, then at the next set, and returns the first match. With
    // two equal names the later node cannot be reached this way; an unknown name gives null.
    HTREEITEM nodeNamed(const QString& name) const
    {
        for (HTREEITEM s = next(nullptr, TVGN_ROOT); s; s = next(s, TVGN_NEXT)) {
            if (text(s) == name)
                return s;
            for (HTREEITEM i = next(s, TVGN_CHILD); i; i = next(i, TVGN_NEXT))
                if (text(i) == name)
                    return i;
        }
        return nullptr;
    }
    // Selects through the tree view's own message instead of the mouse, so it needs no visible
    // row. The control still hears of the change and reports it to the parent.
    void select(const QString& name)
    {
        HTREEITEM node = nodeNamed(name);
        ASSERT_TRUE(node) << name.toStdString();
        SendMessage(tree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node));
    }
    // With `label` true the rectangle covers the text alone, with false the whole row.
    RECT nodeRect(const QString& name, bool label = true) const
    {
        RECT r;
        // TVM_GETITEMRECT takes the node's handle from the memory of the rectangle it is about to
        // fill, so the handle has to be written there first.
        putTreeItem(r, nodeNamed(name));
        SendMessage(tree(), TVM_GETITEMRECT, label, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    QString selected() const { return text(next(nullptr, TVGN_CARET)); }
    // Where a click lands on a node's check box, just left of its label, and what the tree's
    // hit test says lies there.
    TVHITTESTINFO boxHit(const QString& name) const
    {
        const RECT label = nodeRect(name);
        const RECT row = nodeRect(name, false);
        TVHITTESTINFO hit;
        // The check box is a state image drawn directly left of the label, so six pixels left of
        // the text falls inside it. The height comes from the row's middle. Callers check the hit
        // flags before they click here.
        hit.pt = {label.left - 6, (row.top + row.bottom) / 2};
        SendMessage(tree(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        return hit;
    }
    static Reports notified(std::initializer_list<UINT> codes)
    {
        Reports out;
        for (UINT c : codes)
            out.push_back(uitest::notify(kId, c));
        return out;
    }
    // The parent answers the code with Result 0.
    void refuse(UINT code)
    {
        // The veto lies in Result and not in the returned value: handlers in other tests also
        // return 0 but leave Result alone, and there the action goes through.
        spy->answer(code, [](NMHDR* hdr) {
            reinterpret_cast<CoGroupTreeNotify*>(hdr)->Result = 0;
            return LRESULT(0);
        });
    }

    // Filled by GetGroups and handed to the control as this same pointer, so tests see the
    // control's edits here without reading the ward again.
    CoGroupSets* sets = nullptr;
    HWND control = nullptr;
};

TEST_F(GroupTreeTest, TheCollectionBecomesATreeWithTheFirstSetSelected)
{
    std::vector<void*> nodes;
    // Node is compared with collection objects further down: it carries the set or item itself,
    // not the tree view's handle.
    spy->answer(GTN_SELCHANGED, [&](NMHDR* hdr) {
        nodes.push_back(reinterpret_cast<CoGroupTreeNotify*>(hdr)->Node);
        return LRESULT(0);
    });
    load();
    EXPECT_EQ(shown(), held());
    EXPECT_EQ(shown(), names({u"資格(看護師,准看護師)", u"チーム(Ａ,Ｂ,Ｃ)", u"経験(新人)"}));
    EXPECT_EQ(selected(), QStringLiteral("資格"));
    // Loading reports one selection change, for the first set, although several nodes were
    // inserted.
    EXPECT_EQ(spy->reports(), notified({GTN_SELCHANGED}));
    EXPECT_EQ(nodes, std::vector<void*>{sets->GetItem(0)});
    EXPECT_EQ(send(GTM_GETSELSETID), 101);
    // With a set selected there is no item, which the control answers as 0. With an item selected,
    // as below, the set ID is that of its parent.
    EXPECT_EQ(send(GTM_GETSELITEMID), 0);
    select(QStringLiteral("Ｂ"));
    EXPECT_EQ(send(GTM_GETSELSETID), 102);
    EXPECT_EQ(send(GTM_GETSELITEMID), 212);
    EXPECT_EQ(send(GTM_RESERVED), 1);
}

TEST_F(GroupTreeTest, MoveKeepsTreeAndCollectionInTheSameOrder)
{
    struct Case
    {
        const char16_t* node;
        int value, mode;
        LRESULT result;
        std::initializer_list<const char16_t*> order;
    };
    // The cases build on each other, each starting from the order the last one left. Mode 0 moves
    // by an offset, mode 1 to an index, mode 2 to the end, and mode 3 is refused with 0. Targets
    // out of range are clamped and still answer 1: index 5 of three sets means the last, and -1
    // from the first place stays there. Ｃ at index 2 with offset -2 lands at 0.
    const Case cases[] = {
        {u"資格", 0, 2, 1, {u"チーム(Ａ,Ｂ,Ｃ)", u"経験(新人)", u"資格(看護師,准看護師)"}},
        {u"資格", 5, 1, 1, {u"チーム(Ａ,Ｂ,Ｃ)", u"経験(新人)", u"資格(看護師,准看護師)"}},
        {u"資格", 0, 1, 1, {u"資格(看護師,准看護師)", u"チーム(Ａ,Ｂ,Ｃ)", u"経験(新人)"}},
        {u"資格", -1, 0, 1, {u"資格(看護師,准看護師)", u"チーム(Ａ,Ｂ,Ｃ)", u"経験(新人)"}},
        {u"Ｃ", -2, 0, 1, {u"資格(看護師,准看護師)", u"チーム(Ｃ,Ａ,Ｂ)", u"経験(新人)"}},
        {u"Ｃ", -1, 2, 1, {u"資格(看護師,准看護師)", u"チーム(Ａ,Ｂ,Ｃ)", u"経験(新人)"}},
        {u"Ｂ", 1, 3, 0, {u"資格(看護師,准看護師)", u"チーム(Ａ,Ｂ,Ｃ)", u"経験(新人)"}},
    };
    load();
    spy->clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.node).toStdString() + " " + std::to_string(c.value));
        select(QString::fromUtf16(c.node));
        // Negative offsets travel through the unsigned WPARAM, so the control has to read the
        // value back as signed.
        EXPECT_EQ(send(GTM_MOVE, WPARAM(c.value), c.mode), c.result);
        EXPECT_EQ(held(), names(c.order));
        EXPECT_EQ(shown(), names(c.order));
        // The moved node must still be the selected one, or repeated moves would act on some other
        // node.
        EXPECT_EQ(selected(), QString::fromUtf16(c.node));
    }
    // Passing a null node clears the selection; a move then has nothing to act on and answers 0.
    SendMessage(tree(), TVM_SELECTITEM, TVGN_CARET, 0);
    EXPECT_EQ(send(GTM_MOVE, 1, 0), 0);
}

// New siblings all have ID 0 until they are saved: the tree still follows the collection.
TEST_F(GroupTreeTest, NewUnsavedSiblingsMoveInTheTreeAsInTheCollection)
{
    load();
    select(QStringLiteral("新人"));
    // An item is selected, so this adds to its set. The new item becomes the selected one, which
    // makes the second call add to the same set again.
    ASSERT_EQ(send(GTM_ADD), 1);
    ASSERT_EQ(send(GTM_ADD), 1);
    auto* experience = static_cast<CoGroupSet*>(sets->GetItem(2));
    ASSERT_EQ(experience->GetCount(), 3);
    // The names go straight into the collection. The tree does not learn of them by itself, and
    // until it does nodeNamed cannot find the new nodes.
    static_cast<CoGroupItem*>(experience->GetItem(1))->SetFullName(QStringLiteral("一"));
    static_cast<CoGroupItem*>(experience->GetItem(2))->SetFullName(QStringLiteral("二"));
    // This is the condition under test: with both IDs 0, a lookup by ID could not tell the two
    // items apart.
    ASSERT_EQ(experience->GetItem(1)->GetID(), 0);
    ASSERT_EQ(experience->GetItem(2)->GetID(), 0);
    // The new nodes show the names once asked to.
    HTREEITEM first = next(next(nodeNamed(QStringLiteral("経験")), TVGN_CHILD), TVGN_NEXT);
    // The nodes are reached by position, after the first child, because their texts are not up to
    // date yet. GTM_UPDATETEXT acts on the selected node, hence the selection before each call.
    for (HTREEITEM node : {first, next(first, TVGN_NEXT)}) {
        SendMessage(tree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node));
        EXPECT_EQ(send(GTM_UPDATETEXT), 1);
    }
    ASSERT_EQ(shown().last(), QStringLiteral("経験(新人,一,二)"));
    select(QStringLiteral("二"));
    // Index 0 in mode 1 takes 二 from the third place to the first. Had the tree picked a sibling
    // by ID, it might have moved 一 while the collection moved 二.
    EXPECT_EQ(send(GTM_MOVE, 0, 1), 1);
    EXPECT_EQ(held().last(), QStringLiteral("経験(二,新人,一)"));
    EXPECT_EQ(shown().last(), QStringLiteral("経験(二,新人,一)"));
    select(QStringLiteral("新人"));
    EXPECT_EQ(send(GTM_MOVE, 0, 2), 1);
    EXPECT_EQ(shown().last(), QStringLiteral("経験(二,一,新人)"));
    EXPECT_EQ(held().last(), shown().last());
}

TEST_F(GroupTreeTest, AddingToASetMakesASetWithOneItemAndSelectsIt)
{
    load();
    spy->clear();
    // One list for both codes, so that the order between selection changes and the addition can be
    // checked as well.
    std::vector<std::pair<UINT, void*>> seen;
    for (UINT code : {GTN_SELCHANGED, GTN_ADDED})
        spy->answer(code, [&seen, code](NMHDR* hdr) {
            seen.emplace_back(code, reinterpret_cast<CoGroupTreeNotify*>(hdr)->Node);
            return LRESULT(0);
        });
    select(QStringLiteral("チーム"));
    // The selection just made was reported too; without this it would be taken for the first
    // report of GTM_ADD.
    seen.clear();
    EXPECT_EQ(send(GTM_ADD), 1);
    // The new set goes to the end of the collection, not beside the selected チーム, and already
    // holds one item.
    ASSERT_EQ(sets->GetCount(), 4);
    CoItem* newSet = sets->GetItem(3);
    EXPECT_EQ(static_cast<CoGroupSet*>(newSet)->GetCount(), 1);
    HTREEITEM last = next(next(next(next(nullptr, TVGN_ROOT), TVGN_NEXT), TVGN_NEXT), TVGN_NEXT);
    ASSERT_TRUE(last);
    EXPECT_EQ(next(nullptr, TVGN_CARET), last);
    EXPECT_TRUE(next(last, TVGN_CHILD));
    EXPECT_EQ(send(GTM_GETSELSETID), newSet->GetID());
    // Just the first report and the last two are pinned down; others may come between them.
    ASSERT_GE(seen.size(), 3u);
    // Before it adds, the control reports the node that is still selected. The parent can stop the
    // addition there, which the next test uses.
    EXPECT_EQ(seen.front(), (std::pair<UINT, void*>{GTN_SELCHANGED, sets->GetItem(1)}));
    EXPECT_EQ(seen[seen.size() - 2], (std::pair<UINT, void*>{GTN_SELCHANGED, newSet}));
    EXPECT_EQ(seen.back(), (std::pair<UINT, void*>{GTN_ADDED, newSet}));
    // An item selected: one more item in its set.
    select(QStringLiteral("Ａ"));
    EXPECT_EQ(send(GTM_ADD), 1);
    EXPECT_EQ(static_cast<CoGroupSet*>(sets->GetItem(1))->GetCount(), 4);
    // チーム had three items, so the new one is its fourth child, three steps after the first.
    EXPECT_EQ(next(nullptr, TVGN_CARET),
              next(next(next(next(nodeNamed(QStringLiteral("チーム")), TVGN_CHILD), TVGN_NEXT), TVGN_NEXT),
                   TVGN_NEXT));
}

TEST_F(GroupTreeTest, TheParentMayRefuseAnAdditionADeletionAndASelectionChange)
{
    load();
    // An addition starts with a GTN_SELCHANGED for the current node; refusing it makes GTM_ADD
    // answer 0 and leave the three sets as they were.
    refuse(GTN_SELCHANGED);
    EXPECT_EQ(send(GTM_ADD), 0);
    EXPECT_EQ(sets->GetCount(), 3);
    refuse(GTN_DELETING);
    EXPECT_EQ(send(GTM_DELETE), 0);
    EXPECT_EQ(sets->GetCount(), 3);
    // A click on another node asks first.
    refuse(GTN_SELCHANGING);
    const RECT r = nodeRect(QStringLiteral("Ｂ"));
    uitest::click(tree(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_EQ(selected(), QStringLiteral("資格"));
    // New answers for the same codes take the place of the vetoes. The rectangle stays valid
    // because the refused calls changed no row, so the identical click now succeeds.
    spy->answer(GTN_SELCHANGING, 0);
    spy->answer(GTN_DELETING, 0);
    spy->answer(GTN_SELCHANGED, 0);
    uitest::click(tree(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_EQ(selected(), QStringLiteral("Ｂ"));
    spy->clear();
    EXPECT_EQ(send(GTM_DELETE), 1);
    EXPECT_EQ(held()[1], QStringLiteral("チーム(Ａ,Ｃ)"));
    EXPECT_EQ(shown(), held());
    EXPECT_EQ(spy->reportsOf({GTN_DELETING}).size(), 1u);
    // After the deletion another node takes the selection, and that change is the last thing the
    // parent hears.
    EXPECT_EQ(spy->reports().back(), uitest::notify(kId, GTN_SELCHANGED));
    SendMessage(tree(), TVM_SELECTITEM, TVGN_CARET, 0);
    EXPECT_EQ(send(GTM_DELETE), 0);
    EXPECT_EQ(send(GTM_ADD), 0);
}

TEST_F(GroupTreeTest, TheMenuEnablesWhatTheSelectedNodeAllows)
{
    // Added after SetUp has read `sets`, so 経験 is still the last set there and cannot move down.
    ward.groupSet(5, u"組込み", {{6, u"組込み項目"}}, true);
    CoGroupSets* one = nullptr;
    ASSERT_TRUE(ward.GetGroups(&one, TRUE));
    struct Case
    {
        CoGroupSets* collection;
        const char16_t* node;
        bool noNewSets;
        std::vector<bool> enabled; // top, up, down, bottom, add, delete
    };
    // A first node cannot move up nor a last one down. The built-in set cannot be deleted and its
    // item allows nothing. 新人, alone in its set, can be neither moved nor deleted. GTM_NOADDSET
    // greys Add while a set is selected.
    const Case cases[] = {
        {one, u"組込み", false, {false, false, false, false, true, false}},
        {one, u"組込み項目", false, {false, false, false, false, false, false}},
        {sets, u"資格", false, {false, false, true, true, true, true}},
        {sets, u"資格", true, {false, false, true, true, false, true}},
        {sets, u"経験", false, {true, true, false, false, true, true}},
        {sets, u"新人", false, {false, false, false, false, true, false}},
        {sets, u"Ｂ", false, {true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.node).toStdString());
        send(GTM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(c.collection));
        // Sent in every case, with false too, so that the setting of one case does not reach the
        // next.
        send(GTM_NOADDSET, c.noNewSets);
        const RECT r = nodeRect(QString::fromUtf16(c.node));
        std::vector<bool> states;
        uitest::MenuScript script;
        // The step runs while the menu is open. It has to be queued before the click, which
        // returns once the menu has closed.
        script.then([&](HMENU menu, HWND) {
            for (int a = 0; a < gtree::ActionCount; ++a)
                states.push_back(!(GetMenuState(menu, gtree::commandOf(a), MF_BYCOMMAND) & MF_GRAYED));
            // The entry after the four moves has no text, as a separator between them and the
            // rest.
            EXPECT_EQ(menuString(menu, 4, MF_BYPOSITION), QString());
            EXPECT_EQ(menuString(menu, gtree::commandOf(gtree::Add), MF_BYCOMMAND),
                      QStringLiteral("新規追加"));
            uitest::pressKey(VK_ESCAPE);
        });
        uitest::click(tree(), (r.left + r.right) / 2, (r.top + r.bottom) / 2, MouseButton::Right);
        EXPECT_EQ(script.menusSeen(), 1);
        // The right click selects the node under it first; the states would otherwise describe the
        // node selected before.
        EXPECT_EQ(selected(), QString::fromUtf16(c.node));
        EXPECT_EQ(states, c.enabled);
    }
}

TEST_F(GroupTreeTest, MenuCommandsAndAltArrowsMoveTheNode)
{
    load();
    select(QStringLiteral("Ａ"));
    SetFocus(tree());
    uitest::withKey(VK_MENU, [] { uitest::pressKey(VK_UP); }); // the first node stays
    EXPECT_EQ(held()[1], QStringLiteral("チーム(Ａ,Ｂ,Ｃ)"));
    uitest::withKey(VK_MENU, [] { uitest::pressKey(VK_DOWN); });
    EXPECT_EQ(held()[1], QStringLiteral("チーム(Ｂ,Ａ,Ｃ)"));
    uitest::withKey(VK_MENU, [] { uitest::pressKey(VK_END); });
    EXPECT_EQ(shown()[1], QStringLiteral("チーム(Ｂ,Ｃ,Ａ)"));
    uitest::withKey(VK_MENU, [] { uitest::pressKey(VK_HOME); });
    EXPECT_EQ(shown()[1], QStringLiteral("チーム(Ａ,Ｂ,Ｃ)"));
    // The menu's "下へ移動" through a right click.
    const RECT r = nodeRect(QStringLiteral("Ｂ"));
    uitest::MenuScript script;
    script.then([](HMENU menu, HWND window) {
        RECT item;
        // Entry 2 is the third one, the move down. Its rectangle comes in screen coordinates,
        // while the click wants them relative to the menu's window.
        GetMenuItemRect(window, menu, 2, &item);
        POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        ScreenToClient(window, &p);
        uitest::click(window, p.x, p.y);
    });
    uitest::click(tree(), (r.left + r.right) / 2, (r.top + r.bottom) / 2, MouseButton::Right);
    // Lets whatever the menu choice left in the queue run before the order is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(held()[1], QStringLiteral("チーム(Ａ,Ｃ,Ｂ)"));
    EXPECT_EQ(shown(), held());
    // With the bar hidden: no menu, no Alt+arrows.
    EXPECT_EQ(send(GTM_HIDEBUTTONBAR, 1), 1);
    uitest::MenuScript none;
    // After the move this row shows Ｃ, not Ｂ; it matters just that a node lies under the click and
    // still no menu opens.
    uitest::click(tree(), (r.left + r.right) / 2, (r.top + r.bottom) / 2, MouseButton::Right);
    EXPECT_EQ(none.menusSeen(), 0);
    uitest::withKey(VK_MENU, [] { uitest::pressKey(VK_HOME); });
    EXPECT_EQ(held()[1], QStringLiteral("チーム(Ａ,Ｃ,Ｂ)"));
}

TEST_F(GroupTreeTest, TheBarsButtonsMoveTheNodeWhenReleasedOnThem)
{
    load();
    select(QStringLiteral("資格"));
    RECT rc;
    GetClientRect(control, &rc);
    // The buttons stand side by side from the left edge, each as wide as its picture plus four
    // pixels: button 2, the move down, covers 2w to 3w.
    const int w = gtree::kImageWidth + 4;
    const int y = rc.bottom - 5;
    uitest::click(control, w / 2, y); // "先頭へ移動" is disabled
    EXPECT_EQ(held()[0], QStringLiteral("資格(看護師,准看護師)"));
    uitest::click(control, 2 * w + w / 2, y); // down
    EXPECT_EQ(shown()[1], QStringLiteral("資格(看護師,准看護師)"));
    // A press that leaves its button does nothing.
    uitest::mouseDown(control, 3 * w + w / 2, y);
    // The mouse button stays down throughout: outside its area the button looks raised, back over
    // it pressed, and the release outside cancels the move.
    uitest::mouseMove(control, 6 * w, y);
    const QImage raised = screen();
    uitest::mouseMove(control, 3 * w + w / 2, y);
    const QImage pressed = screen();
    uitest::mouseUp(control, 6 * w, y);
    EXPECT_EQ(shown()[1], QStringLiteral("資格(看護師,准看護師)"));
    // Only the held button changes its look.
    const int top = rc.bottom - gtree::kImageHeight - 4;
    auto differ = [&](int button) {
        int n = 0;
        for (int yy = top; yy < rc.bottom; ++yy)
            for (int x = button * w; x < (button + 1) * w; ++x)
                n += pixelAt(raised, control, x, yy) != pixelAt(pressed, control, x, yy);
        return n;
    };
    EXPECT_GT(differ(3), 0);
    EXPECT_EQ(differ(0), 0);
}

TEST_F(GroupTreeTest, CheckBoxesShowAndChangeTheUseFlags)
{
    // Cleared before loading, so the box must take its first state from the collection and not
    // from a click.
    sets->GetItem(1)->SetIsUse(0);
    load();
    EXPECT_EQ(send(GTM_SETCHECKBOXES, 1), 0);
    // The state image's index sits in the bits from 12 up, 1 for an empty box and 2 for a ticked
    // one: 0x2000 >> 12 is 2.
    auto checked = [&](const QString& name) {
        return (SendMessage(tree(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(nodeNamed(name)),
                            TVIS_STATEIMAGEMASK) >>
                12) == 2;
    };
    EXPECT_TRUE(checked(QStringLiteral("資格")));
    EXPECT_FALSE(checked(QStringLiteral("チーム")));
    const TVHITTESTINFO hit = boxHit(QStringLiteral("チーム"));
    // Makes sure the point lies on the box; a click on the label would select the node and leave
    // the flag alone, and the failure would mislead.
    ASSERT_TRUE(hit.flags & TVHT_ONITEMSTATEICON);
    uitest::click(tree(), hit.pt.x, hit.pt.y);
    EXPECT_EQ(sets->GetItem(1)->GetIsUse(), 1);
    EXPECT_TRUE(checked(QStringLiteral("チーム")));
    EXPECT_EQ(selected(), QStringLiteral("チーム"));
    uitest::click(tree(), hit.pt.x, hit.pt.y);
    EXPECT_EQ(sets->GetItem(1)->GetIsUse(), 0);
    EXPECT_FALSE(checked(QStringLiteral("チーム")));
}

TEST_F(GroupTreeTest, ReadOnlyNodesAreStillChosenButNoneIsCheckedAddedDeletedOrMoved)
{
    load();
    EXPECT_EQ(send(GTM_SETCHECKBOXES, 1), 0);
    EXPECT_EQ(send(GTM_GETREADONLY), 0);
    EXPECT_EQ(send(GTM_SETREADONLY, 1), 1);
    EXPECT_EQ(send(GTM_GETREADONLY), 1);
    const QStringList before = held();
    // Returns the raw state bits: the test needs to know that they stay the same, not what they
    // mean.
    const auto boxOf = [&](const QString& name) {
        return SendMessage(tree(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(nodeNamed(name)),
                           TVIS_STATEIMAGEMASK);
    };
    // A click on a label still chooses its node; one on its box changes no use flag.
    const RECT b = nodeRect(QStringLiteral("Ｂ"));
    uitest::click(tree(), (b.left + b.right) / 2, (b.top + b.bottom) / 2);
    EXPECT_EQ(selected(), QStringLiteral("Ｂ"));
    EXPECT_EQ(send(GTM_GETSELITEMID), 212);
    const LRESULT box = boxOf(QStringLiteral("チーム"));
    const TVHITTESTINFO hit = boxHit(QStringLiteral("チーム"));
    ASSERT_TRUE(hit.flags & TVHT_ONITEMSTATEICON);
    uitest::click(tree(), hit.pt.x, hit.pt.y);
    EXPECT_EQ(boxOf(QStringLiteral("チーム")), box);
    EXPECT_EQ(sets->GetItem(1)->GetIsUse(), 1);
    // Neither the messages, the keys, the bar nor the menu add, delete or move.
    select(QStringLiteral("Ｂ"));
    EXPECT_EQ(send(GTM_ADD), 0);
    EXPECT_EQ(send(GTM_DELETE), 0);
    EXPECT_EQ(send(GTM_MOVE, 1, 0), 0);
    SetFocus(tree());
    uitest::withKey(VK_MENU, [] { uitest::pressKey(VK_DOWN); });
    RECT rc;
    GetClientRect(control, &rc);
    // Clicks along the whole width of the bar in steps of eight pixels, so the test needs no
    // knowledge of where the buttons stand.
    for (int x = 4; x < rc.right; x += 8)
        uitest::click(control, x, rc.bottom - 6);
    uitest::MenuScript menu;
    menu.then([](HMENU m, HWND) {
        for (int a = gtree::ToTop; a <= gtree::Delete; ++a)
            EXPECT_TRUE(GetMenuState(m, gtree::commandOf(a), MF_BYCOMMAND) & MF_GRAYED) << a;
        uitest::pressKey(VK_ESCAPE);
    });
    const RECT c = nodeRect(QStringLiteral("Ｃ"));
    uitest::click(tree(), (c.left + c.right) / 2, (c.top + c.bottom) / 2, MouseButton::Right);
    EXPECT_EQ(menu.menusSeen(), 1);
    // One comparison covers the messages, the key, the bar and the menu: had one of them acted,
    // the order or the contents would differ.
    EXPECT_EQ(held(), before);
    // Writable again, the same message acts.
    send(GTM_SETREADONLY, 0);
    // Either Ｂ or Ｃ is selected by now and neither comes first, so a move to index 0 must change
    // the order.
    EXPECT_EQ(send(GTM_MOVE, 0, 1), 1);
    EXPECT_NE(held(), before);
}

TEST_F(GroupTreeTest, ADoubleClickOrSpaceOnAnItemReportsOnce)
{
    load();
    spy->clear();
    const RECT r = nodeRect(QStringLiteral("Ｂ"));
    uitest::doubleClick(tree(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_EQ(spy->reportsOf({GTN_DBLCLK}).size(), 1u);
    SetFocus(tree());
    uitest::pressKey(VK_SPACE);
    // The reports are not cleared in between, so this counts the double click and the key
    // together.
    EXPECT_EQ(spy->reportsOf({GTN_DBLCLK}).size(), 2u);
    // Space on a set opens or closes it instead.
    select(QStringLiteral("チーム"));
    uitest::pressKey(VK_SPACE);
    EXPECT_FALSE(SendMessage(tree(), TVM_GETITEMSTATE,
                             reinterpret_cast<WPARAM>(nodeNamed(QStringLiteral("チーム"))), TVIS_EXPANDED) &
                 TVIS_EXPANDED);
    EXPECT_EQ(spy->reportsOf({GTN_DBLCLK}).size(), 2u);
}

TEST_F(GroupTreeTest, HeaderBandAndBarAreDrawnInTheFaceColour)
{
    load();
    const QImage image = screen();
    image.save(QStringLiteral("grouptree.png"));
    RECT rc;
    GetClientRect(control, &rc);
    // The header is as high as the font plus three pixels, and its lowest row is the shadow line.
    // The band for the text leaves those three pixels out.
    const int h = int(font.metrics().tmHeight) + 3;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    EXPECT_EQ(pixelAt(image, control, 1, 1), face);
    EXPECT_EQ(pixelAt(image, control, 1, h - 1), shadow);
    const RECT band{0, 0, rc.right, h - 3};
    EXPECT_TRUE(showsText(image, control, band, QStringLiteral("グループ"), GetSysColor(COLOR_BTNTEXT), face,
                          0, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX));
    // Samples at the right end, clear of the move buttons: the bar's top row is a shadow line and
    // the face colour lies below it.
    const int top = rc.bottom - gtree::kImageHeight - 4;
    EXPECT_EQ(pixelAt(image, control, rc.right - 2, top), shadow);
    EXPECT_EQ(pixelAt(image, control, rc.right - 2, top + 5), face);
    // The tree view fills the space between.
    RECT tr;
    GetWindowRect(tree(), &tr);
    EXPECT_EQ(rectHeight(tr), rc.bottom - h - gtree::kImageHeight - 4);
}

TEST_F(GroupTreeTest, TheBarShowsTheGridsMovePicturesEtchedWhereTheyCannotRunAndTheirTips)
{
    load();
    select(QStringLiteral("資格")); // the first set: it cannot move up
    const QImage image = screen();
    RECT rc;
    GetClientRect(control, &rc);
    const int w = gtree::kImageWidth + 4;
    const int top = rc.bottom - gtree::kImageHeight - 4;
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    // Pixels of a colour inside a button's raised edge.
    const auto count = [&](int button, COLORREF colour) {
        int n = 0;
        for (int y = top + 2; y < rc.bottom - 2; ++y)
            for (int x = button * w + 2; x < (button + 1) * w - 2; ++x)
                n += pixelAt(image, control, x, y) == colour;
        return n;
    };
    // A disabled picture is drawn as a shadow with a white highlight and no black; an enabled one
    // is black without white. The counts tell the two apart without comparing whole pictures.
    for (int button : {0, 1}) {
        EXPECT_EQ(count(button, RGB(0, 0, 0)), 0) << button;
        EXPECT_GE(count(button, shadow), 10) << button << ": etched";
        EXPECT_GE(count(button, RGB(255, 255, 255)), 10) << button << ": etched";
    }
    for (int button : {2, 3}) {
        EXPECT_GE(count(button, RGB(0, 0, 0)), 10) << button;
        EXPECT_EQ(count(button, RGB(255, 255, 255)), 0) << button;
    }

    HWND tip = nullptr;
    // A lambda has to be free of captures to serve as a window procedure, so what it needs is kept
    // in statics.
    static HWND* seen;
    static WNDPROC previous;
    seen = &tip;
    previous = subclassWindow(control, [](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == TTN_SHOW)
            *seen = reinterpret_cast<NMHDR*>(lp)->hwndFrom;
        return CallWindowProc(previous, h, msg, wp, lp);
    });
    uitest::mouseMove(control, 2 * w + w / 2, rc.bottom - 5);
    // The tip waits for the test clock, not for real time, so moving the clock on by a second
    // brings it up at once.
    testClock().advance(1000);
    ASSERT_TRUE(IsWindow(tip));
    EXPECT_TRUE(IsWindowVisible(tip));
    EXPECT_EQ(windowText(tip), QStringLiteral("下へ移動"));
    uitest::mouseMove(control, rc.right / 2, rc.bottom / 2);
    testClock().advance(1000);
    EXPECT_FALSE(IsWindowVisible(tip));
}

} // namespace

} // namespace grouptreetest

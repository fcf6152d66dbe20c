/*
 * Checks the tree control through its messages, key presses and mouse input, judging it by its
 * answers, its pixels and what its parent hears. The fixture's parent logs the selection,
 * expansion and deletion notifications in heard, answers them from refuse, and can run onDelete in
 * the middle of a deletion. A test calls make first, for the control and its metrics, and then
 * usually fill, for a small fixed tree whose handles and data the expectations use. Clicks and
 * other reports are read from the parent spy, which records them in order.
 */
#include "platform/controls/TreeView.h"
#include "platform/controls/Button.h"
#include "platform/windows/Input.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/ScrollBar.h"
#include "platform/graphics/SysColors.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <functional>
#include <map>

// A namespace of its own: the test files of an area compile together as one unit.
namespace treeviewtest {

using namespace plat;
using uitest::notify;
using uitest::ParentSpy;
using uitest::Report;

namespace {

// One tree notification as the parent read it.
struct Heard
{
    UINT code;
    UINT action;
    HTREEITEM oldItem;
    HTREEITEM newItem;
    bool operator==(const Heard& o) const
    {
        return code == o.code && action == o.action && oldItem == o.oldItem && newItem == o.newItem;
    }
};
std::ostream& operator<<(std::ostream& os, const Heard& h)
{
    return os << "{" << int(h.code) << " a" << h.action << " " << h.oldItem << "->" << h.newItem << "}";
}

class TreeViewTest : public ::testing::Test
{
  protected:
    // Focus and capture may be left over from the test before. The tree itself is not made here,
    // because the tests differ in its style and size.
    void SetUp() override
    {
        registerStandardControls();
        SetFocus(nullptr);
        ReleaseCapture();
        for (UINT code :
             {TVN_SELCHANGING, TVN_SELCHANGED, TVN_ITEMEXPANDING, TVN_ITEMEXPANDED, TVN_DELETEITEM})
            spy.answer(code, [this, code](NMHDR* h) -> LRESULT {
                // Logged before any answer is worked out, so refused changes appear in heard too.
                auto* nm = reinterpret_cast<NMTREEVIEW*>(h);
                heard.push_back({code, nm->action, nm->itemOld.hItem, nm->itemNew.hItem});
                if (code == TVN_DELETEITEM) {
                    deletedParams.push_back(nm->itemOld.lParam);
                    // The action is taken out before it runs: it may delete further items, whose
                    // reports come back to this handler and must not start it a second time.
                    if (onDelete)
                        std::exchange(onDelete, nullptr)(); // once
                }
                // An unlisted code is answered with 0, which lets the change go ahead. Looking
                // with count first keeps the map free of entries the test did not set.
                return refuse.count(code) ? refuse[code] : 0;
            });
    }

    // Creates the tree with a height of 10, asks it for its row height and then resizes it to a
    // whole number of rows, so that expectations can be written in rows. The control id 3 is the
    // one the notify(3, ...) expectations name. h and indent are read here once and do not follow
    // when a test changes the metrics later.
    HWND make(DWORD style, int w = 200, int rows = 8)
    {
        tree = CreateWindowEx(0, WC_TREEVIEW, nullptr, WS_CHILD | WS_VISIBLE | style, 10, 10, w, 10, spy,
                              idAsMenu(3), nullptr, nullptr);
        h = int(SendMessage(tree, TVM_GETITEMHEIGHT));
        SetWindowPos(tree, nullptr, 0, 0, w, rows * h, SWP_NOMOVE | SWP_NOZORDER);
        indent = int(SendMessage(tree, TVM_GETINDENT));
        return tree;
    }
    HTREEITEM add(HTREEITEM parent, const char16_t* text, HTREEITEM after = TVI_LAST, LPARAM param = 0)
    {
        TVINSERTSTRUCT is;
        is.hParent = parent;
        is.hInsertAfter = after;
        is.item.mask = TVIF_TEXT | TVIF_PARAM;
        is.item.pszText = const_cast<LPWSTR>(text);
        is.item.lParam = param;
        return reinterpret_cast<HTREEITEM>(
            SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&is)));
    }
    // A (A1, A2), B (B1 (B1a)), C; all collapsed.
    void fill()
    {
        // The data spell out the place in the tree, 211 being the first child of 21, which is the
        // first child of 2. A list of them therefore shows which items a report was about, and in
        // what order.
        a = add(TVI_ROOT, u"A", TVI_LAST, 1);
        a1 = add(a, u"A1", TVI_LAST, 11);
        a2 = add(a, u"A2", TVI_LAST, 12);
        b = add(TVI_ROOT, u"B", TVI_LAST, 2);
        b1 = add(b, u"B1", TVI_LAST, 21);
        b1a = add(b1, u"B1a", TVI_LAST, 211);
        c = add(TVI_ROOT, u"C", TVI_LAST, 3);
        heard.clear();
        spy.clear();
    }
    HTREEITEM get(UINT code, HTREEITEM item = nullptr)
    {
        return reinterpret_cast<HTREEITEM>(
            SendMessage(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
    }
    HTREEITEM caret() { return get(TVGN_CARET); }
    // TVM_GETITEMRECT takes the item's handle in the very rectangle it fills, hence putTreeItem.
    // When the message fails, as for a hidden item, all sides are -1, which callers can test for.
    // With label set the rectangle covers the text alone, otherwise the whole row.
    RECT rectOf(HTREEITEM item, bool label = true)
    {
        RECT r{};
        putTreeItem(r, item);
        if (!SendMessage(tree, TVM_GETITEMRECT, label, reinterpret_cast<LPARAM>(&r)))
            return RECT{-1, -1, -1, -1};
        return r;
    }
    UINT state(HTREEITEM item, UINT mask = ~0u)
    {
        return UINT(SendMessage(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), LPARAM(mask)));
    }
    // The state image index lies in bits 12 to 15: 0x1000 gives 1, an unchecked box, 0x2000 gives
    // 2, a checked one, and 0 means no box.
    UINT checkIndex(HTREEITEM item) { return state(item, TVIS_STATEIMAGEMASK) >> 12; }
    bool select(HTREEITEM item)
    {
        return SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    }
    // The texts of the rows from the first visible one on.
    std::vector<QString> visibleTexts()
    {
        std::vector<QString> out;
        for (HTREEITEM t = get(TVGN_FIRSTVISIBLE); t; t = get(TVGN_NEXTVISIBLE, t))
            out.push_back(textOf(t));
        return out;
    }
    QString textOf(HTREEITEM item)
    {
        char16_t buf[64] = {};
        TVITEM tv;
        tv.mask = TVIF_TEXT;
        tv.hItem = item;
        tv.pszText = buf;
        tv.cchTextMax = 64;
        // The tree refuses handles it does not know, and the fixed text keeps such a failure
        // readable in a comparison.
        if (!SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tv)))
            return u"<none>"_qs;
        return QString::fromUtf16(buf);
    }
    // dx counts from the left end of the label: 3 is on a short label, 150 lies well to its right.
    void clickAt(HTREEITEM item, int dx, MouseButton button = MouseButton::Left)
    {
        const RECT r = rectOf(item);
        uitest::click(tree, r.left + dx, (r.top + r.bottom) / 2, button);
    }
    // The middle of the indent column just before the label. In a tree with check boxes the box
    // lies between the two, so callers there take off another 16 pixels.
    POINT buttonCentre(HTREEITEM item)
    {
        const RECT r = rectOf(item);
        return POINT{r.left - indent / 2, r.top + h / 2};
    }

    ParentSpy spy;
    HWND tree = nullptr;
    int h = 0, indent = 0;
    HTREEITEM a{}, a1{}, a2{}, b{}, b1{}, b1a{}, c{};
    std::vector<Heard> heard;
    std::vector<LPARAM> deletedParams;
    // Answers by notification code, looked up when the report comes in; a 1 for TVN_SELCHANGING or
    // TVN_ITEMEXPANDING refuses the step.
    std::map<UINT, LRESULT> refuse;
    std::function<void()> onDelete; // what the parent does when it hears of the first deletion
};

using Texts = std::vector<QString>;

} // namespace

TEST_F(TreeViewTest, InsertionPlacesAndNavigationFindsItems)
{
    make(TVS_HASBUTTONS | TVS_LINESATROOT);
    fill();
    // The root items become First, A, B, AfterB, C, which the next and previous cases walk
    // through.
    const HTREEITEM first = add(TVI_ROOT, u"First", TVI_FIRST);
    const HTREEITEM afterB = add(TVI_ROOT, u"AfterB", b);
    const HTREEITEM s1 = add(c, u"m");
    // Sorting ignores case: by character code Z would come before both small letters, but the
    // cases below expect a, m, Z.
    const HTREEITEM s2 = add(c, u"Z", TVI_SORT);
    const HTREEITEM s3 = add(c, u"a", TVI_SORT);
    struct Case
    {
        UINT code;
        HTREEITEM from;
        HTREEITEM expected;
    };
    const Case cases[] = {
        {TVGN_ROOT, nullptr, first},
        {TVGN_NEXT, first, a},
        {TVGN_NEXT, b, afterB},
        {TVGN_NEXT, afterB, c},
        {TVGN_NEXT, c, nullptr},
        {TVGN_PREVIOUS, a, first},
        {TVGN_PREVIOUS, first, nullptr},
        {TVGN_CHILD, a, a1},
        {TVGN_NEXT, a1, a2},
        {TVGN_PARENT, b1a, b1},
        {TVGN_PARENT, a, nullptr},
        {TVGN_CHILD, c, s3}, // sorted: a, m, Z
        {TVGN_NEXT, s3, s1},
        {TVGN_NEXT, s1, s2},
        {TVGN_CHILD, a1, nullptr},
        {TVGN_NEXTVISIBLE, a, b},
        {TVGN_PREVIOUSVISIBLE, a, first},
        {TVGN_NEXTVISIBLE, a1, nullptr}, // hidden
        {TVGN_FIRSTVISIBLE, nullptr, first},
        {TVGN_LASTVISIBLE, nullptr, c},
        {TVGN_CARET, nullptr, nullptr},
    };
    for (const Case& k : cases)
        EXPECT_EQ(get(k.code, k.from), k.expected) << k.code << " from " << textOf(k.from).toStdString();
    EXPECT_EQ(SendMessage(tree, TVM_GETCOUNT), 12);

    TVITEM tv;
    tv.mask = TVIF_PARAM | TVIF_CHILDREN | TVIF_STATE;
    tv.stateMask = ~0u;
    tv.hItem = b1;
    ASSERT_TRUE(SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tv)));
    EXPECT_EQ(tv.lParam, 21);
    EXPECT_EQ(tv.cChildren, 1);
    EXPECT_EQ(tv.state, 0u);
    tv.mask = TVIF_TEXT;
    tv.pszText = const_cast<LPWSTR>(u"Renamed");
    EXPECT_TRUE(SendMessage(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&tv)));
    EXPECT_EQ(textOf(b1), u"Renamed"_qs);
    // A short buffer gets what fits and the end.
    char16_t small[4] = {u'x', u'x', u'x', u'x'};
    // Four characters hold three letters of Renamed and the closing null, so the buffer reads Ren.
    tv.pszText = small;
    tv.cchTextMax = 4;
    SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tv));
    EXPECT_EQ(QString::fromUtf16(small), u"Ren"_qs);
    // A button before any child, on request.
    tv.mask = TVIF_CHILDREN;
    tv.hItem = c;
    tv.cChildren = 0;
    SendMessage(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&tv));
    // A count of 5 is kept as a mere yes: it reads back as 1 although AfterB has no children. The
    // -1 put in before reading shows that the tree wrote the answer.
    tv.cChildren = 5;
    tv.hItem = afterB;
    SendMessage(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&tv));
    tv.cChildren = -1;
    SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tv));
    EXPECT_EQ(tv.cChildren, 1);
    EXPECT_TRUE(heard.empty()); // nothing of this notifies
}

TEST_F(TreeViewTest, DeletingReportsEveryItemAndForgetsTheHandles)
{
    make(TVS_HASBUTTONS);
    fill();
    // Children are reported before their parent, hence 211, 21, 2. That takes three of the seven
    // items and leaves 4.
    EXPECT_TRUE(SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(b)));
    EXPECT_EQ(deletedParams, (std::vector<LPARAM>{211, 21, 2}));
    EXPECT_EQ(SendMessage(tree, TVM_GETCOUNT), 4);
    EXPECT_EQ(get(TVGN_NEXT, a), c);
    EXPECT_EQ(textOf(b1), u"<none>"_qs);
    EXPECT_FALSE(SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(b1)));
    EXPECT_EQ(get(TVGN_NEXT, b), nullptr);
    deletedParams.clear();
    EXPECT_TRUE(SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)));
    EXPECT_EQ(deletedParams, (std::vector<LPARAM>{11, 12, 1, 3}));
    EXPECT_EQ(SendMessage(tree, TVM_GETCOUNT), 0);
    EXPECT_EQ(get(TVGN_ROOT), nullptr);
    // The items left at destruction are reported too.
    add(TVI_ROOT, u"last", TVI_LAST, 99);
    deletedParams.clear();
    DestroyWindow(tree);
    EXPECT_EQ(deletedParams, (std::vector<LPARAM>{99}));
}

// A parent that deletes items or destroys the tree while it hears of a deletion: every item is
// reported once, and the tree reads no item it has freed.
TEST_F(TreeViewTest, DeletionsInsideADeletionReportEachItemOnce)
{
    // What the caller does first, and the parent when it hears of the first deletion.
    enum class Act { Destroy, DeleteAll, DeleteA, DeleteB, DeleteB1, DeleteC };
    // Does one deletion, as the caller or from inside a report. The handles are read when it runs,
    // so each round uses those of its own fill. The inner deletion has to succeed too: at the
    // first report its item is still in the tree.
    auto run = [this](Act act) {
        if (act == Act::Destroy) {
            DestroyWindow(tree);
            return;
        }
        const HTREEITEM item = act == Act::DeleteAll  ? TVI_ROOT
                               : act == Act::DeleteA  ? a
                               : act == Act::DeleteB  ? b
                               : act == Act::DeleteB1 ? b1
                                                      : c;
        EXPECT_TRUE(SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item)));
    };
    struct Case
    {
        Act first, then;
        // Compared without regard to order, because an inner deletion can change the order of the
        // reports.
        std::vector<LPARAM> reported; // sorted
        LRESULT countAfter;           // -1: the tree is gone
    };
    const std::vector<LPARAM> all{1, 2, 3, 11, 12, 21, 211};
    // Seven items to start with: deleting B takes three and leaves 4, and repeating it or deleting
    // B1 from inside changes nothing. Deleting C while A goes takes 3 + 1 and leaves 3.
    const Case cases[] = {
        {Act::DeleteAll, Act::Destroy, all, -1},        {Act::DeleteAll, Act::DeleteC, all, 0},
        {Act::DeleteAll, Act::DeleteB, all, 0},         {Act::DeleteB, Act::Destroy, all, -1},
        {Act::DeleteB, Act::DeleteB1, {2, 21, 211}, 4}, {Act::DeleteB, Act::DeleteB, {2, 21, 211}, 4},
        {Act::DeleteA, Act::DeleteA, {1, 11, 12}, 4},   {Act::DeleteA, Act::DeleteC, {1, 3, 11, 12}, 3},
        {Act::Destroy, Act::DeleteB, all, -1},          {Act::Destroy, Act::Destroy, all, -1},
    };
    for (const Case& k : cases) {
        make(TVS_HASBUTTONS);
        fill();
        deletedParams.clear();
        onDelete = [run, then = k.then] { run(then); };
        run(k.first);
        std::vector<LPARAM> got = deletedParams;
        std::sort(got.begin(), got.end());
        const int at = int(&k - cases);
        EXPECT_EQ(got, k.reported) << at;
        EXPECT_EQ(IsWindow(tree) ? SendMessage(tree, TVM_GETCOUNT) : -1, k.countAfter) << at;
        if (IsWindow(tree))
            DestroyWindow(tree);
    }
}

// A handle the tree does not know, deleted or never given, fails every message that names it.
TEST_F(TreeViewTest, UnknownHandlesFailWithoutBeingRead)
{
    make(TVS_HASBUTTONS);
    fill();
    HTREEITEM gone = add(b, u"gone");
    SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(gone));
    // Readable, aligned memory that is no item of the tree. To refuse it, the tree has to look the
    // handle up among its own items rather than follow the pointer.
    alignas(std::max_align_t) char junk[256] = {}; // never a tree item
    heard.clear();
    for (HTREEITEM bad : {gone, reinterpret_cast<HTREEITEM>(junk)}) {
        char16_t text[8] = {};
        TVITEM tv;
        tv.mask = TVIF_TEXT | TVIF_STATE;
        tv.hItem = bad;
        tv.pszText = text;
        tv.cchTextMax = 8;
        tv.stateMask = ~0u;
        RECT rc{};
        putTreeItem(rc, bad);
        TVSORTCB sort;
        sort.hParent = bad;
        sort.lpfnCompare = [](LPARAM, LPARAM, LPARAM) { return 0; };
        TVINSERTSTRUCT is;
        is.hParent = bad;
        is.item.mask = TVIF_TEXT;
        is.item.pszText = text;
        const LPARAM item = reinterpret_cast<LPARAM>(bad);
        struct Case
        {
            UINT msg;
            WPARAM w;
            LPARAM l;
        };
        // An answer of 0 stands for failure in each of these messages, whether it would otherwise
        // be a flag, a handle or a state.
        const Case cases[] = {
            {TVM_DELETEITEM, 0, item},
            {TVM_EXPAND, TVE_EXPAND, item},
            {TVM_SELECTITEM, TVGN_FIRSTVISIBLE, item},
            {TVM_ENSUREVISIBLE, 0, item},
            {TVM_GETNEXTITEM, TVGN_NEXT, item},
            {TVM_GETNEXTITEM, TVGN_CHILD, item},
            {TVM_GETITEMSTATE, WPARAM(bad), LPARAM(~0u)},
            {TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tv)},
            {TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&tv)},
            {TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rc)},
            {TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort)},
            {TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&is)},
        };
        for (const Case& c : cases)
            EXPECT_EQ(SendMessage(tree, c.msg, c.w, c.l), 0)
                << std::hex << c.msg << (bad == gone ? " gone" : " junk");
    }
    EXPECT_EQ(SendMessage(tree, TVM_SORTCHILDRENCB, 0, 0), 0);
    EXPECT_EQ(SendMessage(tree, TVM_GETCOUNT), 7);
    EXPECT_TRUE(heard.empty());
}

TEST_F(TreeViewTest, SelectingByMessageNotifiesAndCanBeRefused)
{
    make(TVS_HASBUTTONS | TVS_LINESATROOT);
    fill();
    EXPECT_TRUE(select(a));
    // TVC_UNKNOWN marks a change made by message, as against key or mouse. The question comes
    // before the change, the second report after it.
    EXPECT_EQ(heard, (std::vector<Heard>{{TVN_SELCHANGING, TVC_UNKNOWN, nullptr, a},
                                         {TVN_SELCHANGED, TVC_UNKNOWN, nullptr, a}}));
    EXPECT_EQ(state(a, TVIS_SELECTED), TVIS_SELECTED);
    heard.clear();
    EXPECT_TRUE(select(a)); // already selected: nothing to say
    EXPECT_TRUE(heard.empty());

    refuse[TVN_SELCHANGING] = 1;
    EXPECT_FALSE(select(c));
    EXPECT_EQ(heard, (std::vector<Heard>{{TVN_SELCHANGING, TVC_UNKNOWN, a, c}}));
    EXPECT_EQ(caret(), a);
    EXPECT_EQ(state(c, TVIS_SELECTED), 0u);
    // A handle the tree does not know selects nothing and asks nobody.
    heard.clear();
    HTREEITEM gone = add(TVI_ROOT, u"gone");
    SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(gone));
    heard.clear();
    EXPECT_FALSE(select(gone));
    EXPECT_TRUE(heard.empty());

    // Selecting a hidden item opens its parents, without expansion notifications.
    refuse.clear();
    heard.clear();
    EXPECT_TRUE(select(b1a));
    EXPECT_EQ(heard, (std::vector<Heard>{{TVN_SELCHANGING, TVC_UNKNOWN, a, b1a},
                                         {TVN_SELCHANGED, TVC_UNKNOWN, a, b1a}}));
    EXPECT_EQ(visibleTexts(), (Texts{u"A"_qs, u"B"_qs, u"B1"_qs, u"B1a"_qs, u"C"_qs}));
    EXPECT_EQ(state(a, TVIS_SELECTED), 0u);

    // Deleting the selected item hands the selection on.
    heard.clear();
    // B1 takes the selected B1a with it, and the selection goes to B, the nearest item left above
    // them. There is no TVN_SELCHANGING, as the item goes whatever the parent would answer. The
    // old handle in the last report can be compared but no longer used with the tree.
    SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(b1));
    EXPECT_EQ(caret(), b);
    ASSERT_EQ(heard.size(), 3u); // two deletions, then the change
    EXPECT_EQ(heard[2], (Heard{TVN_SELCHANGED, TVC_UNKNOWN, b1a, b}));
}

TEST_F(TreeViewTest, ExpandingByMessageIsSilentAndCollapsingMovesTheSelectionUp)
{
    make(TVS_HASBUTTONS | TVS_LINESATROOT);
    fill();
    struct Case
    {
        UINT code;
        HTREEITEM item;
        LRESULT result;
        Texts rows;
    };
    // The cases build on each other. B1 is opened while B is closed, so the rows stay the same
    // until B opens, and then B1a appears at once with B1.
    const Case cases[] = {
        {TVE_EXPAND, a, TRUE, {u"A"_qs, u"A1"_qs, u"A2"_qs, u"B"_qs, u"C"_qs}},
        {TVE_EXPAND, b1, TRUE, {u"A"_qs, u"A1"_qs, u"A2"_qs, u"B"_qs, u"C"_qs}}, // opened inside a closed one
        {TVE_TOGGLE, b, TRUE, {u"A"_qs, u"A1"_qs, u"A2"_qs, u"B"_qs, u"B1"_qs, u"B1a"_qs, u"C"_qs}},
        {TVE_COLLAPSE, a, TRUE, {u"A"_qs, u"B"_qs, u"B1"_qs, u"B1a"_qs, u"C"_qs}},
        {TVE_EXPAND, c, FALSE, {u"A"_qs, u"B"_qs, u"B1"_qs, u"B1a"_qs, u"C"_qs}}, // no children
    };
    for (const Case& k : cases) {
        EXPECT_EQ(SendMessage(tree, TVM_EXPAND, k.code, reinterpret_cast<LPARAM>(k.item)), k.result)
            << textOf(k.item).toStdString();
        EXPECT_EQ(visibleTexts(), k.rows) << textOf(k.item).toStdString();
    }
    EXPECT_TRUE(heard.empty());
    // Collapsing clears TVIS_EXPANDED but leaves the mark that the item was once open.
    EXPECT_EQ(state(a, TVIS_EXPANDED | TVIS_EXPANDEDONCE), TVIS_EXPANDEDONCE);

    select(b1a);
    heard.clear();
    // The selected B1a would vanish in the closed branch, so the selection moves up to B. That
    // move is reported in the usual way, though the collapse itself stays silent.
    SendMessage(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(b));
    EXPECT_EQ(caret(), b);
    EXPECT_EQ(heard, (std::vector<Heard>{{TVN_SELCHANGING, TVC_UNKNOWN, b1a, b},
                                         {TVN_SELCHANGED, TVC_UNKNOWN, b1a, b}}));
}

TEST_F(TreeViewTest, KeysMoveTheSelectionAndOpenBranches)
{
    make(TVS_HASBUTTONS | TVS_LINESATROOT);
    fill();
    select(a);
    SetFocus(tree);
    struct Case
    {
        UINT vk;
        HTREEITEM caret;
        Texts rows;
    };
    const Texts closed{u"A"_qs, u"B"_qs, u"C"_qs};
    const Texts aOpen{u"A"_qs, u"A1"_qs, u"A2"_qs, u"B"_qs, u"C"_qs};
    const Texts all{u"A"_qs, u"A1"_qs, u"A2"_qs, u"B"_qs, u"B1"_qs, u"B1a"_qs, u"C"_qs};
    // One running sequence, each key acting on what the last one left. Right opens a closed branch
    // and on an open one steps to the first child; Left steps from a child to its parent and
    // closes an open branch. VK_MULTIPLY opens the whole branch below B, B1 included. With seven
    // rows in all, a page of seven down from A would run past the end, so it stops at C.
    const Case cases[] = {
        {VK_DOWN, b, closed},
        {VK_END, c, closed},
        {VK_UP, b, closed},
        {VK_HOME, a, closed},
        {VK_RIGHT, a, aOpen},
        {VK_RIGHT, a1, aOpen},
        {VK_DOWN, a2, aOpen},
        {VK_LEFT, a, aOpen},
        {VK_LEFT, a, closed},
        {VK_ADD, a, aOpen},
        {VK_SUBTRACT, a, closed},
        {VK_DOWN, b, closed},
        {VK_MULTIPLY, b, {u"A"_qs, u"B"_qs, u"B1"_qs, u"B1a"_qs, u"C"_qs}},
        {VK_HOME, a, {u"A"_qs, u"B"_qs, u"B1"_qs, u"B1a"_qs, u"C"_qs}},
        {VK_ADD, a, all},
        {VK_NEXT, c, all},
        {VK_PRIOR, a, all}, // pages of 8 - 1 rows
    };
    for (const Case& k : cases) {
        uitest::pressKey(k.vk);
        EXPECT_EQ(caret(), k.caret) << k.vk;
        EXPECT_EQ(visibleTexts(), k.rows) << k.vk;
    }
    // The records of one move and one expansion by key.
    select(b1a);
    heard.clear();
    spy.clear();
    // B1a has no children, so the first Left selects B1; B1 is open, so the second closes it.
    uitest::pressKey(VK_LEFT);
    uitest::pressKey(VK_LEFT);
    EXPECT_EQ(heard, (std::vector<Heard>{{TVN_SELCHANGING, TVC_BYKEYBOARD, b1a, b1},
                                         {TVN_SELCHANGED, TVC_BYKEYBOARD, b1a, b1},
                                         {TVN_ITEMEXPANDING, TVE_COLLAPSE, nullptr, b1},
                                         {TVN_ITEMEXPANDED, TVE_COLLAPSE, nullptr, b1}}));
    EXPECT_EQ(spy.reportsOf({TVN_KEYDOWN}).size(), 2u);
    // A refused expansion keeps the branch closed; a refused move keeps the selection.
    refuse[TVN_ITEMEXPANDING] = 1;
    refuse[TVN_SELCHANGING] = 1;
    heard.clear();
    // B1 is closed now, so Right asks to open it, and Down would go past the hidden B1a to C. With
    // both refused, just the two questions are heard.
    uitest::pressKey(VK_RIGHT);
    uitest::pressKey(VK_DOWN);
    EXPECT_EQ(state(b1, TVIS_EXPANDED), 0u);
    EXPECT_EQ(caret(), b1);
    EXPECT_EQ(heard, (std::vector<Heard>{{TVN_ITEMEXPANDING, TVE_EXPAND, nullptr, b1},
                                         {TVN_SELCHANGING, TVC_BYKEYBOARD, b1, c}}));
}

TEST_F(TreeViewTest, MouseSelectsOnLabelsTogglesOnButtonsAndReportsClicks)
{
    make(TVS_HASBUTTONS | TVS_LINESATROOT);
    fill();
    // The selection is still the old one while the parent hears the click.
    HTREEITEM caretAtClick = reinterpret_cast<HTREEITEM>(1);
    spy.answer(NM_CLICK, [&](NMHDR*) -> LRESULT {
        caretAtClick = caret();
        return 0;
    });
    clickAt(b, 3);
    EXPECT_EQ(caretAtClick, nullptr);
    EXPECT_EQ(caret(), b);
    EXPECT_EQ(GetFocus(), tree);
    EXPECT_EQ(spy.reports(), (std::vector<Report>{notify(3, NM_CLICK), notify(3, TVN_SELCHANGING),
                                                  notify(3, TVN_SELCHANGED)}));
    EXPECT_EQ(heard.back(), (Heard{TVN_SELCHANGED, TVC_BYMOUSE, nullptr, b}));

    // The button opens and closes the branch as the user's expansion; the selection stays.
    heard.clear();
    // A is the top row and opening it moves the rows below, so the same point hits its button both
    // times.
    POINT p = buttonCentre(a);
    uitest::click(tree, p.x, p.y);
    EXPECT_EQ(visibleTexts(), (Texts{u"A"_qs, u"A1"_qs, u"A2"_qs, u"B"_qs, u"C"_qs}));
    uitest::click(tree, p.x, p.y);
    EXPECT_EQ(visibleTexts(), (Texts{u"A"_qs, u"B"_qs, u"C"_qs}));
    EXPECT_EQ(heard, (std::vector<Heard>{{TVN_ITEMEXPANDING, TVE_EXPAND, nullptr, a},
                                         {TVN_ITEMEXPANDED, TVE_EXPAND, nullptr, a},
                                         {TVN_ITEMEXPANDING, TVE_COLLAPSE, nullptr, a},
                                         {TVN_ITEMEXPANDED, TVE_COLLAPSE, nullptr, a}}));
    EXPECT_EQ(caret(), b);

    // Right of the label selects nothing without full-row selection.
    spy.clear();
    // The click is reported all the same, but no selection report follows.
    clickAt(c, 150);
    EXPECT_EQ(caret(), b);
    EXPECT_EQ(spy.reports(), (std::vector<Report>{notify(3, NM_CLICK)}));

    // A double click on an item toggles it unless the parent handles NM_DBLCLK.
    const RECT r = rectOf(a);
    // The first double click opens A. With NM_DBLCLK answered by 1, the second leaves it open
    // instead of closing it.
    uitest::doubleClick(tree, r.left + 3, r.top + 2);
    EXPECT_EQ(state(a, TVIS_EXPANDED), TVIS_EXPANDED);
    spy.answer(NM_DBLCLK, 1);
    uitest::doubleClick(tree, r.left + 3, r.top + 2);
    EXPECT_EQ(state(a, TVIS_EXPANDED), TVIS_EXPANDED);
    EXPECT_EQ(spy.reportsOf({NM_DBLCLK}).size(), 2u);

    // A right click reports NM_RCLICK, then asks for the context menu when that was not handled.
    std::vector<UINT> seen;
    spy.other = [&](UINT msg, WPARAM, LPARAM, LRESULT&) {
        if (msg == WM_CONTEXTMENU)
            seen.push_back(msg);
        return false;
    };
    spy.clear();
    clickAt(c, 3, MouseButton::Right);
    EXPECT_EQ(spy.reportsOf({NM_RCLICK}).size(), 1u);
    EXPECT_EQ(seen, (std::vector<UINT>{WM_CONTEXTMENU}));
    spy.answer(NM_RCLICK, 1);
    // Answered with 1, NM_RCLICK ends the matter, and seen stays at one entry.
    clickAt(c, 3, MouseButton::Right);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(TreeViewTest, FullRowSelectionTakesClicksRightOfTheLabel)
{
    make(TVS_HASBUTTONS | TVS_FULLROWSELECT);
    fill();
    clickAt(c, 150);
    EXPECT_EQ(caret(), c);
    EXPECT_EQ(heard.back(), (Heard{TVN_SELCHANGED, TVC_BYMOUSE, nullptr, c}));
    // A refused click leaves the selection, and its highlight, where they were.
    refuse[TVN_SELCHANGING] = 1;
    heard.clear();
    clickAt(a, 3);
    EXPECT_EQ(caret(), c);
    EXPECT_EQ(heard, (std::vector<Heard>{{TVN_SELCHANGING, TVC_BYMOUSE, c, a}}));
    UpdateWindow(tree);
    // The click gave the tree the focus; without it this style would not show the selection at
    // all.
    EXPECT_EQ(surfacePixel(tree, 150, rectOf(c).top + h / 2), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(surfacePixel(tree, 150, rectOf(a).top + h / 2), GetSysColor(COLOR_WINDOW));
}

TEST_F(TreeViewTest, HitTestNamesThePartsOfARow)
{
    make(TVS_HASBUTTONS | TVS_LINESATROOT | TVS_CHECKBOXES);
    fill();
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(a));
    const RECT la = rectOf(a1); // level 1: the label after two indents and the box
    const int y = la.top + 2;
    struct Case
    {
        int x, y;
        UINT flags;
        HTREEITEM item;
    };
    // The window has eight rows with five in use: row 7 is inside but empty, so nowhere, while 8 *
    // h + 1 lies below the window. At x = 250 in a window 200 wide, with y = -2, two directions
    // are combined. The box is 16 pixels wide, so 8 left of the label is its middle, and the
    // button column ends 16 left of the label.
    const Case cases[] = {
        {2, y, TVHT_ONITEMINDENT, a1},
        {la.left - 16 - indent / 2, y, TVHT_ONITEMBUTTON, nullptr}, // A1 has no children: no button
        {la.left - 8, y, TVHT_ONITEMSTATEICON, a1},
        {la.left + 2, y, TVHT_ONITEMLABEL, a1},
        {la.right + 5, y, TVHT_ONITEMRIGHT, a1},
        {buttonCentre(a).x - 16, buttonCentre(a).y, TVHT_ONITEMBUTTON, a},
        {20, 7 * h + 2, TVHT_NOWHERE, nullptr},
        {20, -3, TVHT_ABOVE, nullptr},
        {20, 8 * h + 1, TVHT_BELOW, nullptr},
        {-4, 2, TVHT_TOLEFT, nullptr},
        {250, -2, TVHT_TORIGHT | TVHT_ABOVE, nullptr},
    };
    for (const Case& k : cases) {
        TVHITTESTINFO info;
        info.pt = POINT{k.x, k.y};
        const auto item =
            reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
        // This table row stands for a button place with no button. The real expectation is made
        // here: the tree calls it indent.
        if (k.item == nullptr && k.flags == TVHT_ONITEMBUTTON) {
            EXPECT_EQ(info.flags, TVHT_ONITEMINDENT) << k.x; // the indent of a childless item
            continue;
        }
        EXPECT_EQ(info.flags, k.flags) << k.x << "," << k.y;
        EXPECT_EQ(info.hItem, k.item) << k.x << "," << k.y;
        EXPECT_EQ(item, k.item);
    }
}

TEST_F(TreeViewTest, CheckBoxesToggleByClickAndSpaceAfterTheClickIsHeard)
{
    make(TVS_HASBUTTONS | TVS_LINESATROOT | TVS_CHECKBOXES);
    fill();
    EXPECT_EQ(checkIndex(a), 1u); // unchecked
    ASSERT_NE(SendMessage(tree, TVM_GETIMAGELIST, TVSIL_STATE), 0);
    select(a);
    heard.clear();
    UINT atClick = 0;
    spy.answer(NM_CLICK, [&](NMHDR*) -> LRESULT {
        atClick = checkIndex(c);
        return 0;
    });
    const RECT rc = rectOf(c);
    // Eight pixels left of the label is the middle of the box. The parent hears the click while
    // the box is still unchecked, index 1, and the toggle to 2 follows.
    uitest::click(tree, rc.left - 8, rc.top + h / 2);
    EXPECT_EQ(atClick, 1u);
    EXPECT_EQ(checkIndex(c), 2u);
    EXPECT_EQ(caret(), a); // the box changes without selecting
    EXPECT_TRUE(heard.empty());
    uitest::click(tree, rc.left - 8, rc.top + h / 2);
    EXPECT_EQ(checkIndex(c), 1u);

    // A parent that handles the click keeps the box.
    spy.answer(NM_CLICK, 1);
    uitest::click(tree, rc.left - 8, rc.top + h / 2);
    EXPECT_EQ(checkIndex(c), 1u);

    // Space toggles the selected item's box.
    SetFocus(tree);
    uitest::pressKey(VK_SPACE);
    EXPECT_EQ(checkIndex(a), 2u);
    uitest::pressKey(VK_SPACE);
    EXPECT_EQ(checkIndex(a), 1u);

    // The state is set and read as the state image.
    TVITEM tv;
    tv.mask = TVIF_STATE;
    tv.hItem = b;
    // Index 2 shifted into bits 12 to 15, 0x2000. The mask limits the change to those bits, so the
    // item's expanded state is left alone.
    tv.state = INDEXTOSTATEIMAGEMASK(2);
    tv.stateMask = TVIS_STATEIMAGEMASK;
    SendMessage(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&tv));
    EXPECT_EQ(checkIndex(b), 2u);
    EXPECT_EQ(state(b, TVIS_EXPANDED), 0u);
}

TEST_F(TreeViewTest, CheckBoxStyleGivenLaterBoxesTheItemsAlready_there)
{
    make(TVS_HASBUTTONS);
    fill();
    EXPECT_EQ(checkIndex(a), 0u);
    EXPECT_EQ(SendMessage(tree, TVM_GETIMAGELIST, TVSIL_STATE), 0);
    // The style change itself must bring the boxes: no item is touched in between, and even B1a,
    // hidden in closed branches, reads 1 afterwards.
    SetWindowLong(tree, GWL_STYLE, GetWindowLong(tree, GWL_STYLE) | LONG(TVS_CHECKBOXES));
    EXPECT_EQ(checkIndex(a), 1u);
    EXPECT_EQ(checkIndex(b1a), 1u);
    SetFocus(tree);
    select(a);
    uitest::pressKey(VK_SPACE);
    EXPECT_EQ(checkIndex(a), 2u);
}

TEST_F(TreeViewTest, PixelsShowButtonsSelectionAndBoxes)
{
    // TVS_SHOWSELALWAYS is needed for the grey row near the end, TVS_FULLROWSELECT for reading the
    // selection colour at x = 190, far from the label.
    make(TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_FULLROWSELECT | TVS_CHECKBOXES);
    fill();
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(a));
    TVITEM tv;
    tv.mask = TVIF_STATE;
    tv.hItem = a1;
    tv.state = INDEXTOSTATEIMAGEMASK(2);
    tv.stateMask = TVIS_STATEIMAGEMASK;
    SendMessage(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&tv));
    select(b);
    SetFocus(tree);
    UpdateWindow(tree);
    const COLORREF black = RGB(0, 0, 0), white = GetSysColor(COLOR_WINDOW);
    // Buttons left of the boxes: a minus for the open A, a plus for the closed B.
    POINT pa = buttonCentre(a), pb = buttonCentre(b);
    // buttonCentre knows nothing of the 16 pixel box between button and label.
    pa.x -= 16;
    pb.x -= 16;
    EXPECT_EQ(surfacePixel(tree, pa.x, pa.y), black);
    // Two pixels above the centre tells the signs apart: blank in a minus, black in the upright
    // stroke of a plus.
    EXPECT_EQ(surfacePixel(tree, pa.x, pa.y - 2), white);
    EXPECT_EQ(surfacePixel(tree, pb.x, pb.y), black);
    EXPECT_EQ(surfacePixel(tree, pb.x, pb.y - 2), black);
    EXPECT_EQ(surfacePixel(tree, pb.x - 4, pb.y - 4), GetSysColor(COLOR_3DSHADOW)); // the frame
    EXPECT_EQ(surfacePixel(tree, pb.x, pb.y - 6), white);
    // The selected row is highlighted to the right edge; the others are not.
    const RECT rb = rectOf(b), rc = rectOf(c);
    EXPECT_EQ(surfacePixel(tree, 190, rb.top + h / 2), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(surfacePixel(tree, 190, rc.top + h / 2), white);
    // Without the focus the selection stays shown, greyed.
    SetFocus(nullptr);
    UpdateWindow(tree);
    EXPECT_EQ(surfacePixel(tree, 190, rb.top + h / 2), GetSysColor(COLOR_3DFACE));
    // The checked box of A1 has a mark the unchecked box of A2 lacks.
    auto markPixels = [&](HTREEITEM item) {
        const RECT r = rectOf(item);
        // Counts black pixels in a field of 7 rows by 8 columns, from 12 to 5 pixels left of the
        // label. The checks below want more than 4 for the checked box and none for the empty one,
        // so the frame must stay outside the field.
        int n = 0;
        // Inside the box, off its frame.
        for (int y = r.top + h / 2 - 3; y <= r.top + h / 2 + 3; ++y)
            for (int x = r.left - 12; x < r.left - 4; ++x)
                n += surfacePixel(tree, x, y) == black;
        return n;
    };
    EXPECT_GT(markPixels(a1), 4);
    EXPECT_EQ(markPixels(a2), 0);
}

TEST_F(TreeViewTest, SelectionIsHiddenWithoutFocusUnlessAskedToShow)
{
    make(TVS_HASBUTTONS);
    fill();
    select(b);
    UpdateWindow(tree);
    const RECT rb = rectOf(b);
    // Just inside the label: without TVS_SHOWSELALWAYS the selection is kept but drawn as an
    // ordinary row until the tree has the focus.
    EXPECT_EQ(surfacePixel(tree, rb.left + 1, rb.top + h / 2), GetSysColor(COLOR_WINDOW));
    SetFocus(tree);
    UpdateWindow(tree);
    EXPECT_EQ(surfacePixel(tree, rb.left + 1, rb.top + h / 2), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(surfacePixel(tree, rb.right + 3, rb.top + h / 2), GetSysColor(COLOR_WINDOW)); // label only
}

TEST_F(TreeViewTest, LinesJoinSiblingsAndChildren)
{
    make(TVS_HASLINES | TVS_LINESATROOT);
    fill();
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(a));
    UpdateWindow(tree);
    const COLORREF line = GetSysColor(COLOR_3DSHADOW);
    // Counts line-coloured pixels. For a vertical run x is the column and y0 to y1 the rows; for a
    // horizontal run the roles swap, and the first argument is the row.
    auto count = [&](int x, int y0, int y1, bool vertical) {
        int n = 0;
        for (int i = y0; i < y1; ++i)
            n += surfacePixel(tree, vertical ? x : i, vertical ? i : x) == line;
        return n;
    };
    // The root column runs through A1 and A2 down to B (A has siblings below); A2's own column
    // stops half way (no sibling below it).
    const RECT r1 = rectOf(a1), r2 = rectOf(a2);
    // The middles of the first and second indent columns, where buttonCentre would put the buttons
    // of those levels.
    const int rootX = indent - indent / 2, levelX = 2 * indent - indent / 2;
    // The lower bounds ask for about half the pixels, so a dotted line passes: two rows of height
    // h have 2h pixels, and h - 1 are enough.
    EXPECT_GE(count(rootX, r1.top, r2.bottom, true), h - 1);
    EXPECT_GE(count(levelX, r2.top, r2.top + h / 2, true), h / 4);
    EXPECT_EQ(count(levelX, r2.top + h / 2 + 1, r2.bottom, true), 0);
    EXPECT_GE(count(r2.top + h / 2, levelX, r2.left, false), 3); // across to the item
}

TEST_F(TreeViewTest, ScrollingByBarsWheelAndKeys)
{
    make(TVS_HASBUTTONS, 150, 5);
    std::vector<HTREEITEM> items;
    for (int i = 0; i < 30; ++i) {
        const QString text = u"Item "_qs + QString::number(i);
        items.push_back(add(TVI_ROOT, reinterpret_cast<const char16_t*>(text.utf16())));
    }
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(tree, SB_VERT, &si));
    // There are 30 rows, numbered 0 to 29; with 5 in sight the last possible top row is 25.
    EXPECT_EQ(si.nMax, 29);
    // The client lost the bar's width, not its height: five rows still fit.
    EXPECT_EQ(si.nPage, 5u);
    EXPECT_EQ(SendMessage(tree, TVM_GETVISIBLECOUNT), 5);
    struct Step
    {
        std::function<void()> act;
        int top;
    };
    // Each step starts where the last one ended. A page is five rows, from 1 to 6, and from 25 a
    // line down goes nowhere. One wheel notch is three rows; half a notch moves nothing but is
    // remembered, so the second half completes the step from 3 to 6. Making item 10 visible from
    // top row 25 scrolls up just far enough to put it first.
    const Step steps[] = {
        {[&] { SendMessage(tree, WM_VSCROLL, SB_LINEDOWN); }, 1},
        {[&] { SendMessage(tree, WM_VSCROLL, SB_PAGEDOWN); }, 6},
        {[&] { SendMessage(tree, WM_VSCROLL, SB_BOTTOM); }, 25},
        {[&] { SendMessage(tree, WM_VSCROLL, SB_LINEDOWN); }, 25},
        {[&] { SendMessage(tree, WM_VSCROLL, SB_TOP); }, 0},
        {[&] {
             SetFocus(tree);
             uitest::wheel(tree, 5, 5, -WHEEL_DELTA);
         },
         3},
        {[&] { uitest::wheel(tree, 5, 5, -WHEEL_DELTA / 2); }, 3},
        {[&] { uitest::wheel(tree, 5, 5, -WHEEL_DELTA / 2); }, 6},
        {[&] { select(items[0]); }, 0},
        {[&] { uitest::pressKey(VK_END); }, 25},
        {[&] { SendMessage(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(items[10])); }, 10},
        {[&] { SendMessage(tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(items[20])); },
         20},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        steps[i].act();
        EXPECT_EQ(get(TVGN_FIRSTVISIBLE), items[std::size_t(steps[i].top)]) << "step " << i;
        EXPECT_EQ(GetScrollPos(tree, SB_VERT), steps[i].top) << "step " << i;
    }
    // Rows are drawn and hit where they now are.
    TVHITTESTINFO info;
    info.pt = POINT{5, 1};
    SendMessage(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.hItem, items[20]);
    EXPECT_EQ(rectOf(items[21]).top, h);

    // A press on the window's own bar scrolls too: the lower arrow, one row.
    RECT client;
    GetClientRect(tree, &client);
    // The point lies outside the client area: 8 pixels into the bar to its right and 8 above the
    // lower end, on the arrow.
    uitest::click(tree, client.right + 8, client.bottom - 8);
    EXPECT_EQ(get(TVGN_FIRSTVISIBLE), items[21]);

    // Deleting rows gives up the scroll that is no longer needed.
    SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    add(TVI_ROOT, u"alone");
    si.fMask = SIF_ALL;
    EXPECT_EQ(get(TVGN_FIRSTVISIBLE), get(TVGN_ROOT));
    EXPECT_FALSE(GetWindowLong(tree, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(TreeViewTest, WideTextsScrollSideways)
{
    make(TVS_HASBUTTONS, 100, 5);
    const HTREEITEM wide = add(TVI_ROOT, u"A rather long text that does not fit");
    ASSERT_TRUE(GetWindowLong(tree, GWL_STYLE) & WS_HSCROLL);
    const int left = rectOf(wide).left;
    // A line to the right is 8 pixels. The far end is reached when the label's right edge meets
    // the client's, and SB_LEFT gives back the first position exactly.
    SendMessage(tree, WM_HSCROLL, SB_LINERIGHT);
    EXPECT_EQ(rectOf(wide).left, left - 8);
    SendMessage(tree, WM_HSCROLL, SB_RIGHT);
    RECT client;
    GetClientRect(tree, &client);
    EXPECT_EQ(rectOf(wide).right, client.right);
    SendMessage(tree, WM_HSCROLL, SB_LEFT);
    EXPECT_EQ(rectOf(wide).left, left);
}

// Heights and indents past what a screen can show are cut, so that rows far down or deep in
// still have rectangles in range.
TEST_F(TreeViewTest, HugeHeightsAndIndentsAreCut)
{
    struct Case
    {
        UINT set, get;
        WPARAM value;
        LRESULT after;
    };
    // The cap keeps the arithmetic within an int: three rows of 32767 make 98301, while three of
    // 0x40000000 would be 3221225472, past INT_MAX. An indent of 0 is raised to 1, and 1 and 40
    // are kept as given.
    const Case cases[] = {
        {TVM_SETITEMHEIGHT, TVM_GETITEMHEIGHT, 0x40000000, 32767},
        {TVM_SETITEMHEIGHT, TVM_GETITEMHEIGHT, WPARAM(INT_MAX), 32767},
        {TVM_SETINDENT, TVM_GETINDENT, 0x40000000, 32767},
        {TVM_SETINDENT, TVM_GETINDENT, WPARAM(INT_MAX), 32767},
        {TVM_SETINDENT, TVM_GETINDENT, 40, 40},
        {TVM_SETINDENT, TVM_GETINDENT, 0, 1}, // every level steps in at least a pixel
        {TVM_SETINDENT, TVM_GETINDENT, 1, 1},
    };
    for (const Case& k : cases) {
        make(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
        fill();
        SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(b));
        SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(b1));
        SendMessage(tree, k.set, k.value);
        EXPECT_EQ(SendMessage(tree, k.get), k.after) << k.set << " " << k.value;
        const LRESULT height = SendMessage(tree, TVM_GETITEMHEIGHT);
        const LRESULT step = SendMessage(tree, TVM_GETINDENT);
        // B1a is the fourth row, three columns in.
        const RECT r = rectOf(b1a);
        EXPECT_EQ(r.top, 3 * height) << k.set << " " << k.value;
        EXPECT_EQ(r.left, 3 * step) << k.set << " " << k.value;
        // Nothing is compared from here on: painting and scrolling to the far ends with the
        // extreme sizes just has to come through.
        UpdateWindow(tree);
        SendMessage(tree, WM_KEYDOWN, VK_END);
        SendMessage(tree, WM_HSCROLL, SB_RIGHT);
        UpdateWindow(tree);
        DestroyWindow(tree);
    }
}

TEST_F(TreeViewTest, RectanglesIndentHeightAndSortingByCallback)
{
    make(TVS_HASBUTTONS | TVS_LINESATROOT);
    fill();
    const RECT label = rectOf(b), row = rectOf(b, false);
    EXPECT_EQ(label.left, indent);
    EXPECT_EQ(label.top, h);
    EXPECT_EQ(row.left, 0);
    EXPECT_EQ(row.right, 200);
    EXPECT_EQ(rectOf(b1).left, -1); // hidden
    SendMessage(tree, TVM_SETINDENT, 30);
    EXPECT_EQ(SendMessage(tree, TVM_GETINDENT), 30);
    EXPECT_EQ(rectOf(b).left, 30);
    // The answer is the previous height. With rows of 25, C as the third starts at 50.
    EXPECT_EQ(SendMessage(tree, TVM_SETITEMHEIGHT, 25), h);
    EXPECT_EQ(rectOf(c).top, 50);

    // Reordered by a callback over the items' data: C (3), A (1), B (2) by descending data.
    TVSORTCB sort;
    sort.hParent = TVI_ROOT;
    // Positive when the second item's data is larger, which puts that one first: for 1 and 3 the
    // result is 2, so C comes before A. The full order is 3, 2, 1.
    sort.lpfnCompare = [](LPARAM x, LPARAM y, LPARAM) { return int(y - x); };
    EXPECT_TRUE(SendMessage(tree, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort)));
    EXPECT_EQ(visibleTexts(), (Texts{u"C"_qs, u"B"_qs, u"A"_qs}));
    EXPECT_TRUE(heard.empty());
}

} // namespace treeviewtest

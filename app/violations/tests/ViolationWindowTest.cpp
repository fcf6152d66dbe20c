// The violation window on the sample ward: opened and refreshed by the check of the roster and
// condition windows and closed when nothing is left, its tree and counts as the list and the
// status bar show them, boxes opened and closed by the mouse, the keys of its key table doing
// nothing, a double click opening the condition item, and its placement and closing.
#include "app/autoschedule/CalcPictures.h"
#include "app/lists/tests/ListTabFixture.h"
#include "app/violations/tests/ViolationFixture.h"
#include "app/violations/tests/ViolationWindowFixture.h"
#include "platform/controls/Header.h"
#include "platform/controls/TabControl.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Paint.h"
#include "testing/ToolTips.h"

namespace violtest {
// A namespace of its own: the test files of an area compile together as one unit.
namespace violationwindowtest {
namespace {

// A list image alone on the window's colour.
QImage listImage(ConditionRowPainter& painter, int index)
{
    Bitmap bitmap(16, 16);
    Dc dc;
    dc.selectBitmap(bitmap);
    dc.fillRect(RECT{0, 0, 16, 16}, GetSysColor(COLOR_WINDOW));
    painter.images().draw(index, dc, 0, 0, ILD_NORMAL);
    dc.selectBitmap(Bitmap());
    return bitmap.image();
}

int warningRows(const ViolationTree& tree)
{
    int n = 0;
    ViolationRow row;
    for (int r = 0; tree.Locate(r, &row); ++r)
        n += (row.flags & VRF_WARNING) != 0;
    return n;
}

TEST_F(ViolationWindowTest, F7OpensTheWindowWithTheTreeAndTheCountsPerLevel)
{
    ASSERT_EQ(vdoc(), nullptr);
    ASSERT_NO_FATAL_FAILURE(openByF7());
    EXPECT_EQ(windowText(vframe()->hwnd()), QStringLiteral("違反一覧"));
    EXPECT_TRUE(IsWindowVisible(vframe()->hwnd()));
    EXPECT_EQ(app->ownerWindow(2), vframe()->hwnd());
    const ViolationTree& tree = vview()->tree();
    EXPECT_EQ(tree.list(), vdoc()->m_pWarnings);
    ASSERT_GT(tree.VisibleRowCount(), 10);
    EXPECT_EQ(rowCount(), tree.VisibleRowCount());
    // Every node starts expanded; the sums of the panes are the violation rows.
    int sum = 0;
    for (int level = 0; level < ViolationTree::kLevels; ++level) {
        EXPECT_EQ(paneText(level), CViolationView::LevelPaneText(tree.Shown(level), tree.Allowed(level)));
        sum += tree.Shown(level) + tree.Allowed(level);
    }
    EXPECT_EQ(sum, warningRows(tree));
    EXPECT_GT(sum, 0);
    EXPECT_EQ(CViolationView::LevelPaneText(3, 12), QStringLiteral("   3(  12)"));
    EXPECT_EQ(CViolationView::LevelPaneText(9999, 0), QStringLiteral("9999(   0)"));

    // The columns, the tab and the status bar's panes.
    EXPECT_EQ(SendMessage(list(), LVM_GETCOLUMNWIDTH, 0), 25);
    EXPECT_EQ(SendMessage(list(), LVM_GETCOLUMNWIDTH, 1), 900);
    EXPECT_EQ(SendMessage(vview()->tabWindow(), TCM_GETITEMCOUNT), 1);
    EXPECT_EQ(SendMessage(vview()->tabWindow(), TCM_GETCURSEL), 0);
    StatusBar* status = vframe()->statusBarControl();
    ASSERT_EQ(status->paneCount(), 7);
    for (int level = 0; level < 3; ++level)
        EXPECT_EQ(vframe()->levelPane(level), level + 1);
    WindowDc measure(vframe()->hwnd());
    const int width = measure.dc()->textExtent(QStringLiteral("9999(9999)")).cx + 4;
    // The icon has its room beside the counts' text.
    EXPECT_EQ(rectWidth(status->paneRect(1)), width + 2 + 16 + 2);
    EXPECT_EQ(rectWidth(status->paneRect(3)), width + 2 + 16 + 2);
    // The largest counts fit beside the icon: the pane's text starts after the icon and keeps
    // three pixels from the pane's right edge.
    const int textRoom = rectWidth(status->paneRect(1)) - 2 - 16 - 2 - 3;
    EXPECT_GE(textRoom, measure.dc()->textExtent(CViolationView::LevelPaneText(9999, 9999)).cx);

    // Its commands: the paper's while a ward is open, the condition window, the roster window.
    for (UINT id : {ID_VIOL_PRINT, ID_VIOL_PRINT_PREVIEW, ID_VIOL_PRINT_SETUP, ID_VIOL_PAPER_SETTINGS,
                    ID_VIOL_CONDITION_SETTINGS, ID_VIOL_MAIN_WINDOW, ID_VIOL_CLOSE})
        EXPECT_TRUE(vframe()->commandState(id).enabled()) << id;
    vframe()->runCommand(ID_VIOL_MAIN_WINDOW);
    EXPECT_EQ(GetActiveWindow(), frame()->hwnd());
    uitest::ModalScript none;
    vframe()->runCommand(ID_VIOL_CONDITION_SETTINGS);
    EXPECT_NE(app->conditionDocument(), nullptr);
}

// Set rows are raised bands with their box, item rows carry their tree line and box, violation
// rows the image of their item's level (the plain one when allowed), and each level pane its
// level's icon.
TEST_F(ViolationWindowTest, EveryToolbarButtonPromptsInTheStatusBarAndTipsItsMenuName)
{
    ASSERT_NO_FATAL_FAILURE(openByF7());
    const std::vector<QString> faults = uitest::toolbarTipFaults(
        *vframe(), vframe()->toolBar()->barWindow(), violationMenu(), [this] { app->runIdle(); });
    for (const QString& f : faults)
        ADD_FAILURE() << f.toStdString();
}

TEST_F(ViolationWindowTest, TheListCoversTheTabBelowItsTabsAndTheTabsRightEdgeIsHidden)
{
    ASSERT_NO_FATAL_FAILURE(openByF7());
    for (const SIZE size : {SIZE{1000, 700}, SIZE{300, 200}}) {
        const listtabtest::Layout l = listtabtest::layoutAt(*vview(), size);
        EXPECT_EQ(l.tab, (RECT{0, 0, l.client.right + 10, l.client.bottom})) << size.cx;
        EXPECT_EQ(l.list, (RECT{1, l.page.top, l.client.right, l.client.bottom})) << size.cx;
    }
}

TEST_F(ViolationWindowTest, OnlyTheTextColumnCanBeResizedAndNoDividerFitsItsColumn)
{
    ASSERT_NO_FATAL_FAILURE(openByF7());
    for (const UINT code : {UINT(HDN_BEGINTRACK), UINT(HDN_DIVIDERDBLCLICK)})
        for (int column = 0; column < 2; ++column) {
            const bool allowed = code == UINT(HDN_BEGINTRACK) && column == CViolationView::kTextColumn;
            EXPECT_EQ(listtabtest::headerAnswer(*vview(), code, column), allowed ? 0 : 1)
                << code << " " << column;
        }
}

TEST_F(ViolationWindowTest, ThePictureShowsBandsBoxesLevelImagesAndPaneIcons)
{
    ASSERT_NO_FATAL_FAILURE(openByF7());
    SetWindowPos(vframe()->hwnd(), nullptr, 0, 0, 1000, 700, SWP_NOMOVE | SWP_NOZORDER);
    const QImage image = picture();
    image.save(QStringLiteral(VANTOR_ARTEFACTS "/violation-window.png"));
    const int h = vview()->rowHeight();
    const QRgb shadow = sys(COLOR_BTNSHADOW), face = sys(COLOR_BTNFACE), window = sys(COLOR_WINDOW);

    // The list's images, drawn apart on the window's colour.
    ConditionRowPainter reference(service());
    const auto imagePixel = [&](int index, int x, int y) {
        const QRgb p = listImage(reference, index).pixel(x, y);
        return qRgb(qRed(p), qGreen(p), qBlue(p));
    };
    const int perPage = int(SendMessage(list(), LVM_GETCOUNTPERPAGE));
    ASSERT_GT(perPage, 5);
    int sets = 0, items = 0, warnings = 0;
    for (int row = 0; row < perPage && row < rowCount(); ++row) {
        SCOPED_TRACE(row);
        const ViolationRow r = rowAt(row);
        const RECT rect = rowRect(row);
        const int mid = (rect.top + rect.bottom) / 2;
        const RECT setBox = vview()->setBox(row), itemBox = vview()->itemBox(row);
        if (r.flags & VRF_SET) {
            ++sets;
            EXPECT_EQ(at(image, list(), 25 + 880, mid), face) << "the band";
            EXPECT_EQ(at(image, list(), setBox.left, mid), shadow) << "the box";
        } else if (r.flags & VRF_ITEM) {
            ++items;
            EXPECT_EQ(at(image, list(), 25 + 880, mid), window);
            const int line = setBox.left + rectWidth(setBox) / 2;
            EXPECT_EQ(at(image, list(), line, rect.top), shadow) << "the tree line";
            EXPECT_EQ(at(image, list(), itemBox.left, mid), shadow) << "the item's box";
        } else {
            ++warnings;
            const CoConditionItem* condition = r.item->GetConditionItem();
            ASSERT_TRUE(condition);
            const int levelImages[] = {CI_LEVEL0, CI_LEVEL1, CI_LEVEL2};
            const int expected = levelImages[condition->GetLevel()] + (r.warning->GetLevel() == 3 ? 3 : 0);
            int same = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    same += at(image, list(), (25 - 16) / 2 + x, rect.top + y) == imagePixel(expected, x, y);
            EXPECT_EQ(same, 256) << "level image " << expected;
            const int line = itemBox.left + rectWidth(itemBox) / 2;
            EXPECT_EQ(at(image, list(), line, rect.top), shadow) << "the tree line";
            EXPECT_EQ(at(image, list(), itemBox.left, mid), window) << "no box";
        }
    }
    EXPECT_GT(sets, 0);
    EXPECT_GT(items, 0);
    EXPECT_GT(warnings, 0);
    EXPECT_GT(h, 10);

    // The level panes' icons: three bars on red, two on orange, one on light green.
    StatusBar* status = vframe()->statusBarControl();
    for (int level = 0; level < 3; ++level) {
        const RECT pane = status->paneRect(vframe()->levelPane(level));
        const QImage icon = calcpictures::levelBitmap(level).image();
        const int top = pane.top + (rectHeight(pane) - 16) / 2;
        int same = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                same += at(image, status->barWindow(), pane.left + 2 + x, top + y) ==
                        (icon.pixel(x, y) | 0xFF000000);
        EXPECT_EQ(same, 256) << "level " << level;
    }
}

// Collapsing a set hides its items and their violations; opening it again shows them with each
// item's own state kept. Only a click inside the box of the row's own kind does anything.
TEST_F(ViolationWindowTest, BoxesOpenAndCloseByTheMouse)
{
    ASSERT_NO_FATAL_FAILURE(openByF7());
    const int all = rowCount();
    const int set = firstRow(VRF_SET);
    const int item = firstRow(VRF_ITEM, set);
    const int warning = firstRow(VRF_WARNING, item);
    ASSERT_EQ(set, 0);
    ASSERT_EQ(item, 1);
    ASSERT_EQ(warning, 2);
    const int nextSet = firstRow(VRF_SET, set);
    const int setRows = (nextSet < 0 ? all : nextSet) - set;
    const int nextItem = firstRow(VRF_ITEM, item);
    const int itemRows =
        (nextItem < 0 || (nextSet >= 0 && nextItem > nextSet) ? (nextSet < 0 ? all : nextSet) : nextItem) -
        item;

    struct Case
    {
        const char* what;
        int row;
        RECT (CViolationView::*box)(int) const;
        int rowsAfter;
    } cases[] = {
        {"the item box on a set row", set, &CViolationView::itemBox, all},
        {"the set box on an item row", item, &CViolationView::setBox, all},
        {"the item box on a violation row", warning, &CViolationView::itemBox, all},
        {"the set box on a violation row", warning, &CViolationView::setBox, all},
        {"the item's box", item, &CViolationView::itemBox, all - (itemRows - 1)},
        {"the set's box", set, &CViolationView::setBox, all - (itemRows - 1) - (setRows - itemRows)},
        {"the set's box again: its item stays closed", set, &CViolationView::setBox, all - (itemRows - 1)},
        {"the item's box again", item, &CViolationView::itemBox, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clickAt(centre((vview()->*c.box)(c.row)));
        EXPECT_EQ(selected(), c.row);
        EXPECT_EQ(rowCount(), c.rowsAfter);
        EXPECT_EQ(vview()->tree().VisibleRowCount(), c.rowsAfter);
    }
    EXPECT_TRUE(rowAt(set).flags & VRF_EXPANDED);
    // A click on the text only selects.
    clickText(set);
    EXPECT_EQ(rowCount(), all);
    // The printed list follows the window's expansion.
    clickAt(centre(vview()->setBox(set)));
    EXPECT_EQ(vview()->paper()->tree(), &vview()->tree());
    EXPECT_EQ(vview()->paper()->tree()->VisibleRowCount(), all - setRows + 1);
}

// The key table swallows its keys, so nodes never open or close from the keyboard; the arrows
// and page keys walk the rows as a list does.
TEST_F(ViolationWindowTest, TheKeysOfTheKeyTableDoNothingWhileUpAndDownWalkTheRows)
{
    ASSERT_NO_FATAL_FAILURE(openByF7());
    const int all = rowCount();
    clickText(1);
    ASSERT_EQ(selected(), 1);
    CoWarningSets* list = vdoc()->m_pWarnings;
    const HWND conditionFrameBefore = app->m_pConditionFrame ? app->m_pConditionFrame->hwnd() : nullptr;
    struct Key
    {
        UINT vk, modifier;
    } keys[] = {{VK_LEFT, 0},         {VK_RIGHT, 0},     {187, 0},          {189, 0},
                {VK_RETURN, 0},       {VK_DELETE, 0},    {VK_INSERT, 0},    {VK_BACK, 0},
                {'1', VK_CONTROL},    {'3', VK_CONTROL}, {VK_UP, VK_MENU},  {VK_DOWN, VK_MENU},
                {VK_TAB, VK_CONTROL}, {'C', VK_CONTROL}, {'P', VK_CONTROL}, {VK_F1 + 1, 0},
                {VK_F1 + 4, 0},       {VK_F1 + 5, 0},    {VK_F1 + 6, 0}};
    uitest::ModalScript none;
    for (const Key& k : keys) {
        SCOPED_TRACE(k.vk);
        key(k.vk, k.modifier);
        EXPECT_EQ(rowCount(), all);
        EXPECT_EQ(selected(), 1);
        EXPECT_TRUE(rowAt(0).flags & VRF_EXPANDED);
        EXPECT_TRUE(rowAt(1).flags & VRF_EXPANDED);
    }
    EXPECT_EQ(vdoc()->m_pWarnings, list) << "F7 does not check from here";
    EXPECT_EQ(app->m_pConditionFrame ? app->m_pConditionFrame->hwnd() : nullptr, conditionFrameBefore)
        << "F6 is not the condition window's key here";

    key(VK_DOWN);
    EXPECT_EQ(selected(), 2);
    key(VK_DOWN);
    EXPECT_EQ(selected(), 3);
    key(VK_UP);
    EXPECT_EQ(selected(), 2);
    key(VK_NEXT);
    EXPECT_GT(selected(), 3);
    key(VK_PRIOR);
    EXPECT_LT(selected(), 3);
    EXPECT_EQ(rowCount(), all);
}

// A double click on a violation opens its condition item's editor (a missing kind's item
// answers with its message, over the violation window); on a violation whose item is gone, on an
// item or on a set it opens nothing.
TEST_F(ViolationWindowTest, ADoubleClickOnAViolationOpensItsConditionItem)
{
    ASSERT_NO_FATAL_FAILURE(openByF7());
    ListBuilder hand(service());
    CoWarningSet* a = hand.set(QStringLiteral("勤務の回数"));
    hand.warnings(hand.item(a, QString()), {0, 3}, QStringLiteral("夜勤が多すぎます"));
    hand.warnings(hand.item(a, QStringLiteral("夜勤の回数"), 1, false, QStringLiteral("上限")), {1});
    CoWarningSets* own = vdoc()->m_pWarnings;
    vdoc()->m_pWarnings = hand.list();
    vdoc()->updateAllViews(nullptr, HINT_VIOLATIONS);
    app->runIdle();
    ASSERT_EQ(rowCount(), 6);
    struct Case
    {
        const char* what;
        int row;
        int editors;
    } cases[] = {{"a set", 0, 0},
                 {"an item without its condition item", 1, 0},
                 {"a violation without its condition item", 2, 0},
                 {"an item", 4, 0},
                 {"a violation", 5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uitest::ModalScript script;
        HWND owner = nullptr;
        for (int i = 0; i < c.editors; ++i)
            script.then([&](HWND dialog) {
                owner = GetParent(dialog);
                EndDialog(dialog, IDOK);
            });
        doubleClickText(c.row);
        EXPECT_EQ(selected(), c.row);
        EXPECT_EQ(int(script.messageBoxes().size()), c.editors);
        if (c.editors) {
            EXPECT_EQ(owner, vframe()->hwnd());
        }
    }
    EXPECT_EQ(rowCount(), 6) << "the list is not refreshed";
    vdoc()->m_pWarnings = own;
    app->CloseViolationWindow();
}

// Rows of an item whose condition item is gone show without the item's texts, its violations
// with the most severe level's image as they are counted; the counts hold them.
TEST_F(ViolationWindowTest, RowsWithoutAConditionItemShowWithoutItsTexts)
{
    ASSERT_NO_FATAL_FAILURE(openByF7());
    ListBuilder hand(service());
    CoWarningSet* a = hand.set(QStringLiteral("勤務の回数"));
    hand.warnings(hand.item(a, QString()), {0, 3}, QStringLiteral("夜勤が多すぎます"));
    hand.warnings(hand.item(a, QStringLiteral("夜勤の回数"), 2), {2});
    CoWarningSets* own = vdoc()->m_pWarnings;
    vdoc()->m_pWarnings = hand.list();
    vdoc()->updateAllViews(nullptr, HINT_VIOLATIONS);
    ASSERT_EQ(rowCount(), 6);
    EXPECT_EQ(paneText(0), QStringLiteral("   1(   1)"));
    EXPECT_EQ(paneText(1), QStringLiteral("   0(   0)"));
    EXPECT_EQ(paneText(2), QStringLiteral("   1(   0)"));
    const QImage image = picture();
    image.save(QStringLiteral(VANTOR_ARTEFACTS "/violation-window-itemless.png"));
    // Ink right of the boxes: none on the item-less item's row, some on the named item's and on
    // every violation's.
    const QRgb window = sys(COLOR_WINDOW);
    const auto inkRight = [&](int row) {
        const RECT r = rowRect(row);
        int ink = 0;
        for (int y = r.top + 1; y < r.bottom - 1; ++y)
            for (int x = 25 + 2 * vview()->rowHeight(); x < 25 + 400; ++x)
                ink += at(image, list(), x, y) != window;
        return ink;
    };
    EXPECT_EQ(inkRight(1), 0);
    EXPECT_GT(inkRight(2), 0);
    EXPECT_GT(inkRight(3), 0);
    EXPECT_GT(inkRight(4), 0);
    EXPECT_GT(inkRight(5), 0);
    // The item-less violations: the most severe level's image, the plain one when allowed.
    const RECT second = rowRect(2), third = rowRect(3);
    ConditionRowPainter reference(service());
    const auto sameImage = [&](int index, const RECT& row) {
        const QImage expected = listImage(reference, index);
        int same = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                same += at(image, list(), 4 + x, row.top + y) == (expected.pixel(x, y) | 0xFF000000);
        return same;
    };
    EXPECT_EQ(sameImage(CI_LEVEL0, second), 256);
    EXPECT_EQ(sameImage(CI_LEVEL0_UNUSED, third), 256);
    vdoc()->m_pWarnings = own;
    app->CloseViolationWindow();
}

// A check whose only violations come from hint items opens the window with the sets of those
// items as rows without children, and no count.
TEST_F(ViolationWindowTest, ARosterThatYieldsOnlyHintsShowsItsSetsWithoutItems)
{
    forEachItem([](CoConditionItem* item) { item->SetIsHint(1); });
    ASSERT_NO_FATAL_FAILURE(openByF7());
    ASSERT_GT(rowCount(), 0);
    for (int row = 0; row < rowCount(); ++row)
        EXPECT_EQ(rowAt(row).flags & (VRF_SET | VRF_EMPTY | VRF_ITEM | VRF_WARNING), VRF_SET | VRF_EMPTY)
            << row;
    for (int level = 0; level < 3; ++level)
        EXPECT_EQ(paneText(level), QStringLiteral("   0(   0)"));
    const QImage image = picture();
    const RECT box = vview()->setBox(0);
    EXPECT_EQ(at(image, list(), box.left, (box.top + box.bottom) / 2), sys(COLOR_BTNFACE)) << "no box";
    // Its box toggles nothing that shows.
    clickAt(centre(box));
    EXPECT_EQ(rowCount(), vview()->tree().VisibleRowCount());
}

} // namespace
} // namespace violationwindowtest
} // namespace violtest

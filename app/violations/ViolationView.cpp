/*
 * Shows the document's last check as a tree in a list control and keeps three things in step with
 * it: the control's row count, the counts in the frame's level panes and the paper that prints the
 * tree. A document update flows through onUpdate into m_tree and from there to the list and the
 * panes; a click on a box changes m_tree and then just the list, since expansion doesn't alter the
 * counts. The view owns the tree, and the paper merely points to it.
 */
#include "app/violations/ViolationView.h"

#include "app/shell/Mesk5App.h"
#include "app/violations/ViolationCommands.h"
#include "app/violations/ViolationDoc.h"
#include "app/violations/ViolationFrame.h"
#include "app/violations/ViolationPaper.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoWarning.h"
#include "platform/controls/ListView.h"
#include "platform/controls/TabControl.h"
#include "platform/framework/Frame.h"
#include "platform/framework/StatusBar.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/Input.h"

using namespace plat;
using namespace violations;

namespace {

const char16_t* const kViolationTabs[] = {u"違反一覧"};
const CListTabView::Column kViolationColumns[] = {{25, u"L"}, {900, u"条件/アイテム/違反"}};

} // namespace

// The allowed violations are not part of the first number: 3 shown and 2 allowed give "   3(
// 2)".
QString CViolationView::LevelPaneText(int shown, int allowed)
{
    return QStringLiteral("%1(%2)").arg(shown, 4).arg(allowed, 4);
}

CViolationView::CViolationView()
    : CListTabView({kViolationTabs,
                    kViolationColumns,
                    Placement::Cover,
                    2,
                    {CoViolationPaper::kFileKind, CoViolationPaper::kFileName, CoViolationPaper::kRootName},
                    {ID_VIOL_PRINT, ID_VIOL_PRINT_PREVIEW, ID_VIOL_PRINT_SETUP, ID_VIOL_PAPER_SETTINGS}})
{
    m_renderer = std::make_unique<ConditionMarkupRenderer>(schedule(), MarkupStyle::ViolationList);
    registerCommands();
}

CViolationView::~CViolationView()
{
    // The paper holds a bare pointer to m_tree, which is destroyed right after this body, so the
    // pointer is cleared first in case the paper lives on.
    if (CoViolationPaper* p = paper())
        p->SetTree(nullptr);
}

CViolationDocument* CViolationView::GetDocument() const
{
    return static_cast<CViolationDocument*>(document());
}

int CViolationView::DrawConditionMarkup(Dc& dc, const RECT& rect, const QString& markup)
{
    return m_renderer->Draw(dc, rect, markup);
}

void CViolationView::registerCommands()
{
    onCommand(ID_VIOL_CONDITION_SETTINGS, [] {
        if (CMesk5App* app = CMesk5App::instance())
            app->OnConditionSettings();
    });
    // The handler that runs the command doesn't test for a ward itself; this state is what ties it
    // to an open one.
    CmdTarget::onUpdate(ID_VIOL_CONDITION_SETTINGS, [this](CmdUI& ui) {
        CoScheduleInterface* service = schedule();
        ui.enable(service && service->IsWardOpen());
    });
    onCommand(ID_VIOL_MAIN_WINDOW, [] {
        CMesk5App* app = CMesk5App::instance();
        if (HWND main = app ? app->mainFrameWindow() : nullptr)
            SetActiveWindow(main);
    });
    CmdTarget::onUpdate(ID_VIOL_MAIN_WINDOW, [](CmdUI& ui) { ui.enable(); });
}

CoViolationPaper* CViolationView::paper() const
{
    return static_cast<CoViolationPaper*>(m_pPaper);
}

CoListPaper* CViolationView::createPaper(CoScheduleInterface* service)
{
    // The paper gets the address of the member, not a copy, so it prints the expansion and the
    // counts as they are at that moment.
    auto* p = new CoViolationPaper(service);
    p->SetTree(&m_tree);
    return p;
}

// ---- creation and layout ----

void CViolationView::onInitialUpdate()
{
    View::onInitialUpdate();
    loadPaper();
    createControls();
}

// ---- the tree and its counts ----

void CViolationView::onUpdate(View*, LPARAM, void*)
{
    CViolationDocument* doc = GetDocument();
    // Before the first check there is no list yet, and the tree and the panes stay as they are.
    if (!doc || !doc->m_pWarnings)
        return;
    // Prunes the document's own list, and has to come before the row count and the pane texts,
    // which are both read from the tree.
    m_tree.Update(doc->m_pWarnings);
    if (m_tab)
        SendMessage(m_tab, TCM_SETCURSEL, 0);
    setRowCount();
    showCounts();
}

void CViolationView::setRowCount()
{
    if (!m_list)
        return;
    SendMessage(m_list, LVM_SETITEMCOUNT, WPARAM(m_tree.VisibleRowCount()));
    // The whole list is redrawn, because rows can stand for other nodes than before even when
    // their number is the same.
    InvalidateRect(m_list, nullptr, TRUE);
}

void CViolationView::showCounts()
{
    // The cast gives null under another kind of frame, and the counts are then not shown.
    auto* f = dynamic_cast<CViolationFrame*>(frame());
    StatusBar* status = f ? f->statusBarControl() : nullptr;
    if (!status)
        return;
    for (int level = 0; level < ViolationTree::kLevels; ++level)
        status->setPaneText(f->levelPane(level), LevelPaneText(m_tree.Shown(level), m_tree.Allowed(level)));
}

// ---- rows and the mouse ----

RECT CViolationView::boxAt(int row, int squares) const
{
    // With the text column's left at 25 and rows 18 high, a set's box starts at 25 and an item's
    // at 25 + 18 = 43.
    return CListTabView::boxAt(row, columnLeft(kTextColumn) + squares * rowHeight());
}

RECT CViolationView::setBox(int row) const
{
    return boxAt(row, 0);
}

RECT CViolationView::itemBox(int row) const
{
    return boxAt(row, 1);
}

void CViolationView::onClick(int row, POINT at)
{
    if (row < 0)
        return;
    const RECT set = setBox(row), item = itemBox(row);
    const int selected = firstSelected();
    ViolationRow located;
    if (!m_tree.Locate(selected, &located))
        return;
    // The box hit and the kind of row have to agree: a click at the place of a set's box does
    // nothing on an item row, and a violation row has no box.
    if ((PtInRect(&set, at) && (located.flags & VRF_SET)) ||
        (PtInRect(&item, at) && (located.flags & VRF_ITEM))) {
        m_tree.Toggle(selected);
        // Opening or closing a node changes the number of visible rows, so the control has to
        // learn the new count.
        setRowCount();
    }
}

void CViolationView::onDoubleClick()
{
    ViolationRow row;
    // Locate refuses the row number when nothing valid is selected. Set and item rows are passed
    // over, as is a violation whose item has no condition item to edit.
    if (!m_tree.Locate(firstSelected(), &row) || !(row.flags & VRF_WARNING) || !row.item)
        return;
    CoConditionItem* item = row.item->GetConditionItem();
    if (!item)
        return;
    // The other windows wait, as for every editor: a ward closed under it would take the item.
    // Changes count from the next check on.
    CMesk5App* app = CMesk5App::instance();
    if (app)
        app->DisableOtherFrames(2);
    item->Edit(hwnd(), FALSE, IsReadOnly());
    // Runs after the editor returns and undoes the disabling above, under the same test for the
    // application.
    if (app)
        app->EnableOtherFrames();
}

// The level column keeps its width; just the text column can be dragged.
bool CViolationView::canResizeColumn(int column) const
{
    return column == kTextColumn;
}

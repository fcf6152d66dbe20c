/*
 * Shows the condition sets of the schedule or of the templates as rows of a list, and handles
 * clicks, the context menu and tab changes on them. The document's mode decides both which
 * collection is read and which of two row models `m_model` points to, so chooseMode has to run
 * before the model is used. A row number goes through the model to a group and item index, and
 * these index the collection, which is fetched anew at each call. Model and collection must
 * therefore stay in step; onUpdate restores this after changes made elsewhere.
 */
#include "app/conditions/ConditionView.h"

#include "app/conditions/ConditionCommands.h"
#include "app/conditions/ConditionDoc.h"
#include "app/roster/Mesk5Doc.h"
#include "app/shell/Mesk5App.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoModuleCollection.h"
#include "platform/controls/Header.h"
#include "platform/controls/ListView.h"
#include "platform/controls/TabControl.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/framework/Frame.h"
#include "platform/framework/MenuTable.h"
#include "platform/graphics/Paint.h"
#include "platform/menus/Menu.h"
#include "platform/system/Clipboard.h"
#include "platform/windows/Input.h"

using namespace plat;

namespace {

constexpr int kViewWishKind = WishDuty;
constexpr UINT kStyleInformation = 64; // OK with the information icon

const char16_t* const kConditionTabs[] = {u" スケジュール条件 ", u" 条件テンプレート "};
constexpr auto kWidths = ConditionRowPainter::kColumnWidths;
const CListTabView::Column kConditionColumns[] = {{kWidths[0], u""},  {kWidths[1], u""},
                                                  {kWidths[2], u""},  {kWidths[3], u""},
                                                  {kWidths[4], u"条件/アイテム"}, {kWidths[5], u"参考"}};
// The header and the painter address columns by the same index, so both tables need the same
// length.
static_assert(std::size(kConditionColumns) == ConditionRowPainter::kColumnCount);
constexpr int kTextColumn = 4;
constexpr int kMemoColumn = 5;

// A null collection ends the loop at once and counts as holding nothing; null sets are passed
// over.
bool otherThanWishesHoldItems(CoConditionSets* sets)
{
    for (int i = 0; sets && i < sets->GetCount(); ++i) {
        auto* set = static_cast<CoCollection*>(sets->GetItem(i));
        if (set && set->GetID() != kViewWishKind && set->GetCount() > 0)
            return true;
    }
    return false;
}

} // namespace

CConditionView::CConditionView()
    : CListTabView({kConditionTabs,
                    kConditionColumns,
                    Placement::Page,
                    1,
                    {CoConditionPaper::kFileKind, CoConditionPaper::kFileName, CoConditionPaper::kRootName},
                    {conditions::ID_COND_PRINT, conditions::ID_COND_PRINT_PREVIEW,
                     conditions::ID_COND_PRINT_SETUP, conditions::ID_COND_PAPER_SETTINGS}})
{
    registerCommands();
}

// The paper's rows are cleared here, while the view's own members still exist.
CConditionView::~CConditionView()
{
    if (CoConditionPaper* p = paper())
        p->SetRows(nullptr);
}

CConditionDocument* CConditionView::GetDocument() const
{
    return static_cast<CConditionDocument*>(document());
}

// Null when there is no service, no open ward or no document, or when the service reports failure;
// callers treat that as an empty list.
CoConditionSets* CConditionView::collection() const
{
    CoScheduleInterface* service = schedule();
    CConditionDocument* doc = GetDocument();
    if (!service || !service->IsWardOpen() || !doc)
        return nullptr;
    CoConditionSets* sets = nullptr;
    const BOOL ok = doc->IsMode(CConditionDocument::ModeSchedule) ? service->GetPeriodConditions(&sets, 1)
                                                                  : service->GetConditions(&sets);
    return ok ? sets : nullptr;
}

HWND CConditionView::owner() const
{
    return hwnd();
}

// The other frames are disabled only for the time the message is up. The service is tested before
// that, so the early return, which answers 0 without showing anything, cannot leave them disabled.
int CConditionView::showMessage(const QString& text, UINT style) const
{
    CMesk5App* app = CMesk5App::instance();
    CoScheduleInterface* service = schedule();
    if (!service)
        return 0;
    if (app)
        app->DisableOtherFrames(1);
    const int answer = service->ShowMessage(owner(), text, style);
    if (app)
        app->EnableOtherFrames();
    return answer;
}

// ---- creation and layout ----

void CConditionView::onInitialUpdate()
{
    loadPaper();
    // The format is registered only while no list exists yet, so a repeated initial update keeps
    // the identifier it has.
    if (!m_list)
        m_cfCondition = RegisterClipboardFormat(u"Vantor Condition Format");
    // The controls come before Rebuild, because chooseMode and setRowCount skip a missing tab or
    // list and would leave new ones without selection or rows.
    createControls();
    Rebuild();
}

// ---- modes and models ----

void CConditionView::chooseMode()
{
    CConditionDocument* doc = GetDocument();
    const bool schedule = doc && doc->IsMode(CConditionDocument::ModeSchedule);
    m_model = schedule ? &m_scheduleModel : &m_templateModel;
    if (m_tab)
        SendMessage(m_tab, TCM_SETCURSEL, schedule ? 0 : 1);
}

// Builds the entries from nothing, so every set ends up expanded and earlier expansion states are
// lost. A null set still gets an entry, of kind 0 with no items, because a group's index must
// equal the set's index in the collection. A null collection leaves the model empty.
void CConditionView::buildModel(CoConditionSets* sets)
{
    m_model->Clear();
    for (int i = 0; sets && i < sets->GetCount(); ++i) {
        auto* set = static_cast<CoCollection*>(sets->GetItem(i));
        m_model->Append(i, set ? set->GetID() : 0, 1, set ? set->GetCount() : 0);
    }
}

void CConditionView::setRowCount()
{
    if (m_list)
        SendMessage(m_list, LVM_SETITEMCOUNT, WPARAM(m_model->RowCount()));
    if (m_list)
        InvalidateRect(m_list, nullptr, TRUE);
}

void CConditionView::Rebuild()
{
    chooseMode();
    buildModel(collection());
    setRowCount();
}

// The tests below depend on their order: the null check guards the count comparison, and
// followItemCounts, which changes the model as it goes, runs last, when the group counts are known
// to match. The row count is set in either case, which also repaints the list.
void CConditionView::onUpdate(View*, LPARAM, void*)
{
    chooseMode();
    CoConditionSets* sets = collection();
    // A model keeps its expansion states; one without entries (or out of step with a
    // collection another window changed) is built again.
    if (m_model->GroupCount() == 0 || !sets || m_model->GroupCount() != sets->GetCount() ||
        !followItemCounts(sets))
        buildModel(sets);
    setRowCount();
}

// Another window (the roster's wish command) adds and removes items at a set's end; the rows
// follow one by one, so the list's selection and expansion states stay where they were.
bool CConditionView::followItemCounts(CoConditionSets* sets)
{
    // All kinds are compared before anything is changed, so a mismatch returns with the model
    // untouched and the caller can rebuild it. This pass also rules out null sets for the next
    // one.
    for (int group = 0; group < sets->GetCount(); ++group) {
        auto* set = static_cast<CoCollection*>(sets->GetItem(group));
        if (!set || set->GetID() != m_model->KindOf(group))
            return false;
    }
    for (int group = 0; group < sets->GetCount(); ++group) {
        const int count = static_cast<CoCollection*>(sets->GetItem(group))->GetCount();
        // Items of a collapsed set have no rows, so only its count changes.
        const bool shown = m_list && m_model->IsExpanded(group);
        while (m_model->ItemCountOf(group) < count) {
            // The model grows first, so that the new last item has a row to ask for: a set at row
            // 4 going from 2 items to 3 gets its new row at 4 + 2 + 1 = 7.
            m_model->AddItem(group);
            if (shown)
                insertRow(m_model->RowOf(CRF_ITEM, group, m_model->ItemCountOf(group) - 1));
        }
        while (m_model->ItemCountOf(group) > count) {
            // The row is looked up and deleted before the count drops, since the count still has
            // to include the item for its index to be count - 1.
            if (shown)
                deleteRow(m_model->RowOf(CRF_ITEM, group, m_model->ItemCountOf(group) - 1));
            m_model->RemoveItem(group);
        }
    }
    return true;
}

// The message appears only when there are templates to copy and the period holds no items other
// than wishes. Otherwise the document switches to the schedule. Both pointers start as null, and a
// null period counts as one without items, a null template collection as nothing to copy.
void CConditionView::CheckTemplateCopied()
{
    CoScheduleInterface* service = schedule();
    CConditionDocument* doc = GetDocument();
    if (!service || !doc)
        return;
    CoConditionSets* templates = nullptr;
    CoConditionSets* period = nullptr;
    service->GetConditions(&templates);
    service->GetPeriodConditions(&period, 1);
    if (otherThanWishesHoldItems(period) || !templates || templates->GetCount() == 0) {
        doc->SetMode(CConditionDocument::ModeSchedule);
        return;
    }
    showMessage(QStringLiteral("この勤務表を作成する条件が\nテンプレートからコピーされていません。\n"
                               "内容を確認してコピーしてください"),
                kStyleInformation);
}

// ---- rows and selection ----

std::vector<int> CConditionView::selectedRows() const
{
    std::vector<int> rows;
    if (!m_list)
        return rows;
    int row = -1;
    // The search begins after the given row, so -1 starts at the top and each hit continues from
    // the last; the rows come out in ascending order.
    while ((row = int(SendMessage(m_list, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) >= 0)
        rows.push_back(row);
    return rows;
}

// For an item row this is the set that contains it. The group index is used directly on the
// collection, which holds only while the model is in step with it.
CoConditionSet* CConditionView::setOfRow(int row) const
{
    ConditionRowModel::Place place;
    CoConditionSets* sets = collection();
    if (!sets || !m_model->Locate(row, &place))
        return nullptr;
    return static_cast<CoConditionSet*>(sets->GetItem(place.group));
}

CoConditionItem* CConditionView::itemOfRow(int row) const
{
    ConditionRowModel::Place place;
    if (!m_model->Locate(row, &place) || !(place.flags & CRF_ITEM))
        return nullptr;
    CoConditionSet* set = setOfRow(row);
    return set ? static_cast<CoConditionItem*>(set->GetItem(place.item)) : nullptr;
}

void CConditionView::deselectAll()
{
    LVITEM state;
    state.stateMask = LVIS_SELECTED;
    state.state = 0;
    // Row -1 addresses all rows. Only the selected bit is in the mask, so the focus stays where it
    // is.
    SendMessage(m_list, LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&state));
}

// Adds the row to the selection without clearing the others; call deselectAll first to have it
// selected alone.
void CConditionView::selectRow(int row, bool focus)
{
    LVITEM state;
    state.stateMask = LVIS_SELECTED | (focus ? LVIS_FOCUSED : 0);
    state.state = state.stateMask;
    SendMessage(m_list, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&state));
}

// Changes the list control only, as deleteRow does; the caller makes the matching change in the
// model.
void CConditionView::insertRow(int row)
{
    LVITEM item;
    item.iItem = row;
    SendMessage(m_list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
}

void CConditionView::deleteRow(int row)
{
    SendMessage(m_list, LVM_DELETEITEM, WPARAM(row));
}

void CConditionView::redrawRow(int row)
{
    RECT r{};
    // The message reads the wanted part of the row from `left` and then overwrites the rectangle
    // with the result.
    r.left = LVIR_BOUNDS;
    if (SendMessage(m_list, LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&r)))
        InvalidateRect(m_list, &r, TRUE);
}

void CConditionView::ensureVisible(int row)
{
    SendMessage(m_list, LVM_ENSUREVISIBLE, WPARAM(row), FALSE);
}

void CConditionView::selectAll()
{
    LVITEM state;
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = state.stateMask;
    SendMessage(m_list, LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&state));
}

// Acts on a set row only. A set already in the wanted state returns early, without a repaint.
void CConditionView::expandSelected(bool expand)
{
    ConditionRowModel::Place place;
    const int row = firstSelected();
    if (!m_model->Locate(row, &place) || !(place.flags & CRF_SET))
        return;
    if (expand && (place.flags & CRF_COLLAPSED))
        m_model->Expand(place.group);
    else if (!expand && (place.flags & CRF_EXPANDED))
        m_model->Collapse(place.group);
    else
        return;
    setRowCount();
}

// Sets only the document's mode; the tab control follows it in chooseMode.
void CConditionView::nextTab()
{
    CConditionDocument* doc = GetDocument();
    if (!doc || !m_tab)
        return;
    const int tab = int(SendMessage(m_tab, TCM_GETCURSEL));
    doc->SetMode(tab == 0 ? CConditionDocument::ModeTemplate : CConditionDocument::ModeSchedule);
}

bool CConditionView::anyItemSelected() const
{
    for (int row : selectedRows()) {
        ConditionRowModel::Place place;
        if (m_model->Locate(row, &place) && (place.flags & CRF_ITEM))
            return true;
    }
    return false;
}

// An item moves only within its own set: with 3 items, item 2 cannot go down because 2 < 2 fails,
// and item 0 cannot go up. Set rows are bounded by the group count in the same way.
bool CConditionView::canMove(bool down) const
{
    ConditionRowModel::Place place;
    if (IsReadOnly() || !m_model->Locate(firstSelected(), &place))
        return false;
    if (place.flags & CRF_SET)
        return down ? place.group < m_model->GroupCount() - 1 : place.group > 0;
    return down ? place.item < m_model->ItemCountOf(place.group) - 1 : place.item > 0;
}

// ---- messages ----

ConditionRowPainter::Columns CConditionView::columns() const
{
    ConditionRowPainter::Columns edges;
    int left = 0;
    for (int c = 0; c < ConditionRowPainter::kColumnCount; ++c) {
        const int width = columnWidth(c);
        edges[std::size_t(c)] = {left, left + width};
        left += width;
    }
    return edges;
}

RECT CConditionView::expandBox(int row) const
{
    return boxAt(row, columnLeft(kTextColumn));
}

void CConditionView::onClick(int row, POINT at)
{
    if (row < 0)
        return;
    const RECT box = expandBox(row);
    ConditionRowModel::Place place;
    if (!PtInRect(&box, at) || !m_model->Locate(firstSelected(), &place) || !(place.flags & CRF_SET))
        return;
    if (place.flags & CRF_EXPANDED)
        m_model->Collapse(place.group);
    else
        m_model->Expand(place.group);
    setRowCount();
}

// A single selected set row means adding an item to it, which read-only mode prevents. An item row
// or a selection of several rows goes to ModifyItems instead.
void CConditionView::onDoubleClick()
{
    const std::vector<int> rows = selectedRows();
    if (rows.empty())
        return;
    ConditionRowModel::Place place;
    if (rows.size() == 1 && m_model->Locate(rows.front(), &place) && (place.flags & CRF_SET)) {
        if (!IsReadOnly()) {
            AddItem();
            tellRoster();
        }
        return;
    }
    ModifyItems();
    tellRoster();
}

void CConditionView::onRightClick()
{
    if (firstSelected() < 0)
        return;
    Frame* f = frame();
    HMENU bar = buildMenu(conditions::conditionMenu());
    if (!bar)
        return;
    // The popup belongs to the bar, so destroying the bar at the end frees both. Its entries are
    // updated before it is shown, and its commands go to the frame, or to this window when there
    // is none.
    HMENU popup = GetSubMenu(bar, 1);
    if (f)
        f->updateMenu(popup);
    POINT at{};
    GetCursorPos(&at);
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, f ? f->hwnd() : hwnd(), nullptr);
    DestroyMenu(bar);
}

// Only the text and memo columns can be resized.
bool CConditionView::canResizeColumn(int column) const
{
    return column == kTextColumn || column == kMemoColumn;
}

void CConditionView::onTabChange()
{
    if (CConditionDocument* doc = GetDocument())
        doc->SetMode(SendMessage(m_tab, TCM_GETCURSEL) == 0 ? CConditionDocument::ModeSchedule
                                                            : CConditionDocument::ModeTemplate);
}

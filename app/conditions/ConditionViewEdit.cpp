// The condition view's command table and its editing commands on sets and items.
#include "app/autoschedule/CoCalcDlg.h"
#include "app/conditions/ConditionCommands.h"
#include "app/conditions/ConditionDoc.h"
#include "app/conditions/ConditionView.h"
#include "app/roster/Mesk5Doc.h"
#include "app/shell/Commands.h"
#include "app/shell/MainFrame.h"
#include "app/shell/Mesk5App.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoModuleCollection.h"
#include "platform/controls/ListView.h"
#include "platform/framework/Frame.h"
#include "platform/graphics/Paint.h"
#include "platform/system/Clipboard.h"
#include "platform/windows/Input.h"

using namespace plat;
using namespace conditions;

// Ties each command id to what it runs and to the rule that enables or names its menu entry, so
// that menus and keys share one table. Commands that change conditions are registered through a
// wrapper that tells the roster afterwards. The commands start from the list's selection, turn
// rows into sets and items through the row model, and change collection, model and list together.
// These three must agree after every command, since a row number means something only through the
// model.
void CConditionView::registerCommands()
{
    // The rule is asked anew at each update of the entry, so it must read the current selection
    // and state, not values captured at registration.
    const auto state = [this](UINT id, std::function<bool()> rule) {
        CmdTarget::onUpdate(id, [rule = std::move(rule)](CmdUI& ui) { ui.enable(rule()); });
    };
    const auto writable = [this] { return !IsReadOnly(); };
    // A command that may change the shown conditions; the roster then shows them anew.
    const auto editing = [this](UINT id, std::function<void()> run) {
        // The roster is told after the command has run, even when the command returned early
        // without changing a thing.
        onCommand(id, [this, run = std::move(run)] {
            run();
            tellRoster();
        });
    };

    editing(ID_COND_ADD, [this] { AddItem(); });
    // A set row or an item row will do, because AddItem takes only the group from the selected
    // row.
    state(ID_COND_ADD, [this, writable] { return writable() && firstSelected() >= 0; });
    editing(ID_COND_MODIFY, [this] { ModifyItems(); });
    // Read-only does not switch this off: ModifyItems passes the read-only state on to the dialog,
    // so the values can still be looked at.
    state(ID_COND_MODIFY, [this] { return anyItemSelected(); });
    editing(ID_COND_DELETE, [this] { DeleteSelection(); });
    CmdTarget::onUpdate(ID_COND_DELETE, [this](CmdUI& ui) {
        // The read-only case leaves before a text is set, so the entry keeps the name it had.
        if (IsReadOnly())
            return ui.enable(false);
        // One selected item is enough for the item wording, even with set rows selected beside it,
        // since DeleteSelection then removes items and keeps the sets.
        if (anyItemSelected()) {
            ui.enable();
            ui.setText(QStringLiteral("条件アイテムの削除\tDelete"));
            return;
        }
        // Only a set whose module is missing (not in use) can go whole.
        CoConditionSet* set = setOfRow(firstSelected());
        ui.enable(set && !set->GetIsUse());
        if (set && !set->GetIsUse())
            ui.setText(QStringLiteral("条件セットの削除\tDelete"));
    });
    editing(ID_COND_CUT, [this] {
        // The items go only when the copy reports 1, so a clipboard that could not be opened or
        // filled loses nothing. As an item is selected, DeleteSelection cannot reach its branch
        // that removes a whole set.
        if (!IsReadOnly() && anyItemSelected() && CopyToClipboard() == 1)
            DeleteSelection();
    });
    state(ID_COND_CUT, [this, writable] { return writable() && anyItemSelected(); });
    // Registered without the roster notice, since copying changes no condition.
    onCommand(ID_COND_COPY, [this] { CopyToClipboard(); });
    state(ID_COND_COPY, [this] { return anyItemSelected(); });
    editing(ID_COND_PASTE, [this] { PasteFromClipboard(); });
    state(ID_COND_PASTE,
          [this, writable] { return writable() && IsClipboardFormatAvailable(clipboardFormat()); });
    editing(ID_COND_UP, [this] { MoveSelection(false); });
    state(ID_COND_UP, [this] { return canMove(false); });
    editing(ID_COND_DOWN, [this] { MoveSelection(true); });
    state(ID_COND_DOWN, [this] { return canMove(true); });

    // The level is the index in this table, so the order of the ids here decides which level each
    // command sets: 0, 1 or 2.
    const UINT levels[] = {ID_COND_LEVEL0, ID_COND_LEVEL1, ID_COND_LEVEL2};
    for (int level = 0; level < 3; ++level) {
        // The level is captured by value; a reference to the loop variable would dangle once
        // registration is over.
        editing(levels[level], [this, level] { SetLevelOfSelection(level); });
        CmdTarget::onUpdate(levels[level], [this, level](CmdUI& ui) {
            ui.enable(!IsReadOnly() && anyItemSelected());
            const std::vector<int> rows = selectedRows();
            // The mark needs exactly one selected row. An item selected together with its set row
            // makes two rows and shows no mark, unlike the use entry below, which counts items
            // only.
            CoConditionItem* item = rows.size() == 1 ? itemOfRow(rows.front()) : nullptr;
            ui.setCheck(item && item->GetLevel() == level);
        });
    }
    editing(ID_COND_USE, [this] { ToggleUseOfSelection(); });
    CmdTarget::onUpdate(ID_COND_USE, [this](CmdUI& ui) {
        if (IsReadOnly() || !anyItemSelected())
            return ui.enable(false);
        ui.enable();
        int inUse = 0;
        int items = 0;
        // Set rows yield no item and are not counted, so a set row plus one item in use still
        // gives items 1 and inUse 1: the entry offers to switch the item off and carries the check
        // mark.
        for (int row : selectedRows())
            if (CoConditionItem* item = itemOfRow(row)) {
                ++items;
                inUse += item->GetIsUse() ? 1 : 0;
            }
        // With two or more items the command flips each by itself, so the text speaks of inverting
        // and must be chosen before inUse is looked at.
        if (items >= 2)
            ui.setText(QStringLiteral("使用有無の反転"));
        else if (inUse == 1)
            ui.setText(QStringLiteral("使用しない(&U)"));
        else
            ui.setText(QStringLiteral("使用する(&U)"));
        ui.setCheck(items == 1 && inUse == 1);
    });
    editing(ID_COND_APPLY_TEMPLATE, [this] { ApplyTemplate(); });
    state(ID_COND_APPLY_TEMPLATE, writable);
    onCommand(ID_COND_EXTRACT, [this] { RunExtraction(); });
    state(ID_COND_EXTRACT, [this, writable] {
        CConditionDocument* doc = GetDocument();
        CoConditionSets* sets = collection();
        // Extraction fills the template, so the entry is off in the schedule mode even where a
        // plug-in could extract.
        if (!writable() || !doc || !doc->IsMode(CConditionDocument::ModeTemplate) || !sets)
            return false;
        // One set whose module supports extraction is enough; RunExtraction gathers the same sets
        // as its pages.
        for (int i = 0; i < sets->GetCount(); ++i)
            if (static_cast<CoConditionSet*>(sets->GetItem(i))->IsSupported(CoConditionSet::FeatureExtract))
                return true;
        return false;
    });
    onCommand(ID_COND_EXPAND, [this] { expandSelected(true); });
    onCommand(ID_COND_COLLAPSE, [this] { expandSelected(false); });
    onCommand(ID_COND_SELECT_ALL, [this] { selectAll(); });
    onCommand(ID_COND_NEXT_TAB, [this] { nextTab(); });
    onCommand(ID_COND_NOTHING, [] {});

    // The roster window's automatic scheduling and check, asked from here.
    onCommand(ID_COND_AUTO_SCHEDULE, [this] {
        CMesk5App* app = CMesk5App::instance();
        CoScheduleInterface* service = app ? app->m_pSchedule : nullptr;
        // Read before the command is sent, because the same command is the stop entry while a
        // calculation runs. Only a change from idle to calculating counts as a run started here.
        const bool wasRunning = service && service->IsCalculating();
        if (CMainFrame* main = app ? app->mainFrame() : nullptr)
            main->runCommand(mesk5::ID_AUTO_SCHEDULE);
        // A run started from here shows in front of this window, which it does not belong to.
        CoCalcDlg* calc = app ? app->m_pCalcDlg.get() : nullptr;
        // In the other cases, such as a stopped run or one that did not start, this window's own
        // frame becomes active again after the main frame handled the command.
        if (!wasRunning && service && service->IsCalculating() && calc && IsWindowVisible(calc->hwnd()))
            SetActiveWindow(calc->hwnd());
        else if (Frame* f = frame())
            SetActiveWindow(f->hwnd());
    });
    // Its state and text are the roster window's (停止 while a calculation runs).
    CmdTarget::onUpdate(ID_COND_AUTO_SCHEDULE, [](CmdUI& ui) {
        CMesk5App* app = CMesk5App::instance();
        CMainFrame* main = app ? app->mainFrame() : nullptr;
        // The roster's answer is asked for at each update, so text and enabling cannot drift apart
        // between the two windows.
        const CmdUI roster = main ? main->commandState(mesk5::ID_AUTO_SCHEDULE) : CmdUI(0);
        ui.enable(roster.enabled());
        if (roster.text())
            ui.setText(*roster.text());
    });
    onCommand(ID_COND_CHECK, [] {
        if (CMesk5App* app = CMesk5App::instance())
            app->CheckRosterAndShow(1);
    });
    // Enabled without conditions, on a read-only ward too.
    CmdTarget::onUpdate(ID_COND_CHECK, [](CmdUI& ui) { ui.enable(); });
    onCommand(ID_COND_MAIN_WINDOW, [] {
        CMesk5App* app = CMesk5App::instance();
        if (HWND main = app ? app->mainFrameWindow() : nullptr)
            SetActiveWindow(main);
    });
}

// The roster draws the period's wishes from these conditions and is told of every change here,
// so that its marks never wait for some other repaint.
void CConditionView::tellRoster() const
{
    // Does nothing while there is no application object or no roster document, so the editing
    // commands need not check for either.
    CMesk5App* app = CMesk5App::instance();
    if (app && app->m_pRosterDoc)
        app->m_pRosterDoc->updateAllViews(nullptr, HINT_CONDITIONS);
}

// Makes the item first and edits it afterwards: the new row already stands selected in the list
// while the dialog is open. A cancel takes item, model entry and row out again, so each step
// before the dialog has its counterpart after it.
void CConditionView::AddItem()
{
    ConditionRowModel::Place place;
    CoConditionSets* sets = collection();
    // Locate also refuses when nothing is selected, so place is valid from here on.
    if (IsReadOnly() || !sets || !m_model->Locate(firstSelected(), &place))
        return;
    auto* set = static_cast<CoConditionSet*>(sets->GetItem(place.group));
    // An add that is cancelled leaves the set as unchanged as it found it.
    const bool wasModified = set && set->IsModified();
    CoItem* made = nullptr;
    if (!set || !set->AddNew(&made) || !made)
        return;
    auto* item = static_cast<CoConditionItem*>(made);
    // The index is asked of the set instead of assuming the end, and it decides the row the item
    // gets.
    const int index = set->IndexOf(item);
    // A folded set is opened before the model counts the new item. The list thus first gains the
    // rows of the old items, and insertRow then adds exactly one for the new item; counting it
    // earlier would give it a row twice.
    if ((place.flags & CRF_SET) && (place.flags & CRF_COLLAPSED)) {
        m_model->Expand(place.group);
        setRowCount();
    }
    m_model->AddItem(place.group);
    deselectAll();
    const int row = m_model->RowOf(CRF_ITEM, place.group, index);
    insertRow(row);
    selectRow(row);
    ensureVisible(row);
    CConditionDocument* doc = GetDocument();
    const BOOL isTemplate = doc && doc->IsMode(CConditionDocument::ModeTemplate) ? TRUE : FALSE;
    // The other windows wait, as for every editor: a ward closed under it would take the set the
    // new item is added to. A dialog that is not there answers 0, as a cancel does.
    CMesk5App* app = CMesk5App::instance();
    // Paired with EnableOtherFrames directly after the dialog; a return between the two would
    // leave the other windows disabled.
    if (app)
        app->DisableOtherFrames(1);
    const BOOL added = item->Edit(owner(), isTemplate, IsReadOnly());
    if (app)
        app->EnableOtherFrames();
    if (!added) {
        // The index is looked up again rather than reused from before the dialog.
        set->Remove(set->IndexOf(item));
        // Adding and removing must not leave a mark when the set had none, or the window would ask
        // to save after a cancelled dialog. A set that was already modified keeps its mark.
        if (!wasModified)
            set->SetModified(0);
        m_model->RemoveItem(place.group);
        deleteRow(row);
        // The selection goes to the row above: the set's previous item, or the set row itself when
        // the set was empty.
        if (row > 0)
            selectRow(row - 1);
    }
    InvalidateRect(m_list, nullptr, TRUE);
}

// Opens the dialogs of the selected items one after the other, in row order. Set rows are passed
// over, and a cancel in one dialog does not stop the next, as the answer of Edit is not looked at.
void CConditionView::ModifyItems()
{
    CMesk5App* app = CMesk5App::instance();
    CConditionDocument* doc = GetDocument();
    const BOOL isTemplate = doc && doc->IsMode(CConditionDocument::ModeTemplate) ? TRUE : FALSE;
    for (int row : selectedRows()) {
        CoConditionItem* item = itemOfRow(row);
        if (!item)
            continue;
        if (app)
            app->DisableOtherFrames(1);
        item->Edit(owner(), isTemplate, IsReadOnly());
        if (app)
            app->EnableOtherFrames();
        // Redrawn whatever the dialog answered, so an accepted change shows before the next dialog
        // opens.
        redrawRow(row);
    }
}

// Has two ways: a single selected set row removes the whole set, anything else removes the
// selected items and leaves the sets. Collection, model and list are changed in step for each
// removal.
void CConditionView::DeleteSelection()
{
    CoConditionSets* sets = collection();
    std::vector<int> rows = selectedRows();
    if (IsReadOnly() || !sets || rows.empty())
        return;
    ConditionRowModel::Place place;
    // Exactly one row must be selected here. Two selected set rows fall through to the loop below,
    // which deselects them and deletes nothing.
    if (rows.size() == 1 && m_model->Locate(rows.front(), &place) && (place.flags & CRF_SET)) {
        // A set whose module is in use stays: only its items can go.
        if (sets->GetIsUseAt(place.group))
            return;
        sets->Remove(place.group);
        m_model->RemoveGroup(place.group);
        // A set takes its item rows with it, so the list's length is set anew from the model
        // instead of deleting one row.
        setRowCount();
        return;
    }
    int last = rows.front();
    // The first selected row is asked for again after each pass, since a deletion moves the later
    // rows up by one. With rows 5 and 6 selected, row 5 is deleted and the old row 6 is then found
    // at 5.
    for (int row = firstSelected(); row >= 0; row = firstSelected()) {
        last = row;
        CoConditionSet* set = setOfRow(row);
        // A set row in a mixed selection is kept and only loses its selection. Without that the
        // loop would find the same row for ever.
        if (!m_model->Locate(row, &place) || (place.flags & CRF_SET) || !set) {
            LVITEM off;
            off.stateMask = LVIS_SELECTED;
            SendMessage(m_list, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&off));
            continue;
        }
        set->Remove(place.item);
        m_model->RemoveItem(place.group);
        deleteRow(row);
        if (row > 0)
            redrawRow(row - 1);
    }
    const int count = m_model->RowCount();
    if (count == 0)
        return;
    // The row that moved into the place of the last one handled is selected, or the new last row
    // when the deletion reached the end: with 10 rows, deleting row 9 leaves 9 rows and selects
    // row 8.
    const int target = last < count ? last : count - 1;
    selectRow(target);
    ensureVisible(target);
}

// Moves the first selected row one place by exchanging order numbers with its neighbour and
// sorting again; other selected rows stay and lose their selection. Sets move among sets and items
// within their own set.
void CConditionView::MoveSelection(bool down)
{
    CoConditionSets* sets = collection();
    const int row = firstSelected();
    ConditionRowModel::Place place;
    if (IsReadOnly() || !sets || !m_model->Locate(row, &place))
        return;
    const int d = down ? 1 : -1;
    if (place.flags & CRF_SET) {
        const int count = sets->GetCount();
        CoItem* set = sets->GetItem(place.group);
        if (count <= 1 || !set)
            return;
        const int order = set->GetOrder();
        // Orders run from 1 to the count. With 3 sets, the last one moved down gives 3 + 1 = 4 and
        // stays where it is; the first one moved up gives 0.
        if (order + d < 1 || order + d > count)
            return;
        CoItem* neighbour = sets->GetItem(place.group + d);
        if (!neighbour)
            return;
        set->SetOrder(neighbour->GetOrder());
        neighbour->SetOrder(order);
        sets->SortByOrder();
        // The model keeps fold state and item count per group, so they must change places with the
        // sets, or the moved set would show its neighbour's.
        m_model->SwapGroups(place.group, place.group + d);
        InvalidateRect(m_list, nullptr, TRUE);
        deselectAll();
        // Asked of the swapped model, since the set has jumped over all visible rows of its
        // neighbour, not over one row.
        const int target = m_model->RowOf(CRF_SET, place.group + d, 0);
        selectRow(target);
        ensureVisible(target);
        return;
    }
    CoConditionSet* set = setOfRow(row);
    if (!set || set->GetCount() <= 1)
        return;
    CoItem* item = set->GetItem(place.item);
    const int order = item ? item->GetOrder() : 0;
    if (!item || order + d < 1 || order + d > set->GetCount())
        return;
    CoItem* neighbour = set->GetItem(place.item + d);
    if (!neighbour)
        return;
    // The neighbour's order goes to the item first and the saved order to the neighbour. Items 1,
    // 2, 3 with the first moved down become 2, 1, 3.
    item->SetOrder(neighbour->GetOrder());
    neighbour->SetOrder(order);
    set->SortByOrder();
    InvalidateRect(m_list, nullptr, TRUE);
    deselectAll();
    // An item fills one row, so its new row is simply the next or the previous one. The model
    // needs no change, as the set's item count is the same.
    selectRow(row + d);
    ensureVisible(row + d);
}

// Gives the same level to all selected items and passes over set rows. The commands hand in 0, 1
// or 2; the value is not checked here.
void CConditionView::SetLevelOfSelection(int level)
{
    if (IsReadOnly())
        return;
    for (int row : selectedRows())
        if (CoConditionItem* item = itemOfRow(row)) {
            item->SetLevel(level);
            // Without this the row would keep its old level picture until something else repainted
            // it.
            redrawRow(row);
        }
}

// Flips each selected item by its own state, so a mixed selection stays mixed: one in use and one
// not in use change places.
void CConditionView::ToggleUseOfSelection()
{
    if (IsReadOnly())
        return;
    for (int row : selectedRows())
        if (CoConditionItem* item = itemOfRow(row)) {
            item->SetIsUse(item->GetIsUse() ? FALSE : TRUE);
            redrawRow(row);
        }
}

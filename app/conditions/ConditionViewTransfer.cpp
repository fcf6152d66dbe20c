// The condition view's commands that carry items between collections: the clipboard, the
// template copied into the schedule conditions, and the plug-ins' extraction wizards.
#include "app/conditions/ConditionDoc.h"
#include "app/conditions/ConditionView.h"
#include "app/shell/Mesk5App.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoModuleCollection.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/graphics/Paint.h"
#include "platform/system/Beep.h"
#include "platform/system/Clipboard.h"
#include "platform/system/MemoryBlock.h"

using namespace plat;

namespace {

// Sets of this kind are passed over by a paste, and neither counted nor emptied when the template
// is copied over the period.
constexpr int kTransferWishKind = WishDuty;
constexpr UINT kTransferQuestionStyle = 0x44; // Yes and No with the information icon
constexpr UINT kStyleExclamation = 0x30; // OK with the exclamation icon
// Copying and pasting both hand this name to the service, so the two must go on using the same
// one.
const QString kElement = QStringLiteral("条件");

// An empty collection of the same class as `sets`; null when it cannot be made.
CoConditionSets* emptyCopy(CoConditionSets* sets)
{
    // The clone gives the right class without naming it here. The caller owns the result and must
    // call Delete on it.
    CoItem* made = nullptr;
    if (!sets || !sets->Clone(&made) || !made)
        return nullptr;
    auto* copy = static_cast<CoConditionSets*>(made);
    copy->RemoveAll();
    return copy;
}

// The set of that kind, made at the end when the collection lacks it.
CoConditionSet* setOfKind(CoConditionSets* sets, int kind, bool* made = nullptr)
{
    // Reset first, so the caller reads false both for a set that was found and for one that could
    // not be made.
    if (made)
        *made = false;
    if (CoItem* found = sets->GetByID(kind))
        return static_cast<CoConditionSet*>(found);
    CoItem* added = nullptr;
    if (!sets->AddKind(kind, &added) || !added)
        return nullptr;
    if (made)
        *made = true;
    return static_cast<CoConditionSet*>(added);
}

// A new item of `set` holding `source`'s values under its own ID and order.
CoConditionItem* addCopy(CoConditionSet* set, const CoItem* source)
{
    CoItem* made = nullptr;
    if (!set->AddNew(&made) || !made)
        return nullptr;
    // CopyFrom may bring the source's ID and order along, so the values AddNew gave are saved
    // before it and put back after it. Otherwise two items of a set could share them.
    const int id = made->GetID();
    const int order = made->GetOrder();
    made->CopyFrom(source);
    made->SetID(id);
    made->SetOrder(order);
    made->SetModified(TRUE);
    return static_cast<CoConditionItem*>(made);
}

} // namespace

// Builds a temporary collection of the window's class holding copies of the selected items under
// sets of their kinds, and saves it into a memory block for the clipboard. The answer is 1 only
// when the save succeeded, which the cut command relies on before it deletes.
BOOL CConditionView::CopyToClipboard()
{
    CoScheduleInterface* service = schedule();
    CoConditionSets* sets = collection();
    // Opening comes last in the test, so the early return has no open clipboard to close. Every
    // return further down has to close it.
    if (!service || !sets || !OpenClipboard(hwnd())) {
        MessageBeep(0);
        return 0;
    }
    // Emptying makes this window the clipboard's owner, which it must be before it can place data
    // there.
    EmptyClipboard();
    CoConditionSets* payload = emptyCopy(sets);
    if (!payload) {
        CloseClipboard();
        MessageBeep(0);
        return 0;
    }
    for (int row : selectedRows()) {
        CoConditionItem* item = itemOfRow(row);
        CoConditionSet* set = setOfRow(row);
        // Set rows have no item and are passed over, so a selected set row does not bring its
        // items along.
        if (!item || !set)
            continue;
        // Items of the same kind share one set in the payload: it is made for the first and found
        // for the later ones.
        if (CoConditionSet* target = setOfKind(payload, set->GetID())) {
            CoItem* made = nullptr;
            if (target->AddNew(&made) && made) {
                const int id = made->GetID();
                made->CopyFrom(item);
                made->SetID(id);
            }
        }
    }
    payload->MarkModified();
    // The clipboard takes only movable global memory, hence the flag.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, 10);
    const BOOL saved = block && service->SaveObjectToMemory(block, payload, kElement);
    // Once placed, the block belongs to the system and must not be freed here; only a block whose
    // save failed is still ours.
    if (saved)
        SetClipboardData(m_cfCondition, block);
    else if (block)
        GlobalFree(block);
    CloseClipboard();
    payload->Delete();
    return saved ? 1 : 0;
}

// Loads the clipboard into a temporary collection and adds copies of its items to the sets of the
// same kinds, making a set where one is missing. Model and list grow item by item, and the pasted
// rows end up as the selection.
void CConditionView::PasteFromClipboard()
{
    CoScheduleInterface* service = schedule();
    CoConditionSets* sets = collection();
    // The clipboard is opened as the last condition, so a refused paste never leaves it open.
    if (IsReadOnly() || !service || !sets || !IsClipboardFormatAvailable(m_cfCondition) ||
        !OpenClipboard(hwnd())) {
        MessageBeep(0);
        return;
    }
    CoConditionSets* incoming = emptyCopy(sets);
    auto* block = static_cast<HGLOBAL>(GetClipboardData(m_cfCondition));
    const bool ok = incoming && block && service->LoadObjectFromMemory(block, incoming, kElement);
    // Closed as soon as the block has been read; from here on the work needs only the loaded copy.
    CloseClipboard();
    // Clears the old selection so that the rows selected in the loop are the pasted ones alone.
    deselectAll();
    const PackedDate firstDay = PackedDate(service->GetPeriodInfo(SPQ_BEGIN));
    for (int i = 0; ok && i < incoming->GetCount(); ++i) {
        auto* source = static_cast<CoConditionSet*>(incoming->GetItem(i));
        const int kind = source ? source->GetID() : 0;
        if (!source || kind == kTransferWishKind)
            continue;
        bool made = false;
        CoConditionSet* target = setOfKind(sets, kind, &made);
        if (!target)
            continue;
        int group = sets->IndexOf(target);
        if (made) {
            // A set that was just made enters the model with 0 items, because the loop below
            // counts each pasted item as it adds it. Starting with the source's count would count
            // them twice.
            m_model->Append(group, kind, 1, 0);
            insertRow(m_model->RowOf(CRF_SET, group, 0));
        } else if (!m_model->IsExpanded(group)) {
            // A folded set is opened first, as the item rows inserted below need their neighbours
            // to be in the list.
            m_model->Expand(group);
            setRowCount();
        }
        for (int k = 0; k < source->GetCount(); ++k) {
            CoConditionItem* item = addCopy(target, source->GetItem(k));
            if (!item)
                continue;
            item->ApplyTemplate(firstDay);
            m_model->AddItemOfKind(kind);
            // AddNew put the item at the set's end, so its index is the count less one; the model
            // must already have counted it for the row to exist.
            const int row = m_model->RowOf(CRF_ITEM, group, target->GetCount() - 1);
            insertRow(row);
            selectRow(row);
            ensureVisible(row);
        }
        InvalidateRect(m_list, nullptr, TRUE);
    }
    // Released on failure too; when the load failed the loop above did not run and the conditions
    // are unchanged.
    if (incoming)
        incoming->Delete();
}

// Replaces the period's conditions with copies of the template's after a question. The order
// matters: the period's sets are emptied first, then filled, and the schedule model is built last
// from the finished collection.
void CConditionView::ApplyTemplate()
{
    CoScheduleInterface* service = schedule();
    CoConditionSets* templates = nullptr;
    CoConditionSets* period = nullptr;
    // A template without any set ends the command here, so it cannot empty the period.
    if (IsReadOnly() || !service || !service->GetConditions(&templates) ||
        !service->GetPeriodConditions(&period, 1) || !templates || !period || templates->GetCount() == 0)
        return;
    bool periodHolds = false;
    for (int i = 0; i < period->GetCount(); ++i) {
        auto* set = static_cast<CoCollection*>(period->GetItem(i));
        // Wishes do not count, since copying leaves them in place; they alone bring the milder
        // question.
        periodHolds = periodHolds || (set->GetID() != kTransferWishKind && set->GetCount() > 0);
    }
    const QString question =
        periodHolds
            ? QStringLiteral(
                  "スケジュール条件にはいくつかの設定があります。\n\n条件テンプレートの内容をコピーすると\n"
                  "現在の設定はなくなります。\n\nコピーしてもよろしいですか")
            : QStringLiteral("条件テンプレートの内容をスケジュール条件へコピーします。\n\nよろしいですか？");
    if (showMessage(question, kTransferQuestionStyle) != IDYES)
        return;
    m_scheduleModel.Clear();
    for (int i = 0; i < period->GetCount(); ++i) {
        auto* set = static_cast<CoCollection*>(period->GetItem(i));
        if (set->GetID() == kTransferWishKind)
            continue;
        // Removes from the front until nothing is left. The emptied sets stay in the collection
        // and are found again when the items are copied.
        while (set->GetCount() > 0)
            set->Remove(0);
    }
    for (int i = 0; i < templates->GetCount(); ++i) {
        auto* source = static_cast<CoConditionSet*>(templates->GetItem(i));
        // A kind the period lacks gets a new set at the end, which is why the loop below asks for
        // the count again.
        CoConditionSet* target = setOfKind(period, source->GetID());
        for (int k = 0; target && k < source->GetCount(); ++k)
            addCopy(target, source->GetItem(k));
    }
    const PackedDate firstDay = PackedDate(service->GetPeriodInfo(SPQ_BEGIN));
    for (int i = 0; i < period->GetCount(); ++i) {
        auto* set = static_cast<CoConditionSet*>(period->GetItem(i));
        set->ApplyTemplate(firstDay);
        // The model's groups are the collection's indexes, so every set is entered, those with no
        // items and the wishes included.
        m_scheduleModel.Append(i, set->GetID(), 1, set->GetCount());
    }
    CConditionDocument* doc = GetDocument();
    // The list shows the schedule model only in this mode. In the template mode the model is
    // merely kept ready.
    if (doc && doc->IsMode(CConditionDocument::ModeSchedule))
        setRowCount();
}

// Walks the extraction pages of the template's sets like a wizard, one page for each set that
// supports extraction, with next and back between them.
void CConditionView::RunExtraction()
{
    CMesk5App* app = CMesk5App::instance();
    CoScheduleInterface* service = schedule();
    CoConditionSets* templates = nullptr;
    if (IsReadOnly() || !service || !service->GetConditions(&templates) || !templates)
        return;
    std::vector<CoConditionSet*> pages;
    for (int i = 0; i < templates->GetCount(); ++i) {
        auto* set = static_cast<CoConditionSet*>(templates->GetItem(i));
        if (set && set->IsSupported(CoConditionSet::FeatureExtract))
            pages.push_back(set);
    }
    const int n = int(pages.size());
    if (n == 0)
        return;
    // The pages work on copies of the template's sets, which take their place only when the last
    // page completes: a cancel on any page leaves the template as it was before the wizard.
    std::vector<CoItemPtr<CoConditionSet>> work;
    for (CoConditionSet* set : pages) {
        CoItem* made = nullptr;
        if (!set->Clone(&made) || !made)
            return;
        work.emplace_back(static_cast<CoConditionSet*>(made));
        // Cleared so that a mark found at the end means the page itself changed something.
        work.back()->SetModified(0);
    }
    bool completed = false;
    int a = 0;
    while (a >= 0 && a < n) {
        // Value 2 says there is a page before this one and 1 that there is one after it. With
        // three pages the flags are 1, 3 and 2; a single page gets 0.
        const int flags = (a > 0 ? 2 : 0) | (a < n - 1 ? 1 : 0);
        if (app)
            app->DisableOtherFrames(1);
        const int result = work[std::size_t(a)]->Extract(owner(), flags);
        if (app)
            app->EnableOtherFrames();
        // A cancel leaves with completed still false, so no copy is taken over.
        if (result == 2)
            break;
        if (result == 1) {
            if (a == n - 1) {
                completed = true;
                break;
            }
            ++a;
        } else if (result == 3) {
            // Going back keeps the work copies, so a page shown again still holds what was
            // extracted on it. Back from the first page gives -1 and ends the loop without
            // completing.
            --a;
        } else {
            // A page that answers nothing the wizard knows (0: it could not run) would be shown
            // again for ever: the wizard ends and says which kind failed.
            showMessage(
                QStringLiteral("%1の条件を抽出できませんでした。").arg(pages[std::size_t(a)]->GetName()),
                kStyleExclamation);
            break;
        }
    }
    for (int i = 0; completed && i < n; ++i) {
        // A page that changed nothing is skipped, so its set is not marked as modified.
        if (!work[std::size_t(i)]->IsModified())
            continue;
        pages[std::size_t(i)]->CopyFrom(work[std::size_t(i)].get());
        pages[std::size_t(i)]->MarkModified();
    }
    // Done after a cancel as well as after completion: the item counts may have changed, so the
    // model is emptied before the refresh.
    m_model->Clear();
    onUpdate(nullptr, 0, nullptr);
}

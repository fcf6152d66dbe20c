// The check of an automatic run's preview in steps, and the document's side of it.
#include "app/roster/PreviewCheck.h"
#include "app/roster/Mesk5Doc.h"
#include "app/roster/Options.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoWarning.h"

#include <QElapsedTimer>

// The warning list is made up front and belongs to the check until take() hands it over. If none
// could be made, every step answers Lost.
PreviewCheck::PreviewCheck(CoScheduleInterface* service)
    : m_service(service), m_list(service->CreateWarningList())
{
}

PreviewCheck::~PreviewCheck()
{
    if (m_list)
        m_list->Delete();
}

PreviewCheck::Result PreviewCheck::step(int millis)
{
    if (!m_list || !m_service->IsWardOpen())
        return Result::Lost;
    CoConditionSets* sets = nullptr;
    m_service->GetPeriodConditions(&sets, 1);
    QElapsedTimer clock;
    clock.start();
    while (sets && m_set < sets->GetCount()) {
        auto* set = static_cast<CoConditionSet*>(sets->GetItem(m_set));
        // A null m_warnings means the set at m_set has not been begun. A step that resumes halfway
        // through a set finds it filled and goes on adding to the same warning set, so no second
        // one is made.
        if (!m_warnings) {
            // As the set counts itself: one warning set per condition set, items in use only.
            CoItem* added = nullptr;
            if (!set || !m_list->AddNew(&added) || !added)
                return Result::Lost;
            m_warnings = static_cast<CoWarningSet*>(added);
            m_warnings->SetConditionSetID(set->GetID());
            m_warnings->SetConditionSet(set);
            m_owner = set;
        } else if (set != m_owner) {
            return Result::Lost;
        }
        // m_item keeps its value when the time runs out, so the next step starts with the first
        // item not yet counted. The clock is read before an item, not during it: one slow item can
        // overrun `millis`, and with 0 no item would be counted.
        for (; m_item < set->GetCount(); ++m_item) {
            if (clock.elapsed() >= millis)
                return Result::Going;
            auto* item = static_cast<CoConditionItem*>(set->GetItem(m_item));
            if (item && item->GetIsUse())
                item->CountViolations(m_warnings);
        }
        // The position and both pointers move on together. A leftover m_owner would make the next
        // set look like one that has changed places.
        ++m_set;
        m_item = 0;
        m_warnings = nullptr;
        m_owner = nullptr;
    }
    // Also reached when there are no condition sets at all; the list is then handed on empty.
    return Result::Done;
}

// Clearing m_list keeps the destructor from deleting what the caller now holds. A later step()
// would answer Lost.
CoWarningSets* PreviewCheck::take()
{
    CoWarningSets* list = m_list;
    m_list = nullptr;
    return list;
}

void CMesk5Doc::BeginPreviewCheck()
{
    DropPreviewCheck();
    CoScheduleInterface* service = schedule();
    if (!service || !service->IsWardOpen() || service->GetStaffCount() < 1)
        return;
    // With WarningView 0 there is nothing to count: the marks are emptied at once, no check is
    // created, and StepPreviewCheck reports completion on its first call.
    if (m_pOptions && m_pOptions->WarningView == 0) {
        m_violations.Clear();
        UpdateAllViews(HINT_PREVIEW);
        return;
    }
    m_pPreviewCheck = std::make_unique<PreviewCheck>(service);
}

// True means that no more steps are needed, not that new marks were built: a lost check also ends
// with true and leaves the marks as they were.
bool CMesk5Doc::StepPreviewCheck(int millis)
{
    if (!m_pPreviewCheck)
        return true;
    switch (m_pPreviewCheck->step(millis)) {
    case PreviewCheck::Result::Going:
        return false;
    case PreviewCheck::Result::Lost:
        m_pPreviewCheck.reset();
        return true;
    case PreviewCheck::Result::Done:
        break;
    }
    // The check leaves the member before the views are told, so a view that begins or drops a
    // check during the update cannot destroy the one in use here.
    const std::unique_ptr<PreviewCheck> check = std::move(m_pPreviewCheck);
    m_violations.Build(check->take());
    UpdateAllViews(HINT_PREVIEW);
    return true;
}

void CMesk5Doc::DropPreviewCheck()
{
    m_pPreviewCheck.reset();
}

// The condition view's rows as the condition-list paper prints them, and the paper itself.
#include "app/conditions/ConditionDoc.h"
#include "app/conditions/ConditionView.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoConditionSet.h"

using namespace plat;

// Answers the paper's questions about the list from the same row model the window draws from, so a
// printout follows the mode shown.
bool CConditionView::showsTemplate() const
{
    CConditionDocument* doc = GetDocument();
    return doc && doc->IsMode(CConditionDocument::ModeTemplate);
}

int CConditionView::rowCount() const
{
    return m_model->RowCount();
}

// Each output pointer may be null and is then skipped; on false none is written.
bool CConditionView::locate(int row, int* flags, CoConditionSet** set, CoConditionItem** item) const
{
    ConditionRowModel::Place place;
    if (!m_model->Locate(row, &place))
        return false;
    if (flags)
        *flags = place.flags;
    if (set)
        *set = setOfRow(row);
    if (item)
        *item = itemOfRow(row);
    return true;
}

CoListPaper* CConditionView::createPaper(CoScheduleInterface* service)
{
    auto* p = new CoConditionPaper(service);
    // paper() casts m_pPaper to this class without a check, so no other class may be returned.
    p->SetRows(this);
    return p;
}

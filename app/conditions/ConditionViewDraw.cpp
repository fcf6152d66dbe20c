// The condition list's rows, drawn by the row painter from the row model's flags.
#include "app/conditions/ConditionView.h"

#include "core/model/CoConditionItem.h"
#include "core/model/CoConditionSet.h"
#include "platform/graphics/Dc.h"

using namespace plat;

void CConditionView::drawRow(const DRAWITEMSTRUCT& dis)
{
    const int row = int(dis.itemID);
    ConditionRowModel::Place place;
    if (!dis.hDC || !m_model->Locate(row, &place))
        return;
    ConditionRowPainter::State state;
    state.selected = dis.itemState & ODS_SELECTED;
    state.focused = dis.itemState & ODS_FOCUS;
    m_painter->DrawRow(*dis.hDC, dis.rcItem, columns(), place.flags, setOfRow(row), itemOfRow(row), state);
}

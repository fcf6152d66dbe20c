// The violation list's rows: set rows as raised bands with their box and the set's name, item
// rows with their tree line, box and the item's names, violation rows with their level image,
// tree lines and message. A row whose condition item is gone shows without the item's texts.
#include "app/violations/ViolationView.h"

#include "core/model/CoConditionItem.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoWarning.h"
#include "platform/graphics/Dc.h"

using namespace plat;

namespace {

constexpr int kWarningImageSize = 16;

// The image of a violation: its item's level image, the plain form when the conditions allow it.
int warningImage(const CoWarningItem* item, const CoWarning& warning)
{
    const CoConditionItem* condition = item ? item->GetConditionItem() : nullptr;
    // A missing item counts as the most severe level, as in the counts.
    const int level = condition ? condition->GetLevel() : 0;
    int image = level;
    if (level >= 0 && level <= 2)
        image = CI_LEVEL0 - level;
    return warning.GetLevel() == 3 ? image + 3 : image;
}

} // namespace

void CViolationView::drawRow(const DRAWITEMSTRUCT& dis)
{
    ViolationRow row;
    if (!dis.hDC || !m_tree.Locate(int(dis.itemID), &row))
        return;
    Dc& dc = *dis.hDC;
    const int h = rowHeight();
    const int saved = dc.save();
    dc.selectFont(m_painter->font());
    dc.setBkMode(TRANSPARENT);
    const RECT& r = dis.rcItem;
    RECT level{r.left + columnLeft(kLevelColumn), r.top,
               r.left + columnLeft(kLevelColumn) + columnWidth(kLevelColumn), r.bottom};
    RECT text{r.left + columnLeft(kTextColumn), r.top,
              r.left + columnLeft(kTextColumn) + columnWidth(kTextColumn), r.bottom};
    level.left += (columnWidth(kLevelColumn) - kWarningImageSize) / 2;

    ConditionRowPainter::State state;
    state.selected = dis.itemState & ODS_SELECTED;
    state.focused = dis.itemState & ODS_FOCUS;
    m_painter->DrawBackground(dc, r, row.flags & VRF_SET, state);

    if (row.flags & VRF_SET) {
        const int clip = dc.save();
        dc.intersectClipRect(text.left, text.top, text.right, text.top + h);
        if (!(row.flags & VRF_EMPTY))
            m_painter->DrawExpandBox(dc, text.left, text.top, row.flags & VRF_COLLAPSED);
        const CoConditionSet* set = row.set ? row.set->GetConditionSet() : nullptr;
        if (set)
            dc.extTextOut(text.left + h, text.top + 2, ETO_CLIPPED, &text, set->GetName());
        dc.restore(clip);
    } else if (row.flags & VRF_ITEM) {
        m_painter->DrawConnector(dc, text.left, text.top, text.bottom, row.flags & VRF_LAST, text.left + h);
        if (!(row.flags & VRF_EMPTY))
            m_painter->DrawExpandBox(dc, text.left + h, text.top, row.flags & VRF_COLLAPSED);
        const int clip = dc.save();
        dc.intersectClipRect(text.left, text.top, text.right, text.bottom);
        const RECT from{text.left + 2 * h, text.top, text.right, text.bottom};
        DrawConditionMarkup(dc, from, violationItemText(row.item));
        dc.restore(clip);
    } else if (row.warning) {
        m_painter->DrawImage(dc, warningImage(row.item, *row.warning), level, false, state.selected);
        if (row.flags & VRF_PARENTHASNEXT)
            m_painter->DrawPassingLine(dc, text.left, text.top, text.bottom);
        m_painter->DrawConnector(dc, text.left + h, text.top, text.bottom, row.flags & VRF_LAST,
                                 text.left + 2 * h);
        const int clip = dc.save();
        dc.intersectClipRect(text.left, text.top, text.right, text.bottom);
        const RECT from{text.left + 2 * h, text.top, text.right, text.bottom};
        DrawConditionMarkup(dc, from, QStringLiteral(" %1 ").arg(row.warning->GetName()));
        dc.restore(clip);
    }
    dc.restore(saved);
}

/*
 * Builds the leading columns of a proposal grid, sizes the name column and answers the grid's
 * reports for those columns. The grid holds no values of its own here: each report is answered
 * from the condition item of its row, and a check writes straight back to that item. Measuring and
 * drawing a name both go through the service's DrawMarkup, so the width found suits the text
 * drawn.
 */
#include "plugins/conditions/common/ProposalGrid.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoConditionItem.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/Window.h"

#include <algorithm>

namespace cond {

using namespace plat;

namespace {
// The service's state pictures.
enum : int { kWindowsImage = 6, kPersonImage = 8 };
} // namespace

void setProposalColumns(HWND grid, const std::vector<CoGridColumn>& own)
{
    // Columns are set by position and later addressed by ProposalColumn values, so these five must
    // stay in the enum's order. The kind's own columns then start at kOwnColumns, which is 5.
    std::vector<CoGridColumn> columns = {
        {GRCF_CHECK | GRCF_CENTER | GRCF_HDRCENTER, u"使", 0, nullptr, kUseColumn},
        {GRCF_IMAGE | GRCF_CENTER | GRCF_HDRCENTER, u"P", 0, nullptr, kPersonColumn},
        {GRCF_IMAGE | GRCF_CENTER | GRCF_HDRCENTER, u"H", 0, nullptr, kHighColumn},
        {GRCF_IMAGE | GRCF_CENTER | GRCF_HDRCENTER, u"L", 0, nullptr, kLevelColumn},
        {GRCF_OWNERDRAW | GRCF_HDRCENTER, u"条件", 100, nullptr, kConditionColumn},
    };
    columns.insert(columns.end(), own.begin(), own.end());
    SendMessage(grid, GRM_SETCOLUMNCOUNT, columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c)
        SendMessage(grid, GRM_SETCOLUMN, c, reinterpret_cast<LPARAM>(&columns[c]));
    SendMessage(grid, GRM_HIDEBUTTONBAR, 1, 0);
    SendMessage(grid, GRM_FITCOLUMN, kConditionColumn);
}

void fitProposalNames(HWND grid, CoScheduleInterface* service, const std::vector<CoConditionItem*>& items)
{
    if (!service || items.empty())
        return;
    WindowDc window(grid);
    // The name is measured in the grid's own font; another font would give a width that does not
    // fit the cells.
    if (const auto* font = reinterpret_cast<HFONT>(SendMessage(grid, WM_GETFONT)))
        window.dc()->selectFont(*font);
    int widest = 0;
    for (CoConditionItem* item : items) {
        RECT extent{};
        if (item && service->DrawMarkup(window.dc(), &extent, item->GetName(), item->GetSubName(), TRUE))
            widest = std::max(widest, int(extent.right));
    }
    CoGridColumn column{};
    if (!SendMessage(grid, GRM_GETCOLUMN, kConditionColumn, reinterpret_cast<LPARAM>(&column)))
        return;
    // A pixel either side, as the grid leaves beside a cell's text.
    const int needed = widest + 2;
    // The column only grows: a widest name of 118 needs 120, so a width of 100 is raised and one
    // of 130 stays.
    if (column.Width >= needed)
        return;
    column.Width = needed;
    SendMessage(grid, GRM_SETCOLUMN, kConditionColumn, reinterpret_cast<LPARAM>(&column));
}

bool answerProposalCell(CoGridNotify& nm, CoConditionItem* item, CoScheduleInterface* service)
{
    switch (nm.hdr.code) {
    case GRN_GETCELLVALUE:
        nm.Result = 0;
        // A row without an item is answered with 0 for every column, the kind's own included.
        if (!item)
            return true;
        // The use and condition columns keep the 0 set above and count as answered. For a column
        // from kOwnColumns on, false hands the report back to the kind.
        if (nm.Column == kPersonColumn)
            nm.Result = item->GetAllStaffs() ? -1 : kPersonImage;
        else if (nm.Column == kHighColumn)
            nm.Result = item->GetIsHigh() ? kWindowsImage : -1;
        else if (nm.Column == kLevelColumn)
            nm.Result = item->GetLevel();
        else
            return nm.Column < kOwnColumns;
        return true;
    case GRN_GETCHECK:
        nm.Result = item && item->GetIsUse() ? 1 : 0;
        return true;
    case GRN_CHECKED:
        if (item)
            item->SetIsUse(item->GetIsUse() ? 0 : 1);
        return true;
    case GRN_DRAWCELL:
        if (item && service) {
            // DrawMarkup takes the rectangle by pointer, so it gets a copy and the report's own
            // stays unchanged.
            RECT r = nm.Rect;
            service->DrawMarkup(nm.Dc, &r, item->GetName(), item->GetSubName(), 0);
        }
        return true;
    default:
        return false;
    }
}

} // namespace cond

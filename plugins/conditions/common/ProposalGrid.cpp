#include "plugins/conditions/common/ProposalGrid.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoConditionItem.h"

namespace cond {

using namespace plat;

namespace {
// The service's state pictures.
enum : int { kWindowsImage = 6, kPersonImage = 8 };
} // namespace

void setProposalColumns(HWND grid, const std::vector<CoGridColumn>& own)
{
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

bool answerProposalCell(CoGridNotify& nm, CoConditionItem* item, CoScheduleInterface* service)
{
    switch (nm.hdr.code) {
    case GRN_GETCELLVALUE:
        nm.Result = 0;
        if (!item)
            return true;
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
            RECT r = nm.Rect;
            service->DrawMarkup(nm.Dc, &r, item->GetName(), item->GetSubName(), 0);
        }
        return true;
    default:
        return false;
    }
}

} // namespace cond

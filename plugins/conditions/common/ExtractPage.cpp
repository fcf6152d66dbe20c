#include "plugins/conditions/common/ExtractPage.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoConditionSet.h"
#include "platform/controls/Button.h"
#include "platform/dialogs/Dialog.h"
#include "platform/graphics/Paint.h"
#include "plugins/conditions/common/ExtractSupport.h"

namespace cond {

using namespace plat;

namespace {

// The service's state pictures the proposal grids show.
enum : int { kWindowsImage = 6, kPersonImage = 8 };

} // namespace

ExtractPage::ExtractPage(const DialogTemplate& dialogTemplate, CoConditionSet& clone, int kind, int pageFlags)
    : ConditionDialog(dialogTemplate, clone.GetOwner(), kind, kExtractTopic), m_clone(clone),
      m_pageFlags(pageFlags)
{
}

void ExtractPage::initPage()
{
    if (!(m_pageFlags & kHasNext))
        setText(IDOK, QStringLiteral("完了"));
    if (!(m_pageFlags & kHasPrevious))
        show(IDC_BACK, false);
}

void ExtractPage::setProposalGrid(int gridId, int settingId)
{
    m_proposalGrid = gridId;
    m_settingId = settingId;
}

void ExtractPage::setProposalColumns(const std::vector<CoGridColumn>& own)
{
    std::vector<CoGridColumn> columns = {
        {GRCF_CHECK | GRCF_CENTER | GRCF_HDRCENTER, u"使", 0, nullptr, kUseColumn},
        {GRCF_IMAGE | GRCF_CENTER | GRCF_HDRCENTER, u"P", 0, nullptr, kPersonColumn},
        {GRCF_IMAGE | GRCF_CENTER | GRCF_HDRCENTER, u"H", 0, nullptr, kHighColumn},
        {GRCF_IMAGE | GRCF_CENTER | GRCF_HDRCENTER, u"L", 0, nullptr, kLevelColumn},
        {GRCF_OWNERDRAW | GRCF_HDRCENTER, u"条件", 100, nullptr, kConditionColumn},
    };
    columns.insert(columns.end(), own.begin(), own.end());
    HWND grid = item(m_proposalGrid);
    SendMessage(grid, GRM_SETCOLUMNCOUNT, columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c)
        SendMessage(grid, GRM_SETCOLUMN, c, reinterpret_cast<LPARAM>(&columns[c]));
    SendMessage(grid, GRM_HIDEBUTTONBAR, 1, 0);
    SendMessage(grid, GRM_FITCOLUMN, kConditionColumn);
}

void ExtractPage::proposalsChanged()
{
    HWND grid = item(m_proposalGrid);
    const int rows = proposalCount();
    SendMessage(grid, GRM_SETROWCOUNT, WPARAM(rows));
    enable(m_settingId, rows > 0);
    if (rows > 0)
        SendMessage(grid, GRM_SETCURROW, 0, 1);
    InvalidateRect(grid, nullptr, TRUE);
}

void ExtractPage::editProposal(int row)
{
    CoConditionItem* proposal = row >= 0 && row < proposalCount() ? proposalItem(row) : nullptr;
    if (!proposal)
        return;
    proposalEdited(row, proposal->Edit(m_dlg, 1, 0) != 0);
    SendDlgItemMessage(m_dlg, m_proposalGrid, GRM_REDRAWCELL, WPARAM(row), -1);
}

bool ExtractPage::command(int id, int code)
{
    if (id == IDC_BACK && code == BN_CLICKED) {
        end(kBack);
        return true;
    }
    if (m_settingId && id == m_settingId && code == BN_CLICKED) {
        editProposal(int(SendDlgItemMessage(m_dlg, m_proposalGrid, GRM_GETCURROW, 0, 0)));
        return true;
    }
    return false;
}

bool ExtractPage::notify(int id, NMHDR* header)
{
    return m_proposalGrid && id == m_proposalGrid && proposalReport(*reinterpret_cast<CoGridNotify*>(header));
}

bool ExtractPage::proposalReport(CoGridNotify& nm)
{
    CoConditionItem* p = nm.Row >= 0 && nm.Row < proposalCount() ? proposalItem(nm.Row) : nullptr;
    switch (nm.hdr.code) {
    case GRN_GETCELLVALUE:
        nm.Result = 0;
        if (!p)
            return true;
        if (nm.Column == kPersonColumn)
            nm.Result = p->GetAllStaffs() ? -1 : kPersonImage;
        else if (nm.Column == kHighColumn)
            nm.Result = p->GetIsHigh() ? kWindowsImage : -1;
        else if (nm.Column == kLevelColumn)
            nm.Result = p->GetLevel();
        else if (nm.Column >= kOwnColumns) {
            m_cell = proposalText(nm.Row, nm.Column);
            nm.Result = reinterpret_cast<LRESULT>(m_cell.utf16());
        }
        return true;
    case GRN_GETCHECK:
        nm.Result = p && p->GetIsUse() ? 1 : 0;
        return true;
    case GRN_CHECKED:
        if (p)
            p->SetIsUse(p->GetIsUse() ? 0 : 1);
        return true;
    case GRN_DRAWCELL:
        if (p && m_service) {
            RECT r = nm.Rect;
            m_service->DrawMarkup(nm.Dc, &r, p->GetName(), p->GetSubName(), 0);
        }
        return true;
    case GRN_DBLCLK:
        editProposal(nm.Row);
        return true;
    default:
        return false;
    }
}

void ExtractPage::apply()
{
    std::vector<const CoItem*> items;
    for (int row = 0; row < proposalCount(); ++row) {
        const CoConditionItem* p = proposalItem(row);
        if (p && (!proposalMade(row) || p->GetIsUse()))
            items.push_back(p);
    }
    rebuildSet(m_clone, items);
}

void ExtractPage::onOk()
{
    apply();
    end(kNext);
}

} // namespace cond

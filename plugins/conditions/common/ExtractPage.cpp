/*
 * Runs a wizard page that edits a clone of a condition set through a list of proposals. The grid
 * asks for its cells by notification, and the answers come from the virtual methods of the kind,
 * so a kind that alters its list calls proposalsChanged to bring the grid in step. Ticked duties
 * enable the analysis button, which runs analyse. OK writes the proposals to the clone and ends
 * the page. A control id left at 0 switches off the handling of that control.
 */
#include "plugins/conditions/common/ExtractPage.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoItemList.h"
#include "platform/controls/Button.h"
#include "platform/dialogs/Dialog.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/Input.h"
#include "plugins/conditions/common/ExtractSupport.h"

#include <algorithm>

namespace cond {

using namespace plat;

ExtractPage::ExtractPage(const DialogTemplate& dialogTemplate, CoConditionSet& clone, int kind, int pageFlags)
    : ConditionDialog(dialogTemplate, clone.GetOwner(), kind, kExtractTopic), m_clone(clone),
      m_pageFlags(pageFlags)
{
}

ExtractPage::~ExtractPage()
{
    // Takes over the list made by offerWorkedDuties and releases it at the end of this scope.
    CoItemPtr<CoItemList> candidates(m_candidates);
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
    cond::setProposalColumns(item(m_proposalGrid), own);
}

int ExtractPage::proposalTextWidth(const char16_t* text) const
{
    return int(
        SendDlgItemMessage(m_dlg, m_proposalGrid, GRM_GETTEXTWIDTH, 0, reinterpret_cast<LPARAM>(text)));
}

// With a digit 8 wide, 10 units and a longest finding of 100, the width is max(80, 100 + 8) = 108.
CoGridColumn ExtractPage::infoColumn(int id, int units, const char16_t* longest) const
{
    const int w = proposalTextWidth(u"0");
    // The unit width alone would cut the longest finding off.
    return {GRCF_TEXT | GRCF_HDRCENTER, u"情報", std::max(units * w, proposalTextWidth(longest) + w), nullptr,
            id};
}

// Starts from the present width, so the column can only grow. The column is read from the grid and
// written back with just its width changed, which keeps its other settings.
void ExtractPage::widenToRows(int id)
{
    HWND grid = item(m_proposalGrid);
    const int columns = int(SendMessage(grid, GRM_GETCOLUMNCOUNT));
    for (int c = 0; c < columns; ++c) {
        CoGridColumn column;
        if (!SendMessage(grid, GRM_GETCOLUMN, WPARAM(c), reinterpret_cast<LPARAM>(&column)) ||
            column.Id != id)
            continue;
        const int pad = proposalTextWidth(u"0");
        int widest = column.Width;
        for (int row = 0; row < proposalCount(); ++row) {
            const QString text = proposalText(row, id);
            widest =
                std::max(widest, proposalTextWidth(reinterpret_cast<const char16_t*>(text.utf16())) + pad);
        }
        if (widest != column.Width) {
            column.Width = widest;
            SendMessage(grid, GRM_SETCOLUMN, WPARAM(c), reinterpret_cast<LPARAM>(&column));
        }
        return;
    }
}

void ExtractPage::setAnalysis(int analyseId, int dutiesId)
{
    m_analyseId = analyseId;
    m_dutiesId = dutiesId;
}

// Within this class only a tick in the duty grid leads here, so a page whose analysable() depends
// on other input must call this itself when that input changes.
void ExtractPage::offerAnalysis()
{
    enable(m_analyseId, dutiesTicked(item(m_dutiesId)) && analysable());
}

void ExtractPage::offerWorkedDuties()
{
    m_candidates = makeItemList(m_service);
    collectWorkedDuties(m_service, *m_candidates);
    fillDutyGrid(item(m_dutiesId), *m_candidates);
}

void ExtractPage::proposalsChanged(bool notifyRow)
{
    HWND grid = item(m_proposalGrid);
    const int rows = proposalCount();
    std::vector<CoConditionItem*> items;
    for (int row = 0; row < rows; ++row)
        items.push_back(proposalItem(row));
    cond::fitProposalNames(grid, m_service, items);
    SendMessage(grid, GRM_SETROWCOUNT, WPARAM(rows));
    enable(m_settingId, rows > 0);
    if (rows > 0)
        SendMessage(grid, GRM_SETCURROW, 0, notifyRow ? 1 : 0);
    InvalidateRect(grid, nullptr, TRUE);
}

// The range check lets command pass on the grid's current row as it is. The kind hears of the
// result before the redraw, so the row is drawn with whatever proposalEdited changed; the redraw
// also follows a cancelled dialog.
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
        // Going back skips apply(), so edits to the proposals are not written to the clone here.
        end(kBack);
        return true;
    }
    if (m_analyseId && id == m_analyseId && code == BN_CLICKED) {
        analyseWaiting([this] { analyse(); });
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
    if (m_dutiesId && id == m_dutiesId) {
        if (header->code == GRN_CHECKED)
            offerAnalysis();
        return false;
    }
    // The cast relies on the NMHDR being at the start of CoGridNotify.
    return m_proposalGrid && id == m_proposalGrid && proposalReport(*reinterpret_cast<CoGridNotify*>(header));
}

bool ExtractPage::proposalReport(CoGridNotify& nm)
{
    CoConditionItem* p = nm.Row >= 0 && nm.Row < proposalCount() ? proposalItem(nm.Row) : nullptr;
    // The common columns are answered first; proposalText is asked only for what is left over.
    if (answerProposalCell(nm, p, m_service))
        return true;
    switch (nm.hdr.code) {
    case GRN_GETCELLVALUE:
        m_cell = proposalText(nm.Row, nm.Column);
        nm.Result = reinterpret_cast<LRESULT>(m_cell.utf16());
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
        // An item found in the set is kept even when it is not in use, so unticking it does not
        // delete it; a made one must be in use. Two found items, one of them unused, and three
        // made with one in use give three items.
        if (p && (!proposalMade(row) || p->GetIsUse()))
            items.push_back(p);
    }
    // The clone is emptied before the items are copied in, so proposalItem must not return items
    // that the clone itself owns.
    rebuildSet(m_clone, items);
}

void ExtractPage::onOk()
{
    apply();
    end(kNext);
}

} // namespace cond

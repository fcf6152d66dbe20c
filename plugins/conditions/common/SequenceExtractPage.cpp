/*
 * Runs a modal page on which the user ticks duties, lets a kind's analysis fit or propose
 * conditions, and accepts the result. Records clones the collection's items when the page is
 * constructed, so analysis and editing work on those clones. A run collects the ticked duty ids
 * from one grid, passes them with the records to the analysis, then refreshes the other grid from
 * the rows. Only OK writes the rows back into the collection; going back or cancelling leaves it
 * as it was.
 */
#include "plugins/conditions/common/SequenceExtractPage.h"

#include "core/interfaces/CoGridColumns.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoDuty.h"
#include "core/model/CoItemList.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/Input.h"
#include "plugins/conditions/common/ExtractSupport.h"
#include "plugins/conditions/common/ProposalGrid.h"

#include <algorithm>

namespace seqext {

using namespace plat;
using seqdlg::kHelpButton;

namespace {

constexpr int kHelpTopic = 103;
// Numbered on from the shared proposal columns, in the order in which setUpConditions passes the
// two extra ones; changing one order without the other swaps the cell texts.
enum : int { kCountColumn = cond::kOwnColumns, kInfoColumn };

} // namespace

// Entry i of a row is the period's first day minus before, plus i, so the period itself starts at
// index before. For days 10 to 37 with before 2 and after 1, each row holds days 8 to 38, 31
// entries. A null service or a negative first day gives no rows.
std::vector<std::vector<int>> periodRows(CoScheduleInterface* service, int before, int after)
{
    std::vector<std::vector<int>> rows;
    if (!service || service->GetPeriodInfo(SPQ_FIRST) < 0)
        return rows;
    const int first = service->GetPeriodInfo(SPQ_FIRST) - before;
    const int last = service->GetPeriodInfo(SPQ_LAST) + after;
    for (int p = 0; p < service->GetStaffCount(); ++p) {
        std::vector<int>& row = rows.emplace_back();
        for (int d = first; d <= last; ++d)
            row.push_back(service->GetCellDuty(d, p));
    }
    return rows;
}

// The list only serves to gather the ids and is released by Delete before returning; if none can
// be made, the result is empty.
std::vector<int> periodDuties(CoScheduleInterface* service)
{
    std::vector<int> out;
    CoItemList* worked = cond::makeItemList(service);
    if (!worked)
        return out;
    cond::collectWorkedDuties(service, *worked);
    for (int i = 0; i < worked->GetCount(); ++i)
        out.push_back(worked->GetItem(i)->GetID());
    worked->Delete();
    return out;
}

void fitLimit(Record& row, const Measure& m, const std::function<void(int)>& take)
{
    CoConditionItem& item = *row.item;
    if (m.measured < m.least) {
        row.flags |= kMissing;
        item.SetIsUse(0);
        return;
    }
    row.count = m.measured;
    if (item.GetLevel() == 0) {
        // take runs only when the limit differs, so an existing row that already fits gets no
        // adjusted flag. A new row takes the measure too, but stays marked as merely new.
        if (m.limit != m.measured) {
            take(m.measured);
            if (!row.isNew())
                row.flags |= kAdjusted;
        }
        return;
    }
    // Slack is how far the limit is stricter than the roster; 0 and 1 are accepted. With a
    // smallest gap of 4, a minimum of 5 stays (slack 1), while 6 (slack 2) and 3 (slack -1) go out
    // of use. For a maximum the sign turns: a longest run of 6 accepts limits 5 and 6.
    const int slack = m.minimum ? m.limit - m.measured : m.measured - m.limit;
    if (slack < 0 || slack > 1) {
        row.flags |= kReconsider;
        item.SetIsUse(0);
    }
}

// Flags can be combined, so the order of the tests is their priority: 0xA, unknown duty and
// adjusted, gives the unknown-duty text. A new row with no other flag gets an empty string.
QString fitInfo(unsigned flags, const QString& missing)
{
    if (flags & kUnknownDuty)
        return QStringLiteral("存在しない勤務が含まれています");
    if (flags & kMissing)
        return missing;
    if (flags & kReconsider)
        return QStringLiteral("再考の余地があります");
    if (flags & kAdjusted)
        return QStringLiteral("調整済み");
    if (!(flags & kNew))
        return QStringLiteral("既存の条件");
    return QString();
}

// Records

Records::Records(CoScheduleInterface* service, CoCollection& set)
    : m_service(service), m_set(set), m_used(periodDuties(service))
{
    for (int i = 0; i < set.GetCount(); ++i) {
        CoItem* made = nullptr;
        const CoItem* existing = set.GetItem(i);
        if (!existing || !existing->Clone(&made) || !made)
            continue;
        Record row;
        // The cast relies on the collection holding condition items only. From here the row owns
        // the clone.
        row.item.reset(static_cast<CoConditionItem*>(made));
        markUnknown(row);
        m_rows.push_back(std::move(row));
    }
}

void Records::markUnknown(Record& row) const
{
    const CoConditionItem& item = *row.item;
    for (int d = 0; d < item.GetDutyCount(); ++d)
        if (!cond::wardHasDuty(m_service, item.GetDuty(d)))
            row.flags |= kUnknownDuty;
}

void Records::restart(unsigned kept)
{
    // New rows go first, so kept need not deal with kNew. An existing row with flags 0xA and kept
    // 0x2 ends with 0x2: still unknown duty, no longer adjusted.
    std::erase_if(m_rows, [](const Record& r) { return r.isNew(); });
    for (Record& r : m_rows) {
        r.flags &= kept;
        r.count = 0;
    }
}

void Records::add(CoItemPtr<CoConditionItem> item)
{
    Record row;
    row.item = std::move(item);
    row.flags = kNew;
    m_rows.push_back(std::move(row));
}

void Records::apply()
{
    // The set can be emptied first because the rows own separate clones. Existing rows go back
    // even when out of use; only new proposals are filtered by use.
    while (m_set.GetCount() > 0)
        m_set.Remove(0);
    for (const Record& row : m_rows) {
        if (row.isNew() && !row.item->GetIsUse())
            continue;
        CoItem* added = nullptr;
        if (!m_set.AddNew(&added) || !added)
            continue;
        // AddNew has given the item its place, so that order is put back over whatever CopyFrom
        // brings. The ID and the modified flag are likewise set after the copy, or it could
        // overwrite them.
        const int order = added->GetOrder();
        added->CopyFrom(row.item.get());
        added->SetOrder(order);
        added->SetID(0);
        added->SetModified(1);
    }
}

// SequenceExtractPage

SequenceExtractPage::SequenceExtractPage(CoCollection& clone, int pageFlags, const PageSpec& spec)
    : m_set(clone), m_pageFlags(pageFlags), m_spec(spec), m_records(clone.GetOwner(), clone)
{
}

SequenceExtractPage::~SequenceExtractPage()
{
    // The list is made in initDialog, so it is still null when the page never opened.
    if (m_usedList)
        m_usedList->Delete();
}

INT_PTR SequenceExtractPage::DoModal()
{
    // Without a service the page does not open, and the caller gets the same answer as for Cancel.
    if (!m_records.service())
        return 2;
    return runModal(*m_spec.form);
}

void SequenceExtractPage::initDialog()
{
    if (!(m_pageFlags & 1))
        setText(IDOK, QStringLiteral("完了"));
    if (!(m_pageFlags & 2))
        enable(IDC_BACK, false);
    setUpDuties();
    setUpConditions();
}

void SequenceExtractPage::setUpDuties()
{
    CoScheduleInterface* service = m_records.service();
    m_usedList = cond::makeItemList(service);
    cond::collectWorkedDuties(service, *m_usedList);
    HWND grid = item(IDC_DUTIES);
    // A duty is marked when it shares at least one bit with the kind's mask: classes 3 match mask
    // 2, classes 1 do not. Mask 0 marks all listed duties.
    cond::fillDutyGrid(grid, *m_usedList, [this](const CoDuty& duty) {
        return m_spec.mark == 0 || (duty.GetShiftClasses() & m_spec.mark);
    });
    enable(IDC_ANALYSE, cond::dutiesTicked(grid));
}

void SequenceExtractPage::setUpConditions()
{
    HWND grid = item(IDC_CONDITIONS);
    // Column widths are multiples of one digit's width in the grid's font, so they follow the
    // font: 5 digits for the count, 28 for the information.
    const int u = gridTextWidth(grid, u"0");
    cond::setProposalColumns(grid,
                             {gridColumn(GRCF_TEXT | GRCF_RIGHT | GRCF_HDRCENTER, m_spec.countHeader, 5 * u),
                              gridColumn(GRCF_TEXT | GRCF_HDRCENTER, u"情報", 28 * u)});
    refreshConditions(false);
}

void SequenceExtractPage::refreshConditions(bool notify)
{
    HWND grid = item(IDC_CONDITIONS);
    const int rows = int(m_records.rows().size());
    std::vector<CoConditionItem*> items;
    for (auto& row : m_records.rows())
        items.push_back(row.item.get());
    cond::fitProposalNames(grid, m_records.service(), items);
    SendMessage(grid, GRM_SETROWCOUNT, WPARAM(rows));
    // Row 0 can only become current once the row count is set. The last argument is 0 on the first
    // fill and 1 after an analysis.
    if (rows > 0)
        SendMessage(grid, GRM_SETCURROW, 0, notify ? 1 : 0);
    enable(m_spec.editButton, rows > 0);
    InvalidateRect(grid, nullptr, TRUE);
}

INT_PTR SequenceExtractPage::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id == IDOK) {
            m_records.apply();
            EndDialog(m_dlg, 1);
        } else if (id == IDC_BACK) {
            EndDialog(m_dlg, 3);
        } else if (id == IDCANCEL) {
            EndDialog(m_dlg, 2);
        } else if (id == kHelpButton) {
            m_records.service()->ShowHelp(HCK_CONDITION, m_set.GetID(), kHelpTopic);
        } else if (id == IDC_ANALYSE) {
            runAnalysis();
        } else if (id == m_spec.editButton) {
            editCurrent();
        } else {
            return FALSE;
        }
        return TRUE;
    }
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (int(hdr->idFrom) == IDC_DUTIES) {
            // Rechecked at each tick so that an analysis cannot be started from the button with no
            // duty ticked.
            if (hdr->code == GRN_CHECKED)
                enable(IDC_ANALYSE, cond::dutiesTicked(item(IDC_DUTIES)));
        } else if (int(hdr->idFrom) == IDC_CONDITIONS) {
            conditionReport(*hdr);
        }
        return TRUE;
    }
    case WM_HELP:
        m_records.service()->ShowHelp(HCK_CONDITION, m_set.GetID(), kHelpTopic);
        // A dialog procedure's TRUE only says the message was handled; the message's own result
        // has to be stored in DWLP_MSGRESULT.
        SetWindowLongPtr(m_dlg, DWLP_MSGRESULT, 1);
        return TRUE;
    default:
        return FALSE;
    }
}

void SequenceExtractPage::conditionReport(NMHDR& hdr)
{
    auto& nm = reinterpret_cast<CoGridNotify&>(hdr);
    auto& rows = m_records.rows();
    if (nm.Row < 0 || nm.Row >= int(rows.size()))
        return;
    Record& row = rows[std::size_t(nm.Row)];
    // The shared columns are answered first; what remains is the page's own two columns and the
    // double click.
    if (cond::answerProposalCell(nm, row.item.get(), m_records.service()))
        return;
    if (hdr.code == GRN_GETCELLVALUE) {
        // The grid receives a bare pointer to the text, so the string is kept in a member; a local
        // would be gone before it is read. A count of 0 shows as an empty cell.
        m_cellText = nm.Column == kInfoColumn ? info(row.flags)
                                              : (row.count > 0 ? QString::number(row.count) : QString());
        nm.Result = m_cellText.isEmpty() ? 0 : reinterpret_cast<LRESULT>(m_cellText.utf16());
    } else if (hdr.code == GRN_DBLCLK) {
        editCurrent();
    }
}

void SequenceExtractPage::runAnalysis()
{
    cond::analyseWaiting([this] {
        std::vector<int> marked;
        HWND grid = item(IDC_DUTIES);
        const int rows = int(SendMessage(grid, GRM_GETROWCOUNT));
        // An answer of 0 counts as not marked, so the ids reach the analysis in row order without
        // gaps.
        for (int r = 0; r < rows; ++r)
            if (const int id = int(SendMessage(grid, GRM_GETMARKEDID, WPARAM(r), 1)))
                marked.push_back(id);
        analyse(m_records, marked);
        refreshConditions(true);
    });
}

void SequenceExtractPage::editCurrent()
{
    HWND grid = item(IDC_CONDITIONS);
    const int at = int(SendMessage(grid, GRM_GETCURROW));
    auto& rows = m_records.rows();
    if (at < 0 || at >= int(rows.size()))
        return;
    Record& row = rows[std::size_t(at)];
    // An accepted edit may have brought in other duties, so they are checked against the ward
    // again. The edit changes the row's clone and reaches the collection only through apply.
    if (row.item->Edit(m_dlg, 1, 0))
        m_records.markUnknown(row);
    InvalidateRect(grid, nullptr, TRUE);
}

namespace {

// Adapts a kind's two plain functions to the page's virtual hooks, so such a kind needs no page
// class of its own.
class FunctionPage final : public SequenceExtractPage
{
  public:
    FunctionPage(CoCollection& clone, int pageFlags, const PageSpec& spec, AnalyseFunction analyse,
                 InfoFunction info)
        : SequenceExtractPage(clone, pageFlags, spec), m_analyse(analyse), m_info(info)
    {
    }

  protected:
    void analyse(Records& records, const std::vector<int>& marked) override { m_analyse(records, marked); }
    QString info(unsigned flags) const override { return m_info(flags); }

  private:
    AnalyseFunction m_analyse;
    InfoFunction m_info;
};

} // namespace

int runPage(CoCollection& clone, int pageFlags, const PageSpec& spec, AnalyseFunction analyse,
            InfoFunction info)
{
    return int(FunctionPage(clone, pageFlags, spec, analyse, info).DoModal());
}

} // namespace seqext

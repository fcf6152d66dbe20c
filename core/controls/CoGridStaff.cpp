// Staff-group mode: the staff of the open period with their group items, one column per group
// set, the mark counter for a staff selection, and sorting by a column.
#include "core/controls/CoGrid.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoGroup.h"
#include "core/model/CoStaff.h"
#include "core/model/CoStaffGroup.h"
#include "platform/graphics/Paint.h"

#include <algorithm>
#include <tuple>

namespace grid {

namespace {
constexpr int kMarkColumn = 0;
constexpr int kNameColumn = 1;
// Set columns start here, so column c shows cell c - 2 of a row. The same number serves as the
// count of frozen columns.
constexpr int kFirstSetColumn = 2;
} // namespace

int CoGrid::textWidth(const QString& text) const
{
    // Measured in the control's own font if one is set, since the widths are used for columns
    // drawn in that font.
    WindowDc wdc(hwnd());
    if (m_font)
        wdc.dc()->selectFont(*m_font);
    return wdc.dc()->textExtent(text).cx;
}

// Returns 0 and leaves the grid as it was when there is no service or no open ward, and 1 once the
// rows are loaded.
LRESULT CoGrid::enterStaffGroupMode()
{
    if (!m_service || !m_service->IsWardOpen())
        return 0;
    m_staffMode = true;
    // Names, histories and group items are all read as of this day, so a later change within the
    // period does not show.
    const PackedDate date = m_service->GetBeginDate();
    // Every set, whether in use or not: the common ones first.
    std::vector<CoGroupSet*> sets;
    // Counts the common sets at the front of the list. The index alone later tells where an item
    // comes from: with 3 common and 2 further sets, columns 0 to 2 of the cells use the staff
    // history and 3 to 4 the staff groups.
    int commonSets = 0;
    for (const BOOL common : {TRUE, FALSE}) {
        CoGroupSets* groups = nullptr;
        if (m_service->GetGroups(&groups, common) && groups)
            for (int i = 0; i < groups->GetCount(); ++i)
                if (auto* set = static_cast<CoGroupSet*>(groups->GetItem(i)))
                    sets.push_back(set);
        if (common)
            commonSets = int(sets.size());
    }
    // Stays null if the call gives nothing; the cells of the sets that are not common then get
    // item ID 0.
    CoStaffGroups* staffGroups = nullptr;
    m_service->GetStaffGroups(&staffGroups);

    // The width of the mark sign is the unit for the columns: six of them for the name, five for a
    // set.
    const int cross = textWidth(QStringLiteral("×"));
    // Filled completely before the loop below takes the address of each header's characters for
    // its column.
    m_staffHeaders.clear();
    for (const CoGroupSet* set : sets)
        m_staffHeaders.push_back(set->GetFullName());
    m_columns.assign(sets.size() + kFirstSetColumn, Column{});
    m_columns[kMarkColumn].rec.Flags = GRCF_MARK | GRCF_RIGHT | GRCF_HDRCENTER;
    m_columns[kMarkColumn].rec.Text = u"×";
    forceWidth(m_columns[kMarkColumn]);
    m_columns[kNameColumn].rec.Flags = GRCF_TEXT | GRCF_HDRCENTER | GRCF_SORTABLE | GRCF_SIZABLE;
    m_columns[kNameColumn].rec.Text = u"スタッフ";
    m_columns[kNameColumn].rec.Width = 6 * cross;
    fitHeader(m_columns[kNameColumn]);
    for (std::size_t i = 0; i < sets.size(); ++i) {
        CoGridColumn& rec = m_columns[kFirstSetColumn + i].rec;
        rec.Flags = GRCF_TEXT | GRCF_HDRCENTER | GRCF_SORTABLE | GRCF_SIZABLE;
        rec.Text = reinterpret_cast<const char16_t*>(m_staffHeaders[i].utf16());
        rec.Width = 5 * cross;
        rec.Id = sets[i]->GetID();
        fitHeader(m_columns[kFirstSetColumn + i]);
    }

    m_staffRows.clear();
    const int count = m_service->GetStaffCount();
    for (int position = 0; position < count; ++position) {
        auto* staff = m_service->GetStaff(position);
        if (!staff)
            continue;
        StaffGroupRow row;
        row.staff = staff;
        row.staffId = staff->GetID();
        // The service's index, not the row number. Positions skipped for a null staff leave gaps,
        // which do no harm because sorting compares them only by size.
        row.position = position;
        row.name = staff->GetNameAt(date);
        const CoStaffHistory* history = staff->GetHistoryAt(date);
        const auto* own =
            staffGroups ? static_cast<const CoStaffGroup*>(staffGroups->GetByID(row.staffId)) : nullptr;
        for (std::size_t i = 0; i < sets.size(); ++i) {
            StaffGroupCell cell;
            const int setId = sets[i]->GetID();
            // A common set's item is taken from the staff history; the other sets' items are in
            // the staff group and are looked up by date.
            if (int(i) < commonSets)
                cell.itemId = history ? history->GetGroupItem(setId) : 0;
            else
                cell.itemId = own ? own->GetGroupItemAt(setId, date) : 0;
            // If the set does not know the item, the cell keeps its default order and name.
            if (const auto* item = static_cast<const CoGroupItem*>(sets[i]->GetByID(cell.itemId))) {
                cell.order = item->GetOrder();
                cell.name = item->GetFullName();
            }
            row.cells.push_back(std::move(cell));
        }
        m_staffRows.push_back(std::move(row));
    }
    m_frozenColumns = kFirstSetColumn;
    m_usedOnly = true;
    m_footerMode = FooterMode::Counter;
    m_allText = QStringLiteral("全員対象");
    m_noneText = QStringLiteral("全員対象外");
    m_counterFormat = QStringLiteral("%T人 中 %S人");
    // Comes last because the columns, rows and counter texts must be in place when the row count
    // changes.
    setRows(int(m_staffRows.size()), Rows::Changed);
    return 1;
}

QString CoGrid::staffCellText(int row, int c) const
{
    if (row < 0 || row >= int(m_staffRows.size()))
        return QString();
    const StaffGroupRow& r = m_staffRows[std::size_t(row)];
    if (c == kNameColumn)
        return r.name;
    // The mark column gives -2 here and so an empty text; column 3 gives cell 1.
    const int cell = c - kFirstSetColumn;
    return cell >= 0 && cell < int(r.cells.size()) ? r.cells[std::size_t(cell)].name : QString();
}

// Sorts ascending. The name column restores the service's staff order and does not sort by the
// letters of the name.
void CoGrid::sortStaff(int c)
{
    // The mark column is no sort key, and marks and rows must match in number because one index is
    // used for both below.
    if (c < kNameColumn || c >= int(m_columns.size()) || m_staffRows.size() != m_marks.size())
        return;
    // Row numbers lose their meaning in the sort, so the current row and the anchor are remembered
    // by staff ID and found again afterwards.
    const bool hasCurrent = validRow(m_current), hasAnchor = validRow(m_anchor);
    const int currentStaff = hasCurrent ? m_staffRows[std::size_t(m_current)].staffId : 0;
    const int anchorStaff = hasAnchor ? m_staffRows[std::size_t(m_anchor)].staffId : 0;
    // The marks are stored apart from the rows; copying them in lets them travel with their staff.
    for (std::size_t r = 0; r < m_staffRows.size(); ++r)
        m_staffRows[r].mark = m_marks[r];
    // For the name column this wraps round to a huge index, which the key does not use there.
    const std::size_t cell = std::size_t(c - kFirstSetColumn);
    const auto key = [&](const StaffGroupRow& r) {
        // Staff without a group item of the set (order -1) come first; ties keep the staff order.
        const int order = c == kNameColumn ? 0 : r.cells[cell].order;
        // With orders 2, -1, 2 at positions 0, 1, 2 the rows come out as positions 1, 0, 2.
        return std::tuple(order, r.position);
    };
    std::stable_sort(m_staffRows.begin(), m_staffRows.end(),
                     [&](const StaffGroupRow& a, const StaffGroupRow& b) { return key(a) < key(b); });
    // The marks, the current row and the anchor stay with their staff.
    for (std::size_t r = 0; r < m_staffRows.size(); ++r) {
        m_marks[r] = m_staffRows[r].mark;
        if (hasCurrent && m_staffRows[r].staffId == currentStaff)
            m_current = int(r);
        if (hasAnchor && m_staffRows[r].staffId == anchorStaff)
            m_anchor = int(r);
    }
    InvalidateRect(hwnd(), nullptr, TRUE);
}

} // namespace grid

/*
 * Lists the ward's staff in a modal grid, lets the user take people off it, and gathers the ids of
 * those taken off in m_chosen. The service is read when the dialog opens; initDialog turns it into
 * m_rows, and gridReport answers the grid's requests for cell text from there. A grid row number
 * is an index into m_rows, so remove and sortBy change the vector first and then bring the grid
 * into line. No staff member is deleted from the service here: OK closes with m_chosen as it
 * stands, and a confirmed cancel empties it.
 */
#include "app/roster/StaffOrderDlgs.h"
#include "app/roster/TotalsDlgParts.h"

#include "core/interfaces/CoGridColumns.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoGroup.h"
#include "core/model/CoStaff.h"
#include "core/model/CoStaffGroup.h"
#include "platform/controls/Button.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/Input.h"

#include <algorithm>

using namespace plat;
using namespace totalsdlg;

namespace {

// Wide enough for the names beside a column per group set.
const DialogItem kDeleteItems[] = {
    {kGridClassName, u"", CoDeleteStaffDlg::IDC_GRID, 7, 7, 326, 150, kTab},
    {WC_STATIC, u"選択されているスタッフを", -1, 7, 165, 100, 8, WS_VISIBLE | SS_LEFT},
    {WC_BUTTON, u"削除", CoDeleteStaffDlg::IDC_DELETE, 109, 162, 40, 14, kTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"OK", IDOK, 173, 183, 50, 14, kTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 228, 183, 50, 14, kTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"ヘルプ", CoDeleteStaffDlg::IDC_HELP, 283, 183, 50, 14, kTab | BS_PUSHBUTTON},
};

const DialogTemplate kDeleteTemplate{CoDeleteStaffDlg::IDD, kDialogStyle, 0, 0,           0, 340, 204,
                                     u"スタッフの削除",     kDialogFont,  9, kDeleteItems};

constexpr UINT kDeleteDiscardStyle = MB_OKCANCEL | MB_ICONEXCLAMATION;

} // namespace

CoDeleteStaffDlg::CoDeleteStaffDlg(CoScheduleInterface* service) : m_service(service) {}

// Returns -1 without opening anything when there is no service or no open ward, the same value
// DialogBoxIndirectParam gives on failure. The handlers below rely on this check and use m_service
// without testing it.
INT_PTR CoDeleteStaffDlg::DoModal(HWND parent)
{
    if (!m_service || !m_service->IsWardOpen())
        return -1;
    return DialogBoxIndirectParam(nullptr, &kDeleteTemplate, parent, dialogProcOf<CoDeleteStaffDlg>,
                                  reinterpret_cast<LPARAM>(this));
}

INT_PTR CoDeleteStaffDlg::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        initDialog();
        return TRUE;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        return header->idFrom == UINT_PTR(IDC_GRID) ? gridReport(header) : FALSE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_DELETE:
            remove();
            return TRUE;
        // m_chosen is left filled here, unlike on the cancel path.
        case IDOK:
            // Read-only, nothing may be removed, whatever reaches OK.
            if (!m_bReadOnly)
                EndDialog(m_dlg, IDOK);
            return TRUE;
        case IDCANCEL:
            cancel();
            return TRUE;
        case IDC_HELP:
            m_service->ShowHelp(kHelpKind, 0, IDD);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_HELP:
        m_service->ShowHelp(kHelpKind, 0, IDD);
        return TRUE;
    default:
        return FALSE;
    }
}

// Builds the group sets first, then one Row per staff member, then the grid columns, because each
// later step is laid out by the order of m_sets. Column 0 is the name and column k + 1 shows
// m_sets[k], so column 3 shows m_sets[2].
void CoDeleteStaffDlg::initDialog()
{
    if (m_bReadOnly)
        EnableWindow(GetDlgItem(m_dlg, IDOK), FALSE);
    // Common sets come before the others. m_commonSet runs parallel to m_sets and records, for
    // each set, where its item ids must be looked up.
    for (BOOL common : {1, 0}) {
        CoGroupSets* sets = nullptr;
        m_service->GetGroups(&sets, common);
        for (int i = 0; sets && i < sets->GetCount(); ++i) {
            m_sets.push_back(static_cast<CoGroupSet*>(sets->GetItem(i)));
            m_commonSet.push_back(common != 0);
        }
    }
    CoStaffGroups* staffGroups = nullptr;
    m_service->GetStaffGroups(&staffGroups);
    const PackedDate first = m_service->GetBeginDate();
    for (int p = 0; p < m_service->GetStaffCount(); ++p) {
        CoStaff* staff = m_service->GetStaff(p);
        // A missing staff member is skipped, so a row's index can differ from its position;
        // position keeps the service's order for sortBy.
        if (!staff)
            continue;
        Row row;
        row.position = p;
        row.staff = staff;
        row.entry = staff->GetHistoryAt(first);
        const auto* groups =
            staffGroups ? static_cast<CoStaffGroup*>(staffGroups->GetByID(staff->GetID())) : nullptr;
        for (std::size_t k = 0; k < m_sets.size(); ++k) {
            // For a common set the item id comes from the history entry at the begin date, for any
            // other from the staff group found under the staff id. Id 0 stands for no item and
            // becomes a null pointer, so row.groups still has one element per set.
            const int itemId = m_commonSet[k]
                                   ? (row.entry ? row.entry->GetGroupItem(m_sets[k]->GetID()) : 0)
                                   : (groups ? groups->GetGroupItemAt(m_sets[k]->GetID(), first) : 0);
            row.groups.push_back(itemId ? static_cast<CoGroupItem*>(m_sets[k]->GetByID(itemId)) : nullptr);
        }
        m_rows.push_back(std::move(row));
    }

    m_grid = GetDlgItem(m_dlg, IDC_GRID);
    const int w = gridTextWidth(m_grid, u"0");
    const DWORD flags = GRCF_TEXT | GRCF_HDRCENTER | GRCF_SORTABLE | GRCF_SIZABLE;
    std::vector<CoGridColumn> columns{{flags, u"スタッフ", 10 * w, nullptr, 0}};
    // The columns point into these strings, so all of them are gathered before the first pointer
    // is taken. As a member, m_headerTexts also outlives this function.
    for (CoGroupSet* set : m_sets)
        m_headerTexts.push_back(set->GetFullName());
    for (std::size_t k = 0; k < m_sets.size(); ++k)
        columns.push_back({flags, reinterpret_cast<const char16_t*>(m_headerTexts[k].utf16()), 10 * w,
                           nullptr, int(k + 1)});
    setGridColumns(m_grid, columns, 0);
    SendMessage(m_grid, GRM_SETFROZENCOLUMNS, 1);
    SendMessage(m_grid, GRM_HIDEBUTTONBAR, 1);
    SendMessage(m_grid, GRM_SETROWCOUNT, m_rows.size());
    const auto start = std::find_if(m_rows.begin(), m_rows.end(),
                                    [this](const Row& row) { return row.staff->GetID() == m_startStaffId; });
    // An unknown m_startStaffId falls back to row 0.
    SendMessage(m_grid, GRM_SETCURROW, WPARAM(start == m_rows.end() ? 0 : start - m_rows.begin()), 1);
    EnableWindow(GetDlgItem(m_dlg, IDC_DELETE), !m_rows.empty());
}

void CoDeleteStaffDlg::remove()
{
    // Read-only, nobody may be taken off, whatever reaches the button.
    if (m_bReadOnly)
        return;
    const int r = int(SendMessage(m_grid, GRM_GETCURROW));
    if (r < 0 || r >= int(m_rows.size()))
        return;
    // Id 0 is not recorded, though its row still leaves the grid.
    if (const int id = m_rows[std::size_t(r)].staff->GetID(); id != 0)
        m_chosen.push_back(id);
    m_rows.erase(m_rows.begin() + r);
    SendMessage(m_grid, GRM_SETROWCOUNT, m_rows.size());
    // After the erase, index r already holds the next person, so only taking off the last row
    // needs a new current row: with 5 rows and r = 4, 4 remain and row 3 is made current.
    if (m_rows.empty())
        EnableWindow(GetDlgItem(m_dlg, IDC_DELETE), FALSE);
    else if (r == int(m_rows.size())) {
        SendMessage(m_grid, GRM_SETCURROW, WPARAM(-1), 0);
        SendMessage(m_grid, GRM_SETCURROW, WPARAM(r - 1), 1);
    }
    InvalidateRect(m_grid, nullptr, TRUE);
}

// Orders the rows by the clicked column, always ascending; a second click does not reverse it.
// Column 0, or a negative one, restores the service's order.
void CoDeleteStaffDlg::sortBy(int column)
{
    const auto before = [column](const Row& a, const Row& b) {
        if (column <= 0)
            return a.position < b.position;
        const CoGroupItem* x = a.groups[std::size_t(column - 1)];
        const CoGroupItem* y = b.groups[std::size_t(column - 1)];
        // Rows that have an item first, those without at the end.
        if (x && y && x->GetOrder() != y->GetOrder())
            return x->GetOrder() < y->GetOrder();
        if (bool(x) != bool(y))
            return bool(x);
        // Equal orders, and two rows without an item, fall back to position, so the result does
        // not depend on earlier sorts.
        return a.position < b.position;
    };
    std::stable_sort(m_rows.begin(), m_rows.end(), before);
    if (!m_rows.empty()) {
        // The current row goes back to the top and does not follow the person who was current
        // before the sort.
        SendMessage(m_grid, GRM_SETCURROW, WPARAM(-1), 0);
        SendMessage(m_grid, GRM_SETCURROW, 0, 1);
    }
    InvalidateRect(m_grid, nullptr, TRUE);
}

// Asks only when someone has been taken off, and any answer but OK keeps the dialog open with the
// list untouched.
void CoDeleteStaffDlg::cancel()
{
    if (!m_chosen.empty() &&
        m_service->ShowMessage(m_dlg, QStringLiteral("設定が変更されましたが保存せずに終了しますか？"),
                               kDeleteDiscardStyle) != IDOK)
        return;
    m_chosen.clear();
    EndDialog(m_dlg, IDCANCEL);
}

LRESULT CoDeleteStaffDlg::gridReport(NMHDR* header)
{
    auto* nm = reinterpret_cast<CoGridNotify*>(header);
    switch (header->code) {
    case GRN_GETCELLVALUE: {
        // Cleared first, so a row or column out of range leaves the grid with no text.
        nm->Result = 0;
        if (nm->Row < 0 || nm->Row >= int(m_rows.size()))
            return 0;
        const Row& row = m_rows[std::size_t(nm->Row)];
        if (nm->Column == 0) {
            // Without a history entry at the begin date, the name is asked of the staff member for
            // that date.
            m_cellText = row.entry ? row.entry->GetName() : row.staff->GetNameAt(m_service->GetBeginDate());
        } else if (nm->Column > 0 && std::size_t(nm->Column) <= row.groups.size()) {
            const CoGroupItem* item = row.groups[std::size_t(nm->Column - 1)];
            m_cellText = item ? item->GetFullName() : QString();
        } else {
            return 0;
        }
        // The grid gets a pointer into m_cellText, which holds good only until the next cell is
        // asked for. An empty text is reported as 0.
        if (!m_cellText.isEmpty())
            nm->Result = reinterpret_cast<LRESULT>(m_cellText.utf16());
        return 0;
    }
    case GRN_HEADERCLICK:
        sortBy(nm->Column);
        return 0;
    default:
        return 0;
    }
}

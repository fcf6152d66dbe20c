/*
 * Lets the user find staff by name and ward and add them to the open ward's order. search()
 * rebuilds m_rows from the service's staff, and the grid holds only a row count, asking
 * gridReport() for the text of each cell. The grid's current row is therefore an index into
 * m_rows, so whatever refills or reorders the rows must also set the current row again. add()
 * hands the current person to the service at once, marks the row and tells the document's views,
 * which leaves nothing to commit or undo when the dialog closes.
 */
#include "app/roster/Mesk5Doc.h"
#include "app/roster/StaffOrderDlgs.h"
#include "app/roster/TotalsDlgParts.h"

#include "core/interfaces/CalcLock.h"
#include "core/interfaces/CoGridColumns.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoGroup.h"
#include "core/model/CoSection.h"
#include "core/model/CoStaff.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/Ime.h"
#include "platform/windows/Input.h"

#include <algorithm>

using namespace plat;
using namespace totalsdlg;

namespace {

// These numbers go to the grid with the column definitions and come back as nm->Column, in cell
// requests and header clicks alike.
enum AppendColumn { kInOrder, kStaff, kJob, kLicence, kSex, kWard };

// A row's item of the common group set a column shows: job titles are set 2, qualifications set
// 1 and sex set 3, as in the staff dialog.
const CoGroupItem* itemOf(const CoAppendStaffDlg::Row& row, int column)
{
    switch (column) {
    case kJob:
        return row.groups[1];
    case kLicence:
        return row.groups[0];
    case kSex:
        return row.groups[2];
    default:
        return nullptr;
    }
}

const DialogItem kAppendItems[] = {
    {WC_STATIC, u"名前", -1, 7, 9, 24, 8, WS_VISIBLE | SS_LEFT},
    {WC_EDIT, u"", CoAppendStaffDlg::IDC_NAME, 33, 7, 90, 12, kTab | WS_BORDER | ES_AUTOHSCROLL},
    {WC_STATIC, u"病棟", -1, 131, 9, 24, 8, WS_VISIBLE | SS_LEFT},
    {WC_COMBOBOX, u"", CoAppendStaffDlg::IDC_WARD, 157, 7, 80, 120, kTab | CBS_DROPDOWNLIST | WS_VSCROLL},
    {WC_BUTTON, u"検索", CoAppendStaffDlg::IDC_SEARCH, 243, 6, 40, 14, kTab | BS_PUSHBUTTON},
    {kGridClassName, u"", CoAppendStaffDlg::IDC_GRID, 7, 26, 276, 140, kTab},
    {WC_BUTTON, u"追加", CoAppendStaffDlg::IDC_ADD, 7, 172, 50, 14, kTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"OK", IDOK, 178, 172, 50, 14, kTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"ヘルプ", CoAppendStaffDlg::IDC_HELP, 233, 172, 50, 14, kTab | BS_PUSHBUTTON},
};

const DialogTemplate kAppendTemplate{CoAppendStaffDlg::IDD, kDialogStyle, 0, 0,           0, 290, 193,
                                     u"スタッフの追加",     kDialogFont,  9, kAppendItems};

using Row = CoAppendStaffDlg::Row;

QString nameOf(const Row& r)
{
    // A row without a history entry sorts and shows as an empty name.
    return r.entry ? r.entry->GetName() : QString();
}

// Ordinal, by UTF-16 code units; equal names by staff id.
bool nameBefore(const Row& a, const Row& b)
{
    const int c = nameOf(a).compare(nameOf(b), Qt::CaseSensitive);
    if (c != 0)
        return c < 0;
    return a.staff->GetID() < b.staff->GetID();
}

// Rows without an item come first; equal orders by name.
bool itemBefore(const CoItem* a, const CoItem* b, const Row& ra, const Row& rb)
{
    // With one item missing, the result is true only when a is the missing one: a row without a
    // qualification goes before one with, and the swapped call gives false. With both missing, the
    // names decide.
    if (!a || !b) {
        if (a != b)
            return !a;
        return nameBefore(ra, rb);
    }
    // Items compare by their own order number, not their text, so titles come out in the order set
    // for the group or ward.
    if (a->GetOrder() != b->GetOrder())
        return a->GetOrder() < b->GetOrder();
    return nameBefore(ra, rb);
}

} // namespace

CoAppendStaffDlg::CoAppendStaffDlg(CoScheduleInterface* service) : m_service(service) {}

INT_PTR CoAppendStaffDlg::DoModal(HWND parent)
{
    // Refusing gives -1, the value DialogBoxIndirectParam itself returns on failure, so callers
    // have one failure value to test.
    if (!m_service || !m_service->IsWardOpen())
        return -1;
    // The object travels as the init parameter and is used until the modal call returns, so it
    // must outlive that call.
    return DialogBoxIndirectParam(nullptr, &kAppendTemplate, parent, dialogProcOf<CoAppendStaffDlg>,
                                  reinterpret_cast<LPARAM>(this));
}

INT_PTR CoAppendStaffDlg::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        initDialog();
        // Read-only, the search still works; only the adds are refused.
        if (m_bReadOnly)
            calclock::explain(m_dlg, m_service);
        return TRUE;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        return header->idFrom == UINT_PTR(IDC_GRID) ? gridReport(header) : FALSE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_SEARCH:
            search();
            return TRUE;
        case IDC_ADD:
            add();
            return TRUE;
        case IDC_NAME:
            if (HIWORD(wParam) == EN_SETFOCUS)
                openInputMethod(GetDlgItem(m_dlg, IDC_NAME), InputMethod::Open);
            return TRUE;
        case IDOK:
        case IDCANCEL:
            // Esc and the close box arrive as IDCANCEL. They end like OK because each addition has
            // already been passed to the service.
            EndDialog(m_dlg, IDOK);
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

void CoAppendStaffDlg::initDialog()
{
    // One date, read once at opening, decides which history entry stands for each person in every
    // later search.
    m_first = PackedDate(m_service->GetPeriodInfo(11));
    CoGroupSets* common = nullptr;
    m_service->GetGroups(&common, 1);
    // Set ids start at 1 and the array at 0: set 2, the job titles, lands in m_commonSets[1] and
    // later in row.groups[1], where itemOf() looks for kJob. A set that is not there stays null
    // and leaves its column blank.
    for (int id = 1; id <= 3 && common; ++id)
        m_commonSets[id - 1] = static_cast<CoGroupSet*>(common->GetByID(id));

    HWND ward = GetDlgItem(m_dlg, IDC_WARD);
    const auto addWard = [ward](const QString& name, LPARAM data) {
        // The section id is stored at the index the list reports for the new entry, so search()
        // can filter without going back to the ward's name.
        const LRESULT at = SendMessage(ward, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.utf16()));
        SendMessage(ward, CB_SETITEMDATA, WPARAM(at), data);
    };
    // Data 0 stands for no filter. It is added first, so the selection of entry 0 below starts the
    // dialog on all wards.
    addWard(QStringLiteral("全て"), 0);
    CoSections* sections = nullptr;
    m_service->GetSections(&sections);
    for (int i = 0; sections && i < sections->GetCount(); ++i) {
        auto* s = static_cast<CoSection*>(sections->GetItem(i));
        if (s->GetIsUse() && s->GetIsNormal())
            addWard(s->GetName(), s->GetID());
    }
    SendMessage(ward, CB_SETCURSEL, 0, 0);
    ImmAssociateContext(ward, nullptr);

    // Nothing can be added and the grid stays disabled until a search has found rows.
    EnableWindow(GetDlgItem(m_dlg, IDC_ADD), FALSE);
    m_grid = GetDlgItem(m_dlg, IDC_GRID);
    const int w = gridTextWidth(m_grid, u"0");
    const DWORD sortable = GRCF_TEXT | GRCF_HDRCENTER | GRCF_SORTABLE | GRCF_SIZABLE;
    // The mark column lacks GRCF_SORTABLE; the five others have a matching case in sortBy().
    const CoGridColumn columns[] = {
        {GRCF_TEXT | GRCF_CENTER | GRCF_HDRCENTER, u"S", 3 * w, nullptr, kInOrder},
        {sortable, u"スタッフ", 10 * w, nullptr, kStaff},
        {sortable, u"職制", 10 * w, nullptr, kJob},
        {sortable, u"資格", 10 * w, nullptr, kLicence},
        {sortable, u"性別", 10 * w, nullptr, kSex},
        {sortable, u"所属", 10 * w, nullptr, kWard},
    };
    setGridColumns(m_grid, columns, kStaff);
    SendMessage(m_grid, GRM_HIDEBUTTONBAR, 1);
    EnableWindow(m_grid, FALSE);
}

void CoAppendStaffDlg::search()
{
    const QString pattern = windowText(GetDlgItem(m_dlg, IDC_NAME)).trimmed();
    HWND ward = GetDlgItem(m_dlg, IDC_WARD);
    const LRESULT at = SendMessage(ward, CB_GETCURSEL);
    // No selection gives a negative index, which counts as all wards.
    const int filter = at < 0 ? 0 : int(SendMessage(ward, CB_GETITEMDATA, WPARAM(at)));

    m_rows.clear();
    std::vector<int> order;
    // The present order is collected once per search, to mark those already in it. add() keeps its
    // own row's mark up to date afterwards.
    for (int p = 0; p < m_service->GetStaffCount(); ++p)
        order.push_back(m_service->GetStaffId(p));
    CoStaffs* staffs = nullptr;
    CoSections* sections = nullptr;
    m_service->GetStaffs(&staffs);
    m_service->GetSections(&sections);
    for (int i = 0; staffs && i < staffs->GetCount(); ++i) {
        auto* staff = static_cast<CoStaff*>(staffs->GetItem(i));
        // Name, ward and groups all come from the entry valid on m_first. Someone without an entry
        // for that date is left out.
        CoStaffHistory* entry = staff->GetHistoryAt(m_first);
        if (!entry)
            continue;
        if (filter != 0 && entry->GetSection() != filter)
            continue;
        if (!staffNameMatches(*entry, pattern))
            continue;
        // The row only borrows its pointers from the service's collections; nothing here deletes
        // them.
        Row row;
        row.staff = staff;
        row.entry = entry;
        row.inOrder = std::find(order.begin(), order.end(), staff->GetID()) != order.end();
        for (int n = 0; n < 3; ++n)
            if (m_commonSets[n])
                row.groups[n] =
                    static_cast<CoGroupItem*>(m_commonSets[n]->GetByID(entry->GetGroupItem(n + 1)));
        row.ward = sections ? static_cast<CoSection*>(sections->GetByID(entry->GetSection())) : nullptr;
        m_rows.push_back(row);
    }

    // The rows are complete before the grid learns their number, because it may ask for cells as
    // soon as it has rows.
    const bool found = !m_rows.empty();
    EnableWindow(m_grid, found);
    EnableWindow(GetDlgItem(m_dlg, IDC_ADD), found && !m_bReadOnly);
    SendMessage(m_grid, GRM_SETROWCOUNT, m_rows.size());
    if (found)
        makeFirstCurrent();
    InvalidateRect(m_grid, nullptr, TRUE);
}

// The grid tells nothing when the current row stays where it was: the add button follows anyway.
void CoAppendStaffDlg::makeFirstCurrent()
{
    // Going through -1 makes row 0 a real change even if it was current before, so
    // currentChanged() judges the person now in that row.
    SendMessage(m_grid, GRM_SETCURROW, WPARAM(-1), 0);
    SendMessage(m_grid, GRM_SETCURROW, 0, 1);
}

void CoAppendStaffDlg::currentChanged()
{
    const int r = int(SendMessage(m_grid, GRM_GETCURROW));
    const bool addable = r >= 0 && r < int(m_rows.size()) && m_rows[std::size_t(r)].entry &&
                         !m_rows[std::size_t(r)].inOrder && !m_bReadOnly;
    EnableWindow(GetDlgItem(m_dlg, IDC_ADD), addable);
}

void CoAppendStaffDlg::add()
{
    const int r = int(SendMessage(m_grid, GRM_GETCURROW));
    if (r < 0 || r >= int(m_rows.size()) || m_bReadOnly)
        return;
    Row& row = m_rows[std::size_t(r)];
    // When the service refuses, the row keeps its state and the views are not told.
    if (row.inOrder || !m_service->AddStaffToOrder(row.staff->GetID()))
        return;
    row.inOrder = true;
    SendMessage(m_grid, GRM_REDRAWCELL, WPARAM(r), kInOrder);
    // The current row has not moved, so no selection report will switch the button off.
    EnableWindow(GetDlgItem(m_dlg, IDC_ADD), FALSE);
    if (m_pDocument)
        m_pDocument->UpdateAllViews(HINT_STAFF);
}

void CoAppendStaffDlg::sortBy(int column)
{
    // An unlisted column makes all rows equal, and the stable sort then leaves them as they are.
    const auto before = [column](const Row& a, const Row& b) {
        switch (column) {
        case kStaff:
            return nameBefore(a, b);
        case kJob:
        case kLicence:
        case kSex:
            return itemBefore(itemOf(a, column), itemOf(b, column), a, b);
        case kWard:
            return itemBefore(a.ward, b.ward, a, b);
        default:
            return false;
        }
    };
    // Sorting moves people between indexes, so the old current index could mean someone else; the
    // first row becomes current instead.
    std::stable_sort(m_rows.begin(), m_rows.end(), before);
    if (!m_rows.empty())
        makeFirstCurrent();
    InvalidateRect(m_grid, nullptr, TRUE);
}

LRESULT CoAppendStaffDlg::gridReport(NMHDR* header)
{
    auto* nm = reinterpret_cast<CoGridNotify*>(header);
    switch (header->code) {
    case GRN_GETCELLVALUE: {
        // Result stays 0 for a row out of range, an unknown column or an empty text.
        nm->Result = 0;
        if (nm->Row < 0 || nm->Row >= int(m_rows.size()))
            return 0;
        const Row& row = m_rows[std::size_t(nm->Row)];
        switch (nm->Column) {
        case kInOrder:
            m_cellText = row.inOrder ? QStringLiteral("○") : QString();
            break;
        case kStaff:
            m_cellText = nameOf(row);
            break;
        case kJob:
        case kLicence:
        case kSex:
            m_cellText = itemOf(row, nm->Column) ? itemOf(row, nm->Column)->GetFullName() : QString();
            break;
        case kWard:
            m_cellText = row.ward ? row.ward->GetName() : QString();
            break;
        default:
            return 0;
        }
        // The grid gets a bare pointer, so the text lives in a member that outlasts this call; the
        // next cell request overwrites it.
        if (!m_cellText.isEmpty())
            nm->Result = reinterpret_cast<LRESULT>(m_cellText.utf16());
        return 0;
    }
    case GRN_SELCHANGED:
        currentChanged();
        return 0;
    case GRN_HEADERCLICK:
        sortBy(nm->Column);
        return 0;
    default:
        return 0;
    }
}

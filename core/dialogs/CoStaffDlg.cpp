/*
 * Edits the staff list and each member's dated history. The left grid shows the lines of m_order,
 * whose numbers findStaff() turns into members; the right grid shows the history of m_current, and
 * the fields below show one entry of it until apply() writes them back. Adding and deleting go
 * through the grids: command() asks a grid to change its rows, and the grid's notifications lead
 * to added(), leaving() and deleting(), which keep m_staffs in step with the lines. A member with
 * no history entry counts as not yet applied, and several methods depend on that.
 */
#include "core/dialogs/CoStaffDlg.h"

#include "core/controls/CoErrorInfo.h"
#include "core/dialogs/DialogSupport.h"
#include "core/dialogs/SettingsDialogKinds.h"
#include "core/interfaces/CoDateEditProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoDate.h"
#include "core/model/CoGroup.h"
#include "core/model/CoSection.h"
#include "core/model/CoStaff.h"
#include "core/model/CoStaffGroup.h"
#include "core/model/CoStaffOrder.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogStyles.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/graphics/Paint.h"
#include "platform/system/Resources.h"
#include "platform/windows/Input.h"
#include "platform/windows/WindowStyles.h"

namespace {

using namespace plat;

constexpr int kHelpStaff = 13;

// Family and given name with the space the sample data and the lists show between them.
QString displayName(const QString& last, const QString& first)
{
    // The space appears only between two non-empty parts: 新しい and スタッフ give "新しい スタッフ", while
    // either one alone stays as it is.
    return last.isEmpty() || first.isEmpty() ? last + first : last + u' ' + first;
}

using StaffDlg = CoStaffDlg;
// The order is the tab order, so a label must directly precede the control its mnemonic leads to.
// The height of 120 on the combo boxes includes their dropped-down list.
const DialogItem kStaffItems[] = {
    {kGridClassName, u"", StaffDlg::IDC_STAFF, 7, 7, 110, 208, kDlgTab},
    {WC_BUTTON, u"追加(&A)", StaffDlg::IDC_ADD, 7, 220, 52, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"削除(&D)", StaffDlg::IDC_DELETE, 65, 220, 52, 14, kDlgTab | BS_PUSHBUTTON},
    {kGridClassName, u"", StaffDlg::IDC_HISTORY, 125, 7, 330, 92, kDlgTab},
    {WC_STATIC, u"日付(&T):", -1, 125, 109, 44, 8, kDlgLabel},
    {kDateEditClassName, u"", StaffDlg::IDC_DATE, 171, 106, 90, 14, kDlgTab},
    {WC_BUTTON, u"適用(&U)", StaffDlg::IDC_APPLY, 345, 106, 52, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"削除(&R)", StaffDlg::IDC_DELETEHISTORY, 403, 106, 52, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_STATIC, u"姓(&N):", -1, 125, 130, 44, 8, kDlgLabel},
    {WC_EDIT, u"", StaffDlg::IDC_LASTNAME, 171, 128, 80, 14, kDlgField},
    {WC_STATIC, u"名(&F):", -1, 261, 130, 36, 8, kDlgLabel},
    {WC_EDIT, u"", StaffDlg::IDC_FIRSTNAME, 299, 128, 80, 14, kDlgField},
    {WC_STATIC, u"表示名(&V):", -1, 125, 150, 44, 8, kDlgLabel},
    {WC_EDIT, u"", StaffDlg::IDC_NAME, 171, 148, 110, 14, kDlgField},
    {WC_STATIC, u"職制(&P):", -1, 125, 170, 44, 8, kDlgLabel},
    {WC_COMBOBOX, u"", StaffDlg::IDC_JOB, 171, 168, 80, 120, kDlgDropList},
    {WC_STATIC, u"資格(&L):", -1, 261, 170, 36, 8, kDlgLabel},
    {WC_COMBOBOX, u"", StaffDlg::IDC_QUALIFICATION, 299, 168, 80, 120, kDlgDropList},
    {WC_STATIC, u"性別(&S):", -1, 125, 190, 44, 8, kDlgLabel},
    {WC_COMBOBOX, u"", StaffDlg::IDC_SEX, 171, 188, 50, 120, kDlgDropList},
    {WC_BUTTON, u"高度な設定(H)...", StaffDlg::IDC_ADVANCED, 375, 188, 80, 14, kDlgTab | BS_PUSHBUTTON},
    {kInfoClass, u"", StaffDlg::IDC_INFO, 0, 0, 0, 0, 0},
    {WC_BUTTON, u"OK", IDOK, 295, 220, 50, 14, kDlgTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 350, 220, 50, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"ヘルプ", StaffDlg::IDC_HELP, 405, 220, 50, 14, kDlgTab | BS_PUSHBUTTON},
};

const DialogTemplate kStaffDialogs[] = {
    {StaffDlg::IDD, kDlgModal, 0, 0, 0, 462, 241, u"スタッフの設定", u"MS UI Gothic", 9, kStaffItems},
};

const ResourceTable kStaffResources{{}, kStaffDialogs, {}, {}};
// Must follow the table it takes, because objects of one source file are initialised from top to
// bottom.
const ResourceRegistration kStaffRegistration(kStaffResources);

const QString kDeleteStaff =
    QStringLiteral("スタッフの削除は通常行いません。\n間違って登録した場合にのみ使用します。\n"
                   "いなくなったスタッフは退職にしてください。\n本当に削除しますか？");
const QString kDropNewStaff =
    QStringLiteral("追加したスタッフはまだ適用されていません。\n入力した内容を破棄しますか？");
const QString kUnknown = QStringLiteral("#不明#");
// Section values of a history entry that stand for a state and not a ward. historyCell() tests for
// them before it looks in the ward list.
constexpr int kRetired = 2;
constexpr int kOnLeave = 3;

// The lists and the group set each shows: job title, qualification, sex.
struct ListSet
{
    int id;
    int setId;
};
// initDialog(), fill() and apply() loop over this table, but historyCell() names the sets 2, 1 and
// 3 directly, so a changed set number has to be changed there too.
constexpr ListSet kLists[] = {
    {StaffDlg::IDC_JOB, 2}, {StaffDlg::IDC_QUALIFICATION, 1}, {StaffDlg::IDC_SEX, 3}};

// A null line gives 0, which findStaff() answers with null, so callers can pass on a missing row
// without testing for it.
int numberOf(const CoItem* line)
{
    return line ? int(static_cast<const CoStaffOrder*>(line)->GetStaff()) : 0;
}

} // namespace

CoStaffDlg::CoStaffDlg(CoScheduleInterface* service, CoStaffs* staffs, CoStaffGroups* staffGroups,
                       CoStaffOrders* order, BOOL readOnly, int selectStaffId)
    : m_service(service), m_staffs(staffs), m_staffGroups(staffGroups), m_order(order), m_readOnly(readOnly),
      m_selectStaffId(selectStaffId)
{
}

INT_PTR CoStaffDlg::DoModal(HWND parent)
{
    return runModal(moduleOf(&kStaffRegistration), IDD, parent, m_service);
}

// Looks for a real ID first and then for a temporary one, because a member created by added() is
// known just by its temporary number. 0 is turned away at the start; otherwise it would match a
// member whose temporary ID is 0.
CoStaff* CoStaffDlg::findStaff(CoStaffs* staffs, int number)
{
    if (!staffs || !number)
        return nullptr;
    if (CoItem* byId = staffs->GetByID(number))
        return static_cast<CoStaff*>(byId);
    for (int i = 0; i < staffs->GetCount(); ++i) {
        auto* staff = static_cast<CoStaff*>(staffs->GetItem(i));
        if (staff->GetTempID() == number)
            return staff;
    }
    return nullptr;
}

INT_PTR CoStaffDlg::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NOTIFY: {
        auto* nm = reinterpret_cast<CoGridNotify*>(lParam);
        if (nm->hdr.idFrom == UINT_PTR(IDC_STAFF))
            staffReport(nm);
        else if (nm->hdr.idFrom == UINT_PTR(IDC_HISTORY))
            historyReport(nm);
        else
            return FALSE;
        // Selecting, adding or deleting a row can change m_current, so the controls are brought
        // into line afterwards. Requests for cell text come with painting and change nothing, so
        // they are left out.
        if (nm->hdr.code != GRN_GETCELLVALUE)
            enableByStaff();
        return TRUE;
    }
    case WM_COMMAND:
        return command(LOWORD(wParam), HIWORD(wParam));
    case WM_HELP:
        m_service->ShowHelp(HCK_CORE, 0, kHelpStaff);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CoStaffDlg::command(int id, int code)
{
    switch (id) {
    case IDOK:
        // A member added and never applied would be saved with no name and no ward: what is typed
        // for it is applied first, and the dialog stays open when that cannot be done.
        if (!m_readOnly && (!m_current || m_current->GetCount() > 0 || apply()))
            EndDialog(m_dlg, IDOK);
        return TRUE;
    case IDCANCEL:
        cancel();
        return TRUE;
    case IDC_HELP:
        m_service->ShowHelp(HCK_CORE, 0, kHelpStaff);
        return TRUE;
    case IDC_ADD:
        // The grid reports the new line with GRN_ADDED, and added() creates the member for it.
        // Apply then becomes the default button, so Enter applies the new member instead of
        // closing the dialog.
        if (SendMessage(m_staffGrid, GRM_ADDROW))
            SendMessage(m_dlg, DM_SETDEFID, IDC_APPLY);
        return TRUE;
    case IDC_DELETE:
        // The member itself is removed in deleting(), which the grid calls on through GRN_DELETING
        // and which can refuse.
        SendMessage(m_staffGrid, GRM_DELETEROW);
        enableByStaff();
        return TRUE;
    case IDC_DELETEHISTORY:
        // The last entry cannot be deleted: a member with none would be taken for one never
        // applied, and leaving() would offer to discard it.
        if (m_current && m_current->GetCount() >= 2)
            SendMessage(m_historyGrid, GRM_DELETEROW);
        return TRUE;
    case IDC_APPLY:
        apply();
        return TRUE;
    case IDC_ADVANCED:
        // The second dialog works on the same member and staff groups, so there is nothing to copy
        // back and its result is not needed.
        if (m_current) {
            CoStaffAdvDlg dialog(m_service, m_current, m_staffGroups);
            dialog.DoModal(m_dlg);
        }
        return TRUE;
    case IDC_LASTNAME:
    case IDC_FIRSTNAME:
    case IDC_NAME:
        // Typing a family or given name rebuilds the display name, replacing whatever stood there.
        // Changes to the display name itself are left alone, and m_filling stops fill() from
        // overwriting a stored display name that differs from the two parts.
        if (code == EN_SETFOCUS)
            dlg::imeHiragana(GetDlgItem(m_dlg, id));
        else if (code == EN_CHANGE && id != IDC_NAME && !m_filling)
            dlg::setItemText(
                m_dlg, IDC_NAME,
                displayName(dlg::itemText(m_dlg, IDC_LASTNAME), dlg::itemText(m_dlg, IDC_FIRSTNAME)));
        return TRUE;
    default:
        return FALSE;
    }
}

// The lists have to be filled before staffChosen() runs, because fill() selects their entries by
// the item IDs stored with them. The grid likewise needs its columns and collection before a row
// can be made current.
void CoStaffDlg::initDialog()
{
    m_begin = m_service->GetBeginDate();
    m_service->GetGroups(&m_commonSets, 1);
    m_service->GetSections(&m_wards);
    for (int id : {int(IDC_LASTNAME), int(IDC_FIRSTNAME), int(IDC_NAME)})
        dlg::setItemText(m_dlg, id, QString());
    HWND date = GetDlgItem(m_dlg, IDC_DATE);
    dlg::fitDateControl(date, DES_WESTERNYEAR);
    SendMessage(date, DEM_SETDATE, 0, LPARAM(m_begin));

    m_staffGrid = GetDlgItem(m_dlg, IDC_STAFF);
    const CoGridColumn staffColumn{GRCF_TEXT | GRCF_HDRCENTER, u"スタッフ", 100, nullptr, 0};
    SendMessage(m_staffGrid, GRM_SETCOLUMNCOUNT, 1);
    SendMessage(m_staffGrid, GRM_SETCOLUMN, 0, reinterpret_cast<LPARAM>(&staffColumn));
    SendMessage(m_staffGrid, GRM_FITCOLUMN, 0);

    m_historyGrid = GetDlgItem(m_dlg, IDC_HISTORY);
    const CoGridColumn historyColumns[] = {
        {GRCF_TEXT | GRCF_HDRCENTER, u"日付", 120, nullptr, 0},
        {GRCF_TEXT | GRCF_HDRCENTER, u"名前", 95, nullptr, 1},
        {GRCF_TEXT | GRCF_HDRCENTER, u"職制", 70, nullptr, 2},
        {GRCF_TEXT | GRCF_HDRCENTER, u"資格", 70, nullptr, 3},
        {GRCF_TEXT | GRCF_HDRCENTER, u"性別", 30, nullptr, 4},
        {GRCF_TEXT | GRCF_HDRCENTER, u"病棟", 80, nullptr, 5},
    };
    SendMessage(m_historyGrid, GRM_SETCOLUMNCOUNT, std::size(historyColumns));
    for (std::size_t c = 0; c < std::size(historyColumns); ++c)
        SendMessage(m_historyGrid, GRM_SETCOLUMN, c, reinterpret_cast<LPARAM>(&historyColumns[c]));
    SendMessage(m_historyGrid, GRM_SETMOVEONLY, 1);
    SendMessage(m_historyGrid, GRM_HIDEBUTTONBAR, 1);

    for (const ListSet& list : kLists) {
        HWND box = GetDlgItem(m_dlg, list.id);
        SendMessage(box, CB_RESETCONTENT);
        const auto* set =
            m_commonSets ? static_cast<const CoGroupSet*>(m_commonSets->GetByID(list.setId)) : nullptr;
        for (int i = 0; set && i < set->GetCount(); ++i) {
            const auto* item = static_cast<const CoGroupItem*>(set->GetItem(i));
            // The item's ID is stored with its text; fill() searches for it and apply() reads it
            // back, so the position in the list carries no meaning.
            dlg::addListEntry(m_dlg, list.id, item->GetFullName(), item->GetID());
        }
        // The starting choice is the third job title and the first entry of the other lists. With
        // fewer than three job titles index 2 selects nothing, and apply() then asks for a choice.
        SendMessage(box, CB_SETCURSEL, list.id == IDC_JOB ? 2 : 0);
        dlg::imeOff(box);
    }
    dlg::imeOff(date);

    SendMessage(m_staffGrid, GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(m_order));
    int row = -1;
    // With m_selectStaffId at 0 the loop does not run and row stays -1, which leaves the grid's
    // own current row in place.
    for (int i = 0; m_selectStaffId && i < m_order->GetCount(); ++i)
        if (numberOf(m_order->GetItem(i)) == m_selectStaffId)
            row = i;
    if (row >= 0)
        SendMessage(m_staffGrid, GRM_SETCURROW, WPARAM(row), 1);
    // The grid reports no change when that row was current already.
    staffChosen(reinterpret_cast<CoItem*>(SendMessage(m_staffGrid, GRM_GETROWITEM, WPARAM(-1))));
    if (m_readOnly)
        dlg::enableItem(m_dlg, IDOK, false);
    enableByStaff();
}

// For GRN_SELCHANGING and GRN_DELETING a Result of 1 lets the grid go on and 0 stops it.
void CoStaffDlg::staffReport(CoGridNotify* nm)
{
    switch (nm->hdr.code) {
    case GRN_GETCELLVALUE:
        // The grid gets a pointer into m_cellText, so the text must outlive this call. Both grids
        // share the member, and the pointer holds only until the next cell is asked for.
        m_cellText = staffCell(nm->Item);
        nm->Result = m_cellText.isEmpty() ? 0 : reinterpret_cast<LRESULT>(m_cellText.utf16());
        break;
    case GRN_SELCHANGING:
        nm->Result = leaving(nm->Item) ? 1 : 0;
        break;
    case GRN_SELCHANGED:
        staffChosen(nm->Item);
        break;
    case GRN_ADDED:
        added(nm->Item);
        break;
    case GRN_DELETING:
        nm->Result = deleting(nm->Item) ? 1 : 0;
        break;
    default:
        break;
    }
}

void CoStaffDlg::historyReport(CoGridNotify* nm)
{
    auto* entry = static_cast<CoStaffHistory*>(nm->Item);
    switch (nm->hdr.code) {
    case GRN_GETCELLVALUE:
        m_cellText = entry ? historyCell(entry, nm->Column) : QString();
        nm->Result = m_cellText.isEmpty() ? 0 : reinterpret_cast<LRESULT>(m_cellText.utf16());
        break;
    case GRN_SELCHANGED:
        // m_entry and the fields change together here; a null entry empties the name fields.
        m_entry = entry;
        fill(entry);
        break;
    default:
        break;
    }
}

// Decides whether the selection may move off this line. A line without a member, or a member with
// at least one entry, can be left freely; otherwise the user either stays or gives up the new
// member.
bool CoStaffDlg::leaving(CoItem* line)
{
    CoStaff* staff = findStaff(m_staffs, numberOf(line));
    if (!staff || staff->GetCount() > 0)
        return true;
    // Everything typed for a member never applied would go with it: the user decides.
    if (m_service->ShowMessage(m_dlg, kDropNewStaff, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
        SetFocus(GetDlgItem(m_dlg, IDC_LASTNAME));
        return false;
    }
    // Goes through the grid so that the line and the member disappear together. The grid's
    // GRN_DELETING leads to deleting(), which asks its own question only for a member whose
    // IsLoaded() is true.
    SendMessage(m_staffGrid, GRM_DELETEROW);
    return true;
}

// Creates the member behind a line the grid has just added, and makes it current with no history.
// The entry itself is first made by apply().
void CoStaffDlg::added(CoItem* line)
{
    CoItem* item = nullptr;
    if (!line || !m_staffs->AddNew(&item) || !item)
        return;
    auto* staff = static_cast<CoStaff*>(item);
    // The same number goes into the member and into the order line; that pair is what lets
    // findStaff() get from the line to a member without a real ID.
    const int number = m_nextTempId++;
    staff->SetTempID(number);
    static_cast<CoStaffOrder*>(line)->SetStaff(DWORD(number));
    staff->SetCode(QString());
    staff->SetMemo(QString());
    staff->SetUserID(QString());
    staff->SetPassword(QString());
    staff->SetPercent(100);
    m_current = staff;
    m_entry = nullptr;
    SendMessage(m_historyGrid, GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(staff));
    // The first name is set silently and the family name is not. Its EN_CHANGE therefore builds
    // the display name once, when both parts are in place, giving "新しい スタッフ".
    m_filling = true;
    dlg::setItemText(m_dlg, IDC_FIRSTNAME, QStringLiteral("スタッフ"));
    m_filling = false;
    dlg::setItemText(m_dlg, IDC_LASTNAME, QStringLiteral("新しい"));
    SendMessage(m_staffGrid, GRM_REDRAWCELL, WPARAM(-1), 0);
    enableByStaff();
    dlg::focusWhole(m_dlg, IDC_LASTNAME);
}

// Returns whether the grid may remove the line, and on consent takes the member and its group
// record out first. A line that leads to no member may simply go.
bool CoStaffDlg::deleting(CoItem* line)
{
    const int number = numberOf(line);
    CoStaff* staff = findStaff(m_staffs, number);
    if (!staff)
        return true;
    if (staff->IsLoaded() &&
        m_service->ShowMessage(m_dlg, kDeleteStaff, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return false;
    // The key under which CoStaffAdvDlg stores the member's groups. A member who was never given a
    // group may have no record, hence the test of the index.
    const int groupId = staff->GetID() ? staff->GetID() : staff->GetTempID();
    const int index = m_staffGroups->IndexOfID(groupId);
    if (index >= 0)
        m_staffGroups->Remove(index);
    // The pointers are cleared and the history grid is detached before the member leaves the list,
    // so neither still refers to it after Remove().
    if (staff == m_current) {
        m_current = nullptr;
        m_entry = nullptr;
        SendMessage(m_historyGrid, GRM_SETCOLLECTION, 0, 0);
    }
    m_staffs->Remove(m_staffs->IndexOf(staff));
    return true;
}

// Makes the line's member current and shows its last history entry; with three entries that is row
// 2. m_entry is set here directly as well, so it does not depend on the history grid reporting a
// change of row.
void CoStaffDlg::staffChosen(CoItem* line)
{
    m_current = findStaff(m_staffs, numberOf(line));
    m_entry = nullptr;
    SendMessage(m_historyGrid, GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(m_current));
    if (m_current && m_current->GetCount() > 0) {
        SendMessage(m_historyGrid, GRM_SETCURROW, WPARAM(m_current->GetCount() - 1), 0);
        m_entry = static_cast<CoStaffHistory*>(m_current->GetItem(m_current->GetCount() - 1));
    }
    fill(m_entry);
}

// Copies an entry into the fields. With a null entry the names are emptied, but the lists and the
// date keep their values, so a new member starts with those last shown.
void CoStaffDlg::fill(const CoStaffHistory* entry)
{
    m_filling = true;
    dlg::setItemText(m_dlg, IDC_LASTNAME, entry ? entry->GetLastName() : QString());
    dlg::setItemText(m_dlg, IDC_FIRSTNAME, entry ? entry->GetFirstName() : QString());
    dlg::setItemText(m_dlg, IDC_NAME, entry ? entry->GetName() : QString());
    for (const ListSet& list : kLists) {
        HWND box = GetDlgItem(m_dlg, list.id);
        if (!entry)
            continue;
        // Stays -1 when the entry's item is not in the list. CB_SETCURSEL with -1 clears the box,
        // and apply() then demands a choice instead of silently storing another item.
        int chosen = -1;
        const int count = int(SendMessage(box, CB_GETCOUNT));
        for (int i = 0; i < count; ++i)
            if (int(SendMessage(box, CB_GETITEMDATA, WPARAM(i))) == entry->GetGroupItem(list.setId))
                chosen = i;
        SendMessage(box, CB_SETCURSEL, WPARAM(chosen));
    }
    if (entry)
        SendDlgItemMessage(m_dlg, IDC_DATE, DEM_SETDATE, 0, LPARAM(entry->GetDate()));
    m_filling = false;
}

// Covers the controls that need a current member. Deleting a history entry is not among them;
// command() checks that case when the button is pressed.
void CoStaffDlg::enableByStaff()
{
    const bool staff = m_current != nullptr;
    for (int id : {int(IDC_LASTNAME), int(IDC_FIRSTNAME), int(IDC_NAME), int(IDC_JOB), int(IDC_QUALIFICATION),
                   int(IDC_SEX), int(IDC_DATE), int(IDC_APPLY), int(IDC_ADVANCED), int(IDC_DELETE)})
        dlg::enableItem(m_dlg, id, staff);
}

// Writes the fields into the current member's entry for the chosen date. False means there is no
// current member, a field is faulty or an entry could not be added; command() then keeps the
// dialog open on OK.
bool CoStaffDlg::apply()
{
    if (!m_current)
        return false;
    const dlg::Balloon balloon(GetDlgItem(m_dlg, IDC_INFO));
    balloon.clear();
    bool faulty = false;
    // A member is known by its name everywhere: an entry without one is never made.
    if (dlg::itemText(m_dlg, IDC_NAME).trimmed().isEmpty()) {
        balloon.add(GetDlgItem(m_dlg, IDC_NAME), dlg::notEnteredText());
        faulty = true;
    }
    for (const ListSet& list : kLists) {
        if (SendDlgItemMessage(m_dlg, list.id, CB_GETCURSEL, 0, 0) < 0) {
            balloon.add(GetDlgItem(m_dlg, list.id), dlg::notChosenText());
            faulty = true;
        }
    }
    // The faults are gathered first, so one balloon pass marks every field that needs attention,
    // and nothing has been written yet.
    if (faulty) {
        balloon.show();
        return false;
    }
    CoDate day = CoDate::FromPacked(PackedDate(SendDlgItemMessage(m_dlg, IDC_DATE, DEM_GETDATE, 0, 0)));
    day.Validate();
    const PackedDate date = day.Pack(); // an empty control gives 0
    // The date decides between changing and adding: an entry found for it is overwritten, and
    // otherwise a new one is made. Picking another date before applying thus leaves the entry
    // shown so far as it was.
    CoStaffHistory* entry = m_current->FindHistory(date);
    if (!entry) {
        CoItem* added = nullptr;
        if (!m_current->AddNew(&added) || !added)
            return false;
        entry = static_cast<CoStaffHistory*>(added);
    }
    entry->SetLastName(dlg::itemText(m_dlg, IDC_LASTNAME));
    entry->SetFirstName(dlg::itemText(m_dlg, IDC_FIRSTNAME));
    entry->SetName(dlg::itemText(m_dlg, IDC_NAME));
    for (const ListSet& list : kLists) {
        entry->SetGroupItem(list.setId, int(dlg::chosenData(m_dlg, list.id)));
    }
    entry->SetDate(date);
    entry->SetOrder(0);
    // A new entry without a section gets the service's current one. An entry that has a section
    // keeps it, so applying a new name to a retired member, section 2, does not bring them back to
    // the ward.
    if (entry->GetSection() == 0)
        entry->SetSection(m_service->GetSectionId());
    // Sorting can move the entry, so it has to come before IndexOf() supplies the row to select.
    m_current->SortByDate();
    m_entry = entry;
    SendMessage(m_historyGrid, GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(m_current));
    SendMessage(m_historyGrid, GRM_SETCURROW, WPARAM(m_current->IndexOf(entry)), 0);
    InvalidateRect(m_historyGrid, nullptr, TRUE);
    // The staff grid shows the member's name at m_begin, which this entry may have changed.
    InvalidateRect(m_staffGrid, nullptr, TRUE);
    SetFocus(GetDlgItem(m_dlg, IDC_ADD));
    return true;
}

// Asks before dropping changes, and stays open when the user declines. In read-only mode it closes
// at once.
void CoStaffDlg::cancel()
{
    if (!m_readOnly && m_staffs->IsModified()) {
        dlg::Balloon(GetDlgItem(m_dlg, IDC_INFO)).clear();
        if (!dlg::dropChanges(m_service, m_dlg))
            return;
    }
    EndDialog(m_dlg, IDCANCEL);
}

QString CoStaffDlg::staffCell(CoItem* line)
{
    const CoStaff* staff = findStaff(m_staffs, numberOf(line));
    if (!staff)
        return QString();
    // The name is the one valid at the start of the period, not necessarily the newest. A member
    // without entries has no name to look up and shows a fixed text.
    return staff->GetCount() > 0 ? staff->GetNameAt(m_begin) : QStringLiteral("新しいスタッフ");
}

// Item 0 gives an empty text, while an item or set that cannot be found gives the marker for
// unknown.
QString CoStaffDlg::shortName(int setId, int itemId) const
{
    if (!itemId)
        return QString();
    const auto* set = m_commonSets ? static_cast<const CoGroupSet*>(m_commonSets->GetByID(setId)) : nullptr;
    const auto* item = set ? static_cast<const CoGroupItem*>(set->GetByID(itemId)) : nullptr;
    return item ? item->GetName() : kUnknown;
}

QString CoStaffDlg::historyCell(const CoStaffHistory* entry, int column)
{
    switch (column) {
    case 0: {
        const CoDate d = CoDate::FromPacked(entry->GetDate());
        // The widths pad with spaces so that the parts line up between rows: 1 April 2024 becomes
        // "2024年 4月 1日".
        return QString::asprintf("%4d年%2d月%2d日", d.Year, d.Month, d.Day);
    }
    case 1:
        return entry->GetName();
    case 2:
        return shortName(2, entry->GetGroupItem(2));
    case 3:
        return shortName(1, entry->GetGroupItem(1));
    case 4:
        return shortName(3, entry->GetGroupItem(3));
    case 5: {
        const int section = entry->GetSection();
        if (section == kRetired)
            return QStringLiteral("退職");
        if (section == kOnLeave)
            return QStringLiteral("休職");
        // A section that is in neither the two states nor the ward list leaves the cell empty.
        const auto* ward = m_wards ? static_cast<const CoSection*>(m_wards->GetByID(section)) : nullptr;
        return ward ? ward->GetName() : QString();
    }
    default:
        return QString();
    }
}

namespace dlg {

// a2 arrives as the number of the member to select at the start, with 0 for none. The dialog
// object is a temporary that lasts until DoModal() has returned its result.
INT_PTR runStaffDialog(svc::SettingsDialogData& data)
{
    return CoStaffDlg(data.service, data.staffs, data.staffGroups, data.staffOrder, data.readOnly,
                      int(data.a2))
        .DoModal(data.parent);
}

} // namespace dlg

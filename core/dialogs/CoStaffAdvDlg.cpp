/*
 * Shows and edits one staff member's code, working percentage, logon ID and password, and the
 * group the member has in each set of m_wardSets. initDialog() fills the fields and hands the sets
 * to the grid, which then asks gridReport() for its cell texts. The fields reach the member when
 * accept() runs, whereas a group picked from the context menu goes into the staff groups at once.
 * Reading and writing a group both use groupId() and m_begin, so the grid shows what was just
 * assigned.
 */
#include "core/controls/CoErrorInfo.h"
#include "core/dialogs/CoStaffDlg.h"
#include "core/dialogs/DialogSupport.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoGroup.h"
#include "core/model/CoStaff.h"
#include "core/model/CoStaffGroup.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogStyles.h"
#include "platform/menus/Menu.h"
#include "platform/system/Resources.h"
#include "platform/windows/Input.h"
#include "platform/windows/WindowStyles.h"

#include <vector>

namespace {

using namespace plat;

constexpr int kHelpStaffAdvanced = 14;

using StaffAdvDlg = CoStaffAdvDlg;
// The order is the tab order, and a label's mnemonic moves the focus to the next control that can
// take it, so a label has to stand directly before its field.
const DialogItem kStaffAdvItems[] = {
    {WC_STATIC, u"名前の短い表現(&N):", -1, 7, 9, 84, 8, kDlgLabel},
    {WC_EDIT, u"", StaffAdvDlg::IDC_SHORTNAME, 95, 7, 100, 14, kDlgField},
    {WC_STATIC, u"スタッフコード(&C):", -1, 7, 27, 84, 8, kDlgLabel},
    {WC_EDIT, u"", StaffAdvDlg::IDC_CODE, 95, 25, 100, 14, kDlgField},
    {WC_STATIC, u"勤務比率(&P):", -1, 7, 45, 84, 8, kDlgLabel},
    {WC_EDIT, u"", StaffAdvDlg::IDC_PERCENT, 95, 43, 30, 14, kDlgField | ES_NUMBER | ES_RIGHT},
    {WC_STATIC, u"%", -1, 128, 45, 10, 8, kDlgLabel},
    {WC_BUTTON, u"勤務時間から自動的に計算する", StaffAdvDlg::IDC_AUTO, 145, 45, 140, 10,
     kDlgTab | BS_AUTOCHECKBOX},
    {WC_STATIC, u"ログオンID(&I):", -1, 7, 65, 84, 8, kDlgLabel},
    {WC_EDIT, u"", StaffAdvDlg::IDC_USERID, 95, 63, 100, 14, kDlgField},
    {WC_STATIC, u"パスワード(W):", -1, 7, 83, 84, 8, kDlgLabel},
    {WC_EDIT, u"", StaffAdvDlg::IDC_PASSWORD, 95, 81, 100, 14, kDlgField | ES_PASSWORD},
    {kGridClassName, u"", StaffAdvDlg::IDC_GROUPS, 7, 103, 278, 90, kDlgTab},
    {kInfoClass, u"", StaffAdvDlg::IDC_INFO, 0, 0, 0, 0, 0},
    {WC_BUTTON, u"戻る", IDOK, 180, 200, 50, 14, kDlgTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"ヘルプ", StaffAdvDlg::IDC_HELP, 235, 200, 50, 14, kDlgTab | BS_PUSHBUTTON},
};

const DialogTemplate kStaffAdvDialogs[] = {
    {StaffAdvDlg::IDD, kDlgModal, 0, 0, 0, 292, 221, u"スタッフの設定（高度な設定）", u"MS UI Gothic", 9,
     kStaffAdvItems},
};

const ResourceTable kStaffAdvResources{{}, kStaffAdvDialogs, {}, {}};
// Must follow the table it takes, because objects of one source file are initialised from top to
// bottom. DoModal() also passes its address to moduleOf().
const ResourceRegistration kStaffAdvRegistration(kStaffAdvResources);

const QString kUnknownGroup = QStringLiteral("#不明なグループ#");

} // namespace

namespace dlg {

// Finds or creates the two levels a choice needs: the member's CoStaffGroup, then its entry for
// this set and day, and writes the item into that entry. False means a number was 0, the list was
// null or a new element could not be added.
bool assignGroupItem(CoStaffGroups* groups, int staffNumber, int setId, PackedDate day, int itemId)
{
    if (!groups || !staffNumber || !setId)
        return false;
    auto* group = static_cast<CoStaffGroup*>(groups->GetByID(staffNumber));
    if (!group) {
        CoItem* added = nullptr;
        if (!groups->AddNew(&added) || !added)
            return false;
        added->SetID(staffNumber);
        group = static_cast<CoStaffGroup*>(added);
    }
    CoGroupHistory* entry = group->FindEntry(setId, day);
    if (!entry) {
        CoItem* added = nullptr;
        if (!group->AddNew(&added) || !added)
            return false;
        entry = static_cast<CoGroupHistory*>(added);
        entry->SetDate(day);
        entry->SetGroupSet(setId);
        // A new entry is put into date order as soon as it has its date; an entry that was found
        // keeps its place.
        group->SortByDate();
    }
    entry->SetGroupItem(itemId);
    return true;
}

// Item 0 means no group and gives an empty text. A number whose set or item cannot be found gives
// the marker text instead, so the two cases stay distinguishable on screen.
QString groupItemName(const CoGroupSets* sets, int setId, int itemId)
{
    if (!itemId)
        return QString();
    const auto* set = sets ? static_cast<const CoGroupSet*>(sets->GetByID(setId)) : nullptr;
    const auto* item = set ? static_cast<const CoGroupItem*>(set->GetByID(itemId)) : nullptr;
    return item ? item->GetFullName() : kUnknownGroup;
}

// The item IDs serve as the menu's command IDs, so the menu's answer is the chosen item itself and
// needs no table. 0 means an empty set or a menu closed without a choice.
int chooseGroupItem(HWND owner, const CoGroupSet* set, POINT screen)
{
    if (!set || set->GetCount() == 0)
        return 0;
    std::vector<QString> texts; // the menu keeps pointers to them until it closes
    for (int i = 0; i < set->GetCount(); ++i)
        texts.push_back(static_cast<const CoGroupItem*>(set->GetItem(i))->GetFullName());
    HMENU menu = CreatePopupMenu();
    for (int i = 0; i < set->GetCount(); ++i)
        AppendMenu(menu, MF_STRING, UINT_PTR(set->GetItem(i)->GetID()),
                   reinterpret_cast<LPCWSTR>(texts[std::size_t(i)].utf16()));
    // TPM_RETURNCMD makes the call return the chosen command ID, or 0 when the menu is dismissed;
    // without it the result would only tell success from failure.
    const UINT chosen =
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, owner, nullptr);
    DestroyMenu(menu);
    return int(chosen);
}

} // namespace dlg

CoStaffAdvDlg::CoStaffAdvDlg(CoScheduleInterface* service, CoStaff* staff, CoStaffGroups* staffGroups)
    : m_service(service), m_staff(staff), m_staffGroups(staffGroups)
{
}

INT_PTR CoStaffAdvDlg::DoModal(HWND parent)
{
    return runModal(moduleOf(&kStaffAdvRegistration), IDD, parent, m_service);
}

// The key of the member's record in the staff groups: the real ID, or the temporary one while the
// real ID is 0. CoStaffDlg::deleting() works out the same key to remove the record, so the two
// must agree.
int CoStaffAdvDlg::groupId() const
{
    return m_staff->GetID() ? m_staff->GetID() : m_staff->GetTempID();
}

INT_PTR CoStaffAdvDlg::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NOTIFY: {
        auto* nm = reinterpret_cast<CoGridNotify*>(lParam);
        if (nm->hdr.idFrom != UINT_PTR(IDC_GROUPS))
            return FALSE;
        gridReport(nm);
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        switch (id) {
        // Both commands end in accept(), so closing with Escape writes the fields just as the
        // button does.
        case IDOK:
        case IDCANCEL:
            accept();
            return TRUE;
        case IDC_HELP:
            m_service->ShowHelp(HCK_CORE, 0, kHelpStaffAdvanced);
            return TRUE;
        case IDC_AUTO:
            // An automatic check box has already changed its state when BN_CLICKED arrives, so
            // isChecked() gives the new state: ticked disables the percentage, cleared enables it.
            if (code == BN_CLICKED)
                dlg::enableItem(m_dlg, IDC_PERCENT, !dlg::isChecked(m_dlg, IDC_AUTO));
            return TRUE;
        case IDC_SHORTNAME:
            if (code == EN_SETFOCUS)
                dlg::imeHiragana(GetDlgItem(m_dlg, id));
            return TRUE;
        case IDC_CODE:
            if (code == EN_SETFOCUS)
                dlg::imeHiraganaClosed(GetDlgItem(m_dlg, id));
            return TRUE;
        case IDC_PASSWORD:
            // Setting an edit control's text by code also raises EN_CHANGE. m_filling keeps
            // initDialog() from being taken for the user typing a password.
            if (code == EN_CHANGE && !m_filling)
                m_passwordEdited = true;
            return TRUE;
        default:
            return FALSE;
        }
    }
    case WM_HELP:
        m_service->ShowHelp(HCK_CORE, 0, kHelpStaffAdvanced);
        return TRUE;
    default:
        return FALSE;
    }
}

void CoStaffAdvDlg::initDialog()
{
    m_begin = m_service->GetBeginDate();
    m_service->GetGroups(&m_wardSets, 0);
    m_filling = true;
    dlg::setItemText(m_dlg, IDC_SHORTNAME, QString());
    dlg::setItemText(m_dlg, IDC_CODE, m_staff->GetCode());
    dlg::setItemText(m_dlg, IDC_PERCENT, QString::number(m_staff->GetPercent()));
    dlg::check(m_dlg, IDC_AUTO, m_staff->GetIsAuto());
    dlg::setItemText(m_dlg, IDC_USERID, m_staff->GetUserID());
    // The stored password is a hash record: it is never shown, and the field starts empty.
    dlg::setItemText(m_dlg, IDC_PASSWORD, QString());
    m_filling = false;
    dlg::enableItem(m_dlg, IDC_PERCENT, !m_staff->GetIsAuto());
    for (int id : {int(IDC_USERID), int(IDC_PASSWORD), int(IDC_PERCENT)})
        dlg::imeOff(GetDlgItem(m_dlg, id));
    SendDlgItemMessage(m_dlg, IDC_USERID, EM_LIMITTEXT, 16, 0);
    SendDlgItemMessage(m_dlg, IDC_PASSWORD, EM_LIMITTEXT, 16, 0);
    // Three characters allow for percentages above 100, up to 999.
    SendDlgItemMessage(m_dlg, IDC_PERCENT, EM_LIMITTEXT, 3, 0);

    m_grid = GetDlgItem(m_dlg, IDC_GROUPS);
    const CoGridColumn columns[] = {
        {GRCF_TEXT | GRCF_HDRCENTER, u"ユニット", 120, nullptr, 0},
        {GRCF_TEXT | GRCF_HDRCENTER, u"グループ", 120, nullptr, 1},
    };
    SendMessage(m_grid, GRM_SETCOLUMNCOUNT, std::size(columns));
    for (std::size_t c = 0; c < std::size(columns); ++c)
        SendMessage(m_grid, GRM_SETCOLUMN, c, reinterpret_cast<LPARAM>(&columns[c]));
    SendMessage(m_grid, GRM_FITCOLUMN, 1);
    SendMessage(m_grid, GRM_HIDEBUTTONBAR, 1);
    // The grid's rows now follow m_wardSets, and contextMenu() relies on that when it uses a row
    // number as an index into the sets.
    SendMessage(m_grid, GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(m_wardSets));
    SendMessage(m_grid, GRM_SETCURROW, 0, 0);
}

void CoStaffAdvDlg::gridReport(CoGridNotify* nm)
{
    switch (nm->hdr.code) {
    case GRN_GETCELLVALUE: {
        const auto* set = static_cast<const CoGroupSet*>(nm->Item);
        // nm->Result carries just a pointer to the characters, so the text lives in a member; a
        // local string would be gone before the grid reads it.
        m_cellText.clear();
        if (set && nm->Column == 0) {
            m_cellText = set->GetFullName();
        } else if (set && nm->Column == 1) {
            const auto* group = static_cast<const CoStaffGroup*>(m_staffGroups->GetByID(groupId()));
            // A member without a record in the staff groups counts as item 0, which
            // groupItemName() turns into an empty cell.
            const int itemId = group ? group->GetGroupItemAt(set->GetID(), m_begin) : 0;
            m_cellText = dlg::groupItemName(m_wardSets, set->GetID(), itemId);
        }
        nm->Result = m_cellText.isEmpty() ? 0 : reinterpret_cast<LRESULT>(m_cellText.utf16());
        break;
    }
    case GRN_CONTEXTMENU:
        contextMenu(nm);
        nm->Result = 0;
        break;
    default:
        break;
    }
}

// Works out the row and the menu's position, lets the user pick an item of that row's set and
// assigns it from m_begin on. Nothing opens when lookedAtOnly() holds.
void CoStaffAdvDlg::contextMenu(CoGridNotify* nm)
{
    if (lookedAtOnly())
        return;
    int row = -1;
    POINT at{};
    if (nm->Column >= 0 && nm->Row >= 0) {
        // The hit test answers in the same structure: yOrRow goes in as a y coordinate and comes
        // back as a row.
        CoGridHitTest hit{nm->Column, nm->Row};
        SendMessage(m_grid, GRM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        row = hit.yOrRow;
        at = {nm->Column, nm->Row};
    } else {
        // From the keyboard: the current row, at the lower right corner of its group cell.
        row = int(SendMessage(m_grid, GRM_GETCURROW));
        RECT r{};
        SendMessage(m_grid, GRM_GETCELLRECT, MAKEWPARAM(WORD(row), WORD(1)), reinterpret_cast<LPARAM>(&r));
        at = {r.right, r.bottom};
    }
    // A click below the last row or an empty grid gives no valid index, so this test has to come
    // before GetItem().
    if (!m_wardSets || row < 0 || row >= m_wardSets->GetCount())
        return;
    const auto* set = static_cast<const CoGroupSet*>(m_wardSets->GetItem(row));
    ClientToScreen(m_grid, &at);
    const int chosen = dlg::chooseGroupItem(m_dlg, set, at);
    if (chosen && dlg::assignGroupItem(m_staffGroups, groupId(), set->GetID(), m_begin, chosen))
        SendMessage(m_grid, GRM_REDRAWCELL, WPARAM(row), 1);
}

void CoStaffAdvDlg::accept()
{
    if (lookedAtOnly()) {
        EndDialog(m_dlg, IDOK);
        return;
    }
    const dlg::Balloon balloon(GetDlgItem(m_dlg, IDC_INFO));
    balloon.clear();
    const bool automatic = dlg::isChecked(m_dlg, IDC_AUTO);
    const int percent = dlg::itemText(m_dlg, IDC_PERCENT).trimmed().toInt();
    // Empty text converts to 0, so an empty field and a typed 0 are both refused, while 80 passes.
    // With automatic calculation the field is disabled and its number is stored unchecked.
    if (!automatic && percent == 0) {
        balloon.add(GetDlgItem(m_dlg, IDC_PERCENT), dlg::notEnteredText());
        balloon.show();
        return;
    }
    m_staff->SetCode(dlg::itemText(m_dlg, IDC_CODE));
    m_staff->SetPercent(percent);
    m_staff->SetIsAuto(automatic ? 1 : 0);
    m_staff->SetUserID(dlg::itemText(m_dlg, IDC_USERID));
    // An untouched password field is empty because the stored one is not shown; writing it
    // regardless would replace the existing password with nothing.
    if (m_passwordEdited)
        m_staff->SetPassword(dlg::itemText(m_dlg, IDC_PASSWORD));
    EndDialog(m_dlg, IDOK);
}

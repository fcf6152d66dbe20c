/*
 * Runs two modal dialogs that edit collections handed to them by their caller. The first turns a
 * chosen action, member, day and ward into a dated history entry of that member, written at once
 * by apply; the pick lists are then rebuilt, because the new entry can change who qualifies for
 * the action. The second shows the display order in a grid bound to the order collection, where
 * blank lines can be inserted and deleted. OK and Cancel just end either dialog with their code:
 * nothing is saved or rolled back here, so the caller must act on the result.
 */
#include "core/dialogs/CoStaffMoveDlg.h"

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
#include "platform/controls/ListView.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogStyles.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/graphics/SysColors.h"
#include "platform/system/Beep.h"
#include "platform/system/Resources.h"
#include "platform/windows/Input.h"
#include "platform/windows/WindowStyles.h"

namespace {

using namespace plat;

constexpr int kHelpMove = 15;
constexpr int kHelpOrder = 16;

using StaffMoveDlg = CoStaffMoveDlg;
// The result text stands on the same row as the ward label, list and suffix and overlaps them, so
// one or the other must be hidden; actionChosen switches between them.
const DialogItem kMoveItems[] = {
    {WC_STATIC, u"処理(&K)：", -1, 7, 9, 60, 8, kDlgLabel},
    {WC_COMBOBOX, u"", StaffMoveDlg::IDC_ACTION, 70, 7, 60, 80, kDlgDropList},
    {WC_STATIC, u"", StaffMoveDlg::IDC_DATELABEL, 7, 27, 60, 8, kDlgLabel},
    {kDateEditClassName, u"", StaffMoveDlg::IDC_DATE, 70, 24, 90, 14, kDlgTab},
    {WC_STATIC, u"", StaffMoveDlg::IDC_DATESUFFIX, 185, 27, 50, 8, kDlgLabel},
    {WC_STATIC, u"する人：", -1, 7, 45, 60, 8, kDlgLabel},
    {WC_COMBOBOX, u"", StaffMoveDlg::IDC_STAFF, 70, 43, 110, 120, kDlgDropList},
    {WC_STATIC, u"", StaffMoveDlg::IDC_WARDLABEL, 7, 63, 60, 8, kDlgLabel},
    {WC_COMBOBOX, u"", StaffMoveDlg::IDC_WARD, 70, 61, 110, 120, kDlgDropList},
    {WC_STATIC, u"", StaffMoveDlg::IDC_WARDSUFFIX, 185, 63, 120, 8, kDlgLabel},
    {WC_STATIC, u"", StaffMoveDlg::IDC_RESULT, 70, 63, 235, 8, kDlgLabel | SS_NOPREFIX},
    {WC_BUTTON, u"続けて設定", StaffMoveDlg::IDC_APPLY, 70, 80, 70, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_LISTVIEW, u"", StaffMoveDlg::IDC_LOG, 7, 102, 298, 80,
     kDlgTab | WS_BORDER | LVS_REPORT | LVS_NOSORTHEADER},
    {kInfoClass, u"", StaffMoveDlg::IDC_INFO, 0, 0, 0, 0, 0},
    {WC_BUTTON, u"OK", IDOK, 145, 190, 50, 14, kDlgTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 200, 190, 50, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"ヘルプ", StaffMoveDlg::IDC_HELP, 255, 190, 50, 14, kDlgTab | BS_PUSHBUTTON},
};

using O = CoStaffOrderDlg;
const DialogItem kOrderItems[] = {
    {kGridClassName, u"", O::IDC_GRID, 7, 7, 300, 180, kDlgTab},
    {WC_BUTTON, u"空白行を挿入(&I)", O::IDC_INSERT, 7, 194, 80, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"空白行を削除(&D)", O::IDC_DELETE, 92, 194, 80, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"OK", IDOK, 147, 214, 50, 14, kDlgTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 202, 214, 50, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"ヘルプ", O::IDC_HELP, 257, 214, 50, 14, kDlgTab | BS_PUSHBUTTON},
};

const DialogTemplate kStaffMoveDialogs[] = {
    {StaffMoveDlg::IDD, kDlgModal, 0, 0, 0, 312, 211, u"スタッフの異動", u"MS UI Gothic", 9, kMoveItems},
    {O::IDD, kDlgModal, 0, 0, 0, 314, 235, u"スタッフの表示順", u"MS UI Gothic", 9, kOrderItems},
};

// The registration below and both DoModal methods hang on this table: a dialog's IDD must match an
// entry of kStaffMoveDialogs for its template to be found.
const ResourceTable kStaffMoveResources{{}, kStaffMoveDialogs, {}, {}};
const ResourceRegistration kStaffMoveRegistration(kStaffMoveResources);

const QString kNoStaff = QStringLiteral("スタッフ の値が未設定です。\n既定の値を設定して下さい。");
const QString kNoWard = QStringLiteral("病棟 の値が未設定です。\n既定の値を設定して下さい。");
const QString kSameDate =
    QStringLiteral("過去に同じ日付で異動処理を行っているため\nこのまま処理を続けることが出来ません。\n"
                   "【スタッフの設定】画面にて修正を行った後、\n再度実行してください。");
const QString kBeforeHistory =
    QStringLiteral("以前の履歴より前の日付を変更しようとしています。\nこのまま処理を続けますか？");
const QString kDropMoves = QStringLiteral("変更を保存せずに終了しますか？");

// The texts that change with the chosen action. In result, "%1" stands for the name of the open
// ward.
struct ActionTexts
{
    const char16_t* name;
    const char16_t* date;
    const char16_t* dateSuffix;
    const char16_t* result; // null for a transfer, which names its ward
};
// Indexed by the Action value, which is also the list data of the action box, so the rows must
// stay in the order of that enum: Transfer, Leave, Retirement, Return.
constexpr ActionTexts kActions[] = {
    {u"異動", u"異動する日：", u"付けで", nullptr},
    {u"休職", u"休職する日：", u"から", u"休職となります（休職しました）。"},
    {u"退職", u"退職する日：", u"を以って", u"退職となります（退職しました）。"},
    {u"復職", u"復職する日：", u"から", u"%1に復職します（開始しました）。"},
};

QString text(const char16_t* s)
{
    return QString::fromUtf16(s);
}

// Gives 0 both for no line and for a line without a staff member; callers that must tell the two
// apart test the pointer as well.
int staffNumberOf(const CoItem* line)
{
    return line ? int(static_cast<const CoStaffOrder*>(line)->GetStaff()) : 0;
}

// Takes the last item as the latest entry, which holds as long as the history is sorted by
// ascending date; apply sorts again after each change for this reason. Null for no member and for
// an empty history.
const CoStaffHistory* lastEntry(const CoStaff* staff)
{
    return staff && staff->GetCount() > 0
               ? static_cast<const CoStaffHistory*>(staff->GetItem(staff->GetCount() - 1))
               : nullptr;
}

} // namespace

CoStaffMoveDlg::CoStaffMoveDlg(CoScheduleInterface* service, CoStaffs* staffs, BOOL readOnly)
    : m_service(service), m_staffs(staffs), m_readOnly(readOnly)
{
}

INT_PTR CoStaffMoveDlg::DoModal(HWND parent)
{
    return runModal(moduleOf(&kStaffMoveRegistration), IDD, parent, m_service);
}

INT_PTR CoStaffMoveDlg::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (msg) {
    case WM_COMMAND:
        return command(LOWORD(wParam), HIWORD(wParam));
    case WM_HELP:
        m_service->ShowHelp(HCK_CORE, 0, kHelpMove);
        return TRUE;
    default:
        return FALSE;
    }
}

// OK has nothing left to store, since each press of the apply button has already changed the staff
// collection. The two lists send other notifications too, and these are taken as handled without
// any effect.
INT_PTR CoStaffMoveDlg::command(int id, int code)
{
    switch (id) {
    case IDOK:
        // The button is disabled in read-only mode as well; this check covers an IDOK that arrives
        // some other way.
        if (!m_readOnly)
            EndDialog(m_dlg, IDOK);
        return TRUE;
    case IDCANCEL:
        cancel();
        return TRUE;
    case IDC_HELP:
        m_service->ShowHelp(HCK_CORE, 0, kHelpMove);
        return TRUE;
    case IDC_ACTION:
        if (code == CBN_SELCHANGE)
            actionChosen();
        return TRUE;
    case IDC_STAFF:
        if (code == CBN_SELCHANGE)
            enableApply();
        return TRUE;
    case IDC_APPLY:
        apply();
        return TRUE;
    default:
        return FALSE;
    }
}

// The period's begin date and the wards must be fetched first, and the lists filled, before
// actionChosen runs at the end: it reads all of them to build the staff list and the texts.
void CoStaffMoveDlg::initDialog()
{
    m_begin = m_service->GetBeginDate();
    m_service->GetSections(&m_wards);
    // The index goes in as the entry's data, and action() reads it back as the Action value.
    for (int i = 0; i < int(std::size(kActions)); ++i)
        dlg::addListEntry(m_dlg, IDC_ACTION, text(kActions[i].name), i);
    SendDlgItemMessage(m_dlg, IDC_ACTION, CB_SETCURSEL, 0, 0);

    HWND date = GetDlgItem(m_dlg, IDC_DATE);
    dlg::fitDateControl(date, DES_WESTERNYEAR);
    SendMessage(date, DEM_SETDATE, 0, LPARAM(m_begin));
    HWND logList = GetDlgItem(m_dlg, IDC_LOG);
    RECT client{};
    GetClientRect(logList, &client);
    LVCOLUMN column;
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    // Leaves room for a vertical scroll bar, so that one appearing as the log grows does not force
    // a horizontal one. A client width of 500 and a bar of 17 give a column of 483.
    column.cx = client.right - GetSystemMetrics(SM_CXVSCROLL);
    column.pszText = const_cast<LPWSTR>(u"ログ");
    SendMessage(logList, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
    if (m_readOnly)
        dlg::enableItem(m_dlg, IDOK, false);

    // A transfer can go to any ward that is in use and normal, except the open one, where the
    // member already is. If none is left the list stays empty, and enableApply keeps the button
    // off for transfers.
    const int open = m_service->GetSectionId();
    for (int i = 0; m_wards && i < m_wards->GetCount(); ++i) {
        const auto* ward = static_cast<const CoSection*>(m_wards->GetItem(i));
        if (ward->GetID() != open && ward->GetIsUse() && ward->GetIsNormal())
            dlg::addListEntry(m_dlg, IDC_WARD, ward->GetName(), ward->GetID());
    }
    SendDlgItemMessage(m_dlg, IDC_WARD, CB_SETCURSEL, 0, 0);
    for (int id : {int(IDC_ACTION), int(IDC_STAFF), int(IDC_WARD), int(IDC_DATE), int(IDC_LOG)})
        dlg::imeOff(GetDlgItem(m_dlg, id));
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the first action has to be put into effect by hand.
    actionChosen();
}

// Falls back to Transfer for data outside the enum, so the result can index kActions without a
// further check.
CoStaffMoveDlg::Action CoStaffMoveDlg::action() const
{
    const int data = int(dlg::chosenData(m_dlg, IDC_ACTION));
    return data >= Transfer && data <= Return ? Action(data) : Transfer;
}

QString CoStaffMoveDlg::openWardName() const
{
    const auto* ward =
        m_wards ? static_cast<const CoSection*>(m_wards->GetByID(m_service->GetSectionId())) : nullptr;
    return ward ? ward->GetName() : QString();
}

// Brings the dialog in line with the chosen action: texts first, then which controls show, then
// the members the action can apply to. enableApply must come after fillStaff because it judges the
// member now selected.
void CoStaffMoveDlg::actionChosen()
{
    const Action a = action();
    const ActionTexts& texts = kActions[a];
    const bool transfer = a == Transfer;
    dlg::setItemText(m_dlg, IDC_DATELABEL, text(texts.date));
    dlg::setItemText(m_dlg, IDC_DATESUFFIX, text(texts.dateSuffix));
    dlg::setItemText(m_dlg, IDC_WARDLABEL, QStringLiteral("異動先："));
    dlg::setItemText(m_dlg, IDC_WARDSUFFIX,
                     transfer ? QStringLiteral("へ異動します（しました）。") : QString());
    for (int id : {int(IDC_WARDLABEL), int(IDC_WARDSUFFIX), int(IDC_WARD)})
        dlg::showItem(m_dlg, id, transfer);
    // A transfer has a null result text, so the conversion must stay inside this branch. Only the
    // text for a return holds a "%1" to fill.
    if (!transfer) {
        const QString result = text(texts.result);
        dlg::setItemText(m_dlg, IDC_RESULT, a == Return ? result.arg(openWardName()) : result);
    }
    dlg::showItem(m_dlg, IDC_RESULT, !transfer);
    fillStaff();
    enableApply();
}

// Offers the members whose latest entry fits the action. For a return these are the members on
// leave, sought in the whole collection; for the other actions they are the members in the open
// ward, in the service's order. Someone just put on leave therefore drops out of the leave list
// and turns up under the return action.
void CoStaffMoveDlg::fillStaff()
{
    HWND list = GetDlgItem(m_dlg, IDC_STAFF);
    SendMessage(list, CB_RESETCONTENT);
    const int open = m_service->GetSectionId();
    const auto offer = [&](const CoStaff* staff) {
        // Shows the name valid on the period's first day, which may differ from the one in the
        // latest entry. The ID goes in as data for selectedStaff.
        if (staff)
            dlg::addListEntry(m_dlg, IDC_STAFF, staff->GetNameAt(m_begin), staff->GetID());
    };
    if (action() == Return) {
        for (int i = 0; i < m_staffs->GetCount(); ++i) {
            const auto* staff = static_cast<const CoStaff*>(m_staffs->GetItem(i));
            const CoStaffHistory* last = lastEntry(staff);
            if (last && last->GetSection() == ON_LEAVE)
                offer(staff);
        }
    } else {
        // A position may yield the ID 0, and an ID may be unknown to the collection; both end as a
        // null member, which lastEntry turns into no entry and so no offer.
        for (int position = 0; position < m_service->GetStaffCount(); ++position) {
            const int id = m_service->GetStaffId(position);
            const auto* staff = id ? static_cast<const CoStaff*>(m_staffs->GetByID(id)) : nullptr;
            const CoStaffHistory* last = lastEntry(staff);
            if (last && last->GetSection() == open)
                offer(staff);
        }
    }
    SendMessage(list, CB_SETCURSEL, 0);
}

CoStaff* CoStaffMoveDlg::selectedStaff() const
{
    const int id = int(dlg::chosenData(m_dlg, IDC_STAFF));
    return id ? static_cast<CoStaff*>(m_staffs->GetByID(id)) : nullptr;
}

// Ties the date control and the apply button to the selected member. The earliest day allowed is
// the one after the latest entry: with a last entry of 1 April, the minimum is 2 April. A date
// before that is raised to it, while a later one stays as the user set it. Without a member or a
// history the button goes off and the date is left alone.
void CoStaffMoveDlg::enableApply()
{
    const CoStaffHistory* last = lastEntry(selectedStaff());
    bool enable = false;
    if (last) {
        const PackedDate first = CoDate::FromPacked(last->GetDate()).NextDay().Pack();
        HWND date = GetDlgItem(m_dlg, IDC_DATE);
        SendMessage(date, DEM_SETMINDATE, 0, LPARAM(first));
        if (PackedDate(SendMessage(date, DEM_GETDATE)) < first)
            SendMessage(date, DEM_SETDATE, 0, LPARAM(first));
        // Only a transfer needs a destination, so an empty ward list does not block the other
        // actions.
        enable = action() != Transfer || SendDlgItemMessage(m_dlg, IDC_WARD, CB_GETCOUNT, 0, 0) > 0;
    }
    dlg::enableItem(m_dlg, IDC_APPLY, enable);
}

// Adds the chosen move to the member's history. Everything that can stop it, from missing input to
// a refused question, is checked before the history is touched. The new entry repeats the names
// and group items of the entry in force on that day and differs in its date and section.
void CoStaffMoveDlg::apply()
{
    const Action a = action();
    const dlg::Balloon balloon(GetDlgItem(m_dlg, IDC_INFO));
    balloon.clear();
    CoStaff* staff = selectedStaff();
    // Both checks run before the balloon is shown, so a missing member and a missing ward are
    // reported together.
    if (!staff)
        balloon.add(GetDlgItem(m_dlg, IDC_STAFF), kNoStaff);
    const int destination = int(dlg::chosenData(m_dlg, IDC_WARD));
    if (a == Transfer && !destination)
        balloon.add(GetDlgItem(m_dlg, IDC_WARD), kNoWard);
    if (balloon.show())
        return;

    // Leave and retirement are stored in the same field as a ward ID, using the special values
    // ON_LEAVE and RETIRED; a return puts the open ward back.
    const int section = a == Transfer     ? destination
                        : a == Leave      ? ON_LEAVE
                        : a == Retirement ? RETIRED
                                          : m_service->GetSectionId();
    const PackedDate day = PackedDate(SendDlgItemMessage(m_dlg, IDC_DATE, DEM_GETDATE, 0, 0));
    // Walks back from the latest entry to the first one dated before the chosen day, which is the
    // one in force. With entries of 1 April and 1 June and a chosen day of 15 May, it passes June
    // and stops at April, index 0. An entry of the very same day ends the whole action with a
    // message.
    int inForce = -1;
    for (int i = staff->GetCount() - 1; i >= 0; --i) {
        const PackedDate date = static_cast<const CoStaffHistory*>(staff->GetItem(i))->GetDate();
        if (date == day) {
            m_service->ShowMessage(m_dlg, kSameDate, MB_OK | MB_ICONHAND);
            return;
        }
        if (date < day) {
            inForce = i;
            break;
        }
    }
    // If the day lies before the whole history, the earliest entry stands in, so the new one still
    // gets names and groups.
    if (inForce < 0 && staff->GetCount() > 0)
        inForce = 0;
    // An entry in force that is not the last means later ones exist, and the move would be placed
    // in front of them; the user has to agree to that.
    if (inForce >= 0 && inForce != staff->GetCount() - 1 &&
        m_service->ShowMessage(m_dlg, kBeforeHistory, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    // What the entry in force says goes on; a member without history starts with nothing.
    const auto* from = inForce >= 0 ? static_cast<const CoStaffHistory*>(staff->GetItem(inForce)) : nullptr;
    // The values are copied out before the history is changed, so the setters below do not depend
    // on the source entry once AddNew has run.
    const QString lastName = from ? from->GetLastName() : QString();
    const QString firstName = from ? from->GetFirstName() : QString();
    const QString name = from ? from->GetName() : QString();
    // Group items are numbered 1 to 3; index 0 stays unused so that the numbers can serve as
    // indexes.
    int groups[4] = {};
    for (int n = 1; n <= 3; ++n)
        groups[n] = from ? from->GetGroupItem(n) : 0;

    // A retirement takes effect at the end of its day: the member is gone from the next one.
    const PackedDate date = a == Retirement ? CoDate::FromPacked(day).NextDay().Pack() : day;
    // The search above compared the chosen day, but a retirement is entered one day later, and
    // that date may already have an entry. For a retirement on 31 March, an entry found for 1
    // April is overwritten instead of getting a second one beside it.
    CoStaffHistory* entry = staff->FindHistory(date);
    if (!entry) {
        CoItem* added = nullptr;
        // Nothing has been set at this point, so a failed addition ends without a log line.
        if (!staff->AddNew(&added) || !added)
            return;
        entry = static_cast<CoStaffHistory*>(added);
    }
    entry->SetDate(date);
    entry->SetLastName(lastName);
    entry->SetFirstName(firstName);
    entry->SetName(name);
    entry->SetSection(section);
    for (int n = 3; n >= 1; --n)
        entry->SetGroupItem(n, groups[n]);
    // A new entry may belong before existing ones. Both lastEntry and the backward search above
    // need ascending dates, so the sort must come before fillStaff.
    staff->SortByDate();

    // The log names the day the user chose, not the date stored: a retirement on 31 March is
    // logged as 31 March though its entry is dated 1 April. The field widths pad with spaces, so
    // April appears as " 4".
    const CoDate d = CoDate::FromPacked(day);
    const QString when = QStringLiteral("%1さんが%2年%3月%4日付で")
                             .arg(name)
                             .arg(int(d.Year), 4)
                             .arg(int(d.Month), 2)
                             .arg(int(d.Day), 2);
    switch (a) {
    case Transfer: {
        const auto* ward = m_wards ? static_cast<const CoSection*>(m_wards->GetByID(destination)) : nullptr;
        log(when + QStringLiteral("%1へ異動しました。").arg(ward ? ward->GetName() : QString()));
        break;
    }
    case Leave:
        log(when + QStringLiteral("休職となりました。"));
        break;
    case Retirement:
        log(when + QStringLiteral("退職となりました。"));
        break;
    case Return:
        log(when + QStringLiteral("%1に復職します。").arg(openWardName()));
        break;
    }
    // The member's latest section may have changed, so the list is rebuilt. That selects its first
    // member without a notification, hence the explicit enableApply, which also moves the minimum
    // date to suit that member.
    fillStaff();
    enableApply();
}

// Appends by using the current item count as the index, then scrolls the new line into view. The
// text pointer needs to live only for the insert call, since SendMessage returns after the list
// has handled it.
void CoStaffMoveDlg::log(const QString& line)
{
    HWND list = GetDlgItem(m_dlg, IDC_LOG);
    LVITEM item;
    item.mask = LVIF_TEXT;
    item.iItem = int(SendMessage(list, LVM_GETITEMCOUNT));
    item.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(line.utf16()));
    const LRESULT at = SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    SendMessage(list, LVM_ENSUREVISIBLE, WPARAM(at), 0);
}

// Asks first if moves have been made, because apply has already written them to the collection.
// They are still in it after a yes; IDCANCEL is what tells the caller to drop them.
void CoStaffMoveDlg::cancel()
{
    if (!m_readOnly && m_staffs->IsModified() &&
        m_service->ShowMessage(m_dlg, kDropMoves, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    EndDialog(m_dlg, IDCANCEL);
}

// The display order dialog ---------------------------------------------------------------------

CoStaffOrderDlg::CoStaffOrderDlg(CoScheduleInterface* service, CoStaffOrders* order, BOOL readOnly)
    : m_service(service), m_order(order), m_readOnly(readOnly)
{
}

INT_PTR CoStaffOrderDlg::DoModal(HWND parent)
{
    return runModal(moduleOf(&kStaffMoveRegistration), IDD, parent, m_service);
}

// Notifications from controls other than the grid are left unhandled; the ID is checked first
// because lParam is read as a grid notification.
INT_PTR CoStaffOrderDlg::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NOTIFY: {
        auto* nm = reinterpret_cast<CoGridNotify*>(lParam);
        if (nm->hdr.idFrom != UINT_PTR(IDC_GRID))
            return FALSE;
        gridReport(nm);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            if (!m_readOnly)
                EndDialog(m_dlg, IDOK);
            return TRUE;
        case IDCANCEL:
            cancel();
            return TRUE;
        case IDC_HELP:
            m_service->ShowHelp(HCK_CORE, 0, kHelpOrder);
            return TRUE;
        case IDC_INSERT:
            insertBlank();
            return TRUE;
        case IDC_DELETE:
            // No check of the row is made here. The button's state is the guard: gridReport turns
            // it off when a line with a staff member becomes current.
            SendMessage(m_grid, GRM_DELETEROW);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_HELP:
        m_service->ShowHelp(HCK_CORE, 0, kHelpOrder);
        return TRUE;
    default:
        return FALSE;
    }
}

// Works in a fixed order: the group sets decide the headers, the headers the columns, and the rows
// come last, when the data that cellText reads is in place.
void CoStaffOrderDlg::initDialog()
{
    m_begin = m_service->GetBeginDate();
    m_service->GetStaffs(&m_staffs);
    m_service->GetStaffGroups(&m_staffGroups);
    if (m_readOnly)
        dlg::enableItem(m_dlg, IDOK, false);
    m_grid = GetDlgItem(m_dlg, IDC_GRID);
    // Common sets go in first and the others after them, so m_commonCount marks the border by
    // which cellText picks its source. With 3 common sets and 2 others, columns 1 to 3 are common
    // and 4 to 5 are not; column 0 holds the name.
    for (BOOL common : {1, 0}) {
        CoGroupSets* sets = nullptr;
        m_service->GetGroups(&sets, common);
        for (int i = 0; sets && i < sets->GetCount(); ++i)
            m_sets.push_back(static_cast<const CoGroupSet*>(sets->GetItem(i)));
        if (common)
            m_commonCount = int(m_sets.size());
    }
    m_headers.assign(1, QStringLiteral("スタッフ"));
    for (const CoGroupSet* set : m_sets)
        m_headers.push_back(set->GetFullName());
    const QString zero = QStringLiteral("0");
    // Column widths are counted in widths of the digit 0, so they follow the grid's font: at 7
    // pixels a digit, the name column gets 112 and each group column 84.
    const int w = int(SendMessage(m_grid, GRM_GETTEXTWIDTH, 0, reinterpret_cast<LPARAM>(zero.utf16())));
    SendMessage(m_grid, GRM_SETCOLUMNCOUNT, m_headers.size());
    for (std::size_t c = 0; c < m_headers.size(); ++c) {
        const CoGridColumn column{GRCF_SIZABLE | GRCF_HDRCENTER | GRCF_TEXT,
                                  reinterpret_cast<const char16_t*>(m_headers[c].utf16()),
                                  (c == 0 ? 16 : 12) * w, nullptr, c == 0 ? 0 : m_sets[c - 1]->GetID()};
        SendMessage(m_grid, GRM_SETCOLUMN, c, reinterpret_cast<LPARAM>(&column));
    }
    SendMessage(m_grid, GRM_SETFROZENCOLUMNS, 1);
    SendMessage(m_grid, GRM_SETMOVEONLY, 1);
    // Binds the rows to the caller's collection itself, which is why cancel can ask m_order
    // whether anything was changed.
    SendMessage(m_grid, GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(m_order));
    SendMessage(m_grid, GRM_SETCURROW, 0, 1);
    // The grid reports no change when its first row was current already.
    dlg::enableItem(
        m_dlg, IDC_DELETE,
        staffNumberOf(reinterpret_cast<CoItem*>(SendMessage(m_grid, GRM_GETROWITEM, WPARAM(-1)))) == 0 &&
            SendMessage(m_grid, GRM_GETCURROW) >= 0);
}

void CoStaffOrderDlg::gridReport(CoGridNotify* nm)
{
    switch (nm->hdr.code) {
    case GRN_GETCELLVALUE:
        // The result is a bare pointer into this text, and the grid reads it after the handler has
        // returned. It must therefore be kept in a member; a local string would be gone by then.
        m_cellText = cellText(nm->Item, nm->Column);
        nm->Result = m_cellText.isEmpty() ? 0 : reinterpret_cast<LRESULT>(m_cellText.utf16());
        break;
    case GRN_SELCHANGED:
        // The item is tested as well as the number, since no current line gives 0 just like a
        // blank one.
        dlg::enableItem(m_dlg, IDC_DELETE, nm->Item && staffNumberOf(nm->Item) == 0);
        break;
    default:
        break;
    }
}

// Blank lines and staff numbers the collection lacks give empty cells. Names and groups are those
// valid on the period's first day.
QString CoStaffOrderDlg::cellText(const CoItem* line, int column) const
{
    const int id = staffNumberOf(line);
    const auto* staff = id && m_staffs ? static_cast<const CoStaff*>(m_staffs->GetByID(id)) : nullptr;
    if (!staff)
        return QString();
    if (column == 0)
        return staff->GetNameAt(m_begin);
    if (column < 1 || column > int(m_sets.size()))
        return QString();
    // Column 0 is the name, so the sets are shifted by one: column 4 shows m_sets[3].
    const CoGroupSet* set = m_sets[std::size_t(column - 1)];
    int itemId = 0;
    // Items of common sets are kept in the member's dated history, those of the other sets in the
    // member's staff group, which may not exist.
    if (column <= m_commonCount) {
        const CoStaffHistory* entry = staff->GetHistoryAt(m_begin);
        itemId = entry ? entry->GetGroupItem(set->GetID()) : 0;
    } else {
        const auto* group =
            m_staffGroups ? static_cast<const CoStaffGroup*>(m_staffGroups->GetByID(id)) : nullptr;
        itemId = group ? group->GetGroupItemAt(set->GetID(), m_begin) : 0;
    }
    const auto* item = itemId ? static_cast<const CoGroupItem*>(set->GetByID(itemId)) : nullptr;
    return item ? item->GetFullName() : QString();
}

// The blank line stands before the line that was current, and the view stays where it was.
void CoStaffOrderDlg::insertBlank()
{
    // Both positions are read before the row is added, because adding can change them.
    const LRESULT top = SendMessage(m_grid, GRM_GETTOPROW);
    const LRESULT current = SendMessage(m_grid, GRM_GETCURROW);
    if (!SendMessage(m_grid, GRM_ADDROW))
        return;
    // The blank takes over the index of the line that was current: if that was 4, the line itself
    // ends up at 5. With no current line the blank stays where the grid added it.
    if (current >= 0)
        SendMessage(m_grid, GRM_MOVEROW, WPARAM(current), GRMV_TO);
    SendMessage(m_grid, GRM_SETTOPROW, WPARAM(top));
    dlg::enableItem(m_dlg, IDC_DELETE, true);
}

// Blank lines inserted or deleted are already in m_order, so leaving with changes needs a yes.
// Nothing is put back here; the caller learns of it from IDCANCEL.
void CoStaffOrderDlg::cancel()
{
    if (!m_readOnly && m_order->IsModified() &&
        m_service->ShowMessage(m_dlg, QStringLiteral("設定が変更されましたが保存せずに終了しますか？"),
                               MB_OKCANCEL) != IDOK)
        return;
    EndDialog(m_dlg, IDCANCEL);
}

namespace dlg {

// The dialog object is a temporary, which is enough because DoModal returns only when the dialog
// has closed. The collections in data must outlive that call, as the dialog keeps bare pointers to
// them.
INT_PTR runStaffMoveDialog(svc::SettingsDialogData& data)
{
    return CoStaffMoveDlg(data.service, data.staffs, data.readOnly).DoModal(data.parent);
}

INT_PTR runStaffOrderDialog(svc::SettingsDialogData& data)
{
    return CoStaffOrderDlg(data.service, data.staffOrder, data.readOnly).DoModal(data.parent);
}

} // namespace dlg

// The edit and advanced dialogs of the duty count per staff member kind.
#include "core/interfaces/CoConditionControlsProtocol.h"
#include "core/interfaces/CoDutyListProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoSection.h"
#include "core/model/CoStaff.h"
#include "core/model/CoStaffOrder.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/TabControl.h"
#include "platform/dialogs/Dialog.h"
#include "plugins/conditions/StaffTotal/DutyCountDialogs.h"
#include "plugins/conditions/StaffTotal/DutyCountItem.h"
#include "plugins/conditions/StaffTotal/DutyCountTemplates.h"
#include "plugins/conditions/StaffTotal/TransparentControls.h"
#include "plugins/conditions/common/RangeText.h"

namespace stafftotal {

using namespace plat;

namespace {

// Two digits cap a typed limit at 99, which also fits the two-character sides that limitText()
// pads to.
constexpr int kLimitDigits = 2;
// The position in this array is the policy number kept in a record's Kind: choosePolicy() and
// checkedPolicy() compare or return the index itself. The order must therefore stay in step with
// the SCK_ constants and with the numbers in command().
constexpr int kPolicyButtons[] = {CoModifyDlg::IDC_NOLIMIT, CoModifyDlg::IDC_WEEKDAYS, CoModifyDlg::IDC_GIVEN,
                                  CoModifyDlg::IDC_AVERAGED};
constexpr int kDayKinds[] = {CoModifyDlg::IDC_SATURDAY, CoModifyDlg::IDC_SUNDAY, CoModifyDlg::IDC_HOLIDAY};

// One side "%2d", a missing side two blanks; equal sides once.
QString limitText(int min, int max)
{
    const auto side = [](int v) { return v < 0 ? QStringLiteral("  ") : QString::asprintf("%2d", v); };
    // A limit of 3 to 3 gives " 3", a maximum of 5 alone gives "  ～ 5". Two missing sides are
    // equal as well, but must not take this branch.
    if (min == max && min >= 0)
        return side(min);
    return side(min) + QStringLiteral("～") + side(max);
}

} // namespace

CoModifyAdvDlg::CoModifyAdvDlg(DutyCountItem& item)
    : AdvancedDialog(dialogTemplate(IDD), item, kKind, Layout{IDC_HINT, IDC_SUBNAME, 0, 0, QString()}),
      m_count(item)
{
}

// The half-day box is filled under the Loading guard, during which command() does not mark the
// item as modified.
void CoModifyAdvDlg::initDialog()
{
    AdvancedDialog::initDialog();
    const Loading loading(*this);
    setCheck(IDC_HALF, m_count.GetHalfCount() != 0);
}

// A click only marks the item as modified; the state of the box reaches the item in close().
bool CoModifyAdvDlg::command(int id, int code)
{
    if (id == IDC_HALF && code == BN_CLICKED) {
        if (!loading())
            m_count.SetModified(1);
        return true;
    }
    return AdvancedDialog::command(id, code);
}

void CoModifyAdvDlg::close()
{
    m_count.SetHalfCount(isChecked(IDC_HALF) ? 1 : 0);
    m_count.SetIsHint(isChecked(IDC_HINT) ? 1 : 0);
    m_count.SetSubName(text(IDC_SUBNAME));
    // The item counts as high as soon as either setting is on, so a hint of 0 with half counting
    // of 1 still gives 1. Both getters read what was stored just above, so this has to follow
    // those setters.
    m_count.SetIsHigh(m_count.GetIsHint() || m_count.GetHalfCount() ? 1 : 0);
    end(IDOK);
}

CoModifyDlg::CoModifyDlg(DutyCountItem& copy, bool isTemplate, bool readOnly)
    : ItemEditDialog(dialogTemplate(IDD), copy, kKind, readOnly,
                     // The staff grid lists the limits, not the staff selection.
                     CommonIds{IDC_LEVEL, IDC_USE, 0, 0, 0, IDC_PERSTAFF, IDC_NAME, IDC_ADVANCED, IDC_INFO,
                               IDC_HIGHICON}),
      m_item(copy), m_isTemplate(isTemplate)
{
}

// The staff list is created in initDialog() and belongs to this dialog. The grid works on the same
// pointer, so the list may go only when the dialog has finished.
CoModifyDlg::~CoModifyDlg()
{
    if (m_staffList)
        m_staffList->Delete();
}

// The schedule data comes first because the headers and tab names depend on m_fourWeek, and the
// grid needs the staff list. The item is loaded only when the grid, tabs and fields are set up.
void CoModifyDlg::initDialog()
{
    const Loading loading(*this);
    if (m_service) {
        m_staffList = m_service->CreateStaffOrderList();
        m_service->GetStaffs(&m_staffs);
        m_begin = m_service->GetBeginDate();
        CoSections* sections = nullptr;
        if (m_service->GetSections(&sections) && sections) {
            const auto* ward = static_cast<const CoSection*>(sections->GetByID(m_service->GetSectionId()));
            m_fourWeek = ward && ward->GetRange() == 2;
        }
    }
    HWND grid = item(IDC_GRID);
    const int width = 5 * int(SendMessage(grid, GRM_GETTEXTWIDTH, 0, reinterpret_cast<LPARAM>(u"◎")));
    m_headers[0] = QStringLiteral("スタッフ");
    m_headers[1] = QStringLiteral("設定方針");
    m_headers[2] = m_isTemplate
                       ? (m_fourWeek ? QStringLiteral("今４週の例") : QStringLiteral("今月の例"))
                       : (m_fourWeek ? QStringLiteral("今４週の設定") : QStringLiteral("今月の設定"));
    const DWORD flags[] = {GRCF_TEXT | GRCF_HDRCENTER, GRCF_TEXT | GRCF_CENTER | GRCF_HDRCENTER,
                           GRCF_TEXT | GRCF_CENTER | GRCF_HDRCENTER};
    SendMessage(grid, GRM_SETCOLUMNCOUNT, 3);
    // The column texts point into m_headers, which are members, so the pointers stay valid after
    // this function has returned.
    for (int c = 0; c < 3; ++c) {
        CoGridColumn column;
        column.Flags = flags[c];
        column.Text = reinterpret_cast<const char16_t*>(m_headers[c].utf16());
        column.Width = width;
        SendMessage(grid, GRM_SETCOLUMN, WPARAM(c), reinterpret_cast<LPARAM>(&column));
    }
    SendMessage(grid, GRM_HIDEBUTTONBAR, 1);
    SendMessage(grid, GRM_SETMOVEONLY, 1);
    SendMessage(grid, GRM_FITCOLUMN, 0);
    SendMessage(grid, GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(m_staffList));
    SendMessage(grid, GRM_SETCURROW, 0, 1);
    SendMessage(grid, GRM_SETMARK, 0, 1);
    SendMessage(grid, GRM_SETMULTISELECT, 1);

    HWND tab = item(IDC_TAB);
    std::vector<const char16_t*> pages{u"設定の基本"};
    // A template has only the basic page, so its Min and Max always come from the policy and
    // cannot be typed in separately.
    if (!m_isTemplate)
        pages.push_back(m_fourWeek ? u"今４週の設定" : u"今月の設定");
    for (const char16_t* page : pages) {
        TCITEM entry;
        entry.mask = TCIF_TEXT;
        entry.pszText = const_cast<LPWSTR>(page);
        SendMessage(tab, TCM_INSERTITEM, WPARAM(SendMessage(tab, TCM_GETITEMCOUNT)),
                    reinterpret_cast<LPARAM>(&entry));
    }
    for (const int id : {IDC_MIN, IDC_MAX}) {
        SendDlgItemMessage(m_dlg, id, EM_LIMITTEXT, kLimitDigits, 0);
        imeNone(id);
    }
    for (const int id : kPolicyButtons)
        makeTransparentOption(item(id), tab);
    for (const int id : kDayKinds)
        makeTransparentCheckBox(item(id), tab);
    makeTransparentStatic(item(IDC_FROM), tab);
    makeTransparentStatic(item(IDC_TIMES), tab);
    // This fills the example column of a template: weekday counts for the owner's period, given
    // limits as entered, and blanks for an average.
    if (m_isTemplate)
        m_item.RenewLimits(false);
    loadItem();
    // The snapshot is taken after loadItem(), which may add a record for each listed person. Taken
    // earlier, those additions and the renewed template limits would look like edits by the user
    // in noteRecordChanges().
    m_openedAll = m_item.GetAllRecord();
    m_openedRecords = m_item.GetRecords();
}

// Runs at opening and again after average(), hence the reset of the duty list, without which the
// duties would be added a second time.
void CoModifyDlg::loadItem()
{
    initCommon();
    const Loading loading(*this);
    SendDlgItemMessage(m_dlg, IDC_DUTY, DLM_RESETLIST, 0, 0);
    for (const std::int32_t duty : m_item.GetDuties())
        SendDlgItemMessage(m_dlg, IDC_DUTY, DLM_ADDDUTY, WPARAM(duty), 0);
    // The guard must still be in force here: it keeps switchIndividual() from calling
    // RenewLimits(false), which would set freshly computed averages back to -1.
    switchIndividual();
    showPage(m_page);
}

int CoModifyDlg::currentStaff() const
{
    const auto* line = reinterpret_cast<const CoStaffOrder*>(
        SendDlgItemMessage(m_dlg, IDC_GRID, GRM_GETROWITEM, WPARAM(-1), 0));
    return line ? int(line->GetStaff()) : 0;
}

// The record is handed out for editing in place, past the setters, so a change to it does not mark
// the item by itself; noteRecordChanges() makes up for that. In individual mode a person without a
// record gets one here.
StaffCountRecord& CoModifyDlg::current()
{
    if (m_item.GetAllStaffs())
        return const_cast<StaffCountRecord&>(m_item.GetAllRecord());
    return m_item.PersonRecord(currentStaff());
}

// Empty, non-numeric and negative input all become -1, the mark of a missing limit. An entered 0
// stays 0 and is a real limit.
int CoModifyDlg::number(int id) const
{
    bool ok = false;
    const int value = cond::halfWidth(text(id)).trimmed().toInt(&ok);
    return ok && value >= 0 ? value : -1;
}

void CoModifyDlg::loadRecord()
{
    // Filling a field raises EN_CHANGE. Without the guard policyChanged() would run after the
    // minimum was set and store it together with the maximum still shown for the previous record.
    const Loading loading(*this);
    const StaffCountRecord& record = current();
    const auto show = [&](int id, int value) { setText(id, value < 0 ? QString() : QString::number(value)); };
    // The second page shows the limits in effect, Min and Max; the basic page shows the entered
    // ones, SetMin and SetMax.
    if (m_page == 1) {
        show(IDC_MIN, record.Min);
        show(IDC_MAX, record.Max);
        return;
    }
    setCheck(IDC_SATURDAY, record.Week & DutyCountItem::WeekSaturday);
    setCheck(IDC_SUNDAY, record.Week & DutyCountItem::WeekSunday);
    setCheck(IDC_HOLIDAY, record.Week & DutyCountItem::WeekHoliday);
    show(IDC_MIN, record.SetMin);
    show(IDC_MAX, record.SetMax);
    choosePolicy(record.Kind);
    enableByPolicy();
}

void CoModifyDlg::choosePolicy(int policy)
{
    for (int k = 0; k < int(std::size(kPolicyButtons)); ++k)
        setCheck(kPolicyButtons[k], k == policy);
}

// With no button checked the policy counts as no limit.
int CoModifyDlg::checkedPolicy() const
{
    for (int k = 0; k < int(std::size(kPolicyButtons)); ++k)
        if (isChecked(kPolicyButtons[k]))
            return k;
    return DutyCountItem::SCK_NOLIMIT;
}

void CoModifyDlg::enableByPolicy()
{
    const int policy = checkedPolicy();
    for (const int id : kDayKinds)
        enable(id, policy == DutyCountItem::SCK_WEEKDAYS);
    enable(IDC_MIN, policy == DutyCountItem::SCK_GIVEN);
    enable(IDC_MAX, policy == DutyCountItem::SCK_GIVEN);
}

void CoModifyDlg::showPage(int page)
{
    m_page = page;
    const bool basic = page == 0;
    for (const int id : kPolicyButtons)
        show(id, basic);
    for (const int id : kDayKinds)
        show(id, basic);
    // On the second page the limits can be typed whatever the policy, since they go straight into
    // Min and Max.
    const bool editable = !basic || checkedPolicy() == DutyCountItem::SCK_GIVEN;
    enable(IDC_MIN, editable);
    enable(IDC_MAX, editable);
    // On the basic page this sets the enabled states once more from the record's own policy, as
    // the buttons read above may still show that of another person. It relies on m_page being set
    // already.
    loadRecord();
}

// Carries the state of the controls into the records at each change, so there is no later step
// that collects them. In individual mode one entry goes to every marked row at once.
void CoModifyDlg::policyChanged()
{
    if (loading())
        return;
    int a = number(IDC_MIN), b = number(IDC_MAX);
    HWND grid = item(IDC_GRID);
    // The records the controls apply to: everybody's, or those of the marked rows.
    std::vector<StaffCountRecord*> targets;
    if (m_item.GetAllStaffs()) {
        targets.push_back(&const_cast<StaffCountRecord&>(m_item.GetAllRecord()));
    } else {
        std::vector<int> staffIds;
        const int rows = int(SendMessage(grid, GRM_GETROWCOUNT));
        for (int r = 0; r < rows; ++r) {
            const auto* line =
                reinterpret_cast<const CoStaffOrder*>(SendMessage(grid, GRM_GETROWITEM, WPARAM(r)));
            if (line && SendMessage(grid, GRM_GETMARK, WPARAM(r)) > 0)
                staffIds.push_back(int(line->GetStaff()));
        }
        // All missing records are created before any address is taken. PersonRecord() may append
        // to a vector, which can move its elements and would leave pointers collected earlier
        // dangling.
        for (const int id : staffIds)
            m_item.PersonRecord(id);
        for (const int id : staffIds)
            targets.push_back(&m_item.PersonRecord(id));
    }
    if (m_page == 1) {
        // Only the limits in effect change here. Kind, SetMin and SetMax stay, so a later
        // RenewLimits(false) goes back to what the policy yields.
        for (StaffCountRecord* record : targets) {
            record->Min = a;
            record->Max = b;
        }
    } else {
        enableByPolicy();
        int week = 0;
        week |= isChecked(IDC_SATURDAY) ? DutyCountItem::WeekSaturday : 0;
        week |= isChecked(IDC_SUNDAY) ? DutyCountItem::WeekSunday : 0;
        week |= isChecked(IDC_HOLIDAY) ? DutyCountItem::WeekHoliday : 0;
        const int policy = checkedPolicy();
        // Weekday counts fix both sides: with four Saturdays and four Sundays in the period and
        // both boxes checked, the limit becomes 8 to 8. An average has no numbers until average()
        // computes them, so it gets -1 like no limit.
        if (policy == DutyCountItem::SCK_WEEKDAYS)
            a = b = m_item.CountWeekDays(week);
        else if (policy != DutyCountItem::SCK_GIVEN)
            a = b = -1;
        for (StaffCountRecord* record : targets) {
            record->Week = week;
            record->Kind = policy;
            // The entered limits are overwritten only under the given policy, so that they survive
            // a detour through another one.
            if (policy == DutyCountItem::SCK_GIVEN) {
                record->SetMin = a;
                record->SetMax = b;
            }
            record->Min = a;
            record->Max = b;
        }
    }
    SendMessage(grid, GRM_REDRAWCELL, WPARAM(-2), -1);
}

// Switching to individual settings first gives everybody in the list a record, which starts as a
// copy of the common one, so the limits stay the same until someone edits them. Switching back
// keeps the individual records in the item.
void CoModifyDlg::switchIndividual()
{
    const bool individual = isChecked(IDC_PERSTAFF);
    if (individual) {
        for (int i = 0; m_staffList && i < m_staffList->GetCount(); ++i)
            m_item.PersonRecord(int(static_cast<const CoStaffOrder*>(m_staffList->GetItem(i))->GetStaff()));
    }
    m_item.SetAllStaffs(individual ? 0 : 1);
    // Limits are derived anew only when the user switches; during loading the stored ones have to
    // stay.
    if (!loading())
        m_item.RenewLimits(false);
    SendDlgItemMessage(m_dlg, IDC_GRID, GRM_REDRAWCELL, WPARAM(-2), -1);
    loadRecord();
}

// Adds balloons but neither clears nor shows them; the handlers in notify() do that around the
// call. On the second page two empty fields are accepted and mean no limit.
bool CoModifyDlg::limitsValid()
{
    const int a = number(IDC_MIN), b = number(IDC_MAX);
    const bool applies = m_page == 1 || checkedPolicy() == DutyCountItem::SCK_GIVEN;
    // A given count without either limit limits nothing and reads as 「～」 in the list.
    if (m_page != 1 && checkedPolicy() == DutyCountItem::SCK_GIVEN && a < 0 && b < 0) {
        addBalloon(IDC_MIN, cond::kNotEntered);
        return false;
    }
    // A minimum of 5 with a maximum of 3 is refused, 3 with 3 passes, and a single limit is not
    // compared at all.
    if (applies && a >= 0 && b >= 0 && b < a) {
        addBalloon(IDC_MIN, QStringLiteral("最小 > 最大です"));
        return false;
    }
    return true;
}

void CoModifyDlg::validate()
{
    if (SendDlgItemMessage(m_dlg, IDC_DUTY, DLM_GETCOUNT, 0, 0) <= 0)
        addBalloon(IDC_DUTY, cond::kNotSet);
    limitsValid();
}

// The duties go first, as BuildName() composes the name from them.
void CoModifyDlg::writeBack()
{
    m_item.SetDuties(stripDuties(IDC_DUTY));
    m_item.BuildName();
    m_item.BuildMemo();
}

// Compares with the state at opening, so edits that were undone by hand do not mark the item. It
// covers both the common record and the individual ones, whichever mode is on.
void CoModifyDlg::noteRecordChanges()
{
    if (m_item.GetAllRecord() != m_openedAll || m_item.GetRecords() != m_openedRecords)
        m_item.SetModified(1);
}

void CoModifyDlg::apply()
{
    writeBack();
    noteRecordChanges();
}

void CoModifyDlg::runAdvanced()
{
    CoModifyAdvDlg(m_item).DoModal(m_dlg);
}

// The fields and duties are written to the item before the calculation, which works on the item
// and not on the controls. A template gets no averages, only its derived limits, and loadItem()
// then shows the result.
void CoModifyDlg::average()
{
    if (!passesChecks())
        return;
    applyCommon(m_item);
    writeBack();
    if (m_isTemplate)
        m_item.RenewLimits(false);
    else
        m_item.ComputeAverages(m_dlg);
    loadItem();
}

// Changes made in place are noted first, so the base class meets an item already marked as
// modified.
void CoModifyDlg::onCancel()
{
    noteRecordChanges();
    ItemEditDialog::onCancel();
}

bool CoModifyDlg::command(int id, int code)
{
    switch (id) {
    case IDC_WEEKDAYS:
    case IDC_GIVEN:
    case IDC_AVERAGED:
    case IDC_NOLIMIT:
        if (code == BN_CLICKED && !loading()) {
            // The button has to be set before policyChanged() runs, because that reads the policy
            // back from the buttons.
            choosePolicy(id == IDC_WEEKDAYS ? 1 : id == IDC_GIVEN ? 2 : id == IDC_AVERAGED ? 3 : 0);
            policyChanged();
        }
        return true;
    case IDC_SATURDAY:
    case IDC_SUNDAY:
    case IDC_HOLIDAY:
        if (code == BN_CLICKED)
            policyChanged();
        return true;
    case IDC_MIN:
    case IDC_MAX:
        // This notification also comes from loadRecord() filling the fields; policyChanged() drops
        // it while the guard is on.
        if (code == EN_CHANGE)
            policyChanged();
        return true;
    case IDC_PERSTAFF:
        ItemEditDialog::command(id, code);
        if (code == BN_CLICKED)
            switchIndividual();
        return true;
    case IDC_AVERAGE:
        if (code == BN_CLICKED)
            average();
        return true;
    default:
        return ItemEditDialog::command(id, code);
    }
}

// Column 0 is the name valid at the start of the period, column 1 the policy, column 2 the limits
// in effect. In individual mode a person without a record gets empty cells.
QString CoModifyDlg::cellText(int staffId, int column)
{
    if (column == 0) {
        const auto* staff = m_staffs ? static_cast<const CoStaff*>(m_staffs->GetByID(staffId)) : nullptr;
        return staff ? staff->GetNameAt(m_begin) : QString();
    }
    const StaffCountRecord* record = &m_item.GetAllRecord();
    if (!m_item.GetAllStaffs()) {
        record = nullptr;
        for (const StaffCountRecord& r : m_item.GetRecords())
            if (r.Staff == staffId)
                record = &r;
        if (!record)
            return QString();
    }
    // Two missing limits leave the cell empty, where limitText() would give a lone 「～」.
    if (column == 2)
        return record->Min < 0 && record->Max < 0 ? QString() : limitText(record->Min, record->Max);
    switch (record->Kind) {
    case DutyCountItem::SCK_NOLIMIT:
        return QStringLiteral("制限なし");
    case DutyCountItem::SCK_WEEKDAYS: {
        QString days;
        days += record->Week & DutyCountItem::WeekSaturday ? QStringLiteral("土") : QString();
        days += record->Week & DutyCountItem::WeekSunday ? QStringLiteral("日") : QString();
        days += record->Week & DutyCountItem::WeekHoliday ? QStringLiteral("祝") : QString();
        return days.isEmpty() ? QStringLiteral("曜日") : days;
    }
    case DutyCountItem::SCK_GIVEN:
        return limitText(record->SetMin, record->SetMax);
    default:
        return QStringLiteral("平均化");
    }
}

bool CoModifyDlg::notify(int id, NMHDR* header)
{
    if (id == IDC_GRID) {
        auto* nm = reinterpret_cast<CoGridNotify*>(header);
        const auto* line = static_cast<const CoStaffOrder*>(nm->Item);
        switch (header->code) {
        case GRN_GETCELLVALUE:
            // The result is a raw pointer that the grid reads after this function has returned, so
            // the text is kept in a member. It is good only until the next cell is requested.
            m_cell = line ? cellText(int(line->GetStaff()), nm->Column) : QString();
            nm->Result = m_cell.isEmpty() ? 0 : reinterpret_cast<LRESULT>(m_cell.utf16());
            return true;
        case GRN_SELCHANGING:
            // With a common record all rows show the same limits, so moving between them needs no
            // check.
            if (!m_item.GetAllStaffs()) {
                clearBalloon();
                nm->Result = limitsValid() ? 1 : 0;
                showBalloon();
                // The click marked the refused row already: the marks go back to the current row,
                // so that the shown limits still apply to it alone.
                if (!nm->Result) {
                    HWND g = item(IDC_GRID);
                    SendMessage(g, GRM_CLEARMARKS, 0, 0);
                    SendMessage(g, GRM_SETMARK, WPARAM(SendMessage(g, GRM_GETCURROW)), 1);
                    SendMessage(g, GRM_REDRAWCELL, WPARAM(-2), -1);
                }
            }
            return true;
        case GRN_SELCHANGED:
            if (!m_item.GetAllStaffs())
                loadRecord();
            return true;
        default:
            return false;
        }
    }
    if (id == IDC_TAB) {
        if (header->code == TCN_SELCHANGING) {
            clearBalloon();
            const bool valid = limitsValid();
            showBalloon();
            // The tab control takes a nonzero result as a refusal, the reverse of the grid's
            // Result above. A dialog procedure has to pass it through DWLP_MSGRESULT.
            SetWindowLongPtr(m_dlg, DWLP_MSGRESULT, valid ? 0 : 1);
            return true;
        }
        if (header->code == TCN_SELCHANGE) {
            showPage(int(SendMessage(item(IDC_TAB), TCM_GETCURSEL)));
            return true;
        }
        return false;
    }
    return ItemEditDialog::notify(id, header);
}

} // namespace stafftotal

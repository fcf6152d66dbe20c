// The advanced settings of one total: the staff a day total leaves out, a staff total's
// counting type and kinds of day, and the zero text of both; and what the totals dialogs share.
#include "app/roster/CoTotals.h"
#include "app/roster/TotalsDlg.h"
#include "app/roster/TotalsDlgParts.h"

#include "core/controls/ControlReports.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/interfaces/CoWeekBoxProtocol.h"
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

namespace totalsdlg {

// Reads either kind of total into one plain structure, so that callers need not tell them apart. A
// null item or another type gives a default view.
TotalView totalView(const CoItem* item)
{
    TotalView view;
    if (!item)
        return view;
    if (item->GetType() == COT_DAYTOTAL) {
        const auto* day = static_cast<const CoDayTotal*>(item);
        view.name = day->GetName();
        view.zero = day->GetZero();
        for (int i = 0; i < day->GetDutyCount(); ++i)
            view.duties.push_back(day->GetDuty(i));
        // Tells whether a setting of the advanced dialog differs from its default. The zero text
        // is set there too but does not count towards it.
        view.advanced = day->GetExceptCount() > 0;
    } else if (item->GetType() == COT_STAFFTOTAL) {
        const auto* staff = static_cast<const CoStaffTotal*>(item);
        view.name = staff->GetName();
        view.zero = staff->GetZero();
        for (int i = 0; i < staff->GetDutyCount(); ++i)
            view.duties.push_back(staff->GetDuty(i));
        view.advanced = staff->GetCountType() != CoStaffTotal::CountDuties ||
                        staff->GetWeeks() != CoStaffTotal::kEveryDay;
    }
    return view;
}

// Replaces the whole list. Clearing and adding both mark the item as modified, so it counts as
// modified even when the new list equals the old one or is empty.
void setTotalDuties(CoItem* item, const std::vector<int>& duties)
{
    if (!item)
        return;
    if (item->GetType() == COT_DAYTOTAL) {
        auto* day = static_cast<CoDayTotal*>(item);
        day->ClearDuties();
        for (int id : duties)
            day->AddDuty(id);
    } else if (item->GetType() == COT_STAFFTOTAL) {
        auto* staff = static_cast<CoStaffTotal*>(item);
        staff->ClearDuties();
        for (int id : duties)
            staff->AddDuty(id);
    }
}

// Merges the user's choice with old ids that the control could not show, which would otherwise be
// lost on saving. With marked {2}, shown {1, 2, 3} and old {1, 7} the result is {2, 7}: 1 was on
// show and is no longer marked, while 7 was never offered.
std::vector<int> keepUnshown(const std::vector<int>& marked, const std::vector<int>& shown,
                             const std::vector<int>& old)
{
    std::vector<int> list = marked;
    for (int id : old)
        if (std::find(shown.begin(), shown.end(), id) == shown.end())
            list.push_back(id);
    return list;
}

// Sets the conversion mode in both cases; the state decides only whether the input method is open.
// A field without an input context is left alone.
void openInputMethod(HWND field, InputMethod state)
{
    HIMC context = ImmGetContext(field);
    if (!context)
        return;
    ImmSetConversionStatus(context, IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE, IME_SMODE_NONE);
    ImmSetOpenStatus(context, state == InputMethod::Open ? TRUE : FALSE);
    // A context from ImmGetContext has to be released for the same window.
    ImmReleaseContext(field, context);
}

} // namespace totalsdlg

namespace {

// Positions and sizes are in dialog units, and the order of the entries is the tab order. The
// grid's window class must be registered before the dialog opens, or creating the dialog fails.
// Labels carry -1 because no code addresses them.
const DialogItem kDayItems[] = {
    {WC_STATIC, u"", IDC_NAME, 7, 7, 236, 10, WS_VISIBLE | SS_LEFT},
    {kGridClassName, u"", IDC_STAFF, 7, 21, 236, 120, kTab},
    {WC_STATIC, u"スタッフ全員を", -1, 7, 148, 56, 8, WS_VISIBLE | SS_LEFT},
    {WC_BUTTON, u"対象", IDC_ALL, 66, 145, 40, 14, kTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"対象外", IDC_NONE, 110, 145, 40, 14, kTab | BS_PUSHBUTTON},
    {WC_STATIC, u"集計が0のときに表示する文字(&Z)（例：-）", -1, 7, 167, 170, 8, WS_VISIBLE | SS_LEFT},
    {WC_EDIT, u"", IDC_ZERO, 180, 165, 20, 12, kTab | WS_BORDER | ES_AUTOHSCROLL},
    {WC_BUTTON, u"戻る", IDOK, 138, 186, 50, 14, kTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"ヘルプ", IDC_HELP, 193, 186, 50, 14, kTab | BS_PUSHBUTTON},
};

const DialogTemplate kDayTemplate{CoDayTotalAdvDlg::IDD,       kDialogStyle, 0, 0,        0, 250, 207,
                                  u"縦計の設定（高度な設定）", kDialogFont,  9, kDayItems};

// The combo box height of 80 includes its dropped-down list. The box has no sorting style, which
// matters because its indexes are used as counting types.
const DialogItem kStaffItems[] = {
    {WC_STATIC, u"", IDC_NAME, 7, 7, 236, 10, WS_VISIBLE | SS_LEFT},
    {WC_STATIC, u"集計タイプ(&T)", -1, 7, 25, 56, 8, WS_VISIBLE | SS_LEFT},
    {WC_COMBOBOX, u"", IDC_TYPE, 66, 23, 120, 80, kTab | CBS_DROPDOWNLIST | WS_VSCROLL},
    {WC_STATIC, u"集計する曜日(&W)", -1, 7, 43, 80, 8, WS_VISIBLE | SS_LEFT},
    {kWeekBoxClassName, u"", IDC_WEEKS, 7, 54, 236, 100, kTab},
    {WC_STATIC, u"集計が0のときに表示する文字(&Z)（例：-）", -1, 7, 163, 170, 8, WS_VISIBLE | SS_LEFT},
    {WC_EDIT, u"", IDC_ZERO, 180, 161, 20, 12, kTab | WS_BORDER | ES_AUTOHSCROLL},
    {WC_BUTTON, u"戻る", IDOK, 138, 182, 50, 14, kTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"ヘルプ", IDC_HELP, 193, 182, 50, 14, kTab | BS_PUSHBUTTON},
};

const DialogTemplate kStaffTemplate{CoStaffTotalAdvDlg::IDD,     kDialogStyle, 0, 0,          0, 250, 203,
                                    u"横計の設定（高度な設定）", kDialogFont,  9, kStaffItems};

// The position in this array is the stored value: the selected index goes straight into
// SetCountType and GetCountType selects the entry. The order therefore has to match CoStaffTotal's
// counting types, and a new type needs its name at the matching place.
const char16_t* const kTypeNames[] = {u"勤務回数を集計", u"半日勤務を0.5として集計", u"勤務時間を集計",
                                      u"夜勤時間を集計"};

void showName(HWND dlg, const QString& name)
{
    SetDlgItemText(dlg, IDC_NAME, reinterpret_cast<LPCWSTR>(name.utf16()));
}

// The limit of one character applies to typing, not to SetDlgItemText, so a longer stored text is
// still shown whole. Setting the text raises EN_CHANGE, which is why callers hold m_initialising
// while they call this.
void showZero(HWND dlg, const QString& zero)
{
    SendDlgItemMessage(dlg, IDC_ZERO, EM_LIMITTEXT, 1, 0);
    SetDlgItemText(dlg, IDC_ZERO, reinterpret_cast<LPCWSTR>(zero.utf16()));
}

// The zero text follows its field; the field takes a native character with the input method closed.
template <class Total> void zeroFieldCommand(HWND dlg, WORD code, bool initialising, Total* total)
{
    // Each edit goes straight into the total, so closing the dialog has nothing left to collect
    // for this field. The notification raised by showZero itself is skipped.
    if (code == EN_CHANGE && !initialising)
        total->SetZero(windowText(GetDlgItem(dlg, IDC_ZERO)));
    else if (code == EN_SETFOCUS)
        openInputMethod(GetDlgItem(dlg, IDC_ZERO), InputMethod::Closed);
}

} // namespace

// Day totals -----------------------------------------------------------------------------------

CoDayTotalAdvDlg::CoDayTotalAdvDlg(CoScheduleInterface* service, CoDayTotal* total)
    : m_service(service), m_total(total)
{
}

// Returns -1 without a service or total, the value DialogBoxIndirectParam also uses for failure.
// Otherwise both ways of closing end with IDOK, so the result does not tell whether anything
// changed. The object has to live until the call returns, because the dialog holds its address.
INT_PTR CoDayTotalAdvDlg::DoModal(HWND parent)
{
    if (!m_service || !m_total)
        return -1;
    return DialogBoxIndirectParam(nullptr, &kDayTemplate, parent, dialogProcOf<CoDayTotalAdvDlg>,
                                  reinterpret_cast<LPARAM>(this));
}

// Messages other than WM_COMMAND are finished in the first switch; commands go on to the second,
// which sorts them by control id.
INT_PTR CoDayTotalAdvDlg::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        initDialog();
        return TRUE;
    case WM_NOTIFY: {
        const auto* nm = reinterpret_cast<const CoGridNotify*>(lParam);
        // A click in the grid only marks the total as modified; the list of excepted staff is
        // built from the marks in back(). The marks set by initDialog must not count as an edit.
        if (nm->hdr.idFrom == UINT_PTR(IDC_STAFF) && nm->hdr.code == GRN_CHECKED && !m_initialising)
            m_total->SetModified(1);
        return FALSE;
    }
    case WM_HELP:
        m_service->ShowHelp(kHelpKind, 0, IDD);
        return TRUE;
    case WM_COMMAND:
        break;
    default:
        return FALSE;
    }
    switch (LOWORD(wParam)) {
    case IDOK:
    case IDCANCEL: // Esc goes back as "戻る" does: the zero text is already the item's
        back();
        return TRUE;
    case IDC_HELP:
        m_service->ShowHelp(kHelpKind, 0, IDD);
        return TRUE;
    case IDC_ALL:
        markAll(1);
        return TRUE;
    case IDC_NONE:
        markAll(0);
        return TRUE;
    case IDC_ZERO:
        zeroFieldCommand(m_dlg, HIWORD(wParam), m_initialising, m_total);
        return TRUE;
    default:
        return FALSE;
    }
}

// A mark means that the staff member is counted, the reverse of the stored list of exceptions. So
// the rows are first all marked, then the excepted ones cleared: staff 11, 12 and 13 with 12
// excepted give the marks 1, 0, 1.
void CoDayTotalAdvDlg::initDialog()
{
    m_initialising = true;
    m_grid = GetDlgItem(m_dlg, IDC_STAFF);
    showName(m_dlg, m_total->GetName());
    SendMessage(m_grid, GRM_STAFFGROUPMODE, 1, 0);
    const int rows = int(SendMessage(m_grid, GRM_GETROWCOUNT));
    for (int r = 0; r < rows; ++r)
        SendMessage(m_grid, GRM_SETMARK, WPARAM(r), 1);
    for (int i = 0; i < m_total->GetExceptCount(); ++i)
        SendMessage(m_grid, GRM_SETMARKBYID, WPARAM(m_total->GetExcept(i)), 0);
    showZero(m_dlg, m_total->GetZero());
    m_initialising = false;
}

// Sets or clears the marks of the whole grid and marks the total as modified only if a row
// reported a change, so pressing the button twice adds no second edit.
void CoDayTotalAdvDlg::markAll(int mark)
{
    bool changed = false;
    const int rows = int(SendMessage(m_grid, GRM_GETROWCOUNT));
    // The message stands left of the || on purpose: the other way round, the first changed row
    // would stop the rest from being sent.
    for (int r = 0; r < rows; ++r)
        changed = SendMessage(m_grid, GRM_SETMARK, WPARAM(r), mark) != 0 || changed;
    InvalidateRect(m_grid, nullptr, TRUE);
    if (changed)
        m_total->SetModified(1);
}

// Excepted staff outside the grid (not in this period's staff order) stay excepted.
void CoDayTotalAdvDlg::back()
{
    // An unmodified total keeps its list untouched, in content and in order.
    if (m_total->IsModified()) {
        std::vector<int> shown, unmarked, old;
        const int rows = int(SendMessage(m_grid, GRM_GETROWCOUNT));
        for (int r = 0; r < rows; ++r) {
            const int id = int(SendMessage(m_grid, GRM_GETROWID, WPARAM(r), 0));
            shown.push_back(id);
            if (SendMessage(m_grid, GRM_GETMARK, WPARAM(r), 0) == 0)
                unmarked.push_back(id);
        }
        // Copied before ClearExcepts, which empties the list that keepUnshown still needs.
        for (int i = 0; i < m_total->GetExceptCount(); ++i)
            old.push_back(m_total->GetExcept(i));
        m_total->ClearExcepts();
        // With rows 11, 12 and 13, 12 unmarked and an old list of {12, 40}, the new list is {12,
        // 40}: 40 has no row and is carried over.
        for (int id : keepUnshown(unmarked, shown, old))
            m_total->AddExcept(id);
    }
    EndDialog(m_dlg, IDOK);
}

// Staff totals ---------------------------------------------------------------------------------

CoStaffTotalAdvDlg::CoStaffTotalAdvDlg(CoScheduleInterface* service, CoStaffTotal* total)
    : m_service(service), m_total(total)
{
}

// Works like the day total's DoModal: -1 without a service or total, and IDOK however the user
// closes the dialog.
INT_PTR CoStaffTotalAdvDlg::DoModal(HWND parent)
{
    if (!m_service || !m_total)
        return -1;
    return DialogBoxIndirectParam(nullptr, &kStaffTemplate, parent, dialogProcOf<CoStaffTotalAdvDlg>,
                                  reinterpret_cast<LPARAM>(this));
}

// Unlike the day total dialog, this one writes each change into the total as it happens, so
// closing only has to end the dialog and Esc does not undo anything.
INT_PTR CoStaffTotalAdvDlg::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        initDialog();
        return TRUE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Ignored during set-up, when the mask has just come from the total itself.
        if (header->idFrom == UINT_PTR(IDC_WEEKS) && header->code == CTLN_CHANGED && !m_initialising)
            m_total->SetWeeks(DWORD(SendDlgItemMessage(m_dlg, IDC_WEEKS, WBM_GETMASK, 0, 0)));
        return FALSE;
    }
    case WM_HELP:
        m_service->ShowHelp(kHelpKind, 0, IDD);
        return TRUE;
    case WM_COMMAND:
        break;
    default:
        return FALSE;
    }
    switch (LOWORD(wParam)) {
    case IDOK:
    case IDCANCEL:
        EndDialog(m_dlg, IDOK);
        return TRUE;
    case IDC_HELP:
        m_service->ShowHelp(kHelpKind, 0, IDD);
        return TRUE;
    case IDC_TYPE:
        if (HIWORD(wParam) == CBN_SELCHANGE && !m_initialising) {
            const auto type = int(SendDlgItemMessage(m_dlg, IDC_TYPE, CB_GETCURSEL, 0, 0));
            // CB_GETCURSEL answers -1 when nothing is selected, and that must not be stored as a
            // counting type.
            if (type >= 0)
                m_total->SetCountType(type);
        }
        return TRUE;
    case IDC_ZERO:
        zeroFieldCommand(m_dlg, HIWORD(wParam), m_initialising, m_total);
        return TRUE;
    default:
        return FALSE;
    }
}

// Fills the controls from the total while m_initialising keeps their notifications from being
// written back.
void CoStaffTotalAdvDlg::initDialog()
{
    m_initialising = true;
    showName(m_dlg, m_total->GetName());
    SendDlgItemMessage(m_dlg, IDC_WEEKS, WBM_SETMASK, m_total->GetWeeks(), 0);
    showZero(m_dlg, m_total->GetZero());
    for (const char16_t* name : kTypeNames)
        SendDlgItemMessage(m_dlg, IDC_TYPE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    // Has to follow the adding of the names, since an index without an entry selects nothing.
    SendDlgItemMessage(m_dlg, IDC_TYPE, CB_SETCURSEL, WPARAM(m_total->GetCountType()), 0);
    m_initialising = false;
}

/*
 * Lets the user pick a roster to open, by ward and date or from the temporary saves, and pick
 * where a temporary save goes. Both dialogs show the saves through a CoRosterGrid, which fills
 * cells from a CoRosterFileList and turns other notifications into a report the dialog acts on.
 * The dialog owns the list and the grid helper keeps a bare pointer, so the helper is detached
 * before a list is replaced. Row 0 stands for the main roster throughout. accept stores the choice
 * in result members, which the run functions copy to the runner's data after IDOK.
 */
#include "core/dialogs/CoOpenDlg.h"

#include "core/dialogs/DialogSupport.h"
#include "core/dialogs/SettingsDialogKinds.h"
#include "core/interfaces/CoDateEditProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoDate.h"
#include "core/model/CoSection.h"
#include "core/service/CoRosterFileList.h"
#include "core/service/PeriodCalendar.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogStyles.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/system/Beep.h"
#include "platform/system/Resources.h"
#include "platform/windows/Input.h"
#include "platform/windows/WindowStyles.h"

#include <QDateTime>

namespace {

using namespace plat;

constexpr int kHelpOpen = 9;
constexpr int kHelpSave = 10;

// Only the month can be stepped; the day follows the ward's period start.
constexpr DWORD kDateStyle = DES_WESTERNYEAR | DES_NOTIFY | DES_NOWEEKDAY | DES_FIXDAY | DES_FIXYEAR;

const DialogItem kOpenItems[] = {
    {WC_STATIC, u"病棟(&S)", -1, 7, 10, 44, 8, kDlgLabel},
    {WC_COMBOBOX, u"", CoOpenDlg::IDC_WARD, 54, 8, 130, 120, kDlgTab | CBS_DROPDOWNLIST | WS_VSCROLL},
    {WC_STATIC, u"範囲(&D)", -1, 7, 29, 44, 8, kDlgLabel},
    {kDateEditClassName, u"", CoOpenDlg::IDC_DATE, 54, 26, 80, 14, kDlgTab},
    {WC_BUTTON, u"参照用に開く(&R)", CoOpenDlg::IDC_READONLY, 54, 46, 100, 10, kDlgTab | BS_AUTOCHECKBOX},
    {WC_BUTTON, u"開く", IDOK, 196, 7, 64, 14, kDlgTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 196, 24, 64, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"ヘルプ", CoOpenDlg::IDC_HELP, 196, 41, 64, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"一時ファイル>>", CoOpenDlg::IDC_EXPAND, 196, 58, 64, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_STATIC, u"", CoOpenDlg::IDC_SEPARATOR, 0, 78, 268, 2, WS_VISIBLE | SS_ETCHEDHORZ},
    {kGridClassName, u"", CoOpenDlg::IDC_GRID, 7, 86, 253, 92, kDlgTab},
    {WC_STATIC, u"コメント", -1, 7, 184, 60, 8, kDlgLabel},
    {WC_EDIT, u"", CoOpenDlg::IDC_COMMENT, 7, 194, 182, 30,
     kDlgTab | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | WS_VSCROLL},
    {WC_BUTTON, u"削除", CoOpenDlg::IDC_DELETE, 196, 194, 64, 14, kDlgTab | BS_PUSHBUTTON},
};

const DialogItem kSaveItems[] = {
    {WC_STATIC, u"保存先(&L)", -1, 7, 7, 60, 8, kDlgLabel},
    {kGridClassName, u"", CoSaveDlg::IDC_GRID, 7, 17, 253, 92, kDlgTab},
    {WC_STATIC, u"コメント(&C)", -1, 7, 115, 60, 8, kDlgLabel},
    {WC_EDIT, u"", CoSaveDlg::IDC_COMMENT, 7, 125, 182, 14, kDlgTab | WS_BORDER | ES_AUTOHSCROLL},
    {WC_BUTTON, u"削除", CoSaveDlg::IDC_DELETE, 196, 125, 64, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"条件を含めて保存する", CoSaveDlg::IDC_CONDITIONS, 7, 145, 120, 10,
     kDlgTab | BS_AUTOCHECKBOX},
    {WC_BUTTON, u"保存", IDOK, 92, 164, 52, 14, kDlgTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 150, 164, 52, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"ヘルプ", CoSaveDlg::IDC_HELP, 208, 164, 52, 14, kDlgTab | BS_PUSHBUTTON},
};

const DialogTemplate kOpenDialogs[] = {
    {CoOpenDlg::IDD, kDlgModal, 0, 0, 0, 268, 232, u"勤務表を開く", u"MS UI Gothic", 9, kOpenItems},
    {CoSaveDlg::IDD, kDlgModal, 0, 0, 0, 268, 185, u"勤務表の一時保存", u"MS UI Gothic", 9, kSaveItems},
};

const ResourceTable kOpenResources{{}, kOpenDialogs, {}, {}};
const ResourceRegistration kOpenRegistration(kOpenResources);

// These ids follow the order of columns[] in CoRosterGrid::setUp, and cellValue chooses the text
// by them.
enum OpenColumn { kSavedAt, kConditions, kComment };

// A save's time as the user reads it: local date and time, minutes last.
QString savedAtText(const FileTime& time)
{
    constexpr std::uint64_t kEpochDelta100ns = 116444736000000000ULL; // 1601 to 1970
    // A zero time gives a blank cell instead of a date in 1601.
    if (time.value() == 0)
        return QString();
    // The value counts 100 ns steps, 10000 to a millisecond: one that is 10000000 above the
    // constant becomes 1000 ms, one second into 1970 UTC, before the change to local time.
    const qint64 msecs = qint64((time.value() - kEpochDelta100ns) / 10000);
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(msecs).toLocalTime();
    return QStringLiteral("%1 %2").arg(local.toString(QStringLiteral("yyyy/MM/dd")),
                                       local.toString(QStringLiteral("HH:mm")));
}

// The nearest date on which `matches` holds, searching both ways; a tie goes forwards. The date
// stays when no such date lies within a year.
template <class Match> CoDate nearest(const CoDate& from, Match matches)
{
    if (matches(from))
        return from;
    CoDate later = from, earlier = from;
    // Both directions advance one day per step and the later date is tested first, which settles a
    // tie. For day 1, April 10 goes back 9 days to April 1, while April 16 lies 15 days from both
    // April 1 and May 1 and goes to May 1.
    for (int step = 1; step <= 366; ++step) {
        later = later.NextDay();
        earlier = earlier.PrevDay();
        if (matches(later))
            return later;
        if (matches(earlier))
            return earlier;
    }
    return from;
}

} // namespace

// The grid of saved rosters ---------------------------------------------------------------------

void CoRosterGrid::setUp(HWND grid, bool withNewEntry)
{
    // Has to run before setList and current, which send their messages to this window.
    m_grid = grid;
    m_withNewEntry = withNewEntry;
    // The column widths are multiples of the digit "0" in the grid's font: at 8 wide the time
    // column gets 144.
    const int w = int(SendMessage(grid, GRM_GETTEXTWIDTH, 0, reinterpret_cast<LPARAM>(u"0")));
    const CoGridColumn columns[] = {
        {GRCF_SIZABLE | GRCF_HDRCENTER, u"保存日時", 18 * w, nullptr, kSavedAt},
        {GRCF_SIZABLE | GRCF_HDRCENTER | GRCF_CENTER, u"条件", 5 * w, nullptr, kConditions},
        {GRCF_SIZABLE | GRCF_HDRCENTER, u"コメント", 20 * w, nullptr, kComment},
    };
    SendMessage(grid, GRM_SETCOLUMNCOUNT, std::size(columns));
    for (std::size_t c = 0; c < std::size(columns); ++c)
        SendMessage(grid, GRM_SETCOLUMN, c, reinterpret_cast<LPARAM>(&columns[c]));
    SendMessage(grid, GRM_SETMOVEONLY, 1);
    SendMessage(grid, GRM_HIDEBUTTONBAR, 1);
    SendMessage(grid, GRM_FITCOLUMN, kComment);
}

void CoRosterGrid::setList(CoRosterFileList* list)
{
    // Only the pointer is kept, so the list must live until another one or null is set. Null
    // leaves the grid with no rows.
    m_list = list;
    SendMessage(m_grid, GRM_SETROWCOUNT, WPARAM(list ? list->GetCount() : 0));
}

// Cell requests are answered here, and the owner sees only the two events it must act on: a
// changed row and a double click, which counts as pressing OK.
CoRosterGrid::Report CoRosterGrid::report(CoGridNotify* nm)
{
    switch (nm->hdr.code) {
    case GRN_GETCELLVALUE:
        cellValue(nm);
        return Report::None;
    case GRN_SELCHANGED:
        return Report::RowChosen;
    case GRN_DBLCLK:
        return Report::Accept;
    default:
        return Report::None;
    }
}

int CoRosterGrid::current() const
{
    return int(SendMessage(m_grid, GRM_GETCURROW));
}

void CoRosterGrid::cellValue(CoGridNotify* nm)
{
    nm->Result = 0;
    // The grid may ask while no list is set, as during a refresh; such a row gets the zero result.
    if (!m_list || nm->Row < 0 || nm->Row >= m_list->GetCount())
        return;
    const int row = nm->Row;
    switch (nm->Column) {
    case kSavedAt: {
        FileTime time;
        m_list->GetSavedTime(row, &time);
        m_text = savedAtText(time);
        break;
    }
    case kConditions:
        m_text = m_list->HasConditions(row) ? QStringLiteral("有") : QString();
        break;
    case kComment:
        // Row 0 is tested first, so it reads as the main roster even when it is also the last row.
        // The new-entry caption belongs to the last row and appears only when setUp asked for it.
        if (row == 0)
            m_text = QStringLiteral("【メイン】");
        else if (m_withNewEntry && row == m_list->GetCount() - 1)
            m_text = QStringLiteral("＊新規保存＊");
        else
            m_text = m_list->GetComment(row);
        break;
    default:
        return;
    }
    // The result points into m_text, a member, because the text must still exist after this call
    // returns. It holds one cell's text at a time.
    nm->Result = reinterpret_cast<LRESULT>(m_text.utf16());
}

bool CoRosterGrid::deleteCurrent(CoScheduleInterface* service, HWND dialog)
{
    // Row 0 is the main roster and cannot be deleted here. The save dialog's new-entry row is kept
    // out by its rowChosen, which disables the delete button there.
    const int row = current();
    if (!m_list || row <= 0 || row >= m_list->GetCount())
        return false;
    if (service->ShowMessage(dialog, QStringLiteral("削除します"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return false;
    if (!m_list->DeleteEntry(row))
        return false;
    // The count is read again after the deletion and the selection stays at the same position if
    // it can. Deleting row 4 of 5 leaves 4 rows, so row min(4, 3) = 3 is chosen; deleting row 2
    // selects the entry that moved up into it.
    const int count = m_list->GetCount();
    SendMessage(m_grid, GRM_SETROWCOUNT, WPARAM(count));
    SendMessage(m_grid, GRM_SETCURROW, WPARAM(std::min(row, count - 1)), 1);
    InvalidateRect(m_grid, nullptr, TRUE);
    // True tells the caller that the list has changed; both dialogs then run rowChosen to bring
    // the comment and the delete button up to date.
    return true;
}

// The open dialog ---------------------------------------------------------------------------

CoOpenDlg::CoOpenDlg(CoScheduleInterface* service, CoSections* wards, int wardId, PackedDate date,
                     DWORD flags)
    : m_service(service), m_wards(wards), m_wardId(wardId), m_initialDate(date), m_flags(flags)
{
}

// Defined here because m_list holds its CoRosterFileList in a smart pointer, whose destruction
// needs the complete type.
CoOpenDlg::~CoOpenDlg() = default;

INT_PTR CoOpenDlg::DoModal(HWND parent)
{
    return runModal(moduleOf(&kOpenRegistration), IDD, parent, m_service);
}

INT_PTR CoOpenDlg::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NOTIFY: {
        auto* nm = reinterpret_cast<CoGridNotify*>(lParam);
        // The cast is made before the sender is known, so only the common header may be read up to
        // this test.
        if (nm->hdr.idFrom != UINT_PTR(IDC_GRID))
            return FALSE;
        const CoRosterGrid::Report report = m_grid.report(nm);
        if (report == CoRosterGrid::Report::RowChosen)
            rowChosen();
        else if (report == CoRosterGrid::Report::Accept)
            accept();
        return TRUE;
    }
    case WM_COMMAND:
        return command(LOWORD(wParam), HIWORD(wParam));
    case WM_SHOWWINDOW:
        // A nonzero wParam means the window is being shown, the moment its position is checked.
        if (wParam)
            keepOnScreen();
        return FALSE;
    case WM_HELP:
        m_service->ShowHelp(HCK_CORE, 0, kHelpOpen);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CoOpenDlg::command(int id, int code)
{
    switch (id) {
    case IDOK:
        accept();
        return TRUE;
    case IDCANCEL:
        EndDialog(m_dlg, IDCANCEL);
        return TRUE;
    case IDC_HELP:
        m_service->ShowHelp(HCK_CORE, 0, kHelpOpen);
        return TRUE;
    case IDC_EXPAND:
        expand();
        return TRUE;
    case IDC_DELETE:
        if (m_grid.deleteCurrent(m_service, m_dlg))
            rowChosen();
        return TRUE;
    case IDC_WARD:
        if (code == CBN_SELCHANGE)
            wardChosen();
        return TRUE;
    case IDC_DATE:
        dateNotified(code);
        return TRUE;
    default:
        return FALSE;
    }
}

void CoOpenDlg::initDialog()
{
    // The full size has to be taken before the window is cut down; expand and keepOnScreen both
    // rely on it.
    RECT full{};
    GetWindowRect(m_dlg, &full);
    m_fullSize = {full.right - full.left, full.bottom - full.top};
    // The saved rosters below the separator stay hidden until the user asks for them.
    RECT separator{};
    GetWindowRect(GetDlgItem(m_dlg, IDC_SEPARATOR), &separator);
    // Both tops are screen coordinates, so their difference is the height down to the separator:
    // with the window at 200 and the separator at 340, the dialog shrinks to 140.
    SetWindowPos(m_dlg, nullptr, 0, 0, m_fullSize.cx, separator.top - full.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    m_grid.setUp(GetDlgItem(m_dlg, IDC_GRID), false);

    HWND wards = GetDlgItem(m_dlg, IDC_WARD);
    for (int i = 0; m_wards && i < m_wards->GetCount(); ++i) {
        auto* ward = static_cast<CoSection*>(m_wards->GetItem(i));
        if (!ward->GetIsUse())
            continue;
        const QString name = ward->GetName();
        const LRESULT at = SendMessage(wards, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.utf16()));
        // The entry carries the ward itself, because unused wards are skipped and the combo's
        // index can differ from the one in m_wards. selectedWard reads this pointer back, so the
        // wards must outlive the dialog.
        SendMessage(wards, CB_SETITEMDATA, WPARAM(at), reinterpret_cast<LPARAM>(ward));
        // A ward id of 0 means no preselection.
        if (m_wardId && ward->GetID() == m_wardId)
            SendMessage(wards, CB_SETCURSEL, WPARAM(at));
    }
    if (SendMessage(wards, CB_GETCURSEL) == CB_ERR) {
        dlg::enableItem(m_dlg, IDOK, false);
        dlg::enableItem(m_dlg, IDC_EXPAND, false);
    }

    HWND date = GetDlgItem(m_dlg, IDC_DATE);
    dlg::fitDateControl(date, kDateStyle);
    // A packed date of 0 stands for no date given and opens on today; a given date that unpacks to
    // an empty one falls back to today as well.
    const CoDate initial = m_initialDate ? CoDate::FromPacked(m_initialDate) : CoDate::Today();
    setDate(initial.IsEmpty() ? CoDate::Today() : initial);
    dlg::imeOff(date);
    dlg::imeOff(wards);

    // CB_SETCURSEL sends no CBN_SELCHANGE, so the ward's rules are applied by this call. The date
    // has to be in the control already, because wardChosen reads it there to align it.
    wardChosen();
    // The box is both checked and locked, and accept reads its state, so the forced read-only mode
    // reaches the result.
    if (m_flags & OPEN_FORCEREADONLY) {
        m_resultReadOnly = 1;
        dlg::check(m_dlg, IDC_READONLY, true);
        dlg::enableItem(m_dlg, IDC_READONLY, false);
    }
}

const CoSection* CoOpenDlg::selectedWard() const
{
    HWND wards = GetDlgItem(m_dlg, IDC_WARD);
    const LRESULT at = SendMessage(wards, CB_GETCURSEL);
    if (at == CB_ERR)
        return nullptr;
    return reinterpret_cast<const CoSection*>(SendMessage(wards, CB_GETITEMDATA, WPARAM(at)));
}

// Keeps the control and m_date in step. The four-week steps count from m_date and refresh lists by
// it, so a date set in the control alone would leave both behind.
void CoOpenDlg::setDate(const CoDate& date)
{
    SendDlgItemMessage(m_dlg, IDC_DATE, DEM_SETDATE, 0, LPARAM(date.Pack()));
    m_date = date.Pack();
}

// Moves the date to the nearest start of a period of the chosen ward, then rebuilds the list of
// saves. Without a ward it disables OK and leaves the date alone.
void CoOpenDlg::wardChosen()
{
    const CoSection* ward = selectedWard();
    if (!ward) {
        dlg::enableItem(m_dlg, IDOK, false);
        return;
    }
    dlg::enableItem(m_dlg, IDOK, true);
    const CoDate date =
        CoDate::FromPacked(PackedDate(SendDlgItemMessage(m_dlg, IDC_DATE, DEM_GETDATE, 0, 0)));
    CoDate aligned = date;
    switch (ward->GetRange()) {
    case CoSection::RangeMonth: {
        m_fourWeeks = false;
        const int start = ward->GetMonthStart();
        // Only the day of the month has to match: with a start of 16, March 20 becomes March 16
        // and March 5 becomes February 16 or March 16, whichever is nearer; here that is March 16,
        // 11 days ahead.
        aligned = nearest(date, [start](const CoDate& d) { return d.Day == start; });
        break;
    }
    case CoSection::RangeFourWeeks: {
        m_fourWeeks = true;
        // Period starts of a four-week ward share one remainder of 28. If April 1 is a start,
        // April 29 is the next; April 10 goes back to April 1, and April 15, 14 days from both,
        // goes to April 29. A match is therefore at most 14 days away.
        const int cycle = CoDate::FromPacked(ward->GetFourWeekStart()).GetDayModulo(28);
        aligned = nearest(date, [cycle](const CoDate& d) { return d.GetDayModulo(28) == cycle; });
        break;
    }
    default:
        m_service->ShowMessage(m_dlg, QStringLiteral("月と４週のみ対応です"), MB_OK | MB_ICONEXCLAMATION);
        break;
    }
    setDate(aligned);
    refresh();
}

void CoOpenDlg::dateNotified(int code)
{
    // The step is taken from m_date, not from the control, whose own month step would break the
    // 28-day cycle. From April 1 a step forward gives April 29, and setDate writes that over what
    // the control shows.
    if (m_fourWeeks) {
        // The control steps a month; a four-week ward steps its cycle instead.
        if (code == DEN_MONTHNEXT)
            setDate(svc::addDays(CoDate::FromPacked(m_date), 28));
        else if (code == DEN_MONTHSPIN)
            setDate(svc::addDays(CoDate::FromPacked(m_date), -28));
        refresh();
        return;
    }
    // For a monthly ward the control's own step is right, so its date is simply taken over.
    if (code == DEN_CHANGE) {
        m_date = PackedDate(SendDlgItemMessage(m_dlg, IDC_DATE, DEM_GETDATE, 0, 0));
        refresh();
    }
}

void CoOpenDlg::expand()
{
    RECT now{};
    GetWindowRect(m_dlg, &now);
    SetWindowPos(m_dlg, nullptr, 0, 0, m_fullSize.cx, m_fullSize.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Has to be set before refresh, which does nothing while the lower part is hidden.
    m_expanded = true;
    keepOnScreen();
    // Expanding works one way: the button goes off and the dialog keeps its full height until it
    // closes.
    dlg::enableItem(m_dlg, IDC_EXPAND, false);
    refresh();
    SetFocus(m_grid.window());
}

void CoOpenDlg::keepOnScreen()
{
    RECT work{};
    RECT now{};
    if (!SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0) || !GetWindowRect(m_dlg, &now))
        return;
    // Measured with the full height even while the dialog is collapsed, so there is room for the
    // lower part later. With a work area ending at 1040 and a full height of 500, a top of 600
    // moves up to 540. The max keeps the caption visible when the dialog is taller than the work
    // area.
    if (now.top + m_fullSize.cy > work.bottom)
        SetWindowPos(m_dlg, nullptr, now.left, std::max(work.top, work.bottom - m_fullSize.cy), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The saves listed are those of the period an open with the chosen date reads: for a ward whose
// month is named after the next one that period begins a month before the date shown.
void CoOpenDlg::refresh()
{
    if (!m_expanded)
        return;
    const HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    // The grid lets go of the old list before it is destroyed; in the other order a cell request
    // could reach a deleted list.
    m_grid.setList(nullptr);
    m_list.reset();
    const CoSection* ward = selectedWard();
    if (ward) {
        CoDate first = CoDate::FromPacked(m_date);
        svc::PeriodBounds bounds;
        // If the bounds cannot be computed, the list is looked up by the chosen date itself.
        if (svc::computePeriodBounds(*ward, first, bounds))
            first = bounds.first[1];
        m_list = std::make_unique<CoRosterFileList>(m_service, ward, first.Pack(), 0);
    }
    m_grid.setList(m_list.get());
    SendMessage(m_grid.window(), GRM_SETCURROW, 0, 1);
    // Called directly so that the comment and the delete button match the new list, also when
    // there is no ward and the list is null.
    rowChosen();
    SetCursor(old);
}

void CoOpenDlg::rowChosen()
{
    const int row = m_grid.current();
    // Only rows after the main roster are saves, and only those can be deleted.
    const bool saved = m_list && row > 0 && row < m_list->GetCount();
    dlg::enableItem(m_dlg, IDC_DELETE, saved);
    dlg::setItemText(m_dlg, IDC_COMMENT, m_list ? m_list->GetComment(row) : QString());
}

void CoOpenDlg::accept()
{
    const CoSection* ward = selectedWard();
    if (!ward)
        return;
    m_resultReadOnly = dlg::isChecked(m_dlg, IDC_READONLY) ? 1 : 0;
    // The result is the date the user sees, not the period start refresh derives from it for its
    // lookup.
    m_resultDate = PackedDate(SendDlgItemMessage(m_dlg, IDC_DATE, DEM_GETDATE, 0, 0));
    m_resultWard = ward->GetID();
    // An empty name means the main roster. It stays empty unless the list is open and a row after
    // 0 is chosen, so a dialog that was not expanded gives no temporary file.
    m_resultTempFile.clear();
    const int row = m_grid.current();
    if (m_expanded && m_list && row > 0 && row < m_list->GetCount())
        m_resultTempFile = m_list->GetFileName(row);
    EndDialog(m_dlg, IDOK);
}

// The temporary-save dialog ------------------------------------------------------------------

CoSaveDlg::CoSaveDlg(CoScheduleInterface* service) : m_service(service) {}

CoSaveDlg::~CoSaveDlg() = default;

INT_PTR CoSaveDlg::DoModal(HWND parent)
{
    return runModal(moduleOf(&kOpenRegistration), IDD, parent, m_service);
}

INT_PTR CoSaveDlg::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NOTIFY: {
        auto* nm = reinterpret_cast<CoGridNotify*>(lParam);
        if (nm->hdr.idFrom != UINT_PTR(IDC_GRID))
            return FALSE;
        const CoRosterGrid::Report report = m_grid.report(nm);
        if (report == CoRosterGrid::Report::RowChosen)
            rowChosen();
        else if (report == CoRosterGrid::Report::Accept)
            accept();
        return TRUE;
    }
    case WM_COMMAND:
        return command(LOWORD(wParam), HIWORD(wParam));
    case WM_HELP:
        m_service->ShowHelp(HCK_CORE, 0, kHelpSave);
        return TRUE;
    default:
        return FALSE;
    }
}

// Deleting leaves the dialog open, and OK ends it only through accept, which may refuse. The
// comment field's focus notification switches the input method to hiragana for typing.
INT_PTR CoSaveDlg::command(int id, int code)
{
    switch (id) {
    case IDOK:
        accept();
        return TRUE;
    case IDCANCEL:
        EndDialog(m_dlg, IDCANCEL);
        return TRUE;
    case IDC_HELP:
        m_service->ShowHelp(HCK_CORE, 0, kHelpSave);
        return TRUE;
    case IDC_DELETE:
        if (m_grid.deleteCurrent(m_service, m_dlg))
            rowChosen();
        return TRUE;
    case IDC_COMMENT:
        if (code == EN_SETFOCUS)
            dlg::imeHiragana(GetDlgItem(m_dlg, IDC_COMMENT));
        return TRUE;
    default:
        return FALSE;
    }
}

void CoSaveDlg::initDialog()
{
    CoSections* wards = nullptr;
    m_service->GetSections(&wards);
    const auto* ward =
        wards ? static_cast<const CoSection*>(wards->GetByID(m_service->GetSectionId())) : nullptr;
    m_list = std::make_unique<CoRosterFileList>(m_service, ward, m_service->GetBeginDate(), 1);
    // A held roster that already includes conditions fixes the choice: the box is checked and
    // locked, and accept reads it as set.
    if (m_service->HasTempRoster() && m_service->TempRosterHasConditions()) {
        dlg::check(m_dlg, IDC_CONDITIONS, true);
        dlg::enableItem(m_dlg, IDC_CONDITIONS, false);
    }
    // Here the last row is the new entry, which cellValue captions and rowChosen treats apart.
    m_grid.setUp(GetDlgItem(m_dlg, IDC_GRID), true);
    m_grid.setList(m_list.get());

    // The new entry is the default target. When a temporary roster is open, the row with its file
    // name takes over; the search starts at 1 because row 0 is the main roster.
    int row = m_list->GetCount() - 1;
    // Holds the row the open roster came from: 0 for the main roster, or the matching row found
    // below. accept compares the chosen row with it.
    m_startRow = 0;
    if (m_service->HasTempRoster()) {
        const QString held = m_service->GetTempRosterName();
        for (int i = 1; i < m_list->GetCount(); ++i) {
            if (m_list->GetFileName(i) == held) {
                row = i;
                m_startRow = i;
                break;
            }
        }
    }
    // An empty list would make the row -1, so it is raised to 0.
    SendMessage(m_grid.window(), GRM_SETCURROW, WPARAM(std::max(row, 0)), 1);
    rowChosen();
}

void CoSaveDlg::rowChosen()
{
    const int row = m_grid.current();
    const int count = m_list ? m_list->GetCount() : 0;
    // With 5 rows, rows 1 to 3 can be deleted; row 0 is the main roster and row 4 the new entry.
    dlg::enableItem(m_dlg, IDC_DELETE, row > 0 && row < count - 1);
    // The new entry starts with an empty comment; an existing target shows its own, ready to be
    // edited.
    dlg::setItemText(m_dlg, IDC_COMMENT, row < count - 1 && m_list ? m_list->GetComment(row) : QString());
}

void CoSaveDlg::accept()
{
    const int row = m_grid.current();
    // Without a valid row the dialog stays open and no result is set.
    if (!m_list || row < 0 || row >= m_list->GetCount())
        return;
    m_resultMain = row == 0 ? 1 : 0;
    m_resultConditions = dlg::isChecked(m_dlg, IDC_CONDITIONS) ? 1 : 0;
    m_resultComment = dlg::itemText(m_dlg, IDC_COMMENT);
    m_resultTempFile = m_list->GetFileName(row);
    // Saving to a row other than the one the roster came from asks for everything to be written.
    // With m_startRow at 2, row 2 gives 0 and row 4 gives 1.
    m_resultRewriteAll = row != m_startRow ? 1 : 0;
    EndDialog(m_dlg, IDOK);
}

// As the runner starts them ---------------------------------------------------------------------

namespace dlg {

// The generic arguments carry the ward id in a1, the packed date in a2 and the open flags in a3.
// The open fields of data are written only after IDOK, so a cancelled or failed dialog leaves them
// as they were.
INT_PTR runOpenDialog(svc::SettingsDialogData& data)
{
    CoOpenDlg dialog(data.service, data.sections, int(data.a1), PackedDate(data.a2), DWORD(data.a3));
    const INT_PTR result = dialog.DoModal(data.parent);
    if (result == IDOK) {
        data.openSectionId = dialog.GetSectionId();
        data.openDate = dialog.GetDate();
        data.openTempFile = dialog.GetTempFile();
        data.openReadOnly = dialog.GetReadOnly();
    }
    return result;
}

INT_PTR runSaveDialog(svc::SettingsDialogData& data)
{
    CoSaveDlg dialog(data.service);
    const INT_PTR result = dialog.DoModal(data.parent);
    // As with opening, the caller must look at the result code first: the save fields hold a
    // choice only after IDOK.
    if (result == IDOK) {
        data.saveMainFile = dialog.GetMainFile() != 0;
        data.rewriteAll = dialog.GetRewriteAll();
        data.saveTempFile = dialog.GetTempFile();
        data.saveComment = dialog.GetComment();
        data.includeConditions = dialog.GetIncludeConditions();
    }
    return result;
}

} // namespace dlg

/*
 * Edits a list of totals, either per day or per staff member depending on the mode, always on a
 * working copy. EditTotals() clones the held collection, runs the dialog on the clone, and after
 * OK saves it and copies it back. Inside the dialog the current row of the items grid decides what
 * is edited: showCurrent() fills the controls from that item, and the control handlers write
 * straight into it and redraw its row. m_initialising is set while the code itself fills the
 * controls, so that their notifications are not taken for user edits.
 */
#include "app/roster/CoTotals.h"
#include "app/roster/TotalsDlg.h"
#include "app/roster/TotalsDlgParts.h"

#include "core/controls/CoHighIcon.h"
#include "core/interfaces/CoGridColumns.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoCollection.h"
#include "core/model/CoDuty.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/Ime.h"
#include "platform/windows/Input.h"

#include <QStringList>

#include <algorithm>

using namespace plat;
using namespace totalsdlg;

namespace {

// The column numbers return in nm->Column. The use column is drawn by the grid from the item, so
// itemsReport() gives text for the other two only.
enum ItemColumn { kUseColumn, kTitleColumn, kDutiesColumn };
enum DutyColumn { kMarkColumn, kSymbolColumn, kNameColumn };

const QString kCancelQuestion = QStringLiteral("設定が変更されましたが保存せずに終了しますか？");

const DialogItem kDayTotalsItems[] = {
    {kGridClassName, u"", IDC_ITEMS, 7, 7, 296, 92, kTab},
    {WC_BUTTON, u"追加(&A)", IDC_ADD, 7, 103, 50, 14, kTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"削除(&D)", IDC_DELETE, 61, 103, 50, 14, kTab | BS_PUSHBUTTON},
    {WC_STATIC, u"項目のタイトル(&N)", -1, 7, 125, 70, 8, WS_VISIBLE | SS_LEFT},
    {WC_EDIT, u"", IDC_TITLE, 80, 123, 150, 12, kTab | WS_BORDER | ES_AUTOHSCROLL},
    {WC_BUTTON, u"使用する(&U)", IDC_USE, 238, 124, 65, 10, kTab | BS_3STATE},
    {WC_BUTTON, u"集計時の「0」を表示しない(&Z)", IDC_NOZERO, 7, 141, 150, 10, kTab | BS_3STATE},
    {kHighIconClass, u"", IDC_HIGHICON, 216, 139, 14, 14, 0},
    {WC_BUTTON, u"高度な設定(&H)...", IDC_ADVANCED, 233, 139, 70, 14, kTab | BS_PUSHBUTTON},
    {kGridClassName, u"", IDC_DUTIES, 7, 157, 296, 70, kTab},
    {WC_BUTTON, u"OK", IDOK, 143, 233, 50, 14, kTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 198, 233, 50, 14, kTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"ヘルプ", IDC_HELP, 253, 233, 50, 14, kTab | BS_PUSHBUTTON},
};

const DialogTemplate kDayTotalsTemplate{
    CoDayTotalsDlg::IDD, kDialogStyle, 0, 0, 0, 310, 254, u"縦計の設定", kDialogFont, 9, kDayTotalsItems};

} // namespace

// The collection is borrowed and edited in place, so the caller passes a copy if it wants to be
// able to drop the changes.
CoDayTotalsDlg::CoDayTotalsDlg(CoScheduleInterface* service, CoCollection* totals, Mode mode, int initialRow,
                               BOOL readOnly)
    : m_service(service), m_totals(totals), m_mode(mode), m_initialRow(initialRow), m_readOnly(readOnly)
{
}

INT_PTR CoDayTotalsDlg::DoModal(HWND parent)
{
    if (!m_service || !m_totals)
        return -1;
    return DialogBoxIndirectParam(nullptr, &kDayTotalsTemplate, parent, dialogProcOf<CoDayTotalsDlg>,
                                  reinterpret_cast<LPARAM>(this));
}

INT_PTR CoDayTotalsDlg::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        initDialog();
        return TRUE;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // Both grids send the same codes, so the control id decides which list a report is about.
        if (header->idFrom == UINT_PTR(IDC_ITEMS))
            return itemsReport(header);
        if (header->idFrom == UINT_PTR(IDC_DUTIES))
            return dutiesReport(header);
        return FALSE;
    }
    case WM_COMMAND:
        command(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_HELP:
        m_service->ShowHelp(kHelpKind, 0, IDD);
        return TRUE;
    default:
        return FALSE;
    }
}

void CoDayTotalsDlg::initDialog()
{
    m_initialising = true;
    // Read-only, the dialog can be left only through cancel: command() refuses IDOK as well, so
    // EditTotals() never gets as far as saving.
    if (m_readOnly)
        EnableWindow(GetDlgItem(m_dlg, IDOK), FALSE);
    // The template carries the day caption; the mode sets the right one here.
    SetWindowText(m_dlg, m_mode == DayTotalsMode ? u"縦計の設定" : u"横計の設定");
    SendDlgItemMessage(m_dlg, IDC_HIGHICON, HIM_ATTACH,
                       reinterpret_cast<WPARAM>(GetDlgItem(m_dlg, IDC_ADVANCED)), 0);
    // The duties come first because both grids need them: one lists them, the other names them in
    // its cells. The duty grid is set up before the items grid, since a selection report from the
    // latter runs showCurrent(), which writes to m_dutyGrid.
    m_service->GetDuties(&m_duties, 0);
    setUpDutiesGrid();
    setUpItemsGrid();
    m_initialising = false;
    showCurrent();
}

void CoDayTotalsDlg::setUpDutiesGrid()
{
    m_dutyGrid = GetDlgItem(m_dlg, IDC_DUTIES);
    const int w = gridTextWidth(m_dutyGrid, u"予");
    const CoGridColumn columns[] = {
        gridColumn(GRCF_MARK | GRCF_CENTER | GRCF_HDRCENTER, u"使", 2 * w, kMarkColumn),
        gridColumn(GRCF_DUTY | GRCF_CENTER | GRCF_HDRCENTER, u"予", 2 * w, 0),
        gridColumn(GRCF_TEXT | GRCF_HDRCENTER, u"名称", 300, kNameColumn)};
    setGridColumns(m_dutyGrid, columns, kNameColumn);
    SendMessage(m_dutyGrid, GRM_SETUSEDONLY, 1);
    SendMessage(m_dutyGrid, GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(m_duties));
    SendMessage(m_dutyGrid, GRM_SETCURROW, 0, 0);
}

void CoDayTotalsDlg::setUpItemsGrid()
{
    m_items = GetDlgItem(m_dlg, IDC_ITEMS);
    const int w = gridTextWidth(m_items, u"使");
    const CoGridColumn columns[] = {
        gridColumn(GRCF_ISUSE | GRCF_CENTER | GRCF_HDRCENTER, u"使", 2 * w, kUseColumn),
        gridColumn(GRCF_TEXT | GRCF_HDRCENTER, u"タイトル", 8 * w, kTitleColumn),
        gridColumn(GRCF_TEXT | GRCF_HDRCENTER, u"合算する勤務", 8 * w, kDutiesColumn)};
    setGridColumns(m_items, columns, kDutiesColumn);
    SendMessage(m_items, GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(m_totals));
    // A negative initial row, as from an id that was not found, becomes row 0.
    SendMessage(m_items, GRM_SETCURROW, WPARAM(std::max(0, m_initialRow)), 1);
}

CoItem* CoDayTotalsDlg::current() const
{
    // Row -1 asks for the grid's current row.
    auto* item = reinterpret_cast<CoItem*>(SendMessage(m_items, GRM_GETROWITEM, WPARAM(-1), 0));
    if (!item)
        return nullptr;
    // The type test is what makes the casts in currentDay() and currentStaff() valid; an item of
    // another type counts as no item.
    const int wanted = m_mode == DayTotalsMode ? COT_DAYTOTAL : COT_STAFFTOTAL;
    return item->GetType() == wanted ? item : nullptr;
}

CoDayTotal* CoDayTotalsDlg::currentDay() const
{
    return m_mode == DayTotalsMode ? static_cast<CoDayTotal*>(current()) : nullptr;
}

CoStaffTotal* CoDayTotalsDlg::currentStaff() const
{
    return m_mode == StaffTotalsMode ? static_cast<CoStaffTotal*>(current()) : nullptr;
}

void CoDayTotalsDlg::showCurrent()
{
    // Setting the title sends EN_CHANGE, and setting marks may report them as checked. Without the
    // flag, titleChanged() and dutyToggled() would write half-filled controls back into the item.
    m_initialising = true;
    CoItem* item = current();
    const TotalView view = totalView(item);
    // With no current item the controls are disabled, and the two check boxes go grey.
    for (int id : {IDC_TITLE, IDC_NOZERO, IDC_USE, IDC_DUTIES, IDC_ADVANCED})
        EnableWindow(GetDlgItem(m_dlg, id), item ? TRUE : FALSE);
    SetDlgItemText(m_dlg, IDC_TITLE, reinterpret_cast<LPCWSTR>(view.name.utf16()));
    CheckDlgButton(m_dlg, IDC_USE,
                   item ? (item->GetIsUse() ? BST_CHECKED : BST_UNCHECKED) : BST_INDETERMINATE);
    // Grey also covers a zero text that is neither empty nor "0". With "-", for example, neither
    // branch below applies and the box stays indeterminate.
    UINT noZero = BST_INDETERMINATE;
    if (item && view.zero.isEmpty())
        noZero = BST_CHECKED;
    else if (item && view.zero == QStringLiteral("0"))
        noZero = BST_UNCHECKED;
    CheckDlgButton(m_dlg, IDC_NOZERO, noZero);
    // The marks still belong to the item shown before, so they are cleared before this item's
    // duties are marked.
    SendMessage(m_dutyGrid, GRM_CLEARMARKS, 0, 0);
    for (int id : view.duties)
        SendMessage(m_dutyGrid, GRM_SETMARKBYID, WPARAM(id), 1);
    InvalidateRect(m_dutyGrid, nullptr, TRUE);
    SendDlgItemMessage(m_dlg, IDC_HIGHICON, HIM_SHOW, view.advanced ? 1 : 0, 0);
    m_initialising = false;
}

void CoDayTotalsDlg::redrawCurrentRow()
{
    SendMessage(m_items, GRM_REDRAWCELL, WPARAM(-1), -1);
}

QString CoDayTotalsDlg::dutyNames(const CoItem* item) const
{
    QStringList names;
    for (int id : totalView(item).duties) {
        // The id is compared again below, so an item returned under a different id does not pass
        // for the duty asked for.
        const CoItem* found = m_duties ? m_duties->GetByID(id) : nullptr;
        // A duty the ward no longer has shows as the unknown duty.
        if (!found || found->GetID() != id)
            found = m_duties ? m_duties->GetByID(CoDuties::UnknownID) : nullptr;
        // With no unknown duty to fall back on, the bare number is shown, so a total over duty 12
        // still reads "12" instead of losing an entry.
        names << (found ? static_cast<const CoDuty*>(found)->GetName() : QString::number(id));
    }
    return names.join(QStringLiteral("、"));
}

LRESULT CoDayTotalsDlg::itemsReport(NMHDR* header)
{
    auto* nm = reinterpret_cast<CoGridNotify*>(header);
    switch (header->code) {
    case GRN_GETCELLVALUE:
        nm->Result = 0;
        if (!nm->Item)
            return 0;
        if (nm->Column == kTitleColumn)
            m_cellText = totalView(nm->Item).name;
        else if (nm->Column == kDutiesColumn)
            m_cellText = dutyNames(nm->Item);
        else
            return 0;
        // The pointer must stay valid after the return, so the text is kept in m_cellText until
        // the next request, from either grid, replaces it.
        nm->Result = reinterpret_cast<LRESULT>(m_cellText.utf16());
        return 0;
    case GRN_SELCHANGED:
    case GRN_ADDED:
        showCurrent();
        return 0;
    case GRN_CHECKED:
        // The tick may be on a row other than the current one; the check box follows only its own
        // item.
        if (nm->Item && nm->Item == current())
            CheckDlgButton(m_dlg, IDC_USE, nm->Item->GetIsUse() ? BST_CHECKED : BST_UNCHECKED);
        return 0;
    default:
        return 0;
    }
}

LRESULT CoDayTotalsDlg::dutiesReport(NMHDR* header)
{
    auto* nm = reinterpret_cast<CoGridNotify*>(header);
    switch (header->code) {
    case GRN_GETCELLVALUE:
        nm->Result = 0;
        if (nm->Column != kNameColumn || !nm->Item)
            return 0;
        m_cellText = static_cast<const CoDuty*>(nm->Item)->GetName();
        nm->Result = reinterpret_cast<LRESULT>(m_cellText.utf16());
        return 0;
    case GRN_CHECKING:
        // Marks stand for the current item's duties: without one there is nothing to mark.
        if (!current())
            nm->Result = 0;
        return 0;
    // The mark has already changed by now, so dutyToggled() can read the new state from the grid.
    case GRN_CHECKED:
        dutyToggled(nm->Row);
        return 0;
    default:
        return 0;
    }
}

void CoDayTotalsDlg::command(int id, int code)
{
    switch (id) {
    case IDOK:
        if (!m_readOnly)
            EndDialog(m_dlg, IDOK);
        return;
    case IDCANCEL:
        cancel();
        return;
    case IDC_HELP:
        m_service->ShowHelp(kHelpKind, 0, IDD);
        return;
    case IDC_ADD:
        SendMessage(m_items, GRM_ADDROW, 0, 0);
        showCurrent();
        return;
    case IDC_DELETE:
        SendMessage(m_items, GRM_DELETEROW, 0, 0);
        // After a delete the current row may hold another item or none, so the controls are filled
        // again.
        showCurrent();
        return;
    case IDC_ADVANCED:
        advanced();
        return;
    case IDC_TITLE:
        if (code == EN_CHANGE)
            titleChanged();
        else if (code == EN_SETFOCUS)
            openInputMethod(GetDlgItem(m_dlg, IDC_TITLE), InputMethod::Open);
        return;
    case IDC_USE:
        if (code == BN_CLICKED && !m_initialising)
            if (CoItem* item = current()) {
                // A BS_3STATE box does not change by itself on a click. The item is switched first
                // and the box then set from it, so the two agree.
                item->SetIsUse(item->GetIsUse() ? 0 : 1);
                CheckDlgButton(m_dlg, IDC_USE, item->GetIsUse() ? BST_CHECKED : BST_UNCHECKED);
                redrawCurrentRow();
            }
        return;
    case IDC_NOZERO:
        if (code == BN_CLICKED)
            noZeroClicked();
        return;
    default:
        return;
    }
}

void CoDayTotalsDlg::titleChanged()
{
    if (m_initialising)
        return;
    // Each keystroke goes straight into the item, so there is no separate step to collect the
    // title on OK.
    const QString text = windowText(GetDlgItem(m_dlg, IDC_TITLE));
    if (CoDayTotal* day = currentDay())
        day->SetName(text);
    else if (CoStaffTotal* staff = currentStaff())
        staff->SetName(text);
    else
        return;
    redrawCurrentRow();
}

// Ticked: no zeros (an empty zero text); unticked: the digit. A grey box ticks.
void CoDayTotalsDlg::noZeroClicked()
{
    if (m_initialising || !current())
        return;
    // The box still has its state from before the click. From grey or unticked it becomes ticked,
    // so a special zero text such as "-" is replaced by an empty one on the first click.
    const bool tick = IsDlgButtonChecked(m_dlg, IDC_NOZERO) != BST_CHECKED;
    CheckDlgButton(m_dlg, IDC_NOZERO, tick ? BST_CHECKED : BST_UNCHECKED);
    const QString zero = tick ? QString() : QStringLiteral("0");
    if (CoDayTotal* day = currentDay())
        day->SetZero(zero);
    else if (CoStaffTotal* staff = currentStaff())
        staff->SetZero(zero);
    redrawCurrentRow();
}

void CoDayTotalsDlg::dutyToggled(int row)
{
    CoItem* item = current();
    if (m_initialising || !item)
        return;
    // All marks are read again rather than just the toggled one. Ticking the first duty leaves one
    // mark, on the toggled row, and the title is set; EN_CHANGE then carries it into the item
    // through titleChanged(). Unticking one of two also leaves one mark, but not on the toggled
    // row, so the title stays.
    const int rows = int(SendMessage(m_dutyGrid, GRM_GETROWCOUNT));
    std::vector<int> shown, marked;
    for (int r = 0; r < rows; ++r) {
        const int id = int(SendMessage(m_dutyGrid, GRM_GETROWID, WPARAM(r), 0));
        shown.push_back(id);
        if (SendMessage(m_dutyGrid, GRM_GETMARK, WPARAM(r), 0) == 1)
            marked.push_back(id);
    }
    // The first duty marked names the total.
    if (marked.size() == 1 && SendMessage(m_dutyGrid, GRM_GETMARK, WPARAM(row), 0) == 1)
        if (const auto* duty = static_cast<const CoDuty*>(
                reinterpret_cast<CoItem*>(SendMessage(m_dutyGrid, GRM_GETROWITEM, WPARAM(row), 0))))
            SetDlgItemText(m_dlg, IDC_TITLE, reinterpret_cast<LPCWSTR>(duty->GetName().utf16()));
    // The grid's marks say nothing about a duty that has no row, so the ids shown and the item's
    // previous duties are passed along with the marked ones.
    setTotalDuties(item, keepUnshown(marked, shown, totalView(item).duties));
    redrawCurrentRow();
}

void CoDayTotalsDlg::advanced()
{
    // The advanced dialog gets the item itself, so the controls and the row are refreshed however
    // it ends.
    if (CoDayTotal* day = currentDay()) {
        CoDayTotalAdvDlg(m_service, day).DoModal(m_dlg);
    } else if (CoStaffTotal* staff = currentStaff()) {
        CoStaffTotalAdvDlg(m_service, staff).DoModal(m_dlg);
    } else {
        return;
    }
    // The inner dialog runs its own message loop, during which this window may have been
    // destroyed.
    if (IsWindow(m_dlg)) {
        showCurrent();
        redrawCurrentRow();
    }
}

void CoDayTotalsDlg::cancel()
{
    // The question comes only when there are changes that could have been saved; any answer but OK
    // keeps the dialog open.
    if (!m_readOnly && m_totals->IsModified() &&
        m_service->ShowMessage(m_dlg, kCancelQuestion, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    EndDialog(m_dlg, IDCANCEL);
}

bool EditTotals(CoScheduleInterface* service, HWND parent, CoCollection* held, CoDayTotalsDlg::Mode mode,
                int id, BOOL readOnly)
{
    CoItem* copy = nullptr;
    // Without a clone there is nothing to edit safely, so held is left alone and the result is
    // false.
    if (!service || !held || !held->Clone(&copy) || !copy)
        return false;
    auto* clone = static_cast<CoCollection*>(copy);
    // The row is looked up in held but used on the clone, which relies on both having the same
    // order. Id 0 means the first row.
    const int row = id ? held->IndexOfID(id) : 0;
    const bool accepted = CoDayTotalsDlg(service, clone, mode, row, readOnly).DoModal(parent) == IDOK;
    if (accepted) {
        const bool day = mode == CoDayTotalsDlg::DayTotalsMode;
        // held is overwritten only once the save has succeeded, so a failed save leaves it as it
        // was. Its contents are replaced, not the object, so pointers to the collection itself
        // remain good.
        if (service->SaveObject(service->GetSectionId(), clone,
                                day ? kDayTotalsFileKind : kStaffTotalsFileKind,
                                day ? QStringLiteral("DayTotals.xml") : QStringLiteral("StaffTotals.xml"),
                                day ? QStringLiteral("DayTotals") : QStringLiteral("StaffTotals")))
            held->CopyFrom(clone);
    }
    // The clone belongs to this function and is released on the accepted and the cancelled path
    // alike, after the dialog and the grids that pointed to it are gone.
    clone->Delete();
    return accepted;
}

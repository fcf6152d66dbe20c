/*
 * Edits the staff sums and the day sums on two pages of one class, which m_day tells apart. The
 * item list works directly on the sheet's copy of the collection, so a change to a control goes at
 * once into the selected item and nothing is left to gather at OK. show carries the selected item
 * into the controls, command and notify carry the user's changes back, and m_showing keeps the
 * first from being taken for the second. fill must have run before the other methods, since it
 * fetches the grid handles and builds the staff rows they use. Changes that can alter the number
 * of day sums in use are passed on to the rows page.
 */
#include "plugins/papers/tarvik/SettingsSheet.h"

#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoDuty.h"
#include "core/model/CoStaff.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogStyles.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/Input.h"
#include "platform/windows/ScrollBar.h"

#include <algorithm>

using namespace plat;

namespace {

constexpr DWORD kSumsCheck = kDlgTab | BS_AUTOCHECKBOX;
using Sums = CoPrtSumsPage;

// The staff sums' page; the day sums' differs in its combo box's id and has no time boxes.
#define SUM_ITEMS(TITLE, OTHER, COMBO)                                                                                        \
    {WC_STATIC, TITLE, Sums::IDC_TITLE, 7, 4, 100, 8, kDlgLabel},                                                            \
        {kGridClassName, u"", Sums::IDC_ITEMS, 7, 14, 100, 160, kDlgTab},                                                    \
        {WC_BUTTON, u"追加", Sums::IDC_ADD, 7, 180, 48, 14, kDlgTab | BS_PUSHBUTTON},                                        \
        {WC_BUTTON, u"削除", Sums::IDC_DELETE, 59, 180, 48, 14, kDlgTab | BS_PUSHBUTTON},                                    \
        {WC_BUTTON, u"使用する", Sums::IDC_USE, 114, 4, 60, 10, kDlgTab | BS_AUTO3STATE},                                    \
        {WC_STATIC, u"項目名:", -1, 114, 19, 36, 8, kDlgLabel},                                                              \
        {WC_EDIT, u"", Sums::IDC_NAME, 152, 17, 70, 12, kDlgField},                                                          \
        {WC_STATIC, u"集計する勤務:", -1, 114, 34, 60, 8, kDlgLabel},                                                        \
        {kGridClassName, u"", Sums::IDC_DUTIES, 114, 44, 70, 84, kDlgTab},                                                   \
        {WC_BUTTON, u"予定と変更のあった実績", Sums::IDC_COUNT0, 190, 34, 104, 10, kDlgTab | WS_GROUP | BS_AUTORADIOBUTTON}, \
        {WC_BUTTON, u"予定のみ", Sums::IDC_COUNT1, 190, 46, 104, 10, kDlgTab | BS_AUTORADIOBUTTON},                          \
        {WC_BUTTON, u"実績のみ", Sums::IDC_COUNT2, 190, 58, 104, 10, kDlgTab | BS_AUTORADIOBUTTON},                          \
        {WC_BUTTON, u"予定と実績", Sums::IDC_COUNT3, 190, 70, 104, 10, kDlgTab | BS_AUTORADIOBUTTON},                        \
        {WC_BUTTON, u"集計する", Sums::IDC_TIME, 190, 86, 104, 10, kSumsCheck | WS_GROUP},                                    \
        {WC_BUTTON, u"分単位で集計する", Sums::IDC_MINUTES, 190, 98, 104, 10, kSumsCheck},                                    \
        {WC_STATIC, OTHER, Sums::IDC_OTHERLABEL, 114, 134, 80, 8, kDlgLabel},                                                \
        {WC_STATIC, u"総合計:", -1, 114, 148, 34, 8, kDlgLabel},                                                             \
        {WC_COMBOBOX, u"", COMBO, 150, 146, 72, 80, kDlgTab | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL},                  \
        {WC_BUTTON, u"平均する", Sums::IDC_AVE, 228, 147, 66, 10, kSumsCheck},                                                \
        {WC_STATIC, u"0.5日単位で表示する:", -1, 114, 164, 84, 8, kDlgLabel},                                                \
        {WC_BUTTON, u"使用する", Sums::IDC_HALFDAY, 200, 163, 60, 10, kSumsCheck},                                            \
        {WC_STATIC, u"０の時に置き換える文字:", -1, 114, 180, 96, 8, kDlgLabel},                                             \
        {WC_EDIT, u"", Sums::IDC_ZERO, 212, 178, 20, 12, kDlgField},                                                         \
        {WC_BUTTON, u"個別に設定する", Sums::IDC_EACHSTAFF, 300, 4, 80, 10, kSumsCheck},                                      \
        {kGridClassName, u"", Sums::IDC_STAFF, 300, 16, 90, 160, kDlgTab},                                                   \
        {WC_BUTTON, u"対象", Sums::IDC_ALLIN, 300, 180, 43, 14, kDlgTab | BS_PUSHBUTTON},                                    \
        {WC_BUTTON, u"対象外", Sums::IDC_ALLOUT, 347, 180, 43, 14, kDlgTab | BS_PUSHBUTTON}

// Both tables come from one macro, so the day page has the two time boxes as well and fill hides
// them there. show and command can therefore use the same ids on either page.
const DialogItem kStaffSumItems[] = {SUM_ITEMS(u"横計の設定", u"縦計の設定項目名", Sums::IDC_SUMITEM_STAFF)};
const DialogItem kDaySumItems[] = {SUM_ITEMS(u"縦計の設定", u"横計の設定項目名", Sums::IDC_SUMITEM_DAY)};
#undef SUM_ITEMS

const DialogTemplate kStaffSumTemplate{Sums::IDD_STAFF, kDlgPage, 0, 0, 0, 397, 204, u"横計", u"MS UI Gothic", 9,
                                       kStaffSumItems};
const DialogTemplate kDaySumTemplate{Sums::IDD_DAY, kDlgPage, 0, 0, 0, 397, 204, u"縦計", u"MS UI Gothic", 9,
                                     kDaySumItems};

// The position in this array is the value stored in Count, so the order must not change:
// IDC_COUNT2 stands at index 2 and is kept as Count 2. show and command both rely on it.
const int kCounts[] = {Sums::IDC_COUNT0, Sums::IDC_COUNT1, Sums::IDC_COUNT2, Sums::IDC_COUNT3};

} // namespace

const DialogTemplate& sumsTemplate(bool daySums)
{
    return daySums ? kDaySumTemplate : kStaffSumTemplate;
}

CoPrtSumsPage::CoPrtSumsPage(CoControlsSheet& sheet, bool daySums) : CoSheetPage(sheet), m_day(daySums) {}

// The reference leads into the sheet's own copy, so whatever is changed through it is changed for
// the whole sheet. The sheet's collections must be set before the page is filled.
CoPrtSums& CoPrtSumsPage::sums() const
{
    return m_day ? static_cast<CoPrtSums&>(*m_sheet.daySums) : static_cast<CoPrtSums&>(*m_sheet.staffSums);
}

// Sends each descriptor under its index, so `count` must be the length of the array; in each grid
// here column 0 is the mark and column 1 the text that notify supplies.
void CoPrtSumsPage::setColumns(HWND grid, const CoGridColumn* columns, size_t count)
{
    SendMessage(grid, GRM_SETCOLUMNCOUNT, count);
    for (size_t c = 0; c < count; ++c)
        SendMessage(grid, GRM_SETCOLUMN, c, reinterpret_cast<LPARAM>(&columns[c]));
    SendMessage(grid, GRM_HIDEBUTTONBAR, 1);
}

// Meant to run once for a page: the staff rows are appended to m_staffRows, which is not emptied
// first.
void CoPrtSumsPage::fill()
{
    m_items = GetDlgItem(m_page, IDC_ITEMS);
    m_duties = GetDlgItem(m_page, IDC_DUTIES);
    m_staff = GetDlgItem(m_page, IDC_STAFF);
    const CoGridColumn items[] = {{GRCF_ISUSE | GRCF_CENTER | GRCF_HDRCENTER, u"○", 20, nullptr, 0},
                                  {GRCF_TEXT | GRCF_HDRCENTER, m_day ? u"縦計一覧" : u"横計一覧", 120, nullptr, 1}};
    setColumns(m_items, items, std::size(items));
    const CoGridColumn duties[] = {{GRCF_MARK | GRCF_CENTER | GRCF_HDRCENTER, u"○", 20, nullptr, 0},
                                   {GRCF_TEXT | GRCF_HDRCENTER, u"集計勤務", 60, nullptr, 1}};
    setColumns(m_duties, duties, std::size(duties));
    SendMessage(m_duties, GRM_SETUSEDONLY, 1);
    // The rows of this list are the ward's CoDuty objects, which is what notify casts them back
    // to. Without a service, or when the duties cannot be had, the list gets no collection.
    CoDuties* wardDuties = nullptr;
    if (m_sheet.service() && m_sheet.service()->GetDuties(&wardDuties, 0) && wardDuties)
        SendMessage(m_duties, GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(wardDuties));
    CoGridColumn staff[] = {{GRCF_MARK | GRCF_CENTER | GRCF_HDRCENTER, u"○", 20, nullptr, 0},
                            {GRCF_TEXT | GRCF_HDRCENTER, u"スタッフ", 60, nullptr, 1}};
    // The name column takes the room left beside the mark column but never less than 60: a fill
    // width of 45 still gives 60, one of 110 gives 110.
    staff[1].Width = std::max(staff[1].Width, tarvik::fillWidth(m_staff, staff[0].Width));
    setColumns(m_staff, staff, std::size(staff));
    // A row number is an index into m_staffRows, not the service's position: if position 1 of 0 to
    // 2 yields no member, row 1 holds the member at position 2. Names are those valid on the
    // schedule's first day.
    if (CoScheduleInterface* service = m_sheet.service())
        for (int p = 0; p < service->GetStaffCount(); ++p)
            if (const CoStaff* member = service->GetStaff(p))
                m_staffRows.emplace_back(member->GetID(), member->GetNameAt(service->GetBeginDate()));
    // This grid has no collection, just a row count; notify looks its texts up in m_staffRows,
    // which must therefore be complete here and keep its order afterwards.
    SendMessage(m_staff, GRM_SETROWCOUNT, m_staffRows.size());
    SendMessage(GetDlgItem(m_page, IDC_ZERO), EM_LIMITTEXT, 1);
    // Working time adds up only across a staff member's days.
    if (m_day)
        for (int id : {int(IDC_TIME), int(IDC_MINUTES)})
            ShowWindow(GetDlgItem(m_page, id), SW_HIDE);

    SendMessage(m_items, GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(&sums()));
    // The first item with id 0 is selected, or the top row when there is none: ids 5, 0, 0 select
    // row 1.
    int first = 0;
    for (int i = 0; i < sums().GetCount(); ++i)
        if (sums().GetItem(i)->GetID() == 0) {
            first = i;
            break;
        }
    if (sums().GetCount() > 0)
        SendMessage(m_items, GRM_SETCURROW, WPARAM(first), 0);
    // Called for an empty list too, where it disables the item's controls.
    show();
    showFirstTickedDuty();
}

// Null when the list is empty; row -1 asks for the selected row. The item is fetched anew for each
// message rather than remembered, so that no pointer outlives a deleted row.
CoPrtStaffSum* CoPrtSumsPage::current() const
{
    if (SendMessage(m_items, GRM_GETROWCOUNT) <= 0)
        return nullptr;
    return reinterpret_cast<CoPrtStaffSum*>(SendMessage(m_items, GRM_GETROWITEM, WPARAM(-1)));
}

int CoPrtSumsPage::comboId() const
{
    return m_day ? IDC_SUMITEM_DAY : IDC_SUMITEM_STAFF;
}

void CoPrtSumsPage::show()
{
    const CoPrtStaffSum* item = current();
    // Setting the texts below raises change notices, which command would otherwise store back and
    // count as the user's changes. Every way out of this method must clear the flag again.
    m_showing = true;
    // The controls that need no more than a selected item. The minutes box and the two buttons for
    // all staff also depend on the item's settings and are handled apart; the add button is left
    // alone, so that an empty list can get its first item.
    const int controls[] = {IDC_NAME,  IDC_DUTIES, IDC_COUNT0,    IDC_COUNT1, IDC_COUNT2, IDC_COUNT3, IDC_TIME,
                            comboId(), IDC_AVE,    IDC_HALFDAY,   IDC_ZERO,   IDC_EACHSTAFF, IDC_STAFF, IDC_USE,
                            IDC_DELETE};
    for (int id : controls)
        enable(id, item != nullptr);
    if (!item) {
        // The third state stands for no item at all; command never lets a click leave the box in
        // it.
        CheckDlgButton(m_page, IDC_USE, BST_INDETERMINATE);
        enable(IDC_MINUTES, false);
        enable(IDC_ALLIN, false);
        enable(IDC_ALLOUT, false);
        m_showing = false;
        return;
    }
    setText(IDC_NAME, item->Name);
    check(IDC_USE, item->GetIsUse() != 0);
    // The marks of the item shown before must go first, because the loop only adds marks.
    SendMessage(m_duties, GRM_CLEARMARKS);
    for (std::int32_t duty : item->Duty)
        SendMessage(m_duties, GRM_SETMARKBYID, WPARAM(duty), 1);
    for (int i = 0; i < 4; ++i)
        check(kCounts[i], item->Count == i);
    // The box means the opposite of ALLSTAFF: ticked, the staff are chosen one by one.
    check(IDC_EACHSTAFF, !item->ALLSTAFF);
    // Except lists those left out, so a mark is its reverse: with Except holding id 7, the row of
    // id 7 is unmarked and the others are marked. The marks are set even when ALLSTAFF disables
    // the list.
    for (size_t r = 0; r < m_staffRows.size(); ++r) {
        const bool excepted = std::find(item->Except.begin(), item->Except.end(), m_staffRows[r].first) !=
                              item->Except.end();
        SendMessage(m_staff, GRM_SETMARK, WPARAM(r), excepted ? 0 : 1);
    }
    setText(IDC_ZERO, item->Zero);
    setText(comboId(), item->SumItem);
    check(IDC_AVE, item->Ave != 0);
    check(IDC_HALFDAY, item->HarfDay != 0);
    check(IDC_TIME, item->addsTime());
    check(IDC_MINUTES, item->inMinutes());
    enable(IDC_MINUTES, item->addsTime());
    const bool each = !item->ALLSTAFF;
    enable(IDC_ALLIN, each);
    enable(IDC_ALLOUT, each);
    enable(IDC_STAFF, each);
    m_showing = false;
}

// Moves the list only when the first ticked duty is out of view, so a list already showing it
// stays where it is.
void CoPrtSumsPage::showFirstTickedDuty() const
{
    const int rows = int(SendMessage(m_duties, GRM_GETROWCOUNT));
    int first = 0; // nothing ticked: the list from its top
    for (int r = 0; r < rows; ++r)
        if (SendMessage(m_duties, GRM_GETMARK, WPARAM(r)) == 1) {
            first = r;
            break;
        }
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (!GetScrollInfo(m_duties, SB_VERT, &si))
        return;
    // At least one row is assumed, so that a page size of 0 cannot put the last top row beyond the
    // end of the list.
    const int shown = std::max(1, int(si.nPage));
    if (first >= si.nPos && first < si.nPos + shown)
        return;
    // At the top, or as near it as the end of the list lets it come.
    const int lastTop = std::max(0, si.nMax + 1 - shown);
    // With 30 duties, nMax is 29; at 8 rows a page the last top row is 22. A first tick at row 25
    // then puts row 22 at the top, and row 25 is in view.
    SendMessage(m_duties, GRM_SETTOPROW, WPARAM(std::min(first, lastTop)));
}

void CoPrtSumsPage::fillOtherNames()
{
    HWND combo = GetDlgItem(m_page, comboId());
    // Read before the reset, which empties the edit field along with the list.
    const QString kept = text(comboId());
    SendMessage(combo, CB_RESETCONTENT);
    const CoPrtSums& other = m_day ? static_cast<CoPrtSums&>(*m_sheet.staffSums)
                                   : static_cast<CoPrtSums&>(*m_sheet.daySums);
    for (int i = 0; i < other.GetCount(); ++i)
        if (other.GetItem(i)->GetIsUse())
            SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(other.at(i)->Name.utf16()));
    // Putting the old text back is no edit, so command must not store it or mark the page
    // modified. The text may name a sum that is not in the list, as the combo box takes free
    // typing.
    m_showing = true;
    setText(comboId(), kept);
    m_showing = false;
}

// The list is rebuilt whole from the marks, in row order: rows with ids 4, 7 and 9 where only 4 is
// marked give 7 and 9.
void CoPrtSumsPage::exceptFromMarks(CoPrtStaffSum& item) const
{
    item.Except.clear();
    for (size_t r = 0; r < m_staffRows.size(); ++r)
        if (SendMessage(m_staff, GRM_GETMARK, WPARAM(r)) == 0)
            item.Except.push_back(m_staffRows[r].first);
}

// Call it after the change is made, since SendMessage returns only when the rows page has dealt
// with it. The staff-sum page has nothing to tell, and a rows page without a window is passed
// over.
void CoPrtSumsPage::tellRowsPage() const
{
    if (m_day && m_sheet.rowsPage().window())
        SendMessage(m_sheet.rowsPage().window(), CoPaperGyou::kDaySumsChanged,
                    WPARAM(SendMessage(m_items, GRM_GETROWCOUNT)), 0);
}

INT_PTR CoPrtSumsPage::command(int id, int code)
{
    if (code == EN_SETFOCUS || (id == comboId() && code == CBN_SETFOCUS)) {
        imeOnFocus(id, true);
        return TRUE;
    }
    // Adding comes before the test for a selected item, so that it works on an empty list. Showing
    // the new item and marking the page modified are left to GRN_ADDED in notify.
    if (id == IDC_ADD && code == BN_CLICKED) {
        SendMessage(m_items, GRM_ADDROW);
        tellRowsPage();
        return TRUE;
    }
    if (id == IDC_DELETE && code == BN_CLICKED) {
        SendMessage(m_items, GRM_DELETEROW);
        // The controls still show the deleted item until they are filled from the row now
        // selected, or disabled when none is left.
        show();
        showFirstTickedDuty();
        tellRowsPage();
        setModified();
        return TRUE;
    }
    // Fetched only after the delete branch has returned, so the pointer is that of an item still
    // in the list.
    CoPrtStaffSum* item = current();
    if (m_showing || !item)
        return FALSE;
    if (code == EN_CHANGE && (id == IDC_NAME || id == IDC_ZERO)) {
        (id == IDC_NAME ? item->Name : item->Zero) = text(id);
        if (id == IDC_NAME)
            SendMessage(m_items, GRM_REDRAWCELL, WPARAM(-1), -1);
        setModified();
        return TRUE;
    }
    if (id == comboId() && (code == CBN_EDITCHANGE || code == CBN_SELCHANGE)) {
        // When the selection changes, the edit field still holds the former text, so the chosen
        // name is read from the list. Typed text is already in the field and is read there.
        if (code == CBN_SELCHANGE) {
            HWND combo = GetDlgItem(m_page, id);
            const LRESULT at = SendMessage(combo, CB_GETCURSEL);
            char16_t buffer[256] = {};
            // The limit leaves room for the closing null in the 256 characters. With no selection
            // or a longer name the buffer stays empty.
            if (at >= 0 && SendMessage(combo, CB_GETLBTEXTLEN, WPARAM(at)) < 255)
                SendMessage(combo, CB_GETLBTEXT, WPARAM(at), reinterpret_cast<LPARAM>(buffer));
            item->SumItem = QString::fromUtf16(buffer);
        } else {
            item->SumItem = text(id);
        }
        setModified();
        return TRUE;
    }
    if (code != BN_CLICKED)
        return FALSE;
    switch (id) {
    case IDC_USE:
        // A three-state box goes from ticked to indeterminate at a click. Turning that into
        // unticked makes it behave as a plain on and off box while an item is selected.
        if (IsDlgButtonChecked(m_page, IDC_USE) == BST_INDETERMINATE)
            check(IDC_USE, false);
        item->SetIsUse(checked(IDC_USE) ? 1 : 0);
        SendMessage(m_items, GRM_REDRAWCELL, WPARAM(-1), -1);
        tellRowsPage();
        break;
    case IDC_COUNT0:
    case IDC_COUNT1:
    case IDC_COUNT2:
    case IDC_COUNT3:
        item->Count = int(std::find(std::begin(kCounts), std::end(kCounts), id) - std::begin(kCounts));
        break;
    case IDC_AVE:
        item->Ave = checked(id) ? 1 : 0;
        break;
    case IDC_HALFDAY:
        item->HarfDay = checked(id) ? 1 : 0;
        break;
    case IDC_TIME:
    case IDC_MINUTES:
        // The units digit is the time box and the tens digit the minutes box: both ticked give 11,
        // time alone 1. Unticking time gives 10, so the minutes choice is remembered while its box
        // is disabled.
        item->Time = (checked(IDC_TIME) ? 1 : 0) + (checked(IDC_MINUTES) ? 10 : 0);
        enable(IDC_MINUTES, checked(IDC_TIME));
        break;
    case IDC_EACHSTAFF:
        // Except is left as it is, so the staff chosen one by one are still there when the box is
        // ticked again.
        item->ALLSTAFF = checked(id) ? 0 : 1;
        enable(IDC_ALLIN, !item->ALLSTAFF);
        enable(IDC_ALLOUT, !item->ALLSTAFF);
        enable(IDC_STAFF, !item->ALLSTAFF);
        break;
    case IDC_ALLIN:
    case IDC_ALLOUT:
        for (size_t r = 0; r < m_staffRows.size(); ++r)
            SendMessage(m_staff, GRM_SETMARK, WPARAM(r), id == IDC_ALLIN ? 1 : 0);
        // All marked leaves Except empty; none marked puts every listed member's id into it.
        exceptFromMarks(*item);
        InvalidateRect(m_staff, nullptr, TRUE);
        break;
    default:
        // Leaves before setModified, so that a click on another control does not count as a
        // change.
        return FALSE;
    }
    setModified();
    return TRUE;
}

INT_PTR CoPrtSumsPage::notify(NMHDR* header)
{
    auto* nm = reinterpret_cast<CoGridNotify*>(header);
    const int from = int(header->idFrom);
    // The header is a CoGridNotify only when it comes from a grid, so nm must not be read before
    // this test.
    if (from != IDC_ITEMS && from != IDC_DUTIES && from != IDC_STAFF)
        return FALSE;
    CoPrtStaffSum* item = current();
    switch (header->code) {
    case GRN_GETCELLVALUE:
        nm->Result = 0;
        if (from == IDC_ITEMS && nm->Item && nm->Column == 1)
            m_cellText = static_cast<const CoPrtStaffSum*>(nm->Item)->Name;
        else if (from == IDC_DUTIES && nm->Item && nm->Column == 1)
            m_cellText = static_cast<const CoDuty*>(nm->Item)->GetName();
        else if (from == IDC_STAFF && nm->Column == 1 && nm->Row >= 0 && size_t(nm->Row) < m_staffRows.size())
            m_cellText = m_staffRows[size_t(nm->Row)].second;
        else
            return TRUE;
        // The grid gets a bare pointer, so the text lives in a member that outlasts this call; the
        // next cell asked for replaces it. Cells without a text of their own have left above with
        // 0.
        nm->Result = reinterpret_cast<LRESULT>(m_cellText.utf16());
        return TRUE;
    case GRN_SELCHANGED:
        if (from == IDC_ITEMS) {
            show();
            showFirstTickedDuty();
        }
        return TRUE;
    case GRN_ADDED:
        if (from != IDC_ITEMS)
            return TRUE;
        setModified();
        show();
        showFirstTickedDuty();
        SetFocus(GetDlgItem(m_page, IDC_NAME));
        return TRUE;
    // The duty and staff lists answer 0, as their rows belong to the ward and are not this page's
    // to delete.
    case GRN_DELETING:
        if (from != IDC_ITEMS)
            nm->Result = 0;
        return TRUE;
    case GRN_CHECKED:
        if (!item)
            return TRUE;
        if (from == IDC_ITEMS) {
            // Brings the use box in line with the mark just changed in the list.
            show();
            tellRowsPage();
        } else if (from == IDC_DUTIES) {
            item->Duty.clear();
            // Holds the last ticked duty's name, used when exactly one is ticked. It is set
            // through the name field with m_showing off, so the change notice takes it to command,
            // which stores it in the item.
            QString only;
            // A name the user typed is kept; the new item's name or one a duty gave is not.
            bool named = !item->Name.isEmpty() && item->Name != CoPrtStaffSum::newName() &&
                         item->Name != CoPrtStaffSum::newDaySumName();
            for (int r = 0; r < int(SendMessage(m_duties, GRM_GETROWCOUNT)); ++r) {
                const auto* duty = reinterpret_cast<const CoDuty*>(SendMessage(m_duties, GRM_GETROWITEM, WPARAM(r)));
                // Every duty is compared, ticked or not. A new item takes the name 日勤 when that
                // duty is ticked; when it is unticked and 夜勤 ticked instead, the name still equals
                // a duty's and gives way to 夜勤. A second tick leaves the name alone.
                if (duty && duty->GetName() == item->Name)
                    named = false;
                if (duty && SendMessage(m_duties, GRM_GETMARK, WPARAM(r)) == 1) {
                    item->Duty.push_back(duty->GetID());
                    only = duty->GetName();
                }
            }
            // One duty names an item that has no name of its own.
            if (item->Duty.size() == 1 && !named)
                setText(IDC_NAME, only);
            SendMessage(m_items, GRM_REDRAWCELL, WPARAM(-1), -1);
        } else {
            exceptFromMarks(*item);
        }
        setModified();
        return TRUE;
    default:
        return FALSE;
    }
}

// The names are gathered at each activation and not once in fill, because the twin page may have
// renamed, added or switched off sums in the meantime.
void CoPrtSumsPage::activated()
{
    fillOtherNames();
}

/*
 * Edits one wish through two modal forms that work on the same item. CoModifyDlg fills its
 * controls from the item in loadOwn, checks them in checkOwn and writes them back in saveInto. Its
 * runAdvanced saves into the item first, opens CoModifyAdvDlg on it and afterwards rereads the
 * first date and the first duty list, so the item itself carries the data between the forms. The
 * advanced form keeps the alternative dates in its list box, with the packed date as item data,
 * and writes duty lists and dates to the item only once close finds no gap in the pattern.
 */
#include "plugins/conditions/Request/WishDlg.h"

#include "core/interfaces/CoConditionControlsProtocol.h"
#include "core/interfaces/CoDateEditProtocol.h"
#include "core/interfaces/CoDutyListProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoCalendarDay.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/ListBox.h"
#include "platform/windows/Input.h"
#include "platform/windows/Window.h"
#include "plugins/conditions/Request/CoRequestItem.h"
#include "plugins/conditions/Request/WishReach.h"

#include <algorithm>

namespace request {

namespace {

using namespace plat;
using namespace seqdlg;
using D = CoModifyDlg;
using A = CoModifyAdvDlg;

// The core strings of the balloons.
enum : int { kNotEntered = 2019, kNotChosen = 2023, kUnknownDuty = 2025 };
constexpr int kHelpTopic = 102;
// Year and month fixed, western years, reporting its steps.
constexpr DWORD kDateStyle = DES_FIXYEAR | DES_FIXMONTH | DES_NOTIFY | DES_WESTERNYEAR;
// The frame's controls this dialog has not.
constexpr int kNoControl = 0x7FFF;

// The order matters: it is the tab order, and the mnemonic of a static label moves the focus to
// the next control that can take it. WS_GROUP on the wanted button opens the radio group and
// WS_GROUP on the duty list ends it, so that just the two buttons switch each other off.
const DialogItem kItems[] = {
    {kConditionNameClass, u"", D::IDC_NAME, 7, 7, 316, 14, WS_VISIBLE},
    {WC_STATIC, u"スタッフ(&S):", -1, 7, 27, 100, 8, kLabel},
    {kGridClassName, u"", D::IDC_STAFF, 7, 37, 200, 150, kTab},
    {WC_STATIC, u"希望日付(&D):", -1, 214, 27, 100, 8, kLabel},
    {kDateEditClassName, u"", D::IDC_DATE, 214, 37, 100, 13, kTab},
    {WC_BUTTON, u"希望する勤務", D::IDC_WANTED, 214, 60, 109, 10, kTab | WS_GROUP | BS_AUTORADIOBUTTON},
    {WC_BUTTON, u"希望しない勤務", D::IDC_UNWANTED, 214, 73, 109, 10, WS_VISIBLE | BS_AUTORADIOBUTTON},
    {kDutyListClassName, u"", D::IDC_DUTY, 214, 88, 109, 66, kTab | WS_GROUP},
    {WC_BUTTON, u"この条件を使用する(&U)", D::IDC_USE, 7, 197, 110, 10, kCheckBox},
    {WC_STATIC, u"レベル(&L):", -1, 120, 198, 44, 8, kLabel},
    {kLevelClass, u"", D::IDC_LEVEL, 166, 195, 64, 80, kTab | CBS_DROPDOWNLIST | WS_VSCROLL},
    {kHighIconClass, u"", D::IDC_HIGHICON, 236, 194, 14, 14, 0},
    {WC_BUTTON, u"高度な設定(&H)...", D::IDC_ADVANCED, 253, 194, 70, 14, kPush},
    {WC_BUTTON, u"OK", IDOK, 163, 217, 50, 14, kTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 218, 217, 50, 14, kPush},
    {WC_BUTTON, u"Help", kHelpButton, 273, 217, 50, 14, kPush},
    {kInfoClass, u"", D::IDC_INFO, 0, 0, 0, 0, 0},
};

const DialogTemplate kItemForm{D::IDD, kDialogStyle, 0, 0, 0, 330, 238, u"希望勤務 - Version 1.0", kFont,
                               9,      kItems};

constexpr DWORD kDutyBox = kTab;
// The five duty boxes need consecutive ids from IDC_DUTY1, since loading, saving, the gap check
// and the change notification all reach box k as IDC_DUTY1 + k. The pattern label's text here is
// replaced in initDialog.
const DialogItem kAdvancedItems[] = {
    {WC_STATIC, u"希望する勤務の組合せ(&P):", A::IDC_PATTERN, 7, 7, 200, 8, kLabel},
    {kDutyListClassName, u"", A::IDC_DUTY1, 7, 18, 60, 66, kDutyBox},
    {kDutyListClassName, u"", A::IDC_DUTY1 + 1, 71, 18, 60, 66, kDutyBox},
    {kDutyListClassName, u"", A::IDC_DUTY1 + 2, 135, 18, 60, 66, kDutyBox},
    {kDutyListClassName, u"", A::IDC_DUTY1 + 3, 199, 18, 60, 66, kDutyBox},
    {kDutyListClassName, u"", A::IDC_DUTY1 + 4, 263, 18, 60, 66, kDutyBox},
    {WC_STATIC, u"希望日付(&D):", -1, 7, 94, 100, 8, kLabel},
    {kDateEditClassName, u"", A::IDC_DATE, 7, 104, 100, 13, kTab},
    {WC_BUTTON, u"日付の追加", A::IDC_ADD, 7, 126, 60, 14, kPush},
    {WC_BUTTON, u"日付の削除", A::IDC_REMOVE, 71, 126, 60, 14, kPush},
    {WC_STATIC, u"または", -1, 166, 94, 60, 8, kLabel},
    {WC_LISTBOX, u"", A::IDC_DATES, 166, 104, 157, 52, kTab | WS_BORDER | WS_VSCROLL | LBS_NOTIFY},
    {WC_BUTTON, u"戻る", IDOK, 218, 165, 50, 14, kTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"Help", kHelpButton, 273, 165, 50, 14, kPush},
    {kInfoClass, u"", A::IDC_INFO, 0, 0, 0, 0, 0},
};

const DialogTemplate kAdvancedForm{
    A::IDD, kDialogStyle,  0, 0, 0, 330, 186, u"希望勤務（高度な設定） - Version 1.0", kFont,
    9,      kAdvancedItems};

CommonIds ids()
{
    // The controls that the form lacks get an id that no entry of kItems uses, so a lookup or a
    // command can't hit a control by accident.
    CommonIds i;
    i.nameLabel = D::IDC_NAME;
    i.perStaff = kNoControl;
    i.all = kNoControl;
    i.none = kNoControl;
    i.grid = D::IDC_STAFF;
    // The use box is the dialog's own: a click on it alone marks nothing.
    i.use = kNoControl;
    i.level = D::IDC_LEVEL;
    i.info = D::IDC_INFO;
    i.highIcon = D::IDC_HIGHICON;
    i.advanced = D::IDC_ADVANCED;
    i.advice = kNoControl;
    i.adviceText = kNoControl;
    return i;
}

CommonRules rules()
{
    CommonRules r;
    r.helpTopic = kHelpTopic;
    return r;
}

// The date control styled, sized to its parts and bounded by the current period.
void prepareDate(HWND date, CoScheduleInterface* service)
{
    SendMessage(date, DEM_SETSTYLE, 0, LPARAM(kDateStyle));
    // The ideal size comes packed, width in the low word and height in the high word. The added 8
    // and 4 pixels leave a margin around it, and the position from the template stays. Without a
    // service the control keeps no period bounds.
    const LRESULT ideal = SendMessage(date, DEM_GETIDEALSIZE);
    SetWindowPos(date, nullptr, 0, 0, LOWORD(ideal) + 8, HIWORD(ideal) + 4,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!service)
        return;
    SendMessage(date, DEM_SETMINDATE, 0, LPARAM(service->GetPeriodInfo(SPQ_BEGIN)));
    SendMessage(date, DEM_SETMAXDATE, 0, LPARAM(service->GetPeriodInfo(SPQ_END)));
}

PackedDate dateIn(HWND date)
{
    return PackedDate(SendMessage(date, DEM_GETDATE));
}

} // namespace

// Objects of one translation unit are initialised in the order of their definition, so this stays
// below the two templates it refers to.
const seqdlg::FormRegistration kDialogForms{kItemForm, kAdvancedForm};

const DialogTemplate& wishItemTemplate()
{
    return kItemForm;
}

const DialogTemplate& wishAdvancedTemplate()
{
    return kAdvancedForm;
}

// CoModifyDlg

CoModifyDlg::CoModifyDlg(CoRequestItem& edited, int staffId, PackedDate date, bool readOnly)
    : SequenceItemDlg(kItemForm, edited, readOnly, ids(), rules()), m_item(edited), m_presetStaff(staffId),
      m_presetDate(date)
{
}

int CoModifyDlg::rowOf(int staffId) const
{
    HWND grid = item(IDC_STAFF);
    const int rows = int(SendMessage(grid, GRM_GETROWCOUNT));
    for (int row = 0; row < rows; ++row)
        if (int(SendMessage(grid, GRM_GETROWID, WPARAM(row))) == staffId)
            return row;
    return -1;
}

int CoModifyDlg::currentRow() const
{
    return int(SendMessage(item(IDC_STAFF), GRM_GETCURROW));
}

// Fills the controls in layers, the later ones winning: first row and period begin, then the
// presets, then what the item holds. The date control is styled and bounded before it gets a date.
void CoModifyDlg::loadOwn()
{
    HWND grid = item(IDC_STAFF);
    // The presets first; the item's own staff member and date override them.
    const int preset = m_presetStaff ? rowOf(m_presetStaff) : -1;
    // With no preset, or a preset id that is not in the grid, rowOf's -1 becomes row 0.
    SendMessage(grid, GRM_SETCURROW, WPARAM(std::max(preset, 0)), 0);
    HWND date = item(IDC_DATE);
    CoScheduleInterface* service = m_item.GetOwner();
    prepareDate(date, service);
    const PackedDate begin = service ? PackedDate(service->GetPeriodInfo(SPQ_BEGIN)) : 0;
    // A result of 0 from the control means that it did not take the preset, and the wish then
    // starts on the first day of the period.
    if (!m_presetDate || !SendMessage(date, DEM_SETDATE, 0, LPARAM(m_presetDate)))
        SendMessage(date, DEM_SETDATE, 0, LPARAM(begin));

    setChecked(IDC_USE, m_item.GetIsUse() != 0);
    const int own = m_item.GetStaff() ? rowOf(m_item.GetStaff()) : -1;
    if (own >= 0)
        SendMessage(grid, GRM_SETCURROW, WPARAM(own), 0);
    else if (currentRow() < 0)
        SendMessage(grid, GRM_SETCURROW, 0, 0);
    setChecked(IDC_WANTED, !m_item.GetNegative());
    setChecked(IDC_UNWANTED, m_item.GetNegative() != 0);
    showDuties(item(IDC_DUTY), m_item.lists().list(0));
    if (!m_item.GetDates().empty())
        SendMessage(date, DEM_SETDATE, 0, LPARAM(m_item.GetDates().front()));
    // Taken last, after the presets and the item's own staff member have moved the row, so that
    // beforeCancel sees only a move made afterwards as a change.
    m_loadedRow = currentRow();
}

bool CoModifyDlg::ownCommand(int id, int code)
{
    // Returning true reports the command as dealt with, here without marking the item as modified.
    if (id == IDC_USE)
        return true;
    if (((id == IDC_WANTED || id == IDC_UNWANTED) && code == BN_CLICKED) ||
        (id == IDC_DATE && code == DEN_CHANGE)) {
        markModified();
        if (id == IDC_WANTED)
            noteNeverPlaced();
        return true;
    }
    return false;
}

void CoModifyDlg::ownChanged(int id)
{
    if (id == IDC_LEVEL || id == IDC_DUTY)
        noteNeverPlaced();
}

// Level 0 is the absolute level. The names are collected only for a wanted wish at that level, and
// are dropped again when the roster already holds one of the duties for the chosen staff member
// and date. An empty string therefore means that there is nothing to tell.
void CoModifyDlg::noteNeverPlaced()
{
    QString names;
    if (SendMessage(item(IDC_LEVEL), LCBM_GETLEVEL) == 0 && !checked(IDC_UNWANTED)) {
        CoScheduleInterface* service = m_item.GetOwner();
        const std::vector<std::int32_t> duties = dutiesIn(item(IDC_DUTY));
        names = request::neverPlacedNames(service, duties);
        const int row = currentRow();
        // Without a chosen row the staff id is 0, as in saveInto.
        const int staffId = row >= 0 ? int(SendMessage(item(IDC_STAFF), GRM_GETROWID, WPARAM(row))) : 0;
        if (!names.isEmpty() && request::heldByRoster(service, staffId, dateIn(item(IDC_DATE)), duties))
            names.clear();
    }
    Balloons balloons(item(IDC_INFO));
    // The note goes once it no longer holds; other balloons are left to their own time.
    if (names.isEmpty()) {
        if (m_noteShown)
            balloons.clear();
        m_noteShown = false;
        return;
    }
    // Clearing first keeps a repeated change of level or duties from stacking the same note.
    balloons.clear();
    balloons.add(item(IDC_LEVEL), request::neverPlacedNote(names));
    balloons.show();
    m_noteShown = true;
}

void CoModifyDlg::checkOwn(Balloons& balloons)
{
    // The duty box gets at most one balloon: the check for unknown duties runs only when the box
    // is not empty.
    if (currentRow() < 0)
        balloons.addCore(item(IDC_STAFF), kNotChosen);
    HWND duties = item(IDC_DUTY);
    if (SendMessage(duties, DLM_GETCOUNT) == 0)
        balloons.addCore(duties, kNotEntered);
    else if (SendMessage(duties, DLM_HASUNKNOWN))
        balloons.addCore(duties, kUnknownDuty);
}

// Writes the controls into the given item, which has to be a CoRequestItem because the cast is not
// checked. Only duty list 0 is replaced; the lists of the later pattern days belong to the
// advanced form and stay as they are.
void CoModifyDlg::saveInto(CoConditionItem& into)
{
    auto& target = static_cast<CoRequestItem&>(into);
    target.SetIsUse(checked(IDC_USE) ? 1 : 0);
    target.SetLevel(int(SendMessage(item(IDC_LEVEL), LCBM_GETLEVEL)));
    const int row = currentRow();
    target.SetStaff(row >= 0 ? int(SendMessage(item(IDC_STAFF), GRM_GETROWID, WPARAM(row))) : 0);
    target.SetNegative(checked(IDC_UNWANTED) ? 1 : 0);
    target.SetList(0, dutiesIn(item(IDC_DUTY)));
    // The shown date replaces the first; the alternatives stay, ascending and once each.
    std::vector<PackedDate> dates = target.GetDates();
    // The first date is the one that loadOwn put into the date control, so it makes way for the
    // date shown now. With 5, 12 and 20 held and 15 shown, 5 goes and 15 is inserted before 20,
    // giving 12, 15, 20. With 12 shown nothing is inserted, and 12, 20 remain.
    if (!dates.empty())
        dates.erase(dates.begin());
    if (const PackedDate main = dateIn(item(IDC_DATE))) {
        const auto later = std::find_if(dates.begin(), dates.end(), [&](PackedDate d) {
            return CoDate::FromPacked(d).IsAfter(CoDate::FromPacked(main));
        });
        if (std::find(dates.begin(), dates.end(), main) == dates.end())
            dates.insert(later, main);
    }
    target.SetDates(dates);
}

void CoModifyDlg::buildTexts()
{
    m_item.UpdateName();
}

void CoModifyDlg::runAdvanced()
{
    // The advanced form reads the item and not these controls, so entries made here have to be
    // stored before it opens. Afterwards the two values that both forms show are read back;
    // otherwise the next saveInto would overwrite the advanced form's result with the old ones.
    saveInto(m_item);
    CoModifyAdvDlg(m_item).DoModal();
    if (!m_item.GetDates().empty())
        SendMessage(item(IDC_DATE), DEM_SETDATE, 0, LPARAM(m_item.GetDates().front()));
    showDuties(item(IDC_DUTY), m_item.lists().list(0));
}

void CoModifyDlg::beforeCancel()
{
    // The grid's choice of another staff member counts as a change.
    if (currentRow() != m_loadedRow)
        markModified();
}

// CoModifyAdvDlg

CoModifyAdvDlg::CoModifyAdvDlg(CoRequestItem& edited) : m_item(edited) {}

INT_PTR CoModifyAdvDlg::DoModal()
{
    return runModal(kAdvancedForm);
}

void CoModifyAdvDlg::initDialog()
{
    // Filling the controls can send the same notifications as typing. The flag keeps them from
    // marking the item as modified while the form is being set up.
    m_loading = true;
    setText(IDC_PATTERN, m_item.GetNegative() ? QStringLiteral("希望しない勤務のパターン(&P)")
                                              : QStringLiteral("希望する勤務のパターン(&P)"));
    prepareDate(item(IDC_DATE), m_item.GetOwner());
    for (int k = 0; k < FiveDutyLists::kLists; ++k)
        showDuties(item(IDC_DUTY1 + k), m_item.lists().list(k));
    const std::vector<PackedDate>& dates = m_item.GetDates();
    if (!dates.empty()) {
        m_main = dates.front();
        SendMessage(item(IDC_DATE), DEM_SETDATE, 0, LPARAM(m_main));
    }
    // The first date goes to the date control and only the others to the list. With 5, 12 and 20
    // the control shows 5, the list holds 12 and 20, and the add button is enabled because 5 is
    // not listed. With fewer than two dates the list is empty and there is nothing to remove.
    if (dates.size() < 2) {
        enable(IDC_REMOVE, false);
    } else {
        for (std::size_t k = 1; k < dates.size(); ++k)
            addDate(dates[k]);
        SendMessage(item(IDC_DATES), LB_SETCURSEL, 0);
    }
    enable(IDC_ADD, !listed(shownDate()));
    m_loading = false;
}

INT_PTR CoModifyAdvDlg::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_COMMAND:
        onCommand(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_NOTIFY: {
        const auto& hdr = *reinterpret_cast<const NMHDR*>(lParam);
        const int from = int(hdr.idFrom);
        if (!m_loading && hdr.code == CTLN_CHANGED && from >= IDC_DUTY1 &&
            from < IDC_DUTY1 + FiveDutyLists::kLists)
            m_item.SetModified(1);
        return FALSE;
    }
    case WM_HELP:
        showHelp(m_item, kHelpTopic);
        // A dialog procedure passes a message's result through DWLP_MSGRESULT; the TRUE it returns
        // only says that the message was handled.
        SetWindowLongPtr(m_dlg, DWLP_MSGRESULT, 1);
        return TRUE;
    default:
        return FALSE;
    }
}

void CoModifyAdvDlg::onCommand(int id, int code)
{
    // Cancel, which Escape and the title bar's close box also send, does the same as OK: this form
    // has no way to drop its entries. Leaving and help come before the loading test, so they work
    // at any time.
    if (id == IDOK || id == IDCANCEL) {
        close();
    } else if (id == kHelpButton) {
        showHelp(m_item, kHelpTopic);
    } else if (m_loading) {
        return;
    } else if (id == IDC_DATE && code == DEN_CHANGE) {
        m_item.SetModified(1);
        enable(IDC_ADD, !listed(shownDate()));
    } else if (id == IDC_ADD && code == BN_CLICKED) {
        add();
    } else if (id == IDC_REMOVE && code == BN_CLICKED) {
        remove();
    }
}

PackedDate CoModifyAdvDlg::shownDate() const
{
    return dateIn(item(IDC_DATE));
}

bool CoModifyAdvDlg::listed(PackedDate date) const
{
    HWND list = item(IDC_DATES);
    const int count = int(SendMessage(list, LB_GETCOUNT));
    for (int i = 0; i < count; ++i)
        if (PackedDate(SendMessage(list, LB_GETITEMDATA, WPARAM(i))) == date)
            return true;
    return false;
}

// The list box is kept in date order by hand, because LB_INSERTSTRING puts the entry exactly where
// it is told. The search passes all entries that are not after the new date. It does not look for
// duplicates, so a caller asks listed first where the date may already be there.
int CoModifyAdvDlg::addDate(PackedDate date)
{
    HWND list = item(IDC_DATES);
    const int count = int(SendMessage(list, LB_GETCOUNT));
    int at = 0;
    while (at < count && !CoDate::FromPacked(PackedDate(SendMessage(list, LB_GETITEMDATA, WPARAM(at))))
                              .IsAfter(CoDate::FromPacked(date)))
        ++at;
    QString text;
    if (CoScheduleInterface* service = m_item.GetOwner())
        if (const CoCalendarDay* day = service->GetDay(service->GetDayIndex(date)))
            text = day->GetLongDateText();
    // When the service gives no text for the day, the date is taken apart: year in the upper 16
    // bits, then 8 bits each for month and day. For example, 0x07E80305 reads 2024/3/5.
    if (text.isEmpty())
        text = QStringLiteral("%1/%2/%3").arg(date >> 16).arg((date >> 8) & 0xFF).arg(date & 0xFF);
    const int index =
        int(SendMessage(list, LB_INSERTSTRING, WPARAM(at), reinterpret_cast<LPARAM>(text.utf16())));
    // The packed date travels as item data. Sorting, listed and close read it back from there, so
    // the text is for display only.
    SendMessage(list, LB_SETITEMDATA, WPARAM(index), LPARAM(date));
    return index;
}

void CoModifyAdvDlg::add()
{
    const PackedDate date = shownDate();
    if (!date || listed(date))
        return;
    m_item.SetModified(1);
    // Adding an alternative keeps the date the wish had: it goes into the list as well.
    if (m_main && m_main != date && !listed(m_main))
        addDate(m_main);
    // The opening date is brought in once only. If the form opened with 5 and 12 is added, the
    // list becomes 5, 12; if 5 is then removed, a later addition does not bring it back.
    m_main = 0;
    SendMessage(item(IDC_DATES), LB_SETCURSEL, WPARAM(addDate(date)));
    enable(IDC_ADD, false);
    enable(IDC_REMOVE, true);
}

void CoModifyAdvDlg::remove()
{
    HWND list = item(IDC_DATES);
    const int selected = int(SendMessage(list, LB_GETCURSEL));
    if (selected < 0)
        return;
    m_item.SetModified(1);
    const PackedDate removed = PackedDate(SendMessage(list, LB_GETITEMDATA, WPARAM(selected)));
    SendMessage(list, LB_DELETESTRING, WPARAM(selected));
    const int count = int(SendMessage(list, LB_GETCOUNT));
    // The selection stays at the same position, or moves to the new last entry. If index 2 of
    // three entries goes, two are left and index 1 is selected.
    if (count > 0)
        SendMessage(list, LB_SETCURSEL, WPARAM(std::min(selected, count - 1)));
    enable(IDC_REMOVE, count > 0);
    if (removed == shownDate())
        enable(IDC_ADD, true);
}

void CoModifyAdvDlg::close()
{
    Balloons balloons(item(IDC_INFO));
    balloons.clear();
    bool laterSet = false;
    // Running from the last day to the first, the loop knows at each box whether a later one is
    // filled. With days 1 and 3 set, day 2 gets a balloon. Five empty boxes pass here; the item
    // form's checkOwn reports the empty first list.
    for (int k = FiveDutyLists::kLists - 1; k >= 0; --k) {
        HWND box = item(IDC_DUTY1 + k);
        const bool empty = SendMessage(box, DLM_GETCOUNT) == 0;
        if (empty && laterSet)
            balloons.addCore(box, kNotEntered);
        laterSet = laterSet || !empty;
    }
    balloons.show();
    if (balloons.any())
        return;
    for (int k = 0; k < FiveDutyLists::kLists; ++k)
        m_item.SetList(k, dutiesIn(item(IDC_DUTY1 + k)));
    // An enabled add button stands for a shown date that is not in the list. It is a date of the
    // wish too, so it is sorted in before the list is read out.
    if (IsWindowEnabled(item(IDC_ADD)))
        addDate(shownDate());
    std::vector<PackedDate> dates;
    HWND list = item(IDC_DATES);
    const int count = int(SendMessage(list, LB_GETCOUNT));
    for (int i = 0; i < count; ++i)
        dates.push_back(PackedDate(SendMessage(list, LB_GETITEMDATA, WPARAM(i))));
    m_item.SetDates(dates);
    // Looking at the second list is enough, since the check above lets no later day be filled
    // while day 2 is empty. This has to follow the SetList calls, whose result it reads.
    m_item.SetIsHigh(dates.size() > 1 || !m_item.lists().list(1).empty() ? 1 : 0);
    EndDialog(m_dlg, IDOK);
}

} // namespace request

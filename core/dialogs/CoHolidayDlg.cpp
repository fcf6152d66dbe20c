/*
 * Edits a list of holiday rules: a grid shows one rule per row and the fields below it show the
 * current one, m_current. holidayChosen() fills the fields from a rule; most edits go straight
 * back into the rule, and apply() writes the fields once more when the row is left or OK is
 * pressed, after validate() has accepted them. m_filling is set while code fills the fields, so
 * that the controls' change messages are not taken for the user's edits. m_current is null when no
 * rule is chosen, and the editing methods then do nothing.
 */
#include "core/dialogs/CoHolidayDlg.h"

#include "core/controls/CoErrorInfo.h"
#include "core/dialogs/DialogSupport.h"
#include "core/dialogs/SettingsDialogKinds.h"
#include "core/interfaces/CoColorProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoDate.h"
#include "core/model/CoHoliday.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogStyles.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/graphics/Paint.h"
#include "platform/system/Beep.h"
#include "platform/system/Resources.h"
#include "platform/windows/Input.h"
#include "platform/windows/WindowStyles.h"

#include <optional>

namespace {

using namespace plat;

constexpr int kHolidayHelpTopic = 5;
// Year, month and day can be typed, so their text has to be parsed and checked; the week and
// weekday lists only offer their entries.
constexpr DWORD kEditList = kDlgTab | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL;
constexpr DWORD kPickList = WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL;

// The day field and the week list sit at the same place, 107, 177; showPattern() shows one and
// hides the other.
const DialogItem kHolidayItems[] = {
    {kGridClassName, u"", CoHolidayDlg::IDC_GRID, 7, 7, 286, 108, kDlgTab},
    {WC_BUTTON, u"追加(&A)", CoHolidayDlg::IDC_ADD, 7, 120, 50, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"削除(&D)", CoHolidayDlg::IDC_DELETE, 62, 120, 50, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_STATIC, u"説明(&S)：", -1, 7, 145, 44, 8, kDlgLabel},
    {WC_EDIT, u"", CoHolidayDlg::IDC_NAME, 54, 142, 150, 14, kDlgTab | WS_BORDER | ES_AUTOHSCROLL},
    {WC_BUTTON, u"日で指定する", CoHolidayDlg::IDC_BYDATE, 7, 162, 76, 10,
     kDlgTab | WS_GROUP | BS_AUTORADIOBUTTON},
    {WC_BUTTON, u"曜日で指定する", CoHolidayDlg::IDC_BYWEEKDAY, 88, 162, 84, 10,
     kDlgTab | BS_AUTORADIOBUTTON},
    {WC_COMBOBOX, u"", CoHolidayDlg::IDC_YEAR, 7, 177, 40, 100, kEditList | WS_GROUP},
    {WC_STATIC, u"年", -1, 49, 179, 10, 8, kDlgLabel},
    {WC_COMBOBOX, u"", CoHolidayDlg::IDC_MONTH, 61, 177, 32, 100, kEditList},
    {WC_STATIC, u"月", -1, 95, 179, 10, 8, kDlgLabel},
    {WC_COMBOBOX, u"", CoHolidayDlg::IDC_DAY, 107, 177, 32, 100, kEditList},
    {WC_STATIC, u"日", CoHolidayDlg::IDC_DAYLABEL, 141, 179, 10, 8, kDlgLabel},
    {WC_COMBOBOX, u"", CoHolidayDlg::IDC_THWEEK, 107, 177, 46, 120, kPickList},
    {WC_COMBOBOX, u"", CoHolidayDlg::IDC_WEEKDAY, 156, 177, 48, 120, kPickList},
    {WC_BUTTON, u"使用する", CoHolidayDlg::IDC_USE, 214, 144, 80, 10, kDlgTab | WS_GROUP | BS_AUTOCHECKBOX},
    {WC_BUTTON, u"祝日扱いとする", CoHolidayDlg::IDC_ISHOLIDAY, 214, 160, 80, 10, kDlgTab | BS_AUTOCHECKBOX},
    {WC_BUTTON, u"日曜振替を行う", CoHolidayDlg::IDC_SUNDAYNEXT, 214, 176, 80, 10, kDlgTab | BS_AUTOCHECKBOX},
    {WC_STATIC, u"文字色(&C)：", -1, 7, 199, 50, 8, kDlgLabel},
    {kColorClassName, u"", CoHolidayDlg::IDC_COLOR, 60, 196, 70, 14, kDlgTab},
    {kInfoClass, u"", CoHolidayDlg::IDC_INFO, 0, 0, 0, 0, 0},
    {WC_BUTTON, u"OK", IDOK, 133, 220, 50, 14, kDlgTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 188, 220, 50, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"ヘルプ", CoHolidayDlg::IDC_HELP, 243, 220, 50, 14, kDlgTab | BS_PUSHBUTTON},
};

const DialogTemplate kHolidayDialogs[] = {
    {CoHolidayDlg::IDD, kDlgModal, 0, 0, 0, 300, 241, u"祝日の設定", u"MS UI Gothic", 9, kHolidayItems},
};

const ResourceTable kHolidayResources{{}, kHolidayDialogs, {}, {}};
const ResourceRegistration kHolidayRegistration(kHolidayResources);

// The position in this table is also the position in the week list. Positions 0 to 4 stand for the
// stored values 0 to 4, positions 5 to 8 for -1 to -4, so entries cannot be moved without changing
// weekEntry() and thWeekOf().
const char16_t* const kWeekEntries[] = {u"毎週",   u"第１",   u"第２",   u"第３",  u"第４",
                                        u"２週の", u"３週の", u"４週の", u"５週の"};
constexpr int kWeekEntryCount = int(std::size(kWeekEntries));
const QString kEvery = QStringLiteral("毎");
const QString kLast = QStringLiteral("末");
const QString kOutOfRange = QStringLiteral("範囲外です");
const QString kDeleteHoliday =
    QStringLiteral("既存祝日は削除ではなく\n「使用しない」にするのが良策です。\n削除を実行しますか？");

// The values are grid column numbers, so they have to follow the order of the columns array in
// initDialog().
enum HolidayColumn { kHolidayUse, kHolidayYear, kHolidayMonth, kHolidayDay, kHolidayWeekday, kHolidayName };

// The number a field starts with, as the user typed it ("26日" is 26); none without digits.
std::optional<int> leadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    int at = 0;
    // A sign counts only directly before the digits: "-1" gives -1, while "-" alone gives no
    // number.
    const bool negative = at < t.size() && t[at] == u'-';
    if (negative || (at < t.size() && t[at] == u'+'))
        ++at;
    long long value = 0;
    int digits = 0;
    // Stopping after ten digits keeps the sum within long long, however long the text is.
    for (; at < t.size() && t[at] >= u'0' && t[at] <= u'9' && digits < 10; ++at, ++digits)
        value = value * 10 + (t[at].unicode() - u'0');
    if (!digits)
        return std::nullopt;
    return int(negative ? -value : value);
}

// A two-digit year stands for one of this century.
int fullYear(int year)
{
    // 26 becomes 2026 and 99 becomes 2099. 0 stays 0, because it stands for every year, and
    // negative numbers pass unchanged for validate() to refuse.
    return year >= 1 && year <= 99 ? year + 2000 : year;
}

} // namespace

// Turns a rule's stored week value into its list position: 3 gives 3, -1 gives 4 + 1 = 5 and -4
// gives 8. Values outside -4 to 4 give -1, which as a list selection means none and which
// cellText() tests before using it as an index.
int CoHolidayDlg::weekEntry(int thWeek)
{
    const int entry = thWeek >= 0 ? (thWeek <= 4 ? thWeek : -1) : 4 - thWeek;
    return entry >= 0 && entry < kWeekEntryCount ? entry : -1;
}

// The inverse of weekEntry(): position 5 gives -1 and 8 gives -4. It does not check its input, and
// -1 would come back as -1, the value of a real entry, so callers have to sort out CB_ERR first.
int CoHolidayDlg::thWeekOf(int entry)
{
    return entry < 5 ? entry : 4 - entry;
}

CoHolidayDlg::CoHolidayDlg(CoScheduleInterface* service, CoHolidays* holidays)
    : m_service(service), m_holidays(holidays)
{
}

INT_PTR CoHolidayDlg::DoModal(HWND parent)
{
    return runModal(moduleOf(&kHolidayRegistration), IDD, parent, m_service);
}

INT_PTR CoHolidayDlg::handle(UINT msg, WPARAM wParam, LPARAM lParam)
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
        return command(LOWORD(wParam), HIWORD(wParam));
    case WM_HELP:
        m_service->ShowHelp(HCK_CORE, 0, kHolidayHelpTopic);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CoHolidayDlg::command(int id, int code)
{
    switch (id) {
    case IDOK:
        // With no rows there is nothing to check. Otherwise only the current rule is checked here,
        // because a row left earlier had to pass validate() in GRN_SELCHANGING.
        if (!SendMessage(m_grid, GRM_GETROWCOUNT) || validate()) {
            apply();
            EndDialog(m_dlg, IDOK);
        }
        return TRUE;
    case IDCANCEL:
        cancel();
        return TRUE;
    case IDC_HELP:
        m_service->ShowHelp(HCK_CORE, 0, kHolidayHelpTopic);
        return TRUE;
    // Adding and deleting are left to the grid, which reports back with GRN_ADDED and
    // GRN_DELETING; the fields are dealt with there.
    case IDC_ADD:
        SendMessage(m_grid, GRM_ADDROW);
        return TRUE;
    case IDC_DELETE:
        SendMessage(m_grid, GRM_DELETEROW);
        return TRUE;
    case IDC_YEAR:
    case IDC_MONTH:
    case IDC_DAY:
        // Typing updates the rule at once, but the text is tidied only when the field is left, so
        // it does not change under the user's hands.
        if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)
            listEdited(id);
        else if (code == CBN_KILLFOCUS)
            listLeft(id);
        return TRUE;
    case IDC_THWEEK:
    case IDC_WEEKDAY:
        if (code == CBN_SELCHANGE)
            listEdited(id);
        return TRUE;
    case IDC_NAME:
        if (code == EN_SETFOCUS)
            dlg::imeHiragana(GetDlgItem(m_dlg, IDC_NAME));
        else if (code == EN_CHANGE && !m_filling && m_current)
            m_current->SetName(dlg::itemText(m_dlg, IDC_NAME));
        break;
    case IDC_USE:
        if (code == BN_CLICKED && !m_filling && m_current)
            m_current->SetIsUse(dlg::isChecked(m_dlg, IDC_USE) ? 1 : 0);
        break;
    // Kind 0 is the ticked state, so the value runs opposite to the box.
    case IDC_ISHOLIDAY:
        if (code == BN_CLICKED && !m_filling && m_current)
            m_current->SetKind(dlg::isChecked(m_dlg, IDC_ISHOLIDAY) ? 0 : 1);
        break;
    case IDC_BYDATE:
    case IDC_BYWEEKDAY:
        // Switching the pattern leaves the stored day, week and weekday alone, so the fields that
        // appear are filled from what the rule already holds. A rule whose day is 0 then shows 0,
        // which validate() refuses until a day from 1 to 31 or the last-day mark is entered.
        if (code == BN_CLICKED && !m_filling && m_current) {
            const bool byWeekday = id == IDC_BYWEEKDAY;
            showPattern(byWeekday);
            m_current->SetPattern(byWeekday ? 1 : 0);
            m_filling = true;
            if (byWeekday) {
                SendDlgItemMessage(m_dlg, IDC_THWEEK, CB_SETCURSEL, WPARAM(weekEntry(m_current->GetThWeek())),
                                   0);
                SendDlgItemMessage(m_dlg, IDC_WEEKDAY, CB_SETCURSEL, WPARAM(m_current->GetWeek()), 0);
            } else {
                const int day = m_current->GetDay();
                dlg::setItemText(m_dlg, IDC_DAY, day == -1 ? kLast : QString::number(day));
            }
            m_filling = false;
        }
        break;
    // The Sunday box has no case of its own and ends up here; its state, like the colour, reaches
    // the rule in apply().
    default:
        return FALSE;
    }
    // The cases that break out of the switch may have changed the rule, so its row is redrawn; the
    // lists return earlier because listEdited() redraws for itself.
    if (m_current)
        SendMessage(m_grid, GRM_REDRAWCELL, WPARAM(-1), -1);
    return TRUE;
}

void CoHolidayDlg::initDialog()
{
    // List positions are turned into stored values, directly for the weekday and through
    // thWeekOf() for the week. The order in which entries are added is therefore fixed, and the
    // lists must not be given a sorting style.
    for (const char16_t* entry : kWeekEntries)
        SendDlgItemMessage(m_dlg, IDC_THWEEK, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    for (int day = 0; day < 7; ++day) {
        const QString name = CoDate::WeekdayName(day, 1);
        SendDlgItemMessage(m_dlg, IDC_WEEKDAY, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.utf16()));
    }
    SendDlgItemMessage(m_dlg, IDC_YEAR, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kEvery.utf16()));
    for (int month = 1; month <= 12; ++month) {
        const QString text = QString::number(month);
        SendDlgItemMessage(m_dlg, IDC_MONTH, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.utf16()));
    }
    SendDlgItemMessage(m_dlg, IDC_MONTH, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kEvery.utf16()));
    SendDlgItemMessage(m_dlg, IDC_DAY, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kLast.utf16()));
    for (int id : {int(IDC_DAY), int(IDC_YEAR), int(IDC_MONTH), int(IDC_WEEKDAY), int(IDC_THWEEK)})
        dlg::imeOff(GetDlgItem(m_dlg, id));
    // This bounds what can be typed: at most 9999 for the year and 99 for month and day. The marks
    // for every and last are one character each and fit.
    SendDlgItemMessage(m_dlg, IDC_YEAR, CB_LIMITTEXT, 4, 0);
    SendDlgItemMessage(m_dlg, IDC_MONTH, CB_LIMITTEXT, 2, 0);
    SendDlgItemMessage(m_dlg, IDC_DAY, CB_LIMITTEXT, 2, 0);
    dlg::check(m_dlg, IDC_BYDATE, true);
    showPattern(false);

    HWND color = GetDlgItem(m_dlg, IDC_COLOR);
    // As a COLORREF this is pure red; holidayChosen() replaces it with the rule's own colour.
    SendMessage(color, CLRM_SETCOLOR, 0x0000FF, 0);
    SendMessage(color, CLRM_FITPOPUPWIDTH);
    SendMessage(color, CLRM_ALLOWDEFAULT, 1);

    m_grid = GetDlgItem(m_dlg, IDC_GRID);
    const CoGridColumn columns[] = {
        {GRCF_ISUSE | GRCF_CENTER | GRCF_HDRCENTER, u"使", 30, nullptr, kHolidayUse},
        {GRCF_RIGHT | GRCF_HDRCENTER, u"年", 60, nullptr, kHolidayYear},
        {GRCF_RIGHT | GRCF_HDRCENTER, u"月", 40, nullptr, kHolidayMonth},
        {GRCF_RIGHT | GRCF_HDRCENTER, u"日", 40, nullptr, kHolidayDay},
        {GRCF_HDRCENTER, u"曜日", 100, nullptr, kHolidayWeekday},
        {GRCF_HDRCENTER, u"説明", 60, nullptr, kHolidayName},
    };
    SendMessage(m_grid, GRM_SETCOLUMNCOUNT, std::size(columns));
    for (std::size_t c = 0; c < std::size(columns); ++c)
        SendMessage(m_grid, GRM_SETCOLUMN, c, reinterpret_cast<LPARAM>(&columns[c]));
    SendMessage(m_grid, GRM_FITCOLUMN, kHolidayName);
    SendMessage(m_grid, GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(m_holidays));
    SendMessage(m_grid, GRM_SETCURROW, 0, 1);
    // The grid reports no change when its first row was current already.
    holidayChosen(reinterpret_cast<CoHoliday*>(SendMessage(m_grid, GRM_GETROWITEM, WPARAM(-1))));
}

// Year and month belong to both patterns, with 0 meaning every. Of the day and weekday columns
// just one is filled, depending on the pattern, and the other stays blank.
QString CoHolidayDlg::cellText(const CoHoliday& h, int column) const
{
    const bool byDate = h.GetPattern() == 0;
    switch (column) {
    case kHolidayYear:
        return h.GetYear() ? QStringLiteral("%1年").arg(h.GetYear()) : QStringLiteral("毎年");
    case kHolidayMonth:
        return h.GetMonth() ? QStringLiteral("%1月").arg(h.GetMonth()) : QStringLiteral("毎月");
    case kHolidayDay:
        if (!byDate)
            return QString();
        return h.GetDay() == -1 ? QStringLiteral("末日") : QStringLiteral("%1日").arg(h.GetDay());
    case kHolidayWeekday: {
        const int entry = weekEntry(h.GetThWeek());
        // Week values without a list entry and weekdays outside 0 to 6 give a blank cell, which
        // also keeps the table index in range.
        if (byDate || entry < 0 || h.GetWeek() < 0 || h.GetWeek() > 6)
            return QString();
        return QString::fromUtf16(kWeekEntries[entry]) + CoDate::WeekdayName(h.GetWeek(), 1);
    }
    case kHolidayName:
        return h.GetName();
    default:
        return QString();
    }
}

void CoHolidayDlg::gridReport(CoGridNotify* nm)
{
    auto* holiday = static_cast<CoHoliday*>(nm->Item);
    switch (nm->hdr.code) {
    case GRN_GETCELLVALUE:
        nm->Result = 0;
        // The use column is a tick and gets no text. The text for the others is kept in a member
        // because the grid reads it after this method has returned.
        if (holiday && nm->Column != kHolidayUse) {
            m_cellText = cellText(*holiday, nm->Column);
            nm->Result = reinterpret_cast<LRESULT>(m_cellText.utf16());
        }
        break;
    // The fields still belong to the row being left, so this is the last chance to check and store
    // them. When the check fails, Result 0 keeps the user on that row with the balloon showing.
    case GRN_SELCHANGING:
        if (validate())
            apply();
        else
            nm->Result = 0;
        break;
    case GRN_SELCHANGED:
        holidayChosen(holiday);
        break;
    case GRN_ADDED:
        SetFocus(GetDlgItem(m_dlg, IDC_USE));
        break;
    // Result 0 refuses the deletion; otherwise deleting() has already let go of the rule before
    // the grid removes it.
    case GRN_DELETING:
        if (holiday && !deleting(holiday))
            nm->Result = 0;
        break;
    // A tick set in the grid has to reach the box as well, or apply() would later write the box's
    // old state back over it. Other rows are ignored, since the fields show only m_current.
    case GRN_CHECKED:
        if (holiday && holiday == m_current && nm->Column == kHolidayUse)
            dlg::check(m_dlg, IDC_USE, holiday->GetIsUse());
        break;
    default:
        break;
    }
}

void CoHolidayDlg::showPattern(bool byWeekday)
{
    dlg::showItem(m_dlg, IDC_THWEEK, byWeekday);
    dlg::showItem(m_dlg, IDC_WEEKDAY, byWeekday);
    dlg::showItem(m_dlg, IDC_DAY, !byWeekday);
    dlg::showItem(m_dlg, IDC_DAYLABEL, !byWeekday);
}

// A rule by weekday keeps its day only for a switch back to a date: a day it never had shows
// as an empty field, which the check of the hidden field lets pass.
void CoHolidayDlg::holidayChosen(CoHoliday* h)
{
    m_current = h;
    // Setting texts can raise the same change messages as typing. Without the flag, a half-filled
    // form could be written into the rule just chosen.
    m_filling = true;
    dlg::enableItem(m_dlg, IDC_DELETE, h && !h->IsBuiltIn());
    if (h) {
        dlg::check(m_dlg, IDC_USE, h->GetIsUse());
        dlg::check(m_dlg, IDC_ISHOLIDAY, h->GetKind() == 0);
        dlg::setItemText(m_dlg, IDC_NAME, h->GetName());
        const bool byWeekday = h->GetPattern() == 1;
        CheckRadioButton(m_dlg, IDC_BYDATE, IDC_BYWEEKDAY, byWeekday ? IDC_BYWEEKDAY : IDC_BYDATE);
        showPattern(byWeekday);
        dlg::setItemText(m_dlg, IDC_YEAR, h->GetYear() ? QString::number(h->GetYear()) : kEvery);
        dlg::setItemText(m_dlg, IDC_MONTH, h->GetMonth() ? QString::number(h->GetMonth()) : kEvery);
        const int day = h->GetDay();
        if (byWeekday) {
            SendDlgItemMessage(m_dlg, IDC_THWEEK, CB_SETCURSEL, WPARAM(weekEntry(h->GetThWeek())), 0);
            const bool ownDay = day == -1 || (day >= 1 && day <= 31);
            dlg::setItemText(m_dlg, IDC_DAY, !ownDay ? QString() : day == -1 ? kLast : QString::number(day));
        } else {
            dlg::setItemText(m_dlg, IDC_DAY, day == -1 ? kLast : QString::number(day));
        }
        // The weekday is selected for rules by date too, because apply() stores this list's
        // selection under either pattern; skipping it would copy the previous rule's weekday into
        // this one.
        SendDlgItemMessage(m_dlg, IDC_WEEKDAY, CB_SETCURSEL, WPARAM(h->GetWeek()), 0);
        dlg::check(m_dlg, IDC_SUNDAYNEXT, h->GetSundayNext());
        SendDlgItemMessage(m_dlg, IDC_COLOR, CLRM_SETCOLOR, WPARAM(h->GetColor()), 0);
    }
    m_filling = false;
}

// Stores the value without a range check, which is left to validate(). A field without digits
// counts as 0.
void CoHolidayDlg::listEdited(int id)
{
    if (m_filling || !m_current)
        return;
    HWND list = GetDlgItem(m_dlg, id);
    const LRESULT sel = SendMessage(list, CB_GETCURSEL);
    if (id == IDC_THWEEK) {
        if (sel != CB_ERR)
            m_current->SetThWeek(thWeekOf(int(sel)));
    } else if (id == IDC_WEEKDAY) {
        if (sel != CB_ERR)
            m_current->SetWeek(int(sel));
    } else {
        const QString text = windowText(list);
        const int number = leadingNumber(text).value_or(0);
        // Every keystroke is stored, so typing 2026 sets the year to 2002, 2020, 202 and at last
        // 2026, and the grid row follows along.
        if (id == IDC_YEAR)
            m_current->SetYear(fullYear(number));
        else if (id == IDC_MONTH)
            m_current->SetMonth(number);
        else
            m_current->SetDay(text.trimmed() == kLast ? -1 : number);
    }
    SendMessage(m_grid, GRM_REDRAWCELL, WPARAM(-1), -1);
}

// Rewrites the text to show what listEdited() understood: 26 becomes 2026 in the year field, an
// empty or zero year or month becomes the mark for every, and -1 as a day becomes the mark for
// last. Other text stays as typed, even when out of range, so that validate() can point at it.
void CoHolidayDlg::listLeft(int id)
{
    const QString text = dlg::itemText(m_dlg, id);
    const std::optional<int> number = leadingNumber(text);
    QString shown = text;
    if (id == IDC_YEAR) {
        if (number && *number >= 1 && *number <= 99)
            shown = QString::number(*number + 2000);
        else if (!number || *number == 0)
            shown = kEvery;
    } else if (id == IDC_MONTH) {
        if (!number || *number == 0)
            shown = kEvery;
    } else if (text.trimmed() == kLast || number == -1) {
        shown = kLast;
    }
    if (shown != text) {
        // The rule already holds the value that the new text stands for, so the change need not be
        // stored again.
        m_filling = true;
        dlg::setItemText(m_dlg, id, shown);
        m_filling = false;
    }
}

// Checks the fields, not the rule, and gathers all faults before showing them in one balloon; the
// focus goes to the first. It returns true when no rule is current, so moving on after a deletion
// is not blocked.
bool CoHolidayDlg::validate()
{
    if (!m_current)
        return true;
    const dlg::Balloon balloon(GetDlgItem(m_dlg, IDC_INFO));
    balloon.clear();
    bool any = false;
    const auto report = [&](int id, const QString& text) {
        balloon.add(GetDlgItem(m_dlg, id), text);
        if (!any)
            SetFocus(GetDlgItem(m_dlg, id));
        any = true;
    };
    if (dlg::itemText(m_dlg, IDC_NAME).isEmpty())
        report(IDC_NAME, dlg::notEnteredText());
    const QString year = dlg::itemText(m_dlg, IDC_YEAR).trimmed();
    if (year != kEvery) {
        const int n = leadingNumber(year).value_or(0);
        // 0 passes as every year, and 1 to 99 pass because apply() turns them into 2001 to 2099.
        // From 100 on, the year has to lie in the range that CoDate serves.
        if (n < 0 || (n >= 100 && n < CoDate::kFirstServedYear) || n > CoDate::kLastServedYear)
            report(IDC_YEAR, kOutOfRange);
    }
    const QString month = dlg::itemText(m_dlg, IDC_MONTH).trimmed();
    if (month != kEvery) {
        const int n = leadingNumber(month).value_or(0);
        if (n < 0 || n > 12)
            report(IDC_MONTH, kOutOfRange);
    }
    const QString day = dlg::itemText(m_dlg, IDC_DAY).trimmed();
    const bool byWeekday = dlg::isChecked(m_dlg, IDC_BYWEEKDAY);
    // The day is checked even while it is hidden; only an empty one is let through for a rule by
    // weekday. Unlike year and month, a day without digits fails, because 0 is not a day.
    if (day != kLast && !(byWeekday && day.isEmpty())) {
        const int n = leadingNumber(day).value_or(0);
        if (n < 1 || n > 31)
            report(IDC_DAY, kOutOfRange);
    }
    if (any)
        balloon.show();
    return !any;
}

// Writes all fields into the current rule. Both callers run validate() first, except for OK on an
// empty grid, as nothing is checked for range here.
void CoHolidayDlg::apply()
{
    if (!m_current)
        return;
    CoHoliday* h = m_current;
    h->SetIsUse(dlg::isChecked(m_dlg, IDC_USE) ? 1 : 0);
    h->SetKind(dlg::isChecked(m_dlg, IDC_ISHOLIDAY) ? 0 : 1);
    h->SetName(dlg::itemText(m_dlg, IDC_NAME));
    const bool byWeekday = dlg::isChecked(m_dlg, IDC_BYWEEKDAY);
    h->SetPattern(byWeekday ? 1 : 0);
    // The mark for every has no digits and so becomes 0, while 26 becomes 2026 through fullYear().
    h->SetYear(fullYear(leadingNumber(dlg::itemText(m_dlg, IDC_YEAR)).value_or(0)));
    h->SetMonth(leadingNumber(dlg::itemText(m_dlg, IDC_MONTH)).value_or(0));
    // Only the chosen pattern's value is written; the other one stays in the rule and is there
    // again if the user switches back.
    if (byWeekday) {
        const LRESULT entry = SendDlgItemMessage(m_dlg, IDC_THWEEK, CB_GETCURSEL, 0, 0);
        if (entry != CB_ERR)
            h->SetThWeek(thWeekOf(int(entry)));
    } else {
        const QString day = dlg::itemText(m_dlg, IDC_DAY).trimmed();
        h->SetDay(day == kLast ? -1 : leadingNumber(day).value_or(0));
    }
    const LRESULT weekday = SendDlgItemMessage(m_dlg, IDC_WEEKDAY, CB_GETCURSEL, 0, 0);
    if (weekday != CB_ERR)
        h->SetWeek(int(weekday));
    h->SetSundayNext(dlg::isChecked(m_dlg, IDC_SUNDAYNEXT) ? 1 : 0);
    h->SetColor(COLORREF(SendDlgItemMessage(m_dlg, IDC_COLOR, CLRM_GETCOLOR, 0, 0)));
    SendMessage(m_grid, GRM_REDRAWCELL, WPARAM(-1), -1);
}

// Runs before the grid removes the row, and false keeps it. Only rules for which IsLoaded() holds
// need a confirmation; others go at once.
bool CoHolidayDlg::deleting(CoHoliday* holiday)
{
    if (holiday->IsLoaded() &&
        m_service->ShowMessage(m_dlg, kDeleteHoliday, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return false;
    // Emptying the name raises EN_CHANGE while m_current is still set, so the flag keeps the empty
    // text out of the rule.
    m_filling = true;
    dlg::setItemText(m_dlg, IDC_NAME, QString());
    SendDlgItemMessage(m_dlg, IDC_THWEEK, CB_SETCURSEL, WPARAM(-1), 0);
    SendDlgItemMessage(m_dlg, IDC_WEEKDAY, CB_SETCURSEL, WPARAM(-1), 0);
    CheckRadioButton(m_dlg, IDC_BYDATE, IDC_BYWEEKDAY, IDC_BYDATE);
    for (int id : {int(IDC_USE), int(IDC_ISHOLIDAY), int(IDC_SUNDAYNEXT)})
        dlg::check(m_dlg, id, false);
    m_filling = false;
    // From here on validate() and apply() skip their work, so a row change that follows the
    // deletion cannot write into the removed rule.
    m_current = nullptr;
    return true;
}

void CoHolidayDlg::cancel()
{
    // Unchanged rules close without a question. Otherwise old balloon messages are cleared before
    // asking, and declining to drop the changes keeps the dialog open.
    if (m_holidays->IsModified()) {
        dlg::Balloon(GetDlgItem(m_dlg, IDC_INFO)).clear();
        if (!dlg::dropChanges(m_service, m_dlg))
            return;
    }
    EndDialog(m_dlg, IDCANCEL);
}

namespace dlg {

INT_PTR runHolidayDialog(svc::SettingsDialogData& data)
{
    return CoHolidayDlg(data.service, data.holidays).DoModal(data.parent);
}

} // namespace dlg

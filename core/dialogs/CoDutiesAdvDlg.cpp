/*
 * Runs a modal dialog that edits one duty in place: a symbol, a font and two colours for each of
 * three styles, plus a code, class bits and six times. initDialog fills the controls from the
 * duty. Symbols, fonts and colours then go into the duty as soon as they change, while the code,
 * classes and times wait in their controls until accept reads them. m_filling is up while the code
 * itself fills controls, so that the notifications this raises are not taken for edits. A change
 * to style 0 can show in the other two styles, so it refreshes them all.
 */
#include "core/dialogs/CoDutiesDlg.h"

#include "core/controls/CoErrorInfo.h"
#include "core/controls/ControlReports.h"
#include "core/dialogs/DialogSupport.h"
#include "core/interfaces/CoColorProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoDuty.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogStyles.h"
#include "platform/system/Resources.h"
#include "platform/windows/Input.h"
#include "platform/windows/OwnerDraw.h"
#include "platform/windows/WindowStyles.h"

#include <limits>

namespace {

using namespace plat;
using dlg::faceOf;
using dlg::selectedFace;
using dlg::withFace;

constexpr int kDutyHelpAdvanced = 2;
constexpr DWORD kDutiesAdvFontList = kDlgTab | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL;
constexpr DWORD kDutiesAdvPreview = WS_VISIBLE | BS_OWNERDRAW;

using A = CoDutiesAdvDlg;
// One style's column of controls, with s the style and x its left edge. The handlers get style and
// part back by dividing by IDC_STYLESTEP, so the 6 written here has to equal it. The last item has
// no comma after it because each use supplies one.
#define STYLE_ITEMS(s, x, title)                                                                             \
    {WC_BUTTON, title, -1, x, 7, 100, 104, WS_VISIBLE | BS_GROUPBOX},                                        \
        {WC_STATIC, u"記号", -1, x + 6, 22, 30, 8, kDlgLabel},                                               \
        {WC_EDIT, u"", A::IDC_STYLE0 + s * 6 + A::SYMBOL, x + 38, 20, 30, 14, kDlgField},                    \
        {WC_BUTTON, u"", A::IDC_PREVIEW0 + s, x + 72, 18, 22, 18, kDutiesAdvPreview},                        \
        {WC_STATIC, u"文字色", -1, x + 6, 42, 30, 8, kDlgLabel},                                             \
        {kColorClassName, u"", A::IDC_STYLE0 + s * 6 + A::TEXTCOLOR, x + 38, 40, 56, 14, kDlgTab},           \
        {WC_STATIC, u"背景色", -1, x + 6, 60, 30, 8, kDlgLabel},                                             \
        {kColorClassName, u"", A::IDC_STYLE0 + s * 6 + A::BACKCOLOR, x + 38, 58, 56, 14, kDlgTab},           \
        {WC_STATIC, u"フォント", -1, x + 6, 78, 36, 8, kDlgLabel},                                           \
        {WC_COMBOBOX, u"", A::IDC_STYLE0 + s * 6 + A::FONT, x + 6, 88, 74, 120, kDutiesAdvFontList},         \
    {                                                                                                        \
        WC_BUTTON, u"...", A::IDC_STYLE0 + s * 6 + A::FONTMORE, x + 81, 88, 13, 12, kDlgTab | BS_PUSHBUTTON  \
    }

const DialogItem kDutyAdvancedItems[] = {
    STYLE_ITEMS(0, 7, u"作成時のシンボル"),
    STYLE_ITEMS(1, 112, u"固定のシンボル"),
    STYLE_ITEMS(2, 217, u"実績のシンボル"),
    {WC_BUTTON, u"日勤グループ", A::IDC_DAYCLASS, 7, 120, 70, 10, kDlgTab | WS_GROUP | BS_AUTOCHECKBOX},
    {WC_BUTTON, u"夜勤グループ", A::IDC_NIGHTCLASS, 7, 136, 70, 10, kDlgTab | BS_AUTOCHECKBOX},
    {WC_BUTTON, u"休みグループ", A::IDC_RESTCLASS, 7, 152, 70, 10, kDlgTab | BS_AUTOCHECKBOX},
    {WC_STATIC, u"勤務コード", -1, 90, 121, 52, 8, kDlgLabel},
    {WC_EDIT, u"", A::IDC_CODE, 145, 119, 60, 14, kDlgField},
    {WC_STATIC, u"勤務開始時刻", -1, 90, 141, 52, 8, kDlgLabel},
    {WC_EDIT, u"", A::IDC_BEGINTIME, 145, 139, 34, 14, kDlgField},
    {WC_STATIC, u"勤務終了時刻", -1, 90, 159, 52, 8, kDlgLabel},
    {WC_EDIT, u"", A::IDC_ENDTIME, 145, 157, 34, 14, kDlgField},
    {WC_STATIC, u"実勤務時間", -1, 90, 177, 52, 8, kDlgLabel},
    {WC_EDIT, u"", A::IDC_TIME, 145, 175, 34, 14, kDlgField},
    {WC_STATIC, u"夜勤開始時刻", -1, 190, 141, 52, 8, kDlgLabel},
    {WC_EDIT, u"", A::IDC_BEGINNIGHT, 245, 139, 34, 14, kDlgField},
    {WC_STATIC, u"夜勤終了時刻", -1, 190, 159, 52, 8, kDlgLabel},
    {WC_EDIT, u"", A::IDC_ENDNIGHT, 245, 157, 34, 14, kDlgField},
    {WC_STATIC, u"実夜勤時間", -1, 190, 177, 52, 8, kDlgLabel},
    {WC_EDIT, u"", A::IDC_NIGHTTIME, 245, 175, 34, 14, kDlgField},
    {kInfoClass, u"", A::IDC_INFO, 0, 0, 0, 0, 0},
    {WC_BUTTON, u"戻る", IDOK, 212, 197, 50, 14, kDlgTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"ヘルプ", A::IDC_HELP, 267, 197, 50, 14, kDlgTab | BS_PUSHBUTTON},
};
#undef STYLE_ITEMS

const DialogTemplate kDutiesAdvDialogs[] = {
    {A::IDD, kDlgModal, 0, 0, 0, 324, 218, u"勤務の高度な設定", u"MS UI Gothic", 9, kDutyAdvancedItems},
};

const ResourceTable kDutiesAdvResources{{}, kDutiesAdvDialogs, {}, {}};
// DoModal also passes this object's address to moduleOf to find the module that holds the
// template.
const ResourceRegistration kDutiesAdvRegistration(kDutiesAdvResources);

const QString kBadTime = QStringLiteral("時間の指定に誤りがあります");
constexpr DWORD kDayClass = 0x800000;
constexpr DWORD kNightClass = 0x400000;
constexpr DWORD kRestClass = 0x200000;
constexpr int kDutiesAdvNoDuty = 1; // "未定": its symbols and classes stay

} // namespace

namespace {

// Ties an edit control to the duty's getter and setter for one time, so that filling and storing
// walk the same table.
struct TimeField
{
    int id;
    int (CoDuty::*get)() const;
    BOOL (CoDuty::*set)(int);
};

// accept keeps its parsed values in this order and hands them to the setters by position. Times
// are whole minutes, with -1 for a blank field.
const TimeField kTimeFields[] = {
    {A::IDC_BEGINTIME, &CoDuty::GetBeginTime, &CoDuty::SetBeginTime},
    {A::IDC_ENDTIME, &CoDuty::GetEndTime, &CoDuty::SetEndTime},
    {A::IDC_TIME, &CoDuty::GetTime, &CoDuty::SetTime},
    {A::IDC_BEGINNIGHT, &CoDuty::GetBeginNight, &CoDuty::SetBeginNight},
    {A::IDC_ENDNIGHT, &CoDuty::GetEndNight, &CoDuty::SetEndNight},
    {A::IDC_NIGHTTIME, &CoDuty::GetNightTime, &CoDuty::SetNightTime},
};

// The check boxes and the bit each one stands for in the duty's shift classes. Bits not listed
// here pass through accept unchanged.
const struct
{
    int id;
    DWORD bit;
} kClassBoxes[] = {
    {A::IDC_DAYCLASS, kDayClass}, {A::IDC_NIGHTCLASS, kNightClass}, {A::IDC_RESTCLASS, kRestClass}};

// Digits only; an empty part counts 0.
std::optional<long long> digitsValue(const QString& text)
{
    long long value = 0;
    for (const QChar c : text) {
        // Only ASCII digits pass. Full-width digits, signs and inner spaces make the whole text
        // invalid.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // The cap stops a long run of digits from overflowing. It is far above the int range but
        // small enough that parseTime can still multiply it by 60 in a long long, and parseTime
        // then refuses the result.
        value = std::min<long long>(value * 10 + (c.unicode() - u'0'), 1LL << 40);
    }
    return value;
}

} // namespace

// Turns typed text into minutes: -1 for blank, nullopt for text that is no time. With a colon the
// two sides are hours and minutes, so "8:30" gives 510 and ":30" gives 30. Without one the last
// two digits are the minutes, so "830" is also 510, while one or two digits are minutes alone and
// "45" gives 45.
std::optional<int> CoDutiesAdvDlg::parseTime(const QString& input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return -1;
    if (text.count(u':') > 1)
        return std::nullopt;
    QString hoursText, minutesText;
    const int colon = text.indexOf(u':');
    if (colon >= 0) {
        hoursText = text.left(colon);
        minutesText = text.mid(colon + 1);
    } else if (text.size() > 2) {
        hoursText = text.left(text.size() - 2);
        minutesText = text.right(2);
    } else {
        minutesText = text;
    }
    const std::optional<long long> hours = digitsValue(hoursText);
    const std::optional<long long> minutes = digitsValue(minutesText);
    if (!hours || !minutes || *minutes > 59)
        return std::nullopt;
    // Hours have no limit of their own; a value the duty cannot hold is no time either.
    const long long total = *hours * 60 + *minutes;
    if (total > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(total);
}

// The counterpart of parseTime: 510 becomes "8:30" and 5 becomes "0:05". A negative value becomes
// empty text, which parseTime reads back as -1, so an unset time survives opening and closing the
// dialog.
QString CoDutiesAdvDlg::timeText(int minutes)
{
    return minutes < 0 ? QString() : QString::asprintf("%d:%02d", minutes / 60, minutes % 60);
}

// The pointers and the font list's handle are only stored. The duty must last as long as the
// dialog, and the font list must still exist when initDialog copies its entries.
CoDutiesAdvDlg::CoDutiesAdvDlg(CoScheduleInterface* service, CoDuty* duty, HWND fontList)
    : m_service(service), m_duty(duty), m_fontList(fontList)
{
}

INT_PTR CoDutiesAdvDlg::DoModal(HWND parent)
{
    return runModal(moduleOf(&kDutiesAdvRegistration), IDD, parent, m_service);
}

INT_PTR CoDutiesAdvDlg::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_DRAWITEM:
        // Each preview is offered the item in turn, and the first that reports drawing it ends the
        // search.
        for (const CoDutyPreview& preview : m_previews)
            if (preview.draw(reinterpret_cast<const void*>(lParam)))
                return TRUE;
        return FALSE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->code == CTLN_CHANGED)
            colorChanged(int(header->idFrom));
        return FALSE;
    }
    case WM_COMMAND:
        return command(LOWORD(wParam), HIWORD(wParam));
    case WM_HELP:
        m_service->ShowHelp(HCK_CORE, 0, kDutyHelpAdvanced);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CoDutiesAdvDlg::command(int id, int code)
{
    switch (id) {
    case IDOK:
    // Cancelling takes the same path as the button. Symbols, fonts and colours are already in the
    // duty by then, so there is no way out that discards changes.
    case IDCANCEL:
        accept();
        return TRUE;
    case IDC_HELP:
        m_service->ShowHelp(HCK_CORE, 0, kDutyHelpAdvanced);
        return TRUE;
    case IDC_CODE:
        if (code == EN_SETFOCUS)
            dlg::imeHiraganaClosed(GetDlgItem(m_dlg, IDC_CODE));
        return TRUE;
    default:
        break;
    }
    // What is left are the style controls. With the template's step of 6, offset 8 is style 1,
    // part 2. The range check comes before the division so that style is always 0 to 2.
    const int at = id - IDC_STYLE0;
    if (at < 0 || at >= 3 * IDC_STYLESTEP)
        return FALSE;
    const int style = at / IDC_STYLESTEP;
    const int part = at % IDC_STYLESTEP;
    HWND control = GetDlgItem(m_dlg, id);
    switch (part) {
    case SYMBOL:
        if (code == EN_SETFOCUS) {
            dlg::imeHiragana(control);
        } else if (code == EN_CHANGE && !m_filling) {
            m_duty->SetSymbol(style, windowText(control));
            // The other styles' symbols may have changed along with this one, so their boxes are
            // read again from the duty.
            if (style == 0)
                refillSymbols();
            redrawPreviews(style);
        }
        return TRUE;
    case FONT:
        if (code == CBN_SELCHANGE && !m_filling) {
            LogFont font;
            m_duty->GetFont(&font, style);
            m_duty->SetFont(style, withFace(font, selectedFace(control)));
            if (style == 0)
                selectFonts();
            redrawPreviews(style);
        }
        return TRUE;
    case FONTMORE:
        chooseFont(style);
        return TRUE;
    default:
        return FALSE;
    }
}

// Stores a newly picked colour at once. The sender may be any control that reports CTLN_CHANGED,
// so ids outside the three styles and parts that are not colours are dropped before style is used
// as an index.
void CoDutiesAdvDlg::colorChanged(int id)
{
    const int at = id - IDC_STYLE0;
    const int part = at % IDC_STYLESTEP;
    if (m_filling || at < 0 || at >= 3 * IDC_STYLESTEP || (part != TEXTCOLOR && part != BACKCOLOR))
        return;
    const int style = at / IDC_STYLESTEP;
    const auto color = COLORREF(SendDlgItemMessage(m_dlg, id, CLRM_GETCOLOR, 0, 0));
    if (part == TEXTCOLOR)
        m_duty->SetTextColor(style, color);
    else
        m_duty->SetBackColor(style, color);
    m_previews[style].redraw();
}

void CoDutiesAdvDlg::initDialog()
{
    // Stays up until every control is filled. Otherwise setting the first symbol would come back
    // as EN_CHANGE and be written to the duty as an edit.
    m_filling = true;
    const int faces = int(SendMessage(m_fontList, CB_GETCOUNT));
    for (int style = 0; style < 3; ++style) {
        dlg::placeBeside(m_dlg, idOf(style, FONT), idOf(style, FONTMORE));
        HWND list = GetDlgItem(m_dlg, idOf(style, FONT));
        dlg::imeOff(list);
        for (int i = 0; i < faces; ++i) {
            // One more than the length leaves room for the terminator. An error result is negative
            // and counts as 0, which still gives a valid buffer holding an empty string.
            std::vector<char16_t> buffer(
                std::size_t(std::max<LRESULT>(0, SendMessage(m_fontList, CB_GETLBTEXTLEN, WPARAM(i)))) + 1);
            SendMessage(m_fontList, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buffer.data()));
            SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(buffer.data()));
        }
        SendDlgItemMessage(m_dlg, idOf(style, TEXTCOLOR), CLRM_SETCOLOR, m_duty->GetTextColor(style), 0);
        SendDlgItemMessage(m_dlg, idOf(style, BACKCOLOR), CLRM_SETCOLOR, m_duty->GetBackColor(style), 0);
        m_previews[style].attach(GetDlgItem(m_dlg, IDC_PREVIEW0 + style), style);
        m_previews[style].setDuty(m_duty);
    }
    selectFonts();
    refillSymbols();
    const DWORD classes = m_duty->GetShiftClasses();
    for (const auto& box : kClassBoxes)
        dlg::check(m_dlg, box.id, classes & box.bit);
    dlg::setItemText(m_dlg, IDC_CODE, m_duty->GetCode());
    for (const TimeField& field : kTimeFields) {
        dlg::setItemText(m_dlg, field.id, timeText((m_duty->*field.get)()));
        SendDlgItemMessage(m_dlg, field.id, EM_LIMITTEXT, 5, 0);
        dlg::imeOff(GetDlgItem(m_dlg, field.id));
    }
    // For this duty the symbols and class boxes are shown but cannot be changed. accept still
    // reads the disabled boxes, which hold the bits set above, so the classes are stored as they
    // were.
    if (m_duty->GetID() == kDutiesAdvNoDuty) {
        for (int style = 0; style < 3; ++style)
            dlg::enableItem(m_dlg, idOf(style, SYMBOL), false);
        for (const auto& box : kClassBoxes)
            dlg::enableItem(m_dlg, box.id, false);
    }
    m_filling = false;
}

void CoDutiesAdvDlg::selectFonts()
{
    // The earlier state is put back at the end instead of false, because initDialog calls this
    // while it is still filling and needs the flag to stay up.
    const bool filling = m_filling;
    m_filling = true;
    for (int style = 0; style < 3; ++style) {
        LogFont font;
        m_duty->GetFont(&font, style);
        dlg::selectFace(GetDlgItem(m_dlg, idOf(style, FONT)), faceOf(font));
    }
    m_filling = filling;
}

void CoDutiesAdvDlg::refillSymbols()
{
    const bool filling = m_filling;
    m_filling = true;
    for (int style = 0; style < 3; ++style) {
        const QString symbol = m_duty->GetSymbol(style);
        // Only boxes that differ are written. The one being typed in normally matches already, and
        // setting its text again would move the caret.
        if (dlg::itemText(m_dlg, idOf(style, SYMBOL)) != symbol)
            dlg::setItemText(m_dlg, idOf(style, SYMBOL), symbol);
    }
    m_filling = filling;
}

// A change of the planned style reaches the others that still followed it.
void CoDutiesAdvDlg::redrawPreviews(int style)
{
    if (style == 0)
        for (const CoDutyPreview& preview : m_previews)
            preview.redraw();
    else
        m_previews[style].redraw();
}

void CoDutiesAdvDlg::chooseFont(int style)
{
    LogFont font;
    m_duty->GetFont(&font, style);
    const std::optional<LogFont> chosen = dlg::chooseDutyFont(m_dlg, font);
    if (!chosen)
        return;
    m_duty->SetFont(style, *chosen);
    // Needed for every style, not just style 0: the font came from the chooser, so this style's
    // own list does not show it yet.
    selectFonts();
    redrawPreviews(style);
}

// Checks all six times before storing anything. Each bad field gets its own balloon entry, and
// even one leaves the dialog open with classes, code and times unwritten.
void CoDutiesAdvDlg::accept()
{
    const dlg::Balloon balloon(GetDlgItem(m_dlg, IDC_INFO));
    balloon.clear();
    int minutes[std::size(kTimeFields)] = {};
    bool faulty = false;
    for (std::size_t i = 0; i < std::size(kTimeFields); ++i) {
        const std::optional<int> value = parseTime(dlg::itemText(m_dlg, kTimeFields[i].id));
        if (value) {
            minutes[i] = *value;
            continue;
        }
        balloon.add(GetDlgItem(m_dlg, kTimeFields[i].id), kBadTime);
        faulty = true;
    }
    if (faulty) {
        balloon.show();
        return;
    }
    DWORD classes = m_duty->GetShiftClasses();
    // Sets or clears only the listed bits. With 0x800000 stored and just the night box checked,
    // the result is 0x400000.
    for (const auto& box : kClassBoxes)
        classes = dlg::isChecked(m_dlg, box.id) ? classes | box.bit : classes & ~box.bit;
    m_duty->SetShiftClasses(classes);
    m_duty->SetCode(dlg::itemText(m_dlg, IDC_CODE));
    // Walks the parsed minutes in step with kTimeFields. Blank fields pass -1 to their setter.
    const int* value = minutes;
    for (const TimeField& field : kTimeFields)
        (m_duty->*field.set)(*value++);
    EndDialog(m_dlg, IDOK);
}

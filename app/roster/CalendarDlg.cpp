/*
 * Lets the user edit the colour, note and holiday marks of several calendar days in one dialog.
 * Changing the date first stores the values on display in m_edits and then loads the new day,
 * taking a kept edit before the stored values. The days themselves are written in ok(), so
 * cancelling drops every pending edit. The advanced dialog edits one flag, which travels through
 * m_bTrue because no control of the main dialog holds it.
 */
#include "app/roster/CalendarDlg.h"
#include "app/roster/TotalsDlgParts.h"

#include "core/controls/CoHighIcon.h"
#include "core/interfaces/CoColorProtocol.h"
#include "core/interfaces/CoDateEditProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoCalendarDay.h"
#include "core/model/CoDateInfo.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/Ime.h"
#include "platform/windows/Input.h"

using namespace plat;
using namespace totalsdlg;

namespace {

using C = CoCalendarDlg;

// The order of the items matters: it is the tab order, and the mnemonic of a static label moves
// the focus to the next control that can take it, so each label stands directly before its field.
const DialogItem kCalendarItems[] = {
    {WC_STATIC, u"日付(&D)", -1, 7, 9, 38, 8, WS_VISIBLE | SS_LEFT},
    {kDateEditClassName, u"", C::IDC_DATE, 48, 7, 90, 13, kTab},
    {WC_STATIC, u"説明(&N)", -1, 7, 29, 38, 8, WS_VISIBLE | SS_LEFT},
    {WC_EDIT, u"", C::IDC_INFO, 48, 27, 175, 12, kTab | WS_BORDER | ES_AUTOHSCROLL},
    {WC_STATIC, u"色(&C)", -1, 7, 48, 38, 8, WS_VISIBLE | SS_LEFT},
    {kColorClassName, u"", C::IDC_COLOR, 48, 45, 70, 14, kTab},
    {WC_BUTTON, u"休日とする(&K)", C::IDC_HOLIDAY, 48, 66, 80, 10, kTab | BS_AUTOCHECKBOX},
    {kHighIconClass, u"", C::IDC_HIGHICON, 136, 64, 14, 14, 0},
    {WC_BUTTON, u"高度な設定(&H)...", C::IDC_ADVANCED, 153, 64, 70, 14, kTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"OK", IDOK, 63, 88, 50, 14, kTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 118, 88, 50, 14, kTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"ヘルプ", C::IDC_HELP, 173, 88, 50, 14, kTab | BS_PUSHBUTTON},
};

const DialogItem kAdvItems[] = {
    {WC_BUTTON, u"（振替でない）本当の祝日とする(&H)", CoCalendarAdvDlg::IDC_TRUE, 7, 9, 170, 10,
     kTab | BS_AUTOCHECKBOX},
    {WC_BUTTON, u"戻る", IDOK, 72, 28, 50, 14, kTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"ヘルプ", CoCalendarAdvDlg::IDC_HELP, 127, 28, 50, 14, kTab | BS_PUSHBUTTON},
};

const DialogTemplate kCalendarTemplate{
    C::IDD, kDialogStyle, 0, 0, 0, 230, 109, u"カレンダーの設定", kDialogFont, 9, kCalendarItems};
const DialogTemplate kAdvTemplate{CoCalendarAdvDlg::IDD,
                                  kDialogStyle,
                                  0,
                                  0,
                                  0,
                                  184,
                                  49,
                                  u"カレンダーの設定（高度な設定）",
                                  kDialogFont,
                                  9,
                                  kAdvItems};

constexpr DWORD kDateStyle = DES_NOTIFY | DES_WESTERNYEAR;

} // namespace

// ---- the advanced dialog ----

INT_PTR CoCalendarAdvDlg::DoModal(HWND parent)
{
    // The dialog is modal, so the call returns after EndDialog and the object passed as the
    // parameter may live on the caller's stack.
    return DialogBoxIndirectParam(nullptr, &kAdvTemplate, parent, dialogProcOf<CoCalendarAdvDlg>,
                                  reinterpret_cast<LPARAM>(this));
}

INT_PTR CoCalendarAdvDlg::handle(UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        CheckDlgButton(m_dlg, IDC_TRUE, m_bTrue ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:
            // "戻る" is the only way out: whatever closes the dialog keeps the box's state.
            m_bTrue = IsDlgButtonChecked(m_dlg, IDC_TRUE) == BST_CHECKED ? 1 : 0;
            // The result is IDOK for both commands, so a caller reads the outcome from m_bTrue and
            // not from the return value.
            EndDialog(m_dlg, IDOK);
            return TRUE;
        case IDC_HELP:
            m_service->ShowHelp(kHelpKind, 0, IDD);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_HELP:
        m_service->ShowHelp(kHelpKind, 0, IDD);
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- the calendar dialog ----

INT_PTR CoCalendarDlg::DoModal(HWND parent)
{
    // Without an open ward there are no days to edit; -1 is also what DialogBoxIndirectParam
    // returns when it fails. The handlers below rely on this check and use m_service without
    // testing it again.
    if (!m_service || !m_service->IsWardOpen())
        return -1;
    return DialogBoxIndirectParam(nullptr, &kCalendarTemplate, parent, dialogProcOf<CoCalendarDlg>,
                                  reinterpret_cast<LPARAM>(this));
}

INT_PTR CoCalendarDlg::handle(UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        initDialog();
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_DATE:
            // A notification that leaves the date as it was is ignored. For a real change
            // keepShown() must run first: the controls still hold the values of m_shown, and
            // show() overwrites both them and m_shown.
            if (HIWORD(wParam) == DEN_CHANGE && shownDate() != m_shown) {
                keepShown();
                show(shownDate());
            }
            return TRUE;
        case IDC_HOLIDAY:
            if (HIWORD(wParam) == BN_CLICKED)
                followIcon();
            return TRUE;
        case IDC_ADVANCED:
            if (HIWORD(wParam) == BN_CLICKED)
                advanced();
            return TRUE;
        case IDC_INFO:
            if (HIWORD(wParam) == EN_SETFOCUS)
                openInputMethod(GetDlgItem(m_dlg, IDC_INFO), InputMethod::Open);
            return TRUE;
        case IDOK:
            ok();
            return TRUE;
        case IDCANCEL:
            EndDialog(m_dlg, IDCANCEL);
            return TRUE;
        case IDC_HELP:
            m_service->ShowHelp(kHelpKind, 0, IDD);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_HELP:
        m_service->ShowHelp(kHelpKind, 0, IDD);
        return TRUE;
    default:
        return FALSE;
    }
}

void CoCalendarDlg::initDialog()
{
    HWND date = GetDlgItem(m_dlg, IDC_DATE);
    SendMessage(date, DEM_SETSTYLE, 0, LPARAM(kDateStyle));
    // The ideal size comes packed, width in the low word and height in the high one; 8 and 4
    // pixels are added, so an ideal 100 x 16 gives a 108 x 20 control.
    const LRESULT ideal = SendMessage(date, DEM_GETIDEALSIZE);
    SetWindowPos(date, nullptr, 0, 0, LOWORD(ideal) + 8, HIWORD(ideal) + 4,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessage(date, DEM_SETMINDATE, 0, LPARAM(m_service->GetPeriodInfo(10)));
    SendMessage(date, DEM_SETMAXDATE, 0, LPARAM(m_service->GetPeriodInfo(15)));
    // A zero m_date means that the caller chose no day, and the service supplies the starting one.
    const PackedDate start = m_date ? m_date : PackedDate(m_service->GetPeriodInfo(11));
    SendMessage(date, DEM_SETDATE, 0, LPARAM(start));
    // Detaching the input context keeps the input method out of the date field, while the note
    // field opens it on focus.
    ImmAssociateContext(date, nullptr);
    SendDlgItemMessage(m_dlg, IDC_COLOR, CLRM_ALLOWDEFAULT, 1, 0);
    SendDlgItemMessage(m_dlg, IDC_HIGHICON, HIM_ATTACH,
                       reinterpret_cast<WPARAM>(GetDlgItem(m_dlg, IDC_ADVANCED)), 0);
    // The date is read back from the control, so the day loaded is the one the control really
    // holds after its limits and start date were set.
    show(shownDate());
    if (m_bReadOnly)
        EnableWindow(GetDlgItem(m_dlg, IDOK), FALSE);
}

PackedDate CoCalendarDlg::shownDate() const
{
    return PackedDate(SendDlgItemMessage(m_dlg, IDC_DATE, DEM_GETDATE, 0, 0));
}

// Null when the date has no index in the schedule or no day object there; callers skip such a
// date.
CoDateInfo* CoCalendarDlg::dateInfo(PackedDate date) const
{
    const int index = m_service->GetDayIndex(date);
    if (index < 0)
        return nullptr;
    CoCalendarDay* day = m_service->GetDay(index);
    return day ? day->GetDateInfo() : nullptr;
}

CoCalendarDlg::DayValues CoCalendarDlg::shownValues() const
{
    DayValues v;
    v.color = COLORREF(SendDlgItemMessage(m_dlg, IDC_COLOR, CLRM_GETCOLOR, 0, 0));
    v.info = windowText(GetDlgItem(m_dlg, IDC_INFO));
    v.holiday = IsDlgButtonChecked(m_dlg, IDC_HOLIDAY) == BST_CHECKED;
    v.isTrue = m_bTrue;
    return v;
}

// Records the controls' values under m_shown if they differ from the stored day. An edit that was
// undone is erased: a colour changed, kept and later set back leaves no entry, so ok() does not
// count that day as written.
void CoCalendarDlg::keepShown()
{
    const CoDateInfo* info = dateInfo(m_shown);
    if (!info)
        return;
    const DayValues now = shownValues();
    // Kind 0 stands for a holiday; any other kind leaves the box unchecked. The fields follow the
    // order of DayValues, as they do in show().
    const DayValues stored{info->GetColor(), info->GetInfo(), info->GetKind() == 0, info->GetTrue()};
    if (now == stored)
        m_edits.erase(m_shown);
    else
        m_edits[m_shown] = now;
}

void CoCalendarDlg::show(PackedDate date)
{
    m_shown = date;
    const CoDateInfo* info = dateInfo(date);
    if (!info)
        return;
    DayValues v{info->GetColor(), info->GetInfo(), info->GetKind() == 0, info->GetTrue()};
    // A pending edit wins over the stored values, so returning to a day shows what the user left
    // there.
    if (auto kept = m_edits.find(date); kept != m_edits.end())
        v = kept->second;
    SendDlgItemMessage(m_dlg, IDC_COLOR, CLRM_SETCOLOR, WPARAM(v.color), 0);
    CheckDlgButton(m_dlg, IDC_HOLIDAY, v.holiday ? BST_CHECKED : BST_UNCHECKED);
    SetWindowText(GetDlgItem(m_dlg, IDC_INFO), reinterpret_cast<LPCWSTR>(v.info.utf16()));
    m_bTrue = v.isTrue;
    // This comes last because the icon depends on both the holiday box and m_bTrue, which must
    // already belong to the new day.
    followIcon();
}

// The icon tells of a real holiday that the box no longer marks as a holiday.
void CoCalendarDlg::followIcon()
{
    const bool shown = m_bTrue && IsDlgButtonChecked(m_dlg, IDC_HOLIDAY) != BST_CHECKED;
    SendDlgItemMessage(m_dlg, IDC_HIGHICON, HIM_SHOW, shown ? 1 : 0, 0);
}

// Seeds the child dialog with the pending flag and takes it back whatever the result; if the
// dialog fails to open, the flag returns unchanged. The new value reaches m_edits with the next
// keepShown().
void CoCalendarDlg::advanced()
{
    CoCalendarAdvDlg dialog(m_service);
    dialog.m_bTrue = m_bTrue;
    dialog.DoModal(m_dlg);
    m_bTrue = dialog.m_bTrue;
    followIcon();
}

void CoCalendarDlg::ok()
{
    // Backs up the disabled OK button: an IDOK command arriving by another way neither writes nor
    // closes the dialog.
    if (m_bReadOnly)
        return;
    // The day on display has not been through a date change since its last edit, so it must be
    // collected here or its values would be lost.
    keepShown();
    bool written = false;
    // Writes every kept day, not just the one on display. For example, edits on two dates are both
    // stored by one OK, while a date whose day can no longer be found is passed over.
    for (const auto& [date, v] : m_edits) {
        CoDateInfo* info = dateInfo(date);
        if (!info)
            continue;
        info->SetColor(v.color);
        info->SetInfo(v.info);
        info->SetTrue(v.isTrue);
        info->SetKind(v.holiday ? 0 : 1);
        written = true;
    }
    // Nothing changed, or no day to write to: the caller has nothing to redraw.
    EndDialog(m_dlg, written ? IDOK : IDCANCEL);
}

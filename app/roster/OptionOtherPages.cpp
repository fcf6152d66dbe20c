// The sheet's pages of the other settings (language, scroll bars, input cancel, line widths) and
// of the roster's tab stop; and the line-width combo box.
#include "app/roster/OptionSheet.h"
#include "app/roster/Options.h"

#include "core/interfaces/CoDutyListProtocol.h"
#include "core/interfaces/CoErrorInfoProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogStyles.h"
#include "platform/graphics/Edges.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/system/Locale.h"
#include "platform/windows/Ime.h"

using namespace plat;

namespace {

constexpr DWORD kOtherPageStyle = WS_CHILD | WS_CAPTION | DS_SETFONT;
constexpr DWORD kOtherCheck = kDlgTab | BS_AUTOCHECKBOX;
inline constexpr const char16_t* kOtherFont = u"MS UI Gothic";

// ---- other settings ----

enum : int {
    // Control ids need to be unique only within one page, because each lookup goes through the
    // page's own window. 1020 is therefore free to name a different check box on the page of
    // groups shown.
    IDD_OTHER = 255,
    IDC_LEFTSCROLL = 1020,
    IDC_MAXPREVIEW = 1021,
    IDC_INPUTCANCEL = 1025,
    IDC_SHOWTOOL = 1028,
    IDC_LANGUAGE = 1039,
    IDC_SUMLINE = 1041,
    IDC_MINUTES = 1042,
    IDC_TWOLINE = 1043,
    IDC_LINE = 1044,
};

// The rows are drawn by linecombo::draw(), while CBS_HASSTRINGS leaves the combo box holding its
// own strings. That keeps the item data free to carry the width in dots, which the linecombo
// functions read back. The drop-down list style means no width can be typed in.
constexpr DWORD kLineCombo = kDlgTab | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL;

// The height of 120 given to the combo boxes includes the dropped list, not just the closed box.
// Labels carry the id -1 because no code looks them up.
const DialogItem kOtherItems[] = {
    {WC_STATIC, u"言語", -1, 7, 9, 40, 8, kDlgLabel},
    {WC_COMBOBOX, u"", IDC_LANGUAGE, 50, 7, 147, 120, kDlgTab | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL},
    {WC_BUTTON, u"スクロールバーを左・上にする", IDC_LEFTSCROLL, 7, 25, 190, 10, kOtherCheck},
    {WC_BUTTON, u"ツールヒントを表示する", IDC_SHOWTOOL, 7, 39, 190, 10, kOtherCheck},
    {WC_BUTTON, u"プレビューは常に最大化で表示する", IDC_MAXPREVIEW, 7, 53, 190, 10, kOtherCheck},
    {WC_BUTTON, u"入力モード自動取り消しを使用する", IDC_INPUTCANCEL, 7, 67, 190, 10, kOtherCheck},
    {WC_COMBOBOX, u"", IDC_MINUTES, 19, 81, 40, 120, kDlgTab | CBS_DROPDOWN | WS_VSCROLL},
    {WC_STATIC, u"分", -1, 63, 83, 20, 8, kDlgLabel},
    {WC_STATIC, u"普通線太さ", -1, 7, 103, 60, 8, kDlgLabel},
    {WC_COMBOBOX, u"", IDC_LINE, 70, 101, 70, 120, kLineCombo},
    {WC_STATIC, u"区切線太さ", -1, 7, 119, 60, 8, kDlgLabel},
    {WC_COMBOBOX, u"", IDC_SUMLINE, 70, 117, 70, 120, kLineCombo},
    {WC_STATIC, u"２行線太さ", -1, 7, 135, 60, 8, kDlgLabel},
    {WC_COMBOBOX, u"", IDC_TWOLINE, 70, 133, 70, 120, kLineCombo},
};
const DialogTemplate kOtherPage{IDD_OTHER, kOtherPageStyle, 0,          0,  0,          204,
                                156,       u"その他",       kOtherFont, 12, kOtherItems};

// Settings on this page fall into two kinds. Scroll bar side, language and line widths are written
// to the options and previewed as soon as they change. The other controls only mark the page as
// modified and reach the options at the next writeBack(), whoever starts it. setUp() has to fill
// the combo boxes before load() can select anything in them.
class OtherPage : public CoOptionPage
{
  public:
    explicit OtherPage(CoOptionSheet& sheet) : CoOptionPage(sheet, IDD_OTHER, kOtherPage) {}
    void load() override
    {
        const Options& o = options();
        setChecked(IDC_LEFTSCROLL, o.LeftScrollBar);
        // CancelTime is held in milliseconds and shown in whole minutes: 300000 gives "5". The
        // division drops any remainder, so 90000 shows as "1". The string needs a name of its own,
        // because utf16() points into it and must stay valid during the call.
        const QString minutes = QString::number(o.CancelTime / 60000);
        SetWindowText(item(IDC_MINUTES), reinterpret_cast<LPCWSTR>(minutes.utf16()));
        setChecked(IDC_INPUTCANCEL, o.InputCancel);
        HWND language = item(IDC_LANGUAGE);
        // The selection is cleared first, so a stored LCID that is not in the list leaves the box
        // empty instead of showing a wrong language. writeBack() then finds no selection and keeps
        // the stored value.
        SendMessage(language, CB_SETCURSEL, WPARAM(-1));
        for (int i = 0; i < int(SendMessage(language, CB_GETCOUNT)); ++i)
            if (SendMessage(language, CB_GETITEMDATA, WPARAM(i)) == o.LCID)
                SendMessage(language, CB_SETCURSEL, WPARAM(i));
        setChecked(IDC_SHOWTOOL, o.ShowTool);
        // The last argument is the width chosen when the stored one is not in the list.
        linecombo::selectWidth(item(IDC_LINE), o.LineWidth, 2);
        linecombo::selectWidth(item(IDC_SUMLINE), o.SumLineWidth, 3);
        linecombo::selectWidth(item(IDC_TWOLINE), o.TwoLineWidth, 0);
        setChecked(IDC_MAXPREVIEW, o.MaxPreview);
    }
    void writeBack() override
    {
        Options& o = options();
        o.SetValue(o.LeftScrollBar, checked(IDC_LEFTSCROLL));
        o.SetValue(o.ShowTool, checked(IDC_SHOWTOOL));
        o.SetValue(o.MaxPreview, checked(IDC_MAXPREVIEW));
        o.SetValue(o.InputCancel, checked(IDC_INPUTCANCEL));
        // toInt() gives 0 for empty text or text that is not a number, so those entries take the
        // same branch as a typed 0.
        const int minutes = windowText(item(IDC_MINUTES)).trimmed().toInt();
        // Less than one minute means no automatic cancel at all. This must come after InputCancel
        // has been taken from its check box, since it overrides that value with 0. An entry of "5"
        // goes the other way and stores 5 * 60000 = 300000.
        if (minutes < 1) {
            o.SetValue(o.CancelTime, 0);
            o.SetValue(o.InputCancel, 0);
        } else {
            o.SetValue(o.CancelTime, minutes * 60000);
        }
        HWND language = item(IDC_LANGUAGE);
        // CB_GETCURSEL is negative when nothing is selected; the stored language then stays as it
        // was.
        if (const LRESULT at = SendMessage(language, CB_GETCURSEL); at >= 0)
            o.SetValue(o.LCID, int(SendMessage(language, CB_GETITEMDATA, WPARAM(at))));
        o.SetValue(o.LineWidth, linecombo::getWidth(item(IDC_LINE), 2));
        o.SetValue(o.SumLineWidth, linecombo::getWidth(item(IDC_SUMLINE), 4));
        o.SetValue(o.TwoLineWidth, linecombo::getWidth(item(IDC_TWOLINE), 0));
    }

  protected:
    void setUp() override
    {
        HWND language = item(IDC_LANGUAGE);
        for (LCID id : supportedLocales()) {
            const QString name = localeLanguageName(id);
            // The box sorts its entries, so a new name can land anywhere in the list. The returned
            // index is the only sure place to attach the LCID; a running counter would pair names
            // with the wrong ids.
            const LRESULT at = SendMessage(language, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.utf16()));
            SendMessage(language, CB_SETITEMDATA, WPARAM(at), LPARAM(id));
        }
        HWND minutes = item(IDC_MINUTES);
        for (const char16_t* m : {u"1", u"2", u"3", u"5", u"10", u"20", u"30", u"60"})
            SendMessage(minutes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m));
        // Two characters allow at most 99 minutes, or 5940000 milliseconds, which fits an int
        // easily.
        SendMessage(minutes, CB_LIMITTEXT, 2);
        ImmAssociateContext(minutes, nullptr);
        // All three boxes offer the same nine widths, 0 to 8.
        for (int id : {IDC_LINE, IDC_SUMLINE, IDC_TWOLINE})
            linecombo::addRange(item(id), 0, 8);
    }
    void command(int id, int code) override
    {
        switch (id) {
        case IDC_LEFTSCROLL:
        case IDC_LANGUAGE:
        case IDC_LINE:
        case IDC_SUMLINE:
        case IDC_TWOLINE:
            // The check box reports BN_CLICKED and the combo boxes report CBN_SELCHANGE, so one
            // test serves both kinds of control.
            if (code == BN_CLICKED || code == CBN_SELCHANGE) {
                // writeBack() runs before preview() so that the options already hold the new
                // choice. It stores the whole page, including changes to the other controls that
                // had only been marked as modified.
                writeBack();
                modified();
                preview();
            }
            return;
        case IDC_SHOWTOOL:
        case IDC_MAXPREVIEW:
        case IDC_INPUTCANCEL:
            if (code == BN_CLICKED)
                modified();
            return;
        case IDC_MINUTES:
            // The minutes can be picked from the list or typed, and each way has its own
            // notification.
            if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)
                modified();
            return;
        default:
            return;
        }
    }
    // Receives the owner-draw messages of the three line-width boxes. TRUE tells the system that
    // the message was handled; anything else is passed over with FALSE.
    INT_PTR other(UINT msg, WPARAM, LPARAM lParam) override
    {
        if (msg == WM_MEASUREITEM) {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            // MEASUREITEMSTRUCT carries no window handle, so the combo box is found through its
            // control id. DRAWITEMSTRUCT does carry one, and the drawing branch uses it directly.
            linecombo::measure(item(int(mis->CtlID)), mis);
            return TRUE;
        }
        if (msg == WM_DRAWITEM) {
            const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            linecombo::draw(static_cast<HWND>(dis->hwndItem), dis);
            return TRUE;
        }
        return FALSE;
    }

  private:
    HWND item(int id) const { return GetDlgItem(m_hwnd, id); }
};

// ---- tab stop ----

enum : int {
    IDD_TABSTOP = 260,
    IDC_DAYS = 1026,
    IDC_BEFORE = 1027,
    IDC_WEEKDAY = 1051,
    // The three radio buttons must keep consecutive ids in this order: the offset from IDC_BYWEEK
    // is the value stored in TabStopType, 0 for weekday, 1 for days and 2 for pattern.
    IDC_BYWEEK = 1081,
    IDC_BYDAYS = 1082,
    IDC_BYPATTERN = 1083,
    IDC_WEEKLABEL = 1090,
    IDC_DAYSLABEL = 1091,
    IDC_PATTERNLABEL = 1092,
    IDC_INFO = 2064,
    // First of five duty lists with ids 5001 to 5005. The offset from this id is the index into
    // TabStopDuty.
    IDC_DUTY1 = 5001,
};

// WS_GROUP on the first radio button opens the group in which the buttons clear one another, and
// the weekday box starts the next group. The last item has no size and no visible style; check()
// uses it to collect and show its messages.
const DialogItem kTabStopItems[] = {
    {WC_BUTTON, u"曜日で設定", IDC_BYWEEK, 7, 9, 90, 10, kDlgTab | WS_GROUP | BS_AUTORADIOBUTTON},
    {WC_BUTTON, u"日数で設定", IDC_BYDAYS, 7, 25, 90, 10, WS_VISIBLE | BS_AUTORADIOBUTTON},
    {WC_BUTTON, u"勤務パターンで設定", IDC_BYPATTERN, 7, 41, 90, 10, WS_VISIBLE | BS_AUTORADIOBUTTON},
    {WC_STATIC, u"曜日", IDC_WEEKLABEL, 102, 9, 24, 8, kDlgLabel},
    {WC_COMBOBOX, u"", IDC_WEEKDAY, 128, 7, 69, 120, kDlgTab | WS_GROUP | CBS_DROPDOWNLIST | WS_VSCROLL},
    {WC_EDIT, u"", IDC_DAYS, 102, 23, 24, 12, kDlgTab | WS_BORDER | ES_NUMBER},
    {WC_STATIC, u"日間隔", IDC_DAYSLABEL, 130, 25, 40, 8, kDlgLabel},
    {WC_STATIC, u"勤務パターン", IDC_PATTERNLABEL, 102, 41, 80, 8, kDlgLabel},
    {kDutyListClassName, u"", IDC_DUTY1, 7, 55, 36, 60, kDlgTab},
    {kDutyListClassName, u"", IDC_DUTY1 + 1, 45, 55, 36, 60, kDlgTab},
    {kDutyListClassName, u"", IDC_DUTY1 + 2, 83, 55, 36, 60, kDlgTab},
    {kDutyListClassName, u"", IDC_DUTY1 + 3, 121, 55, 36, 60, kDlgTab},
    {kDutyListClassName, u"", IDC_DUTY1 + 4, 159, 55, 36, 60, kDlgTab},
    {WC_STATIC, u"範囲の先頭の", -1, 7, 125, 60, 8, kDlgLabel},
    {WC_EDIT, u"", IDC_BEFORE, 70, 123, 24, 12, kDlgTab | WS_BORDER | ES_NUMBER},
    {WC_STATIC, u"日前から探す", -1, 98, 125, 60, 8, kDlgLabel},
    {kInfoClass, u"", IDC_INFO, 0, 0, 0, 0, 0},
};
const DialogTemplate kTabStopPage{
    IDD_TABSTOP, kOtherPageStyle, 0, 0, 0, 204, 156, u"タブストップ", kOtherFont, 12, kTabStopItems};

// The tab stop is defined in one of three ways, and the radio buttons decide which controls are
// enabled and which ones check() examines. The number of days to search back applies to all three.
// Unlike the page of other settings, this one never previews: a change only marks the page, and
// writeBack() stores everything together.
class TabStopPage : public CoOptionPage
{
  public:
    explicit TabStopPage(CoOptionSheet& sheet) : CoOptionPage(sheet, IDD_TABSTOP, kTabStopPage) {}
    void load() override
    {
        const Options& o = options();
        // A stored type outside 0 to 2 leaves all three buttons off. chosenKind() then returns -1
        // and follow() disables the inputs of every kind.
        for (int i = 0; i < 3; ++i)
            setChecked(IDC_BYWEEK + i, o.TabStopType == i);
        // TabStopWeek is the row in the weekday box, counted from 0 for Sunday in the order in
        // which setUp() adds the days.
        SendMessage(item(IDC_WEEKDAY), CB_SETCURSEL, WPARAM(o.TabStopWeek));
        setNumber(IDC_DAYS, o.TabStopDays);
        setNumber(IDC_BEFORE, o.TabStopBefore);
        for (int k = 0; k < 5; ++k) {
            HWND list = item(IDC_DUTY1 + k);
            SendMessage(list, DLM_RESETLIST);
            for (std::int32_t id : o.TabStopDuty[std::size_t(k)])
                SendMessage(list, DLM_ADDDUTY, WPARAM(id));
        }
        // Must come after the radio buttons are set, because it reads them to decide what to
        // enable.
        follow();
    }
    // Collects every fault before showing them, so the user sees them together. Only the inputs of
    // the chosen kind are examined, plus the days to search back. The result is true when EIM_SHOW
    // returns 0.
    bool check() override
    {
        HWND info = item(IDC_INFO);
        SendMessage(info, EIM_CLEAR);
        // The text argument takes two forms: a number such as 2023, or a pointer to a string cast
        // by the message helper below.
        const auto fault = [info](HWND at, LPARAM text) {
            SendMessage(info, EIM_ADD, reinterpret_cast<WPARAM>(at), text);
        };
        const auto message = [](const char16_t* text) { return reinterpret_cast<LPARAM>(text); };
        const int kind = chosenKind();
        if (kind < 0)
            fault(item(IDC_BYWEEK), 2023);
        if (kind == 0 && SendMessage(item(IDC_WEEKDAY), CB_GETCURSEL) < 0)
            fault(item(IDC_WEEKDAY), 2023);
        if (kind == 1 && number(IDC_DAYS) < 1)
            fault(item(IDC_DAYS), message(u"１以上の日数を指定して下さい"));
        if (kind == 2) {
            bool later = false;
            // Filled lists must start at the first one and leave no gap, while empty lists at the
            // end are allowed. Going backwards, `later` tells whether a list further right is
            // filled. With lists 0 and 2 filled, lists 4 and 3 pass, list 2 sets `later`, and list
            // 1 is reported. With all five empty, only list 0 is reported.
            for (int k = 4; k >= 0; --k) {
                const bool empty = SendMessage(item(IDC_DUTY1 + k), DLM_GETCOUNT) == 0;
                if (empty && (k == 0 || later))
                    fault(item(IDC_DUTY1 + k), 2019);
                later = later || !empty;
            }
        }
        // An empty field reads as -1 and so fails the lower bound; a typed 0 is accepted.
        const int before = number(IDC_BEFORE);
        if (before < 0 || before > 28)
            fault(item(IDC_BEFORE), message(u"0～28の日数を指定して下さい"));
        return SendMessage(info, EIM_SHOW) == 0;
    }
    void writeBack() override
    {
        Options& o = options();
        // With no button on, chosenKind() gives -1, which is stored as 0. The weekday on the next
        // line is treated the same way when no row is selected.
        o.SetValue(o.TabStopType, std::max(chosenKind(), 0));
        o.SetValue(o.TabStopWeek, int(std::max<LRESULT>(SendMessage(item(IDC_WEEKDAY), CB_GETCURSEL), 0)));
        o.SetValue(o.TabStopDays, number(IDC_DAYS));
        for (int k = 0; k < 5; ++k) {
            HWND list = item(IDC_DUTY1 + k);
            std::vector<std::int32_t> ids;
            for (int i = 0; i < int(SendMessage(list, DLM_GETCOUNT)); ++i)
                ids.push_back(std::int32_t(SendMessage(list, DLM_GETDUTY, WPARAM(i))));
            // The stored list is replaced as a whole, in the order in which the control reports
            // its duties.
            o.TabStopDuty[std::size_t(k)] = ids;
        }
        o.SetValue(o.TabStopBefore, number(IDC_BEFORE));
    }

  protected:
    void setUp() override
    {
        HWND week = item(IDC_WEEKDAY);
        // The order is part of the stored data, since the row index is saved as TabStopWeek. The
        // box has no sort style, so the days stay as added.
        for (const char16_t* day :
             {u"日曜日", u"月曜日", u"火曜日", u"水曜日", u"木曜日", u"金曜日", u"土曜日"})
            SendMessage(week, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(day));
        for (int id : {IDC_DAYS, IDC_BEFORE}) {
            // Two digits still allow values up to 99, so check() has to enforce the upper limit of
            // 28 itself.
            SendMessage(item(id), EM_LIMITTEXT, 2);
            ImmAssociateContext(item(id), nullptr);
        }
    }
    void command(int id, int code) override
    {
        // Switching the kind changes which inputs are enabled, so follow() is needed here; the
        // other controls only mark the page.
        if (id >= IDC_BYWEEK && id <= IDC_BYPATTERN && code == BN_CLICKED) {
            follow();
            modified();
        } else if ((id == IDC_WEEKDAY && code == CBN_SELCHANGE) ||
                   ((id == IDC_DAYS || id == IDC_BEFORE) && code == EN_CHANGE) ||
                   (id >= IDC_DUTY1 && id < IDC_DUTY1 + 5)) {
            modified();
        }
    }
    // Any notification from one of the five duty lists counts as a change, whatever its code.
    // command() treats their WM_COMMAND messages the same way.
    LRESULT notify(NMHDR* h) override
    {
        if (h->idFrom >= UINT_PTR(IDC_DUTY1) && h->idFrom < UINT_PTR(IDC_DUTY1 + 5))
            modified();
        return 0;
    }

  private:
    HWND item(int id) const { return GetDlgItem(m_hwnd, id); }
    // Returns the offset of the first radio button that is on, or -1 when none is.
    int chosenKind() const
    {
        for (int i = 0; i < 3; ++i)
            if (checked(IDC_BYWEEK + i))
                return i;
        return -1;
    }
    // Returns -1 for empty or non-numeric text, which keeps an empty field apart from a typed 0:
    // "07" gives 7, "" gives -1.
    int number(int id) const
    {
        bool ok = false;
        const int n = windowText(item(id)).trimmed().toInt(&ok);
        return ok ? n : -1;
    }
    void setNumber(int id, int n) const
    {
        const QString text = QString::number(n);
        SetWindowText(item(id), reinterpret_cast<LPCWSTR>(text.utf16()));
    }
    // Enables the inputs of the chosen kind and disables those of the other two. Disabled controls
    // keep their contents, so switching back and forth loses nothing. The days to search back are
    // left alone because every kind uses them.
    void follow() const
    {
        const int kind = chosenKind();
        for (int id : {IDC_WEEKLABEL, IDC_WEEKDAY})
            EnableWindow(item(id), kind == 0);
        for (int id : {IDC_DAYSLABEL, IDC_DAYS})
            EnableWindow(item(id), kind == 1);
        EnableWindow(item(IDC_PATTERNLABEL), kind == 2);
        for (int k = 0; k < 5; ++k)
            EnableWindow(item(IDC_DUTY1 + k), kind == 2);
    }
};

} // namespace

// The page classes are local to this file, so other code creates them through these functions and
// sees only CoOptionPage.
std::unique_ptr<CoOptionPage> makeOtherPage(CoOptionSheet& sheet)
{
    return std::make_unique<OtherPage>(sheet);
}

std::unique_ptr<CoOptionPage> makeTabStopPage(CoOptionSheet& sheet)
{
    return std::make_unique<TabStopPage>(sheet);
}

// ---- line widths ----

namespace linecombo {

// Adds one row and attaches the width as its item data. Selecting, reading and drawing all work
// from that number, never from the text.
void addWidth(HWND combo, int n)
{
    const QString text = QStringLiteral("%1 dot").arg(n);
    const LRESULT at = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.utf16()));
    SendMessage(combo, CB_SETITEMDATA, WPARAM(at), LPARAM(n));
}

// Both ends are included, so 0 to 8 adds nine rows. Rows are appended to whatever the box already
// holds.
void addRange(HWND combo, int first, int last)
{
    for (int n = first; n <= last; ++n)
        addWidth(combo, n);
}

// Tries the stored value, then the fallback, then settles for the first row. In a list of 0 to 8,
// a value of 12 with fallback 2 selects "2 dot".
void selectWidth(HWND combo, int value, int fallback)
{
    const int count = int(SendMessage(combo, CB_GETCOUNT));
    for (int want : {value, fallback})
        for (int i = 0; i < count; ++i)
            if (SendMessage(combo, CB_GETITEMDATA, WPARAM(i)) == want) {
                SendMessage(combo, CB_SETCURSEL, WPARAM(i));
                return;
            }
    SendMessage(combo, CB_SETCURSEL, 0);
}

// Returns the width attached to the selected row, or the fallback when no row is selected.
int getWidth(HWND combo, int fallback)
{
    const LRESULT at = SendMessage(combo, CB_GETCURSEL);
    return at < 0 ? fallback : int(SendMessage(combo, CB_GETITEMDATA, WPARAM(at)));
}

void measure(HWND combo, MEASUREITEMSTRUCT* mis)
{
    WindowDc window(combo);
    Dc& dc = *window.dc();
    // A newly obtained DC does not have the control's font, so it must be selected before the text
    // is measured. WM_GETFONT returns 0 when the control uses the system font, and the DC is then
    // left as it is.
    if (const auto* font = reinterpret_cast<HFONT>(SendMessage(combo, WM_GETFONT)))
        dc.selectFont(*font);
    // Two pixels more than the font height: a font 12 pixels high gives rows of 14.
    mis->itemHeight = UINT(dc.textMetrics().tmHeight + 2);
}

// The line runs from 5 pixels in to 5 pixels before the text, as wide as the item says.
void draw(HWND combo, const DRAWITEMSTRUCT* dis)
{
    // An itemID of -1 means there is no row to draw, as when the box is empty. It is unsigned in
    // the structure, hence the cast before the comparison.
    if (int(dis->itemID) < 0 || !dis->hDC)
        return;
    Dc& dc = *dis->hDC;
    if (const auto* font = reinterpret_cast<HFONT>(SendMessage(combo, WM_GETFONT)))
        dc.selectFont(*font);
    const bool selected = dis->itemState & ODS_SELECTED;
    const COLORREF ink = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    const RECT r = dis->rcItem;
    dc.fillRect(r, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const int width = int(dis->itemData);
    // Must follow the same format as addWidth(), since the row's text is rebuilt from the width
    // and not fetched from the combo box.
    const QString text = QStringLiteral("%1 dot").arg(width);
    const SIZE extent = dc.textExtent(text);
    // Keeps the text from painting its own background over the fill, and leaves the gaps of a
    // dotted line in the row's colour.
    dc.setBkMode(TRANSPARENT);
    dc.setTextColor(ink);
    RECT textRect = r;
    textRect.right -= 2;
    dc.drawText(text, &textRect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    const int y = (r.top + r.bottom) / 2;
    // Width 0 is shown as a dotted line one pixel wide; the dotted style needs a pen no wider than
    // that. Widths from 1 up are solid at their real thickness.
    const Pen old = dc.selectPen(Pen(width == 0 ? PS_DOT : PS_SOLID, std::max(width, 1), ink));
    dc.moveTo(r.left + 5, y);
    // In a row from 0 to 100 with text 40 wide, the text ends at 98 and the line runs from 5 to 98
    // - 40 - 5 = 53.
    dc.lineTo(textRect.right - extent.cx - 5, y);
    dc.selectPen(old);
    // Drawn last and around the full row, so that neither the fill nor the line covers it.
    if (dis->itemState & ODS_FOCUS)
        DrawFocusRect(dis->hDC, &r);
}

} // namespace linecombo

// The week box's pages, the mask they say, the user's clicks, the dialog-loop keys and the
// registration of the week box and the calendar check box.
#include "core/controls/CoWeekBox.h"

#include "core/controls/ControlReports.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoSection.h"
#include "platform/controls/Button.h"
#include "platform/controls/Static.h"
#include "platform/controls/TabControl.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Input.h"

#include <algorithm>
#include <vector>

namespace week {

namespace {

// One check box: its label, the mask bits it stands for and its place. Bits 0x0001 to 0x0040 are
// Sunday to Saturday, and the same seven shifted up by eight are those weekdays when they fall on
// a holiday. The Sunday and holiday box is thus 0x7F01.
struct BoxSpec
{
    const char16_t* caption;
    WeekMask mask;
    int page;
    // Position in dialog units on the page (x, y, width, height).
    int x, y, w, h;
};

// Boxes 2 to 28 in ID order.
const BoxSpec kBoxes[kBoxCount] = {
    {u"平日（月火水木金）", 0x003E, 0, 9, 9, 84, 10},
    {u"土曜日", 0x0040, 0, 9, 24, 84, 10},
    {u"日曜・祝日", 0x7F01, 0, 9, 39, 84, 10},
    {u"月曜日", 0x0002, 1, 6, 9, 33, 10},
    {u"火曜日", 0x0004, 1, 42, 9, 33, 10},
    {u"水曜日", 0x0008, 1, 78, 9, 33, 10},
    {u"木曜日", 0x0010, 1, 114, 9, 33, 10},
    {u"金曜日", 0x0020, 1, 150, 9, 33, 10},
    {u"土曜日", 0x0040, 1, 6, 24, 33, 10},
    {u"日曜日", 0x0001, 1, 42, 24, 33, 10},
    {u"祝日", 0x7F00, 1, 150, 24, 33, 10},
    {u"月曜", 0x0002, 2, 6, 18, 27, 10},
    {u"火曜", 0x0004, 2, 36, 18, 27, 10},
    {u"水曜", 0x0008, 2, 66, 18, 27, 10},
    {u"木曜", 0x0010, 2, 96, 18, 27, 10},
    {u"金曜", 0x0020, 2, 126, 18, 27, 10},
    {u"土曜", 0x0040, 2, 156, 18, 27, 10},
    {u"日曜", 0x0001, 2, 186, 18, 27, 10},
    {u"月曜", 0x0200, 2, 6, 51, 27, 10},
    {u"火曜", 0x0400, 2, 36, 51, 27, 10},
    {u"水曜", 0x0800, 2, 66, 51, 27, 10},
    {u"木曜", 0x1000, 2, 96, 51, 27, 10},
    {u"金曜", 0x2000, 2, 126, 51, 27, 10},
    {u"土曜", 0x4000, 2, 156, 51, 27, 10},
    {u"日曜", 0x0100, 2, 186, 51, 27, 10},
    {u"振替でない本当の祝日のみ", weekmask::kRuleHoliday, 3, 9, 9, 112, 10},
    {u"振替でない本当の祝日以外", weekmask::kOtherDays, 3, 9, 24, 112, 10},
};

// The pages' sizes in dialog units; the calendar's page follows the calendar.
const SIZE kPageSizes[4] = {{112, 60}, {189, 42}, {222, 70}, {114, 30}};
// Derived from the order of kBoxes: pages 0 to 3 hold 3, 8, 14 and 2 boxes, so they start at IDs
// 2, 5, 13 and 27. Adding or moving a box means changing this too.
const int kFirstBoxOfPage[4] = {2, 5, 13, 27};

// The process-wide record: the hook and the live boxes, the newest current.
struct Record
{
    HHOOK hook = nullptr;
    // Pointers only; each box adds itself at the end of create and takes itself out in its
    // destructor.
    std::vector<CoWeekBox*> boxes;
} g_record;

// Sees a dialog's messages before the dialog acts on them, which is what lets the box take
// Ctrl+Tab and the arrows first. Only the newest box is asked; returning 1 ends the handling of
// the message.
LRESULT weekBoxKeyHook(int code, WPARAM wParam, LPARAM lParam)
{
    auto* m = reinterpret_cast<MSG*>(lParam);
    if (code == MSGF_DIALOGBOX && m && m->message == WM_KEYDOWN && !g_record.boxes.empty() &&
        g_record.boxes.back()->hookKey(*m))
        return 1;
    return CallNextHookEx(g_record.hook, code, wParam, lParam);
}

const BoxSpec& spec(int id)
{
    // Clamping keeps the index inside the table. An ID outside the range would get a neighbour's
    // entry, so pageOfBox and maskOfBox test the range first.
    return kBoxes[std::clamp(id, kFirstBoxId, kLastBoxId) - kFirstBoxId];
}

} // namespace

int pageOfBox(int id)
{
    return id < kFirstBoxId || id > kLastBoxId ? -1 : spec(id).page;
}

WeekMask maskOfBox(int id)
{
    return id < kFirstBoxId || id > kLastBoxId ? 0 : spec(id).mask;
}

// For mask 0x0006 (Monday and Tuesday) the Monday box is checked, the Saturday box is unchecked,
// and the weekday box 0x003E is indeterminate because only two of its five bits are set. An
// unknown ID has no bits and reads as unchecked.
UINT boxStateFor(int id, WeekMask mask)
{
    const WeekMask bits = maskOfBox(id);
    if ((mask & bits) == 0)
        return BST_UNCHECKED;
    return (mask & bits) == bits ? BST_CHECKED : BST_INDETERMINATE;
}

// An indeterminate box adds nothing, so the result can be less than the mask that was written.
// Callers that need the whole mask ask pageUndecided first.
WeekMask pageMask(int page, const std::array<UINT, kBoxCount>& states)
{
    WeekMask mask = 0;
    for (int id = kFirstBoxId; id <= kLastBoxId; ++id)
        if (pageOfBox(id) == page && states[std::size_t(id - kFirstBoxId)] == BST_CHECKED)
            mask |= maskOfBox(id);
    return mask;
}

// True when the page cannot express the mask in full. Each box of page 2 stands for a single bit,
// so writing a mask leaves none of them indeterminate.
bool pageUndecided(int page, const std::array<UINT, kBoxCount>& states)
{
    for (int id = kFirstBoxId; id <= kLastBoxId; ++id)
        if (pageOfBox(id) == page && states[std::size_t(id - kFirstBoxId)] == BST_INDETERMINATE)
            return true;
    return false;
}

CoWeekBox::CoWeekBox() = default;

// Leaving the list makes the next newest box current for the hook. The last box to go removes the
// hook, and clearing the handle lets a later box install it again. A box whose creation failed is
// not in the list, and erasing it does nothing.
CoWeekBox::~CoWeekBox()
{
    auto& boxes = g_record.boxes;
    boxes.erase(std::remove(boxes.begin(), boxes.end(), this), boxes.end());
    if (boxes.empty() && g_record.hook) {
        UnhookWindowsHookEx(g_record.hook);
        g_record.hook = nullptr;
    }
    CloseControlTheme(m_theme);
}

int CoWeekBox::currentPage() const
{
    // Before the tab control exists the answer is page 0.
    return m_tab ? int(SendMessage(m_tab, TCM_GETCURSEL)) : 0;
}

LRESULT CoWeekBox::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        return create(wParam, lParam);
    case WM_SETFONT:
        setFont(reinterpret_cast<HFONT>(wParam));
        if (lParam)
            InvalidateRect(hwnd(), nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_font);
    case WBM_SETMASK:
        setMask(WeekMask(wParam));
        return 1;
    case WBM_GETMASK:
        return LRESULT(mask());
    // The box itself shows no focus; it passes it on to the first check box of the current page.
    case WM_SETFOCUS:
        focusFirstBox();
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_COMMAND:
        // The range test keeps out the calendar and the decorations, whose IDs lie above the last
        // box.
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) >= kFirstBoxId && LOWORD(wParam) <= kLastBoxId)
            boxClicked(LOWORD(wParam));
        return 0;
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        // Comes when the user picks a tab. TCM_SETCURSEL sends no such notice, which is why
        // selectPage calls showPage itself.
        if (hdr && hdr->hwndFrom == m_tab && hdr->code == TCN_SELCHANGE)
            showPage(currentPage());
        return 0;
    }
    default:
        return defaultProc(msg, wParam, lParam);
    }
}

LRESULT CoWeekBox::create(WPARAM wParam, LPARAM lParam)
{
    // Returning -1 from WM_CREATE makes the window's creation fail; the same goes for a missing
    // tab control or check box below.
    if (defaultProc(WM_CREATE, wParam, lParam) == -1)
        return -1;
    RECT rc;
    GetClientRect(hwnd(), &rc);
    m_tab = CreateWindowEx(0, WC_TABCONTROL, u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                           rectWidth(rc), rectHeight(rc), hwnd(), idAsMenu(kTabId), nullptr, nullptr);
    if (!m_tab)
        return -1;
    // Stays false, and the title says month, when there is no service, no open ward or no section.
    bool fourWeeks = false;
    if (CoScheduleInterface* service = ctl::controlService(); service && service->IsWardOpen()) {
        const CoSection* section = service->GetCurrentSection();
        fourWeeks = section && section->GetRange() == CoSection::RangeFourWeeks;
    }
    const char16_t* titles[kPageCount] = {u"平日／休日", u"曜日", u"曜日と祝日", u"祝日指定",
                                          fourWeeks ? u"今４週の例" : u"今月の例"};
    for (int i = 0; i < kPageCount; ++i) {
        TCITEM item;
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(titles[i]));
        SendMessage(m_tab, TCM_INSERTITEM, WPARAM(i), reinterpret_cast<LPARAM>(&item));
    }
    // Provisional places until the font gives the units.
    for (int id = kFirstBoxId; id <= kLastBoxId; ++id) {
        // Page 2 starts at ID 13 with seven boxes to a row, so ID 20 opens its second row.
        if (id == 20) {
            // The decorations of page 2 sit between its two rows of boxes.
            m_labels[0] = CreateWindowEx(0, WC_STATIC, u"祝日でない時の曜日指定", WS_CHILD, 0, 0, 10, 10,
                                         hwnd(), idAsMenu(kDecorationId), nullptr, nullptr);
            m_line = CreateWindowEx(0, WC_STATIC, u"", WS_CHILD | SS_ETCHEDHORZ, 0, 0, 10, 1, hwnd(),
                                    idAsMenu(kDecorationId), nullptr, nullptr);
            m_labels[1] = CreateWindowEx(0, WC_STATIC, u"祝日の時の曜日指定", WS_CHILD, 0, 0, 10, 10, hwnd(),
                                         idAsMenu(kDecorationId), nullptr, nullptr);
        }
        // Page 0 is the tab control's first selection, so only its boxes start visible.
        const DWORD visible = pageOfBox(id) == 0 ? WS_VISIBLE : 0;
        HWND box = CreateWindowEx(WS_EX_TRANSPARENT, WC_BUTTON, reinterpret_cast<LPCWSTR>(spec(id).caption),
                                  WS_CHILD | WS_TABSTOP | BS_3STATE | visible, 0, 0, 10, 10, hwnd(),
                                  idAsMenu(UINT_PTR(id)), nullptr, nullptr);
        if (!box)
            return -1;
        makeWeekCheckBox(box, m_tab);
        m_boxes[id - kFirstBoxId] = box;
    }
    for (HWND label : m_labels)
        if (label)
            makeWeekStatic(label, m_tab);
    // A missing calendar does not fail the creation; every later use tests the handle.
    m_calendar = CreateWindowEx(0, kCalendarCheckClassName, u"", WS_CHILD, 0, 0, 10, 10, hwnd(),
                                idAsMenu(kCalendarId), nullptr, nullptr);
    // The first box installs the hook and later ones share it.
    if (!g_record.hook)
        g_record.hook = SetWindowsHookEx(WH_SYSMSGFILTER, weekBoxKeyHook, ctl::coreInstance(), 0);
    // Done after the last early return, so the hook does not meet a half-built box.
    g_record.boxes.push_back(this);
    OpenControlTheme(m_theme, hwnd(), u"TAB");
    return 0;
}

// Places everything from the font's size, so until a font arrives the boxes stay at their
// provisional places. The handle is kept for WM_GETFONT and is not freed here.
void CoWeekBox::setFont(HFONT font)
{
    m_font = font;
    if (!font)
        return;
    const TEXTMETRIC& tm = font->metrics();
    // The calendar gets the font first, because its window size is read further down to size the
    // whole box.
    if (m_calendar)
        SendMessage(m_calendar, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    // Dialog units as whole pixels, rounded up: an average width of 6 gives (6 + 3) / 4 = 2 and a
    // height of 12 gives (12 + 7) / 8 = 2, so an 84 unit box is 168 pixels wide.
    const int ux = (int(tm.tmAveCharWidth) + 3) / 4;
    const int uy = (int(tm.tmHeight) + 7) / 8;
    RECT strip{};
    SendMessage(m_tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&strip));
    // The pages begin under the tab strip, so every vertical position is counted from here.
    const int top = strip.bottom;
    auto place = [&](HWND w, int x, int y, int width, int height) {
        if (w)
            SetWindowPos(w, nullptr, x * ux, top + y * uy, width * ux, height * uy,
                         SWP_NOZORDER | SWP_NOACTIVATE);
    };
    for (int id = kFirstBoxId; id <= kLastBoxId; ++id) {
        const BoxSpec& s = spec(id);
        place(m_boxes[id - kFirstBoxId], s.x, s.y, s.w, s.h);
    }
    place(m_labels[0], 6, 6, 101, 9);
    place(m_line, 6, 33, 207, 1);
    place(m_labels[1], 6, 39, 101, 9);
    RECT cal{};
    if (m_calendar) {
        GetWindowRect(m_calendar, &cal);
        SetWindowPos(m_calendar, nullptr, 6 * ux, top + 6 * uy, 0, 0,
                     SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // Grows to the largest page, so that the window keeps one size whichever tab is chosen.
    RECT all = strip;
    for (const SIZE& page : kPageSizes)
        all.right = std::max(all.right, LONG(page.cx * ux)),
        all.bottom = std::max(all.bottom, LONG(top + page.cy * uy));
    if (ux > 0 && uy > 0) {
        // The calendar's size rounded up to units, plus a margin of 6 on each side. At 130 pixels
        // and 2 pixels a unit that is 65 + 12 = 77 units, or 154 pixels.
        const int calW = (rectWidth(cal) + ux - 1) / ux + 12;
        const int calH = (rectHeight(cal) + uy - 1) / uy + 12;
        all.right = std::max(all.right, LONG(calW * ux));
        all.bottom = std::max(all.bottom, LONG(top + calH * uy));
    }
    RECT outer{0, 0, all.right, all.bottom};
    // The size so far is for the client area; this adds the window's own frame.
    AdjustWindowRectEx(&outer, DWORD(GetWindowLong(hwnd(), GWL_STYLE)), FALSE,
                       DWORD(GetWindowLong(hwnd(), GWL_EXSTYLE)));
    SetWindowPos(hwnd(), nullptr, 0, 0, rectWidth(outer), rectHeight(outer),
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    SetWindowPos(m_tab, nullptr, 0, 0, all.right, all.bottom, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

void CoWeekBox::showPage(int page)
{
    // Read before anything is hidden, so the test at the end is about the control that had the
    // focus on the old page.
    const HWND focus = GetFocus();
    for (int id = kFirstBoxId; id <= kLastBoxId; ++id)
        ShowWindow(m_boxes[id - kFirstBoxId], pageOfBox(id) == page ? SW_SHOWNA : SW_HIDE);
    for (HWND w : {m_labels[0], m_labels[1], m_line})
        if (w)
            ShowWindow(w, page == 2 ? SW_SHOWNA : SW_HIDE);
    if (m_calendar)
        ShowWindow(m_calendar, page == kCalendarPage ? SW_SHOWNA : SW_HIDE);
    // Keys keep a visible home when the page hid the box that had the focus.
    if (focus && GetParent(focus) == hwnd() && focus != m_tab && !IsWindowVisible(focus))
        SetFocus(page < 4 ? m_boxes[kFirstBoxOfPage[page] - kFirstBoxId] : m_tab);
}

void CoWeekBox::selectPage(int page)
{
    SendMessage(m_tab, TCM_SETCURSEL, WPARAM(page));
    showPage(page);
}

std::array<UINT, kBoxCount> CoWeekBox::states() const
{
    std::array<UINT, kBoxCount> out{};
    for (int i = 0; i < kBoxCount; ++i)
        out[std::size_t(i)] = UINT(SendMessage(m_boxes[i], BM_GETCHECK));
    return out;
}

// Brings all pages and the calendar to the same mask, so changing tabs needs no further update.
// While m_updating is set, boxClicked returns before it recomputes or reports.
void CoWeekBox::writeMask(WeekMask mask)
{
    m_updating = true;
    for (int page : {3, 0, 1, 2})
        for (int id = kFirstBoxId; id <= kLastBoxId; ++id)
            if (pageOfBox(id) == page)
                SendMessage(m_boxes[id - kFirstBoxId], BM_SETCHECK, boxStateFor(id, mask));
    if (m_calendar)
        SendMessage(m_calendar, CALM_SETWEEKMASK, WPARAM(mask));
    m_updating = false;
}

// No mask is stored; it is read back from the boxes. The holiday rules of page 3 win, then the
// first page that is not undecided. With 0x0202, Monday both as a plain day and as a holiday,
// pages 0 and 1 are undecided and page 2 gives the mask.
WeekMask CoWeekBox::mask() const
{
    const auto s = states();
    if (const WeekMask holidays = pageMask(3, s))
        return holidays;
    if (!pageUndecided(0, s))
        return pageMask(0, s);
    if (!pageUndecided(1, s))
        return pageMask(1, s);
    return pageMask(2, s);
}

void CoWeekBox::setMask(WeekMask mask)
{
    writeMask(mask);
    const auto s = states();
    // Opens the simplest page that shows the mask in full, in the same order of preference as
    // mask(). An empty mask opens page 0.
    const int page = (mask & (weekmask::kRuleHoliday | weekmask::kOtherDays)) ? 3
                     : !pageUndecided(0, s)                                   ? 0
                     : !pageUndecided(1, s)                                   ? 1
                                                                              : 2;
    selectPage(page);
}

void CoWeekBox::boxClicked(int id)
{
    HWND box = m_boxes[id - kFirstBoxId];
    // The boxes do not change by themselves on a click, so the new state is set here. An
    // indeterminate box becomes checked, and a click does not lead back to indeterminate.
    const UINT before = UINT(SendMessage(box, BM_GETCHECK));
    SendMessage(box, BM_SETCHECK, before == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    if (m_updating)
        return;
    const int page = pageOfBox(id);
    const auto s = states();
    // Only the clicked page counts, so bits it showed as indeterminate are lost. With 0x0202,
    // ticking Tuesday on page 1 gives 0x0006: the holiday box was only partly set and adds
    // nothing.
    WeekMask mask = pageMask(page, s);
    // The two true-holiday boxes are alternatives: with both ticked only the clicked one counts.
    if (page == 3 && (mask & (weekmask::kRuleHoliday | weekmask::kOtherDays)) ==
                         (weekmask::kRuleHoliday | weekmask::kOtherDays))
        mask = maskOfBox(id);
    // Written before the report, so a parent that asks for the mask on being told gets the new
    // one.
    writeMask(mask);
    ctl::reportChanged(hwnd());
}

void CoWeekBox::focusFirstBox()
{
    const int page = currentPage();
    // The calendar page has no check boxes, so there the focus stays where it is.
    if (page >= 0 && page < 4)
        SetFocus(m_boxes[kFirstBoxOfPage[page] - kFirstBoxId]);
}

// True means the key was used and the dialog must not see it. Ctrl+Tab works without regard to the
// focus; the arrows need it on a child of this box other than the tab control.
bool CoWeekBox::hookKey(const MSG& msg)
{
    const UINT vk = UINT(msg.wParam);
    if (vk == VK_TAB) {
        // GetKeyState is negative while the key is down, so a plain Tab is left to the dialog.
        if (GetKeyState(VK_CONTROL) >= 0)
            return false;
        // Going back is done as four steps forward out of five, which keeps the remainder from
        // turning negative: from page 0 it reaches page 4.
        const int step = GetKeyState(VK_SHIFT) < 0 ? kPageCount - 1 : 1;
        selectPage((currentPage() + step) % kPageCount);
        return true;
    }
    if (vk != VK_LEFT && vk != VK_UP && vk != VK_RIGHT && vk != VK_DOWN)
        return false;
    HWND focus = GetFocus();
    if (!focus || GetParent(focus) != hwnd() || focus == m_tab)
        return false;
    const int step = vk == VK_LEFT || vk == VK_UP ? -1 : 1;
    int id = GetDlgCtrlID(focus);
    // Focus on another child, such as the calendar, starts from the opposite end, so the first
    // step wraps to the first box going forward or the last going back.
    if (id < kFirstBoxId || id > kLastBoxId)
        id = step > 0 ? kLastBoxId : kFirstBoxId;
    for (int n = 0; n < kBoxCount; ++n) {
        // Adding kBoxCount keeps the left operand positive: from ID 2 a step back gives (0 - 1 +
        // 27) % 27 = 26, which is ID 28.
        id = kFirstBoxId + (id - kFirstBoxId + step + kBoxCount) % kBoxCount;
        HWND box = m_boxes[id - kFirstBoxId];
        // Boxes of other pages are hidden and skipped. The loop tries each box once, so with none
        // visible it ends without moving the focus, and the key still counts as used.
        if (IsWindowVisible(box)) {
            SetFocus(box);
            break;
        }
    }
    return true;
}

} // namespace week

BOOL RegisterWeekBoxClass()
{
    // The box creates a tab control, buttons and statics as children, so their classes must exist
    // before it does.
    plat::registerStandardControls();
    return ctl::ControlClass<week::CoWeekBox>::registerClass({kWeekBoxClassName, nullptr, -1, 30});
}

// Needed before a week box is created; without this class the box comes up with no calendar.
BOOL RegisterCalendarCheckClass()
{
    return ctl::ControlClass<week::CoCalendarCheckBox>::registerClass(
        {kCalendarCheckClassName, nullptr, plat::COLOR_WINDOW});
}

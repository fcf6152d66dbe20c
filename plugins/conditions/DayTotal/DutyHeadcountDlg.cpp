// The edit and advanced dialogs of the duty head-count kind.
#include "core/interfaces/CoDutyListProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoCalendarDay.h"
#include "core/model/CoDate.h"
#include "core/model/CoDateInfo.h"
#include "core/model/CoSection.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/TabControl.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "plugins/conditions/DayTotal/DutyHeadcountItem.h"
#include "plugins/conditions/DayTotal/DutyHeadcountTemplates.h"
#include "plugins/conditions/common/ConditionDialog.h"
#include "plugins/conditions/common/RangeText.h"

#include <algorithm>

namespace daytotal {

using namespace plat;

namespace {

// Edits one head-count item on a working copy: page 0 shows the eight pattern entries, pages 1 and
// 2 the days of the current and the next period. The pages share the same boxes, so readPage must
// store the visible page before showPage refills them. The days form one list, with the next
// period starting at index m_days. Once a changed pattern is read, followPattern hands it to the
// days that still held the old one, while expand overwrites every day. Loading guards keep text
// set by the code from marking the item modified.
constexpr int kBoxLimit = 5;
constexpr int kNumberGap = 3;
// Indexed by pattern entry: 0 to 6 are Sunday to Saturday, 7 is the holiday entry.
const char16_t* const kEntryHeadings[] = {u"日曜日は、", u"月曜日は、", u"火曜日は、", u"水曜日は、",
                                          u"木曜日は、", u"金曜日は、", u"土曜日は、", u"　祝日は、"};

// The date `days` after a packed date.
CoDate dateAfter(PackedDate begin, int days)
{
    // A negative count walks backwards, which the calendar boxes before the first day of a period
    // need.
    CoDate date = CoDate::FromPacked(begin);
    for (; days > 0; --days)
        date.Increment();
    for (; days < 0; ++days)
        date.Decrement();
    return date;
}

} // namespace

CoModifyAdvDlg::CoModifyAdvDlg(CoConditionItem& item)
    : AdvancedDialog(dialogTemplate(IDD), item, kKind, Layout{})
{
}

// The base class and m_item refer to the same copy, so it must outlive the dialog.
CoModifyDlg::CoModifyDlg(DutyHeadcountItem& copy, bool isTemplate, bool readOnly)
    : ItemEditDialog(dialogTemplate(IDD), copy, kKind, readOnly), m_item(copy), m_isTemplate(isTemplate)
{
}

void CoModifyDlg::initDialog()
{
    initCommon();
    // Filling the boxes below raises EN_CHANGE; while this guard lives, command does not take it
    // for a user's edit.
    const Loading loading(*this);
    for (const std::int32_t duty : m_item.GetDuties())
        SendDlgItemMessage(m_dlg, IDC_DUTY, DLM_ADDDUTY, WPARAM(duty), 0);

    CoSections* sections = nullptr;
    if (m_service && m_service->GetSections(&sections) && sections) {
        const auto* ward = static_cast<const CoSection*>(sections->GetByID(m_service->GetSectionId()));
        m_fourWeek = ward && ward->GetRange() == 2;
    }
    HWND tab = item(IDC_TAB);
    std::vector<const char16_t*> pages{u"曜日毎の基本"};
    // A template has no days of its own, so it gets the pattern page alone.
    if (!m_isTemplate) {
        pages.push_back(m_fourWeek ? u"今４週の設定" : u"今月の設定");
        pages.push_back(m_fourWeek ? u"翌４週の設定" : u"翌月の設定");
    }
    for (const char16_t* page : pages) {
        TCITEM entry;
        entry.mask = TCIF_TEXT;
        entry.pszText = const_cast<LPWSTR>(page);
        // Inserting at the current count appends, which makes the tab index equal to the page
        // number that showPage expects.
        SendMessage(tab, TCM_INSERTITEM, WPARAM(SendMessage(tab, TCM_GETITEMCOUNT)),
                    reinterpret_cast<LPARAM>(&entry));
    }
    show(IDC_EXPAND, !m_isTemplate);
    show(IDC_PATTERNNOTE, !m_isTemplate);
    setText(IDC_EXPAND, m_fourWeek ? QStringLiteral("現在の曜日毎の設定で、今４週・翌４週の設定に展開する")
                                   : QStringLiteral("現在の曜日毎の設定で、今月・翌月の設定に展開する"));
    // Without a service the dates and day counts stay 0, and the day pages then have no enabled
    // box.
    if (m_service) {
        m_begin = PackedDate(m_service->GetPeriodInfo(SPQ_BEGIN));
        m_nextBegin = PackedDate(m_service->GetPeriodInfo(SPQ_NEXTBEGIN));
        m_days = m_service->GetPeriodInfo(SPQ_DAYS);
        m_nextDays = m_service->GetPeriodInfo(SPQ_NEXTDAYS);
    }
    // Room for the day number at each box's left.
    int numberWidth = 0;
    if (auto* font = reinterpret_cast<HFONT>(SendMessage(m_dlg, WM_GETFONT))) {
        WindowDc dc(m_dlg);
        dc.dc()->selectFont(*font);
        // A small gap, so that the day number and the range do not read as one number.
        numberWidth = dc.dc()->textExtent(QStringLiteral("00")).cx + kNumberGap;
    }
    // The loop relies on the holiday box's ID following directly on the 42 calendar boxes.
    for (int id = IDC_BOX; id <= IDC_HOLIDAYBOX; ++id) {
        // drawDayNumber reads this margin back to know how wide the number's area is.
        SendDlgItemMessage(m_dlg, id, EM_SETMARGINS, EC_LEFTMARGIN, LPARAM(numberWidth));
        imeNone(id);
        SendDlgItemMessage(m_dlg, id, EM_LIMITTEXT, kBoxLimit, 0);
    }
    // Taken before any edit, so that the first followPattern can tell which days still hold the
    // opening pattern.
    m_followed = m_item.GetPatternEntries();
    showPage(0);
}

// A day typed in by hand is the user's own word for that day: a pattern change reaches only the
// days that still hold what the pattern gave them.
void CoModifyDlg::followPattern()
{
    if (!m_isTemplate)
        m_item.FollowPattern(m_followed);
    // The snapshot moves on with each change. If 3-5 became 4-5 and then 2-5, the second change
    // has to look for days holding 4-5, not 3-5.
    m_followed = m_item.GetPatternEntries();
}

int CoModifyDlg::pageOffset(int page) const
{
    // The offset is the number of boxes left of the first day, as the boxes start on Sunday. A
    // period beginning on a Wednesday gives 3, so box 3 holds its first day.
    const PackedDate first = page == 1 ? m_begin : m_nextBegin;
    return first ? CoDate::FromPacked(first).GetWeekday() : 0;
}

int CoModifyDlg::pageDays(int page) const
{
    return page == 1 ? m_days : page == 2 ? m_nextDays : 0;
}

void CoModifyDlg::ensureRanges()
{
    // A list that already covers both periods is left alone, because ApplyTemplate would overwrite
    // days typed by hand.
    if (int(m_item.GetRanges().size()) >= m_days + m_nextDays)
        return;
    // The days filled from the pattern say what the item said: no change of the user's.
    const BOOL modified = m_item.IsModified();
    m_item.ApplyTemplate(m_begin);
    m_item.SetModified(modified);
}

void CoModifyDlg::showPage(int page)
{
    const Loading loading(*this);
    m_page = page;
    const bool pattern = page == 0;
    show(IDC_HOLIDAYLABEL, pattern);
    show(IDC_PATTERNNOTE, pattern && !m_isTemplate);
    show(IDC_HOLIDAYBOX, pattern);
    enable(IDC_HOLIDAYBOX, pattern);
    // The pattern page reuses the first seven calendar boxes for the weekdays and adds the holiday
    // box as entry 7.
    if (pattern) {
        for (int k = 0; k < kBoxes; ++k) {
            show(IDC_BOX + k, k < 7);
            enable(IDC_BOX + k, k < 7);
        }
        for (int entry = 0; entry < 8; ++entry) {
            const auto [min, max] = m_item.GetPattern(entry);
            setText(boxOfEntry(entry), cond::rangeText(min, max));
        }
        return;
    }
    ensureRanges();
    const int offset = pageOffset(page), days = pageDays(page);
    const int base = page == 1 ? 0 : m_days;
    const auto& ranges = m_item.GetRanges();
    for (int k = 0; k < kBoxes; ++k) {
        // With offset 3 and 30 days, box 3 is day index 0 and box 32 is index 29; the boxes on
        // either side are shown disabled and blank.
        const int i = k - offset;
        const bool inPage = i >= 0 && i < days;
        show(IDC_BOX + k, true);
        enable(IDC_BOX + k, inPage);
        const std::size_t at = std::size_t(base + i);
        // The inPage test has to come first: on page 2 a leading box has a negative i, and base +
        // i would point at the last days of the current period.
        setText(IDC_BOX + k, inPage && at < ranges.size()
                                 ? cond::rangeText(ranges[at].first, ranges[at].second)
                                 : QString());
        m_heldLimits[std::size_t(k)] = !text(IDC_BOX + k).isEmpty();
    }
}

bool CoModifyDlg::readPage(bool clearFirst)
{
    // validate passes false, so that a balloon text it has just added survives.
    if (clearFirst)
        clearBalloon();
    bool valid = true;
    // A bad box is noted and the loop goes on, so one pass marks all the faulty boxes on the page.
    const auto read = [&](int id) {
        const cond::ParsedRange parsed = cond::parseRange(text(id));
        if (!parsed.error.isNull()) {
            addBalloon(id, parsed.error);
            valid = false;
        }
        return parsed.range;
    };
    if (m_page == 0) {
        for (int entry = 0; entry < 8; ++entry) {
            const cond::Range r = read(boxOfEntry(entry));
            m_item.SetPattern(entry, r.min, r.max);
        }
        return valid;
    }
    const int offset = pageOffset(m_page), days = pageDays(m_page);
    const int base = m_page == 1 ? 0 : m_days;
    // The bound on kBoxes keeps the ID from running on into the holiday box.
    for (int i = 0; i < days && offset + i < kBoxes; ++i) {
        const int id = IDC_BOX + offset + i;
        // A day whose limits were emptied keeps them until the box says what it wants instead: a
        // lone "-" takes them off.
        if (m_heldLimits[std::size_t(offset + i)] && cond::halfWidth(text(id)).trimmed().isEmpty()) {
            addBalloon(id, cond::kNotEntered);
            valid = false;
            continue;
        }
        const cond::Range r = read(id);
        // Days of the next period are stored behind the current one: with 30 days in m_days, the
        // first day of page 2 has index 30.
        m_item.TypeDay(base + i, r.min, r.max);
    }
    return valid;
}

// Every day takes the pattern, as the button says; days set by hand are replaced only when the
// user agrees.
void CoModifyDlg::expand()
{
    // The pattern is applied from the item, not from the screen, so the visible page must be
    // stored first.
    if (!readPage(true)) {
        showBalloon();
        return;
    }
    // The days must exist before the pattern can follow into them, and both steps must precede the
    // comparison and the count below.
    ensureRanges();
    followPattern();
    // Every day holds the pattern already: the press changes nothing, and is no change.
    if (m_item.HoldsPattern()) {
        showPage(m_page);
        return;
    }
    // Counting after followPattern means that days which only lagged behind the pattern have
    // caught up and are not asked about. Without a service there is no question, and the expansion
    // goes ahead.
    if (const int own = m_item.CountOwnDays(); own > 0 && m_service) {
        const QString periods = m_fourWeek ? QStringLiteral("今４週・翌４週") : QStringLiteral("今月・翌月");
        const int answer = m_service->ShowMessage(
            m_dlg,
            QStringLiteral("%1の設定には、人数を手で入力した日が%2日あります。\n"
                           "展開すると、これらの日の人数も曜日毎の基本で置き換わります。\n\n"
                           "展開しますか？")
                .arg(periods)
                .arg(own),
            MB_YESNO | MB_ICONQUESTION);
        if (answer != IDYES)
            return;
    }
    m_item.ApplyTemplate(m_begin);
    // All days now hold this pattern, so it becomes the one that later changes are compared with.
    m_followed = m_item.GetPatternEntries();
    showPage(m_page);
}

void CoModifyDlg::extract()
{
    // The duties on screen, for an item being made as for one being changed.
    const CoItemPtr<DutyHeadcountItem> shown = shownSetting<DutyHeadcountItem>();
    if (!shown)
        return;
    cond::Range entries[8];
    // The range starts inverted so that the first day sets both ends: a count of 4 turns 99 and 0
    // into 4 and 4.
    for (cond::Range& r : entries)
        r = {99, 0};
    const auto& duties = shown->GetDuties();
    bool holidaySeen = false;
    if (m_service) {
        const int first = m_service->GetPeriodInfo(SPQ_FIRST), last = m_service->GetPeriodInfo(SPQ_LAST);
        const int positions = m_service->GetStaffCount();
        for (int day = first; day <= last; ++day) {
            int count = 0;
            for (int p = 0; p < positions; ++p) {
                const int duty = m_service->GetCellDuty(day, p);
                count += std::find(duties.begin(), duties.end(), duty) != duties.end() ? 1 : 0;
            }
            const CoDateInfo* info = m_service->GetDayInfo(day);
            const bool holiday = info && info->GetTrue2();
            const CoCalendarDay* calendarDay = m_service->GetDay(day);
            // A holiday counts under entry 7 only, whatever its weekday; a day without a calendar
            // entry falls under Sunday.
            const int entry = holiday ? 7 : calendarDay ? calendarDay->GetWeekday() : 0;
            holidaySeen = holidaySeen || holiday;
            entries[entry].min = std::min(entries[entry].min, count);
            entries[entry].max = std::max(entries[entry].max, count);
            // Until a holiday comes, holidays read as Sundays.
            if (!holidaySeen)
                entries[7] = entries[0];
        }
    }
    QString message = QStringLiteral("この勤務でスケジュールから抽出される勤務人数は、\r\n");
    for (int entry = 0; entry < 8; ++entry)
        message += QString::fromUtf16(kEntryHeadings[entry]) +
                   QStringLiteral(" %1 人から").arg(entries[entry].min) +
                   QStringLiteral(" %1 人です。").arg(entries[entry].max) + QStringLiteral("\r\n");
    clearBalloon();
    // The result is only shown at the button; neither the pattern nor the days are changed by it.
    addBalloon(IDC_EXTRACT, message);
    showBalloon();
}

bool CoModifyDlg::command(int id, int code)
{
    if (id >= IDC_BOX && id <= IDC_HOLIDAYBOX) {
        // Only typing counts as a change; text set by initDialog or showPage arrives while loading
        // is true.
        if (code == EN_CHANGE && !loading())
            m_item.SetModified(1);
        return true;
    }
    if (id == IDC_EXPAND && code == BN_CLICKED) {
        expand();
        return true;
    }
    if (id == IDC_EXTRACT && code == BN_CLICKED) {
        extract();
        return true;
    }
    return ItemEditDialog::command(id, code);
}

bool CoModifyDlg::notify(int id, NMHDR* header)
{
    if (id == IDC_TAB) {
        if (header->code == TCN_SELCHANGING) {
            // m_page is still the page being left here. A result of 1 makes the tab control refuse
            // the switch, so the user stays with the boxes that were marked.
            if (!readPage(true)) {
                showBalloon();
                SetWindowLongPtr(m_dlg, DWLP_MSGRESULT, 1);
            } else if (m_page == 0) {
                // The day pages show the days as the changed pattern leaves them.
                ensureRanges();
                followPattern();
            }
            return true;
        }
        // This arrives after the switch was allowed, with the old page already stored, so the
        // boxes can be refilled.
        if (header->code == TCN_SELCHANGE) {
            showPage(int(SendMessage(item(IDC_TAB), TCM_GETCURSEL)));
            return true;
        }
        return false;
    }
    if (id == IDC_STAFFGRID && header->code == GRN_CHECKED) {
        // The base class handles the tick first; then the per-staff box is set, and the block is
        // updated last so that it sees the new state.
        ItemEditDialog::notify(id, header);
        setCheck(IDC_PERSTAFF, true);
        updateStaffBlock();
        return false;
    }
    return ItemEditDialog::notify(id, header);
}

void CoModifyDlg::drawDayNumber(HDC dc, HWND box)
{
    // The box number comes from the control ID. The holiday box gives 42 and drops out here, as do
    // controls outside the calendar.
    const int k = GetDlgCtrlID(box) - IDC_BOX;
    if (m_page == 0 || k < 0 || k >= kBoxes || !dc)
        return;
    const PackedDate first = m_page == 1 ? m_begin : m_nextBegin;
    if (!first)
        return;
    // Boxes outside the period get a number too: with offset 3, box 0 shows the date three days
    // before the first day.
    const CoDate date = dateAfter(first, k - pageOffset(m_page));
    COLORREF color = GetSysColor(COLOR_BTNSHADOW);
    const int weekday = date.GetWeekday();
    if (m_service) {
        const int day = m_service->GetDayIndex(date.Pack());
        const CoDateInfo* info = day >= 0 ? m_service->GetDayInfo(day) : nullptr;
        // The day's own colour wins, then the Sunday or Saturday colour; other days keep the grey
        // set above.
        if (info && info->GetColor() != COLORREF(-1))
            color = info->GetColor();
        else if (weekday == 0)
            color = m_service->GetDayColor(0);
        else if (weekday == 6)
            color = m_service->GetDayColor(1);
    }
    RECT client{};
    GetClientRect(box, &client);
    const int margin = LOWORD(SendMessage(box, EM_GETMARGINS));
    const RECT area{client.left + 1, client.top + 1, client.left + 1 + margin, client.bottom - 1};
    const bool active = IsWindowEnabled(box) != 0;
    // The background follows the enabled state, so the number's area matches the rest of the box.
    dc->fillRect(area, *GetSysColorBrush(active ? COLOR_WINDOW : COLOR_3DFACE));
    if (auto* font = reinterpret_cast<HFONT>(SendMessage(m_dlg, WM_GETFONT)))
        dc->selectFont(*font);
    // The device context belongs to the box's own painting, so text colour and mode are put back
    // afterwards.
    const COLORREF oldColor = dc->setTextColor(color);
    const int oldMode = dc->setBkMode(TRANSPARENT);
    dc->textOut(area.left, area.top, QString::asprintf("%2d", int(date.Day)));
    dc->setBkMode(oldMode);
    dc->setTextColor(oldColor);
    // The box paints itself after this message; clipping the area out keeps it from painting over
    // the number.
    dc->excludeClipRect(area.left, area.top, area.right, area.bottom);
}

bool CoModifyDlg::message(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR&)
{
    // A disabled edit control sends WM_CTLCOLORSTATIC instead of WM_CTLCOLOREDIT, so both are
    // needed to number every calendar box. Returning false leaves the normal colour handling in
    // place.
    if (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORSTATIC)
        drawDayNumber(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    return false;
}

void CoModifyDlg::validate()
{
    if (SendDlgItemMessage(m_dlg, IDC_DUTY, DLM_GETCOUNT, 0, 0) <= 0)
        addBalloon(IDC_DUTY, cond::kNotSet);
    // This stores the visible page as well as checking it; the page left earlier was stored when
    // the tab changed.
    readPage(false);
}

void CoModifyDlg::applyFields(CoConditionItem& target)
{
    // The cast is unchecked: the target must be a head-count item.
    static_cast<DutyHeadcountItem&>(target).SetDuties(stripDuties(IDC_DUTY));
}

void CoModifyDlg::apply()
{
    applyFields(m_item);
    // The check reads the days: a pattern changed on screen reaches them now.
    followPattern();
    // The name is built last, when the duties and the days are in place.
    m_item.BuildName();
}

void CoModifyDlg::runAdvanced()
{
    CoModifyAdvDlg(m_copy).DoModal(m_dlg);
}

} // namespace daytotal

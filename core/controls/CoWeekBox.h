#pragma once
// The week box ("Vantor WeekBox"): one WeekMask shown on four tab pages of three-state check
// boxes and on the period's calendar, and the calendar check box ("Vantor CalendarCheck") that
// shows which days of the open ward's period a mask takes. The box's pages, keys and hook are in
// CoWeekBox.cpp, its boxes' and labels' painting in CoWeekBoxPaint.cpp, the calendar in
// CoCalendarCheckBox.cpp.
//
// Asked of the service: whether a ward is open and its section's period length (the calendar
// tab's title and period), the period's day information and the weekday colours. Reported to the
// parent: CTLN_CHANGED after every change by the user; WBM_SETMASK reports nothing.
#include "core/controls/ControlClass.h"
#include "core/controls/ThemeApi.h"
#include "core/interfaces/CoWeekBoxProtocol.h"
#include "core/model/CoDate.h"
#include "core/model/CoDateInfo.h"
#include "platform/graphics/Gdi.h"
#include "platform/windows/Hooks.h"

#include <array>
#include <cstdint>

namespace week {

using namespace plat;

constexpr int kTabId = 1;
constexpr int kFirstBoxId = 2;
constexpr int kLastBoxId = 28;
constexpr int kBoxCount = kLastBoxId - kFirstBoxId + 1;
constexpr int kCalendarId = 29;
constexpr int kDecorationId = 0xFFFF;
constexpr int kPageCount = 5;
constexpr int kCalendarPage = 4;

// The page a box sits on (0-3) and the mask bits it stands for.
int pageOfBox(int id);
WeekMask maskOfBox(int id);
// The state a box shows for a mask: checked when the mask has all its bits, unchecked when none,
// indeterminate otherwise.
UINT boxStateFor(int id, WeekMask mask);
// The mask a page's boxes say (only fully checked boxes count); states indexed by id - 2.
WeekMask pageMask(int page, const std::array<UINT, kBoxCount>& states);
bool pageUndecided(int page, const std::array<UINT, kBoxCount>& states);

class CoWeekBox : public ctl::ControlObject
{
  public:
    CoWeekBox();
    ~CoWeekBox() override;

    HWND tab() const { return m_tab; }
    int currentPage() const;
    // The dialog-loop keys: Ctrl+Tab through the pages, arrows through the visible boxes.
    bool hookKey(const MSG& msg);

  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    LRESULT create(WPARAM wParam, LPARAM lParam);
    void setFont(HFONT font);
    void showPage(int page);
    void selectPage(int page);
    std::array<UINT, kBoxCount> states() const;
    void writeMask(WeekMask mask);
    WeekMask mask() const;
    void setMask(WeekMask mask);
    void boxClicked(int id);
    void focusFirstBox();

    HWND m_tab = nullptr;
    HWND m_boxes[kBoxCount]{};
    HWND m_labels[2]{};
    HWND m_line = nullptr;
    HWND m_calendar = nullptr;
    HFONT m_font = nullptr;
    bool m_updating = false;
    ThemeHandle m_theme;
};

// The period the calendar shows and the days a mask takes in it.
struct CalendarPeriod
{
    CoDate start; // empty: no ward was open
    CoDate end;   // exclusive
    CoDate firstShown;
    int firstCell = 0;
    int endCell = 0;
    bool month = true;
};
// One month from the start (the day cut to the next month's length), or four weeks.
CalendarPeriod calendarPeriod(CoDate start, bool fourWeeks);

class CoCalendarCheckBox : public ctl::ControlObject
{
  public:
    CoCalendarCheckBox();
    ~CoCalendarCheckBox() override;
    void adjustStyles(DWORD& style, DWORD& exStyle) override;

    std::uint32_t marks() const { return m_marks; }
    const CalendarPeriod& period() const { return m_period; }
    int cellWidth() const { return m_cellWidth; }
    int cellHeight() const { return m_cellHeight; }

  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void paint(Dc& dc) override;

  private:
    void create();
    void setFont(HFONT font);
    void setWeekMask(WeekMask mask);
    // The colour of the day in cell o, and whether it lies in the period.
    COLORREF dayColor(int cell, bool& inside) const;

    std::uint32_t m_marks = 0;
    CalendarPeriod m_period;
    int m_cellWidth = 16;
    int m_cellHeight = 14;
    Font m_thin;
    Font m_bold;
    bool m_fonts = false;
    ThemeHandle m_theme;
};

// The page decorations: paint the tab control's picture under them. Set up in CoWeekBoxPaint.cpp.
void makeWeekCheckBox(HWND box, HWND tab);
void makeWeekStatic(HWND label, HWND tab);

} // namespace week

BOOL RegisterWeekBoxClass();
BOOL RegisterCalendarCheckClass();

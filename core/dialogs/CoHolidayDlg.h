#pragma once
// The holiday dialog "祝日の設定": the hospital's holiday rules in a grid, each one by a date
// (every or a given year and month, a day or the last day) or by the n-th weekday of a month,
// with its description, use, whether it counts as a holiday, the Monday after a Sunday and its
// text colour. It edits the copy its runner hands it through the rules' setters and never saves;
// out-of-range fields keep the row or the dialog with balloons at them. Help goes to the main
// window as the core library's topic 5.
#include "core/dialogs/DialogSupport.h"
#include "core/model/CoTypes.h"
#include "platform/windows/Window.h"

#include <QString>

class CoHoliday;
class CoHolidays;
class CoScheduleInterface;
struct CoGridNotify;

class CoHolidayDlg : public dlg::ModalDialog
{
  public:
    // Ids of the template (dialog resource 2009); the labels after the fields have ids from 2100.
    enum : int {
        IDD = 2009,
        IDC_HELP = 9,
        IDC_DELETE = 2003,
        IDC_COLOR = 2009,
        IDC_ADD = 2011,
        IDC_NAME = 2013,
        IDC_USE = 2017,
        IDC_SUNDAYNEXT = 2018,
        IDC_ISHOLIDAY = 2019,
        IDC_INFO = 2021,
        IDC_BYDATE = 2027,
        IDC_BYWEEKDAY = 2028,
        IDC_THWEEK = 2033,
        IDC_YEAR = 2034,
        IDC_MONTH = 2037,
        IDC_DAY = 2038,
        IDC_GRID = 2053,
        IDC_WEEKDAY = 2054,
        IDC_DAYLABEL = 2100,
    };

    CoHolidayDlg(CoScheduleInterface* service, CoHolidays* holidays);
    // IDOK or IDCANCEL; -1 when the dialog cannot be made.
    plat::INT_PTR DoModal(plat::HWND parent);

    // The week entry of a ThWeek value and back: "毎週", "第１".."第４", then "２週の".."５週の" for
    // the calendar rows; -1 for a value no entry stands for.
    static int weekEntry(int thWeek);
    static int thWeekOf(int entry);

  private:
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
    plat::INT_PTR command(int id, int code);
    void initDialog() override;
    void gridReport(CoGridNotify* nm);
    QString cellText(const CoHoliday& holiday, int column) const;
    void holidayChosen(CoHoliday* holiday);
    void showPattern(bool byWeekday);
    void listEdited(int id);
    void listLeft(int id);
    bool validate();
    void apply();
    bool deleting(CoHoliday* holiday);
    void cancel();

    CoScheduleInterface* m_service;
    CoHolidays* m_holidays;
    plat::HWND m_grid = nullptr;
    CoHoliday* m_current = nullptr;
    bool m_filling = false;
    QString m_cellText; // the text a cell value points at while the grid draws it
};

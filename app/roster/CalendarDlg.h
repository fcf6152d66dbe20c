#pragma once
// "カレンダーの設定" (CoCalendarDlg) edits the day information of the open ward's days: colour,
// description, holiday, and through "高度な設定(&H)..." (CoCalendarAdvDlg) whether a holiday is a
// real one rather than a substitute. The date field moves between the days of the three periods;
// each day's edits are kept while the user goes to another day, and OK writes every day that was
// changed. IDOK means day information was written; nothing written ends as IDCANCEL. Help goes to
// the main window as the dialog's topic (kind 16: 197 or 235).
#include "core/model/CoTypes.h"
#include "platform/windows/Window.h"

#include <QString>

#include <map>

class CoDateInfo;
class CoScheduleInterface;

namespace totalsdlg {
template <class D>
plat::INT_PTR dialogProcOf(plat::HWND dlg, plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
}

class CoCalendarAdvDlg
{
  public:
    enum : int { IDD = 235, IDC_HELP = 9, IDC_TRUE = 1023 };
    explicit CoCalendarAdvDlg(CoScheduleInterface* service) : m_service(service) {}

    int m_bTrue = 0; // in and out
    plat::INT_PTR DoModal(plat::HWND parent);

  private:
    template <class D>
    friend plat::INT_PTR totalsdlg::dialogProcOf(plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM);
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);

    CoScheduleInterface* m_service;
    plat::HWND m_dlg = nullptr;
};

class CoCalendarDlg
{
  public:
    enum : int {
        IDD = 197,
        IDC_HELP = 9,
        IDC_ADVANCED = 10,
        IDC_DATE = 1024,
        IDC_INFO = 1027,
        IDC_COLOR = 1030,
        IDC_HOLIDAY = 1032,
        IDC_HIGHICON = 5020,
    };

    explicit CoCalendarDlg(CoScheduleInterface* service) : m_service(service) {}

    PackedDate m_date = 0; // the day to show; 0: the current period's first day
    BOOL m_bReadOnly = 0;

    plat::INT_PTR DoModal(plat::HWND parent);

  private:
    template <class D>
    friend plat::INT_PTR totalsdlg::dialogProcOf(plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM);
    bool viewOnly() const { return m_bReadOnly != 0; }
    // Read-only, other days and the advanced settings may still be looked at.
    bool staysLive(int id) const { return id == IDC_DATE || id == IDC_ADVANCED; }
    // A day's values as the controls hold them.
    struct DayValues
    {
        COLORREF color = 0xFFFFFFFF;
        QString info;
        bool holiday = false;
        int isTrue = 0;
        bool operator==(const DayValues&) const = default;
    };
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
    void initDialog();
    CoDateInfo* dateInfo(PackedDate date) const;
    PackedDate shownDate() const;
    DayValues shownValues() const;
    // Keeps the shown day's edits, then shows the values of `date`.
    void keepShown();
    void show(PackedDate date);
    void followIcon();
    void advanced();
    void ok();

    CoScheduleInterface* m_service;
    plat::HWND m_dlg = nullptr;
    int m_bTrue = 0; // the real-holiday flag of the day shown
    PackedDate m_shown = 0;
    std::map<PackedDate, DayValues> m_edits; // days left with changes
};

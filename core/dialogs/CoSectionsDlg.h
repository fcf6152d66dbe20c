#pragma once
// The hospital dialog "病院名の設定" and the ward dialogs "病棟の設定" and "病棟の設定（高度な設定）".
// They edit the copies their runner hands them through the objects' setters and never save: the
// hospital's name; the list of wards with each one's name (never empty, never another ward's)
// and use; and, in the advanced dialog, one ward's period settings. Faulty input keeps the dialog
// open with a balloon at the field. Cancelling after changes asks first. Help goes to the main
// window as the core library's topics 6, 11 and 12.
#include "core/dialogs/DialogSupport.h"
#include "core/model/CoTypes.h"
#include "platform/windows/Window.h"

class CoHospital;
class CoScheduleInterface;
class CoSection;
class CoSections;
struct CoGridNotify;

class CoHospitalDlg : public dlg::ModalDialog
{
  public:
    // Ids of the template (dialog resource 2000).
    enum : int { IDD = 2000, IDC_NAME = 2000, IDC_INFO = 2021, IDC_HELP = 9 };

    CoHospitalDlg(CoScheduleInterface* service, CoHospital* hospital);
    // IDOK or IDCANCEL; -1 when the dialog cannot be made.
    plat::INT_PTR DoModal(plat::HWND parent);

  private:
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
    void initDialog() override;
    void accept();
    void cancel();

    CoScheduleInterface* m_service;
    CoHospital* m_hospital;
};

class CoSectionsDlg : public dlg::ModalDialog
{
  public:
    // Ids of the template (dialog resource 2001).
    enum : int {
        IDD = 2001,
        IDC_HELP = 9,
        IDC_ADVANCED = 10,
        IDC_ADD = 2002,
        IDC_DELETE = 2003,
        IDC_NAME = 2006,
        IDC_USE = 2017,
        IDC_INFO = 2064,
        IDC_GRID = 2069,
    };

    CoSectionsDlg(CoScheduleInterface* service, CoSections* wards);
    // IDOK or IDCANCEL; -1 when the dialog cannot be made.
    plat::INT_PTR DoModal(plat::HWND parent);

  private:
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
    plat::INT_PTR command(int id, int code);
    void initDialog() override;
    plat::LRESULT gridReport(CoGridNotify* nm);
    void wardChosen(CoSection* ward);
    bool validate();
    void advanced();
    void cancel();

    CoScheduleInterface* m_service;
    CoSections* m_wards;
    plat::HWND m_grid = nullptr;
    CoSection* m_current = nullptr;
    bool m_filling = false;
};

class CoSectionAdvDlg : public dlg::ModalDialog
{
  public:
    // Ids of the template (dialog resource 2025); the labels that follow the choice of period
    // have ids of their own from 2100.
    enum : int {
        IDD = 2025,
        IDC_HELP = 9,
        IDC_MONTHSTART = 2013,
        IDC_FOURWEEKSEP = 2017,
        IDC_MONTHNEXT = 2018,
        IDC_NOTLINKED = 2019,
        IDC_FOURWEEKSTART = 2023,
        IDC_MONTH = 2027,
        IDC_FOURWEEKS = 2028,
        IDC_INFO = 2064,
        IDC_SEPBASE = 2085,
        IDC_MONTHSTARTLABEL = 2100,
        IDC_DAYLABEL = 2101,
        IDC_SEPBASELABEL = 2102,
        IDC_EXAMPLE = 2103,
        IDC_FOURWEEKSTARTLABEL = 2104,
    };

    // Only a ward not yet read from the file may be made one not linked to the staff history.
    CoSectionAdvDlg(CoScheduleInterface* service, CoSection* ward);
    // IDOK or IDCANCEL; -1 when the dialog cannot be made.
    plat::INT_PTR DoModal(plat::HWND parent);

  private:
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
    plat::INT_PTR command(int id, int code);
    void initDialog() override;
    void applyEnabling();
    void touched();
    bool validate();
    void write();

    CoScheduleInterface* m_service;
    CoSection* m_ward;
    bool m_initialising = false;
};

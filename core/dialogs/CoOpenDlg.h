#pragma once
// The open dialog "勤務表を開く" and the temporary-save dialog "勤務表の一時保存". The open dialog
// chooses a ward in use, a period of it by a date aligned to the ward's period start, whether to
// open it for reference only and, once "一時ファイル>>" shows the saved rosters of that period, a
// temporary save instead of the main roster. The save dialog chooses where the open roster goes:
// the main roster, a temporary save of its period, or a new one, with a comment and optionally
// the conditions. Neither opens nor saves anything: whoever runs them reads the choice after OK.
// Deleting a saved roster from either removes its file at once. Help goes to the main window as
// the core library's topics 9 and 10.
#include "core/dialogs/DialogSupport.h"
#include "core/model/CoTypes.h"
#include "platform/windows/Window.h"

#include <QString>

#include <memory>

class CoRosterFileList;
class CoScheduleInterface;
class CoSection;
class CoSections;
struct CoDate;
struct CoGridNotify;

// The grid of saved rosters both dialogs show: date and time of the save, whether it holds the
// conditions, and its comment.
class CoRosterGrid
{
  public:
    void setUp(plat::HWND grid, bool withNewEntry);
    void setList(CoRosterFileList* list);
    enum class Report { None, RowChosen, Accept };
    // Answers the grid's requests for cell texts; what the dialog has to do about a report.
    Report report(CoGridNotify* nm);
    // Removes the current row's save after the user agreed; true when it went.
    bool deleteCurrent(CoScheduleInterface* service, plat::HWND dialog);
    int current() const;
    plat::HWND window() const { return m_grid; }

  private:
    void cellValue(CoGridNotify* nm);

    plat::HWND m_grid = nullptr;
    CoRosterFileList* m_list = nullptr;
    bool m_withNewEntry = false;
    QString m_text; // the text a cell value points at while the grid draws it
};

class CoOpenDlg : public dlg::ModalDialog
{
  public:
    // Ids of the template (dialog resource 2003).
    enum : int {
        IDD = 2003,
        IDC_EXPAND = 3,
        IDC_HELP = 9,
        IDC_DELETE = 1031,
        IDC_COMMENT = 2013,
        IDC_READONLY = 2017,
        IDC_DATE = 2019,
        IDC_WARD = 2020,
        IDC_GRID = 2086,
        IDC_SEPARATOR = 2089,
    };
    // Bits of the flags word.
    enum : DWORD { OPEN_FORCEREADONLY = 2 };

    // The wards are the service's own; ward 0 and date 0 choose none and today.
    CoOpenDlg(CoScheduleInterface* service, CoSections* wards, int wardId, PackedDate date, DWORD flags);
    ~CoOpenDlg();

    // IDOK or IDCANCEL; -1 when the dialog cannot be made.
    plat::INT_PTR DoModal(plat::HWND parent);

    // The choice, after OK.
    int GetSectionId() const { return m_resultWard; }
    PackedDate GetDate() const { return m_resultDate; }
    BOOL GetReadOnly() const { return m_resultReadOnly; }
    QString GetTempFile() const { return m_resultTempFile; } // empty: the main roster

  private:
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
    plat::INT_PTR command(int id, int code);
    void initDialog() override;
    const CoSection* selectedWard() const;
    void wardChosen();
    void dateNotified(int code);
    void setDate(const CoDate& date);
    void expand();
    void keepOnScreen();
    void refresh();
    void rowChosen();
    void accept();

    CoScheduleInterface* m_service;
    CoSections* m_wards;
    int m_wardId;
    PackedDate m_initialDate;
    DWORD m_flags;
    PackedDate m_date = 0;
    bool m_fourWeeks = false;
    bool m_expanded = false;
    plat::SIZE m_fullSize{};
    std::unique_ptr<CoRosterFileList> m_list;
    CoRosterGrid m_grid;

    int m_resultWard = 0;
    PackedDate m_resultDate = 0;
    BOOL m_resultReadOnly = 0;
    QString m_resultTempFile;
};

class CoSaveDlg : public dlg::ModalDialog
{
  public:
    // Ids of the template (dialog resource 2029).
    enum : int {
        IDD = 2029,
        IDC_HELP = 9,
        IDC_DELETE = 1031,
        IDC_COMMENT = 2013,
        IDC_CONDITIONS = 2017,
        IDC_GRID = 2086,
    };

    explicit CoSaveDlg(CoScheduleInterface* service);
    ~CoSaveDlg();

    // IDOK or IDCANCEL; -1 when the dialog cannot be made.
    plat::INT_PTR DoModal(plat::HWND parent);

    // The choice, after OK.
    BOOL GetMainFile() const { return m_resultMain; }
    QString GetTempFile() const { return m_resultTempFile; }
    QString GetComment() const { return m_resultComment; }
    BOOL GetIncludeConditions() const { return m_resultConditions; }
    BOOL GetRewriteAll() const { return m_resultRewriteAll; }

  private:
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
    plat::INT_PTR command(int id, int code);
    void initDialog() override;
    void rowChosen();
    void accept();

    CoScheduleInterface* m_service;
    std::unique_ptr<CoRosterFileList> m_list;
    CoRosterGrid m_grid;
    int m_startRow = 0;

    BOOL m_resultMain = 0;
    QString m_resultTempFile;
    QString m_resultComment;
    BOOL m_resultConditions = 0;
    BOOL m_resultRewriteAll = 0;
};

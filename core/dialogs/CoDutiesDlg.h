#pragma once
// The duty dialog "勤務の設定" and its advanced dialog "勤務の高度な設定". The duty dialog edits
// the common duties (added and deleted here) or the open ward's duties (neither, but shown with
// each one's common name): name, the planned symbol, colours and font, use, auto-schedule and
// half-day count. The advanced dialog edits one duty's three display styles, shift classes, code
// and working times. Both change the copy their runner hands them through the duties' setters and
// never save; read-only, nothing can be accepted. Help goes to the main window as the core
// library's topics 1 and 2.
#include "core/dialogs/DialogSupport.h"
#include "core/model/CoTypes.h"
#include "platform/graphics/LogFont.h"
#include "platform/windows/Window.h"

#include <QString>

#include <optional>

class CoDuties;
class CoDuty;
class CoScheduleInterface;
struct CoGridNotify;

// The owner-drawn button that shows a duty in one style: a frame, and the duty inside it.
class CoDutyPreview
{
  public:
    void attach(plat::HWND button, int style);
    void setDuty(const CoDuty* duty);
    void redraw() const;
    // Answers WM_DRAWITEM when it is for this button.
    bool draw(const void* drawItem) const;

  private:
    plat::HWND m_button = nullptr;
    const CoDuty* m_duty = nullptr; // null: nothing drawn
    int m_style = 0;
};

class CoDutiesDlg : public dlg::ModalDialog
{
  public:
    // Ids of the template (dialog resource 2002).
    enum : int {
        IDD = 2002,
        IDC_HELP = 9,
        IDC_DELETE = 2003,
        IDC_NAME = 2006,
        IDC_FONT = 2008,
        IDC_TEXTCOLOR = 2009,
        IDC_ADD = 2011,
        IDC_SYMBOL = 2014,
        IDC_BACKCOLOR = 2015,
        IDC_PREVIEW = 2016,
        IDC_USE = 2017,
        IDC_HALFDAY = 2018,
        IDC_AUTO = 2019,
        IDC_INFO = 2021,
        IDC_GRID = 2022,
        IDC_COMMONNAME = 2024,
        IDC_FONTMORE = 2058,
        IDC_ADDLABEL = 2070,
        IDC_DELETELABEL = 2071,
        IDC_ADVANCED = 2078,
        IDC_COMMONLABEL = 2091,
    };
    // Bits of the shift classes edited here.
    enum : DWORD { AUTO_SCHEDULE = 0x80000000u, HALF_DAY = 0x8000u };

    CoDutiesDlg(CoScheduleInterface* service, CoDuties* duties, BOOL common, BOOL readOnly);
    // IDOK or IDCANCEL; -1 when the dialog cannot be made.
    plat::INT_PTR DoModal(plat::HWND parent);

    // The face names of the font list, for the advanced dialog.
    plat::HWND fontList() const;

  private:
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
    plat::INT_PTR command(int id, int code);
    void initDialog() override;
    bool viewOnly() const override { return m_readOnly != 0; }
    // Read-only, the advanced settings may still be looked at.
    bool staysLive(int id) const override { return id == IDC_ADVANCED; }
    void gridReport(CoGridNotify* nm);
    void fill();
    void apply();
    bool validate();
    void nameEdited();
    void chooseFont();
    void advanced();
    bool deleting(CoDuty* duty);
    void cancel();

    CoScheduleInterface* m_service;
    CoDuties* m_duties;
    BOOL m_common;
    BOOL m_readOnly;
    CoDuties* m_commonDuties = nullptr;
    plat::HWND m_grid = nullptr;
    CoDuty* m_current = nullptr;
    bool m_filling = false;
    CoDutyPreview m_preview;
    QString m_cellText; // the text a cell value points at while the grid draws it
};

class CoDutiesAdvDlg : public dlg::ModalDialog
{
  public:
    // Ids of the template (dialog resource 2020); per style: symbol, font list, "...", text and
    // back colour, at ids 2073.. for style 0, 2079.. for style 1, 2085.. for style 2.
    enum : int {
        IDD = 2020,
        IDC_HELP = 9,
        IDC_RESTCLASS = 1026,
        IDC_CODE = 2013,
        IDC_BEGINTIME = 2014,
        IDC_ENDTIME = 2015,
        IDC_TIME = 2016,
        IDC_DAYCLASS = 2017,
        IDC_NIGHTCLASS = 2018,
        IDC_BEGINNIGHT = 2019,
        IDC_ENDNIGHT = 2020,
        IDC_NIGHTTIME = 2021,
        IDC_INFO = 2064,
        IDC_STYLE0 = 2073,
        IDC_STYLESTEP = 6,
        IDC_PREVIEW0 = 2110,
    };
    // Offsets from a style's first id.
    enum : int { SYMBOL = 0, FONT = 1, FONTMORE = 2, TEXTCOLOR = 3, BACKCOLOR = 4 };

    CoDutiesAdvDlg(CoScheduleInterface* service, CoDuty* duty, plat::HWND fontList);
    // IDOK; -1 when the dialog cannot be made.
    plat::INT_PTR DoModal(plat::HWND parent);

    static int idOf(int style, int part) { return IDC_STYLE0 + style * IDC_STYLESTEP + part; }
    // A time field's minutes: empty gives -1; "8:5" and "805" give 8 h 5 min, "45" 45 min; none
    // for anything else, minutes above 59 among it.
    static std::optional<int> parseTime(const QString& text);
    static QString timeText(int minutes);

  private:
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
    plat::INT_PTR command(int id, int code);
    void initDialog() override;
    void selectFonts();
    void refillSymbols();
    void redrawPreviews(int style);
    void colorChanged(int id);
    void chooseFont(int style);
    void accept();

    CoScheduleInterface* m_service;
    CoDuty* m_duty;
    plat::HWND m_fontList;
    bool m_filling = false;
    CoDutyPreview m_previews[3];
};

namespace dlg {
// The platform's font dialog on a font, its colour choice hidden; the font chosen, or none.
std::optional<plat::LogFont> chooseDutyFont(plat::HWND owner, const plat::LogFont& font);
// Selects a face name in a font list; an empty name selects nothing.
void selectFace(plat::HWND list, const QString& face);
QString selectedFace(plat::HWND list); // empty: none
QString faceOf(const plat::LogFont& font);
// The font with another face, for any character set.
plat::LogFont withFace(plat::LogFont font, const QString& face);
// A "..." button as a square at the right edge of its font list.
void placeBeside(plat::HWND dialog, int listId, int buttonId);
} // namespace dlg

#pragma once
// The display-options sheet "表示オプション": six pages that edit the open ward's live Options in
// place, most changes shown at once in the roster (HINT_OPTIONS through the document). The caller
// keeps a copy to restore when the sheet does not end with OK. Its Apply button reads "初期化" and
// resets the options after a question; Cancel asks before dropping changes unless read-only,
// where OK is disabled. Help goes to the main window as the shown page's topic (kind 16).
#include "core/model/CoTypes.h"
#include "platform/windows/OwnerDraw.h"
#include "platform/windows/Window.h"

#include <QString>

#include <memory>
#include <vector>

class CMesk5Doc;
class Options;
class CoScheduleInterface;

namespace plat {
struct DialogTemplate;
}

class CoOptionSheet;

// One page: a child dialog of the sheet on the sheet's options.
class CoOptionPage
{
  public:
    CoOptionPage(CoOptionSheet& sheet, int id, const plat::DialogTemplate& dialog);
    virtual ~CoOptionPage() = default;

    int id() const { return m_id; }
    const plat::DialogTemplate& dialog() const { return m_template; }
    plat::HWND hwnd() const { return m_hwnd; }
    static plat::INT_PTR proc(plat::HWND dlg, plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);

    // Fills the controls from the options (at opening and after "初期化").
    virtual void load() = 0;
    // OK: the controls back into the options.
    virtual void writeBack() {}
    // Leaving the page or OK: false keeps the page, its faults shown.
    virtual bool check() { return true; }

  protected:
    virtual void setUp() {}
    virtual void command(int id, int code) = 0;
    virtual plat::LRESULT notify(plat::NMHDR*) { return 0; }
    virtual plat::INT_PTR other(plat::UINT, plat::WPARAM, plat::LPARAM) { return 0; }

    Options& options() const;
    CoScheduleInterface* service() const;
    void preview() const; // HINT_OPTIONS to the roster
    void modified() const;
    bool checked(int id) const;
    void setChecked(int id, bool on) const;

    CoOptionSheet& m_sheet;
    plat::HWND m_hwnd = nullptr;
    bool m_initialising = false; // set while load fills the controls

  private:
    friend class CoOptionSheet;
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
    int m_id;
    const plat::DialogTemplate& m_template;
};

class CoOptionSheet
{
  public:
    CoOptionSheet(CoScheduleInterface* service, Options* options, CMesk5Doc* document, BOOL readOnly);
    ~CoOptionSheet();

    // IDOK or IDCANCEL; -1 when the sheet cannot be made.
    plat::INT_PTR DoModal(plat::HWND parent);

    CoScheduleInterface* m_service;
    Options* m_pOptions;
    CMesk5Doc* m_pDocument;
    BOOL m_bReadOnly;

    // The sheet's answers to its pages.
    void reset();
    bool mayCancel(plat::HWND page) const;
    void help(const CoOptionPage& page) const;
    void preview() const;
    plat::HWND hwnd() const { return m_hwnd; }

  private:
    static int callback(plat::HWND sheet, plat::UINT msg, plat::LPARAM lParam);
    static plat::LRESULT sheetProc(plat::HWND hwnd, plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);

    std::vector<std::unique_ptr<CoOptionPage>> m_pages;
    plat::HWND m_hwnd = nullptr;
    plat::WNDPROC m_previous = nullptr;
};

// The pages, each in the source that holds its controls.
std::unique_ptr<CoOptionPage> makeColorPage(CoOptionSheet& sheet);
std::unique_ptr<CoOptionPage> makeGroupPage(CoOptionSheet& sheet);
std::unique_ptr<CoOptionPage> makeWarningPage(CoOptionSheet& sheet);
std::unique_ptr<CoOptionPage> makeOtherPage(CoOptionSheet& sheet);
std::unique_ptr<CoOptionPage> makeCalcPage(CoOptionSheet& sheet);
std::unique_ptr<CoOptionPage> makeTabStopPage(CoOptionSheet& sheet);

// Line widths for the other page: items "%d dot" whose data is the width, drawn as lines.
namespace linecombo {
void addWidth(plat::HWND combo, int n);
void addRange(plat::HWND combo, int first, int last);
void selectWidth(plat::HWND combo, int value, int fallback);
int getWidth(plat::HWND combo, int fallback);
void measure(plat::HWND combo, plat::MEASUREITEMSTRUCT* mis);
void draw(plat::HWND combo, const plat::DRAWITEMSTRUCT* dis);
} // namespace linecombo

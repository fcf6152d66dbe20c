#pragma once
// The roster sheet's settings sheet "予実勤務表の設定": pages over copies of the paper's wording,
// collections and margins. The paper fills the copies, runs the sheet and takes the copies back
// only after OK; pages write into the copies as the user works or at OK. The wheel anywhere in
// the sheet turns the list under the cursor, wherever the focus stands.
#include "core/model/CoItem.h"
#include "platform/dialogs/PropertySheet.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Geometry.h"
#include "platform/system/MemoryBlock.h"
#include "plugins/papers/tarvik/PrintItems.h"
#include "plugins/papers/tarvik/RowList.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CoScheduleInterface;
class CoControlsSheet;

namespace tarvik {
// A printer as its two settings blocks, owned; null blocks name the default printer.
struct PrinterBlocks
{
    plat::HGLOBAL devMode = nullptr;
    plat::HGLOBAL devNames = nullptr;

    PrinterBlocks() = default;
    ~PrinterBlocks();
    PrinterBlocks(const PrinterBlocks&) = delete;
    PrinterBlocks& operator=(const PrinterBlocks&) = delete;
    // Copies of the blocks in place of those held.
    void copyFrom(plat::HGLOBAL mode, plat::HGLOBAL names);
    // The bytes of both blocks, to tell whether the printer changed.
    QByteArray bytes() const { return bytesOf(devMode, devNames); }
    static QByteArray bytesOf(plat::HGLOBAL mode, plat::HGLOBAL names);
    // The paper and its orientation as the user reads them ("A4 縦"); empty when the printer
    // cannot be used.
    QString paperText() const;
};
} // namespace tarvik

// One page: a child dialog of the sheet, filled when it is first shown.
class CoSheetPage
{
  public:
    explicit CoSheetPage(CoControlsSheet& sheet) : m_sheet(sheet) {}
    virtual ~CoSheetPage() = default;
    CoSheetPage(const CoSheetPage&) = delete;
    CoSheetPage& operator=(const CoSheetPage&) = delete;

    virtual int templateId() const = 0;
    bool modified() const { return m_modified; }
    plat::HWND window() const { return m_page; }
    static plat::INT_PTR proc(plat::HWND page, plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);

  private:
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
    // Locks the page of a read-only ward as it starts and after each report; true when it locked
    // the page as it started and gave the focus.
    bool followLock(plat::UINT msg, plat::LPARAM lParam) const;

  protected:
    virtual void fill() = 0;
    virtual plat::INT_PTR command(int id, int code) = 0;
    virtual plat::INT_PTR notify(plat::NMHDR*) { return plat::FALSE; }
    // False keeps the page shown, or, with m_refusedElsewhere set, the page the refusal turned to.
    virtual bool leave() { return true; }
    // True while the sheet's OK (or Apply) asks the page to leave, every page before it having
    // given its values to the copies; false at a change of page.
    bool applying() const { return m_applying; }
    virtual void apply() {}
    virtual void activated() {}
    virtual plat::INT_PTR other(plat::UINT, plat::WPARAM, plat::LPARAM) { return plat::FALSE; }
    // Changes count once the page is filled.
    void setModified()
    {
        if (m_filled)
            m_modified = true;
    }
    QString text(int id) const;
    void setText(int id, const QString& text) const;
    bool checked(int id) const;
    void check(int id, bool on) const;
    void enable(int id, bool on) const;
    // Text fields type Japanese: the input method opens full width and stays open; number fields
    // open and close it so that digits arrive as typed.
    void imeOnFocus(int id, bool keepOpen) const;

    CoControlsSheet& m_sheet;
    plat::HWND m_page = nullptr;
    bool m_filled = false;
    bool m_modified = false;
    bool m_applying = false;
    bool m_refusedElsewhere = false;
};

// The wording page "文言".
class CoPaperMongen final : public CoSheetPage
{
  public:
    enum : int {
        IDD = 114,
        IDC_TITLE = 3019,
        IDC_TITLETYPE = 3054,
        IDC_POSLEFT = 3067,
        IDC_POSRIGHT = 3068,
        IDC_POSBELOW = 3069,
        IDC_SECTTITLE = 3025,
        IDC_SECTION = 3028,
        IDC_NUMBER = 3023,
        IDC_STAFFCHARS = 3063,
        IDC_UPERNAME = 3064,
        IDC_DOWNNAME = 3065,
        IDC_FOOTUP = 3066,
        IDC_FOOTDN = 3044,
        IDC_DEFAULT = 3011,
        IDC_MONTH = 3070,
        IDC_FOURWEEKS = 3035,
        IDC_GROUPS = 3049,
        IDC_INFO = 3076,
    };
    using CoSheetPage::CoSheetPage;
    int templateId() const override { return IDD; }
    // A refusal of the sheet's OK that this page's field `id` puts right, in a balloon there.
    void refuse(int id, const QString& text) const;

  protected:
    void fill() override;
    plat::INT_PTR command(int id, int code) override;
    plat::INT_PTR notify(plat::NMHDR* header) override;
    bool leave() override;
    void apply() override;

  private:
    void defaultFooters();
    // The common group sets, then the ward's, those in use: id and full name.
    void fillGroups();

    std::vector<std::pair<int, QString>> m_groups;
    QString m_cellText;
};

// The staff-sum page "横計" and its twin, the day-sum page "縦計": the sum items, each edited in
// place as the user works.
class CoPrtSumsPage final : public CoSheetPage
{
  public:
    enum : int {
        IDD_DAY = 111,
        IDD_STAFF = 117,
        IDC_ADD = 101,
        IDC_DELETE = 103,
        IDC_ITEMS = 1001,
        IDC_DUTIES = 1003,
        IDC_STAFF = 1004,
        IDC_NAME = 1005,
        IDC_ZERO = 1006,
        IDC_USE = 1008,
        IDC_COUNT0 = 3059,
        IDC_COUNT1 = 3060,
        IDC_COUNT2 = 3061,
        IDC_COUNT3 = 3062,
        IDC_TIME = 3037,
        IDC_MINUTES = 3039,
        IDC_SUMITEM_STAFF = 3043,
        IDC_SUMITEM_DAY = 3075,
        IDC_AVE = 3024,
        IDC_HALFDAY = 3051,
        IDC_EACHSTAFF = 3023,
        IDC_ALLIN = 3009,
        IDC_ALLOUT = 3011,
        IDC_TITLE = 3001,
        IDC_OTHERLABEL = 3002,
    };
    CoPrtSumsPage(CoControlsSheet& sheet, bool daySums);
    int templateId() const override { return m_day ? IDD_DAY : IDD_STAFF; }

  protected:
    void fill() override;
    plat::INT_PTR command(int id, int code) override;
    plat::INT_PTR notify(plat::NMHDR* header) override;
    void activated() override;

  private:
    CoPrtSums& sums() const;
    CoPrtStaffSum* current() const;
    int comboId() const;
    void show();
    // A newly shown item's duty list scrolls to its first ticked duty.
    void showFirstTickedDuty() const;
    // The in-use names of the other direction, the typed text kept.
    void fillOtherNames();
    void exceptFromMarks(CoPrtStaffSum& item) const;
    // The rows page counts the day sums in use again.
    void tellRowsPage() const;
    static void setColumns(plat::HWND grid, const struct CoGridColumn* columns, size_t count);

    bool m_day;
    plat::HWND m_items = nullptr;
    plat::HWND m_duties = nullptr;
    plat::HWND m_staff = nullptr;
    std::vector<std::pair<int, QString>> m_staffRows;
    bool m_showing = false;
    QString m_cellText;
};

// The rows page "行・頁・余白": the rows with blank rows and page breaks, staff per page, margins.
class CoPaperGyou final : public CoSheetPage
{
  public:
    enum : int {
        IDD = 113,
        IDC_ROWS = 1004,
        IDC_INSERTBLANK = 3045,
        IDC_DELETEBLANK = 3046,
        IDC_SETBREAK = 3016,
        IDC_CLEARBREAK = 3021,
        IDC_PAGESTAFFS = 3047,
        IDC_DAYSUMS = 3048,
        IDC_PAGEROWS = 3030,
        IDC_TOP = 3036,
        IDC_LEFT = 3038,
        IDC_RIGHT = 3042,
        IDC_BOTTOM = 3040,
        IDC_INFO = 3076,
        IDC_PAPER = 3077,
        IDC_PRINTER = 3078,
    };
    // From the day-sum page after it added or deleted a sum.
    static constexpr plat::UINT kDaySumsChanged = 2024;

    explicit CoPaperGyou(CoControlsSheet& sheet);
    ~CoPaperGyou() override;
    int templateId() const override { return IDD; }
    const CoPrtStaffs& list() const { return *m_list; }

  protected:
    void fill() override;
    plat::INT_PTR command(int id, int code) override;
    plat::INT_PTR notify(plat::NMHDR* header) override;
    bool leave() override;
    void apply() override;
    plat::INT_PTR other(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

  private:
    void buildList();
    int daySumsInUse() const;
    int number(int id, bool* ok = nullptr) const;
    plat::RECT typedMargins() const;
    bool marginsInBounds() const;
    // The balloon a staff count gets with the margins typed; empty when the page takes it.
    // Symbols or names too small to read are told only at OK (Whole): the name width and
    // group columns that narrow the days stand on another page, which the user must reach.
    enum class Check { Rows, Whole };
    // `wordingField`, when given, is set to the wording page's field that puts right what is
    // refused (a footer line, the name width), or 0 when the count itself does.
    QString staffsRefusal(int staffs, Check check, int* wordingField = nullptr) const;
    // The list is numbered for the typed staff count when the page takes it, else for the count
    // in force.
    void followStaffCount();
    void showPaper() const;
    // The paper's printer set up over the sheet; the rows a page follow the paper chosen.
    void setUpPrinter();
    void numberPages();
    void currentRowChanged();
    void reloadGrid(int current);
    CoPrtStaff* currentRow() const;

    CoItemPtr<CoPrtStaffs> m_list;
    int m_pageStaffs = 1; // the staff count the list is numbered for
    plat::HWND m_grid = nullptr;
    QString m_cellText;
};

// The seal page "捺印用枠": the seal boxes and the side they stand on.
class CoPaperNatuin final : public CoSheetPage
{
  public:
    enum : int {
        IDD = 115,
        IDC_ADD = 101,
        IDC_DELETE = 103,
        IDC_GRID = 1001,
        IDC_NAME = 1005,
        IDC_TOPRIGHT = 3029,
        IDC_TOPLEFT = 3031,
    };
    using CoSheetPage::CoSheetPage;
    int templateId() const override { return IDD; }
    // 0 top right, 1 top left.
    int sealPos() const;

  protected:
    void fill() override;
    plat::INT_PTR command(int id, int code) override;
    plat::INT_PTR notify(plat::NMHDR* header) override;
    void apply() override;

  private:
    CoPrtSeal* current() const;
    void show();

    plat::HWND m_grid = nullptr;
    bool m_showing = false;
    QString m_cellText;
};

// The print-symbol page "印刷用勤務シンボル": the text and colours printed for each duty.
class CoPaperSymbol final : public CoSheetPage
{
  public:
    enum : int {
        IDD = 116,
        IDC_GRID = 1001,
        IDC_SYMBOL = 1005,
        IDC_TEXTCOLOR = 3055,
        IDC_BACKCOLOR = 3056,
        IDC_FILLCELL = 3029,
        IDC_FRAMETEXT = 3031,
    };
    using CoSheetPage::CoSheetPage;
    int templateId() const override { return IDD; }
    // A symbol's cell as the paper prints it.
    static void drawPreview(plat::Dc& dc, plat::RECT cell, const CoPrtSymbol& symbol);

  protected:
    void fill() override;
    plat::INT_PTR command(int id, int code) override;
    plat::INT_PTR notify(plat::NMHDR* header) override;

  private:
    // The copy follows the ward's duties, each keeping its look by duty id.
    void rebuild();
    CoPrtSymbol* current() const;
    void show(CoPrtSymbol* symbol);
    void changed();
    // Both colour boxes into the selected symbol.
    void colorPicked();

    plat::HWND m_grid = nullptr;
    CoPrtSymbol* m_selected = nullptr;
    bool m_showing = false;
    QString m_cellText;
};

class CoControlsSheet
{
  public:
    CoControlsSheet(CoScheduleInterface* service, int paperId);
    ~CoControlsSheet();

    // Runs the sheet modally: IDOK or IDCANCEL.
    plat::INT_PTR DoModal();
    CoScheduleInterface* service() const { return m_service; }
    int paperId() const { return m_paperId; }
    // True when any page has changes the user has not kept.
    bool anyModified() const;
    // The question before changes are dropped; true when the sheet may end.
    bool mayDrop(plat::HWND page) const;
    void showHelp() const;
    CoPaperGyou& rowsPage() const { return *m_rowsPage; }
    // Turns to the wording page and refuses there at its field `id`; false when the page shown
    // would not be left.
    bool refuseOnWording(int id, const QString& text) const;
    static CoControlsSheet* running();

    CoItemPtr<CoPrtWording> wording;
    CoItemPtr<CoPrtDaySums> daySums;
    CoItemPtr<CoPrtStaffSums> staffSums;
    CoItemPtr<CoPrtStaffs> rows;
    CoItemPtr<CoPrtSeals> seals;
    CoItemPtr<CoPrtSymbols> symbols;
    plat::RECT margins{};
    // The printer the sheet measures with: a copy of the paper's, which the paper takes at OK.
    tarvik::PrinterBlocks printer;
    // The paper's printer set-up, modal over `owner`, on that copy; true after OK.
    std::function<bool(plat::HWND owner)> setUpPrinter;
    // The staff rows the copies would print with those staff a page and margins, measured by the
    // paper on the sheet's printer; nothing when not known.
    std::function<std::optional<tarvik::RowFit>(int pageStaffs, const plat::RECT& margins)> fitRows;

  private:
    static int callback(plat::HWND sheet, plat::UINT msg, plat::LPARAM lParam);

    CoScheduleInterface* m_service;
    int m_paperId;
    std::vector<std::unique_ptr<CoSheetPage>> m_pages;
    CoPaperGyou* m_rowsPage = nullptr;
    CoPaperMongen* m_wordingPage = nullptr;
};

namespace tarvik {
// Copies every item of `from` into `to`, which is emptied first, each item by its own Clone.
void copyItems(const CoCollection& from, CoCollection& to);
// The width a grid's last column takes to fill what the columns before it (`used` pixels) and
// the scroll bar leave, so that names are not cut short beside empty room.
int fillWidth(plat::HWND grid, int used);
} // namespace tarvik

#pragma once
// The planned-and-actual roster sheet "予実勤務表": a paper of the open ward that prints a month
// or four weeks with a planned and an actual half per staff row, blank rows and page breaks,
// day sums under the rows, staff sums right of the days, seal boxes and the sheet's wording.
// Before a job it follows the schedule's staff order and duties (RefreshFromSchedule), picks the
// days, builds the group columns and cuts the rows into pages; each page is measured at 10
// points and scaled into the printable rectangle.
//
// A copy of the paper (Clone, CopyFrom) carries only the paper base; the settings are edited on
// copies of the wording and of each collection, made by their own Clone and given back with
// their CopyFrom.
// The settings sheet (SettingsSheet.h) edits those copies.
#include "core/model/CoItem.h"
#include "core/model/CoPaper.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/LogFont.h"
#include "plugins/papers/tarvik/PrintItems.h"
#include "plugins/papers/tarvik/RowList.h"
#include "plugins/papers/tarvik/SheetLayout.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace plat {
struct RECT;
}
class CoControlsSheet;
struct CoDate;

class CoRosterPaper : public CoPaper
{
  public:
    explicit CoRosterPaper(CoScheduleInterface* owner = nullptr);

    int GetType() const override;
    BOOL Serialize(CoArchive* archive) override;
    // Also when the wording or a collection changed.
    BOOL IsModified() const override;
    BOOL EndStore(BOOL written) override;
    // A new paper with this one's title format and data-object fields only.
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;
    // 0 when the sheet has no rows, or rows too low to read on the paper's printer; the user is
    // told why.
    BOOL PreparePrinting(CoPrintContext* context) override;
    // 0 when the job's printer would print rows too low to read (its printer may not be the
    // paper's); the user is told, and nothing may be printed.
    BOOL BeginPrinting(plat::HDC dc, plat::HDC attribDc, CoPrintContext* context) override;
    // 1 when the user confirmed the sheet; 0 after Cancel, so that nothing is saved, or without a ward.
    BOOL EditSettings() override;

    // The rows and symbols brought in line with the open schedule, and the ward text.
    void RefreshFromSchedule();
    void RefreshRows();
    void RefreshSymbols();
    void FillSection();

    // The staff rows as a job prints them on `dc` with the present settings, after the days,
    // groups and pages were prepared (PreparePrinting does it).
    tarvik::RowFit FitRows(plat::Dc& dc);

    CoPrtWording& wording() const { return *m_wording; }
    CoPrtDaySums& daySums() const { return *m_daySums; }
    CoPrtStaffSums& staffSums() const { return *m_staffSums; }
    CoPrtStaffs& rows() const { return *m_rows; }
    CoPrtSeals& seals() const { return *m_seals; }
    CoPrtSymbols& symbols() const { return *m_symbols; }
    const tarvik::SheetLayout& layout() const { return m_layout; }
    const plat::LogFont& templateFont() const { return m_templateFont; }

    // Sums. One cell of the day range (a day index) into the three totals: planned, actual and
    // working time; 0 when the cell, its staff member or its row is missing or the member is
    // excluded, 1 otherwise (also for a cell outside the ward, which counts nothing).
    BOOL CountCell(int day, int position, int* planned, int* actual, int* time, const CoPrtDaySum& item);
    BOOL IsStaffExcluded(int staffId, const CoPrtDaySum& item);
    // The text of one total: value divided by divisor when the item averages and divisor > 0.
    static QString SumText(int value, int divisor, const CoPrtDaySum& item, bool timeTotal);

    // Where a sum text stands: a half (or the whole) of a line in a staff-sum column, a day
    // column or the name column.
    enum class Place { StaffSum, Day, Name };
    enum class Half { Whole, Upper, Lower };
    struct SumEntry
    {
        int line = 0;
        Place place = Place::StaffSum;
        int column = 0; // the staff sum in use, or the day
        Half half = Half::Whole;
        QString text;
    };
    // The texts of the staff-sum columns in use (by their place among them) of a page, with the grand totals
    // on the last page.
    std::vector<SumEntry> StaffSumEntries(int pageIndex, bool lastPage);
    // The day-sum lines of the last page with their grand totals.
    std::vector<SumEntry> DaySumEntries();
    // The rows of the list shown on a page, by line from line 1.
    std::vector<int> PageRows(int pageIndex) const;

  protected:
    ~CoRosterPaper() override;
    void DrawPage(plat::Dc& dc, CoPrintContext* context) override;
    // The paper base only.
    void Assign(const CoPaper& source) override;

  private:
    // Page computation. The days, group columns and pages of a job; answers the sheet's first
    // day, the selection choosing a four-week sheet's start.
    CoDate PrepareLayout(const plat::RECT& selection);
    // The page's metrics and fonts on the context, as DrawPage draws with them.
    void MeasurePage(plat::Dc& dc);
    // The rows of `measured` (this paper or a trial of the settings) on a printer given by its
    // blocks; nothing when the printer cannot be used.
    static std::optional<tarvik::RowFit> FitRowsOnPrinter(CoRosterPaper& measured, plat::HGLOBAL mode,
                                                          plat::HGLOBAL names);
    // The rows the settings sheet's copies would print with those staff a page and margins, on
    // the sheet's printer.
    std::optional<tarvik::RowFit> FitSettings(const CoControlsSheet& sheet, int pageStaffs,
                                              const plat::RECT& margins) const;
    void BuildGroupColumns();
    void BuildPageTable();
    void MeasureLayout(plat::Dc& dc);
    void MeasureLeftColumns(plat::Dc& dc);
    void MeasureNameAndGroups(plat::Dc& dc);
    void MeasureStaffSums(plat::Dc& dc);
    void FitLayout();
    void ScaleLayout(double fx, double fy);
    int marginToDeviceY(plat::Dc& dc, int units) const;

    // Drawing.
    void SizeFonts(plat::Dc& dc, int dpi);
    void DrawHeading(plat::Dc& dc, int pageIndex);
    void DrawSealBoxes(plat::Dc& dc);
    void DrawWardField(plat::Dc& dc);
    void DrawFooter(plat::Dc& dc);
    void DrawDayHeader(plat::Dc& dc);
    void DrawRowLabels(plat::Dc& dc, int firstRow, int firstSerial, int pageIndex);
    void DrawDutyCells(plat::Dc& dc, int firstRow, int pageIndex);
    void DrawSymbolCell(plat::Dc& dc, int dutyId, plat::RECT rect);
    void DrawGrid(plat::Dc& dc);
    void DrawSumEntries(plat::Dc& dc, const std::vector<SumEntry>& entries);

    // Values read from the file that the sheet could not print are brought into bounds and told
    // once, at the next job or settings.
    void tellCorrections();

    // The sums in use, in list order.
    std::vector<const CoPrtStaffSum*> sumsInUse(const CoPrtSums& sums) const;
    int rowOfStaff(int staffId) const;

    CoItemPtr<CoPrtWording> m_wording;
    CoItemPtr<CoPrtDaySums> m_daySums;
    CoItemPtr<CoPrtStaffSums> m_staffSums;
    CoItemPtr<CoPrtStaffs> m_rows;
    CoItemPtr<CoPrtSeals> m_seals;
    CoItemPtr<CoPrtSymbols> m_symbols;
    tarvik::SheetLayout m_layout;

    COLORREF m_lineColor = 0x000000;
    COLORREF m_textColor = 0x000000;
    COLORREF m_sundayColor = 0x0000FF;
    COLORREF m_saturdayColor = 0xFF0000;
    plat::LogFont m_templateFont;
    plat::LogFont m_textFont;
    plat::LogFont m_symbolFont;
    int m_dpi = 96;
    // Widths of "＿＿" in the 10-point text font, measured at the start of the page.
    int m_tenPointPair = 0;
    int m_tenPointPairHeight = 0;
    // The font and text box of each duty's symbol at a cell width, for the page being drawn.
    struct SymbolLook
    {
        plat::Font font;
        plat::SIZE text;
        int height = 0; // the font's, in device units
        bool shrunk = false;
    };
    std::map<std::pair<int, int>, SymbolLook> m_symbolCache;
    // What prints, for the drawing and the check of what can be read alike: a symbol as fitted to
    // its cell's width and to the height of its half, a name as fitted to its column and a
    // footer line to the page's width.
    const SymbolLook& symbolLook(plat::Dc& dc, const CoPrtSymbol& symbol);
    plat::LogFont nameFont(plat::Dc& dc, const QString& text);
    plat::LogFont footerFont(plat::Dc& dc, const QString& text);
    static QString nameText(const QString& name);
    // The smallest symbol, name and footer line the page measured on `dc` prints, and what sets
    // their size.
    void measureTexts(plat::Dc& dc, tarvik::RowFit& fit);
    QStringList m_corrections;
};

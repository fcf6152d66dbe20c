#pragma once
// The roster window's view: the open ward as one grid of staff rows and the day columns of the
// three periods the service holds, with name columns at the left, three header lines, a pane of
// per-staff totals behind a vertical splitter and a pane of per-day totals behind a horizontal
// one, four scroll bars, and the highlight of the row and column under the mouse. Everything it
// shows is read from the service and the document at each draw; it keeps no roster data.
// Duties are entered into the selection under the input mode; every change pushes an undo step
// keyed by staff member and day, so rows rebuilt meanwhile never receive another's values.
// A hover tip tells what lies under the resting pointer; the wish command opens the requested-duty
// set's dialog for the selection's first cell.
#include "app/printing/PaperPrinting.h"
#include "app/roster/CoToolWnd.h"
#include "app/roster/RosterHit.h"
#include "core/model/CoTypes.h"
#include "platform/framework/ScrollBarCtrl.h"
#include "platform/framework/View.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/ImageList.h"
#include "platform/graphics/LogFont.h"
#include "platform/system/MemoryBlock.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CMesk5Doc;
class CoCalendarDay;
class CoGroupSet;
class CoItemList;
class CoPaper;
class CoPapers;
class CoScheduleInterface;
class CoStaff;
class CoStaffTotal;
class CoDayTotal;
class CoDuties;
class CoRosterCell;
class CoRequestSetInterface;
class Options;

struct RosterRow
{
    int staffId = 0; // 0: a blank line of the staff order
    CoStaff* staff = nullptr;
    int lineNumber = 0;
    int position = 0;           // in the current period's staff order
    std::vector<QString> texts; // one per name column
};

// A cell's values before a change, found again by staff member and day index.
struct UndoCell
{
    int staffId = 0;
    int column = 0;
    int planned = 0, actual = 0, fixed = 0;
};

struct UndoStep
{
    // The raw selection at the time of the change; a row is found again by its staff member.
    int anchorColumn = 0, anchorRow = 0, endColumn = 0, endRow = 0;
    int anchorStaff = 0, endStaff = 0;
    std::vector<UndoCell> cells;
};

// What the cells and the totals' marks showed at an automatic run's last preview.
struct PreviewShot
{
    struct Cell
    {
        int planned = 0, actual = 0, fixed = 0, member = 0, mark = -1;
        bool operator==(const Cell&) const = default;
    };
    int rows = 0, columns = 0, staffTotals = 0, dayTotals = 0;
    std::vector<Cell> cells;     // rows x columns
    std::vector<int> staffMarks; // rows x staff totals
    std::vector<int> dayMarks;   // columns x day totals
};

struct NameColumn
{
    int kind = 0; // -1 line numbers, 0 name, 1..3 a common group set, other a ward group set
    CoGroupSet* groupSet = nullptr;
    int x = 0;
    int width = 0;
};

class CMesk5View : public plat::View
{
    friend class CoToolWnd;

  public:
    // The context menu's duty list: one command per palette entry, never into the paper commands from 1101.
    static constexpr plat::UINT kPaletteMenuFirst = 1001, kPaletteMenuLast = 1100;

    CMesk5View();
    ~CMesk5View() override;

    CMesk5Doc* GetDocument() const;
    CoScheduleInterface* schedule() const;
    bool wardOpen() const;

    void onUpdate(plat::View* sender, plat::LPARAM hint, void* object) override;

    // Rows and options.
    void ApplyOptions();
    void BuildRows();
    void UpdateNameAreaWidth();
    // The widest a name or group column grows, in full-width letters.
    static constexpr int kWidestNameLetters = 12;
    // The whole text of a name column under the hit where the column cuts it; empty elsewhere.
    QString CutNameText(const RosterHit& hit) const;
    // out: the normalised selection; `visible` subtracts the scroll positions.
    bool GetSelection(plat::RECT* out, bool visible) const;
    // The staff id of the row the cursor stands on; 0 on none or on a blank line.
    int CursorStaffId() const;

    // Input modes, editing and undo.
    // Writes duty `dutyId` (0 clears) into the selection by the input mode; true when a cell was
    // written, otherwise a beep, and with no input mode on the status line says how to start one.
    bool EditSelection(int dutyId);
    static constexpr char16_t kNoInputModeText[] =
        u"入力モードではないため、勤務を入力できません。F2 キーで予定入力を始めてください"
        u"（固定入力は F3、実績入力は F4）。";
    void OnInputPlanned() { toggleInputMode(1); }
    void OnInputFixed() { toggleInputMode(2); }
    void OnInputActual() { toggleInputMode(3); }
    void OnInputModeChanged();
    void OnUndo();
    // Before an engine's result replaces the roster: one undo step holding every staff member's
    // cells as they are.
    void RecordRosterUndo();
    void OnEditClear();
    void OnSelectAll();
    void OnTwoLine();
    void OnDayTotals();
    void OnStaffTotals();
    // The display row of the staff member, -1 when not shown.
    int rowOfStaff(int staffId) const;

    // Selection, keyboard and context menu.
    // A navigation key with its modifiers; false when it is none.
    bool MoveByKey(plat::UINT vk, bool ctrl, bool shift);
    bool IsTabStop(int row, int column) const;
    void BuildPaletteMenu();
    // The selection becomes anchor and end as given (raw members), the frame redrawn.
    void SetSelection(int anchorColumn, int anchorRow, int endColumn, int endRow);

    // Hover tip and wishes.
    // Whether the screen point lies on one of the view's shown scroll bars.
    plat::BOOL IsOverScrollBar(plat::POINT screen) const;
    void OnRequest();
    // The command's state: enabled only where OnRequest would open the dialog.
    bool OnUpdateRequest() const;
    // The wish operations of the requested-duty set the document finds now; null without one.
    CoRequestSetInterface* requestWishes() const;
    // Where the wish operations come from instead, when set (a test's fake).
    std::function<CoRequestSetInterface*()> m_findWishes;
    CoToolWnd m_wndTool;

    // Clipboard.
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    QString WriteText() const;
    plat::HGLOBAL WritePrivateBlock() const;
    plat::Bitmap CopyAsBitmap();
    // out: lines and columns of a tab-separated text; false when it is refused.
    static bool ParseClipboardText(const char16_t* text, std::size_t capacity, int* lines, int* columns);
    bool PastePrivateBlock(plat::HGLOBAL block);
    bool PasteText(const char16_t* text, int lines, int columns);

    // Layout, scrolling and hit-testing.
    void RecalcLayout();
    void PlaceScrollBars();
    void MeasureStaffTotalColumns();
    RosterHit HitTest(int x, int y) const;
    // (visible column, visible row); -1 before the first, -2 past the last visible one.
    plat::POINT VisibleCellFromPoint(int x, int y) const;
    plat::POINT CellFromPoint(int x, int y) const;
    // Scroll request `code` (SB_) on bar id 1 rows, 2 days, 3 day totals, 4 staff totals.
    void Scroll(int barId, plat::WORD code, int thumb = 0);
    int scrollPos(int barId) const;
    plat::HWND scrollBar(int barId) const;
    plat::SIZE minimumSize() const { return m_minSize; }

    // Drawing.
    void BuildDutyStrip();
    void FitWeekdayFont();
    void Draw(plat::HDC dc);
    void DrawCells(plat::HDC dc);
    void DrawCell(plat::HDC dc, int a, int d, bool highlight);
    void DrawOverview(plat::HDC dc);
    void DrawMonthLine(plat::HDC dc);
    void DrawDayHeaders(plat::HDC dc);
    void DrawDayHeader(plat::HDC dc, int b, bool highlight);
    void DrawNameArea(plat::HDC dc);
    void DrawNameRow(plat::HDC dc, int r, bool highlight);
    void DrawStaffTotalPane(plat::HDC dc);
    void DrawStaffTotalCells(plat::HDC dc, int r, bool highlight);
    void DrawDayTotalPane(plat::HDC dc);
    void DrawDayTotalCells(plat::HDC dc, int a, bool highlight);
    void DrawCrossHighlight(plat::HDC dc, bool column, bool row, bool on);
    void DrawSelectionFrame(plat::HDC dc);
    void DrawVSplitterLine(plat::HDC dc);
    void DrawHSplitterLine(plat::HDC dc);
    int CountDayTotal(const CoDayTotal& total, int day) const;
    // The most severe mark among a total's duties, -1 when none.
    int staffTotalMark(const CoStaffTotal& total, int position) const;
    int dayTotalMark(const CoDayTotal& total, int day) const;
    // The text and sum of a per-staff total for display row `row`.
    QString StaffTotalText(const CoStaffTotal& total, int row) const;
    int StaffTotalSum(const CoStaffTotal& total, int row) const;

    // Printing (Mesk5ViewPrint.cpp): the default paper (id 1) through the File menu's own
    // commands, paper j of the others through the popup the menu gets for it.
    static constexpr int kMaxPaperMenus = 20;
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFilePrintSetup();
    void OnPaperSettings();
    void OnPaperPrint(int j);
    void OnPaperPreview(int j);
    void OnPaperPrintSetup(int j);
    void OnPaperSettings2(int j);
    // The j-th paper (from 0) of the papers whose id is not 1; null when there is none.
    CoPaper* GetExtraPaper(int j) const;
    // Replaces the File menu's paper popups by those of the open ward's papers.
    void BuildPaperMenus();
    CoPapers* m_pPapers = nullptr;
    CoPaper* m_pCurrentPaper = nullptr;
    int m_nPaperMenuPos = -1; // the File menu's exit item at the first build
    bool m_bPreviewMaximized = false;
    // The days and rows scrolled to when a preview began, kept until the user scrolls: the
    // maximised preview window, wider than the roster's, would otherwise leave the roster cut
    // back to the days that fit it.
    plat::POINT m_previewPlace{-1, -1};

    // Counts and geometry (names as in the layout).
    int m_nRows = 0;
    int m_nColumns = 0;
    int m_nFirstDay = 0, m_nLastDay = -1;
    int m_nLineWidth = 2;
    int m_nSplitterWidth = 4;
    int m_nTwoLineGap = 0;
    int m_nSymbolWidth = 0, m_nSymbolHeight = 0;
    int m_nColumnWidth = 0;
    int m_nRowHeight = 0;
    int m_nNameWidth = 0;
    int m_nHeaderHeight = 0;
    int m_nSplitX = 0, m_nSplitY = 0;
    int m_nStaffTotalPaneWidth = 0, m_nDayTotalPaneHeight = 0;
    int m_nStaffTotalExtent = 0, m_nDayTotalExtent = 0;
    int m_nVisibleColumns = 0, m_nVisibleRows = 0;
    int m_nDrawColumns = 0, m_nDrawRows = 0;
    int m_nStaffTotalCount = 0, m_nDayTotalCount = 0;
    int m_nShownStaffTotals = 0, m_nShownDayTotals = 0;
    int m_nStaffTotalWidth = 0;
    std::vector<int> m_arrStaffTotalTextWidth;
    CoItemList* m_pDayTotalList = nullptr;
    CoItemList* m_pStaffTotalList = nullptr;
    Options* m_pOptions = nullptr;

    // Where a turn of the wheel over the roster cells goes (the duty palette, with the message's
    // key state and delta); unset, such a turn does nothing.
    std::function<void(plat::UINT keys, int delta)> m_wheelToPalette;

    // Mouse.
    int m_nHoverColumn = -1, m_nHoverRow = -1; // -1 none, -2 beyond the last visible one
    bool m_bLeaveTracked = false;              // a WM_MOUSELEAVE is asked for
    int m_nAnchorColumn = -1, m_nAnchorRow = -1, m_nEndColumn = -1, m_nEndRow = -1;
    int m_nDragMode = 0; // 1 selecting, 2 vertical splitter, 3 horizontal splitter
    int m_nSplitDragX = 0, m_nSplitDragY = 0;
    bool m_bLeftScrollBar = false;
    int m_cxVScroll = 0, m_cyHScroll = 0;
    plat::RECT m_rcClient{};
    std::vector<RosterRow> m_rows;
    std::vector<NameColumn> m_nameColumns;
    int m_nInputMode = 0;
    bool m_bTwoLine = false;
    std::vector<UndoStep> m_undo;
    plat::DWORD m_dwLastInput = 0;
    int m_nCancelTime = 5000;
    bool m_bInputCancel = true;
    plat::HMENU m_menuContext = nullptr;
    std::unique_ptr<plat::ImageList> m_imlPaletteMenu; // the context menu's duty pictures
    bool m_bContextMenu = false;                       // while the context menu is tracked

    // Look.
    plat::LogFont m_lfText;
    plat::LogFont m_lfNumber;
    plat::Font m_fontText, m_fontNumber, m_fontWeekday;
    plat::Bitmap m_bmpStrip;
    plat::Bitmap m_bmpMask;
    std::map<int, int> m_mapStripColumn;
    plat::BYTE m_nBlendAlpha = 127;
    plat::COLORREF m_crText = 0, m_crBack = 0xFFFFFF, m_crSunday = 0xFF, m_crSaturday = 0xFF0000,
                   m_crCross = 0xFFFF, m_crSelect = 0xFF, m_crLine = 0, m_crVertLine = 0xC0C0C0,
                   m_crHorzLine = 0xC0C0C0, m_crTwoVertLine = 0xC0C0C0, m_crTwoHorzLine = 0xC0C0C0,
                   m_crTwoLine = 0xC0C0C0, m_crSumLine = 0x808080, m_crSumMove = 0x808080,
                   m_crRangeBack = 0xFFFFFF, m_crRangeWindow = 0xC0C0C0, m_crBlank = 0xC0C0C0,
                   m_crNowhere = 0x808080, m_crFourWeekLine = 0xFF, m_crPlanBack = 0xFFFFFF,
                   m_crActualBack = 0xFFFFFF;

  protected:
    bool handleMessage(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam,
                       plat::LRESULT& result) override;
    void onDraw(plat::HDC dc) override;

  private:
    void registerPrintCommands();
    void takePapers(bool open);
    CoPaper* defaultPaper() const;
    bool printingAllowed() const;
    void printPaper(CoPaper* paper);
    void previewPaper(CoPaper* paper, plat::UINT printCommand);
    enum class PaperDialog { PrinterSetup, Settings };
    void runPaperDialog(CoPaper* paper, PaperDialog which);
    void registerInputCommands();
    void registerRequestCommands();
    // The staff member and date of the selection's first cell when a wish may be opened there;
    // `readOnly` whether only an existing wish may be looked at.
    bool requestTarget(int* staffId, PackedDate* date, bool* readOnly) const;
    void onTimer(plat::UINT_PTR id);
    // The palette lists the open ward's duties, none without a ward.
    void fillPalette();
    bool canPaste();
    // The pastes' common frame: the target rectangle at the selection cut to the roster, one undo
    // step for it, each target cell of a ward member handed to `write` with its place in the
    // pasted block, then the new selection, the repaint and the marks gone.
    bool pasteInto(int columns, int rows, const std::function<void(CoRosterCell*, int, int)>& write);
    // The id of the ward duty with that symbol in any style, 0 for an empty one, -1 for none.
    static int dutyOfSymbol(CoDuties* duties, const QString& symbol);
    void toggleInputMode(int mode);
    void setInputMode(int mode);
    void onInputTimer();
    bool onPaletteKey(plat::UINT vk);
    // A duty picked while no input mode is on: the beep, and where a mode can start, the word.
    void refuseWithoutInputMode();
    // Cells, per-staff totals of the rows and per-day totals of the columns (absolute).
    void invalidateBlock(const plat::RECT& cells);
    void clearMarksAfterEdit();
    // Writes the duty into a member's cell by the input mode's rules; false when they skip it.
    bool writeByMode(CoRosterCell* cell, int dutyId, bool twoLine) const;
    void bringIntoView(const plat::RECT& cells);
    bool onKeyDown(plat::UINT vk, plat::LPARAM flags);
    bool onLButtonDblClk(int x, int y);
    void onRButtonUp(int x, int y);
    void onContextMenu(int x, int y);
    void onSelectTimer();
    void redrawSelection(const std::function<void()>& change);
    void onCreate();
    void onSize();
    void onMouseMove(int x, int y);
    void onMouseLeave();
    bool onLButtonDown(int x, int y, plat::WPARAM keys);
    bool onSplitterPress(int x, int y);
    void dragSelection(int x, int y);
    void endSelecting();
    void ensureContextMenu();
    plat::HMENU contextPopup();
    void showMovedEdges(const plat::RECT& was, const plat::RECT& now);
    bool moveToTabStop(bool backwards, int l, int t, int b);
    void onLButtonUp();
    void onMouseWheel(int x, int y, plat::UINT keys, int delta);
    void onEngineMessage(plat::WPARAM wParam);
    bool onSetCursor();
    void dragVerticalSplitter(int x);
    void dragHorizontalSplitter(int y);
    void rebuildTotalsLists(bool day, bool staff);
    void takeColours();
    void publishMinimumSize(int width, int height);
    void relayout();
    bool marksHidden() const;
    bool levelShown(int level) const;
    plat::COLORREF lit(plat::COLORREF c, bool highlight) const;
    void copyMark(plat::HDC dc, int level, int x, int y);
    // A new preview repaints the cells whose duties or marks differ from the last one, with the
    // totals of their rows and columns; the first one, or one after any other change, all.
    PreviewShot takePreviewShot() const;
    void repaintPreviewChanges();
    PreviewShot m_previewShot;
    CoDayTotal* dayTotal(int index) const;
    CoStaffTotal* staffTotal(int index) const;

    plat::ScrollBarCtrl m_barRows, m_barDays, m_barDayTotals, m_barStaffTotals;
    plat::HCURSOR m_hcurVSplit = nullptr, m_hcurHSplit = nullptr;
    plat::SIZE m_minSize{};
    bool m_barsShown = false;
    plat::Dc m_stripDc;
    PaperPrintJob m_printJob{nullptr};
};

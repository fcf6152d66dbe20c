#pragma once
// The grid's object, shared by its sources: rows, marks and the bound collection (CoGridModel),
// geometry and scrolling (CoGridLayout), painting (CoGridPaint), mouse and keys (CoGridInput),
// the footer with its buttons, tips and menu (CoGridFooter), staff-group mode (CoGridStaff) and
// the message table (CoGrid).
//
// Asked of the parent: cell values, check states and owner-drawn cells and headers, and leave
// for the current row to change, a check to toggle, a row to go and the context menu to show.
// Reported to it: changes of the current row, toggled checks, added, deleted and moved rows,
// double clicks and header clicks. Every call out may run the parent's code: the window is
// checked to be alive, and indexes to be in range, before state is touched again.
#include "core/controls/ButtonStrip.h"
#include "core/controls/ControlClass.h"
#include "core/controls/ThemeApi.h"
#include "core/interfaces/CoGridProtocol.h"
#include "platform/graphics/Gdi.h"

#include <QString>

#include <vector>

class CoCollection;
class CoItem;
class CoItemList;
class CoScheduleInterface;

namespace plat {
class ImageList;
}

namespace grid {

using namespace plat;

class CoGrid : public ctl::ControlObject
{
  public:
    CoGrid();
    ~CoGrid() override;

    // Scroll bars of its own, and the sunken client edge.
    void adjustStyles(DWORD& style, DWORD& exStyle) override;

    // The image list of state pictures every grid draws image cells from (null until the
    // class is registered).
    static ImageList* stateImages();

  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    LRESULT windowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void focusChanged(bool focused);
    void openThemes();
    void closeThemes();
    LRESULT setMarkText(WPARAM which, const char16_t* text);
    LRESULT getCellRect(int row, int c, RECT* out) const;
    LRESULT setHeaderPressed(int c, bool pressed);
    LRESULT scrollToColumnId(int id);

    struct Column
    {
        CoGridColumn rec;
        int x = 0; // sum of width + 1 of the visible columns before it
    };
    // A part of the grid the mouse tracks: a column's resize border, a sortable header, a check
    // cell or a footer button.
    enum class Part { None, Border, Header, Check, Button };
    enum class TrackState { None, Hover, Resizing, Pressed };
    struct Hit
    {
        Part part = Part::None;
        int index = -1; // column, or button
        int row = -1;
        bool operator==(const Hit&) const = default;
    };
    struct Tracking
    {
        Hit hit;
        TrackState state = TrackState::None;
        bool inside = false; // the pointer is over the pressed part
        int dragX = 0;       // x of the last resize step
    };
    enum class FooterMode { Buttons, Counter };
    enum class Notify { No, Yes };
    enum class Action { ToTop, Up, Down, ToBottom, Add, Delete };
    enum class Rows { Kept, Changed };
    enum class By { Mouse, Key };
    struct StaffGroupCell
    {
        int itemId = 0;
        int order = -1; // -1: no group item of the set
        QString name;
    };
    struct StaffGroupRow
    {
        CoItem* staff = nullptr;
        BYTE mark = 0;
        int staffId = 0;
        int position = 0;
        QString name;
        std::vector<StaffGroupCell> cells; // per group-set column
    };

    // ---- model (CoGridModel.cpp) ----
    int rowCount() const { return m_rowCount; }
    bool validRow(int row) const { return row >= 0 && row < m_rowCount; }
    bool validColumn(int c) const { return c >= 0 && c < int(m_columns.size()); }
    DWORD kind(int c) const { return m_columns[std::size_t(c)].rec.Flags & GRCF_KINDMASK; }
    bool isHidden(int c) const { return m_columns[std::size_t(c)].rec.Flags & GRCF_HIDDEN; }
    bool isFrozen(int c) const { return c < m_frozenColumns; }
    static bool isCheckKind(DWORD k) { return k == GRCF_CHECK || k == GRCF_ISUSE || k == GRCF_MARK; }
    CoItem* rowItem(int row) const; // of the bound collection, null in staff-group mode
    int rowId(int row) const;
    int resolveRow(WPARAM wParam) const; // -1 stands for the current row
    void setRows(int count, Rows how);
    void clampRows();
    LRESULT setCollection(CoCollection* collection);
    void releaseUsedList();
    LRESULT setColumn(int c, const CoGridColumn* rec);
    LRESULT getColumn(int c, CoGridColumn* rec) const;
    void forceWidth(Column& column);
    // Widens a text, number or owner-drawn column whose header text would be cut off.
    void fitHeader(Column& column) const;
    // Changes the current row; false when the parent refused.
    bool setCurrent(int row, Notify notify);
    LRESULT addRow();
    LRESULT deleteRow();
    LRESULT moveRow(int amount, LPARAM mode);
    bool actionEnabled(Action action) const;
    void runAction(Action action);
    LRESULT setMark(int row, int mark);
    int countMarks(BYTE value) const;
    int setMarkById(int id, BYTE mark);
    void markRange(int from, int to); // only these rows marked
    void toggleCheck(int row, int c, By by);
    // Reports to the parent about the row's item; the record's Result.
    LRESULT notify(UINT code, int row, int column, const RECT* rect = nullptr, HDC dc = nullptr);
    LRESULT notifyWith(UINT code, int row, int column, CoItem* item, const RECT* rect = nullptr,
                       HDC dc = nullptr);

    // ---- geometry (CoGridLayout.cpp) ----
    // A row is its text with room above and below, so that no letter touches the grid lines,
    // and the line under it.
    static constexpr int kRowPadding = 2;
    // Room either side of a header's text.
    static constexpr int kHeaderMargin = 4;
    int rowHeight() const { return m_textHeight + 2 * kRowPadding; }
    int pitch() const { return rowHeight() + 1; }
    int shiftOf(int c) const { return isFrozen(c) ? 0 : m_hpos; }
    int rowTop(int row) const { return m_headerHeight + (row - m_top) * pitch(); }
    int footerTop() const { return m_clientHeight - m_footerHeight; }
    int lastTop() const; // the largest first visible row
    void measure();
    void computeLayout();
    void layout();
    void updateScrollBars();
    RECT cellRect(int row, int c) const; // as GRM_GETCELLRECT gives it
    RECT headerRect(int c) const;        // shifted, grid line included
    RECT shownPart(RECT r, int c) const; // a non-frozen column's part right of the frozen ones
    RECT rowRect(int row) const;
    RECT footerRect() const;
    RECT buttonRect(int i) const;
    int buttonCount() const { return m_footerHeight ? m_buttonCount : 0; }
    void hitTest(int x, int y, int& column, int& row) const;
    Hit partAt(POINT p) const;
    // Scrolls a row's text into view, and with `withLine` the grid line under it too, as the
    // scroll range counts rows. A click asks for the text only: rows do not move under the
    // pointer for a line.
    void ensureVisible(int row, bool withLine = false);
    void scrollRowsTo(int top);
    void scrollPixelsTo(int hpos);
    void scrollMessage(int bar, WORD code);
    LRESULT fitColumn(int c);
    LRESULT redrawCell(int row, int c);
    void invalidateRow(int row);
    void invalidateFooter();
    void invalidatePart(const Hit& hit);

    // ---- painting (CoGridPaint.cpp) ----
    void paint(Dc& dc) override;
    void eraseBackground(Dc& dc);
    void paintHeader(Dc& dc, const RECT& update);
    void paintFooter(Dc& dc);
    void paintButton(Dc& dc, int i, bool single);
    void paintRow(Dc& dc, int row);
    void paintCell(Dc& dc, int row, int c, RECT cell);
    COLORREF sysColor(int index) const;

    // ---- input (CoGridInput.cpp) ----
    void leftDown(POINT p, WPARAM keys);
    void leftUp(POINT p);
    void mouseMove(POINT p, WPARAM keys);
    void mouseLeave();
    void rightDown(POINT p, WPARAM keys);
    void contextMenu(POINT p);
    void keyDown(UINT vk);
    bool sysKeyDown(UINT vk);
    void wheel(int delta);
    void setTracking(const Tracking& tracking);
    void spaceKey(bool shift, bool ctrl);
    void navigate(int target, bool shift, bool ctrl);
    bool overBorder(POINT p) const;

    // ---- footer (CoGridFooter.cpp) ----
    void createFooter();
    void rebuildTools();
    void moveTools();
    void rebuildMenu();
    void relayToTooltip(UINT msg, WPARAM wParam, LPARAM lParam);
    QString counterText() const;

    // ---- staff-group mode (CoGridStaff.cpp) ----
    int textWidth(const QString& text) const; // in the grid's font
    LRESULT enterStaffGroupMode();
    void sortStaff(int c);
    QString staffCellText(int row, int c) const;

    // Columns.
    std::vector<Column> m_columns;
    int m_frozenColumns = 0;
    int m_isUseColumn = -1; // the last GRCF_ISUSE column at binding, -1 none

    // Rows.
    int m_rowCount = 0;
    int m_current = -1; // -1: none
    int m_anchor = -1;  // where Shift selections start, -1: none yet
    int m_fixedRows = 0;
    bool m_usedOnly = false;
    CoCollection* m_collection = nullptr; // the bound one, or m_usedList
    CoItemList* m_usedList = nullptr;     // ours, made in used-only mode
    std::vector<BYTE> m_marks;            // one per row: 0 off, 1 on, 2 grey
    bool m_multiSelect = false;

    // Layout, measured when its input changes.
    HFONT m_font = nullptr;
    int m_textHeight = 0;
    int m_headerHeight = 0;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    int m_dataRight = 0;
    int m_dataBottom = 0;
    int m_totalWidth = 0;
    int m_frozenWidth = 0;
    int m_page = 0; // whole rows the data area shows
    int m_top = 0;  // first visible row
    int m_hpos = 0; // pixels the non-frozen columns are scrolled
    bool m_inLayout = false;

    // Footer.
    Bitmap m_strip; // six images over their six disabled forms
    Bitmap m_stripMask;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    int m_footerHeight = 0;
    FooterMode m_footerMode = FooterMode::Buttons;
    bool m_barHidden = false;
    bool m_moveOnly = false;
    int m_buttonCount = 4;
    int m_tools = 0; // tooltip tools added, ids 1..m_tools
    HWND m_tooltip = nullptr;
    HMENU m_menu = nullptr;
    QString m_allText = QStringLiteral("全選択");
    QString m_noneText = QStringLiteral("選択なし");
    QString m_counterFormat = QStringLiteral("%T 中 %S");

    // Input.
    bool m_wheelDisabled = false;
    bool m_readOnly = false;
    bool m_focused = false;
    POINT m_lastPress{-1, -1};
    DWORD m_lastPressTime = 0;
    UINT m_doubleClickTime = 0;
    int m_doubleClickCx = 0;
    int m_doubleClickCy = 0;
    Tracking m_track;

    // Look: classic while no visual-styles library is bound (the handles stay null).
    ThemeHandle m_buttonTheme;
    ThemeHandle m_headerTheme;
    ThemeHandle m_listTheme;

    // Staff-group mode.
    bool m_staffMode = false;
    CoScheduleInterface* m_service = nullptr;
    std::vector<StaffGroupRow> m_staffRows;
    std::vector<QString> m_staffHeaders; // the group-set columns' header texts
};

// Context menu commands: "使用する", then the six actions in button order.
enum : UINT { kMenuUse = 1, kMenuToTop = 2, kMenuAdd = 6, kMenuDelete = 7 };

} // namespace grid

// Registers "Vantor Grid" in the core library, replacing a stale registration, with the
// pictures every grid shares; whether the class was registered.
plat::BOOL RegisterGridClass();

// The grid's message table and lifecycle, and the registration of its window class.
#include "core/controls/CoGrid.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "platform/controls/Button.h"
#include "platform/controls/Tooltip.h"
#include "platform/graphics/ImageList.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/menus/Menu.h"
#include "platform/system/Resources.h"
#include "platform/windows/Ime.h"
#include "platform/windows/Input.h"
#include "platform/windows/ScrollBar.h"
#include "platform/windows/Timer.h"

#include <QLoggingCategory>

#include <algorithm>
#include <memory>

// Answers everything the grid window receives, in two stages. windowProc relays mouse messages to
// the tooltip, then handles the GRM_ messages through which a dialog drives the grid, and passes
// what is left to windowMessage for the system's messages. Handlers mostly change members, call
// layout() when columns or sizes are affected, and invalidate, leaving the drawing to a later
// paint. The state pictures and the column-border cursor belong to the process, not to one grid,
// and RegisterGridClass fills them in, so it has to run before a grid can use them.
Q_LOGGING_CATEGORY(lcGrid, "dorvane.grid", QtWarningMsg)

namespace grid {

namespace {

// Given only to columns that GRM_SETCOLUMNCOUNT adds; columns already there keep their width.
constexpr int kNewColumnWidth = 60;

// Returns the owning pointer by reference so that registration can reset and refill it. It is null
// until a picture has been loaded.
std::unique_ptr<ImageList>& sharedImages()
{
    static std::unique_ptr<ImageList> images;
    return images;
}

// Null until the class is registered; WM_SETCURSOR then falls through to the default cursor. It is
// a shared system cursor, so nobody destroys it.
HCURSOR g_splitCursor = nullptr;

} // namespace

// The pointer is borrowed. It is null when there is no service or no picture could be loaded, and
// registering the class again destroys the list it points to.
ImageList* CoGrid::stateImages()
{
    return sharedImages().get();
}

CoGrid::CoGrid() : m_service(ctl::controlService()) {}

void CoGrid::adjustStyles(DWORD& style, DWORD& exStyle)
{
    // Added to whatever the creator asked for, so no grid can be created without both scroll bar
    // styles.
    style |= WS_VSCROLL | WS_HSCROLL;
    exStyle |= WS_EX_CLIENTEDGE;
}

// Needs the window handle, so it runs from WM_CREATE and not from the constructor, and again when
// the system's theme changes.
void CoGrid::openThemes()
{
    OpenControlTheme(m_buttonTheme, hwnd(), u"button");
    OpenControlTheme(m_headerTheme, hwnd(), u"header");
    OpenControlTheme(m_listTheme, hwnd(), u"listbox");
}

void CoGrid::closeThemes()
{
    CloseControlTheme(m_buttonTheme);
    CloseControlTheme(m_headerTheme);
    CloseControlTheme(m_listTheme);
}

CoGrid::~CoGrid()
{
    closeThemes();
    releaseUsedList();
    if (m_menu)
        DestroyMenu(m_menu);
}

LRESULT CoGrid::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // This range covers moves and the left, right and middle buttons, double clicks included, but
    // not the wheel. Relaying does not consume the message; it is still handled below.
    if (msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONUP)
        relayToTooltip(msg, wParam, lParam);
    // Despite the name, several cases below read it as a column index, a count or an id. Cases
    // that call resolveRow() pass the raw wParam instead.
    const int row = int(wParam);
    switch (msg) {
    case GRM_SETCOLLECTION:
        return setCollection(reinterpret_cast<CoCollection*>(lParam));
    case GRM_GETCOLLECTION:
        return reinterpret_cast<LRESULT>(m_collection);
    case GRM_SETCOLUMNCOUNT: {
        Column fresh;
        fresh.rec.Width = kNewColumnWidth;
        // A negative count becomes 0. Shrinking drops columns from the end, and growing copies the
        // fresh column into the new places.
        m_columns.resize(std::size_t(std::max(0, int(wParam))), fresh);
        // Frozen columns must stay fewer than the columns. With 3 frozen, shrinking to 3 columns
        // gives 3 >= 3, and all of them are released.
        if (m_frozenColumns >= int(m_columns.size()))
            m_frozenColumns = 0;
        layout();
        InvalidateRect(hwnd(), nullptr, TRUE);
        return 1;
    }
    case GRM_GETCOLUMNCOUNT:
        return LRESULT(m_columns.size());
    case GRM_SETCOLUMN:
        return setColumn(row, reinterpret_cast<const CoGridColumn*>(lParam));
    case GRM_GETCOLUMN:
        return getColumn(row, reinterpret_cast<CoGridColumn*>(lParam));
    case GRM_SETROWCOUNT:
        setRows(row, Rows::Changed);
        return 1;
    case GRM_GETROWCOUNT:
        return m_rowCount;
    case GRM_SETUSEDONLY:
        // The filter can be chosen only while no collection is attached; afterwards the request is
        // refused with 0.
        if (m_collection)
            return 0;
        m_usedOnly = wParam != 0;
        return 1;
    case GRM_GETUSEDONLY:
        return m_usedOnly ? 1 : 0;
    case GRM_SETCURROW:
        return setCurrent(row, lParam ? Notify::Yes : Notify::No) ? 1 : 0;
    case GRM_GETCURROW:
        return m_current;
    case GRM_REDRAWCELL:
        return redrawCell(resolveRow(wParam), int(lParam));
    case GRM_GETROWITEM: {
        const int r = resolveRow(wParam);
        // In staff mode the rows come from m_staffRows, not from the collection, so the result
        // points to a different type and the caller has to know the mode.
        if (m_staffMode)
            return validRow(r) ? reinterpret_cast<LRESULT>(m_staffRows[std::size_t(r)].staff) : 0;
        return reinterpret_cast<LRESULT>(rowItem(r));
    }
    case GRM_DELETEROW:
        return deleteRow();
    case GRM_ADDROW:
        return addRow();
    case GRM_MOVEROW:
        return moveRow(row, lParam);
    case GRM_SETFIXEDROWS:
        m_fixedRows = std::max(0, row);
        return 1;
    case GRM_GETFIXEDROWS:
        return m_fixedRows;
    case GRM_SETMOVEONLY:
        m_moveOnly = wParam != 0;
        // GRM_SETSIXBUTTONS writes the same count without touching m_moveOnly, so whichever
        // message comes last decides the number of buttons.
        m_buttonCount = m_moveOnly ? 4 : 6;
        invalidateFooter();
        return 1;
    case GRM_FITCOLUMN:
        return fitColumn(row);
    case GRM_CLEARMARKS:
        std::fill(m_marks.begin(), m_marks.end(), BYTE(0));
        InvalidateRect(hwnd(), nullptr, TRUE);
        return 1;
    case GRM_SETMARK:
        return setMark(row, int(lParam));
    case GRM_GETMARK:
        // -1 tells an invalid row from a valid one whose mark is 0.
        return validRow(row) ? m_marks[std::size_t(row)] : -1;
    case GRM_COUNTMARKS:
        return countMarks(BYTE(wParam));
    case GRM_SETMARKBYID:
        return setMarkById(row, BYTE(lParam));
    case GRM_GETMARKEDID:
        // The wanted mark is cut to a byte before comparing. An invalid row and a row with another
        // mark both give 0.
        return validRow(row) && m_marks[std::size_t(row)] == BYTE(lParam) ? rowId(row) : 0;
    case GRM_SETMARKTEXT:
        return setMarkText(wParam, reinterpret_cast<const char16_t*>(lParam));
    case GRM_HIDEBUTTONBAR:
        m_barHidden = wParam != 0;
        layout();
        InvalidateRect(hwnd(), nullptr, TRUE);
        return 1;
    case GRM_DISABLEWHEEL:
        m_wheelDisabled = wParam != 0;
        return 1;
    case GRM_GETTEXTWIDTH:
        return lParam ? textWidth(QString::fromUtf16(reinterpret_cast<const char16_t*>(lParam))) : 0;
    case GRM_GETROWPITCH:
        return pitch();
    case GRM_SETSIXBUTTONS:
        m_buttonCount = wParam ? 6 : 4;
        invalidateFooter();
        return 1;
    case GRM_GETCELLRECT:
        // The row is in the low word and the column in the high word: 0x00020005 asks for row 5,
        // column 2.
        return getCellRect(int(LOWORD(wParam)), int(HIWORD(wParam)), reinterpret_cast<RECT*>(lParam));
    case GRM_HITTEST: {
        auto* ht = reinterpret_cast<CoGridHitTest*>(lParam);
        if (!ht)
            return 0;
        int column = -1, hitRow = -1;
        // The structure carries the point in and the cell out through the same two fields, so the
        // caller's coordinates are overwritten. The result is 1 even when no cell was hit.
        hitTest(ht->xOrColumn, ht->yOrRow, column, hitRow);
        ht->xOrColumn = column;
        ht->yOrRow = hitRow;
        return 1;
    }
    case GRM_STAFFGROUPMODE:
        return enterStaffGroupMode();
    case GRM_SETHEADERPRESSED:
        return setHeaderPressed(row, lParam != 0);
    case GRM_SETFROZENCOLUMNS:
        // At least one column must remain scrollable: with 4 columns, 0 to 3 are accepted and 4 is
        // refused.
        if (row < 0 || row >= int(m_columns.size()))
            return 0;
        m_frozenColumns = row;
        layout();
        InvalidateRect(hwnd(), nullptr, TRUE);
        return 1;
    case GRM_GETROWID:
        return rowId(resolveRow(wParam));
    case GRM_SETBUTTONFOOTER:
        m_footerMode = wParam ? FooterMode::Buttons : FooterMode::Counter;
        return 1;
    case GRM_GETTOPROW:
        return m_top;
    case GRM_SETTOPROW:
        // An out-of-range row is refused, not clamped, and the grid stays where it is.
        if (row < 0 || row > lastTop())
            return 0;
        scrollRowsTo(row);
        return 1;
    case GRM_SCROLLTOCOLUMN:
        if (!validColumn(row) || isFrozen(row))
            return 0;
        // Subtracting the frozen width brings the column right next to the frozen ones: at x 300
        // with 120 frozen pixels, the target is 180.
        scrollPixelsTo(m_columns[std::size_t(row)].x - m_frozenWidth);
        return 1;
    case GRM_SCROLLTOCOLUMNID:
        return scrollToColumnId(row);
    case GRM_SHOWCOLUMN:
        if (!validColumn(row))
            return 0;
        if (lParam)
            m_columns[std::size_t(row)].rec.Flags &= ~DWORD(GRCF_HIDDEN);
        else
            m_columns[std::size_t(row)].rec.Flags |= GRCF_HIDDEN;
        layout();
        InvalidateRect(hwnd(), nullptr, TRUE);
        return 1;
    case GRM_SETMULTISELECT:
        m_multiSelect = wParam != 0;
        InvalidateRect(hwnd(), nullptr, TRUE);
        return 1;
    case GRM_SETREADONLY:
        m_readOnly = wParam != 0;
        InvalidateRect(hwnd(), nullptr, TRUE);
        return 1;
    case GRM_GETREADONLY:
        return m_readOnly ? 1 : 0;
    case GRM_GETMULTISELECT:
        return m_multiSelect ? 1 : 0;
    default:
        break;
    }
    // Unhandled private messages stop here and never reach windowMessage. The category's threshold
    // is warning, so this debug line appears only when the category is turned up.
    if (msg >= WM_USER && msg < WM_USER + 0x100) {
        qCDebug(lcGrid) << "unknown grid message" << Qt::hex << msg;
        return defaultProc(msg, wParam, lParam);
    }
    return windowMessage(msg, wParam, lParam);
}

LRESULT CoGrid::windowMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Decoded for every message but meaningful only for mouse ones. The signed macros matter while
    // the mouse is captured, when coordinates left of or above the client area are negative.
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (msg) {
    case WM_CREATE:
        // Detaches the input method, so typed keys arrive directly and no composition window opens
        // over the grid.
        ImmAssociateContext(hwnd(), nullptr);
        openThemes();
        createFooter();
        m_doubleClickTime = GetDoubleClickTime();
        m_doubleClickCx = GetSystemMetrics(SM_CXDOUBLECLK);
        m_doubleClickCy = GetSystemMetrics(SM_CYDOUBLECLK);
        m_lastPressTime = GetTickCount();
        measure();
        layout();
        return 0;
    case WM_DESTROY:
        // The tooltip may already be gone by now, so the handle is checked first and then cleared.
        if (IsWindow(m_tooltip))
            DestroyWindow(m_tooltip);
        m_tooltip = nullptr;
        return defaultProc(msg, wParam, lParam);
    case WM_SIZE:
        layout();
        InvalidateRect(hwnd(), nullptr, TRUE);
        return 0;
    case WM_SETFONT:
        // The font is only borrowed; whoever sent it must keep it alive while the grid uses it.
        m_font = reinterpret_cast<HFONT>(wParam);
        measure();
        layout();
        if (lParam)
            InvalidateRect(hwnd(), nullptr, TRUE);
        return 1;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_font);
    case WM_ERASEBKGND:
        if (auto* dc = reinterpret_cast<HDC>(wParam))
            eraseBackground(*dc);
        // Reports the background as erased even without a device context, so the system does not
        // erase it again.
        return 1;
    case WM_NCPAINT: {
        // The default drawing has to come first, since it paints the standard frame and scroll
        // bars; the themed edge then goes over that frame.
        const LRESULT result = defaultProc(msg, wParam, lParam);
        DrawThemedClientEdge(hwnd(), m_listTheme, EdgeKeeps::InnerWindow);
        return result;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        focusChanged(msg == WM_SETFOCUS);
        return 0;
    case WM_THEMECHANGED:
        openThemes();
        InvalidateRect(hwnd(), nullptr, TRUE);
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(std::uintptr_t(lParam)) == HTCLIENT && g_splitCursor) {
            // WM_SETCURSOR carries no position, so the pointer is asked for and converted to
            // client coordinates. Returning TRUE keeps the default handling from replacing the
            // cursor.
            POINT cursor{};
            GetCursorPos(&cursor);
            ScreenToClient(hwnd(), &cursor);
            if (overBorder(cursor)) {
                SetCursor(g_splitCursor);
                return TRUE;
            }
        }
        return defaultProc(msg, wParam, lParam);
    case WM_HSCROLL:
    case WM_VSCROLL:
        // Only the scroll code is passed on; the thumb position in the high word is dropped.
        scrollMessage(msg == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        // The cast keeps the sign: a high word of 0xFF88 becomes -120, a notch towards the user.
        wheel(short(HIWORD(wParam)));
        return 0;
    case WM_LBUTTONDOWN:
        leftDown(p, wParam);
        return 0;
    case WM_LBUTTONUP:
        leftUp(p);
        return 0;
    case WM_MOUSEMOVE:
        mouseMove(p, wParam);
        return 0;
    case WM_MOUSELEAVE:
        mouseLeave();
        return 0;
    case WM_RBUTTONDOWN:
        rightDown(p, wParam);
        return 0;
    case WM_RBUTTONUP:
        // No menu opens while the grid holds the capture, for example in the middle of a drag.
        if (GetCapture() != hwnd())
            contextMenu(p);
        return 0;
    case WM_CONTEXTMENU:
        // The mouse's menu comes with the button's release; only the key's comes here.
        if (lParam == -1)
            contextMenu(POINT{-1, -1});
        return 0;
    case WM_CAPTURECHANGED:
        // Losing the capture means the button's release may never arrive, so a press or a column
        // resize is abandoned here. Other tracking states are left alone.
        if (m_track.state == TrackState::Pressed || m_track.state == TrackState::Resizing)
            setTracking({});
        return 0;
    case WM_KEYDOWN:
        keyDown(UINT(wParam));
        return 0;
    case WM_SYSKEYDOWN:
        // Alt combinations the grid does not use must reach the default handling, or system keys
        // such as Alt+F4 would stop working.
        return sysKeyDown(UINT(wParam)) ? 0 : defaultProc(msg, wParam, lParam);
    case WM_GETDLGCODE:
        // Asks a dialog for the arrow keys only, so Tab and Enter keep their dialog meaning.
        return DLGC_WANTARROWS;
    default:
        return selfDrawnDefault(msg, wParam, lParam);
    }
}

void CoGrid::focusChanged(bool focused)
{
    m_focused = focused;
    // Marked rows of a multi-select grid change their colour with the focus too.
    if (m_multiSelect)
        InvalidateRect(hwnd(), nullptr, TRUE);
    else
        invalidateRow(m_current);
    invalidateFooter();
    if (!focused) {
        const RECT header{0, 0, m_clientWidth, m_headerHeight};
        InvalidateRect(hwnd(), &header, TRUE);
    }
}

// A null text clears the stored string; an unknown selector stores nothing and returns 0.
LRESULT CoGrid::setMarkText(WPARAM which, const char16_t* text)
{
    const QString value = text ? QString::fromUtf16(text) : QString();
    switch (which) {
    case GRMT_ALL:
        m_allText = value;
        break;
    case GRMT_NONE:
        m_noneText = value;
        break;
    case GRMT_COUNTER:
        m_counterFormat = value;
        break;
    default:
        return 0;
    }
    return 1;
}

LRESULT CoGrid::getCellRect(int row, int c, RECT* out) const
{
    if (!out || !validRow(row) || !validColumn(c))
        return 0;
    *out = cellRect(row, c);
    return 1;
}

LRESULT CoGrid::setHeaderPressed(int c, bool pressed)
{
    if (!validColumn(c))
        return 0;
    DWORD& flags = m_columns[std::size_t(c)].rec.Flags;
    // Changes only the pressed bit, so a hidden column stays hidden.
    flags = pressed ? (flags | GRCF_PRESSED) : (flags & ~DWORD(GRCF_PRESSED));
    const RECT header{0, 0, m_clientWidth, m_headerHeight};
    InvalidateRect(hwnd(), &header, TRUE);
    return 1;
}

LRESULT CoGrid::scrollToColumnId(int id)
{
    if (!m_staffMode)
        return 0;
    // Starts after the frozen columns, which do not scroll, so the id of a frozen column gives 0.
    // With duplicate ids the first match wins.
    for (int c = m_frozenColumns; c < int(m_columns.size()); ++c) {
        if (m_columns[std::size_t(c)].rec.Id == id) {
            scrollPixelsTo(m_columns[std::size_t(c)].x - m_frozenWidth);
            return 1;
        }
    }
    return 0;
}

} // namespace grid

// The result is that of the class registration alone; a missing service or missing pictures do not
// make it fail.
plat::BOOL RegisterGridClass()
{
    using namespace plat;
    // The grid's tips are a standard tooltip control.
    registerStandardControls();
    grid::g_splitCursor = LoadCursor(nullptr, IDC_SIZEWE);
    // One list of the service's state pictures for every grid, white being transparent.
    auto& images = grid::sharedImages();
    // Starts from an empty list, so a second registration does not append the pictures again.
    images.reset();
    if (CoScheduleInterface* service = ctl::controlService()) {
        for (int kind = 0; kind <= 8; ++kind) {
            // The unique_ptr takes over the loaded bitmap and frees it at the end of each round.
            std::unique_ptr<Bitmap> picture(service->LoadStateBitmap(kind));
            if (!picture)
                continue;
            // The list is created only once a picture exists, because the first one loaded sets
            // the image size for all.
            if (!images)
                images =
                    std::make_unique<ImageList>(picture->width(), picture->height(), ILC_COLOR32 | ILC_MASK);
            images->addMasked(*picture, RGB(255, 255, 255));
        }
    }
    return ctl::ControlClass<grid::CoGrid>::registerClass({kGridClassName});
}

/*
 * Runs a floating palette of duties that stays beside the main window and hands its input on to
 * the roster. The place is kept as a side and an offset: learnPlace takes them from a move by the
 * user, PlaceBeside turns them back into a rectangle, and moveTo applies it with m_bMoving set, so
 * that the program's own moves are not learnt. Keys reach the roster through passKeyToRoster,
 * double clicks through the active view, and header clicks as commands to the main frame. Closing
 * hides the window, which lives until it or its owner is destroyed.
 */
#include "app/roster/CoDutyList.h"

#include "app/roster/Mesk5View.h"
#include "app/shell/Commands.h"
#include "app/shell/MainFrame.h"
#include "app/shell/Mesk5App.h"
#include "core/interfaces/CoGridColumns.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/model/CoCollection.h"
#include "core/model/CoDuty.h"
#include "platform/framework/App.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/menus/Menu.h"
#include "platform/windows/Animate.h"
#include "platform/windows/Hooks.h"
#include "platform/windows/Input.h"
#include "platform/windows/MinMaxInfo.h"
#include "platform/windows/Timer.h"
#include "platform/windows/WindowClass.h"
#include "platform/windows/WindowStyles.h"

#include <algorithm>

using namespace plat;

namespace {

// Started whenever the palette becomes active; when it fires, a palette still active hands the
// keyboard back to the roster.
constexpr UINT_PTR kHandBackTimer = 1;
constexpr UINT kHandBackMillis = 500;
constexpr DWORD kBlendMillis = 200;
// Compared with wParam after its low four bits are masked off, since the system uses those bits
// itself in WM_SYSCOMMAND.
constexpr int kSystemClose = 0xF060;
// Columns: key, planned, fixed, actual, name.
constexpr int kKeyColumn = 0, kDutyNameColumn = 4;

} // namespace

CoDutyList::CoDutyList() = default;

// The key translator goes first, so no message can reach it while the window is being torn down.
// DestroyWindow then comes back into proc, which still needs this object for WM_NCDESTROY.
CoDutyList::~CoDutyList()
{
    m_keys.reset();
    if (m_hwnd && IsWindow(m_hwnd))
        DestroyWindow(m_hwnd);
}

bool CoDutyList::Create(HWND mainFrame)
{
    m_mainFrame = mainFrame;
    WNDCLASS wc;
    wc.lpfnWndProc = proc;
    // Room for the object pointer that proc stores at offset 0.
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = reinterpret_cast<LPCWSTR>(kClassName);
    RegisterClass(&wc);
    RECT owner{};
    if (mainFrame)
        GetWindowRect(mainFrame, &owner);
    // Creation sends size and move messages of its own; with the flag set, onMoved does not take
    // them for the user's.
    m_bMoving = true;
    m_hwnd =
        CreateWindowEx(WS_EX_TOOLWINDOW, reinterpret_cast<LPCWSTR>(kClassName),
                       reinterpret_cast<LPCWSTR>(kTitle), WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                       owner.right, owner.top, 200, 300, mainFrame, nullptr, nullptr, this);
    m_bMoving = false;
    if (!m_hwnd)
        return false;
    m_keys = std::make_unique<TranslatorScope>([this](MSG& msg) { return passKeyToRoster(msg); });
    GetWindowRect(m_hwnd, &m_rcShown);
    // The palette starts at the owner's right edge. With an owner from 100 to 900 it stands from
    // 900 to 1100: 800 from the left edge against 200 from the right, so the right side is learnt
    // with offset 0, 0.
    learnPlace(m_rcShown, owner);
    // Its first place is the program's, beside a window that may stand at the screen's edge: it
    // is kept in sight until the user puts it elsewhere.
    m_bInSight = true;
    return true;
}

// Finds the object through the window's extra bytes. Messages that arrive before WM_CREATE find a
// null pointer there and get the default handling.
LRESULT CoDutyList::proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<CoDutyList*>(GetWindowLongPtr(hwnd, 0));
    if (msg == WM_CREATE) {
        self = static_cast<CoDutyList*>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams);
        SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(self));
        self->m_hwnd = hwnd;
        self->onCreate();
        // Its duties go into the roster, which no dialog may see change beneath it.
        if (App* app = App::current())
            app->addTopLevel(hwnd);
        return 0;
    }
    if (!self)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
        // From here on the handles are null, and the public methods turn into no-ops or return
        // their empty values instead of using a dead window.
        if (App* app = App::current())
            app->removeTopLevel(hwnd);
        self->m_hwnd = nullptr;
        self->m_grid = nullptr;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    return self->windowProc(msg, wParam, lParam);
}

LRESULT CoDutyList::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    // The grid is fitted before the new size is learnt. When one change by the user brings both
    // WM_SIZE and WM_MOVE, the second finds m_rcShown already equal and learns nothing.
    case WM_SIZE:
        onSize();
        onMoved();
        return 0;
    case WM_MOVE:
        onMoved();
        return 0;
    case WM_CLOSE:
        HidePalette();
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == kSystemClose) {
            HidePalette();
            return 0;
        }
        break;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && header->idFrom == UINT_PTR(kGridId)) {
            auto* nm = reinterpret_cast<CoGridNotify*>(lParam);
            onGridReport(nm);
            // Handed back as the message result as well as in the structure.
            return nm->Result;
        }
        break;
    }
    case WM_NCACTIVATE:
        // The main window's caption looks as active as the palette's.
        if (m_mainFrame && IsWindow(m_mainFrame))
            DefWindowProc(m_mainFrame, WM_NCACTIVATE, wParam, 0);
        break;
    case WM_ACTIVATE:
        if (LOWORD(DWORD(wParam)) != WA_INACTIVE)
            SetTimer(m_hwnd, kHandBackTimer, kHandBackMillis);
        break;
    case WM_TIMER:
        if (wParam == kHandBackTimer) {
            // The keyboard belongs to the roster, but only the palette hands it back: a window
            // activated meanwhile keeps it, and a roster a dialog holds takes none.
            KillTimer(m_hwnd, kHandBackTimer);
            if (GetActiveWindow() == m_hwnd && rosterTakesKeys())
                SetActiveWindow(m_mainFrame);
            return 0;
        }
        break;
    case WM_GETMINMAXINFO:
        keepGridMinimum(*reinterpret_cast<MINMAXINFO*>(lParam));
        return 0;
    case WM_MOUSEWHEEL:
        // The coordinates are widened through short, so a point left of or above the primary
        // screen stays negative.
        OnMouseWheel(LOWORD(DWORD(wParam)), short(HIWORD(DWORD(wParam))),
                     POINT{short(LOWORD(DWORD(lParam))), short(HIWORD(DWORD(lParam)))});
        return 0;
    default:
        break;
    }
    return DefWindowProc(m_hwnd, msg, wParam, lParam);
}

bool CoDutyList::rosterTakesKeys() const
{
    return m_mainFrame && IsWindow(m_mainFrame) && IsWindowVisible(m_mainFrame) &&
           IsWindowEnabled(m_mainFrame) && !IsIconic(m_mainFrame);
}

// Redirects the message and does not consume it: each path returns false, and only msg.hwnd is
// changed.
bool CoDutyList::passKeyToRoster(MSG& msg)
{
    // System keys (with Alt, F10) stay the palette's: Alt+F4 closes it, Alt+Space opens its menu.
    if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP && msg.message != WM_CHAR)
        return false;
    if (!m_hwnd || !msg.hwnd || (msg.hwnd != m_hwnd && !IsChild(m_hwnd, msg.hwnd)) || !rosterTakesKeys())
        return false;
    // The hand-back happens now, and the key goes where the roster's keys go.
    SetActiveWindow(m_mainFrame);
    // Read after the activation, which may itself move the focus. A focus outside the main
    // window's tree is not used, and the key goes to the frame itself.
    const HWND focus = GetFocus();
    msg.hwnd = focus && GetAncestor(focus, GA_ROOT) == m_mainFrame ? focus : m_mainFrame;
    return false;
}

void CoDutyList::onCreate()
{
    if (HMENU menu = GetSystemMenu(m_hwnd, FALSE)) {
        // Close is removed too and then added again under the same command id with its own
        // caption, so choosing it still arrives as WM_SYSCOMMAND and hides the palette.
        for (UINT command : {UINT(SC_MAXIMIZE), UINT(SC_MINIMIZE), UINT(SC_RESTORE), UINT(kSystemClose)})
            DeleteMenu(menu, command, MF_BYCOMMAND);
        AppendMenu(menu, MF_STRING, kSystemClose, u"閉じる");
    }
    RECT client{};
    GetClientRect(m_hwnd, &client);
    m_grid = CreateWindowEx(0, reinterpret_cast<LPCWSTR>(kGridClassName), u"", WS_CHILD | WS_VISIBLE, 0, 0,
                            client.right, client.bottom, m_hwnd, idAsMenu(kGridId), nullptr, nullptr);
    if (!m_grid)
        return;
    // The order must match kKeyColumn, kDutyNameColumn and the command table in onGridReport,
    // which takes columns 1 to 3 as planned, fixed and actual.
    const CoGridColumn columns[] = {
        {GRCF_TEXT | GRCF_CENTER | GRCF_HDRCENTER, u"S", 15, nullptr, 0},
        {GRCF_DUTY | GRCF_CENTER | GRCF_HDRCENTER | GRCF_SORTABLE, u"予", 15, nullptr, 0},
        {GRCF_DUTY | GRCF_CENTER | GRCF_HDRCENTER | GRCF_SORTABLE, u"固", 15, nullptr, 1},
        {GRCF_DUTY | GRCF_CENTER | GRCF_HDRCENTER | GRCF_SORTABLE, u"実", 15, nullptr, 2},
        {GRCF_TEXT, u"名称", 60, nullptr, 0},
    };
    setGridColumns(m_grid, columns);
    SendMessage(m_grid, GRM_SETUSEDONLY, 1);
    SendMessage(m_grid, GRM_HIDEBUTTONBAR, 1);
    // Turns of the wheel are dealt with in OnMouseWheel, which steps the current row itself.
    SendMessage(m_grid, GRM_DISABLEWHEEL, 1);
    const int zero = gridTextWidth(m_grid, u"0");
    const int pitch = int(SendMessage(m_grid, GRM_GETROWPITCH));
    // Room for 24 digits across and three rows down. With a digit 7 wide and a pitch of 18 that is
    // 168 by 56.
    m_minGrid = SIZE{24 * zero, 3 * pitch + 2};
    SendMessage(m_grid, GRM_FITCOLUMN, kDutyNameColumn);
}

void CoDutyList::onSize()
{
    if (!m_grid)
        return;
    RECT client{};
    GetClientRect(m_hwnd, &client);
    MoveWindow(m_grid, 0, 0, client.right, client.bottom, TRUE);
    SendMessage(m_grid, GRM_FITCOLUMN, kDutyNameColumn);
}

// Adds the thickness of the window's frame, the difference between window and client size, to the
// least grid size. A least grid width of 168 with 16 of frame gives 184, and 167 once a scroll bar
// 17 wide is showing.
void CoDutyList::keepGridMinimum(MINMAXINFO& info) const
{
    if (!m_grid)
        return;
    RECT window{}, client{};
    GetWindowRect(m_hwnd, &window);
    GetClientRect(m_hwnd, &client);
    int width = m_minGrid.cx + rectWidth(window) - rectWidth(client);
    const int height = m_minGrid.cy + rectHeight(window) - rectHeight(client);
    // The grid's scroll bar takes the place of part of the names.
    if (GetWindowLong(m_grid, GWL_STYLE) & WS_VSCROLL)
        width -= GetSystemMetrics(SM_CXVSCROLL);
    info.ptMinTrackSize = POINT{width, height};
}

void CoDutyList::onMoved()
{
    // Moves of the frame's making, a minimise with its owner and a report of the place it was put
    // at leave the place as it was: only the user's own move or size is learnt.
    if (m_bMoving || IsIconic(m_hwnd) || !m_mainFrame || !IsWindow(m_mainFrame))
        return;
    RECT mine{}, main{};
    GetWindowRect(m_hwnd, &mine);
    if (EqualRect(&mine, &m_rcShown))
        return;
    // Remembered before learning, so a repeated report of the same rectangle stops at the test
    // above.
    m_rcShown = mine;
    GetWindowRect(m_mainFrame, &main);
    learnPlace(mine, main);
}

void CoDutyList::learnPlace(const RECT& mine, const RECT& main)
{
    // The nearer vertical edge of the main window becomes the anchor, the right one on a tie. With
    // the main window from 100 to 900 and the palette from 700 to 900, the distances are 600 and
    // 0, so the offset is -200 from the right; if the window grows to 1000, the palette goes to
    // 800.
    m_bRight = std::abs(mine.left - main.left) >= std::abs(mine.right - main.right);
    m_offset = POINT{mine.left - (m_bRight ? main.right : main.left), mine.top - main.top};
    RECT area{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    m_bInSight = mine.left >= area.left && mine.top >= area.top && mine.right <= area.right &&
                 mine.bottom <= area.bottom;
}

// Only computes, from the learnt side and offset and the palette's present size; nothing is moved
// or learnt.
RECT CoDutyList::PlaceBeside(const RECT& mainAt) const
{
    RECT mine{}, area{};
    GetWindowRect(m_hwnd, &mine);
    SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    // Limited to the work area so that the upper bounds given to std::clamp below cannot fall
    // under the lower ones.
    const int width = std::min(rectWidth(mine), rectWidth(area)),
              height = std::min(rectHeight(mine), rectHeight(area));
    const int left = (m_bRight ? mainAt.right : mainAt.left) + m_offset.x, top = mainAt.top + m_offset.y;
    // One the user put partly off the screen follows the frame as it is.
    if (!m_bInSight)
        return RECT{left, top, left + rectWidth(mine), top + rectHeight(mine)};
    // One left whole on the work area is kept so.
    const int x = std::clamp<int>(left, area.left, area.right - width);
    int y = std::clamp<int>(top, area.top, area.bottom - height);
    // Pushed against the screen's edge over a maximised frame, the palette would cover the frame's
    // caption and its buttons: it stays below them.
    RECT caption{0, 0, 0, 0};
    // An empty client rectangle grown by the frame's styles has a negative top, the height of
    // border and caption. With -31 there and a maximised frame at -8, the caption ends at 23.
    AdjustWindowRectEx(&caption, DWORD(GetWindowLong(m_mainFrame, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLong(m_mainFrame, GWL_EXSTYLE)));
    const int captionBottom = mainAt.top - caption.top;
    // Applies only when clamping has shifted the palette and it overlaps the frame's caption; a
    // palette the user laid over the caption stays there.
    if ((x != left || y != top) && x < mainAt.right && x + width > mainAt.left && y < captionBottom &&
        y + height > mainAt.top)
        y = captionBottom;
    return RECT{x, y, x + width, y + height};
}

void CoDutyList::moveTo(const RECT& r)
{
    m_bMoving = true;
    SetWindowPos(m_hwnd, nullptr, r.left, r.top, rectWidth(r), rectHeight(r), SWP_NOZORDER | SWP_NOACTIVATE);
    m_bMoving = false;
    // SetWindowPos sends messages before it returns, and m_hwnd is null if the window was
    // destroyed during them.
    if (!m_hwnd)
        return;
    // Where it went, its size kept within its least.
    GetWindowRect(m_hwnd, &m_rcShown);
}

// Works from the learnt offset and not from the last position, so clamping beside a maximised
// frame leaves no trace once the frame is restored.
void CoDutyList::FollowMainFrame()
{
    // Nothing while the frame is minimised: it comes back where it was.
    if (!m_hwnd || !m_mainFrame || IsIconic(m_mainFrame))
        return;
    RECT main{}, mine{};
    GetWindowRect(m_mainFrame, &main);
    GetWindowRect(m_hwnd, &mine);
    const RECT r = PlaceBeside(main);
    if (!EqualRect(&r, &mine))
        moveTo(r);
}

void CoDutyList::Place(const RECT& place, const RECT& mainAt)
{
    if (!m_hwnd)
        return;
    RECT mine{};
    GetWindowRect(m_hwnd, &mine);
    // Only the size is applied first, at the old position, because the minimum size may enlarge
    // it. learnPlace then judges side and visibility by the size the window really took, and the
    // last step moves it beside the frame's present place.
    moveTo(RECT{mine.left, mine.top, mine.left + rectWidth(place), mine.top + rectHeight(place)});
    if (!m_hwnd)
        return;
    learnPlace(
        RECT{place.left, place.top, place.left + rectWidth(m_rcShown), place.top + rectHeight(m_rcShown)},
        mainAt);
    FollowMainFrame();
}

// Null when there is no main frame or its active view is of another class; callers test for it.
CMesk5View* CoDutyList::activeView() const
{
    auto* frame = m_mainFrame ? Frame::fromWindow(m_mainFrame) : nullptr;
    return frame ? dynamic_cast<CMesk5View*>(frame->activeView()) : nullptr;
}

void CoDutyList::onGridReport(CoGridNotify* nm)
{
    switch (nm->hdr.code) {
    case GRN_GETCELLVALUE:
        nm->Result = 0;
        if (nm->Column == kKeyColumn) {
            const int row = nm->Row;
            // Rows 0 to 9 show their digit and rows 10 to 35 the letters a to z, so row 12 shows
            // c. Later rows have no key and stay blank.
            m_keyText = row >= 0 && row < 10    ? QString(QChar(u'0' + row))
                        : row >= 10 && row < 36 ? QString(QChar(u'a' + row - 10))
                                                : QString();
            nm->Result = m_keyText.isEmpty() ? 0 : reinterpret_cast<LRESULT>(m_keyText.utf16());
        } else if (nm->Column == kDutyNameColumn && nm->Item) {
            // Shares m_keyText with the key column, so the pointer given to the grid is good only
            // until the next cell is asked for.
            m_keyText = static_cast<CoDuty*>(nm->Item)->GetName();
            nm->Result = reinterpret_cast<LRESULT>(m_keyText.utf16());
        }
        break;
    case GRN_DBLCLK:
        if (CMesk5View* view = activeView(); view && nm->Row >= 0) {
            // A row without a duty gives -1 and enters nothing.
            const int id = GetDutyAt(nm->Row);
            if (id >= 0)
                view->EditSelection(id);
        }
        break;
    case GRN_HEADERCLICK: {
        static constexpr UINT kCommands[] = {mesk5::ID_INPUT_PLANNED, mesk5::ID_INPUT_FIXED,
                                             mesk5::ID_INPUT_ACTUAL};
        // The range test guards the table index: column 2 sends kCommands[1], the command for
        // fixed input. The pressed look of the headers is not touched here but in SetInputMode.
        if (nm->Column >= 1 && nm->Column <= 3 && !m_bReadOnly && m_mainFrame)
            SendMessage(m_mainFrame, WM_COMMAND, kCommands[nm->Column - 1]);
        break;
    }
    default:
        break;
    }
}

void CoDutyList::SetDuties(CoCollection* duties)
{
    if (!m_grid)
        return;
    SendMessage(m_grid, GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(duties));
    SendMessage(m_grid, GRM_SETCURROW, 0, 0);
    // The name column is fitted again here, as in onCreate and onSize, because the space left for
    // it may have changed with the rows.
    SendMessage(m_grid, GRM_FITCOLUMN, kDutyNameColumn);
}

int CoDutyList::GetRowCount() const
{
    return m_grid ? int(SendMessage(m_grid, GRM_GETROWCOUNT)) : 0;
}

int CoDutyList::GetCurrentRow() const
{
    return m_grid ? int(SendMessage(m_grid, GRM_GETCURROW)) : -1;
}

int CoDutyList::GetDutyAt(int row) const
{
    // Without a grid the row count is 0, so this test also keeps the message below from going to a
    // null window.
    if (row < 0 || row >= GetRowCount())
        return -1;
    return int(SendMessage(m_grid, GRM_GETROWID, WPARAM(row)));
}

void CoDutyList::SetInputMode(int mode)
{
    if (!m_grid)
        return;
    // Mode numbers are the column numbers, so mode 2 presses the second duty header.
    for (int c = 1; c <= 3; ++c)
        SendMessage(m_grid, GRM_SETHEADERPRESSED, WPARAM(c), c == mode ? 1 : 0);
}

void CoDutyList::SetReadOnly(BOOL readOnly)
{
    // Kept even without a grid, since onGridReport checks it before sending an input command.
    m_bReadOnly = readOnly != 0;
    if (!m_grid)
        return;
    for (int c = 1; c <= 3; ++c) {
        CoGridColumn column;
        // Each column is read back, changed and written again, so that its text and other flags
        // are kept while only the sortable flag follows the state.
        SendMessage(m_grid, GRM_GETCOLUMN, WPARAM(c), reinterpret_cast<LPARAM>(&column));
        column.Flags = m_bReadOnly ? (column.Flags & ~DWORD(GRCF_SORTABLE)) : (column.Flags | GRCF_SORTABLE);
        column.Width = 0;
        SendMessage(m_grid, GRM_SETCOLUMN, WPARAM(c), reinterpret_cast<LPARAM>(&column));
    }
    InvalidateRect(m_grid, nullptr, TRUE);
}

void CoDutyList::ShowPalette()
{
    if (!m_hwnd)
        return;
    AnimateWindow(m_hwnd, kBlendMillis, AW_BLEND);
    if (m_mainFrame && IsWindow(m_mainFrame))
        SetActiveWindow(m_mainFrame);
    m_bShown = true;
}

void CoDutyList::HidePalette()
{
    if (m_hwnd)
        AnimateWindow(m_hwnd, kBlendMillis, AW_BLEND | AW_HIDE);
    // Cleared even when the window is gone, whereas ShowPalette sets the flag only when there is
    // one.
    m_bShown = false;
}

void CoDutyList::OnMouseWheel(UINT keys, int delta, POINT screen)
{
    if (screen.x != -1 || screen.y != -1) {
        if (CMesk5View* view = activeView()) {
            RECT r{};
            GetWindowRect(view->hwnd(), &r);
            // The right and bottom edges are outside, as usual for a RECT. Without an active view,
            // or off it, the turn falls through to the palette's own rows.
            if (screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom) {
                SendMessage(view->hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(keys, WORD(short(delta))),
                            MAKELPARAM(screen.x, screen.y));
                return;
            }
        }
    }
    const int count = GetRowCount();
    if (delta == 0 || count <= 0)
        return;
    // One message moves one row, whatever the size of delta. With 5 rows, a turn down from row 4
    // gives 0 and a turn up from row 0 gives 4; with no current row (-1), down gives the first row
    // and up the last.
    int row = GetCurrentRow();
    if (delta < 0)
        row = row + 1 >= count ? 0 : row + 1;
    else
        row = row - 1 < 0 ? count - 1 : row - 1;
    SendMessage(m_grid, GRM_SETCURROW, WPARAM(row), 1);
}

/*
 * Drives the roster window from two inputs: update hints from the document and messages from the
 * window system. A hint refetches the options, rebuilds whatever it has made stale (option values,
 * then the row and name-column tables, then the totals lists) and finally places the scroll bars
 * and repaints. BuildRows reads staff, histories and group names from the service into m_rows and
 * m_nameColumns, which hit-testing and the selection functions then index in parallel. Selection
 * members may hold negative markers instead of indexes, so readers get real cell ranges through
 * GetSelection. Window messages are decoded in handleMessage and passed on to one handler each.
 */
#include "app/roster/Mesk5View.h"

#include "app/roster/CoTotals.h"
#include "app/roster/Mesk5Doc.h"
#include "app/roster/Options.h"
#include "app/shell/Mesk5App.h"
#include "core/model/CoGroup.h"
#include "core/model/CoItemList.h"
#include "core/model/CoRosterCell.h"
#include "core/model/CoStaff.h"
#include "core/model/CoStaffGroup.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/system/AtomTable.h"
#include "platform/windows/Input.h"
#include "platform/windows/Timer.h"

#include <algorithm>

using namespace plat;

namespace {

// The input modes' idle check runs on it from creation to destruction.
constexpr UINT_PTR kIdleTimer = 1;
constexpr UINT kIdleMillis = 500;

// What an engine posts when its run ended by itself.
UINT engineMessage()
{
    // Registering the same string gives the same number in every process of the session, which is
    // how an engine and this view agree on it. The static registers it once.
    static const UINT message = RegisterWindowMessage(u"Vantor Engine Message");
    return message;
}

} // namespace

CMesk5View::CMesk5View()
{
    // 14 points on a 96-dpi screen.
    m_lfText = Font().logFont();
    // Integer arithmetic: 14 * 96 = 1344, divided by 72 gives 18, so the height is -18. The
    // negative sign asks for the character height, without the internal leading of the cell.
    m_lfText.lfHeight = -(14 * 96 / 72);
    m_lfNumber = m_lfText;
    m_fontText = Font(m_lfText);
    m_fontNumber = Font(m_lfNumber);
    m_fontWeekday = m_fontText;
    registerPrintCommands();
    registerInputCommands();
    registerRequestCommands();
}

CMesk5View::~CMesk5View()
{
    // The view owns both totals lists and releases them here; either is null when it was never
    // built or had no totals to list.
    for (CoItemList* list : {m_pDayTotalList, m_pStaffTotalList})
        if (list)
            list->Delete();
    if (m_menuContext)
        DestroyMenu(m_menuContext);
}

// The cast is unchecked: the view must be attached to a CMesk5Doc or to no document at all, in
// which case the result is null.
CMesk5Doc* CMesk5View::GetDocument() const
{
    return static_cast<CMesk5Doc*>(document());
}

CoScheduleInterface* CMesk5View::schedule() const
{
    CMesk5App* app = CMesk5App::instance();
    return app ? app->m_pSchedule : nullptr;
}

// True only with a service, an open ward and a document together, so code behind this test can use
// all three without null checks of its own.
bool CMesk5View::wardOpen() const
{
    CoScheduleInterface* service = schedule();
    return service && service->IsWardOpen() && GetDocument();
}

void CMesk5View::onCreate()
{
    // The bars start hidden, as WS_VISIBLE is not given, and the 16 by 16 rectangle is only a
    // start value until PlaceScrollBars runs. The ids 1 to 4 must match scrollBar(), since scroll
    // messages are told apart by control id.
    const auto make = [this](ScrollBarCtrl& bar, DWORD style, UINT id) {
        bar.create(WS_CHILD | style, RECT{0, 0, 16, 16}, hwnd(), id);
        bar.setScrollRange(0, 100, false);
    };
    make(m_barRows, SBS_VERT, 1);
    make(m_barDays, SBS_HORZ, 2);
    make(m_barDayTotals, SBS_VERT, 3);
    make(m_barStaffTotals, SBS_HORZ, 4);
    SetTimer(hwnd(), kIdleTimer, kIdleMillis);
    m_hcurVSplit = LoadCursor(nullptr, IDC_SIZEWE);
    m_hcurHSplit = LoadCursor(nullptr, IDC_SIZENS);
    BuildDutyStrip();
    SetTimer(hwnd(), 1, 500);
    m_wndTool.Create(this);
}

HWND CMesk5View::scrollBar(int barId) const
{
    switch (barId) {
    case 1:
        return m_barRows.hwnd();
    case 2:
        return m_barDays.hwnd();
    case 3:
        return m_barDayTotals.hwnd();
    case 4:
        return m_barStaffTotals.hwnd();
    default:
        return nullptr;
    }
}

// Gives 0 for an unknown id or a bar not yet created, so callers can use it before the first
// update. For bars 1 and 2 the position is the index of the first visible row or day.
int CMesk5View::scrollPos(int barId) const
{
    const HWND bar = scrollBar(barId);
    return bar ? int(SendMessage(bar, SBM_GETPOS)) : 0;
}

// Replaces the chosen totals lists with new ones made by the service from the document's totals.
// The old list is released first, and the member becomes null when the service or the totals are
// missing, so readers must allow for null.
void CMesk5View::rebuildTotalsLists(bool day, bool staff)
{
    CMesk5Doc* doc = GetDocument();
    CoScheduleInterface* service = schedule();
    const auto rebuild = [&](CoItemList*& list, CoCollection* totals) {
        if (list)
            list->Delete();
        list = (service && totals) ? service->CreateUsedItemList(service, totals) : nullptr;
    };
    if (day)
        rebuild(m_pDayTotalList, doc ? doc->m_pDayTotals : nullptr);
    if (staff)
        rebuild(m_pStaffTotalList, doc ? doc->m_pStaffTotals : nullptr);
}

void CMesk5View::relayout()
{
    PlaceScrollBars();
    InvalidateRect(hwnd(), nullptr, TRUE);
}

// Each hint rebuilds only what it made stale, and always before relayout(), because the layout
// depends on the rebuilt rows and widths. It is also called directly, by onEngineMessage, so the
// sender may be null.
void CMesk5View::onUpdate(View*, LPARAM hint, void*)
{
    // The window exists before the object takes its messages: the bars are made at the first update.
    if (!m_barRows.hwnd())
        onCreate();
    CMesk5Doc* doc = GetDocument();
    // The options belong to the document and are fetched again at each hint, so that the view does
    // not hold on to a pointer from an earlier ward.
    m_pOptions = doc ? doc->m_pOptions : nullptr;
    // Any other hint may change what the cells show, so the comparison base is dropped and the
    // next preview repaints everything. HINT_CALCSTART takes a new one further down, after this
    // reset.
    if (hint != HINT_PREVIEW)
        m_previewShot = PreviewShot();
    switch (hint) {
    case HINT_ALL:
        if (doc)
            doc->BuildToolsMenu();
        relayout();
        break;
    case HINT_OPEN:
        m_wndTool.Hide();
        BuildDutyStrip();
        ApplyOptions();
        BuildDutyStrip();
        // Undo steps find their cells by staff id and day index, which mean nothing in another
        // ward.
        m_undo.clear();
        m_bTwoLine = false;
        fillPalette();
        setInputMode(0);
        rebuildTotalsLists(true, true);
        // The ranges first, so that the positions are cut to the new ward's.
        m_previewPlace = POINT{-1, -1};
        PlaceScrollBars();
        // Leaves one day of the preceding period visible at the left: with m_nFirstDay 28 the view
        // starts at 27, and with 0 it stays at 0.
        m_barDays.setScrollPos(std::max(0, m_nFirstDay - 1), false);
        m_barRows.setScrollPos(0, false);
        // Anchor and end coincide, so the selection starts as the single cell of the first day in
        // the top row.
        m_nAnchorColumn = m_nEndColumn = m_nFirstDay;
        m_nAnchorRow = m_nEndRow = 0;
        takePapers(true);
        relayout();
        break;
    case HINT_DUTIES:
        fillPalette();
        BuildDutyStrip();
        relayout();
        break;
    case HINT_GROUPS:
    case HINT_STAFF:
    case HINT_STAFFORDER:
    case HINT_STAFFGROUPS:
        // Rows hold staff pointers and group names already resolved to text, so a change of staff,
        // order or groups shows only after a rebuild.
        BuildRows();
        relayout();
        break;
    case HINT_CLOSE:
        m_wndTool.Hide();
        m_undo.clear();
        fillPalette();
        setInputMode(0);
        takePapers(false);
        relayout();
        break;
    case HINT_DAYTOTALS:
        rebuildTotalsLists(true, false);
        relayout();
        break;
    case HINT_STAFFTOTALS:
        rebuildTotalsLists(false, true);
        relayout();
        break;
    case HINT_OPTIONS:
        ApplyOptions();
        BuildDutyStrip();
        relayout();
        break;
    case HINT_CALENDAR:
        relayout();
        break;
    case HINT_CALCSTART:
        setInputMode(0);
        // The run's first preview is compared with the roster it starts from.
        m_previewShot = takePreviewShot();
        break;
    case HINT_CALCEND:
        break;
    case HINT_VIOLATIONS:
        // Only marks change here and the geometry stays, so a repaint without erasing the
        // background or placing the bars is enough.
        InvalidateRect(hwnd(), nullptr, FALSE);
        break;
    case HINT_CONDITIONS:
        // The wish set may be gone or new; the marks are drawn from it.
        if (doc)
            doc->FindRequestSet();
        InvalidateRect(hwnd(), nullptr, FALSE);
        break;
    case HINT_PREVIEW:
        repaintPreviewChanges();
        break;
    default:
        break;
    }
}

// Copies the document's options into the view's own members, then rebuilds what is derived from
// them. Callers follow it with relayout(), as nothing is placed or repainted here.
void CMesk5View::ApplyOptions()
{
    CoScheduleInterface* service = schedule();
    // An open that found no ward has no options: the view keeps its look.
    if (!m_pOptions) {
        BuildRows();
        return;
    }
    takeColours();
    m_nShownStaffTotals = m_pOptions->StaffTotalNum;
    m_nShownDayTotals = m_pOptions->DayTotalNum;
    m_bLeftScrollBar = m_pOptions->LeftScrollBar != 0;
    m_nameColumns.clear();
    if (m_pOptions->LineNumber)
        m_nameColumns.push_back({-1});
    // Kinds 0 and -1 are skipped because the name and line-number columns are added separately.
    // With line numbers on and DispGroup 2, 0, 5 the columns become -1, 2, 5, 0: numbers first,
    // name last.
    for (std::int32_t kind : m_pOptions->DispGroup)
        if (kind != 0 && kind != -1)
            m_nameColumns.push_back({kind});
    m_nameColumns.push_back({0});
    if (service)
        service->SetLocale(LCID(m_pOptions->LCID));
    m_nLineWidth = std::max(0, m_pOptions->LineWidth);
    m_nSplitterWidth = std::max(0, m_pOptions->SumLineWidth);
    m_nTwoLineGap = std::max(0, m_pOptions->TwoLineWidth);
    m_wndTool.SetEnabled(m_pOptions->ShowTool);
    m_nCancelTime = m_pOptions->CancelTime;
    m_bInputCancel = m_pOptions->InputCancel != 0;
    // Must come after the name columns and m_nLineWidth are set, since the column positions
    // computed there include the line width.
    BuildRows();
    FitWeekdayFont();
}

namespace {

// Id 0 means no group and gives an empty text. An id the set does not hold, or a missing set,
// gives a visible marker, so a broken reference is not mistaken for no group.
QString groupItemName(CoGroupSet* set, int itemId)
{
    if (itemId == 0)
        return QString();
    auto* item = set ? static_cast<CoGroupItem*>(set->GetByID(itemId)) : nullptr;
    return item ? item->GetName() : QStringLiteral("#不明#");
}

} // namespace

// Rebuilds m_rows from the service in three passes: bind each name column to its group set,
// collect the rows with one text per column, then measure the texts to place the columns. It also
// drops the preview shot, whose cells are stored by row.
void CMesk5View::BuildRows()
{
    m_rows.clear();
    m_previewShot = PreviewShot();
    CoScheduleInterface* service = schedule();
    if (m_nameColumns.empty())
        m_nameColumns.push_back({0});
    // Without an open ward the row list stays empty and the columns keep the widths they have;
    // only the total width is brought up to date.
    if (!service || !service->IsWardOpen()) {
        UpdateNameAreaWidth();
        return;
    }
    CoGroupSets* common = nullptr;
    CoGroupSets* ward = nullptr;
    CoStaffGroups* staffGroups = nullptr;
    service->GetGroups(&common, 1);
    service->GetGroups(&ward, 0);
    service->GetStaffGroups(&staffGroups);
    for (NameColumn& column : m_nameColumns) {
        CoGroupSets* sets = (column.kind >= 1 && column.kind <= 3) ? common : ward;
        // Line numbers (-1) and names (0) have no group set. Kinds 1 to 3 are looked up among the
        // common sets, all others among the ward's.
        column.groupSet = (column.kind > 0 || column.kind < -1) && sets
                              ? static_cast<CoGroupSet*>(sets->GetByID(column.kind))
                              : nullptr;
    }
    CMesk5App* app = CMesk5App::instance();
    const PackedDate date = app ? app->m_nOpenDate : service->GetBeginDate();
    const int first = service->GetPeriodInfo(5), last = service->GetPeriodInfo(8);
    const bool nowOnly = m_pOptions && m_pOptions->NowOnly;
    int line = 0;
    // A position without staff still becomes a row, with staffId 0 and no line number. Staff,
    // blank, staff therefore get line numbers 1, 0, 2.
    for (int p = 0; p < service->GetStaffCount(); ++p) {
        RosterRow row;
        row.position = p;
        row.staff = service->GetStaff(p);
        if (row.staff) {
            // Keeps a staff member only if at least one cell from first to last, both included,
            // has GetNonMember() equal to 0; a missing cell does not count. Skipped members make
            // row indexes differ from service positions, which is why row.position is stored.
            if (nowOnly) {
                bool member = false;
                for (int day = first; day <= last && !member; ++day)
                    if (CoRosterCell* cell = service->GetCell(day, p))
                        member = cell->GetNonMember() == 0;
                if (!member)
                    continue;
            }
            row.staffId = row.staff->GetID();
            row.lineNumber = ++line;
        }
        for (const NameColumn& column : m_nameColumns) {
            QString text;
            if (row.staff && column.kind == 0) {
                text = row.staff->GetNameAt(date);
            } else if (row.staff && column.kind >= 1 && column.kind <= 3) {
                CoStaffHistory* history = row.staff->GetHistoryAt(date);
                // When no history entry covers the date, the first entry is used, so the group
                // columns are not left blank for that member.
                if (!history && row.staff->GetCount() > 0)
                    history = static_cast<CoStaffHistory*>(row.staff->GetItem(0));
                if (history)
                    text = groupItemName(column.groupSet, history->GetGroupItem(column.kind));
            } else if (row.staff && column.kind != -1 && staffGroups) {
                if (auto* group = static_cast<CoStaffGroup*>(staffGroups->GetByID(row.staffId)))
                    text = groupItemName(column.groupSet, group->GetGroupItemAt(column.kind, date));
            }
            // Pushed even when empty: texts must have exactly one entry per name column, because
            // it is indexed by column number below and in CutNameText.
            row.texts.push_back(text);
        }
        m_rows.push_back(std::move(row));
    }
    // Widths: the widest text of each column and "0", 4 pixels more. A text column grows no wider
    // than kWidestNameLetters full-width letters, so that a long name leaves the days on the
    // screen; a longer text is cut with an ellipsis and shown whole in the hover tip.
    const int widestText = m_fontText.textWidth(QString(kWidestNameLetters, u'国'));
    // Positions count from the left edge of the name area, without a left scroll bar. With a
    // widest text of 50 and a line width of 2, the first column gets width 54 and the next starts
    // at 56.
    int x = 0;
    for (std::size_t c = 0; c < m_nameColumns.size(); ++c) {
        NameColumn& column = m_nameColumns[c];
        const Font& font = column.kind == -1 ? m_fontNumber : m_fontText;
        int widest = font.textWidth(QStringLiteral("0"));
        for (const RosterRow& row : m_rows)
            widest = std::max(widest, column.kind == -1 ? font.textWidth(QString::number(row.lineNumber))
                                                        : font.textWidth(row.texts[c]));
        if (column.kind != -1)
            widest = std::min(widest, widestText);
        column.x = x;
        column.width = widest + 4;
        x += column.width + m_nLineWidth;
    }
    UpdateNameAreaWidth();
}

// Finds the column under the hit by its x range and measures its text again. Line-number columns
// and the gaps between columns give an empty text.
QString CMesk5View::CutNameText(const RosterHit& hit) const
{
    if (hit.area != RH_NAME || hit.row < 0 || hit.row >= int(m_rows.size()))
        return QString();
    // hit.x is measured from the window's edge, whereas column positions start after the scroll
    // bar when that stands at the left.
    const int x = hit.x - (m_bLeftScrollBar ? m_cxVScroll : 0);
    for (std::size_t c = 0; c < m_nameColumns.size(); ++c) {
        const NameColumn& column = m_nameColumns[c];
        if (column.kind == -1 || x < column.x || x >= column.x + column.width)
            continue;
        const QString& text = m_rows[std::size_t(hit.row)].texts[c];
        // The text is drawn from 2 pixels inside the column.
        return m_fontText.textWidth(text) > column.width - 2 ? text : QString();
    }
    return QString();
}

// The right edge of the last column, without a line width after it. It must be called again
// whenever m_nameColumns or its widths change.
void CMesk5View::UpdateNameAreaWidth()
{
    m_nNameWidth = m_nameColumns.empty() ? 0 : m_nameColumns.back().x + m_nameColumns.back().width;
}

// m_nEndRow can hold a negative marker instead of a row, hence the lower bound check.
int CMesk5View::CursorStaffId() const
{
    return m_nEndRow >= 0 && m_nEndRow < int(m_rows.size()) ? m_rows[std::size_t(m_nEndRow)].staffId : 0;
}

// Resolves the raw anchor and end into an ordered rectangle with inclusive edges. A negative
// anchor stands for the whole range; an end of -1 or -2 stands for the cell just before or just
// past the visible ones. On false, out is left untouched.
bool CMesk5View::GetSelection(RECT* out, bool visible) const
{
    if (!wardOpen() || !out)
        return false;
    RECT r{m_nAnchorColumn, m_nAnchorRow, m_nEndColumn, m_nEndRow};
    const int days = scrollPos(2), rows = scrollPos(1);
    // A whole-row selection covers only m_nFirstDay to m_nLastDay, not every column shown.
    if (r.left < 0) {
        r.left = m_nFirstDay;
        r.right = m_nLastDay;
    } else if (r.right == -1) {
        // With the view scrolled to day 10 this gives 9, so a drag past the left edge takes in one
        // more day at a time.
        r.right = std::max(0, days - 1);
    } else if (r.right == -2) {
        // Scrolled to day 10 with 20 visible columns, days 10 to 29 are shown and this gives 30,
        // limited to the last column.
        r.right = std::min(days + m_nVisibleColumns, m_nColumns - 1);
    }
    if (r.top < 0) {
        r.top = 0;
        r.bottom = m_nRows - 1;
    } else if (r.bottom == -1) {
        r.bottom = std::max(0, rows - 1);
    } else if (r.bottom == -2) {
        r.bottom = std::min(rows + m_nVisibleRows, m_nRows - 1);
    }
    // Ordering has to wait until the markers are resolved, since -1 and -2 would otherwise sort as
    // the smallest index.
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    // The result may be negative or lie past the visible cells when the selection is partly
    // scrolled out.
    if (visible) {
        r.left -= days;
        r.right -= days;
        r.top -= rows;
        r.bottom -= rows;
    }
    *out = r;
    return true;
}

// Returning true ends the handling with `result` as the answer; false lets the default handling
// follow, also for messages already acted on here, such as WM_SIZE.
bool CMesk5View::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // The casts to short keep the sign, as a point left of or above the origin is negative: a low
    // word of 0xFFF6 is -10, not 65526. The values mean a point only for messages that carry one.
    const int x = short(LOWORD(DWORD(lParam))), y = short(HIWORD(DWORD(lParam)));
    switch (msg) {
    case WM_SIZE:
        onSize();
        return false;
    case WM_ERASEBKGND: {
        RECT client{};
        GetClientRect(hwnd(), &client);
        auto* dc = reinterpret_cast<HDC>(wParam);
        if (wardOpen()) {
            dc->fillRect(client, m_crNowhere);
        } else {
            // A pink band, darker at both edges.
            const int middle = (client.left + client.right) / 2;
            const TRIVERTEX v[] = {{client.left, client.top, 0xF400, 0x8500, 0x8E00, 0},
                                   {middle, client.bottom, 0xFB00, 0xD600, 0xD900, 0},
                                   {middle, client.top, 0xFB00, 0xD600, 0xD900, 0},
                                   {client.right, client.bottom, 0xF400, 0x8500, 0x8E00, 0}};
            // Each pair names the upper-left and lower-right vertex of a rectangle: 0 and 1 span
            // the left half, 2 and 3 the right half, each blended from left to right.
            const GRADIENT_RECT g[] = {{0, 1}, {2, 3}};
            dc->gradientFill(v, 4, g, 2, GRADIENT_FILL_RECT_H);
        }
        // A nonzero answer says the background is already erased, so the default brush is not
        // painted over it.
        result = 1;
        return true;
    }
    case WM_PRINTCLIENT:
        Draw(reinterpret_cast<HDC>(wParam));
        return true;
    case WM_VSCROLL:
    case WM_HSCROLL: {
        const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
        Scroll(id, LOWORD(DWORD(wParam)), short(HIWORD(DWORD(wParam))));
        return true;
    }
    case WM_MOUSEWHEEL: {
        POINT p{x, y};
        // Wheel messages carry screen coordinates, unlike the other mouse messages here.
        ScreenToClient(hwnd(), &p);
        onMouseWheel(p.x, p.y, LOWORD(DWORD(wParam)), short(HIWORD(DWORD(wParam))));
        return true;
    }
    case WM_DESTROY:
        KillTimer(hwnd(), kIdleTimer);
        return false;
    case WM_KILLFOCUS:
        m_wndTool.Hide();
        return false;
    case WM_SETCURSOR:
        // wParam is the window under the pointer, so the child scroll bars keep their own cursor.
        if (reinterpret_cast<HWND>(wParam) == hwnd() && onSetCursor()) {
            result = TRUE;
            return true;
        }
        return false;
    case WM_MOUSEMOVE:
        onMouseMove(x, y);
        return true;
    case WM_MOUSELEAVE:
        onMouseLeave();
        return true;
    case WM_LBUTTONDOWN:
        return onLButtonDown(x, y, wParam);
    case WM_LBUTTONUP:
        onLButtonUp();
        return true;
    case WM_LBUTTONDBLCLK:
        return onLButtonDblClk(x, y);
    case WM_RBUTTONUP:
        // The default handling then brings the context menu.
        onRButtonUp(x, y);
        return false;
    case WM_CONTEXTMENU:
        // The point is in screen coordinates and is passed on unconverted; a menu asked for by
        // keyboard arrives as -1, -1.
        onContextMenu(x, y);
        return true;
    case WM_TIMER:
        onTimer(UINT_PTR(wParam));
        return true;
    case WM_KEYDOWN:
        // onKeyDown sees every key first, but Escape is reported as unhandled even when it acted,
        // so the default handling gets it too.
        return onKeyDown(UINT(wParam), lParam) && wParam != VK_ESCAPE;
    case WM_KEYUP:
        // Holding Escape hides the marks until it is released.
        if (wParam == VK_ESCAPE && GetDocument() && GetDocument()->m_violations.HasAny())
            InvalidateRect(hwnd(), nullptr, FALSE);
        return false;
    default:
        // The number is known only at run time and so cannot be a case label.
        if (msg == engineMessage()) {
            onEngineMessage(wParam);
            result = 0;
            return true;
        }
        return false;
    }
}

// Reacts only to wParam 1. The end of the run goes through onUpdate before the message is shown,
// so the preview shot is already dropped by then.
void CMesk5View::onEngineMessage(WPARAM wParam)
{
    if (wParam != 1)
        return;
    onUpdate(nullptr, HINT_CALCEND, nullptr);
    if (CoScheduleInterface* service = schedule())
        service->ShowMessage(hwnd(), QStringLiteral("計算終了"), MB_ICONEXCLAMATION);
}

// Rows, marks and the bound collection: binding, the current row, adding, deleting and moving
// rows, and the reports to the parent.
#include "core/controls/CoGrid.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoCollection.h"
#include "core/model/CoItemList.h"
#include "platform/graphics/ImageList.h"
#include "platform/graphics/Paint.h"

#include <algorithm>

namespace grid {

// Null in staff mode, for an invalid row and without a collection, so callers must expect it.
CoItem* CoGrid::rowItem(int row) const
{
    if (!validRow(row) || m_staffMode)
        return nullptr;
    return m_collection ? m_collection->GetItem(row) : nullptr;
}

int CoGrid::rowId(int row) const
{
    if (!validRow(row))
        return 0;
    // Staff rows are a separate list that may be shorter than the row count, hence the second
    // bound. An id of 0 stands for no row or no item.
    if (m_staffMode)
        return row < int(m_staffRows.size()) ? m_staffRows[std::size_t(row)].staffId : 0;
    const CoItem* item = rowItem(row);
    return item ? item->GetID() : 0;
}

// The result can still be -1 when there is no current row, so callers have to check it.
int CoGrid::resolveRow(WPARAM wParam) const
{
    const int row = int(wParam);
    return row == -1 ? m_current : row;
}

// Keeps one mark for each row: marks of surviving indexes stay, new rows start at 0, and a
// negative count is taken as 0. Unless told that the rows changed, it leaves layout and repainting
// to the caller.
void CoGrid::setRows(int count, Rows how)
{
    m_rowCount = std::max(0, count);
    m_marks.resize(std::size_t(m_rowCount), 0);
    clampRows();
    if (how == Rows::Changed) {
        layout();
        InvalidateRect(hwnd(), nullptr, TRUE);
    }
}

// Rows may go from under the current row, the anchor and a pressed cell: a shorter collection,
// a smaller count. Whatever points past the end comes back to the last row.
void CoGrid::clampRows()
{
    // With no rows the limit is -1, which is also the value for no current row.
    m_current = std::min(m_current, m_rowCount - 1);
    m_anchor = std::min(m_anchor, m_rowCount - 1);
    if (m_track.hit.row >= m_rowCount)
        m_track = Tracking{};
}

// The grid owns the in-use list. The collection pointer is cleared first if it points to that
// list, and the member is emptied before the deletion, so neither is left dangling.
void CoGrid::releaseUsedList()
{
    if (m_usedList) {
        if (m_collection == m_usedList)
            m_collection = nullptr;
        std::exchange(m_usedList, nullptr)->Delete();
    }
}

LRESULT CoGrid::setCollection(CoCollection* collection)
{
    releaseUsedList();
    m_collection = collection;
    // In this mode the rows come from a list built by the service, the grid's own or else the
    // collection's owner. If there is no service or it makes no list, the grid shows no rows.
    if (m_usedOnly && collection) {
        CoScheduleInterface* service = m_service ? m_service : collection->GetOwner();
        m_usedList = service ? service->CreateUsedItemList(service, collection) : nullptr;
        m_collection = m_usedList;
    }
    setRows(m_collection ? m_collection->GetCount() : 0, Rows::Changed);
    if (m_footerMode == FooterMode::Buttons && !m_barHidden)
        rebuildTools();
    // Searched afresh on each binding; with several such columns the last one is remembered.
    m_isUseColumn = -1;
    for (int c = 0; c < int(m_columns.size()); ++c)
        if (kind(c) == GRCF_ISUSE)
            m_isUseColumn = c;
    if (!m_usedOnly && !m_barHidden)
        rebuildMenu();
    return 1;
}

// These kinds take their width from their content whatever the caller asked: a text height of 13
// makes a check column 26 wide and a duty column 15. The text height must have been measured
// first.
void CoGrid::forceWidth(Column& column)
{
    switch (column.rec.Flags & GRCF_KINDMASK) {
    case GRCF_CHECK:
    case GRCF_ISUSE:
    case GRCF_MARK:
        column.rec.Width = 2 * m_textHeight;
        break;
    case GRCF_DUTY:
        column.rec.Width = m_textHeight + 2;
        break;
    case GRCF_IMAGE:
        if (const ImageList* images = stateImages())
            column.rec.Width = images->imageSize().cx;
        break;
    default:
        break;
    }
}

void CoGrid::fitHeader(Column& column) const
{
    // Check, duty and picture columns keep the width their content needs.
    const DWORD k = column.rec.Flags & GRCF_KINDMASK;
    if (isCheckKind(k) || k == GRCF_DUTY || k == GRCF_IMAGE)
        return;
    if (!column.rec.Text || (column.rec.Flags & GRCF_HDRMASK) == GRCF_HDROWNERDRAW)
        return;
    const int needed = textWidth(QString::fromUtf16(column.rec.Text)) + 2 * kHeaderMargin;
    // Widens but does not narrow, so a width set by the caller or the user survives when the text
    // already fits.
    column.rec.Width = std::max(column.rec.Width, needed);
}

LRESULT CoGrid::setColumn(int c, const CoGridColumn* rec)
{
    if (!rec || !validColumn(c))
        return 0;
    Column& column = m_columns[std::size_t(c)];
    column.rec.Flags = rec->Flags;
    column.rec.Text = rec->Text;
    column.rec.GetValue = rec->GetValue;
    column.rec.Id = rec->Id;
    // A width of 0 or less keeps the present one, so a caller can change the text or flags alone.
    if (rec->Width > 0)
        column.rec.Width = rec->Width;
    // Forced widths come first; fitHeader then skips those kinds, so a long header text cannot
    // stretch a check column.
    forceWidth(column);
    fitHeader(column);
    // A mark column turns the footer into a counter, and replacing that column later does not turn
    // it back here.
    if ((rec->Flags & GRCF_KINDMASK) == GRCF_MARK)
        m_footerMode = FooterMode::Counter;
    layout();
    InvalidateRect(hwnd(), nullptr, TRUE);
    return 1;
}

LRESULT CoGrid::getColumn(int c, CoGridColumn* rec) const
{
    if (!rec || !validColumn(c))
        return 0;
    *rec = m_columns[std::size_t(c)].rec;
    return 1;
}

// Any invalid row means no current row. False comes back only when the parent refuses or the
// window is gone after the question; setting the same row again succeeds without a notification.
bool CoGrid::setCurrent(int row, Notify notify)
{
    const int target = validRow(row) ? row : -1;
    if (target == m_current)
        return true;
    if (notify == Notify::Yes) {
        if (!this->notify(GRN_SELCHANGING, m_current, -1) || !IsWindow(hwnd()))
            return false;
    }
    // The old row is invalidated while m_current still names it, so it loses its highlight.
    invalidateRow(m_current);
    // The parent may have changed the rows while it was asked.
    m_current = validRow(target) ? target : -1;
    // Which buttons are enabled depends on the current row.
    if (m_footerMode == FooterMode::Buttons)
        invalidateFooter();
    if (notify == Notify::Yes) {
        this->notify(GRN_SELCHANGED, m_current, -1);
        if (!IsWindow(hwnd()))
            return true;
    }
    if (validRow(m_current)) {
        ensureVisible(m_current);
        invalidateRow(m_current);
    }
    return true;
}

LRESULT CoGrid::addRow()
{
    if (!m_collection)
        return 0;
    // The question is skipped when no row is current. Afterwards the window and collection are
    // checked again, because the parent can destroy or unbind them while answering.
    if (m_current >= 0 && (!notify(GRN_SELCHANGING, m_current, -1) || !IsWindow(hwnd()) || !m_collection))
        return 0;
    // An in-use list or a collection that makes its objects by kind refuses; so does the grid.
    CoItem* added = nullptr;
    if (!m_collection->AddNew(&added) || !added)
        return 0;
    invalidateRow(m_current);
    // Count and marks grow together, before anything paints, because the marks are indexed by row
    // without a further check. The new item is taken to be the last row.
    ++m_rowCount;
    m_marks.push_back(0);
    m_current = m_rowCount - 1;
    layout();
    notify(GRN_SELCHANGED, m_current, -1);
    if (!IsWindow(hwnd()) || !validRow(m_current))
        return 1;
    ensureVisible(m_current);
    notify(GRN_ADDED, m_current, -1);
    if (IsWindow(hwnd()))
        InvalidateRect(hwnd(), nullptr, TRUE);
    return 1;
}

LRESULT CoGrid::deleteRow()
{
    if (!m_collection || !validRow(m_current))
        return 0;
    if (!notify(GRN_DELETING, m_current, -1) || !IsWindow(hwnd()) || !m_collection || !validRow(m_current))
        return 0;
    // Read after the question, since the parent may have moved the current row while answering.
    const int gone = m_current;
    if (!m_collection->Remove(gone))
        return 0;
    m_marks.erase(m_marks.begin() + gone);
    --m_rowCount;
    // The index stays, so the row after the deleted one becomes current. Deleting row 4 of 5 rows
    // falls back to row 3, and deleting the sole row leaves -1.
    if (gone >= m_rowCount)
        m_current = m_rowCount - 1;
    // The anchor follows its row, which has moved up by one.
    if (m_anchor > gone)
        --m_anchor;
    clampRows();
    layout();
    notify(GRN_SELCHANGED, m_current, -1);
    if (IsWindow(hwnd()))
        InvalidateRect(hwnd(), nullptr, TRUE);
    return 1;
}

// Rows before m_fixedRows neither move nor give up their place. Moving to the place already held
// counts as success, without a notification.
LRESULT CoGrid::moveRow(int amount, LPARAM mode)
{
    if (!m_collection || !validRow(m_current) || m_current < m_fixedRows)
        return 0;
    int target = 0;
    switch (mode) {
    case GRMV_BY:
        target = m_current + amount;
        break;
    case GRMV_TO:
        target = amount;
        break;
    case GRMV_FROMEND:
        target = amount + m_rowCount;
        break;
    default:
        return 0;
    }
    // The check at the top ensures m_fixedRows is not past the last row, which the clamp needs for
    // a valid range.
    target = std::clamp(target, m_fixedRows, m_rowCount - 1);
    if (target == m_current)
        return 1;
    if (!m_collection->Move(m_current, target))
        return 0;
    // The mark travels with its row. Moving 1 to 3 in A B C D leaves A C D after the erase, and
    // the insert at 3 gives A C D B; the same steps work upwards.
    const BYTE mark = m_marks[std::size_t(m_current)];
    m_marks.erase(m_marks.begin() + m_current);
    m_marks.insert(m_marks.begin() + target, mark);
    invalidateRow(m_current);
    invalidateRow(target);
    invalidateFooter();
    m_current = target;
    ensureVisible(target);
    notify(GRN_MOVED, target, -1);
    return 1;
}

bool CoGrid::actionEnabled(Action action) const
{
    if (m_readOnly)
        return false;
    switch (action) {
    case Action::ToTop:
    case Action::Up:
        // With one fixed row, row 1 is the highest place, so moving up starts at row 2.
        return m_current > m_fixedRows;
    case Action::Down:
    case Action::ToBottom:
        return m_current >= m_fixedRows && m_current < m_rowCount - 1;
    case Action::Add:
        return !m_moveOnly;
    case Action::Delete: {
        // Without a current row the index is -1, which also fails this test.
        if (m_moveOnly || m_current < m_fixedRows)
            return false;
        const CoItem* item = rowItem(m_current);
        return !m_collection || !item || !item->IsBuiltIn();
    }
    }
    return false;
}

void CoGrid::runAction(Action action)
{
    switch (action) {
    case Action::ToTop:
        moveRow(0, GRMV_TO);
        break;
    case Action::Up:
        moveRow(-1, GRMV_BY);
        break;
    case Action::Down:
        moveRow(1, GRMV_BY);
        break;
    case Action::ToBottom:
        // 0 from the end is one past the last row, which moveRow clamps: 8 rows give 8, then 7.
        moveRow(0, GRMV_FROMEND);
        break;
    case Action::Add:
        addRow();
        break;
    case Action::Delete:
        deleteRow();
        break;
    }
}

// Returns 1 only for a real change and does not repaint. The value is cut to a byte before
// comparing, so 257 counts as 1.
LRESULT CoGrid::setMark(int row, int mark)
{
    if (!validRow(row) || m_marks[std::size_t(row)] == BYTE(mark))
        return 0;
    m_marks[std::size_t(row)] = BYTE(mark);
    return 1;
}

int CoGrid::countMarks(BYTE value) const
{
    return int(std::count(m_marks.begin(), m_marks.end(), value));
}

// Marks the first row with the id and returns its index, or -1. Rows without an item have id 0, so
// asking for 0 would match one of them. Repainting is left to the caller.
int CoGrid::setMarkById(int id, BYTE mark)
{
    for (int row = 0; row < m_rowCount; ++row) {
        if (rowId(row) == id) {
            m_marks[std::size_t(row)] = mark;
            return row;
        }
    }
    return -1;
}

// The ends may come in either order. Rows outside the range are cleared, so this replaces the
// earlier selection rather than adding to it.
void CoGrid::markRange(int from, int to)
{
    const int low = std::min(from, to), high = std::max(from, to);
    for (int row = 0; row < m_rowCount; ++row)
        m_marks[std::size_t(row)] = row >= low && row <= high ? 1 : 0;
    InvalidateRect(hwnd(), nullptr, TRUE);
}

void CoGrid::toggleCheck(int row, int c, By by)
{
    if (!validRow(row) || !validColumn(c))
        return;
    if (kind(c) == GRCF_ISUSE) {
        if (CoItem* item = rowItem(row))
            item->SetIsUse(!item->GetIsUse());
    } else if (kind(c) == GRCF_MARK) {
        BYTE& mark = m_marks[std::size_t(row)];
        // A grey mark turns on under the mouse but off under the key.
        mark = by == By::Mouse ? (mark == 1 ? 0 : 1) : (mark == 0 ? 1 : 0);
        invalidateFooter();
    }
    // Sent after the change so the parent sees the new state. For a plain check column nothing was
    // stored above: the parent holds that state and painting asks for it.
    notify(GRN_CHECKED, row, c);
    if (IsWindow(hwnd()))
        redrawCell(row, c);
}

LRESULT CoGrid::notify(UINT code, int row, int column, const RECT* rect, HDC dc)
{
    return notifyWith(code, row, column, rowItem(row), rect, dc);
}

LRESULT CoGrid::notifyWith(UINT code, int row, int column, CoItem* item, const RECT* rect, HDC dc)
{
    CoGridNotify nm;
    nm.hdr.code = code;
    nm.Row = row;
    nm.Column = column;
    if (rect)
        nm.Rect = *rect;
    nm.Dc = dc;
    nm.Item = item;
    // The answer is what the parent wrote into the record, not what the call returns.
    sendNotify(hwnd(), &nm.hdr);
    return nm.Result;
}

} // namespace grid

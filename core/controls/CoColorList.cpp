// The colour palette: the process-wide table of fixed and custom colours, the popup's layout,
// hit testing, painting, hot tracking and the walk of the arrow keys.
#include "core/controls/CoColorComboBox.h"

#include "platform/graphics/Dc.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Input.h"

#include <array>

namespace color {

namespace {

// Eight cells of 18 pixels with a margin of 3 on both sides take 150 of the layout's 152 pixels.
constexpr int kCell = 18;
constexpr int kMargin = 3;
constexpr int kColumns = 8;
constexpr int kFixedRows = 5;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kGrey = 0x99A8AC;
constexpr COLORREF kHotPen = 0xC56A31;
constexpr COLORREF kHotBrush = 0xEED2C1;

// A COLORREF holds blue in the high byte and red in the low one: 0x0000FF is red, 0xFF0000 blue.
constexpr COLORREF kFixed[kFixedRows][kColumns] = {
    {0x000000, 0x003399, 0x003333, 0x003300, 0x663300, 0x800000, 0x993333, 0x333333},
    {0x000080, 0x0066FF, 0x808080, 0x008000, 0x808000, 0xFF0000, 0x996666, 0x808080},
    {0x0000FF, 0x0099FF, 0x00CC99, 0x669933, 0xCCCC33, 0xFF6633, 0x800080, 0x969696},
    {0xFF00FF, 0x00CCFF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFFCC00, 0x663399, 0xC0C0C0},
    {0xCC99FF, 0x99CCFF, 0x99FFFF, 0xCCFFCC, 0xFFFFCC, 0xFFCC99, 0xFF99CC, 0xFFFFFF},
};

struct Customs
{
    // A cell holding kDefaultColor counts as unset, so the default colour itself can't be kept as
    // a custom one.
    std::array<COLORREF, kColumns> colors;
    int next = 0;
    Customs() { colors.fill(kDefaultColor); }
};

Customs& customs()
{
    static Customs c;
    return c;
}

bool customSet(int i)
{
    return customs().colors[std::size_t(i)] != kDefaultColor;
}

// Counts up to the first gap: with cells 0, 1 and 3 set the result is 2.
int leadingCustoms()
{
    int n = 0;
    while (n < kColumns && customSet(n))
        ++n;
    return n;
}

} // namespace

COLORREF paletteColor(Cell cell)
{
    // The column is checked before any row, since it indexes both tables. Rows 6 and 7 and the
    // invalid cell fall through to the default colour.
    if (cell.col < 0 || cell.col >= kColumns)
        return kDefaultColor;
    if (cell.row >= 0 && cell.row < kFixedRows)
        return kFixed[cell.row][cell.col];
    if (cell.row == kCustomRow)
        return customs().colors[std::size_t(cell.col)];
    return kDefaultColor;
}

void setCustomColor(int index, COLORREF c)
{
    // An index outside 0 to 7 is ignored. The position for addCustomColor doesn't move, so a later
    // addition may overwrite this cell.
    if (index >= 0 && index < kColumns)
        customs().colors[std::size_t(index)] = c;
}

void addCustomColor(COLORREF c)
{
    // Colours aren't compared with those already there: adding the same one twice fills two cells.
    Customs& all = customs();
    all.colors[std::size_t(all.next)] = c;
    all.next = (all.next + 1) % kColumns;
}

void resetCustomColors()
{
    customs() = Customs{};
}

// With a row height of 26, no default and no custom colours, both separators lie at 97, the other
// row ends at 124 and the window is 125 high. The default row adds 27 to each of these, a custom
// row 26 to all but y1.
void CoColorList::relayout(bool allowDefault)
{
    m_defaultAllowed = allowDefault;
    const int tr = std::max(int(m_font.metrics().tmHeight) + 10, 26);
    Layout l;
    l.rowHeight = tr;
    l.width = 152;
    int height = 98;
    if (allowDefault) {
        height = tr + 99;
        l.top = tr;
    }
    l.y1 = height - 1;
    // Equal separators leave no strip between them, so hitTest can't find the custom row and
    // paintAll draws one line.
    l.y2 = l.y1;
    // Cell 0 alone decides whether the custom row has a place; moveHot asks the same question.
    if (customSet(0)) {
        l.y2 = height + 25;
        height += 26;
    }
    l.otherBottom = tr + height;
    l.height = height + tr + 1;
    m_layout = l;
}

void CoColorList::growForDefault(bool allowDefault)
{
    // Without this test a repeated call would shift the layout twice. The shift is the row height
    // plus 1, the same difference that relayout makes, so 125 becomes 152. Font and custom colours
    // aren't looked at again.
    if (allowDefault == m_defaultAllowed)
        return;
    const int by = (m_layout.rowHeight + 1) * (allowDefault ? 1 : -1);
    m_defaultAllowed = allowDefault;
    m_layout.top = allowDefault ? m_layout.rowHeight : 0;
    m_layout.y1 += by;
    m_layout.y2 += by;
    m_layout.otherBottom += by;
    m_layout.height += by;
}

RECT CoColorList::cellRect(Cell cell) const
{
    RECT client{};
    // Only the two text rows need the client area, as they span its width. The other row also ends
    // at its bottom, so the window must have the layout's height for the cell to fit.
    if (hwnd())
        GetClientRect(hwnd(), &client);
    const int t = m_layout.top;
    if (cell.row >= 0 && cell.row < kFixedRows) {
        const int x = cell.col * kCell + kMargin, y = t + cell.row * kCell + kMargin;
        return {x, y, x + kCell, y + kCell};
    }
    if (cell.row == kCustomRow) {
        const int x = cell.col * kCell + kMargin;
        // With the default row at 26 the custom cells run from 127 to 145, between the separators
        // at 124 and 150.
        return {x, t + 101, x + kCell, t + 119};
    }
    if (cell.row == kOtherRow) {
        RECT r{client.left, m_layout.y2, client.right, client.bottom};
        InflateRect(&r, -2, -2);
        return r;
    }
    if (cell.row == kDefaultRow) {
        RECT r{client.left, client.top, client.right, m_layout.rowHeight};
        InflateRect(&r, -2, -2);
        return r;
    }
    return {};
}

Cell CoColorList::hitTest(POINT p) const
{
    // Division truncates toward zero, so the left margin still belongs to column 0: (1 - 3) / 18
    // is 0. On the right, x = 147 gives 8 and thus no column.
    int col = (p.x - kMargin) / kCell;
    if (col < 0 || col >= kColumns)
        col = -1;
    int row = (p.y - m_layout.top - kMargin) / kCell;
    if (row < 0 || row >= kFixedRows)
        row = -1;
    const Layout& l = m_layout;
    // The strips override the row computed above. This matters for the default row: with top 26, y
    // = 20 gives (20 - 29) / 18 = 0, which would be the first fixed row. The separator lines
    // themselves belong to no cell.
    if (l.y1 < p.y && p.y < l.y2) {
        row = kCustomRow;
    } else if (l.y2 < p.y && p.y < l.otherBottom) {
        row = col >= 0 ? kOtherRow : -1;
        // A text row is one cell, so each column becomes 0. The result then equals the cells that
        // moveHot and recomputeSelected use, and moving along the row doesn't change the hot cell.
        col = col >= 0 ? 0 : -1;
    } else if (0 < p.y && p.y < l.top) {
        row = col >= 0 ? kDefaultRow : -1;
        col = col >= 0 ? 0 : -1;
    }
    if (row < 0 || col < 0)
        return {};
    return {col, row};
}

void CoColorList::recomputeSelected()
{
    const COLORREF c = m_owner ? m_owner->color() : kDefaultColor;
    m_selected = {};
    // Handled apart because unset custom cells hold the same value and would match in the loop. A
    // colour found in no cell leaves the selection invalid, and no cell is framed.
    if (c == kDefaultColor) {
        m_selected = {0, kDefaultRow};
        return;
    }
    // Column by column, the last match winning: 0x808080 selects (7, 1).
    for (int col = 0; col < kColumns; ++col)
        for (int row = 0; row <= kCustomRow; ++row)
            if (paletteColor({col, row}) == c)
                m_selected = {col, row};
}

void CoColorList::setHot(Cell cell)
{
    // Mouse moves within one cell end here, so only a real change redraws, and then just the old
    // and the new cell.
    if (cell == m_hot)
        return;
    const Cell old = m_hot;
    m_hot = cell;
    if (old.valid())
        drawCellNow(old, false);
    if (cell.valid())
        drawCellNow(cell, true);
}

void CoColorList::moveHot(UINT vk)
{
    // The logical rows and how many cells each has.
    std::vector<std::pair<int, int>> rows;
    if (m_defaultAllowed)
        rows.emplace_back(kDefaultRow, 1);
    for (int r = 0; r < kFixedRows; ++r)
        rows.emplace_back(r, kColumns);
    if (customSet(0))
        rows.emplace_back(kCustomRow, leadingCustoms());
    rows.emplace_back(kOtherRow, 1);
    const int last = int(rows.size()) - 1;
    int at = -1;
    for (int i = 0; i <= last; ++i)
        if (rows[std::size_t(i)].first == m_hot.row)
            at = i;
    int col = m_hot.col;
    // With no hot cell, left and up enter at the last row and other keys at the first.
    if (at < 0) {
        at = vk == VK_LEFT || vk == VK_UP ? last : 0;
        col = 0;
    } else {
        switch (vk) {
        case VK_LEFT:
            if (col > 0) {
                --col;
            } else if (at > 0) {
                --at;
                // The clamp at the end turns this into the row's last cell: 2 for three custom
                // colours, 0 for a text row.
                col = kColumns - 1;
            } else {
                at = last;
                col = 0;
            }
            break;
        case VK_RIGHT:
            if (col + 1 < rows[std::size_t(at)].second) {
                ++col;
            } else {
                at = at < last ? at + 1 : 0;
                col = 0;
            }
            break;
        case VK_UP:
            if (at > 0) {
                --at;
            } else {
                at = last;
                col = 0;
            }
            break;
        case VK_DOWN:
            if (at < last) {
                ++at;
            } else {
                at = 0;
                col = 0;
            }
            break;
        default:
            return;
        }
    }
    // Rows differ in length, so the column is cut to the new row. It isn't remembered: down from
    // column 5 into a text row gives 0, and up again stays at 0.
    col = std::min(col, rows[std::size_t(at)].second - 1);
    setHot({col, rows[std::size_t(at)].first});
}

void CoColorList::drawCell(Dc& dc, Cell cell, bool hot) const
{
    if (cell.row == kCustomRow && paletteColor(cell) == kDefaultColor)
        return;
    if (cell.row == kDefaultRow && m_layout.top <= 0)
        return;
    const RECT r = cellRect(cell);
    const bool selected = cell == m_selected;
    // The rectangle covers the whole cell, so drawing with hot false also wipes an earlier
    // highlight. The selected cell keeps the coloured frame but gets the fill only while hot.
    dc.selectPen(Pen(PS_SOLID, 1, hot || selected ? kHotPen : kWhite));
    dc.selectBrush(Brush(hot ? kHotBrush : kWhite));
    dc.rectangle(r.left, r.top, r.right, r.bottom);
    RECT inner = r;
    InflateRect(&inner, -3, -3);
    if (cell.row <= kCustomRow) {
        dc.selectPen(Pen(PS_SOLID, 1, kGrey));
        dc.selectBrush(Brush(paletteColor(cell)));
        dc.rectangle(inner.left, inner.top, inner.right, inner.bottom);
        return;
    }
    dc.selectFont(m_font);
    dc.setBkMode(TRANSPARENT);
    dc.setTextColor(0);
    dc.drawText(cell.row == kOtherRow ? QStringLiteral("その他の色...") : QStringLiteral("デフォルト色"),
                &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void CoColorList::drawCellNow(Cell cell, bool hot)
{
    // A hidden palette needs no drawing here, since paintAll draws all cells when it is shown.
    if (!hwnd() || !IsWindowVisible(hwnd()))
        return;
    WindowDc dc(hwnd());
    if (dc.dc())
        drawCell(*dc.dc(), cell, hot);
}

void CoColorList::paintAll(Dc& dc)
{
    recomputeSelected();
    // The cells below are all drawn without highlight, so the hot cell must be forgotten too;
    // otherwise setHot would return early for the same cell and leave it unlit.
    m_hot = {};
    RECT client;
    GetClientRect(hwnd(), &client);
    dc.fillRect(client, kWhite);
    for (int row = 0; row <= kCustomRow; ++row)
        for (int col = 0; col < kColumns; ++col)
            drawCell(dc, {col, row}, false);
    dc.selectPen(Pen(PS_SOLID, 1, kGrey));
    for (int y : {m_layout.y1, m_layout.y2}) {
        dc.moveTo(client.left, y);
        dc.lineTo(client.right, y);
    }
    drawCell(dc, {0, kOtherRow}, false);
    if (m_layout.top > 0)
        drawCell(dc, {0, kDefaultRow}, false);
}

LRESULT CoColorList::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (msg) {
    case WM_NCCREATE: {
        LogFont lf;
        // The font comes before relayout, which takes the row height from its metrics.
        if (SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof lf, &lf, 0))
            m_font = Font(lf);
        relayout(m_defaultAllowed);
        return defaultProc(msg, wParam, lParam);
    }
    case WM_ERASEBKGND:
        if (auto* dc = reinterpret_cast<HDC>(wParam))
            paintAll(*dc);
        // Nonzero tells the system that the background is done; paintAll has filled it.
        return 1;
    case WM_PAINT: {
        PaintDc pdc(hwnd());
        if (pdc.dc())
            paintAll(*pdc.dc());
        return 0;
    }
    case WM_PRINTCLIENT:
        if (auto* dc = reinterpret_cast<HDC>(wParam))
            paintAll(*dc);
        return 0;
    case WM_MOUSEMOVE:
        setHot(hitTest(p));
        return 0;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE; // the control keeps the focus while its palette is used
    case WM_LBUTTONDOWN:
        if (m_owner)
            m_owner->pick(hitTest(p));
        return 0;
    case WM_KEYDOWN:
        moveHot(UINT(wParam));
        return 0;
    case WM_WINDOWPOSCHANGING:
        // Added to each change of position, so that showing or moving the popup doesn't activate
        // it.
        if (auto* wp = reinterpret_cast<WINDOWPOS*>(lParam))
            wp->flags |= SWP_NOACTIVATE;
        return defaultProc(msg, wParam, lParam);
    case WM_WINDOWPOSCHANGED:
        // Being shown starts afresh: the owner's colour may have changed while the palette was
        // hidden.
        if (auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam); wp && (wp->flags & SWP_SHOWWINDOW)) {
            recomputeSelected();
            m_hot = {};
        }
        return defaultProc(msg, wParam, lParam);
    case WM_SHOWWINDOW:
        if (wParam) {
            recomputeSelected();
            m_hot = {};
        }
        return defaultProc(msg, wParam, lParam);
    default:
        return defaultProc(msg, wParam, lParam);
    }
}

} // namespace color

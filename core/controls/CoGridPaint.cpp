// Painting: the header band, the rows and their cells, the grid lines, the footer and the frame.
// Reads state and geometry, changes nothing; the parent draws its own cells and headers.
#include "core/controls/CoGrid.h"

#include "core/model/CoDuty.h"
#include "core/model/CoItem.h"
#include "platform/graphics/Edges.h"
#include "platform/graphics/ImageList.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"

#include <algorithm>

namespace grid {

namespace {

constexpr int kIndent = 5;
constexpr UINT kCellTextFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

// A cell's text rectangle and format by the alignment bits: left with an indent, centred, right
// with a margin; any other value left without indent.
UINT alignText(DWORD flags, RECT& r)
{
    switch (flags & GRCF_ALIGNMASK) {
    case 0:
        // The rectangle is narrowed in place, so the caller must pass one it can spare.
        r.left += kIndent;
        return kCellTextFormat;
    case GRCF_CENTER:
        return kCellTextFormat | DT_CENTER;
    case GRCF_RIGHT:
        r.right -= kIndent;
        return kCellTextFormat | DT_RIGHT;
    default:
        return kCellTextFormat;
    }
}

// Weighted mean of each colour channel: 200 at weight 1 and 80 at weight 2 give 360 / 3 = 120. The
// weights must not add up to 0.
COLORREF blend(COLORREF a, int weightA, COLORREF b, int weightB)
{
    const int sum = weightA + weightB;
    return RGB((GetRValue(a) * weightA + GetRValue(b) * weightB) / sum,
               (GetGValue(a) * weightA + GetGValue(b) * weightB) / sum,
               (GetBValue(a) * weightA + GetBValue(b) * weightB) / sum);
}

// Restores the context's state when it goes.
class SavedDc
{
  public:
    explicit SavedDc(Dc& dc) : dc_(dc), level_(dc.save()) {}
    ~SavedDc() { dc_.restore(level_); }
    // A copy would restore the same saved level a second time when it went.
    SavedDc(const SavedDc&) = delete;
    SavedDc& operator=(const SavedDc&) = delete;

  private:
    Dc& dc_;
    int level_;
};

} // namespace

COLORREF CoGrid::sysColor(int index) const
{
    return GetThemedSysColor(m_listTheme, index);
}

// Fills just what the rows leave free, right of the last column and below the last row. Rows fill
// their own background, so erasing beneath them would flicker.
void CoGrid::eraseBackground(Dc& dc)
{
    computeLayout();
    const COLORREF window = sysColor(COLOR_WINDOW);
    dc.fillRect(RECT{std::max(0, m_dataRight), 0, m_clientWidth, m_clientHeight}, window);
    dc.fillRect(RECT{0, std::max(0, m_dataBottom), m_clientWidth, m_clientHeight}, window);
}

void CoGrid::paint(Dc& dc)
{
    // The geometry is worked out again so that the rows painted match the present count, scroll
    // position and client size.
    computeLayout();
    SavedDc saved(dc);
    if (m_font)
        dc.selectFont(*m_font);
    dc.setBkMode(TRANSPARENT);
    RECT update{};
    dc.clipBox(&update);
    if (update.top < m_headerHeight)
        paintHeader(dc, update);
    if (m_footerHeight && update.bottom > footerTop())
        paintFooter(dc);
    {
        // A row cut by the footer stays above it: a scroll moves only the rows' band, so
        // anything drawn over the footer would stay there.
        SavedDc rows(dc);
        dc.intersectClipRect(0, m_headerHeight, m_clientWidth, footerTop());
        for (int row = m_top; row < m_rowCount && rowTop(row) < m_dataBottom; ++row) {
            const int top = rowTop(row);
            // The pitch includes the line under the row, so a row whose line alone needs
            // repainting is still drawn.
            if (top + pitch() <= update.top || top >= update.bottom)
                continue;
            paintRow(dc, row);
            // Drawing a cell can call the parent, which may destroy the window; from then on
            // nothing of the grid may be used.
            if (!IsWindow(hwnd()))
                return;
        }
    }
    if (m_rowCount == 0)
        return;
    // Vertical grid lines; the one closing the frozen columns is black.
    const COLORREF face = sysColor(COLOR_BTNFACE);
    // With two frozen columns this is index 1. The search goes back from there to a shown column,
    // so hiding the last frozen one moves the black line left; with none shown, no line is black.
    const int lastFrozen = std::min(m_frozenColumns, int(m_columns.size())) - 1;
    int closing = -1;
    for (int c = lastFrozen; c >= 0; --c)
        if (!isHidden(c)) {
            closing = c;
            break;
        }
    for (int c = 0; c < int(m_columns.size()); ++c) {
        if (isHidden(c))
            continue;
        // The lines come after the rows because each row's background runs across the full data
        // width and would cover them.
        const int x = m_columns[std::size_t(c)].x - shiftOf(c) + m_columns[std::size_t(c)].rec.Width;
        // With a frozen width of 51 the closing line is at 50, so a scrolled column's line is
        // drawn from 51 on.
        if (!isFrozen(c) && x < m_frozenWidth)
            continue;
        dc.fillRect(RECT{x, m_headerHeight, x + 1, m_dataBottom}, c == closing ? RGB(0, 0, 0) : face);
    }
}

void CoGrid::paintHeader(Dc& dc, const RECT& update)
{
    const bool enabled = IsWindowEnabled(hwnd());
    for (int c = 0; c < int(m_columns.size()); ++c) {
        if (isHidden(c))
            continue;
        RECT r = headerRect(c);
        // Clipping uses the shown part, but drawing uses the full rectangle, so a half-covered
        // header slides under the frozen columns instead of centring its text anew.
        const RECT shown = shownPart(r, c);
        if (shown.left >= shown.right || shown.left >= update.right || shown.right <= update.left)
            continue;
        const CoGridColumn& rec = m_columns[std::size_t(c)].rec;
        SavedDc saved(dc);
        dc.intersectClipRect(shown.left, shown.top, shown.right, shown.bottom);
        // A border counts as part of its column's header, so the header stays lit while the column
        // is being resized.
        const bool tracked =
            m_track.hit.index == c && (m_track.hit.part == Part::Header || m_track.hit.part == Part::Border);
        UINT state = 0;
        // The pushed look goes away while the pointer is dragged off a pressed header, unless the
        // column's flag holds it down.
        if ((rec.Flags & GRCF_PRESSED) || (tracked && m_track.state == TrackState::Pressed && m_track.inside))
            state = DFCS_PUSHED;
        else if (tracked && (m_track.state == TrackState::Hover || m_track.state == TrackState::Resizing))
            state = DFCS_HOT;
        DrawThemedHeaderItem(m_headerTheme, &dc, r, state);
        if ((rec.Flags & GRCF_HDRMASK) == GRCF_HDROWNERDRAW) {
            // The themed background is already there and the parent draws over it. The context is
            // saved since the parent may change its font, colours or clipping.
            SavedDc aside(dc);
            notifyWith(GRN_DRAWHEADER, -1, c, nullptr, &r, &dc);
            if (!IsWindow(hwnd()))
                return;
            continue;
        }
        if (!rec.Text)
            continue;
        dc.setTextColor(sysColor(enabled ? COLOR_WINDOWTEXT : COLOR_BTNSHADOW));
        UINT format = kCellTextFormat;
        if ((rec.Flags & GRCF_HDRMASK) == GRCF_HDRCENTER)
            format |= DT_CENTER;
        else if ((rec.Flags & GRCF_HDRMASK) == GRCF_HDRRIGHT)
            format |= DT_RIGHT;
        dc.drawText(QString::fromUtf16(rec.Text), &r, format);
    }
}

void CoGrid::paintFooter(Dc& dc)
{
    const RECT r = footerRect();
    const COLORREF face = sysColor(COLOR_BTNFACE);
    const COLORREF shadow = sysColor(COLOR_BTNSHADOW);
    dc.fillRect(r, face);
    dc.fillRect(RECT{r.left, r.top, r.right, r.top + 1}, shadow);
    // The two lines fade the shadow into the face: with face 240 and shadow 160 they are (240 +
    // 320) / 3 = 186 and (160 + 720) / 4 = 220.
    dc.fillRect(RECT{r.left, r.top + 1, r.right, r.top + 2}, blend(face, 1, shadow, 2));
    dc.fillRect(RECT{r.left, r.top + 2, r.right, r.top + 3}, blend(shadow, 1, face, 3));
    dc.setTextColor(IsWindowEnabled(hwnd()) ? RGB(0, 0, 0) : shadow);
    if (m_footerMode == FooterMode::Counter) {
        // The text is centred below the three edge lines.
        RECT text{0, r.top + 3, m_clientWidth, m_clientHeight};
        dc.drawText(counterText(), &text, kCellTextFormat | DT_CENTER);
        return;
    }
    Dc strip;
    strip.selectBitmap(m_strip);
    for (int i = 0; i < m_buttonCount; ++i) {
        RECT button = buttonRect(i);
        const bool tracked = m_track.hit.part == Part::Button && m_track.hit.index == i;
        const bool pressed = tracked && m_track.state == TrackState::Pressed && m_track.inside;
        if (tracked && m_track.state != TrackState::None)
            dc.fillRect(button, sysColor(COLOR_BTNHIGHLIGHT));
        // The strip has one picture per button across, enabled ones in the upper row and disabled
        // ones below. With 16 pixel pictures, disabled button 2 is taken from 32, 16.
        const int sx = i * m_imageWidth;
        const int sy = actionEnabled(Action(i)) ? 0 : m_imageHeight;
        if (pressed) {
            DrawEdge(&dc, &button, EDGE_RAISED, BF_RECT | BF_FLAT);
            // Pressed, the picture moves right and down by a pixel and loses its last row and
            // column, so it stays inside the button's edge. Where the mask is set the destination
            // is kept, so the button's background shows through.
            dc.maskBlt(button.left + 3, button.top + 3, m_imageWidth - 1, m_imageHeight - 1, &strip, sx, sy,
                       m_stripMask, sx, sy, MAKEROP4(DSTCOPY, SRCCOPY));
        } else {
            DrawEdge(&dc, &button, EDGE_RAISED, BF_RECT);
            dc.maskBlt(button.left + 2, button.top + 2, m_imageWidth, m_imageHeight, &strip, sx, sy,
                       m_stripMask, sx, sy, MAKEROP4(DSTCOPY, SRCCOPY));
        }
    }
}

void CoGrid::paintRow(Dc& dc, int row)
{
    const RECT r = rowRect(row);
    // With multiple selection any mark other than 0 highlights the row, and the current row shows
    // by its focus rectangle alone.
    const bool selected = m_multiSelect ? m_marks[std::size_t(row)] != 0 : row == m_current;
    COLORREF background = sysColor(COLOR_WINDOW);
    COLORREF text = sysColor(COLOR_WINDOWTEXT);
    if (selected) {
        // Without the focus the selection turns to the button face colour, with ordinary text
        // colour to stay readable.
        background = sysColor(m_focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
        text = sysColor(m_focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    }
    dc.fillRect(r, background);
    for (int c = 0; c < int(m_columns.size()); ++c) {
        if (isHidden(c))
            continue;
        const RECT cell = cellRect(row, c);
        const RECT shown = shownPart(cell, c);
        if (shown.left >= shown.right || shown.left >= m_clientWidth)
            continue;
        dc.setTextColor(text);
        // Clipping is needed only for a cell partly under the frozen columns; others are drawn
        // without the save and restore.
        if (shown.left != cell.left) {
            SavedDc saved(dc);
            dc.intersectClipRect(shown.left, shown.top, shown.right, shown.bottom);
            paintCell(dc, row, c, cell);
        } else {
            paintCell(dc, row, c, cell);
        }
        // The parent may have destroyed the window or dropped rows while a cell was drawn. Going
        // on would read marks and items of a row that no longer exists.
        if (!IsWindow(hwnd()) || !validRow(row))
            return;
    }
    // Drawn after the cells, which would otherwise paint over it. The call inverts pixels, so a
    // second one on the same rectangle would wipe it out.
    if (row == m_current && m_focused)
        DrawFocusRect(&dc, &r);
    dc.fillRect(RECT{0, r.bottom, m_dataRight, r.bottom + 1}, sysColor(COLOR_BTNFACE));
}

void CoGrid::paintCell(Dc& dc, int row, int c, RECT cell)
{
    const CoGridColumn& rec = m_columns[std::size_t(c)].rec;
    CoItem* item = rowItem(row);
    const DWORD k = kind(c);
    // Asked for by the kinds that need it, so the others cause no needless notification. An item's
    // own getter goes first; without one, and for pictures in any case, the parent answers.
    const auto value = [&]() -> LRESULT {
        if (k != GRCF_IMAGE && item && rec.GetValue)
            return rec.GetValue(item);
        return notify(GRN_GETCELLVALUE, row, c);
    };
    switch (k) {
    case GRCF_TEXT: {
        QString text;
        if (m_staffMode) {
            text = staffCellText(row, c);
        } else {
            const LRESULT v = value();
            // The answer is used as a string pointer. Values below 0x10000 are not valid string
            // addresses, so 0 or a small number leaves the cell blank instead of being read.
            if (std::uintptr_t(v) < 0x10000)
                return;
            text = QString::fromUtf16(reinterpret_cast<const char16_t*>(v));
        }
        // A text wider than its cell ends in an ellipsis after a whole letter, never in half a one.
        const UINT format = alignText(rec.Flags, cell) | DT_END_ELLIPSIS;
        dc.drawText(text, &cell, format);
        return;
    }
    case GRCF_NUMBER: {
        const QString text = QString::number(int(value()));
        const UINT format = alignText(rec.Flags, cell);
        dc.drawText(text, &cell, format);
        return;
    }
    case GRCF_IMAGE: {
        const LRESULT index = value();
        const ImageList* images = stateImages();
        // Indexes 0 to 8 are drawn; anything else, such as -1, leaves the cell empty.
        if (!images || index < 0 || index > 8)
            return;
        const SIZE size = images->imageSize();
        int x = cell.left;
        if ((rec.Flags & GRCF_ALIGNMASK) == GRCF_CENTER)
            x = cell.left + (rectWidth(cell) - size.cx) / 2;
        else if ((rec.Flags & GRCF_ALIGNMASK) == GRCF_RIGHT)
            x = cell.right - size.cx;
        // Centred vertically: a 13 pixel picture in a 17 pixel cell starts 2 pixels down. Sideways
        // it follows the alignment bits, without the indent that text gets.
        images->draw(int(index), dc, x, cell.top + (rectHeight(cell) - size.cy) / 2, ILD_TRANSPARENT);
        return;
    }
    case GRCF_CHECK:
    case GRCF_ISUSE:
    case GRCF_MARK: {
        // The state has three sources: the parent for a plain check, the item for its use flag,
        // and the grid's own marks. A row without an item shows as not in use.
        LRESULT v = 0;
        if (k == GRCF_CHECK)
            v = notify(GRN_GETCHECK, row, c);
        else if (k == GRCF_ISUSE)
            v = item ? item->GetIsUse() : 0;
        else
            v = m_marks[std::size_t(row)];
        UINT state = DFCS_BUTTONCHECK;
        // 2 is the grey third state; any other value but 0 shows a tick.
        if (v == 2)
            state |= DFCS_BUTTON3STATE;
        else if (v)
            state |= DFCS_CHECKED;
        // Has to be built the way partAt builds a check hit, part then column then row, or the
        // comparison would fail and the box would not react.
        const Hit self{Part::Check, c, row};
        if (m_track.hit == self && m_track.state == TrackState::Pressed)
            state |= m_track.inside ? DFCS_PUSHED : DFCS_HOT;
        else if (m_track.hit == self && m_track.state == TrackState::Hover)
            state |= DFCS_HOT;
        DrawThemedCheck(m_buttonTheme, &dc, cell, state);
        return;
    }
    case GRCF_OWNERDRAW: {
        SavedDc saved(dc);
        notify(GRN_DRAWCELL, row, c, &cell, &dc);
        return;
    }
    case GRCF_DUTY:
        // The type is tested before the cast, because a collection can hold other kinds of item;
        // those leave the cell blank.
        if (item && item->GetType() == COT_DUTY)
            static_cast<const CoDuty*>(item)->Draw(&dc, &cell, rec.Id);
        return;
    default:
        return;
    }
}

} // namespace grid

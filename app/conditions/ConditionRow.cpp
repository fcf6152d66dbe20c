/*
 * Paints and measures one row of the condition list. DrawRow lays out the columns, fills the
 * background and sends the condition text through conditionColumn; MeasureRow takes the same way
 * with painting switched off, so both agree on where the text ends. The constructor fixes the
 * font, the row height and the image list that the drawing methods index. One markup renderer
 * serves all rows and remembers the group set named last, so a row's group items can depend on the
 * rows handled before it.
 */
#include "app/conditions/ConditionRow.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoConditionSet.h"
#include "core/service/StateBitmaps.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Edges.h"
#include "platform/graphics/SysColors.h"

#include <algorithm>
#include <limits>
#include <memory>

using namespace plat;

namespace {

constexpr int kRowImageSize = 16;
// White is the colour addMasked turns into transparency, so the white parts of a picture let the
// row's background through and a blank image shows nothing.
constexpr COLORREF kTransparent = 0xFFFFFF;

Bitmap blankImage()
{
    Bitmap bitmap(kRowImageSize, kRowImageSize);
    Dc dc;
    dc.selectBitmap(bitmap);
    dc.fillRect({0, 0, kRowImageSize, kRowImageSize}, kTransparent);
    // A GDI bitmap can be selected into only one context at a time, so a one-pixel bitmap takes
    // its place before this one is handed on.
    dc.selectBitmap(Bitmap(1, 1, 1));
    return bitmap;
}

// The service's picture on a white square of the list's image size.
Bitmap serviceImage(CoScheduleInterface* service, int kind)
{
    Bitmap bitmap = blankImage();
    std::unique_ptr<Bitmap> picture{service ? service->LoadStateBitmap(kind) : nullptr};
    // A missing picture gives a blank square instead of none, so the images added after it keep
    // their indices.
    if (!picture || picture->isNull())
        return bitmap;
    Dc target, source;
    target.selectBitmap(bitmap);
    source.selectBitmap(*picture);
    target.bitBlt(0, 0, std::min(picture->width(), kRowImageSize), std::min(picture->height(), kRowImageSize),
                  &source, 0, 0, SRCCOPY);
    target.selectBitmap(Bitmap(1, 1, 1));
    source.selectBitmap(Bitmap(1, 1, 1));
    return bitmap;
}

// A light bulb: yellow glass over a grey screw base.
Bitmap bulbImage()
{
    Bitmap bitmap = blankImage();
    Dc dc;
    dc.selectBitmap(bitmap);
    dc.selectPen(Pen(PS_SOLID, 1, 0x000000));
    dc.selectBrush(Brush(0x00FFFF));
    dc.ellipse(3, 0, 13, 10);
    dc.fillRect({6, 9, 10, 14}, 0x808080);
    dc.fillRect({6, 10, 10, 11}, 0x000000);
    dc.fillRect({6, 12, 10, 13}, 0x000000);
    dc.fillRect({7, 14, 9, 15}, 0x000000);
    dc.selectBitmap(Bitmap(1, 1, 1));
    return bitmap;
}

int width(const RECT& r)
{
    return r.right - r.left;
}

} // namespace

ConditionRowPainter::Columns ConditionRowPainter::defaultColumns()
{
    Columns columns;
    int left = 0;
    for (int i = 0; i < kColumnCount; ++i) {
        columns[std::size_t(i)] = {left, left + kColumnWidths[std::size_t(i)]};
        left += kColumnWidths[std::size_t(i)];
    }
    return columns;
}

LogFont ConditionRowPainter::ListFont(int dotsPerInch)
{
    LogFont lf;
    SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof lf, &lf, 0);
    // Twelve points in pixels, rounded by adding half of 72: 96 dots per inch give (1152 + 36) /
    // 72 = 16. The minus sign asks for the height of the letters without their internal leading.
    lf.lfHeight = -((12 * dotsPerInch + 36) / 72);
    lf.lfWidth = 0;
    return lf;
}

ConditionRowPainter::ConditionRowPainter(CoScheduleInterface* service, int dotsPerInch)
    : m_service(service), m_shadowPen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)),
      m_highlightPen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)),
      m_images(kRowImageSize, kRowImageSize, ILC_COLOR8 | ILC_MASK), m_renderer(service)
{
    const LogFont lf = ListFont(dotsPerInch);
    m_font = Font(lf);
    // lfHeight is negative, so this adds: -16 gives a row 18 high.
    m_rowHeight = 2 - lf.lfHeight;
    const int kinds[] = {svc::SBK_LEVEL2,      svc::SBK_LEVEL1,      svc::SBK_LEVEL0,
                         svc::SBK_LEVEL2PLAIN, svc::SBK_LEVEL1PLAIN, svc::SBK_LEVEL0PLAIN};
    // The order of adding sets the indices. The levels go in from 2 down to 0 because LevelImage
    // subtracts the level, and the pictures after them must keep their places for the CI_
    // constants DrawRow uses.
    for (int kind : kinds)
        m_images.addMasked(serviceImage(service, kind), kTransparent);
    m_images.addMasked(bulbImage(), kTransparent);
    m_images.addMasked(serviceImage(service, svc::SBK_WINDOWS), kTransparent);
    m_images.addMasked(blankImage(), kTransparent);
    m_images.addMasked(serviceImage(service, svc::SBK_PERSON), kTransparent);
}

QString ConditionRowPainter::ItemText(const CoConditionItem& item)
{
    const QString sub = item.GetSubName();
    // The two-argument arg fills both places in one pass, so a "%2" inside the name is not
    // mistaken for the place of the sub name. Tags in the name stay in the text for the renderer
    // to resolve.
    return sub.isEmpty() ? QStringLiteral(" %1").arg(item.GetName())
                         : QStringLiteral(" %1 ( %2 )").arg(item.GetName(), sub);
}

int ConditionRowPainter::LevelImage(int level, bool inUse)
{
    if (level < 0 || level > 2)
        return level;
    return inUse ? CI_LEVEL0 - level : CI_LEVEL0_UNUSED - level;
}

RECT ConditionRowPainter::BoxRect(int left, int top, int side)
{
    // A side of 18 gives q = 4 and a box from 4 to 14; its width of 10 is even, so the left edge
    // moves to 5. The centre is then 5 + 9 / 2 = 9, with four pixels on each side.
    const int q = side / 4;
    RECT box{left + q, top + q, left + side - q, top + side - q};
    // An odd side gives the sign a centre pixel.
    if (width(box) % 2 == 0)
        ++box.left;
    if ((box.bottom - box.top) % 2 == 0)
        ++box.top;
    return box;
}

void ConditionRowPainter::DrawImage(Dc& dc, int index, const RECT& column, bool narrow, bool selected)
{
    const int saved = dc.save();
    const int w = narrow ? std::min(width(column), kRowImageSize) : kRowImageSize;
    dc.intersectClipRect(column.left, column.top, column.left + w, column.top + kRowImageSize);
    m_images.draw(index, dc, column.left, column.top, selected ? ILD_BLEND25 : ILD_NORMAL);
    dc.restore(saved);
}

void ConditionRowPainter::DrawBackground(Dc& dc, const RECT& row, bool band, State state) const
{
    if (band) {
        dc.fillRect(row, GetSysColor(COLOR_BTNFACE));
        dc.selectPen(m_highlightPen);
        dc.moveTo(row.left, row.top + 1);
        dc.lineTo(row.right, row.top + 1);
        dc.selectPen(m_shadowPen);
        dc.moveTo(row.left, row.bottom - 1);
        dc.lineTo(row.right, row.bottom - 1);
    } else {
        dc.fillRect(row, GetSysColor(COLOR_WINDOW));
    }
    dc.setTextColor(GetSysColor(COLOR_WINDOWTEXT));
    if (state.selected) {
        // Painted over the band and its edge lines, so a selected set row shows neither. The text
        // colour chosen here stays in the context for the text DrawRow paints next.
        dc.fillRect(row, GetSysColor(COLOR_HIGHLIGHT));
        dc.setTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    // DrawFocusRect inverts pixels, so it has to come after the fills.
    if (state.focused)
        DrawFocusRect(&dc, &row);
}

void ConditionRowPainter::DrawExpandBox(Dc& dc, int left, int top, bool collapsed) const
{
    const RECT box = BoxRect(left, top, m_rowHeight);
    const int cx = box.left + width(box) / 2, cy = box.top + (box.bottom - box.top) / 2;
    const int saved = dc.save();
    dc.selectPen(m_shadowPen);
    dc.selectBrush(Brush::null());
    dc.rectangle(box.left, box.top, box.right, box.bottom);
    dc.moveTo(box.left + 2, cy);
    dc.lineTo(box.right - 2, cy);
    if (collapsed) {
        dc.moveTo(cx, box.top + 2);
        dc.lineTo(cx, box.bottom - 2);
    }
    dc.restore(saved);
}

void ConditionRowPainter::DrawConnector(Dc& dc, int left, int top, int bottom, bool last, int right) const
{
    const RECT box = BoxRect(left, top, m_rowHeight);
    const int cx = box.left + width(box) / 2, cy = box.top + (box.bottom - box.top) / 2;
    const int saved = dc.save();
    dc.selectPen(m_shadowPen);
    dc.moveTo(cx, top);
    // Between items the line runs to the row's bottom and meets the line of the next row; at the
    // last item it ends at the branch.
    dc.lineTo(cx, last ? cy : bottom);
    dc.moveTo(cx, cy);
    dc.lineTo(right, cy);
    dc.restore(saved);
}

void ConditionRowPainter::DrawPassingLine(Dc& dc, int left, int top, int bottom) const
{
    const RECT box = BoxRect(left, top, m_rowHeight);
    const int cx = box.left + width(box) / 2;
    const int saved = dc.save();
    dc.selectPen(m_shadowPen);
    dc.moveTo(cx, top);
    dc.lineTo(cx, bottom);
    dc.restore(saved);
}

template <typename Draw> void ConditionRowPainter::drawCut(Dc& dc, const RECT& column, int end, Draw draw)
{
    // The largest int tells the callback that there is no cut, so it draws the whole text.
    if (end <= column.right) {
        draw(std::numeric_limits<int>::max());
        return;
    }
    // A text longer than its column ends in an ellipsis after its last whole letter: a letter
    // cut in half would read as part of the ellipsis.
    const QString dots = QStringLiteral("\u2026");
    // With a column ending at 200 and dots 12 wide, the text may reach 188. In a column narrower
    // than the dots they start at its left edge.
    const int dotsLeft = std::max(int(column.left), int(column.right - dc.textExtent(dots).cx));
    const int saved = dc.save();
    const int drawn = draw(dotsLeft);
    dc.restore(saved);
    // The dots follow the last whole letter directly, which may end short of dotsLeft. In a very
    // narrow column the text's own start lies beyond dotsLeft, and the smaller value then keeps
    // the dots near the column's right edge.
    dc.extTextOut(std::min(drawn, dotsLeft), column.top + 2, ETO_CLIPPED, &column, dots);
}

// Returns where the uncut text would end, which can lie beyond the column: drawCut compares it
// with the column's right edge and MeasureRow reports it. A set row needs a non-null set and any
// other row a non-null item, which both callers check first.
int ConditionRowPainter::conditionColumn(Dc& dc, const RECT& column, int flags, CoConditionSet* set,
                                         CoConditionItem* item, bool measureOnly)
{
    const int h = m_rowHeight;
    RECT text = column;
    const int saved = dc.save();
    if (!measureOnly)
        dc.intersectClipRect(column.left, column.top, column.right, column.top + h);
    const RECT box = BoxRect(column.left, column.top, h);
    int end = column.left;
    if (flags & CRF_SET) {
        if (!measureOnly && !(flags & CRF_EMPTY))
            DrawExpandBox(dc, column.left, column.top, flags & CRF_COLLAPSED);
        text.left += h;
        const QString name = set->GetName();
        end = text.left + dc.textExtent(name).cx;
        if (!measureOnly)
            drawCut(dc, column, end, [&](int cut) {
                const QString shown = end <= cut ? name : WholeLettersWithin(dc, name, cut - int(text.left));
                dc.extTextOut(text.left, text.top + 2, ETO_CLIPPED, &column, shown);
                return int(text.left) + dc.textExtent(shown).cx;
            });
    } else {
        if (!measureOnly)
            DrawConnector(dc, column.left, column.top, column.bottom, flags & CRF_LAST, box.right);
        text.left += h;
        // Gives up the clip of one row height for a new one as high as the column. The first saved
        // state is used up here, so this branch restores its own and returns by itself.
        dc.restore(saved);
        const int clip = dc.save();
        if (!measureOnly)
            dc.intersectClipRect(column.left, column.top, column.right, column.bottom);
        // Set before drawCut, so the ellipsis turns grey with the text; it also replaces the
        // highlight text colour of a selected row.
        if (!item->GetIsUse())
            dc.setTextColor(GetSysColor(COLOR_GRAYTEXT));
        const QString markup = ItemText(*item);
        // Measured first, since drawCut has to know whether the whole text fits before any letter
        // is painted.
        end = m_renderer.Draw(dc, text, markup, true);
        if (!measureOnly)
            drawCut(dc, column, end, [&](int cut) { return m_renderer.DrawCut(dc, text, markup, cut); });
        dc.restore(clip);
        return end;
    }
    dc.restore(saved);
    return end;
}

void ConditionRowPainter::DrawRow(Dc& dc, const RECT& row, const Columns& columns, int flags,
                                  CoConditionSet* set, CoConditionItem* item, State state)
{
    const int saved = dc.save();
    dc.selectFont(m_font);
    dc.setBkMode(TRANSPARENT);
    RECT col[kColumnCount];
    for (int i = 0; i < kColumnCount; ++i)
        col[i] = RECT{row.left + columns[std::size_t(i)].left, row.top,
                      row.left + columns[std::size_t(i)].right, row.bottom};
    // Centres the level picture: a column 30 wide moves it 7 pixels to the right. The other
    // picture columns stay at their left edge and are clipped when narrower than the picture.
    col[3].left += (width(col[3]) - kRowImageSize) / 2;
    col[3].right = col[3].left + kRowImageSize;
    col[3].top += 1;
    col[3].bottom -= 1;

    DrawBackground(dc, row, flags & CRF_SET, state);

    if ((flags & CRF_SET) && set) {
        conditionColumn(dc, col[4], flags, set, nullptr, false);
    } else if ((flags & CRF_ITEM) && set && item) {
        const bool inUse = item->GetIsUse();
        DrawImage(dc, LevelImage(item->GetLevel(), inUse), col[3], false, state.selected);
        conditionColumn(dc, col[4], flags, set, item, false);
        if (item->GetIsHint())
            DrawImage(dc, CI_HINT, col[1], true, state.selected);
        if (item->GetIsHigh())
            DrawImage(dc, CI_HIGH, col[2], true, state.selected);
        DrawImage(dc, item->GetAllStaffs() ? CI_ALL_STAFF : CI_SOME_STAFF, col[0], true, state.selected);
        const int memo = dc.save();
        if (!inUse)
            dc.setTextColor(GetSysColor(COLOR_GRAYTEXT));
        dc.extTextOut(col[5].left, col[5].top + 2, ETO_CLIPPED, &col[5], item->GetMemo());
        dc.restore(memo);
    }
    dc.restore(saved);
}

SIZE ConditionRowPainter::MeasureRow(Dc& dc, const Columns& columns, int flags, CoConditionSet* set,
                                     CoConditionItem* item)
{
    const int saved = dc.save();
    dc.selectFont(m_font);
    // Starts from 0 where DrawRow adds row.left, so the returned width is the text's right edge
    // counted from the row's left, not the length of the text alone.
    const RECT column{columns[4].left, 0, columns[4].right, m_rowHeight};
    int end = column.left;
    if (((flags & CRF_SET) && set) || ((flags & CRF_ITEM) && set && item))
        end = conditionColumn(dc, column, flags, set, (flags & CRF_SET) ? nullptr : item, true);
    dc.restore(saved);
    return SIZE{end, m_rowHeight};
}

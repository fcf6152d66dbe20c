// The footer: the strip of button pictures with their disabled forms and mask, the buttons'
// tooltips, the context menu and the counter of marked rows.
#include "core/controls/CoGrid.h"

#include "platform/controls/Tooltip.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/SysColors.h"
#include "platform/menus/Menu.h"
#include "platform/windows/Hooks.h"

namespace grid {

namespace {

// Pictures, tips, menu entries and Action share one order, so index 4 is Add in each of them. A
// new picture must keep that order.
constexpr int kImages = 6;
constexpr int kImageWidth = 12;
constexpr int kImageHeight = 15;
// Marks the empty pixels. The mask is made by comparing with this colour, so no glyph may use it.
constexpr COLORREF kTransparent = RGB(255, 0, 255);
constexpr COLORREF kGlyph = RGB(0, 0, 0);
constexpr COLORREF kAddGlyph = RGB(0, 128, 0);
constexpr COLORREF kDeleteGlyph = RGB(192, 0, 0);

const char16_t* const kButtonTips[kImages] = {u"先頭へ移動", u"上へ移動", u"下へ移動",
                                              u"末尾へ移動", u"新規追加", u"削除"};

// A triangle of rows growing by two pixels, pointing up or down, its tip row at `tipY`.
void drawTriangle(Dc& dc, int left, int tipY, bool up)
{
    // Row i is 2 + 2 * i pixels wide: columns 5 to 6 at the tip, 1 to 10 at the base. That leaves
    // a free column either side of the 12-pixel picture.
    for (int i = 0; i < 5; ++i) {
        const int y = up ? tipY + i : tipY - i;
        dc.fillRect({left + 5 - i, y, left + 7 + i, y + 1}, kGlyph);
    }
}

} // namespace

// The core library's strip of the six footer pictures (to top, up, down, to bottom, add,
// delete) side by side over a half left for their disabled forms.
Bitmap drawButtonStrip()
{
    Bitmap strip(kImages * kImageWidth, 2 * kImageHeight);
    Dc dc;
    dc.selectBitmap(strip);
    dc.fillRect({0, 0, strip.width(), strip.height()}, kTransparent);
    const auto at = [](int i) { return i * kImageWidth; };
    dc.fillRect({at(0) + 1, 3, at(0) + 11, 5}, kGlyph);
    drawTriangle(dc, at(0), 6, true);
    drawTriangle(dc, at(1), 5, true);
    drawTriangle(dc, at(2), 9, false);
    drawTriangle(dc, at(3), 8, false);
    dc.fillRect({at(3) + 1, 10, at(3) + 11, 12}, kGlyph);
    dc.fillRect({at(4) + 5, 3, at(4) + 7, 13}, kAddGlyph);
    dc.fillRect({at(4) + 1, 7, at(4) + 11, 9}, kAddGlyph);
    // The cross is two strokes, each two pixels wide, that move one column per row in opposite
    // directions.
    for (int i = 0; i < 8; ++i) {
        dc.fillRect({at(5) + 2 + i, 4 + i, at(5) + 4 + i, 5 + i}, kDeleteGlyph);
        dc.fillRect({at(5) + 8 - i, 4 + i, at(5) + 10 - i, 5 + i}, kDeleteGlyph);
    }
    // Takes the strip out of the DC before it is returned, by putting a one-pixel bitmap in its
    // place.
    dc.selectBitmap(Bitmap(1, 1, 1));
    return strip;
}

// Builds enabled and disabled forms in one bitmap and a mask for both. Width and height are those
// of a single picture: a 72 by 30 strip gives 12 by 15.
ButtonPictures makeButtonPictures(COLORREF shadow)
{
    ButtonPictures pictures;
    Bitmap& strip = pictures.strip;
    strip = drawButtonStrip();
    const int width = strip.width(), half = strip.height() / 2;
    pictures.width = width / kImages;
    pictures.height = half;
    // The lower half becomes the disabled pictures: etched in white and the shadow colour.
    const COLORREF transparent = strip.pixel(0, 0);
    QImage& image = strip.image();
    // The corner pixel serves as the key because no glyph reaches it: the first bar starts at
    // column 1, row 3.
    const QRgb key = toQRgb(transparent);
    for (int y = half; y < 2 * half; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, key);
    // The white copy goes first, one pixel right and down, and the shadow copy then covers most of
    // it, leaving a white edge. The other order would put white over the shadow.
    for (const auto& [dx, dy, colour] : {std::tuple{1, 1, COLORREF(0xFFFFFF)}, std::tuple{0, 0, shadow}}) {
        for (int y = 0; y < half; ++y) {
            for (int x = 0; x < width; ++x) {
                if (strip.pixel(x, y) == transparent)
                    continue;
                // Only the strip's outer edge is tested. Glyphs end at column 10 of their picture,
                // so the shifted copy reaches column 11 and stays out of the next picture.
                if (x + dx < width && y + dy < half)
                    image.setPixel(x + dx, half + y + dy, toQRgb(colour));
            }
        }
    }
    pictures.mask = Bitmap(width, 2 * half, 1);
    QImage& mask = pictures.mask.image();
    // Has to follow the drawing of the disabled forms, as it covers both halves. White in the mask
    // means empty, black means drawn.
    for (int y = 0; y < 2 * half; ++y)
        for (int x = 0; x < width; ++x)
            mask.setPixel(x, y, strip.pixel(x, y) == transparent ? 0xFFFFFFFFu : 0xFF000000u);
    return pictures;
}

// Leaves the tooltip without tools and the menu without entries; rebuildTools and rebuildMenu fill
// them.
void CoGrid::createFooter()
{
    ButtonPictures pictures = makeButtonPictures(sysColor(COLOR_BTNSHADOW));
    m_strip = std::move(pictures.strip);
    m_stripMask = std::move(pictures.mask);
    m_imageWidth = pictures.width;
    m_imageHeight = pictures.height;
    m_tooltip = CreateWindowEx(0, TOOLTIPS_CLASS, u"", WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0, 0,
                               hwnd(), nullptr, nullptr, nullptr);
    m_menu = CreatePopupMenu();
}

void CoGrid::rebuildTools()
{
    if (!IsWindow(m_tooltip))
        return;
    // Removes all six possible ids, not just m_tools, so that none is left over when the number of
    // buttons shrinks.
    for (int id = 1; id <= kImages; ++id) {
        TOOLINFO ti;
        ti.hwnd = hwnd();
        ti.uId = UINT_PTR(id);
        SendMessage(m_tooltip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
    }
    m_tools = m_buttonCount;
    for (int i = 0; i < m_tools; ++i) {
        TOOLINFO ti;
        ti.hwnd = hwnd();
        // Tool ids start at 1: button 0 has id 1. moveTools finds the tools by the same rule.
        ti.uId = UINT_PTR(i + 1);
        ti.rect = buttonRect(i);
        ti.lpszText = const_cast<LPWSTR>(kButtonTips[i]);
        SendMessage(m_tooltip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti));
    }
    SendMessage(m_tooltip, TTM_ACTIVATE, TRUE);
}

// Updates only the rectangles, so it suits a change of layout; a change in the number of buttons
// needs rebuildTools.
void CoGrid::moveTools()
{
    if (!IsWindow(m_tooltip))
        return;
    for (int i = 0; i < m_tools; ++i) {
        TOOLINFO ti;
        ti.hwnd = hwnd();
        ti.uId = UINT_PTR(i + 1);
        ti.rect = buttonRect(i);
        SendMessage(m_tooltip, TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&ti));
    }
}

void CoGrid::rebuildMenu()
{
    if (!m_menu)
        return;
    // Deletes position 0 each time, because the remaining entries move up.
    while (GetMenuItemCount(m_menu) > 0)
        DeleteMenu(m_menu, 0, MF_BYPOSITION);
    if (m_isUseColumn >= 0) {
        AppendMenu(m_menu, MF_STRING, kMenuUse, u"使用する");
        AppendMenu(m_menu, MF_SEPARATOR, 0, nullptr);
    }
    // The ids run in Action order from kMenuToTop, which lets contextMenu turn a command back into
    // an Action by subtraction.
    for (int i = 0; i < 4; ++i)
        AppendMenu(m_menu, MF_STRING, UINT_PTR(kMenuToTop + i), kButtonTips[i]);
    if (!m_moveOnly) {
        AppendMenu(m_menu, MF_SEPARATOR, 0, nullptr);
        AppendMenu(m_menu, MF_STRING, kMenuAdd, kButtonTips[4]);
        AppendMenu(m_menu, MF_STRING, kMenuDelete, kButtonTips[5]);
    }
}

void CoGrid::relayToTooltip(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The plat:: prefix is needed: the member of the same name hides the free function.
    plat::relayToTooltip(m_tooltip, hwnd(), msg, wParam, lParam);
}

QString CoGrid::counterText() const
{
    // Counts rows marked 1; grey rows (2) do not count as marked.
    const int marked = countMarks(1);
    // Compared before the zero test, so a grid without rows gives m_allText.
    if (marked == m_rowCount)
        return m_allText;
    if (marked == 0)
        return m_noneText;
    // With 10 rows of which 3 are marked, the default format gives "10 中 3".
    QString text = m_counterFormat;
    text.replace(QStringLiteral("%T"), QString::number(m_rowCount));
    text.replace(QStringLiteral("%S"), QString::number(marked));
    return text;
}

} // namespace grid

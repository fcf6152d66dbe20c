/*
 * Paints the splash picture and the program icon at run time instead of loading them as images.
 * Each of the two drawing functions selects a new bitmap into a device context of its own, paints
 * the background, lays the same small roster grid over it and returns the bitmap. The splash then
 * adds its texts last, since later drawing covers earlier drawing.
 */
#include "app/shell/Pictures.h"

#include "platform/graphics/Dc.h"
#include "platform/graphics/LogFont.h"

#include <algorithm>

namespace mesk5 {

using namespace plat;

namespace {

Font font(int pixels, int weight, const char16_t* face = u"ＭＳ Ｐゴシック")
{
    LogFont lf;
    // A negative height asks for that many pixels of character height; a positive one would count
    // the cell with its internal leading.
    lf.lfHeight = -pixels;
    lf.lfWeight = weight;
    const QString name = QString::fromUtf16(face);
    // One unit of the face name is left for the terminator, so a longer name is cut.
    std::copy_n(reinterpret_cast<const char16_t*>(name.utf16()),
                std::min<qsizetype>(name.size(), LF_FACESIZE - 1), lf.lfFaceName);
    return Font(lf);
}

TRIVERTEX vertex(LONG x, LONG y, COLORREF c)
{
    TRIVERTEX v;
    v.x = x;
    v.y = y;
    // A TRIVERTEX channel has 16 bits with the colour in the high byte: 16 becomes 0x1000.
    v.Red = WORD(GetRValue(c) << 8);
    v.Green = WORD(GetGValue(c) << 8);
    v.Blue = WORD(GetBValue(c) << 8);
    return v;
}

// A small roster: rows of staff, columns of days, a few duties coloured.
void rosterSheet(Dc& dc, const RECT& r, int cell)
{
    dc.fillRect(r, RGB(255, 255, 255));
    const COLORREF duties[] = {RGB(255, 255, 255), RGB(255, 214, 140), RGB(150, 190, 255),
                               RGB(255, 160, 160)};
    // Only whole cells are drawn, each one pixel smaller than its step, so the white sheet shows
    // through as grid lines. The splash rectangle, 169 by 99 with cells of 14, takes 12 columns
    // and 7 rows. Row 1, column 2 gives 3 + 14 + 2 = 19, and 19 % 4 picks duty 3.
    for (int y = r.top + 1, row = 0; y + cell <= r.bottom; y += cell, ++row)
        for (int x = r.left + 1, col = 0; x + cell <= r.right; x += cell, ++col)
            dc.fillRect(RECT{x, y, x + cell - 1, y + cell - 1}, duties[(row * 3 + col * 7 + row * col) % 4]);
}

} // namespace

QString programVersion()
{
    return QStringLiteral(VANTOR_VERSION);
}

Bitmap drawSplashPicture()
{
    Bitmap picture(kSplashWidth, kSplashHeight);
    Dc dc;
    dc.selectBitmap(picture);
    const TRIVERTEX v[] = {vertex(0, 0, kSplashTop), vertex(kSplashWidth, kSplashHeight, kSplashBottom)};
    const GRADIENT_RECT g{0, 1};
    dc.gradientFill(v, 2, &g, 1, GRADIENT_FILL_RECT_V);
    rosterSheet(dc, RECT{24, 96, 24 + 12 * 14 + 1, 96 + 7 * 14 + 1}, 14);
    dc.setBkMode(TRANSPARENT);
    dc.setTextColor(RGB(255, 255, 255));
    const Font oldFont = dc.selectFont(font(44, 700, u"ＭＳ Ｐ明朝"));
    RECT title{24, 20, kSplashWidth - 16, 72};
    dc.drawText(QStringLiteral("Dorvane"), &title, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    dc.selectFont(font(15, 400));
    RECT subtitle{24, 70, kSplashWidth - 16, 90};
    dc.drawText(QStringLiteral("勤務表作成システム"), &subtitle, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    RECT version{210, kSplashHeight - 36, kSplashWidth - 16, kSplashHeight - 14};
    dc.drawText(QStringLiteral("Version %1").arg(programVersion()), &version,
                DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    dc.selectFont(oldFont);
    return picture;
}

Bitmap drawProgramIcon(int size)
{
    Bitmap icon(size, size);
    Dc dc;
    dc.selectBitmap(icon);
    dc.fillRect(RECT{0, 0, size, size}, kIconBack);
    const int margin = std::max(2, size / 8);
    // The sheet has five cells each way: size 32 gives margin 4 and cell 4, size 16 gives 2 and 2.
    // The lower limits keep margin and cells visible in tiny icons.
    const int cell = std::max(2, (size - 2 * margin) / 5);
    rosterSheet(dc, RECT{margin, margin, margin + 5 * cell + 1, margin + 5 * cell + 1}, cell);
    return icon;
}

} // namespace mesk5

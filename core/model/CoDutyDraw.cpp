// Drawing of a duty's symbol box and its export as a bitmap file.
#include "core/model/CoDuty.h"

#include "platform/graphics/Dc.h"
#include "platform/system/File.h"

#include <climits>
#include <optional>
#include <vector>

// Keeps, per style, the font last fitted to it, since a search can take one measurement for each
// pixel of box height. An entry holds only for the width, height, symbol and style font it was
// computed from.
struct CoDutyDrawCache
{
    struct Entry
    {
        int width = 0;
        int height = 0;
        QString symbol;
        plat::LogFont styleFont;
        // Set once a fit has been tried, so an entry without a fitted font is also a result and is
        // not searched for again.
        bool valid = false;
        std::optional<plat::Font> fitted; // none when the symbol fits at no size
    };
    Entry styles[CoDuty::StyleCount];
};

void CoDutyDrawCacheDeleter::operator()(CoDutyDrawCache* cache) const
{
    delete cache;
}

namespace {

// Measuring and drawing share these flags so that the measured size is that of the drawn text.
// DT_VCENTER needs DT_SINGLELINE, and DT_NOPREFIX keeps an ampersand in a symbol as a plain
// character.
constexpr plat::UINT kOneLine = plat::DT_SINGLELINE | plat::DT_NOPREFIX;

// Leaves the tested font selected in dc; fitFont puts the earlier one back after its search. Text
// exactly as large as the box fits.
bool fits(plat::Dc& dc, const plat::Font& font, const QString& symbol, int width, int height)
{
    dc.selectFont(font);
    plat::RECT measured{};
    dc.drawText(symbol, &measured, plat::DT_CALCRECT | kOneLine);
    return measured.right - measured.left <= width && measured.bottom - measured.top <= height;
}

// Starting at the box height, one pixel smaller at a time until the symbol fits the box.
std::optional<plat::Font> fitFont(plat::Dc& dc, plat::LogFont lf, const QString& symbol, int width,
                                  int height)
{
    const plat::Font previous = dc.font();
    std::optional<plat::Font> result;
    // Width 0 lets the font's width follow each height tried, and a negative lfHeight asks for
    // character height rather than cell height. A box 12 high tries -12, -11 and so on down to -1;
    // a height of 0 or less tries nothing and gives no font.
    lf.lfWidth = 0;
    for (int size = height; size >= 1; --size) {
        lf.lfHeight = -size;
        plat::Font font(lf);
        if (fits(dc, font, symbol, width, height)) {
            result = font;
            break;
        }
    }
    dc.selectFont(previous);
    return result;
}

void putU16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

// Low half first, each half low byte first, is the little-endian order of the bitmap format: 54
// becomes the hex bytes 36 00 00 00.
void putU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    putU16(out, v & 0xFFFF);
    putU16(out, v >> 16);
}

constexpr std::uint32_t kBitmapHeaders = 14 + 40;

// A bottom-up 32-bit bitmap file of the bitmap's pixels.
std::vector<std::uint8_t> bitmapFile(const plat::Bitmap& bitmap)
{
    const int width = bitmap.width();
    const int height = bitmap.height();
    // Rows of four-byte pixels need no padding: 10 by 5 pixels take 200 bytes, and the file 254.
    const std::uint32_t pixelBytes = std::uint32_t(width) * std::uint32_t(height) * 4;
    std::vector<std::uint8_t> out;
    out.reserve(kBitmapHeaders + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    putU32(out, kBitmapHeaders + pixelBytes);
    putU32(out, 0);
    putU32(out, kBitmapHeaders);
    putU32(out, 40);
    putU32(out, std::uint32_t(width));
    putU32(out, std::uint32_t(height));
    putU16(out, 1);
    putU16(out, 32);
    for (int i = 0; i < 6; ++i)
        putU32(out, 0); // no compression, and the fields a reader works out for itself
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            // A COLORREF has red in its low byte while the file wants blue first, so red,
            // 0x0000FF, is written as 00 00 FF 00.
            const COLORREF c = bitmap.pixel(x, y);
            out.push_back(std::uint8_t(c >> 16));
            out.push_back(std::uint8_t(c >> 8));
            out.push_back(std::uint8_t(c));
            out.push_back(0);
        }
    }
    return out;
}

} // namespace

BOOL CoDuty::Draw(plat::HDC dc, const plat::RECT* rect, int style) const
{
    return Draw2(dc, rect, style, 0, 255);
}

BOOL CoDuty::Draw2(plat::HDC dc, const plat::RECT* rect, int style, COLORREF blend, BYTE weight) const
{
    if (!dc || !rect || !validStyle(style))
        return 0;
    const Style& s = m_styles[style];
    dc->fillRect(*rect, BlendColor(s.BackColor, blend, weight));

    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    if (!m_drawCache)
        m_drawCache.reset(new CoDutyDrawCache);
    CoDutyDrawCache::Entry& cache = m_drawCache->styles[style];
    // Colours, blend and weight are not compared because they do not affect the size of the text.
    if (!cache.valid || cache.width != width || cache.height != height || cache.symbol != s.Symbol ||
        !(cache.styleFont == s.Font)) {
        cache.fitted = fitFont(*dc, s.Font, s.Symbol, width, height);
        cache.width = width;
        cache.height = height;
        cache.symbol = s.Symbol;
        cache.styleFont = s.Font;
        cache.valid = true;
    }
    // The background is already painted here, so a result of 0 can still leave a filled box
    // without its symbol.
    if (!cache.fitted)
        return 0;

    const plat::Font oldFont = dc->selectFont(*cache.fitted);
    const int oldMode = dc->setBkMode(plat::TRANSPARENT);
    const COLORREF oldColor = dc->setTextColor(BlendColor(s.TextColor, blend, weight));
    plat::RECT box = *rect;
    dc->drawText(s.Symbol, &box, plat::DT_CENTER | plat::DT_VCENTER | kOneLine);
    dc->setTextColor(oldColor);
    dc->setBkMode(oldMode);
    dc->selectFont(oldFont);
    return 1;
}

BOOL CoDuty::SaveBitmap(const QString& path, int width, int height, int style, BOOL border) const
{
    // The product is formed in 64 bits to compare it with INT_MAX: 30000 by 30000 pixels would
    // need 3.6 billion bytes and is refused.
    if (width <= 0 || height <= 0 || std::int64_t(width) * height * 4 + kBitmapHeaders > INT_MAX)
        return 0;
    plat::Bitmap bitmap(width, height, 32);
    plat::Dc dc;
    if (bitmap.isNull() || dc.selectBitmap(bitmap).isNull())
        return 0;
    plat::RECT rect{0, 0, width, height};
    if (border) {
        dc.rectangle(0, 0, width, height);
        // Draw fills its whole rectangle, so it gets one inset by a pixel on each side to keep the
        // frame visible.
        rect = {1, 1, width - 1, height - 1};
    }
    Draw(&dc, &rect, style);
    const std::vector<std::uint8_t> bytes = bitmapFile(bitmap);

    // Written aside and put in place only when complete, so a failure never leaves a partial
    // bitmap behind; a link at the name is never followed.
    return plat::WriteFileWhole(path, bytes.data(), bytes.size()) ? 1 : 0;
}

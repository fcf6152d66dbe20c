#pragma once
// Drawing objects: pens, brushes, fonts, bitmaps and regions. They are values; a copy of a
// bitmap is the same bitmap (drawing into one shows in every copy), like a handle. Handles
// (HPEN, HBRUSH, HFONT, HBITMAP) are pointers to objects their creator keeps alive, for
// messages such as WM_SETFONT that pass them around.
#include "platform/graphics/Geometry.h"
#include "platform/graphics/LogFont.h"
#include "platform/system/Types.h"

#include <QFont>
#include <QImage>
#include <QRegion>

#include <functional>
#include <memory>
#include <vector>

namespace plat {

constexpr DWORD PS_SOLID = 0;
constexpr DWORD PS_DASH = 1;
constexpr DWORD PS_DOT = 2;
constexpr DWORD PS_DASHDOT = 3;
constexpr DWORD PS_DASHDOTDOT = 4;
constexpr DWORD PS_NULL = 5;
constexpr DWORD PS_INSIDEFRAME = 6;
constexpr DWORD PS_USERSTYLE = 7;
constexpr DWORD PS_ALTERNATE = 8;
constexpr DWORD PS_STYLE_MASK = 0x0000000F;
constexpr DWORD PS_ENDCAP_ROUND = 0x00000000;
constexpr DWORD PS_ENDCAP_SQUARE = 0x00000100;
constexpr DWORD PS_ENDCAP_FLAT = 0x00000200;
constexpr DWORD PS_ENDCAP_MASK = 0x00000F00;
constexpr DWORD PS_JOIN_ROUND = 0x00000000;
constexpr DWORD PS_JOIN_BEVEL = 0x00001000;
constexpr DWORD PS_JOIN_MITER = 0x00002000;
constexpr DWORD PS_JOIN_MASK = 0x0000F000;
constexpr DWORD PS_COSMETIC = 0x00000000;
constexpr DWORD PS_GEOMETRIC = 0x00010000;
constexpr DWORD PS_TYPE_MASK = 0x000F0000;

class Pen
{
  public:
    Pen() = default; // the black one-pixel solid pen
    // CreatePen: widths of 0 and 1 are one-pixel cosmetic pens.
    Pen(DWORD style, int width, COLORREF color);
    // ExtCreatePen with a solid brush; `dashes` are the lengths of PS_USERSTYLE in logical units.
    static Pen extended(DWORD style, int width, COLORREF color, std::vector<DWORD> dashes = {});

    DWORD style() const { return style_ & PS_STYLE_MASK; }
    DWORD fullStyle() const { return style_; }
    int width() const { return width_; }
    COLORREF color() const { return color_; }
    const std::vector<DWORD>& dashes() const { return dashes_; }
    bool isNull() const { return style() == PS_NULL; }
    // Drawn by the pixel-exact one-pixel rasteriser rather than as a wide outline.
    bool isThin() const { return width_ <= 1 && (style_ & PS_TYPE_MASK) != PS_GEOMETRIC; }

  private:
    DWORD style_ = PS_SOLID;
    int width_ = 1;
    COLORREF color_ = 0;
    std::vector<DWORD> dashes_;
};
using HPEN = const Pen*;

constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;
constexpr int HS_BDIAGONAL = 3;
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;

class Bitmap;

class Brush
{
  public:
    enum class Kind { Solid, Null, Hatched, Pattern };
    Brush() = default; // the white solid brush
    explicit Brush(COLORREF color) : color_(color) {}
    static Brush null();
    static Brush hatched(int hatchStyle, COLORREF color);
    // An 8-by-8 (or any size) pattern; monochrome patterns take the text and background colours.
    static Brush pattern(const Bitmap& bitmap);

    Kind kind() const { return kind_; }
    COLORREF color() const { return color_; }
    int hatchStyle() const { return hatch_; }
    const std::shared_ptr<const QImage>& patternImage() const { return pattern_; }
    bool patternIsMono() const { return patternMono_; }
    bool isNull() const { return kind_ == Kind::Null; }

  private:
    Kind kind_ = Kind::Solid;
    COLORREF color_ = 0xFFFFFF;
    int hatch_ = 0;
    std::shared_ptr<const QImage> pattern_;
    bool patternMono_ = false;
};
using HBRUSH = const Brush*;

// Whether pixel (x, y) of an 8-by-8 hatch cell is drawn in the brush colour.
bool hatchBit(int hatchStyle, int x, int y);

constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SHIFTJIS_CHARSET = 128;

struct TEXTMETRIC
{
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    LONG tmOverhang = 0;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmCharSet = 0;
};

// The face the system's fonts name, as on the original desktop.
QString defaultFaceName();
// The installed face drawn for a face name: the original desktop's Japanese faces map to faces of
// the same metrics (Noto CJK when those are missing), other faces to themselves when installed,
// else to the default face (a Mincho to the serif one). An empty name is the default face.
QString drawnFace(const QString& face);

namespace detail {
QString drawnFace(const QString& face, const std::function<bool(const QString&)>& installed);
} // namespace detail

class Font
{
  public:
    Font(); // the system font (the icon-title font)
    explicit Font(const LogFont& lf);

    const LogFont& logFont() const;
    const QFont& qfont() const;
    const TEXTMETRIC& metrics() const;
    // Advance width of a text, without kerning, so that widths of parts add up.
    int textWidth(const QString& text) const;
    bool operator==(const Font& o) const { return d_ == o.d_ || logFont() == o.logFont(); }

  private:
    struct Data;
    std::shared_ptr<const Data> d_;
};
using HFONT = const Font*;

// A logical font with the given face and character height (a negative lfHeight).
LogFont makeLogFont(const QString& face, int pixelHeight, LONG weight = FW_NORMAL);

class Bitmap
{
  public:
    Bitmap() = default; // the null bitmap
    // A bitmap of the given size, all black; bitsPerPixel 1 makes a monochrome bitmap.
    Bitmap(int width, int height, int bitsPerPixel = 32);
    // Takes the image's pixels as a 32-bit bitmap (alpha is dropped).
    static Bitmap fromImage(const QImage& image);

    bool isNull() const { return !d_; }
    int width() const;
    int height() const;
    int bitsPerPixel() const;
    bool isMonochrome() const { return bitsPerPixel() == 1; }
    SIZE size() const { return {width(), height()}; }
    // Pixels as 0xFFRRGGBB; monochrome bitmaps hold only black and white.
    QImage& image();
    const QImage& image() const;
    COLORREF pixel(int x, int y) const; // CLR_INVALID outside
    Bitmap clone() const;
    bool sameAs(const Bitmap& o) const { return d_ == o.d_; }

  private:
    struct Data;
    std::shared_ptr<Data> d_;
};
using HBITMAP = Bitmap*;

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

QRgb toQRgb(COLORREF c);
COLORREF fromQRgb(QRgb c);

constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_ERROR = 0;
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

class Region
{
  public:
    Region() = default; // empty
    explicit Region(const RECT& r) : r_(toQRect(r)) {}
    explicit Region(const QRegion& r) : r_(r) {}
    // CreateRoundRectRgn: (left, top, right, bottom) with a corner ellipse of w by h.
    static Region roundRect(int left, int top, int right, int bottom, int w, int h);
    static Region ellipse(int left, int top, int right, int bottom);
    static Region polygon(const POINT* points, int count, int fillMode = ALTERNATE);

    int combine(const Region& a, const Region& b, int mode); // CombineRgn into this
    void offset(int dx, int dy) { r_.translate(dx, dy); }
    bool contains(int x, int y) const { return r_.contains(QPoint(x, y)); }
    RECT box() const { return fromQRect(r_.boundingRect()); }
    int kind() const;
    bool isEmpty() const { return r_.isEmpty(); }
    const QRegion& qregion() const { return r_; }
    bool operator==(const Region& o) const { return r_ == o.r_; }

  private:
    QRegion r_;
};
using HRGN = Region*;

// An icon: colour pixels with transparency.
class Icon
{
  public:
    Icon() = default;
    explicit Icon(const QImage& image) : image_(image.convertToFormat(QImage::Format_ARGB32)) {}
    // From a colour bitmap and a monochrome mask (1 = transparent), as icons are made.
    static Icon fromBitmaps(const Bitmap& color, const Bitmap& mask);
    bool isNull() const { return image_.isNull(); }
    const QImage& image() const { return image_; }
    SIZE size() const { return {image_.width(), image_.height()}; }

  private:
    QImage image_;
};
using HICON = const Icon*;

constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

// Stock objects live as long as the process; unknown numbers give null.
HBRUSH stockBrush(int which);
HPEN stockPen(int which);
HFONT stockFont(int which);

} // namespace plat

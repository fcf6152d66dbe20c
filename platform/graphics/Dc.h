#pragma once
// A device context: drawing with the platform's geometry (right and bottom edges exclusive, a
// line leaves out its end point, no antialiasing) over QPainter and direct pixel access.
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Geometry.h"

#include <QImage>
#include <QRegion>
#include <QString>

#include <memory>
#include <vector>

class QPainter;

namespace plat {

struct HWND__;
using HWND = HWND__*;
class Dc;
using HDC = Dc*;

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr int R2_BLACK = 1;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOP = 11;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_COPYPEN = 13;
constexpr int R2_WHITE = 16;

constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;
constexpr DWORD DSTCOPY = 0x00AA0029; // leaves the destination as it is
constexpr DWORD MAKEROP4(DWORD fore, DWORD back)
{
    return ((back << 8) & 0xFF000000) | fore;
}

constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;

constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_EDITCONTROL = 0x00002000;
constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;
constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
constexpr UINT DT_HIDEPREFIX = 0x00100000;

constexpr int MM_TEXT = 1;

struct TRIVERTEX
{
    LONG x = 0;
    LONG y = 0;
    WORD Red = 0;
    WORD Green = 0;
    WORD Blue = 0;
    WORD Alpha = 0;
};

struct GRADIENT_RECT
{
    DWORD UpperLeft = 0;
    DWORD LowerRight = 0;
};

constexpr DWORD GRADIENT_FILL_RECT_H = 0;
constexpr DWORD GRADIENT_FILL_RECT_V = 1;

class Dc
{
  public:
    // A memory device context with a one-by-one monochrome bitmap selected, as a compatible
    // context starts out.
    Dc();
    // A context over a surface: device (0, 0) lies at `origin` of the surface and drawing never
    // leaves `visible` (surface coordinates).
    Dc(std::shared_ptr<QImage> surface, QPoint origin, QRegion visible, HWND window = nullptr);
    ~Dc();
    Dc(const Dc&) = delete;
    Dc& operator=(const Dc&) = delete;

    HWND window() const { return window_; }
    bool isMemory() const { return memory_; }

    // Selected objects; each select returns the previous object.
    Pen selectPen(const Pen& pen);
    Brush selectBrush(const Brush& brush);
    Font selectFont(const Font& font);
    // Memory contexts only; a null result means the selection failed.
    Bitmap selectBitmap(const Bitmap& bitmap);
    const Pen& pen() const { return s_.pen; }
    const Brush& brush() const { return s_.brush; }
    const Font& font() const { return s_.font; }
    const Bitmap& bitmap() const { return bitmap_; }

    COLORREF setTextColor(COLORREF c);
    COLORREF textColor() const { return s_.textColor; }
    COLORREF setBkColor(COLORREF c);
    COLORREF bkColor() const { return s_.bkColor; }
    int setBkMode(int mode);
    int bkMode() const { return s_.bkMode; }
    int setROP2(int rop);
    int rop2() const { return s_.rop2; }
    int setPolyFillMode(int mode);
    UINT setTextAlign(UINT align);
    UINT textAlign() const { return s_.textAlign; }

    POINT setViewportOrg(int x, int y);
    POINT offsetViewportOrg(int dx, int dy);
    POINT viewportOrg() const { return s_.viewportOrg; }
    POINT setWindowOrg(int x, int y);
    POINT offsetWindowOrg(int dx, int dy);
    POINT windowOrg() const { return s_.windowOrg; }
    POINT setBrushOrg(int x, int y);
    // Logical to device coordinates and back.
    POINT lpToDp(POINT p) const;
    POINT dpToLp(POINT p) const;

    // Returns the new save level, or 0 on failure; restore(-1) goes back one level.
    int save();
    bool restore(int level);

    // Clipping. Regions are in device coordinates, rectangles in logical ones. Results are the
    // region kinds of Region::kind().
    int selectClipRgn(const Region* region);
    int intersectClipRect(int left, int top, int right, int bottom);
    int excludeClipRect(int left, int top, int right, int bottom);
    int clipBox(RECT* box) const; // logical coordinates
    bool ptVisible(int x, int y) const;
    bool rectVisible(const RECT& r) const;

    // Lines and shapes with the selected pen and brush.
    POINT moveTo(int x, int y);
    POINT currentPosition() const { return s_.pos; }
    bool lineTo(int x, int y);
    bool polyline(const POINT* points, int count);
    bool polygon(const POINT* points, int count);
    bool rectangle(int left, int top, int right, int bottom);
    bool roundRect(int left, int top, int right, int bottom, int w, int h);
    bool ellipse(int left, int top, int right, int bottom);
    bool fillRect(const RECT& r, const Brush& brush);
    bool fillRect(const RECT& r, COLORREF color) { return fillRect(r, Brush(color)); }
    bool frameRect(const RECT& r, const Brush& brush);
    bool invertRect(const RECT& r);
    bool fillRgn(const Region& region, const Brush& brush); // region in logical coordinates
    bool patBlt(int x, int y, int w, int h, DWORD rop);

    COLORREF setPixel(int x, int y, COLORREF c);
    COLORREF getPixel(int x, int y) const;

    // Blits; the raster operation is any ternary one (source, destination, selected brush).
    bool bitBlt(int x, int y, int w, int h, const Dc* src, int sx, int sy, DWORD rop);
    bool stretchBlt(int x, int y, int w, int h, const Dc* src, int sx, int sy, int sw, int sh, DWORD rop);
    // Where the monochrome mask is white the foreground operation of MAKEROP4 applies, else the
    // background one.
    bool maskBlt(int x, int y, int w, int h, const Dc* src, int sx, int sy, const Bitmap& mask, int mx,
                 int my, DWORD rop4);
    // Copies every source pixel but those of the transparent colour (stretching when asked).
    bool transparentBlt(int x, int y, int w, int h, const Dc* src, int sx, int sy, int sw, int sh,
                        COLORREF transparent);
    bool gradientFill(const TRIVERTEX* vertices, DWORD count, const GRADIENT_RECT* rects, DWORD rectCount,
                      DWORD mode);
    bool drawIcon(int x, int y, const Icon& icon, int cx = 0, int cy = 0);
    bool drawImage(int x, int y, const QImage& image); // alpha-blended, for image lists

    // Text in the selected font, colours and background mode.
    bool textOut(int x, int y, const QString& text);
    bool extTextOut(int x, int y, UINT options, const RECT* rect, const QString& text);
    // Returns the height of the text; DT_CALCRECT only measures and adjusts the rectangle.
    int drawText(const QString& text, RECT* rect, UINT format);
    SIZE textExtent(const QString& text) const;
    TEXTMETRIC textMetrics() const { return s_.font.metrics(); }

    // The surface drawn into (the window surface or the selected bitmap), for reading pixels.
    const QImage* image() const;

  private:
    struct State
    {
        Pen pen;
        Brush brush;
        Font font;
        COLORREF textColor = 0;
        COLORREF bkColor = 0xFFFFFF;
        int bkMode = OPAQUE;
        int rop2 = R2_COPYPEN;
        int polyFillMode = 1;
        UINT textAlign = 0;
        POINT pos{};
        POINT viewportOrg{};
        POINT windowOrg{};
        POINT brushOrg{};
        bool hasClip = false;
        QRegion clip; // device coordinates
        Bitmap bitmap;
    };

    QImage* target() const;
    QPoint toSurface(int x, int y) const; // logical to surface
    QRegion effectiveClip() const;        // surface coordinates
    bool beginPainter(QPainter& p) const;
    QRgb deviceColor(COLORREF c) const;
    void plotThinLine(QPainter& p, QPoint a, QPoint b, int& styleIndex, int& styleRun) const;
    void drawThinPolyline(const POINT* pts, int count, bool closed);
    void strokeWide(const POINT* pts, int count, bool closed);
    void fillShape(const QRegion& logicalArea, const Brush& brush);
    void fillSurfaceRegion(const QRegion& surfaceArea, const Brush& brush);
    QRgb patternPixel(const Brush& brush, int sx, int sy, bool& draw) const;
    bool ropBlit(int x, int y, int w, int h, const Dc* src, int sx, int sy, int sw, int sh, DWORD rop,
                 const Bitmap* mask, int mx, int my, DWORD backRop, bool transparent, COLORREF key);
    void drawTextLine(int x, int y, const QString& text, int underlineIndex);

    std::shared_ptr<QImage> surface_;
    QPoint origin_;
    QRegion visible_;
    HWND window_ = nullptr;
    bool memory_ = false;
    Bitmap bitmap_;
    State s_;
    std::vector<State> saved_;
};

} // namespace plat

/*
 * Converts between RGB and hue, saturation and luminance in integer arithmetic, and implements the
 * colour dialog's child windows on top of it. A grid shows a list of colours and keeps a
 * selection; the spectrum, the luminance bar and the sample derive from one base that stores a
 * colour and its Hls value. A click or drag goes through a part's follow(), which turns the point
 * into Hls, repaints and notifies the parent; pointOf() is the way back, from Hls to a point.
 * Values set by message repaint a part without a notification, so the parent can update one part
 * in answer to another. registerColorParts must run before a template names these window classes.
 */
#include "platform/dialogs/ColorParts.h"

#include "platform/graphics/Dc.h"
#include "platform/graphics/Edges.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Input.h"
#include "platform/windows/WindowObject.h"

#include <QImage>

#include <algorithm>
#include <vector>

namespace plat {

namespace {

constexpr int kHlsMax = 240;
constexpr int kRgbMax = 255;
// 160, the hue a grey is given. rgbToHls sets it itself because the hue formula would divide by
// zero there.
constexpr int kUndefinedHue = kHlsMax * 2 / 3;

// One channel of a colour as a function of hue: it rises from n1 to n2 over 0 to 40, stays at n2
// to 120, falls back by 160 and stays at n1 for the rest. The ramps add half the divisor to round:
// n1 = 0, n2 = 240, hue = 20 gives (4800 + 20) / 40 = 120.
int hueToRgb(int n1, int n2, int hue)
{
    // One wrap each way is enough: hlsToRgb passes a hue of 0 to 240 shifted by at most 80.
    if (hue < 0)
        hue += kHlsMax;
    if (hue > kHlsMax)
        hue -= kHlsMax;
    if (hue < kHlsMax / 6)
        return n1 + (((n2 - n1) * hue + kHlsMax / 12) / (kHlsMax / 6));
    if (hue < kHlsMax / 2)
        return n2;
    if (hue < kHlsMax * 2 / 3)
        return n1 + (((n2 - n1) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6));
    return n1;
}

// Scales 0..240 to 0..255 with rounding, so 120 becomes (30600 + 120) / 240 = 128. The clamp
// catches an intermediate value that rounding pushed just past either end.
int toByte(int v)
{
    return std::clamp((v * kRgbMax + kHlsMax / 2) / kHlsMax, 0, kRgbMax);
}

} // namespace

// Luminance comes from the largest and smallest channel, saturation from their distance relative
// to the room that luminance leaves, hue from which channel is largest. Pure red (255, 0, 0) gives
// l = 61455 / 510 = 120, s = 240 and h = 40 - 40 = 0.
Hls rgbToHls(COLORREF rgb)
{
    const int r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
    const int cMax = std::max({r, g, b}), cMin = std::min({r, g, b});
    Hls out;
    out.l = ((cMax + cMin) * kHlsMax + kRgbMax) / (2 * kRgbMax);
    // A grey must leave here: diff is 0 and the hue terms below divide by it.
    if (cMax == cMin) {
        out.s = 0;
        out.h = kUndefinedHue;
        return out;
    }
    const int sum = cMax + cMin, diff = cMax - cMin;
    if (out.l <= kHlsMax / 2)
        out.s = (diff * kHlsMax + sum / 2) / sum;
    else
        out.s = (diff * kHlsMax + (2 * kRgbMax - sum) / 2) / (2 * kRgbMax - sum);
    // How far each channel lies below the largest one, on a scale of 0 to 40, which is half the
    // way between two primary hues.
    const int rd = ((cMax - r) * (kHlsMax / 6) + diff / 2) / diff;
    const int gd = ((cMax - g) * (kHlsMax / 6) + diff / 2) / diff;
    const int bd = ((cMax - b) * (kHlsMax / 6) + diff / 2) / diff;
    // Red is centred on hue 0, green on 80 and blue on 160; on a tie red wins over green and green
    // over blue. Magenta (255, 0, 255) takes the red case, 0 - 40 = -40, which the wrap below
    // turns into 200.
    int h = r == cMax ? bd - gd : g == cMax ? kHlsMax / 3 + rd - bd : 2 * kHlsMax / 3 + gd - rd;
    if (h < 0)
        h += kHlsMax;
    if (h >= kHlsMax)
        h -= kHlsMax;
    out.h = h;
    return out;
}

// Out-of-range input is clamped rather than refused; a hue of 240 gives the same colour as 0. The
// channels are the same curve read 80 apart, between the low level m1 and the high level m2. For h
// = 0, l = 120, s = 240 these are 0 and 240, which gives pure red.
COLORREF hlsToRgb(const Hls& v)
{
    const int l = std::clamp(v.l, 0, kHlsMax), s = std::clamp(v.s, 0, kHlsMax),
              h = std::clamp(v.h, 0, kHlsMax);
    if (s == 0) {
        const int grey = toByte(l);
        return RGB(grey, grey, grey);
    }
    const int m2 = l <= kHlsMax / 2 ? (l * (kHlsMax + s) + kHlsMax / 2) / kHlsMax
                                    : l + s - ((l * s) + kHlsMax / 2) / kHlsMax;
    const int m1 = 2 * l - m2;
    return RGB(toByte(hueToRgb(m1, m2, h + kHlsMax / 3)), toByte(hueToRgb(m1, m2, h)),
               toByte(hueToRgb(m1, m2, h - kHlsMax / 3)));
}

// The pointer leads into a static vector that is not changed after it is built, so callers may
// keep it. The array holds kBasicColorCount entries, the count a caller passes along with the
// pointer.
const COLORREF* basicColors()
{
    // Written as 0xRRGGBB for reading and turned into colour values once.
    static const std::vector<COLORREF> colors = [] {
        constexpr unsigned rgb[kBasicColorCount] = {
            0xFF8080, 0xFFFF80, 0x80FF80, 0x00FF80, 0x80FFFF, 0x0080FF, 0xFF80C0, 0xFF80FF,
            0xFF0000, 0xFFFF00, 0x80FF00, 0x00FF40, 0x00FFFF, 0x0080C0, 0x8080C0, 0xFF00FF,
            0x804040, 0xFF8040, 0x00FF00, 0x008080, 0x004080, 0x8080FF, 0x800040, 0xFF0080,
            0x800000, 0xFF8000, 0x008000, 0x008040, 0x0000FF, 0x0000A0, 0x800080, 0x8000FF,
            0x400000, 0x804000, 0x004000, 0x004040, 0x000080, 0x000040, 0x400040, 0x400080,
            0x000000, 0x808000, 0x808040, 0x808080, 0x408080, 0xC0C0C0, 0x400040, 0xFFFFFF,
        };
        std::vector<COLORREF> out;
        // RGB puts red in the lowest byte, so the bytes change places: 0x0080FF, red 0 and blue
        // 255, is stored as 0xFF8000.
        for (unsigned c : rgb)
            out.push_back(RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
        return out;
    }();
    return colors.data();
}

namespace {

constexpr int kGridColumns = 8;
constexpr int kSwatchEdge = 2; // the sunken edge around the spectrum, the bar and the sample

RECT clientOf(HWND hwnd)
{
    RECT r;
    GetClientRect(hwnd, &r);
    return r;
}

// Keeps its own copy of the colours. The selected cell and the keyboard's cell move together when
// the user picks, but clearing the selection by message leaves the keyboard's cell where it was.
class ColorGrid : public WindowObject
{
  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void paint(Dc& dc) override;

  private:
    // Rounds up to whole rows: 48 cells give 6, 49 give 7. An empty grid counts as one row, so
    // cellRect does not divide by zero.
    int rows() const { return std::max(1, int((cells_.size() + kGridColumns - 1) / kGridColumns)); }
    RECT cellRect(int i) const;
    int cellAt(int x, int y) const;
    void pick(int i);
    void move(UINT vk);

    std::vector<COLORREF> cells_;
    int selected_ = -1; // -1: no cell chosen
    int focusCell_ = 0; // the cell the keyboard stands on
};

// Cells have a whole number of pixels; what the division leaves over stays blank at the right and
// bottom. A client 100 wide has cells of 12 and a spare strip of 4.
RECT ColorGrid::cellRect(int i) const
{
    const RECT c = clientOf(hwnd());
    const int w = rectWidth(c) / kGridColumns, h = rectHeight(c) / rows();
    const int col = i % kGridColumns, row = i / kGridColumns;
    return RECT{col * w, row * h, col * w + w, row * h + h};
}

// Tests the rectangles that paint uses, so a hit agrees with what is shown. The spare strips and
// the empty places of the last row give -1, which pick ignores.
int ColorGrid::cellAt(int x, int y) const
{
    for (int i = 0; i < int(cells_.size()); ++i) {
        const RECT r = cellRect(i);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return i;
    }
    return -1;
}

void ColorGrid::paint(Dc& dc)
{
    dc.fillRect(clientOf(hwnd()), GetSysColor(COLOR_3DFACE));
    const bool focused = GetFocus() == hwnd();
    for (int i = 0; i < int(cells_.size()); ++i) {
        RECT r = cellRect(i);
        // The selection is two nested frames in the outer two pixels of the cell. The swatch
        // starts three pixels in, so neither these nor the focus rectangle are covered by it.
        if (i == selected_) {
            dc.frameRect(r, Brush(0));
            RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
            dc.frameRect(inner, Brush(0));
        }
        if (focused && i == focusCell_) {
            RECT f = r;
            DrawFocusRect(&dc, &f);
        }
        RECT swatch{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
        // BF_ADJUST shrinks the swatch to the inside of its edge; without it the fill below would
        // paint over the edge.
        DrawEdge(&dc, &swatch, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        dc.fillRect(swatch, cells_[std::size_t(i)]);
    }
}

// The way in for mouse and keyboard. The state is set before the notification, so the parent can
// ask for the new selection while it handles it. Picking the selected cell again notifies again.
void ColorGrid::pick(int i)
{
    if (i < 0 || i >= int(cells_.size()))
        return;
    selected_ = focusCell_ = i;
    InvalidateRect(hwnd(), nullptr, FALSE);
    sendCommand(hwnd(), CGN_SELCHANGE);
}

// Left and right follow the cell order, so right from cell 7 goes to cell 8 in the next row. Up
// and down keep the column and stay put when there is no cell: with 16 cells, down from 9 would be
// 17 and is refused.
void ColorGrid::move(UINT vk)
{
    const int n = int(cells_.size());
    if (n == 0)
        return;
    int i = focusCell_;
    switch (vk) {
    case VK_LEFT:
        i = std::max(0, i - 1);
        break;
    case VK_RIGHT:
        i = std::min(n - 1, i + 1);
        break;
    case VK_UP:
        i = i >= kGridColumns ? i - kGridColumns : i;
        break;
    case VK_DOWN:
        i = i + kGridColumns < n ? i + kGridColumns : i;
        break;
    default:
        break;
    }
    pick(i);
}

LRESULT ColorGrid::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case CGM_SETCELLS: {
        const auto* colors = reinterpret_cast<const COLORREF*>(lParam);
        // A null pointer counts as no colours whatever the count says, and empties the grid.
        cells_.assign(colors, colors + (colors ? wParam : 0));
        // The old indexes may lie outside the new list, so both go back to their start values.
        selected_ = -1;
        focusCell_ = 0;
        InvalidateRect(hwnd(), nullptr, FALSE);
        return TRUE;
    }
    case CGM_SETCELL:
        if (wParam >= cells_.size())
            return FALSE;
        cells_[wParam] = COLORREF(lParam);
        InvalidateRect(hwnd(), nullptr, FALSE);
        return TRUE;
    case CGM_GETCELL:
        return wParam < cells_.size() ? LRESULT(cells_[wParam]) : LRESULT(CLR_INVALID);
    case CGM_SETSEL:
        // An index outside the list, -1 included, clears the selection.
        selected_ = int(wParam) >= 0 && int(wParam) < int(cells_.size()) ? int(wParam) : -1;
        if (selected_ >= 0)
            focusCell_ = selected_;
        InvalidateRect(hwnd(), nullptr, FALSE);
        return TRUE;
    case CGM_GETSEL:
        return selected_;
    case CGM_GETCELLRECT:
        if (wParam >= cells_.size() || !lParam)
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = cellRect(int(wParam));
        return TRUE;
    case WM_GETDLGCODE:
        // Makes the dialog manager leave the arrow keys to the grid; otherwise dialogKeys would
        // use them to move the focus within the group.
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd());
        pick(cellAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return 0;
    case WM_KEYDOWN:
        move(UINT(wParam));
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(hwnd(), nullptr, FALSE);
        return 0;
    default:
        return selfDrawnDefault(msg, wParam, lParam);
    }
}

// The spectrum, the luminance bar and the sample share the colour they show.
class ColorPart : public WindowObject
{
  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // The area inside the sunken edge, which the spectrum draws in and measures points against.
    RECT inner() const
    {
        RECT r = clientOf(hwnd());
        return RECT{r.left + kSwatchEdge, r.top + kSwatchEdge, r.right - kSwatchEdge, r.bottom - kSwatchEdge};
    }
    // The colour at a client point, for the parts the user points into.
    virtual bool follow(int x, int y) { return (void)x, (void)y, false; }
    // The inverse of follow(), used to answer CPM_POINTOF and to place the cross or arrow. A part
    // without a pointer keeps this default.
    virtual POINT pointOf(const Hls& v) const { return (void)v, POINT{0, 0}; }

    COLORREF color_ = 0;
    // Kept beside color_ because a colour alone cannot give back the hue of a grey. follow()
    // changes this value and leaves color_ as it was until the next CPM_SETCOLOR.
    Hls hls_;

  private:
    bool pressed_ = false;
};

LRESULT ColorPart::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case CPM_SETCOLOR:
        color_ = COLORREF(wParam);
        hls_ = unpackHls(lParam);
        InvalidateRect(hwnd(), nullptr, FALSE);
        return TRUE;
    case CPM_GETHLS:
        return packHls(hls_);
    case CPM_POINTOF: {
        const POINT p = pointOf(unpackHls(lParam));
        return MAKELONG(WORD(p.x), WORD(p.y));
    }
    case WM_LBUTTONDOWN:
        // A part whose follow() returns false, such as the sample, does not start a drag.
        if (follow(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))) {
            pressed_ = true;
            // With the capture, moves outside the window still arrive here, and follow() clamps
            // them to the nearest edge.
            SetCapture(hwnd());
            sendCommand(hwnd(), CPN_CHANGED);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (pressed_ && follow(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)))
            sendCommand(hwnd(), CPN_CHANGED);
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (pressed_) {
            // Cleared before the release, because ReleaseCapture brings WM_CAPTURECHANGED back to
            // this case, which then has nothing left to do. If another window took the capture,
            // there is nothing to release.
            pressed_ = false;
            if (GetCapture() == hwnd())
                ReleaseCapture();
        }
        return 0;
    default:
        return selfDrawnDefault(msg, wParam, lParam);
    }
}

// Hue grows to the right, saturation upwards, at the middle luminance.
class ColorSpectrum : public ColorPart
{
  protected:
    void paint(Dc& dc) override;
    bool follow(int x, int y) override;
    POINT pointOf(const Hls& v) const override;

  private:
    QImage picture_; // drawn for one size
};

// Saturation 240 falls on the first row and 0 on the last, hence h - 1. Hue is divided over the
// full width, since 240 would be hue 0 again. The minimum height of 2 keeps the divisor h - 1 of
// follow() above zero.
POINT ColorSpectrum::pointOf(const Hls& v) const
{
    const RECT r = inner();
    const int w = std::max(1, rectWidth(r)), h = std::max(2, rectHeight(r));
    return POINT{r.left + v.h * w / kHlsMax, r.top + (kHlsMax - v.s) * (h - 1) / kHlsMax};
}

// Clamps the point into the picture and rounds to the nearest value; luminance stays as it was.
bool ColorSpectrum::follow(int x, int y)
{
    const RECT r = inner();
    const int w = std::max(1, rectWidth(r)), h = std::max(2, rectHeight(r));
    const int cx = std::clamp(x - r.left, 0, w - 1), cy = std::clamp(y - r.top, 0, h - 1);
    // Rounding can reach 240 on a wide picture, and hue must stay below it: with w = 480, cx = 479
    // gives 115200 / 480 = 240, cut to 239.
    hls_.h = std::min(kHlsMax - 1, (cx * kHlsMax + w / 2) / w);
    hls_.s = kHlsMax - (cy * kHlsMax + (h - 1) / 2) / (h - 1);
    InvalidateRect(hwnd(), nullptr, FALSE);
    return true;
}

void ColorSpectrum::paint(Dc& dc)
{
    RECT c = clientOf(hwnd());
    DrawEdge(&dc, &c, EDGE_SUNKEN, BF_RECT);
    const RECT r = inner();
    const int w = rectWidth(r), h = rectHeight(r);
    // A single row would make the h - 1 below zero.
    if (w <= 0 || h <= 1)
        return;
    // The picture depends on the size alone, as its luminance is fixed at 120, so moving the cross
    // does not compute it again.
    if (picture_.size() != QSize(w, h)) {
        picture_ = QImage(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                picture_.setPixel(x, y,
                                  toQRgb(hlsToRgb(Hls{std::min(kHlsMax - 1, x * kHlsMax / w), kHlsMax / 2,
                                                      kHlsMax - y * kHlsMax / (h - 1)})));
    }
    dc.drawImage(r.left, r.top, picture_);
    // The cross, open in the middle so the colour under it shows.
    const POINT p = pointOf(hls_);
    dc.save();
    // The arms reach 8 pixels from the centre and would otherwise run over the sunken edge when
    // the cross is near a border.
    dc.intersectClipRect(r.left, r.top, r.right, r.bottom);
    // Four arms, three pixels thick and six long, which start three pixels from the centre.
    for (int d = 3; d <= 8; ++d)
        for (int k = -1; k <= 1; ++k) {
            dc.setPixel(p.x - d, p.y + k, 0);
            dc.setPixel(p.x + d, p.y + k, 0);
            dc.setPixel(p.x + k, p.y - d, 0);
            dc.setPixel(p.x + k, p.y + d, 0);
        }
    dc.restore(-1);
}

constexpr int kArrowWidth = 8;

// Luminance grows upwards for the hue and saturation chosen; an arrow at the right points to it.
class ColorLuminance : public ColorPart
{
  protected:
    void paint(Dc& dc) override;
    bool follow(int x, int y) override;
    POINT pointOf(const Hls& v) const override;

  private:
    // The bar with its edge. To its right remain one empty column and the kArrowWidth columns of
    // the arrow.
    RECT bar() const
    {
        const RECT c = clientOf(hwnd());
        return RECT{c.left, c.top, c.right - kArrowWidth - 1, c.bottom};
    }
};

// The tip of the arrow, just past the empty column. The height leaves out the edge at both ends: a
// bar 245 high has 241 rows, so luminance 120 lies on row 120, at y = 122.
POINT ColorLuminance::pointOf(const Hls& v) const
{
    const RECT b = bar();
    const int h = std::max(2, rectHeight(b) - 2 * kSwatchEdge);
    return POINT{b.right + 1, b.top + kSwatchEdge + (kHlsMax - v.l) * (h - 1) / kHlsMax};
}

// The horizontal position does not matter, so the user can also drag in the arrow's strip.
bool ColorLuminance::follow(int, int y)
{
    const RECT b = bar();
    const int h = std::max(2, rectHeight(b) - 2 * kSwatchEdge);
    const int cy = std::clamp(y - b.top - kSwatchEdge, 0, h - 1);
    hls_.l = kHlsMax - (cy * kHlsMax + (h - 1) / 2) / (h - 1);
    InvalidateRect(hwnd(), nullptr, FALSE);
    return true;
}

void ColorLuminance::paint(Dc& dc)
{
    const RECT c = clientOf(hwnd());
    // Parts are invalidated without erasing, so this fill is what removes the arrow from its old
    // place.
    dc.fillRect(c, GetSysColor(COLOR_3DFACE));
    RECT b = bar();
    DrawEdge(&dc, &b, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    const int h = rectHeight(b);
    for (int y = 0; y < h && h > 1; ++y) {
        const Hls v{hls_.h, kHlsMax - y * kHlsMax / (h - 1), hls_.s};
        dc.fillRect(RECT{b.left, b.top + y, b.right, b.top + y + 1}, hlsToRgb(v));
    }
    const POINT p = pointOf(hls_);
    // A triangle pointing left: column i reaches i / 2 pixels above and below the tip, from 1
    // pixel high at the tip to 7 at the last column.
    for (int i = 0; i < kArrowWidth; ++i)
        dc.fillRect(RECT{p.x + i, p.y - i / 2, p.x + i + 1, p.y + i / 2 + 1}, 0);
}

// Shows color_ itself, not the Hls value, and takes no part in dragging.
class ColorSample : public ColorPart
{
  protected:
    void paint(Dc& dc) override
    {
        RECT c = clientOf(hwnd());
        DrawEdge(&dc, &c, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        dc.fillRect(c, color_);
    }
};

} // namespace

// The static initialiser runs once, so each user of the parts may call this without registering a
// class twice.
void registerColorParts()
{
    static const bool done = [] {
        registerObjectClass<ColorGrid>(kColorGridClass, CS_DBLCLKS);
        registerObjectClass<ColorSpectrum>(kColorSpectrumClass, 0);
        registerObjectClass<ColorLuminance>(kColorLumClass, 0);
        registerObjectClass<ColorSample>(kColorSampleClass, 0);
        return true;
    }();
    (void)done;
}

} // namespace plat

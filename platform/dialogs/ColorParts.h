#pragma once
// The parts of the colour dialog: a grid of colour cells, the spectrum, the luminance bar and
// the sample. They report the user's choices to their parent with WM_COMMAND.
#include "platform/dialogs/ColorDialog.h"

namespace plat {

// Grid: eight cells a row, as many rows as its cells fill.
constexpr UINT CGM_SETCELLS = WM_USER + 1;    // wParam count, lParam const COLORREF*
constexpr UINT CGM_SETCELL = WM_USER + 2;     // wParam index, lParam colour
constexpr UINT CGM_GETCELL = WM_USER + 3;     // wParam index; CLR_INVALID outside
constexpr UINT CGM_SETSEL = WM_USER + 4;      // wParam index, -1 for none
constexpr UINT CGM_GETSEL = WM_USER + 5;      // -1 for none
constexpr UINT CGM_GETCELLRECT = WM_USER + 6; // wParam index, lParam RECT* in client coordinates
constexpr WORD CGN_SELCHANGE = 1;             // the user picked a cell

// Spectrum, luminance bar and sample: the colour and its hue, saturation and luminance.
constexpr UINT CPM_SETCOLOR = WM_USER + 10; // wParam colour, lParam packHls
constexpr UINT CPM_GETHLS = WM_USER + 11;   // packHls of what the part shows
constexpr UINT CPM_POINTOF = WM_USER + 12;  // lParam packHls; the client point showing it, MAKELONG(x, y)
constexpr WORD CPN_CHANGED = 1;             // the user moved the spectrum's cross or the bar's arrow

inline LPARAM packHls(const Hls& v)
{
    return LPARAM(v.h | (v.s << 8) | (v.l << 16));
}
inline Hls unpackHls(LPARAM p)
{
    return Hls{int(p & 0xFF), int((p >> 16) & 0xFF), int((p >> 8) & 0xFF)};
}

void registerColorParts();

} // namespace plat

/*
 * Answers queries about system colours, metrics and settings from fixed tables, so that the look
 * is the same on every desktop; only the screen size comes from Qt. Colours and their brushes
 * share one table and are indexed by the COLOR_ numbers, so the order of its entries must match
 * those constants. Screen metrics and the work area both start from primaryScreenRect.
 */
#include "platform/graphics/SysColors.h"

#include <QGuiApplication>
#include <QScreen>

#include <array>

namespace plat {

namespace {

// The classic look: grey faces, navy highlight, pale yellow tooltips.
constexpr std::array<COLORREF, 31> kColors = {
    RGB(212, 208, 200), // COLOR_SCROLLBAR
    RGB(58, 110, 165),  // COLOR_BACKGROUND
    RGB(10, 36, 106),   // COLOR_ACTIVECAPTION
    RGB(128, 128, 128), // COLOR_INACTIVECAPTION
    RGB(212, 208, 200), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(0, 0, 0),       // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(255, 255, 255), // COLOR_CAPTIONTEXT
    RGB(212, 208, 200), // COLOR_ACTIVEBORDER
    RGB(212, 208, 200), // COLOR_INACTIVEBORDER
    RGB(128, 128, 128), // COLOR_APPWORKSPACE
    RGB(10, 36, 106),   // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(212, 208, 200), // COLOR_BTNFACE
    RGB(128, 128, 128), // COLOR_BTNSHADOW
    RGB(128, 128, 128), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(212, 208, 200), // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(64, 64, 64),    // COLOR_3DDKSHADOW
    RGB(212, 208, 200), // COLOR_3DLIGHT
    RGB(0, 0, 0),       // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
    RGB(181, 181, 181), // 25, unused
    RGB(0, 0, 128),     // COLOR_HOTLIGHT
    RGB(166, 202, 240), // COLOR_GRADIENTACTIVECAPTION
    RGB(192, 192, 192), // COLOR_GRADIENTINACTIVECAPTION
    RGB(10, 36, 106),   // COLOR_MENUHILIGHT
    RGB(212, 208, 200), // COLOR_MENUBAR
};

QRect primaryScreenRect()
{
    // Without a screen, for example when Qt has none connected, a fixed 1024 by 768 stands in, so
    // callers need not handle a missing screen.
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->geometry();
    return QRect(0, 0, 1024, 768);
}

} // namespace

COLORREF GetSysColor(int index)
{
    // An index out of range gives 0, which is also black; GetSysColorBrush tells the two apart by
    // returning null.
    return index >= 0 && index < int(kColors.size()) ? kColors[index] : 0;
}

HBRUSH GetSysColorBrush(int index)
{
    // Built once, on the first call, and kept until the process ends. Callers get pointers into
    // this array, so they may hold and compare them but must not delete them. The same index gives
    // the same pointer each time.
    static const auto brushes = [] {
        std::array<Brush, kColors.size()> b;
        for (size_t i = 0; i < kColors.size(); ++i)
            b[i] = Brush(kColors[i]);
        return b;
    }();
    return index >= 0 && index < int(brushes.size()) ? &brushes[index] : nullptr;
}

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
        return primaryScreenRect().width();
    case SM_CYSCREEN:
        return primaryScreenRect().height();
    case SM_CYFULLSCREEN:
        // The height left below a caption: with the fallback screen, 768 - 19 = 749. The width has
        // nothing taken off, so it shares the case of SM_CXSCREEN.
        return primaryScreenRect().height() - GetSystemMetrics(SM_CYCAPTION);
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYCAPTION:
    case SM_CYMENU:
        return 19;
    case SM_CYSMCAPTION:
        return 15;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
        return 13;
    case SM_CXMIN:
        return 112;
    case SM_CYMIN:
        return 27;
    default:
        // Metrics not listed give 0, which a caller cannot tell from a real size.
        return 0;
    }
}

UINT GetDoubleClickTime()
{
    return 500;
}

// The action decides what data must point to: a LogFont, a RECT or a UINT. The casts are unchecked
// and the two unnamed parameters are ignored, so the caller has to pass an object of the matching
// type. Null data and actions not listed give FALSE with nothing written.
BOOL SystemParametersInfo(UINT action, UINT, void* data, UINT)
{
    if (!data)
        return FALSE;
    switch (action) {
    case SPI_GETICONTITLELOGFONT:
        *static_cast<LogFont*>(data) = makeLogFont(defaultFaceName(), 12);
        return TRUE;
    // The work area is the whole primary screen, converted to outer edges: the fallback screen
    // gives (0, 0, 1024, 768).
    case SPI_GETWORKAREA:
        *static_cast<RECT*>(data) = fromQRect(primaryScreenRect());
        return TRUE;
    case SPI_GETMOUSEHOVERWIDTH:
    case SPI_GETMOUSEHOVERHEIGHT:
        *static_cast<UINT*>(data) = 4;
        return TRUE;
    // Both times are in milliseconds, while the hover sizes above are in pixels.
    case SPI_GETMOUSEHOVERTIME:
    case SPI_GETMENUSHOWDELAY:
        *static_cast<UINT*>(data) = 400;
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace plat

/*
 * Draws menus in place of the system: PreparePopup turns a menu's items into owner-drawn ones,
 * MeasureItem gives their sizes and DrawItem paints them. An owner-drawn item no longer hands out
 * its string, so PreparePopup first records texts and pictures in maps keyed by command id or
 * submenu handle, which DrawItem and MenuChar read back. The sizes travel packed in each item's
 * data, so writer and readers must agree on the layout. HandleFrameMessage updates and prepares a
 * popup as it opens, then serves measuring, drawing and key lookup; the menu bar is prepared
 * through PrepareMenuBar.
 */
#include "app/menus/CoMenuDrawer.h"

#include "platform/controls/Toolbar.h"
#include "platform/framework/Frame.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/ImageList.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/menus/OwnerDrawnItems.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

using namespace plat;

namespace {

struct Image
{
    // Borrowed from a toolbar or from the caller of SetCommandImage, so the list must stay alive
    // while the maps hold it. Null means no picture.
    const ImageList* list = nullptr;
    int index = -1;
};

// Process-wide, as every frame's menus share them.
std::map<UINT, QString> g_textById;
// PreparePopup drops entries whose handle no longer names a menu, as a handle value can be given
// out again. Entries keyed by command id stay, and menus sharing an id share the text read last.
std::map<HMENU, QString> g_textByMenu;
std::map<UINT, Image> g_imageById;
std::map<HMENU, Image> g_imageByMenu;
std::set<HMENU> g_drawnSubmenus; // items opening these submenus are owner-drawn

constexpr int kIconColumn = 22;
constexpr int kTextIndent = 30;

// From Open, a tab and Ctrl+O this gives Open, and shortcut gives Ctrl+O. Without a tab the whole
// text is the label and the shortcut is empty.
QString label(const QString& text)
{
    const qsizetype tab = text.indexOf(u'\t');
    return tab < 0 ? text : text.left(tab);
}

QString shortcut(const QString& text)
{
    const qsizetype tab = text.indexOf(u'\t');
    return tab < 0 ? QString() : text.mid(tab + 1);
}

// The submenu an owner-draw record's item id names within its menu, or null.
HMENU submenuOf(HMENU menu, UINT itemId)
{
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        if (HMENU sub = GetSubMenu(menu, i); sub && ownerDrawItemId(0, sub) == itemId)
            return sub;
    return nullptr;
}

// An item's text and picture, whether it opens a submenu or runs a command.
QString textOf(HMENU menu, UINT itemId)
{
    if (HMENU sub = submenuOf(menu, itemId))
        if (auto it = g_textByMenu.find(sub); it != g_textByMenu.end())
            return it->second;
    auto it = g_textById.find(itemId);
    return it != g_textById.end() ? it->second : QString();
}

Image imageOf(HMENU menu, UINT itemId)
{
    // An item with a submenu is settled here even without a picture, so its id is not taken for a
    // command's.
    if (HMENU sub = submenuOf(menu, itemId)) {
        auto it = g_imageByMenu.find(sub);
        return it != g_imageByMenu.end() ? it->second : Image{};
    }
    auto it = g_imageById.find(itemId);
    return it != g_imageById.end() ? it->second : Image{};
}

// The state of an item; for an item opening a submenu the high byte counts the submenu's items
// and says nothing of the item itself.
UINT stateOf(HMENU menu, int i)
{
    const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
    // MF_SEPARATOR is 0x800, so without the mask an item whose submenu has 8 entries would look
    // like a separator.
    return GetSubMenu(menu, i) ? state & 0xFF : state;
}

bool isOwnerDrawn(HMENU menu, int i)
{
    const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
    // MF_OWNERDRAW is 0x100, which for an item with a submenu is part of the entry count: a
    // submenu of one entry would look owner-drawn. The set filled by PreparePopup answers for
    // these.
    if (HMENU sub = GetSubMenu(menu, i))
        return g_drawnSubmenus.count(sub) > 0;
    return state & MF_OWNERDRAW;
}

Image toolbarImage(const std::vector<HWND>& toolbars, UINT command)
{
    // The first toolbar that has the command, a picture index other than -1 and an image list
    // wins; one lacking any of these passes the search on.
    for (HWND tb : toolbars) {
        TBBUTTONINFO info;
        info.dwMask = TBIF_IMAGE | TBIF_COMMAND;
        if (SendMessage(tb, TB_GETBUTTONINFO, command, reinterpret_cast<LPARAM>(&info)) < 0)
            continue;
        if (UINT(info.idCommand) == command && info.iImage != -1)
            if (const auto* list = reinterpret_cast<const ImageList*>(SendMessage(tb, TB_GETIMAGELIST)))
                return {list, info.iImage};
    }
    return {};
}

std::vector<HWND> toolbarsOf(HWND frame)
{
    std::vector<HWND> out;
    if (Frame* f = Frame::fromWindow(frame))
        for (HWND bar : f->barWindows())
            if (className(bar).compare(QStringLiteral("ToolbarWindow32"), Qt::CaseInsensitive) == 0)
                out.push_back(bar);
    return out;
}

// ---- colours ----

void toHls(COLORREF c, double& h, double& l, double& s)
{
    const double r = GetRValue(c) / 255.0, g = GetGValue(c) / 255.0, b = GetBValue(c) / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    l = (mx + mn) / 2;
    // h, l and s run from 0 to 1. Greys have no hue, and leaving early also avoids dividing by d,
    // which is 0 for them.
    if (mx == mn) {
        h = s = 0;
        return;
    }
    // The hue is counted in sixths of the circle. For red with more blue than green, 6 is added to
    // keep it positive: 255, 0, 128 gives about -0.5 + 6 = 5.5, so h is about 0.92.
    const double d = mx - mn;
    s = l < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    if (mx == r)
        h = (g - b) / d + (g < b ? 6 : 0);
    else if (mx == g)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    h /= 6;
}

// One channel's value at t on the hue circle: rising from p to q over the first sixth, q up to one
// half, back to p at two thirds. At t = 1/12 it is halfway. One wrap is enough, as fromHls adds or
// takes off a third at most.
double hue(double p, double q, double t)
{
    t = t < 0 ? t + 1 : t > 1 ? t - 1 : t;
    if (t < 1.0 / 6)
        return p + (q - p) * 6 * t;
    if (t < 0.5)
        return q;
    if (t < 2.0 / 3)
        return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

COLORREF fromHls(double h, double l, double s)
{
    if (s == 0) {
        const int v = int(std::lround(l * 255));
        return RGB(v, v, v);
    }
    const double q = l < 0.5 ? l * (1 + s) : l + s - l * s, p = 2 * l - q;
    return RGB(int(std::lround(hue(p, q, h + 1.0 / 3) * 255)), int(std::lround(hue(p, q, h) * 255)),
               int(std::lround(hue(p, q, h - 1.0 / 3) * 255)));
}

// A positive percent moves the value that part of the way to 255, a negative one towards 0: 100
// with 20 gives 100 + 155 * 20 / 100 = 131, with -18 it gives 82. Percentages from -100 to 100
// keep the result within 0 to 255.
int moved(int value, int percent)
{
    return percent >= 0 ? value + (255 - value) * percent / 100 : value * (100 + percent) / 100;
}

COLORREF sys(int index, int lightness = 0, int saturation = 0)
{
    return CoMenuDrawer::AdjustColor(GetSysColor(index), lightness, saturation);
}

// ---- drawing ----

void box(Dc& dc, const RECT& r, COLORREF border, COLORREF fill)
{
    dc.fillRect(r, border);
    const RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    dc.fillRect(inner, fill);
}

// The strip right of an opened title darkens towards the box: each channel scaled by (93 - 5h)%.
void shadow(Dc& dc, const RECT& r)
{
    for (int k = 0; k < 4; ++k) {
        const int x = r.right - 1 - k;
        // k counts columns from the right edge inwards. They start 6, 5, 4 and 4 pixels below
        // r.top, and h rises inwards, so the lower rows go from 93% at the edge to 78% beside the
        // box: a channel of 200 becomes 186 and 156.
        const int from = r.top + 4 + std::max(2 - k, 0);
        const int to = r.bottom + 4 - k - (k == 0 ? 2 : 1);
        for (int y = from; y < to && y < r.bottom; ++y) {
            const int j = y - r.top - 4;
            const int h = j == 0 ? 0 : j == 1 ? (k >= 2 ? 1 : 0) : j == 2 ? (k >= 2 ? 2 : k) : k;
            const int intensity = 93 - 5 * h;
            const COLORREF c = dc.getPixel(x, y);
            dc.setPixel(x, y,
                        RGB(GetRValue(c) * intensity / 100, GetGValue(c) * intensity / 100,
                            GetBValue(c) * intensity / 100));
        }
    }
}

// Whether a monochrome copy shows two colours alike: no channel apart by half its range or more,
// so a letter's light edges (text is drawn with greyscale antialiasing) stay its paper.
bool alike(COLORREF a, COLORREF b)
{
    constexpr int kNear = 127;
    return std::abs(int(GetRValue(a)) - int(GetRValue(b))) <= kNear &&
           std::abs(int(GetGValue(a)) - int(GetGValue(b))) <= kNear &&
           std::abs(int(GetBValue(a)) - int(GetBValue(b))) <= kNear;
}

// A one-colour copy of a picture, as a monochrome copy makes it: its marks in `tint`, its ground
// left out. Ground is what the picture leaves clear (its transparent pixels, or the colour of its
// corner where it has none, such as a duty's background) and, unless that ground is dark, white
// paper (a page's inside, the white of a symbol's box), or the copy would be a plain square.
void drawTinted(const ImageList& list, int index, Dc& dc, int x, int y, COLORREF tint)
{
    const SIZE size = list.imageSize();
    Bitmap mask(size.cx, size.cy), picture(size.cx, size.cy);
    Dc masks, pictures;
    masks.selectBitmap(mask);
    masks.fillRect(RECT{0, 0, size.cx, size.cy}, RGB(255, 255, 255));
    list.draw(index, masks, 0, 0, ILD_MASK);
    pictures.selectBitmap(picture);
    list.draw(index, pictures, 0, 0, ILD_NORMAL);
    const auto opaque = [&](int i, int j) { return masks.getPixel(i, j) == RGB(0, 0, 0); };
    const COLORREF white = RGB(255, 255, 255);
    // A clear corner counts as white. The limit below is a sum of 384: 0, 0, 128 is dark, while
    // 192, 192, 192 with 576 is not.
    const COLORREF corner = opaque(0, 0) ? pictures.getPixel(0, 0) : white;
    // On a dark ground white is what the picture marks with.
    const bool darkGround = GetRValue(corner) + GetGValue(corner) + GetBValue(corner) < 3 * 128;
    const auto ground = [&](COLORREF c) { return alike(c, corner) || (!darkGround && alike(c, white)); };
    for (int j = 0; j < size.cy; ++j)
        for (int i = 0; i < size.cx; ++i) {
            const COLORREF c = pictures.getPixel(i, j);
            if (opaque(i, j) && !ground(c))
                dc.setPixel(x + i, y + j, tint);
        }
}

void drawCheck(Dc& dc, const RECT& r, bool radio, COLORREF ink)
{
    const int cx = (r.left + 5 + r.left + 20) / 2, cy = (r.top + r.bottom) / 2;
    if (radio) {
        dc.fillRect(RECT{cx - 3, cy - 3, cx + 4, cy + 4}, ink);
        return;
    }
    dc.selectPen(Pen(PS_SOLID, 1, ink));
    // The second stroke, one pixel lower, makes the tick two pixels thick.
    for (int d = 0; d < 2; ++d) {
        dc.moveTo(cx - 4, cy - 1 + d);
        dc.lineTo(cx - 1, cy + 2 + d);
        dc.lineTo(cx + 5, cy - 4 + d);
    }
}

} // namespace

namespace CoMenuDrawer {

COLORREF AdjustColor(COLORREF color, int lightness, int saturation)
{
    double h = 0, l = 0, s = 0;
    toHls(color, h, l, s);
    // Both are moved on a scale of 0 to 255 and the hue is kept. A grey has hue 0, so a positive
    // saturation would turn it reddish.
    const int L = moved(int(std::lround(l * 255)), lightness);
    const int S = moved(int(std::lround(s * 255)), saturation);
    return fromHls(h, L / 255.0, S / 255.0);
}

void Attach(HWND frame, BOOL on)
{
    // The value has to be non-null and no more, as IsAttached tests just that.
    if (on)
        SetProp(frame, kProperty, reinterpret_cast<HANDLE>(1));
    else
        RemoveProp(frame, kProperty);
}

BOOL IsAttached(HWND frame)
{
    return frame && GetProp(frame, kProperty) ? TRUE : FALSE;
}

void PrepareMenuBar(HWND frame)
{
    if (Frame* f = Frame::fromWindow(frame); f && IsAttached(frame))
        PreparePopup(frame, f->menu(), TRUE, TRUE);
}

void PreparePopup(HWND frame, HMENU menu, BOOL attached, BOOL menuBar)
{
    if (!attached || !IsMenu(menu))
        return;
    for (auto it = g_textByMenu.begin(); it != g_textByMenu.end();)
        it = IsMenu(it->first) ? std::next(it) : g_textByMenu.erase(it);
    for (auto it = g_imageByMenu.begin(); it != g_imageByMenu.end();)
        it = IsMenu(it->first) ? std::next(it) : g_imageByMenu.erase(it);
    for (auto it = g_drawnSubmenus.begin(); it != g_drawnSubmenus.end();)
        it = IsMenu(*it) ? std::next(it) : g_drawnSubmenus.erase(it);

    WindowDc window(frame);
    Dc& dc = *window.dc();
    const Font gui = *stockFont(DEFAULT_GUI_FONT);
    // DrawItem selects the same stock font; measuring with another one would clip or misplace the
    // texts.
    dc.selectFont(gui);
    const int textHeight = dc.textMetrics().tmHeight;
    // A text height of 14 gives items of 20 and separators of 9; a height of 15 gives items of 21.
    const int itemHeight = textHeight + 2 > 16 ? textHeight + 6 : 20;
    const int separatorHeight = textHeight / 2 + 2;
    const std::vector<HWND> toolbars = menuBar ? std::vector<HWND>{} : toolbarsOf(frame);
    // The flags passed to ModifyMenu below do not carry the default mark, so its position is read
    // first and set again once the items are replaced.
    const UINT defaultItem = GetMenuDefaultItem(menu, TRUE, 0);

    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const UINT state = stateOf(menu, i);
        HMENU sub = GetSubMenu(menu, i);
        // An owner-drawn item keeps the text recorded when it was converted, since its string can
        // no longer be read from the menu. For the same reason the text is read below before
        // ModifyMenu runs.
        if (isOwnerDrawn(menu, i) || (menuBar && (state & MF_BITMAP)))
            continue;
        if (!(state & MF_SEPARATOR)) {
            const QString text = menuString(menu, UINT(i), MF_BYPOSITION);
            const UINT id = GetMenuItemID(menu, i);
            if (sub)
                g_textByMenu[sub] = text;
            else
                g_textById[id] = text;
            if (!menuBar) {
                const Image image = toolbarImage(toolbars, sub ? 0 : id);
                if (image.list && sub)
                    g_imageByMenu[sub] = image;
                else if (image.list)
                    g_imageById[id] = image;
            }
        }
        if (sub)
            g_drawnSubmenus.insert(sub);
        // Made owner-drawn with its data set below.
        const UINT keep = state & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP);
        // MF_POPUP among the kept flags makes ModifyMenu take the argument as a submenu handle and
        // not as a command id.
        ModifyMenu(menu, UINT(i), MF_BYPOSITION | MF_OWNERDRAW | keep,
                   sub ? reinterpret_cast<UINT_PTR>(sub) : GetMenuItemID(menu, i), nullptr);
    }
    if (defaultItem != UINT(-1))
        SetMenuDefaultItem(menu, defaultItem, TRUE);

    if (menuBar) {
        for (int i = 0; i < count; ++i) {
            const UINT state = stateOf(menu, i);
            HMENU sub = GetSubMenu(menu, i);
            const QString text = label(sub ? g_textByMenu[sub] : g_textById[GetMenuItemID(menu, i)]);
            RECT r{0, 0, 0, 0};
            dc.drawText(text, &r, DT_SINGLELINE | DT_CALCRECT);
            // A low byte of 0 marks a title of the bar: a text 30 wide gives 0x1E0000.
            const std::uintptr_t data = std::uintptr_t(r.right - r.left) << 16;
            ModifyMenu(menu, UINT(i),
                       MF_BYPOSITION | MF_OWNERDRAW | (state & (MF_GRAYED | MF_DISABLED | MF_POPUP)),
                       sub ? reinterpret_cast<UINT_PTR>(sub) : GetMenuItemID(menu, i),
                       reinterpret_cast<LPCWSTR>(data));
        }
        return;
    }
    int widestLabel = 0, widestShortcut = 0;
    const Font bold = [&] {
        LogFont lf = gui.logFont();
        lf.lfWeight = 700;
        return Font(lf);
    }();
    for (int i = 0; i < count; ++i) {
        if (stateOf(menu, i) & MF_SEPARATOR)
            continue;
        HMENU sub = GetSubMenu(menu, i);
        const QString text = sub ? g_textByMenu[sub] : g_textById[GetMenuItemID(menu, i)];
        QString shown = label(text);
        // textExtent counts the & that drawText turns into an underline, so the first one is taken
        // out before measuring.
        if (const qsizetype amp = shown.indexOf(u'&'); amp >= 0)
            shown.remove(amp, 1);
        dc.selectFont(UINT(i) == defaultItem ? bold : gui);
        widestLabel = std::max(widestLabel, int(dc.textExtent(shown).cx));
        dc.selectFont(gui);
        widestShortcut = std::max(widestShortcut, int(dc.textExtent(shortcut(text)).cx));
    }
    // The shortcut width has one byte in the data; 300 would spill into the label's bits.
    widestShortcut = std::min(widestShortcut, 255);
    for (int i = 0; i < count; ++i) {
        const UINT state = stateOf(menu, i);
        HMENU sub = GetSubMenu(menu, i);
        const bool separator = (state & MF_SEPARATOR) && !sub;
        // The high word is the label width, the next byte the shortcut width, the low byte the
        // height. Items share the menu's widest values, so their columns line up: label 80,
        // shortcut 40 and height 20 give 0x502814. A separator's data is its height alone, which
        // is how DrawItem knows it.
        const std::uintptr_t data = separator ? std::uintptr_t(separatorHeight)
                                              : (std::uintptr_t(widestLabel & 0xFFFF) << 16) |
                                                    (std::uintptr_t(widestShortcut) << 8) |
                                                    std::uintptr_t(itemHeight & 0xFF);
        const UINT keep = sub ? (state & (MF_GRAYED | MF_DISABLED | MF_POPUP))
                              : (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR));
        ModifyMenu(menu, UINT(i), MF_BYPOSITION | MF_OWNERDRAW | keep,
                   sub ? reinterpret_cast<UINT_PTR>(sub) : GetMenuItemID(menu, i),
                   reinterpret_cast<LPCWSTR>(data));
    }
    if (defaultItem != UINT(-1))
        SetMenuDefaultItem(menu, defaultItem, TRUE);
}

void MeasureItem(MEASUREITEMSTRUCT* mis)
{
    if (!mis || mis->CtlType != ODT_MENU)
        return;
    const UINT data = UINT(mis->itemData);
    mis->itemHeight = data & 0xFF;
    // For 0x502814 the width is 80 + 40 + 42 = 162; the 42 equals the 30 pixels DrawItem leaves
    // left of the label plus the 12 right of the shortcut. A title's 4 is the strip right of its
    // box.
    mis->itemWidth = mis->itemHeight == 0 ? (data >> 16) + 4 : (data >> 16) + ((data >> 8) & 0xFF) + 42;
}

BOOL DrawItem(const DRAWITEMSTRUCT* dis, HWND frame)
{
    if (!dis || dis->CtlType != ODT_MENU || !dis->hDC)
        return FALSE;
    auto* menu = static_cast<HMENU>(dis->hwndItem);
    Dc& dc = *dis->hDC;
    const RECT r = dis->rcItem;
    const UINT data = UINT(dis->itemData);
    // A height byte of 0 with a width above it marks a title, and the menu must also be the
    // frame's own.
    const bool bar = (data & 0xFF) == 0 && data != 0 && Frame::fromWindow(frame) &&
                     Frame::fromWindow(frame)->menu() == menu;
    const bool selected = dis->itemState & ODS_SELECTED;
    const bool hot = dis->itemState & ODS_HOTLIGHT;
    const bool grayed = dis->itemState & (ODS_GRAYED | ODS_DISABLED);
    const bool checked = dis->itemState & ODS_CHECKED;
    const bool isDefault = dis->itemState & ODS_DEFAULT;
    const QString text = textOf(menu, dis->itemID);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);

    // 1. Background.
    if (bar) {
        const RECT boxRect{r.left, r.top, r.right - 4, r.bottom};
        const RECT strip{r.right - 4, r.top, r.right, r.bottom};
        if (selected) {
            box(dc, boxRect, GetSysColor(COLOR_3DDKSHADOW), sys(COLOR_BTNFACE, 20));
            // shadow scales the pixels it reads, so the strip is filled again first; otherwise
            // each repaint would darken it further.
            dc.fillRect(strip, face);
            shadow(dc, r);
        } else if (hot) {
            box(dc, boxRect, GetSysColor(COLOR_HIGHLIGHT),
                grayed ? sys(COLOR_BTNFACE, 73) : sys(COLOR_HIGHLIGHT, 70, -57));
            dc.fillRect(strip, face);
        } else {
            dc.fillRect(r, face);
        }
    } else if (selected) {
        box(dc, r, GetSysColor(COLOR_HIGHLIGHT),
            grayed ? sys(COLOR_BTNFACE, 73) : sys(COLOR_HIGHLIGHT, 70, -57));
    } else {
        dc.fillRect(RECT{r.left, r.top, r.left + kIconColumn, r.bottom}, sys(COLOR_BTNFACE, 20));
        dc.fillRect(RECT{r.left + kIconColumn, r.top, r.right, r.bottom}, sys(COLOR_BTNFACE, 75));
    }
    // 2. Separator.
    if (!bar && (data >> 8) == 0) {
        // The line starts at the text indent, leaving the picture column unbroken.
        const int y = (r.top + r.bottom) / 2;
        dc.fillRect(RECT{r.left + kTextIndent, y, r.right, y + 1}, sys(COLOR_BTNFACE, -18));
        return TRUE;
    }
    // 3. Text.
    const int saved = dc.save();
    dc.selectFont(*stockFont(DEFAULT_GUI_FONT));
    dc.setBkMode(TRANSPARENT);
    const COLORREF ink = (dis->itemState & ODS_INACTIVE) ? GetSysColor(COLOR_BTNSHADOW)
                         : grayed                        ? sys(COLOR_BTNFACE, -18)
                                                         : GetSysColor(COLOR_MENUTEXT);
    dc.setTextColor(ink);
    const UINT prefix = (dis->itemState & ODS_NOACCEL) ? DT_HIDEPREFIX : 0;
    if (bar) {
        RECT t{r.left, r.top, r.right - 4, r.bottom};
        dc.drawText(label(text), &t, DT_SINGLELINE | DT_CENTER | DT_VCENTER | prefix);
    } else if (!text.isEmpty()) {
        if (isDefault) {
            LogFont lf = stockFont(DEFAULT_GUI_FONT)->logFont();
            lf.lfWeight = 700;
            dc.selectFont(Font(lf));
        }
        RECT t{r.left + kTextIndent, r.top, r.right, r.bottom};
        dc.drawText(label(text), &t, DT_SINGLELINE | DT_LEFT | DT_VCENTER | prefix);
        // Back to the plain font, in which PreparePopup measured the shortcut even of a default
        // item.
        dc.selectFont(*stockFont(DEFAULT_GUI_FONT));
        RECT s{r.left, r.top, r.right - 12, r.bottom};
        dc.drawText(shortcut(text), &s, DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
    }
    dc.restore(saved);
    if (bar)
        return TRUE;
    // 4. The box of a checked item.
    if (checked)
        box(dc, RECT{r.left + 1, r.top + 1, r.left + 20, r.bottom - 1}, GetSysColor(COLOR_HIGHLIGHT),
            grayed     ? sys(COLOR_BTNFACE, 73)
            : selected ? sys(COLOR_HIGHLIGHT, 50, -50)
                       : sys(COLOR_HIGHLIGHT, 70, -57));
    // 5. The picture.
    const Image image = imageOf(menu, dis->itemID);
    if (image.list) {
        // Grey wins over selection. A selected picture stands one pixel up and left of its usual
        // place and its tinted copy one pixel down and right, so it looks raised; a checked one
        // stays in place inside its box.
        if (grayed) {
            drawTinted(*image.list, image.index, dc, r.left + 3, r.top + 3, sys(COLOR_BTNFACE, -27));
        } else if (selected && !checked) {
            drawTinted(*image.list, image.index, dc, r.left + 4, r.top + 4, sys(COLOR_HIGHLIGHT, 50, -66));
            image.list->draw(image.index, dc, r.left + 2, r.top + 2, ILD_TRANSPARENT);
        } else {
            image.list->draw(image.index, dc, r.left + 3, r.top + 3, ILD_TRANSPARENT);
        }
        return TRUE;
    }
    // 6. The check of an item without a picture.
    if (checked)
        drawCheck(dc, r, false, grayed ? sys(COLOR_BTNFACE, -27) : GetSysColor(COLOR_MENUTEXT));
    return TRUE;
}

BOOL IsOwnerDrawnMenu(HMENU menu)
{
    // The first item stands for the whole menu, as PreparePopup converts them all; an empty menu
    // answers FALSE.
    return IsMenu(menu) && GetMenuItemCount(menu) > 0 && isOwnerDrawn(menu, 0);
}

LRESULT MenuChar(HMENU menu, UINT character, UINT)
{
    if (!IsMenu(menu))
        return 0;
    const QChar wanted = QChar(char16_t(character)).toUpper();
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        HMENU sub = GetSubMenu(menu, i);
        const QString text = label(sub ? g_textByMenu[sub] : g_textById[GetMenuItemID(menu, i)]).toUpper();
        // Finds the first single & of the label. In "A&&B &C" the pair is passed over and C is the
        // mnemonic; an & at the very end has no letter and ends the search.
        for (qsizetype at = text.indexOf(u'&'); at >= 0 && at + 1 < text.size();
             at = text.indexOf(u'&', at + 1)) {
            if (text[at + 1] == u'&') {
                ++at; // "&&" is an ampersand
                continue;
            }
            // The answer's low word is the item's position, and MNC_EXECUTE has the menu choose it
            // at once. A letter used twice reaches the upper item.
            if (text[at + 1] == wanted)
                return LRESULT(MAKELONG(WORD(i), MNC_EXECUTE));
            break;
        }
    }
    return 0;
}

void SetCommandImage(UINT command, const ImageList* images, int index)
{
    // PreparePopup overwrites this entry when it converts an item of the same command and finds a
    // toolbar picture for it.
    g_imageById[command] = Image{images, index};
}

bool HandleFrameMessage(HWND frame, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (msg) {
    case WM_INITMENUPOPUP:
        // The system menu keeps the system's drawing.
        if (HIWORD(std::uintptr_t(lParam)))
            return false;
        // Updating comes first, as it can change the states and texts that PreparePopup then reads
        // and measures.
        if (Frame* f = Frame::fromWindow(frame))
            f->updateMenu(reinterpret_cast<HMENU>(wParam));
        PreparePopup(frame, reinterpret_cast<HMENU>(wParam), IsAttached(frame), FALSE);
        result = 0;
        return true;
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (!mis || mis->CtlType != ODT_MENU)
            return false;
        MeasureItem(mis);
        result = TRUE;
        return true;
    }
    case WM_DRAWITEM: {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!dis || dis->CtlType != ODT_MENU)
            return false;
        result = DrawItem(dis, frame);
        return true;
    }
    case WM_MENUCHAR: {
        auto* menu = reinterpret_cast<HMENU>(lParam);
        // A menu that still has its strings is left to the system, which finds the mnemonics
        // itself.
        if (!IsOwnerDrawnMenu(menu))
            return false;
        result = MenuChar(menu, LOWORD(wParam), HIWORD(wParam));
        return true;
    }
    default:
        return false;
    }
}

} // namespace CoMenuDrawer

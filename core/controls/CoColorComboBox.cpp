// The colour control's message table, its colour with the undo history, mouse and keys, the
// clipboard, the context menu, the dialog-loop hook and the registration of both classes.
#include "core/controls/CoColorComboBox.h"

#include "core/controls/ControlReports.h"
#include "platform/controls/Button.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Edges.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/menus/Menu.h"
#include "platform/system/Beep.h"
#include "platform/system/Clipboard.h"
#include "platform/windows/Hooks.h"
#include "platform/windows/Ime.h"
#include "platform/windows/Input.h"

#include <QLoggingCategory>
#include <QtEndian>

#include <cstring>

Q_LOGGING_CATEGORY(lcColor, "dorvane.color", QtWarningMsg)

namespace color {

namespace {

// Stays 0 until RegisterColorClasses has run, which is why readClipboard tests it before use.
UINT g_format = 0;

// The palette whose popup is open, for the dialog-loop hook.
struct OpenPalette
{
    // The hook is shared by all colour controls and lives apart from the other two fields, which
    // openPalette sets and closePalette clears.
    HHOOK hook = nullptr;
    CoColorComboBox* control = nullptr;
    HWND window = nullptr;
} g_open;

// The focus stays in the control while its palette is open, so the dialog loop would take Enter
// and Escape for the dialog's own buttons. The hook sees the keys first: Enter picks the hot cell,
// Escape closes the palette. Returning 1 keeps the message from the dialog; anything else goes on
// to the next hook.
LRESULT paletteKeyHook(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* m = reinterpret_cast<const MSG*>(lParam);
    if (code == MSGF_DIALOGBOX && m && m->message == WM_KEYDOWN && g_open.control &&
        IsWindow(g_open.window) && IsWindowVisible(g_open.window) &&
        (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE)) {
        CoColorComboBox* control = g_open.control;
        if (m->wParam == VK_RETURN) {
            const auto* palette = windowObjectOf<CoColorList>(g_open.window);
            control->pick(palette ? palette->hot() : Cell{});
        } else {
            control->closePalette();
        }
        return 1;
    }
    return CallNextHookEx(g_open.hook, code, wParam, lParam);
}

} // namespace

UINT CoColorComboBox::clipboardFormat()
{
    return g_format;
}

// Accepts exactly four bytes, little-endian, holding either the default colour or a plain RGB
// value with a zero top byte. The bytes FF 80 00 00 give 0x000080FF, which is red 255, green 128
// and blue 0.
std::optional<COLORREF> colorFromBlock(std::span<const std::byte> block)
{
    if (block.size() != 4)
        return std::nullopt;
    std::uint32_t value = 0;
    // Copied rather than read through a cast pointer, since the block need not be aligned for a
    // 32-bit value.
    std::memcpy(&value, block.data(), 4);
    value = qFromLittleEndian(value);
    if (value != kDefaultColor && (value & 0xFF000000u))
        return std::nullopt;
    return COLORREF(value);
}

CoColorComboBox::CoColorComboBox() = default;

CoColorComboBox::~CoColorComboBox()
{
    // Forgets this control so that the key hook cannot reach a destroyed object. The hook itself
    // is kept, because other controls share it.
    if (g_open.control == this)
        g_open = {g_open.hook, nullptr, nullptr};
    // The palette window may already have gone together with the window that owns it, hence the
    // test.
    if (IsWindow(m_palette))
        DestroyWindow(m_palette);
    if (m_menu)
        DestroyMenu(m_menu);
    CloseControlTheme(m_theme);
}

// Only the low word of the style is replaced: 0x50010002 becomes 0x50010013, so general window
// styles such as WS_CHILD and WS_VISIBLE survive.
void CoColorComboBox::adjustStyles(DWORD& style, DWORD& exStyle)
{
    // A drop-down list box drawn by its owner, as far as the style tells.
    style = (style & 0xFFFF0000u) | 0x13u;
    exStyle |= WS_EX_CLIENTEDGE;
}

// Null until create has made the popup window, so callers test the result.
CoColorList* CoColorComboBox::palette() const
{
    return m_palette ? windowObjectOf<CoColorList>(m_palette) : nullptr;
}

bool CoColorComboBox::paletteVisible() const
{
    return m_palette && IsWindowVisible(m_palette);
}

// Handles the control's own messages first. Unknown numbers in the 0x100 from WM_USER are logged
// and get the default handling; everything else goes to windowMessage.
LRESULT CoColorComboBox::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case CLRM_SETCOLOR:
        setColor(COLORREF(wParam), lParam ? Notify::Yes : Notify::No);
        return 1;
    case CLRM_GETCOLOR:
        return LRESULT(m_color);
    case CLRM_TOGGLEPOPUP:
        return togglePalette();
    case CLRM_ISPOPUPVISIBLE:
        return paletteVisible() ? 1 : 0;
    // Takes the width from the palette window and keeps the control's own height.
    case CLRM_FITPOPUPWIDTH: {
        RECT p{}, w{};
        GetWindowRect(m_palette, &p);
        GetWindowRect(hwnd(), &w);
        SetWindowPos(hwnd(), nullptr, 0, 0, rectWidth(p), rectHeight(w),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 1;
    }
    case CLRM_ALLOWDEFAULT:
        return allowDefault(wParam != 0);
    default:
        break;
    }
    if (msg >= WM_USER && msg < WM_USER + 0x100) {
        qCDebug(lcColor) << "unknown colour control message" << Qt::hex << msg;
        return defaultProc(msg, wParam, lParam);
    }
    return windowMessage(msg, wParam, lParam);
}

LRESULT CoColorComboBox::windowMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Useful for the mouse messages, in client coordinates, and for WM_CONTEXTMENU, in screen
    // coordinates. The macros keep the sign, which contextMenu relies on.
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (msg) {
    case WM_CREATE:
        if (defaultProc(msg, wParam, lParam) == -1)
            return -1;
        return create();
    case WM_DESTROY:
        // Closes the palette while the window still exists, so that g_open and the capture are
        // released before the object goes.
        closePalette();
        return defaultProc(msg, wParam, lParam);
    case WM_NCPAINT:
        DrawThemedClientEdge(hwnd(), m_theme, EdgeKeeps::ClientArea);
        return 0;
    case WM_LBUTTONDOWN:
        leftDown(p);
        return 0;
    // Letting go of the button picks nothing and keeps the capture: the palette opened by the
    // press waits for a second click, which leftDown handles.
    case WM_LBUTTONUP:
        drawButton(0);
        return 0;
    case WM_MOUSEMOVE:
        mouseMove(p);
        return 0;
    case WM_MOUSELEAVE:
        m_hot = false;
        drawButton(0);
        return 0;
    case WM_RBUTTONDOWN: {
        // Moving the focus runs other windows' handlers, which may destroy this one, so the handle
        // is kept in a local and tested afterwards.
        const HWND self = hwnd();
        SetFocus(self);
        return IsWindow(self) ? defaultProc(msg, wParam, lParam) : 0;
    }
    case WM_CONTEXTMENU:
        contextMenu(p);
        return 0;
    case WM_KEYDOWN:
        keyDown(UINT(wParam));
        return defaultProc(msg, wParam, lParam);
    case WM_SYSKEYDOWN:
        return sysKeyDown(UINT(wParam)) ? 0 : defaultProc(msg, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
        InvalidateRect(hwnd(), nullptr, TRUE);
        return 0;
    case WM_KILLFOCUS:
        // The capture and the palette belong to a focused control; both end here, and the repaint
        // removes the highlight.
        if (GetCapture() == hwnd())
            ReleaseCapture();
        closePalette();
        InvalidateRect(hwnd(), nullptr, TRUE);
        return 0;
    case WM_CANCELMODE:
        closePalette();
        return 0;
    case WM_COMMAND:
        // Menu commands come with lParam 0; a nonzero value is the handle of a child control.
        if (lParam)
            return 0;
        switch (UINT(wParam)) {
        case kCmdCopy:
            copy();
            break;
        case kCmdPaste:
            paste();
            break;
        case kCmdUndo:
            undo();
            break;
        default:
            break;
        }
        return 0;
    default:
        return selfDrawnDefault(msg, wParam, lParam);
    }
}

// Makes the palette popup once, hidden, and reuses it each time it opens. Returning -1 makes the
// creation of the control fail when the popup cannot be made.
LRESULT CoColorComboBox::create()
{
    ImmAssociateContext(hwnd(), nullptr);
    auto list = std::make_unique<CoColorList>();
    // Taken before the move, because the layout of the object is still needed for the size of its
    // window.
    CoColorList* object = list.get();
    object->relayout(m_allowDefault);
    m_palette =
        ctl::createPopup(std::move(list), WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kColorListClassName, QString(),
                         WS_POPUP | WS_BORDER, 0, 0, object->layout().width, object->layout().height, hwnd());
    if (!m_palette)
        return -1;
    OpenControlTheme(m_theme, hwnd(), u"COMBOBOX");
    m_buttonWidth = GetSystemMetrics(SM_CXVSCROLL);
    m_menu = CreatePopupMenu();
    AppendMenu(m_menu, MF_STRING, kCmdUndo, u"元に戻す");
    AppendMenu(m_menu, MF_STRING, kCmdCopy, u"コピー");
    AppendMenu(m_menu, MF_STRING, kCmdPaste, u"貼り付け");
    return 0;
}

// ---- the colour ----

void CoColorComboBox::setColor(COLORREF c, Notify notify)
{
    // A colour set by message joins the history too, so the first one becomes the entry that undo
    // can return to. Unlike userChange, this reports the change only when asked.
    m_color = c;
    if (CoColorList* p = palette())
        p->recomputeSelected();
    if (notify == Notify::Yes)
        ctl::reportChanged(hwnd());
    InvalidateRect(hwnd(), nullptr, TRUE);
    m_history.push_back(c);
}

// The path for changes made by the user: pick, paste and undo. It reports every change to the
// parent, which may destroy the control in answer, so no member is touched after the report until
// IsWindow has confirmed the handle.
void CoColorComboBox::userChange(COLORREF c)
{
    const HWND self = hwnd();
    m_color = c;
    if (CoColorList* p = palette())
        p->recomputeSelected();
    ctl::reportChanged(self);
    if (!IsWindow(self))
        return;
    InvalidateRect(self, nullptr, TRUE);
    // While undo runs, the colour is already the last entry, and adding it again would make the
    // next undo stand still.
    if (!m_undoing)
        m_history.push_back(c);
}

// The last entry is the current colour, so undo needs two. With red, green, blue it drops blue and
// shows green, leaving red, green.
void CoColorComboBox::undo()
{
    if (m_history.size() < 2) {
        MessageBeep(MB_OK);
        return;
    }
    m_history.pop_back();
    m_undoing = true;
    userChange(m_history.back());
    m_undoing = false;
}

// ---- the palette ----

void CoColorComboBox::openPalette()
{
    CoColorList* list = palette();
    if (!list || paletteVisible())
        return;
    // The owner and the layout are set before the size is read, since allowing the default colour
    // changes the size of the palette.
    list->setOwner(this);
    list->relayout(m_allowDefault);
    const CoColorList::Layout& l = list->layout();
    RECT w, desktop;
    GetWindowRect(hwnd(), &w);
    GetWindowRect(GetDesktopWindow(), &desktop);
    // Opens below the control, or above it when the desktop ends too soon. With a desktop bottom
    // of 1080, a control from 1000 to 1022 and a palette 150 high, 1022 + 150 passes 1080, so y
    // becomes 1000 - 150 = 850.
    int y = w.bottom;
    if (y + l.height > desktop.bottom)
        y = w.top - l.height;
    SetWindowPos(m_palette, HWND_TOPMOST, w.left, y, l.width, l.height, SWP_NOACTIVATE);
    g_open.control = this;
    g_open.window = m_palette;
    // Shown without being activated: taking the focus from the control would send it WM_KILLFOCUS,
    // which closes the palette again.
    ShowWindow(m_palette, SW_SHOWNA);
    // The first full paint forgets the hot cell, so it comes before any hot tracking.
    UpdateWindow(m_palette);
}

// Can be called at any time, also with nothing open, as each step tests its own state. The entry
// in g_open is cleared only if it is this control's, since another control may have taken it.
void CoColorComboBox::closePalette()
{
    if (g_open.control == this) {
        g_open.control = nullptr;
        g_open.window = nullptr;
    }
    // A palette opened by a click and closed by the keys leaves the next click to its target.
    if (GetCapture() == hwnd())
        ReleaseCapture();
    if (paletteVisible())
        ShowWindow(m_palette, SW_HIDE);
}

LRESULT CoColorComboBox::togglePalette()
{
    if (paletteVisible())
        closePalette();
    else
        openPalette();
    // Gives the state reached, not the one asked for, as openPalette can return without opening.
    return paletteVisible() ? 1 : 0;
}

LRESULT CoColorComboBox::allowDefault(bool allow)
{
    // Without a change there is nothing to grow or shrink.
    if (allow == m_allowDefault)
        return 1;
    m_allowDefault = allow;
    if (CoColorList* list = palette()) {
        // The layout changes first, because the new window size is read from it.
        list->growForDefault(allow);
        SetWindowPos(m_palette, nullptr, 0, 0, list->layout().width, list->layout().height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return 1;
}

// Reached from a click and from Enter in the key hook. An invalid cell just closes the palette,
// which is how a click outside it ends the choice.
void CoColorComboBox::pick(Cell cell)
{
    const HWND self = hwnd();
    if (!cell.valid()) {
        closePalette();
        return;
    }
    if (cell.row == kOtherRow) {
        // The dialog may outlast the control, so the handle is tested before the palette is
        // closed.
        runColorDialog();
        if (IsWindow(self))
            closePalette();
        return;
    }
    if (cell.row == kCustomRow && paletteColor(cell) == kDefaultColor)
        return; // an empty custom cell leaves the palette open
    userChange(cell.row == kDefaultRow ? kDefaultColor : paletteColor(cell));
    if (IsWindow(self))
        closePalette();
}

// ---- mouse and keys ----

RECT CoColorComboBox::buttonRect() const
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    // Keeps the button inside a control narrower than it: with a width of 10 and a button of 17,
    // left is 0 and not -7.
    rc.left = std::max(rc.left, rc.right - m_buttonWidth);
    return rc;
}

// Draws straight to the window, outside WM_PAINT, so the pressed and hot states show at once. The
// next full paint draws state 0.
void CoColorComboBox::drawButton(UINT state)
{
    WindowDc dc(hwnd());
    if (dc.dc())
        DrawThemedDropButton(m_theme, dc.dc(), buttonRect(), state);
}

// The first click takes the capture and opens the palette; the next one, wherever it falls, comes
// here again because of the capture and picks a cell.
void CoColorComboBox::leftDown(POINT p)
{
    const HWND self = hwnd();
    if (GetFocus() != self) {
        SetFocus(self);
        if (!IsWindow(self))
            return;
        // WM_SETFOCUS only marks the control for repainting. Painting now keeps a later paint from
        // covering the pressed button drawn below.
        UpdateWindow(self);
    }
    if (GetCapture() == self) {
        POINT at = p;
        // The click arrives in the control's coordinates, while hitTest is given those of the
        // palette.
        MapWindowPoints(self, m_palette, &at, 1);
        const CoColorList* list = palette();
        const Cell cell = list && paletteVisible() ? list->hitTest(at) : Cell{};
        pick(cell);
        // pick may have destroyed the control, or closePalette may have released the capture
        // already, so both are tested.
        if (IsWindow(self) && GetCapture() == self)
            ReleaseCapture();
        return;
    }
    drawButton(DFCS_PUSHED);
    // A palette opened before by F4 holds no capture. openPalette then returns at once, and the
    // capture taken here turns the next click into a pick.
    SetCapture(self);
    openPalette();
}

// With the capture held, the mouse moves the hot cell of the palette; without it, the mouse lights
// up the drop button.
void CoColorComboBox::mouseMove(POINT p)
{
    if (GetCapture() == hwnd()) {
        if (CoColorList* list = palette(); list && paletteVisible()) {
            POINT at = p;
            MapWindowPoints(hwnd(), m_palette, &at, 1);
            list->setHot(list->hitTest(at));
        }
        return;
    }
    // The button is drawn and the leave message requested once per visit. A request serves for one
    // leave, and WM_MOUSELEAVE clears m_hot so that the next move asks again.
    if (m_hot)
        return;
    drawButton(DFCS_HOT);
    m_hot = true;
    TRACKMOUSEEVENT tme;
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = hwnd();
    TrackMouseEvent(&tme);
}

void CoColorComboBox::keyDown(UINT vk)
{
    // A negative result means that the key is down.
    const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
    if (ctrl && !shift) {
        switch (vk) {
        case 'C':
            copy();
            break;
        case 'V':
            paste();
            break;
        case 'Z':
            undo();
            break;
        default:
            break;
        }
        // Ctrl combinations end here, so Ctrl+F4 does not open the palette and Ctrl with an arrow
        // does not move the hot cell.
        return;
    }
    if (vk == VK_F4) {
        togglePalette();
        return;
    }
    // The arrows matter only while the palette is open; Enter and Escape are left to the key hook.
    if (paletteVisible() && (vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN))
        if (CoColorList* list = palette())
            list->moveHot(vk);
}

bool CoColorComboBox::sysKeyDown(UINT vk)
{
    // Alt with the up or down arrow opens and closes the list, as in a standard combo box.
    if (vk == VK_UP || vk == VK_DOWN)
        togglePalette();
    return true; // other Alt keys are ignored
}

// ---- clipboard and menu ----

void CoColorComboBox::copy()
{
    if (!OpenClipboard(hwnd()))
        return;
    EmptyClipboard();
    // The clipboard takes movable memory and owns the block once SetClipboardData succeeds, so it
    // is freed here only after a failure.
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, 4)) {
        // Written little-endian, the order in which colorFromBlock reads it back.
        const std::uint32_t le = qToLittleEndian(std::uint32_t(m_color));
        std::memcpy(GlobalLock(block), &le, 4);
        GlobalUnlock(block);
        if (!SetClipboardData(g_format, block))
            GlobalFree(block);
    }
    // Other programs see a square of the colour; the default colour as the window colour.
    Bitmap picture(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
    Dc dc;
    dc.selectBitmap(picture);
    dc.fillRect({0, 0, picture.width(), picture.height()},
                m_color == kDefaultColor ? GetSysColor(COLOR_WINDOW) : m_color);
    // Selecting another bitmap takes the picture out of the device context before it is handed to
    // the clipboard.
    dc.selectBitmap(Bitmap(1, 1, 1));
    SetClipboardData(CF_BITMAP, &picture);
    CloseClipboard();
}

std::optional<COLORREF> CoColorComboBox::readClipboard()
{
    if (!OpenClipboard(hwnd()))
        return std::nullopt;
    std::optional<COLORREF> value;
    // The control's own format has priority, as it alone can carry the default colour. If that
    // block is damaged the result is empty, and the picture is not tried instead.
    if (g_format && IsClipboardFormatAvailable(g_format)) {
        if (auto block = static_cast<HGLOBAL>(GetClipboardData(g_format))) {
            if (const auto* data = static_cast<const std::byte*>(GlobalLock(block))) {
                value = colorFromBlock({data, GlobalSize(block)});
                GlobalUnlock(block);
            }
        }
        if (!value)
            qCDebug(lcColor) << "damaged colour block refused";
    } else if (IsClipboardFormatAvailable(CF_BITMAP)) {
        if (const auto* picture = static_cast<const Bitmap*>(GetClipboardData(CF_BITMAP));
            picture && picture->width() > 0 && picture->height() > 0)
            value = picture->pixel(0, 0);
    }
    CloseClipboard();
    return value;
}

void CoColorComboBox::paste()
{
    const std::optional<COLORREF> value = readClipboard();
    // The default colour is refused where the control does not allow it; contextMenu applies the
    // same rule to enable the menu item.
    if (!value || (*value == kDefaultColor && !m_allowDefault))
        return;
    userChange(*value);
}

void CoColorComboBox::contextMenu(POINT screen)
{
    if (paletteVisible() || !m_menu)
        return;
    // The keyboard asks for the menu with the position -1, -1, which is replaced by the middle of
    // the control: edges at 100 and 220 give x = 160.
    if (screen.x < 0 && screen.y < 0) {
        RECT w;
        GetWindowRect(hwnd(), &w);
        screen = {(w.left + w.right) / 2, (w.top + w.bottom) / 2};
    }
    const std::optional<COLORREF> value = readClipboard();
    const bool canPaste = value && (*value != kDefaultColor || m_allowDefault);
    const int cx = GetSystemMetrics(SM_CXMENUCHECK), cy = GetSystemMetrics(SM_CYMENUCHECK);
    // The swatch is drawn anew for each colour that can be pasted. Otherwise it is made just once,
    // so that SetMenuItemBitmaps has a picture to use.
    if (canPaste || m_pasteChecked.isNull()) {
        m_pasteChecked = Bitmap(cx, cy);
        Dc dc;
        dc.selectBitmap(m_pasteChecked);
        const COLORREF swatch = !value || *value == kDefaultColor ? GetSysColor(COLOR_MENU) : *value;
        dc.fillRect({0, 0, cx, cy}, swatch);
        dc.frameRect({0, 0, cx, cy}, Brush(GetSysColor(COLOR_HIGHLIGHT)));
        dc.selectBitmap(Bitmap(1, 1, 1));
    }
    if (m_pasteUnchecked.isNull()) {
        m_pasteUnchecked = Bitmap(cx, cy);
        Dc dc;
        dc.selectBitmap(m_pasteUnchecked);
        dc.fillRect({0, 0, cx, cy}, GetSysColor(COLOR_MENU));
        dc.selectBitmap(Bitmap(1, 1, 1));
    }
    SetMenuItemBitmaps(m_menu, kCmdPaste, MF_BYCOMMAND, &m_pasteUnchecked, &m_pasteChecked);
    EnableMenuItem(m_menu, kCmdPaste, MF_BYCOMMAND | (canPaste ? MF_ENABLED : MF_GRAYED));
    // The check mark serves as the preview: a checked item shows the swatch of the clipboard's
    // colour, an unchecked one the plain menu colour.
    CheckMenuItem(m_menu, kCmdPaste, MF_BYCOMMAND | (canPaste ? MF_CHECKED : MF_UNCHECKED));
    // The same limit as in undo: one entry is just the current colour.
    EnableMenuItem(m_menu, kCmdUndo, MF_BYCOMMAND | (m_history.size() < 2 ? MF_GRAYED : MF_ENABLED));
    EnableMenuItem(m_menu, kCmdCopy, MF_BYCOMMAND | MF_ENABLED);
    // The chosen item comes back to this window as WM_COMMAND with lParam 0.
    TrackPopupMenu(m_menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, hwnd(), nullptr);
}

// ---- painting ----

void CoColorComboBox::paint(Dc& dc)
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    DrawThemedDropButton(m_theme, &dc, buttonRect(), 0);
    // Takes the button's strip off the area, so the background does not cover the button just
    // drawn.
    rc.right = std::max(rc.left, rc.right - m_buttonWidth);
    const bool focused = GetFocus() == hwnd();
    dc.fillRect(rc, GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // The margin leaves a border of the background around the colour, so the focus highlight stays
    // visible there.
    InflateRect(&rc, -5, -3);
    if (m_color == kDefaultColor) {
        const CoColorList* list = palette();
        if (list)
            dc.selectFont(list->font());
        dc.setBkMode(TRANSPARENT);
        dc.setTextColor(GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        dc.drawText(QStringLiteral("デフォルト色"), &rc,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    } else {
        dc.fillRect(rc, m_color);
    }
}

} // namespace color

BOOL RegisterColorClasses()
{
    using namespace plat;
    registerStandardControls();
    color::g_format = RegisterClipboardFormat(kColorFormatName);
    // Further calls keep the hook already installed; a second one would handle each key twice.
    if (!color::g_open.hook)
        color::g_open.hook = SetWindowsHookEx(WH_SYSMSGFILTER, color::paletteKeyHook, ctl::coreInstance(), 0);
    if (!ctl::ControlClass<color::CoColorComboBox>::registerClass({kColorClassName, nullptr, COLOR_WINDOW}))
        return 0;
    // The palette's class: served by the object each control hands it, with a drop shadow.
    WNDCLASS existing;
    // A class left from an earlier registration is removed first, since registering the same name
    // again would fail.
    if (GetClassInfo(ctl::coreInstance(), kColorListClassName, &existing))
        UnregisterClass(kColorListClassName, ctl::coreInstance());
    WNDCLASS wc;
    wc.style = CS_GLOBALCLASS | CS_DROPSHADOW;
    wc.lpfnWndProc = ctl::popupProc;
    wc.hInstance = ctl::coreInstance();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kColorListClassName;
    return RegisterClass(&wc) != 0 ? 1 : 0;
}

BOOL UnhookColorListHook()
{
    // Returns 0 when no hook is installed. Clearing the handle afterwards lets
    // RegisterColorClasses install a new one.
    if (!color::g_open.hook)
        return 0;
    const BOOL done = plat::UnhookWindowsHookEx(color::g_open.hook);
    color::g_open.hook = nullptr;
    return done;
}

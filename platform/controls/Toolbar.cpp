/*
 * Keeps a row of buttons as plain records and draws, hit-tests and reports them from one window
 * class. Messages change the records; layout() then gives each button its rectangle, and painting,
 * hit tests and the tooltip's tools work from those rectangles, so a change of order, visibility
 * or size must be followed by layout(). The mouse goes through press(), follow() and release(),
 * which share pressed_ and pressedInside_ and hold the capture between them. Commands and
 * notifications go to notify_, which starts as the parent. hot_ and pressed_ are indices into
 * buttons_ and must be reset when buttons are removed.
 */
#include "platform/controls/Toolbar.h"

#include "platform/controls/Tooltip.h"
#include "platform/graphics/Edges.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Hooks.h"
#include "platform/windows/Input.h"
#include "platform/windows/WindowObject.h"

#include <algorithm>
#include <vector>

namespace plat {

namespace {

// Counted in both the button rectangles and the window height, so the two stay in step.
constexpr int kPad = 2;            // above and below the buttons
constexpr int kSeparatorWidth = 8; // a separator's default width
constexpr SIZE kDefaultImage{16, 15};

// One entry of the row: the caller's description as it was given, and the place layout() worked
// out for it.
struct ToolbarButton
{
    TBBUTTON b;
    RECT rect{}; // client coordinates; empty when hidden
};

// Buttons are named by command id in some messages and by index in others; indexOf() turns the
// first into the second.
class Toolbar : public WindowObject
{
  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void paint(Dc& dc) override;

  private:
    int indexOf(int id) const;
    ToolbarButton* byId(int id);
    void layout();
    void syncTools();
    void autosize();
    SIZE buttonSize() const;
    // Sets or clears state bits of a button; FALSE for no such button.
    BOOL setState(int id, BYTE bits, bool on);
    int hitTest(POINT p) const;
    void setHot(int index);
    void relay(UINT msg, WPARAM wParam, LPARAM lParam);
    void press(POINT p);
    void follow(POINT p);
    void release(POINT p);
    void drawButton(Dc& dc, const ToolbarButton& button, int index);
    void drawImage(Dc& dc, int image, int x, int y, bool enabled) const;
    LRESULT buttonInfo(UINT msg, int id, TBBUTTONINFO* info);

    std::vector<ToolbarButton> buttons_;
    // Null is allowed: the buttons then show their edges without an image.
    ImageList* images_ = nullptr;
    SIZE image_ = kDefaultImage;
    // Used only when both sides are above 0; buttonSize() otherwise derives the size.
    SIZE button_{0, 0}; // 0: from the image size
    // Gets WM_COMMAND, the hot item notifications and the tooltip's questions. It may be gone by
    // the time of a report, so IsWindow is asked before each send.
    HWND notify_ = nullptr;
    // Made in WM_CREATE or set by TB_SETTOOLTIPS; whichever is held at WM_DESTROY is destroyed
    // with the toolbar.
    HWND tooltip_ = nullptr;
    // Kept apart from buttons_, since by the next layout a button may be deleted or carry another
    // id, and the old tool must still be found.
    std::vector<int> tools_; // command ids the tooltip holds
    int hot_ = -1;
    int pressed_ = -1; // the button under a press being followed
    // Whether the pointer is still over the pressed button; it is drawn down only while this
    // holds.
    bool pressedInside_ = false;
    // True while a leave message is on order, so that it is not asked for again at each move.
    bool tracking_ = false;
};

// Separators are passed over, so one that shares its id with a button does not hide it. With
// duplicate ids the first button wins.
int Toolbar::indexOf(int id) const
{
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i].b.idCommand == id && !(buttons_[i].b.fsStyle & BTNS_SEP))
            return int(i);
    return -1;
}

// The pointer goes into buttons_ and is good only until a button is added or deleted.
ToolbarButton* Toolbar::byId(int id)
{
    const int i = indexOf(id);
    return i < 0 ? nullptr : &buttons_[std::size_t(i)];
}

SIZE Toolbar::buttonSize() const
{
    if (button_.cx > 0 && button_.cy > 0)
        return button_;
    // The 7 extra pixels leave room for the edges and for the one-pixel shift of a pressed image:
    // the default 16 x 15 image gives a 23 x 22 button.
    return {image_.cx + 7, image_.cy + 7};
}

// Places the buttons from left to right with no gaps. With the default size, a button, a separator
// and a button get x ranges 0-23, 23-31 and 31-54. The tooltip and the window size follow from the
// result, so they are renewed here.
void Toolbar::layout()
{
    const SIZE size = buttonSize();
    int x = 0;
    for (ToolbarButton& button : buttons_) {
        if (button.b.fsState & TBSTATE_HIDDEN) {
            // An empty rectangle contains no point, so a hidden button cannot be hit, and it takes
            // no room in the row.
            button.rect = {};
            continue;
        }
        // A separator has no image; its iBitmap holds a width instead, and 0 or less means the
        // default.
        const int w = (button.b.fsStyle & BTNS_SEP)
                          ? (button.b.iBitmap > 0 ? button.b.iBitmap : kSeparatorWidth)
                          : size.cx;
        button.rect = {x, kPad, x + w, kPad + size.cy};
        x += w;
    }
    syncTools();
    autosize();
    InvalidateRect(hwnd(), nullptr, TRUE);
}

// Replaces the tooltip's tools as a whole rather than working out what changed: first the ids
// registered last time are removed, then the visible buttons are added with their new rectangles.
void Toolbar::syncTools()
{
    if (!IsWindow(tooltip_))
        return;
    for (int id : tools_) {
        // The window and the id together identify a tool, so no more needs to be filled in to
        // delete it.
        TOOLINFO ti;
        ti.hwnd = hwnd();
        ti.uId = UINT_PTR(id);
        SendMessage(tooltip_, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
    }
    tools_.clear();
    for (const ToolbarButton& button : buttons_) {
        if ((button.b.fsStyle & BTNS_SEP) || (button.b.fsState & TBSTATE_HIDDEN))
            continue;
        TOOLINFO ti;
        ti.hwnd = hwnd();
        ti.uId = UINT_PTR(button.b.idCommand);
        ti.rect = button.rect;
        // No text is stored: the tooltip asks for it when it is about to show, and the question
        // reaches notify_ through WM_NOTIFY.
        ti.lpszText = LPSTR_TEXTCALLBACK;
        SendMessage(tooltip_, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti));
        tools_.push_back(button.b.idCommand);
    }
}

// Takes the parent's full client width and a height of one button plus the padding: 22 + 2 * 2 =
// 26 with the default image. The position is left alone.
void Toolbar::autosize()
{
    if (GetWindowLong(hwnd(), GWL_STYLE) & CCS_NORESIZE)
        return;
    RECT r;
    GetWindowRect(hwnd(), &r);
    HWND parent = GetParent(hwnd());
    // Without a parent the toolbar keeps its present width.
    RECT pc{0, 0, r.right - r.left, 0};
    if (parent)
        GetClientRect(parent, &pc);
    const int height = buttonSize().cy + 2 * kPad;
    SetWindowPos(hwnd(), nullptr, 0, 0, pc.right - pc.left, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// TRUE means that the button exists, not that something changed; setting a state it already has
// costs no repaint.
BOOL Toolbar::setState(int id, BYTE bits, bool on)
{
    ToolbarButton* button = byId(id);
    if (!button)
        return FALSE;
    const BYTE old = button->b.fsState;
    button->b.fsState = on ? BYTE(old | bits) : BYTE(old & ~bits);
    if (old == button->b.fsState)
        return TRUE;
    // Only the hidden bit moves the other buttons, so other state changes repaint just this one.
    if ((old ^ button->b.fsState) & TBSTATE_HIDDEN) {
        layout();
    } else {
        InvalidateRect(hwnd(), &button->rect, TRUE);
    }
    return TRUE;
}

// Returns separators and disabled buttons too; press() and follow() sort those out themselves.
int Toolbar::hitTest(POINT p) const
{
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (PtInRect(&buttons_[i].rect, p))
            return int(i);
    return -1;
}

// Repaints the buttons that lose and gain the hot look, then reports the change. The notification
// comes last, when hot_ is already up to date and nothing of the toolbar is touched after the
// receiver has run.
void Toolbar::setHot(int index)
{
    if (index == hot_)
        return;
    const int old = hot_;
    hot_ = index;
    for (int i : {old, index})
        if (i >= 0 && i < int(buttons_.size()))
            InvalidateRect(hwnd(), &buttons_[std::size_t(i)].rect, TRUE);
    NMTBHOTITEM nm;
    nm.hdr.hwndFrom = hwnd();
    nm.hdr.idFrom = UINT_PTR(GetDlgCtrlID(hwnd()));
    nm.hdr.code = TBN_HOTITEMCHANGE;
    // The report carries command ids, not indices, with 0 standing for no button.
    nm.idOld = old >= 0 ? buttons_[std::size_t(old)].b.idCommand : 0;
    nm.idNew = index >= 0 ? buttons_[std::size_t(index)].b.idCommand : 0;
    nm.dwFlags = HICF_MOUSE | (index < 0 ? HICF_LEAVING : 0);
    if (IsWindow(notify_))
        SendMessage(notify_, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

void Toolbar::relay(UINT msg, WPARAM wParam, LPARAM lParam)
{
    relayToTooltip(tooltip_, hwnd(), msg, wParam, lParam);
}

// Only starts the press; the command waits for release(). The capture keeps the moves and the
// button-up coming here even when the pointer leaves the toolbar.
void Toolbar::press(POINT p)
{
    const int i = hitTest(p);
    if (i < 0)
        return;
    const ToolbarButton& button = buttons_[std::size_t(i)];
    if ((button.b.fsStyle & BTNS_SEP) || !(button.b.fsState & TBSTATE_ENABLED))
        return;
    pressed_ = i;
    pressedInside_ = true;
    SetCapture(hwnd());
    InvalidateRect(hwnd(), &button.rect, TRUE);
}

// While a button is pressed, this only tracks whether the pointer is on it, and the hot button
// stays as it was. Otherwise it moves the hot look, which only a flat toolbar has.
void Toolbar::follow(POINT p)
{
    if (pressed_ >= 0) {
        // Sliding off lets the button up and sliding back pushes it down again, as the press lasts
        // until the release.
        const bool inside = hitTest(p) == pressed_;
        if (inside != pressedInside_) {
            pressedInside_ = inside;
            InvalidateRect(hwnd(), &buttons_[std::size_t(pressed_)].rect, TRUE);
        }
        return;
    }
    if (!(GetWindowLong(hwnd(), GWL_STYLE) & TBSTYLE_FLAT))
        return;
    int i = hitTest(p);
    // Separators and disabled buttons never become hot; being over one counts as being over none.
    if (i >= 0 && ((buttons_[std::size_t(i)].b.fsStyle & BTNS_SEP) ||
                   !(buttons_[std::size_t(i)].b.fsState & TBSTATE_ENABLED)))
        i = -1;
    if (i >= 0 && !tracking_) {
        TRACKMOUSEEVENT tme;
        tme.dwFlags = TME_LEAVE;
        tme.hwndTrack = hwnd();
        // A leave request is used up by one WM_MOUSELEAVE, which clears the flag. Keeping the
        // result means that a failed request is tried again at the next move.
        tracking_ = TrackMouseEvent(&tme);
    }
    setHot(i);
}

// Ends the press and sends the command if the pointer is still on the same button and that button
// is still enabled. Letting go elsewhere cancels the click.
void Toolbar::release(POINT p)
{
    if (pressed_ < 0)
        return;
    const int index = pressed_;
    // Cleared before the capture is released, so the WM_CAPTURECHANGED that follows finds no press
    // to cancel.
    pressed_ = -1;
    if (GetCapture() == hwnd())
        ReleaseCapture();
    ToolbarButton& button = buttons_[std::size_t(index)];
    InvalidateRect(hwnd(), &button.rect, TRUE);
    if (hitTest(p) != index || !(button.b.fsState & TBSTATE_ENABLED))
        return;
    // The check is toggled before the command goes out, so a receiver that asks for the state gets
    // the new one.
    if (button.b.fsStyle & BTNS_CHECK)
        button.b.fsState ^= TBSTATE_CHECKED;
    // The receiver may destroy the toolbar.
    if (IsWindow(notify_))
        SendMessage(notify_, WM_COMMAND, MAKEWPARAM(WORD(button.b.idCommand), 0),
                    reinterpret_cast<LPARAM>(hwnd()));
}

void Toolbar::drawImage(Dc& dc, int image, int x, int y, bool enabled) const
{
    // An index outside the list, such as I_IMAGENONE, simply draws nothing.
    if (!images_ || image < 0 || image >= images_->count())
        return;
    if (enabled) {
        images_->draw(image, dc, x, y, ILD_TRANSPARENT);
        return;
    }
    // Disabled: the dark pixels of the image etched into the face, as the classic look has it.
    const QImage source = images_->icon(image).image();
    QImage light(source.size(), QImage::Format_ARGB32);
    light.fill(Qt::transparent);
    QImage dark = light;
    const COLORREF hi = GetSysColor(COLOR_3DHILIGHT);
    const COLORREF sh = GetSysColor(COLOR_3DSHADOW);
    for (int py = 0; py < source.height(); ++py)
        for (int px = 0; px < source.width(); ++px) {
            const QRgb c = source.pixel(px, py);
            // Transparent pixels and light ones, with a gray of 0xC0 or more, are left out, so the
            // face shows through and only the outlines remain.
            if (qAlpha(c) < 128 || qGray(c) >= 0xC0)
                continue;
            light.setPixel(px, py, qRgb(GetRValue(hi), GetGValue(hi), GetBValue(hi)));
            dark.setPixel(px, py, qRgb(GetRValue(sh), GetGValue(sh), GetBValue(sh)));
        }
    // The highlight goes down first, one pixel right and below, and the shadow copy covers it;
    // what stays visible of the highlight gives the engraved look.
    dc.drawIcon(x + 1, y + 1, Icon(light));
    dc.drawIcon(x, y, Icon(dark));
}

// A flat button gets an edge only when down, checked or hot, while others always have one.
// Held-down and checked buttons also move their image one pixel right and down.
void Toolbar::drawButton(Dc& dc, const ToolbarButton& button, int index)
{
    RECT r = button.rect;
    const bool flat = GetWindowLong(hwnd(), GWL_STYLE) & TBSTYLE_FLAT;
    if (button.b.fsStyle & BTNS_SEP) {
        if (flat) {
            // A two-pixel strip around the middle: a separator from 23 to 31 gets its line from 26
            // to 28.
            RECT line{(r.left + r.right) / 2 - 1, r.top, (r.left + r.right) / 2 + 1, r.bottom};
            DrawEdge(&dc, &line, EDGE_ETCHED, BF_LEFT);
        }
        return;
    }
    const bool enabled = button.b.fsState & TBSTATE_ENABLED;
    const bool checked = button.b.fsState & TBSTATE_CHECKED;
    // Down either because the user holds it or because TB_PRESSBUTTON set the state; a held button
    // springs up while the pointer is off it.
    const bool down = (index == pressed_ && pressedInside_) || (button.b.fsState & TBSTATE_PRESSED);
    if (checked && !down) {
        // The checked face is a dither of face and highlight.
        const COLORREF hi = GetSysColor(COLOR_3DHILIGHT);
        // Every second pixel is set, shifted by one from row to row. Adding r.left to the parity
        // ties the pattern to client coordinates: in row 3, buttons starting at 0 and at 23 both
        // set even x only.
        for (int y = r.top + 1; y < r.bottom - 1; ++y)
            for (int x = r.left + 1 + ((y + r.left) & 1); x < r.right - 1; x += 2)
                dc.setPixel(x, y, hi);
    }
    if (down || checked)
        DrawEdge(&dc, &r, flat ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
    else if (!flat)
        DrawEdge(&dc, &r, EDGE_RAISED, BF_RECT);
    else if (index == hot_ && enabled)
        DrawEdge(&dc, &r, BDR_RAISEDINNER, BF_RECT);
    const int shift = (down || checked) ? 1 : 0;
    const int x = (r.left + r.right - image_.cx) / 2 + shift;
    const int y = (r.top + r.bottom - image_.cy) / 2 + shift;
    drawImage(dc, button.b.iBitmap, x, y, enabled);
}

void Toolbar::paint(Dc& dc)
{
    RECT client;
    GetClientRect(hwnd(), &client);
    dc.fillRect(client, GetSysColor(COLOR_BTNFACE));
    const DWORD style = GetWindowLong(hwnd(), GWL_STYLE);
    if (!(style & CCS_NODIVIDER)) {
        RECT top{client.left, client.top, client.right, client.top + 2};
        DrawEdge(&dc, &top, EDGE_ETCHED, BF_TOP);
    }
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (!(buttons_[i].b.fsState & TBSTATE_HIDDEN))
            drawButton(dc, buttons_[i], int(i));
}

// Reads or writes only the fields named in dwMask. The button is found by index with TBIF_BYINDEX,
// else by command id; a read answers its index and a write TRUE.
LRESULT Toolbar::buttonInfo(UINT msg, int id, TBBUTTONINFO* info)
{
    if (!info)
        return -1;
    const int index =
        (info->dwMask & TBIF_BYINDEX) ? (id >= 0 && id < int(buttons_.size()) ? id : -1) : indexOf(id);
    if (index < 0)
        return -1;
    TBBUTTON& b = buttons_[std::size_t(index)].b;
    if (msg == TB_GETBUTTONINFO) {
        if (info->dwMask & TBIF_COMMAND)
            info->idCommand = b.idCommand;
        if (info->dwMask & TBIF_IMAGE)
            info->iImage = b.iBitmap;
        if (info->dwMask & TBIF_STATE)
            info->fsState = b.fsState;
        if (info->dwMask & TBIF_STYLE)
            info->fsStyle = b.fsStyle;
        if (info->dwMask & TBIF_LPARAM)
            info->lParam = b.dwData;
        if (info->dwMask & TBIF_SIZE) {
            const RECT& r = buttons_[std::size_t(index)].rect;
            info->cx = WORD(r.right - r.left);
        }
        // Buttons keep no text, so the caller gets an empty string.
        if ((info->dwMask & TBIF_TEXT) && info->pszText && info->cchText > 0)
            info->pszText[0] = 0;
        return index;
    }
    const BYTE oldState = b.fsState;
    if (info->dwMask & TBIF_COMMAND)
        b.idCommand = info->idCommand;
    if (info->dwMask & TBIF_IMAGE)
        b.iBitmap = info->iImage;
    if (info->dwMask & TBIF_STATE)
        b.fsState = info->fsState;
    if (info->dwMask & TBIF_STYLE)
        b.fsStyle = info->fsStyle;
    if (info->dwMask & TBIF_LPARAM)
        b.dwData = info->lParam;
    // The id and the style decide which tools the tooltip holds, and the hidden bit decides the
    // places, so these need a full layout. Other changes only repaint the button.
    if (info->dwMask & (TBIF_COMMAND | TBIF_STYLE) || ((oldState ^ b.fsState) & TBSTATE_HIDDEN))
        layout();
    else
        InvalidateRect(hwnd(), &buttons_[std::size_t(index)].rect, TRUE);
    return TRUE;
}

LRESULT Toolbar::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        notify_ = GetParent(hwnd());
        if (GetWindowLong(hwnd(), GWL_STYLE) & TBSTYLE_TOOLTIPS)
            tooltip_ = CreateWindowEx(0, TOOLTIPS_CLASS, u"", WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0,
                                      0, 0, hwnd(), nullptr, nullptr, nullptr);
        autosize();
        break;
    case WM_DESTROY:
        if (IsWindow(tooltip_))
            DestroyWindow(tooltip_);
        tooltip_ = nullptr;
        break;
    // Only a repaint: calling autosize() here would make the toolbar resize itself in answer to
    // its own resizing.
    case WM_SIZE:
        InvalidateRect(hwnd(), nullptr, TRUE);
        break;
    case WM_NOTIFY: {
        // The tooltip's questions go where the toolbar's reports go.
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (hdr && hdr->hwndFrom == tooltip_ && IsWindow(notify_))
            return SendMessage(notify_, WM_NOTIFY, wParam, lParam);
        return 0;
    }
    case WM_MOUSEMOVE:
        // The tooltip hears of each mouse message before the toolbar acts on it, since the action
        // may send reports whose receiver destroys the toolbar.
        relay(msg, wParam, lParam);
        follow({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_MOUSELEAVE:
        relay(msg, wParam, lParam);
        tracking_ = false;
        // During a press the hot button is left as it is.
        if (pressed_ < 0)
            setHot(-1);
        return 0;
    case WM_LBUTTONDOWN:
    // The class asks for double clicks, so the second of two quick clicks arrives as this message;
    // it is a press like the first.
    case WM_LBUTTONDBLCLK:
        relay(msg, wParam, lParam);
        press({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_LBUTTONUP:
        relay(msg, wParam, lParam);
        release({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the capture, so the press ends without a command.
        if (pressed_ >= 0 && reinterpret_cast<HWND>(lParam) != hwnd()) {
            InvalidateRect(hwnd(), &buttons_[std::size_t(pressed_)].rect, TRUE);
            pressed_ = -1;
        }
        return 0;
    // Nothing to remember: TB_ADDBUTTONS reads the array as TBBUTTON of the size known here.
    case TB_BUTTONSTRUCTSIZE:
        return 0;
    case TB_ADDBUTTONS: {
        const auto* list = reinterpret_cast<const TBBUTTON*>(lParam);
        if (!list)
            return FALSE;
        for (WPARAM i = 0; i < wParam; ++i)
            buttons_.push_back({list[i], {}});
        layout();
        return TRUE;
    }
    case TB_DELETEBUTTON:
        if (wParam >= buttons_.size())
            return FALSE;
        buttons_.erase(buttons_.begin() + std::ptrdiff_t(wParam));
        // Indices after the deleted button have shifted, so a kept one could name the wrong button
        // or run past the end.
        hot_ = pressed_ = -1;
        layout();
        return TRUE;
    case TB_BUTTONCOUNT:
        return LRESULT(buttons_.size());
    case TB_GETBUTTON:
        if (wParam >= buttons_.size() || !lParam)
            return FALSE;
        *reinterpret_cast<TBBUTTON*>(lParam) = buttons_[wParam].b;
        return TRUE;
    case TB_COMMANDTOINDEX:
        return indexOf(int(wParam));
    case TB_ENABLEBUTTON:
        return setState(int(wParam), TBSTATE_ENABLED, LOWORD(std::uintptr_t(lParam)) != 0);
    case TB_CHECKBUTTON:
        return setState(int(wParam), TBSTATE_CHECKED, LOWORD(std::uintptr_t(lParam)) != 0);
    case TB_PRESSBUTTON:
        return setState(int(wParam), TBSTATE_PRESSED, LOWORD(std::uintptr_t(lParam)) != 0);
    case TB_HIDEBUTTON:
        return setState(int(wParam), TBSTATE_HIDDEN, LOWORD(std::uintptr_t(lParam)) != 0);
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED:
    case TB_ISBUTTONPRESSED:
    case TB_ISBUTTONHIDDEN: {
        const ToolbarButton* button = byId(int(wParam));
        const BYTE bit = msg == TB_ISBUTTONENABLED   ? TBSTATE_ENABLED
                         : msg == TB_ISBUTTONCHECKED ? TBSTATE_CHECKED
                         : msg == TB_ISBUTTONPRESSED ? TBSTATE_PRESSED
                                                     : TBSTATE_HIDDEN;
        // An unknown id answers FALSE, just like a cleared bit.
        return button && (button->b.fsState & bit);
    }
    case TB_SETSTATE: {
        ToolbarButton* button = byId(int(wParam));
        if (!button)
            return FALSE;
        // Compared before the assignment, as the old state is lost after it. All bits are replaced
        // here, unlike in setState().
        const bool relayout = (button->b.fsState ^ BYTE(lParam)) & TBSTATE_HIDDEN;
        button->b.fsState = BYTE(lParam);
        relayout ? layout() : (void)InvalidateRect(hwnd(), &button->rect, TRUE);
        return TRUE;
    }
    case TB_GETSTATE: {
        const ToolbarButton* button = byId(int(wParam));
        return button ? button->b.fsState : -1;
    }
    case TB_GETITEMRECT:
    case TB_GETRECT: {
        // TB_GETRECT names the button by command id, TB_GETITEMRECT by index. A hidden button
        // answers TRUE with an empty rectangle.
        const int index =
            msg == TB_GETRECT ? indexOf(int(wParam)) : (wParam < buttons_.size() ? int(wParam) : -1);
        if (index < 0 || !lParam)
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = buttons_[std::size_t(index)].rect;
        return TRUE;
    }
    case TB_SETBUTTONSIZE:
        // Setting either side to 0 goes back to the size derived from the image.
        button_ = {LOWORD(std::uintptr_t(lParam)), HIWORD(std::uintptr_t(lParam))};
        layout();
        return TRUE;
    case TB_SETBITMAPSIZE:
        image_ = {LOWORD(std::uintptr_t(lParam)), HIWORD(std::uintptr_t(lParam))};
        layout();
        return TRUE;
    case TB_GETBUTTONSIZE: {
        const SIZE s = buttonSize();
        return MAKELONG(WORD(s.cx), WORD(s.cy));
    }
    case TB_AUTOSIZE:
        layout();
        return 0;
    case TB_GETTOOLTIPS:
        return reinterpret_cast<LRESULT>(tooltip_);
    case TB_SETTOOLTIPS:
        tooltip_ = reinterpret_cast<HWND>(wParam);
        // The listed ids were registered with the former tooltip. Forgetting them keeps
        // syncTools() from deleting tools of the new one that happen to match.
        tools_.clear();
        syncTools();
        return 0;
    case TB_SETPARENT:
        return reinterpret_cast<LRESULT>(std::exchange(notify_, reinterpret_cast<HWND>(wParam)));
    case TB_SETIMAGELIST: {
        // The caller gets the former list back. Taking the list away leaves the image size, and so
        // the layout, unchanged.
        ImageList* old = std::exchange(images_, reinterpret_cast<ImageList*>(lParam));
        if (images_)
            image_ = images_->imageSize();
        layout();
        return reinterpret_cast<LRESULT>(old);
    }
    case TB_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(images_);
    case TB_GETBUTTONINFO:
    case TB_SETBUTTONINFO:
        return buttonInfo(msg, int(wParam), reinterpret_cast<TBBUTTONINFO*>(lParam));
    case TB_HITTEST: {
        if (!lParam)
            return -1;
        const int i = hitTest(*reinterpret_cast<const POINT*>(lParam));
        // A miss is always negative: with 5 buttons it answers -6.
        return i >= 0 ? i : -1 - int(buttons_.size());
    }
    case TB_GETHOTITEM:
        return hot_;
    case TB_GETMAXSIZE: {
        if (!lParam)
            return FALSE;
        // Hidden buttons have an empty rectangle and so add nothing.
        int right = 0;
        for (const ToolbarButton& button : buttons_)
            right = std::max(right, int(button.rect.right));
        *reinterpret_cast<SIZE*>(lParam) = {right, buttonSize().cy + 2 * kPad};
        return TRUE;
    }
    default:
        break;
    }
    return selfDrawnDefault(msg, wParam, lParam);
}

} // namespace

void registerToolbarClass()
{
    // The toolbar creates a tooltip window while it is being created itself, so that class has to
    // be there first.
    registerTooltipClass();
    registerObjectClass<Toolbar>(TOOLBARCLASSNAME, CS_DBLCLKS);
}

} // namespace plat

/*
 * Turns a table of command ids and an image strip into a toolbar control, and lets such controls
 * sit in the bands of a rebar. create builds the control, ties it to its object through a window
 * property and a subclass procedure, and registers it with the frame. From then on proc passes
 * messages to the control until WM_NCDESTROY, where it unregisters and deletes the object. For a
 * banded toolbar the order is createReBar, create with the rebar as parent, then addReBarBand,
 * which reads the size create gave the window.
 */
#include "platform/framework/ToolBar.h"

#include "platform/controls/Button.h"

namespace plat {

namespace {
// Marks a toolbar window as served by a ToolBar object.
constexpr const char16_t* kToolBarObjectProp = u"DorvaneToolBar";
} // namespace

ToolBar* ToolBar::create(Frame& frame, HWND parent, std::span<const ToolButton> buttons, const Images& images,
                         UINT barId, DWORD style)
{
    registerStandardControls();
    if (!images.strip || images.strip->isNull() || images.size.cx <= 0 || images.size.cy <= 0)
        return nullptr;
    auto list = std::make_unique<ImageList>(images.size.cx, images.size.cy, ILC_COLOR24 | ILC_MASK);
    if (list->addMasked(*images.strip, images.transparent) < 0)
        return nullptr;
    // Separators use up no image: the ids {10, 0, 11} give image 0 to 10 and image 1 to 11, so the
    // strip must hold two images. The count is checked before any window exists, so failing here
    // leaves nothing to destroy.
    std::vector<TBBUTTON> table;
    int image = 0;
    for (ToolButton id : buttons) {
        TBBUTTON b;
        if (id == 0) {
            b.fsStyle = BTNS_SEP;
            b.iBitmap = 0;
        } else {
            b.idCommand = int(id);
            b.iBitmap = image++;
        }
        table.push_back(b);
    }
    if (image > list->count())
        return nullptr;
    HWND hwnd =
        CreateWindowEx(0, TOOLBARCLASSNAME, u"",
                       WS_CHILD | WS_VISIBLE | CCS_NORESIZE | CCS_NODIVIDER | CCS_NOPARENTALIGN | style, 0, 0,
                       0, 0, parent, idAsMenu(barId), nullptr, nullptr);
    if (!hwnd)
        return nullptr;
    auto* bar = new ToolBar;
    bar->hwnd_ = hwnd;
    bar->images_ = std::move(list);
    bar->buttons_.assign(buttons.begin(), buttons.end());
    SendMessage(hwnd, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(bar->images_.get()));
    SendMessage(hwnd, TB_ADDBUTTONS, table.size(), reinterpret_cast<LPARAM>(table.data()));
    // The clicks go to the frame, wherever the toolbar sits.
    SendMessage(hwnd, TB_SETPARENT, reinterpret_cast<WPARAM>(frame.hwnd()));
    // The control was made with no size, and CCS_NORESIZE keeps it from sizing itself, so it gets
    // its size here, once the buttons are in.
    const SIZE ideal = bar->idealSize();
    SetWindowPos(hwnd, nullptr, 0, 0, ideal.cx, ideal.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The property comes before the subclassing because proc finds its object through it; without
    // it, messages would go to DefWindowProc instead of the control.
    SetProp(hwnd, kToolBarObjectProp, bar);
    bar->super_ = subclassWindow(hwnd, proc);
    // Only a direct child of the frame is laid out by it; inside another parent the bar is just
    // watched, so that its buttons still follow the commands.
    if (parent == frame.hwnd())
        frame.addCommandBar(bar, Frame::Edge::Top);
    else
        frame.watchCommandBar(bar);
    bar->updateCommandStates(frame);
    return bar;
}

ToolBar* ToolBar::fromWindow(HWND hwnd)
{
    return IsWindow(hwnd) ? static_cast<ToolBar*>(GetProp(hwnd, kToolBarObjectProp)) : nullptr;
}

SIZE ToolBar::idealSize() const
{
    SIZE size{0, 0};
    SendMessage(hwnd_, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&size));
    return size;
}

void ToolBar::updateCommandStates(Frame& frame)
{
    for (ToolButton id : buttons_) {
        if (id == 0)
            continue;
        const CmdUI ui = frame.commandState(id);
        if (!IsWindow(hwnd_))
            return; // an update handler closed the frame
        SendMessage(hwnd_, TB_ENABLEBUTTON, id, ui.enabled());
        SendMessage(hwnd_, TB_CHECKBUTTON, id, ui.checked());
    }
}

LRESULT ToolBar::proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ToolBar* bar = fromWindow(hwnd);
    if (!bar)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    // Read before the teardown below, since the call to the control's own procedure still needs
    // it.
    const WNDPROC super = bar->super_;
    if (msg != WM_NCDESTROY)
        return CallWindowProc(super, hwnd, msg, wParam, lParam);
    RemoveProp(hwnd, kToolBarObjectProp);
    // The toolbar may sit inside a rebar, so the walk climbs to the nearest ancestor that is a
    // frame, which must drop its pointer before the object is deleted.
    for (HWND h = GetParent(hwnd); h; h = GetParent(h))
        if (Frame* f = Frame::fromWindow(h)) {
            f->removeCommandBar(bar);
            break;
        }
    const LRESULT r = CallWindowProc(super, hwnd, msg, wParam, lParam);
    delete bar; // after the control, which draws from the image list, is done
    return r;
}

HWND createReBar(Frame& frame, DWORD style, UINT barId)
{
    registerStandardControls();
    RECT client;
    GetClientRect(frame.hwnd(), &client);
    HWND rebar = CreateWindowEx(0, REBARCLASSNAME, u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | style, 0, 0,
                                client.right, 0, frame.hwnd(), idAsMenu(barId), nullptr, nullptr);
    if (rebar)
        frame.addBar(rebar, Frame::Edge::Top);
    return rebar;
}

bool addReBarBand(HWND rebar, HWND child, UINT bandStyle)
{
    RECT r;
    if (!IsWindow(rebar) || !GetWindowRect(child, &r))
        return false;
    REBARBANDINFO info;
    info.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_ID;
    info.fStyle = bandStyle;
    info.hwndChild = child;
    // The child's present window size becomes the band's minimum, so the child must have its final
    // size before it is added.
    info.cxMinChild = UINT(r.right - r.left);
    info.cyMinChild = UINT(r.bottom - r.top);
    info.wID = UINT(GetDlgCtrlID(child));
    return SendMessage(rebar, RB_INSERTBAND, WPARAM(-1), reinterpret_cast<LPARAM>(&info)) != 0;
}

int reBarBandOf(HWND rebar, HWND child)
{
    const int count = int(SendMessage(rebar, RB_GETBANDCOUNT));
    for (int i = 0; i < count; ++i) {
        REBARBANDINFO info;
        info.fMask = RBBIM_CHILD;
        if (SendMessage(rebar, RB_GETBANDINFO, WPARAM(i), reinterpret_cast<LPARAM>(&info)) &&
            info.hwndChild == child)
            return i;
    }
    return -1;
}

} // namespace plat

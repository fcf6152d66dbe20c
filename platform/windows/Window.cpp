/*
 * Implements windows on top of Qt widgets: their creation, destruction, messages, per-window data
 * and family relations. live() looks a handle up in a slot table, and callProc() hands the message
 * to the window's procedure while messageDepth() counts the calls in progress. A destroyed window
 * is marked dead and moved to a graveyard, which flushDestroyed() empties only when that count is
 * back at zero. A `Window*` therefore stays readable after a handler destroyed its window, as long
 * as the count is held up; after a flush it must not be touched.
 */
#include "platform/windows/Window.h"

#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/menus/Menu.h"
#include "platform/system/SysError.h"
#include "platform/system/Thread.h"
#include "platform/windows/Input.h"
#include "platform/windows/InputState.h"
#include "platform/windows/WindowImpl.h"
#include "platform/windows/WindowObject.h"
#include "platform/windows/WindowWidget.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>

namespace plat {

Window::Window() = default;

Window::~Window()
{
    if (systemMenu && IsMenu(systemMenu))
        DestroyMenu(systemMenu);
    dcs.clear();
    object.reset();
    if (widget) {
        // Detached first, as with deleteLater() the widget outlives this object and must not reach
        // back into it. It is deleted at once only outside Qt event handling, where the event
        // being handled may be the widget's own.
        widget->detach();
        widget->hide();
        if (detail::qtEventDepth() == 0)
            delete widget.data();
        else
            widget->deleteLater();
    }
}

namespace detail {

namespace {

// A handle is (generation << kSlotBits) | slot. Each taking of a slot raises its generation, and
// freed slots wait in line behind every other free one, so a handle's value comes back only after
// its slot was taken 2^39 times.
constexpr int kSlotBits = 24;
constexpr std::uint32_t kMaxSlots = 1u << kSlotBits;
// 39 bits of generation and 24 of slot make 63, so the top bit of a handle stays clear.
constexpr std::uint64_t kMaxGeneration = (std::uint64_t(1) << (63 - kSlotBits)) - 1;

struct Slot
{
    std::unique_ptr<Window> window; // null while the slot is free
    std::uint64_t generation = 0;
};

struct Windows
{
    // Other threads read the slots (PostMessage) while this one fills and frees them: changes and
    // those reads hold the mutex; this thread's own reads need not.
    std::mutex mutex;
    // Growing the table can move its slots in memory, which is why readers on other threads need
    // the mutex even for a slot that is not changing.
    std::vector<Slot> slotTable;
    std::deque<std::uint32_t> freeSlots;
    std::vector<Window*> order;
    std::vector<std::unique_ptr<Window>> graveyard;
    bool flushing = false;
};

Windows& windows()
{
    // Never torn down: windows still open at exit must not outlive the application object's
    // teardown of their widgets.
    static Windows* w = new Windows;
    return *w;
}

struct Decoded
{
    std::uint32_t slot;
    std::uint64_t generation;
};

Decoded decode(HWND hwnd)
{
    const auto v = reinterpret_cast<std::uintptr_t>(hwnd);
    // The reverse of the packing in adopt(): slot 5 in generation 3 is handle 0x3000005, whose low
    // 24 bits give 5 and whose rest gives 3.
    return {std::uint32_t(v & (kMaxSlots - 1)), std::uint64_t(v) >> kSlotBits};
}

// The slot's window when the handle is its current one.
Window* occupant(const Windows& ws, HWND hwnd)
{
    const Decoded d = decode(hwnd);
    // Generation 0 is never handed out, so a null handle ends here and callers need no test of
    // their own.
    if (d.generation == 0 || d.slot >= ws.slotTable.size())
        return nullptr;
    const Slot& s = ws.slotTable[d.slot];
    // A freed slot keeps its generation until it is taken again; an old handle still matches then,
    // but finds a null window.
    return s.generation == d.generation ? s.window.get() : nullptr;
}

} // namespace

// How many message calls are in progress, nested ones included. Code that keeps a `Window*` across
// several messages raises it too, and each raise needs its matching decrement, or destroyed
// windows are never freed.
int& messageDepth()
{
    static int depth = 0;
    return depth;
}

Window* live(HWND hwnd)
{
    Window* w = occupant(windows(), hwnd);
    return w && !w->dead ? w : nullptr;
}

// Takes ownership, puts the window in a slot and gives it its handle. When all slots are taken it
// returns false and the window is destroyed with the parameter, so the caller's raw pointer is
// dead then.
bool adopt(std::unique_ptr<Window> w)
{
    auto& ws = windows();
    Window* raw = w.get();
    {
        std::lock_guard lock(ws.mutex);
        std::uint32_t slot = 0;
        if (!ws.freeSlots.empty()) {
            slot = ws.freeSlots.front();
            ws.freeSlots.pop_front();
        } else if (ws.slotTable.size() < kMaxSlots) {
            slot = std::uint32_t(ws.slotTable.size());
            ws.slotTable.emplace_back();
        } else {
            return false;
        }
        Slot& s = ws.slotTable[slot];
        // After the last generation the count restarts at 1, not 0, which decode's users take for
        // no window.
        s.generation = s.generation == kMaxGeneration ? 1 : s.generation + 1;
        s.window = std::move(w);
        raw->handle = reinterpret_cast<HWND>(std::uintptr_t((s.generation << kSlotBits) | slot));
    }
    ws.order.push_back(raw);
    return true;
}

bool postable(HWND hwnd)
{
    auto& ws = windows();
    std::lock_guard lock(ws.mutex);
    // Reads only what the mutex guards. live() would also read `dead`, which the window thread
    // writes without the lock.
    return occupant(ws, hwnd) != nullptr;
}

// Handles rather than pointers, so a caller that runs handlers while walking the list can check
// each one with live() first.
std::vector<HWND> childHandles(const Window* w)
{
    std::vector<HWND> out;
    out.reserve(w->children.size());
    for (const Window* c : w->children)
        out.push_back(c->handle);
    return out;
}

std::vector<Window*> liveWindows()
{
    std::vector<Window*> out;
    for (Window* w : windows().order)
        if (!w->dead)
            out.push_back(w);
    return out;
}

// The front of `order` is the bottom, and new windows join at the back. The window must still be
// live: a buried one would be put back in the list and stay there after it is freed.
void placeBeneathAll(Window* w)
{
    auto& order = windows().order;
    order.erase(std::remove(order.begin(), order.end(), w), order.end());
    order.insert(order.begin(), w);
}

void flushDestroyed()
{
    Windows& ws = windows();
    // A destructor that destroys a window comes back here through DestroyWindow. It returns at
    // once, and the loop of the outer call picks up the new entry.
    if (ws.flushing || messageDepth() > 0)
        return;
    ws.flushing = true;
    // Destructors of window objects may destroy further windows; keep going until none is left.
    while (!ws.graveyard.empty()) {
        std::vector<std::unique_ptr<Window>> batch;
        // Swapped out first, so that windows buried by these destructors go into the emptied
        // graveyard and not into the vector being cleared.
        batch.swap(ws.graveyard);
        batch.clear();
    }
    ws.flushing = false;
}

} // namespace detail

using detail::live;

namespace {

// Runs the window's current procedure, so a subclassing done by one message holds for the next. It
// does not flush: the caller may still need `w`, and calls flushDestroyed() when done with it.
LRESULT callProc(Window* w, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ++detail::messageDepth();
    const HWND h = w->handle;
    const LRESULT r = w->proc ? w->proc(h, msg, wParam, lParam) : DefWindowProc(h, msg, wParam, lParam);
    --detail::messageDepth();
    return r;
}

// Moves a destroyed window from the live table to the graveyard; its handle names nothing from now.
void bury(Window* w)
{
    auto& ws = detail::windows();
    const detail::Decoded d = detail::decode(w->handle);
    // Once buried, the slot no longer holds this window, so a second burial does nothing and the
    // slot is not queued twice.
    if (detail::occupant(ws, w->handle) != w)
        return;
    ws.order.erase(std::remove(ws.order.begin(), ws.order.end(), w), ws.order.end());
    std::lock_guard lock(ws.mutex);
    ws.graveyard.push_back(std::move(ws.slotTable[d.slot].window));
    ws.freeSlots.push_back(d.slot);
}

// Destroys a window and its descendants: WM_DESTROY reaches a parent before its children,
// WM_NCDESTROY after them. The caller must hold messageDepth() above zero, or a flush in between
// could free the windows this still reads. Setting `destroying` first makes a DestroyWindow from
// one of the handlers return without starting over.
void destroyTree(Window* w)
{
    w->destroying = true;
    if (w->widget)
        w->widget->hide();
    // A copy, since each child takes itself out of `children` as it goes.
    callProc(w, WM_DESTROY, 0, 0);
    // Windows are freed only once no message is being handled, so these stay readable.
    const std::vector<Window*> kids = w->children;
    for (Window* c : kids)
        if (live(c->handle) && !c->destroying)
            destroyTree(c);
    // After WM_DESTROY and the children, so that timers set by those handlers go as well.
    detail::removeTimersOf(w->handle);
    callProc(w, WM_NCDESTROY, 0, 0);
    if (Window* p = w->parent)
        p->children.erase(std::remove(p->children.begin(), p->children.end(), w), p->children.end());
    // Only after WM_NCDESTROY, whose handler can still use the handle, for instance to remove its
    // properties.
    w->dead = true;
    bury(w);
}

// A window refused at WM_NCCREATE gets only WM_NCDESTROY.
void abandon(Window* w)
{
    w->destroying = true;
    callProc(w, WM_NCDESTROY, 0, 0);
    if (w->parent)
        w->parent->children.erase(std::remove(w->parent->children.begin(), w->parent->children.end(), w),
                                  w->parent->children.end());
    w->dead = true;
    bury(w);
}

} // namespace

// Checks the arguments, builds the Window and its hidden widget, registers both through adopt(),
// then sends WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE and shows the window if its style asks
// for it. Handlers may destroy the window at these steps, so live(h) decides what is done next and
// what is returned.
HWND CreateWindowEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param)
{
    auto cls = className ? findWindowClass(QString::fromUtf16(className)) : nullptr;
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    Window* parentWindow = live(parent);
    if (parent && !parentWindow) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if ((style & WS_CHILD) && !parentWindow) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A default `x` overrides `y` as well, and a default width overrides the height.
    if (x == CW_USEDEFAULT) {
        x = 0;
        y = 0;
    }
    if (width == CW_USEDEFAULT) {
        width = 640;
        height = 480;
    }

    auto owned = std::make_unique<Window>();
    Window* w = owned.get();
    w->cls = cls;
    w->proc = cls->proc;
    w->style = style;
    w->exStyle = exStyle;
    w->instance = instance;
    w->extra.assign(std::size_t(cls->windowExtra), 0);
    if (style & WS_CHILD) {
        w->parent = parentWindow;
        // For a child the menu argument carries its control id.
        w->id = reinterpret_cast<UINT_PTR>(menu);
    } else {
        // An owner is always taken as a top-level window: naming a button as the parent of a popup
        // makes the button's root the owner.
        w->owner = parentWindow ? GetAncestor(parent, GA_ROOT) : nullptr;
    }
    w->rect = QRect(x, y, std::max(0, width), std::max(0, height));
    w->vscroll.shown = style & WS_VSCROLL;
    w->hscroll.shown = style & WS_HSCROLL;

    QWidget* parentWidget = w->parent ? static_cast<QWidget*>(w->parent->widget.data()) : nullptr;
    Qt::WindowFlags flags = Qt::Widget;
    if (!w->parent) {
        // The window manager keeps a window of the dialog or tool kind above the owner it names.
        flags = (exStyle & WS_EX_TOOLWINDOW) ? Qt::Tool : w->owner ? Qt::Dialog : Qt::Window;
        flags |= Qt::FramelessWindowHint;
        if (exStyle & WS_EX_TOPMOST)
            flags |= Qt::WindowStaysOnTopHint;
    }
    w->widget = new detail::WindowWidget(w, parentWidget, flags);
    w->widget->hide();
    w->widget->lower(); // a new child goes beneath its siblings, as in the children list

    // On failure the window and its widget are already destroyed, so `w` must not be used.
    if (!detail::adopt(std::move(owned))) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    const HWND h = w->handle;
    // Linked only after adopt() succeeded; otherwise the parent would keep a pointer to a window
    // that was never registered.
    if (w->parent)
        w->parent->children.push_back(w);

    // Holds the size as the caller gave it, even a negative one that `rect` took as 0. It lives on
    // this stack frame, so handlers may use the pointer only during the two creation messages.
    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = LONG(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;

    // Held to the end, so that `w` stays readable when a handler destroys the window.
    ++detail::messageDepth();
    HWND result = h;
    if (!callProc(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (live(h))
            abandon(w);
        result = nullptr;
    } else {
        // The styles as WM_NCCREATE left them decide the frame.
        w->vscroll.shown = w->style & WS_VSCROLL;
        w->hscroll.shown = w->style & WS_HSCROLL;
        detail::recalcClient(w);
        detail::resizeSurface(w);
        detail::syncWidgetGeometry(w);
        if (callProc(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
            if (live(h))
                destroyTree(w);
            result = nullptr;
        } else if (live(h)) {
            callProc(w, WM_SIZE, SIZE_RESTORED,
                     MAKELPARAM(WORD(w->client.width()), WORD(w->client.height())));
            const QPoint o = detail::clientOriginInParent(w);
            callProc(w, WM_MOVE, 0, MAKELPARAM(WORD(o.x()), WORD(o.y())));
            // The style is read again here, as the handlers may have changed WS_VISIBLE since the
            // call began.
            if (live(h) && (w->style & WS_VISIBLE)) {
                w->widget->show();
                detail::invalidateAll(w, true);
            }
        }
        if (!live(h))
            result = nullptr;
    }
    --detail::messageDepth();
    detail::flushDestroyed();
    if (!result)
        SetLastError(ERROR_INVALID_PARAMETER);
    return result;
}

// Destroys the windows owned by this one first, then the window and its children. A call for a
// window already being destroyed returns FALSE and leaves the work to the call in progress.
BOOL DestroyWindow(HWND hwnd)
{
    Window* w = live(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (w->destroying)
        return FALSE;
    ++detail::messageDepth();
    // The list holds plain pointers, some of which may be destroyed on the way; the raised count
    // keeps them readable, and the inner call looks each handle up again.
    for (Window* o : detail::liveWindows())
        if (o->owner == hwnd && !o->destroying)
            DestroyWindow(o->handle);
    // Tested again before each step, since handlers run for the owned windows may have destroyed
    // this window or begun to.
    if (live(hwnd) && !w->destroying)
        detail::forgetInputOf(hwnd);
    if (live(hwnd) && !w->destroying)
        destroyTree(w);
    --detail::messageDepth();
    detail::flushDestroyed();
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    // Still TRUE inside a WM_DESTROY or WM_NCDESTROY handler; the handle stops being valid when
    // the latter returns.
    return live(hwnd) != nullptr;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Window* w = live(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const LRESULT r = callProc(w, msg, wParam, lParam);
    // May free `w` if this was the outermost message, so the result is taken before it.
    detail::flushDestroyed();
    return r;
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const detail::SuspensionHold hold; // a worker stopped in here would stop this thread's posting
    if (!detail::postable(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Delivery looks the handle up again: a window destroyed meanwhile gets nothing.
    detail::Dispatcher::instance().post(hwnd, msg, wParam, lParam);
    return TRUE;
}

// Lets a subclassing procedure pass a message on to the one it replaced. It does not go through
// callProc(), so it counts and flushes by itself.
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!proc)
        return 0;
    ++detail::messageDepth();
    const LRESULT r = proc(hwnd, msg, wParam, lParam);
    --detail::messageDepth();
    detail::flushDestroyed();
    return r;
}

// ---- window longs ----

namespace {

bool extraRange(Window* w, int index, std::size_t size)
{
    // The whole value must fit: with 8 extra bytes an 8-byte LONG_PTR fits only at index 0, while
    // a 4-byte LONG also fits at 4. Negative indexes that the callers did not handle are refused
    // here too.
    if (index < 0 || std::size_t(index) + size > w->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return false;
    }
    return true;
}

LONG_PTR setStyle(Window* w, int index, DWORD value)
{
    DWORD& field = index == GWL_STYLE ? w->style : w->exStyle;
    STYLESTRUCT ss{field, value};
    // The handler may rewrite `styleNew`, so what is stored afterwards is its value and not the
    // caller's.
    callProc(w, WM_STYLECHANGING, WPARAM(index), reinterpret_cast<LPARAM>(&ss));
    if (!live(w->handle)) // destroyed meanwhile; freed only once no message is handled
        return 0;
    // Read only now, because the handler may have set a style itself.
    const DWORD old = field;
    field = ss.styleNew;
    if (index == GWL_STYLE) {
        if ((old ^ field) & WS_VISIBLE && w->widget)
            w->widget->setVisible(field & WS_VISIBLE);
    }
    ss.styleOld = old;
    callProc(w, WM_STYLECHANGED, WPARAM(index), reinterpret_cast<LPARAM>(&ss));
    return LONG_PTR(old);
}

} // namespace

LONG_PTR GetWindowLongPtr(HWND hwnd, int index)
{
    Window* w = live(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(w->parent ? w->parent->handle : w->owner);
    case GWLP_ID:
        return LONG_PTR(w->id);
    case GWL_STYLE:
        // Through LONG, so that a style with the top bit set, such as WS_POPUP, comes back
        // sign-extended like other 32-bit window longs.
        return LONG_PTR(LONG(w->style));
    case GWL_EXSTYLE:
        return LONG_PTR(LONG(w->exStyle));
    case GWLP_USERDATA:
        return w->userData;
    default:
        break;
    }
    if (!extraRange(w, index, sizeof(LONG_PTR)))
        return 0;
    LONG_PTR v;
    // Copied bytewise, as the index need not be aligned for the type.
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value)
{
    Window* w = live(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWLP_WNDPROC:
        if (!value) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // Returns the previous procedure, which a subclasser keeps for CallWindowProc.
        return reinterpret_cast<LONG_PTR>(std::exchange(w->proc, reinterpret_cast<WNDPROC>(value)));
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(std::exchange(w->instance, reinterpret_cast<HINSTANCE>(value)));
    case GWLP_ID:
        return LONG_PTR(std::exchange(w->id, UINT_PTR(value)));
    case GWL_STYLE:
    case GWL_EXSTYLE:
        return setStyle(w, index, DWORD(value));
    case GWLP_USERDATA:
        return std::exchange(w->userData, value);
    case GWLP_HWNDPARENT:
        // Only a top-level window's owner can be changed this way; a child keeps its parent.
        if (w->parent)
            return 0;
        return reinterpret_cast<LONG_PTR>(
            std::exchange(w->owner, detail::liveHandle(reinterpret_cast<HWND>(value))));
    default:
        break;
    }
    if (!extraRange(w, index, sizeof(LONG_PTR)))
        return 0;
    LONG_PTR old;
    std::memcpy(&old, w->extra.data() + index, sizeof old);
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
}

LONG GetWindowLong(HWND hwnd, int index)
{
    Window* w = live(hwnd);
    // Extra bytes are read 4 at a time here, so the last 4 can be reached, which the 8-byte access
    // would refuse. Negative indexes and dead windows go to GetWindowLongPtr, which also sets the
    // error.
    if (index >= 0 && w) {
        if (!extraRange(w, index, sizeof(LONG)))
            return 0;
        LONG v;
        std::memcpy(&v, w->extra.data() + index, sizeof v);
        return v;
    }
    return LONG(GetWindowLongPtr(hwnd, index));
}

LONG SetWindowLong(HWND hwnd, int index, LONG value)
{
    Window* w = live(hwnd);
    if (index >= 0 && w) {
        if (!extraRange(w, index, sizeof(LONG)))
            return 0;
        LONG old;
        std::memcpy(&old, w->extra.data() + index, sizeof old);
        std::memcpy(w->extra.data() + index, &value, sizeof value);
        return old;
    }
    if (index == GWL_STYLE || index == GWL_EXSTYLE)
        return LONG(SetWindowLongPtr(hwnd, index, LONG_PTR(DWORD(value))));
    return LONG(SetWindowLongPtr(hwnd, index, value));
}

// ---- properties ----

BOOL SetProp(HWND hwnd, LPCWSTR name, HANDLE data)
{
    Window* w = live(hwnd);
    if (!w || !name)
        return FALSE;
    // Names are folded, so "Tip" and "TIP" are one property. Only the value is stored; what it
    // points to remains the caller's to free.
    w->props[QString::fromUtf16(name).toCaseFolded()] = data;
    return TRUE;
}

HANDLE GetProp(HWND hwnd, LPCWSTR name)
{
    Window* w = live(hwnd);
    if (!w || !name)
        return nullptr;
    auto it = w->props.find(QString::fromUtf16(name).toCaseFolded());
    return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemoveProp(HWND hwnd, LPCWSTR name)
{
    Window* w = live(hwnd);
    if (!w || !name)
        return nullptr;
    auto it = w->props.find(QString::fromUtf16(name).toCaseFolded());
    if (it == w->props.end())
        return nullptr;
    HANDLE h = it->second;
    w->props.erase(it);
    return h;
}

// ---- relations ----

HWND GetParent(HWND hwnd)
{
    Window* w = live(hwnd);
    if (!w)
        return nullptr;
    if (w->style & WS_CHILD)
        return detail::handleOf(w->parent);
    // An owned window without WS_POPUP reports no parent, so its notifications through
    // sendNotify() go nowhere.
    return (w->style & WS_POPUP) ? detail::liveHandle(w->owner) : nullptr;
}

HWND GetAncestor(HWND hwnd, UINT flags)
{
    Window* w = live(hwnd);
    if (!w)
        return nullptr;
    switch (flags) {
    case GA_PARENT:
        return w->parent ? w->parent->handle : GetDesktopWindow();
    case GA_ROOT:
        // Stops at the top-level window, where GA_ROOTOWNER climbs on through owners. For a button
        // in a dialog owned by a main window, the first gives the dialog and the second the main
        // window.
        while (w->parent)
            w = w->parent;
        return w->handle;
    case GA_ROOTOWNER:
        while (true) {
            Window* up = w->parent ? w->parent : live(w->owner);
            if (!up)
                return w->handle;
            w = up;
        }
    default:
        return nullptr;
    }
}

HWND GetWindow(HWND hwnd, UINT cmd)
{
    Window* w = live(hwnd);
    if (!w)
        return nullptr;
    if (cmd == GW_CHILD)
        return w->children.empty() ? nullptr : w->children.front()->handle;
    if (cmd == GW_OWNER)
        return detail::liveHandle(w->owner);
    // Top-level windows have no sibling list here, so the commands below give null for them.
    if (!w->parent)
        return nullptr;
    const auto& sib = w->parent->children;
    auto it = std::find(sib.begin(), sib.end(), w);
    switch (cmd) {
    case GW_HWNDFIRST:
        return sib.front()->handle;
    case GW_HWNDLAST:
        return sib.back()->handle;
    case GW_HWNDNEXT:
        return (it == sib.end() || it + 1 == sib.end()) ? nullptr : (*(it + 1))->handle;
    case GW_HWNDPREV:
        return it == sib.begin() ? nullptr : (*(it - 1))->handle;
    default:
        return nullptr;
    }
}

BOOL IsChild(HWND parent, HWND hwnd)
{
    Window* w = live(hwnd);
    // Climbs from the window, so descendants at any depth count, but a window is not its own
    // child.
    while (w && w->parent) {
        if (w->parent->handle == parent)
            return TRUE;
        w = w->parent;
    }
    return FALSE;
}

HWND GetDlgItem(HWND dialog, int id)
{
    Window* w = live(dialog);
    if (!w)
        return nullptr;
    for (Window* c : w->children)
        if (int(c->id) == id)
            return c->handle;
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd)
{
    Window* w = live(hwnd);
    return w ? int(w->id) : 0;
}

namespace {

// Visits a child before its own descendants. False from the callback ends the whole walk, as each
// level passes it up.
bool enumTree(Window* w, const WNDENUMPROC& cb)
{
    // By handle: the callback may destroy windows, even this one.
    for (HWND c : detail::childHandles(w)) {
        if (!live(c))
            continue;
        if (!cb(c))
            return false;
        // Looked up again, since the callback may just have destroyed this child.
        if (Window* cw = live(c); cw && !enumTree(cw, cb))
            return false;
    }
    return true;
}

} // namespace

BOOL EnumChildWindows(HWND parent, const WNDENUMPROC& callback)
{
    Window* w = live(parent);
    if (!w || !callback)
        return FALSE;
    enumTree(w, callback);
    return TRUE;
}

QString className(HWND hwnd)
{
    Window* w = live(hwnd);
    return w ? w->cls->name : QString();
}

int copyOut(const QString& s, LPWSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    // `size` counts the terminator: "Button" into a buffer of 4 gives "But" and returns 3.
    const int n = std::min<int>(int(s.size()), size - 1);
    std::memcpy(buffer, s.utf16(), std::size_t(n) * sizeof(char16_t));
    buffer[n] = 0;
    return n;
}

int GetClassName(HWND hwnd, LPWSTR buffer, int size)
{
    Window* w = live(hwnd);
    return w ? copyOut(w->cls->name, buffer, size) : 0;
}

BOOL SetWindowText(HWND hwnd, LPCWSTR text)
{
    if (!live(hwnd))
        return FALSE;
    return BOOL(SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

int GetWindowText(HWND hwnd, LPWSTR buffer, int size)
{
    if (!live(hwnd) || !buffer || size <= 0)
        return 0;
    return int(SendMessage(hwnd, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd)
{
    return live(hwnd) ? int(SendMessage(hwnd, WM_GETTEXTLENGTH)) : 0;
}

QString windowText(HWND hwnd)
{
    const int n = GetWindowTextLength(hwnd);
    std::vector<char16_t> buf(std::size_t(n) + 1, 0);
    // The text is fetched by a second message, so the string is built from the count that one
    // returns, not from the length asked first.
    const int got = GetWindowText(hwnd, buf.data(), n + 1);
    return QString::fromUtf16(buf.data(), got);
}

// ---- reports to the parent ----

LRESULT sendNotify(HWND control, NMHDR* header)
{
    Window* w = live(control);
    if (!w || !header)
        return 0;
    // The sender's handle and id are filled in here, so a caller sets only `code` and its own
    // fields. The message is sent, not posted, which lets the header live on the caller's stack.
    header->hwndFrom = control;
    header->idFrom = w->id;
    HWND parent = GetParent(control);
    return parent ? SendMessage(parent, WM_NOTIFY, WPARAM(w->id), reinterpret_cast<LPARAM>(header)) : 0;
}

LRESULT notifyParent(HWND control, UINT code)
{
    NMHDR hdr;
    hdr.code = code;
    return sendNotify(control, &hdr);
}

LRESULT sendCommand(HWND control, WORD code)
{
    Window* w = live(control);
    HWND parent = w ? GetParent(control) : nullptr;
    if (!parent)
        return 0;
    // The id, cut to 16 bits, goes in the low word and the code in the high one: id 100 with code
    // 1 gives 0x10064.
    return SendMessage(parent, WM_COMMAND, MAKEWPARAM(WORD(w->id), code), reinterpret_cast<LPARAM>(control));
}

QWidget* windowWidget(HWND hwnd)
{
    Window* w = live(hwnd);
    return w ? w->widget.data() : nullptr;
}

} // namespace plat

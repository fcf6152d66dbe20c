/*
 * Lets C++ objects handle the messages of windows. An object is attached directly or made by a
 * class's bootstrap when a message arrives; its windowProc then gets the messages and can pass
 * them down through defaultProc to the procedure beneath. The window owns its objects, so pointers
 * handed out here do not outlive it. Helpers for self-painting windows and for following the mouse
 * complete the set.
 */
#include "platform/windows/WindowObject.h"

#include "platform/windows/Input.h"
#include "platform/graphics/Paint.h"

#include "platform/windows/WindowImpl.h"

namespace plat {

WindowObject::~WindowObject() = default;

LRESULT WindowObject::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return defaultProc(msg, wParam, lParam);
}

LRESULT WindowObject::defaultProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return super_ ? CallWindowProc(super_, hwnd_, msg, wParam, lParam)
                  : DefWindowProc(hwnd_, msg, wParam, lParam);
}

WindowObject* attachObject(HWND hwnd, std::unique_ptr<WindowObject> object, WNDPROC superProc)
{
    Window* w = detail::live(hwnd);
    if (!w || !object)
        return nullptr;
    // The handle and the procedure beneath are set before the window's messages are turned to the
    // object, since defaultProc relies on both.
    object->hwnd_ = hwnd;
    object->super_ = superProc ? superProc : DefWindowProc;
    w->object = std::move(object);
    w->proc = objectWindowProc;
    return w->object.get();
}

LRESULT WindowObject::bootstrap(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, WNDPROC self,
                                std::unique_ptr<WindowObject> (*make)(), WNDPROC superProc)
{
    Window* w = detail::live(hwnd);
    if (!w)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    if (w->object && w->objectBootstrap == self)
        return objectWindowProc(hwnd, msg, wParam, lParam);
    // The window's own class is the one whose procedure is still installed. attachObject replaces
    // that procedure, so this branch is not taken again unless it is put back.
    if (!w->object && w->proc == self) {
        attachObject(hwnd, make(), superProc);
        w->objectBootstrap = self;
        return objectWindowProc(hwnd, msg, wParam, lParam);
    }
    // Reached when another class's object passes a message down to this procedure. Each such base
    // class keeps its own object, found by its bootstrap, so its state lasts from message to
    // message.
    std::unique_ptr<WindowObject>& slot = w->baseObjects[self];
    if (!slot) {
        slot = make();
        slot->hwnd_ = hwnd;
        slot->super_ = superProc ? superProc : DefWindowProc;
    }
    WindowObject* obj = slot.get();
    const LRESULT r = obj->windowProc(msg, wParam, lParam);
    // Called after windowProc, so the object has handled its last message by then.
    if (msg == WM_NCDESTROY)
        obj->postNcDestroy();
    return r;
}

std::vector<WindowObject*> windowObjects(HWND hwnd)
{
    std::vector<WindowObject*> out;
    Window* w = detail::live(hwnd);
    if (!w)
        return out;
    if (w->object)
        out.push_back(w->object.get());
    // These follow in the map's key order, which says nothing about which class is built on which.
    for (auto& [proc, o] : w->baseObjects)
        out.push_back(o.get());
    return out;
}

WindowObject* windowObject(HWND hwnd)
{
    Window* w = detail::live(hwnd);
    return w ? w->object.get() : nullptr;
}

LRESULT objectWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Window* w = detail::live(hwnd);
    WindowObject* obj = w ? w->object.get() : nullptr;
    if (!obj)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    const LRESULT r = obj->windowProc(msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
        // The window owns the object and deletes it with itself, once no message is running.
        obj->postNcDestroy();
    }
    return r;
}

bool WindowObject::selfDrawnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (msg) {
    case WM_ENABLE:
    case WM_SETTEXT:
        // The default handling comes first, so that the repaint shows the new text or state.
        result = defaultProc(msg, wParam, lParam);
        InvalidateRect(hwnd(), nullptr, TRUE);
        return true;
    case WM_ERASEBKGND:
        // Reports the background as erased without drawing it, so paint() has to cover the whole
        // area itself.
        result = TRUE;
        return true;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd(), &ps);
        paint(*dc);
        EndPaint(hwnd(), &ps);
        result = 0;
        return true;
    }
    // The caller supplies the drawing context in `wParam`, so there is no BeginPaint here.
    case WM_PRINTCLIENT:
        if (auto* dc = reinterpret_cast<HDC>(wParam))
            paint(*dc);
        result = 0;
        return true;
    default:
        return false;
    }
}

POINT CaptureHelper::screenPoint(LPARAM mousePosition) const
{
    // The coordinates are read as signed, as a captured mouse may be left of or above the client
    // area.
    POINT p{GET_X_LPARAM(mousePosition), GET_Y_LPARAM(mousePosition)};
    ClientToScreen(hwnd(), &p);
    return p;
}

// Returns true on the first call only, so the caller can do its closing work once.
bool CaptureHelper::endFollowing()
{
    if (ended_)
        return false;
    // Set before the release, so a handler that runs during ReleaseCapture and calls here again
    // gets false. `releasing_` is true just for that span.
    ended_ = true;
    releasing_ = true;
    // A capture that has passed to another window is left alone.
    if (GetCapture() == hwnd())
        ReleaseCapture();
    releasing_ = false;
    return true;
}

} // namespace plat

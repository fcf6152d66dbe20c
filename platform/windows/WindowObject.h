#pragma once
// The object hook: a C++ object that takes over a window on its first message and is deleted
// after its last one (WM_NCDESTROY).
#include "platform/windows/Window.h"

#include <memory>
#include <vector>

namespace plat {

class Dc;

class WindowObject
{
  public:
    WindowObject() = default;
    virtual ~WindowObject();
    WindowObject(const WindowObject&) = delete;
    WindowObject& operator=(const WindowObject&) = delete;

    HWND hwnd() const { return hwnd_; }
    // The procedure that messages not handled here go to.
    WNDPROC superProc() const { return super_; }

  protected:
    // Every message of the window; the default passes it to the super procedure.
    virtual LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT defaultProc(UINT msg, WPARAM wParam, LPARAM lParam);
    // Called after WM_NCDESTROY was handled; the object is deleted afterwards.
    virtual void postNcDestroy() {}

    // For controls that draw themselves: the paint cycle (and WM_PRINTCLIENT) through paint(), no background
    // erase, and a repaint after a change of text or enabled state. Answers whether msg was one of those,
    // with its result.
    bool selfDrawnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // The end of a self-drawn control's procedure: those messages, everything else to the super procedure.
    LRESULT selfDrawnDefault(UINT msg, WPARAM wParam, LPARAM lParam)
    {
        LRESULT result = 0;
        return selfDrawnMessage(msg, wParam, lParam, result) ? result : defaultProc(msg, wParam, lParam);
    }
    virtual void paint(Dc&) {}

  public:
    // The work of bootstrapProc. Called as the procedure of its own class, it attaches a new
    // object to the window; called as the base procedure of a class built on its class (whose
    // object sits in front), it serves the window through an object kept beside that one.
    static LRESULT bootstrap(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, WNDPROC self,
                             std::unique_ptr<WindowObject> (*make)(), WNDPROC superProc);

  private:
    friend LRESULT objectWindowProc(HWND, UINT, WPARAM, LPARAM);
    friend WindowObject* attachObject(HWND, std::unique_ptr<WindowObject>, WNDPROC);
    HWND hwnd_ = nullptr;
    WNDPROC super_ = nullptr;
};

// Gives the window to the object (the window owns it from now on) and makes
// objectWindowProc the window's procedure. `superProc` defaults to DefWindowProc.
WindowObject* attachObject(HWND hwnd, std::unique_ptr<WindowObject> object, WNDPROC superProc = nullptr);
WindowObject* windowObject(HWND hwnd);
// The procedure of windows with an object: hands every message to the object.
LRESULT objectWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The bootstrap of an object class T: a class procedure that makes a T on the window's first
// message, attaches it and passes that message on. Register it as the class's procedure.
template <class T, WNDPROC Super = nullptr>
LRESULT bootstrapProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return WindowObject::bootstrap(
        hwnd, msg, wParam, lParam, &bootstrapProc<T, Super>,
        []() -> std::unique_ptr<WindowObject> { return std::make_unique<T>(); }, Super);
}

// Registers a global class whose windows are served by objects of class T.
template <class T> WORD registerObjectClass(LPCWSTR name, UINT style)
{
    WNDCLASS wc;
    wc.style = style | CS_GLOBALCLASS;
    wc.lpfnWndProc = bootstrapProc<T>;
    wc.lpszClassName = name;
    return RegisterClass(&wc);
}

// A helper window that holds the mouse capture while it follows one press to its release.
class CaptureHelper : public WindowObject
{
  protected:
    POINT screenPoint(LPARAM mousePosition) const; // of a mouse message to this window
    // Ends the following once: gives the capture back and answers true; false when it had
    // ended already. The WM_CAPTURECHANGED this causes is to be ignored while releasing().
    bool endFollowing();
    bool releasing() const { return releasing_; }
    bool ended() const { return ended_; }

  private:
    bool releasing_ = false;
    bool ended_ = false;
};

// A hidden popup served by a new T, such as one holding the capture while a press is followed;
// its class is registered on first use. Null when it cannot be made.
template <class T> T* makeHelperWindow(LPCWSTR className)
{
    static const bool registered = [className] {
        WNDCLASS wc;
        wc.lpfnWndProc = bootstrapProc<T>;
        wc.lpszClassName = className;
        return RegisterClass(&wc) != 0;
    }();
    if (!registered)
        return nullptr;
    HWND helper = CreateWindowEx(0, className, u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    auto* object = static_cast<T*>(windowObject(helper));
    if (!object && IsWindow(helper))
        DestroyWindow(helper);
    return object;
}

// The window's objects: its own first, then those of the classes its class is built on.
std::vector<WindowObject*> windowObjects(HWND hwnd);
// The object of class T that serves the window, or null.
template <class T> T* windowObjectOf(HWND hwnd)
{
    for (WindowObject* o : windowObjects(hwnd))
        if (auto* t = dynamic_cast<T*>(o))
            return t;
    return nullptr;
}

} // namespace plat

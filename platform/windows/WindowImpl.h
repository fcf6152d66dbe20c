#pragma once
// Internal state of windows, shared by the platform's window sources only.
#include "platform/graphics/Dc.h"
#include "platform/windows/MinMaxInfo.h"
#include "platform/windows/ScrollBarParts.h"
#include "platform/windows/Window.h"

#include <QPointer>
#include <QRegion>
#include <QWidget>

class QPainter;

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace plat {

class WindowObject;
struct InputContext;

namespace detail {

class WindowWidget;

struct FrameInsets
{
    int left = 0, top = 0, right = 0, bottom = 0;
};

} // namespace detail

class Window
{
  public:
    std::shared_ptr<const WindowClassInfo> cls;
    HWND handle = nullptr; // the window's name for callers; its address never is one
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT_PTR id = 0;
    LONG_PTR userData = 0;
    HINSTANCE instance = nullptr;
    Window* parent = nullptr; // child windows only; outlives its children
    HWND owner = nullptr;     // top-level windows only; may die first, so looked up by handle
    std::vector<Window*> children;
    QRect rect;   // child windows: parent client coordinates; others: screen
    QRect client; // window coordinates
    QString text;
    std::vector<std::uint8_t> extra;
    std::map<QString, HANDLE> props;
    detail::ScrollState vscroll, hscroll;
    std::optional<Region> shape;
    // frame
    bool frameActive = false;          // the caption shows as the active window's
    LRESULT heldFramePart = HTNOWHERE; // a caption button held down by the mouse, drawn pushed
    QRect restoreRect;                 // where a maximised window returns (screen)
    bool managerMaximised = false;     // the window manager holds the widget maximised
    HMENU systemMenu = nullptr;        // made on first use
    QRegion seeThrough; // window coordinates: shown beneath the siblings, so what they hold shows
    InputContext* inputContext = nullptr; // with inputContextAssociated; else the default one
    bool inputContextAssociated = false;

    QRegion update; // client coordinates
    bool erase = false;
    bool frameDirty = false;
    std::shared_ptr<QImage> surface;
    QPointer<detail::WindowWidget> widget;
    std::unique_ptr<WindowObject> object;
    WNDPROC objectBootstrap = nullptr; // the bootstrap that made `object`, if one did
    // Objects of the classes this window's class is built on, by their bootstrap.
    std::map<WNDPROC, std::unique_ptr<WindowObject>> baseObjects;
    std::vector<std::unique_ptr<Dc>> dcs; // from GetDC, BeginPaint; freed on release or death
    bool sizeChangedInPos = false;        // the client size changed in the SetWindowPos under way
    bool destroying = false;
    bool dead = false;

    Window();
    ~Window();
};

namespace detail {

Window* live(HWND hwnd); // null for handles of destroyed or unknown windows
inline HWND handleOf(const Window* w)
{
    return w ? w->handle : nullptr;
}
inline HWND liveHandle(HWND hwnd) // the handle while its window lives, else null
{
    return live(hwnd) ? hwnd : nullptr;
}
std::vector<HWND> childHandles(const Window* w); // in the order of its children
// Enters a window into the table of live windows and gives it its handle; false when the table
// is full.
bool adopt(std::unique_ptr<Window> w);
bool postable(HWND hwnd);           // any thread: the handle names a window not yet destroyed
void flushDestroyed();              // frees destroyed windows once no message is being handled
std::vector<Window*> liveWindows(); // in creation order
// Puts a top-level window beneath every other one, as the desktop lies however late it is made.
void placeBeneathAll(Window* w);
void paintPendingWindows();
int& messageDepth();
// While it lives no destroyed window is freed, so Window pointers held across calls that run
// window procedures stay readable (live(w->handle) tells whether they still count).
class KeepWindows
{
  public:
    KeepWindows() { ++messageDepth(); }
    ~KeepWindows()
    {
        --messageDepth();
        flushDestroyed();
    }
    KeepWindows(const KeepWindows&) = delete;
    KeepWindows& operator=(const KeepWindows&) = delete;
};

FrameInsets frameInsets(DWORD style, DWORD exStyle);
int frameBorder(DWORD style, DWORD exStyle); // the frame's width on each side, without the caption
// Recomputes the client rectangle from the styles and scroll bars; true when its size changed.
bool recalcClient(Window* w);
void syncWidgetGeometry(Window* w);
void resizeSurface(Window* w);
QPoint clientOriginInParent(const Window* w); // client (0, 0) in parent client / screen coordinates
QPoint screenOrigin(const Window* w);         // window (0, 0) on the screen

void invalidateAll(Window* w, bool erase);
enum class Shown { WithCaret, WithoutCaret };
// Paints `w` whole and its visible descendants as the screen stacks them, `w`'s window origin at
// `at`, within `clip` (painter coordinates).
void composeWindow(QPainter& p, const Window* w, QPoint at, const QRegion& clip, Shown caret);
// Asks the screen to show `area` (window coordinates of `w`) anew.
void updateOnScreen(const Window* w, const QRect& area);
void schedulePaint();
void drawNonClient(Window* w, Dc& dc);             // the default frame, in window coordinates
RECT frameScrollBarRect(const Window* w, int bar); // SB_VERT or SB_HORZ, window coordinates
// A press of the left button on a frame scroll bar, until its release.
void trackFrameScrollBar(HWND hwnd, int bar, POINT screen);
LRESULT defaultPaintMessage(Window* w, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
// The default handling of the frame: hit-testing, caption buttons, moving and sizing, the
// system menu and system commands, activation's look.
LRESULT defaultFrameMessage(Window* w, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
void drawCaption(const Window* w, Dc& dc); // caption bar, text and buttons, window coordinates
// Follows the mouse from a press on the frame of `hwnd` until the release: `part` is HTCAPTION
// (moving), a sizing border (HTLEFT to HTBOTTOMRIGHT) or a caption button, which is pushed
// while the pointer is over it and sends its system command on a release there.
void trackFrame(HWND hwnd, LRESULT part, POINT screen);
// The system's proposal for a top-level window as the window answered WM_GETMINMAXINFO.
MINMAXINFO minMaxInfo(HWND hwnd);
// A sizable top-level window's new size kept within its tracking sizes.
void keepTrackingSize(Window* w, WINDOWPOS& wp);
// SW_MAXIMIZE, SW_MINIMIZE, SW_RESTORE and their kin on a top-level window; false for others.
bool showState(Window* w, int cmd);
// The window system moved, sized, minimised or closed the top-level window's widget.
void widgetPlaced(Window* w);
void removeTimersOf(HWND hwnd);

} // namespace detail

} // namespace plat

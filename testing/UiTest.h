#pragma once
// Test support for window code of every area: input through the same routing as real input,
// a parent that logs its controls' reports, and rendering to an image.
#include "platform/windows/Input.h"
#include "platform/windows/Window.h"

#include <QImage>
#include <QString>

#include <functional>
#include <map>
#include <ostream>
#include <vector>

namespace uitest {

using namespace plat;

// Mouse input at client coordinates of `hwnd`, routed as a real event at that screen point
// (the window under the point, or the capture, gets it).
void mouseMove(HWND hwnd, int x, int y);
void mouseDown(HWND hwnd, int x, int y, MouseButton b = MouseButton::Left);
void mouseUp(HWND hwnd, int x, int y, MouseButton b = MouseButton::Left);
void click(HWND hwnd, int x, int y, MouseButton b = MouseButton::Left);
// Press, release, then the second press as a double click and its release.
void doubleClick(HWND hwnd, int x, int y);
void wheel(HWND hwnd, int x, int y, int delta);
// The cursor leaves every window.
void mouseExit();

// A key press and release; letters, digits, space, Enter, Tab, Esc and Backspace also type
// their character. Modifiers stay down between keyDown and keyUp.
void pressKey(UINT vk);
void keyDown(UINT vk);
void keyUp(UINT vk);
// Each character as its key where it has one, otherwise as a bare WM_CHAR.
void typeText(const QString& text);
// Runs `f` with Shift (or Ctrl, Alt) held down.
void withKey(UINT vk, const std::function<void()>& f);
// A key as the toolkit reports a real keyboard's, to `anyWindow`'s top-level window: pressed and
// released with `modifiers` held and typing `text`, then Shift let go.
void toolkitKey(HWND anyWindow, int qtKey, Qt::KeyboardModifiers modifiers, const QString& text);

// One report a parent received.
struct Report
{
    UINT msg = 0;    // WM_NOTIFY or WM_COMMAND
    UINT_PTR id = 0; // control id
    UINT code = 0;   // notification code (for WM_COMMAND the high word)
    HWND from = nullptr;
    bool operator==(const Report& o) const { return msg == o.msg && id == o.id && code == o.code; }
};
Report notify(UINT_PTR id, UINT code);
Report command(UINT_PTR id, UINT code);
std::ostream& operator<<(std::ostream& os, const Report& r);

// A window that logs WM_NOTIFY and WM_COMMAND from its children in order and answers
// notifications from a script. Either its own top-level window, or a subclass of a given one.
class ParentSpy
{
  public:
    explicit ParentSpy(int clientWidth = 400, int clientHeight = 300);
    explicit ParentSpy(HWND existing);
    ~ParentSpy();
    ParentSpy(const ParentSpy&) = delete;
    ParentSpy& operator=(const ParentSpy&) = delete;

    HWND hwnd() const { return hwnd_; }
    operator HWND() const { return hwnd_; }
    const std::vector<Report>& reports() const { return reports_; }
    void clear() { reports_.clear(); }
    // Only the reports with one of these codes.
    std::vector<Report> reportsOf(const std::vector<UINT>& codes) const;

    // The result a WM_NOTIFY of `code` answers (default 0), or a function that sees the record.
    void answer(UINT code, LRESULT result);
    void answer(UINT code, std::function<LRESULT(NMHDR*)> fn);
    // Further messages the spied window should see, after logging (false: default handling).
    std::function<bool(UINT, WPARAM, LPARAM, LRESULT&)> other;

  private:
    static LRESULT proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    HWND hwnd_ = nullptr;
    bool own_ = false;
    WNDPROC previous_ = nullptr;
    std::vector<Report> reports_;
    std::map<UINT, std::function<LRESULT(NMHDR*)>> answers_;
};

// The window as the screen shows it: its surface with every visible child drawn on top.
QImage renderToImage(HWND hwnd);
// A top-level window as the screen shows it once the painting under way is done: captured from
// the window system's own drawing of its widget, every child as the screen stacks it, the caret
// included. Window coordinates.
QImage screenImage(HWND topLevel);

// Text is drawn antialiased: whether a pixel is `ink` laid at least half opaque over
// `background` (a blend of the two, nearer the ink).
bool isInk(QRgb pixel, QRgb ink, QRgb background);

} // namespace uitest

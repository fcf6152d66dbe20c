#pragma once
// The registry of window classes, keyed by class name without regard to case.
#include "platform/graphics/Gdi.h"
#include "platform/windows/Messages.h"
#include "platform/system/Types.h"

#include <QString>

#include <memory>

namespace plat {

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
struct Module;
using HINSTANCE = Module*;
struct Cursor;
using HCURSOR = const Cursor*;
struct Menu;
using HMENU = Menu*;

struct WNDCLASS
{
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    // Copied at registration; null paints no background.
    HBRUSH hbrBackground = nullptr;
    LPCWSTR lpszMenuName = nullptr;
    LPCWSTR lpszClassName = nullptr;
};

// A registered class as windows of it see it.
struct WindowClassInfo
{
    QString name; // as registered
    UINT style = 0;
    WNDPROC proc = nullptr;
    int windowExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    bool hasBackground = false;
    Brush background;
};

// Registering a name that exists replaces that class; windows made before keep the old one.
// Returns nonzero on success (an atom-like number).
WORD RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(LPCWSTR className, HINSTANCE instance);
// Fills `wc` (the background pointer stays valid while the class is registered).
BOOL GetClassInfo(HINSTANCE instance, LPCWSTR className, WNDCLASS* wc);
std::shared_ptr<const WindowClassInfo> findWindowClass(const QString& name);

// The procedure of the classes built into the platform; every message gets the default handling.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

} // namespace plat

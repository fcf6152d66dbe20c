#pragma once
// Small window classes for the tests: a procedure that logs every message and lets a test
// answer messages of its choice.
#include "platform/graphics/Paint.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowClass.h"

#include <functional>
#include <vector>

namespace testwin {

using namespace plat;

struct Entry
{
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// Answers a message (return true with the result set) or leaves it to DefWindowProc.
using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)>;

struct Log
{
    std::vector<Entry> entries;
    Handler handler;
    bool logging = true;

    // The messages of one window, in order, restricted to `only` when given.
    std::vector<UINT> messages(HWND hwnd, const std::vector<UINT>& only = {}) const;
    void clear() { entries.clear(); }
};

Log& log();
LRESULT logProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Registers `name` with logProc, a white background and `extra` window bytes.
void registerLogClass(const char16_t* name, int extra = 0);

// A visible top-level window with a client area of the given size.
HWND makeTopLevel(int clientWidth, int clientHeight, DWORD style = WS_POPUP | WS_VISIBLE, DWORD exStyle = 0);
HWND makeChild(HWND parent, int id, int x, int y, int w, int h, DWORD style = WS_CHILD | WS_VISIBLE,
               DWORD exStyle = 0, const char16_t* cls = u"TestLog");

// Destroys its window at the end of a test.
struct Owned
{
    HWND hwnd;
    explicit Owned(HWND h) : hwnd(h) {}
    ~Owned()
    {
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
    }
    operator HWND() const { return hwnd; }
};

} // namespace testwin

/*
 * Makes windows whose procedure records messages in one shared log and then lets a test's handler
 * answer them. The window makers register the TestLog class themselves, and its windows all use
 * the log returned by log(), so a handler or entries left there are seen by the tests that follow
 * in the same process.
 */
#include "TestWindows.h"

#include "platform/graphics/SysColors.h"

#include <algorithm>

namespace testwin {

std::vector<UINT> Log::messages(HWND hwnd, const std::vector<UINT>& only) const
{
    std::vector<UINT> out;
    for (const Entry& e : entries)
        if (e.hwnd == hwnd && (only.empty() || std::find(only.begin(), only.end(), e.msg) != only.end()))
            out.push_back(e.msg);
    return out;
}

Log& log()
{
    static Log l;
    return l;
}

LRESULT logProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Recorded before the handler runs, so messages it answers are logged too, and those it sends
    // come after this one.
    if (log().logging)
        log().entries.push_back({hwnd, msg, wParam, lParam});
    LRESULT r = 0;
    if (log().handler && log().handler(hwnd, msg, wParam, lParam, r))
        return r;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void registerLogClass(const char16_t* name, int extra)
{
    WNDCLASS wc;
    wc.lpfnWndProc = logProc;
    wc.lpszClassName = name;
    wc.cbWndExtra = extra;
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    RegisterClass(&wc);
}

HWND makeTopLevel(int clientWidth, int clientHeight, DWORD style, DWORD exStyle)
{
    registerLogClass(u"TestLog");
    RECT r{0, 0, clientWidth, clientHeight};
    // Grows the client size by the borders that the styles bring, as CreateWindowEx takes the
    // outer size.
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    return CreateWindowEx(exStyle, u"TestLog", u"top", style, 10, 10, rectWidth(r), rectHeight(r), nullptr,
                          nullptr, nullptr, nullptr);
}

HWND makeChild(HWND parent, int id, int x, int y, int w, int h, DWORD style, DWORD exStyle,
               const char16_t* cls)
{
    registerLogClass(u"TestLog");
    // Only TestLog is registered here; a caller that passes another cls must have registered it
    // before.
    return CreateWindowEx(exStyle, cls, u"child", style, x, y, w, h, parent, idAsMenu(UINT_PTR(id)), nullptr,
                          nullptr);
}

} // namespace testwin

// Filling a shown report list view row by row: 5,000 rows of three columns appended as a window
// fills its list, once with the list drawing as it goes and once inside WM_SETREDRAW off and on,
// each followed by the paint that shows the result.
#include "platform/controls/Button.h"
#include "platform/controls/ListView.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/WindowClass.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace plat;

namespace {

enum class Redraw { Kept, Suspended };

// Each call builds a list of its own and destroys it at the end, so both ways of filling start
// from an empty control. The answer is in milliseconds and leaves out creating the list and its
// columns.
double fill(HWND top, int rows, Redraw redraw)
{
    HWND list = CreateWindowEx(0, WC_LISTVIEW, nullptr, WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 600, 400,
                               top, idAsMenu(1), nullptr, nullptr);
    const char16_t* heads[] = {u"名前", u"勤務", u"備考"};
    for (int c = 0; c < 3; ++c) {
        LVCOLUMN col;
        col.mask = LVCF_WIDTH | LVCF_TEXT;
        col.cx = 150;
        col.pszText = const_cast<LPWSTR>(heads[c]);
        SendMessage(list, LVM_INSERTCOLUMN, WPARAM(c), reinterpret_cast<LPARAM>(&col));
    }
    // Paints the empty list before the clock starts, so that this first paint is not timed.
    UpdateWindow(top);
    QElapsedTimer t;
    t.start();
    if (redraw == Redraw::Suspended)
        SendMessage(list, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < rows; ++i) {
        // item.pszText points into this string's buffer, so name has to live until LVM_INSERTITEM
        // has returned.
        const QString name = QStringLiteral("看護師 %1").arg(i);
        LVITEM item;
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(name.utf16()));
        // The texts of the other two columns go to the row the list reports, not to i, so they
        // follow the item wherever it was put.
        const int at = int(SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)));
        item.iSubItem = 1;
        item.pszText = const_cast<LPWSTR>(u"日勤");
        SendMessage(list, LVM_SETITEMTEXT, WPARAM(at), reinterpret_cast<LPARAM>(&item));
        item.iSubItem = 2;
        item.pszText = const_cast<LPWSTR>(u"研修");
        SendMessage(list, LVM_SETITEMTEXT, WPARAM(at), reinterpret_cast<LPARAM>(&item));
    }
    if (redraw == Redraw::Suspended)
        SendMessage(list, WM_SETREDRAW, TRUE, 0);
    // Inside the timing for both ways, so drawing that was only put off while redraw was suspended
    // is still paid for.
    UpdateWindow(top);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    // A wrong count is only reported; the time is returned all the same.
    if (SendMessage(list, LVM_GETITEMCOUNT, 0, 0) != rows)
        std::fprintf(stderr, "the list holds the wrong number of rows\n");
    DestroyWindow(list);
    return ms;
}

LRESULT topProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // --quick for a short run, or the number of rows (5,000 by default).
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    // atoi answers 0 for text that is not a number, which the lower bound turns into one row.
    const int rows = quick ? 200 : argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
    // Has to come before fill(), which creates a list view by its class name.
    registerStandardControls();
    WNDCLASS wc;
    wc.lpfnWndProc = topProc;
    wc.lpszClassName = u"BenchTop";
    RegisterClass(&wc);
    HWND top = CreateWindowEx(0, u"BenchTop", u"bench", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr,
                              nullptr, nullptr, nullptr);
    std::printf("list view, %d rows inserted: %.1f ms\n", rows, fill(top, rows, Redraw::Kept));
    std::printf("list view, %d rows inserted with redraw off: %.1f ms\n", rows,
                fill(top, rows, Redraw::Suspended));
    DestroyWindow(top);
    return 0;
}

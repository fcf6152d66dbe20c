// Painting the grid control: 2,000 rows of ten columns of mixed kinds (marks, in-use boxes,
// texts and numbers from the items and from the parent, the parent's check boxes) in an
// 800 x 600 window, scrolled to the middle with two frozen columns. Times a whole repaint, and a
// page scrolled down with the paint that follows, in milliseconds per frame.
#include "core/controls/CoGrid.h"
#include "core/model/CoGroup.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/ScrollBar.h"
#include "platform/windows/WindowClass.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace plat;

namespace {

LRESULT nameOf(CoItem* item)
{
    static QString text;
    text = static_cast<CoGroupItem*>(item)->GetFullName();
    return reinterpret_cast<LRESULT>(text.utf16());
}

LRESULT idOf(CoItem* item)
{
    return item->GetID();
}

// The parent answers the cells the grid asks for: a text, and a check box on every third row.
LRESULT parentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NOTIFY) {
        auto* nm = reinterpret_cast<CoGridNotify*>(lParam);
        if (nm->hdr.code == GRN_GETCELLVALUE)
            nm->Result = reinterpret_cast<LRESULT>(u"病棟勤務");
        else if (nm->hdr.code == GRN_GETCHECK)
            nm->Result = nm->Row % 3 == 0;
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

double perFrame(const QElapsedTimer& t, int frames)
{
    return double(t.nsecsElapsed()) / 1e6 / frames;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // --quick for a short run, or the number of rows (2,000 by default).
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int rows = quick ? 200 : argc > 1 ? std::max(100, std::atoi(argv[1])) : 2000;
    const int frames = quick ? 5 : 200;
    RegisterGridClass();
    WNDCLASS wc;
    wc.lpfnWndProc = parentProc;
    wc.lpszClassName = u"GridBenchTop";
    RegisterClass(&wc);
    HWND top = CreateWindowEx(0, u"GridBenchTop", u"bench", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                              nullptr, nullptr, nullptr);
    HWND grid = CreateWindowEx(0, kGridClassName, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 800, 600, top,
                               idAsMenu(1), nullptr, nullptr);
    const Font font(makeLogFont(defaultFaceName(), 12));
    SendMessage(grid, WM_SETFONT, reinterpret_cast<WPARAM>(&font), 0);

    CoItemPtr<CoGroupSet> items(new CoGroupSet(nullptr));
    for (int i = 0; i < rows; ++i) {
        CoItem* added = nullptr;
        items->AddNew(&added);
        added->SetID(1000 + i);
        added->SetIsUse(i % 2);
        static_cast<CoGroupItem*>(added)->SetFullName(QStringLiteral("看護師 %1").arg(i));
    }
    const CoGridColumn columns[10] = {
        {GRCF_MARK, u"×", 0, nullptr, 0},
        {GRCF_TEXT, u"名前", 110, nameOf, 0},
        {GRCF_ISUSE | GRCF_CENTER, u"U", 0, nullptr, 0},
        {GRCF_NUMBER | GRCF_RIGHT, u"番号", 60, idOf, 0},
        {GRCF_TEXT | GRCF_HDRCENTER, u"所属", 120, nullptr, 0},
        {GRCF_CHECK | GRCF_CENTER, u"夜勤", 0, nullptr, 0},
        {GRCF_TEXT | GRCF_CENTER, u"氏名", 110, nameOf, 0},
        {GRCF_NUMBER, u"順", 60, idOf, 0},
        {GRCF_TEXT | GRCF_RIGHT, u"備考", 140, nullptr, 0},
        {GRCF_TEXT, u"再掲", 140, nameOf, 0},
    };
    SendMessage(grid, GRM_SETCOLUMNCOUNT, 10);
    for (int c = 0; c < 10; ++c)
        SendMessage(grid, GRM_SETCOLUMN, WPARAM(c), reinterpret_cast<LPARAM>(&columns[c]));
    SendMessage(grid, GRM_SETFROZENCOLUMNS, 2);
    SendMessage(grid, GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(items.get()));
    SendMessage(grid, GRM_SETTOPROW, WPARAM(rows / 2));
    SendMessage(grid, GRM_SCROLLTOCOLUMN, 4);
    SendMessage(grid, GRM_SETCURROW, WPARAM(rows / 2 + 3), 0);
    UpdateWindow(top);

    QElapsedTimer t;
    t.start();
    for (int i = 0; i < frames; ++i) {
        InvalidateRect(grid, nullptr, TRUE);
        UpdateWindow(grid);
    }
    std::printf("grid, %d rows x 10 columns, whole repaint: %.2f ms per frame\n", rows, perFrame(t, frames));

    // A page down and back up, alternately, so every frame scrolls a whole page.
    t.restart();
    for (int i = 0; i < frames; ++i) {
        SendMessage(grid, WM_VSCROLL, i % 2 ? SB_PAGEUP : SB_PAGEDOWN, 0);
        UpdateWindow(grid);
    }
    std::printf("grid, scrolled by a page: %.2f ms per frame\n", perFrame(t, frames));

    t.restart();
    for (int i = 0; i < frames; ++i) {
        SendMessage(grid, WM_VSCROLL, i % 2 ? SB_LINEUP : SB_LINEDOWN, 0);
        UpdateWindow(grid);
    }
    std::printf("grid, scrolled by a row: %.2f ms per frame\n", perFrame(t, frames));

    const int top_row = int(SendMessage(grid, GRM_GETTOPROW));
    if (top_row != rows / 2)
        std::fprintf(stderr, "the grid did not come back to its first row (%d)\n", top_row);
    DestroyWindow(top);
    return 0;
}

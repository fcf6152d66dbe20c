// Drawing throughput of the device context on a roster-sized surface: cell fills, copies from a
// strip of pre-drawn boxes, masked marks, grid lines and short texts.
#include "platform/graphics/Dc.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace plat;

int main(int argc, char** argv)
{
    // Set before QApplication reads it; a platform already chosen in the environment is kept.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int frames = quick ? 2 : 50;
    const int days = 31, rows = 60, cell = 22;

    // Ten boxes side by side in seven rows. The loop below paints only the top row, which bitBlt
    // copies from; maskBlt takes its source from the bottom row, at y = 6 * 22 = 132.
    Bitmap strip(cell * 10, cell * 7);
    Dc stripDc;
    stripDc.selectBitmap(strip);
    stripDc.selectFont(Font(makeLogFont(QStringLiteral("Noto Sans CJK JP"), 14)));
    for (int i = 0; i < 10; ++i) {
        RECT r{i * cell, 0, i * cell + cell, cell};
        stripDc.fillRect(r, RGB(255, 255, 200 + i));
        stripDc.drawText(QStringLiteral("日"), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    Bitmap mask(cell * 5, cell, 1);
    // Leaves 120 pixels for the names on the left and 40 above the rows. Each cell takes 23
    // pixels, its own 22 and one for the grid line, which makes 833 x 1420.
    Bitmap target(days * (cell + 1) + 120, rows * (cell + 1) + 40);
    Dc dc;
    dc.selectBitmap(target);
    dc.selectFont(Font(makeLogFont(QStringLiteral("Noto Sans CJK JP"), 14)));

    // Started after the strip and fonts are made, so their cost stays out of the frame time.
    QElapsedTimer t;
    t.start();
    for (int f = 0; f < frames; ++f) {
        dc.fillRect(RECT{0, 0, target.width(), target.height()}, RGB(240, 240, 240));
        for (int r = 0; r < rows; ++r) {
            RECT name{0, 40 + r * (cell + 1), 120, 40 + r * (cell + 1) + cell};
            dc.drawText(QStringLiteral("看護師 %1").arg(r), &name, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            for (int d = 0; d < days; ++d) {
                const int x = 120 + d * (cell + 1), y = 40 + r * (cell + 1);
                // A cell is either hatched or copied: r = 3, d = 5 gives 8 % 7 = 1, so box 15 % 10
                // = 5 is copied from x = 110.
                if ((r + d) % 7 == 0)
                    dc.fillRect(RECT{x, y, x + cell, y + cell}, Brush::hatched(HS_BDIAGONAL, RGB(255, 0, 0)));
                else
                    dc.bitBlt(x, y, cell, cell, &stripDc, ((r * d) % 10) * cell, 0, SRCCOPY);
                // Independent of the choice above, so a mark can fall on either sort of cell.
                if ((r * 3 + d) % 11 == 0)
                    dc.maskBlt(x, y, cell, cell, &stripDc, 0, 6 * cell, mask, 0, 0,
                               MAKEROP4(DSTCOPY, SRCCOPY));
            }
            // Runs in the spare pixel below the cells: y = 62 for row 0, while row 1 starts at 63.
            dc.moveTo(120, 40 + r * (cell + 1) + cell);
            dc.lineTo(target.width(), 40 + r * (cell + 1) + cell);
        }
    }
    const double ms = double(t.nsecsElapsed()) / 1e6 / frames;
    std::printf("roster frame (%d x %d cells): %.2f ms\n", days, rows, ms);
    return 0;
}

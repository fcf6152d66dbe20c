#pragma once
// Whether the column headers of a window's lists show whole: every visible column of the grids
// and report-view lists among its children is at least as wide as its header text in the list's
// font, with the room the list draws beside the text.
#include "core/interfaces/CoGridProtocol.h"
#include "platform/controls/ListView.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/Window.h"

#include <QString>

#include <vector>

namespace uitest {

// A pixel either side of a grid header's text, and a list header's text padding on both sides.
inline constexpr int kGridHeaderRoom = 2;
inline constexpr int kListHeaderRoom = 12;

// The headers that are cut off, as "text: needs N pixels of M".
inline std::vector<QString> cutHeaders(plat::HWND window)
{
    using namespace plat;
    std::vector<QString> out;
    const auto report = [&out](const QString& text, int needs, int has) {
        if (needs > has)
            out.push_back(QStringLiteral("%1: needs %2 pixels of %3").arg(text).arg(needs).arg(has));
    };
    EnumChildWindows(window, [&](HWND child) {
        if (!IsWindowVisible(child))
            return TRUE;
        const QString cls = className(child);
        if (cls == QString::fromUtf16(kGridClassName)) {
            const int columns = int(SendMessage(child, GRM_GETCOLUMNCOUNT));
            for (int c = 0; c < columns; ++c) {
                CoGridColumn column{};
                if (!SendMessage(child, GRM_GETCOLUMN, WPARAM(c), reinterpret_cast<LPARAM>(&column)) ||
                    !column.Text || (column.Flags & GRCF_HIDDEN) ||
                    (column.Flags & GRCF_HDRMASK) == GRCF_HDROWNERDRAW)
                    continue;
                const int width =
                    int(SendMessage(child, GRM_GETTEXTWIDTH, 0, reinterpret_cast<LPARAM>(column.Text)));
                report(QString::fromUtf16(column.Text), width + kGridHeaderRoom, column.Width);
            }
        } else if (cls.compare(QString::fromUtf16(WC_LISTVIEW), Qt::CaseInsensitive) == 0 &&
                   (GetWindowLong(child, GWL_STYLE) & LVS_REPORT) &&
                   !(GetWindowLong(child, GWL_STYLE) & LVS_NOCOLUMNHEADER)) {
            WindowDc dc(child);
            if (const auto* font = reinterpret_cast<HFONT>(SendMessage(child, WM_GETFONT)))
                dc.dc()->selectFont(*font);
            for (int c = 0;; ++c) {
                char16_t text[256] = {};
                LVCOLUMN column;
                column.mask = LVCF_TEXT | LVCF_WIDTH;
                column.pszText = text;
                column.cchTextMax = 256;
                if (!SendMessage(child, LVM_GETCOLUMN, WPARAM(c), reinterpret_cast<LPARAM>(&column)))
                    break;
                const QString header = QString::fromUtf16(text);
                if (header.isEmpty() || column.cx <= 0)
                    continue;
                report(header, int(dc.dc()->textExtent(header).cx) + kListHeaderRoom, column.cx);
            }
        }
        return TRUE;
    });
    return out;
}

// The grid columns that do not show whole because they reach past the grid's client area (the
// list then scrolls sideways and its scroll bar covers the last row), as "text: ends N pixels
// past the edge".
inline std::vector<QString> columnsPastEdge(plat::HWND window)
{
    using namespace plat;
    std::vector<QString> out;
    EnumChildWindows(window, [&](HWND child) {
        if (!IsWindowVisible(child) || className(child) != QString::fromUtf16(kGridClassName) ||
            SendMessage(child, GRM_GETROWCOUNT) <= 0)
            return TRUE;
        RECT client{};
        GetClientRect(child, &client);
        const int top = int(SendMessage(child, GRM_GETTOPROW));
        const int columns = int(SendMessage(child, GRM_GETCOLUMNCOUNT));
        for (int c = 0; c < columns; ++c) {
            CoGridColumn column{};
            RECT cell{};
            if (!SendMessage(child, GRM_GETCOLUMN, WPARAM(c), reinterpret_cast<LPARAM>(&column)) ||
                (column.Flags & GRCF_HIDDEN) ||
                !SendMessage(child, GRM_GETCELLRECT, MAKEWPARAM(WORD(top), WORD(c)), reinterpret_cast<LPARAM>(&cell)))
                continue;
            if (cell.right > client.right)
                out.push_back(QStringLiteral("%1: ends %2 pixels past the edge")
                                  .arg(column.Text ? QString::fromUtf16(column.Text) : QString::number(c))
                                  .arg(cell.right - client.right));
        }
        return TRUE;
    });
    return out;
}

} // namespace uitest

#pragma once
// Giving a grid its columns, as the dialogs with a list do when they open: widths counted in a
// character of the grid's font, every column set in order, and the rest of the width to one.
#include "core/interfaces/CoGridProtocol.h"

#include <span>

// A column of `width` pixels under the header `text`; `id` is the caller's own.
inline CoGridColumn gridColumn(plat::DWORD flags, const char16_t* text, int width, int id = 0)
{
    CoGridColumn c;
    c.Flags = flags;
    c.Text = text;
    c.Width = width;
    c.Id = id;
    return c;
}

// The width of a text in the grid's font, such as the "0" that column widths are counted in.
inline int gridTextWidth(plat::HWND grid, const char16_t* text)
{
    return int(plat::SendMessage(grid, GRM_GETTEXTWIDTH, 0, reinterpret_cast<plat::LPARAM>(text)));
}

// Sets the grid's columns; the column `fill`, when there is one, then takes the width the others
// leave.
inline void setGridColumns(plat::HWND grid, std::span<const CoGridColumn> columns, int fill = -1)
{
    plat::SendMessage(grid, GRM_SETCOLUMNCOUNT, columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c)
        plat::SendMessage(grid, GRM_SETCOLUMN, c, reinterpret_cast<plat::LPARAM>(&columns[c]));
    if (fill >= 0)
        plat::SendMessage(grid, GRM_FITCOLUMN, plat::WPARAM(fill));
}

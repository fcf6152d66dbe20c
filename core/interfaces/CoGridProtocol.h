#pragma once
// The wire protocol of the "Vantor Grid" control, for every module that places one in a dialog:
// the GRM_ messages it answers, the GRN_ reports it sends its parent as WM_NOTIFY, and the two
// records that cross with them. The numbers never change; records keep their field order with
// pointer-sized fields where a pointer travels.
//
// Calling order: the font (dialog templates set it), GRM_SETCOLUMNCOUNT, GRM_SETCOLUMN per
// column, the options (GRM_SETMOVEONLY, GRM_SETFIXEDROWS, GRM_SETUSEDONLY, GRM_HIDEBUTTONBAR,
// GRM_SETMULTISELECT), then GRM_SETCOLLECTION or GRM_SETROWCOUNT. A report that asks leaves
// Result at 1 to allow and sets 0 to refuse.
#include "core/interfaces/StaffMarkGrid.h"
#include "platform/graphics/Geometry.h"
#include "platform/windows/Messages.h"
#include "platform/windows/Window.h"

#include <cstdint>

class CoItem;

inline constexpr const char16_t* kGridClassName = u"Vantor Grid";

// Messages; "row -1" stands for the current row where noted in the header of the grid's object.
enum : plat::UINT {
    GRM_SETCOLLECTION = 0x400,
    GRM_GETCOLLECTION = 0x401,
    GRM_SETCOLUMNCOUNT = 0x402,
    GRM_GETCOLUMNCOUNT = 0x403,
    GRM_SETCOLUMN = 0x404,
    GRM_GETCOLUMN = 0x405,
    GRM_SETROWCOUNT = 0x406,
    GRM_GETROWCOUNT = 0x407,
    GRM_SETUSEDONLY = 0x408,
    GRM_GETUSEDONLY = 0x409,
    GRM_SETCURROW = 0x40a,
    GRM_GETCURROW = 0x40b,
    GRM_REDRAWCELL = 0x40c,
    GRM_GETROWITEM = 0x40d,
    GRM_DELETEROW = 0x40e,
    GRM_ADDROW = 0x40f,
    GRM_MOVEROW = 0x410,
    GRM_SETFIXEDROWS = 0x411,
    GRM_GETFIXEDROWS = 0x412,
    GRM_SETMOVEONLY = 0x413,
    GRM_FITCOLUMN = 0x414,
    GRM_CLEARMARKS = 0x415,
    GRM_SETMARK = 0x416,
    GRM_GETMARK = 0x417,
    GRM_COUNTMARKS = 0x418,
    GRM_SETMARKBYID = 0x419,
    GRM_GETMARKEDID = 0x41a,
    GRM_SETMARKTEXT = 0x41b,
    GRM_HIDEBUTTONBAR = 0x41c,
    GRM_DISABLEWHEEL = 0x41d,
    GRM_GETTEXTWIDTH = 0x41e,
    GRM_GETROWPITCH = 0x41f,
    GRM_SETSIXBUTTONS = 0x420,
    GRM_GETCELLRECT = 0x421,
    GRM_HITTEST = 0x422,
    GRM_STAFFGROUPMODE = 0x423,
    GRM_SETHEADERPRESSED = 0x424,
    GRM_SETFROZENCOLUMNS = 0x425,
    GRM_GETROWID = 0x426,
    GRM_SETBUTTONFOOTER = 0x427,
    GRM_GETTOPROW = 0x428,
    GRM_SETTOPROW = 0x429,
    GRM_SCROLLTOCOLUMN = 0x42a,
    GRM_SCROLLTOCOLUMNID = 0x42b,
    GRM_SHOWCOLUMN = 0x42c,
    GRM_SETMULTISELECT = 0x42d,
    // wParam non-zero: rows may still be chosen and scrolled, but no check, move, add or delete.
    GRM_SETREADONLY = 0x42e,
    GRM_GETREADONLY = 0x42f,
    GRM_GETMULTISELECT = 0x430, // 1 when the marks are the rows chosen
};

// GRM_MOVEROW modes: by an amount, to a row, to a row counted from the end.
enum : plat::LPARAM { GRMV_BY = 0, GRMV_TO = 1, GRMV_FROMEND = 2 };

// GRM_SETMARKTEXT: which footer text.
enum : plat::WPARAM { GRMT_ALL = 0, GRMT_NONE = 1, GRMT_COUNTER = 2 };

// Reports (CoGridNotify::hdr.code).
enum : plat::UINT {
    GRN_GETCELLVALUE = 1,
    GRN_GETCHECK = 2,
    GRN_SELCHANGING = 3,
    GRN_SELCHANGED = 4,
    GRN_CHECKING = 5,
    GRN_CHECKED = 6,
    GRN_DRAWCELL = 7,
    GRN_CONTEXTMENU = 8,
    GRN_ADDED = 9,
    GRN_DELETING = 10,
    GRN_DBLCLK = 11,
    GRN_HEADERCLICK = 12,
    GRN_MOVED = 13,
    GRN_DRAWHEADER = 14,
};

// Column flags: the cell kind (bits 0-3), the cell alignment (4-7), the header look (12-15)
// and the state bits (16-19).
enum : plat::DWORD {
    GRCF_TEXT = 0,
    GRCF_CHECK = 1,
    GRCF_OWNERDRAW = 2,
    GRCF_ISUSE = 3,
    GRCF_DUTY = 4,
    GRCF_MARK = 5,
    GRCF_NUMBER = 7,
    GRCF_IMAGE = 8,
    GRCF_KINDMASK = 0xF,
    GRCF_CENTER = 0x10,
    GRCF_RIGHT = 0x20,
    GRCF_ALIGNMASK = 0xF0,
    GRCF_HDRCENTER = 0x1000,
    GRCF_HDRRIGHT = 0x2000,
    GRCF_HDROWNERDRAW = 0x4000,
    GRCF_HDRMASK = 0xF000,
    GRCF_SORTABLE = 0x10000,
    GRCF_PRESSED = 0x20000,
    GRCF_SIZABLE = 0x40000,
    GRCF_HIDDEN = 0x80000,
};

// The value of a cell from its row's item: a text pointer for text columns (below 0x10000 draws
// nothing), an integer for number columns.
using GridValueProc = plat::LRESULT (*)(CoItem* item);

// One column (GRM_SETCOLUMN, GRM_GETCOLUMN). The grid keeps the Text pointer, not a copy.
struct CoGridColumn
{
    plat::DWORD Flags = 0;
    const char16_t* Text = nullptr;
    int Width = 0; // pixels without the grid line; 0 or less keeps the width on GRM_SETCOLUMN
    GridValueProc GetValue = nullptr;
    int Id = 0; // the caller's, returned unchanged
};

// The record of every report; sent, so the grid reads Result once the parent returns.
struct CoGridNotify
{
    plat::NMHDR hdr;
    int Column = -1;          // GRN_CONTEXTMENU: the x of the mouse, client coordinates
    int Row = -1;             // GRN_CONTEXTMENU: the y
    plat::RECT Rect{};        // only GRN_DRAWCELL and GRN_DRAWHEADER
    plat::HDC Dc = nullptr;   // only GRN_DRAWCELL and GRN_DRAWHEADER
    CoItem* Item = nullptr;   // the row's item of the bound collection
    plat::LRESULT Result = 1; // 0 refuses; the value for GRN_GETCELLVALUE and GRN_GETCHECK
};

// GRM_HITTEST: x and y in, column and row out.
struct CoGridHitTest
{
    std::int32_t xOrColumn = 0;
    std::int32_t yOrRow = 0;
};

// GRM_HITTEST rows outside the data rows.
enum : int { GRHT_ABOVE = -3, GRHT_BELOW = -2, GRHT_HEADER = -1 };

// The staff grid of a condition's dialog, asked through the grid's mark messages.
class GridWindowMarks final : public grid::StaffMarkGrid
{
  public:
    explicit GridWindowMarks(plat::HWND grid) : m_grid(grid) {}
    int rowCount() override { return int(plat::SendMessage(m_grid, GRM_GETROWCOUNT)); }
    void setMark(int row, int mark) override
    {
        plat::SendMessage(m_grid, GRM_SETMARK, plat::WPARAM(row), mark);
    }
    int setMarkById(int staffId, int mark) override
    {
        return int(plat::SendMessage(m_grid, GRM_SETMARKBYID, plat::WPARAM(staffId), mark));
    }
    int markedId(int row, int mark) override
    {
        return int(plat::SendMessage(m_grid, GRM_GETMARKEDID, plat::WPARAM(row), mark));
    }

  private:
    plat::HWND m_grid;
};

#pragma once
// What lies under a point of the roster view: the area, and the column and row within it.

// Where a point of the view lies.
enum RosterArea : int {
    RH_CORNER = 0,
    RH_DAYHEADER = 1,
    RH_STAFFTOTALHEADER = 2,
    RH_STAFFTOTAL = 3,
    RH_NAME = 4,
    RH_CELL = 5,
    RH_DAYTOTALNAME = 6,
    RH_DAYTOTAL = 7,
    RH_TOTALSCORNER = 8,
    RH_HSPLITTER = 9,
    RH_VSPLITTER = 10,
    RH_NONE = 11,
};

// Column and row: day index or staff-total index, display row or day-total index; -1 the
// header or name side, -2 a splitter.
struct RosterHit
{
    int x = -1, y = -1;
    int visibleColumn = -1, visibleRow = -1;
    int column = -1, row = -1;
    int area = RH_NONE;
};

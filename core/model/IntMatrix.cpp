/*
 * Builds and releases a table of ints as two allocations: an array of row pointers and one zeroed
 * block of cells. Resize frees with the old RowCount before it stores the new one, because that
 * count tells whether there is a first row whose block must go.
 */
#include "core/model/IntMatrix.h"

#include <algorithm>
#include <cstddef>

void AllocIntMatrix(IntMatrix& table, int rows, int columns)
{
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    table.Rows = new int*[size_t(rows)];
    // One block, so that a column is walked by a fixed step instead of a pointer per row.
    int* block = rows > 0 ? new int[size_t(rows) * size_t(columns)]() : nullptr;
    for (int r = 0; r < rows; ++r)
        table.Rows[r] = block + size_t(r) * size_t(columns);
}

void FreeIntMatrix(IntMatrix& table, int rows)
{
    if (!table.Rows)
        return;
    // Row 0 points at the start of the block; with no rows the array has no entry to read.
    if (rows > 0)
        delete[] table.Rows[0];
    delete[] table.Rows;
    table.Rows = nullptr;
}

void IntMatrix::Free()
{
    FreeIntMatrix(*this, RowCount);
}

void IntMatrix::Resize(int rows, int columns)
{
    Free();
    RowCount = rows;
    ColumnCount = columns;
    AllocIntMatrix(*this, rows, columns);
}

void IntMatrix::FillRow(int row, int value)
{
    for (int c = 0; c < ColumnCount; ++c)
        Rows[row][c] = value;
}

void IntMatrix::FillColumn(int column, int value)
{
    for (int r = 0; r < RowCount; ++r)
        Rows[r][column] = value;
}

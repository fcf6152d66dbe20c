#include "core/model/IntMatrix.h"

void AllocIntMatrix(IntMatrix& table, int rows, int columns)
{
    table.Rows = new int*[rows > 0 ? rows : 0];
    for (int r = 0; r < rows; ++r)
        table.Rows[r] = new int[columns > 0 ? columns : 0]();
}

void FreeIntMatrix(IntMatrix& table, int rows)
{
    if (!table.Rows)
        return;
    for (int r = 0; r < rows; ++r)
        delete[] table.Rows[r];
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

#pragma once
// A plain owning table of ints, rows of equal length, zeroed when allocated, the rows one after
// another in one block. Condition items keep their lookup tables in it; the engines allocate
// every staff-by-day table of a run with the two free functions.
#include <cstdint>

struct IntMatrix
{
    int** Rows = nullptr; // null when nothing is allocated
    int RowCount = 0;
    int ColumnCount = 0;

    IntMatrix() = default;
    IntMatrix(const IntMatrix&) = delete;
    IntMatrix& operator=(const IntMatrix&) = delete;
    ~IntMatrix() { Free(); }

    void Free();
    // Drops what is held and allocates a table of the new size with every cell 0; a size of 0
    // gives an empty row array.
    void Resize(int rows, int columns);
    void FillRow(int row, int value);
    void FillColumn(int column, int value);
    void Set(int row, int column, int value) { Rows[row][column] = value; }
    int Get(int row, int column) const { return Rows[row][column]; }
    int* operator[](int row) const { return Rows[row]; }
};

// Allocates rows zeroed rows of columns ints, one block, into table.Rows without freeing what it held.
void AllocIntMatrix(IntMatrix& table, int rows, int columns);
// Frees the block of a table of rows rows and the row array; nothing when table.Rows is null.
void FreeIntMatrix(IntMatrix& table, int rows);

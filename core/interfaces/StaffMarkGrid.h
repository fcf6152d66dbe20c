#pragma once
// The staff grid of a condition's edit dialog as the condition items see it: one mark per staff
// row (off, on, grey). The grid control answers it through its window messages; the items only
// need these four questions, so they stay free of any window.
namespace grid {

enum : int { MarkOff = 0, MarkOn = 1, MarkGrey = 2 };

class StaffMarkGrid
{
  public:
    StaffMarkGrid(const StaffMarkGrid&) = delete;
    StaffMarkGrid& operator=(const StaffMarkGrid&) = delete;

    virtual int rowCount() = 0;
    virtual void setMark(int row, int mark) = 0;
    // The row of that staff member, -1 when the grid has none.
    virtual int setMarkById(int staffId, int mark) = 0;
    // The row's staff id when the row carries that mark, else 0.
    virtual int markedId(int row, int mark) = 0;

  protected:
    StaffMarkGrid() = default;
    ~StaffMarkGrid() = default;
};

} // namespace grid

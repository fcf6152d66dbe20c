#pragma once
#include "core/model/CoItem.h"

#include <QString>

#include <vector>

// The grid of duties of one period of a ward: a row per line of the staff order, a column per
// day. A header-only roster holds the header values and no grid.
class CoRoster : public CoItem
{
  public:
    // Bounds of the grid. A period covers at most a month, and a ward's staff order is far
    // shorter than the limit; larger counts in a file mean the file is damaged.
    static constexpr int kMaxDateNum = 366;
    static constexpr int kMaxStaffNum = 10000;

    explicit CoRoster(CoScheduleInterface* owner = nullptr);

    int GetType() const override;
    // Loading answers 0 for a file whose row or column count is out of bounds, and leaves the
    // roster header-only with no rows and no columns.
    BOOL Serialize(CoArchive* archive) override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

    virtual DWORD GetSection() const;
    virtual BOOL SetSection(DWORD section);
    virtual PackedDate GetBeginDate() const;
    virtual BOOL SetBeginDate(PackedDate date);
    virtual int GetDateNum() const;
    // 0 for a count out of bounds. Resizes every row unless header-only.
    virtual BOOL SetDateNum(int count);
    virtual int GetRange() const;
    virtual BOOL SetRange(int days);
    virtual BOOL GetIsTemp() const;
    virtual BOOL SetIsTemp(BOOL isTemp);
    virtual QString GetMemo() const;
    virtual BOOL SetMemo(const QString& memo);
    virtual QString GetFileName() const;
    virtual BOOL SetFileName(const QString& fileName);
    virtual BOOL GetIsHeader() const;
    // Clearing the flag brings the grid to StaffNum rows of DateNum cells (new cells empty), so
    // the grid matches the counts whatever order they and the flag are set in.
    virtual BOOL SetIsHeader(BOOL isHeader);
    virtual int GetStaffNum() const;
    // 0 for a count out of bounds. Resizes the rows unless header-only.
    virtual BOOL SetStaffNum(int count);
    virtual DWORD GetRowStaff(int row) const;
    virtual BOOL SetRowStaff(int row, DWORD staff);
    virtual BOOL HasData() const;

    // Cell operations answer 0 and change nothing for a header-only roster or a cell outside
    // the grid. Duty 1 (the blank duty) is kept as 0.
    virtual int GetDuty(int row, int column) const;
    // Clearing the planned duty clears the fixed flag too.
    virtual BOOL SetDuty(int row, int column, int duty);
    virtual int GetActual(int row, int column) const;
    virtual BOOL SetActual(int row, int column, int duty);
    virtual int GetFixed(int row, int column) const;
    // Only a cell with a planned duty keeps the flag.
    virtual BOOL SetFixed(int row, int column, int fixed);
    virtual int GetNonMember(int row, int column) const;
    // Set by the service when the ward opens; never stored, so it does not mark the roster.
    virtual BOOL SetNonMember(int row, int column, int nonMember);
    virtual int GetDutyOf(DWORD staff, PackedDate date) const;
    virtual BOOL SetDutyOf(DWORD staff, PackedDate date, int duty);
    virtual int GetActualOf(DWORD staff, PackedDate date) const;
    virtual BOOL SetActualOf(DWORD staff, PackedDate date, int duty);
    virtual int GetFixedOf(DWORD staff, PackedDate date) const;
    virtual BOOL SetFixedOf(DWORD staff, PackedDate date, int fixed);
    // Does not mark the roster modified.
    virtual BOOL RemoveRow(int row);
    // -1 when no column has the date, and for a header-only roster.
    virtual int ColumnOfDate(PackedDate date) const;
    // The first row of the staff member; -1 when none, and for a header-only roster.
    virtual int RowOfStaff(DWORD staff) const;

  protected:
    ~CoRoster() override;
    void Assign(const CoRoster& source);

  private:
    struct Cell
    {
        std::int32_t Duty = 0;
        std::int32_t Actual = 0;
        std::int32_t Fixed = 0;
        std::int32_t NonMember = 0;
    };
    struct Row
    {
        DWORD Staff = 0;
        std::vector<Cell> Cells;
    };

    static bool validCount(int count, int max) { return count >= 0 && count <= max; }
    const Cell* cell(int row, int column) const;
    Cell* cell(int row, int column);
    // Brings the grid to the counts.
    void fitGrid();
    void loadGrid(CoArchive* archive);
    void storeGrid(CoArchive* archive) const;

    std::vector<Row> m_rows;
    DWORD m_section = 0;
    PackedDate m_beginDate = 0;
    int m_range = 0;
    int m_dateNum = 0;
    int m_staffNum = 0;
    QString m_fileName;
    QString m_memo;
    BOOL m_isTemp = 1;
    BOOL m_isHeader = 1;
};

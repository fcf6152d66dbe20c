/*
 * Keeps a ward period's duty grid in memory and moves it to and from an archive. The header values
 * travel one by one under their names, while the grid goes as one block of 32-bit integers that
 * loadGrid reads in the order storeGrid writes. Access by row and column passes through cell(),
 * which turns a header-only roster or a bad position into a null pointer; access by staff and date
 * first looks up the row and column. The two counts and the header-only flag decide the size of
 * the grid, so their setters run fitGrid whenever the grid is in use.
 */
#include "core/model/CoRoster.h"

#include "core/model/CoArchive.h"
#include "core/model/CoDate.h"
#include "core/model/CoItemFields.h"

#include <algorithm>

namespace {

constexpr const char16_t* kScheduleData = u"ScheduleData";
constexpr int kBlankDuty = 1;

// A row in "ScheduleData": the staff ID, then Duty, Actual and Fixed of every column.
std::size_t rowBytes(int dateNum)
{
    // Counted at 4 bytes per integer: 31 columns give (1 + 93) * 4 = 376.
    return (1 + 3 * std::size_t(dateNum)) * 4;
}

std::int32_t readInt(const std::vector<std::uint8_t>& data, std::size_t offset)
{
    // Past the end reads as 0, so a short block gives empty cells instead of a read outside the
    // vector.
    if (offset + 4 > data.size())
        return 0;
    return std::int32_t(std::uint32_t(data[offset]) | std::uint32_t(data[offset + 1]) << 8 |
                        std::uint32_t(data[offset + 2]) << 16 | std::uint32_t(data[offset + 3]) << 24);
}

void putInt(std::vector<std::uint8_t>& data, std::int32_t value)
{
    // Lowest byte first, as readInt expects: 258 goes out as 2, 1, 0, 0. The unsigned copy keeps
    // the shifts well defined for negative values.
    const auto v = std::uint32_t(value);
    data.insert(data.end(),
                {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)});
}

} // namespace

CoRoster::CoRoster(CoScheduleInterface* owner)
{
    m_owner = owner;
}

CoRoster::~CoRoster() = default;

int CoRoster::GetType() const
{
    return COT_ROSTER;
}

void CoRoster::Assign(const CoRoster& source)
{
    // Copies the whole grid by value, including the NonMember marks that a trip through a file
    // would lose.
    m_rows = source.m_rows;
    m_section = source.m_section;
    m_beginDate = source.m_beginDate;
    m_range = source.m_range;
    m_dateNum = source.m_dateNum;
    m_staffNum = source.m_staffNum;
    m_fileName = source.m_fileName;
    m_memo = source.m_memo;
    m_isTemp = source.m_isTemp;
    m_isHeader = source.m_isHeader;
    CopyFields(source);
}

BOOL CoRoster::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    auto* copy = new CoRoster;
    copy->Assign(*this);
    *out = copy;
    return 1;
}

BOOL CoRoster::CopyFrom(const CoItem* source)
{
    if (!source || source->GetType() != GetType())
        return 0;
    if (source != this)
        Assign(*static_cast<const CoRoster*>(source));
    return 1;
}

BOOL CoRoster::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    // The same calls read or write, depending on the direction of the archive.
    archive->ExchangeDword(u"Section", &m_section);
    archive->ExchangeDate(u"BeginDate", &m_beginDate);
    archive->ExchangeInt(u"Range", &m_range);
    archive->ExchangeInt(u"DateNum", &m_dateNum);
    archive->ExchangeInt(u"StaffNum", &m_staffNum);
    coitem::exchangeText(archive, u"Memo", m_memo);
    coitem::exchangeText(archive, u"FileName", m_fileName);
    archive->ExchangeInt(u"IsTemp", &m_isTemp);
    archive->ExchangeInt(u"IsHeader", &m_isHeader);
    if (archive->IsLoading()) {
        m_isHeader = m_isHeader ? 1 : 0;
        // Checked before loadGrid, because fitGrid allocates rows and cells from these counts. A
        // refused load returns before FinishSerialize.
        if (!validCount(m_dateNum, kMaxDateNum) || !validCount(m_staffNum, kMaxStaffNum)) {
            m_dateNum = 0;
            m_staffNum = 0;
            m_isHeader = 1;
            m_rows.clear();
            return 0;
        }
        loadGrid(archive);
    } else if (!m_isHeader) {
        storeGrid(archive);
    }
    return FinishSerialize(archive);
}

void CoRoster::loadGrid(CoArchive* archive)
{
    m_rows.clear();
    if (m_isHeader)
        return;
    // Gives every row its cells first, so the loops below walk the full grid even when the data
    // ends early.
    fitGrid();
    // A missing or short leaf leaves the rest of the grid empty.
    const std::size_t want = rowBytes(m_dateNum) * std::size_t(m_staffNum);
    const std::size_t have = std::size_t(std::max(0, archive->GetDataSize(kScheduleData, DID_BYTES, 1)));
    // Bounded by both the counts and the leaf. At the largest counts the block is 4396 * 10000 =
    // 43,960,000 bytes, which still fits the int passed below.
    std::vector<std::uint8_t> data(std::min(want, have));
    if (!data.empty())
        archive->ExchangeBytes(kScheduleData, DID_BYTES, data.data(), int(data.size()), nullptr);
    std::size_t offset = 0;
    for (Row& row : m_rows) {
        row.Staff = DWORD(readInt(data, offset));
        offset += 4;
        for (Cell& c : row.Cells) {
            c.Duty = readInt(data, offset);
            c.Actual = readInt(data, offset + 4);
            c.Fixed = readInt(data, offset + 8);
            offset += 12;
        }
    }
}

void CoRoster::storeGrid(CoArchive* archive) const
{
    std::vector<std::uint8_t> data;
    data.reserve(rowBytes(m_dateNum) * m_rows.size());
    // A change of order or fields here needs the same change in loadGrid and rowBytes, and makes
    // files already written read differently. NonMember is left out.
    for (const Row& row : m_rows) {
        putInt(data, std::int32_t(row.Staff));
        for (const Cell& c : row.Cells) {
            putInt(data, c.Duty);
            putInt(data, c.Actual);
            putInt(data, c.Fixed);
        }
    }
    archive->ExchangeBytes(kScheduleData, DID_BYTES, data.data(), int(data.size()), nullptr);
}

void CoRoster::fitGrid()
{
    // Keeps what still fits and adds zeroed rows and cells. Shrinking drops values for good: going
    // from 31 columns to 28 and back leaves the last three empty.
    m_rows.resize(std::size_t(m_staffNum));
    for (Row& row : m_rows)
        row.Cells.resize(std::size_t(m_dateNum));
}

const CoRoster::Cell* CoRoster::cell(int row, int column) const
{
    // Checks against the rows actually held, not against m_staffNum.
    if (m_isHeader || row < 0 || column < 0 || row >= int(m_rows.size()))
        return nullptr;
    const Row& r = m_rows[std::size_t(row)];
    return column < int(r.Cells.size()) ? &r.Cells[std::size_t(column)] : nullptr;
}

CoRoster::Cell* CoRoster::cell(int row, int column)
{
    // Shares the checks of the const overload. Casting the const away is sound because this object
    // is not const here.
    return const_cast<Cell*>(std::as_const(*this).cell(row, column));
}

DWORD CoRoster::GetSection() const
{
    return m_section;
}
BOOL CoRoster::SetSection(DWORD section)
{
    return coitem::setField(this, m_section, section);
}
PackedDate CoRoster::GetBeginDate() const
{
    return m_beginDate;
}
BOOL CoRoster::SetBeginDate(PackedDate date)
{
    return coitem::setField(this, m_beginDate, date);
}
int CoRoster::GetDateNum() const
{
    return m_dateNum;
}
BOOL CoRoster::SetDateNum(int count)
{
    if (!validCount(count, kMaxDateNum))
        return 0;
    if (count != m_dateNum) {
        m_dateNum = count;
        SetModified(1);
        // While header-only, the count is just noted; SetIsHeader fits the grid later.
        if (!m_isHeader)
            fitGrid();
    }
    return 1;
}
int CoRoster::GetRange() const
{
    return m_range;
}
BOOL CoRoster::SetRange(int days)
{
    return coitem::setField(this, m_range, days);
}
BOOL CoRoster::GetIsTemp() const
{
    return m_isTemp;
}
BOOL CoRoster::SetIsTemp(BOOL isTemp)
{
    return coitem::setField(this, m_isTemp, isTemp);
}
QString CoRoster::GetMemo() const
{
    return m_memo;
}
BOOL CoRoster::SetMemo(const QString& memo)
{
    return coitem::setField(this, m_memo, memo);
}
QString CoRoster::GetFileName() const
{
    return m_fileName;
}
BOOL CoRoster::SetFileName(const QString& fileName)
{
    return coitem::setField(this, m_fileName, fileName);
}
BOOL CoRoster::GetIsHeader() const
{
    return m_isHeader;
}
BOOL CoRoster::SetIsHeader(BOOL isHeader)
{
    // Any nonzero value becomes 1, so two forms of true do not look like a change.
    isHeader = isHeader ? 1 : 0;
    if (isHeader != m_isHeader) {
        // Setting the flag does not drop the rows. The header checks hide them, and they come
        // back, fitted to the counts, when it is cleared.
        m_isHeader = isHeader;
        SetModified(1);
        // The counts may have changed while the grid was out of use.
        if (!m_isHeader)
            fitGrid();
    }
    return 1;
}
int CoRoster::GetStaffNum() const
{
    return m_staffNum;
}
BOOL CoRoster::SetStaffNum(int count)
{
    if (!validCount(count, kMaxStaffNum))
        return 0;
    if (count != m_staffNum) {
        m_staffNum = count;
        SetModified(1);
        if (!m_isHeader)
            fitGrid();
    }
    return 1;
}

DWORD CoRoster::GetRowStaff(int row) const
{
    // A row without staff also answers 0, so the answer alone does not show whether the row
    // exists.
    if (m_isHeader || row < 0 || row >= int(m_rows.size()))
        return 0;
    return m_rows[std::size_t(row)].Staff;
}

BOOL CoRoster::SetRowStaff(int row, DWORD staff)
{
    if (m_isHeader || row < 0 || row >= int(m_rows.size()))
        return 0;
    return coitem::setField(this, m_rows[std::size_t(row)].Staff, staff);
}

BOOL CoRoster::HasData() const
{
    // Tells whether a grid is in use, not whether a cell is filled: it is 1 even with no rows.
    return m_isHeader ? 0 : 1;
}

int CoRoster::GetDuty(int row, int column) const
{
    const Cell* c = cell(row, column);
    return c ? c->Duty : 0;
}

BOOL CoRoster::SetDuty(int row, int column, int duty)
{
    Cell* c = cell(row, column);
    if (!c)
        return 0;
    // Done before the comparison, so writing the blank duty to an empty cell is no change and does
    // not mark the roster.
    if (duty == kBlankDuty)
        duty = 0;
    if (duty != c->Duty) {
        c->Duty = duty;
        // Keeps the rule that a fixed cell has a planned duty; SetFixed keeps it from the other
        // side.
        if (duty == 0)
            c->Fixed = 0;
        SetModified(1);
    }
    return 1;
}

int CoRoster::GetActual(int row, int column) const
{
    const Cell* c = cell(row, column);
    return c ? c->Actual : 0;
}

BOOL CoRoster::SetActual(int row, int column, int duty)
{
    Cell* c = cell(row, column);
    if (!c)
        return 0;
    if (duty == kBlankDuty)
        duty = 0;
    return coitem::setField(this, c->Actual, std::int32_t(duty));
}

int CoRoster::GetFixed(int row, int column) const
{
    const Cell* c = cell(row, column);
    return c ? c->Fixed : 0;
}

BOOL CoRoster::SetFixed(int row, int column, int fixed)
{
    Cell* c = cell(row, column);
    if (!c)
        return 0;
    if (fixed != c->Fixed) {
        // Without a planned duty the cell takes 0 whatever was asked, and the answer is still 1.
        c->Fixed = c->Duty != 0 ? fixed : 0;
        SetModified(1);
    }
    return 1;
}

int CoRoster::GetNonMember(int row, int column) const
{
    const Cell* c = cell(row, column);
    return c ? c->NonMember : 0;
}

BOOL CoRoster::SetNonMember(int row, int column, int nonMember)
{
    Cell* c = cell(row, column);
    if (!c)
        return 0;
    c->NonMember = nonMember;
    return 1;
}

int CoRoster::GetDutyOf(DWORD staff, PackedDate date) const
{
    // A failed lookup gives -1, which cell() rejects, so an unknown staff member or a date outside
    // the period reads as 0. The other calls by staff and date work the same way.
    return GetDuty(RowOfStaff(staff), ColumnOfDate(date));
}
BOOL CoRoster::SetDutyOf(DWORD staff, PackedDate date, int duty)
{
    return SetDuty(RowOfStaff(staff), ColumnOfDate(date), duty);
}
int CoRoster::GetActualOf(DWORD staff, PackedDate date) const
{
    return GetActual(RowOfStaff(staff), ColumnOfDate(date));
}
BOOL CoRoster::SetActualOf(DWORD staff, PackedDate date, int duty)
{
    return SetActual(RowOfStaff(staff), ColumnOfDate(date), duty);
}
int CoRoster::GetFixedOf(DWORD staff, PackedDate date) const
{
    return GetFixed(RowOfStaff(staff), ColumnOfDate(date));
}
BOOL CoRoster::SetFixedOf(DWORD staff, PackedDate date, int fixed)
{
    return SetFixed(RowOfStaff(staff), ColumnOfDate(date), fixed);
}

BOOL CoRoster::RemoveRow(int row)
{
    if (m_isHeader || row < 0 || row >= int(m_rows.size()))
        return 0;
    // Later rows move up by one: after removing row 2 of 5, the old row 3 is row 2 and the count
    // is 4. Row numbers fetched earlier must be looked up again.
    m_rows.erase(m_rows.begin() + row);
    m_staffNum = int(m_rows.size());
    return 1;
}

int CoRoster::ColumnOfDate(PackedDate date) const
{
    if (m_isHeader)
        return -1;
    const CoDate wanted = CoDate::FromPacked(date);
    CoDate day = CoDate::FromPacked(m_beginDate);
    if (wanted.IsEmpty() || day.IsEmpty())
        return -1;
    // Steps through the calendar instead of subtracting packed values, so month ends need no
    // special case. With a begin date of 30 April, 2 May is column 2, provided the period has at
    // least three columns.
    for (int column = 0; column < m_dateNum; ++column, day = day.NextDay()) {
        if (day == wanted)
            return column;
    }
    return -1;
}

int CoRoster::RowOfStaff(DWORD staff) const
{
    if (m_isHeader)
        return -1;
    // New rows carry staff 0, so a search for 0 finds the first row without a staff member.
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].Staff == staff)
            return int(row);
    }
    return -1;
}

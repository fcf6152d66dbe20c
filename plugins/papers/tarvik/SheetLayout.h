#pragma once
// The roster sheet's layout for one job: the days it covers, its rows cut into pages, its group
// columns, and the metrics of one page, measured at 10 points and scaled to the printable
// rectangle. Lengths are device units of the printer. The geometry functions are what the
// drawing of texts, cells, sums and lines all follow.
#include "platform/graphics/Geometry.h"

#include <QString>

#include <vector>

namespace tarvik {

struct GroupColumn
{
    QString header;
    std::vector<QString> texts; // one per row of the row list
    int width = 0;
};

struct SheetLayout
{
    // Day range and paging.
    bool fourWeek = false;
    int firstDay = 0;
    int lastDay = -1;
    int dayCount = 0;
    int pageStaffs = 20;
    int daySumRows = 0;
    int rowsPerPage = 0;
    std::vector<int> pageFirstRows;
    std::vector<int> pageFirstSerials;
    std::vector<GroupColumn> groups;
    std::vector<int> staffSumWidths;

    // Metrics.
    int columnGap = 2;
    int rowGap = 2;
    int lineGap = 1;
    int symbolInset = 4;
    int lineWidth = 1; // the grid's pen
    int dashWidth = 1; // the dashed line's pen, between a row's planned and actual lines
    int dayWidth = 0;
    int textHeight = 0;
    int rowHeight = 0;
    int serialWidth = 0;
    int captionWidth = 0;
    int footerHeight = 0;
    int nameWidth = 0;
    int groupsWidth = 0;
    int staffSumsWidth = 0;
    int daysWidth = 0;
    int sheetWidth = 0;
    int sheetHeight = 0;
    int sealBoxWidth = 0;
    int sealBoxHeight = 0;
    int sealCaptionHeight = 0;
    int bandGap = 0;
    // The fit: each direction's factor, the smaller one, and the height measured before it.
    double widthFactor = 1.0;
    double heightFactor = 1.0;
    double smallerFactor = 1.0;
    double symbolFactor = 1.0;
    int naturalSheetHeight = 0;

    // The printable rectangle of the page.
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int pageCount() const { return int(pageFirstRows.size()); }
    bool hasPage(int index) const
    {
        return index >= 0 && index < int(pageFirstRows.size()) && index < int(pageFirstSerials.size());
    }
    // 31 on a monthly sheet, of which the first dayCount are filled.
    int dayColumns() const { return fourWeek ? 28 : 31; }
    int dayPitch() const { return columnGap + dayWidth; }
    int rowPitch() const { return rowHeight + rowGap; }
    int gridTop() const { return top + sealBoxHeight + bandGap; }
    // Line 0 is the header, 1 .. rowsPerPage the data lines.
    int lineTop(int k) const { return gridTop() + k * rowPitch(); }
    int lineMiddle(int k) const { return lineTop(k) + rowPitch() / 2; }
    int gridBottom() const { return lineTop(rowsPerPage + 1); }
    int footerTop() const { return gridBottom() + rowGap; }
    // The dashed line of line k, set in by half the grid's pen as the grid's lines are.
    int dashY(int k) const { return lineMiddle(k) + lineWidth / 2; }
    // What a duty's symbol prints in: the planned or actual half of day d's cell on data line
    // k, clear of the grid and of the dashed line by a pen's width.
    enum class Half { Planned, Actual };
    plat::RECT symbolBox(int d, int k, Half half) const
    {
        const int clear = dashWidth;
        const int x0 = dayLeft(d) + symbolInset, x1 = dayLeft(d) + dayPitch();
        if (half == Half::Planned)
            return {x0, lineTop(k) + lineWidth + clear, x1, dashY(k) - clear};
        return {x0, dashY(k) + dashWidth + clear, x1, lineTop(k + 1) - clear};
    }
    // The widest a name may print: its column less the gap and the line before the captions.
    int nameRoom() const { return captionLeft() - nameLeft() - columnGap - lineWidth; }
    // The line of the j-th day sum in use.
    int daySumLine(int j) const { return pageStaffs + 1 + j; }

    int groupLeft(int i) const
    {
        int x = left + serialWidth;
        for (int k = 0; k < i && k < int(groups.size()); ++k)
            x += groups[size_t(k)].width;
        return x;
    }
    int nameLeft() const { return left + serialWidth + groupsWidth; }
    int captionLeft() const { return nameLeft() + nameWidth; }
    int daysLeft() const { return captionLeft() + captionWidth; }
    int dayLeft(int d) const { return daysLeft() + d * dayPitch(); }
    int staffSumLeft(int c) const
    {
        int x = dayLeft(dayColumns());
        for (int k = 0; k < c && k < int(staffSumWidths.size()); ++k)
            x += staffSumWidths[size_t(k)];
        return x;
    }
};

} // namespace tarvik

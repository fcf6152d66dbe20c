#pragma once
// The sheet's rows for a list of staff, and the margins the sheet accepts.
#include "core/model/CoItem.h"
#include "platform/graphics/Geometry.h"
#include "plugins/papers/tarvik/PrintItems.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace tarvik {

// One staff row per (staff id, name), in the order given, with what the kept rows said about
// them: a staff row keeps its page break by staff id, and each blank row stays right after the
// staff row it followed, or after the nearest earlier one still listed; blank rows before any
// listed staff come first. Staff who left the list take nothing of the others with them.
std::vector<CoItemPtr<CoPrtStaff>> mergeRows(const std::vector<std::pair<int, QString>>& staff,
                                             const CoPrtStaffs& kept, CoScheduleInterface* owner);

// The first row of each page when a page holds `pageStaffs` rows: a full page or a row marked
// NextPage starts the next one (a full page first, so the mark starts no second one); a mark on
// the first row leaves the first page empty. The sheet prints by it and the rows page numbers
// its list by it.
std::vector<int> pageFirstRows(const CoPrtStaffs& rows, int pageStaffs);
// The page, from 1, of each row as pageFirstRows cuts them.
std::vector<int> rowPages(const CoPrtStaffs& rows, int pageStaffs);

// Margins in hundredths of a millimetre below 5 mm print outside what most printers reach.
constexpr int kLeastMargin = 500;
bool hasNarrowMargin(const plat::RECT& margins);
// Raises only the margins below the least one.
void raiseNarrowMargins(plat::RECT& margins);

// A staff row prints two lines, planned and actual. A row lower than 5 mm (hundredths of a
// millimetre) gives each line less than 2.5 mm and its symbol less than about 6 points, and the
// planned symbol, set below the row's top by a fixed inset, reaches over the dashed line
// between the two: such a row cannot be read.
constexpr int kLowestRow = 500;

// A sheet's staff rows as they print on a printer.
struct RowFit
{
    int rowHeight = 0;      // a staff row's height, in hundredths of a millimetre
    int pageStaffs = 0;     // the staff a page the height was measured for
    int mostPageStaffs = 0; // the most staff a page whose rows can be read; 0: not even one
    bool landscape = false; // the paper lies on its side
    bool marginsToSpare = false; // the top or bottom margin stands above the least one
    bool readable() const { return rowHeight >= kLowestRow; }
};
// What the rows page says at the staff count, and what a job refused for its rows says; both
// name only what can still change.
QString rowsTooLowBalloon(const RowFit& fit);
QString rowsTooLowMessage(const RowFit& fit);

// What a sheet can print: margins up to 40 mm, 1 to 100 staff a page, names 1 to 30 characters.
constexpr int kWidestMargin = 4000;
constexpr int kMostPageStaffs = 100;
constexpr int kMostStaffChars = 30;
// Brings margins and wording into those bounds; one line for each value changed.
QStringList clampSettings(plat::RECT& margins, CoPrtWording& wording);
// The message that lists the values changed.
QString clampedMessage(const QStringList& changes);

} // namespace tarvik

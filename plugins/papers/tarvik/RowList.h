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

// The least text that can be read, in hundredths of a millimetre (a font of about 5.7 points):
// a row of kLowestRow sets its lines' text a little larger, so the two limits agree. Symbols
// set smaller by narrow day columns, names set smaller to fit their column, and footer lines set
// smaller to fit the page are held to it. It is the font's size: the ink of a character is
// somewhat smaller.
constexpr int kLeastText = 200;

// A sheet's staff rows as they print on a printer.
struct RowFit
{
    int rowHeight = 0;           // a staff row's height, in hundredths of a millimetre
    int pageStaffs = 0;          // the staff a page the height was measured for
    int mostPageStaffs = 0;      // the most staff a page whose rows can be read; 0: not even one
    bool landscape = false;      // the paper lies on its side
    bool marginsToSpare = false; // the top or bottom margin stands above the least one
    // The font size of the smallest symbol, name and footer line as they print, fitted to their
    // cells, column and page, in hundredths of a millimetre; 0: the sheet prints none.
    int symbolHeight = 0;
    QString symbol;
    bool symbolShrunk = false; // the symbol is set smaller than the sheet's text to fit its cell
    int nameHeight = 0;
    QString name;
    bool nameShrunk = false; // the name is set smaller than the sheet's text to fit its column
    int footerHeight = 0;
    bool footerLower = false; // the smallest footer line is the lower one
    // What takes the width from the day columns and the name column, for the advice.
    int leftMargin = 0, rightMargin = 0; // hundredths of a millimetre
    int staffChars = 0;
    int leastStaffChars = 0; // the name width that prints names and symbols readable; 0: none does
    int groupColumns = 0;
    int staffSums = 0;
    bool rowsReadable() const { return rowHeight >= kLowestRow; }
    bool symbolsReadable() const { return symbolHeight == 0 || symbolHeight >= kLeastText; }
    bool namesReadable() const { return nameHeight == 0 || nameHeight >= kLeastText; }
    bool footersReadable() const { return footerHeight == 0 || footerHeight >= kLeastText; }
    bool readable() const
    {
        return rowsReadable() && symbolsReadable() && namesReadable() && footersReadable();
    }
};
// What the rows page says at the staff count, and what a job refused for its rows says; both
// name only what can still change, and where: the sheet's own rows page sets up the printer
// while the sheet is open, the file menu when a job is refused.
QString rowsTooLowBalloon(const RowFit& fit);
QString rowsTooLowMessage(const RowFit& fit);
// The same for a sheet that cannot be read, whatever the reason: rows too low, or symbols, names
// or footer lines set too small; empty when it can be read.
QString unreadableBalloon(const RowFit& fit);
QString unreadableMessage(const RowFit& fit);
// The field of the settings where what unreadableBalloon says is put right: a footer line, or the
// name width the advice names, on the wording page; the staff count for everything else.
enum class UnreadableAt { StaffCount, UpperFooter, LowerFooter, NameWidth };
UnreadableAt unreadableAt(const RowFit& fit);

// What a sheet can print: margins up to 40 mm, 1 to 100 staff a page, names 1 to 30 characters.
constexpr int kWidestMargin = 4000;
constexpr int kMostPageStaffs = 100;
constexpr int kMostStaffChars = 30;
// Brings margins and wording into those bounds; one line for each value changed.
QStringList clampSettings(plat::RECT& margins, CoPrtWording& wording);
// The message that lists the values changed.
QString clampedMessage(const QStringList& changes);

} // namespace tarvik

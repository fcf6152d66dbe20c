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

// The pitch of a line, in hundredths of a millimetre, on a page that high (the same unit) with
// those margins and lines a page: the heading band above the grid and the footer under it take
// their share. Below kLowestLine a line cannot be read.
int linePitch(int pageHeight, const plat::RECT& margins, int linesPerPage);
constexpr int kLowestLine = 300;

// What a sheet can print: margins up to 40 mm, 1 to 100 staff a page, names 1 to 30 characters.
constexpr int kWidestMargin = 4000;
constexpr int kMostPageStaffs = 100;
constexpr int kMostStaffChars = 30;
// Brings margins and wording into those bounds; one line for each value changed.
QStringList clampSettings(plat::RECT& margins, CoPrtWording& wording);
// The message that lists the values changed.
QString clampedMessage(const QStringList& changes);

} // namespace tarvik

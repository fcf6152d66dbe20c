#pragma once
// The CSV file of the open period's roster: one line per staff member the ward lists as a row
// (WardStaff.h), the name and code columns when asked for, then every day's duty as a symbol, a
// name or a code, each field followed by a comma; a field holding a comma, a quote or a line
// break is quoted. The file is UTF-16LE with a byte-order mark and CR LF line ends, named after
// the period's first day and the ward, and always lands in the output folder: the ward's name
// becomes one safe path component, and the file is written whole through a new file that
// replaces the old one.
#include "core/model/CoTypes.h"
#include "platform/system/ChosenFolder.h"

#include <QByteArray>
#include <QString>

#include <optional>

class CoScheduleInterface;

namespace csvexport {

enum class DutyText { Symbol = 1, Name = 2, Code = 3 };

struct Columns
{
    bool staffName = true;
    bool staffCode = false;
    DutyText duty = DutyText::Symbol;
};

// A text usable as one file-name component: path separators and control characters become "_".
QString safeComponent(const QString& text);
// "2009年04月01日<ward>.CSV" for a period beginning on that date (validated first).
QString fileName(PackedDate begin, const QString& wardName);
// The lines of the open period, without the byte-order mark.
QString rosterText(CoScheduleInterface& service, const Columns& columns);
// The text as the file holds it: the byte-order mark, then UTF-16LE.
QByteArray fileBytes(const QString& text);

// Where the file goes.
struct Target
{
    QString folder;
    // A folder the user chose outside the data folder, reached as ChosenFolder.h says; inside the
    // data folder no link is followed at all.
    bool chosen = false;
    // The folder the user confirmed, once known: a path that leads to another folder or to none
    // is refused, and nothing is made there.
    std::optional<plat::FolderIdentity> confirmed;
};

struct Result
{
    bool ok = false;
    QString status;                             // what the user is told, lines separated by "\n"
    QString path;                               // the file written or tried; empty when the folder failed
    std::optional<plat::FolderIdentity> folder; // the folder the path led to, when it was opened
};

// Writes the open period's CSV into the folder, making the folder when it is missing (and no
// confirmed one is expected there). A failure leaves an existing file as it was and its status
// names the file or folder and the cause; a period without rows is a failure that writes nothing.
Result exportRoster(CoScheduleInterface& service, const Target& target, const Columns& columns);

// What the user is told of a folder the export could not open with errno err, what was refused
// named (Refusal.h); for a chosen folder with the rule its links are taken by.
QString folderCause(int err, bool chosen);

} // namespace csvexport

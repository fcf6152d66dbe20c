#pragma once
// Paths inside the data folder. Data folders come from systems whose file names ignore case,
// so a folder or file named in a data file or by a caller is found whatever the case of its
// name on disk.
#include "platform/system/Refusal.h"
#include "platform/system/SharedFolder.h"

#include <QString>

namespace svc {

// A folder name read from a data file may only name one folder inside its parent.
bool isPlainFolderName(const QString& name);
// A ward's folder is a plain folder name other than the common folder's, in any case.
bool isWardFolderName(const QString& name);

// parent + "/" + name, with the name as the folder on disk spells it when only its case differs.
QString folderPath(const QString& parent, const QString& name);
// The same for a file.
QString filePath(const QString& parent, const QString& name);

// A folder of the data folder by name (as folderPath finds it); empty when the name leads, through
// a link, out of the data folder or nowhere, since files written there would land elsewhere.
QString folderInside(const QString& dataFolder, const QString& name);

// An existing folder that holds a "common" folder.
bool isDataFolder(const QString& path);

// A folder of the data folder opened to work in with the *at calls, never through a link
// (plat::OpenFolder): a link in its place, or in place of a folder above it, or anything else
// there but a folder, is refused and the user is told what stands where. -1 with errno set.
int openDataFolder(const QString& path, plat::IfMissing ifMissing = plat::IfMissing::Fail);

// What stands at path, looked at from the folder that holds it as the file layer reaches it, never
// followed nor opened (a FIFO would never answer): 0 for what belongs there, the refusal that
// names anything else (a link, a FIFO, socket or device, a folder in a file's place or a file in
// a folder's), or the error of looking, ERROR_FILE_NOT_FOUND when nothing stands there.
plat::DWORD refusalAt(const QString& path, plat::Belongs belongs);
// Whether the code is one of the refusals above, whose text names what stands where.
bool isRefusal(plat::DWORD code);

// A file name relative to a ward folder that stays inside it: one plain name, or the folder
// "Temp" and one plain name, separated by "\" or "/".
bool isWardFileName(const QString& name);
// A temporary save's name: "Temp", a separator and one plain name ending in ".xml", so that a
// temporary save never takes the place of a main roster or a data file of the ward, and one the
// archive can store and read back (IsStorableFileName).
bool isTempFileName(const QString& name);
// The path of such a name inside the ward folder (no trailing separator on the folder); empty
// for a name that is not one.
QString wardFilePath(const QString& wardFolder, const QString& name);

// What a folder of the data folder holds, for telling whose a left copy is.
enum class Holds {
    Common, // the common folder
    Ward,   // a ward's folder: its main rosters are named by their first day
    Temp    // a ward's temporary saves: period files of the ward
};

// Deals with what saves killed midway left in the folder: a whole new copy of a file that its
// first save never put in place takes the file's place when its header says it is that file (its
// kind, and for a roster the ward sectionId and the period), a whole copy of anything else is
// set aside and the user told where, every other copy goes. A copy stays while its file is held,
// since a save may be writing it.
void settleAbandonedSaves(const QString& folder, Holds holds, int sectionId);

} // namespace svc

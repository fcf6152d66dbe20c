#pragma once
// What the file layer refuses to use in a folder that several users share, and the system error
// codes that say it. Any user of the folder may have put a link, a FIFO, socket or device, a
// folder in a file's place or a file in a folder's, or a second name of somebody's own file
// where the program is about to work: each is refused, and the text of its error (errorText)
// names where it stands, as the refusing call names it.
#include "platform/system/SysError.h"

#include <QString>

struct stat;

namespace plat {

constexpr DWORD ERROR_NOT_A_FOLDER = 267; // something other than a folder stands where one belongs
constexpr DWORD ERROR_SECOND_NAME = 1142; // a file with another name too, never written in place
constexpr DWORD ERROR_NOT_A_FILE = 1920;  // a folder, FIFO, socket or device where a file belongs

// What the calling thread last refused to use, as the refusing call names it; empty once cleared.
// A link's refusal (SetRefusedLink) and the others keep the same one.
void SetRefusedPath(const QString& path);
QString RefusedPath();

// What belongs at a name.
enum class Belongs { File, Folder };

// The refusal of the entry st describes (never followed), when it is not what belongs at path: a
// link (ERROR_STOPPED_ON_SYMLINK), anything but a regular file where a file belongs
// (ERROR_NOT_A_FILE), anything but a folder where a folder belongs (ERROR_NOT_A_FOLDER); path is
// then kept as the refused one. 0 when it is what belongs there.
DWORD RefusalOf(const struct stat& st, const QString& path, Belongs belongs);

// After a call that answered ENOTDIR for path: names as the refused path the first level of path
// (itself or a folder above it) that stands where a folder belongs and is none; when none is
// found, clears the refused path.
void NameWhatIsNoFolder(const QString& path);

} // namespace plat

#pragma once
// Folder copies and renames for the installer. A copy lands whole or not at all: it is built in
// a hidden folder beside the target and renamed into place, so a failed copy (a full disk, a
// folder that cannot be written) never leaves a half folder where a data folder belongs. Nothing
// that exists is ever written over.
#include <QString>

namespace ristow {

enum class FolderResult {
    Done,
    NothingToDo, // a rename whose source is missing
    TargetExists,
    Failed,
};

struct FolderOutcome
{
    FolderResult result = FolderResult::Done;
    QString error; // for Failed: what went wrong, with the path
};

// Copies the folder source so that it lands exactly at target, making target's missing parent
// folders. Only folders and regular files are copied; the copies get the user's default modes.
// Answers TargetExists (copying nothing) when target exists.
FolderOutcome copyFolder(const QString& source, const QString& target);

// Renames source to target. A missing source is NothingToDo. An existing target is first moved
// aside in its own folder as "<name>_<yyyymmdd>" (with "_2", "_3", ... when that name is taken),
// so that nothing of it is lost; out: the name it was moved to, when asideName is given.
FolderOutcome renameFolder(const QString& source, const QString& target, const QString& today,
                           QString* asideName = nullptr);

// Done when path names a folder (following links); Failed, telling why, when it does not.
FolderOutcome probeFolder(const QString& path);

// Whether anything (a folder, a file, a link) has this path.
bool pathExists(const QString& path);

} // namespace ristow

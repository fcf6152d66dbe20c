#pragma once
// What is made in a folder that several users share: a new file or folder takes the folder's group,
// and whoever may write in the folder (its group, or all) may write it, whatever the maker's
// file-creation mask. The modes are set on the descriptor just made, so a path swapped meanwhile
// never takes them; nothing is made wider than its folder. Nothing here follows a link.

#include <QByteArray>
#include <QString>

#include <functional>

namespace plat {

// The folder that holds path (relative to the folder dir, or AT_FDCWD), opened as a folder; -1
// with errno set.
int OpenFolderOf(int dir, const QByteArray& path);

// Gives what fd names, just made in the folder folderFd, that folder's group and its writers'
// access (a folder also its set-group-id bit), within the folder's own modes.
void TakeFolderModes(int fd, int folderFd);

// Makes the last level of path as a folder shared as above. 0 when it was made, EEXIST when
// something stands there (a link included), or the errno of the failure.
int MakeSharedFolder(const QString& path);

// Makes path as a new, empty file shared as above and answers its descriptor (opened with
// O_RDWR | extraFlags), or -1 with errno set: EEXIST when anything, a link included, stands there.
int CreateSharedFile(const QString& path, int extraFlags = 0);

// Tests only: runs between making a folder and setting its modes, with its path, where another
// user may put something in its place. Null removes the hook.
void SetFolderMadeHookForTests(std::function<void(const QString& path)> hook);

// Whether path names a folder itself, not a link to one.
bool IsRealFolder(const QString& path);

} // namespace plat

#pragma once
// What is made in a folder that several users share: a new file or folder takes the folder's group,
// and whoever may write in the folder (its group, or all) may write it, whatever the maker's
// file-creation mask. The modes are set on the descriptor just made, so a path swapped meanwhile
// never takes them; nothing is made wider than its folder. Nothing here follows a link.
//
// Below a data folder that is claimed (SharedFolderClaim), every path the file layer and the
// helpers here take is walked from the data folder's own descriptor one name at a time, and a link
// at any level is refused with ELOOP (ERROR_STOPPED_ON_SYMLINK), RefusedLink naming it: any user
// of the folder could put a link in place of any of its folders. The data folder itself is reached
// as its path leads when it is claimed, links included, as its user chose it, and held open from
// then on: every walk starts from that folder. A folder claimed inside it (a ward's folder) is
// taken from it the same way and held by its own identity: the walks below it start there. While
// a claimed folder's path leads to another folder or to none (renamed, or another put in its
// place), every walk below it is refused with ESTALE (ERROR_FILE_INVALID), naming it; once its
// path leads to it again, the walks go on. A path outside every claimed folder is taken as it
// leads.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace plat {

// Claims a folder for the walk above while the claim lives; claims of the same folder count, and
// the latest claim holding a path rules it.
class SharedFolderClaim
{
  public:
    SharedFolderClaim() = default;
    ~SharedFolderClaim();
    SharedFolderClaim(const SharedFolderClaim&) = delete;
    SharedFolderClaim& operator=(const SharedFolderClaim&) = delete;

    // Gives up the folder claimed before and claims this one; an empty path claims nothing.
    // calledAs is what the user is told it is when it moved. 0, or the errno of reaching it (its
    // walks then fail the same way): ELOOP or ENOTDIR for what stands in its place inside a
    // claimed folder, named as the refused path, ESTALE for the claimed folder above it moved.
    int claim(const QString& folder, const QString& calledAs = QStringLiteral("データフォルダ"));
    // This user renamed the claimed folder to `to`: it is held at that path from now on, when the
    // path leads to it. False, and the claim as it was, when it does not.
    bool follow(const QString& to);
};

// While it lives, this thread's walks below the folder claimed at path start from the folder as
// it was claimed, wherever it stands now: what the user typed is kept in the folder the user
// opened, once the user agreed to it.
class HeldFolderScope
{
  public:
    explicit HeldFolderScope(const QString& path);
    ~HeldFolderScope();
    HeldFolderScope(const HeldFolderScope&) = delete;
    HeldFolderScope& operator=(const HeldFolderScope&) = delete;

  private:
    QByteArray path_;
};

// Where the folder claimed at path stands now, whatever its path leads to.
struct FolderStanding
{
    bool gone = true;     // taken away, or not claimed
    QString path;         // where it stands; empty when gone, or when the system cannot name it
    bool reached = false; // this user reaches it by that path, one level after another
};
FolderStanding WhereClaimedFolderStands(const QString& path);

// The path, below a folder this thread works in where it stands now (HeldFolderScope), named
// where that folder stands; any other path as it is given.
QString WhereHeldPathStands(const QString& path);

// What the folder claimed at path is called (SharedFolderClaim::claim); empty when none is.
QString ClaimedFolderCalledAs(const QString& path);

// Whether a claimed data folder holds path (or is path).
bool InSharedFolder(const QByteArray& path);

// Whether a refusal with ERROR_FILE_INVALID is to be told: only the first after a claimed folder
// was found moved is, so that work nobody asked for stays quiet after the user read it; once the
// folder's path led to it again, a new move is told again.
bool TellOfMove();

// The folder that holds path (relative to the folder dir, or AT_FDCWD), opened as a folder; -1
// with errno set (ELOOP: a link below a claimed data folder).
int OpenFolderOf(int dir, const QByteArray& path);

// What OpenFolder does when the folder is not there.
enum class IfMissing {
    Fail, // ENOENT
    Make  // the last level is made as MakeSharedFolder makes it
};
// The folder at path, opened to work in with the *at calls; -1 with errno set: ELOOP for a link
// below a claimed data folder (the folder itself there too), ENOTDIR for anything else in a
// folder's place, either named as the refused path (Refusal.h), ENOENT for a missing level,
// ESTALE for a claimed folder moved away. Outside the claimed folders the path is taken as it
// leads: a folder the user chose elsewhere is the user's.
int OpenFolder(const QString& path, IfMissing ifMissing = IfMissing::Fail);

// The names of the plain files in the folder fd names: no links, folders or devices.
QStringList FilesIn(int folderFd);
// The names of everything in the folder fd names, whatever stands at each.
QStringList EntriesIn(int folderFd);

// Gives what fd names, just made in the folder folderFd, that folder's group and its writers'
// access (a folder also its set-group-id bit), within the folder's own modes.
void TakeFolderModes(int fd, int folderFd);

// Makes the last level of path as a folder shared as above. 0 when it was made, EEXIST when
// something stands there (a link included), or the errno of the failure.
int MakeSharedFolder(const QString& path);
// The same for the folder name in the folder parentFd; path names it to the hook below.
int MakeSharedFolderIn(int parentFd, const QByteArray& name, const QString& path);

// Makes path as a new, empty file shared as above and answers its descriptor (opened with
// O_RDWR | extraFlags), or -1 with errno set: EEXIST when anything, a link included, stands there.
int CreateSharedFile(const QString& path, int extraFlags = 0);

// Takes away the name path's last level gives, never what a link there leads to; 0 or the errno.
int RemoveFile(const QString& path);
// Gives what stands at from the name to; flags as renameat2 takes them (RENAME_NOREPLACE). 0 or
// the errno.
int RenameFile(const QString& from, const QString& to, unsigned flags = 0);

// Tests only: runs between making a folder and setting its modes, with its path, where another
// user may put something in its place. Null removes the hook.
void SetFolderMadeHookForTests(std::function<void(const QString& path)> hook);

// Whether path names a folder itself, not a link to one.
bool IsRealFolder(const QString& path);

} // namespace plat

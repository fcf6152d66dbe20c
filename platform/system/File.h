#pragma once
#include "platform/system/Types.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace plat {

// 100-nanosecond intervals since 1 January 1601 (UTC), split in two words.
struct FileTime
{
    DWORD dwLowDateTime = 0;
    DWORD dwHighDateTime = 0;

    std::uint64_t value() const { return (std::uint64_t(dwHighDateTime) << 32) | dwLowDateTime; }
    static FileTime fromValue(std::uint64_t v) { return {DWORD(v & 0xFFFFFFFFu), DWORD(v >> 32)}; }
    bool operator==(const FileTime&) const = default;
};

// A file opened with a share mode. Readers share with readers; a writer shares with nobody.
// The share mode is an open-file-description lock, so two handles conflict even inside one
// process, and a lock ends with the handle or its process. A writer keeps other writers out, and
// readers that must exclude it (ReadSharedCreate, as lock files do); a ReadShared reader is not
// kept out, since a writer only ever puts a whole new file in the path's place: it reads the
// contents from before that save. Failures leave the system error code in GetLastError and in
// error().
class File
{
  public:
    enum class Access {
        ReadShared,        // existing file, shared with other readers; a writer does not keep it out
        ReadSharedCreate,  // opened or created, shared with other readers
        ReadWriteCreate,   // opened or created, shared with nobody
        ReadWriteExisting, // existing file, shared with nobody
        CreateNew          // a new file, shared with nobody; fails when anything stands there
    };

    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // A file that another holder replaced while this one waited for its lock is opened again,
    // so a handle always holds the file its path names. A link is never followed: it is refused
    // with ERROR_STOPPED_ON_SYMLINK, naming it (ERROR_ALREADY_EXISTS for CreateNew); below a
    // claimed data folder a link in place of any of its folders too (SharedFolder.h). Anything
    // else but a file at the name (a folder, FIFO, socket or device) is refused the same way with
    // ERROR_NOT_A_FILE, never opened itself, and anything but a folder in a folder's place with
    // ERROR_NOT_A_FOLDER (Refusal.h). A file this handle makes takes its folder's group and group-write bit.
    bool open(const QString& path, Access access);
    // The same for the file name in the folder that folder names (a descriptor, kept by the
    // handle), so a folder swapped for a link after it was opened is never entered.
    bool openIn(int folder, const QString& name, Access access);
    void close();
    // Closes and reports whether the system accepted the close.
    bool closeChecked();
    bool isOpen() const { return m_fd >= 0; }

    std::int64_t size() const; // -1 on failure
    // Reads exactly size bytes from offset; false on a short read or an error.
    bool readAt(std::int64_t offset, void* buffer, std::size_t size);
    bool readAll(std::vector<std::uint8_t>& data);
    // Written in place: a file that has another name too is refused (ERROR_SECOND_NAME, naming
    // it), whoever gave it that name, and nothing of it changes.
    bool writeAt(std::int64_t offset, const void* data, std::size_t size);
    bool truncate(std::int64_t length);
    bool flush();
    // Puts the data in the place of the open file: written beside it, flushed and renamed over
    // it, so that the path names either the old or the new contents whatever happens meanwhile.
    // The handle keeps the old file and its lock until it is closed.
    bool replace(const void* data, std::size_t size);
    // Whether opening made the file.
    bool created() const { return m_created; }
    // Whether a ReadShared open found a writer holding the file, that is a save under way.
    bool heldByWriter() const { return m_heldByWriter; }
    // Takes away a file that this handle made and that is still empty, as after a save that
    // failed, with its mark; the lock ends with the handle as always.
    void removeIfCreatedEmpty();
    // Takes away the file while the path still names it and it is empty; whether it went.
    bool removeIfEmpty();
    bool times(FileTime* creation, FileTime* lastAccess, FileTime* lastWrite) const;
    // Whether name in the folder that folder names (a descriptor) is the very file this handle
    // holds (its device and inode), never followed: false when another file, anything else or
    // nothing stands there, and for a closed handle.
    bool isNamedIn(int folder, const QString& name) const;

    DWORD error() const { return m_error; }

  private:
    bool fail(int err);
    bool openOnce(const QByteArray& native, const QString& path, Access access, bool& replaced);
    bool openRounds(const QByteArray& native, const QString& path, Access access);
    void closeFolder();
    QByteArray targetPath() const;

    int m_fd = -1;
    static constexpr int kWorkingFolder = -100; // AT_FDCWD: a path is taken as it is
    int m_dir = kWorkingFolder;                 // the folder names are taken in
    bool m_created = false;
    bool m_heldByWriter = false;
    QByteArray m_name; // the file's name in m_dir
    DWORD m_error = 0;
};

// Locks the folder that fd names (opened to read) for this open handle of it, shared or exclusive,
// without waiting: another handle of it, in this process or another on this machine, that holds it
// against this one makes it fail with ERROR_SHARING_VIOLATION (in GetLastError). A folder whose file
// system keeps no such locks counts as locked: the lock files in it hold alone there. The lock ends
// with the last descriptor of the handle.
bool LockFolder(int fd, bool exclusive);

// Tests only: with false, LockFolder locks nothing in this process and answers true, as where the
// file system keeps no locks on folders, or in a program on another machine that shares them.
void SetFolderLocksForTests(bool kept);

// The path of name in the folder that folder names, as the folder stands now.
QString PathIn(int folder, const QString& name);

// Tests only: runs after a file is opened and before it is locked, where another holder may
// replace it. Null removes the hook.
void SetBeforeLockHookForTests(std::function<void()> hook);

// Tests only: runs right before a handle asks for a new file at name (as given to open), where
// another user may put something in its place. Null removes the hook.
void SetBeforeCreateHookForTests(std::function<void(const QByteArray& name)> hook);

// Tests only: runs before each piece of at most 4 KiB that a write to a file puts out, so that
// a test can slow writes down and have a kill land inside one. Null removes the hook.
void SetWriteHookForTests(std::function<void()> hook);

// The system calls of a save that tests watch, each reported right before it is made: the new
// copy flushed, the copy renamed over the file, the folder flushed.
enum class SaveStep { SyncCopy, PutInPlace, SyncFolder };
// Tests only: runs before each of those steps with the copy's and the file's paths (their names in
// their folder for a file opened in a folder or below a data folder). Null removes the hook.
void SetSaveStepHookForTests(
    std::function<void(SaveStep, const QByteArray& copy, const QByteArray& file)> hook);

// A first save marks the place of the file it is about to make with an empty new copy beside it,
// before the file exists: an empty file found beside its copy is then known as a first save not
// finished yet (or killed), never as a file that lost its contents. Nothing happens when the
// file is there.
void MarkFirstSave(const QString& path);
// The size of the new copy beside the file, -1 when there is none.
std::int64_t CopyBesideSize(const QString& path);

// What a whole new copy found beside an empty or missing file is.
enum class CopyFit {
    Partial, // not whole: it goes
    Fits,    // the file's own kind (and ward and period): it takes the file's place
    Other    // whole but something else: it is set aside
};
// A copy set aside, with the file it stood beside.
struct SetAsideCopy
{
    QString file;
    QString aside;
};

// Takes away the new copies ("<file>.saving") that saves killed midway left in the folder. A copy
// stays while its file is held, since a save may be writing it, and beside anything but a file (a
// link is never followed). Beside an empty or missing file (a first save that did not finish) a
// copy that fit finds Fits takes the file's place, as the only version there is, and one it finds
// Other is renamed SetAsideName(file, "other-file"); otherwise the empty file goes with its copy,
// as nothing was saved yet. Nothing here makes a file or opens one to write. Answers how many
// copies went. out: setAside lists the copies set aside.
int RemoveAbandonedSaves(const QString& folder,
                         const std::function<CopyFit(const QString& copy, const QString& file)>& fit,
                         std::vector<SetAsideCopy>* setAside = nullptr);

// Puts data in the place of the file at path as a save does (File::replace), making the file when
// it is missing; never through a link. Failures leave the system error code in GetLastError.
bool WriteFileWhole(const QString& path, const void* data, std::size_t size);

// A name beside the file that says why it was set aside and when: path + "." + why +
// "-yyyyMMdd-HHmmss", followed by "-2", "-3" and so on while that name is taken.
QString SetAsideName(const QString& path, const QString& why);

// Times of a file by path, without opening it for sharing.
bool GetFileTimesByPath(const QString& path, FileTime* creation, FileTime* lastAccess, FileTime* lastWrite);

} // namespace plat

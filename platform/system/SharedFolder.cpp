#include "platform/system/SharedFolder.h"

#include <QByteArray>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

QByteArray lastPart(const QByteArray& native)
{
    return native.mid(native.lastIndexOf('/') + 1);
}

// Whether the folder fd names holds nothing yet.
bool isEmptyFolder(int fd)
{
    const int copy = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0)
        return false;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return false;
    }
    bool empty = true;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..") {
            empty = false;
            break;
        }
    }
    ::closedir(dir);
    return empty;
}

std::function<void(const QString&)>& folderMadeHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

} // namespace

int OpenFolderOf(int dir, const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? path.left(slash) : QByteArray(slash == 0 ? "/" : ".");
    return ::openat(dir, folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

void SetFolderMadeHookForTests(std::function<void(const QString&)> hook)
{
    folderMadeHook() = std::move(hook);
}

void TakeFolderModes(int fd, int folderFd)
{
    struct stat folder = {}, made = {};
    if (fstat(folderFd, &folder) != 0 || fstat(fd, &made) != 0)
        return;
    if (made.st_gid != folder.st_gid)
        (void)!fchown(fd, uid_t(-1), folder.st_gid);
    const bool isFolder = S_ISDIR(made.st_mode);
    mode_t mode = made.st_mode & 07777;
    // Whoever may write in the folder may write what is made in it.
    const mode_t kept = isFolder ? 0777 : 0666;
    if (folder.st_mode & S_IWGRP)
        mode |= folder.st_mode & S_IRWXG & kept;
    if (folder.st_mode & S_IWOTH)
        mode |= folder.st_mode & S_IRWXO & kept;
    if (isFolder && (folder.st_mode & S_IWGRP))
        mode |= folder.st_mode & S_ISGID;
    mode &= (folder.st_mode & kept) | (isFolder ? S_ISGID : 0);
    if (mode != (made.st_mode & 07777))
        fchmod(fd, mode);
}

int MakeSharedFolder(const QString& path)
{
    QByteArray native = path.toLocal8Bit();
    while (native.size() > 1 && native.endsWith('/'))
        native.chop(1);
    const int parent = OpenFolderOf(AT_FDCWD, native);
    if (parent < 0)
        return errno;
    const QByteArray name = lastPart(native);
    int err = 0;
    if (::mkdirat(parent, name.constData(), 0777) != 0) {
        err = errno;
    } else {
        if (folderMadeHook())
            folderMadeHook()(path);
        // What stands at the name now is what gets the modes: never a link, and only an empty
        // folder of this user, as a folder swapped in meanwhile is somebody's own.
        const int fd = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat st = {};
        if (fd < 0) {
            // A link there is refused as a folder (ENOTDIR) or as a link (ELOOP).
            err = errno == ELOOP || errno == ENOTDIR ? EEXIST : errno;
        } else {
            if (fstat(fd, &st) == 0 && st.st_uid == geteuid() && isEmptyFolder(fd))
                TakeFolderModes(fd, parent);
            else
                err = EEXIST;
            ::close(fd);
        }
    }
    ::close(parent);
    return err;
}

int CreateSharedFile(const QString& path, int extraFlags)
{
    const QByteArray native = path.toLocal8Bit();
    const int parent = OpenFolderOf(AT_FDCWD, native);
    if (parent < 0)
        return -1;
    const int fd = ::openat(parent, lastPart(native).constData(),
                            O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | extraFlags, 0666);
    const int err = errno;
    if (fd >= 0)
        TakeFolderModes(fd, parent);
    ::close(parent);
    errno = err;
    return fd;
}

bool IsRealFolder(const QString& path)
{
    struct stat st = {};
    return ::lstat(path.toLocal8Bit().constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace plat

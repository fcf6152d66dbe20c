#include "platform/system/ChosenFolder.h"

#include "platform/system/Refusal.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

// As many links as the system follows in one path.
constexpr int kMaxLinks = 40;

// Whether nobody but the superuser and this user may change what the folder holds; write access
// an access list grants shows in the group bits.
bool keptByOwner(int folderFd)
{
    struct stat st = {};
    return ::fstat(folderFd, &st) == 0 && (st.st_uid == 0 || st.st_uid == ::geteuid()) &&
           !(st.st_mode & (S_IWGRP | S_IWOTH));
}

QByteArray linkTarget(int folderFd, const QByteArray& name)
{
    QByteArray target(PATH_MAX, '\0');
    const ssize_t size = ::readlinkat(folderFd, name.constData(), target.data(), std::size_t(target.size()));
    if (size <= 0 || size >= target.size())
        return QByteArray();
    target.truncate(size);
    return target;
}

// The path that names a folder reached from the one `shown` names by one more level.
QByteArray levelBelow(const QByteArray& shown, const QByteArray& name)
{
    if (name == "..")
        return shown.left(std::max<qsizetype>(shown.lastIndexOf('/'), 0));
    return shown + '/' + name;
}

QString named(const QByteArray& shown)
{
    return QFile::decodeName(shown.isEmpty() ? QByteArray("/") : shown);
}

} // namespace

std::optional<FolderIdentity> IdentityOf(int fd)
{
    struct stat st = {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return FolderIdentity{st.st_dev, st.st_ino};
}

int OpenChosenFolder(const QString& path, IfMissing ifMissing)
{
    const QByteArray native = QFile::encodeName(path);
    const bool absolute = native.startsWith('/');
    // Each level is opened from the one before without following anything; a link there is read
    // and its levels take its place, walked by the same rule.
    int fd = ::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    QByteArray shown = absolute ? QByteArray() : QFile::encodeName(QDir::currentPath());
    QByteArrayList rest = native.split('/');
    int links = 0;
    const auto fail = [&fd](int err) {
        ::close(fd);
        errno = err;
        return -1;
    };
    while (fd >= 0 && !rest.isEmpty()) {
        const QByteArray name = rest.takeFirst();
        if (name.isEmpty() || name == ".")
            continue;
        const int flags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int next = ::openat(fd, name.constData(), flags);
        const bool last = rest.isEmpty();
        if (next < 0 && errno == ENOENT && last && ifMissing == IfMissing::Make) {
            const int err = MakeSharedFolderIn(fd, name, named(levelBelow(shown, name)));
            if (err != 0 && err != EEXIST)
                return fail(err);
            next = ::openat(fd, name.constData(), flags);
        }
        if (next < 0) {
            const int err = errno;
            struct stat st = {};
            if ((err != ELOOP && err != ENOTDIR) ||
                ::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                return fail(err);
            const QString at = named(levelBelow(shown, name));
            if (!S_ISLNK(st.st_mode)) {
                RefusalOf(st, at, Belongs::Folder);
                return fail(ENOTDIR);
            }
            const QByteArray target = linkTarget(fd, name);
            if (!keptByOwner(fd) || ++links > kMaxLinks || target.isEmpty()) {
                SetRefusedPath(at);
                return fail(ELOOP);
            }
            if (target.startsWith('/')) {
                ::close(fd);
                fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                shown.clear();
            }
            rest = target.split('/') + rest;
            continue;
        }
        ::close(fd);
        fd = next;
        shown = levelBelow(shown, name);
    }
    if (fd < 0)
        return -1;
    const int folder = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int err = errno;
    ::close(fd);
    errno = err;
    return folder;
}

} // namespace plat

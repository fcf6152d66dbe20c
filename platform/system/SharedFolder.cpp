#include "platform/system/SharedFolder.h"

#include "platform/system/Refusal.h"
#include "platform/system/SysError.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace plat {

namespace {

QByteArray lastPart(const QByteArray& native)
{
    return native.mid(native.lastIndexOf('/') + 1);
}

// Calls `visit` with each entry of the folder fd names but "." and "..", until it answers false.
// False when the folder cannot be read.
bool visitEntries(int fd, const std::function<bool(const dirent&)>& visit)
{
    const int copy = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0)
        return false;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return false;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != ".." && !visit(*entry))
            break;
    }
    ::closedir(dir);
    return true;
}

// Whether the folder fd names holds nothing yet.
bool isEmptyFolder(int fd)
{
    bool empty = true;
    return visitEntries(fd, [&](const dirent&) { return empty = false; }) && empty;
}

std::function<void(const QString&)>& folderMadeHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

QByteArray withoutTrailingSlashes(QByteArray native)
{
    while (native.size() > 1 && native.endsWith('/'))
        native.chop(1);
    return native;
}

// A claimed data folder, held open from its claim on: the walk starts there, never at its path.
struct Root
{
    QByteArray path;
    const void* claim = nullptr;
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    bool moved = false; // its path led elsewhere once: nothing is walked until it is claimed again
    bool told = false;

    Root() = default;
    Root(const Root&) = delete;
    Root& operator=(const Root&) = delete;
    ~Root()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The claimed data folders, each as often as it is claimed.
struct Roots
{
    std::mutex mutex;
    std::vector<std::shared_ptr<Root>> folders;

    // The latest claim of the folder at path.
    std::shared_ptr<Root> find(const QByteArray& path)
    {
        for (auto it = folders.rbegin(); it != folders.rend(); ++it)
            if ((*it)->path == path)
                return *it;
        return nullptr;
    }
};

Roots& roots()
{
    static Roots* r = new Roots; // claims may end after static destruction began
    return *r;
}

QByteArray absoluteClean(const QByteArray& native)
{
    QString path = QFile::decodeName(native);
    if (!path.startsWith(u'/'))
        path = QDir::currentPath() + u'/' + path;
    return QFile::encodeName(QDir::cleanPath(path));
}

// Where a folder lies: below a claimed data folder, as the levels under it, or elsewhere.
struct Place
{
    QByteArray root; // empty: outside every claimed folder
    QByteArrayList levels;

    QString pathOf(qsizetype count) const
    {
        QByteArray path = root;
        for (qsizetype i = 0; i < count; ++i)
            path += '/' + levels[i];
        return QFile::decodeName(path);
    }
};

Place placeOf(const QByteArray& native)
{
    const QByteArray path = absoluteClean(native);
    Place place;
    Roots& r = roots();
    std::lock_guard lock(r.mutex);
    for (const auto& claimed : r.folders) {
        const QByteArray& root = claimed->path;
        // The innermost claimed folder holds the path.
        if (root.size() > place.root.size() &&
            (path == root || (path.startsWith(root) && path.at(root.size()) == '/')))
            place.root = root;
    }
    if (!place.root.isEmpty())
        place.levels = path.mid(place.root.size()).split('/');
    place.levels.removeAll(QByteArray());
    return place;
}

// Why opening name in the folder fd failed, from errno: ELOOP for a link there, ENOTDIR for
// anything else that is no folder, either named as the refused path.
int refusal(int fd, const QByteArray& name, const QString& path)
{
    const int err = errno;
    if (err != ELOOP && err != ENOTDIR)
        return err;
    struct stat st = {};
    if (::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        RefusalOf(st, path, Belongs::Folder) == ERROR_STOPPED_ON_SYMLINK)
        return ELOOP;
    return ENOTDIR;
}

int makeIn(int parent, const QByteArray& name, const QString& path);

// The claimed folder at root as it was claimed, opened anew; -1 with errno ESTALE once its path
// leads to another folder (renamed, or another put in its place): whoever may rename it or change
// a link on the way would otherwise choose where this user's saves go.
int openRoot(const QByteArray& root)
{
    Roots& r = roots();
    std::shared_ptr<Root> claimed;
    int fd = -1;
    {
        std::lock_guard lock(r.mutex);
        claimed = r.find(root);
        if (!claimed || claimed->fd < 0) {
            errno = ENOENT; // it was not there to claim
            return -1;
        }
        if (!claimed->moved && (fd = ::fcntl(claimed->fd, F_DUPFD_CLOEXEC, 0)) < 0)
            return -1;
    }
    struct stat st = {};
    if (fd >= 0 && ::stat(root.constData(), &st) == 0 && st.st_dev == claimed->device &&
        st.st_ino == claimed->inode)
        return fd;
    if (fd >= 0) {
        ::close(fd);
        std::lock_guard lock(r.mutex);
        claimed->moved = true;
    }
    SetRefusedPath(QFile::decodeName(root));
    errno = ESTALE;
    return -1;
}

// Opens the first `count` levels of a place below its root, the last with lastFlags, never through
// a link; -1 with errno set.
int walk(const Place& place, qsizetype count, int lastFlags, IfMissing ifMissing)
{
    int fd = openRoot(place.root);
    if (count == 0 && fd >= 0) {
        const int folder = ::openat(fd, ".", lastFlags | O_DIRECTORY | O_CLOEXEC);
        const int err = errno;
        ::close(fd);
        errno = err;
        return folder;
    }
    for (qsizetype i = 0; i < count && fd >= 0; ++i) {
        const bool last = i + 1 == count;
        const QByteArray& name = place.levels[i];
        const int flags = (last ? lastFlags : O_PATH) | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int next = ::openat(fd, name.constData(), flags);
        if (next < 0 && errno == ENOENT && last && ifMissing == IfMissing::Make) {
            const int err = makeIn(fd, name, place.pathOf(i + 1));
            if (err == 0 || err == EEXIST)
                next = ::openat(fd, name.constData(), flags);
            else
                errno = err;
        }
        const int err = next < 0 ? refusal(fd, name, place.pathOf(i + 1)) : 0;
        ::close(fd);
        fd = next;
        errno = err;
    }
    return fd;
}

// Makes the folder name in the folder parent, shared; 0, EEXIST or the errno of the failure.
int makeIn(int parent, const QByteArray& name, const QString& path)
{
    if (::mkdirat(parent, name.constData(), 0777) != 0)
        return errno;
    if (folderMadeHook())
        folderMadeHook()(path);
    // What stands at the name now is what gets the modes: never a link, and only an empty
    // folder of this user, as a folder swapped in meanwhile is somebody's own.
    const int fd = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // A link there is refused as a folder (ENOTDIR) or as a link (ELOOP).
        return errno == ELOOP || errno == ENOTDIR ? EEXIST : errno;
    }
    struct stat st = {};
    int err = 0;
    if (fstat(fd, &st) == 0 && st.st_uid == geteuid() && isEmptyFolder(fd))
        TakeFolderModes(fd, parent);
    else
        err = EEXIST;
    ::close(fd);
    return err;
}

} // namespace

SharedFolderClaim::~SharedFolderClaim()
{
    claim(QString());
}

void SharedFolderClaim::claim(const QString& folder)
{
    QByteArrayList wanted;
    if (!folder.isEmpty()) {
        wanted.push_back(absoluteClean(QFile::encodeName(folder)));
        const QString real = QFileInfo(folder).canonicalFilePath();
        if (!real.isEmpty() && QFile::encodeName(real) != wanted.front())
            wanted.push_back(QFile::encodeName(real));
    }
    // The file system's root holds everything: claiming it would refuse every link.
    wanted.removeAll(QByteArray("/"));
    std::vector<std::shared_ptr<Root>> claimed;
    for (const QByteArray& path : wanted) {
        auto root = std::make_shared<Root>();
        root->path = path;
        root->claim = this;
        // Reached as its path leads now, links included: this user chose the path.
        root->fd = ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        struct stat st = {};
        if (root->fd >= 0 && ::fstat(root->fd, &st) == 0) {
            root->device = st.st_dev;
            root->inode = st.st_ino;
        }
        claimed.push_back(std::move(root));
    }
    Roots& r = roots();
    std::lock_guard lock(r.mutex);
    std::erase_if(r.folders, [this](const auto& root) { return root->claim == this; });
    r.folders.insert(r.folders.end(), claimed.begin(), claimed.end());
}

bool InSharedFolder(const QByteArray& path)
{
    return !placeOf(path).root.isEmpty();
}

bool TellOfMove()
{
    Roots& r = roots();
    std::lock_guard lock(r.mutex);
    bool moved = false, untold = false;
    for (const auto& root : r.folders) {
        if (root->moved) {
            moved = true;
            untold |= !std::exchange(root->told, true);
        }
    }
    return !moved || untold;
}

int OpenFolderOf(int dir, const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? path.left(slash) : QByteArray(slash == 0 ? "/" : ".");
    if (dir == AT_FDCWD) {
        const Place place = placeOf(folder);
        if (!place.root.isEmpty())
            return walk(place, place.levels.size(), O_RDONLY, IfMissing::Fail);
    }
    return ::openat(dir, folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int OpenFolder(const QString& path, IfMissing ifMissing)
{
    const QByteArray native = withoutTrailingSlashes(QFile::encodeName(path));
    const Place place = placeOf(native);
    if (!place.root.isEmpty())
        return walk(place, place.levels.size(), O_RDONLY, ifMissing);
    int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && ifMissing == IfMissing::Make) {
        const int err = MakeSharedFolder(path);
        if (err != 0 && err != EEXIST) {
            errno = err;
            return -1;
        }
        fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (fd < 0 && errno == ENOTDIR) {
        NameWhatIsNoFolder(path);
        errno = ENOTDIR;
    }
    return fd;
}

QStringList FilesIn(int folderFd)
{
    QStringList names;
    visitEntries(folderFd, [&](const dirent& entry) {
        struct stat st = {};
        if (entry.d_type == DT_REG ||
            (entry.d_type == DT_UNKNOWN &&
             ::fstatat(folderFd, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)))
            names.push_back(QFile::decodeName(entry.d_name));
        return true;
    });
    return names;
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
    const QByteArray native = withoutTrailingSlashes(QFile::encodeName(path));
    const int parent = OpenFolderOf(AT_FDCWD, native);
    if (parent < 0)
        return errno;
    const int err = makeIn(parent, lastPart(native), path);
    ::close(parent);
    return err;
}

int MakeSharedFolderIn(int parentFd, const QByteArray& name, const QString& path)
{
    return makeIn(parentFd, name, path);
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

int RemoveFile(const QString& path)
{
    const QByteArray native = withoutTrailingSlashes(QFile::encodeName(path));
    const int parent = OpenFolderOf(AT_FDCWD, native);
    if (parent < 0)
        return errno;
    const int err = ::unlinkat(parent, lastPart(native).constData(), 0) == 0 ? 0 : errno;
    ::close(parent);
    return err;
}

int RenameFile(const QString& from, const QString& to, unsigned flags)
{
    const QByteArray source = withoutTrailingSlashes(QFile::encodeName(from));
    const QByteArray target = withoutTrailingSlashes(QFile::encodeName(to));
    const int sourceFolder = OpenFolderOf(AT_FDCWD, source);
    if (sourceFolder < 0)
        return errno;
    const int targetFolder = OpenFolderOf(AT_FDCWD, target);
    int err = targetFolder < 0 ? errno : 0;
    if (err == 0 && ::renameat2(sourceFolder, lastPart(source).constData(), targetFolder,
                                lastPart(target).constData(), flags) != 0)
        err = errno;
    if (targetFolder >= 0)
        ::close(targetFolder);
    ::close(sourceFolder);
    return err;
}

bool IsRealFolder(const QString& path)
{
    const QByteArray native = withoutTrailingSlashes(QFile::encodeName(path));
    const int parent = OpenFolderOf(AT_FDCWD, native);
    if (parent < 0)
        return false;
    struct stat st = {};
    const bool folder =
        ::fstatat(parent, lastPart(native).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
    ::close(parent);
    return folder;
}

} // namespace plat

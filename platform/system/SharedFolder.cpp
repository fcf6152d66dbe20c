#include "platform/system/SharedFolder.h"

#include "platform/system/Refusal.h"
#include "platform/system/SysError.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <iterator>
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

// A claimed folder, held open from its claim on: the walk starts there, never at its path.
struct Root
{
    QByteArray path;
    const void* claim = nullptr;
    QString calledAs; // what the user is told it is when it moved
    int fd = -1;
    int openError = 0; // why it could not be held at its claim
    dev_t device = 0;
    ino_t inode = 0;
    bool moved = false; // its path led elsewhere at the last look
    bool told = false;  // and the user was told so since

    Root() = default;
    Root(const Root&) = delete;
    Root& operator=(const Root&) = delete;
    ~Root()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool holds(const QByteArray& root, const QByteArray& path)
{
    return path == root || (path.startsWith(root) && path.at(root.size()) == '/');
}

// The claimed folders in the order of their claims.
struct Roots
{
    std::mutex mutex;
    std::vector<std::shared_ptr<Root>> folders;

    // The latest claim that holds path, among the claims made before `before` (all when null)
    // and not made by `besides`; with Strictly, one of a folder above path only.
    enum class Level { OrItself, Strictly };
    std::shared_ptr<Root> latestHolding(const QByteArray& path, Level level = Level::OrItself,
                                        const Root* before = nullptr, const void* besides = nullptr)
    {
        auto end = folders.end();
        if (before)
            end = std::find_if(folders.begin(), folders.end(),
                               [before](const auto& r) { return r.get() == before; });
        for (auto it = std::make_reverse_iterator(end); it != folders.rend(); ++it)
            if ((*it)->claim != besides && holds((*it)->path, path) &&
                (level == Level::OrItself || (*it)->path != path))
                return *it;
        return nullptr;
    }
};

Roots& roots()
{
    static Roots* r = new Roots; // claims may end after static destruction began
    return *r;
}

// The claimed folders this thread works in where they stand now (HeldFolderScope).
thread_local std::vector<QByteArray> heldWhereTheyStand;

QByteArray absoluteClean(const QByteArray& native)
{
    QString path = QFile::decodeName(native);
    if (!path.startsWith(u'/'))
        path = QDir::currentPath() + u'/' + path;
    return QFile::encodeName(QDir::cleanPath(path));
}

// Where a folder lies: below a claimed folder, as the levels under it, or elsewhere.
struct Place
{
    std::shared_ptr<Root> root; // null: outside every claimed folder
    QByteArrayList levels;

    QString pathOf(qsizetype count) const
    {
        QByteArray path = root->path;
        for (qsizetype i = 0; i < count; ++i)
            path += '/' + levels[i];
        return QFile::decodeName(path);
    }
};

// The latest claim rules a path: a folder claimed inside the data folder holds what lies below
// it, and the data folder claimed again, as its path leads now, holds all of it while it lives.
Place placeOf(const QByteArray& native, Roots::Level level = Roots::Level::OrItself,
              const void* besides = nullptr)
{
    const QByteArray path = absoluteClean(native);
    Place place;
    Roots& r = roots();
    std::lock_guard lock(r.mutex);
    place.root = r.latestHolding(path, level, nullptr, besides);
    if (place.root)
        place.levels = path.mid(place.root->path.size()).split('/');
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
int openRoot(const std::shared_ptr<Root>& claimed);

// 0 when the claimed folder's path leads to it: as it leads, for a folder the user chose, or
// level by level from the claimed folder above it, never through a link, for a folder inside
// one. ESTALE naming the folder that moved (this one, or the one above it) when it leads
// elsewhere or nowhere; another errno when it cannot be looked at.
int standsAtItsPath(const std::shared_ptr<Root>& claimed)
{
    Roots& r = roots();
    std::shared_ptr<Root> above;
    {
        std::lock_guard lock(r.mutex);
        above = r.latestHolding(claimed->path, Roots::Level::Strictly, claimed.get());
    }
    struct stat st = {};
    bool there = false;
    if (!above) {
        there = ::stat(claimed->path.constData(), &st) == 0;
    } else {
        int fd = openRoot(above);
        if (fd < 0)
            return errno;
        const QByteArrayList levels = claimed->path.mid(above->path.size()).split('/');
        for (const QByteArray& name : levels) {
            if (name.isEmpty())
                continue;
            const int next = ::openat(fd, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            const int err = errno;
            ::close(fd);
            fd = next;
            if (fd < 0 && err != ENOENT && err != ELOOP && err != ENOTDIR)
                return err;
            if (fd < 0)
                break;
        }
        there = fd >= 0 && ::fstat(fd, &st) == 0;
        if (fd >= 0)
            ::close(fd);
    }
    const bool same = there && st.st_dev == claimed->device && st.st_ino == claimed->inode;
    std::lock_guard lock(r.mutex);
    if (same) {
        // Put back: worked in again, and a later move is told again.
        claimed->moved = claimed->told = false;
        return 0;
    }
    claimed->moved = true;
    SetRefusedPath(QFile::decodeName(claimed->path));
    return ESTALE;
}

// The claimed folder as it was claimed, opened anew; -1 with errno ESTALE while its path leads
// to another folder or to none (renamed, or another put in its place): whoever may rename it or
// change a link on the way would otherwise choose where this user's saves go.
int openRoot(const std::shared_ptr<Root>& claimed)
{
    if (claimed->fd < 0) {
        errno = claimed->openError ? claimed->openError : ENOENT; // it was not there to claim
        return -1;
    }
    const int fd = ::fcntl(claimed->fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (std::find(heldWhereTheyStand.begin(), heldWhereTheyStand.end(), claimed->path) !=
        heldWhereTheyStand.end())
        return fd;
    if (const int err = standsAtItsPath(claimed); err != 0) {
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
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

// The name of the entry of the folder parent that is the folder st describes; empty when none is
// (or the folder cannot be read).
QByteArray entryNamed(int parent, const struct stat& st)
{
    QByteArray found;
    visitEntries(parent, [&](const dirent& entry) {
        struct stat at = {};
        if (::fstatat(parent, entry.d_name, &at, AT_SYMLINK_NOFOLLOW) == 0 && at.st_dev == st.st_dev &&
            at.st_ino == st.st_ino)
            found = entry.d_name;
        return found.isEmpty();
    });
    return found;
}

// The path the folder fd holds stands at, found from its parents up, as the system's own naming
// stops at its path limit; empty when a level cannot be read.
QByteArray nameByParents(int fd)
{
    QByteArray path;
    int at = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    for (int depth = 0; at >= 0 && depth < 4096; ++depth) {
        struct stat here = {}, up = {};
        const int parent = ::openat(at, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool read = parent >= 0 && ::fstat(at, &here) == 0 && ::fstat(parent, &up) == 0;
        ::close(at);
        at = parent;
        if (!read)
            break;
        if (up.st_dev == here.st_dev && up.st_ino == here.st_ino) {
            ::close(at);
            return path.isEmpty() ? QByteArray("/") : path;
        }
        const QByteArray name = entryNamed(parent, here);
        if (name.isEmpty())
            break;
        path = '/' + name + path;
    }
    if (at >= 0)
        ::close(at);
    return QByteArray();
}

// Where the folder fd holds stands; empty when the system cannot name it.
QByteArray nameOf(int fd)
{
    char target[PATH_MAX + 1] = {};
    const ssize_t length =
        ::readlink(("/proc/self/fd/" + QByteArray::number(fd)).constData(), target, sizeof target - 1);
    if (length > 0 && std::size_t(length) < sizeof target - 1 && target[0] == '/')
        return QByteArray(target, length);
    // Longer than the system's path limit: the folder is there all the same.
    return nameByParents(fd);
}

// Whether this user reaches the folder st describes by path, one level after another, never
// through a link: a folder put inside another member's private folder is not reached.
bool reaches(const QByteArray& path, const struct stat& st)
{
    int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (const QByteArray& name : path.split('/')) {
        if (name.isEmpty() || fd < 0)
            continue;
        const int next = ::openat(fd, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    if (fd < 0)
        return false;
    // And into it: a folder that keeps this user out keeps the work from the user too.
    const int inside = ::openat(fd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat there = {};
    const bool same =
        inside >= 0 && ::fstat(inside, &there) == 0 && there.st_dev == st.st_dev && there.st_ino == st.st_ino;
    if (inside >= 0)
        ::close(inside);
    ::close(fd);
    return same;
}

} // namespace

SharedFolderClaim::~SharedFolderClaim()
{
    claim(QString());
}

int SharedFolderClaim::claim(const QString& folder, const QString& calledAs)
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
    int failure = 0;
    std::vector<std::shared_ptr<Root>> claimed;
    for (const QByteArray& path : wanted) {
        auto root = std::make_shared<Root>();
        root->path = path;
        root->claim = this;
        root->calledAs = calledAs;
        // What this claim held before is given up: it holds nothing of the new folder.
        const Place above = placeOf(path, Roots::Level::Strictly, this);
        if (above.root) {
            // Inside a claimed folder: taken from it one level at a time, as every walk there.
            root->fd = walk(above, above.levels.size(), O_PATH, IfMissing::Fail);
        } else {
            // Reached as its path leads now, links included: this user chose the path.
            root->fd = ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        }
        root->openError = root->fd < 0 ? errno : 0;
        struct stat st = {};
        if (root->fd >= 0 && ::fstat(root->fd, &st) == 0) {
            root->device = st.st_dev;
            root->inode = st.st_ino;
        }
        if (failure == 0)
            failure = root->openError;
        claimed.push_back(std::move(root));
    }
    Roots& r = roots();
    std::lock_guard lock(r.mutex);
    std::erase_if(r.folders, [this](const auto& root) { return root->claim == this; });
    r.folders.insert(r.folders.end(), claimed.begin(), claimed.end());
    return failure;
}

bool SharedFolderClaim::follow(const QString& to)
{
    Roots& r = roots();
    std::shared_ptr<Root> own;
    {
        std::lock_guard lock(r.mutex);
        for (const auto& root : r.folders)
            if (root->claim == this && !own)
                own = root;
    }
    if (!own || own->fd < 0)
        return false;
    const int fd = OpenFolder(to);
    struct stat st = {};
    const bool same = fd >= 0 && ::fstat(fd, &st) == 0 && st.st_dev == own->device && st.st_ino == own->inode;
    if (fd >= 0)
        ::close(fd);
    if (!same)
        return false;
    std::lock_guard lock(r.mutex);
    // Its other spelling, through the links above it, named the old name.
    std::erase_if(r.folders, [&](const auto& root) { return root->claim == this && root != own; });
    own->path = absoluteClean(QFile::encodeName(to));
    own->moved = own->told = false;
    return true;
}

HeldFolderScope::HeldFolderScope(const QString& path) : path_(absoluteClean(QFile::encodeName(path)))
{
    heldWhereTheyStand.push_back(path_);
}

HeldFolderScope::~HeldFolderScope()
{
    const auto it = std::find(heldWhereTheyStand.rbegin(), heldWhereTheyStand.rend(), path_);
    if (it != heldWhereTheyStand.rend())
        heldWhereTheyStand.erase(std::next(it).base());
}

FolderStanding WhereClaimedFolderStands(const QString& path)
{
    const QByteArray native = absoluteClean(QFile::encodeName(path));
    Roots& r = roots();
    int fd = -1;
    {
        std::lock_guard lock(r.mutex);
        for (auto it = r.folders.rbegin(); it != r.folders.rend() && fd < 0; ++it)
            if ((*it)->path == native && (*it)->fd >= 0)
                fd = ::fcntl((*it)->fd, F_DUPFD_CLOEXEC, 0);
    }
    FolderStanding standing;
    if (fd < 0)
        return standing;
    struct stat st = {};
    // A folder taken away has no links left, whatever name the system still keeps for it.
    standing.gone = ::fstat(fd, &st) != 0 || st.st_nlink == 0;
    if (!standing.gone) {
        const QByteArray where = nameOf(fd);
        standing.path = QFile::decodeName(where);
        standing.reached = !where.isEmpty() && reaches(where, st);
    }
    ::close(fd);
    return standing;
}

QString WhereHeldPathStands(const QString& path)
{
    if (heldWhereTheyStand.empty())
        return path;
    const QByteArray native = absoluteClean(QFile::encodeName(path));
    for (auto it = heldWhereTheyStand.rbegin(); it != heldWhereTheyStand.rend(); ++it) {
        if (!holds(*it, native))
            continue;
        const FolderStanding standing = WhereClaimedFolderStands(QFile::decodeName(*it));
        if (standing.path.isEmpty())
            return path;
        return standing.path + QFile::decodeName(native.mid(it->size()));
    }
    return path;
}

QString ClaimedFolderCalledAs(const QString& path)
{
    const QByteArray native = absoluteClean(QFile::encodeName(path));
    Roots& r = roots();
    std::lock_guard lock(r.mutex);
    for (auto it = r.folders.rbegin(); it != r.folders.rend(); ++it)
        if ((*it)->path == native)
            return (*it)->calledAs;
    return QString();
}

bool InSharedFolder(const QByteArray& path)
{
    return placeOf(path).root != nullptr;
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
        if (place.root)
            return walk(place, place.levels.size(), O_RDONLY, IfMissing::Fail);
    }
    return ::openat(dir, folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int OpenFolder(const QString& path, IfMissing ifMissing)
{
    const QByteArray native = withoutTrailingSlashes(QFile::encodeName(path));
    const Place place = placeOf(native);
    if (place.root)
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
            (entry.d_type == DT_UNKNOWN && ::fstatat(folderFd, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
             S_ISREG(st.st_mode)))
            names.push_back(QFile::decodeName(entry.d_name));
        return true;
    });
    return names;
}

QStringList EntriesIn(int folderFd)
{
    QStringList names;
    visitEntries(folderFd, [&](const dirent& entry) {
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

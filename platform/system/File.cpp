#include "platform/system/File.h"

#include "platform/system/Refusal.h"
#include "platform/system/SharedFolder.h"
#include "platform/system/SysError.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

// Seconds between 1601-01-01 and 1970-01-01.
constexpr std::int64_t kEpochDelta = 11644473600LL;

FileTime toFileTime(std::int64_t sec, std::uint32_t nsec)
{
    const std::int64_t ticks = (sec + kEpochDelta) * 10000000LL + nsec / 100;
    return FileTime::fromValue(std::uint64_t(ticks < 0 ? 0 : ticks));
}

// A missing file and a missing folder are told apart as the callers expect.
DWORD openError(int err, const QString& path)
{
    if (err == ENOENT) {
        const QFileInfo info(path);
        if (!QFileInfo(info.absolutePath()).isDir())
            return ERROR_PATH_NOT_FOUND;
        return ERROR_FILE_NOT_FOUND;
    }
    return errorFromErrno(err);
}

bool statTimes(int fd, const QByteArray& path, FileTime* creation, FileTime* lastAccess, FileTime* lastWrite)
{
    struct statx sx = {};
    const int rc = fd >= 0 ? statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx)
                           : statx(AT_FDCWD, path.constData(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx);
    if (rc != 0) {
        SetLastError(errorFromErrno(errno));
        return false;
    }
    // File systems without a birth time report the last change in its place.
    const auto& birth = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_ctime;
    if (creation)
        *creation = toFileTime(birth.tv_sec, birth.tv_nsec);
    if (lastAccess)
        *lastAccess = toFileTime(sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec);
    if (lastWrite)
        *lastWrite = toFileTime(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
    return true;
}

std::function<void()>& beforeLockHook()
{
    static std::function<void()> hook;
    return hook;
}

std::function<void(const QByteArray&)>& beforeCreateHook()
{
    static std::function<void(const QByteArray&)> hook;
    return hook;
}

std::function<void()>& writeHook()
{
    static std::function<void()> hook;
    return hook;
}

std::function<void(SaveStep, const QByteArray&, const QByteArray&)>& saveStepHook()
{
    static std::function<void(SaveStep, const QByteArray&, const QByteArray&)> hook;
    return hook;
}

void reportStep(SaveStep step, const QByteArray& copy, const QByteArray& file)
{
    if (saveStepHook())
        saveStepHook()(step, copy, file);
}

constexpr char kCopySuffix[] = ".saving";

QByteArray lastPart(const QByteArray& native)
{
    return native.mid(native.lastIndexOf('/') + 1);
}

// The path what stands at name in the folder dir is named by when it is refused: the path as
// the caller gave it, or for a bare name the folder's own path joined to it.
QString linkPath(int dir, const QByteArray& name, const QString& given)
{
    if (dir == AT_FDCWD || given.startsWith(u'/'))
        return given;
    char folder[PATH_MAX] = {};
    const QByteArray proc = "/proc/self/fd/" + QByteArray::number(dir);
    const ssize_t n = ::readlink(proc.constData(), folder, sizeof folder - 1);
    return n > 0 ? QFile::decodeName(QByteArray(folder, int(n))) + u'/' + QFile::decodeName(name) : given;
}

// Why the file open as fd, name in the folder dir, may not be written in place, as an errno (EMLINK:
// it has another name too, named as the refused path); 0 when it may.
int inPlaceRefusal(int fd, int dir, const QByteArray& name)
{
    struct stat st = {};
    if (fstat(fd, &st) != 0)
        return errno;
    // Another name of the file may be anybody's own file, linked here by any user of the folder:
    // what is written in place would land in it too.
    if (st.st_nlink > 1) {
        SetRefusedPath(linkPath(dir, name, QFile::decodeName(name)));
        return EMLINK;
    }
    return 0;
}

// 0 or the errno of the failed write.
int writeFully(int fd, std::int64_t offset, const void* data, std::size_t size)
{
    const auto* in = static_cast<const char*>(data);
    while (size > 0) {
        std::size_t piece = size;
        if (writeHook()) {
            writeHook()();
            piece = std::min<std::size_t>(piece, 4096);
        }
        const ssize_t n = pwrite(fd, in, piece, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        in += n;
        offset += n;
        size -= std::size_t(n);
    }
    return 0;
}

} // namespace

void SetWriteHookForTests(std::function<void()> hook)
{
    writeHook() = std::move(hook);
}

void SetBeforeCreateHookForTests(std::function<void(const QByteArray&)> hook)
{
    beforeCreateHook() = std::move(hook);
}

void SetBeforeLockHookForTests(std::function<void()> hook)
{
    beforeLockHook() = std::move(hook);
}

void SetSaveStepHookForTests(std::function<void(SaveStep, const QByteArray&, const QByteArray&)> hook)
{
    saveStepHook() = std::move(hook);
}

File::~File()
{
    close();
}

bool File::fail(int err)
{
    m_error = errorFromErrno(err);
    SetLastError(m_error);
    return false;
}

bool File::openOnce(const QByteArray& native, const QString& path, Access access, bool& replaced)
{
    replaced = false;
    m_heldByWriter = false;
    // A link is never followed, dangling or not: in a folder others may write, it could lead a
    // write, or a new file, anywhere this user may write.
    int flags = O_CLOEXEC | O_NOFOLLOW;
    switch (access) {
    case Access::ReadShared:
        flags |= O_RDONLY;
        break;
    case Access::ReadSharedCreate:
        flags |= O_RDONLY | O_CREAT;
        break;
    case Access::ReadWriteCreate:
    case Access::CreateNew:
        flags |= O_RDWR | O_CREAT;
        break;
    case Access::ReadWriteExisting:
        flags |= O_RDWR;
        break;
    }
    // What stands at the name is looked at before it is opened: a FIFO, socket or device is never
    // opened at all (a device may act on its opening), a folder never taken for a file; each is
    // refused naming it, as a link is.
    const auto refuseOdd = [&](const struct stat& at) {
        const DWORD odd = RefusalOf(at, linkPath(m_dir, native, path), Belongs::File);
        if (odd == ERROR_SUCCESS)
            return false;
        m_error = access == Access::CreateNew ? ERROR_ALREADY_EXISTS : odd;
        SetLastError(m_error);
        return true;
    };
    struct stat at = {};
    if (::fstatat(m_dir, native.constData(), &at, AT_SYMLINK_NOFOLLOW) == 0 && refuseOdd(at))
        return false;
    // What is put in its place meanwhile is still never blocked on, and checked again once open.
    // A file that may be created is first asked for as a new one, to know whether this handle
    // made it.
    flags |= O_NONBLOCK | O_NOCTTY;
    int fd = -1;
    bool created = false;
    if (flags & O_CREAT) {
        if (beforeCreateHook())
            beforeCreateHook()(path.toLocal8Bit());
        fd = ::openat(m_dir, native.constData(), flags | O_EXCL, 0666);
        created = fd >= 0;
    }
    if (fd < 0 && access != Access::CreateNew)
        fd = ::openat(m_dir, native.constData(), flags, 0666);
    if (fd < 0) {
        const int err = errno;
        if (err != ENOENT && ::fstatat(m_dir, native.constData(), &at, AT_SYMLINK_NOFOLLOW) == 0 &&
            refuseOdd(at))
            return false;
        if (err == ENOTDIR && m_dir == kWorkingFolder)
            NameWhatIsNoFolder(QFileInfo(path).absolutePath());
        m_error = m_dir == kWorkingFolder || err != ENOENT ? openError(err, path) : ERROR_FILE_NOT_FOUND;
        SetLastError(m_error);
        return false;
    }
    struct stat st = {};
    if (fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(err);
    }
    if (refuseOdd(st)) {
        ::close(fd);
        return false;
    }
    const int fl = fcntl(fd, F_GETFL);
    if (fl >= 0)
        fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    if (created) {
        const int folder = OpenFolderOf(m_dir, native);
        if (folder >= 0) {
            TakeFolderModes(fd, folder);
            ::close(folder);
        }
    }

    if (beforeLockHook())
        beforeLockHook()();
    struct flock lock = {};
    lock.l_type = (access == Access::ReadShared || access == Access::ReadSharedCreate) ? F_RDLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        const int err = errno;
        // The writer that holds the file puts its new contents in the path's place whole, so
        // what this handle opened stays whole: the contents from before that save.
        if (access == Access::ReadShared && (err == EAGAIN || err == EACCES)) {
            m_fd = fd;
            m_created = false;
            m_heldByWriter = true;
            m_error = 0;
            return true;
        }
        ::close(fd);
        m_error = (err == EAGAIN || err == EACCES) ? ERROR_SHARING_VIOLATION : errorFromErrno(err);
        SetLastError(m_error);
        return false;
    }
    // A writer that held the lock may have put a new file in the path's place meanwhile; the lock
    // then guards a file nobody reads any more.
    struct stat now = {};
    if (fstatat(m_dir, native.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_dev != st.st_dev ||
        now.st_ino != st.st_ino) {
        ::close(fd);
        replaced = true;
        return false;
    }
    m_fd = fd;
    m_created = created;
    m_error = 0;
    return true;
}

bool File::open(const QString& path, Access access)
{
    close();
    const QByteArray native = path.toLocal8Bit();
    if (!InSharedFolder(native))
        return openRounds(native, path, access);
    // Below a data folder the file is opened in its folder, reached one level at a time, so that
    // no link in place of a folder is ever entered.
    m_dir = OpenFolderOf(AT_FDCWD, native);
    if (m_dir < 0) {
        m_dir = kWorkingFolder;
        if (errno != ENOENT)
            return fail(errno);
        m_error = ERROR_PATH_NOT_FOUND;
        SetLastError(m_error);
        return false;
    }
    if (openRounds(lastPart(native), path, access))
        return true;
    closeFolder();
    return false;
}

bool File::openIn(int folder, const QString& name, Access access)
{
    static_assert(kWorkingFolder == AT_FDCWD);
    close();
    m_dir = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (m_dir < 0) {
        m_dir = kWorkingFolder;
        return fail(errno);
    }
    if (openRounds(name.toLocal8Bit(), name, access))
        return true;
    closeFolder();
    return false;
}

bool File::openRounds(const QByteArray& native, const QString& path, Access access)
{
    // Each round that finds the file replaced saw another save finish, so a few rounds do.
    constexpr int kRounds = 64;
    for (int round = 0; round < kRounds; ++round) {
        bool replaced = false;
        if (openOnce(native, path, access, replaced)) {
            m_name = native;
            return true;
        }
        if (!replaced)
            return false;
    }
    m_error = ERROR_SHARING_VIOLATION;
    SetLastError(m_error);
    return false;
}

QByteArray File::targetPath() const
{
    // The handle holds the very file the path names, never a link's target.
    return m_name;
}

bool File::replace(const void* data, std::size_t size)
{
    if (m_fd < 0)
        return fail(EBADF);
    const QByteArray target = targetPath();
    const QByteArray temp = target + kCopySuffix;
    struct stat st = {};
    if (fstat(m_fd, &st) != 0)
        return fail(errno);

    // Only a holder of the file's lock writes here, so what lies there is left by a dead save.
    ::unlinkat(m_dir, temp.constData(), 0);
    const int fd =
        ::openat(m_dir, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return fail(errno);
    int err = writeFully(fd, 0, data, size);
    // The new file keeps the old one's owner and group where this user may give them, so that
    // the others who share the data folder can still write it; its mode is kept in any case.
    if (err == 0 && fchown(fd, st.st_uid, st.st_gid) != 0)
        (void)!fchown(fd, uid_t(-1), st.st_gid);
    if (err == 0 && fchmod(fd, st.st_mode & 07777) != 0)
        err = errno;
    if (err == 0) {
        reportStep(SaveStep::SyncCopy, temp, target);
        if (fsync(fd) != 0)
            err = errno;
    }
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0) {
        reportStep(SaveStep::PutInPlace, temp, target);
        if (::renameat(m_dir, temp.constData(), m_dir, target.constData()) != 0)
            err = errno;
    }
    if (err != 0) {
        ::unlinkat(m_dir, temp.constData(), 0);
        return fail(err);
    }
    // The rename is the save: from here the path names the new contents. Flushing the folder only
    // makes the rename outlive a power cut, so its failure does not undo a save already visible.
    const int dir = OpenFolderOf(m_dir, target);
    if (dir >= 0) {
        reportStep(SaveStep::SyncFolder, temp, target);
        fsync(dir);
        ::close(dir);
    }
    return true;
}

void File::removeIfCreatedEmpty()
{
    if (!m_created || m_fd < 0)
        return;
    // The mark of an unfinished save goes with its file; only this holder writes it.
    const QByteArray temp = targetPath() + kCopySuffix;
    if (removeIfEmpty())
        ::unlinkat(m_dir, temp.constData(), 0);
}

bool File::removeIfEmpty()
{
    struct stat st = {}, now = {};
    // Only while the path still names this very file, which nothing was written into.
    return m_fd >= 0 && fstat(m_fd, &st) == 0 && st.st_size == 0 &&
           fstatat(m_dir, m_name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == st.st_dev &&
           now.st_ino == st.st_ino && ::unlinkat(m_dir, m_name.constData(), 0) == 0;
}

bool File::isNamedIn(int folder, const QString& name) const
{
    struct stat held = {}, named = {};
    return m_fd >= 0 && fstat(m_fd, &held) == 0 &&
           fstatat(folder, name.toLocal8Bit().constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

void File::close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    closeFolder();
}

void File::closeFolder()
{
    if (m_dir != kWorkingFolder) {
        ::close(m_dir);
        m_dir = kWorkingFolder;
    }
}

bool File::closeChecked()
{
    if (m_fd < 0)
        return true;
    const int rc = ::close(m_fd);
    const int err = errno;
    m_fd = -1;
    closeFolder();
    return rc == 0 || fail(err);
}

std::int64_t File::size() const
{
    struct stat st = {};
    if (m_fd < 0 || fstat(m_fd, &st) != 0)
        return -1;
    return st.st_size;
}

bool File::readAt(std::int64_t offset, void* buffer, std::size_t size)
{
    auto* out = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t n = pread(m_fd, out, size, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        if (n == 0) {
            m_error = ERROR_READ_FAULT;
            SetLastError(m_error);
            return false;
        }
        out += n;
        offset += n;
        size -= std::size_t(n);
    }
    return true;
}

bool File::readAll(std::vector<std::uint8_t>& data)
{
    const std::int64_t length = size();
    if (length < 0)
        return fail(errno);
    data.resize(std::size_t(length));
    return readAt(0, data.data(), data.size());
}

bool File::writeAt(std::int64_t offset, const void* data, std::size_t size)
{
    if (const int refused = inPlaceRefusal(m_fd, m_dir, m_name))
        return fail(refused);
    const int err = writeFully(m_fd, offset, data, size);
    return err == 0 || fail(err);
}

bool File::truncate(std::int64_t length)
{
    if (const int refused = inPlaceRefusal(m_fd, m_dir, m_name))
        return fail(refused);
    return ftruncate(m_fd, length) == 0 || fail(errno);
}

bool File::flush()
{
    return fsync(m_fd) == 0 || fail(errno);
}

bool File::times(FileTime* creation, FileTime* lastAccess, FileTime* lastWrite) const
{
    return m_fd >= 0 && statTimes(m_fd, {}, creation, lastAccess, lastWrite);
}

int RemoveAbandonedSaves(const QString& folder,
                         const std::function<CopyFit(const QString& copy, const QString& file)>& fit,
                         std::vector<SetAsideCopy>* setAside)
{
    if (folder.isEmpty())
        return 0;
    // The folder is entered once, never through a link, and everything below happens in it.
    const int dir = OpenFolder(folder);
    if (dir < 0)
        return 0;
    const QString suffix = QString::fromLatin1(kCopySuffix);
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    int removed = 0;
    for (const QString& name : FilesIn(dir)) {
        if (!name.endsWith(suffix))
            continue;
        const QString copy = prefix + name;
        const QString file = copy.chopped(suffix.size());
        const QByteArray copyName = name.toLocal8Bit();
        const QByteArray fileName = copyName.chopped(int(sizeof kCopySuffix) - 1);
        // A copy beside an empty or missing file: the only version there is when it is that file.
        // False for a copy that is not whole, which goes as any other.
        const auto settleFirstSave = [&](unsigned renameFlags) {
            const CopyFit found = fit ? fit(copy, file) : CopyFit::Partial;
            if (found == CopyFit::Partial)
                return false;
            const QString aside =
                found == CopyFit::Fits ? file : SetAsideName(file, QStringLiteral("other-file"));
            if (::renameat2(dir, copyName.constData(), dir, lastPart(aside.toLocal8Bit()).constData(),
                            found == CopyFit::Fits ? renameFlags : RENAME_NOREPLACE) != 0)
                return true; // left as it is
            ++removed;
            if (found == CopyFit::Other && setAside)
                setAside->push_back({file, aside});
            return true;
        };
        // Nothing here makes a file, writes one or follows a link: a link or anything else but a
        // file where a data file belongs is left for the ward's own reading to report.
        struct stat st = {};
        if (::fstatat(dir, fileName.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT || settleFirstSave(RENAME_NOREPLACE))
                continue;
            if (::unlinkat(dir, copyName.constData(), 0) == 0)
                ++removed;
            continue;
        }
        if (!S_ISREG(st.st_mode))
            continue;
        // Saves write a copy only while they hold its file, so holding the file shuts them out.
        File holder;
        if (!holder.openIn(dir, QString::fromLocal8Bit(fileName), File::Access::ReadWriteExisting))
            continue;
        // A file with contents keeps the version from before the killed save. An empty one is the
        // place a first save held.
        if (holder.size() == 0 && settleFirstSave(0)) {
            // What a first save left: the empty file goes when its copy was set aside.
            holder.removeIfEmpty();
            continue;
        }
        if (::unlinkat(dir, copyName.constData(), 0) != 0)
            continue;
        ++removed;
        // Nothing was saved yet: the file goes back to not being there.
        if (holder.size() == 0)
            holder.removeIfEmpty();
    }
    ::close(dir);
    return removed;
}

void MarkFirstSave(const QString& path)
{
    const QByteArray native = path.toLocal8Bit();
    const int folder = OpenFolderOf(AT_FDCWD, native);
    if (folder < 0)
        return;
    const QByteArray name = lastPart(native);
    struct stat st = {};
    // Another first save of the same file may have marked it already; the mark is the same.
    if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
        // Only ever a new file: whatever took the mark's name (a FIFO too) is neither opened
        // nor waited on.
        const int fd = ::openat(folder, (name + kCopySuffix).constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0)
            ::close(fd);
    }
    ::close(folder);
}

std::int64_t CopyBesideSize(const QString& path)
{
    const QByteArray native = path.toLocal8Bit();
    const int folder = OpenFolderOf(AT_FDCWD, native);
    if (folder < 0)
        return -1;
    struct stat st = {};
    const bool copy =
        ::fstatat(folder, (lastPart(native) + kCopySuffix).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode);
    ::close(folder);
    return copy ? st.st_size : -1;
}

bool WriteFileWhole(const QString& path, const void* data, std::size_t size)
{
    File file;
    if (!file.open(path, File::Access::ReadWriteCreate))
        return false;
    if (file.replace(data, size))
        return true;
    const DWORD error = file.error();
    file.removeIfCreatedEmpty();
    SetLastError(error);
    return false;
}

QString SetAsideName(const QString& path, const QString& why)
{
    const QString base =
        path + u'.' + why + u'-' + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = base + u'-' + QString::number(n);
    return name;
}

bool GetFileTimesByPath(const QString& path, FileTime* creation, FileTime* lastAccess, FileTime* lastWrite)
{
    return statTimes(-1, path.toLocal8Bit(), creation, lastAccess, lastWrite);
}

namespace {
bool folderLocksKept = true;
} // namespace

void SetFolderLocksForTests(bool kept)
{
    folderLocksKept = kept;
}

bool LockFolder(int fd, bool exclusive)
{
    if (!folderLocksKept)
        return true;
    for (;;) {
        if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0)
            return true;
        if (errno == EWOULDBLOCK) {
            SetLastError(ERROR_SHARING_VIOLATION);
            return false;
        }
        if (errno != EINTR)
            return true;
    }
}

QString PathIn(int folder, const QString& name)
{
    return linkPath(folder, name.toLocal8Bit(), name);
}

} // namespace plat

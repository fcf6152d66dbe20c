#include "platform/system/SettingsFile.h"

#include "platform/system/File.h"
#include "platform/system/SysError.h"
#include "platform/system/Thread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat {

namespace {

// Who may write a file or folder, as its status tells.
struct Access
{
    ino_t ino = 0;
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    bool operator==(const Access&) const = default;
};

Access accessOf(const struct stat& st)
{
    return {st.st_ino, st.st_mode, st.st_uid, st.st_gid};
}

// What tells one version of the file from the next: every write makes a new file. Who may write
// it, a link put in its place and who may write its folder are compared as they are, not by the
// times they changed at, which may not move between two changes close together.
struct Identity
{
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    qint64 mtime = 0;
    qint64 ctime = 0;
    Access file;
    Access name; // what stands at the file's name, never followed
    Access folder;
    bool operator==(const Identity&) const = default;
};

Identity identityOf(const QString& path, const struct stat& st)
{
    Identity identity{st.st_dev,
                      st.st_ino,
                      st.st_size,
                      qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                      qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec,
                      accessOf(st),
                      {},
                      {}};
    struct stat at = {};
    if (::lstat(QFile::encodeName(path).constData(), &at) == 0)
        identity.name = accessOf(at);
    if (::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &at) == 0)
        identity.folder = accessOf(at);
    return identity;
}

// Whether the group is this user's private group, which nobody else is in.
bool privateGroup(gid_t gid)
{
    std::vector<char> buffer(16384);
    struct passwd pw = {};
    struct passwd* user = nullptr;
    struct group gr = {};
    struct group* group = nullptr;
    if (::getpwuid_r(::geteuid(), &pw, buffer.data(), buffer.size() / 2, &user) != 0 || !user ||
        user->pw_gid != gid ||
        ::getgrgid_r(gid, &gr, buffer.data() + buffer.size() / 2, buffer.size() / 2, &group) != 0 || !group ||
        std::strcmp(group->gr_name, user->pw_name) != 0)
        return false;
    for (char** member = group->gr_mem; member && *member; ++member)
        if (std::strcmp(*member, user->pw_name) != 0)
            return false;
    return true;
}

// A file's group counts as others whatever group it is: a change writes a new file, which may take
// another group, and the permissions it keeps must keep telling that others may have written it.
SettingsWriters writersOf(const struct stat& st)
{
    const bool folder = S_ISDIR(st.st_mode);
    if (st.st_uid != 0 && st.st_uid != ::geteuid())
        return SettingsWriters::OtherOwner;
    if (folder && (st.st_mode & S_ISVTX))
        return SettingsWriters::User;
    if ((st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && !(folder && privateGroup(st.st_gid))))
        return SettingsWriters::Others;
    return SettingsWriters::User;
}

// Who may have written the store file at path, `read` (null when there is none), or put another
// in its place. A change of the file's owner or permissions changes its identity too, so the
// cache follows it.
SettingsKeeping keepingOf(const QString& path, const struct stat* read, bool carried)
{
    SettingsKeeping keeping;
    keeping.path = path;
    const auto others = [&keeping](const QString& where, const struct stat& st, bool folder) {
        keeping.writers = writersOf(st);
        keeping.where = where;
        keeping.folder = folder;
        keeping.owner = st.st_uid;
        return keeping.writers != SettingsWriters::User;
    };
    const auto folderOthers = [&others](const QString& folder) {
        struct stat st = {};
        return ::stat(QFile::encodeName(folder).constData(), &st) == 0 && others(folder, st, true);
    };
    const QString leadsTo = read ? QFileInfo(path).canonicalFilePath() : QString();
    const QString file = leadsTo.isEmpty() ? path : leadsTo;
    // A folder first: no file in it is the user's alone, whoever owns the one there now.
    if (folderOthers(QFileInfo(path).absolutePath()) ||
        (file != path && folderOthers(QFileInfo(file).absolutePath())) ||
        (read && others(file, *read, false)))
        return keeping;
    SettingsKeeping none;
    none.path = path;
    if (read && carried) {
        none.writers = SettingsWriters::Carried;
        none.where = file;
        none.owner = read->st_uid;
    }
    return none;
}

struct Cache
{
    QString path;
    std::optional<Identity> identity; // none: no file
    detail::SettingsKey tree;
    bool valid = false;
    SettingsKeeping keeping; // of the file the tree was read from
};

struct SettingsFileState
{
    std::mutex mutex;
    Cache cache;
    std::optional<SettingsDamage> damage;
    std::optional<Identity> reportedDamage; // a damaged file that could not be moved, reported once
    // A change not written, until taken; once taken, no other until a change is written.
    std::optional<SettingsWriteFailure> writeFailure;
    bool writeFailureTaken = false;
};

SettingsFileState& settingsFileState()
{
    static SettingsFileState* s = new SettingsFileState;
    return *s;
}

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// The file's bytes and identity; nullopt with errno set when it cannot be read, and an empty
// identity when there is no file.
struct Loaded
{
    std::optional<Identity> identity;
    QByteArray bytes;
    struct stat st = {};
};

std::optional<Loaded> loadSettingsFile(const QString& path, int& err)
{
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        err = errno;
        if (err == ENOENT || err == ENOTDIR)
            return Loaded{};
        return std::nullopt;
    }
    struct stat st = {};
    Loaded out;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        err = S_ISDIR(st.st_mode) ? EISDIR : EACCES;
        ::close(fd);
        return std::nullopt;
    }
    out.identity = identityOf(path, st);
    out.st = st;
    // One byte past the budget tells a file that is too large.
    const qint64 want = std::min<qint64>(st.st_size, detail::kSettingsBudget) + 1;
    out.bytes.resize(want);
    qint64 got = 0;
    while (got < want) {
        const ssize_t n = ::read(fd, out.bytes.data() + got, std::size_t(want - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            err = errno;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        got += n;
    }
    out.bytes.truncate(got);
    ::close(fd);
    return out;
}

// The exclusive lock every change holds, on a file beside the store that is never replaced.
class FileLock
{
  public:
    explicit FileLock(const QString& path)
    {
        fd_ = ::open(native(path + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            err_ = errno;
            return;
        }
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        while (fcntl(fd_, F_OFD_SETLKW, &lock) != 0) {
            if (errno != EINTR) {
                err_ = errno;
                ::close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~FileLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    int error() const { return fd_ < 0 ? err_ : 0; }

  private:
    int fd_ = -1;
    int err_ = 0;
};

const QString kTempMark = QStringLiteral(".new-");
// Beside the store: a copy of the tree as it was last written whole, for a start after damage.
const QString kLastGood = QStringLiteral(".last-good");

// Files a write under the lock left behind when its process died; only writers holding the
// lock make them, so under the lock every one is stale.
void removeStaleTemps(const QString& path)
{
    const QFileInfo info(path);
    QDir dir = info.absoluteDir();
    const QStringList stale = dir.entryList({info.fileName() + kTempMark + QStringLiteral("??????")},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : stale)
        ::unlink(native(dir.filePath(name)).constData());
}

bool syncFolder(const QString& folder)
{
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Whether this user may make and remove files in the folder.
bool folderWritable(const QString& folder)
{
    return ::faccessat(AT_FDCWD, native(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

// The file a change is written to: the store's own, or the file a link in its place leads to
// when that is a plain file of this user's in a folder this user may write (as editors write
// through such a link, and dotfile managers keep one). Any other link is replaced by a file of
// its own, so that the settings are kept whatever the link leads to.
QString writtenPath(const QString& path)
{
    struct stat st = {};
    if (::lstat(native(path).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    const QString target = QFileInfo(path).canonicalFilePath();
    struct stat leads = {};
    if (target.isEmpty() || ::lstat(native(target).constData(), &leads) != 0 || !S_ISREG(leads.st_mode) ||
        leads.st_uid != geteuid() || !folderWritable(QFileInfo(target).absolutePath()))
        return path;
    return target;
}

// The permissions of the plain file at path, never of what a link there leads to; the new file's
// own (0600) when there is none.
mode_t fileMode(const QString& path)
{
    struct stat st = {};
    if (::lstat(native(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 07777;
    return 0600;
}

// Writes the bytes beside the file, flushes them and renames them over it, the new file with the
// given permissions; answers an errno.
int replaceFile(const QString& path, const QByteArray& bytes, mode_t mode)
{
    removeStaleTemps(path);
    QByteArray temp = native(path + kTempMark + QStringLiteral("XXXXXX"));
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    int err = 0;
    fchmod(fd, mode);
    qint64 done = 0;
    while (done < bytes.size() && !err) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno != EINTR)
            err = errno;
        else if (n > 0)
            done += n;
    }
    if (!err && fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && !err)
        err = errno;
    if (!err && ::rename(temp.constData(), native(path).constData()) != 0)
        err = errno;
    if (err) {
        ::unlink(temp.constData());
        return err;
    }
    // The rename itself reaches the disk with the folder.
    syncFolder(QFileInfo(path).absolutePath());
    return 0;
}

// Under the state's mutex. A change written lets the next failure be told again; a change that
// could not be written is kept to be told, unless one was taken since the last change written.
void noteWrite(SettingsFileState& s, const QString& path, DWORD error)
{
    if (error == ERROR_SUCCESS) {
        s.writeFailure.reset();
        s.writeFailureTaken = false;
    } else if (!s.writeFailureTaken && !s.writeFailure) {
        s.writeFailure = SettingsWriteFailure{path, error};
    }
}

// Under the file lock: the file is damaged; move it aside and report it.
DWORD setAside(SettingsFileState& s, const QString& path, const Identity& identity,
               const detail::SettingsParseError& error)
{
    SettingsDamage damage{path, SetAsideName(path, QStringLiteral("damaged")), error.fault, error.where};
    if (::rename(native(path).constData(), native(damage.setAside).constData()) != 0) {
        damage.setAside.clear();
        if (s.reportedDamage == identity)
            return ERROR_REGISTRY_CORRUPT;
        s.reportedDamage = identity;
    }
    s.damage = damage;
    s.cache = {};
    return ERROR_REGISTRY_CORRUPT;
}

// Brings the cache up to date; under the state's mutex, and under the file lock when `locked`.
DWORD refresh(SettingsFileState& s, const QString& path, bool locked)
{
    Cache& c = s.cache;
    struct stat st = {};
    if (!locked && c.valid && c.path == path) {
        const bool exists = ::stat(native(path).constData(), &st) == 0;
        if (!exists && errno != ENOENT && errno != ENOTDIR)
            return errorFromErrno(errno);
        if (exists ? c.identity == identityOf(path, st) : !c.identity)
            return ERROR_SUCCESS;
    }
    int err = 0;
    auto loaded = loadSettingsFile(path, err);
    if (!loaded)
        return errorFromErrno(err);
    if (!loaded->identity) {
        c = Cache{path, std::nullopt, {}, true, keepingOf(path, nullptr, false)};
        return ERROR_SUCCESS;
    }
    bool carried = false;
    auto parsed = detail::parseSettings(loaded->bytes, &carried);
    if (auto* tree = std::get_if<detail::SettingsKey>(&parsed)) {
        c = Cache{path, loaded->identity, std::move(*tree), true, keepingOf(path, &loaded->st, carried)};
        return ERROR_SUCCESS;
    }
    if (!locked) {
        // Set aside only under the lock, after reading again: another process may be replacing it.
        FileLock lock(path);
        if (lock.error())
            return errorFromErrno(lock.error());
        return refresh(s, path, true);
    }
    return setAside(s, path, *loaded->identity, std::get<detail::SettingsParseError>(parsed));
}

} // namespace

QString settingsStorePath()
{
    const QString over = qEnvironmentVariable("DORVANE_REGISTRY");
    if (!over.isEmpty())
        return QFileInfo(over).absoluteFilePath();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Dorvane/Registry.json");
}

std::optional<SettingsDamage> takeSettingsDamage()
{
    const detail::SuspensionHold hold;
    SettingsFileState& s = settingsFileState();
    std::lock_guard lock(s.mutex);
    return std::exchange(s.damage, std::nullopt);
}

namespace detail {

DWORD readSettings(const std::function<void(const SettingsKey& root, const SettingsKeeping& keeping)>& use)
{
    const SuspensionHold hold;
    SettingsFileState& s = settingsFileState();
    std::lock_guard lock(s.mutex);
    const DWORD err = refresh(s, settingsStorePath(), false);
    if (err == ERROR_SUCCESS)
        use(s.cache.tree, s.cache.keeping);
    return err;
}

DWORD changeSettings(const std::function<DWORD(SettingsKey& root, bool& changed)>& change, NewFile newFile)
{
    const SuspensionHold hold; // the file lock is other processes' too
    SettingsFileState& s = settingsFileState();
    std::lock_guard guard(s.mutex);
    const QString path = settingsStorePath();
    // Whether the failure is the change's own answer, or a damaged file reported on its own.
    bool declined = false;
    const DWORD err = [&]() -> DWORD {
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return ERROR_PATH_NOT_FOUND;
        FileLock lock(path);
        if (lock.error())
            return errorFromErrno(lock.error());
        if (const DWORD err = refresh(s, path, true); err != ERROR_SUCCESS) {
            declined = err == ERROR_REGISTRY_CORRUPT;
            return err;
        }
        SettingsKey tree = s.cache.tree;
        bool changed = false;
        if (const DWORD err = change(tree, changed); err != ERROR_SUCCESS || !changed) {
            declined = true;
            return err;
        }
        // What others could write stays marked in the file that now keeps it, whoever may write that;
        // a file made the user's alone still stands where others may put another in its place.
        const bool carried = s.cache.keeping.writers != SettingsWriters::User &&
                             (newFile == NewFile::AsFound || s.cache.keeping.folder);
        const QByteArray bytes = serializeSettings(tree, carried);
        if (bytes.size() > kSettingsBudget)
            return ERROR_NOT_ENOUGH_MEMORY;
        // The new file keeps the permissions of the file it replaces, and the copy takes the same:
        // never those of a file a link in the copy's place leads to.
        const QString written = writtenPath(path);
        mode_t mode = fileMode(written);
        if (newFile == NewFile::OwnerOnly)
            mode &= ~mode_t(S_IWGRP | S_IWOTH);
        if (const int err = replaceFile(written, bytes, mode))
            return err == EFBIG ? ERROR_DISK_FULL : errorFromErrno(err);
        // The same way again: a copy that fails to be written leaves the previous one whole.
        replaceFile(path + kLastGood, bytes, mode);
        struct stat st = {};
        if (::stat(native(path).constData(), &st) == 0)
            s.cache = Cache{path, identityOf(path, st), std::move(tree), true, keepingOf(path, &st, carried)};
        else
            s.cache = {};
        return ERROR_SUCCESS;
    }();
    if (!declined)
        noteWrite(s, path, err);
    return err;
}

std::optional<SettingsKey> lastGoodSettings()
{
    const SuspensionHold hold;
    const QString path = settingsStorePath() + kLastGood;
    // Only a file of its own: a link in its place is not followed.
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st = {};
    QByteArray bytes;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kSettingsBudget) {
        bytes.resize(qsizetype(st.st_size));
        qint64 got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, std::size_t(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        bytes.truncate(got);
    }
    ::close(fd);
    auto parsed = parseSettings(bytes);
    if (auto* tree = std::get_if<SettingsKey>(&parsed))
        return std::move(*tree);
    return std::nullopt;
}

DWORD checkSettingsWritable()
{
    const QString path = settingsStorePath();
    const QString written = writtenPath(path);
    const QByteArray file = native(written);
    bool writable = false;
    struct stat st = {};
    if (::lstat(file.constData(), &st) == 0) {
        // A link in the store's place is replaced: only its folder counts.
        writable = (S_ISLNK(st.st_mode) || ::faccessat(AT_FDCWD, file.constData(), W_OK, AT_EACCESS) == 0) &&
                   folderWritable(QFileInfo(written).absolutePath());
    } else {
        // The nearest folder that exists must let the rest be made.
        QFileInfo folder(QFileInfo(path).absolutePath());
        while (!folder.exists() && !folder.isRoot())
            folder = QFileInfo(folder.absolutePath());
        writable = folder.isDir() && folderWritable(folder.absoluteFilePath());
    }
    if (writable)
        return ERROR_SUCCESS;
    const SuspensionHold hold;
    SettingsFileState& s = settingsFileState();
    std::lock_guard guard(s.mutex);
    noteWrite(s, path, ERROR_ACCESS_DENIED);
    return ERROR_ACCESS_DENIED;
}

} // namespace detail

std::optional<SettingsWriteFailure> takeSettingsWriteFailure()
{
    const detail::SuspensionHold hold;
    SettingsFileState& s = settingsFileState();
    std::lock_guard lock(s.mutex);
    if (s.writeFailure)
        s.writeFailureTaken = true;
    return std::exchange(s.writeFailure, std::nullopt);
}

QString settingsWriteFailureText(const SettingsWriteFailure& failure)
{
    return QStringLiteral(u"設定ファイル「%1」に書き込めないため、設定の変更を保存できませんでした。\n%2\n"
                          u"書き込めるようになるまで、ウィンドウの位置や最後に開いた病棟と月などは次の起動に"
                          u"引き継がれません。")
        .arg(QDir::toNativeSeparators(failure.path), errorText(failure.error));
}

QString settingsDamageText(const SettingsDamage& damage)
{
    if (damage.setAside.isEmpty())
        return QStringLiteral(u"設定ファイル「%"
                              u"1」が壊れています。別の名前に移せなかったため、設定を読み書きできません。")
            .arg(QDir::toNativeSeparators(damage.path));
    return QStringLiteral(
               u"設定ファイル「%1」が壊れていたため、「%2」に移しました。設定は初期の状態から始まります。")
        .arg(QDir::toNativeSeparators(damage.path), QDir::toNativeSeparators(damage.setAside));
}

} // namespace plat

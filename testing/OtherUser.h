#pragma once
// Another user of a shared data folder, as the tests stand in for one. Run as the superuser (as CI
// runs the tests), a child process that gives itself up to an ordinary user (nobody, group nogroup)
// does what that user would; run as an ordinary user, the test does it itself, which shows the
// same fault, since the program under test never asks who made what it finds.
#include <QByteArray>
#include <QString>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vtest {

constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

// Shares the folder the way a data folder is shared: writable by its group, which the other user
// is in, with the set-group-id bit. False when that could not be done.
inline bool shareWithOtherUser(const QString& folder)
{
    const QByteArray path = folder.toLocal8Bit();
    if (geteuid() == 0 && ::chown(path.constData(), uid_t(-1), kOtherGroup) != 0)
        return false;
    return ::chmod(path.constData(), 02775) == 0;
}

// The other user moves whatever stands at path aside (to path + ".moved") and has `make` put
// something at the name in the folder dir, in a folder shared as above; `asSuperuser` keeps the
// superuser's rights for what only it may make. False when that could not be done.
inline bool plantAsOtherUser(const QString& path,
                             const std::function<bool(int dir, const QByteArray& name)>& make,
                             bool asSuperuser = false)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const QByteArray folder = path.left(slash).toLocal8Bit();
    const QByteArray name = path.mid(slash + 1).toLocal8Bit();
    const auto plant = [&](int dir) {
        struct stat st = {};
        if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            ::renameat(dir, name.constData(), dir, (name + ".moved").constData()) != 0)
            return false;
        return make(dir, name);
    };
    const int dir = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    if (geteuid() != 0 || asSuperuser) {
        const bool planted = plant(dir);
        ::close(dir);
        return planted;
    }
    const pid_t child = fork();
    if (child == 0) {
        // Only the folder itself is the other user's to reach: it was opened before.
        const bool planted = ::setgroups(0, nullptr) == 0 && ::setgid(kOtherGroup) == 0 &&
                             ::setuid(kOtherUser) == 0 && plant(dir);
        _exit(planted ? 0 : 1);
    }
    ::close(dir);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// The same with a link to target.
inline bool plantLinkAsOtherUser(const QString& target, const QString& path)
{
    const QByteArray to = target.toLocal8Bit();
    return plantAsOtherUser(path, [&](int dir, const QByteArray& name) {
        return ::symlinkat(to.constData(), dir, name.constData()) == 0;
    });
}

// Copies everything in the folder source into the folder target, never following a link; through
// the descriptors alone, as another user who may not reach the folders by their paths does. False
// when something could not be copied.
inline bool copyEntriesAt(int source, int target)
{
    const int listed = ::dup(source);
    DIR* entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!entries) {
        if (listed >= 0)
            ::close(listed);
        return false;
    }
    bool copied = true;
    while (const dirent* entry = copied ? ::readdir(entries) : nullptr) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat st = {};
        if (::fstatat(source, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            copied = false;
        const int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC;
        if (copied && S_ISDIR(st.st_mode)) {
            const int from = ::openat(source, name.constData(), flags | O_DIRECTORY);
            const int to = ::mkdirat(target, name.constData(), 0777) == 0
                               ? ::openat(target, name.constData(), flags | O_DIRECTORY)
                               : -1;
            copied = from >= 0 && to >= 0 && copyEntriesAt(from, to);
            for (const int fd : {from, to})
                if (fd >= 0)
                    ::close(fd);
        } else if (copied && S_ISREG(st.st_mode)) {
            const int in = ::openat(source, name.constData(), flags);
            const int out = ::openat(target, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            char buffer[65536];
            ssize_t got = 0;
            while (in >= 0 && out >= 0 && copied && (got = ::read(in, buffer, sizeof buffer)) > 0)
                copied = ::write(out, buffer, std::size_t(got)) == got;
            copied = copied && in >= 0 && out >= 0 && got == 0;
            for (const int fd : {in, out})
                if (fd >= 0)
                    ::close(fd);
        }
    }
    ::closedir(entries);
    return copied;
}

// Copies the folder `from` in the folder dir to a new folder `to` beside it, as above.
inline bool copyFolderAt(int dir, const QByteArray& from, const QByteArray& to)
{
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    const int source = ::openat(dir, from.constData(), flags);
    const int target = ::mkdirat(dir, to.constData(), 0777) == 0 ? ::openat(dir, to.constData(), flags) : -1;
    const bool copied = source >= 0 && target >= 0 && copyEntriesAt(source, target);
    for (const int fd : {source, target})
        if (fd >= 0)
            ::close(fd);
    return copied;
}

// The other user moves the folder at path aside (to path + ".moved") and puts a copy of it in its
// place, as a colleague restoring a folder from a copy does.
inline bool plantCopyAsOtherUser(const QString& path)
{
    const QByteArray name = path.mid(path.lastIndexOf(u'/') + 1).toLocal8Bit();
    return plantAsOtherUser(path, [&](int dir, const QByteArray& planted) {
        return copyFolderAt(dir, name + ".moved", planted);
    });
}

// What another user may put where the program expects a file or a folder, other than a link.
enum class Odd { Fifo, Folder, File, Socket, Device };

inline const char* oddName(Odd odd)
{
    switch (odd) {
    case Odd::Fifo:
        return "FIFO";
    case Odd::Folder:
        return "folder";
    case Odd::File:
        return "file";
    case Odd::Socket:
        return "socket";
    case Odd::Device:
        return "device";
    }
    return "?";
}

// The other user plants `odd` at path as above: a device (the null device's numbers) only the
// superuser may make, so it is made with its rights; false for it when the test runs without them.
inline bool plantOddAsOtherUser(Odd odd, const QString& path)
{
    return plantAsOtherUser(
        path,
        [odd](int dir, const QByteArray& name) {
            switch (odd) {
            case Odd::Fifo:
                return ::mkfifoat(dir, name.constData(), 0666) == 0;
            case Odd::Folder:
                return ::mkdirat(dir, name.constData(), 0777) == 0;
            case Odd::File: {
                const int fd = ::openat(dir, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                return fd >= 0 && ::write(fd, "planted", 7) == 7 && ::close(fd) == 0;
            }
            case Odd::Socket: {
                // Bound by a path short enough for a socket's address, through the folder's descriptor.
                sockaddr_un address = {};
                address.sun_family = AF_UNIX;
                const QByteArray at = "/proc/self/fd/" + QByteArray::number(dir) + '/' + name;
                if (std::size_t(at.size()) >= sizeof address.sun_path)
                    return false;
                std::memcpy(address.sun_path, at.constData(), std::size_t(at.size()));
                const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                const bool bound =
                    fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
                if (fd >= 0)
                    ::close(fd);
                return bound;
            }
            case Odd::Device:
                return ::mknodat(dir, name.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
            }
            return false;
        },
        odd == Odd::Device);
}

// What stands at path, never followed: its kind and identity, to tell that nothing replaced it.
struct Entry
{
    mode_t type = 0; // 0: nothing there
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Entry&) const = default;
};

inline Entry entryAt(const QString& path)
{
    struct stat st = {};
    if (::lstat(path.toLocal8Bit().constData(), &st) != 0)
        return {};
    return {mode_t(st.st_mode & S_IFMT), st.st_dev, st.st_ino};
}

// The other user does what `act` does, in a child process given up to that user when run as the
// superuser; whether it succeeded.
inline bool asOtherUser(const std::function<bool()>& act)
{
    if (geteuid() != 0)
        return act();
    const pid_t child = fork();
    if (child == 0) {
        const bool done =
            ::setgroups(0, nullptr) == 0 && ::setgid(kOtherGroup) == 0 && ::setuid(kOtherUser) == 0 && act();
        _exit(done ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// While it lives, the calling thread reaches files as the other user does: run as the superuser,
// with that user's file-system identity, which also gives up the superuser's rights over files;
// run as an ordinary user, as that user, who stands in for the other. Other threads keep theirs.
class FilesAsOtherUser
{
  public:
    FilesAsOtherUser()
    {
        if (geteuid() == 0) {
            ::setfsgid(kOtherGroup);
            ::setfsuid(kOtherUser);
        }
    }
    ~FilesAsOtherUser()
    {
        if (geteuid() == 0) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
    }
    FilesAsOtherUser(const FilesAsOtherUser&) = delete;
    FilesAsOtherUser& operator=(const FilesAsOtherUser&) = delete;
};

} // namespace vtest

#pragma once
// Another user of a shared data folder, as the tests stand in for one. Run as the superuser (as CI
// runs the tests), a child process that gives itself up to an ordinary user (nobody, group nogroup)
// does what that user would; run as an ordinary user, the test does it itself, which shows the
// same fault, since the program under test never asks who made what it finds.
#include <QByteArray>
#include <QString>

#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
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

// The other user moves whatever stands at path aside (to path + ".moved") and puts a link to
// target in its place, in a folder shared as above. False when the user could not.
inline bool plantLinkAsOtherUser(const QString& target, const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const QByteArray folder = path.left(slash).toLocal8Bit();
    const QByteArray name = path.mid(slash + 1).toLocal8Bit();
    const QByteArray to = target.toLocal8Bit();
    const auto plant = [&](int dir) {
        struct stat st = {};
        if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            ::renameat(dir, name.constData(), dir, (name + ".moved").constData()) != 0)
            return false;
        return ::symlinkat(to.constData(), dir, name.constData()) == 0;
    };
    const int dir = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    if (geteuid() != 0) {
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

} // namespace vtest

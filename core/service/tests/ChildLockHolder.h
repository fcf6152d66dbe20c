#pragma once
// A child process that takes a folder's lock file and holds it until told to stop or killed.
#include "core/service/CoLockFile.h"
#include "testing/FileFaults.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace vtest {

class ChildHolder : public ChildProcess
{
  public:
    ChildHolder(const QString& folder, BOOL exclusive)
        : ChildProcess([folder, exclusive] {
              // Held until the child ends, which never frees it.
              auto* lock = new CoLockFile;
              return int(lock->Lock(folder, exclusive) ? 0 : lock->GetError());
          })
    {
    }

    // 0 when the child holds the lock, else the error of its attempt.
    DWORD result() const { return DWORD(ChildProcess::result()); }
};

// Whether any handle holds a lock on the file at path, looked at without taking one.
inline bool lockedByAnyone(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    const bool held = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

} // namespace vtest

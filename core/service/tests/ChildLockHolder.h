#pragma once
// A child process that takes a folder's lock file and holds it until told to stop or killed.
#include "core/service/CoLockFile.h"
#include "testing/FileFaults.h"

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

} // namespace vtest

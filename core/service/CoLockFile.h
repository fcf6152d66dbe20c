#pragma once
// The lock file of a folder of the data folder ("Vantor.LCK"). Readers share it; an exclusive
// holder shuts every other holder out, in this process or another. A lock ends with Unlock,
// with the object or with the process; the file itself is never deleted, and a program the
// process starts does not inherit it.
#include "core/model/CoTypes.h"
#include "platform/system/File.h"

#include <QString>

class CoLockFile
{
  public:
    CoLockFile() = default;
    CoLockFile(const CoLockFile&) = delete;
    CoLockFile& operator=(const CoLockFile&) = delete;

    // Releases what is held, then opens or creates the folder's lock file. 0 on failure, with
    // the system error code kept (32: another holder shuts this one out).
    BOOL Lock(const QString& folder, BOOL exclusive);
    // 1, also when nothing was held.
    BOOL Unlock();

    bool IsHeld() const { return m_file.isOpen(); }
    DWORD GetError() const { return m_error; }

    static QString FileName() { return QStringLiteral("Vantor.LCK"); }

  private:
    plat::File m_file;
    DWORD m_error = 0;
};

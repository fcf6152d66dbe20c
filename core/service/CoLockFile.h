#pragma once
// The lock file of a folder of the data folder ("Vantor.LCK"). Readers share it; an exclusive
// holder shuts every other holder out, in this process or another. A lock ends with Unlock,
// with the object or with the process; the file itself is never deleted, and a program the
// process starts does not inherit it.
//
// Any user of the folder may replace the file or remove it while it is held: the lock would then
// guard a file nobody sees, and the next program would lock the new one. So the holder also locks
// the folder itself as it was opened (for the programs of this machine, which therefore see the
// holder whatever became of the file), and looks from that folder whether the file at the lock's
// name is still the one it holds (its device and inode): a file put in its place, or none, is
// locked in turn when it is free (made again when missing), as soon as the program's event loop
// learns of it, and at the latest before every save (Keep).
#include "core/model/CoTypes.h"
#include "platform/system/File.h"
#include "platform/system/FolderWatch.h"

#include <QByteArray>
#include <QString>

#include <memory>

class CoLockFile
{
  public:
    CoLockFile() = default;
    ~CoLockFile();
    CoLockFile(const CoLockFile&) = delete;
    CoLockFile& operator=(const CoLockFile&) = delete;

    // Releases what is held, then opens or creates the folder's lock file. 0 on failure, with
    // the system error code kept (32: another holder shuts this one out).
    BOOL Lock(const QString& folder, BOOL exclusive);
    // 1, also when nothing was held.
    BOOL Unlock();

    // Whether the lock is still the folder's: 0 when the file at the lock's name is the one held,
    // or was locked in its turn (also when nothing is held, and when the folder itself was taken
    // away, where no program can reach it any more). Otherwise the error: 32 once another holder
    // had the file at the lock's name, from then on until the next Lock, since that holder may
    // have written in the folder meanwhile; or the refusal of what stands there, which names it.
    DWORD Keep();
    // Where the lock file stands now, for the user.
    QString GetPath() const;

    bool IsHeld() const { return m_file && m_file->isOpen(); }
    DWORD GetError() const { return m_error; }

    static QString FileName() { return QStringLiteral("Vantor.LCK"); }

  private:
    // Locks the file at name in the held folder into held, again once it was held; false with
    // its error kept.
    bool lockFileThere(plat::File& held, const QString& name, bool again);

    // Marks the held file as this holder's (an exclusive one only) and keeps what it then holds.
    void markHeld();

    std::unique_ptr<plat::File> m_file;
    int m_folder = -1; // the folder as it was locked, with the folder's own lock
    bool m_exclusive = false;
    bool m_taken = false;
    QByteArray m_token; // this exclusive holder's mark
    QByteArray m_mark;  // what the held file holds, as a copy of it does
    std::unique_ptr<plat::FolderWatch> m_watch;
    DWORD m_error = 0;
};

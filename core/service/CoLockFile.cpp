#include "core/service/CoLockFile.h"

#include "platform/system/SharedFolder.h"
#include "platform/system/SysError.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How often the holder looks whether its file is still the lock, for changes this machine is not
// told of; those made here are seen at once.
constexpr int kLookEveryMs = 1000;

// The lock's name in the folder fd names: the name as the folder spells it when only its case
// differs, as the data folder's names are found.
QString lockName(int folder)
{
    const QString name = CoLockFile::FileName();
    struct stat st = {};
    if (::fstatat(folder, name.toLocal8Bit().constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return name;
    for (const QString& entry : plat::FilesIn(folder)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return name;
}

// What a lock file holds; more than a mark ever is reads as "?", which is no mark of this program.
QByteArray contentsOf(plat::File& file)
{
    constexpr std::int64_t kMarkSize = 64;
    const std::int64_t size = file.size();
    if (size < 0 || size > kMarkSize)
        return QByteArrayLiteral("?");
    QByteArray held(qsizetype(size), Qt::Uninitialized);
    return file.readAt(0, held.data(), std::size_t(size)) ? held : QByteArrayLiteral("?");
}

} // namespace

CoLockFile::~CoLockFile()
{
    Unlock();
}

BOOL CoLockFile::Lock(const QString& folder, BOOL exclusive)
{
    Unlock();
    const int fd = plat::OpenFolder(folder);
    if (fd < 0) {
        m_error = errno == ENOENT ? plat::ERROR_PATH_NOT_FOUND : plat::errorFromErrno(errno);
        return 0;
    }
    // The folder first: a holder on this machine shuts this one out even when its file was
    // replaced, and then this one never touches the file.
    if (!plat::LockFolder(fd, exclusive != 0)) {
        ::close(fd);
        m_error = plat::ERROR_SHARING_VIOLATION;
        return 0;
    }
    m_folder = fd;
    m_exclusive = exclusive != 0;
    auto held = std::make_unique<plat::File>();
    if (!lockFileThere(*held, lockName(m_folder), false)) {
        const DWORD error = m_error;
        Unlock();
        m_error = error;
        return 0;
    }
    m_file = std::move(held);
    markHeld();
    m_watch = std::make_unique<plat::FolderWatch>(m_folder, kLookEveryMs, [this](const QString& name) {
        if (name.isEmpty() || name.compare(FileName(), Qt::CaseInsensitive) == 0)
            Keep();
    });
    return 1;
}

bool CoLockFile::lockFileThere(plat::File& held, const QString& name, bool again)
{
    using Access = plat::File::Access;
    if (held.openIn(m_folder, name, m_exclusive ? Access::ReadWriteCreate : Access::ReadSharedCreate))
        return true;
    m_error = held.error();
    // A member's copy put in place may be theirs to write alone. A reader's lock on it still shuts
    // out every exclusive holder, and shows one that holds it; only the holder that had the folder
    // keeps it so, as no two of them can.
    if (again && m_exclusive && m_error == plat::ERROR_ACCESS_DENIED &&
        held.openIn(m_folder, name, Access::ReadShared)) {
        if (!held.heldByWriter())
            return true;
        held.close();
        m_error = plat::ERROR_SHARING_VIOLATION;
    }
    return false;
}

BOOL CoLockFile::Unlock()
{
    m_watch.reset();
    m_file.reset();
    if (m_folder >= 0)
        ::close(m_folder);
    m_folder = -1;
    m_taken = false;
    m_token.clear();
    m_mark.clear();
    m_error = 0;
    return 1;
}

DWORD CoLockFile::Keep()
{
    if (!IsHeld())
        return 0;
    if (m_taken)
        return m_error = plat::ERROR_SHARING_VIOLATION;
    const QString name = lockName(m_folder);
    if (m_file->isNamedIn(m_folder, name))
        return 0;
    // A folder taken away holds nothing any program could open.
    struct stat folder = {};
    if (::fstat(m_folder, &folder) == 0 && folder.st_nlink == 0)
        return 0;
    auto again = std::make_unique<plat::File>();
    if (!lockFileThere(*again, name, true)) {
        m_taken = m_error == plat::ERROR_SHARING_VIOLATION;
        return m_error;
    }
    // Free now, but another holder may have come and gone meanwhile: each leaves its mark in the
    // file, where a copy of this one's file, or a new file, shows none.
    const QByteArray found = contentsOf(*again);
    if (!again->created() && !found.isEmpty() && found != m_mark) {
        m_taken = true;
        return m_error = plat::ERROR_SHARING_VIOLATION;
    }
    m_file = std::move(again);
    markHeld();
    m_error = 0;
    return 0;
}

void CoLockFile::markHeld()
{
    // Only an exclusive holder marks the file: it alone may write in the folder.
    if (m_exclusive) {
        if (m_token.isEmpty())
            m_token = QByteArray::number(QRandomGenerator::system()->generate64(), 16) + '\n';
        // A file with a second name is never written: it keeps what it holds.
        if (m_file->writeAt(0, m_token.constData(), std::size_t(m_token.size())))
            m_file->truncate(m_token.size());
    }
    m_mark = contentsOf(*m_file);
}

QString CoLockFile::GetPath() const
{
    return m_folder >= 0 ? plat::PathIn(m_folder, lockName(m_folder)) : FileName();
}

#include "core/service/CoLockFile.h"

#include "core/service/DataFolder.h"

BOOL CoLockFile::Lock(const QString& folder, BOOL exclusive)
{
    Unlock();
    const auto access =
        exclusive ? plat::File::Access::ReadWriteCreate : plat::File::Access::ReadSharedCreate;
    if (!m_file.open(svc::filePath(folder, FileName()), access)) {
        m_error = m_file.error();
        return 0;
    }
    return 1;
}

BOOL CoLockFile::Unlock()
{
    m_file.close();
    m_error = 0;
    return 1;
}

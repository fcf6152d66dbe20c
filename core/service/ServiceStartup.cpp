#include "core/service/ServiceStartup.h"

#include "core/service/ScheduleService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace svc {

QString folderOfLoadedFile(const QString& loadedName)
{
    // The loader keeps the name it was given, relative to where the program started; the folder is
    // written into ward files, which must name the same modules from wherever the next start is.
    const QFileInfo file(loadedName);
    return file.fileName().isEmpty() ? QString() : QDir::cleanPath(file.absolutePath());
}

QString coreLibraryFolder()
{
    // Whatever name the library was loaded under, its code lies in the file it was loaded from.
    Dl_info info = {};
    if (!::dladdr(reinterpret_cast<void*>(&coreLibraryFolder), &info) || !info.dli_fname)
        return QString();
    return folderOfLoadedFile(QFile::decodeName(info.dli_fname));
}

BOOL scanModules(ScheduleService& service)
{
    const QString folder = coreLibraryFolder();
    return folder.isEmpty() ? 0 : service.ScanModules(folder);
}

} // namespace svc

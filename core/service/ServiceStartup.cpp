#include "core/service/ServiceStartup.h"

#include "core/service/ScheduleService.h"

#include <QFile>

#include <dlfcn.h>

namespace svc {

QString coreLibraryFolder()
{
    // Whatever name the library was loaded under, its code lies in the file it was loaded from.
    Dl_info info = {};
    if (!::dladdr(reinterpret_cast<void*>(&coreLibraryFolder), &info) || !info.dli_fname)
        return QString();
    const QString file = QFile::decodeName(info.dli_fname);
    const qsizetype slash = file.lastIndexOf(u'/');
    return slash < 0 ? QString() : file.left(slash);
}

BOOL scanModules(ScheduleService& service)
{
    const QString folder = coreLibraryFolder();
    return folder.isEmpty() ? 0 : service.ScanModules(folder);
}

} // namespace svc

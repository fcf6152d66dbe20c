#pragma once
// The start-up steps of the service that other parts of the core library fill in: the plug-in
// scan.
#include "core/model/CoTypes.h"

#include <QString>

namespace svc {

class ScheduleService;

// The absolute folder of a file the loader names, relative or not; empty for a folder name.
QString folderOfLoadedFile(const QString& loadedName);
// The folder of the file that holds the core library's code, where the plug-in modules lie;
// empty when it cannot be told.
QString coreLibraryFolder();
// Keeps a record of every module of that folder in the service.
BOOL scanModules(ScheduleService& service);

} // namespace svc

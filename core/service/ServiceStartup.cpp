#include "core/service/ServiceStartup.h"

namespace svc {

// No shared control exists yet, so there is nothing to register and no hook to remove.
void registerSharedControls() {}

void removeControlHooks() {}

// No module loader exists yet: the service runs without plug-ins.
void scanModules(ScheduleService&) {}

} // namespace svc

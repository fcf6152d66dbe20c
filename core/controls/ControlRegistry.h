#pragma once
// The start-up and exit of the shared controls: the registrars in their fixed order, and the
// removal of the message-filter hooks they installed.
#include "core/model/CoTypes.h"

#include <vector>

class CoScheduleInterface;

namespace ctl {

struct RegistrarEntry
{
    const char* name;
    BOOL (*registrar)();
};
// The registrars built so far, in the order start-up calls them.
const std::vector<RegistrarEntry>& registrars();

// Calls every registrar once, in order, ignoring their results; the controls ask `service`.
void registerSharedControls(CoScheduleInterface* service);
// Removes the hooks registration installed; called at the core library's exit.
void removeControlHooks();

} // namespace ctl

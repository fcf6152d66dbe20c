#pragma once
// The start-up steps of the service that other parts of the core library fill in: the shared
// window classes and the plug-in scan.

namespace svc {

class ScheduleService;

// Registers the window classes of the shared controls, in their fixed order.
void registerSharedControls();
// Removes the message-filter hooks that registering the drop-down controls installed.
void removeControlHooks();
// Finds the plug-in modules in the core library's folder.
void scanModules(ScheduleService& service);

} // namespace svc

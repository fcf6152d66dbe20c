// The tests run the service of the static core library in place of the shared one, so that
// they can put scripted dialogs in the place of the service's own settings dialogs.
#include "core/service/ScheduleService.h"

// The service lives to the end of the process: torn down at exit, it would reach into the
// platform's hooks after they are gone.
extern "C" CoScheduleInterface* GetScheduleInterface()
{
    static auto* service = new svc::ScheduleService;
    return service;
}

// The core library's application object: it makes the one service when the library is loaded
// and destroys it when the library is unloaded. Only GetScheduleInterface leaves the library.
#include "core/controls/ControlRegistry.h"
#include "core/service/ScheduleService.h"

namespace {

class CoScheduleApp
{
  public:
    CoScheduleApp() { m_service = new svc::ScheduleService; }
    ~CoScheduleApp()
    {
        auto* service = m_service;
        m_service = nullptr;
        service->Destroy(1);
        ctl::removeControlHooks();
    }
    CoScheduleApp(const CoScheduleApp&) = delete;
    CoScheduleApp& operator=(const CoScheduleApp&) = delete;

    CoScheduleInterface* service() const { return m_service; }

  private:
    svc::ScheduleService* m_service = nullptr;
};

CoScheduleApp theApp;

} // namespace

extern "C" __attribute__((visibility("default"))) CoScheduleInterface* GetScheduleInterface()
{
    return theApp.service();
}

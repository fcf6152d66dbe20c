#include "core/service/ScheduleService.h"

#include <algorithm>

#include "core/controls/ControlClass.h"
#include "core/controls/ControlRegistry.h"
#include "core/controls/ThemeApi.h"
#include "core/interfaces/CoScheduleListener.h"
#include "core/model/CoDate.h"
#include "core/model/CoDuty.h"
#include "core/model/CoGroup.h"
#include "core/model/CoHoliday.h"
#include "core/model/CoHospital.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoModuleInfo.h"
#include "core/model/CoModuleManager.h"
#include "core/model/CoSection.h"
#include "core/model/CoStaff.h"
#include "core/model/CoStaffGroup.h"
#include "core/model/CoStaffView.h"
#include "core/service/CoMarkupText.h"
#include "core/service/DataFolder.h"
#include "core/service/ServiceMessages.h"
#include "core/service/ServiceStartup.h"
#include "core/service/WeekMaskText.h"
#include "platform/dialogs/Dialog.h"
#include "platform/system/File.h"
#include "platform/system/Locale.h"
#include "platform/windows/Input.h"

namespace svc {

ScheduleService::ScheduleService()
    : m_locale(plat::LOCALE_USER_DEFAULT), m_hospital(new CoHospital(this)), m_sections(new CoSections(this)),
      m_commonDuties(new CoDuties(this)), m_wardDuties(new CoDuties(this)), m_staffs(new CoStaffs(this)),
      m_commonGroups(new CoGroupSets(this)), m_wardGroups(new CoGroupSets(this)),
      m_holidays(new CoHolidays(this)), m_conditions(new CoConditionSets(this)),
      m_staffGroups(new CoStaffGroups(this)), m_conditionManager(new CoModuleManager(this)),
      m_paperManager(new CoModuleManager(this)), m_papers(new CoPapers(this)), m_wardTools(new CoTools(this)),
      m_wardToolManager(new CoModuleManager(this)), m_commonToolManager(new CoModuleManager(this)),
      m_engineManager(new CoModuleManager(this)), m_engines(new CoEngines(this)),
      m_commonTools(new CoTools(this))
{
    for (auto& held : m_periods)
        held = std::make_unique<CoPeriodData>(this);
    linkManagers();
}

ScheduleService::~ScheduleService()
{
    // The data first, then the module lists and the objects the modules made; the modules only
    // once nothing they made is left, then the listeners.
    m_periods = {};
    m_wardStaffView.reset();
    m_hospital.reset();
    m_sections.reset();
    m_commonDuties.reset();
    m_wardDuties.reset();
    m_staffs.reset();
    m_commonGroups.reset();
    m_wardGroups.reset();
    m_holidays.reset();
    m_conditions.reset();
    m_staffGroups.reset();
    m_conditionManager.reset();
    m_paperManager.reset();
    m_papers.reset();
    m_wardTools.reset();
    m_wardToolManager.reset();
    m_commonToolManager.reset();
    m_engineManager.reset();
    m_engines.reset();
    m_commonTools.reset();
    m_modules.clear();
    m_listeners.clear();
    ctl::forgetControlService(this);
}

void ScheduleService::linkManagers()
{
    m_conditions->SetManager(m_conditionManager.get());
    m_papers->SetManager(m_paperManager.get());
    m_engines->SetManager(m_engineManager.get());
    m_wardTools->SetManager(m_wardToolManager.get());
    m_commonTools->SetManager(m_commonToolManager.get());
    for (const auto& held : m_periods) {
        if (held)
            held->GetConditions()->SetManager(m_conditionManager.get());
    }
}

void ScheduleService::Destroy(int)
{
    delete this;
}

BOOL ScheduleService::Initialize()
{
    ctl::registerSharedControls(this);
    LoadCalendarNames(m_locale);
    LoadThemeApi();
    scanModules(*this);
    // A folder set before the scan listed its common tools from no modules at all.
    if (!m_dataFolder.isEmpty()) {
        LoadCommonToolModules();
        AttachTools(1, 1);
    }
    return 1;
}

BOOL ScheduleService::SetLocale(LCID locale)
{
    m_locale = locale;
    return LoadCalendarNames(locale);
}

plat::HWND ScheduleService::GetOwnerWindow() const
{
    return m_owner;
}

BOOL ScheduleService::SetOwnerWindow(plat::HWND owner)
{
    m_owner = owner;
    return 1;
}

QString ScheduleService::GetDataFolder() const
{
    return m_dataFolder;
}

BOOL ScheduleService::IsDataFolder(const QString& path) const
{
    return isDataFolder(path);
}

BOOL ScheduleService::SetDataFolder(const QString& path)
{
    if (path == m_dataFolder) {
        // Named again: the folder its path leads to now, as when a ward is opened.
        if (isDataFolder(path))
            m_dataFolderClaim.claim(path);
        return 1;
    }
    if (!IsDataFolder(path)) {
        ShowMessage(nullptr, notDataFolderText(path), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    m_dataFolder = path;
    m_dataFolderClaim.claim(path);
    // Saves killed midway leave their new copies behind until the folder is opened again.
    settleAbandonedSaves(sectionFolder(1), Holds::Common, 1);
    // A list that cannot be read has shown its message; the folder is set all the same.
    LoadCommonToolModules();
    AttachTools(1, 1);
    return 1;
}

int ScheduleService::ShowMessage(plat::HWND parent, const QString& text, plat::UINT style)
{
    return ServiceMessageBox(parent, text, style);
}

// Listeners ---------------------------------------------------------------------------------

BOOL ScheduleService::AddListener(CoScheduleListener* listener, int value)
{
    // A null listener would be called by the next event.
    if (!listener)
        return 0;
    m_listeners.push_back({value, listener, ++m_listenerSerial});
    return 1;
}

BOOL ScheduleService::RemoveListener(CoScheduleListener* listener)
{
    for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it) {
        if (it->listener == listener) {
            m_listeners.erase(it);
            return 1;
        }
    }
    return 0;
}

BOOL ScheduleService::Notify(int kind, int stage)
{
    BOOL vetoed = 0;
    // A listener may add or remove listeners while it is called: the next one called is the next
    // registered after it, so removing itself never makes the event skip a listener.
    std::uint64_t last = 0;
    for (;;) {
        const auto next = std::find_if(m_listeners.begin(), m_listeners.end(),
                                       [last](const ListenerEntry& e) { return e.serial > last; });
        if (next == m_listeners.end())
            break;
        last = next->serial;
        if (!next->listener->OnScheduleEvent(kind, stage, vetoed, 0))
            vetoed = 1;
    }
    return !vetoed;
}

// Markup and the reserved slots. -------------------------------------------

QString ScheduleService::FormatMarkup(const QString& markup, BOOL html)
{
    return CoMarkupText(markup).Format(this, html);
}

BOOL ScheduleService::DrawMarkup(plat::Dc* dc, plat::RECT* rect, const QString& markup, const QString& note,
                                 BOOL measureOnly)
{
    return CoMarkupText(markup).Draw(dc, rect, note, this, measureOnly);
}

QString ScheduleService::DescribeWeekMask(DWORD weekMask)
{
    return ::DescribeWeekMask(weekMask);
}

BOOL ScheduleService::Reserved26(std::intptr_t, std::intptr_t, std::intptr_t)
{
    return 0;
}

BOOL ScheduleService::Reserved32(std::intptr_t, std::intptr_t)
{
    return 0;
}

int ScheduleService::Reserved41()
{
    return 0;
}

int ScheduleService::Reserved46(std::intptr_t)
{
    return 0;
}

BOOL ScheduleService::Reserved57(void*)
{
    return 0;
}

} // namespace svc

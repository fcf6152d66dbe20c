// The plug-in modules of the service: the records of the start-up scan, the manager lists brought
// in line with them, the objects the modules make, and the tools switched on and off.
#include "core/interfaces/CoTool.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoModuleInfo.h"
#include "core/model/CoModuleManager.h"
#include "core/service/ModuleReconcile.h"
#include "core/service/ScheduleService.h"

#include <QDir>

namespace svc {
namespace {

constexpr int kCommonSectionId = 1;
// The wish conditions are kept per period, never in a ward's templates.
constexpr int kWishKind = 4;
constexpr int kNoSkippedKind = -1;

enum : int {
    kConditionModule = 1,
    kEngineModule = 2,
    kPaperModule = 3,
    kWardToolModule = 4,
    kCommonToolModule = 0x104,
};

} // namespace

BOOL ScheduleService::ScanModules(const QString& folder)
{
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    if (names.isEmpty())
        return 0;
    for (const QString& name : names) {
        CoItemPtr<CoModuleInfo> record(new CoModuleInfo(this));
        if (record->ReadDescriptor(folder + u'/' + name))
            m_modules.push_back(std::move(record));
    }
    return 1;
}

std::vector<CoModuleInfo*> ScheduleService::moduleRecords() const
{
    std::vector<CoModuleInfo*> records;
    records.reserve(m_modules.size());
    for (const auto& record : m_modules)
        records.push_back(record.get());
    return records;
}

template <class T>
BOOL ScheduleService::loadModules(CoItemPtr<T>& objects, CoItemPtr<CoModuleManager>& list, int moduleType,
                                  int sectionId, BOOL (ScheduleService::*loadList)(int),
                                  BOOL (ScheduleService::*loadObjects)(int), int skippedKind)
{
    // The objects run their modules' code, so they go before the reconciliation may unload one.
    objects.reset(new T(this));
    linkManagers();
    if (!(this->*loadList)(sectionId))
        return 0;
    ReconcileManager(list.get(), moduleRecords(), moduleType);
    if (!(this->*loadObjects)(sectionId))
        return 0;
    // Every listed kind gets its object, in use or not; a kind nothing can make stays without.
    for (int i = 0; i < list->GetCount(); ++i) {
        const int kind = static_cast<CoConditionModule*>(list->GetItem(i))->GetContentID();
        if (kind != skippedKind && objects->IndexOfID(kind) < 0)
            objects->AddKind(kind, nullptr);
    }
    return 1;
}

BOOL ScheduleService::LoadConditionModules(int sectionId)
{
    return loadModules(m_conditions, m_conditionManager, kConditionModule, sectionId,
                       &ScheduleService::LoadConditionManager, &ScheduleService::LoadConditions, kWishKind);
}

BOOL ScheduleService::LoadPaperModules(int sectionId)
{
    return loadModules(m_papers, m_paperManager, kPaperModule, sectionId, &ScheduleService::LoadPaperManager,
                       &ScheduleService::LoadPapers, kNoSkippedKind);
}

BOOL ScheduleService::LoadToolModules(int sectionId)
{
    const bool common = sectionId == kCommonSectionId;
    // A deleted tool must not stay registered as a listener.
    if (common ? m_commonToolsAttached : m_wardToolsAttached)
        AttachTools(common, 0);
    return loadModules(common ? m_commonTools : m_wardTools, common ? m_commonToolManager : m_wardToolManager,
                       common ? kCommonToolModule : kWardToolModule, sectionId,
                       &ScheduleService::LoadToolManager, &ScheduleService::LoadTools, kNoSkippedKind);
}

BOOL ScheduleService::LoadCommonToolModules()
{
    return LoadToolModules(kCommonSectionId);
}

BOOL ScheduleService::LoadEngineModules(int sectionId)
{
    if (!loadModules(m_engines, m_engineManager, kEngineModule, sectionId,
                     &ScheduleService::LoadEngineManager, &ScheduleService::LoadEngines, kNoSkippedKind))
        return 0;
    // A ward computes with exactly one engine.
    bool inUse = false;
    for (int i = 0; i < m_engines->GetCount(); ++i) {
        if (!m_engines->GetIsUseAt(i))
            continue;
        if (inUse)
            m_engines->SetIsUseAt(i, 0);
        inUse = true;
    }
    if (!inUse && m_engines->GetCount() > 0)
        m_engines->SetIsUseAt(0, 1);
    return 1;
}

BOOL ScheduleService::LoadWardModules(int sectionId)
{
    return LoadConditionModules(sectionId) && LoadPaperModules(sectionId) && LoadToolModules(sectionId) &&
           LoadEngineModules(sectionId);
}

BOOL ScheduleService::AttachTools(BOOL common, BOOL attach)
{
    CoTools* tools = common ? m_commonTools.get() : m_wardTools.get();
    // Only tools are made for a tool collection (CoModuleCollection::CreateKind checks the type).
    for (int i = 0; i < tools->GetCount(); ++i) {
        auto* tool = static_cast<CoTool*>(tools->GetItem(i));
        if (attach)
            tool->Attach();
        else
            tool->Detach();
    }
    (common ? m_commonToolsAttached : m_wardToolsAttached) = attach ? 1 : 0;
    return 1;
}

} // namespace svc

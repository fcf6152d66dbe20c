/*
 * Keeps a list of plug-in kinds and turns a kind id into a new object. BindModule matches each
 * kind a module offers to an entry by file, path and index, gives the entry the module's
 * interface, and adds entries for kinds not yet listed. CreateObject then picks the first entry
 * that is in use and has an interface. Interface and module pointers are borrowed and exist only
 * in memory, so a list read from an archive has to be bound before it can create objects.
 */
#include "core/model/CoModuleManager.h"

#include "core/interfaces/CoModuleInterface.h"
#include "core/model/CoArchive.h"
#include "core/model/CoItemFields.h"
#include "core/model/CoModuleInfo.h"

// ---- CoConditionModule

CoConditionModule::CoConditionModule(CoScheduleInterface* owner)
{
    m_owner = owner;
}

CoConditionModule::~CoConditionModule() = default;

int CoConditionModule::GetType() const
{
    return COT_CONDITIONMODULE;
}

// Interface and module pointers are copied as they are, so source and copy refer to the same
// module and neither owns it.
void CoConditionModule::Assign(const CoConditionModule& source)
{
    m_file = source.m_file;
    m_path = source.m_path;
    m_no = source.m_no;
    m_contentId = source.m_contentId;
    m_contentName = source.m_contentName;
    m_interface = source.m_interface;
    m_module = source.m_module;
    CopyFields(source);
}

BOOL CoConditionModule::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    auto* copy = new CoConditionModule(m_owner);
    copy->Assign(*this);
    *out = copy;
    return 1;
}

BOOL CoConditionModule::CopyFrom(const CoItem* source)
{
    // The exact type check makes the static_cast below valid; null or another type leaves the
    // entry unchanged.
    if (!source || source->GetType() != GetType())
        return 0;
    Assign(*static_cast<const CoConditionModule*>(source));
    return 1;
}

BOOL CoConditionModule::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    // The two pointers stay out of the archive. File, Path and No must be in it, because
    // BindModule finds the entry again by them.
    coitem::exchangeText(archive, u"File", m_file);
    coitem::exchangeText(archive, u"Path", m_path);
    coitem::exchangeText(archive, u"ContentName", m_contentName);
    archive->ExchangeInt(u"No", &m_no);
    archive->ExchangeInt(u"ContentID", &m_contentId);
    return FinishSerialize(archive);
}

QString CoConditionModule::GetFile() const
{
    return m_file;
}

BOOL CoConditionModule::SetFile(const QString& file)
{
    return coitem::setField(this, m_file, file);
}

QString CoConditionModule::GetPath() const
{
    return m_path;
}

BOOL CoConditionModule::SetPath(const QString& path)
{
    return coitem::setField(this, m_path, path);
}

int CoConditionModule::GetNo() const
{
    return m_no;
}

BOOL CoConditionModule::SetNo(int no)
{
    return coitem::setField(this, m_no, std::int32_t(no));
}

int CoConditionModule::GetContentID() const
{
    return m_contentId;
}

BOOL CoConditionModule::SetContentID(int contentId)
{
    return coitem::setField(this, m_contentId, std::int32_t(contentId));
}

QString CoConditionModule::GetContentName() const
{
    return m_contentName;
}

BOOL CoConditionModule::SetContentName(const QString& name)
{
    return coitem::setField(this, m_contentName, name);
}

CoModuleInterface* CoConditionModule::GetInterface() const
{
    return m_interface;
}

BOOL CoConditionModule::SetInterface(CoModuleInterface* moduleInterface)
{
    return coitem::setField(this, m_interface, moduleInterface);
}

CoModuleInfo* CoConditionModule::GetModule() const
{
    return m_module;
}

BOOL CoConditionModule::SetModule(CoModuleInfo* module)
{
    return coitem::setField(this, m_module, module);
}

// ---- CoModuleManager

CoModuleManager::CoModuleManager(CoScheduleInterface* owner)
    : CoCollection(owner, u"ConditionModule", COT_CONDITIONMODULE)
{
}

CoModuleManager::~CoModuleManager() = default;

int CoModuleManager::GetType() const
{
    return COT_MODULEMANAGER;
}

CoItem* CoModuleManager::CreateItem()
{
    auto* entry = new CoConditionModule(m_owner);
    entry->SetParent(this);
    return entry;
}

BOOL CoModuleManager::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    auto* copy = new CoModuleManager(m_owner);
    copy->CopyItems(*this);
    *out = copy;
    return 1;
}

BOOL CoModuleManager::CopyFrom(const CoItem* source)
{
    if (!source || source->GetType() != GetType())
        return 0;
    CopyItems(*static_cast<const CoModuleManager*>(source));
    return 1;
}

BOOL CoModuleManager::BindModule(CoModuleInfo* module)
{
    if (!module)
        return 0;
    // This may load the library. If it fails, the list stays as it was.
    CoModuleInterface* moduleInterface = module->GetModuleInterface();
    if (!moduleInterface)
        return 0;
    const int count = moduleInterface->GetCount();
    const QString file = module->GetFile();
    const QString path = module->GetPath();
    // Entries added below are never matched again.
    const int listed = liveCount();
    // With kinds 0 to 2 offered and entries listed for 0 and 1, those two are rebound and only
    // kind 2 is added. A module that offers no kinds changes nothing and still gives 1.
    for (int no = 0; no < count; ++no) {
        const int kindId = moduleInterface->GetKindID(no);
        CoConditionModule* found = nullptr;
        for (int i = 0; i < listed && !found; ++i) {
            auto* entry = static_cast<CoConditionModule*>(m_items[i]);
            if (entry->GetFile() == file && entry->GetPath() == path && entry->GetNo() == no)
                found = entry;
        }
        if (found) {
            // An entry not in use is still matched, so its kind is not added twice; it gets no
            // interface, but its content id and module are refreshed.
            found->SetInterface(found->GetIsUse() ? moduleInterface : nullptr);
            found->SetContentID(kindId);
            found->SetModule(module);
            continue;
        }
        CoItem* added = nullptr;
        // A kind whose entry cannot be added is skipped, and the remaining ones are still bound.
        if (!AddNew(&added) || !added)
            continue;
        auto* entry = static_cast<CoConditionModule*>(added);
        // File, path and No form the key for the next BindModule; without them the kind would be
        // added again.
        entry->SetFile(file);
        entry->SetPath(path);
        entry->SetNo(no);
        entry->SetContentID(kindId);
        entry->SetInterface(moduleInterface);
        entry->SetModule(module);
        m_modified = 1;
    }
    return 1;
}

CoItem* CoModuleManager::CreateObject(int kindId)
{
    for (int i = 0; i < liveCount(); ++i) {
        auto* entry = static_cast<CoConditionModule*>(m_items[i]);
        // The first match decides: if two entries offer kind 5, the earlier one creates the
        // object, and a null from its Create is returned without trying the later one.
        if (entry->GetIsUse() && entry->GetContentID() == kindId && entry->GetInterface())
            return entry->GetInterface()->Create(entry->GetNo());
    }
    return nullptr;
}

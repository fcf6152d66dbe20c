// The data files by kind: held objects, their loads and saves, and objects in memory blocks.
#include "core/service/ScheduleService.h"

#include "core/interfaces/CoDataFiles.h"
#include "core/model/CoArchive.h"
#include "core/model/CoHoliday.h"
#include "core/model/CoHospital.h"
#include "core/model/CoItemList.h"
#include "core/model/CoSection.h"
#include "core/service/DataFolder.h"
#include "core/service/ServiceMessages.h"
#include "platform/MemoryBlock.h"
#include "platform/SysError.h"

#include <cstring>
#include <string>

namespace svc {
namespace {

constexpr int kCommonSection = 1;

const QString kOpenFailed = QStringLiteral("Open失敗");

template <class T> BOOL handOut(T** out, T* held)
{
    if (!out || !held)
        return 0;
    *out = held;
    return 1;
}

} // namespace

QString ScheduleService::sectionFolder(int sectionId) const
{
    const auto* section = static_cast<const CoSection*>(m_sections->GetByID(sectionId));
    if (!section || m_dataFolder.isEmpty() || !isPlainFolderName(section->GetFolder()))
        return QString();
    return folderPath(m_dataFolder, section->GetFolder()) + u'/';
}

BOOL ScheduleService::exchangeFile(int sectionId, CoItem* object, std::int32_t fileKind,
                                   const QString& fileName, const QString& elementName, bool load)
{
    if (!object)
        return 0;
    if (!m_sections->GetByID(sectionId)) {
        ShowErrorMessage(ARCERR_NOSECTION);
        return 0;
    }
    const QString folder = sectionFolder(sectionId);
    if (folder.isEmpty()) {
        // No data folder yet, or a folder name that would lead out of it.
        ShowErrorMessage(plat::ERROR_PATH_NOT_FOUND, kOpenFailed);
        return 0;
    }
    CoArchive archive;
    if (!archive.OpenFile(folder, QString(), fileName, fileKind, load ? 1 : 0, ARF_TEXT, nullptr)) {
        ShowErrorMessage(archive.GetLastError(), kOpenFailed);
        return 0;
    }
    const std::u16string element = elementName.toStdU16String();
    archive.BeginElement(element.c_str(), object->GetType(), nullptr);
    object->Serialize(&archive);
    archive.EndElement();
    const BOOL closed = archive.Close();
    // A store that did not reach the file gives the object its edits back for the next save.
    if (!load)
        object->EndStore(closed);
    if (!closed)
        ShowErrorMessage(archive.GetLastError());
    return closed;
}

BOOL ScheduleService::exchangeMemory(plat::MemoryBlock* block, CoItem* object, const QString& elementName,
                                     bool load)
{
    if (!object)
        return 0;
    if (!block) {
        ShowErrorMessage(plat::ERROR_INVALID_HANDLE, kOpenFailed);
        return 0;
    }
    CoArchive archive;
    if (!archive.OpenMemory(block, load ? 1 : 0, ARF_TEXT, nullptr)) {
        ShowErrorMessage(archive.GetLastError(), kOpenFailed);
        return 0;
    }
    const std::u16string element = elementName.toStdU16String();
    archive.BeginElement(element.c_str(), object->GetType(), nullptr);
    object->Serialize(&archive);
    archive.EndElement();
    const BOOL closed = archive.Close();
    // A copy in memory is not the object's file: what its next save must write stays marked.
    if (!load)
        object->EndStore(0);
    if (!closed)
        ShowErrorMessage(archive.GetLastError());
    return closed;
}

template <class T, class Make>
BOOL ScheduleService::loadHeld(CoItemPtr<T>& held, int sectionId, std::int32_t kind, const char16_t* file,
                               const char16_t* element, Make make)
{
    CoItemPtr<T> fresh(make());
    if (!LoadObject(sectionId, fresh.get(), kind, QString::fromUtf16(file), QString::fromUtf16(element)))
        return 0;
    held = std::move(fresh);
    return 1;
}

// Generic files and memory blocks ------------------------------------------------------------

BOOL ScheduleService::LoadObject(int sectionId, CoItem* object, std::int32_t fileKind,
                                 const QString& fileName, const QString& elementName)
{
    return exchangeFile(sectionId, object, fileKind, fileName, elementName, true);
}

BOOL ScheduleService::SaveObject(int sectionId, CoItem* object, std::int32_t fileKind,
                                 const QString& fileName, const QString& elementName)
{
    if (!object)
        return 0;
    if (!object->IsModified())
        return 1;
    return exchangeFile(sectionId, object, fileKind, fileName, elementName, false);
}

BOOL ScheduleService::LoadObjectFromMemory(plat::MemoryBlock* block, CoItem* object,
                                           const QString& elementName)
{
    return exchangeMemory(block, object, elementName, true);
}

BOOL ScheduleService::SaveObjectToMemory(plat::MemoryBlock* block, CoItem* object, const QString& elementName)
{
    return exchangeMemory(block, object, elementName, false);
}

BOOL ScheduleService::ReadMemoryHeader(plat::MemoryBlock* block, void* header)
{
    if (!block)
        return 0;
    ArchiveHeader read;
    if (!ReadMemoryArchiveHeader(block, &read))
        return 0;
    if (header)
        std::memcpy(header, read.Words, sizeof read.Words);
    return 1;
}

// Held objects -------------------------------------------------------------------------------

BOOL ScheduleService::GetHospital(CoHospital** out)
{
    return handOut(out, m_hospital.get());
}

BOOL ScheduleService::GetSections(CoSections** out)
{
    return handOut(out, m_sections.get());
}

BOOL ScheduleService::GetHolidays(CoHolidays** out)
{
    return handOut(out, m_holidays.get());
}

BOOL ScheduleService::GetStaffs(CoStaffs**)
{
    return 0;
}

BOOL ScheduleService::GetDuties(CoDuties**, BOOL)
{
    return 0;
}

BOOL ScheduleService::GetGroups(CoGroupSets**, BOOL)
{
    return 0;
}

BOOL ScheduleService::GetPapers(CoPapers**)
{
    return 0;
}

BOOL ScheduleService::GetTools(CoTools**, BOOL)
{
    return 0;
}

BOOL ScheduleService::GetConditions(CoConditionSets**)
{
    return 0;
}

BOOL ScheduleService::GetPeriodConditions(CoConditionSets**, int)
{
    // The periods exist only once a ward has been opened.
    return 0;
}

BOOL ScheduleService::GetStaffGroups(CoStaffGroups**)
{
    return 0;
}

BOOL ScheduleService::GetEngines(CoEngines**)
{
    return 0;
}

BOOL ScheduleService::GetEngineManager(CoModuleManager**)
{
    return 0;
}

BOOL ScheduleService::GetConditionManager(CoModuleManager**)
{
    return 0;
}

BOOL ScheduleService::GetPaperManager(CoModuleManager**)
{
    return 0;
}

BOOL ScheduleService::GetToolManager(CoModuleManager**, BOOL)
{
    return 0;
}

// Loads and saves by kind ---------------------------------------------------------------------

BOOL ScheduleService::LoadHospital()
{
    return loadHeld(m_hospital, kCommonSection, DFK_HOSPITAL, u"Hospital.xml", u"Hospital",
                    [this] { return new CoHospital(this); });
}

BOOL ScheduleService::SaveHospital(CoHospital* hospital)
{
    return SaveObject(kCommonSection, hospital, DFK_HOSPITAL, QStringLiteral("Hospital.xml"),
                      QStringLiteral("Hospital"));
}

BOOL ScheduleService::LoadHolidays()
{
    return loadHeld(m_holidays, kCommonSection, DFK_HOLIDAYS, u"Holiday.xml", u"Holidays",
                    [this] { return new CoHolidays(this); });
}

BOOL ScheduleService::SaveHolidays(CoHolidays* holidays)
{
    return SaveObject(kCommonSection, holidays, DFK_HOLIDAYS, QStringLiteral("Holiday.xml"),
                      QStringLiteral("Holidays"));
}

BOOL ScheduleService::LoadSections()
{
    if (!loadHeld(m_sections, kCommonSection, DFK_SECTIONS, u"Sections.xml", u"Sections",
                  [this] { return new CoSections(this); }))
        return 0;
    // The open ward's section object went with the old collection.
    if (m_openSectionId)
        m_currentSection = static_cast<CoSection*>(m_sections->GetByID(m_openSectionId));
    return 1;
}

BOOL ScheduleService::SaveSections(CoSections* sections)
{
    return SaveObject(kCommonSection, sections, DFK_SECTIONS, QStringLiteral("Sections.xml"),
                      QStringLiteral("Sections"));
}

BOOL ScheduleService::LoadDuties(int)
{
    return 0;
}

BOOL ScheduleService::SaveDuties(BOOL, CoDuties*)
{
    return 0;
}

BOOL ScheduleService::LoadStaffs()
{
    return 0;
}

BOOL ScheduleService::SaveStaffs(CoStaffs*)
{
    return 0;
}

BOOL ScheduleService::LoadGroups(int)
{
    return 0;
}

BOOL ScheduleService::SaveGroups(BOOL, CoGroupSets*)
{
    return 0;
}

BOOL ScheduleService::LoadConditions(int)
{
    return 0;
}

BOOL ScheduleService::SaveConditions(CoConditionSets*)
{
    return 0;
}

BOOL ScheduleService::LoadStaffGroups(int)
{
    return 0;
}

BOOL ScheduleService::SaveStaffGroups(CoStaffGroups*)
{
    return 0;
}

BOOL ScheduleService::LoadPapers(int)
{
    return 0;
}

BOOL ScheduleService::SavePapers(CoPapers*)
{
    return 0;
}

BOOL ScheduleService::LoadTools(int)
{
    return 0;
}

BOOL ScheduleService::SaveTools(BOOL)
{
    return 0;
}

BOOL ScheduleService::LoadEngines(int)
{
    return 0;
}

BOOL ScheduleService::SaveEngines(CoEngines*)
{
    return 0;
}

// Factories ----------------------------------------------------------------------------------

CoItemList* ScheduleService::CreateItemList(CoScheduleInterface* owner)
{
    return new CoItemList(owner);
}

CoItemList* ScheduleService::CreateUsedItemList(CoScheduleInterface* owner, CoCollection* collection)
{
    auto* list = new CoItemList(owner);
    if (collection) {
        for (int i = 0; i < collection->GetCount(); ++i) {
            if (collection->GetIsUseAt(i))
                list->Add(collection->GetItem(i));
        }
    }
    return list;
}

CoWarningSets* ScheduleService::CreateWarningList()
{
    return nullptr;
}

} // namespace svc

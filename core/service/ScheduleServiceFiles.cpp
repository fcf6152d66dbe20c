// The data files by kind: held objects, their loads and saves, and objects in memory blocks.
#include "core/service/ScheduleService.h"

#include "core/interfaces/CoDataFiles.h"
#include "core/model/CoArchive.h"
#include "core/model/CoDuty.h"
#include "core/model/CoGroup.h"
#include "core/model/CoHoliday.h"
#include "core/model/CoHospital.h"
#include "core/model/CoItemList.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoModuleManager.h"
#include "core/model/CoSection.h"
#include "core/model/CoStaff.h"
#include "core/model/CoStaffGroup.h"
#include "core/model/CoStaffView.h"
#include "core/model/CoWarning.h"
#include "core/service/DataFolder.h"
#include "core/service/ServiceMessages.h"
#include "platform/system/MemoryBlock.h"
#include "platform/system/Refusal.h"
#include "platform/system/SysError.h"

#include "platform/system/File.h"
#include "platform/system/SharedFolder.h"
#include "platform/system/ShownPath.h"
#include "platform/system/WriteFailures.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <utility>

namespace svc {
namespace {

constexpr int kCommonSection = 1;

const QString kOpenFailed = QStringLiteral("Open失敗");

bool isDamage(DWORD code)
{
    return code == ARCERR_BADHEADER || code == ARCERR_FILEID || code == ARCERR_CORRUPT;
}

// What a settings file at path, which the ward opens without, may meet: its damage, or a folder,
// FIFO, socket, device or link in its place. A link above it is no settings file's to set aside.
bool isSpared(DWORD code, const QString& path)
{
    return isDamage(code) || code == plat::ERROR_NOT_A_FILE ||
           (code == plat::ERROR_STOPPED_ON_SYMLINK && plat::RefusedPath() == path);
}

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
    if (!section || m_dataFolder.isEmpty())
        return QString();
    // The open ward's folder is the one it was opened in, whatever its name leads to since.
    if (sectionId == m_heldSectionId && !m_heldWardFolder.isEmpty())
        return m_heldWardFolder + u'/';
    if (sectionId == kCommonSection ? !isPlainFolderName(section->GetFolder())
                                    : !isWardFolderName(section->GetFolder()))
        return QString();
    const QString folder = folderInside(m_dataFolder, section->GetFolder());
    return folder.isEmpty() ? QString() : folder + u'/';
}

BOOL ScheduleService::exchangeFile(int sectionId, CoItem* object, std::int32_t fileKind,
                                   const QString& fileName, const QString& elementName, bool load,
                                   Failures failures, DWORD* failure)
{
    QString path; // the file, once its folder is known
    const auto report = [failures, failure, &path](DWORD code, const QString& detail = QString()) {
        if (failure)
            *failure = code;
        if (failures == Failures::Shown || (failures == Failures::ShownUnlessSpared && !isSpared(code, path)))
            ShowErrorMessage(code, detail);
    };
    if (!object)
        return 0;
    // A ward open for reference leaves every file, the ward's and the common ones, to its holder.
    if (!load && IsReferenceMode()) {
        if (failure)
            *failure = plat::ERROR_ACCESS_DENIED;
        if (failures != Failures::Quiet)
            ShowMessage(m_owner, kReferenceSave, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    if (!m_sections->GetByID(sectionId)) {
        report(ARCERR_NOSECTION);
        return 0;
    }
    // Another program holds the folder now: what this one writes would wipe what that one saved.
    if (const DWORD lost = load ? 0 : lockLost(sectionId)) {
        if (failure)
            *failure = lost;
        if (failures != Failures::Quiet && (tellsEveryMove() || !std::exchange(m_lockLossTold, true)))
            ShowMessage(m_owner, lockLostText(sectionId, lost) + QStringLiteral("入力した内容は、この画面に残っています。"),
                        MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    const QString folder = sectionFolder(sectionId);
    if (folder.isEmpty()) {
        // No data folder yet, or a folder name that would lead out of it or onto the common data.
        report(plat::ERROR_PATH_NOT_FOUND, kOpenFailed);
        return 0;
    }
    path = folder + fileName;
    CoArchive archive;
    while (!archive.OpenFile(folder, QString(), fileName, fileKind, load ? 1 : 0, ARF_TEXT, nullptr)) {
        const InUse asked = load || failures != Failures::Shown
                                ? InUse::Other
                                : askWhenInUse(archive.GetLastError(), folder + fileName);
        if (asked == InUse::Retry)
            continue;
        if (asked != InUse::Other)
            return 0;
        // A refusal names what stands where; the file itself too, when that is a folder above it.
        const DWORD code = archive.GetLastError();
        if (isRefusal(code))
            report(code, plat::RefusedPath() == path ? QString() : plat::ShownPath(path));
        else
            report(code, plat::ShownPath(path) + u'\n' + kOpenFailed);
        return 0;
    }
    const std::u16string element = elementName.toStdU16String();
    archive.BeginElement(element.c_str(), object->GetType(), nullptr);
    const BOOL exchanged = object->Serialize(&archive);
    archive.EndElement();
    // An object that refused what it read, or could not write itself, leaves the file as it was.
    const BOOL closed = exchanged ? archive.Close() : 0;
    // A store that did not reach the file gives the object its edits back for the next save.
    if (!load)
        object->EndStore(closed);
    if (!exchanged)
        report(ARCERR_CORRUPT, plat::ShownPath(folder + fileName));
    else if (!closed)
        report(archive.GetLastError(), plat::ShownPath(folder + fileName));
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
    const BOOL exchanged = object->Serialize(&archive);
    archive.EndElement();
    const BOOL closed = exchanged ? archive.Close() : 0;
    // A copy in memory is not the object's file: what its next save must write stays marked.
    if (!load)
        object->EndStore(0);
    if (!exchanged)
        ShowErrorMessage(ARCERR_CORRUPT);
    else if (!closed)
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

template <class T, class Make>
BOOL ScheduleService::loadSparable(CoItemPtr<T>& held, int sectionId, std::int32_t kind, const char16_t* file,
                                   const char16_t* element, Make make)
{
    CoItemPtr<T> fresh(make());
    const QString name = QString::fromUtf16(file);
    DWORD failure = 0;
    if (exchangeFile(sectionId, fresh.get(), kind, name, QString::fromUtf16(element), true,
                     Failures::ShownUnlessSpared, &failure)) {
        held = std::move(fresh);
        return 1;
    }
    const QString path = sectionFolder(sectionId) + name;
    if (!isSpared(failure, path))
        return 0;
    const bool damaged = isDamage(failure);
    // What stands there instead of a file is named as the file layer refused it, and only ever
    // renamed, never opened nor followed: the next save then has the name to itself, as after
    // damage.
    QString what = (damaged ? errorMessageText(failure, plat::ShownPath(path)) : plat::errorText(failure)) +
                   u'\n' + (damaged ? QStringLiteral("このファイルは") : QString());
    const QString why = damaged                                     ? QStringLiteral("damaged")
                        : failure == plat::ERROR_STOPPED_ON_SYMLINK ? QStringLiteral("link")
                                                                    : QStringLiteral("not-a-file");
    // A reference opener leaves the ward's files to their holder.
    const QString aside = m_readOnly ? QString() : plat::SetAsideName(path, why);
    if (!aside.isEmpty() && plat::RenameFile(path, aside, RENAME_NOREPLACE) == 0)
        what += QStringLiteral("「%1」に名前を変えて残し、").arg(plat::ShownPath(aside));
    else
        what += QStringLiteral("読まずに、");
    what += QStringLiteral("設定を初期の状態にして開きます。");
    ShowMessage(m_owner, what, MB_OK | MB_ICONEXCLAMATION);
    held.reset(make());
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

BOOL ScheduleService::GetStaffs(CoStaffs** out)
{
    return handOut(out, m_staffs.get());
}

BOOL ScheduleService::GetDuties(CoDuties** out, BOOL common)
{
    return handOut(out, common ? m_commonDuties.get() : m_wardDuties.get());
}

BOOL ScheduleService::GetGroups(CoGroupSets** out, BOOL common)
{
    return handOut(out, common ? m_commonGroups.get() : m_wardGroups.get());
}

BOOL ScheduleService::GetPapers(CoPapers** out)
{
    return handOut(out, m_papers.get());
}

BOOL ScheduleService::GetTools(CoTools** out, BOOL common)
{
    return handOut(out, common ? m_commonTools.get() : m_wardTools.get());
}

BOOL ScheduleService::GetConditions(CoConditionSets** out)
{
    return handOut(out, m_conditions.get());
}

BOOL ScheduleService::GetPeriodConditions(CoConditionSets** out, int index)
{
    const CoPeriodData* held = m_openSectionId ? period(index) : nullptr;
    return handOut(out, held ? held->GetConditions() : nullptr);
}

BOOL ScheduleService::GetStaffGroups(CoStaffGroups** out)
{
    return handOut(out, m_staffGroups.get());
}

BOOL ScheduleService::GetEngines(CoEngines** out)
{
    return handOut(out, m_engines.get());
}

BOOL ScheduleService::GetEngineManager(CoModuleManager** out)
{
    return handOut(out, m_engineManager.get());
}

BOOL ScheduleService::GetConditionManager(CoModuleManager** out)
{
    return handOut(out, m_conditionManager.get());
}

BOOL ScheduleService::GetPaperManager(CoModuleManager** out)
{
    return handOut(out, m_paperManager.get());
}

BOOL ScheduleService::GetToolManager(CoModuleManager** out, BOOL common)
{
    return handOut(out, common ? m_commonToolManager.get() : m_wardToolManager.get());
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
    // The open ward is kept by its id, so nothing points into the collection this replaces.
    return loadHeld(m_sections, kCommonSection, DFK_SECTIONS, u"Sections.xml", u"Sections",
                    [this] { return new CoSections(this); });
}

BOOL ScheduleService::SaveSections(CoSections* sections)
{
    return SaveObject(kCommonSection, sections, DFK_SECTIONS, QStringLiteral("Sections.xml"),
                      QStringLiteral("Sections"));
}

BOOL ScheduleService::LoadDuties(int sectionId)
{
    return loadHeld(sectionId == kCommonSection ? m_commonDuties : m_wardDuties, sectionId, DFK_DUTIES,
                    u"Duties.xml", u"Duties", [this] { return new CoDuties(this); });
}

BOOL ScheduleService::SaveDuties(BOOL common, CoDuties* duties)
{
    const int sectionId = common ? kCommonSection : m_openSectionId;
    if (!SaveObject(sectionId, duties, DFK_DUTIES, QStringLiteral("Duties.xml"), QStringLiteral("Duties")))
        return 0;
    const QString folder = sectionFolder(sectionId);
    // Nothing goes into a folder whose lock another program had: the duties left it alone too.
    if (folder.isEmpty() || IsReferenceMode() || lockLost(sectionId))
        return 1;
    // The bitmaps are what markup text shows, so they follow every save, modified or not; never
    // into a folder a link in the Bitmaps folder's place leads to, which the user is told of. A
    // folder or picture that cannot be written is told, and the duties stay saved.
    const QString bitmaps = folder + QStringLiteral("Bitmaps");
    plat::WriteFailures failures;
    const int bitmapFolder = openDataFolder(bitmaps, plat::IfMissing::Make);
    if (bitmapFolder < 0) {
        const DWORD code = plat::errorFromErrno(errno);
        // What stands in the folder's place was named as it was met.
        if (!isRefusal(code))
            failures.addFolder(bitmaps, code);
    } else {
        ::close(bitmapFolder);
        for (int i = 0; i < duties->GetCount(); ++i) {
            const auto* duty = static_cast<const CoDuty*>(duties->GetItem(i));
            const QString path = bitmaps + QStringLiteral("/DUTY%1.bmp").arg(duty->GetID());
            if (!duty->SaveBitmap(path, 18, 18, CoDuty::StylePlanned, 0))
                failures.add(path, plat::GetLastError());
        }
    }
    for (const QString& text : failures.texts(QStringLiteral("勤務の画像")))
        ShowMessage(m_owner, text, MB_OK | MB_ICONEXCLAMATION);
    return 1;
}

BOOL ScheduleService::LoadStaffs()
{
    if (!loadHeld(m_staffs, kCommonSection, DFK_STAFFS, u"Staffs.xml", u"Staffs",
                  [this] { return new CoStaffs(this); }))
        return 0;
    // Only passwords of an older file turned into records mark staff modified at a load. Their
    // records are written at once, so that the slow conversion is not paid again at every load;
    // a file that cannot be written now keeps them for the next save, without a message.
    if (m_staffs->IsModified() && !m_readOnly)
        exchangeFile(kCommonSection, m_staffs.get(), DFK_STAFFS, QStringLiteral("Staffs.xml"),
                     QStringLiteral("Staffs"), false, Failures::Quiet);
    // The ward's staff view holds members of the staff list this replaced.
    if (m_wardStaffView) {
        const CoStaffView& old = *m_wardStaffView;
        m_wardStaffView.reset(
            new CoStaffView(m_staffs.get(), old.GetWardId(), old.GetFirstDay(), old.GetLastDay()));
    }
    return 1;
}

BOOL ScheduleService::SaveStaffs(CoStaffs* staffs)
{
    return SaveObject(kCommonSection, staffs, DFK_STAFFS, QStringLiteral("Staffs.xml"),
                      QStringLiteral("Staffs"));
}

BOOL ScheduleService::LoadGroups(int sectionId)
{
    return loadHeld(sectionId == kCommonSection ? m_commonGroups : m_wardGroups, sectionId, DFK_GROUPS,
                    u"Groups.xml", u"Groups", [this] { return new CoGroupSets(this); });
}

BOOL ScheduleService::SaveGroups(BOOL common, CoGroupSets* groups)
{
    return SaveObject(common ? kCommonSection : m_openSectionId, groups, DFK_GROUPS,
                      QStringLiteral("Groups.xml"), QStringLiteral("Groups"));
}

BOOL ScheduleService::LoadConditions(int sectionId)
{
    return loadHeld(m_conditions, sectionId, DFK_CONDITIONS, u"Conditions.xml", u"Conditions", [this] {
        auto* conditions = new CoConditionSets(this);
        conditions->SetManager(m_conditionManager.get());
        return conditions;
    });
}

BOOL ScheduleService::SaveConditions(CoConditionSets* conditions)
{
    return SaveObject(m_openSectionId, conditions, DFK_CONDITIONS, QStringLiteral("Conditions.xml"),
                      QStringLiteral("Conditions"));
}

BOOL ScheduleService::LoadStaffGroups(int sectionId)
{
    return loadHeld(m_staffGroups, sectionId, DFK_STAFFGROUPS, u"StaffGroups.xml", u"StaffGroups",
                    [this] { return new CoStaffGroups(this); });
}

BOOL ScheduleService::SaveStaffGroups(CoStaffGroups* staffGroups)
{
    return SaveObject(m_openSectionId, staffGroups, DFK_STAFFGROUPS, QStringLiteral("StaffGroups.xml"),
                      QStringLiteral("StaffGroups"));
}

BOOL ScheduleService::LoadPapers(int sectionId)
{
    return loadSparable(m_papers, sectionId, DFK_PAPERS, u"Papers.xml", u"Papers", [this] {
        auto* papers = new CoPapers(this);
        papers->SetManager(m_paperManager.get());
        return papers;
    });
}

BOOL ScheduleService::SavePapers(CoPapers* papers)
{
    return SaveObject(m_openSectionId, papers, DFK_PAPERS, QStringLiteral("Papers.xml"),
                      QStringLiteral("Papers"));
}

BOOL ScheduleService::LoadTools(int sectionId)
{
    const bool common = sectionId == kCommonSection;
    // Attached tools listen: the ones a load replaces must stop first, and whatever is held after
    // the load listens in their place.
    const bool attached = common ? m_commonToolsAttached : m_wardToolsAttached;
    if (attached)
        AttachTools(common, 0);
    const BOOL loaded = loadSparable(
        common ? m_commonTools : m_wardTools, sectionId, DFK_TOOLS, u"Tools.xml", u"Tools", [this, common] {
            auto* tools = new CoTools(this);
            tools->SetManager(common ? m_commonToolManager.get() : m_wardToolManager.get());
            return tools;
        });
    if (attached)
        AttachTools(common, 1);
    return loaded;
}

BOOL ScheduleService::SaveTools(BOOL common)
{
    return SaveObject(common ? kCommonSection : m_openSectionId,
                      common ? m_commonTools.get() : m_wardTools.get(), DFK_TOOLS,
                      QStringLiteral("Tools.xml"), QStringLiteral("Tools"));
}

BOOL ScheduleService::LoadEngines(int sectionId)
{
    return loadHeld(m_engines, sectionId, DFK_ENGINES, u"Engines.xml", u"Engines", [this] {
        auto* engines = new CoEngines(this);
        engines->SetManager(m_engineManager.get());
        return engines;
    });
}

BOOL ScheduleService::SaveEngines(CoEngines* engines)
{
    return SaveObject(m_openSectionId, engines, DFK_ENGINES, QStringLiteral("Engines.xml"),
                      QStringLiteral("Engines"));
}

// Manager lists --------------------------------------------------------------------------------

namespace {

CoModuleManager* newManager(CoScheduleInterface* owner)
{
    return new CoModuleManager(owner);
}

} // namespace

BOOL ScheduleService::LoadConditionManager(int sectionId)
{
    const BOOL loaded = loadHeld(m_conditionManager, sectionId, DFK_CONDITIONMANAGER, u"ConditionManager.xml",
                                 u"ConditionManager", [this] { return newManager(this); });
    linkManagers();
    return loaded;
}

BOOL ScheduleService::SaveConditionManager(CoModuleManager* manager)
{
    return SaveObject(m_openSectionId, manager, DFK_CONDITIONMANAGER, QStringLiteral("ConditionManager.xml"),
                      QStringLiteral("ConditionManager"));
}

BOOL ScheduleService::LoadPaperManager(int sectionId)
{
    const BOOL loaded = loadHeld(m_paperManager, sectionId, DFK_PAPERMANAGER, u"PaperManager.xml",
                                 u"PaperManager", [this] { return newManager(this); });
    linkManagers();
    return loaded;
}

BOOL ScheduleService::SavePaperManager(CoModuleManager* manager)
{
    return SaveObject(m_openSectionId, manager, DFK_PAPERMANAGER, QStringLiteral("PaperManager.xml"),
                      QStringLiteral("PaperManager"));
}

BOOL ScheduleService::LoadEngineManager(int sectionId)
{
    const BOOL loaded = loadHeld(m_engineManager, sectionId, DFK_ENGINEMANAGER, u"EngineManager.xml",
                                 u"EngineManager", [this] { return newManager(this); });
    linkManagers();
    return loaded;
}

BOOL ScheduleService::SaveEngineManager(CoModuleManager* manager)
{
    return SaveObject(m_openSectionId, manager, DFK_ENGINEMANAGER, QStringLiteral("EngineManager.xml"),
                      QStringLiteral("EngineManager"));
}

BOOL ScheduleService::LoadToolManager(int sectionId)
{
    const BOOL loaded =
        loadHeld(sectionId == kCommonSection ? m_commonToolManager : m_wardToolManager, sectionId,
                 DFK_TOOLMANAGER, u"ToolManager.xml", u"ToolManager", [this] { return newManager(this); });
    linkManagers();
    return loaded;
}

BOOL ScheduleService::SaveToolManager(CoModuleManager* manager)
{
    return SaveObject(m_openSectionId ? m_openSectionId : kCommonSection, manager, DFK_TOOLMANAGER,
                      QStringLiteral("ToolManager.xml"), QStringLiteral("ToolManager"));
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
    return new CoWarningSets(this);
}

} // namespace svc

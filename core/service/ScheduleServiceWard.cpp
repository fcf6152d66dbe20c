// The open ward: the data folder's locks, opening a ward with its three periods, saving the
// periods into their files, and closing.
#include "core/interfaces/CoDataFiles.h"
#include "core/interfaces/CoScheduleListener.h"
#include "core/model/CoDateInfo.h"
#include "core/model/CoDuty.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoRoster.h"
#include "core/model/CoSection.h"
#include "core/model/CoStaff.h"
#include "core/model/CoStaffOrder.h"
#include "core/model/CoStaffView.h"
#include "core/service/DataFolder.h"
#include "core/service/PeriodCalendar.h"
#include "core/service/ScheduleService.h"
#include "core/service/ServiceMessages.h"
#include "platform/system/File.h"
#include "platform/system/Refusal.h"
#include "platform/system/SharedFolder.h"
#include "platform/system/ShownPath.h"
#include "platform/system/SysError.h"

#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace svc {
namespace {

// The section with this id holds the data shared by the wards; OpenWard refuses it as a ward, and
// lockLost uses it to choose between the two locks.
constexpr int kWardCommonSection = 1;
constexpr int kCurrentPeriod = 1;

// Takes off one trailing slash. An empty path stays empty, which the callers read as having no
// usable folder.
QString noPath(const QString& folder)
{
    return folder.endsWith(u'/') ? folder.chopped(1) : folder;
}

} // namespace

// Null for an index outside 0 to 2, and also while no period has been created in that slot.
CoPeriodData* ScheduleService::period(int index) const
{
    return index >= 0 && index < 3 ? m_periods[std::size_t(index)].get() : nullptr;
}

QString ScheduleService::openWardFolder() const
{
    return noPath(sectionFolder(m_openSectionId));
}

// Gives up all that is held for one ward. With m_heldSectionId back at 0, lockLost no longer asks
// the ward lock about a former ward, and a later loss of the lock counts as untold again.
void ScheduleService::releaseWardFolder()
{
    m_wardLock.Unlock();
    m_lockLossTold = false;
    m_wardFolderClaim.claim(QString());
    m_heldSectionId = 0;
    m_heldWardFolder.clear();
}

// Common way out for a failed open: it drops both locks and the ward folder, and returns 0 so that
// callers can return its result directly. Periods already built stay in memory, but queries that
// check m_openSectionId no longer show them.
BOOL ScheduleService::failOpen()
{
    m_openSectionId = 0;
    m_commonLock.Unlock();
    releaseWardFolder();
    return 0;
}

// The former ward is given up before anything is checked, so a failed open leaves no ward open.
// The steps build on each other: common lock, sections, ward folder and its lock, then periods,
// master data and the periods' files. m_openSectionId is set only after all of these have
// succeeded.
BOOL ScheduleService::OpenWard(int sectionId, PackedDate date, const QString& tempFile, BOOL readOnly)
{
    m_tempHasConditions = 0;
    m_tempRosterName.clear();
    AttachTools(0, 0);
    m_commonLock.Unlock();
    releaseWardFolder();
    m_openSectionId = 0;
    m_readOnly = readOnly ? 1 : 0;
    m_calculating = 0;

    // Opening a ward takes the data folder its path leads to now: the user opens it knowingly.
    if (!m_dataFolder.isEmpty()) {
        if (!isDataFolder(m_dataFolder)) {
            ShowMessage(nullptr, notDataFolderText(m_dataFolder), MB_OK | MB_ICONEXCLAMATION);
            return failOpen();
        }
        m_dataFolderClaim.claim(m_dataFolder);
    }
    const QString commonFolder = noPath(sectionFolder(kWardCommonSection));
    if (commonFolder.isEmpty()) {
        ShowErrorMessage(plat::ERROR_PATH_NOT_FOUND, plat::ShownPath(m_dataFolder));
        return failOpen();
    }
    // A common folder without its list of wards holds no data: nothing is made in it, not even
    // its lock file. Anything else at the list's name is named, never opened.
    const DWORD list = refusalAt(filePath(commonFolder, QStringLiteral("Sections.xml")), plat::Belongs::File);
    if (list != 0) {
        ShowErrorMessage(isRefusal(list) ? list : ARCERR_NOSECTION);
        return failOpen();
    }
    // Taken before the shared lists are read and kept while the ward is open; CloseWard and
    // failOpen let it go.
    if (!m_commonLock.Lock(commonFolder, 0)) {
        ShowErrorMessage(m_commonLock.GetError(), plat::ShownPath(commonFolder));
        return failOpen();
    }
    // The section list must be in memory before the ward can be looked up and its folder name
    // learned.
    if (!LoadHolidays() || !LoadSections())
        return failOpen();

    // The common section holds the master data; it is no ward to open.
    auto* section =
        sectionId == kWardCommonSection ? nullptr : static_cast<CoSection*>(m_sections->GetByID(sectionId));
    if (!section) {
        ShowErrorMessage(ARCERR_NOSECTION);
        return failOpen();
    }
    const QString wardFolder = noPath(sectionFolder(sectionId));
    const CoSection* common = m_sections->GetCommon();
    const QString named = folderPath(m_dataFolder, section->GetFolder());
    if (wardFolder.isEmpty() && isWardFolderName(section->GetFolder()) && QFileInfo(named).isSymLink()) {
        // A link leading out of the data folder: the ward's files would be written where it leads.
        plat::SetRefusedLink(named);
        ShowErrorMessage(plat::ERROR_STOPPED_ON_SYMLINK);
        return failOpen();
    }
    // A ward sharing the common section's folder would mix its files with the master data. Upper
    // and lower case are treated alike, so names differing only in case are refused too.
    if (wardFolder.isEmpty() || section->GetFolder().compare(common->GetFolder(), Qt::CaseInsensitive) == 0) {
        ShowMessage(
            m_owner,
            QStringLiteral("病棟のフォルダ名「%1」は使えません。").arg(plat::ShownPath(section->GetFolder())),
            MB_OK | MB_ICONEXCLAMATION);
        return failOpen();
    }
    // Held as it is now: its lock, its files and its saves stay with this folder.
    if (const int err = m_wardFolderClaim.claim(wardFolder, QStringLiteral("病棟のフォルダ")); err != 0) {
        ShowErrorMessage(err == ENOENT ? plat::ERROR_PATH_NOT_FOUND : plat::errorFromErrno(err),
                         plat::ShownPath(wardFolder));
        return failOpen();
    }
    m_heldSectionId = sectionId;
    m_heldWardFolder = wardFolder;
    // Only an opener that wants to write takes the ward lock. A sharing violation means the ward
    // is in use and leads to the offer of reference mode; other errors end the open.
    if (!m_readOnly && !m_wardLock.Lock(wardFolder, 1)) {
        const DWORD error = m_wardLock.GetError();
        if (error != plat::ERROR_SHARING_VIOLATION) {
            ShowErrorMessage(error, plat::ShownPath(wardFolder));
            return failOpen();
        }
        if (ShowMessage(m_owner, QStringLiteral("この病棟は使用中です。\n参照モードで開きますか？"),
                        MB_YESNO) != IDYES)
            return failOpen();
        // Must be set before the clean-up below, which would otherwise touch files of the ward's
        // holder.
        m_readOnly = 1;
    }
    // Saves killed midway leave their new copies behind until the folder is opened again; a
    // reference opener writes nothing, so it leaves them to the ward's holder.
    if (!m_readOnly) {
        settleAbandonedSaves(commonFolder, Holds::Common, sectionId);
        settleAbandonedSaves(wardFolder, Holds::Ward, sectionId);
        settleAbandonedSaves(folderPath(wardFolder, QStringLiteral("Temp")), Holds::Temp, sectionId);
    }
    if (!tempFile.isEmpty() && !isTempFileName(tempFile)) {
        ShowErrorMessage(plat::ERROR_INVALID_NAME, plat::ShownPath(tempFile));
        return failOpen();
    }
    // The periods come before the ward data because loadWardData takes its staff window from their
    // dates.
    if (!openPeriods(section, date))
        return failOpen();
    if (!loadWardData(sectionId) || !readPeriods(wardFolder, tempFile))
        return failOpen();

    CoPeriodData& current = *m_periods[kCurrentPeriod];
    // A current period without a staff order starts with that of the previous period. This happens
    // before the modified flags are cleared, so the copy alone does not count as a change.
    if (current.GetStaffOrders()->GetCount() == 0)
        current.GetStaffOrders()->CopyFrom(m_periods[0]->GetStaffOrders());
    // The section's object is looked up again: the loads above may have replaced it.
    m_openSectionId = sectionId;
    // Needs m_openSectionId, because rebuildPeriods gets the section through GetCurrentSection,
    // which gives null while the id is 0.
    rebuildPeriods();
    // Filling and rebuilding are not edits by the user. Without this reset a ward just opened
    // could ask to be saved.
    for (const auto& held : m_periods) {
        held->GetRoster()->SetModified(0);
        held->GetStaffOrders()->SetModified(0);
        held->GetDateInfos()->SetModified(0);
    }
    AttachTools(0, 1);
    m_tempRosterName = tempFile;
    // Runs after the flags are cleared, so any change it marks still counts as unsaved.
    carryOverCells(GetCurrentSection(), wardFolder);
    return 1;
}

// Works out all dates first; if the section's range is not supported, the existing periods and
// days stay as they were.
BOOL ScheduleService::openPeriods(CoSection* section, PackedDate date)
{
    PeriodBounds bounds;
    if (!computePeriodBounds(*section, CoDate::FromPacked(date), bounds)) {
        svc::messageBox(m_owner, QStringLiteral("４週範囲未対応"), QString(), MB_OK);
        return 0;
    }
    for (int p = 0; p < 3; ++p) {
        auto fresh = std::make_unique<CoPeriodData>(this);
        fresh->SetBounds(section->GetID(), bounds.first[p], bounds.last[p], bounds.staffWindowEnd[p]);
        fresh->m_periodIndex = p;
        fresh->m_periodKind = int(section->GetRange());
        // Replaces and destroys the former period, so pointers into its roster, orders or date
        // infos end here. linkManagers and buildDayArray follow once all three are in place.
        m_periods[std::size_t(p)] = std::move(fresh);
    }
    linkManagers();
    buildDayArray(*section, bounds, m_days, m_firstIndex);
    m_currentBegin = bounds.first[kCurrentPeriod].Pack();
    return 1;
}

// The staff list comes first because the ward's staff view is built on it, with a window from the
// start of the current period to the end of the next. Common and ward duties must both be loaded
// before they are aligned.
BOOL ScheduleService::loadWardData(int sectionId)
{
    if (!LoadStaffs())
        return 0;
    m_wardStaffView.reset(
        new CoStaffView(m_staffs.get(), sectionId, m_currentBegin, m_periods[2]->m_last.Pack()));
    if (!LoadGroups(kWardCommonSection) || !LoadDuties(kWardCommonSection) || !LoadDuties(sectionId))
        return 0;
    alignWardDuties();
    return LoadGroups(sectionId) && LoadStaffGroups(sectionId) && LoadWardModules(sectionId);
}

// Brings the ward's duties in line with the common ones by id, keeping the ward's own entry where
// both have one. With common ids 1, 2, 3 and ward ids 2, 3, 9, duty 1 is copied in and 9 is
// removed.
void ScheduleService::alignWardDuties()
{
    for (int i = 0; i < m_commonDuties->GetCount(); ++i) {
        const CoItem* common = m_commonDuties->GetItem(i);
        CoItem* added = nullptr;
        if (!m_wardDuties->GetByID(common->GetID()) && m_wardDuties->AddNew(&added))
            added->CopyFrom(common);
    }
    // Runs from the end so that a removal does not shift entries still to be checked.
    for (int i = m_wardDuties->GetCount() - 1; i >= 0; --i) {
        if (!m_commonDuties->GetByID(m_wardDuties->GetItem(i)->GetID()))
            m_wardDuties->Remove(i);
    }
    m_wardDuties->SortByOrder();
    // The alignment is repeated on each open, so it does not count as a change to save.
    m_wardDuties->SetModified(0);
}

// Each period is read from its main file. With a temporary save the current period is read twice:
// roster and comment from that save, the remaining parts from the main file.
BOOL ScheduleService::readPeriods(const QString& wardFolder, const QString& tempFile)
{
    for (int p = 0; p < 3; ++p) {
        CoPeriodData& held = *m_periods[std::size_t(p)];
        int mask = PPM_ALL;
        if (p == kCurrentPeriod && !tempFile.isEmpty()) {
            if (!held.Read(wardFolder, tempFile, PPM_ROSTER | PPM_COMMENT, 1))
                return 0;
            // Reading on without the temporary save would show an empty roster that the next
            // save writes over the main file.
            if (held.GetFound() != CoPeriodData::Found::Read) {
                ShowMessage(
                    m_owner,
                    QStringLiteral("一時保存「%1」はこの病棟のこの期間の保存ではないか、見つかりません。")
                        .arg(plat::ShownPath(tempFile)),
                    MB_OK | MB_ICONEXCLAMATION);
                return 0;
            }
            // The main file's conditions are read only if the temporary save carries none;
            // otherwise they would replace those saved with the roster.
            m_tempHasConditions = held.m_saveCondition;
            mask = held.m_saveCondition ? PPM_DATEINFOS | PPM_STAFFORDERS
                                        : PPM_DATEINFOS | PPM_STAFFORDERS | PPM_CONDITIONS;
        }
        if (!held.Read(wardFolder, QString(), mask, 1))
            return 0;
        // The period opens empty; the user learns why before a save would seem to lose a roster.
        const QString skipped = held.SkippedText(wardFolder);
        if (!skipped.isEmpty())
            ShowMessage(m_owner, skipped, MB_OK | MB_ICONEXCLAMATION);
    }
    return 1;
}

// Without a section the periods are treated as linked. linkDays comes last because a rebuild may
// replace the date infos that the days point to.
void ScheduleService::rebuildPeriods()
{
    const CoSection* section = GetCurrentSection();
    const BOOL linked = section ? section->GetIsNormal() : 1;
    for (const auto& held : m_periods)
        held->Rebuild(m_staffs.get(), m_holidays.get(), linked, m_periods[kCurrentPeriod].get());
    linkDays();
}

// Days hold plain pointers to date infos, found by using the packed date as id. Run this again
// whenever the date infos are replaced; a day without a matching info gets null.
void ScheduleService::linkDays()
{
    for (CoCalendarDay& day : m_days) {
        const CoPeriodData* held = period(day.GetPeriodIndex());
        day.SetDateInfo(held ? static_cast<CoDateInfo*>(held->GetDateInfos()->GetByID(int(day.GetDate())))
                             : nullptr);
    }
}

// Refuses a null period, a ward without a usable folder and reference mode. m_loaded is set only
// after a successful write.
BOOL ScheduleService::WritePeriodFile(CoPeriodData* held, const QString& fileName, int mask)
{
    const QString wardFolder = openWardFolder();
    if (!held || wardFolder.isEmpty() || IsReferenceMode())
        return 0;
    if (!held->Write(wardFolder, fileName, mask))
        return 0;
    held->m_loaded = 1;
    return 1;
}

// An empty tempFile asks for a normal save, a name for a temporary one. The lock is checked before
// the folder, because a ward held by another program must not be written wherever its folder is
// now.
BOOL ScheduleService::SaveWard(const QString& tempFile, const QString& comment, BOOL includeConditions,
                               BOOL rewriteAll)
{
    if (!m_openSectionId)
        return 0;
    // In reference mode the files belong to the process that holds the ward.
    if (m_readOnly) {
        ShowMessage(m_owner, kReferenceSave, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    if (!tempFile.isEmpty() && !isTempFileName(tempFile)) {
        ShowErrorMessage(plat::ERROR_INVALID_NAME, plat::ShownPath(tempFile));
        return 0;
    }
    // Another program holds the ward now: what this one writes would wipe what that one saved.
    if (const DWORD lost = lockLost(m_openSectionId))
        return keepFromLostLock(lost, tempFile.isEmpty() ? QStringLiteral("保存") : QStringLiteral("一時保存"));
    // Stays in force until the function returns, so ShowErrorMessage reports a moved folder during
    // this save even if the user has already been told.
    const TellingEveryMove asked;
    // Bundled so that the same save can either run directly or be handed to keepTypedWork when the
    // folder has moved.
    const auto write = [&] { return writeWard(tempFile, comment, includeConditions, rewriteAll); };
    if (wardFolderMoved())
        return keepTypedWork(movedText(),
                             tempFile.isEmpty() ? QStringLiteral("保存") : QStringLiteral("一時保存"),
                             KeepFirst::HeldFolder, write);
    return write();
}

QString ScheduleService::movedText()
{
    // The refusal names whichever moved, the data folder or the ward's own.
    const QString moved = plat::errorText(plat::ERROR_FILE_INVALID);
    plat::TellOfMove();
    return moved;
}

// Opens the folder only to learn how that fails. ESTALE alone counts as moved; other failures are
// left to the write. errno is copied at once, before a later call can change it.
bool ScheduleService::wardFolderMoved() const
{
    if (m_heldWardFolder.isEmpty())
        return false;
    const int fd = plat::OpenFolder(m_heldWardFolder);
    const int err = errno;
    if (fd >= 0)
        ::close(fd);
    return fd < 0 && err == ESTALE;
}

// Gives 0 while the lock is kept, and also for a section that is not the held ward, since no lock
// of it is held here.
DWORD ScheduleService::lockLost(int sectionId)
{
    if (sectionId == kWardCommonSection)
        return m_commonLock.Keep();
    return sectionId == m_heldSectionId ? m_wardLock.Keep() : 0;
}

// A sharing violation means another program has taken the lock since; any other code means that
// the lock could not be regained, and the system's error text is put in front.
QString ScheduleService::lockLostText(int sectionId, DWORD lost) const
{
    const bool common = sectionId == kWardCommonSection;
    const QString whose = common ? QStringLiteral("共通データ") : QStringLiteral("この病棟");
    const QString lock = plat::ShownPath((common ? m_commonLock : m_wardLock).GetPath());
    if (lost != plat::ERROR_SHARING_VIOLATION)
        return plat::errorText(lost) +
               QStringLiteral("\n\n%1のロックファイル「%2」を持ち直せないため、%1には何も保存しません。")
                   .arg(whose, lock);
    // All three values go into one arg call, so a percent sign in the path is not mistaken for a
    // place marker. %1 appears several times and is replaced everywhere.
    return QStringLiteral("%1のロックファイル「%2」は、病棟を開いたときのものではなくなり（置き換えられたか削"
                          "除されました）、そのあと別のプログラムが%1を%3。\n別のプログラムが保存したものを"
                          "消さないよう、%1には何も保存しません。")
        .arg(whose, lock, common ? QStringLiteral("使いました") : QStringLiteral("開きました"));
}

BOOL ScheduleService::keepFromLostLock(DWORD lost, const QString& what)
{
    // Remembers that the loss has been reported for this ward; releaseWardFolder clears it. The
    // empty function passed below means that no write into the ward is offered.
    m_lockLossTold = true;
    // Neither the held folder nor the ward's folder: the program that holds the ward lists and
    // opens what stands there.
    return keepTypedWork(lockLostText(m_openSectionId, lost), what, KeepFirst::OwnFolder, {});
}

// The neighbouring periods are written only when changed, the current one on each save. The first
// failure ends the save, and files written before it stay written. SES_END is sent only when all
// went well.
BOOL ScheduleService::writeWard(const QString& tempFile, const QString& comment, BOOL includeConditions,
                                BOOL rewriteAll)
{
    Notify(SEV_SAVE, SES_BEGIN);
    CoPeriodData& previous = *m_periods[0];
    CoPeriodData& current = *m_periods[kCurrentPeriod];
    CoPeriodData& next = *m_periods[2];
    if (previous.IsModified() && !WritePeriodFile(&previous, QString(), PPM_ALL))
        return 0;
    if (!tempFile.isEmpty()) {
        current.m_temporary = 0;
        // A temporary save leaves the main file's roster as it was and writes there only what the
        // temporary file will not hold. Conditions go into one of the two files, depending on
        // includeConditions.
        const int mainMask = includeConditions ? PPM_DATEINFOS | PPM_STAFFORDERS
                                               : PPM_DATEINFOS | PPM_STAFFORDERS | PPM_CONDITIONS;
        if (!WritePeriodFile(&current, QString(), mainMask))
            return 0;
        current.m_saveCondition = includeConditions ? 1 : 0;
        current.m_temporary = 1;
        current.m_comment = comment;
        // Marked even if nothing has changed, because the main write above leaves the roster out
        // and this file has to hold it.
        current.GetRoster()->MarkModified();
        int mask = PPM_ROSTER | PPM_COMMENT;
        if (includeConditions) {
            current.GetConditions()->MarkModified();
            mask |= PPM_CONDITIONS;
        }
        if (!WritePeriodFile(&current, tempFile, mask))
            return 0;
        // Recorded after the write, so a failed one leaves the earlier name and flag in place.
        m_tempHasConditions = includeConditions ? 1 : 0;
        m_tempRosterName = tempFile;
    } else {
        if (rewriteAll) {
            current.GetRoster()->MarkModified();
            current.GetConditions()->MarkModified();
        }
        current.m_temporary = 0;
        if (!WritePeriodFile(&current, QString(), PPM_ALL))
            return 0;
        // The main file now holds the roster, so no temporary save is current any more.
        m_tempRosterName.clear();
        m_tempHasConditions = 0;
    }
    if (next.IsModified() && !WritePeriodFile(&next, QString(), PPM_ALL))
        return 0;
    Notify(SEV_SAVE, SES_END);
    return 1;
}

// Only releases; nothing is saved and nobody is asked, so unsaved changes must be dealt with
// before. The periods and days stay in memory, where queries that do not check for an open ward
// still find them.
BOOL ScheduleService::CloseWard()
{
    m_commonLock.Unlock();
    releaseWardFolder();
    m_openSectionId = 0;
    m_readOnly = 0;
    AttachTools(0, 0);
    return 1;
}

BOOL ScheduleService::HasTempRoster() const
{
    return m_openSectionId && !m_tempRosterName.isEmpty();
}

BOOL ScheduleService::TempRosterHasConditions() const
{
    return m_openSectionId && m_tempHasConditions;
}

QString ScheduleService::GetTempRosterName() const
{
    return HasTempRoster() ? m_tempRosterName : QString();
}

// Looked up by id on each call because loading the sections again can replace the objects; do not
// keep the pointer across a load.
CoSection* ScheduleService::GetCurrentSection()
{
    return m_openSectionId ? static_cast<CoSection*>(m_sections->GetByID(m_openSectionId)) : nullptr;
}

} // namespace svc

// The settings-dialog runner and the help requests: each dialog kind with its events, working
// copies, reload, save and copy back, the ward folders and the renumbering of new staff.
#include "core/service/ScheduleService.h"

#include "core/interfaces/CoScheduleListener.h"
#include "core/model/CoDuty.h"
#include "core/model/CoGroup.h"
#include "core/model/CoHoliday.h"
#include "core/model/CoHospital.h"
#include "core/model/CoModuleManager.h"
#include "core/model/CoSection.h"
#include "core/model/CoStaff.h"
#include "core/model/CoStaffGroup.h"
#include "core/model/CoStaffOrder.h"
#include "core/service/DataFolder.h"
#include "core/service/ServiceMessages.h"
#include "core/service/SettingsDialogs.h"
#include "platform/dialogs/Dialog.h"
#include "platform/system/SharedFolder.h"
#include "platform/system/ShownPath.h"
#include "platform/system/SysError.h"
#include "platform/windows/Input.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace svc {

namespace {

// Runs a settings dialog by kind: it looks the kind up in a table, rereads common data where
// needed, clones the held objects to be edited and shows the dialog until the user cancels or the
// accept step succeeds. The dialog works through raw pointers to the clones, whose content goes
// back into the held objects when accepted. Listeners are told of the stages and can stop a run
// before it shows or accepts. Accepting wards also makes or renames their folders and takes that
// back on failure; accepting staff replaces temporary numbers by saved IDs. Help requests go to
// the owner window.
struct KindInfo
{
    int kind;
    int event;
    bool needsWard;  // works on the open ward's lists or periods
    bool withParent; // the dialog is owned by the caller's window
    bool firesSaved;
};

// The two kinds without a saved event differ in their accept step: SDK_OPEN reports through
// SEV_OPEN instead, and SDK_STAFFORDER changes only the order in memory.
constexpr KindInfo kKinds[] = {
    {SDK_HOSPITAL, SEV_HOSPITALDLG, false, true, true},
    {SDK_SECTIONS, SEV_SECTIONSDLG, false, true, true},
    {SDK_COMMONDUTIES, SEV_COMMONDUTIESDLG, false, true, true},
    {SDK_WARDDUTIES, SEV_WARDDUTIESDLG, true, true, true},
    {SDK_COMMONGROUPS, SEV_COMMONGROUPSDLG, false, true, true},
    {SDK_WARDGROUPS, SEV_WARDGROUPSDLG, true, true, true},
    {SDK_STAFF, SEV_STAFFDLG, true, true, true},
    {SDK_GROUPSTAFF, SEV_GROUPSTAFFDLG, true, false, true},
    {SDK_HOLIDAYS, SEV_HOLIDAYSDLG, false, true, true},
    {SDK_STAFFMOVE, SEV_STAFFMOVEDLG, true, false, true},
    {SDK_OPEN, SEV_OPENDLG, false, true, false},
    {SDK_STAFFORDER, SEV_STAFFORDERDLG, true, false, false},
    {SDK_MODULES, SEV_MODULESDLG, false, true, true},
    {SDK_SAVE, SEV_SAVEDLG, true, true, true},
};

const KindInfo* kindInfo(int kind)
{
    for (const KindInfo& info : kKinds)
        if (info.kind == kind)
            return &info;
    return nullptr;
}

const QString kNotAvailable = QStringLiteral("この設定画面はまだ用意されていません。");

// Gives null both when nothing is held and when Clone fails. Otherwise the returned pointer takes
// over the object that Clone handed out.
template <class T> CoItemPtr<T> cloneOf(const T* held)
{
    CoItem* out = nullptr;
    if (!held || !held->Clone(&out))
        return nullptr;
    return CoItemPtr<T>(static_cast<T*>(out));
}

} // namespace

// The working copies of one run of a dialog; they go with it.
struct ScheduleService::DialogCopies
{
    // Only the members that prepareDialog fills for the kind are set; the others stay null.
    // SettingsDialogData points into these objects, so they must outlive each call of the dialog.
    CoItemPtr<CoHospital> hospital;
    CoItemPtr<CoSections> sections;
    CoItemPtr<CoDuties> duties;
    CoItemPtr<CoGroupSets> groups;
    CoItemPtr<CoStaffs> staffs;
    CoItemPtr<CoStaffGroups> staffGroups;
    CoItemPtr<CoStaffOrders> staffOrder;
    CoItemPtr<CoHolidays> holidays;
    CoItemPtr<CoModuleManager> engineManager, conditionManager, paperManager, toolManager;
};

// Returns 1 when the dialog was accepted and 0 when it was refused, cancelled or failed. The
// checks go from cheap to costly, and listeners hear nothing until the kind, the ward and the
// dialog are known to exist.
BOOL ScheduleService::RunSettingsDialog(plat::HWND parent, int kind, std::intptr_t a1, std::intptr_t a2,
                                        std::intptr_t a3)
{
    const KindInfo* info = kindInfo(kind);
    if (!info)
        return 0;
    // The ward kinds read the open ward's lists and periods; without a ward there are none.
    if (info->needsWard && !IsWardOpen())
        return 0;
    const SettingsDialog* dialog = findSettingsDialog(kind);
    if (!dialog) {
        ShowMessage(parent, kNotAvailable, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    if (!Notify(info->event, SES_SHOW))
        return 0;
    // Lives until this call returns, so it spans the reload, the dialog and the saves.
    // exchangeFile asks tellsEveryMove() before it repeats a lock loss message already shown.
    const TellingEveryMove asked;
    // The ward list is read from the data folder its path leads to now, as opening a ward takes
    // it: the folder opened before may have been renamed or put elsewhere meanwhile.
    plat::SharedFolderClaim asItLeadsNow;
    if (kind == SDK_OPEN && !m_dataFolder.isEmpty()) {
        if (!isDataFolder(m_dataFolder)) {
            ShowMessage(nullptr, notDataFolderText(m_dataFolder), MB_OK | MB_ICONEXCLAMATION);
            return 0;
        }
        // The claim object is declared outside this block, so it is held through the reload, the
        // dialog and the opening of the ward.
        asItLeadsNow.claim(m_dataFolder);
    }
    // Kept as a callable because it is either run directly at the end or handed to keepTypedWork
    // when the ward folder has moved.
    const auto run = [&]() -> BOOL {
        // The reload must come before the cloning: a load replaces the held object, and the copies
        // have to be taken from the new one.
        if (!reloadForDialog(kind))
            return 0;
        SettingsDialogData data;
        data.kind = kind;
        data.parent = info->withParent ? parent : nullptr;
        data.a1 = a1;
        data.a2 = a2;
        data.a3 = a3;
        // Declared outside the loop, so a failed save shows the dialog again with the user's edits
        // instead of fresh clones.
        DialogCopies copies;
        prepareDialog(data, copies);
        for (;;) {
            if ((*dialog)(data) != plat::IDOK) {
                Notify(info->event, SES_CANCEL);
                return 0;
            }
            // A listener that answers 0 here keeps the accept step from running. The run still
            // counts as accepted, except for SDK_OPEN, where 1 stands for a ward that was opened.
            if (!Notify(info->event, SES_ACCEPT))
                return kind == SDK_OPEN ? 0 : 1;
            if (kind == SDK_OPEN)
                return openChosenWard(data);
            // The saved event follows only a successful accept step, when the held objects already
            // have the new content and a listener can read them.
            if (acceptDialog(data, copies)) {
                if (info->firesSaved)
                    Notify(info->event, SES_SAVED);
                return 1;
            }
            // The failed step has shown its message. The user's edits are still in the copies:
            // the dialog comes back with them, to try again or to cancel.
            if (kind == SDK_SAVE)
                return 0;
        }
    };
    // Checked before the dialog appears, as a temporary save into a ward whose lock is lost could
    // not be written. Other kinds meet a lost lock in exchangeFile when they save.
    if (const DWORD lost = kind == SDK_SAVE ? lockLost(m_openSectionId) : 0)
        return keepFromLostLock(lost, QStringLiteral("一時保存"));
    // The temporary save lists and writes the saves of the folder the ward was opened in.
    if (kind == SDK_SAVE && wardFolderMoved())
        return keepTypedWork(movedText(), QStringLiteral("一時保存"), KeepFirst::HeldFolder, run);
    return run();
}

// Rereads the common data a dialog is about to edit or list, so that it starts from the file and
// not from an older load. Kinds without a case work on what is held in memory and succeed at once.
// A failed load ends the run before the dialog is shown.
BOOL ScheduleService::reloadForDialog(int kind)
{
    switch (kind) {
    case SDK_HOSPITAL:
        return LoadHospital();
    case SDK_SECTIONS:
    case SDK_OPEN:
        return LoadSections();
    case SDK_COMMONDUTIES:
        // The 1 is the common section's id: LoadDuties and LoadGroups choose by it between the
        // common object and the ward's.
        return LoadDuties(1);
    case SDK_COMMONGROUPS:
        return LoadGroups(1);
    case SDK_HOLIDAYS:
        return LoadHolidays();
    default:
        return 1;
    }
}

// Fills the data for one run and leaves the ownership of the clones with copies. It is called once
// per run, before the loop, because a second call would replace the edited clones.
void ScheduleService::prepareDialog(SettingsDialogData& data, DialogCopies& copies)
{
    data.service = this;
    // This is only the starting value. Several cases below set it back to 0, so for SDK_HOLIDAYS,
    // for example, a nonzero a1 has no effect on readOnly.
    data.readOnly = (data.a1 || IsReadOnly()) ? 1 : 0;
    switch (data.kind) {
    case SDK_HOSPITAL:
        data.readOnly = 0;
        copies.hospital = cloneOf(m_hospital.get());
        data.hospital = copies.hospital.get();
        break;
    case SDK_SECTIONS:
        data.readOnly = 0;
        copies.sections = cloneOf(m_sections.get());
        data.sections = copies.sections.get();
        break;
    case SDK_COMMONDUTIES:
    case SDK_WARDDUTIES:
        data.common = data.kind == SDK_COMMONDUTIES;
        copies.duties = cloneOf((data.common ? m_commonDuties : m_wardDuties).get());
        data.duties = copies.duties.get();
        break;
    case SDK_COMMONGROUPS:
    case SDK_WARDGROUPS:
        data.common = data.kind == SDK_COMMONGROUPS;
        copies.groups = cloneOf((data.common ? m_commonGroups : m_wardGroups).get());
        data.groups = copies.groups.get();
        break;
    case SDK_STAFF:
        copies.staffs = cloneOf(m_staffs.get());
        copies.staffGroups = cloneOf(m_staffGroups.get());
        // Staff, their groups and the order are cloned together because acceptStaff renumbers new
        // staff across all three.
        copies.staffOrder = cloneOf(currentStaffOrder());
        data.staffs = copies.staffs.get();
        data.staffGroups = copies.staffGroups.get();
        data.staffOrder = copies.staffOrder.get();
        break;
    case SDK_GROUPSTAFF:
        copies.staffGroups = cloneOf(m_staffGroups.get());
        data.staffGroups = copies.staffGroups.get();
        break;
    case SDK_HOLIDAYS:
        data.readOnly = 0;
        copies.holidays = cloneOf(m_holidays.get());
        data.holidays = copies.holidays.get();
        break;
    case SDK_STAFFMOVE:
        copies.staffs = cloneOf(m_staffs.get());
        data.staffs = copies.staffs.get();
        break;
    case SDK_OPEN:
        data.readOnly = 0;
        // The held list itself, not a clone: this dialog only chooses a ward, and reloadForDialog
        // has just replaced the list.
        data.sections = m_sections.get();
        break;
    case SDK_STAFFORDER:
        copies.staffOrder = cloneOf(currentStaffOrder());
        // The clone starts unmodified, whatever mark the held order carries, so a mark found on it
        // later was set during this dialog.
        copies.staffOrder->SetModified(0);
        data.staffOrder = copies.staffOrder.get();
        break;
    case SDK_MODULES:
        // This kind also runs without a ward. Then only the common tool manager is cloned, and the
        // engine, condition and paper managers are passed as null.
        data.noWard = IsWardOpen() ? 0 : 1;
        if (!data.noWard) {
            copies.engineManager = cloneOf(m_engineManager.get());
            copies.conditionManager = cloneOf(m_conditionManager.get());
            copies.paperManager = cloneOf(m_paperManager.get());
            copies.toolManager = cloneOf(m_wardToolManager.get());
        } else {
            copies.toolManager = cloneOf(m_commonToolManager.get());
        }
        data.engineManager = copies.engineManager.get();
        data.conditionManager = copies.conditionManager.get();
        data.paperManager = copies.paperManager.get();
        data.toolManager = copies.toolManager.get();
        break;
    default:
        // SDK_SAVE ends up here: it edits no settings object and needs no clone.
        data.readOnly = 0;
        break;
    }
}

// A listener can refuse the opening at SES_BEGIN. SES_END is sent only after OpenWard succeeded,
// so a failed opening has a begin without an end.
BOOL ScheduleService::openChosenWard(const SettingsDialogData& data)
{
    if (!Notify(SEV_OPEN, SES_BEGIN))
        return 0;
    if (!OpenWard(data.openSectionId, data.openDate, data.openTempFile, data.openReadOnly))
        return 0;
    Notify(SEV_OPEN, SES_END);
    return 1;
}

// Saves the edited clone first and copies it into the held object second, so a failed save leaves
// the held object as it was. The object is copied into, not replaced, so pointers to it stay
// valid.
BOOL ScheduleService::acceptDialog(SettingsDialogData& data, DialogCopies& copies)
{
    switch (data.kind) {
    case SDK_HOSPITAL:
        return SaveHospital(data.hospital) && m_hospital->CopyFrom(data.hospital);
    case SDK_SECTIONS:
        return acceptWards(data.sections);
    case SDK_COMMONDUTIES:
    case SDK_WARDDUTIES:
        return SaveDuties(data.common, data.duties) &&
               (data.common ? m_commonDuties : m_wardDuties)->CopyFrom(data.duties);
    case SDK_COMMONGROUPS:
    case SDK_WARDGROUPS:
        return SaveGroups(data.common, data.groups) &&
               (data.common ? m_commonGroups : m_wardGroups)->CopyFrom(data.groups);
    case SDK_STAFF:
        return acceptStaff(data);
    case SDK_GROUPSTAFF:
        return SaveStaffGroups(data.staffGroups) && m_staffGroups->CopyFrom(data.staffGroups);
    case SDK_HOLIDAYS:
        return SaveHolidays(data.holidays) && m_holidays->CopyFrom(data.holidays);
    case SDK_STAFFMOVE:
        if (!SaveStaffs(data.staffs))
            return 0;
        m_staffs->CopyFrom(data.staffs);
        // The periods are rebuilt after the copy, as they have to follow the new staff list.
        rebuildPeriods();
        return 1;
    case SDK_STAFFORDER:
        currentStaffOrder()->CopyFrom(data.staffOrder);
        rebuildPeriods();
        // No file is written for this kind. The order is marked modified even if the user changed
        // nothing.
        currentStaffOrder()->SetModified(1);
        return 1;
    case SDK_MODULES:
        return acceptModules(data);
    case SDK_SAVE:
        // The main file is saved with empty file name and comment; a temporary save passes the
        // user's name, comment and choice about conditions.
        return data.saveMainFile ? SaveWard(QString(), QString(), 1, data.rewriteAll)
                                 : SaveWard(data.saveTempFile, data.saveComment, data.includeConditions, 0);
    default:
        (void)copies;
        return 0;
    }
}

// The order of steps matters: saving the staff gives new members their IDs, these replace the
// temporary numbers, and only then can the staff groups be saved. The held lists are changed after
// both saves succeeded. If the second save fails, the staff file is already written, and the
// dialog returns with clones that carry the new IDs.
BOOL ScheduleService::acceptStaff(SettingsDialogData& data)
{
    if (!SaveStaffs(data.staffs))
        return 0;
    // New staff stood for themselves by their temporary numbers until the save gave them IDs.
    for (int i = 0; i < data.staffs->GetCount(); ++i) {
        const auto* staff = static_cast<const CoStaff*>(data.staffs->GetItem(i));
        const int temp = staff->GetTempID();
        // Zero means the member has no temporary number, so there is nothing to replace.
        if (!temp)
            continue;
        for (int g = 0; g < data.staffGroups->GetCount(); ++g) {
            CoItem* group = data.staffGroups->GetItem(g);
            // A member's own group carries the member's number as its ID. If temporary number 5
            // was saved as ID 40, the group with ID 5 becomes 40, and so does the order line with
            // staff 5.
            if (group->GetID() == temp) {
                group->SetID(staff->GetID());
                break;
            }
        }
        for (int o = 0; o < data.staffOrder->GetCount(); ++o) {
            auto* line = static_cast<CoStaffOrder*>(data.staffOrder->GetItem(o));
            if (line->GetStaff() == DWORD(temp)) {
                line->SetStaff(DWORD(staff->GetID()));
                break;
            }
        }
    }
    // Staff groups that did not reach their file must not be taken over as if they had.
    if (!SaveStaffGroups(data.staffGroups))
        return 0;
    m_staffs->CopyFrom(data.staffs);
    m_staffGroups->CopyFrom(data.staffGroups);
    currentStaffOrder()->CopyFrom(data.staffOrder);
    rebuildPeriods();
    return 1;
}

// The lists are saved independently, so one failure does not stop the rest. If only the paper list
// fails, the other three are saved and taken over, the result is 0 and the dialog comes back.
BOOL ScheduleService::acceptModules(SettingsDialogData& data)
{
    BOOL all = 1;
    const auto saveList = [&all](BOOL saved, CoModuleManager* held, CoModuleManager* copy) {
        if (saved)
            held->CopyFrom(copy);
        else
            all = 0;
    };
    if (!data.noWard) {
        saveList(SaveEngineManager(data.engineManager), m_engineManager.get(), data.engineManager);
        saveList(SaveConditionManager(data.conditionManager), m_conditionManager.get(),
                 data.conditionManager);
        saveList(SavePaperManager(data.paperManager), m_paperManager.get(), data.paperManager);
    }
    // SaveToolManager picks the folder by the open ward's id, so the held manager chosen here has
    // to follow the same question of whether a ward is open.
    saveList(SaveToolManager(data.toolManager),
             data.noWard ? m_commonToolManager.get() : m_wardToolManager.get(), data.toolManager);
    return all;
}

// Ward folders -------------------------------------------------------------------------------

namespace {

// What one acceptance did to the ward folders, so that a failure can take it back.
struct FolderChanges
{
    // Only folders made by this acceptance are listed; an empty one found in place is not, so undo
    // leaves it there.
    std::vector<QString> created;                           // paths
    std::vector<std::pair<QString, QString>> moved;         // from, to
    std::vector<std::pair<CoSection*, QString>> oldFolders; // wards and their remembered folders

    void undo()
    {
        // Newest first, because a later rename may use a name an earlier one freed. After A to B
        // and then C to A, A must go back to C before B can become A again.
        for (auto it = moved.rbegin(); it != moved.rend(); ++it)
            ::rename(QFile::encodeName(it->second).constData(), QFile::encodeName(it->first).constData());
        // rmdir removes only an empty folder, so anything put into it meanwhile is kept.
        for (auto it = created.rbegin(); it != created.rend(); ++it)
            QDir().rmdir(*it);
        // Without this a second attempt would see the old and new names as equal and skip the
        // rename.
        for (auto& [ward, folder] : oldFolders)
            ward->SetOldFolder(folder);
        *this = FolderChanges{};
    }
};

// Hidden and system entries count as content. A missing path or a plain file gives false.
bool isEmptyFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() &&
           QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

// Brings the folders in line with the edited ward list, then saves the list, then updates the held
// one. Folders go first so that the saved list does not name a folder that could not be made or
// renamed. Any failure undoes the folder steps already done and returns 0.
BOOL ScheduleService::acceptWards(CoSections* wards)
{
    FolderChanges changes;
    QString openWardTo; // the open ward's folder renamed here
    // detail: the folder the failure is about, when its text does not name it.
    const auto fail = [&changes](DWORD code, const QString& detail = QString()) {
        ShowErrorMessage(code, detail.isEmpty() ? QString() : plat::ShownPath(detail));
        changes.undo();
        return BOOL(0);
    };
    for (int i = 0; i < wards->GetCount(); ++i) {
        auto* ward = static_cast<CoSection*>(wards->GetItem(i));
        const QString old = ward->GetOldFolder();
        // An ID of 0 marks a ward that is not saved yet. Its folder name is derived from the ward
        // name on each attempt, so a name corrected after a failure gets a matching folder.
        if (ward->GetID() == 0) {
            QString folder = ward->GetName();
            ward->MakeFolderName(folder);
            ward->SetFolder(folder);
            if (!isWardFolderName(folder))
                return fail(plat::ERROR_INVALID_NAME);
            const QString path = m_dataFolder + u'/' + folder;
            // An empty folder of that name is what a failed earlier attempt may have left.
            if (!isEmptyFolder(path)) {
                if (const int err = plat::MakeSharedFolder(path); err != 0)
                    return fail(plat::errorFromErrno(err), path);
                changes.created.push_back(path);
            }
        } else if (ward->GetFolder() != old) {
            // The new name must pass the ward folder check, while the old one only has to be a
            // plain folder name.
            if (!isWardFolderName(ward->GetFolder()) || !isPlainFolderName(old))
                return fail(plat::ERROR_INVALID_NAME);
            const QString from = folderPath(m_dataFolder, old);
            const QString to = m_dataFolder + u'/' + ward->GetFolder();
            // A rename onto an existing empty folder would replace it without a word.
            struct stat existing;
            // lstat does not follow links, so a link whose target is gone still counts as
            // existing.
            if (::lstat(QFile::encodeName(to).constData(), &existing) == 0 && from != to)
                return fail(plat::ERROR_ALREADY_EXISTS, to);
            if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
                return fail(plat::errorFromErrno(errno), from);
            // Recorded only after the rename succeeded, so undo never tries to reverse one that
            // did not happen.
            changes.moved.emplace_back(from, to);
            if (ward->GetID() == m_heldSectionId)
                openWardTo = to;
        }
        // The old name is noted before it is overwritten on the next line. The pointers refer to
        // the dialog's ward list, not to the held one.
        changes.oldFolders.emplace_back(ward, old);
        ward->SetOldFolder(ward->GetFolder());
    }
    // SaveSections reports its own failure, so this path undoes the folders without the message
    // that fail would add.
    if (!SaveSections(wards)) {
        changes.undo();
        return 0;
    }
    m_sections->CopyFrom(wards);
    // The open ward goes on in its folder under the new name; one swapped in meanwhile under that
    // name is no folder it was opened in, and its saves say so.
    if (!openWardTo.isEmpty() && m_wardFolderClaim.follow(openWardTo))
        m_heldWardFolder = openWardTo;
    return 1;
}

// Help requests ------------------------------------------------------------------------------

plat::LRESULT ScheduleService::ShowHelp(int contextKind, int controlId, int contextId)
{
    // The owner window turns the request into a help page.
    if (!m_owner || !plat::IsWindow(m_owner))
        return 0;
    plat::HELPINFO help;
    help.iContextType = contextKind;
    help.iCtrlId = controlId;
    help.hItemHandle = nullptr;
    help.dwContextId = std::uintptr_t(contextId);
    help.MousePos = plat::POINT{0, 0};
    // SendMessage returns only after the window has handled the message, so passing the address of
    // a local structure is fine here; a posted message would outlive it.
    return plat::SendMessage(m_owner, plat::WM_HELP, 0, reinterpret_cast<plat::LPARAM>(&help));
}

} // namespace svc

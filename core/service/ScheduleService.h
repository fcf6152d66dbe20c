#pragma once
// The one service of the process: the master data and module lists it holds, their data files,
// the open ward's three periods, the settings dialogs and the listeners.
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoCalendarDay.h"
#include "core/model/CoItem.h"
#include "core/model/CoRosterCell.h"
#include "core/service/CoLockFile.h"
#include "core/service/CoPeriodData.h"
#include "platform/system/SharedFolder.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CoArchive;
class CoModuleInfo;
class CoStaffView;

namespace svc {

struct SettingsDialogData;

class ScheduleService final : public CoScheduleInterface
{
  public:
    ScheduleService();

    CoStaffOrders* CreateStaffOrderList() override;
    BOOL SetLocale(LCID locale) override;
    BOOL Initialize() override;
    plat::HWND GetOwnerWindow() const override;
    BOOL SetOwnerWindow(plat::HWND owner) override;
    QString GetDataFolder() const override;
    BOOL SetDataFolder(const QString& path) override;
    int ShowMessage(plat::HWND parent, const QString& text, plat::UINT style) override;
    int GetSectionId() const override;
    PackedDate GetBeginDate() const override;
    plat::LRESULT ShowHelp(int contextKind, int controlId, int contextId) override;
    BOOL IsReadOnly() const override;
    BOOL IsWardOpen() const override;
    BOOL IsModified() const override;
    BOOL HasTempRoster() const override;
    BOOL TempRosterHasConditions() const override;
    QString GetTempRosterName() const override;
    BOOL IsDataFolder(const QString& path) const override;
    BOOL AddListener(CoScheduleListener* listener, int value) override;
    BOOL RemoveListener(CoScheduleListener* listener) override;
    BOOL Notify(int kind, int stage) override;
    BOOL OpenWard(int sectionId, PackedDate date, const QString& tempFile, BOOL readOnly) override;
    BOOL SaveWard(const QString& tempFile, const QString& comment, BOOL includeConditions,
                  BOOL rewriteAll) override;
    BOOL CloseWard() override;
    BOOL Reserved26(std::intptr_t, std::intptr_t, std::intptr_t) override;

    BOOL GetStaffs(CoStaffs** out) override;
    BOOL GetDuties(CoDuties** out, BOOL common) override;
    BOOL GetGroups(CoGroupSets** out, BOOL common) override;
    BOOL GetHolidays(CoHolidays** out) override;
    BOOL GetSections(CoSections** out) override;
    BOOL Reserved32(std::intptr_t, std::intptr_t) override;
    BOOL GetPapers(CoPapers** out) override;
    BOOL GetTools(CoTools** out, BOOL common) override;
    BOOL GetConditions(CoConditionSets** out) override;
    BOOL GetPeriodConditions(CoConditionSets** out, int period) override;
    BOOL GetStaffGroups(CoStaffGroups** out) override;
    BOOL GetEngines(CoEngines** out) override;

    int GetDayCount() const override;
    int GetStaffCount() const override;
    int Reserved41() override;
    CoCalendarDay* GetDay(int day) override;
    CoDateInfo* GetDayInfo(int day) override;
    CoStaff* GetStaff(int position) override;
    int GetCellDuty(int day, int position) override;
    int Reserved46(std::intptr_t) override;
    CoRosterCell* GetCell(int day, int position) override;
    BOOL MatchesWeekMask(int day, DWORD weekMask) override;
    int GetPeriodInfo(int code) override;
    int GetDayIndex(PackedDate date) override;
    int GetStaffPosition(int staffId) override;
    int GetStaffId(int position) override;
    PackedDate GetDayDate(int day) override;
    CoGroupItem* FindGroupItem(int groupSetId, int groupItemId) override;
    int GetStaffGroupItem(int staffId, int groupSetId, PackedDate date) override;
    BOOL GetHospital(CoHospital** out) override;
    BOOL Reserved57(void* out) override;
    BOOL GetEngineManager(CoModuleManager** out) override;
    BOOL GetConditionManager(CoModuleManager** out) override;
    BOOL GetPaperManager(CoModuleManager** out) override;
    BOOL GetToolManager(CoModuleManager** out, BOOL common) override;

    BOOL LoadHospital() override;
    BOOL SaveHospital(CoHospital* hospital) override;
    BOOL LoadHolidays() override;
    BOOL SaveHolidays(CoHolidays* holidays) override;
    BOOL LoadSections() override;
    BOOL SaveSections(CoSections* sections) override;
    BOOL LoadDuties(int sectionId) override;
    BOOL SaveDuties(BOOL common, CoDuties* duties) override;
    BOOL LoadStaffs() override;
    BOOL SaveStaffs(CoStaffs* staffs) override;
    BOOL LoadGroups(int sectionId) override;
    BOOL SaveGroups(BOOL common, CoGroupSets* groups) override;
    BOOL LoadConditions(int sectionId) override;
    BOOL SaveConditions(CoConditionSets* conditions) override;
    BOOL LoadStaffGroups(int sectionId) override;
    BOOL SaveStaffGroups(CoStaffGroups* staffGroups) override;
    BOOL LoadPapers(int sectionId) override;
    BOOL SavePapers(CoPapers* papers) override;
    BOOL LoadTools(int sectionId) override;
    BOOL SaveTools(BOOL common) override;
    BOOL LoadEngines(int sectionId) override;
    BOOL SaveEngines(CoEngines* engines) override;
    BOOL LoadObject(int sectionId, CoItem* object, std::int32_t fileKind, const QString& fileName,
                    const QString& elementName) override;
    BOOL SaveObject(int sectionId, CoItem* object, std::int32_t fileKind, const QString& fileName,
                    const QString& elementName) override;
    BOOL RunSettingsDialog(plat::HWND parent, int kind, std::intptr_t a1, std::intptr_t a2,
                           std::intptr_t a3) override;

    CoItemList* CreateItemList(CoScheduleInterface* owner) override;
    CoItemList* CreateUsedItemList(CoScheduleInterface* owner, CoCollection* collection) override;
    QString FormatMarkup(const QString& markup, BOOL html) override;
    BOOL DrawMarkup(plat::Dc* dc, plat::RECT* rect, const QString& markup, const QString& note,
                    BOOL measureOnly) override;
    CoWarningSets* CreateWarningList() override;
    CoRoster* CreateRoster() override;
    BOOL SetPreviewRoster(CoRoster* roster) override;
    BOOL ApplyPreviewRoster() override;
    BOOL AddStaffToOrder(int staffId) override;
    BOOL RemoveStaffFromOrder(int staffId) override;
    QString DescribeWeekMask(DWORD weekMask) override;
    CoSection* GetCurrentSection() override;
    BOOL LoadObjectFromMemory(plat::MemoryBlock* block, CoItem* object, const QString& elementName) override;
    BOOL SaveObjectToMemory(plat::MemoryBlock* block, CoItem* object, const QString& elementName) override;
    BOOL ReadMemoryHeader(plat::MemoryBlock* block, void* header) override;
    BOOL HasMembershipChange(int position) override;
    BOOL IsMemberInPeriod(int position, int period) override;
    int GetPeriodModified(int period) override;
    COLORREF GetDayColor(int index) override;
    BOOL SetDayColor(int index, COLORREF color) override;
    plat::Bitmap* LoadStateBitmap(int kind) override;
    BOOL IsCalculating() const override;
    BOOL SetCalculating(BOOL calculating) override;
    void Destroy(int flags) override;
    BOOL IsReferenceMode() const override;

    // The folder of a held section inside the data folder, with its trailing separator; empty
    // when the section is unknown or its folder is not one plain name.
    QString sectionFolder(int sectionId) const;

    // The manager lists, for the settings dialogs and the module reconciliation. The ward's
    // lists are saved into the open ward; a tool list into the open ward, or the common folder
    // when no ward is open. Section 1 loads the common tool list.
    BOOL LoadConditionManager(int sectionId);
    BOOL SaveConditionManager(CoModuleManager* manager);
    BOOL LoadPaperManager(int sectionId);
    BOOL SavePaperManager(CoModuleManager* manager);
    BOOL LoadEngineManager(int sectionId);
    BOOL SaveEngineManager(CoModuleManager* manager);
    BOOL LoadToolManager(int sectionId);
    BOOL SaveToolManager(CoModuleManager* manager);

    // Keeps a record of every module file in the folder, in the order of its listing; the
    // start-up gives the core library's own folder. 0 when the folder lists nothing.
    BOOL ScanModules(const QString& folder);
    // The records of the scan, in scan order; the service keeps them until it dies.
    std::vector<CoModuleInfo*> moduleRecords() const;

    // Each replaces its collection, loads its manager list, brings the list in line with the
    // modules found and loads the collection's file; then every kind the list names has its
    // object where something can make it. Section 1 loads the common tools.
    BOOL LoadConditionModules(int sectionId);
    BOOL LoadPaperModules(int sectionId);
    BOOL LoadToolModules(int sectionId);
    BOOL LoadEngineModules(int sectionId);
    BOOL LoadCommonToolModules();
    // The module lists of a ward that opens, in their order; stops at the first that fails.
    BOOL LoadWardModules(int sectionId);
    // Attaches or detaches every tool of the common or the ward tools, in order.
    BOOL AttachTools(BOOL common, BOOL attach);

    // Writes a period of the open ward, never one open for reference; after a successful write the
    // period counts as loaded.
    BOOL WritePeriodFile(CoPeriodData* period, const QString& fileName, int mask);
    // The three periods of the last open (0 previous, 1 current, 2 next); null for another index.
    CoPeriodData* period(int index) const;
    // Brings the three periods in line with the master data again and links every day to its
    // day information.
    void rebuildPeriods();

  private:
    ~ScheduleService();

    // The settings-dialog runner's steps; each failure has shown its message.
    struct DialogCopies;
    BOOL reloadForDialog(int kind);
    void prepareDialog(SettingsDialogData& data, DialogCopies& copies);
    BOOL openChosenWard(const SettingsDialogData& data);
    BOOL acceptDialog(SettingsDialogData& data, DialogCopies& copies);
    BOOL acceptWards(CoSections* wards);
    BOOL acceptStaff(SettingsDialogData& data);
    BOOL acceptModules(SettingsDialogData& data);

    // The open steps after the ward lock; each failure has shown its message.
    BOOL openPeriods(CoSection* section, PackedDate date);
    BOOL loadWardData(int sectionId);
    BOOL readPeriods(const QString& wardFolder, const QString& tempFile);
    void alignWardDuties();
    void linkDays();
    void carryOverCells(CoSection* section, const QString& wardFolder);
    // Ends an open that failed: no ward open, no lock held; returns 0.
    BOOL failOpen();
    QString openWardFolder() const;
    // Gives up the open ward's folder: its claim, its lock.
    void releaseWardFolder();
    // Whether the open ward's folder no longer stands where its path leads.
    bool wardFolderMoved() const;
    // What the user is told of the move wardFolderMoved found, which counts as told.
    static QString movedText();
    // Where keepTypedWork offers to keep what the user typed first.
    enum class KeepFirst {
        HeldFolder, // the folder the ward was opened in, where it stands now, when the user reaches it
        NewSaves,   // new temporary saves only: the folder opened takes no save of this user now
        OwnFolder   // the user's own folder only: another program holds the ward's folder now
    };
    // A save the user asked for that cannot go into the open ward's files: shows `why` at the head
    // of a question that offers the first place that keeps what the user typed and replaces
    // nothing, each only where the user reaches it by the path the box names: the folder the ward
    // was opened in, where `saveHeld` then does `what` ("保存", "一時保存"); else new temporary
    // saves in the ward's folder as its path leads now; else the same in a folder of the user's
    // own. A place that fails meanwhile (taken away, moved out of reach) leads to the next. The box
    // that follows names where the work stands when the save has ended. 1 when the work was kept
    // there; 0 when the user declined or nothing could keep it, which the user was told.
    BOOL keepTypedWork(const QString& why, const QString& what, KeepFirst first,
                       const std::function<BOOL()>& saveHeld);
    // Writes the current period, and each other period with changes, as new temporary saves in
    // the ward folder wardFolder (as the file layer reaches it), each under a number nobody's save
    // bears; out: names. 0 after showing why one could not be written.
    BOOL writeKeptSaves(const QString& wardFolder, QStringList* names);
    // Why nothing may be saved into the section's folder: the lock this program holds there (the
    // open ward's, or the common folder's) is no longer the folder's lock (CoLockFile::Keep),
    // whose code this is; 0 when the saves may go on, also where no lock is held.
    DWORD lockLost(int sectionId);
    // What the user is told of that, naming the lock file.
    QString lockLostText(int sectionId, DWORD lost) const;
    // A save the user asked for that the lost lock stops: keeps what was typed where the user says.
    BOOL keepFromLostLock(DWORD lost, const QString& what);
    // The writes of SaveWard.
    BOOL writeWard(const QString& tempFile, const QString& comment, BOOL includeConditions, BOOL rewriteAll);
    CoStaffOrders* currentStaffOrder() const;
    int periodOfDay(int day, int* column) const;

    // Module collections make their objects through their manager list, which a load replaces.
    void linkManagers();
    template <class T>
    BOOL loadModules(CoItemPtr<T>& objects, CoItemPtr<CoModuleManager>& list, int moduleType, int sectionId,
                     BOOL (ScheduleService::*loadList)(int), BOOL (ScheduleService::*loadObjects)(int),
                     int skippedKind);

    // ShownUnlessSpared leaves to the caller a file's damage (its header, kind or contents) and
    // anything but a file at its name, a link included, which a settings file the ward opens
    // without survives.
    enum class Failures { Shown, Quiet, ShownUnlessSpared };
    // Opens the section's file, exchanges the object inside its element and closes; reports
    // failures unless told to keep quiet, and gives their code. Returns 0 when the object refused
    // what it read or could not write itself, else the archive's close result.
    BOOL exchangeFile(int sectionId, CoItem* object, std::int32_t fileKind, const QString& fileName,
                      const QString& elementName, bool load, Failures failures = Failures::Shown,
                      DWORD* failure = nullptr);
    BOOL exchangeMemory(plat::MemoryBlock* block, CoItem* object, const QString& elementName, bool load);
    // Reads a file into a new object made by make and keeps it in place of held on success.
    template <class T, class Make>
    BOOL loadHeld(CoItemPtr<T>& held, int sectionId, std::int32_t kind, const char16_t* file,
                  const char16_t* element, Make make);
    // The same for settings the ward can open without: a damaged file, or anything but a file at
    // its name (a link never followed), is reported, set aside (unless the ward is open for
    // reference) and the settings start as new.
    template <class T, class Make>
    BOOL loadSparable(CoItemPtr<T>& held, int sectionId, std::int32_t kind, const char16_t* file,
                      const char16_t* element, Make make);

    LCID m_locale;
    plat::HWND m_owner = nullptr;
    int m_openSectionId = 0;
    PackedDate m_currentBegin = 0;
    BOOL m_readOnly = 0;
    QString m_dataFolder;
    // Below the data folder no link is followed, in any module of the process.
    plat::SharedFolderClaim m_dataFolderClaim;
    // The open ward's folder as it was opened, held by its identity with the ward's lock in it:
    // its saves never follow its name to another folder.
    plat::SharedFolderClaim m_wardFolderClaim;
    int m_heldSectionId = 0;
    QString m_heldWardFolder;
    CoItemPtr<CoHospital> m_hospital;
    CoItemPtr<CoSections> m_sections;
    CoItemPtr<CoDuties> m_commonDuties;
    CoItemPtr<CoDuties> m_wardDuties;
    CoItemPtr<CoStaffs> m_staffs;
    CoItemPtr<CoGroupSets> m_commonGroups;
    CoItemPtr<CoGroupSets> m_wardGroups;
    CoItemPtr<CoHolidays> m_holidays;
    CoItemPtr<CoConditionSets> m_conditions;
    CoItemPtr<CoStaffGroups> m_staffGroups;
    CoItemPtr<CoModuleManager> m_conditionManager;
    CoItemPtr<CoModuleManager> m_paperManager;
    CoItemPtr<CoPapers> m_papers;
    CoItemPtr<CoTools> m_wardTools;
    CoItemPtr<CoModuleManager> m_wardToolManager;
    CoItemPtr<CoModuleManager> m_commonToolManager;
    CoItemPtr<CoModuleManager> m_engineManager;
    CoItemPtr<CoEngines> m_engines;
    CoItemPtr<CoTools> m_commonTools;
    // Whether the tools' listeners are registered.
    BOOL m_wardToolsAttached = 0;
    BOOL m_commonToolsAttached = 0;
    // The module files found at start-up; their libraries go with them.
    std::vector<CoItemPtr<CoModuleInfo>> m_modules;
    struct ListenerEntry
    {
        int value;
        CoScheduleListener* listener;
        std::uint64_t serial; // registration order, so an event can go on after removals
    };
    std::vector<ListenerEntry> m_listeners;
    std::uint64_t m_listenerSerial = 0;
    // The open ward, three periods and the days over them; kept after a close for the queries
    // that answer from the last open.
    std::array<std::unique_ptr<CoPeriodData>, 3> m_periods;
    std::vector<CoCalendarDay> m_days;
    int m_firstIndex[3] = {0, 0, 0};
    CoItemPtr<CoStaffView> m_wardStaffView;
    CoLockFile m_commonLock;
    CoLockFile m_wardLock;
    // Whether the user was told that a lock was lost: work nobody asked for says it only once.
    bool m_lockLossTold = false;
    QString m_tempRosterName;
    BOOL m_tempHasConditions = 0;
    // The one cell every GetCell moves.
    CoRosterCell m_cell;
    // Per staff-order position, where its staff member was last found in the staff list and in
    // the roster: checked before use, so a stale hint costs one search, never a wrong answer.
    std::vector<int> m_staffHint, m_rowHint;
    CoRoster* m_previewRoster = nullptr;
    COLORREF m_dayColors[3] = {0x0000FF, 0xFF0000, 0};
    BOOL m_calculating = 0;
};

} // namespace svc

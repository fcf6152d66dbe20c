#pragma once
// The service facade of the core library: one per process, created by the core library and
// reached by the main program and every plug-in. Every data object keeps it as its owner, so
// plug-in objects can reach the service without importing anything from the core library.
//
// Modules built apart call the operations by their place in the table, so the order below is a
// contract: new operations are never inserted, and the reserved slots keep their places.
#include "core/model/CoTypes.h"

#include <QString>

#include <cstdint>

namespace plat {
struct HWND__;
using HWND = HWND__*;
class Dc;
class Bitmap;
struct RECT;
struct MemoryBlock;
} // namespace plat

// Codes of GetPeriodInfo: day indexes (days, first, last) and dates (begin, end) of the
// previous, current and next period.
enum : int {
    SPQ_PREVDAYS = 1,
    SPQ_DAYS,
    SPQ_NEXTDAYS,
    SPQ_PREVFIRST,
    SPQ_FIRST,
    SPQ_NEXTFIRST,
    SPQ_PREVLAST,
    SPQ_LAST,
    SPQ_NEXTLAST,
    SPQ_PREVBEGIN,
    SPQ_BEGIN,
    SPQ_NEXTBEGIN,
    SPQ_PREVEND,
    SPQ_END,
    SPQ_NEXTEND,
};

// Kinds of RunSettingsDialog: the settings dialogs the service runs (10 is not used).
enum : int {
    SDK_HOSPITAL = 1,
    SDK_SECTIONS = 2,
    SDK_COMMONDUTIES = 3,
    SDK_WARDDUTIES = 4,
    SDK_COMMONGROUPS = 5,
    SDK_WARDGROUPS = 6,
    SDK_STAFF = 7,
    SDK_GROUPSTAFF = 8,
    SDK_HOLIDAYS = 9,
    SDK_STAFFMOVE = 11,
    SDK_OPEN = 12,
    SDK_STAFFORDER = 13,
    SDK_MODULES = 14,
    SDK_SAVE = 15,
};

// Kinds of ShowHelp: who asks, which the main window turns into a help topic.
enum : int {
    HCK_MAIN = 16,      // the main program's dialogs: context id = the dialog's id
    HCK_CORE = 17,      // the core library's dialogs: their topic
    HCK_CONDITION = 18, // condition modules: control id = the condition kind
    HCK_PAPER = 19,     // the paper module: control id = a value of the paper
};

class CoItem;
class CoCollection;
class CoItemList;
class CoHospital;
class CoSections;
class CoSection;
class CoHolidays;
class CoDuties;
class CoStaffs;
class CoStaff;
class CoGroupSets;
class CoGroupItem;
class CoStaffGroups;
class CoStaffOrders;
class CoRoster;
class CoDateInfo;
class CoCalendarDay;
class CoRosterCell;
class CoConditionSets;
class CoPapers;
class CoTools;
class CoEngines;
class CoModuleManager;
class CoWarningSets;
class CoScheduleListener;

class CoScheduleInterface
{
  public:
    CoScheduleInterface(const CoScheduleInterface&) = delete;
    CoScheduleInterface& operator=(const CoScheduleInterface&) = delete;

    // The caller owns the copy (without blank lines); null without a ward.
    virtual CoStaffOrders* CreateStaffOrderList() = 0;
    virtual BOOL SetLocale(LCID locale) = 0;
    virtual BOOL Initialize() = 0;
    virtual plat::HWND GetOwnerWindow() const = 0;
    virtual BOOL SetOwnerWindow(plat::HWND owner) = 0;
    virtual QString GetDataFolder() const = 0;
    virtual BOOL SetDataFolder(const QString& path) = 0;
    // The pressed button's id.
    virtual int ShowMessage(plat::HWND parent, const QString& text, plat::UINT style) = 0;
    virtual int GetSectionId() const = 0;
    virtual PackedDate GetBeginDate() const = 0;
    // The owner window's answer to the help request; 0 without an owner window.
    virtual plat::LRESULT ShowHelp(int contextKind, int controlId, int contextId) = 0;
    virtual BOOL IsReadOnly() const = 0;
    virtual BOOL IsWardOpen() const = 0;
    virtual BOOL IsModified() const = 0;
    virtual BOOL HasTempRoster() const = 0;
    virtual BOOL TempRosterHasConditions() const = 0;
    // A null text without a temporary roster.
    virtual QString GetTempRosterName() const = 0;
    virtual BOOL IsDataFolder(const QString& path) const = 0;
    virtual BOOL AddListener(CoScheduleListener* listener, int value) = 0;
    virtual BOOL RemoveListener(CoScheduleListener* listener) = 0;
    // 0 when a listener vetoed.
    virtual BOOL Notify(int kind, int stage) = 0;
    // A null temporary file opens the main roster.
    virtual BOOL OpenWard(int sectionId, PackedDate date, const QString& tempFile, BOOL readOnly) = 0;
    virtual BOOL SaveWard(const QString& tempFile, const QString& comment, BOOL includeConditions,
                          BOOL rewriteAll) = 0;
    virtual BOOL CloseWard() = 0;
    virtual BOOL Reserved26(std::intptr_t, std::intptr_t, std::intptr_t) = 0;

    // Held objects: written into *out, still the service's; 0 for a null out.
    virtual BOOL GetStaffs(CoStaffs** out) = 0;
    virtual BOOL GetDuties(CoDuties** out, BOOL common) = 0;
    virtual BOOL GetGroups(CoGroupSets** out, BOOL common) = 0;
    virtual BOOL GetHolidays(CoHolidays** out) = 0;
    virtual BOOL GetSections(CoSections** out) = 0;
    virtual BOOL Reserved32(std::intptr_t, std::intptr_t) = 0;
    virtual BOOL GetPapers(CoPapers** out) = 0;
    virtual BOOL GetTools(CoTools** out, BOOL common) = 0;
    // The ward's condition templates.
    virtual BOOL GetConditions(CoConditionSets** out) = 0;
    virtual BOOL GetPeriodConditions(CoConditionSets** out, int period) = 0;
    virtual BOOL GetStaffGroups(CoStaffGroups** out) = 0;
    virtual BOOL GetEngines(CoEngines** out) = 0;

    // Days count over the three open periods; positions are entries of the current staff order.
    virtual int GetDayCount() const = 0;
    virtual int GetStaffCount() const = 0;
    virtual int Reserved41() = 0;
    virtual CoCalendarDay* GetDay(int day) = 0;
    virtual CoDateInfo* GetDayInfo(int day) = 0;
    virtual CoStaff* GetStaff(int position) = 0;
    virtual int GetCellDuty(int day, int position) = 0;
    virtual int Reserved46(std::intptr_t) = 0;
    // The service's one cell cursor, valid until the next call.
    virtual CoRosterCell* GetCell(int day, int position) = 0;
    virtual BOOL MatchesWeekMask(int day, DWORD weekMask) = 0;
    virtual int GetPeriodInfo(int code) = 0;
    virtual int GetDayIndex(PackedDate date) = 0;
    virtual int GetStaffPosition(int staffId) = 0;
    virtual int GetStaffId(int position) = 0;
    virtual PackedDate GetDayDate(int day) = 0;
    virtual CoGroupItem* FindGroupItem(int groupSetId, int groupItemId) = 0;
    virtual int GetStaffGroupItem(int staffId, int groupSetId, PackedDate date) = 0;
    virtual BOOL GetHospital(CoHospital** out) = 0;
    virtual BOOL Reserved57(void* out) = 0;
    virtual BOOL GetEngineManager(CoModuleManager** out) = 0;
    virtual BOOL GetConditionManager(CoModuleManager** out) = 0;
    virtual BOOL GetPaperManager(CoModuleManager** out) = 0;
    virtual BOOL GetToolManager(CoModuleManager** out, BOOL common) = 0;

    virtual BOOL LoadHospital() = 0;
    virtual BOOL SaveHospital(CoHospital* hospital) = 0;
    virtual BOOL LoadHolidays() = 0;
    virtual BOOL SaveHolidays(CoHolidays* holidays) = 0;
    virtual BOOL LoadSections() = 0;
    virtual BOOL SaveSections(CoSections* sections) = 0;
    virtual BOOL LoadDuties(int sectionId) = 0;
    virtual BOOL SaveDuties(BOOL common, CoDuties* duties) = 0;
    virtual BOOL LoadStaffs() = 0;
    virtual BOOL SaveStaffs(CoStaffs* staffs) = 0;
    virtual BOOL LoadGroups(int sectionId) = 0;
    virtual BOOL SaveGroups(BOOL common, CoGroupSets* groups) = 0;
    virtual BOOL LoadConditions(int sectionId) = 0;
    virtual BOOL SaveConditions(CoConditionSets* conditions) = 0;
    virtual BOOL LoadStaffGroups(int sectionId) = 0;
    virtual BOOL SaveStaffGroups(CoStaffGroups* staffGroups) = 0;
    virtual BOOL LoadPapers(int sectionId) = 0;
    virtual BOOL SavePapers(CoPapers* papers) = 0;
    virtual BOOL LoadTools(int sectionId) = 0;
    virtual BOOL SaveTools(BOOL common) = 0;
    virtual BOOL LoadEngines(int sectionId) = 0;
    virtual BOOL SaveEngines(CoEngines* engines) = 0;
    virtual BOOL LoadObject(int sectionId, CoItem* object, std::int32_t fileKind, const QString& fileName,
                            const QString& elementName) = 0;
    virtual BOOL SaveObject(int sectionId, CoItem* object, std::int32_t fileKind, const QString& fileName,
                            const QString& elementName) = 0;
    // 1 when the dialog was closed with OK and its data saved (also when a listener vetoed the
    // acceptance), for SDK_OPEN whether the ward opened; 0 otherwise.
    virtual BOOL RunSettingsDialog(plat::HWND parent, int kind, std::intptr_t a1, std::intptr_t a2,
                                   std::intptr_t a3) = 0;

    // New objects: the caller frees them with their Delete.
    virtual CoItemList* CreateItemList(CoScheduleInterface* owner) = 0;
    virtual CoItemList* CreateUsedItemList(CoScheduleInterface* owner, CoCollection* collection) = 0;
    virtual QString FormatMarkup(const QString& markup, BOOL html) = 0;
    virtual BOOL DrawMarkup(plat::Dc* dc, plat::RECT* rect, const QString& markup, const QString& note,
                            BOOL measureOnly) = 0;
    virtual CoWarningSets* CreateWarningList() = 0;
    virtual CoRoster* CreateRoster() = 0;
    virtual BOOL SetPreviewRoster(CoRoster* roster) = 0;
    virtual BOOL ApplyPreviewRoster() = 0;
    virtual BOOL AddStaffToOrder(int staffId) = 0;
    virtual BOOL RemoveStaffFromOrder(int staffId) = 0;
    // A null text when the mask cannot be described.
    virtual QString DescribeWeekMask(DWORD weekMask) = 0;
    virtual CoSection* GetCurrentSection() = 0;
    virtual BOOL LoadObjectFromMemory(plat::MemoryBlock* block, CoItem* object,
                                      const QString& elementName) = 0;
    virtual BOOL SaveObjectToMemory(plat::MemoryBlock* block, CoItem* object, const QString& elementName) = 0;
    // header: 48 bytes or null.
    virtual BOOL ReadMemoryHeader(plat::MemoryBlock* block, void* header) = 0;
    virtual BOOL HasMembershipChange(int position) = 0;
    virtual BOOL IsMemberInPeriod(int position, int period) = 0;
    virtual int GetPeriodModified(int period) = 0;
    virtual COLORREF GetDayColor(int index) = 0;
    virtual BOOL SetDayColor(int index, COLORREF color) = 0;
    virtual plat::Bitmap* LoadStateBitmap(int kind) = 0;
    virtual BOOL IsCalculating() const = 0;
    virtual BOOL SetCalculating(BOOL calculating) = 0;
    // Only the core library destroys the service.
    virtual void Destroy(int flags) = 0;
    // The open ward was opened for reference (another user holds it); unlike IsReadOnly, not
    // while a calculation runs or a preview roster is set.
    virtual BOOL IsReferenceMode() const = 0;

  protected:
    CoScheduleInterface() = default;
    ~CoScheduleInterface() = default;
};

/*
 * Stands in for the schedule service by answering nearly every call with a constant, whatever the
 * arguments. The state is the public fields: a test sets the pointers and messageAnswer before it
 * runs the code under test, and reads messages afterwards. GetDuties and GetConditionManager go
 * through held, which succeeds just when the test has arranged an object. The getters that answer
 * 0 leave their out pointer unwritten, so a caller has to check the result before using it.
 */
#pragma once
// A service for tests: every operation answers as the service does with no data folder and no
// ward open, except for the few that tests arrange (held objects) or watch (messages shown).
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoItemList.h"

#include <QString>

#include <vector>

namespace vtest {

class FakeSchedule : public CoScheduleInterface
{
  public:
    // One entry for each ShowMessage call, in call order. The parent handle is kept only as a
    // value to compare.
    struct Message
    {
        plat::HWND parent;
        QString text;
        plat::UINT style;
    };

    FakeSchedule() = default;

    // What tests arrange.
    CoDuties* duties = nullptr;
    // Handed out when GetDuties is asked for the common duties, with no falling back to the other
    // pointer: if only duties is set, GetDuties(&p, 1) answers 0 and leaves p alone. The pointers
    // are borrowed and not deleted here, so the test must keep the objects alive while the fake
    // can still be asked.
    CoDuties* commonDuties = nullptr;
    // While this is null, GetConditionManager answers 0.
    CoModuleManager* conditionManager = nullptr;
    // Given for every message until the test changes it, so two questions in a row get the same
    // answer.
    int messageAnswer = 1;
    // What tests watch.
    std::vector<Message> messages;

    CoStaffOrders* CreateStaffOrderList() override { return nullptr; }
    BOOL SetLocale(LCID) override { return 1; }
    BOOL Initialize() override { return 1; }
    plat::HWND GetOwnerWindow() const override { return nullptr; }
    // Reports success but keeps nothing: GetOwnerWindow goes on answering null whatever handle was
    // set.
    BOOL SetOwnerWindow(plat::HWND) override { return 1; }
    QString GetDataFolder() const override { return QString(); }
    BOOL SetDataFolder(const QString&) override { return 0; }
    // Records the message and answers at once with no window, so a test never waits for a user.
    int ShowMessage(plat::HWND parent, const QString& text, plat::UINT style) override
    {
        messages.push_back({parent, text, style});
        return messageAnswer;
    }
    int GetSectionId() const override { return 0; }
    PackedDate GetBeginDate() const override { return 0; }
    plat::LRESULT ShowHelp(int, int, int) override { return 0; }
    BOOL IsReadOnly() const override { return 0; }
    BOOL IsWardOpen() const override { return 0; }
    BOOL IsModified() const override { return 0; }
    BOOL HasTempRoster() const override { return 0; }
    BOOL TempRosterHasConditions() const override { return 0; }
    QString GetTempRosterName() const override { return QString(); }
    BOOL IsDataFolder(const QString&) const override { return 0; }
    // The listener is accepted but not kept. Notify therefore answers 1 without calling anyone,
    // and RemoveListener answers 0 even for a listener just added.
    BOOL AddListener(CoScheduleListener*, int) override { return 1; }
    BOOL RemoveListener(CoScheduleListener*) override { return 0; }
    BOOL Notify(int, int) override { return 1; }
    BOOL OpenWard(int, PackedDate, const QString&, BOOL) override { return 0; }
    BOOL SaveWard(const QString&, const QString&, BOOL, BOOL) override { return 0; }
    BOOL CloseWard() override { return 1; }
    BOOL Reserved26(std::intptr_t, std::intptr_t, std::intptr_t) override { return 0; }
    BOOL GetStaffs(CoStaffs**) override { return 0; }
    BOOL GetDuties(CoDuties** out, BOOL common) override { return held(out, common ? commonDuties : duties); }
    BOOL GetGroups(CoGroupSets**, BOOL) override { return 0; }
    BOOL GetHolidays(CoHolidays**) override { return 0; }
    BOOL GetSections(CoSections**) override { return 0; }
    BOOL Reserved32(std::intptr_t, std::intptr_t) override { return 0; }
    BOOL GetPapers(CoPapers**) override { return 0; }
    BOOL GetTools(CoTools**, BOOL) override { return 0; }
    BOOL GetConditions(CoConditionSets**) override { return 0; }
    BOOL GetPeriodConditions(CoConditionSets**, int) override { return 0; }
    BOOL GetStaffGroups(CoStaffGroups**) override { return 0; }
    BOOL GetEngines(CoEngines**) override { return 0; }
    int GetDayCount() const override { return 0; }
    int GetStaffCount() const override { return 0; }
    int Reserved41() override { return 0; }
    // Null for every index, in keeping with GetDayCount's 0: a loop over the days never gets here.
    CoCalendarDay* GetDay(int) override { return nullptr; }
    CoDateInfo* GetDayInfo(int) override { return nullptr; }
    CoStaff* GetStaff(int) override { return nullptr; }
    int GetCellDuty(int, int) override { return 0; }
    int Reserved46(std::intptr_t) override { return 0; }
    CoRosterCell* GetCell(int, int) override { return nullptr; }
    BOOL MatchesWeekMask(int, DWORD) override { return 0; }
    int GetPeriodInfo(int) override { return 0; }
    // -1 and not 0, because 0 would be the index of a first day; GetStaffPosition does the same.
    int GetDayIndex(PackedDate) override { return -1; }
    int GetStaffPosition(int) override { return -1; }
    int GetStaffId(int) override { return 0; }
    PackedDate GetDayDate(int) override { return 0; }
    CoGroupItem* FindGroupItem(int, int) override { return nullptr; }
    int GetStaffGroupItem(int, int, PackedDate) override { return 0; }
    BOOL GetHospital(CoHospital**) override { return 0; }
    BOOL Reserved57(void*) override { return 0; }
    BOOL GetEngineManager(CoModuleManager**) override { return 0; }
    BOOL GetConditionManager(CoModuleManager** out) override { return held(out, conditionManager); }
    BOOL GetPaperManager(CoModuleManager**) override { return 0; }
    BOOL GetToolManager(CoModuleManager**, BOOL) override { return 0; }
    BOOL LoadHospital() override { return 0; }
    BOOL SaveHospital(CoHospital*) override { return 0; }
    BOOL LoadHolidays() override { return 0; }
    BOOL SaveHolidays(CoHolidays*) override { return 0; }
    BOOL LoadSections() override { return 0; }
    BOOL SaveSections(CoSections*) override { return 0; }
    BOOL LoadDuties(int) override { return 0; }
    BOOL SaveDuties(BOOL, CoDuties*) override { return 0; }
    BOOL LoadStaffs() override { return 0; }
    BOOL SaveStaffs(CoStaffs*) override { return 0; }
    BOOL LoadGroups(int) override { return 0; }
    BOOL SaveGroups(BOOL, CoGroupSets*) override { return 0; }
    BOOL LoadConditions(int) override { return 0; }
    BOOL SaveConditions(CoConditionSets*) override { return 0; }
    BOOL LoadStaffGroups(int) override { return 0; }
    BOOL SaveStaffGroups(CoStaffGroups*) override { return 0; }
    BOOL LoadPapers(int) override { return 0; }
    BOOL SavePapers(CoPapers*) override { return 0; }
    BOOL LoadTools(int) override { return 0; }
    BOOL SaveTools(BOOL) override { return 0; }
    BOOL LoadEngines(int) override { return 0; }
    BOOL SaveEngines(CoEngines*) override { return 0; }
    BOOL LoadObject(int, CoItem*, std::int32_t, const QString&, const QString&) override { return 0; }
    BOOL SaveObject(int, CoItem*, std::int32_t, const QString&, const QString&) override { return 0; }
    BOOL RunSettingsDialog(plat::HWND, int, std::intptr_t, std::intptr_t, std::intptr_t) override
    {
        return 0;
    }
    CoItemList* CreateItemList(CoScheduleInterface*) override { return nullptr; }
    // Unlike CreateItemList this builds a real list. Of three items with the first and third in
    // use, those two are added, in the collection's order. A null collection gives an empty list,
    // not a null pointer. The list is made with new and no pointer to it is kept here, so letting
    // go of it is up to the caller.
    CoItemList* CreateUsedItemList(CoScheduleInterface* owner, CoCollection* collection) override
    {
        auto* list = new CoItemList(owner);
        for (int i = 0; collection && i < collection->GetCount(); ++i)
            if (collection->GetIsUseAt(i))
                list->Add(collection->GetItem(i));
        return list;
    }
    // Hands the markup back unchanged for either kind of output, so a test can compare with the
    // raw text it put in.
    QString FormatMarkup(const QString& markup, BOOL) override { return markup; }
    // Answers success without drawing and without touching the rectangle, so a caller that
    // measures finds the size it passed in.
    BOOL DrawMarkup(plat::Dc*, plat::RECT*, const QString&, const QString&, BOOL) override { return 1; }
    CoWarningSets* CreateWarningList() override { return nullptr; }
    CoRoster* CreateRoster() override { return nullptr; }
    // Accepts the roster without keeping it; ApplyPreviewRoster still answers 0 afterwards.
    BOOL SetPreviewRoster(CoRoster*) override { return 1; }
    BOOL ApplyPreviewRoster() override { return 0; }
    BOOL AddStaffToOrder(int) override { return 0; }
    BOOL RemoveStaffFromOrder(int) override { return 0; }
    QString DescribeWeekMask(DWORD) override { return QString(); }
    CoSection* GetCurrentSection() override { return nullptr; }
    BOOL LoadObjectFromMemory(plat::MemoryBlock*, CoItem*, const QString&) override { return 0; }
    BOOL SaveObjectToMemory(plat::MemoryBlock*, CoItem*, const QString&) override { return 0; }
    BOOL ReadMemoryHeader(plat::MemoryBlock*, void*) override { return 0; }
    BOOL HasMembershipChange(int) override { return 0; }
    BOOL IsMemberInPeriod(int, int) override { return 0; }
    int GetPeriodModified(int) override { return 0; }
    COLORREF GetDayColor(int) override { return 0; }
    BOOL SetDayColor(int, COLORREF) override { return 0; }
    plat::Bitmap* LoadStateBitmap(int) override { return nullptr; }
    BOOL IsCalculating() const override { return 0; }
    // Answers 1 but stores nothing, so IsCalculating stays 0 even after it was switched on.
    BOOL SetCalculating(BOOL) override { return 1; }
    void Destroy(int) override {}
    BOOL IsReferenceMode() const override { return 0; }

  private:
    // Answers 0 both when the caller gives no place for the pointer and when the test arranged no
    // object; in either case nothing is written. On success the caller gets the test's own object,
    // not a copy.
    template <class T> static BOOL held(T** out, T* object)
    {
        if (!out || !object)
            return 0;
        *out = object;
        return 1;
    }
};

} // namespace vtest

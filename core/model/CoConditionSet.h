#pragma once
// The base of every condition set: the items of one condition kind, whose ID is the kind id.
// Each condition module derives its set from it; the core library's own set stands in for a
// kind whose module is missing.
#include "core/model/CoCollection.h"

#include <QString>

#include <cstdint>

class CoConditionItem;
class CoEngine;
class CoWarningSets;
struct CalcContext;
struct CalcWork;
namespace plat {
struct HWND__;
using HWND = HWND__*;
} // namespace plat

// The kind ids of the condition modules; also the IDs of their condition sets.
enum ConditionKind : int {
    DutyHeadcount = 1,
    DutyCount = 2,
    ForbiddenDutyPattern = 3,
    WishDuty = 4,
    ConsecutiveWorkDays = 5,
    DutyInterval = 6,
    DutyPattern = 7,
    ConsecutiveHolidays = 8,
    GroupCombination = 10,
    ForbiddenGroupCombination = 11,
    GroupHeadcount = 12,
    DutySpread = 13,
    WeekdayBalance = 14,
};

class CoConditionSet : public CoCollection
{
  public:
    // Features asked through IsSupported.
    enum : int { FeatureExtract = 1 };

    int GetType() const override;
    BOOL Serialize(CoArchive* archive) override;

    virtual QString GetName() const;
    virtual BOOL ShowAbout(std::intptr_t, std::intptr_t);
    virtual BOOL IsSupported(int feature) const;
    virtual CoEngine* GetEngine() const;
    // Hands the engine to every item, removed ones included.
    virtual BOOL SetEngine(CoEngine* engine);
    // Adds one warning set for this set and one warning item per live item in use.
    virtual int CountViolations(CoWarningSets* warnings);
    virtual int GetInterfaceVersion() const;
    virtual int GetVersionMajor() const;
    virtual int GetVersionMinor() const;
    virtual BOOL HasDayRanges() const;
    virtual BOOL ApplyTemplate(PackedDate firstDay);
    // pageFlags: bit 1 a previous page exists, bit 0 a next page exists. 1 next, 3 back, 2 stop.
    virtual int Extract(plat::HWND parent, int pageFlags);
    virtual BOOL HoldsItems() const;
    virtual int GetEntryCount() const;
    virtual int GetDaysBeforeAt(int entry) const;
    virtual int GetDaysAfterAt(int entry) const;
    virtual int GetExtraDaysAfterAt(int entry) const;
    virtual int GetWorkSizeAt(int entry, int rows, int columns, int duties) const;
    virtual int GetAxisAt(int entry) const;
    virtual int GetLevelAt(int entry) const;
    virtual BOOL PrepareAt(int entry, CalcContext* context);
    virtual BOOL RestrictAt(int entry, CalcContext* context);
    virtual int EvaluateAt(int entry, CalcContext* context, CalcWork* work);
    virtual int EvaluateReservedAt(int entry, CalcContext* context, CalcWork* work);
    virtual int EvaluateChangeAt(int entry, CalcContext* context, CalcWork* work);
    virtual BOOL FinishReservedAt(int entry, CalcContext* context);

  protected:
    CoConditionSet(CoScheduleInterface* owner, const QString& name);
    ~CoConditionSet() override;

    // The items of the set's own class, given the set's owner and engine and the set as parent.
    CoItem* CreateItem() override;
    virtual CoConditionItem* MakeItem() = 0;
    // Name, versions and copies of the source's items; the engine stays.
    void Assign(const CoConditionSet& source);

    QString m_name;
    CoEngine* m_engine = nullptr;
    std::int32_t m_versionMajor = 1;
    std::int32_t m_versionMinor = 0;
};

#pragma once
// Stand-ins for the conditions of a kind whose module is not available. They keep everything
// the file holds for such a condition, including the module's own values and the stored
// "IsUse", so that the condition comes back unchanged once the module is there again; the host
// and the engines pass them over, and they refuse to be edited.
#include "core/model/CoConditionItem.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoKeptValues.h"

class CoMissingConditionItem : public CoConditionItem
{
  public:
    explicit CoMissingConditionItem(CoScheduleInterface* owner = nullptr);

    BOOL Serialize(CoArchive* archive) override;
    BOOL Clone(CoItem** out) const override;
    // Takes the generic values of any condition item, and the kept ones of a stand-in.
    BOOL CopyFrom(const CoItem* source) override;
    // Tells the user that the module is missing; never accepts.
    BOOL Edit(plat::HWND parent, BOOL isTemplate, BOOL readOnly) override;

  protected:
    ~CoMissingConditionItem() override;

  private:
    CoKeptValues m_kept;
    // The values of every condition item that the load found, one bit each; only those are written.
    std::uint32_t m_leavesRead = 0;
};

class CoMissingConditionSet : public CoConditionSet
{
  public:
    explicit CoMissingConditionSet(CoScheduleInterface* owner = nullptr);

    // Always 0, whatever the file says, so that nothing runs it; the stored value is kept.
    BOOL GetIsUse() const override;
    BOOL Serialize(CoArchive* archive) override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;
    BOOL ShowAbout(std::intptr_t, std::intptr_t) override;

  protected:
    ~CoMissingConditionSet() override;
    CoConditionItem* MakeItem() override;

  private:
    CoKeptValues m_kept;
    // Whether a load gave the set a name; one that never read a name writes none.
    bool m_nameRead = false;
};

// The text the stand-in items show instead of an edit dialog.
inline constexpr const char16_t* kMissingModuleText = u"条件モジュールが存在しません";

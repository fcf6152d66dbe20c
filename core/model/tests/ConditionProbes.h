/*
 * Probe items and sets count themselves in their constructors and destructors, so the number alive
 * can be compared before and after a test. A set builds its items through MakeItem, handing down
 * its owner and capabilities, and a module builds sets by index and notes each index served. Item
 * data passes through one Serialize for both directions, and through assign for both Clone and
 * CopyFrom. A module record hands out the interface it was built with.
 */
#pragma once
// A condition kind as a test module would build it on the condition bases: its items keep
// values of their own (a number, a text and a nested list) that they write before the generic
// ones, and report a chosen number of violations. Live counters show what was freed.
#include "core/interfaces/CoModuleInterface.h"
#include "core/model/CoArchive.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoItemFields.h"
#include "core/model/CoModuleInfo.h"
#include "core/model/CoWarning.h"

#include <vector>

class ProbeConditionItem : public CoConditionItem
{
  public:
    static inline int live = 0;

    explicit ProbeConditionItem(CoScheduleInterface* owner = nullptr, int capabilities = CapAll)
        : CoConditionItem(owner)
    {
        ++live;
        m_capabilities = capabilities;
        m_name = QStringLiteral("見本の条件");
    }

    BOOL Serialize(CoArchive* archive) override
    {
        archive->ExchangeInt(u"Days", &days);
        coitem::exchangeText(archive, u"Note", note);
        std::int32_t one = 1;
        if (archive->BeginElement(u"Pattern", 1000, &one)) {
            if (archive->IsStoring()) {
                for (size_t i = 0; i < pattern.size(); ++i) {
                    // Ids start at 1 because 0 both starts and ends the search in the loading
                    // loop: a pattern {5, 0, 7} is stored under ids 1, 2 and 3, and its zero duty
                    // survives as a value.
                    std::int32_t itemId = std::int32_t(i + 1);
                    archive->ExchangeInt(u"Duty", &pattern[i], &itemId);
                }
            } else {
                pattern.clear();
                for (std::int32_t id = archive->NextItemID(u"Duty", DID_INT, 0); id != 0;
                     id = archive->NextItemID(u"Duty", DID_INT, id)) {
                    std::int32_t itemId = id;
                    // Reset for each entry, so a duty that the exchange leaves unset comes back as
                    // 0 and not as the one before.
                    std::int32_t duty = 0;
                    archive->ExchangeInt(u"Duty", &duty, &itemId);
                    pattern.push_back(duty);
                }
            }
        }
        archive->EndElement();
        return CoConditionItem::Serialize(archive);
    }
    BOOL Clone(CoItem** out) const override
    {
        auto* copy = new ProbeConditionItem(m_owner);
        copy->assign(*this);
        *out = copy;
        return 1;
    }
    BOOL CopyFrom(const CoItem* source) override
    {
        // The type is compared first because the static cast below checks nothing; a source of
        // another type gives 0 and leaves this item as it was.
        if (source->GetType() != GetType())
            return 0;
        assign(*static_cast<const ProbeConditionItem*>(source));
        return 1;
    }
    int CountViolations(CoWarningSet* warnings) override
    {
        CoConditionItem::CountViolations(warnings);
        // Relies on the base call having left its entry last in the set. The probe's warnings go
        // under that entry, so with violations = 3 and an entry that was empty the result is 3.
        auto* item = static_cast<CoWarningItem*>(warnings->GetItem(warnings->GetCount() - 1));
        for (int i = 0; i < violations; ++i) {
            CoItem* warning = nullptr;
            item->AddNew(&warning);
            static_cast<CoWarning*>(warning)->SetWarningType(CoWarning::TypeCells);
        }
        return item->GetCount();
    }

    // The kind's duties are its pattern.
    int GetDutyCount() const override { return int(pattern.size()); }
    int GetDuty(int index) const override
    {
        // Both bounds are tested before the cast to size_t, which would turn -1 into a huge index.
        return index >= 0 && index < int(pattern.size()) ? pattern[size_t(index)] : 0;
    }

    void setCapabilities(int capabilities) { m_capabilities = capabilities; }
    // Lists as a hand-edited file may hold them, without going through the setters.
    void setLists(std::vector<std::int32_t> staff, std::vector<std::int32_t> except)
    {
        m_staff = std::move(staff);
        m_except = std::move(except);
    }

    std::int32_t days = 0;
    QString note;
    std::vector<std::int32_t> pattern;
    int violations = 0;

  protected:
    ~ProbeConditionItem() override { --live; }

  private:
    void assign(const ProbeConditionItem& source)
    {
        days = source.days;
        note = source.note;
        pattern = source.pattern;
        violations = source.violations;
        CopyConditionFields(source);
    }
};

class ProbeConditionSet : public CoConditionSet
{
  public:
    static inline int live = 0;
    static constexpr const char16_t* kName = u"見本の種類";

    explicit ProbeConditionSet(CoScheduleInterface* owner = nullptr,
                               int itemCapabilities = CoConditionItem::CapAll)
        : CoConditionSet(owner, QString::fromUtf16(kName)), m_itemCapabilities(itemCapabilities)
    {
        ++live;
    }

    BOOL Clone(CoItem** out) const override
    {
        // The item capabilities go in through the constructor: Assign belongs to the base and
        // cannot see this class's private field. CopyFrom therefore leaves the target's own
        // capabilities for new items unchanged.
        auto* copy = new ProbeConditionSet(m_owner, m_itemCapabilities);
        copy->Assign(*this);
        *out = copy;
        return 1;
    }
    BOOL CopyFrom(const CoItem* source) override
    {
        if (source->GetType() != GetType())
            return 0;
        Assign(*static_cast<const CoConditionSet*>(source));
        return 1;
    }

    ProbeConditionItem* add()
    {
        CoItem* item = nullptr;
        AddNew(&item);
        // The downcast holds as long as MakeItem builds nothing but ProbeConditionItem.
        return static_cast<ProbeConditionItem*>(item);
    }
    ProbeConditionItem* at(int index) const { return static_cast<ProbeConditionItem*>(GetItem(index)); }

  protected:
    ~ProbeConditionSet() override { --live; }
    CoConditionItem* MakeItem() override { return new ProbeConditionItem(m_owner, m_itemCapabilities); }

  private:
    int m_itemCapabilities;
};

// A module offering the given kinds; each makes a probe condition set.
class ProbeModule : public CoModuleInterface
{
  public:
    explicit ProbeModule(std::vector<int> kinds) : kinds(std::move(kinds)) {}

    int GetModuleType() override { return 1; }
    int GetCount() override { return int(kinds.size()); }
    int GetKindID(int index) override { return valid(index) ? kinds[size_t(index)] : 0; }
    CoItem* Create(int index) override
    {
        if (!valid(index))
            return nullptr;
        // Noted only after the range check, so created holds the valid requests in order, repeats
        // included.
        created.push_back(index);
        return new ProbeConditionSet;
    }

    std::vector<int> kinds;
    std::vector<int> created;

  private:
    bool valid(int index) const { return index >= 0 && index < int(kinds.size()); }
};

// A module record whose library is already at hand (or missing, with a null interface).
class ProbeModuleInfo : public CoModuleInfo
{
  public:
    // The interface pointer is kept as given and not deleted here, so the module must outlive the
    // use of GetModuleInterface.
    ProbeModuleInfo(CoModuleInterface* moduleInterface, const QString& file, const QString& path)
        : m_interface(moduleInterface)
    {
        SetFile(file);
        SetPath(path);
    }
    CoModuleInterface* GetModuleInterface() override { return m_interface; }

  private:
    CoModuleInterface* m_interface;
};

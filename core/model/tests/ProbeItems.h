/*
 * A probe item holds one integer, and a probe collection makes such items through CreateItem,
 * which also sets itself as their parent. Static counters follow the items: live goes up in the
 * constructor and down in the destructor, and stores goes up when an item is written but not when
 * it is read. Nothing here resets either counter between tests, so compare differences or reset
 * them first.
 */
#pragma once
// A minimal object class and its collection for tests of the collection base: they count the
// live objects and the stores, so tests can see which children were written and destroyed.
#include "core/model/CoArchive.h"
#include "core/model/CoCollection.h"

#include <QString>

class ProbeItem : public CoItem
{
  public:
    static constexpr int kType = 99;
    static inline int live = 0;
    static inline int stores = 0;

    ProbeItem() { ++live; }

    int GetType() const override { return kType; }
    BOOL Serialize(CoArchive* archive) override
    {
        if (archive->IsStoring())
            ++stores;
        archive->ExchangeInt(u"Value", &value);
        return FinishSerialize(archive);
    }
    BOOL Clone(CoItem** out) const override
    {
        auto* copy = new ProbeItem;
        copy->value = value;
        copy->CopyFields(*this);
        *out = copy;
        return 1;
    }
    BOOL CopyFrom(const CoItem* source) override
    {
        if (source->GetType() != kType)
            return 0;
        value = static_cast<const ProbeItem*>(source)->value;
        CopyFields(*source);
        return 1;
    }
    BOOL SetValue(int v)
    {
        if (value != v) {
            // Only a real change marks the item as modified; setting the value already held still
            // returns 1.
            value = v;
            SetModified(1);
        }
        return 1;
    }

    std::int32_t value = 0;

  protected:
    ~ProbeItem() override { --live; }
};

class ProbeItems : public CoCollection
{
  public:
    static constexpr int kType = 98;
    static constexpr std::int32_t kFileKind = 0x10099;

    explicit ProbeItems(CoScheduleInterface* owner = nullptr)
        : CoCollection(owner, u"Probe", ProbeItem::kType)
    {
    }

    int GetType() const override { return kType; }
    BOOL Clone(CoItem** out) const override
    {
        auto* copy = new ProbeItems(m_owner);
        copy->CopyItems(*this);
        *out = copy;
        return 1;
    }
    BOOL CopyFrom(const CoItem* source) override
    {
        // Tested before the unchecked cast; a source of another type gives 0 and changes nothing.
        if (source->GetType() != kType)
            return 0;
        CopyItems(*static_cast<const ProbeItems*>(source));
        return 1;
    }
    ProbeItem* probe(int index) const { return static_cast<ProbeItem*>(GetItem(index)); }
    ProbeItem* add(int value)
    {
        CoItem* item = nullptr;
        AddNew(&item);
        auto* probe = static_cast<ProbeItem*>(item);
        // Written straight to the field, past SetValue, so this assignment does not mark the item
        // as modified.
        probe->value = value;
        return probe;
    }

  protected:
    ~ProbeItems() override = default;
    CoItem* CreateItem() override
    {
        auto* item = new ProbeItem;
        item->SetParent(this);
        return item;
    }
};

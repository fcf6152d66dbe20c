#include "core/model/CoModuleCollection.h"

#include "core/model/CoMissingCondition.h"
#include "core/model/CoModuleManager.h"

#include <algorithm>

namespace {

// T is the caller's own class, so source and copy answer the same GetType and the type check in
// CopyFrom passes.
template <class T> BOOL cloneCollection(const T& source, CoItem** out)
{
    if (!out)
        return 0;
    auto* copy = new T(source.GetOwner());
    copy->CopyFrom(&source);
    *out = copy;
    return 1;
}

} // namespace

CoModuleCollection::CoModuleCollection(CoScheduleInterface* owner, const char16_t* elementName,
                                       int elementType)
    : CoCollection(owner, elementName, elementType)
{
}

CoModuleCollection::~CoModuleCollection() = default;

BOOL CoModuleCollection::AddNew(CoItem** out)
{
    if (out)
        *out = nullptr;
    return 0;
}

BOOL CoModuleCollection::CreateDetached(CoItem** out)
{
    if (out)
        *out = nullptr;
    return 0;
}

void CoModuleCollection::Assign(const CoModuleCollection& source)
{
    // The copy shares the manager, so AddKind on a clone can make the same kinds as on its source.
    m_manager = source.m_manager;
    CopyItems(source);
}

CoItem* CoModuleCollection::CreateItemFor(int id)
{
    return CreateKind(id);
}

CoItem* CoModuleCollection::CreateKind(int kindId)
{
    if (!m_manager)
        return nullptr;
    CoItem* object = m_manager->CreateObject(kindId);
    if (!object)
        return nullptr;
    // A module that makes something else than this collection holds would have its object
    // read and written as the wrong element.
    if (object->GetType() != m_elementType) {
        // The object is in no collection yet, so nobody else would free it.
        object->Delete();
        return nullptr;
    }
    object->SetParent(this);
    object->SetOwner(m_owner);
    return object;
}

BOOL CoModuleCollection::AddKind(int kindId, CoItem** out)
{
    if (out)
        *out = nullptr;
    // One object per kind: two children with one ID would share one element of the file.
    if (IndexOfID(kindId) >= 0)
        return 0;
    // The new order is one above the highest live one: 2, 7 and 4 give 8, and an empty collection
    // gives 1. The first child sets the starting value, so negative orders count too: -5 alone
    // gives -4.
    int highest = 0;
    for (int i = 0; i < liveCount(); ++i)
        highest = i == 0 ? m_items[i]->GetOrder() : std::max(highest, m_items[i]->GetOrder());
    CoItem* object = CreateKind(kindId);
    if (!object)
        return 0;
    object->SetID(kindId);
    object->SetOrder(highest + 1);
    object->SetModified(0);
    // Live children fill the front of the vector. Appending at its very end could put the object
    // behind removed ones, outside the range that liveCount covers.
    m_items.insert(m_items.begin() + liveCount(), object);
    m_modified = 1;
    if (out)
        *out = object;
    return 1;
}

// ---- CoConditionSets

CoConditionSets::CoConditionSets(CoScheduleInterface* owner)
    : CoModuleCollection(owner, u"ConditionSet", COT_CONDITIONSET)
{
}

CoConditionSets::~CoConditionSets() = default;

int CoConditionSets::GetType() const
{
    return COT_CONDITIONSETS;
}

CoItem* CoConditionSets::CreateKind(int kindId)
{
    if (CoItem* object = CoModuleCollection::CreateKind(kindId))
        return object;
    // Reached without a manager, without a module for the kind, or when the module made the wrong
    // type. The result is never null, so AddKind refuses a condition set only when its kind is
    // already held.
    auto* standIn = new CoMissingConditionSet(m_owner);
    standIn->SetParent(this);
    return standIn;
}

BOOL CoConditionSets::Clone(CoItem** out) const
{
    return cloneCollection(*this, out);
}

BOOL CoConditionSets::CopyFrom(const CoItem* source)
{
    if (!source || source->GetType() != GetType())
        return 0;
    Assign(*static_cast<const CoConditionSets*>(source));
    return 1;
}

// ---- CoPapers, CoTools, CoEngines

CoPapers::CoPapers(CoScheduleInterface* owner) : CoModuleCollection(owner, u"Paper", COT_PAPER) {}
CoPapers::~CoPapers() = default;

int CoPapers::GetType() const
{
    return COT_PAPERS;
}

BOOL CoPapers::Clone(CoItem** out) const
{
    return cloneCollection(*this, out);
}

BOOL CoPapers::CopyFrom(const CoItem* source)
{
    // Assign would accept any module collection, so this check is what keeps tools or engines out
    // of the papers. CoTools and CoEngines rely on the same check.
    if (!source || source->GetType() != GetType())
        return 0;
    Assign(*static_cast<const CoPapers*>(source));
    return 1;
}

CoTools::CoTools(CoScheduleInterface* owner) : CoModuleCollection(owner, u"Tool", COT_TOOL) {}
CoTools::~CoTools() = default;

int CoTools::GetType() const
{
    return COT_TOOLS;
}

BOOL CoTools::Clone(CoItem** out) const
{
    return cloneCollection(*this, out);
}

BOOL CoTools::CopyFrom(const CoItem* source)
{
    if (!source || source->GetType() != GetType())
        return 0;
    Assign(*static_cast<const CoTools*>(source));
    return 1;
}

CoEngines::CoEngines(CoScheduleInterface* owner) : CoModuleCollection(owner, u"Engine", COT_ENGINE) {}
CoEngines::~CoEngines() = default;

int CoEngines::GetType() const
{
    return COT_ENGINES;
}

BOOL CoEngines::Clone(CoItem** out) const
{
    return cloneCollection(*this, out);
}

BOOL CoEngines::CopyFrom(const CoItem* source)
{
    if (!source || source->GetType() != GetType())
        return 0;
    Assign(*static_cast<const CoEngines*>(source));
    return 1;
}

#pragma once
// Collections of objects made by plug-in modules (condition sets, papers, tools, engines). Each
// child is made by its kind's module through the manager list, and its ID is its kind id.
#include "core/model/CoCollection.h"

class CoModuleManager;

class CoModuleCollection : public CoCollection
{
  public:
    // Objects come only by kind.
    BOOL AddNew(CoItem** out) override;
    BOOL CreateDetached(CoItem** out) override;

    // Adds a new object of that kind behind the live ones. 0 when nothing makes the kind, or
    // when the collection already holds it.
    virtual BOOL AddKind(int kindId, CoItem** out);

    CoModuleManager* GetManager() const { return m_manager; }
    void SetManager(CoModuleManager* manager) { m_manager = manager; }

  protected:
    CoModuleCollection(CoScheduleInterface* owner, const char16_t* elementName, int elementType);
    ~CoModuleCollection() override;

    CoItem* CreateItemFor(int id) override;
    // A new object of the kind with this collection as parent and its owner; null when no
    // module in use makes the kind.
    virtual CoItem* CreateKind(int kindId);
    void Assign(const CoModuleCollection& source);

    CoModuleManager* m_manager = nullptr;
};

// The condition sets of the ward's templates or of a period. A kind without a module in use
// gets a stand-in set that keeps its conditions in the collection and in the file.
class CoConditionSets : public CoModuleCollection
{
  public:
    explicit CoConditionSets(CoScheduleInterface* owner);

    int GetType() const override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

  protected:
    ~CoConditionSets() override;
    CoItem* CreateKind(int kindId) override;
};

class CoPapers : public CoModuleCollection
{
  public:
    explicit CoPapers(CoScheduleInterface* owner);

    int GetType() const override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

  protected:
    ~CoPapers() override;
};

class CoTools : public CoModuleCollection
{
  public:
    explicit CoTools(CoScheduleInterface* owner);

    int GetType() const override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

  protected:
    ~CoTools() override;
};

class CoEngines : public CoModuleCollection
{
  public:
    explicit CoEngines(CoScheduleInterface* owner);

    int GetType() const override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

  protected:
    ~CoEngines() override;
};

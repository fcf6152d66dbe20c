#pragma once
// The one object a plug-in module hands out through its export: which kinds it offers and a
// factory for their objects. Called across modules by slot, so the order is fixed.
class CoItem;

class CoModuleInterface
{
  public:
    CoModuleInterface(const CoModuleInterface&) = delete;
    CoModuleInterface& operator=(const CoModuleInterface&) = delete;

    // 1 condition, 2 engine, 3 paper, 4 tool.
    virtual int GetModuleType() = 0;
    virtual int GetCount() = 0;
    // 0 for an index the module does not offer.
    virtual int GetKindID(int index) = 0;
    // A new object of that kind, owned by the caller and freed with its Delete; null for an
    // index the module does not offer.
    virtual CoItem* Create(int index) = 0;

  protected:
    CoModuleInterface() = default;
    // The module owns its one instance.
    ~CoModuleInterface() = default;
};

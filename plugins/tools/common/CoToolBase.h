#pragma once
// What both tool objects share: the name their module gives them, one menu entry of that name,
// the listener registered while attached, and the base part of their storage ("Name", written
// only). A tool derives from ToolObject, which makes its copies through Assign.
#include "core/interfaces/CoTool.h"

#include <QString>

class CoArchive;

class CoToolBase : public CoTool
{
  public:
    QString GetName() const override { return m_name; }
    int GetMenuCount() const override { return 1; }
    QString GetMenuText(int entry) const override;
    BOOL Attach() override;
    BOOL Detach() override;
    BOOL Init() override;
    BOOL CopyToolBase(const CoTool* other) override;
    // The tool's own keys, then "Name" when storing; the name is never read back.
    BOOL Serialize(CoArchive* archive) override;

  protected:
    // name: the module's display name; kindId: its kind id, the tool's ID.
    CoToolBase(const QString& name, int kindId);
    ~CoToolBase() override = default;

    // Runs after the listener is registered.
    virtual void AttachOwn() {}
    virtual void SerializeOwn(CoArchive* archive) = 0;

  private:
    QString m_name;
    int m_kindId;
};

// The copies of a tool class Self: a new object of the class that takes the settings by Assign.
template <class Self> class ToolObject : public CoToolBase
{
  public:
    BOOL Clone(CoItem** out) const override
    {
        if (!out)
            return 0;
        auto* copy = new Self;
        copy->Assign(this);
        *out = copy;
        return 1;
    }
    BOOL CopyFrom(const CoItem* source) override
    {
        if (!source || source->GetType() != GetType())
            return 0;
        return Assign(static_cast<const CoTool*>(source));
    }

  protected:
    using CoToolBase::CoToolBase;
};

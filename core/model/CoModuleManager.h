#pragma once
// The manager lists of a ward: which kinds of plug-in objects it uses and from which module
// file, one entry per kind offered by a module. The same classes serve the condition, engine,
// paper and tool lists.
#include "core/model/CoCollection.h"

#include <QString>

class CoModuleInfo;
class CoModuleInterface;

class CoConditionModule : public CoItem
{
  public:
    explicit CoConditionModule(CoScheduleInterface* owner = nullptr);

    int GetType() const override;
    BOOL Serialize(CoArchive* archive) override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

    virtual QString GetFile() const;
    virtual BOOL SetFile(const QString& file);
    virtual QString GetPath() const;
    virtual BOOL SetPath(const QString& path);
    // The kind's index inside its module.
    virtual int GetNo() const;
    virtual BOOL SetNo(int no);
    virtual int GetContentID() const;
    virtual BOOL SetContentID(int contentId);
    virtual QString GetContentName() const;
    virtual BOOL SetContentName(const QString& name);
    // Set while the entry is bound and in use.
    virtual CoModuleInterface* GetInterface() const;
    virtual BOOL SetInterface(CoModuleInterface* moduleInterface);
    virtual CoModuleInfo* GetModule() const;
    virtual BOOL SetModule(CoModuleInfo* module);

  protected:
    ~CoConditionModule() override;
    void Assign(const CoConditionModule& source);

  private:
    QString m_file;
    QString m_path;
    std::int32_t m_no = -1;
    std::int32_t m_contentId = 0;
    QString m_contentName;
    CoModuleInterface* m_interface = nullptr;
    CoModuleInfo* m_module = nullptr;
};

class CoModuleManager : public CoCollection
{
  public:
    explicit CoModuleManager(CoScheduleInterface* owner);

    int GetType() const override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

    // Binds every kind of the module to its entry, adding entries for kinds not yet listed.
    virtual BOOL BindModule(CoModuleInfo* module);
    // A new object from the first entry in use that offers the kind; null when none does. The
    // caller owns it.
    virtual CoItem* CreateObject(int kindId);

  protected:
    ~CoModuleManager() override;
    CoItem* CreateItem() override;
};

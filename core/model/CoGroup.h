#pragma once
#include "core/model/CoCollectionOf.h"

#include <QString>

// A value of a classification of staff, such as one team or one qualification.
class CoGroupItem : public CoItem
{
  public:
    explicit CoGroupItem(CoScheduleInterface* owner = nullptr);

    int GetType() const override;
    BOOL Serialize(CoArchive* archive) override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

    virtual QString GetFullName() const;
    virtual BOOL SetFullName(const QString& name);
    virtual QString GetName() const;
    virtual BOOL SetName(const QString& name);

  protected:
    ~CoGroupItem() override;
    void Assign(const CoGroupItem& source);

  private:
    QString m_fullName;
    QString m_name;
};

// A named classification of staff and its items.
class CoGroupSet : public CoCollection
{
  public:
    explicit CoGroupSet(CoScheduleInterface* owner = nullptr);

    int GetType() const override;
    BOOL Serialize(CoArchive* archive) override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

    virtual QString GetFullName() const;
    virtual BOOL SetFullName(const QString& name);
    virtual QString GetName() const;
    virtual BOOL SetName(const QString& name);

  protected:
    ~CoGroupSet() override;
    void Assign(const CoGroupSet& source);
    CoItem* CreateItem() override;

  private:
    QString m_fullName;
    QString m_name;
};

// The group sets of the common folder or of one ward.
class CoGroupSets : public CoCollectionOf<CoGroupSets, CoGroupSet>
{
  public:
    explicit CoGroupSets(CoScheduleInterface* owner);
    int GetType() const override;

  protected:
    ~CoGroupSets() override;
};

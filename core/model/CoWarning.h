#pragma once
// The result tree of a check of the roster against its conditions: a list of warning sets (one
// per condition set), warning items (one per condition item), warnings (one per violation) and
// positions (one per roster cell involved). Built in one pass, then only read.
#include "core/model/CoCollection.h"

#include <QString>

class CoConditionItem;
class CoConditionSet;

// One roster cell of a violation.
class CoWarningPos : public CoItem
{
  public:
    explicit CoWarningPos(CoScheduleInterface* owner = nullptr);

    int GetType() const override;
    BOOL Serialize(CoArchive* archive) override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

    // Day index over the three open periods; -1 for a total over a staff member.
    virtual int GetDate() const;
    virtual BOOL SetDate(int date);
    // Position in the current staff order; -1 for a total over a day.
    virtual int GetStaff() const;
    virtual BOOL SetStaff(int staff);
    virtual int GetDuty() const;
    virtual BOOL SetDuty(int duty);

  protected:
    ~CoWarningPos() override;
    void Assign(const CoWarningPos& source);

  private:
    std::int32_t m_date = -1;
    std::int32_t m_staff = -1;
    std::int32_t m_duty = 0;
};

// One violation and the cells it involves.
class CoWarning : public CoCollection
{
  public:
    // What the positions locate.
    enum : int { TypeCells = 2, TypeDayCount = 3, TypeStaffCount = 4 };

    explicit CoWarning(CoScheduleInterface* owner = nullptr);

    int GetType() const override;
    BOOL Serialize(CoArchive* archive) override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

    virtual int GetLevel() const;
    virtual BOOL SetLevel(int level);
    // The message in markup.
    virtual QString GetName() const;
    virtual BOOL SetName(const QString& name);
    virtual QString GetMemo() const;
    virtual BOOL SetMemo(const QString& memo);
    virtual int GetWarningType() const;
    virtual BOOL SetWarningType(int type);

  protected:
    ~CoWarning() override;
    CoItem* CreateItem() override;
    void Assign(const CoWarning& source);

  private:
    std::int32_t m_level = 1;
    QString m_name;
    QString m_memo;
    std::int32_t m_type = 0;
};

// The violations of one condition item.
class CoWarningItem : public CoCollection
{
  public:
    explicit CoWarningItem(CoScheduleInterface* owner = nullptr);

    int GetType() const override;
    BOOL Serialize(CoArchive* archive) override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

    virtual int GetConditionItemID() const;
    virtual BOOL SetConditionItemID(int id);
    // Borrowed: valid while the condition exists.
    virtual CoConditionItem* GetConditionItem() const;
    virtual BOOL SetConditionItem(CoConditionItem* item);

  protected:
    ~CoWarningItem() override;
    CoItem* CreateItem() override;
    void Assign(const CoWarningItem& source);

  private:
    std::int32_t m_itemId = 0;
    CoConditionItem* m_item = nullptr;
};

// The violations of one condition set.
class CoWarningSet : public CoCollection
{
  public:
    explicit CoWarningSet(CoScheduleInterface* owner = nullptr);

    int GetType() const override;
    BOOL Serialize(CoArchive* archive) override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

    virtual int GetConditionSetID() const;
    virtual BOOL SetConditionSetID(int id);
    // Borrowed: valid while the condition set exists.
    virtual CoConditionSet* GetConditionSet() const;
    virtual BOOL SetConditionSet(CoConditionSet* set);

  protected:
    ~CoWarningSet() override;
    CoItem* CreateItem() override;
    void Assign(const CoWarningSet& source);

  private:
    std::int32_t m_setId = 0;
    CoConditionSet* m_set = nullptr;
};

// The whole result: one warning set per condition set.
class CoWarningSets : public CoCollection
{
  public:
    explicit CoWarningSets(CoScheduleInterface* owner);

    int GetType() const override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

  protected:
    ~CoWarningSets() override;
    CoItem* CreateItem() override;
};

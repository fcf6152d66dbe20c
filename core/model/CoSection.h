#pragma once
#include "core/model/CoCollection.h"

#include <QString>

// A ward: its folder in the data folder and the settings that lay out its periods.
class CoSection : public CoItem
{
  public:
    // Period kinds.
    enum : DWORD { RangeMonth = 1, RangeFourWeeks = 2 };

    explicit CoSection(CoScheduleInterface* owner = nullptr);

    int GetType() const override;
    BOOL Serialize(CoArchive* archive) override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

    // Replaces every character that cannot stand in a folder name by an underscore.
    virtual BOOL MakeFolderName(QString& text) const;
    virtual QString GetName() const;
    virtual BOOL SetName(const QString& name);
    virtual QString GetFolder() const;
    virtual BOOL SetFolder(const QString& folder);
    // The folder as last loaded, so that a rename can move the folder on disk.
    virtual QString GetOldFolder() const;
    virtual BOOL SetOldFolder(const QString& folder);
    virtual DWORD GetRange() const;
    virtual BOOL SetRange(DWORD range);
    virtual PackedDate GetFourWeekStart() const;
    virtual BOOL SetFourWeekStart(PackedDate date);
    virtual BOOL GetUse4WeekSep() const;
    virtual BOOL SetUse4WeekSep(BOOL use);
    virtual int GetMonthStart() const;
    virtual BOOL SetMonthStart(int day);
    virtual BOOL GetIsNormal() const;
    virtual BOOL SetIsNormal(BOOL normal);
    virtual BOOL GetIsMonthNext() const;
    virtual BOOL SetIsMonthNext(BOOL next);

  protected:
    ~CoSection() override;
    void Assign(const CoSection& source);

  private:
    friend class CoSections;

    QString m_name;
    QString m_folder;
    QString m_oldFolder;
    DWORD m_range = RangeMonth;
    PackedDate m_fourWeekStart = 0;
    int m_monthStart = 1;
    BOOL m_use4WeekSep = 0;
    // A new ward follows the staff's history of transfers, like every ward but the special
    // ones the advanced ward dialog makes.
    BOOL m_isNormal = 1;
    BOOL m_isMonthNext = 0;
};

// The wards of the hospital, with the common ward (ID 1, the common folder) as a fixed member
// that is found by ID but is never one of the children and never stored.
class CoSections : public CoCollection
{
  public:
    explicit CoSections(CoScheduleInterface* owner);

    int GetType() const override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;
    BOOL SetOwner(CoScheduleInterface* owner) override;
    CoItem* GetByID(int id) const override;

    CoSection* GetCommon() const { return m_common; }

  protected:
    ~CoSections() override;
    CoItem* CreateItem() override;

  private:
    void copyFrom(const CoSections& source);

    CoSection* m_common = nullptr;
};

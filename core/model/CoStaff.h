#pragma once
#include "core/model/CoCollectionOf.h"

#include <QString>

// The values of a staff member that are in force from Date until the next entry's date.
class CoStaffHistory : public CoItem
{
  public:
    enum : int { GroupItemCount = 3 };

    explicit CoStaffHistory(CoScheduleInterface* owner = nullptr);

    int GetType() const override;
    BOOL Serialize(CoArchive* archive) override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

    virtual PackedDate GetDate() const;
    virtual BOOL SetDate(PackedDate date);
    virtual QString GetLastName() const;
    virtual BOOL SetLastName(const QString& name);
    virtual QString GetFirstName() const;
    virtual BOOL SetFirstName(const QString& name);
    virtual QString GetName() const;
    virtual BOOL SetName(const QString& name);
    // The ward, or 2 retired, 3 on leave; 0 none.
    virtual int GetSection() const;
    virtual BOOL SetSection(int section);
    // Item n (1..3) is the ID of an item of common group set n; 0 for any other n.
    virtual int GetGroupItem(int n) const;
    virtual BOOL SetGroupItem(int n, int id);

  protected:
    ~CoStaffHistory() override;
    void Assign(const CoStaffHistory& source);

  private:
    PackedDate m_date = 0;
    QString m_lastName;
    QString m_firstName;
    QString m_name;
    int m_section = 0;
    int m_groupItems[GroupItemCount] = {};
};

// A staff member: what does not change with time, and the dated history entries, kept in date
// order. The password is held only as a salted hash record.
class CoStaff : public CoCollection
{
  public:
    explicit CoStaff(CoScheduleInterface* owner = nullptr);

    int GetType() const override;
    BOOL Serialize(CoArchive* archive) override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;
    // Also while a password read in plain form waits to be written as a record.
    BOOL IsModified() const override;
    BOOL EndStore(BOOL written) override;
    // Entries are kept by date, not by Order.
    BOOL SortByOrder() override;

    // Lookups of the entry in force on a date: the last entry dated on or before it.
    virtual BOOL IsInSectionOn(int section, PackedDate date) const;
    virtual BOOL IsInSectionDuring(int section, PackedDate first, PackedDate last) const;
    // The first entry dated exactly on the date.
    virtual CoStaffHistory* FindHistory(PackedDate date) const;
    virtual CoStaffHistory* GetHistoryAt(PackedDate date) const;
    // Before the first entry, the first entry's name; a null text without entries.
    virtual QString GetNameAt(PackedDate date) const;
    virtual QString GetCode() const;
    virtual BOOL SetCode(const QString& code);
    virtual int GetPercent() const;
    virtual BOOL SetPercent(int percent);
    virtual int GetIsAuto() const;
    virtual BOOL SetIsAuto(int isAuto);
    virtual QString GetUserID() const;
    virtual BOOL SetUserID(const QString& userId);
    // The hash record, never the password; empty when there is none.
    virtual QString GetPassword() const;
    // Empty clears the password; any other text is kept as a new record. 0 when no record can
    // be made, and the old password stays.
    virtual BOOL SetPassword(const QString& password);
    virtual QString GetMemo() const;
    virtual BOOL SetMemo(const QString& memo);
    // A number the staff dialog gives a staff member that has no ID yet; neither stored nor
    // copied.
    virtual int GetTempID() const;
    virtual BOOL SetTempID(int tempId);

    // Sorts the live entries by date and numbers them 1..n; marks the staff member modified.
    BOOL SortByDate();

  protected:
    ~CoStaff() override;
    void Assign(const CoStaff& source);
    CoItem* CreateItem() override;

  private:
    CoStaffHistory* entry(int index) const { return static_cast<CoStaffHistory*>(m_items[size_t(index)]); }
    // The index of the entry in force, -1 before the first entry.
    int indexAt(PackedDate date) const;

    QString m_code;
    int m_percent = 0;
    int m_isAuto = 0;
    QString m_userId;
    QString m_password;
    QString m_memo;
    int m_tempId = 0;
    // A plain password was read and turned into a record that no completed store has written.
    bool m_passwordUnsaved = false;
    bool m_passwordStored = false;
};

// Whether a staff search pattern finds an entry: the pattern occurs, case-sensitive, in the display
// name, the last name, the first name or the last and first names joined, where half- and
// full-width spaces count nowhere, as people type a name with one, the other or none. A pattern
// of nothing but spaces finds everybody.
bool staffNameMatches(const CoStaffHistory& entry, const QString& pattern);

// Every staff member of the hospital, in the order they were loaded (ascending ID).
class CoStaffs : public CoCollectionOf<CoStaffs, CoStaff>
{
  public:
    explicit CoStaffs(CoScheduleInterface* owner);
    int GetType() const override;
    // Staff keep the order in which they were loaded.
    BOOL SortByOrder() override;

  protected:
    ~CoStaffs() override;
};

#pragma once
// The settings of the roster sheet, each a data object of the paper's element: sum items (rows
// under the staff and columns right of the days), the rows in print order (staff and blank
// rows, page breaks), seal boxes, one print symbol per duty and the sheet's wording. Their
// collections store their children straight into the paper's element under their own names.
#include "core/model/CoCollectionOf.h"
#include "platform/graphics/LogFont.h"

#include <QString>

#include <cstdint>
#include <vector>

// A day sum: counts of some duties per day over every staff member on the sheet. Never made by
// itself; both sum collections make CoPrtStaffSum.
class CoPrtDaySum : public CoItem
{
  public:
    // Count modes.
    enum : int { PlannedAndChangedActual = 0, PlannedOnly = 1, ActualOnly = 2, PlannedAndActual = 3 };

    int GetType() const override;
    BOOL Serialize(CoArchive* archive) override;

    // Time modulo 10 = 1 adds up working time; Time / 10 = 1 shows it in minutes.
    bool addsTime() const { return Time % 10 == 1; }
    bool inMinutes() const { return Time / 10 == 1; }

    QString Name;
    QString Zero = QStringLiteral("0");
    // Name of the sum of the other direction where this one's grand total is printed.
    QString SumItem;
    std::vector<std::int32_t> Duty;
    std::vector<std::int32_t> Except;
    // 1: every staff member counts and Except is ignored. A new item counts everyone.
    int ALLSTAFF = 1;
    // Kept with the item and nothing else.
    std::vector<std::int32_t> Staff;
    int Count = 0;
    int Time = 0;
    int Ave = 0;
    int HarfDay = 0;

  protected:
    explicit CoPrtDaySum(CoScheduleInterface* owner);
    ~CoPrtDaySum() override;
    // Every field but Staff.
    void Assign(const CoPrtDaySum& source);
};

class CoPrtStaffSum : public CoPrtDaySum
{
  public:
    explicit CoPrtStaffSum(CoScheduleInterface* owner = nullptr);
    // The names a new item starts with, its own and its base's.
    static QString newName() { return QStringLiteral("新しい項目"); }
    static QString newDaySumName() { return QStringLiteral("新しい縦計"); }
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

  protected:
    ~CoPrtStaffSum() override;
};

// One row of the sheet: a staff member's (ID = staff id) or a blank one.
class CoPrtStaff : public CoItem
{
  public:
    explicit CoPrtStaff(CoScheduleInterface* owner = nullptr);
    int GetType() const override;
    BOOL Serialize(CoArchive* archive) override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

    // The name at the period's begin date; empty for a blank row.
    QString Name;
    // 1: the row begins a new page.
    int NextPage = 0;
    // The row's page as the settings show it; not stored.
    int page = 0;
    int IsBlank = 1;

  protected:
    ~CoPrtStaff() override;
    void Assign(const CoPrtStaff& source);
};

class CoPrtSeal : public CoItem
{
  public:
    explicit CoPrtSeal(CoScheduleInterface* owner = nullptr);
    int GetType() const override;
    BOOL Serialize(CoArchive* archive) override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

    QString Name = QStringLiteral("新しい捺印");

  protected:
    ~CoPrtSeal() override;
};

// How one duty (ID = duty id) is printed.
class CoPrtSymbol : public CoItem
{
  public:
    enum : int { FillCell = 0, FrameText = 1 };

    explicit CoPrtSymbol(CoScheduleInterface* owner = nullptr);
    int GetType() const override;
    BOOL Serialize(CoArchive* archive) override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

    QString Name = QStringLiteral("勤務");
    QString Symbol;
    int SymType = FillCell;
    COLORREF m_rgbText = 0x000000;
    COLORREF m_rgbBack = 0xFFFFFF;
    // The duty's planned-style font, set by the refresh; not stored.
    plat::LogFont Font;

  protected:
    ~CoPrtSymbol() override;
    void Assign(const CoPrtSymbol& source);
};

// The texts and switches of the sheet. It has no element of its own: its keys stand in the
// paper's.
class CoPrtWording : public CoItem
{
  public:
    explicit CoPrtWording(CoScheduleInterface* owner = nullptr);
    int GetType() const override;
    BOOL Serialize(CoArchive* archive) override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

    int TitleType = 1; // period text: 0 none, 1 year and month, 2 era year and month, 3 month
    int TitlePos = 0;  // 0 period text left of the title, 1 right, 2 below
    QString Title = QStringLiteral("看護職員勤務計画表");
    QString SubTitle = QStringLiteral("yyyy年MM月");
    QString SectTitle = QStringLiteral("所属");
    QString Section;
    std::vector<std::int32_t> PrtGroup;
    QString UperName = QStringLiteral("予定");
    QString DownName = QStringLiteral("実績");
    QString FootUpName;
    QString FootDnName;
    int PrtNumber = 0;
    int StaffChars = 10;
    int MonthWeek = 0;
    int PageStaffs = 20;
    int SealPos = 0; // 0 seal boxes top right, 1 top left

  protected:
    ~CoPrtWording() override;
    void Assign(const CoPrtWording& source);
};

// The base of both sum collections; the paper names their children "VsumItems" and "HsumItems".
class CoPrtSums : public CoCollectionOf<CoPrtSums, CoPrtStaffSum>
{
  public:
    explicit CoPrtSums(CoScheduleInterface* owner, const char16_t* elementName = u"PrtSums");
    int GetType() const override;
    void SetElementName(const char16_t* name) { m_elementName = name; }
    CoPrtStaffSum* at(int index) const { return static_cast<CoPrtStaffSum*>(GetItem(index)); }

  protected:
    ~CoPrtSums() override;
};

class CoPrtDaySums : public CoPrtSums
{
  public:
    explicit CoPrtDaySums(CoScheduleInterface* owner);
    BOOL Clone(CoItem** out) const override;

  protected:
    ~CoPrtDaySums() override;
};

class CoPrtStaffSums : public CoPrtSums
{
  public:
    explicit CoPrtStaffSums(CoScheduleInterface* owner);
    BOOL Clone(CoItem** out) const override;

  protected:
    ~CoPrtStaffSums() override;
};

class CoPrtStaffs : public CoCollectionOf<CoPrtStaffs, CoPrtStaff>
{
  public:
    explicit CoPrtStaffs(CoScheduleInterface* owner);
    int GetType() const override;
    CoPrtStaff* at(int index) const { return static_cast<CoPrtStaff*>(GetItem(index)); }

  protected:
    ~CoPrtStaffs() override;
};

class CoPrtSeals : public CoCollectionOf<CoPrtSeals, CoPrtSeal>
{
  public:
    explicit CoPrtSeals(CoScheduleInterface* owner);
    int GetType() const override;
    CoPrtSeal* at(int index) const { return static_cast<CoPrtSeal*>(GetItem(index)); }

  protected:
    ~CoPrtSeals() override;
};

class CoPrtSymbols : public CoCollectionOf<CoPrtSymbols, CoPrtSymbol>
{
  public:
    explicit CoPrtSymbols(CoScheduleInterface* owner);
    int GetType() const override;
    CoPrtSymbol* at(int index) const { return static_cast<CoPrtSymbol*>(GetItem(index)); }

  protected:
    ~CoPrtSymbols() override;
};

#pragma once
// One period of the open ward (the service holds three: previous, current, next) or one entry of
// a list of saved rosters: its roster, day information, staff order and wish conditions, the
// bounds of the period and what its period file said.
#include "core/model/CoDate.h"
#include "core/model/CoItem.h"
#include "platform/system/File.h"

#include <QString>

struct ArchiveHeader;
class CoConditionSets;
class CoDateInfos;
class CoHolidays;
class CoRoster;
class CoScheduleInterface;
class CoStaffOrders;
class CoStaffs;

// The parts of a period file a read or a write exchanges.
enum : int {
    PPM_ROSTER = 0x01,
    PPM_DATEINFOS = 0x02,
    PPM_STAFFORDERS = 0x04,
    PPM_CONDITIONS = 0x08,
    PPM_COMMENT = 0x10, // SaveCondition and Comment; with it a read also takes the conditions the file holds
    PPM_HEADERONLY = 0x80, // reading only: stop after the header (and SaveCondition and Comment)
    PPM_ALL = 0x0F,
};

// Header words of a period file.
enum : int {
    PHW_SECTION = 6,
    PHW_FIRST = 7,
    PHW_LAST = 8,
    PHW_TEMPORARY = 9,
    PHW_KIND = 10,
};

class CoPeriodData
{
  public:
    // What the last Read found.
    enum class Found {
        Nothing,     // no read yet, or the file could not be opened or its data was refused
        NoFile,      // no file, or an empty one
        OtherWard,   // a file of another ward: nothing was read
        OtherPeriod, // a file of this ward for other dates: nothing was read
        Read,
    };

    explicit CoPeriodData(CoScheduleInterface* owner);
    ~CoPeriodData();
    CoPeriodData(const CoPeriodData&) = delete;
    CoPeriodData& operator=(const CoPeriodData&) = delete;

    // Reads the parts of the mask from the file (null: the main file) of the ward folder.
    // 0 when the file cannot be opened or read or a part refuses its data, after showing why;
    // a missing file or one of another ward or other dates is no failure (see GetFound).
    BOOL Read(const QString& wardFolder, const QString& fileName, int mask, BOOL checkDates);
    // Writes the parts of the mask with the period's header; 0 after showing why on failure. A
    // file there of another ward or period is renamed aside first (SetAsideName), and the user
    // is told where it went.
    BOOL Write(const QString& wardFolder, const QString& fileName, int mask);
    // The same into a file that holds nothing yet (one just made for it), so that nobody's save
    // is replaced: a file found with contents is left as it is, and out: taken says so (0, with
    // nothing shown); every part of the mask is written whole.
    BOOL WriteNew(const QString& wardFolder, const QString& fileName, int mask, bool* taken);
    // What the user is told when the last Read skipped a file of another ward or period; empty
    // after any other read.
    QString SkippedText(const QString& wardFolder) const;
    BOOL IsModified() const;
    // Brings the roster, staff order and day information in line with the master data.
    BOOL Rebuild(CoStaffs* staffs, CoHolidays* holidays, BOOL linked, CoPeriodData* current);

    // The main file of a period that begins on the date: "YYYYMMDD.xml".
    static QString MainFileName(const CoDate& first);
    QString MainFileName() const { return MainFileName(m_first); }

    // Sets the ward and the bounds; day count from first to last inclusive.
    void SetBounds(int sectionId, const CoDate& first, const CoDate& last, const CoDate& staffWindowEnd);

    CoRoster* GetRoster() const { return m_roster.get(); }
    CoDateInfos* GetDateInfos() const { return m_dateInfos.get(); }
    CoStaffOrders* GetStaffOrders() const { return m_staffOrders.get(); }
    CoConditionSets* GetConditions() const { return m_conditions.get(); }

    int m_sectionId = 0;
    CoDate m_first;
    CoDate m_last;
    CoDate m_staffWindowEnd;
    int m_dayCount = 0;
    int m_periodIndex = -2; // -2 before use; 0 previous, 1 current, 2 next
    BOOL m_loaded = 0;
    QString m_fileName;
    BOOL m_temporary = 0;
    BOOL m_saveCondition = 1;
    QString m_comment;
    plat::FileTime m_savedTime;
    int m_periodKind = 0; // 1 one month, 2 four weeks

    Found GetFound() const { return m_found; }

  private:
    void ensureWishConditions();
    // Read, OtherWard or OtherPeriod for a period file's header.
    Found headerFound(const ArchiveHeader& header, bool checkDates) const;
    BOOL setAside(const QString& wardFolder, Found found);
    enum class Into { AnyFile, NewFile };
    BOOL write(const QString& wardFolder, const QString& fileName, int mask, Into into, bool* taken);

    CoScheduleInterface* m_owner;
    CoItemPtr<CoRoster> m_roster;
    CoItemPtr<CoDateInfos> m_dateInfos;
    CoItemPtr<CoStaffOrders> m_staffOrders;
    CoItemPtr<CoConditionSets> m_conditions;
    Found m_found = Found::Nothing;
};

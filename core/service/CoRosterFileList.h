#pragma once
// The saved rosters of one period of a ward, for the open and temporary-save dialogs: the main
// file first, then the temporary saves of that period, and on request a new temporary entry.
#include "core/model/CoTypes.h"
#include "platform/system/File.h"

#include <QString>

#include <memory>
#include <vector>

class CoPeriodData;
class CoScheduleInterface;
class CoSection;

class CoRosterFileList
{
  public:
    CoRosterFileList(CoScheduleInterface* service, const CoSection* section, PackedDate first,
                     BOOL addNewEntry);
    ~CoRosterFileList();
    CoRosterFileList(const CoRosterFileList&) = delete;
    CoRosterFileList& operator=(const CoRosterFileList&) = delete;

    int GetCount() const;
    // Relative to the ward folder; a null text out of range.
    QString GetFileName(int index) const;
    QString GetComment(int index) const;
    BOOL HasConditions(int index) const;
    BOOL GetSavedTime(int index, plat::FileTime* out) const;
    // Deletes the entry's file and the entry; 0 after showing why when the file stays. Only a
    // temporary save goes: never the main roster, and never while another user has the ward open,
    // since that user may be working on the save.
    BOOL DeleteEntry(int index);

    QString GetWardFolder() const { return m_wardFolder; }

    // The number N of a temporary save named "YYYYMMDD_N.xml" for the date text; 0 for a name
    // that is not one.
    static int TempNumber(const QString& name, const QString& dateText);
    // The largest such number anything in the folder tempFolder (a descriptor) bears, whatever
    // stands at it; 0 when nothing does.
    static int LargestTempNumber(int tempFolder, const QString& dateText);

  private:
    const CoPeriodData* entry(int index) const;

    std::vector<std::unique_ptr<CoPeriodData>> m_entries;
    QString m_wardFolder;
    CoScheduleInterface* m_service = nullptr;
    int m_sectionId = 0;
};

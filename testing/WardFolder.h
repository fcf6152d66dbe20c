#pragma once
// A data folder with wards and staff, made through the service's own saves, for tests and
// benchmarks that open wards.
#include "core/model/CoSection.h"
#include "core/model/CoStaff.h"
#include "core/service/DataFolder.h"
#include "core/service/ScheduleService.h"

#include <QDir>
#include <QString>

namespace vtest {

struct WardSettings
{
    QString folder = QStringLiteral("ward");
    DWORD range = CoSection::RangeMonth;
    int monthStart = 1;
    BOOL monthNext = 0;
    PackedDate fourWeekStart = 0;
    BOOL use4WeekSep = 0;
    BOOL isNormal = 1;
};

inline PackedDate packed(int year, int month, int day)
{
    return CoDate(year, month, day).Pack();
}

// The service must have its data folder set.
class WardFolder
{
  public:
    explicit WardFolder(svc::ScheduleService& service) : m_service(service) {}

    CoSections* sections() const
    {
        CoSections* out = nullptr;
        m_service.GetSections(&out);
        return out;
    }
    CoStaffs* staffs() const
    {
        CoStaffs* out = nullptr;
        m_service.GetStaffs(&out);
        return out;
    }

    // A ward saved into Sections.xml, with its folder made; its id.
    int addWard(const WardSettings& settings)
    {
        m_service.LoadSections();
        CoItem* item = nullptr;
        sections()->AddNew(&item);
        auto* ward = static_cast<CoSection*>(item);
        ward->SetName(settings.folder);
        ward->SetFolder(settings.folder);
        ward->SetRange(settings.range);
        ward->SetMonthStart(settings.monthStart);
        ward->SetIsMonthNext(settings.monthNext);
        ward->SetFourWeekStart(settings.fourWeekStart);
        ward->SetUse4WeekSep(settings.use4WeekSep);
        ward->SetIsNormal(settings.isNormal);
        m_service.SaveSections(sections());
        // Folder names ignore case, as on the systems data folders come from.
        if (svc::isPlainFolderName(settings.folder))
            QDir().mkpath(svc::folderPath(m_service.GetDataFolder(), settings.folder));
        return ward->GetID();
    }

    // A staff member in the ward from the date on (and, with leaveOn, out of it from then);
    // saved into Staffs.xml; its id.
    int addStaff(const QString& name, int wardId, PackedDate from, PackedDate leaveOn = 0)
    {
        m_service.LoadStaffs();
        CoItem* item = nullptr;
        staffs()->AddNew(&item);
        auto* staff = static_cast<CoStaff*>(item);
        addHistory(*staff, name, wardId, from);
        if (leaveOn)
            addHistory(*staff, name, 3, leaveOn);
        m_service.SaveStaffs(staffs());
        return staff->GetID();
    }

  private:
    static void addHistory(CoStaff& staff, const QString& name, int wardId, PackedDate from)
    {
        CoItem* entry = nullptr;
        staff.AddNew(&entry);
        auto* history = static_cast<CoStaffHistory*>(entry);
        history->SetName(name);
        history->SetSection(wardId);
        history->SetDate(from);
    }

    svc::ScheduleService& m_service;
};

} // namespace vtest

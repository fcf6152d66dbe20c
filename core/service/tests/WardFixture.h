#pragma once
// A service with its data folder set and a builder for wards and staff, plus the period files
// of the open ward as the tests read them back.
#include "core/interfaces/CoDataFiles.h"
#include "core/model/CoArchive.h"
#include "core/model/CoRoster.h"
#include "core/model/CoRosterCell.h"
#include "core/service/CoPeriodData.h"
#include "core/service/tests/ServiceFixture.h"
#include "testing/OtherUser.h"
#include "testing/WardFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <map>

namespace vtest {

class WardTest : public ServiceTest
{
  protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        ASSERT_EQ(service->SetDataFolder(dataFolder), 1);
    }

    QString wardPath(const QString& name) const { return dataFolder + QStringLiteral("/ward/") + name; }

    QByteArray bytesOf(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The header of a period file; all zero when it cannot be read.
    ArchiveHeader headerOf(const QString& path) const
    {
        ArchiveHeader header;
        const QByteArray bytes = bytesOf(path);
        DWORD error = 0;
        CheckArchiveHeader(bytes.constData(), std::size_t(bytes.size()), DFK_PERIOD, &header, &error);
        return header;
    }

    CoRoster* currentRoster() const { return service->period(1)->GetRoster(); }

    WardFolder folder{*service};
};

// A ward with one nurse in it, and the files of the data folder as a test compares them.
class NurseWardTest : public WardTest
{
  protected:
    void SetUp() override
    {
        WardTest::SetUp();
        ward = folder.addWard(vtest::WardSettings{});
        nurse = folder.addStaff(QStringLiteral("看護 花子"), ward, vtest::packed(2000, 1, 1));
    }

    // The day index of a date of the open ward.
    int day(int year, int month, int d) { return service->GetDayIndex(vtest::packed(year, month, d)); }

    void setDuty(int dayIndex, int duty)
    {
        CoRosterCell* cell = service->GetCell(dayIndex, service->GetStaffPosition(nurse));
        ASSERT_NE(cell, nullptr);
        ASSERT_EQ(cell->SetDuty(duty), 1);
    }
    int dutyOn(int dayIndex) { return service->GetCellDuty(dayIndex, service->GetStaffPosition(nurse)); }

    // The ward opened on February 2004, a duty set and saved once, as the users share it: its
    // folders are there, Temp too, and the data folder, the common folder and the ward's are
    // shared with the other user. `withDuties` saves the ward's and the common duties as well.
    // Call it in ASSERT_NO_FATAL_FAILURE: a failed step ends only the helper.
    void openSaveAndShareWard(bool withDuties)
    {
        ASSERT_EQ(service->OpenWard(ward, vtest::packed(2004, 2, 10), QString(), 0), 1);
        setDuty(day(2004, 2, 3), 7);
        ASSERT_EQ(service->SaveWard(QString(), QString(), 1, 0), 1);
        if (withDuties) {
            for (const BOOL common : {BOOL(0), BOOL(1)}) {
                CoDuties* duties = nullptr;
                ASSERT_EQ(service->GetDuties(&duties, common), 1);
                ASSERT_EQ(service->SaveDuties(common, duties), 1);
            }
        }
        service->CloseWard();
        ASSERT_TRUE(QDir().mkpath(wardPath(QStringLiteral("Temp"))));
        for (const QString& shared : {dataFolder, dataFolder + QStringLiteral("/common"), wardPath(QString())})
            ASSERT_TRUE(vtest::shareWithOtherUser(shared));
    }

    // Every file under the data folder with its contents.
    std::map<QString, QByteArray> snapshot() const
    {
        std::map<QString, QByteArray> files;
        QDirIterator it(dataFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.endsWith(QStringLiteral(".LCK")))
                files[path] = bytesOf(path);
        }
        return files;
    }

    int ward = 0;
    int nurse = 0;
};

} // namespace vtest

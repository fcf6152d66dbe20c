#pragma once
// A service with its data folder set and a builder for wards and staff, plus the period files
// of the open ward as the tests read them back.
#include "core/interfaces/CoDataFiles.h"
#include "core/model/CoArchive.h"
#include "core/model/CoRoster.h"
#include "core/service/CoPeriodData.h"
#include "core/service/tests/ServiceFixture.h"
#include "testing/WardFolder.h"

#include <QFile>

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

} // namespace vtest

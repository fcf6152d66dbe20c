#pragma once
// A service of the test's own on a copy of the generated sample ward, opened in the month the
// sample was made for, the user's settings in a file of the test's own, and the tools' files read
// back.
#include "core/model/CoDate.h"
#include "core/model/CoSection.h"
#include "core/service/tests/ServiceFixture.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tooltest {

inline bool copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(source);
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFile::copy(source, target)) {
            return false;
        }
    }
    return true;
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// UTF-16LE bytes as text; the byte-order mark stays as the first character.
inline QString fromUtf16Le(const QByteArray& bytes)
{
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(char16_t(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8)));
    return text;
}

class SampleWardTest : public vtest::ServiceTest
{
  protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        // Readable by all, as the test's children run as other users too.
        ASSERT_TRUE(settings.isValid());
        ASSERT_TRUE(QFile::setPermissions(settings.path(), QFile::permissions(settings.path()) |
                                                               QFileDevice::ReadOther |
                                                               QFileDevice::ExeOther));
        qputenv("DORVANE_REGISTRY", QFile::encodeName(settings.filePath(QStringLiteral("Registry.json"))));
        ASSERT_TRUE(QDir(dataFolder).removeRecursively());
        ASSERT_TRUE(copyFolder(QStringLiteral(VANTOR_SETUP_FOLDER "/サンプル"), dataFolder));
        ASSERT_TRUE(service->SetDataFolder(dataFolder));
        ASSERT_TRUE(service->LoadSections());
        CoSections* sections = nullptr;
        ASSERT_TRUE(service->GetSections(&sections));
        for (int i = 0; i < sections->GetCount() && !wardId; ++i)
            if (sections->GetItem(i)->GetID() != 1)
                wardId = sections->GetItem(i)->GetID();
        ASSERT_NE(wardId, 0);
    }

    void TearDown() override { qunsetenv("DORVANE_REGISTRY"); }

    // The sample's current month is the month it was made in: today's.
    void openWard() { ASSERT_TRUE(service->OpenWard(wardId, CoDate::Today().Pack(), QString(), 0)); }

    QTemporaryDir settings;
    int wardId = 0;
};

} // namespace tooltest

#include "core/model/CoPasswordHash.h"

#include <gtest/gtest.h>

#include <QStringList>

// A namespace of its own: the test files of an area compile together as one unit.
namespace copasswordhashtest {

using namespace CoPasswordHash;

TEST(PasswordHash, RecordVerifiesOnlyItsPassword)
{
    // Few iterations keep the test quick; the default cost is checked once below.
    const QString record = MakeRecord(QStringLiteral("秘密pass"), 1000);
    ASSERT_TRUE(IsRecord(record));
    EXPECT_FALSE(record.contains(QStringLiteral("秘密pass")));
    EXPECT_TRUE(Verify(record, QStringLiteral("秘密pass")));
    EXPECT_FALSE(Verify(record, QStringLiteral("秘密Pass")));
    EXPECT_FALSE(Verify(record, QString()));
    // A fresh salt each time: the same password never gives the same record.
    EXPECT_NE(MakeRecord(QStringLiteral("秘密pass"), 1000), record);
    EXPECT_TRUE(MakeRecord(QString()).isEmpty());
    const QString byDefault = MakeRecord(QStringLiteral("秘密pass"));
    EXPECT_TRUE(byDefault.startsWith(QStringLiteral("pbkdf2-sha256$%1$").arg(kIterations)));
}

TEST(PasswordHash, OldPlainValuesAndDamagedRecordsAreNotRecords)
{
    const QString good = MakeRecord(QStringLiteral("x"), 1000);
    ASSERT_TRUE(IsRecord(good));
    const QStringList parts = good.split(u'$');
    const QString cases[] = {
        QStringLiteral("password123"),
        QStringLiteral("pbkdf2-sha256$abc$def"),
        QStringLiteral("md5$1000$") + parts[2] + u'$' + parts[3],
        QStringLiteral("pbkdf2-sha256$999999999$") + parts[2] + u'$' + parts[3], // absurd cost
        QStringLiteral("pbkdf2-sha256$0$") + parts[2] + u'$' + parts[3],
        QStringLiteral("pbkdf2-sha256$1000$!!!$") + parts[3],
        QStringLiteral("pbkdf2-sha256$1000$") + parts[2] + u'$' + parts[3].left(10),
        QString(),
    };
    for (const QString& c : cases) {
        EXPECT_FALSE(IsRecord(c)) << c.toStdString();
        EXPECT_FALSE(Verify(c, QStringLiteral("x"))) << c.toStdString();
    }
    // Records keep their own parameters.
    EXPECT_TRUE(Verify(good, QStringLiteral("x")));
}

} // namespace copasswordhashtest

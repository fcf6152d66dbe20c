// Files written in a row, some of which fail: each folder and cause is told once, naming the first
// file that failed there for it, with the cause as it was when that file failed.
#include "platform/system/WriteFailures.h"

#include "platform/system/Refusal.h"

#include <gtest/gtest.h>

namespace {

using namespace plat;

TEST(WriteFailures, EachFolderAndCauseIsToldOnceNamingItsFirstFile)
{
    const QString ward = QStringLiteral("/d/ward/Bitmaps/");
    const QString common = QStringLiteral("/d/common/Bitmaps/");
    WriteFailures failures;
    EXPECT_TRUE(failures.texts(QStringLiteral("画像")).isEmpty()) << "nothing failed";
    failures.add(ward + "DUTY1.bmp", ERROR_ACCESS_DENIED);
    SetRefusedPath(ward + "DUTY2.bmp");
    failures.add(ward + "DUTY2.bmp", ERROR_NOT_A_FILE);
    failures.add(ward + "DUTY3.bmp", ERROR_ACCESS_DENIED);
    SetRefusedPath(ward + "DUTY4.bmp");
    failures.add(ward + "DUTY4.bmp", ERROR_NOT_A_FILE);
    failures.add(common + "Level0.bmp", ERROR_ACCESS_DENIED);
    failures.add(common + "Level1.bmp", ERROR_ACCESS_DENIED);
    failures.add(common + "Level2.bmp", ERROR_ACCESS_DENIED);
    SetRefusedPath(QString());
    const QString notWritten = QStringLiteral("を書き込めませんでした。\n");
    const QString denied = QStringLiteral("アクセスが拒否されました。");
    const auto notAFile = [](const QString& path) {
        return QStringLiteral("「%1」はファイルではないため、使用できません。").arg(path);
    };
    EXPECT_EQ(failures.texts(QStringLiteral("画像")),
              (QStringList{
                  "画像「" + ward + "DUTY1.bmp」ほか1件" + notWritten + denied,
                  "画像「" + ward + "DUTY2.bmp」" + notWritten + notAFile(ward + "DUTY2.bmp"),
                  "画像「" + ward + "DUTY4.bmp」" + notWritten + notAFile(ward + "DUTY4.bmp"),
                  "画像「" + common + "Level0.bmp」ほか2件" + notWritten + denied,
              }));
}

} // namespace

// Files written in a row, some of which fail: each folder and cause is told once, naming the first
// file that failed there for it, with the cause as it was when that file failed.
#include "platform/system/WriteFailures.h"

#include "platform/system/Refusal.h"
#include "platform/system/SharedFolder.h"
#include "testing/OtherUser.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace plat;

// Failed paths are fed to WriteFailures with Win32 error codes, and the whole list texts() returns
// is compared, so wording, order and number of messages are all checked. The first test makes up
// its paths and codes. The second takes its causes from real folders: OpenFolder fails, errno
// becomes a code, and addFolder records it.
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
    // Cleared before texts() runs: the messages expected below still name DUTY2 and DUTY4, so each
    // path must have been kept when its failure was added.
    SetRefusedPath(QString());
    const QString notWritten = QStringLiteral("を書き込めませんでした。\n");
    const QString denied = QStringLiteral("アクセスが拒否されました。");
    const auto notAFile = [](const QString& path) {
        return QStringLiteral("「%1」はファイルではないため、使用できません。").arg(path);
    };
    // Seven failures give four messages, in order of first failure. DUTY1 and DUTY3 share folder
    // and cause, hence "ほか1件"; DUTY2 and DUTY4 share a code, but their causes name different
    // paths, so they stay apart.
    EXPECT_EQ(failures.texts(QStringLiteral("画像")),
              (QStringList{
                  "画像「" + ward + "DUTY1.bmp」ほか1件" + notWritten + denied,
                  "画像「" + ward + "DUTY2.bmp」" + notWritten + notAFile(ward + "DUTY2.bmp"),
                  "画像「" + ward + "DUTY4.bmp」" + notWritten + notAFile(ward + "DUTY4.bmp"),
                  "画像「" + common + "Level0.bmp」ほか2件" + notWritten + denied,
              }));
}

// The folder the files were to go into cannot be opened, nor made where it is missing: a link or a
// moved data folder names where it stands; any other cause names the folder, as not made or as
// not opened. The data folder's move is told once.
TEST(WriteFailures, AFolderThatFailsIsNamedWithItsCause)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString data = temp.path() + QStringLiteral("/data");
    const QString shut = data + QStringLiteral("/shut");
    const QString closed = data + QStringLiteral("/closed");
    const QString linked = data + QStringLiteral("/linked");
    for (const QString& folder : {shut, closed})
        ASSERT_TRUE(QDir().mkpath(folder));
    // QTemporaryDir makes its folder for the owner alone; 0711 lets another user pass through to
    // data without listing it.
    ASSERT_EQ(::chmod(QFile::encodeName(temp.path()).constData(), 0711), 0);
    ASSERT_TRUE(vtest::shareWithOtherUser(data));
    ASSERT_TRUE(QFile::link(temp.path(), linked));
    // 0555 lets shut be entered but nothing be created in it, so Bitmaps fails at being made; mode
    // 0 on closed fails at being opened.
    ASSERT_EQ(::chmod(QFile::encodeName(shut).constData(), 0555), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), 0), 0);
    SharedFolderClaim claim;
    claim.claim(data);

    const QString failed = QStringLiteral("画像を書き込めませんでした。\n");
    const QString denied = QStringLiteral("アクセスが拒否されました。");
    WriteFailures failures;
    {
        // Mode bits do not hold back root, so the folders are tried as another user, and only
        // within this block.
        const vtest::FilesAsOtherUser otherUser;
        for (const QString& folder : {linked, shut + QStringLiteral("/Bitmaps"), closed}) {
            EXPECT_EQ(OpenFolder(folder, IfMissing::Make), -1) << folder.toStdString();
            // Takes errno as OpenFolder left it; a call put between the two could overwrite it.
            failures.addFolder(folder, errorFromErrno(errno));
        }
    }
    EXPECT_EQ(
        failures.texts(QStringLiteral("画像")),
        (QStringList{
            failed + QStringLiteral("「%1」はリンクのため、使用できません。").arg(linked),
            failed + QStringLiteral("フォルダ「%1/Bitmaps」を作成できませんでした。\n").arg(shut) + denied,
            failed + QStringLiteral("フォルダ「%1」を開けませんでした。\n").arg(closed) + denied,
        }));
    EXPECT_FALSE(QFile::exists(shut + QStringLiteral("/Bitmaps")));

    const QString renamed = data + QStringLiteral(".real");
    ASSERT_EQ(::rename(QFile::encodeName(data).constData(), QFile::encodeName(renamed).constData()), 0);
    // Each round has a fresh WriteFailures, so the second round's empty list shows that the
    // telling is remembered outside the collector.
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "first" : "after");
        WriteFailures moved;
        EXPECT_EQ(OpenFolder(data + QStringLiteral("/Bitmaps"), IfMissing::Make), -1);
        moved.addFolder(data + QStringLiteral("/Bitmaps"), errorFromErrno(errno));
        EXPECT_EQ(moved.texts(QStringLiteral("画像")),
                  first ? QStringList{failed + errorText(ERROR_FILE_INVALID)} : QStringList{});
    }
    // This would fail had OpenFolder made data anew with Bitmaps inside, since a directory cannot
    // be renamed over one that is not empty.
    ASSERT_EQ(::rename(QFile::encodeName(renamed).constData(), QFile::encodeName(data).constData()), 0);
    for (const QString& folder : {shut, closed})
        ::chmod(QFile::encodeName(folder).constData(), 0755);
}

} // namespace

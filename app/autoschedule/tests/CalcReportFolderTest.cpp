// The ward's Report folder replaced by another user of the data folder with a link to a private
// folder of the user who runs the calculation: the report goes nowhere near it, and the user is
// told that the folder is a link and where it stands.
#include "CalcFixture.h"

#include "app/roster/Options.h"
#include "core/model/CoSection.h"
#include "testing/OtherUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace calcreportfoldertest {

using namespace calctest;
using namespace plat;

TEST_F(CalcTest, AReportFolderThatIsALinkIsNeverEnteredAndIsNamed)
{
    doc()->m_pOptions->OutReport = 1;
    const QString ward = dataFolder + QStringLiteral("/") + service()->GetCurrentSection()->GetFolder();
    const QString report = ward + QStringLiteral("/Report");
    const QString mine = QFileInfo(dataFolder).absolutePath() + QStringLiteral("/mine");
    ASSERT_TRUE(QDir().mkpath(mine));
    ASSERT_EQ(::chmod(mine.toLocal8Bit().constData(), 0700), 0);
    const CoDate begin = CoDate::FromPacked(service()->GetBeginDate());
    const QString page =
        mine + QString::asprintf("/%04d%02d%02d-1.htm", int(begin.Year), int(begin.Month), int(begin.Day));
    {
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("my own page");
    }
    ASSERT_TRUE(vtest::shareWithOtherUser(ward));
    ASSERT_TRUE(vtest::plantLinkAsOtherUser(mine, report));

    pressF5();
    ASSERT_TRUE(engine.running);
    uitest::ModalScript script;
    script.pressKey(VK_RETURN);
    script.pressKey(VK_RETURN);
    engine.finish(threeResults());
    ASSERT_TRUE(pumpUntil([&] { return script.dialogsSeen() == 2; }));
    ASSERT_EQ(script.messageBoxes().size(), 2u);
    EXPECT_EQ(script.messageBoxes()[0].text,
              QStringLiteral("計算レポートを書き込めませんでした。\n「%1」はリンクのため、使用できません。")
                  .arg(report));
    EXPECT_TRUE(script.messageBoxes()[1].text.startsWith(QStringLiteral("計算終了")));
    EXPECT_TRUE(engine.reports.empty());
    EXPECT_EQ(QDir(mine).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(page).fileName()});
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("my own page"));
}

// The report's pictures go beside the ward's data and the common data, in their Bitmaps folders.
// Another user of the data folder puts a link to a private folder of the user's in place of the
// common one, or a file in place of the ward's: no picture goes through the link or over the
// file, and the user is told what stands where, after the report itself is written.
TEST_F(CalcTest, APicturesFolderThatIsALinkOrNoFolderIsNamed)
{
    doc()->m_pOptions->OutReport = 1;
    const QString ward = dataFolder + QStringLiteral("/") + service()->GetCurrentSection()->GetFolder();
    const QString common = dataFolder + QStringLiteral("/common");
    const QString mine = QFileInfo(dataFolder).absolutePath() + QStringLiteral("/mine");
    ASSERT_TRUE(QDir().mkpath(mine));
    ASSERT_EQ(::chmod(mine.toLocal8Bit().constData(), 0700), 0);
    for (const QString& folder : {ward, common})
        ASSERT_TRUE(vtest::shareWithOtherUser(folder));
    const QString commonBitmaps = common + QStringLiteral("/Bitmaps");
    const QString wardBitmaps = ward + QStringLiteral("/Bitmaps");
    ASSERT_TRUE(vtest::plantLinkAsOtherUser(mine, commonBitmaps));
    ASSERT_TRUE(vtest::plantOddAsOtherUser(vtest::Odd::File, wardBitmaps));
    const vtest::Entry planted = vtest::entryAt(wardBitmaps);

    pressF5();
    ASSERT_TRUE(engine.running);
    uitest::ModalScript script;
    for (int i = 0; i < 3; ++i)
        script.pressKey(VK_RETURN);
    engine.finish(threeResults());
    ASSERT_TRUE(pumpUntil([&] { return script.dialogsSeen() == 3; }))
        << "boxes seen: " << script.dialogsSeen();
    ASSERT_EQ(script.messageBoxes().size(), 3u);
    EXPECT_EQ(
        script.messageBoxes()[0].text,
        QStringLiteral(
            "計算レポートの画像を書き込めませんでした。\n「%1」はフォルダではないため、使用できません。")
            .arg(wardBitmaps));
    EXPECT_EQ(
        script.messageBoxes()[1].text,
        QStringLiteral("計算レポートの画像を書き込めませんでした。\n「%1」はリンクのため、使用できません。")
            .arg(commonBitmaps));
    EXPECT_TRUE(script.messageBoxes()[2].text.startsWith(QStringLiteral("計算終了")));
    EXPECT_TRUE(QDir(mine).isEmpty()) << "nothing went through the link";
    EXPECT_EQ(vtest::entryAt(wardBitmaps), planted);
    QFile file(wardBitmaps);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("planted"));
}

// A picture that cannot be written, for a FIFO another user of the data folder put at its name or
// a Bitmaps folder the user may not write, is told once per cause after the report, naming the
// picture; every other picture is written.
TEST_F(CalcTest, APictureThatCannotBeWrittenIsToldOncePerCause)
{
    doc()->m_pOptions->OutReport = 1;
    const QString ward = dataFolder + QStringLiteral("/") + service()->GetCurrentSection()->GetFolder();
    const QString common = dataFolder + QStringLiteral("/common");
    const QString wardBitmaps = ward + QStringLiteral("/Bitmaps");
    const QString commonBitmaps = common + QStringLiteral("/Bitmaps");
    // The other user reaches the data folder and works in it as every member of a share does.
    ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0711), 0);
    for (const QString& folder : {dataFolder, ward, common, wardBitmaps, commonBitmaps}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(vtest::shareWithOtherUser(folder));
    }
    CoDuties* duties = nullptr;
    ASSERT_TRUE(service()->GetDuties(&duties, 0));
    ASSERT_GE(duties->GetCount(), 2);
    QStringList pictures;
    for (int i = 0; i < duties->GetCount(); ++i) {
        pictures << wardBitmaps + QStringLiteral("/DUTY%1.bmp").arg(duties->GetItem(i)->GetID());
        QFile::remove(pictures.back());
    }
    const QString fifo = pictures.takeAt(1);
    ASSERT_TRUE(vtest::plantOddAsOtherUser(vtest::Odd::Fifo, fifo));
    const vtest::Entry planted = vtest::entryAt(fifo);
    for (int level = 0; level < 3; ++level)
        QFile::remove(commonBitmaps + QStringLiteral("/Level%1.bmp").arg(level));
    ASSERT_EQ(::chmod(commonBitmaps.toLocal8Bit().constData(), 0555), 0);

    pressF5();
    ASSERT_TRUE(engine.running);
    uitest::ModalScript script;
    for (int i = 0; i < 3; ++i)
        script.pressKey(VK_RETURN);
    {
        const vtest::FilesAsOtherUser otherUser;
        engine.finish(threeResults());
        ASSERT_TRUE(pumpUntil([&] { return script.dialogsSeen() == 3; }))
            << "boxes seen: " << script.dialogsSeen();
    }
    ASSERT_TRUE(vtest::shareWithOtherUser(commonBitmaps));
    ASSERT_EQ(script.messageBoxes().size(), 3u);
    EXPECT_EQ(script.messageBoxes()[0].text,
              QStringLiteral("計算レポートの画像「%1」を書き込めませんでした。\n"
                             "「%1」はファイルではないため、使用できません。")
                  .arg(fifo));
    EXPECT_EQ(script.messageBoxes()[1].text,
              QStringLiteral("計算レポートの画像「%1/Level0.bmp」ほか2件を書き込めませんでした。\n"
                             "アクセスが拒否されました。")
                  .arg(commonBitmaps));
    EXPECT_TRUE(script.messageBoxes()[2].text.startsWith(QStringLiteral("計算終了")));
    EXPECT_EQ(engine.reports.size(), 1u) << "the report itself is written";
    for (const QString& picture : pictures)
        EXPECT_GT(QFileInfo(picture).size(), 0) << picture.toStdString();
    EXPECT_EQ(vtest::entryAt(fifo), planted) << "the FIFO stands as it was";
}

} // namespace calcreportfoldertest

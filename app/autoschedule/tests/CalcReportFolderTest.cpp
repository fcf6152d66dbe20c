// The ward's Report folder replaced by another user of the data folder with a link to a private
// folder of the user who runs the calculation: the report goes nowhere near it, and the user is
// told that the folder is a link and where it stands.
#include "CalcFixture.h"

#include "app/roster/Options.h"
#include "core/model/CoSection.h"
#include "testing/OtherUser.h"

#include <QDir>
#include <QFile>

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

} // namespace calcreportfoldertest

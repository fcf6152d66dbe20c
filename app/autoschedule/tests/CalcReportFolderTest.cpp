// The ward's Report folder replaced by another user of the data folder with a link to a private
// folder of the user who runs the calculation: the report goes nowhere near it, and the user is
// told that the folder is a link and where it stands.
#include "CalcFixture.h"

#include "app/roster/Options.h"
#include "core/model/CoDate.h"
#include "core/model/CoSection.h"
#include "testing/OtherUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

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

// An engine that makes no report where the user may write leaves the folder as it was and
// nothing is told but the run's end.
TEST_F(CalcTest, AnEngineWithNothingToReportLeavesNoPageAndTellsNothing)
{
    doc()->m_pOptions->OutReport = 1;
    engine.nothingToReport = true;
    const QString report = dataFolder + QStringLiteral("/") + service()->GetCurrentSection()->GetFolder() +
                           QStringLiteral("/Report");
    pressF5();
    ASSERT_TRUE(engine.running);
    uitest::ModalScript script;
    script.pressKey(VK_RETURN);
    engine.finish(threeResults());
    ASSERT_TRUE(pumpUntil([&] { return script.dialogsSeen() == 1; }));
    ASSERT_EQ(script.messageBoxes().size(), 1u);
    EXPECT_TRUE(script.messageBoxes()[0].text.startsWith(QStringLiteral("計算終了")))
        << script.messageBoxes()[0].text.toStdString();
    ASSERT_EQ(engine.reports.size(), 1u) << "the engine was asked";
    EXPECT_EQ(QDir(report).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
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

// Where the report and its pictures go, as the fixture's data folder has them.
struct ReportPlaces
{
    QString ward, common, report, wardBitmaps, commonBitmaps;
    QString fifo; // a duty's picture
    QString page; // the report's first page
};

// What stands in the way of the report and its pictures.
struct UnwritableCase
{
    const char* what;
    bool fifo;                                // another user's FIFO at a duty's picture
    QString ReportPlaces::*limited;           // a folder the user may not write
    QString ReportPlaces::*gone;              // a folder that is not there, or null
    QStringList (*told)(const ReportPlaces&); // the boxes before the run's end box
    bool reportWritten;
};

// Named in a failure's report by what stands in the way.
void PrintTo(const UnwritableCase& c, std::ostream* out)
{
    *out << c.what;
}

class CalcUnwritableTest : public CalcTest, public ::testing::WithParamInterface<UnwritableCase>
{
};

// A picture that cannot be written, for a FIFO another user of the data folder put at its name or
// a Bitmaps folder the user may not write, is told once per cause after the report, naming the
// picture; every other picture is written. A Bitmaps or Report folder that cannot be made is named
// with its cause, and nothing goes there.
TEST_P(CalcUnwritableTest, IsToldOncePerFolderAndCause)
{
    doc()->m_pOptions->OutReport = 1;
    ReportPlaces at;
    at.ward = dataFolder + QStringLiteral("/") + service()->GetCurrentSection()->GetFolder();
    at.common = dataFolder + QStringLiteral("/common");
    at.report = at.ward + QStringLiteral("/Report");
    at.wardBitmaps = at.ward + QStringLiteral("/Bitmaps");
    at.commonBitmaps = at.common + QStringLiteral("/Bitmaps");
    const CoDate begin = CoDate::FromPacked(service()->GetBeginDate());
    at.page = at.report +
              QString::asprintf("/%04d%02d%02d-1.htm", int(begin.Year), int(begin.Month), int(begin.Day));
    // The other user reaches the data folder and works in it as every member of a share does.
    ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0711), 0);
    for (const QString& folder : {dataFolder, at.ward, at.common, at.wardBitmaps, at.commonBitmaps}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(vtest::shareWithOtherUser(folder));
    }
    ASSERT_FALSE(QFileInfo::exists(at.report));
    // A Report folder the user may not write stands there already.
    if (GetParam().limited == &ReportPlaces::report) {
        ASSERT_TRUE(QDir().mkpath(at.report));
        ASSERT_TRUE(vtest::shareWithOtherUser(at.report));
    }
    CoDuties* duties = nullptr;
    ASSERT_TRUE(service()->GetDuties(&duties, 0));
    ASSERT_GE(duties->GetCount(), 2);
    QStringList pictures;
    for (int i = 0; i < duties->GetCount(); ++i) {
        pictures << at.wardBitmaps + QStringLiteral("/DUTY%1.bmp").arg(duties->GetItem(i)->GetID());
        QFile::remove(pictures.back());
    }
    if (GetParam().fifo) {
        at.fifo = pictures.takeAt(1);
        ASSERT_TRUE(vtest::plantOddAsOtherUser(vtest::Odd::Fifo, at.fifo));
    }
    const vtest::Entry planted = vtest::entryAt(at.fifo);
    for (int level = 0; level < 3; ++level)
        QFile::remove(at.commonBitmaps + QStringLiteral("/Level%1.bmp").arg(level));
    if (GetParam().gone) {
        ASSERT_TRUE(QDir(at.*GetParam().gone).removeRecursively());
    }
    const QString limited = at.*GetParam().limited;
    ASSERT_EQ(::chmod(limited.toLocal8Bit().constData(), 0555), 0);

    const QStringList told = GetParam().told(at);
    pressF5();
    ASSERT_TRUE(engine.running);
    uitest::ModalScript script;
    for (qsizetype i = 0; i <= told.size(); ++i)
        script.pressKey(VK_RETURN);
    {
        const vtest::FilesAsOtherUser otherUser;
        engine.finish(threeResults());
        // The run's end box comes after every box of what could not be written.
        ASSERT_TRUE(pumpUntil([&] {
            return !script.messageBoxes().empty() &&
                   script.messageBoxes().back().text.startsWith(QStringLiteral("計算終了"));
        })) << "boxes seen: "
            << script.dialogsSeen();
    }
    ASSERT_TRUE(vtest::shareWithOtherUser(limited));
    std::vector<std::string> seen, expected;
    for (const auto& box : script.messageBoxes())
        seen.push_back(box.text.toStdString());
    seen.pop_back();
    for (const QString& text : told)
        expected.push_back(text.toStdString());
    EXPECT_EQ(seen, expected);
    if (GetParam().gone) {
        EXPECT_FALSE(QFileInfo::exists(at.*GetParam().gone)) << "nothing made";
    }
    if (GetParam().reportWritten) {
        ASSERT_EQ(engine.reports.size(), 1u) << "the report itself is written";
        EXPECT_TRUE(QFileInfo::exists(engine.reports[0]));
        for (const QString& picture : pictures)
            EXPECT_GT(QFileInfo(picture).size(), 0) << picture.toStdString();
    } else {
        EXPECT_FALSE(QFileInfo::exists(at.page));
        // With no folder to go into, the engine is not asked for the report.
        if (GetParam().gone) {
            EXPECT_TRUE(engine.reports.empty());
        }
        for (const QString& picture : pictures)
            EXPECT_FALSE(QFileInfo::exists(picture)) << picture.toStdString();
    }
    if (GetParam().fifo) {
        EXPECT_EQ(vtest::entryAt(at.fifo), planted) << "the FIFO stands as it was";
    }
}

// The first line of a folder's failure for what was to be written there.
QString folderNotMade(const QString& what, const QString& folder)
{
    return what + QStringLiteral("を書き込めませんでした。\nフォルダ「%1」を作成できませんでした。\n"
                                 "アクセスが拒否されました。")
                      .arg(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, CalcUnwritableTest,
    ::testing::Values(
        UnwritableCase{"a_fifo_at_a_picture_and_a_pictures_folder_not_writable", true,
                       &ReportPlaces::commonBitmaps, nullptr,
                       [](const ReportPlaces& at) {
                           return QStringList{
                               QStringLiteral("計算レポートの画像「%1」を書き込めませんでした。\n"
                                              "「%1」はファイルではないため、使用できません。")
                                   .arg(at.fifo),
                               QStringLiteral(
                                   "計算レポートの画像「%1/Level0.bmp」ほか2件を書き込めませんでした。\n"
                                   "アクセスが拒否されました。")
                                   .arg(at.commonBitmaps)};
                       },
                       true},
        UnwritableCase{"no_common_pictures_folder_in_a_common_folder_not_writable", false,
                       &ReportPlaces::common, &ReportPlaces::commonBitmaps,
                       [](const ReportPlaces& at) {
                           return QStringList{
                               folderNotMade(QStringLiteral("計算レポートの画像"), at.commonBitmaps)};
                       },
                       true},
        UnwritableCase{"no_report_folder_in_a_ward_folder_not_writable", false, &ReportPlaces::ward,
                       &ReportPlaces::report,
                       [](const ReportPlaces& at) {
                           return QStringList{folderNotMade(QStringLiteral("計算レポート"), at.report)};
                       },
                       false},
        UnwritableCase{"a_report_folder_not_writable", false, &ReportPlaces::report, nullptr,
                       [](const ReportPlaces& at) {
                           return QStringList{QStringLiteral("計算レポート「%1」を書き込めませんでした。\n"
                                                             "アクセスが拒否されました。")
                                                  .arg(at.page)};
                       },
                       false}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace calcreportfoldertest

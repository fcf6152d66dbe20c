// Another member of a group share renames the data folder while a ward is open and puts a link to
// a private folder of the user in its place. The user's save, CSV export and usage log go neither
// where the link leads nor into the renamed folder; every save says why, naming the data folder,
// the export and the log say nothing more, and the user works again once a ward is opened on a
// data folder.
#include "core/model/CoDuty.h"
#include "core/model/CoRosterCell.h"
#include "platform/system/SysError.h"
#include "plugins/tools/Lupica/CoCsvTool.h"
#include "plugins/tools/Zennor/CoLogTool.h"
#include "plugins/tools/tests/ToolFixture.h"
#include "testing/FolderFiles.h"
#include "testing/OtherUser.h"

#include <QDir>
#include <QFile>

#include <map>
#include <sys/stat.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace datafoldermovedtest {

using namespace tooltest;

namespace {

using vtest::filesBelow;

class DataFolderMovedTest : public SampleWardTest
{
  protected:
    void SetUp() override
    {
        SampleWardTest::SetUp();
        openWard();
        log.SetOwner(service.get());
        log.Attach();
        csv.SetOwner(service.get());
        csv.enabled = true;
        csv.folder = dataFolder + QStringLiteral("/StandardCSV");
        ASSERT_TRUE(csv.Export()) << csv.status.toStdString();
        service->Notify(SEV_STAFFADD, SES_BEGIN);
        ASSERT_TRUE(messages.shown.empty());
        // The share's top folder is the group's; the user's own folder nobody else's.
        ASSERT_TRUE(vtest::shareWithOtherUser(outside.path()));
        ASSERT_TRUE(QDir().mkpath(privateFolder));
        ASSERT_EQ(::chmod(privateFolder.toLocal8Bit().constData(), 0700), 0);
        QFile own(privateFolder + QStringLiteral("/notes.txt"));
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("mine\n");
        own.close();
    }
    void TearDown() override
    {
        log.Detach();
        SampleWardTest::TearDown();
    }

    void setSomeDuty()
    {
        CoDuties* duties = nullptr;
        ASSERT_TRUE(service->GetDuties(&duties, 0));
        int duty = 0;
        for (int i = 0; i < duties->GetCount() && !duty; ++i)
            duty = duties->GetItem(i)->GetID();
        CoRosterCell* cell = service->GetCell(service->GetPeriodInfo(SPQ_FIRST), 0);
        ASSERT_NE(cell, nullptr);
        ASSERT_EQ(cell->SetDuty(cell->GetDuty() == duty ? 0 : duty), 1);
    }

    CoLogTool log;
    CoCsvTool csv;
    QString privateFolder = outside.filePath(QStringLiteral("private"));
};

} // namespace

TEST_F(DataFolderMovedTest, NothingIsSavedWhereTheRenamedFolderNorWhereItsPathLeadsAndEverySaveSaysWhy)
{
    const QString renamed = dataFolder + ".moved";
    const auto privateBefore = filesBelow(privateFolder);
    const auto sharedBefore = filesBelow(dataFolder);
    ASSERT_TRUE(vtest::plantLinkAsOtherUser(privateFolder, dataFolder));

    setSomeDuty();
    EXPECT_EQ(service->SaveWard(QString(), QString(), 1, 0), 0);
    ASSERT_EQ(messages.shown.size(), 1u) << "the save is refused and says why";
    const QString told = plat::errorText(plat::ERROR_FILE_INVALID);
    EXPECT_TRUE(told.contains(QStringLiteral("「%1」").arg(dataFolder))) << told.toStdString();
    EXPECT_TRUE(messages.shown[0].text.startsWith(told)) << messages.shown[0].text.toStdString();

    // The export and the log are refused too, with no further box; the export's own list says why,
    // and only that.
    EXPECT_FALSE(csv.Export());
    EXPECT_EQ(csv.status, told + u'\n');
    service->Notify(SEV_STAFFADD, SES_END);
    EXPECT_EQ(messages.shown.size(), 1u) << "the export and the log said nothing more";
    EXPECT_EQ(service->SaveWard(QString(), QString(), 1, 0), 0);
    ASSERT_EQ(messages.shown.size(), 2u) << "every save refused says why";
    EXPECT_TRUE(messages.shown[1].text.startsWith(told)) << messages.shown[1].text.toStdString();
    EXPECT_EQ(filesBelow(privateFolder), privateBefore);
    EXPECT_EQ(filesBelow(renamed), sharedBefore);

    // Opening the ward again takes the folder the path leads to now: no data folder, so nothing.
    messages.shown.clear();
    EXPECT_EQ(service->OpenWard(wardId, CoDate::Today().Pack(), QString(), 0), 0);
    EXPECT_EQ(messages.texts(),
              std::vector<QString>{dataFolder + QStringLiteral("は\nDorvaneのデータフォルダではありません")});
    EXPECT_EQ(filesBelow(privateFolder), privateBefore);

    // The share's folder put back, the ward opened again: the user's saves go there again.
    ASSERT_TRUE(QFile::remove(dataFolder));
    ASSERT_EQ(::rename(renamed.toLocal8Bit().constData(), dataFolder.toLocal8Bit().constData()), 0);
    messages.shown.clear();
    openWard();
    setSomeDuty();
    EXPECT_EQ(service->SaveWard(QString(), QString(), 1, 0), 1);
    EXPECT_TRUE(csv.Export()) << csv.status.toStdString();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_NE(filesBelow(dataFolder), sharedBefore);
}

// After the data folder moved, a save the user keeps in the folder opened tells of the export that
// failed by what was saved: the roster, or a temporary save that left the roster as it was.
TEST_F(DataFolderMovedTest, TheExportsBoxAfterAKeptSaveSaysWhatWasSaved)
{
    csv.Attach();
    ASSERT_TRUE(vtest::plantAsOtherUser(dataFolder, [](int, const QByteArray&) { return true; }));
    const CoDate begin = CoDate::FromPacked(service->GetBeginDate());
    const QString temp =
        QString::asprintf("Temp\\%04d%02d%02d_1.xml", int(begin.Year), int(begin.Month), int(begin.Day));
    const struct
    {
        const char* what;
        QString file;
        QString said;
    } saves[] = {
        {"一時保存", temp, QStringLiteral("一時保存しましたが、CSV出力に失敗しました。\n")},
        {"保存", QString(), QStringLiteral("勤務表は保存されましたが、CSV出力に失敗しました。\n")},
    };
    messages.answer = IDYES;
    for (const auto& save : saves) {
        SCOPED_TRACE(save.what);
        setSomeDuty();
        messages.shown.clear();
        EXPECT_EQ(service->SaveWard(save.file, QString(), 1, 0), 1);
        ASSERT_EQ(messages.shown.size(), 3u) << "the offer, the export's box, where the work went";
        EXPECT_EQ(messages.shown[1].text, save.said + csv.status);
    }
    csv.Detach();
}

// Naming the data folder again takes the folder its path leads to now, as opening a ward does.
TEST_F(DataFolderMovedTest, TheDataFolderNamedAgainIsTheOneItsPathLeadsToNow)
{
    const QString renamed = dataFolder + ".moved";
    ASSERT_EQ(::rename(dataFolder.toLocal8Bit().constData(), renamed.toLocal8Bit().constData()), 0);
    ASSERT_TRUE(copyFolder(renamed, dataFolder));
    ASSERT_EQ(service->SetDataFolder(dataFolder), 1);
    EXPECT_EQ(service->LoadSections(), 1);
    EXPECT_TRUE(messages.shown.empty());
}

} // namespace datafoldermovedtest

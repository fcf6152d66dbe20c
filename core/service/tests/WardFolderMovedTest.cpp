// Another user of the share renames the open ward's folder or the data folder, puts a copy or a
// link in its place, or puts it back, while the ward is open. The user's saves never follow the
// name to another folder, nothing is made where the folder was, every refused save says why and
// offers to keep what was typed in the folder the ward was opened in, saying where it stands now,
// the saves go on once the name leads to that folder again, and 開く reads the wards of the data
// folder the path leads to now.
#include "core/model/CoDate.h"
#include "core/model/CoSection.h"
#include "core/service/CoPeriodData.h"
#include "core/service/SettingsDialogs.h"
#include "core/service/tests/MovedWardFixture.h"
#include "platform/system/SysError.h"
#include "testing/FolderFiles.h"
#include "testing/OtherUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <sys/stat.h>
#include <utility>

// A namespace of its own: the test files of an area compile together as one unit.
namespace wardfoldermovedtest {

namespace {

using vtest::packed;

const PackedDate kFeb2004 = vtest::kMovedWardDate;

// Lock files left out: this user's stays held while the ward is open.
std::map<QString, QByteArray> filesBelow(const QString& folder)
{
    return vtest::filesBelow(folder, vtest::Locks::LeftOut);
}

class WardFolderMovedTest : public vtest::MovedWardTest
{
};

} // namespace

// A colleague restores the ward from a copy while the user works (mv ward ward.moved, a copy at
// ward) and opens it: the copy is theirs to write. The user's save never writes into the copy;
// it says why and where the ward the user opened stands, and keeps the user's duty there once the
// user agrees, so that each folder holds its own user's duties.
TEST_F(WardFolderMovedTest, AWardFolderReplacedByACopyTakesNoSaveOfThisUserAndKeepsItWhereTheWardWasOpened)
{
    ASSERT_TRUE(vtest::plantCopyAsOtherUser(wardFolder()));
    const QString opened = QFileInfo(wardFolder() + ".moved").canonicalFilePath();
    EXPECT_EQ(otherProgramSaves(), 0) << "the copy's user has it for writing";
    const auto copyBefore = filesBelow(wardFolder());
    const auto openedBefore = filesBelow(opened);

    messages.answer = IDNO;
    EXPECT_EQ(service->SaveWard(QString(), QString(), 1, 0), 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(asked()[0],
              std::pair(movedText(QStringLiteral("病棟のフォルダ"), wardFolder()) + offerText(opened), true));
    EXPECT_EQ(filesBelow(wardFolder()), copyBefore);
    EXPECT_EQ(filesBelow(opened), openedBefore);
    EXPECT_EQ(service->IsModified(), 1) << "what was typed is still there";

    messages.shown.clear();
    messages.answer = IDYES;
    EXPECT_EQ(service->SaveWard(QString(), QString(), 1, 0), 1);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].text, keptText(opened));
    EXPECT_EQ(filesBelow(wardFolder()), copyBefore) << "the copy is its user's";
    EXPECT_EQ(dutiesIn(opened), std::pair(9, 0));
    EXPECT_EQ(dutiesIn(wardFolder()), std::pair(0, 5));
}

// Renamed away with nothing in its place, the ward's folder is not made again by a save: every
// save says so, names where the folder stands, and a temporary save the user agrees to goes there.
// Put back, the saves go on without a word.
TEST_F(WardFolderMovedTest, AWardFolderRenamedAwayIsNotMadeAgainAndEverySaveSaysWhereItStands)
{
    ASSERT_TRUE(vtest::plantAsOtherUser(wardFolder(), [](int, const QByteArray&) { return true; }));
    const QString opened = QFileInfo(wardFolder() + ".moved").canonicalFilePath();
    const auto openedBefore = filesBelow(opened);
    messages.answer = IDNO;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        messages.shown.clear();
        EXPECT_EQ(service->SaveWard(QString(), QString(), 1, 0), 0);
        ASSERT_EQ(messages.shown.size(), 1u) << "told every time";
        EXPECT_TRUE(
            messages.shown[0].text.startsWith(movedText(QStringLiteral("病棟のフォルダ"), wardFolder())))
            << messages.shown[0].text.toStdString();
        EXPECT_FALSE(QFileInfo::exists(wardFolder())) << "not made again";
        EXPECT_EQ(filesBelow(opened), openedBefore);
    }

    messages.shown.clear();
    messages.answer = IDYES;
    EXPECT_EQ(service->SaveWard(QStringLiteral("Temp\\20040201_1.xml"), QStringLiteral("案"), 1, 0), 1);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, movedText(QStringLiteral("病棟のフォルダ"), wardFolder()) +
                                          offerText(opened, QStringLiteral("一時保存")));
    EXPECT_EQ(messages.shown[1].text, keptText(opened));
    EXPECT_TRUE(QFileInfo::exists(opened + "/Temp/20040201_1.xml"));
    EXPECT_FALSE(QFileInfo::exists(wardFolder()));

    ASSERT_TRUE(vtest::plantAsOtherUser(wardFolder(), [](int dir, const QByteArray& name) {
        return ::renameat(dir, (name + ".moved").constData(), dir, name.constData()) == 0;
    }));
    messages.shown.clear();
    setDuty(day(2004, 2, 5), 6);
    EXPECT_EQ(service->SaveWard(QString(), QString(), 1, 0), 1);
    EXPECT_EQ(messages.texts(), std::vector<QString>{});
    EXPECT_EQ(dutiesIn(wardFolder()).second, 6);
}

// The data folder renamed away and back (the same folder) while the user works: the saves refused
// meanwhile say so each time, naming the data folder, and the saves go on once it is back.
TEST_F(WardFolderMovedTest, TheDataFolderPutBackTakesTheSavesAgain)
{
    const auto away = [](int, const QByteArray&) { return true; };
    const auto back = [](int dir, const QByteArray& name) {
        return ::renameat(dir, (name + ".moved").constData(), dir, name.constData()) == 0;
    };
    ASSERT_TRUE(vtest::plantAsOtherUser(dataFolder, away));
    messages.answer = IDNO;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        messages.shown.clear();
        EXPECT_EQ(service->SaveWard(QString(), QString(), 1, 0), 0);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(asked()[0],
                  std::pair(movedText(QStringLiteral("データフォルダ"), dataFolder) +
                                offerText(QFileInfo(dataFolder + ".moved").canonicalFilePath() + "/ward"),
                            true));
    }
    ASSERT_TRUE(vtest::plantAsOtherUser(dataFolder, back));
    messages.shown.clear();
    EXPECT_EQ(service->SaveWard(QString(), QString(), 1, 0), 1);
    EXPECT_EQ(messages.texts(), std::vector<QString>{});
    EXPECT_EQ(dutiesIn(wardFolder()), std::pair(9, 0));
}

// 開く reads the wards of the data folder its path leads to now, another member's copy put there,
// and opens the ward there; cancelled, it leaves the open ward in the folder it was opened in.
TEST_F(WardFolderMovedTest, TheOpenDialogListsAndOpensTheWardsOfTheDataFolderItsPathLeadsToNow)
{
    ASSERT_TRUE(vtest::plantCopyAsOtherUser(dataFolder));
    EXPECT_EQ(otherProgramSaves(), 0);
    const auto copyBefore = filesBelow(dataFolder);
    const auto openedBefore = filesBelow(dataFolder + ".moved");
    int runs = 0;
    bool choose = false;
    svc::SettingsDialogOverride dialog(SDK_OPEN, [&](svc::SettingsDialogData& data) {
        ++runs;
        EXPECT_NE(data.sections ? data.sections->GetByID(ward) : nullptr, nullptr) << "the list was read";
        data.openSectionId = ward;
        data.openDate = kFeb2004;
        return choose ? plat::IDOK : plat::IDCANCEL;
    });
    EXPECT_EQ(service->RunSettingsDialog(nullptr, SDK_OPEN, ward, kFeb2004, 0), 0);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(messages.texts(), std::vector<QString>{});
    messages.answer = IDNO;
    EXPECT_EQ(service->SaveWard(QString(), QString(), 1, 0), 0) << "the open ward is the one opened";
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(filesBelow(dataFolder), copyBefore);
    EXPECT_EQ(filesBelow(dataFolder + ".moved"), openedBefore);

    messages.shown.clear();
    choose = true;
    EXPECT_EQ(service->RunSettingsDialog(nullptr, SDK_OPEN, ward, kFeb2004, 0), 1);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(messages.texts(), std::vector<QString>{});
    EXPECT_EQ(dutyOn(day(2004, 2, 5)), 5) << "the ward of the copy";
    setDuty(day(2004, 2, 4), 8);
    EXPECT_EQ(service->SaveWard(QString(), QString(), 1, 0), 1);
    EXPECT_EQ(messages.texts(), std::vector<QString>{});
    EXPECT_EQ(dutiesIn(wardFolder()), std::pair(8, 5));
    EXPECT_EQ(filesBelow(dataFolder + ".moved"), openedBefore);
}

// A path that leads to no data folder now (a link to a private folder) opens no dialog, and says so.
TEST_F(WardFolderMovedTest, TheOpenDialogSaysWhenThePathLeadsToNoDataFolder)
{
    const QString privateFolder = outside.filePath(QStringLiteral("private"));
    ASSERT_TRUE(QDir().mkpath(privateFolder));
    ASSERT_EQ(::chmod(QFile::encodeName(privateFolder).constData(), 0700), 0);
    ASSERT_TRUE(vtest::plantLinkAsOtherUser(privateFolder, dataFolder));
    int runs = 0;
    svc::SettingsDialogOverride dialog(SDK_OPEN, [&](svc::SettingsDialogData&) {
        ++runs;
        return plat::IDCANCEL;
    });
    EXPECT_EQ(service->RunSettingsDialog(nullptr, SDK_OPEN, ward, kFeb2004, 0), 0);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(messages.texts(), std::vector<QString>{svc::notDataFolderText(dataFolder)});
    EXPECT_EQ(filesBelow(privateFolder), (std::map<QString, QByteArray>{}));
}

// 一時保存 on a ward whose folder was replaced asks first; agreed, it lists and writes the saves of
// the folder the ward was opened in, and says where; declined, it shows no dialog.
TEST_F(WardFolderMovedTest, TheTemporarySaveOffersTheFolderTheWardWasOpenedIn)
{
    ASSERT_TRUE(vtest::plantCopyAsOtherUser(wardFolder()));
    const QString opened = QFileInfo(wardFolder() + ".moved").canonicalFilePath();
    const auto copyBefore = filesBelow(wardFolder());
    int runs = 0;
    svc::SettingsDialogOverride dialog(SDK_SAVE, [&](svc::SettingsDialogData& data) {
        ++runs;
        data.saveMainFile = false;
        data.saveTempFile = QStringLiteral("Temp\\20040201_2.xml");
        data.saveComment = QStringLiteral("案");
        return plat::IDOK;
    });
    messages.answer = IDNO;
    EXPECT_EQ(service->RunSettingsDialog(nullptr, SDK_SAVE, 0, 0, 0), 0);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(messages.texts(),
              std::vector<QString>{movedText(QStringLiteral("病棟のフォルダ"), wardFolder()) +
                                   offerText(opened, QStringLiteral("一時保存"))});

    messages.shown.clear();
    messages.answer = IDYES;
    EXPECT_EQ(service->RunSettingsDialog(nullptr, SDK_SAVE, 0, 0, 0), 1);
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].text, keptText(opened));
    EXPECT_TRUE(QFileInfo::exists(opened + "/Temp/20040201_2.xml"));
    EXPECT_EQ(filesBelow(wardFolder()), copyBefore);
}

// The user renames the open ward's folder in the wards dialog: the ward goes on in it.
TEST_F(WardFolderMovedTest, TheOpenWardsFolderRenamedByTheUserTakesItsSaves)
{
    svc::SettingsDialogOverride dialog(SDK_SECTIONS, [&](svc::SettingsDialogData& data) {
        static_cast<CoSection*>(data.sections->GetByID(ward))->SetFolder(QStringLiteral("ward2"));
        return plat::IDOK;
    });
    ASSERT_EQ(service->RunSettingsDialog(nullptr, SDK_SECTIONS, 0, 0, 0), 1);
    ASSERT_TRUE(QFileInfo(dataFolder + "/ward2").isDir());
    messages.shown.clear();
    EXPECT_EQ(service->SaveWard(QString(), QString(), 1, 0), 1);
    EXPECT_EQ(messages.texts(), std::vector<QString>{});
    EXPECT_FALSE(QFileInfo::exists(wardFolder()));
}

// A settings dialog the user asks for on a moved data folder says why it does not open, each time,
// also after a save told of the move.
TEST_F(WardFolderMovedTest, ASettingsDialogOnAMovedDataFolderSaysWhyEveryTime)
{
    ASSERT_TRUE(vtest::plantAsOtherUser(dataFolder, [](int, const QByteArray&) { return true; }));
    messages.answer = IDNO;
    ASSERT_EQ(service->SaveWard(QString(), QString(), 1, 0), 0);
    int runs = 0;
    svc::SettingsDialogOverride dialog(SDK_HOSPITAL, [&](svc::SettingsDialogData&) {
        ++runs;
        return plat::IDCANCEL;
    });
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        messages.shown.clear();
        EXPECT_EQ(service->RunSettingsDialog(nullptr, SDK_HOSPITAL, 0, 0, 0), 0);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_TRUE(
            messages.shown[0].text.startsWith(movedText(QStringLiteral("データフォルダ"), dataFolder)))
            << messages.shown[0].text.toStdString();
    }
    EXPECT_EQ(runs, 0);
}

// A save makes the ward's Temp folder when it is missing, never the ward's folder itself.
TEST_F(WardFolderMovedTest, ASaveMakesNoWardFolder)
{
    const QString gone = dataFolder + QStringLiteral("/gone");
    CoPeriodData period(service.get());
    period.SetBounds(ward, CoDate(2004, 2, 1), CoDate(2004, 2, 29), CoDate(2004, 2, 29));
    EXPECT_EQ(period.Write(gone, QString(), PPM_ALL), 0);
    EXPECT_FALSE(QFileInfo::exists(gone));
    ASSERT_TRUE(QDir().mkpath(gone));
    EXPECT_EQ(period.Write(gone, QStringLiteral("Temp\\20040201_1.xml"), PPM_ROSTER), 1);
    EXPECT_TRUE(QFileInfo::exists(gone + QStringLiteral("/Temp/20040201_1.xml")));
}

} // namespace wardfoldermovedtest

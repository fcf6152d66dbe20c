// The folder the ward was opened in is taken away while the user works: an administrator restores
// the ward from a copy and removes the old folder, or a member removes it, before a save or while
// the save's question is on the screen. Every save says so and offers a place that keeps what was
// typed and replaces nothing: a new temporary save in the ward's folder as its path leads now, or
// else a file in the user's own folder that the open dialog takes once it lies in a ward's Temp;
// and the box names where the work went. A folder beyond the system's path limit is not gone.
#include "core/model/CoDate.h"
#include "core/service/CoRosterFileList.h"
#include "core/service/SettingsDialogs.h"
#include "core/service/tests/MovedWardFixture.h"
#include "platform/system/File.h"
#include "platform/system/SharedFolder.h"
#include "platform/system/SysError.h"
#include "testing/DeepFolder.h"
#include "testing/FolderFiles.h"
#include "testing/OtherUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace wardfoldergonetest {

namespace {

using vtest::packed;

std::map<QString, QByteArray> filesBelow(const QString& folder)
{
    return vtest::filesBelow(folder, vtest::Locks::LeftOut);
}

// What is below folder now and was not before; false when anything that was there changed.
bool onlyAdded(const std::map<QString, QByteArray>& before, const std::map<QString, QByteArray>& now,
               std::vector<QString>* added)
{
    for (const auto& [name, bytes] : before) {
        const auto it = now.find(name);
        if (it == now.end() || it->second != bytes)
            return false;
    }
    for (const auto& entry : now)
        if (!before.count(entry.first))
            added->push_back(entry.first);
    return true;
}

class WardFolderGoneTest : public vtest::MovedWardTest
{
  protected:
    // The copy an administrator restores the ward from, and the old folder removed.
    void restoreFromACopyAndRemoveTheOld()
    {
        ASSERT_TRUE(vtest::plantCopyAsOtherUser(wardFolder()));
        ASSERT_TRUE(removeAsOtherUser(wardFolder() + ".moved"));
        ASSERT_FALSE(QFileInfo::exists(wardFolder() + ".moved"));
    }
    QString moved() const { return movedText(QStringLiteral("病棟のフォルダ"), wardFolder()); }
};

// Each save the user asks for, as the service runs it.
struct Save
{
    const char* what;
    std::function<BOOL(svc::ScheduleService&)> run;
};

const Save kSaves[] = {
    {"Ctrl+S, and the save behind 開く's and the close's question",
     [](svc::ScheduleService& s) { return s.SaveWard(QString(), QString(), 0, 0); }},
    {"一時保存", [](svc::ScheduleService& s) { return s.RunSettingsDialog(nullptr, SDK_SAVE, 0, 0, 0); }},
};

class EverySave : public WardFolderGoneTest, public ::testing::WithParamInterface<Save>
{
};

// The stages a save goes through, by their index in the test's table.
class EveryStage : public WardFolderGoneTest, public ::testing::WithParamInterface<int>
{
};

} // namespace

// The ward restored from a copy, the old folder removed, another user working in the copy: the
// save names the folder as gone and offers a new temporary save in the copy; declined, nothing is
// written; agreed, the copy's own files stay as they were and the duty is in the new save, which
// the open dialog lists.
TEST_P(EverySave, AWardRestoredFromACopyKeepsTheWorkAsANewTemporarySaveInTheCopy)
{
    ASSERT_NO_FATAL_FAILURE(restoreFromACopyAndRemoveTheOld());
    ASSERT_EQ(otherProgramSaves(), 0) << "the copy's user has it for writing";
    int dialogs = 0;
    const svc::SettingsDialogOverride dialog(SDK_SAVE, [&](svc::SettingsDialogData&) {
        ++dialogs;
        return plat::IDCANCEL;
    });
    const auto copyBefore = filesBelow(wardFolder());
    const QString question = moved() + "\n\n" + goneText() + "\n\n" + offerNewSavesText(wardFolder());

    messages.answer = IDNO;
    EXPECT_EQ(GetParam().run(*service), 0);
    EXPECT_EQ(asked(), (std::vector<std::pair<QString, bool>>{{question, true}}));
    EXPECT_EQ(filesBelow(wardFolder()), copyBefore);
    EXPECT_EQ(service->IsModified(), 1);

    messages.shown.clear();
    messages.answer = IDYES;
    EXPECT_EQ(GetParam().run(*service), 1);
    EXPECT_EQ(messages.texts(),
              (std::vector<QString>{question, keptNewSavesText(wardFolder(), "「Temp/20040201_1.xml」")}));
    std::vector<QString> added;
    EXPECT_TRUE(onlyAdded(copyBefore, filesBelow(wardFolder()), &added)) << "the copy's files are its user's";
    EXPECT_EQ(added, std::vector<QString>{QStringLiteral("Temp/20040201_1.xml")});
    EXPECT_EQ(dialogs, 0) << "the open ward's saves are not there to list";
    EXPECT_EQ(service->IsModified(), 0) << "kept";
    EXPECT_EQ(dutiesIn(wardFolder()), std::pair(0, 5)) << "the copy's roster";
    EXPECT_EQ(dutiesIn(wardFolder(), QStringLiteral("Temp\\20040201_1.xml")), std::pair(9, 0));
    // The open dialog lists the saves of the data folder as its path leads now.
    plat::SharedFolderClaim asItLeadsNow;
    asItLeadsNow.claim(dataFolder);
    CoRosterFileList list(service.get(), service->GetCurrentSection(), packed(2004, 2, 1), 0);
    ASSERT_EQ(list.GetCount(), 2) << "the open dialog lists it";
    EXPECT_EQ(list.GetComment(1), QStringLiteral("保存できなかった入力"));
}

INSTANTIATE_TEST_SUITE_P(Saves, EverySave, ::testing::ValuesIn(kSaves),
                         [](const auto& info) { return info.index == 0 ? "Save" : "TemporarySave"; });

// Removed with nothing in its place, the folder opened leaves the user's own folder: the work is
// kept there as a temporary save that the open dialog lists once it lies in the ward's Temp.
TEST_F(WardFolderGoneTest, AFolderRemovedWithNothingInItsPlaceKeepsTheWorkInTheUsersOwnFolder)
{
    const QString backup = wardFolder() + ".backup";
    ASSERT_TRUE(vtest::copyFolderAt(::open(QFile::encodeName(dataFolder).constData(), O_PATH | O_CLOEXEC),
                                    "ward", "ward.backup"));
    ASSERT_TRUE(removeAsOtherUser(wardFolder()));
    messages.answer = IDYES;
    EXPECT_EQ(service->SaveWard(QString(), QString(), 0, 0), 1);
    EXPECT_EQ(messages.texts(),
              (std::vector<QString>{moved() + "\n\n" + goneText() + "\n\n" + offerOwnText(ownKept()),
                                    keptOwnText(ownKept(), "「Temp/20040201_1.xml」")}));
    EXPECT_FALSE(QFileInfo::exists(wardFolder())) << "not made again";
    const QString kept = ownKept() + "/Temp/20040201_1.xml";
    ASSERT_TRUE(QFileInfo(kept).isFile());
    EXPECT_EQ(QFileInfo(ownKept()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0)
        << "the user's alone";

    // The ward restored, the file put into its Temp as the box says: the program opens it.
    ASSERT_TRUE(vtest::renamePath(backup, wardFolder()));
    ASSERT_TRUE(QFile::copy(kept, wardFolder() + "/Temp/20040201_1.xml"));
    EXPECT_EQ(dutiesIn(wardFolder(), QStringLiteral("Temp\\20040201_1.xml")), std::pair(9, 0));
}

// The folder opened is taken away at each stage of a save: the next question names it gone and
// offers the next place; the work ends where the last box says.
TEST_P(EveryStage, AFolderTakenAwayAtAnyStageOfTheSaveLeadsToTheNextPlace)
{
    const auto dataMoved = [&] {
        ASSERT_TRUE(vtest::plantAsOtherUser(dataFolder, [](int, const QByteArray&) { return true; }));
    };
    const auto opened = [&] { return QFileInfo(dataFolder + ".moved").canonicalFilePath() + "/ward"; };
    const QString offerOpened = movedText(QStringLiteral("データフォルダ"), dataFolder) + offerText("%1");
    const QString keptOwn = keptOwnText(ownKept(), "「Temp/20040201_1.xml」");
    const QString goneOwn = goneText() + "\n\n" + offerOwnText(ownKept());
    const struct
    {
        const char* what;
        std::function<void()> before; // done before the save
        std::vector<Box> boxes;       // what happens while each box is shown, and the answer
        std::vector<QString> told;    // the boxes the user sees ("%1": where the folder opened stood;
                                      // an empty one: the failed write, named as it failed)
    } stages[] = {
        {"while the offer of the folder opened is on the screen",
         dataMoved,
         {{[&] { ASSERT_TRUE(removeAsOtherUser(opened())); }, IDYES}, {nullptr, IDYES}},
         {offerOpened, goneOwn, keptOwn}},
        {"while the save in the folder opened writes",
         [&] {
             dataMoved();
             const QString folder = opened();
             plat::SetWriteHookForTests([folder] {
                 // Taken out before the hook that holds it goes.
                 const QString removed = folder;
                 plat::SetWriteHookForTests(nullptr);
                 EXPECT_TRUE(removeAsOtherUser(removed));
             });
         },
         {{nullptr, IDYES}, {nullptr, IDOK}, {nullptr, IDYES}},
         {offerOpened, QString(), goneOwn, keptOwn}},
        {"while the offer of a new temporary save in the copy is on the screen",
         [&] { ASSERT_NO_FATAL_FAILURE(restoreFromACopyAndRemoveTheOld()); },
         {{[&] { ASSERT_TRUE(removeAsOtherUser(wardFolder())); }, IDYES}, {nullptr, IDYES}},
         {moved() + "\n\n" + goneText() + "\n\n" + offerNewSavesText(wardFolder()),
          QStringLiteral("病棟のフォルダ「%1」は、保存する前に移されたか、なくなりました。\n\n")
                  .arg(wardFolder()) +
              offerOwnText(ownKept()),
          keptOwn}},
        {"while the new temporary save in the copy writes",
         [&] {
             ASSERT_NO_FATAL_FAILURE(restoreFromACopyAndRemoveTheOld());
             plat::SetWriteHookForTests([copy = wardFolder()] {
                 // Taken out before the hook that holds it goes.
                 const QString removed = copy;
                 plat::SetWriteHookForTests(nullptr);
                 EXPECT_TRUE(removeAsOtherUser(removed));
             });
         },
         {{nullptr, IDYES}, {nullptr, IDOK}, {nullptr, IDYES}},
         {moved() + "\n\n" + goneText() + "\n\n" + offerNewSavesText(wardFolder()), QString(),
          QStringLiteral("病棟のフォルダには保存できませんでした。\n\n") + offerOwnText(ownKept()), keptOwn}},
    };
    const auto& stage = stages[GetParam()];
    SCOPED_TRACE(stage.what);
    ASSERT_NO_FATAL_FAILURE(stage.before());
    const QString openedAt = opened();
    answerInTurn(stage.boxes);
    EXPECT_EQ(service->SaveWard(QString(), QString(), 0, 0), 1);
    plat::SetWriteHookForTests(nullptr);
    ASSERT_EQ(messages.shown.size(), stage.told.size()) << messages.texts().back().toStdString();
    for (std::size_t i = 0; i < stage.told.size(); ++i) {
        SCOPED_TRACE(i);
        if (stage.told[i].isEmpty())
            EXPECT_EQ(messages.shown[i].style & plat::MB_TYPEMASK, MB_OK) << "the failed write, named";
        else
            EXPECT_EQ(messages.shown[i].text,
                      stage.told[i].contains("%1") ? stage.told[i].arg(openedAt) : stage.told[i]);
    }
    EXPECT_EQ(service->IsModified(), 0);
    EXPECT_TRUE(QFileInfo(ownKept() + "/Temp/20040201_1.xml").isFile()) << "where the last box says";
}

INSTANTIATE_TEST_SUITE_P(Stages, EveryStage, ::testing::Range(0, 4));

// Moved beyond the system's path limit, the folder opened is still there: offered and kept there.
TEST_F(WardFolderGoneTest, AFolderBeyondThePathLimitIsOfferedWhereItStands)
{
    vtest::DeepFolder deep(outside.path(), 0775);
    ASSERT_GE(deep.bottom(), 0);
    const int top = ::open(QFile::encodeName(outside.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::renameat(top, "data", deep.bottom(), "data"), 0);
    const QString where = deep.path() + "/data/ward";

    messages.answer = IDYES;
    EXPECT_EQ(service->SaveWard(QString(), QString(), 0, 0), 1);
    EXPECT_EQ(
        messages.texts(),
        (std::vector<QString>{movedText(QStringLiteral("データフォルダ"), dataFolder) + offerText(where),
                              keptText(where)}));
    ASSERT_EQ(::renameat(deep.bottom(), "data", top, "data"), 0);
    ::close(top);
    EXPECT_EQ(dutiesIn(wardFolder()), std::pair(9, 0));
}

// A refusal met inside the folder opened names the file where the folder stands now.
TEST_F(WardFolderGoneTest, ARefusalInsideTheFolderOpenedNamesWhereItStands)
{
    ASSERT_TRUE(vtest::plantAsOtherUser(dataFolder, [](int, const QByteArray&) { return true; }));
    const QString opened = QFileInfo(dataFolder + ".moved").canonicalFilePath() + "/ward";
    ASSERT_TRUE(vtest::plantOddAsOtherUser(vtest::Odd::Fifo, opened + "/20040201.xml"));
    messages.answer = IDYES;
    EXPECT_EQ(service->SaveWard(QString(), QString(), 0, 0), 0);
    EXPECT_EQ(
        messages.texts(),
        (std::vector<QString>{
            movedText(QStringLiteral("データフォルダ"), dataFolder) + offerText(opened),
            QStringLiteral("「%1/20040201.xml」はファイルではないため、使用できません。").arg(opened)}));
    EXPECT_EQ(service->IsModified(), 1);
}

// Whatever another user put at a temporary save's number (a FIFO, a link, a folder) blocks no
// temporary save: the next number is taken, and what stands there is named.
TEST_F(WardFolderGoneTest, WhatStandsAtATemporarySavesNumberIsNamedAndTheNextNumberTaken)
{
    const QString first = wardFolder() + "/Temp/20040201_1.xml";
    const struct
    {
        const char* what;
        std::function<bool()> plant;
        QString refused;
    } odds[] = {
        {"FIFO", [&] { return vtest::plantOddAsOtherUser(vtest::Odd::Fifo, first); },
         QStringLiteral("「%1」はファイルではないため、使用できません。").arg(first)},
        {"link", [&] { return vtest::plantLinkAsOtherUser(dataFolder + "/common/Sections.xml", first); },
         QStringLiteral("「%1」はリンクのため、使用できません。").arg(first)},
        {"folder", [&] { return vtest::plantOddAsOtherUser(vtest::Odd::Folder, first); },
         QStringLiteral("「%1」はファイルではないため、使用できません。").arg(first)},
    };
    ASSERT_TRUE(vtest::shareWithOtherUser(wardFolder() + "/Temp"));
    for (const auto& odd : odds) {
        SCOPED_TRACE(odd.what);
        ASSERT_TRUE(odd.plant());
        const vtest::Entry planted = vtest::entryAt(first);
        messages.shown.clear();
        {
            CoRosterFileList listed(service.get(), service->GetCurrentSection(), packed(2004, 2, 1), 0);
            EXPECT_EQ(messages.texts(), std::vector<QString>{}) << "the open dialog lists the saves only";
        }
        CoRosterFileList list(service.get(), service->GetCurrentSection(), packed(2004, 2, 1), 1);
        ASSERT_EQ(list.GetCount(), 2);
        const QString name = list.GetFileName(1);
        EXPECT_EQ(name, QStringLiteral("Temp\\20040201_2.xml"));
        EXPECT_EQ(
            messages.texts(),
            std::vector<QString>{odd.refused +
                                 QStringLiteral("\n新しい一時保存は「%1/Temp/20040201_2.xml」に保存します。")
                                     .arg(wardFolder())});
        messages.shown.clear();
        EXPECT_EQ(service->SaveWard(name, QStringLiteral("案"), 1, 0), 1);
        EXPECT_EQ(messages.texts(), std::vector<QString>{});
        EXPECT_EQ(vtest::entryAt(first), planted) << "left as it stands";
        ASSERT_TRUE(QFile::remove(wardFolder() + "/Temp/20040201_2.xml"));
        ASSERT_TRUE(::rmdir(QFile::encodeName(first).constData()) == 0 ||
                    ::unlink(QFile::encodeName(first).constData()) == 0);
    }
}

} // namespace wardfoldergonetest

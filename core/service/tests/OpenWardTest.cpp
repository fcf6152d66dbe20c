// Opening, saving and closing a ward: locks and the reference-mode question, period files of the
// main roster and of temporary saves, names that must stay inside the ward folder, and cells
// carried over after the ward's period kind changed.
#include "core/interfaces/CoScheduleListener.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoDuty.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoRosterCell.h"
#include "core/model/CoStaffOrder.h"
#include "core/service/tests/ChildLockHolder.h"
#include "core/service/tests/WardFixture.h"
#include "platform/system/SysError.h"

#include <QDirIterator>

// A namespace of its own: the test files of an area compile together as one unit.
namespace openwardtest {

namespace {

using vtest::packed;

// The tenth is an arbitrary day inside the month. For a month ward OpenWard turns it into the
// period 2004-02-01 to 2004-02-29, held as period 1, with January as period 0 and March as period
// 2.
const PackedDate kFeb2004 = packed(2004, 2, 10);

// Records the kind and stage of each event in the order of arrival and drops the other two
// arguments, so a test can compare a whole sequence at once.
class EventLog : public CoScheduleListener
{
  public:
    BOOL OnScheduleEvent(int kind, int stage, BOOL, std::intptr_t) override
    {
        events.push_back({kind, stage});
        return 1;
    }
    std::vector<std::pair<int, int>> events;
};

// Adds nothing to the ward fixture. It gives the tests their suite name and is the common base of
// the parameterised suites below, which need the same service, ward and message recorder.
class OpenWardTest : public vtest::NurseWardTest
{
};

TEST_F(OpenWardTest, SavedCellsComeBackAtTheNextOpen)
{
    // The third argument names a temporary save, and a null string asks for the main roster. The
    // last one is 0 for an ordinary open and 1 for an open in reference mode.
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    EXPECT_EQ(service->IsReadOnly(), 0);
    EXPECT_EQ(service->IsModified(), 0);
    setDuty(day(2004, 2, 3), 7);
    // The change is kept per period: 2004-02-03 lies in the current month, so period 1 carries the
    // flag, and IsModified reports it for the ward as a whole.
    EXPECT_EQ(service->GetPeriodModified(1), 1);
    EXPECT_EQ(service->IsModified(), 1);
    ASSERT_EQ(service->SaveWard(QString(), QString(), 0, 0), 1);
    EXPECT_EQ(service->IsModified(), 0);

    // The header is read back from disk, not from the service. The file is named after the first
    // day of its period, and since 2004 is a leap year the last day must be the 29th.
    const ArchiveHeader header = headerOf(wardPath(QStringLiteral("20040201.xml")));
    EXPECT_EQ(header.Words[PHW_SECTION], std::uint32_t(ward));
    EXPECT_EQ(header.Words[PHW_FIRST], packed(2004, 2, 1));
    EXPECT_EQ(header.Words[PHW_LAST], packed(2004, 2, 29));
    EXPECT_EQ(header.Words[PHW_TEMPORARY], 0u);
    EXPECT_EQ(header.Words[PHW_KIND], 1u);
    // Neighbours that nothing changed are not written.
    EXPECT_FALSE(QFile::exists(wardPath(QStringLiteral("20040101.xml"))));
    EXPECT_FALSE(QFile::exists(wardPath(QStringLiteral("20040301.xml"))));

    // A neighbour that changed is.
    setDuty(day(2004, 1, 31), 3);
    // January 31 is the day before the current period, yet its cell can be set because the
    // neighbouring months are held in memory too. The flag must land on period 0, which decides
    // that 20040101.xml is written by the next save.
    EXPECT_EQ(service->GetPeriodModified(0), 1);
    ASSERT_EQ(service->SaveWard(QString(), QString(), 0, 0), 1);
    EXPECT_TRUE(QFile::exists(wardPath(QStringLiteral("20040101.xml"))));
    EXPECT_FALSE(QFile::exists(wardPath(QStringLiteral("20040301.xml"))));

    ASSERT_EQ(service->CloseWard(), 1);
    // Closing first drops the cells held in memory, so what the reopened ward shows can only come
    // from the files. February 4 was never set and must read 0, which shows that the duties return
    // to their own days.
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    EXPECT_EQ(dutyOn(day(2004, 2, 3)), 7);
    EXPECT_EQ(dutyOn(day(2004, 1, 31)), 3);
    EXPECT_EQ(dutyOn(day(2004, 2, 4)), 0);
    EXPECT_EQ(service->IsModified(), 0);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(OpenWardTest, SavingFiresItsEventsOnlyWithAWard)
{
    // The service holds only the pointer to this local object, so it has to be removed again
    // before the test body ends.
    EventLog log;
    service->AddListener(&log, 0);
    EXPECT_EQ(service->SaveWard(QString(), QString(), 0, 0), 0);
    EXPECT_TRUE(log.events.empty());
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    // Opening a ward may raise events of its own. They are dropped here so that the comparison
    // below sees the save alone.
    log.events.clear();
    EXPECT_EQ(service->SaveWard(QString(), QString(), 0, 0), 1);
    // No cell was changed, but the save still succeeds and reports one begin followed by one end.
    EXPECT_EQ(log.events, (std::vector<std::pair<int, int>>{{SEV_SAVE, SES_BEGIN}, {SEV_SAVE, SES_END}}));
    service->RemoveListener(&log);
}

// One answer to the reference-mode question. The name becomes part of the test's name, so it may
// hold only letters, digits and underscores. The last field is the expected result of OpenWard and
// also of the three state queries, since the ward is either open and read-only or not open at all.
struct ReferenceCase
{
    const char* what;
    int answer;
    BOOL open;
};

class ReferenceModeTest : public OpenWardTest, public ::testing::WithParamInterface<ReferenceCase>
{
};

TEST_P(ReferenceModeTest, AWardHeldByAnotherProcessOpensOnlyForReference)
{
    // The ward has a saved roster that the other process owns.
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    setDuty(day(2004, 2, 3), 7);
    ASSERT_EQ(service->SaveWard(QString(), QString(), 0, 0), 1);
    // The service has to give up its own lock first, or the child process below could not take the
    // ward folder.
    service->CloseWard();
    const auto before = snapshot();

    // The second argument 1 asks for the folder as a writer and 0 as a reader. A result of 0 means
    // that the child got its lock, without which the rest of the test would prove nothing.
    vtest::ChildHolder other(dataFolder + QStringLiteral("/ward"), 1);
    ASSERT_EQ(other.result(), 0u);
    // The question comes up inside OpenWard, so the answer has to be in place before the call.
    messages.answer = GetParam().answer;
    EXPECT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), GetParam().open);
    ASSERT_EQ(messages.texts(),
              std::vector<QString>{QStringLiteral("この病棟は使用中です。\n参照モードで開きますか？")});
    EXPECT_EQ(messages.shown[0].style, MB_YESNO);
    EXPECT_EQ(service->IsWardOpen(), GetParam().open);
    EXPECT_EQ(service->IsReadOnly(), GetParam().open);
    EXPECT_EQ(service->IsReferenceMode(), GetParam().open);
    if (GetParam().open) {
        EXPECT_EQ(dutyOn(day(2004, 2, 3)), 7);
        // Saving would overwrite the holder's roster.
        setDuty(day(2004, 2, 3), 9);
        // The question asked at the open is still in the list and would otherwise be counted with
        // the refusal of the save.
        messages.shown.clear();
        EXPECT_EQ(service->SaveWard(QString(), QString(), 0, 1), 0);
        EXPECT_EQ(messages.texts(),
                  std::vector<QString>{QStringLiteral("参照モードで開いているため保存できません。")});
    }
    // Holds for both answers: neither opening for reference, nor the refused save, nor declining
    // the question may alter a file.
    EXPECT_EQ(snapshot(), before);
    // The common folder stays shared with the other process either way.
    vtest::ChildHolder reader(dataFolder + QStringLiteral("/common"), 0);
    EXPECT_EQ(reader.result(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Answers, ReferenceModeTest,
                         ::testing::Values(ReferenceCase{"yes_opens_read_only", IDYES, 1},
                                           ReferenceCase{"no_opens_nothing", IDNO, 0}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(OpenWardTest, AnOpenWardShutsOtherWritersOutAndACloseLetsThemIn)
{
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    vtest::ChildHolder writer(dataFolder + QStringLiteral("/ward"), 1);
    // An ordinary open keeps a writer out of both folders, the ward's own and the common one. The
    // common folder still admits readers, as the reference-mode test checks.
    EXPECT_EQ(writer.result(), plat::ERROR_SHARING_VIOLATION);
    vtest::ChildHolder common(dataFolder + QStringLiteral("/common"), 1);
    EXPECT_EQ(common.result(), plat::ERROR_SHARING_VIOLATION);
    // A forked child shares the service's open files until it ends.
    writer.release();
    common.release();
    service->CloseWard();
    // A new child is needed because each holder tries its lock once, when it is created, and the
    // earlier one has already failed.
    vtest::ChildHolder after(dataFolder + QStringLiteral("/ward"), 1);
    EXPECT_EQ(after.result(), 0u);
    after.release();

    // Opened for reference, the ward is left to the writers.
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 1), 1);
    EXPECT_EQ(service->IsReadOnly(), 1);
    vtest::ChildHolder writerBeside(dataFolder + QStringLiteral("/ward"), 1);
    EXPECT_EQ(writerBeside.result(), 0u);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(OpenWardTest, PeriodFilesOfAnotherWardOrOtherDatesAreIgnored)
{
    // A second ward with its own folder and one staff member, so that its roster has a row 0 to
    // look at further down.
    const int other = folder.addWard(vtest::WardSettings{QStringLiteral("other")});
    folder.addStaff(QStringLiteral("別 病棟"), other, packed(2000, 1, 1));
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    setDuty(day(2004, 2, 3), 7);
    ASSERT_EQ(service->SaveWard(QString(), QString(), 0, 0), 1);
    service->CloseWard();
    // The other ward's folder gets this ward's file; this ward's March file gets February's.
    ASSERT_TRUE(QFile::copy(wardPath(QStringLiteral("20040201.xml")),
                            dataFolder + QStringLiteral("/other/20040201.xml")));
    // The copy keeps February's header under March's name. Name and header now disagree, and the
    // service has to go by the header.
    ASSERT_TRUE(
        QFile::copy(wardPath(QStringLiteral("20040201.xml")), wardPath(QStringLiteral("20040301.xml"))));

    ASSERT_EQ(service->OpenWard(other, kFeb2004, QString(), 0), 1);
    // Each file passed over is named, with the reason.
    EXPECT_EQ(messages.texts(),
              std::vector<QString>{
                  QStringLiteral("勤務表ファイル「%1」は他の病棟のものなので読み込みませんでした。\n"
                                 "保存するときは上書きせずに別の名前で残します。")
                      .arg(dataFolder + QStringLiteral("/other/20040201.xml"))});
    // The period records why nothing was loaded, here because the header names the first ward. The
    // open itself still succeeds, since a file of another ward is passed over and not treated as
    // damage.
    EXPECT_EQ(service->period(1)->GetFound(), CoPeriodData::Found::OtherWard);
    EXPECT_EQ(service->period(1)->m_loaded, 0);
    // The nurse belongs to the first ward. A row for her here would mean that the foreign roster
    // had been read after all.
    EXPECT_EQ(currentRoster()->RowOfStaff(DWORD(nurse)), -1);
    for (int d = 0; d < service->GetDayCount(); ++d)
        EXPECT_EQ(service->GetCellDuty(d, 0), 0);

    messages.shown.clear();
    // Opened at March, the three periods move on by one month: period 0 is February with its
    // proper file, period 1 is March with the misplaced copy, and period 2 is April with no file.
    // The one message is for March, as a missing file is no reason to tell the user anything.
    ASSERT_EQ(service->OpenWard(ward, packed(2004, 3, 1), QString(), 0), 1);
    EXPECT_EQ(service->period(0)->m_loaded, 1);
    EXPECT_EQ(service->period(1)->m_loaded, 0);
    EXPECT_EQ(service->period(1)->GetFound(), CoPeriodData::Found::OtherPeriod);
    EXPECT_EQ(service->period(2)->GetFound(), CoPeriodData::Found::NoFile);
    EXPECT_EQ(dutyOn(day(2004, 2, 3)), 7);
    EXPECT_EQ(dutyOn(day(2004, 3, 3)), 0);
    EXPECT_EQ(messages.texts(),
              std::vector<QString>{
                  QStringLiteral("勤務表ファイル「%1」は他の期間のものなので読み込みませんでした。\n"
                                 "保存するときは上書きせずに別の名前で残します。")
                      .arg(wardPath(QStringLiteral("20040301.xml")))});
}

TEST_F(OpenWardTest, ATemporarySaveWithConditionsKeepsTheRosterApartFromTheMainFile)
{
    // The service takes and returns the name with a backslash, while the file on disk is reached
    // through the Temp subfolder with a slash.
    const QString temp = QStringLiteral("Temp\\20040201_1.xml");
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    setDuty(day(2004, 2, 3), 7);
    ASSERT_EQ(service->SaveWard(QString(), QString(), 0, 0), 1);
    // The same cell gets a different duty for each save, 7 in the main file and 8 in the temporary
    // one, so a single value tells later which of them was loaded.
    setDuty(day(2004, 2, 3), 8);
    // The third argument 1 stores the conditions along with the roster. From here on the service
    // counts the temporary save as the current roster and remembers its name until the ward is
    // closed.
    ASSERT_EQ(service->SaveWard(temp, QStringLiteral("案その1"), 1, 0), 1);
    EXPECT_EQ(service->HasTempRoster(), 1);
    EXPECT_EQ(service->TempRosterHasConditions(), 1);
    EXPECT_EQ(service->GetTempRosterName(), temp);
    EXPECT_EQ(headerOf(wardPath(QStringLiteral("Temp/20040201_1.xml"))).Words[PHW_TEMPORARY], 1u);
    EXPECT_EQ(headerOf(wardPath(QStringLiteral("20040201.xml"))).Words[PHW_TEMPORARY], 0u);
    service->CloseWard();
    EXPECT_EQ(service->HasTempRoster(), 0);
    EXPECT_TRUE(service->GetTempRosterName().isNull());

    // The main file still has the main roster.
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    EXPECT_EQ(dutyOn(day(2004, 2, 3)), 7);
    EXPECT_EQ(service->HasTempRoster(), 0);
    // The temporary save brings its roster and conditions, the rest comes from the main file.
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, temp, 0), 1);
    EXPECT_EQ(dutyOn(day(2004, 2, 3)), 8);
    EXPECT_EQ(service->TempRosterHasConditions(), 1);
    EXPECT_EQ(service->GetTempRosterName(), temp);
    CoConditionSets* conditions = nullptr;
    ASSERT_EQ(service->GetPeriodConditions(&conditions, 1), 1);
    EXPECT_NE(conditions->GetByID(WishDuty), nullptr);
    EXPECT_EQ(service->GetStaffPosition(nurse), 0);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(OpenWardTest, ATemporarySaveWithoutConditionsThenAMainSave)
{
    const QString temp = QStringLiteral("Temp\\20040201_1.xml");
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    setDuty(day(2004, 2, 3), 8);
    // The third argument 0 leaves the conditions out, and TempRosterHasConditions must report that
    // both right after the save and after a later open of the file.
    ASSERT_EQ(service->SaveWard(temp, QStringLiteral("案"), 0, 0), 1);
    EXPECT_EQ(service->TempRosterHasConditions(), 0);
    EXPECT_EQ(service->HasTempRoster(), 1);
    // The main file got no roster from the temporary save.
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    EXPECT_EQ(dutyOn(day(2004, 2, 3)), 0);
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, temp, 0), 1);
    EXPECT_EQ(dutyOn(day(2004, 2, 3)), 8);
    EXPECT_EQ(service->TempRosterHasConditions(), 0);
    // A save without a name goes to the main file even though the roster came from a temporary
    // one. Duty 8 thereby becomes the main roster, and the service stops treating the ward as
    // opened from a temporary save.
    ASSERT_EQ(service->SaveWard(QString(), QString(), 0, 0), 1);
    EXPECT_EQ(service->HasTempRoster(), 0);
    EXPECT_EQ(service->TempRosterHasConditions(), 0);
    EXPECT_EQ(headerOf(wardPath(QStringLiteral("20040201.xml"))).Words[PHW_TEMPORARY], 0u);
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    EXPECT_EQ(dutyOn(day(2004, 2, 3)), 8);
}

// One request for a temporary save that must fail. Both names are relative to the ward folder and
// use backslashes, as the service expects them.
struct WrongTempCase
{
    const char* what;
    QString file;  // asked for
    QString saved; // the temporary save made beforehand, for another period
};

class WrongTemporarySaveTest : public OpenWardTest, public ::testing::WithParamInterface<WrongTempCase>
{
};

TEST_P(WrongTemporarySaveTest, RefusesTheOpenNamingTheFileAndTouchesNothing)
{
    // The temporary save is made while March is open, so its header says March whatever month its
    // name suggests.
    ASSERT_EQ(service->OpenWard(ward, packed(2004, 3, 1), QString(), 0), 1);
    setDuty(day(2004, 3, 3), 8);
    ASSERT_EQ(service->SaveWard(GetParam().saved, QString(), 1, 0), 1);
    service->CloseWard();
    const auto before = snapshot();
    // February is asked for, so even a file that exists and is sound does not fit. Unlike a main
    // period file with the wrong dates, which is passed over, a temporary save chosen by name
    // makes the whole open fail.
    EXPECT_EQ(service->OpenWard(ward, kFeb2004, GetParam().file, 0), 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(GetParam().file)) << messages.shown[0].text;
    EXPECT_EQ(service->IsWardOpen(), 0);
    // With no ward open there is nothing to save, so the failed open cannot lead to a half-loaded
    // roster being written.
    EXPECT_EQ(service->SaveWard(QString(), QString(), 0, 1), 0);
    EXPECT_EQ(snapshot(), before);
}

// In the first case the requested file is the very one saved, and only its period is wrong. The
// other three ask for a name that was not saved: one in the right folder, one above the ward
// folder and one in a subfolder other than Temp.
INSTANTIATE_TEST_SUITE_P(
    Files, WrongTemporarySaveTest,
    ::testing::Values(WrongTempCase{"of_another_period", QStringLiteral("Temp\\20040201_1.xml"),
                                    QStringLiteral("Temp\\20040201_1.xml")},
                      WrongTempCase{"missing", QStringLiteral("Temp\\20040201_2.xml"),
                                    QStringLiteral("Temp\\20040301_1.xml")},
                      WrongTempCase{"outside_the_ward", QStringLiteral("..\\other.xml"),
                                    QStringLiteral("Temp\\20040301_1.xml")},
                      WrongTempCase{"in_another_folder", QStringLiteral("Bitmaps\\20040201_1.xml"),
                                    QStringLiteral("Temp\\20040301_1.xml")}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(OpenWardTest, SavesNeverWriteOutsideTheWardFolder)
{
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    setDuty(day(2004, 2, 3), 8);
    // Taken while the ward holds an unsaved change, so a refused save that still wrote the roster
    // somewhere would show up as a difference.
    const auto before = snapshot();
    // The names climb out of the folder, give an absolute path, go one level too deep, name no
    // file, hit the ward's own master or main period file, or have the wrong extension. Each must
    // be refused with exactly one message.
    for (const QString& name :
         {QStringLiteral("../escape.xml"), QStringLiteral("Temp/../../escape.xml"),
          outside.filePath(QStringLiteral("escape.xml")), QStringLiteral("Temp\\a\\b.xml"),
          QStringLiteral("Temp\\.."), QStringLiteral("Duties.xml"), QStringLiteral("20040201.xml"),
          QStringLiteral("Temp\\20040201_1.txt"),
          // Files that could not be opened again.
          QStringLiteral("Temp\\.xml"), QStringLiteral("Temp/.a.xml"), QStringLiteral("Temp\\a b.xml")}) {
        messages.shown.clear();
        EXPECT_EQ(service->SaveWard(name, QString(), 0, 0), 0) << name;
        EXPECT_EQ(messages.shown.size(), 1u) << name;
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(besideData(), QStringList());
    // A refused save must not clear the flag, or the user's change would be lost without a warning
    // at the next close.
    EXPECT_EQ(service->GetPeriodModified(1), 1);
}

TEST_F(OpenWardTest, AnEmptyMasterOrPeriodFileKeepsTheWardShutAndItsFilesAsTheyAre)
{
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    setDuty(day(2004, 2, 3), 7);
    ASSERT_EQ(service->SaveWard(QString(), QString(), 0, 0), 1);
    ASSERT_EQ(service->CloseWard(), 1);
    for (const QString& name :
         {QStringLiteral("common/Staffs.xml"), QStringLiteral("common/Duties.xml"),
          QStringLiteral("common/Holiday.xml"), QStringLiteral("ward/Duties.xml"),
          QStringLiteral("ward/20040201.xml"), QStringLiteral("ward/20040101.xml")}) {
        const QString path = dataFolder + u'/' + name;
        const QByteArray kept = bytesOf(path);
        // The January file was never saved, so the loop creates it empty. Whether a file was there
        // decides at the end of the round between writing the old bytes back and removing it.
        const bool existed = QFile::exists(path);
        {
            // The inner block closes the file before the service tries to read it.
            QFile emptied(path);
            ASSERT_TRUE(emptied.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name;
        }
        const auto before = snapshot();
        messages.shown.clear();
        // An empty file counts as damaged and not as missing. If it were taken for an absent one,
        // the ward would open blank and the next save would overwrite what might still be
        // recovered.
        EXPECT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 0) << name;
        EXPECT_EQ(service->GetSectionId(), 0) << name;
        ASSERT_EQ(messages.shown.size(), 1u) << name;
        EXPECT_TRUE(messages.shown[0].text.startsWith(QStringLiteral("データが壊れています。"))) << name;
        EXPECT_TRUE(messages.shown[0].text.contains(QDir::toNativeSeparators(path))) << messages.shown[0].text;
        EXPECT_EQ(service->SaveWard(QString(), QString(), 0, 0), 0) << name;
        EXPECT_EQ(snapshot(), before) << name;

        if (existed) {
            QFile back(path);
            ASSERT_TRUE(back.open(QIODevice::WriteOnly | QIODevice::Truncate) && back.write(kept) == kept.size());
        } else {
            ASSERT_TRUE(QFile::remove(path));
        }
        // With the file restored the same service must open the ward again, which shows that the
        // failed attempt left behind neither a lock nor half-loaded data.
        ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1) << name;
        EXPECT_EQ(dutyOn(day(2004, 2, 3)), 7) << name;
        ASSERT_EQ(service->CloseWard(), 1);
    }
}

// A ward folder whose lock cannot be taken is named in the message, whatever the system's reason.
TEST_F(OpenWardTest, AWardFolderThatCannotBeLockedIsNamed)
{
    const QString folderPath = dataFolder + QStringLiteral("/ward");
    // A plain file takes the place of the ward folder, so locking fails for a reason other than
    // another process holding it.
    ASSERT_TRUE(QDir(folderPath).removeRecursively());
    {
        QFile notAFolder(folderPath);
        ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
        notAFolder.write("x");
    }
    EXPECT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    // Only the end of the message is compared, because the text before the path depends on the
    // reason the system gives.
    EXPECT_TRUE(messages.shown[0].text.endsWith(u'\n' + QDir::toNativeSeparators(folderPath)))
        << messages.shown[0].text;
}

TEST_F(OpenWardTest, WardFoldersMustBeOnePlainNameOtherThanTheCommonFolder)
{
    // A parent reference, a path of two parts, and the common folder in another case. The last one
    // has to be compared without regard to case, or a ward would share its folder with the master
    // data.
    for (const QString& name : {QStringLiteral(".."), QStringLiteral("a/b"), QStringLiteral("COMMON")}) {
        const int bad = folder.addWard(vtest::WardSettings{name});
        messages.shown.clear();
        // Taken after the ward was added, so that the comparison covers only what the refused open
        // does.
        const auto before = snapshot();
        EXPECT_EQ(service->OpenWard(bad, kFeb2004, QString(), 0), 0) << name;
        EXPECT_EQ(messages.texts(),
                  std::vector<QString>{QStringLiteral("病棟のフォルダ名「%1」は使えません。").arg(name)});
        EXPECT_EQ(snapshot(), before);
    }
    EXPECT_FALSE(QFile::exists(dataFolder + QStringLiteral("/COMMON")));
    EXPECT_EQ(besideData(), QStringList());
    // A ward folder spelt in another case is the same folder.
    const int upper = folder.addWard(vtest::WardSettings{QStringLiteral("WARD")});
    EXPECT_EQ(service->OpenWard(upper, kFeb2004, QString(), 0), 1);
    // On a case-sensitive file system a second folder would appear here if the service used the
    // spelling of the ward list instead of finding the existing one.
    EXPECT_FALSE(QFile::exists(dataFolder + QStringLiteral("/WARD")));
}

TEST_F(OpenWardTest, UnknownWardsOpenNothing)
{
    for (int id : {0, 1, 999}) {
        messages.shown.clear();
        EXPECT_EQ(service->OpenWard(id, kFeb2004, QString(), 0), 0) << id;
        EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("病棟がありません。")});
    }
}

TEST_F(OpenWardTest, TheCurrentWardFollowsAReloadOfTheWards)
{
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    const CoSection* before = service->GetCurrentSection();
    ASSERT_NE(before, nullptr);
    // The reload may replace the section objects, so the earlier pointer is not used after this
    // call. The service has to find the current ward again, which is checked by ID and folder.
    ASSERT_EQ(service->LoadSections(), 1);
    const CoSection* after = service->GetCurrentSection();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetID(), ward);
    EXPECT_EQ(after->GetFolder(), QStringLiteral("ward"));
    service->CloseWard();
    EXPECT_EQ(service->GetCurrentSection(), nullptr);
}

TEST_F(OpenWardTest, CellsCarryOverAfterTheWardChangedItsPeriodKind)
{
    // Saved as a four-week ward whose cycle begins 2004-01-26.
    CoSection* section = static_cast<CoSection*>(folder.sections()->GetByID(ward));
    section->SetRange(CoSection::RangeFourWeeks);
    section->SetFourWeekStart(packed(2004, 1, 26));
    ASSERT_EQ(service->SaveSections(folder.sections()), 1);
    // The cycle covers 28 days, 2004-01-26 to 2004-02-22. February 3 and 21 therefore lie in one
    // four-week period, and later both fall into the month of February.
    ASSERT_EQ(service->OpenWard(ward, packed(2004, 1, 26), QString(), 0), 1);
    setDuty(day(2004, 2, 3), 7);
    setDuty(day(2004, 2, 21), 4);
    ASSERT_EQ(service->SaveWard(QString(), QString(), 0, 0), 1);
    service->CloseWard();

    // Now a month ward: no file of its own kind exists for the three months.
    section = static_cast<CoSection*>(folder.sections()->GetByID(ward));
    section->SetRange(CoSection::RangeMonth);
    ASSERT_EQ(service->SaveSections(folder.sections()), 1);
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    EXPECT_EQ(dutyOn(day(2004, 2, 3)), 7);
    EXPECT_EQ(dutyOn(day(2004, 2, 21)), 4);
    EXPECT_EQ(dutyOn(day(2004, 2, 4)), 0);
    // Cells carried over are not yet in a file of the new kind, so the period must count as
    // modified. Only the lowest bit is tested, which leaves room for other flags in the value.
    EXPECT_EQ(service->GetPeriodModified(1) & 1, 1);
    ASSERT_EQ(service->SaveWard(QString(), QString(), 0, 0), 1);
    EXPECT_EQ(headerOf(wardPath(QStringLiteral("20040201.xml"))).Words[PHW_KIND], 1u);

    // Once a file of the ward's kind is loaded nothing is carried over.
    setDuty(day(2004, 2, 3), 2);
    ASSERT_EQ(service->SaveWard(QString(), QString(), 0, 0), 1);
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    EXPECT_EQ(dutyOn(day(2004, 2, 3)), 2);
    // The exact value 0 shows that nothing was carried over this time. Had the old four-week file
    // been used again, February 3 would read 7 instead of 2 and the period would be marked.
    EXPECT_EQ(service->GetPeriodModified(1), 0);
}

} // namespace

namespace {

TEST_F(OpenWardTest, TheWardDutiesFollowTheCommonDuties)
{
    CoDuties* common = nullptr;
    // The second argument selects the list: 1 for the common duties and 0 for those of the open
    // ward. SaveDuties takes the same choice as its first argument.
    service->GetDuties(&common, 1);
    // An id of 0 leaves the duty with the ID the list gives it. Any other value is forced, which
    // lets the ward's list refer to a common duty or to one that does not exist.
    const auto addDuty = [](CoDuties* duties, const QString& name, int id) {
        CoItem* item = nullptr;
        duties->AddNew(&item);
        static_cast<CoDuty*>(item)->SetName(name);
        if (id)
            item->SetID(id);
        return item;
    };
    addDuty(common, QStringLiteral("日勤"), 0);
    addDuty(common, QStringLiteral("夜勤"), 0);
    ASSERT_EQ(service->SaveDuties(1, common), 1);
    const int day = common->GetItem(0)->GetID();
    const int night = common->GetItem(1)->GetID();
    // The ward knows the day duty under its own name and a duty the common list no longer has.
    CoItemPtr<CoDuties> wardDuties(new CoDuties(service.get()));
    addDuty(wardDuties.get(), QStringLiteral("病棟日勤"), day);
    addDuty(wardDuties.get(), QStringLiteral("廃止"), 999);
    // Written straight to the ward's file while no ward is open, so the list on disk is exactly
    // this one, including duty 999.
    ASSERT_EQ(service->SaveObject(ward, wardDuties.get(), DFK_DUTIES, QStringLiteral("Duties.xml"),
                                  QStringLiteral("Duties")),
              1);

    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    CoDuties* held = nullptr;
    service->GetDuties(&held, 0);
    // The blank duty, which every duty list has, and the two common duties.
    ASSERT_EQ(held->GetCount(), 3);
    EXPECT_NE(held->GetByID(CoDuties::BlankID), nullptr);
    EXPECT_EQ(static_cast<CoDuty*>(held->GetByID(day))->GetName(), QStringLiteral("病棟日勤"));
    EXPECT_EQ(static_cast<CoDuty*>(held->GetByID(night))->GetName(), QStringLiteral("夜勤"));
    EXPECT_EQ(held->GetByID(999), nullptr);
    // Merging the two lists at the open is not a change by the user, so it must not make the list
    // look unsaved.
    EXPECT_EQ(held->IsModified(), 0);
}

// What a ward manager sets on the ward's copies of the common duties outlives a close and
// reopen, including a duty the ward file did not hold before; only a duty the common list
// lacks is dropped, also from the file at the next save of the ward's duties.
TEST_F(OpenWardTest, WardDutiesSavedWhileOpenComeBackAfterACloseAndReopen)
{
    CoDuties* common = nullptr;
    service->GetDuties(&common, 1);
    std::vector<CoItem*> added;
    for (const QString& name : {QStringLiteral("日勤"), QStringLiteral("夜勤")}) {
        CoItem* item = nullptr;
        common->AddNew(&item);
        static_cast<CoDuty*>(item)->SetName(name);
        added.push_back(item);
    }
    ASSERT_EQ(service->SaveDuties(1, common), 1);
    const int day = added[0]->GetID();
    const int night = added[1]->GetID();

    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    CoDuties* held = nullptr;
    service->GetDuties(&held, 0);
    ASSERT_EQ(held->GetCount(), 3);
    // As the ward duties dialog does it: a copy is edited, saved and taken back.
    CoItem* cloned = nullptr;
    ASSERT_EQ(held->Clone(&cloned), 1);
    // The clone is handed to a smart pointer, which releases it at the reset further down.
    CoItemPtr<CoDuties> copy(static_cast<CoDuties*>(cloned));
    static_cast<CoDuty*>(copy->GetByID(day))->SetName(QStringLiteral("病棟日勤"));
    static_cast<CoDuty*>(copy->GetByID(night))->SetSymbol(0, QStringLiteral("夜"));
    CoItem* stray = nullptr;
    copy->AddNew(&stray);
    static_cast<CoDuty*>(stray)->SetName(QStringLiteral("病棟だけ"));
    ASSERT_EQ(service->SaveDuties(0, copy.get()), 1);
    // The ID is read after the save and kept as a number, because the duty belongs to the copy and
    // must not be used once that is released.
    const int strayId = stray->GetID();
    ASSERT_GT(strayId, 0);
    ASSERT_EQ(held->CopyFrom(copy.get()), 1);
    copy.reset();
    ASSERT_EQ(service->CloseWard(), 1);

    // Reopened by the same service, then by a new one as at the program's next start.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) {
            service.reset(new svc::ScheduleService);
            ASSERT_EQ(service->SetDataFolder(dataFolder), 1);
        }
        ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
        // Fetched again in each round, as the lists of a closed ward or of the replaced service
        // must not be used any more.
        service->GetDuties(&held, 0);
        ASSERT_EQ(held->GetCount(), 3);
        EXPECT_NE(held->GetByID(CoDuties::BlankID), nullptr);
        ASSERT_NE(held->GetByID(day), nullptr);
        ASSERT_NE(held->GetByID(night), nullptr);
        EXPECT_EQ(static_cast<CoDuty*>(held->GetByID(day))->GetName(), QStringLiteral("病棟日勤"));
        EXPECT_EQ(static_cast<CoDuty*>(held->GetByID(night))->GetName(), QStringLiteral("夜勤"));
        EXPECT_EQ(static_cast<CoDuty*>(held->GetByID(night))->GetSymbol(0), QStringLiteral("夜"));
        // In the first round the file still holds this duty, since it was saved with the copy. It
        // is missing here because the open drops whatever the common list lacks.
        EXPECT_EQ(held->GetByID(strayId), nullptr);
        // The common list itself is untouched by the ward's names.
        service->GetDuties(&common, 1);
        EXPECT_EQ(static_cast<CoDuty*>(common->GetByID(day))->GetName(), QStringLiteral("日勤"));
        // A further save of the ward's duties takes the dropped one out of the file.
        static_cast<CoDuty*>(held->GetByID(day))->SetName(QStringLiteral("病棟日勤"));
        // The name set above is the one the duty already has, so the change is marked explicitly.
        held->GetByID(day)->SetModified(1);
        ASSERT_EQ(service->SaveDuties(0, held), 1);
        ASSERT_EQ(service->CloseWard(), 1);
    }
    // Read directly into a fresh list, without the merge an open performs. Only this way can the
    // test tell a duty that is gone from the file from one that is merely filtered out.
    CoItemPtr<CoDuties> stored(new CoDuties(service.get()));
    ASSERT_EQ(service->LoadObject(ward, stored.get(), DFK_DUTIES, QStringLiteral("Duties.xml"),
                                  QStringLiteral("Duties")),
              1);
    EXPECT_EQ(stored->GetByID(strayId), nullptr);
    ASSERT_NE(stored->GetByID(day), nullptr);
    EXPECT_EQ(static_cast<CoDuty*>(stored->GetByID(day))->GetName(), QStringLiteral("病棟日勤"));
}

} // namespace

// One way to damage a period file. The count is used only when the leaf names StaffNum or DateNum;
// for damage to the file's end it is 0 and ignored.
struct RefusedRosterCase
{
    const char* what;
    QString file; // the period file whose roster is replaced, under the ward folder
    QString temp; // the temporary save to open, if any
    QString leaf; // the roster's count that is out of range, or how the file's end is damaged
    std::int32_t count;
};

// Damage to a file's end that leaves its root element readable.
const QString kTextAfterEnd = QStringLiteral("text after the end");
// Both texts are markers placed in the leaf field. The test compares against them to choose
// between cutting or extending the file's bytes and writing a new roster.
const QString kNoEnd = QStringLiteral("no end");

class RefusedRosterTest : public OpenWardTest, public ::testing::WithParamInterface<RefusedRosterCase>
{
  protected:
    // Writes the period file anew with its own header and a roster its load refuses.
    void refuseRoster(const QString& file)
    {
        const QString path = wardPath(file);
        // Read before the archive writes the same path anew, since the old header is needed again
        // at the close.
        const ArchiveHeader header = headerOf(path);
        // The part up to and including the slash is the folder and the rest is the file name, so
        // Temp/20040201_1.xml is written inside Temp.
        const qsizetype slash = path.lastIndexOf(u'/');
        CoArchive ar;
        ASSERT_TRUE(ar.OpenFile(path.left(slash + 1), QString(), path.mid(slash + 1), DFK_PERIOD, 0, ARF_TEXT,
                                nullptr));
        ar.BeginElement(u"Schedule", COT_ROSTER, nullptr);
        // Plausible values for one nurse and the 29 days of February. Only the count named by the
        // case is replaced, so the refusal can be traced to that one number.
        std::int32_t staffNum = 1, dateNum = 29;
        (GetParam().leaf == QStringLiteral("StaffNum") ? staffNum : dateNum) = GetParam().count;
        ar.ExchangeInt(u"StaffNum", &staffNum);
        ar.ExchangeInt(u"DateNum", &dateNum);
        ar.EndElement();
        // Closing with the original header keeps ward, dates and kind correct. With another header
        // the file would be passed over as foreign and its roster never looked at.
        ASSERT_TRUE(ar.Close(&header));
    }
};

TEST_P(RefusedRosterTest, RefusesTheOpenNamingTheFileAndTouchesNothing)
{
    // Rosters saved in January, February, March and as a temporary save of February.
    ASSERT_EQ(service->OpenWard(ward, packed(2004, 1, 10), QString(), 0), 1);
    setDuty(day(2004, 1, 5), 7);
    ASSERT_EQ(service->SaveWard(QString(), QString(), 0, 0), 1);
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    setDuty(day(2004, 2, 3), 7);
    setDuty(day(2004, 3, 2), 7);
    ASSERT_EQ(service->SaveWard(QString(), QString(), 0, 0), 1);
    setDuty(day(2004, 2, 3), 8);
    ASSERT_EQ(service->SaveWard(QStringLiteral("Temp\\20040201_1.xml"), QString(), 1, 0), 1);
    service->CloseWard();
    if (GetParam().leaf == kTextAfterEnd || GetParam().leaf == kNoEnd) {
        const QString path = wardPath(GetParam().file);
        QByteArray bytes = bytesOf(path);
        // The closing tag is stored as UTF-16: 9 characters of 2 bytes make 18. The text appended
        // below has 12 characters, line break included, hence 24 bytes.
        const QByteArray end(reinterpret_cast<const char*>(u"</Vantor>"), 18);
        ASSERT_TRUE(bytes.endsWith(end));
        if (GetParam().leaf == kNoEnd)
            bytes.chop(end.size());
        else
            bytes.append(reinterpret_cast<const char*>(u"\r\n<Schedule>"), 24);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                    file.write(bytes) == bytes.size());
    } else {
        refuseRoster(GetParam().file);
    }
    // An ASSERT inside refuseRoster only leaves that helper, so its failure has to be checked here
    // to stop the test.
    ASSERT_FALSE(HasFatalFailure());
    const auto before = snapshot();

    EXPECT_EQ(service->OpenWard(ward, kFeb2004, GetParam().temp, 0), 0);
    ASSERT_EQ(messages.texts().size(), 1u);
    // The message must name the damaged file itself, also when it belongs to a neighbouring month
    // or is the temporary save, and not simply the period being opened.
    EXPECT_EQ(messages.texts()[0], QStringLiteral("データが壊れています。\n") +
                                       QDir::toNativeSeparators(wardPath(GetParam().file)));
    EXPECT_EQ(service->IsWardOpen(), 0);
    EXPECT_EQ(service->SaveWard(QString(), QString(), 0, 1), 0);
    EXPECT_EQ(snapshot(), before);
}

// The counts tried are the first value above each limit and one below zero. The cases for January,
// March and the temporary save show that damage outside the current main file stops the open just
// the same.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedRosterTest,
    ::testing::Values(
        RefusedRosterCase{"current_staff", QStringLiteral("20040201.xml"), QString(),
                          QStringLiteral("StaffNum"), CoRoster::kMaxStaffNum + 1},
        RefusedRosterCase{"current_days", QStringLiteral("20040201.xml"), QString(),
                          QStringLiteral("DateNum"), CoRoster::kMaxDateNum + 1},
        RefusedRosterCase{"current_negative", QStringLiteral("20040201.xml"), QString(),
                          QStringLiteral("StaffNum"), -1},
        RefusedRosterCase{"previous", QStringLiteral("20040101.xml"), QString(), QStringLiteral("StaffNum"),
                          CoRoster::kMaxStaffNum + 1},
        RefusedRosterCase{"temporary", QStringLiteral("Temp/20040201_1.xml"),
                          QStringLiteral("Temp\\20040201_1.xml"), QStringLiteral("StaffNum"),
                          CoRoster::kMaxStaffNum + 1},
        RefusedRosterCase{"current_text_after_its_end", QStringLiteral("20040201.xml"), QString(),
                          kTextAfterEnd, 0},
        RefusedRosterCase{"current_without_its_end", QStringLiteral("20040201.xml"), QString(), kNoEnd, 0},
        RefusedRosterCase{"next_text_after_its_end", QStringLiteral("20040301.xml"), QString(), kTextAfterEnd,
                          0},
        RefusedRosterCase{"next_without_its_end", QStringLiteral("20040301.xml"), QString(), kNoEnd, 0},
        RefusedRosterCase{"temporary_text_after_its_end", QStringLiteral("Temp/20040201_1.xml"),
                          QStringLiteral("Temp\\20040201_1.xml"), kTextAfterEnd, 0},
        RefusedRosterCase{"temporary_without_its_end", QStringLiteral("Temp/20040201_1.xml"),
                          QStringLiteral("Temp\\20040201_1.xml"), kNoEnd, 0}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace openwardtest

// The saved rosters of a period as the open and temporary-save dialogs list them.
#include "core/model/CoDateInfo.h"
#include "core/model/CoHoliday.h"
#include "core/model/CoRosterCell.h"
#include "core/model/CoSection.h"
#include "core/service/CoLockFile.h"
#include "core/service/CoRosterFileList.h"
#include "core/service/tests/WardFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

// A namespace of its own: the test files of an area compile together as one unit.
namespace rosterfilelisttest {

namespace {

using vtest::packed;

// Any day of the month would do: the ward's period then begins on 2004-02-01, and its files are
// named after that day, 20040201.
const PackedDate kFeb2004 = packed(2004, 2, 10);

// Gives each test a ward and one nurse in the data folder. The lists are built from the service,
// the ward's section, the first day of the period and a flag that asks for a further entry, the
// name for a new temporary save.
class RosterFileListTest : public vtest::WardTest
{
  protected:
    void SetUp() override
    {
        // An override replaces the base SetUp, so it has to be called by hand, before the ward and
        // the nurse are added.
        WardTest::SetUp();
        ward = folder.addWard(vtest::WardSettings{});
        nurse = folder.addStaff(QStringLiteral("看護 花子"), ward, packed(2000, 1, 1));
    }
    // Looked up by ID on each call, so no test keeps a section pointer across a change of the ward
    // list.
    const CoSection* section() const
    {
        return static_cast<const CoSection*>(folder.sections()->GetByID(ward));
    }
    // Keeps the order of the list, in which the main roster is entry 0 and the temporary saves
    // follow by number.
    std::vector<QString> names(const CoRosterFileList& list) const
    {
        std::vector<QString> out;
        for (int i = 0; i < list.GetCount(); ++i)
            out.push_back(list.GetFileName(i));
        return out;
    }
    // The content is no roster on purpose: such a file may be passed over for its name alone. A
    // failed ASSERT here leaves only this helper, and the test goes on.
    void touch(const QString& relative) const
    {
        QFile file(wardPath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a period file");
    }

    int ward = 0;
    int nurse = 0;
};

TEST_F(RosterFileListTest, APeriodWithoutSavesListsTheMainEntryAndANewOne)
{
    CoRosterFileList list(service.get(), section(), packed(2004, 2, 1), 1);
    EXPECT_EQ(names(list),
              (std::vector<QString>{QStringLiteral("20040201.xml"), QStringLiteral("Temp\\20040201_1.xml")}));
    // The main entry counts as having conditions even before its file exists; the entry for a new
    // save does not.
    EXPECT_EQ(list.HasConditions(0), 1);
    EXPECT_EQ(list.HasConditions(1), 0);
    // Checked after the list is built, when the folder for temporary saves has to be there for the
    // offered name.
    EXPECT_TRUE(QFileInfo(wardPath(QStringLiteral("Temp"))).isDir());
    CoRosterFileList without(service.get(), section(), packed(2004, 2, 1), 0);
    EXPECT_EQ(without.GetCount(), 1);
    // Just past the end and below zero are both answered with a null string or 0, and nothing is
    // shown or deleted.
    EXPECT_TRUE(without.GetFileName(1).isNull());
    EXPECT_TRUE(without.GetComment(-1).isNull());
    EXPECT_EQ(without.HasConditions(1), 0);
    plat::FileTime time;
    // Entry 0 exists, but without somewhere to put the time the answer is 0 as well.
    EXPECT_EQ(without.GetSavedTime(0, nullptr), 0);
    EXPECT_EQ(without.GetSavedTime(1, &time), 0);
    EXPECT_EQ(without.DeleteEntry(1), 0);
}

TEST_F(RosterFileListTest, TemporarySavesOfThisWardAndPeriodAreListedAndNumbered)
{
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    ASSERT_EQ(service->SaveWard(QString(), QString(), 0, 0), 1);
    // The third argument decides whether the conditions are saved along: 1 here and 0 for the
    // second save, which HasConditions tells apart further down.
    ASSERT_EQ(service->SaveWard(QStringLiteral("Temp\\20040201_1.xml"), QStringLiteral("第一案"), 1, 0), 1);
    ASSERT_EQ(service->SaveWard(QStringLiteral("Temp\\20040201_2.xml"), QStringLiteral("第二案"), 0, 0), 1);
    // A save of another ward under this period's name, names that are not temporary saves, and a
    // folder.
    const int other = folder.addWard(vtest::WardSettings{QStringLiteral("other")});
    ASSERT_EQ(service->OpenWard(other, kFeb2004, QString(), 0), 1);
    ASSERT_EQ(service->SaveWard(QStringLiteral("Temp\\20040201_5.xml"), QString(), 0, 0), 1);
    ASSERT_TRUE(QFile::copy(dataFolder + QStringLiteral("/other/Temp/20040201_5.xml"),
                            wardPath(QStringLiteral("Temp/20040201_5.xml"))));
    // None of these carries a plain positive number in range after the date. The one of eleven
    // digits would not fit a 32-bit int. If any were taken as a save, it would appear in the list
    // or move the next number.
    for (const QString& bad :
         {QStringLiteral("Temp/20040201_x.xml"), QStringLiteral("Temp/20040201_0.xml"),
          QStringLiteral("Temp/20040201_-3.xml"), QStringLiteral("Temp/20040201_3a.xml"),
          QStringLiteral("Temp/20040201_99999999999.xml"), QStringLiteral("Temp/20040201_.xml")})
        touch(bad);
    // The name is well formed but belongs to a folder. Were it counted, the next free number would
    // be 10 and not 6.
    ASSERT_TRUE(QDir().mkpath(wardPath(QStringLiteral("Temp/20040201_9.xml"))));
    service->CloseWard();

    CoRosterFileList list(service.get(), section(), packed(2004, 2, 1), 1);
    // The other ward's save is no entry but its number still counts.
    EXPECT_EQ(names(list),
              (std::vector<QString>{QStringLiteral("20040201.xml"), QStringLiteral("Temp\\20040201_1.xml"),
                                    QStringLiteral("Temp\\20040201_2.xml"),
                                    QStringLiteral("Temp\\20040201_6.xml")}));
    EXPECT_EQ(list.GetComment(1), QStringLiteral("第一案"));
    EXPECT_EQ(list.HasConditions(1), 1);
    EXPECT_EQ(list.GetComment(2), QStringLiteral("第二案"));
    EXPECT_EQ(list.HasConditions(2), 0);
    plat::FileTime time;
    ASSERT_EQ(list.GetSavedTime(2, &time), 1);
    EXPECT_NE(time.value(), 0u);

    // Deleting takes away both file and entry, and the later entries move up: what was entry 2 is
    // entry 1 from here on.
    ASSERT_EQ(list.DeleteEntry(1), 1);
    EXPECT_FALSE(QFile::exists(wardPath(QStringLiteral("Temp/20040201_1.xml"))));
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetFileName(1), QStringLiteral("Temp\\20040201_2.xml"));
    // A file already gone cannot be deleted: the entry stays and the reason is shown.
    QFile::remove(wardPath(QStringLiteral("Temp/20040201_2.xml")));
    EXPECT_EQ(list.DeleteEntry(1), 0);
    EXPECT_EQ(list.GetCount(), 3);
    // The one message of the whole test, so the saves, the list with its odd files and the first
    // deletion were silent.
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(RosterFileListTest, EachEntryShowsItsOwnFilesTime)
{
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    // Changes one cell of the nurse's row, so that the next save has a modified roster to write.
    const auto setDuty = [&](int day, int duty) {
        CoRosterCell* cell = service->GetCell(service->GetDayIndex(packed(2004, 2, day)),
                                              service->GetStaffPosition(nurse));
        ASSERT_NE(cell, nullptr);
        ASSERT_EQ(cell->SetDuty(duty), 1);
    };
    setDuty(3, 7);
    ASSERT_EQ(service->SaveWard(QString(), QString(), 0, 0), 1);
    // The main roster saved an hour ago.
    const QDateTime mainSaved = QDateTime::currentDateTimeUtc().addSecs(-3600);
    {
        // The time can only be set on an open file, and ReadWrite opens it without cutting its
        // content as WriteOnly would. The block closes it before the service saves again.
        QFile main(wardPath(QStringLiteral("20040201.xml")));
        ASSERT_TRUE(main.open(QIODevice::ReadWrite));
        ASSERT_TRUE(main.setFileTime(mainSaved, QFileDevice::FileModificationTime));
    }
    // A temporary save of a changed roster writes only the roster into its own file; the main
    // file keeps what it held, and its time.
    setDuty(4, 8);
    ASSERT_EQ(service->SaveWard(QStringLiteral("Temp\\20040201_1.xml"), QString(), 0, 0), 1);
    service->CloseWard();

    // A file time counts steps of 100 ns from 1601, so dividing by 10000 gives milliseconds. The
    // constant is the milliseconds from 1601 to 1970, where Qt's time begins.
    const auto msecsOf = [](const plat::FileTime& t) {
        return qint64(t.value() / 10000) - qint64(11644473600000);
    };
    CoRosterFileList list(service.get(), section(), packed(2004, 2, 1), 0);
    ASSERT_EQ(list.GetCount(), 2);
    plat::FileTime mainTime, tempTime;
    ASSERT_EQ(list.GetSavedTime(0, &mainTime), 1);
    ASSERT_EQ(list.GetSavedTime(1, &tempTime), 1);
    // Compared in whole seconds, since a file system may keep the time less finely than the clock
    // gives it.
    EXPECT_EQ(msecsOf(mainTime) / 1000, mainSaved.toMSecsSinceEpoch() / 1000);
    // The main file is set back 3600 s and the temporary one was written just now. Half an hour
    // between them leaves room for a slow run, yet fails if entry 1 showed the main file's time.
    EXPECT_GT(msecsOf(tempTime), mainSaved.toMSecsSinceEpoch() + 1800 * 1000);
}

TEST_F(RosterFileListTest, OnlyATemporarySaveNoOtherUserHoldsIsDeleted)
{
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    ASSERT_EQ(service->SaveWard(QString(), QString(), 0, 0), 1);
    ASSERT_EQ(service->SaveWard(QStringLiteral("Temp\\20040201_1.xml"), QStringLiteral("案"), 0, 0), 1);
    ASSERT_EQ(service->SaveWard(QStringLiteral("Temp\\20040201_2.xml"), QStringLiteral("案"), 0, 0), 1);
    service->CloseWard();
    const QString mainFile = wardPath(QStringLiteral("20040201.xml"));
    const QString first = wardPath(QStringLiteral("Temp/20040201_1.xml"));
    CoRosterFileList list(service.get(), section(), packed(2004, 2, 1), 1);
    // The main roster, two temporary saves and the entry for a new one.
    ASSERT_EQ(list.GetCount(), 4);

    // The main roster is never a save to delete.
    EXPECT_EQ(list.DeleteEntry(0), 0);
    EXPECT_TRUE(QFile::exists(mainFile));
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("メインの勤務表は削除できません。")});

    // Another user with the ward open may be working on any of its saves.
    messages.shown.clear();
    {
        // The lock lasts as long as this block. While it is held the deletion is refused with file
        // and entry kept; the same call succeeds right after the block.
        CoLockFile otherUser;
        ASSERT_EQ(otherUser.Lock(dataFolder + QStringLiteral("/ward"), 1), 1);
        EXPECT_EQ(list.DeleteEntry(1), 0);
        EXPECT_TRUE(QFile::exists(first));
        EXPECT_EQ(list.GetCount(), 4);
        EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral(
                                        "この病棟は他のユーザーが使用中のため、一時保存を削除できません。")});
    }
    ASSERT_EQ(list.DeleteEntry(1), 1);
    EXPECT_FALSE(QFile::exists(first));

    // The ward this process has open holds its lock for itself.
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    // The list was built before the ward was opened again and is still in use. The first deletion
    // moved the second save up to entry 1.
    ASSERT_EQ(list.GetFileName(1), QStringLiteral("Temp\\20040201_2.xml"));
    EXPECT_EQ(list.DeleteEntry(1), 1);
    EXPECT_FALSE(QFile::exists(wardPath(QStringLiteral("Temp/20040201_2.xml"))));
    EXPECT_TRUE(QFile::exists(mainFile));
}

TEST(RosterFileNames, TemporaryNumbersAreCheckedForFormAndRange)
{
    const QString date = QStringLiteral("20040201");
    // 0 means that the name is no temporary save of this date. A number has one to nine digits
    // without sign, blank or leading zero, so 999999999 is taken and 1000000000 is not. The case
    // of the extension does not matter, but nothing may follow it.
    const struct
    {
        const char* name;
        int number;
    } table[] = {
        {"20040201_1.xml", 1},          {"20040201_12.XML", 12}, {"20040201_999999999.xml", 999999999},
        {"20040201_1000000000.xml", 0}, {"20040201_0.xml", 0},   {"20040201_01.xml", 0},
        {"20040201_-1.xml", 0},         {"20040201_ 1.xml", 0},  {"20040201_1.xml.bak", 0},
        {"20040301_1.xml", 0},          {"2004020_1.xml", 0},    {"20040201_1", 0},
    };
    for (const auto& row : table)
        EXPECT_EQ(CoRosterFileList::TempNumber(QString::fromUtf8(row.name), date), row.number) << row.name;
}

TEST_F(RosterFileListTest, DayInformationReadFromAFileKeepsItsMarks)
{
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    CoDateInfo* info = service->GetDayInfo(service->GetDayIndex(packed(2004, 2, 11)));
    ASSERT_NE(info, nullptr);
    info->SetInfo(QStringLiteral("病棟行事"));
    info->SetColor(0x123456);
    // Writes the February file with the edited day, which the later opening reads back.
    ASSERT_EQ(service->SaveWard(QString(), QString(), 0, 0), 1);
    service->CloseWard();
    // A holiday added later does not change the day read from the file, but marks new days.
    CoHolidays* holidays = nullptr;
    service->GetHolidays(&holidays);
    CoItem* item = nullptr;
    holidays->AddNew(&item);
    static_cast<CoHoliday*>(item)->SetName(QStringLiteral("建国記念の日"));
    static_cast<CoHoliday*>(item)->SetMonth(2);
    static_cast<CoHoliday*>(item)->SetDay(11);
    ASSERT_EQ(service->SaveHolidays(holidays), 1);
    // Opened for March, the ward has February as its previous period, so the 11th comes from the
    // saved file and keeps the edited text and colour despite the new rule.
    ASSERT_EQ(service->OpenWard(ward, packed(2004, 3, 1), QString(), 0), 1);
    info = service->GetDayInfo(service->GetDayIndex(packed(2004, 2, 11)));
    EXPECT_EQ(info->GetInfo(), QStringLiteral("病棟行事"));
    EXPECT_EQ(info->GetColor(), 0x123456u);
    // No roster was saved for 2005, so this 11th is made new and takes the rule. Its kind is 0, as
    // the rule was given none.
    ASSERT_EQ(service->OpenWard(ward, packed(2005, 2, 1), QString(), 0), 1);
    info = service->GetDayInfo(service->GetDayIndex(packed(2005, 2, 11)));
    EXPECT_EQ(info->GetInfo(), QStringLiteral("建国記念の日"));
    EXPECT_EQ(info->GetKind(), 0u);
}

} // namespace

} // namespace rosterfilelisttest

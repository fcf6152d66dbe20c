// Period files and folders as others left them on disk: a roster file of another ward or period
// under this period's name, ward folders that are links, and the copies of saves killed midway.
#include "core/model/CoHospital.h"
#include "core/model/CoSection.h"
#include "core/model/CoStaff.h"
#include "core/service/CoRosterFileList.h"
#include "core/service/tests/WardFixture.h"
#include "platform/system/File.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace wardfilesondisktest {

namespace {

using vtest::packed;

const PackedDate kFeb2004 = packed(2004, 2, 10);

class WardFilesTest : public vtest::NurseWardTest
{
  protected:
    // Changes one hexadecimal digit of a header word in the file's text, as a damaged disk or a
    // copied file would.
    void changeHeaderWord(const QString& path, int word)
    {
        QByteArray bytes = bytesOf(path);
        QString text(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
        const QString opening = QStringLiteral("ItemID=\"1802724717\">");
        const qsizetype at = text.indexOf(opening) + opening.size() + (word - 4) * 9 + 7;
        ASSERT_GT(at, opening.size());
        text[at] = text[at] == u'0' ? u'1' : u'0';
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char*>(text.constData()), text.size() * 2);
    }

    QStringList besideInWard(const QString& pattern) const
    {
        const qsizetype slash = pattern.lastIndexOf(u'/');
        return QDir(wardPath(pattern.left(slash + 1)))
            .entryList({pattern.mid(slash + 1)}, QDir::Files | QDir::Hidden);
    }

    static QString skippedText(const QString& path, const char* whose)
    {
        return QStringLiteral("勤務表ファイル「%1」は%2のものなので読み込みませんでした。\n"
                              "保存するときは上書きせずに別の名前で残します。")
            .arg(path, QString::fromUtf8(whose));
    }
    static QString movedText(const QString& path, const char* whose, const QString& aside)
    {
        return QStringLiteral(
                   "勤務表ファイル「%1」は%2のものなので、上書きせずに「%3」に名前を変えて残しました。")
            .arg(path, QString::fromUtf8(whose), aside);
    }
};

struct ForeignCase
{
    const char* what;
    int word; // the header word changed
    const char* whose;
    const char* why; // in the name it is set aside under
    CoPeriodData::Found found;
};

class ForeignPeriodFileTest : public WardFilesTest, public ::testing::WithParamInterface<ForeignCase>
{
};

TEST_P(ForeignPeriodFileTest, IsNamedAtTheOpenAndSetAsideWholeBeforeASaveTakesItsName)
{
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    setDuty(day(2004, 2, 3), 7);
    // A saved January keeps cells from being carried over from files of other dates.
    setDuty(day(2004, 1, 31), 4);
    ASSERT_EQ(service->SaveWard(QString(), QString(), 0, 0), 1);
    service->CloseWard();
    const QString file = wardPath(QStringLiteral("20040201.xml"));
    changeHeaderWord(file, GetParam().word);
    ASSERT_FALSE(HasFatalFailure());
    const QByteArray foreign = bytesOf(file);
    const auto before = snapshot();

    messages.shown.clear();
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    ASSERT_EQ(messages.texts(), std::vector<QString>{skippedText(file, GetParam().whose)});
    EXPECT_EQ(messages.shown[0].style, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(service->period(1)->GetFound(), GetParam().found);
    EXPECT_EQ(dutyOn(day(2004, 2, 3)), 0);
    EXPECT_EQ(snapshot(), before);

    setDuty(day(2004, 2, 4), 9);
    messages.shown.clear();
    ASSERT_EQ(service->SaveWard(QString(), QString(), 0, 0), 1);
    const QStringList aside = besideInWard(QStringLiteral("20040201.xml.%1-*").arg(GetParam().why));
    ASSERT_EQ(aside.size(), 1);
    const QString asidePath = wardPath(aside[0]);
    EXPECT_EQ(bytesOf(asidePath), foreign);
    EXPECT_EQ(messages.texts(), std::vector<QString>{movedText(file, GetParam().whose, asidePath)});
    const ArchiveHeader header = headerOf(file);
    EXPECT_EQ(header.Words[PHW_SECTION], std::uint32_t(ward));
    EXPECT_EQ(header.Words[PHW_FIRST], packed(2004, 2, 1));
    EXPECT_EQ(header.Words[PHW_LAST], packed(2004, 2, 29));
    // Nothing else was written.
    auto after = snapshot();
    after.erase(asidePath);
    after.erase(file);
    auto kept = before;
    kept.erase(file);
    EXPECT_EQ(after, kept);

    // The new file is the period's own: it opens without a word and holds the whole period.
    messages.shown.clear();
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(dutyOn(day(2004, 2, 4)), 9);
    EXPECT_EQ(dutyOn(day(2004, 2, 3)), 0);
    EXPECT_EQ(service->GetStaffPosition(nurse), 0);
    setDuty(day(2004, 2, 5), 2);
    ASSERT_EQ(service->SaveWard(QString(), QString(), 0, 0), 1);
    EXPECT_EQ(besideInWard(QStringLiteral("20040201.xml.*")).size(), 1);
    EXPECT_TRUE(messages.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Headers, ForeignPeriodFileTest,
                         ::testing::Values(ForeignCase{"ward", 6, "他の病棟", "other-ward",
                                                       CoPeriodData::Found::OtherWard},
                                           ForeignCase{"first_date", 7, "他の期間", "other-period",
                                                       CoPeriodData::Found::OtherPeriod},
                                           ForeignCase{"last_date", 8, "他の期間", "other-period",
                                                       CoPeriodData::Found::OtherPeriod}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(WardFilesTest, ATemporarySaveUnderTheNameOfAnotherPeriodsSaveKeepsThatSave)
{
    const QString name = QStringLiteral("Temp\\20040301_1.xml");
    const QString file = wardPath(QStringLiteral("Temp/20040301_1.xml"));
    ASSERT_EQ(service->OpenWard(ward, packed(2004, 3, 1), QString(), 0), 1);
    setDuty(day(2004, 3, 3), 8);
    ASSERT_EQ(service->SaveWard(name, QStringLiteral("三月の案"), 1, 0), 1);
    const QByteArray march = bytesOf(file);

    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    setDuty(day(2004, 2, 3), 5);
    messages.shown.clear();
    ASSERT_EQ(service->SaveWard(name, QStringLiteral("二月の案"), 1, 0), 1);
    const QStringList aside = besideInWard(QStringLiteral("Temp/20040301_1.xml.other-period-*"));
    ASSERT_EQ(aside.size(), 1);
    const QString asidePath = wardPath(QStringLiteral("Temp/") + aside[0]);
    EXPECT_EQ(bytesOf(asidePath), march);
    EXPECT_EQ(messages.texts(), std::vector<QString>{movedText(file, "他の期間", asidePath)});
    EXPECT_EQ(headerOf(file).Words[PHW_FIRST], packed(2004, 2, 1));
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, name, 0), 1);
    EXPECT_EQ(dutyOn(day(2004, 2, 3)), 5);
}

TEST_F(WardFilesTest, AWardFolderThatIsALinkIsRefused)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    ASSERT_EQ(
        symlink(outside.path().toLocal8Bit().constData(), (dataFolder + "/linked").toLocal8Bit().constData()),
        0);
    ASSERT_EQ(symlink((dataFolder + "/nowhere").toLocal8Bit().constData(),
                      (dataFolder + "/gone").toLocal8Bit().constData()),
              0);
    for (const QString& name : {QStringLiteral("linked"), QStringLiteral("gone")}) {
        SCOPED_TRACE(name.toStdString());
        const int id = folder.addWard(vtest::WardSettings{name});
        messages.shown.clear();
        EXPECT_EQ(service->OpenWard(id, kFeb2004, QString(), 0), 0);
        // Said to be a link, and where it stands.
        EXPECT_EQ(messages.texts(),
                  std::vector<QString>{
                      QStringLiteral("「%1/%2」はリンクのため、使用できません。").arg(dataFolder, name)});
        CoItemPtr<CoHospital> own(new CoHospital(service.get()));
        own->SetName(QStringLiteral("外へ"));
        EXPECT_EQ(
            service->SaveObject(id, own.get(), 0x10006, QStringLiteral("Own.xml"), QStringLiteral("Own")), 0);
        EXPECT_EQ(
            service->LoadObject(id, own.get(), 0x10006, QStringLiteral("Own.xml"), QStringLiteral("Own")), 0);
        const CoRosterFileList list(service.get(), static_cast<CoSection*>(folder.sections()->GetByID(id)),
                                    packed(2004, 2, 1), 1);
        EXPECT_EQ(list.GetCount(), 0);
    }
    EXPECT_TRUE(
        QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dataFolder + "/nowhere"));

    // A link that stays inside the data folder is refused too, and named: another user of the
    // folder may put one in place of a ward's folder as well as any other.
    const QString aliasPath = dataFolder + "/alias";
    ASSERT_EQ(symlink(wardPath(QString()).toLocal8Bit().constData(), aliasPath.toLocal8Bit().constData()), 0);
    const int alias = folder.addWard(vtest::WardSettings{QStringLiteral("alias")});
    messages.shown.clear();
    EXPECT_EQ(service->OpenWard(alias, kFeb2004, QString(), 0), 0);
    EXPECT_EQ(
        messages.texts(),
        std::vector<QString>{QStringLiteral("「%1」はリンクのため、使用できません。\n%1").arg(aliasPath)});
}

// Runs the work in a child and kills the child once the work calls hold (from a hook that
// stops a save where the test wants it).
void killChildWhenHeld(const std::function<void(const std::function<void()>& hold)>& work)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(ready[0]);
        work([fd = ready[1]] {
            const char c = 'h';
            (void)!write(fd, &c, 1);
            pause();
        });
        _exit(2);
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// A child saving the staff file is killed while it writes the new copy.
void killSaveMidway(const QString& dataFolder)
{
    killChildWhenHeld([&](const std::function<void()>& hold) {
        vtest::ServicePtr saver{new svc::ScheduleService};
        if (saver->SetDataFolder(dataFolder) != 1 || saver->LoadStaffs() != 1)
            _exit(1);
        CoStaffs* staffs = nullptr;
        saver->GetStaffs(&staffs);
        CoItem* added = nullptr;
        staffs->AddNew(&added);
        plat::SetWriteHookForTests(hold);
        saver->SaveStaffs(staffs);
    });
}

TEST_F(WardFilesTest, CopiesLeftByKilledSavesGoWhenTheirFolderIsOpenedAgain)
{
    const QString staffs = commonFile(QStringLiteral("Staffs.xml"));
    const QByteArray saved = bytesOf(staffs);
    killSaveMidway(dataFolder);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QFileInfo::exists(staffs + ".saving"));
    EXPECT_EQ(bytesOf(staffs), saved);
    ASSERT_TRUE(QDir().mkpath(wardPath(QStringLiteral("Temp"))));
    const QStringList wardCopies = {wardPath(QStringLiteral("20040201.xml.saving")),
                                    wardPath(QStringLiteral("Temp/20040201_1.xml.saving"))};
    for (const QString& copy : wardCopies)
        ASSERT_TRUE(vtest::writeText(copy, QStringLiteral("half")));

    vtest::ServicePtr next{new svc::ScheduleService};
    ASSERT_EQ(next->SetDataFolder(dataFolder), 1);
    EXPECT_FALSE(QFileInfo::exists(staffs + ".saving"));
    EXPECT_EQ(bytesOf(staffs), saved);
    // The ward's copies wait for the ward's opening, and one for reference leaves them, and those
    // of the common folder since, to the holder of the ward: it writes nothing.
    for (const QString& copy : wardCopies)
        EXPECT_TRUE(QFileInfo::exists(copy)) << copy.toStdString();
    const QString commonCopy = commonFile(QStringLiteral("Duties.xml.saving"));
    ASSERT_TRUE(vtest::writeText(commonCopy, QStringLiteral("half")));
    ASSERT_EQ(next->OpenWard(ward, kFeb2004, QString(), 1), 1);
    for (const QString& copy : wardCopies + QStringList{commonCopy})
        EXPECT_TRUE(QFileInfo::exists(copy)) << copy.toStdString();
    ASSERT_EQ(next->OpenWard(ward, kFeb2004, QString(), 0), 1);
    for (const QString& copy : wardCopies + QStringList{commonCopy})
        EXPECT_FALSE(QFileInfo::exists(copy)) << copy.toStdString();
    EXPECT_FALSE(QFileInfo::exists(wardPath(QStringLiteral("20040201.xml"))));
    EXPECT_TRUE(messages.shown.empty());
}

// Where a child's first save of February is killed: while it writes the new copy, or with the
// copy whole and flushed, right before the rename that puts it in place.
struct FirstSaveCase
{
    const char* what;
    bool atRename;
    int dutyAfter; // on 3 February at the next opening
};

class KilledFirstSaveTest : public WardFilesTest, public ::testing::WithParamInterface<FirstSaveCase>
{
  protected:
    void killFirstSave(bool atRename)
    {
        killChildWhenHeld([&](const std::function<void()>& hold) {
            vtest::ServicePtr saver{new svc::ScheduleService};
            if (saver->SetDataFolder(dataFolder) != 1 || saver->OpenWard(ward, kFeb2004, QString(), 0) != 1)
                _exit(1);
            CoRosterCell* cell =
                saver->GetCell(saver->GetDayIndex(packed(2004, 2, 3)), saver->GetStaffPosition(nurse));
            if (!cell || cell->SetDuty(7) != 1)
                _exit(1);
            if (atRename) {
                plat::SetSaveStepHookForTests(
                    [&](plat::SaveStep step, const QByteArray&, const QByteArray& file) {
                        if (step == plat::SaveStep::PutInPlace && file.endsWith("20040201.xml"))
                            hold();
                    });
            } else {
                plat::SetWriteHookForTests(hold);
            }
            saver->SaveWard(QString(), QString(), 0, 0);
        });
    }
};

TEST_P(KilledFirstSaveTest, TheMonthOpensAfterwardsWithTheWholeCopyOrAsBefore)
{
    const QString file = wardPath(QStringLiteral("20040201.xml"));
    ASSERT_FALSE(QFileInfo::exists(file));
    killFirstSave(GetParam().atRename);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QFileInfo::exists(file + ".saving"));

    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    EXPECT_TRUE(messages.shown.empty()) << messages.texts()[0].toStdString();
    EXPECT_EQ(dutyOn(day(2004, 2, 3)), GetParam().dutyAfter);
    EXPECT_FALSE(QFileInfo::exists(file + ".saving"));
    EXPECT_EQ(QFileInfo::exists(file), GetParam().dutyAfter != 0);
    // The month goes on as any other: typed, saved and opened again.
    setDuty(day(2004, 2, 4), 9);
    ASSERT_EQ(service->SaveWard(QString(), QString(), 0, 0), 1);
    vtest::ServicePtr next{new svc::ScheduleService};
    ASSERT_EQ(next->SetDataFolder(dataFolder), 1);
    service->CloseWard();
    ASSERT_EQ(next->OpenWard(ward, kFeb2004, QString(), 0), 1);
    const int row = next->GetStaffPosition(nurse);
    EXPECT_EQ(next->GetCellDuty(next->GetDayIndex(packed(2004, 2, 3)), row), GetParam().dutyAfter);
    EXPECT_EQ(next->GetCellDuty(next->GetDayIndex(packed(2004, 2, 4)), row), 9);
    EXPECT_TRUE(messages.shown.empty());
}

// A whole file found as a first save's copy beside a missing file is taken as that file only when
// its header says it is: anything else is set aside under a name that says so, the user is told
// where, and the month opens as one not saved yet.
TEST_F(WardFilesTest, AWholeCopyOfAnotherFileIsSetAsideNotTakenAsTheFile)
{
    ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
    setDuty(day(2004, 2, 3), 7);
    ASSERT_EQ(service->SaveWard(QString(), QString(), 0, 0), 1);
    service->CloseWard();
    const QString file = wardPath(QStringLiteral("20040201.xml"));
    const QByteArray february = bytesOf(file);
    const QByteArray staffs = bytesOf(dataFolder + QStringLiteral("/common/Staffs.xml"));
    ASSERT_FALSE(staffs.isEmpty());
    ASSERT_TRUE(QFile::remove(file));
    const auto put = [](const QString& path, const QByteArray& bytes) {
        QFile out(path);
        return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
    };
    const struct
    {
        const char* what;
        QString copy;
        QByteArray bytes;
        int word; // the header word changed, or 0
    } cases[] = {
        {"the staff list under the period's name", file + ".saving", staffs, 0},
        {"another ward's roster", file + ".saving", february, PHW_SECTION},
        {"another period's roster", file + ".saving", february, PHW_FIRST},
        {"a name that is no data file", wardPath(QStringLiteral("notes.txt.saving")), february, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(put(c.copy, c.bytes));
        if (c.word) {
            changeHeaderWord(c.copy, c.word);
        }
        const QByteArray left = bytesOf(c.copy);
        messages.shown.clear();
        ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
        const QString name = QFileInfo(c.copy).fileName().chopped(7);
        EXPECT_FALSE(QFileInfo::exists(c.copy));
        EXPECT_FALSE(QFileInfo::exists(wardPath(name)));
        const QStringList aside = besideInWard(name + QStringLiteral(".other-file-*"));
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(bytesOf(wardPath(aside[0])), left);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_TRUE(messages.shown[0].text.contains(wardPath(aside[0])))
            << messages.shown[0].text.toStdString();
        EXPECT_EQ(dutyOn(day(2004, 2, 3)), 0);
        service->CloseWard();
        ASSERT_TRUE(QFile::remove(wardPath(aside[0])));
    }
}

INSTANTIATE_TEST_SUITE_P(Kills, KilledFirstSaveTest,
                         ::testing::Values(FirstSaveCase{"at_the_rename", true, 7},
                                           FirstSaveCase{"while_writing_the_copy", false, 0}),
                         [](const auto& info) { return std::string(info.param.what); });

} // namespace

} // namespace wardfilesondisktest

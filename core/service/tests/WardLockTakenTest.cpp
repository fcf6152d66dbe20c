// Another user replaces the lock file of the open ward, or of the common folder, by a new one, or
// removes it, while the ward is open, and another program then opens the ward. On this machine
// that program finds the ward held; on another machine, which sees only the lock file, it may get
// it, and then this program saves nothing there. No save of either program wipes the other's.
#include "core/model/CoDuty.h"
#include "core/model/CoStaff.h"
#include "core/service/CoLockFile.h"
#include "core/service/SettingsDialogs.h"
#include "core/service/tests/ChildLockHolder.h"
#include "core/service/tests/MovedWardFixture.h"
#include "platform/system/File.h"
#include "platform/system/SysError.h"
#include "testing/FileFaults.h"
#include "testing/FolderFiles.h"
#include "testing/OtherUser.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace wardlocktakentest {

namespace {

using vtest::packed;

const PackedDate kFeb2004 = packed(2004, 2, 10);

enum class Plant { Replaced, Removed };
// Where the other program runs: on this machine, or on another that shares the data folder over
// the network and sees no lock but the lock files' own.
enum class Machine { This, Other };

// The other user replaces the lock file by a new copy of it, as a tool that writes each file anew
// and renames it into place does (cp Vantor.LCK .LCK.new && mv .LCK.new Vantor.LCK), or removes
// it, as a colleague clearing a "stale" lock does.
bool plantAt(const QString& lock, Plant plant)
{
    const QByteArray name = QFile::encodeName(QFileInfo(lock).fileName());
    const int dir = ::open(QFile::encodeName(QFileInfo(lock).absolutePath()).constData(),
                           O_PATH | O_DIRECTORY | O_CLOEXEC);
    const bool done =
        dir >= 0 && vtest::asOtherUser([&] {
            if (plant == Plant::Removed)
                return ::unlinkat(dir, name.constData(), 0) == 0;
            const int from = ::openat(dir, name.constData(), O_RDONLY | O_CLOEXEC);
            const int to = ::openat(dir, ".LCK.new", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            char bytes[256];
            const ssize_t got = from >= 0 ? ::read(from, bytes, sizeof bytes) : -1;
            const bool copied = got >= 0 && to >= 0 && ::write(to, bytes, std::size_t(got)) == got;
            for (const int fd : {from, to})
                if (fd >= 0)
                    ::close(fd);
            return copied && ::renameat(dir, ".LCK.new", dir, name.constData()) == 0;
        });
    if (dir >= 0)
        ::close(dir);
    return done;
}

// What the other program got.
enum Outcome : int {
    Saved = 0,   // the ward for writing, and its save went through
    InUse = 1,   // told the ward is in use (and declined reference mode)
    Refused = 2, // its save was refused
    Failed = 3   // anything else
};

std::string outcomeName(int outcome)
{
    switch (outcome) {
    case Saved:
        return "saved";
    case InUse:
        return "in use";
    case Refused:
        return "save refused";
    default:
        return "failed (" + std::to_string(outcome) + ")";
    }
}

const QString kInUse = QStringLiteral("この病棟は使用中です。\n参照モードで開きますか？");

// The ward open with the nurse's duty 9 on 4 February typed, and a folder of the user's own.
class WardLockTakenTest : public vtest::MovedWardTest
{
  protected:
    QString wardLock() const { return wardPath(QStringLiteral("Vantor.LCK")); }
    QString commonLock() const { return dataFolder + QStringLiteral("/common/Vantor.LCK"); }

    static QString takenText(const QString& whose, const QString& lock, const QString& did)
    {
        return QStringLiteral(
                   "%1のロックファイル「%2」は、病棟を開いたときのものではなくなり（置き換えられたか"
                   "削除されました）、そのあと別のプログラムが%1を%3。\n別のプログラムが保存した"
                   "ものを消さないよう、%1には何も保存しません。")
            .arg(whose, lock, did);
    }
    // What a save nobody asked for says of it: the work stays on the screen.
    static QString takenOnScreenText(const QString& whose, const QString& lock, const QString& did)
    {
        return takenText(whose, lock, did) + QStringLiteral("入力した内容は、この画面に残っています。");
    }
    // What a save the user asked for says of it: the work may go into a folder of the user's own,
    // never into the ward's, whose saves are the other program's now.
    QString takenOfferText(const QString& lock) const
    {
        return takenText(QStringLiteral("この病棟"), lock, QStringLiteral("開きました")) + QStringLiteral("\n\n") +
               offerOwnText(ownKept());
    }

    // Another user's program opens the ward on `machine`, declining reference mode, sets duty 5 on
    // 5 February and saves; it goes on holding the ward until the returned process is released.
    std::unique_ptr<vtest::ChildProcess> otherProgramSaves(Machine machine) const
    {
        const QString folder = dataFolder;
        const int wardId = ward, nurseId = nurse;
        return std::make_unique<vtest::ChildProcess>([=] {
            if (machine == Machine::Other)
                plat::SetFolderLocksForTests(false);
            static bool askedInUse = false;
            svc::setMessageBoxHandler([](plat::HWND, const QString& text, const QString&, plat::UINT) {
                askedInUse |= text == kInUse;
                return IDNO;
            });
            auto* other = new svc::ScheduleService; // the child ends with it
            if (!other->SetDataFolder(folder))
                return int(Failed);
            if (!other->OpenWard(wardId, kFeb2004, QString(), 0))
                return int(askedInUse ? InUse : Failed);
            CoRosterCell* cell =
                other->GetCell(other->GetDayIndex(packed(2004, 2, 5)), other->GetStaffPosition(nurseId));
            if (other->IsReadOnly() || !cell || !cell->SetDuty(5))
                return int(Failed);
            return int(other->SaveWard(QString(), QString(), 1, 0) ? Saved : Refused);
        });
    }

    // The nurse's duties on 3, 4 and 5 February in the ward's main roster, as a program of its own
    // reads them; -1 each when it cannot.
    std::array<int, 3> savedDuties() const
    {
        const QString folder = dataFolder;
        const int wardId = ward, nurseId = nurse;
        const int read =
            vtest::ChildProcess([=] {
                svc::setMessageBoxHandler(
                    [](plat::HWND, const QString&, const QString&, plat::UINT) { return IDOK; });
                auto* reader = new svc::ScheduleService;
                if (!reader->SetDataFolder(folder) || !reader->OpenWard(wardId, kFeb2004, QString(), 1))
                    return -1;
                const int position = reader->GetStaffPosition(nurseId);
                int duties = 0;
                for (const int d : {3, 4, 5})
                    duties =
                        duties * 100 + reader->GetCellDuty(reader->GetDayIndex(packed(2004, 2, d)), position);
                return duties;
            }).result();
        if (read < 0)
            return {-1, -1, -1};
        return {read / 10000, read / 100 % 100, read % 100};
    }

    // The ward's files and the common folder's, lock files left out.
    std::map<QString, QByteArray> dataFiles() const
    {
        return vtest::filesBelow(dataFolder, vtest::Locks::LeftOut);
    }

    // Adds a staff member with the code to the master data and saves it; whether the save went
    // through.
    bool saveStaff(const QString& code)
    {
        CoStaffs* staffs = nullptr;
        CoItem* added = nullptr;
        if (!service->GetStaffs(&staffs) || !staffs->AddNew(&added))
            return false;
        static_cast<CoStaff*>(added)->SetCode(code);
        return service->SaveStaffs(staffs) == 1;
    }
};

struct TakenCase
{
    const char* what;
    Plant plant;
    Machine machine;
    bool otherEndsFirst; // the other program closes the ward before the holder's first save
};

class WardLockTakenCases : public WardLockTakenTest, public ::testing::WithParamInterface<TakenCase>
{
};

} // namespace

// The other program opens the ward after the lock file was replaced or removed, and both save. On
// this machine it finds the ward held (the holder holds the folder too) and the holder saves; on
// another it gets the ward, and the holder then refuses its saves, naming the lock file, writes
// nothing, and keeps what was typed on the screen, whether the other program still holds the ward
// or has closed it already.
TEST_P(WardLockTakenCases, NoSaveOfEitherProgramWipesTheOther)
{
    const TakenCase& c = GetParam();
    ASSERT_TRUE(plantAt(wardLock(), c.plant));
    const auto other = otherProgramSaves(c.machine);
    if (c.machine == Machine::This) {
        EXPECT_EQ(outcomeName(other->result()), outcomeName(InUse)) << "the holder lives: the ward is held";
        EXPECT_EQ(service->SaveWard(QString(), QString(), 1, 0), 1);
        EXPECT_EQ(messages.texts(), std::vector<QString>{});
        EXPECT_TRUE(vtest::lockedByAnyone(wardLock())) << "the holder locked the file at the lock's name";
        EXPECT_EQ(savedDuties(), (std::array{7, 9, 0}));
        // Nor can a program of another machine take it now.
        EXPECT_EQ(outcomeName(otherProgramSaves(Machine::Other)->result()), outcomeName(InUse));
        return;
    }
    ASSERT_EQ(outcomeName(other->result()), outcomeName(Saved)) << "it sees only a free lock file";
    ASSERT_EQ(savedDuties(), (std::array{7, 0, 5}));
    if (c.otherEndsFirst)
        other->release();
    const auto before = dataFiles();
    const QString lock = QFileInfo(wardFolder()).canonicalFilePath() + QStringLiteral("/Vantor.LCK");
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        // The second time, the other program has closed the ward in any case.
        if (attempt == 2)
            other->release();
        messages.shown.clear();
        EXPECT_EQ(service->SaveWard(QString(), QString(), 1, 0), 0) << "the offer declined";
        EXPECT_EQ(messages.texts(), std::vector<QString>{takenOfferText(lock)});
        // 一時保存 says it before its dialog.
        int runs = 0;
        const svc::SettingsDialogOverride dialog(SDK_SAVE, [&runs](svc::SettingsDialogData& data) {
            ++runs;
            data.saveMainFile = false;
            data.saveTempFile = QStringLiteral("Temp\\20040201_1.xml");
            return plat::IDOK;
        });
        messages.shown.clear();
        EXPECT_EQ(service->RunSettingsDialog(nullptr, SDK_SAVE, 0, 0, 0), 0);
        EXPECT_EQ(runs, 0);
        EXPECT_EQ(messages.texts(), std::vector<QString>{takenOfferText(lock)});
        messages.shown.clear();
        CoDuties* duties = nullptr;
        ASSERT_EQ(service->GetDuties(&duties, 0), 1);
        if (attempt == 1) {
            EXPECT_EQ(service->SaveDuties(0, duties), 1) << "nothing to save, and no pictures either";
            EXPECT_EQ(messages.texts(), std::vector<QString>{});
        }
        duties->MarkModified();
        EXPECT_EQ(service->SaveDuties(0, duties), 0) << "nor any file of the ward";
        EXPECT_EQ(messages.texts(), std::vector<QString>{})
            << "a save nobody asked for says it once, and it was said";
        EXPECT_EQ(dataFiles(), before) << "nothing of the other program's save is written over";
        EXPECT_EQ(dutyOn(day(2004, 2, 4)), 9) << "what was typed stays";
        EXPECT_EQ(service->IsModified(), 1);
    }
    EXPECT_FALSE(QFileInfo::exists(ownKept() + "/Temp")) << "nothing kept while the offer was declined";
    // Taken, the offer keeps what was typed in the user's own folder, and the ward's files as
    // the other program saved them.
    messages.shown.clear();
    messages.answer = IDYES;
    EXPECT_EQ(service->SaveWard(QString(), QString(), 1, 0), 1);
    EXPECT_EQ(messages.texts(),
              (std::vector<QString>{takenOfferText(lock), keptOwnText(ownKept(), "「Temp/20040201_1.xml」")}));
    EXPECT_TRUE(QFileInfo(ownKept() + "/Temp/20040201_1.xml").isFile());
    EXPECT_EQ(dataFiles(), before);
    EXPECT_EQ(service->IsModified(), 0) << "what was typed is kept";
    EXPECT_EQ(savedDuties(), (std::array{7, 0, 5}));
}

INSTANTIATE_TEST_SUITE_P(
    Plants, WardLockTakenCases,
    ::testing::Values(TakenCase{"replaced_this_machine", Plant::Replaced, Machine::This, false},
                      TakenCase{"removed_this_machine", Plant::Removed, Machine::This, false},
                      TakenCase{"replaced_other_machine", Plant::Replaced, Machine::Other, false},
                      TakenCase{"removed_other_machine", Plant::Removed, Machine::Other, false},
                      TakenCase{"replaced_other_machine_closed_first", Plant::Replaced, Machine::Other, true},
                      TakenCase{"removed_other_machine_closed_first", Plant::Removed, Machine::Other, true}),
    [](const auto& info) { return std::string(info.param.what); });

// While its event loop runs, the holder locks the file at the lock's name as soon as it was
// replaced or removed, before a program of another machine, which sees only that file, opens the
// ward: that program finds the ward held, and the holder saves.
TEST_F(WardLockTakenTest, TheHolderLocksANewLockFileAtOnce)
{
    for (const Plant plant : {Plant::Replaced, Plant::Removed}) {
        SCOPED_TRACE(plant == Plant::Replaced ? "replaced" : "removed");
        ASSERT_TRUE(plantAt(wardLock(), plant));
        const QDeadlineTimer deadline(60000);
        while (!vtest::lockedByAnyone(wardLock()) && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            ::usleep(10000);
        }
        ASSERT_TRUE(vtest::lockedByAnyone(wardLock())) << "the file at the lock's name was never locked";
        EXPECT_EQ(outcomeName(otherProgramSaves(Machine::Other)->result()), outcomeName(InUse));
        messages.shown.clear();
        EXPECT_EQ(service->SaveWard(QString(), QString(), 1, 0), 1);
        EXPECT_EQ(messages.texts(), std::vector<QString>{});
    }
    EXPECT_EQ(savedDuties(), (std::array{7, 9, 0}));
}

// The master data's lock the same way: the common folder's lock file replaced or removed while
// the ward is open, a program that wants the master data alone (the common lock exclusively)
// finds it held on this machine, and the holder's saves of the master data go on; on another
// machine it gets it, and the holder then saves no master data.
TEST_F(WardLockTakenTest, TheCommonLockIsKeptTheSameWay)
{
    const QString common = dataFolder + QStringLiteral("/common");
    const auto takesCommonAlone = [&](Machine machine) {
        return std::make_unique<vtest::ChildProcess>([=] {
            if (machine == Machine::Other)
                plat::SetFolderLocksForTests(false);
            auto* lock = new CoLockFile; // held until the child ends
            return int(lock->Lock(common, 1) ? 0 : lock->GetError());
        });
    };
    int n = 0;
    for (const Plant plant : {Plant::Replaced, Plant::Removed}) {
        SCOPED_TRACE(plant == Plant::Replaced ? "replaced" : "removed");
        ASSERT_TRUE(plantAt(commonLock(), plant));
        EXPECT_EQ(takesCommonAlone(Machine::This)->result(), int(plat::ERROR_SHARING_VIOLATION));
        messages.shown.clear();
        EXPECT_TRUE(saveStaff(QStringLiteral("S%1").arg(++n)));
        EXPECT_EQ(messages.texts(), std::vector<QString>{});
        EXPECT_TRUE(vtest::lockedByAnyone(commonLock()));
    }
    ASSERT_TRUE(plantAt(commonLock(), Plant::Replaced));
    const auto alone = takesCommonAlone(Machine::Other);
    ASSERT_EQ(alone->result(), 0);
    const QByteArray staffs = bytesOf(commonFile(QStringLiteral("Staffs.xml")));
    messages.shown.clear();
    EXPECT_FALSE(saveStaff(QStringLiteral("S9")));
    EXPECT_EQ(messages.texts(), std::vector<QString>{takenOnScreenText(QStringLiteral("共通データ"),
                                                               QFileInfo(common).canonicalFilePath() +
                                                                   QStringLiteral("/Vantor.LCK"),
                                                               QStringLiteral("使いました"))});
    EXPECT_EQ(bytesOf(commonFile(QStringLiteral("Staffs.xml"))), staffs);
    messages.shown.clear();
    EXPECT_FALSE(saveStaff(QStringLiteral("S10")));
    EXPECT_EQ(messages.texts(), std::vector<QString>{})
        << "outside a dialog or a save the user asked for, once";
    EXPECT_EQ(bytesOf(commonFile(QStringLiteral("Staffs.xml"))), staffs);
    messages.shown.clear();
    EXPECT_EQ(service->SaveWard(QString(), QString(), 1, 0), 1) << "the ward's own lock is whole";
    EXPECT_EQ(messages.texts(), std::vector<QString>{});
}

} // namespace wardlocktakentest

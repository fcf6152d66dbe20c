// Programs on one data folder that change the same file at once lose none of each other's
// changes, and their users see no message while the others' saves pass.
#include "core/model/CoArchive.h"
#include "core/model/CoStaff.h"
#include "core/service/tests/ServiceFixture.h"
#include "platform/system/File.h"

#include <QFileInfo>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <set>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

// A namespace of its own: the test files of an area compile together as one unit.
namespace servicetwoprocessestest {

namespace {

constexpr int kAdds = 200;

QString code(int process, int k)
{
    return QStringLiteral("P%1-%2").arg(process).arg(k);
}

// Adds members one at a time, each through a load, the change and a save, as a user of the
// staff dialog does. A save that finds the file held by the other process for longer than it
// waits asks whether to try again, and the user does, as often as it takes: the step goes through
// once the other's save is done. Exits with the number of steps that failed and of messages
// other than that question.
[[noreturn]] void addMembers(const QString& dataFolder, int process)
{
    // A pause between opening a file and locking it, so that the other process often replaces
    // the file in between, as it may on a busy machine.
    plat::SetBeforeLockHookForTests([] { usleep(2000); });
    int faults = 0;
    svc::setMessageBoxHandler([&faults](plat::HWND, const QString&, const QString&, plat::UINT style) {
        if ((style & plat::MB_TYPEMASK) == plat::MB_RETRYCANCEL)
            return IDRETRY;
        ++faults;
        return IDCANCEL;
    });
    {
        vtest::ServicePtr service{new svc::ScheduleService};
        if (service->SetDataFolder(dataFolder) != 1)
            _exit(100);
        for (int k = 0; k < kAdds; ++k) {
            faults += service->LoadStaffs() != 1;
            CoStaffs* staffs = nullptr;
            service->GetStaffs(&staffs);
            CoItem* added = nullptr;
            staffs->AddNew(&added);
            static_cast<CoStaff*>(added)->SetCode(code(process, k));
            faults += service->SaveStaffs(staffs) != 1;
        }
    }
    _exit(std::min(faults, 99));
}

class TwoProcesses : public vtest::ServiceTest
{
};

} // namespace

TEST_F(TwoProcesses, EachAddsToTheSameStaffFileAndNoAdditionIsLost)
{
    pid_t children[2] = {};
    for (int process = 0; process < 2; ++process) {
        children[process] = fork();
        ASSERT_GE(children[process], 0);
        if (children[process] == 0)
            addMembers(dataFolder, process);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "steps that failed and messages shown";
    }

    ASSERT_EQ(service->SetDataFolder(dataFolder), 1);
    ASSERT_EQ(service->LoadStaffs(), 1);
    CoStaffs* staffs = nullptr;
    ASSERT_EQ(service->GetStaffs(&staffs), 1);
    std::set<QString> codes;
    std::set<int> ids;
    for (int i = 0; i < staffs->GetCount(); ++i) {
        codes.insert(static_cast<CoStaff*>(staffs->GetItem(i))->GetCode());
        ids.insert(staffs->GetItem(i)->GetID());
    }
    std::set<QString> expected;
    for (int process = 0; process < 2; ++process) {
        for (int k = 0; k < kAdds; ++k)
            expected.insert(code(process, k));
    }
    EXPECT_EQ(staffs->GetCount(), 2 * kAdds);
    EXPECT_EQ(ids.size(), std::size_t(2 * kAdds));
    EXPECT_EQ(codes, expected);
}

std::set<QString> staffCodes(svc::ScheduleService& service)
{
    std::set<QString> codes;
    CoStaffs* staffs = nullptr;
    if (service.LoadStaffs() == 1 && service.GetStaffs(&staffs) == 1) {
        for (int i = 0; i < staffs->GetCount(); ++i)
            codes.insert(static_cast<CoStaff*>(staffs->GetItem(i))->GetCode());
    }
    return codes;
}

// A first save makes its file, empty, and takes the file's lock a moment later. Another user who
// meets the file in that moment reads it as not there yet and may save into it; the first save
// then goes on with what that user saved.
TEST_F(TwoProcesses, AFirstSaveCaughtBeforeItTakesItsLockIsNoDamageToAnother)
{
    ASSERT_EQ(service->SetDataFolder(dataFolder), 1);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        struct sigaction wake = {};
        wake.sa_handler = [](int) {};
        sigaction(SIGUSR1, &wake, nullptr);
        vtest::ServicePtr saver{new svc::ScheduleService};
        CoStaffs* staffs = nullptr;
        if (saver->SetDataFolder(dataFolder) != 1 || saver->LoadStaffs() != 1 ||
            saver->GetStaffs(&staffs) != 1)
            _exit(1);
        CoItem* added = nullptr;
        staffs->AddNew(&added);
        static_cast<CoStaff*>(added)->SetCode(QStringLiteral("first"));
        // Held once: the save opens the file again after the other user's save replaced it.
        plat::SetBeforeLockHookForTests([fd = ready[1], held = false]() mutable {
            if (std::exchange(held, true))
                return;
            const char c = 'h';
            (void)!write(fd, &c, 1);
            pause();
        });
        _exit(saver->SaveStaffs(staffs) == 1 ? 0 : 2);
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    ASSERT_TRUE(QFileInfo::exists(commonFile(QStringLiteral("Staffs.xml"))));

    EXPECT_EQ(staffCodes(*service), std::set<QString>{});
    CoStaffs* staffs = nullptr;
    ASSERT_EQ(service->GetStaffs(&staffs), 1);
    CoItem* added = nullptr;
    staffs->AddNew(&added);
    static_cast<CoStaff*>(added)->SetCode(QStringLiteral("second"));
    EXPECT_EQ(service->SaveStaffs(staffs), 1);
    EXPECT_TRUE(messages.shown.empty()) << messages.texts()[0].toStdString();

    kill(child, SIGUSR1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(staffCodes(*service), (std::set<QString>{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_TRUE(messages.shown.empty());
}

namespace {

constexpr int kCrowdAdds = 100;

// Adds members one at a time as a user of the staff dialog does, answering every message box
// with Retry as that user would. Exits with the number of boxes shown before the store had waited
// its whole time for the others: how often the others keep the file that long is up to the
// machine's load, but a user is never asked sooner.
[[noreturn]] void addAsAUser(const QString& dataFolder, int process)
{
    int waited = 0;
    SetArchiveWaitHookForTests([&waited](int milliseconds) {
        waited += milliseconds;
        usleep(useconds_t(milliseconds) * 1000);
    });
    int early = 0, boxes = 0;
    svc::setMessageBoxHandler([&](plat::HWND, const QString&, const QString&, plat::UINT) {
        ++boxes;
        if (waited < kArchiveWaitBudgetMs)
            ++early;
        return IDRETRY;
    });
    const auto untilDone = [&waited](const auto& step) {
        for (;;) {
            waited = 0;
            if (step() == 1)
                return;
        }
    };
    {
        vtest::ServicePtr service{new svc::ScheduleService};
        if (service->SetDataFolder(dataFolder) != 1)
            _exit(255);
        for (int k = 0; k < kCrowdAdds; ++k) {
            untilDone([&] { return service->LoadStaffs(); });
            CoStaffs* staffs = nullptr;
            service->GetStaffs(&staffs);
            CoItem* added = nullptr;
            staffs->AddNew(&added);
            static_cast<CoStaff*>(added)->SetCode(code(process, k));
            untilDone([&] { return service->SaveStaffs(staffs); });
        }
    }
    std::printf("process %d: %d message boxes\n", process, boxes);
    std::fflush(stdout);
    _exit(std::min(early, 254));
}

class ProcessesAtOnce : public vtest::ServiceTest, public ::testing::WithParamInterface<int>
{
};

} // namespace

TEST_P(ProcessesAtOnce, AddingStaffAtTheSameMomentAsksNoUserSoonerThanTheWaitAndKeepsEveryMember)
{
    const int count = GetParam();
    std::fflush(stdout); // or the children print what the test printed so far again
    std::vector<pid_t> children;
    for (int process = 0; process < count; ++process) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            addAsAUser(dataFolder, process);
        children.push_back(child);
    }
    int early = 0;
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 255) << "the data folder was refused";
        early += WEXITSTATUS(status);
    }
    // A store waits its whole time for the others' saves before a user is asked anything.
    EXPECT_EQ(early, 0) << "message boxes shown before the store waited for the others";

    ASSERT_EQ(service->SetDataFolder(dataFolder), 1);
    ASSERT_EQ(service->LoadStaffs(), 1);
    CoStaffs* staffs = nullptr;
    ASSERT_EQ(service->GetStaffs(&staffs), 1);
    std::set<QString> codes;
    for (int i = 0; i < staffs->GetCount(); ++i)
        codes.insert(static_cast<CoStaff*>(staffs->GetItem(i))->GetCode());
    EXPECT_EQ(staffs->GetCount(), count * kCrowdAdds);
    EXPECT_EQ(codes.size(), std::size_t(count * kCrowdAdds));
    std::printf("%d processes adding %d members each: %d members\n", count, kCrowdAdds, staffs->GetCount());
}

INSTANTIATE_TEST_SUITE_P(Users, ProcessesAtOnce, ::testing::Values(2, 4),
                         [](const auto& info) { return std::to_string(info.param) + "_processes"; });

} // namespace servicetwoprocessestest

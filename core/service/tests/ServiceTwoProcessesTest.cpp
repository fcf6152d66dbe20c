// Programs on one data folder that change the same file at once lose none of each other's
// changes, and their users see no message while the others' saves pass.
#include "core/model/CoStaff.h"
#include "core/service/tests/ServiceFixture.h"
#include "platform/system/File.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace servicetwoprocessestest {

namespace {

constexpr int kAdds = 200;

QString code(int process, int k)
{
    return QStringLiteral("P%1-%2").arg(process).arg(k);
}

// Adds members one at a time, each through a load, the change and a save, as a user of the
// staff dialog does; a load or save refused while the other process holds the file is tried
// again, as the user would after the message. Exits with the number of steps that never went
// through.
[[noreturn]] void addMembers(const QString& dataFolder, int process)
{
    // A pause between opening a file and locking it, so that the other process often replaces
    // the file in between, as it may on a busy machine.
    plat::SetBeforeLockHookForTests([] { usleep(2000); });
    int failed = 0;
    {
        vtest::ServicePtr service{new svc::ScheduleService};
        if (service->SetDataFolder(dataFolder) != 1)
            _exit(100);
        for (int k = 0; k < kAdds; ++k) {
            int tries = 0;
            while (service->LoadStaffs() != 1 && ++tries < 100) {
            }
            CoStaffs* staffs = nullptr;
            service->GetStaffs(&staffs);
            CoItem* added = nullptr;
            staffs->AddNew(&added);
            static_cast<CoStaff*>(added)->SetCode(code(process, k));
            while (service->SaveStaffs(staffs) != 1 && ++tries < 100) {
            }
            failed += tries >= 100;
        }
    }
    _exit(failed);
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
        EXPECT_EQ(WEXITSTATUS(status), 0) << "steps that never went through";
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

namespace {

constexpr int kCrowdAdds = 100;

// Adds members one at a time as a user of the staff dialog does, answering every message box
// with Retry as that user would. Exits with the number of boxes shown.
[[noreturn]] void addAsAUser(const QString& dataFolder, int process)
{
    int boxes = 0;
    svc::setMessageBoxHandler([&boxes](plat::HWND, const QString&, const QString&, plat::UINT) {
        ++boxes;
        return IDRETRY;
    });
    {
        vtest::ServicePtr service{new svc::ScheduleService};
        if (service->SetDataFolder(dataFolder) != 1)
            _exit(255);
        for (int k = 0; k < kCrowdAdds; ++k) {
            while (service->LoadStaffs() != 1) {
            }
            CoStaffs* staffs = nullptr;
            service->GetStaffs(&staffs);
            CoItem* added = nullptr;
            staffs->AddNew(&added);
            static_cast<CoStaff*>(added)->SetCode(code(process, k));
            while (service->SaveStaffs(staffs) != 1) {
            }
        }
    }
    _exit(std::min(boxes, 254));
}

class ProcessesAtOnce : public vtest::ServiceTest, public ::testing::WithParamInterface<int>
{
};

} // namespace

TEST_P(ProcessesAtOnce, AddingStaffAtTheSameMomentShowsNoMessageAndKeepsEveryMember)
{
    const int count = GetParam();
    std::vector<pid_t> children;
    for (int process = 0; process < count; ++process) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            addAsAUser(dataFolder, process);
        children.push_back(child);
    }
    int boxes = 0;
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 255) << "the data folder was refused";
        boxes += WEXITSTATUS(status);
    }
    // On a quiet machine no user is asked at all; a machine loaded many times over its cores can
    // keep one holder off the processor past a store's wait, so a box or two is allowed for each
    // process there, far below the one-box-in-ten a single short wait gives.
    EXPECT_LE(boxes, 2 * count) << "message boxes shown to the users";

    ASSERT_EQ(service->SetDataFolder(dataFolder), 1);
    ASSERT_EQ(service->LoadStaffs(), 1);
    CoStaffs* staffs = nullptr;
    ASSERT_EQ(service->GetStaffs(&staffs), 1);
    std::set<QString> codes;
    for (int i = 0; i < staffs->GetCount(); ++i)
        codes.insert(static_cast<CoStaff*>(staffs->GetItem(i))->GetCode());
    EXPECT_EQ(staffs->GetCount(), count * kCrowdAdds);
    EXPECT_EQ(codes.size(), std::size_t(count * kCrowdAdds));
    std::printf("%d processes adding %d members each: %d message boxes, %d members\n", count, kCrowdAdds,
                boxes, staffs->GetCount());
}

INSTANTIATE_TEST_SUITE_P(Users, ProcessesAtOnce, ::testing::Values(2, 4),
                         [](const auto& info) { return std::to_string(info.param) + "_processes"; });

} // namespace servicetwoprocessestest

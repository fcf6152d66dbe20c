// A save killed at any moment: a child process saves a period file and the staff file, and is
// killed at points spread over the whole save. Each file must then load whole, as it was or as
// it was meant to become.
#include "core/interfaces/CoDataFiles.h"
#include "core/model/CoArchive.h"
#include "core/model/CoStaff.h"
#include "platform/system/File.h"
#include "testing/ModelFiles.h"

#include <gtest/gtest.h>

#include <QDir>

#include <chrono>
#include <csignal>
#include <optional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace coarchivecrashtest {

namespace {

constexpr std::int32_t kPeriodKind = 0x1000B;
const QString kPeriodFile = QStringLiteral("20240401.xml");
const QString kStaffFile = QStringLiteral("Staffs.xml");
constexpr int kRows = 24;
constexpr int kDays = 93;
constexpr int kMembers = 100;

std::int32_t cellValue(int version, int row, int day)
{
    return version * 1000 + row * 100 + day;
}

QString memberCode(int version, int member)
{
    return QStringLiteral("V%1-%2").arg(version).arg(member);
}

BOOL savePeriod(const QString& folder, int version)
{
    CoArchive ar;
    if (!ar.OpenFile(folder, QString(), kPeriodFile, kPeriodKind, 0, ARF_TEXT, nullptr))
        return 0;
    ArchiveHeader header;
    header.Words[6] = std::uint32_t(version);
    ar.BeginElement(u"Roster", 12, nullptr);
    for (std::int32_t row = 1; row <= kRows; ++row) {
        ar.BeginElement(u"Row", 13, &row);
        for (std::int32_t day = 1; day <= kDays; ++day) {
            std::int32_t value = cellValue(version, row, day);
            ar.ExchangeInt(u"Cell", &value, &day);
        }
        ar.EndElement();
    }
    ar.EndElement();
    return ar.Close(&header);
}

// The version the period file holds whole, or nothing when any part of it disagrees.
std::optional<int> periodVersion(const QString& folder)
{
    CoArchive ar;
    ArchiveHeader header;
    if (!ar.OpenFile(folder, QString(), kPeriodFile, kPeriodKind, 1, ARF_TEXT, &header))
        return std::nullopt;
    const int version = int(header.Words[6]);
    bool whole = ar.BeginElement(u"Roster", 12, nullptr);
    for (std::int32_t row = 1; whole && row <= kRows; ++row) {
        whole = ar.BeginElement(u"Row", 13, &row) && ar.NextItemID(u"Cell", DID_INT, kDays) == 0;
        for (std::int32_t day = 1; whole && day <= kDays; ++day) {
            std::int32_t value = -1;
            whole = ar.ExchangeInt(u"Cell", &value, &day) && value == cellValue(version, row, day);
        }
        ar.EndElement();
    }
    ar.EndElement();
    if (!whole)
        return std::nullopt;
    return version;
}

// Loads the staff file, gives every member the version's code (adding members up to the full
// number) and saves it, as the staff dialog does.
BOOL saveStaffs(const QString& folder, int version)
{
    vtest::TestOwner owner;
    CoItemPtr<CoStaffs> staffs(new CoStaffs(&owner));
    if (!vtest::loadObject(*staffs, folder, kStaffFile, DFK_STAFFS, u"Staffs"))
        return 0;
    while (staffs->GetCount() < kMembers) {
        CoItem* added = nullptr;
        staffs->AddNew(&added);
    }
    for (int k = 0; k < kMembers; ++k)
        static_cast<CoStaff*>(staffs->GetItem(k))->SetCode(memberCode(version, k));
    return vtest::storeObject(*staffs, folder, kStaffFile, DFK_STAFFS, u"Staffs");
}

std::optional<int> staffVersion(const QString& folder)
{
    vtest::TestOwner owner;
    CoItemPtr<CoStaffs> staffs(new CoStaffs(&owner));
    if (!vtest::loadObject(*staffs, folder, kStaffFile, DFK_STAFFS, u"Staffs") ||
        staffs->GetCount() != kMembers)
        return std::nullopt;
    const QString first = static_cast<CoStaff*>(staffs->GetItem(0))->GetCode();
    const int version = first.mid(1, first.indexOf(u'-') - 1).toInt();
    for (int k = 0; k < kMembers; ++k) {
        if (static_cast<CoStaff*>(staffs->GetItem(k))->GetCode() != memberCode(version, k))
            return std::nullopt;
    }
    return version;
}

// Forks a child that saves both files at the version; kills it after the delay unless null.
// Returns whether the child finished on its own.
bool runSave(const QString& folder, int version, std::optional<std::chrono::microseconds> killAfter)
{
    int ready[2];
    if (pipe(ready) != 0)
        return false;
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        // Writes go out in small pieces with a pause before each, so that many kills land inside
        // a write and not only in the gaps between the steps of a save.
        plat::SetWriteHookForTests([] { std::this_thread::sleep_for(std::chrono::microseconds(50)); });
        const char go = 'g';
        (void)!write(ready[1], &go, 1);
        const bool ok = savePeriod(folder, version) && saveStaffs(folder, version);
        _exit(ok ? 0 : 1);
    }
    close(ready[1]);
    char go = 0;
    (void)!read(ready[0], &go, 1);
    close(ready[0]);
    if (killAfter) {
        std::this_thread::sleep_for(*killAfter);
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST(ArchiveCrash, ASaveKilledAtAnyMomentLeavesEachFileAsItWasOrAsItWasMeantToBecome)
{
    vtest::TempFolder folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_EQ(savePeriod(folder.path(), 1), 1);
    ASSERT_EQ(saveStaffs(folder.path(), 1), 1);

    // How long an undisturbed save of both files takes, to spread the kills over it.
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(runSave(folder.path(), 2, std::nullopt));
    const auto whole =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
    int period = 2, staff = 2;
    ASSERT_EQ(periodVersion(folder.path()), period);
    ASSERT_EQ(staffVersion(folder.path()), staff);

    constexpr int kRuns = 240;
    int untouched = 0, periodOnly = 0, both = 0, cutMidWrite = 0;
    for (int run = 0; run < kRuns; ++run) {
        const int version = period + 1;
        // Kill points sweep the save from its start to past its end, in a scrambled order.
        const auto killAfter = whole * ((run * 97) % kRuns) / (kRuns - 20);
        runSave(folder.path(), version, killAfter);
        SCOPED_TRACE(testing::Message() << "run " << run << ", killed after " << killAfter.count() << " us");
        const QStringList left = QDir(folder.path()).entryList({QStringLiteral("*.saving")}, QDir::Files);
        cutMidWrite += !left.isEmpty();

        const auto p = periodVersion(folder.path());
        const auto s = staffVersion(folder.path());
        ASSERT_TRUE(p.has_value()) << "the period file does not load whole";
        ASSERT_TRUE(s.has_value()) << "the staff file does not load whole";
        ASSERT_TRUE(*p == period || *p == version) << *p;
        ASSERT_TRUE(*s == staff || *s == version) << *s;
        // The staff file is saved after the period file.
        ASSERT_TRUE(*p == version || *s == staff);
        untouched += *p == period;
        periodOnly += *p == version && *s == staff;
        both += *s == version;
        period = *p;
        staff = *s;
    }
    // The kills fell before, inside and after the saves, some of them in the middle of a write.
    EXPECT_GT(untouched, 0);
    EXPECT_GT(periodOnly, 0);
    EXPECT_GT(both, 0);
    EXPECT_GT(cutMidWrite, 0);
    // A later complete save clears what a killed one left.
    ASSERT_TRUE(runSave(folder.path(), period + 1, std::nullopt));
    EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("*.saving")}, QDir::Files).isEmpty());
    EXPECT_EQ(periodVersion(folder.path()), period + 1);
    EXPECT_EQ(staffVersion(folder.path()), period + 1);
    std::printf("untouched %d, period only %d, both %d, cut in a write %d\n", untouched, periodOnly, both,
                cutMidWrite);
}

} // namespace coarchivecrashtest

// Saves that find their file held by another user longer than they wait: the user is asked
// whether to try again, and a load never waits for another user's save.
#include "core/model/CoArchive.h"
#include "core/model/CoStaff.h"
#include "core/service/tests/WardFixture.h"
#include "platform/system/File.h"
#include "testing/FileFaults.h"

#include <functional>

// A namespace of its own: the test files of an area compile together as one unit.
namespace servicefilesinusetest {

namespace {

using vtest::packed;

const PackedDate kFeb2004 = packed(2004, 2, 10);

struct InUseCase
{
    const char* what;
    const char* file; // under the data folder
    // Makes a change and saves it; the save's result.
    std::function<BOOL(vtest::NurseWardTest&, svc::ScheduleService&)> save;
    std::function<BOOL(svc::ScheduleService&)> modified;
};

class FilesInUseTest : public vtest::NurseWardTest, public ::testing::WithParamInterface<InUseCase>
{
  protected:
    void SetUp() override
    {
        NurseWardTest::SetUp();
        ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
        setDuty(day(2004, 2, 3), 7);
        ASSERT_EQ(service->SaveWard(QString(), QString(), 0, 0), 1);
        // Waits are counted instead of slept; the action runs at each wait.
        SetArchiveWaitHookForTests([this](int) {
            ++waits;
            if (atWait)
                atWait();
        });
    }
    void TearDown() override { SetArchiveWaitHookForTests(nullptr); }

  public:
    void edit() { setDuty(day(2004, 2, 4), 9); }

    int waits = 0;
    std::function<void()> atWait;
};

// Another user's save in a child process, holding the file until the child is released.
std::function<int()> holding(const QString& path)
{
    return [path] {
        auto* file = new plat::File; // held until the child ends
        return file->open(path, plat::File::Access::ReadWriteExisting) ? 1 : 0;
    };
}

QString askText(const QString& path)
{
    return QStringLiteral("ファイル「%1」は他のユーザーが使用中です。\n再試行しますか？").arg(path);
}

TEST_P(FilesInUseTest, ASaveAsksAfterItsWaitsAndCancellingKeepsTheEdits)
{
    const QString path = dataFolder + u'/' + QString::fromUtf8(GetParam().file);
    const QByteArray before = bytesOf(path);
    vtest::ChildProcess holder(holding(path));
    ASSERT_EQ(holder.result(), 1);
    messages.shown.clear();
    messages.answer = IDCANCEL;
    EXPECT_EQ(GetParam().save(*this, *service), 0);
    ASSERT_EQ(messages.texts(), std::vector<QString>{askText(path)});
    EXPECT_EQ(messages.shown[0].style, MB_RETRYCANCEL | MB_ICONEXCLAMATION);
    EXPECT_GT(waits, 0);
    EXPECT_EQ(GetParam().modified(*service), 1);
    EXPECT_EQ(bytesOf(path), before);
}

TEST_P(FilesInUseTest, RetryingAfterTheOtherUserLetGoSaves)
{
    const QString path = dataFolder + u'/' + QString::fromUtf8(GetParam().file);
    vtest::ChildProcess holder(holding(path));
    ASSERT_EQ(holder.result(), 1);
    // The other user lets go while the retried save waits.
    atWait = [&] {
        if (!messages.shown.empty())
            holder.release();
    };
    messages.shown.clear();
    messages.answer = IDRETRY;
    EXPECT_EQ(GetParam().save(*this, *service), 1);
    EXPECT_EQ(messages.texts(), std::vector<QString>{askText(path)});
    EXPECT_EQ(GetParam().modified(*service), 0);
}

TEST_P(FilesInUseTest, ALoadBesideAnotherUsersSaveNeitherWaitsNorAsks)
{
    const QString path = dataFolder + u'/' + QString::fromUtf8(GetParam().file);
    vtest::ChildProcess holder(holding(path));
    ASSERT_EQ(holder.result(), 1);
    messages.shown.clear();
    vtest::ServicePtr reader{new svc::ScheduleService};
    ASSERT_EQ(reader->SetDataFolder(dataFolder), 1);
    EXPECT_EQ(reader->LoadStaffs(), 1);
    EXPECT_EQ(reader->OpenWard(ward, kFeb2004, QString(), 1), 1);
    EXPECT_EQ(reader->GetCellDuty(day(2004, 2, 3), reader->GetStaffPosition(nurse)), 7);
    EXPECT_EQ(waits, 0);
    EXPECT_TRUE(messages.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, FilesInUseTest,
    ::testing::Values(InUseCase{"staff_file", "common/Staffs.xml",
                                [](vtest::NurseWardTest&, svc::ScheduleService& s) {
                                    CoStaffs* staffs = nullptr;
                                    s.GetStaffs(&staffs);
                                    CoItem* added = nullptr;
                                    staffs->AddNew(&added);
                                    static_cast<CoStaff*>(added)->SetCode(QStringLiteral("新人"));
                                    return s.SaveStaffs(staffs);
                                },
                                [](svc::ScheduleService& s) {
                                    CoStaffs* staffs = nullptr;
                                    s.GetStaffs(&staffs);
                                    return staffs->IsModified();
                                }},
                      InUseCase{"period_file", "ward/20040201.xml",
                                [](vtest::NurseWardTest& t, svc::ScheduleService& s) {
                                    static_cast<FilesInUseTest&>(t).edit();
                                    return s.SaveWard(QString(), QString(), 0, 0);
                                },
                                [](svc::ScheduleService& s) { return s.GetPeriodModified(1) ? 1 : 0; }}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace

} // namespace servicefilesinusetest

// The worst-cell search's view mode: no search, the views of what the absolute conditions leave
// or forbid, written into a roster the way a result is applied.
#include "core/model/CoCalcProgress.h"
#include "core/model/CoRoster.h"
#include "plugins/engines/tests/SearchFixture.h"

#include <gtest/gtest.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace kornatviewstest {

using namespace searchtest;
using enginetest::make;
using enginetest::Sets;
using vtest::FakeWard;

namespace {

constexpr int kDay = 3, kNight = 4, kLate = 5;

// Two staff, three days, three assignable duties (indexes 1 day, 2 night, 3 late). No night at
// all and at least one day duty a day, absolutely; row 1 holds a fixed late duty on day 0, so
// row 0 must work the day duty there.
struct ViewWard
{
    FakeWard ward{CoDate(2024, 3, 29), 0, 3, 0};
    CoItemPtr<Sets> sets = make<Sets>(&ward);
    ViewWard()
    {
        ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜").duty(kLate, u"遅出", u"遅");
        ward.staff(10, u"山田").staff(11, u"佐藤");
        ward.cell(ward.periodDay(0), 11, kLate, FakeWard::Fixed);
        auto* set = sets->add(QStringLiteral("人数"));
        set->add<toy::ToyHeadcount>(kNight, -1, 0)->SetLevel(0);
        set->add<toy::ToyHeadcount>(kDay, 1, -1)->SetLevel(0);
    }
};

CoItemPtr<CoRoster> rosterOf(int rows, int days)
{
    CoItemPtr<CoRoster> roster(new CoRoster);
    roster->SetIsHeader(0);
    roster->SetStaffNum(rows);
    roster->SetDateNum(days);
    for (int r = 0; r < rows; ++r)
        roster->SetRowStaff(r, DWORD(10 + r));
    return roster;
}

TEST(KornatViews, ViewModeShowsTheOnlyAndTheForbiddenDutiesWithoutSearching)
{
    ViewWard w;
    auto engine = makeEngine<Kornat>(&w.ward, 1);
    engine->SetViewNoDuty(1);
    ASSERT_EQ(engine->Start(nullptr, w.sets.get()), 1);
    EXPECT_FALSE(engine->IsRunning()) << "no worker";
    EXPECT_EQ(engine->run()->steps.load(), 0);
    EXPECT_EQ(engine->TakeFinishMessage(engine->run()->Number()), 1) << "finished at once";
    EXPECT_EQ(engine->GetResultCount(), 4) << "views 0 to A";

    // Per view, the roster's duty ids for row 0 and row 1 over the three days; the fixed cell
    // (row 1, day 0) keeps what the roster held.
    struct Case
    {
        int view;
        int row0[3];
        int row1[3];
    } cases[] = {
        // Only one duty left: row 0 day 0 (row 1 may not take the day duty there).
        {0, {kDay, 0, 0}, {-1, 0, 0}},
        // Day duty forbidden nowhere but the fixed cell.
        {1, {0, 0, 0}, {-1, 0, 0}},
        // Night forbidden everywhere.
        {2, {kNight, kNight, kNight}, {-1, kNight, kNight}},
        // Late forbidden where only the day duty is left.
        {3, {kLate, 0, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        auto roster = rosterOf(2, 3);
        for (int r = 0; r < 2; ++r)
            for (int d = 0; d < 3; ++d)
                roster->SetDuty(r, d, 99);
        roster->SetFixed(1, 0, 1);
        ASSERT_EQ(engine->ApplyResult(roster.get(), c.view), 1);
        for (int d = 0; d < 3; ++d) {
            EXPECT_EQ(roster->GetDuty(0, d), c.row0[d]) << "row 0 day " << d;
            EXPECT_EQ(roster->GetDuty(1, d), c.row1[d] < 0 ? 99 : c.row1[d]) << "row 1 day " << d;
        }
    }
    auto roster = rosterOf(2, 3);
    EXPECT_EQ(engine->ApplyResult(roster.get(), 4), 0);
    EXPECT_EQ(engine->ApplyResult(roster.get(), -1), 0);
    CoCalcProgress progress;
    EXPECT_EQ(engine->GetProgress(&progress, 0), 1) << "the best-ever record";
    EXPECT_EQ(progress.GetStep(), 0);
    EXPECT_EQ(engine->GetProgress(&progress, 2), 0) << "only index 0, as a run without results";
    EXPECT_EQ(engine->Stop(), 0);
}

// A view run whose restrict passes refuse still shows its views; one that cannot read the
// schedule does not start.
TEST(KornatViews, ViewModeAfterARefusalStillAnswers)
{
    ViewWard w;
    // Two people can never both work nights when none may.
    w.sets->add(QStringLiteral("夜勤"))->add<toy::ToyHeadcount>(kNight, 2, -1)->SetLevel(0);
    auto engine = makeEngine<Kornat>(&w.ward, 1);
    engine->SetViewNoDuty(1);
    EXPECT_EQ(engine->Start(nullptr, w.sets.get()), 1);
    EXPECT_EQ(engine->GetErrorCode(), CoEngine::ErrorRestrictRefused);
    EXPECT_EQ(engine->GetResultCount(), 4);

    FakeWard broken(CoDate(2024, 3, 29), 0, 3, 0);
    broken.duty(kDay, u"日勤", u"日").staff(10, u"山田").manual(10);
    auto none = make<Sets>(&broken);
    auto other = makeEngine<Kornat>(&broken, 1);
    other->SetViewNoDuty(1);
    EXPECT_EQ(other->Start(nullptr, none.get()), 0) << "a fixed empty cell";
    EXPECT_EQ(other->GetErrorCode(), CoEngine::ErrorFixedEmptyCell);
    EXPECT_EQ(other->GetResultCount(), 0);
}

} // namespace

} // namespace kornatviewstest

// A wish at 絶対！ for leave, which no run places, stops F5 with a message that names the staff
// member, the day and the duty, and says what to do; the same leave entered fixed in the roster
// meets the wish, and the run starts. Several such wishes are named in one message.
#include "CalcFixture.h"

#include "app/autoschedule/SetupErrorText.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoRosterCell.h"
#include "core/model/CoStaff.h"
#include "plugins/conditions/Request/WishReach.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace calcwishrefusaltest {

using namespace calctest;
using namespace plat;

namespace {

TEST_F(CalcTest, AnAbsoluteWishForLeaveStopsTheRunNamingTheWishAndWhatToDo)
{
    calc()->useEngine(nullptr);
    const int annual = dutyNamed(service(), QStringLiteral("年休"));
    ASSERT_NE(annual, 0) << "the sample's leave";
    const int position = 0;
    CoStaff* staff = service()->GetStaff(position);
    ASSERT_NE(staff, nullptr);
    const int day = service()->GetPeriodInfo(SPQ_FIRST) + 25;
    const PackedDate date = service()->GetDayDate(day);
    CoRosterCell* cell = service()->GetCell(day, position);
    ASSERT_NE(cell, nullptr);
    ASSERT_FALSE(cell->GetFixed() || cell->HasActual() || cell->GetNonMember());
    ASSERT_NO_FATAL_FAILURE(addWish(staff, date, annual, 0));
    {
        uitest::ModalScript script;
        script.pressKey(VK_RETURN);
        pressF5();
        ASSERT_EQ(script.messageBoxes().size(), 1u);
        const QString dateText = longDate(date);
        EXPECT_EQ(script.messageBoxes()[0].text,
                  dateText + QStringLiteral("\n") + staff->GetNameAt(service()->GetBeginDate()) +
                      QStringLiteral(
                          " さん\n年休\n絶対条件に違反する箇所があります。\n希望勤務条件が成立しません。\n") +
                      request::neverPlacedReason(QStringLiteral("年休")) + QStringLiteral("\n"));
    }
    EXPECT_FALSE(calc()->IsRunning());
    EXPECT_FALSE(service()->IsCalculating());

    // Entered fixed, as the message says, the leave meets the wish and the engine sets up.
    // The service's cell object is shared: it is taken again for the cell.
    cell = service()->GetCell(day, position);
    cell->SetDuty(annual);
    cell->SetFixed(1);
    ASSERT_EQ(service()->GetCellDuty(day, position), annual);
    CoEngine* engine = calc()->engine();
    ASSERT_NE(engine, nullptr);
    CoConditionSets* sets = nullptr;
    service()->GetPeriodConditions(&sets, 1);
    EXPECT_EQ(engine->Start(nullptr, sets), 1) << engine->GetErrorText().toStdString();
    engine->Stop();
}

// Several such wishes stop F5 once: the message names the first as it names one alone, then says
// how many more there are and lists the first few of them, a line each, and counts the rest.
TEST_F(CalcTest, SeveralAbsoluteWishesForLeaveAreNamedInOneMessage)
{
    calc()->useEngine(nullptr);
    const int annual = dutyNamed(service(), QStringLiteral("年休"));
    ASSERT_NE(annual, 0) << "the sample's leave";
    // Free cells of people the run schedules, one a day from the period's fourth day.
    struct Wish
    {
        CoStaff* staff;
        PackedDate date;
    };
    std::vector<Wish> free;
    const int first = service()->GetPeriodInfo(SPQ_FIRST);
    for (int p = 0; p < service()->GetStaffCount() && free.size() < 8; ++p) {
        CoStaff* staff = service()->GetStaff(p);
        if (!staff || service()->GetStaffGroupItem(staff->GetID(), 4, 0) != 1)
            continue;
        const int day = first + 3 + int(free.size());
        const CoRosterCell* cell = service()->GetCell(day, p);
        if (cell && !cell->GetFixed() && !cell->HasActual() && !cell->GetNonMember())
            free.push_back({staff, service()->GetDayDate(day)});
    }
    ASSERT_EQ(free.size(), 8u);
    const QString name0 = free[0].staff->GetNameAt(service()->GetBeginDate());
    const QString head =
        longDate(free[0].date) + QStringLiteral("\n") + name0 +
        QStringLiteral(" さん\n年休\n絶対条件に違反する箇所があります。\n希望勤務条件が成立しません。\n") +
        request::neverPlacedReason(QStringLiteral("年休")) + QStringLiteral("\n");
    const auto line = [&](const Wish& w) {
        return longDate(w.date) + QStringLiteral("　") + w.staff->GetNameAt(service()->GetBeginDate()) +
               QStringLiteral(" さん　年休\n");
    };
    const struct
    {
        const char* what;
        int wishes;
        QString more; // after the first wish's words
    } cases[] = {
        {"one", 1, QString()},
        {"two", 2, QStringLiteral("\nほかにも成立しない箇所が 1 件あります。\n") + line(free[1])},
        {"as many as are listed", 1 + calctexts::kListedRefusals,
         QStringLiteral("\nほかにも成立しない箇所が 5 件あります。\n") + line(free[1]) + line(free[2]) +
             line(free[3]) + line(free[4]) + line(free[5])},
        {"more than are listed", 8,
         QStringLiteral("\nほかにも成立しない箇所が 7 件あります。\n") + line(free[1]) + line(free[2]) +
             line(free[3]) + line(free[4]) + line(free[5]) + QStringLiteral("ほか 2 件\n")},
    };
    ASSERT_EQ(calctexts::kListedRefusals, 5);
    int added = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (; added < c.wishes; ++added)
            ASSERT_NO_FATAL_FAILURE(
                addWish(free[std::size_t(added)].staff, free[std::size_t(added)].date, annual, 0));
        uitest::ModalScript script;
        script.pressKey(VK_RETURN);
        pressF5();
        ASSERT_EQ(script.messageBoxes().size(), 1u);
        EXPECT_EQ(script.messageBoxes()[0].text, head + c.more);
        EXPECT_FALSE(calc()->IsRunning());
    }
}

} // namespace

} // namespace calcwishrefusaltest

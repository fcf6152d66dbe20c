// A wish at 絶対！ for leave, which no run places, stops F5 with a message that names the staff
// member, the day and the duty, and says what to do; the same leave entered fixed in the roster
// meets the wish, and the run starts.
#include "CalcFixture.h"

#include "core/model/CoConditionSet.h"
#include "core/model/CoDuty.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoStaff.h"
#include "plugins/conditions/Request/WishReach.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace calcwishrefusaltest {

using namespace calctest;
using namespace plat;

namespace {

int dutyNamed(CoScheduleInterface* service, const QString& name)
{
    CoDuties* duties = nullptr;
    service->GetDuties(&duties, 0);
    for (int i = 0; duties && i < duties->GetCount(); ++i)
        if (static_cast<const CoDuty*>(duties->GetItem(i))->GetName() == name)
            return duties->GetItem(i)->GetID();
    return 0;
}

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

} // namespace

} // namespace calcwishrefusaltest

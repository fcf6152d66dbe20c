// Every condition kind's dialog opened read-only, as for a ward opened for reference: the user may
// look, scroll and open the advanced settings to look at them, but no field, box, list or grid
// takes a change, and only Cancel, Help and the advanced button stay live.
#include "SequenceDialogFixture.h"

#include "plugins/conditions/Ambrot/GroupCombinationSet.h"
#include "plugins/conditions/Brevik/CoDutyPatternSet.h"
#include "plugins/conditions/DayTotal/DutyHeadcountSet.h"
#include "plugins/conditions/Decentralize/DutySpreadSet.h"
#include "plugins/conditions/Fostrum/ForbiddenPatternSet.h"
#include "plugins/conditions/Holidays/ConsecutiveHolidaysSet.h"
#include "plugins/conditions/Jelvan/GroupHeadcountSet.h"
#include "plugins/conditions/Nolsen/ForbiddenGroupCombinationSet.h"
#include "plugins/conditions/Pardine/WeekdayBalanceSet.h"
#include "plugins/conditions/Request/CoRequestSet.h"
#include "plugins/conditions/Sorvil/DutyIntervalSet.h"
#include "plugins/conditions/StaffTotal/DutyCountSet.h"
#include "plugins/conditions/Tenwick/ConsecutiveWorkSet.h"
#include "testing/ViewOnlyCheck.h"

#include <set>

namespace seqtest {
namespace readonlydialogtest {
namespace {

using seqdlg::kHelpButton;

// The dialog's way out: Cancel, or the only button left where there is none.
void leave(HWND dlg)
{
    // The advanced step below makes the same choice when it lists the controls that may stay live.
    ctest::clickItem(dlg, GetDlgItem(dlg, IDCANCEL) ? IDCANCEL : IDOK);
}

// Makes a set of one kind with a single new item. Each instance has the same signature whatever
// the kind, so a plain function pointer can stand for it in the table.
template <class Set> CoItemPtr<CoConditionSet> setOf(CoScheduleInterface* service)
{
    CoItemPtr<CoConditionSet> set(new Set);
    set->SetOwner(service);
    CoItem* made = nullptr;
    // An EXPECT, because an ASSERT cannot be used in a function that returns a value. The test
    // itself stops if there is no item.
    EXPECT_TRUE(set->AddNew(&made));
    set->SetModified(0);
    return set;
}

struct Kind
{
    const char* name;
    // A function instead of a finished set: the table is built before any test has a service, and
    // each test needs its own set.
    CoItemPtr<CoConditionSet> (*make)(CoScheduleInterface*);
};

// googletest finds this by argument lookup and prints the name; without it a failure would show
// the raw bytes of the struct.
void PrintTo(const Kind& kind, std::ostream* out)
{
    *out << kind.name;
}

// A new kind is covered by adding a row. The names become test names, so they must be unique and
// hold only letters, digits and underscores.
const Kind kKinds[] = {
    {"DutyHeadcount", &setOf<DutyHeadcountSet>},
    {"DutyCount", &setOf<DutyCountSet>},
    {"GroupHeadcount", &setOf<GroupHeadcountSet>},
    {"ForbiddenGroupCombination", &setOf<ForbiddenGroupCombinationSet>},
    {"GroupCombination", &setOf<GroupCombinationSet>},
    {"WeekdayBalance", &setOf<WeekdayBalanceSet>},
    {"DutySpread", &setOf<DutySpreadSet>},
    {"ForbiddenPattern", &setOf<ForbiddenPatternSet>},
    {"ConsecutiveHolidays", &setOf<ConsecutiveHolidaysSet>},
    {"Request", &setOf<CoRequestSet>},
    {"DutyPattern", &setOf<CoDutyPatternSet>},
    {"ConsecutiveWork", &setOf<ConsecutiveWorkSet>},
    {"DutyInterval", &setOf<DutyIntervalSet>},
};

// The fixture is already a test class, so only the parameter interface is added, not
// TestWithParam, which would bring in a second test base.
class ReadOnlyDialogTest : public SequenceDialogTest, public ::testing::WithParamInterface<Kind>
{
};

TEST_P(ReadOnlyDialogTest, EveryInputIsLockedAndTheAdvancedSettingsToo)
{
    CoItemPtr<CoConditionSet> set = GetParam().make(service.get());
    ASSERT_TRUE(set);
    auto* item = static_cast<CoConditionItem*>(set->GetItem(0));
    ASSERT_NE(item, nullptr);
    item->SetModified(0);
    messages.answer = IDOK;
    // Declared outside the steps so that it can be checked after the dialog has closed; 0 means
    // the button was not found.
    int advanced = 0;
    std::vector<uitest::Step> steps{[&](HWND dlg) {
        // Found by its caption, so the table needs no button ID for each kind.
        advanced = vtest::buttonCaptioned(dlg, QStringLiteral("高度な設定"));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDCANCEL)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, kHelpButton)));
        // The controls listed here are the exceptions; the others have to refuse input.
        vtest::expectLocked(dlg, {IDCANCEL, kHelpButton, advanced});
        if (advanced)
            ctest::clickItem(dlg, advanced);
        leave(dlg);
    }};
    // Runs for the dialog opened by the advanced button, which must be locked too, although the
    // button leading to it stays live.
    steps.emplace_back([&](HWND adv) {
        const bool hasCancel = GetDlgItem(adv, IDCANCEL) != nullptr;
        // Help and the one way out. Where there is no Cancel, OK has to stay live or the dialog
        // could not be left.
        std::set<int> live{kHelpButton};
        live.insert(hasCancel ? IDCANCEL : IDOK);
        vtest::expectLocked(adv, live);
        leave(adv);
    });
    // The read-only flag is on, and 0 is the result of a dialog that saved nothing.
    EXPECT_EQ(edit(*item, true, steps), 0);
    // Without this a kind whose button was not found would pass with its advanced dialog never
    // looked at.
    EXPECT_NE(advanced, 0) << "every kind offers its advanced settings";
}

// Uses the kind's name as the test suffix in place of a running number.
INSTANTIATE_TEST_SUITE_P(Kinds, ReadOnlyDialogTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

} // namespace
} // namespace readonlydialogtest
} // namespace seqtest

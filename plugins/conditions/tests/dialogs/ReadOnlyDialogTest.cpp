// Every condition kind's dialog opened read-only, as for a ward opened for reference: the user may
// look, scroll and open the advanced settings to look at them, but no field, box, list or grid
// takes a change, and only Cancel, Help and the advanced button stay live.
#include "SequenceDialogFixture.h"

#include "core/interfaces/CoGridProtocol.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/TabControl.h"
#include "platform/windows/ScrollBar.h"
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

#include <set>

namespace seqtest {
namespace readonlydialogtest {
namespace {

using seqdlg::kHelpButton;

bool isClass(HWND control, const char16_t* name)
{
    return className(control).compare(QString::fromUtf16(name), Qt::CaseInsensitive) == 0;
}

// The dialog's own controls, without the parts of a control.
std::vector<HWND> controlsOf(HWND dlg)
{
    std::vector<HWND> out;
    EnumChildWindows(dlg, [&](HWND c) {
        if (GetParent(c) == dlg)
            out.push_back(c);
        return TRUE;
    });
    return out;
}

bool enabled(HWND dlg, int id)
{
    return IsWindowEnabled(GetDlgItem(dlg, id)) != 0;
}

DWORD buttonKind(HWND c)
{
    return DWORD(GetWindowLong(c, GWL_STYLE)) & BS_TYPEMASK;
}

bool isPush(HWND c)
{
    return isClass(c, WC_BUTTON) && (buttonKind(c) == BS_PUSHBUTTON || buttonKind(c) == BS_DEFPUSHBUTTON);
}

// The push button whose caption starts with the text; 0 when there is none.
int buttonCaptioned(HWND dlg, const QString& start)
{
    for (HWND c : controlsOf(dlg))
        if (isPush(c) && windowText(c).startsWith(start))
            return GetDlgCtrlID(c);
    return 0;
}

// What only shows or moves the view.
bool onlyShows(HWND c)
{
    for (const char16_t* name : {WC_STATIC, WC_TABCONTROL, WC_SCROLLBAR, WC_LISTBOX, kInfoClass, kHighIconClass,
                                 kConditionNameClass})
        if (isClass(c, name))
            return true;
    return isClass(c, WC_BUTTON) && buttonKind(c) == BS_GROUPBOX;
}

// A grid's rows as its marks and ids show them.
std::vector<std::pair<LRESULT, LRESULT>> rowsOf(HWND grid)
{
    std::vector<std::pair<LRESULT, LRESULT>> rows;
    const int count = int(SendMessage(grid, GRM_GETROWCOUNT));
    for (int r = 0; r < count; ++r)
        rows.emplace_back(SendMessage(grid, GRM_GETMARK, WPARAM(r)), SendMessage(grid, GRM_GETROWID, WPARAM(r)));
    return rows;
}

// Every control either shows only, is a live button the test names, or takes no input; and
// typing, clicking and the grid's keys change nothing.
void expectLocked(HWND dlg, const std::set<int>& live)
{
    for (HWND c : controlsOf(dlg)) {
        const int id = GetDlgCtrlID(c);
        const QString what = className(c) + QStringLiteral(" ") + QString::number(id) + QStringLiteral(" ") +
                             windowText(c);
        SCOPED_TRACE(what.toStdString());
        if (onlyShows(c) || !IsWindowVisible(c))
            continue;
        const bool on = IsWindowEnabled(c) != 0;
        if (isPush(c)) {
            EXPECT_EQ(on, live.count(id) == 1);
        } else if (isClass(c, WC_EDIT)) {
            EXPECT_TRUE(!on || (GetWindowLong(c, GWL_STYLE) & ES_READONLY));
            const QString before = windowText(c);
            ctest::typeInto(dlg, id, QStringLiteral("7"));
            EXPECT_EQ(windowText(c), before);
        } else if (isClass(c, kGridClassName)) {
            EXPECT_TRUE(!on || SendMessage(c, GRM_GETREADONLY));
            const auto before = rowsOf(c);
            SetFocus(c);
            uitest::pressKey(VK_SPACE);
            if (!before.empty())
                uitest::click(c, 8, 30);
            EXPECT_EQ(rowsOf(c), before);
        } else {
            EXPECT_FALSE(on);
            if (isClass(c, WC_BUTTON)) {
                const LRESULT before = SendMessage(c, BM_GETCHECK, 0, 0);
                ctest::clickItem(dlg, id);
                EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), before);
            }
        }
    }
}

// The dialog's way out: Cancel, or the only button left where there is none.
void leave(HWND dlg)
{
    ctest::clickItem(dlg, GetDlgItem(dlg, IDCANCEL) ? IDCANCEL : IDOK);
}

template <class Set> CoItemPtr<CoConditionSet> setOf(CoScheduleInterface* service)
{
    CoItemPtr<CoConditionSet> set(new Set);
    set->SetOwner(service);
    CoItem* made = nullptr;
    EXPECT_TRUE(set->AddNew(&made));
    set->SetModified(0);
    return set;
}

struct Kind
{
    const char* name;
    CoItemPtr<CoConditionSet> (*make)(CoScheduleInterface*);
};

void PrintTo(const Kind& kind, std::ostream* out)
{
    *out << kind.name;
}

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
    int advanced = 0;
    std::vector<uitest::Step> steps{[&](HWND dlg) {
        advanced = buttonCaptioned(dlg, QStringLiteral("高度な設定"));
        EXPECT_TRUE(enabled(dlg, IDCANCEL));
        EXPECT_TRUE(enabled(dlg, kHelpButton));
        expectLocked(dlg, {IDCANCEL, kHelpButton, advanced});
        if (advanced)
            ctest::clickItem(dlg, advanced);
        leave(dlg);
    }};
    steps.emplace_back([&](HWND adv) {
        const bool hasCancel = GetDlgItem(adv, IDCANCEL) != nullptr;
        std::set<int> live{kHelpButton};
        live.insert(hasCancel ? IDCANCEL : IDOK);
        expectLocked(adv, live);
        leave(adv);
    });
    EXPECT_EQ(edit(*item, true, steps), 0);
    EXPECT_NE(advanced, 0) << "every kind offers its advanced settings";
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReadOnlyDialogTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

} // namespace
} // namespace readonlydialogtest
} // namespace seqtest

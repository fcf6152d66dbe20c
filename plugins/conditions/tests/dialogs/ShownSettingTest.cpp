// Every analysis button of the count kinds' edit dialogs reads the setting on screen: on a new
// item whose fields were just filled in, without OK, a button answers as it does for the same
// setting saved and opened again.
#include "core/interfaces/CoDutyListProtocol.h"
#include "core/interfaces/CoGroupListProtocol.h"
#include "platform/dialogs/Dialog.h"
#include "plugins/conditions/Ambrot/GroupCombinationDialogs.h"
#include "plugins/conditions/Ambrot/GroupCombinationItem.h"
#include "plugins/conditions/DayTotal/DutyHeadcountDialogs.h"
#include "plugins/conditions/DayTotal/DutyHeadcountItem.h"
#include "plugins/conditions/Decentralize/DutySpreadDialogs.h"
#include "plugins/conditions/Decentralize/DutySpreadItem.h"
#include "plugins/conditions/Jelvan/GroupHeadcountDialogs.h"
#include "plugins/conditions/Jelvan/GroupHeadcountItem.h"
#include "plugins/conditions/Nolsen/ForbiddenGroupCombinationDialogs.h"
#include "plugins/conditions/Nolsen/ForbiddenGroupCombinationItem.h"
#include "plugins/conditions/Pardine/WeekdayBalanceDialogs.h"
#include "plugins/conditions/Pardine/WeekdayBalanceItem.h"
#include "plugins/conditions/common/GroupPairDialog.h"
#include "plugins/conditions/tests/dialogs/ConditionDialogFixture.h"

#include <functional>

// A namespace of its own: the test files of an area compile together as one unit.
namespace shownsettingtest {

namespace {

using namespace plat;
using namespace ctest;

constexpr int kDay = 3, kNight = 4, kTeams = 6, kQualification = 1;

// A group list's set and first item chosen, as the list reports a choice.
void chooseGroup(HWND dlg, int list, int set, int groupItem)
{
    SendDlgItemMessage(dlg, list, GLBM_SETGROUPSET, WPARAM(set), 1);
    SendDlgItemMessage(dlg, list, GLBM_ADDITEM, WPARAM(groupItem), 1);
}

// What a button answers: the balloons of the information control, or an advice box's text.
std::function<QString(HWND)> balloonsOf(int infoId)
{
    return [infoId](HWND dlg) { return balloonsText(dlg, infoId); };
}
std::function<QString(HWND)> textIn(int id)
{
    return [id](HWND dlg) { return textOf(dlg, id); };
}

template <class Item> CoConditionItem* makeItem(CoScheduleInterface* service)
{
    return new Item(service);
}

struct Kind
{
    const char* what;
    std::function<CoConditionItem*(CoScheduleInterface*)> make;
    std::function<void(HWND)> fillIn; // a setting OK accepts
    int button;
    std::function<QString(HWND)> answer;
};

class ShownSettingTest : public ConditionDialogTest
{
  protected:
    void SetUp() override
    {
        ConditionDialogTest::SetUp();
        ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜");
        ward.staff(10, u"山田").staff(11, u"佐藤").staff(12, u"鈴木");
        ward.groupSet(kTeams, u"チーム", {{1, u"A"}, {2, u"B"}});
        ward.groupSet(kQualification, u"資格", {{1, u"正"}, {2, u"准"}}, true);
        ward.member(10, kTeams, 1).member(11, kTeams, 1).member(12, kTeams, 2);
        ward.member(10, kQualification, 1).member(11, kQualification, 2).member(12, kQualification, 2);
        // Team A on the first night, B on the second; the day duty on other days.
        ward.cell(ward.periodDay(0), 10, kNight).cell(ward.periodDay(0), 11, kNight);
        ward.cell(ward.periodDay(1), 12, kNight).cell(ward.periodDay(1), 10, kDay);
        ward.cell(ward.periodDay(2), 11, kDay).cell(ward.periodDay(2), 12, kDay);
        // B's night falls in a first half whose second half B worked through on the day duty.
        for (int d = ward.periodLength(1) / 2; d < ward.periodLength(1); ++d)
            ward.cell(ward.periodDay(d), 12, kDay);
    }

    // The button's answer in the item's dialog; the setting is filled in first when given, and
    // OK keeps it, else the dialog is cancelled.
    QString press(CoConditionItem& item, const Kind& kind, bool fillIn)
    {
        QString answer;
        const INT_PTR result = run([&] { return item.Edit(nullptr, 1, 0); }, {[&](HWND dlg) {
                                       if (fillIn)
                                           kind.fillIn(dlg);
                                       clickItem(dlg, kind.button);
                                       answer = kind.answer(dlg);
                                       if (fillIn) {
                                           clickItem(dlg, IDOK);
                                       } else {
                                           ward.messageAnswer = IDOK;
                                           clickItem(dlg, IDCANCEL);
                                       }
                                   }});
        EXPECT_EQ(result, fillIn ? 1 : 0);
        return answer;
    }
};

TEST_F(ShownSettingTest, AnAnalysisOfANewItemAnswersAsItsSavedCopyDoes)
{
    using Headcount = daytotal::CoModifyDlg;
    using Groups = jelvan::CoModifyDlg;
    using Forbid = nolsen::CoModifyDlg;
    using Need = ambrot::CoModifyDlg;
    using Pair = cond::GroupPairDialog;
    using Balance = pardine::CoModifyDlg;
    using Spread = decentralize::CoModifyDlg;
    const auto nights = [](int strip) { return [strip](HWND dlg) { pickDuties(dlg, strip, {kNight}); }; };
    const auto groupHeadcount = [](HWND dlg) {
        pickDuties(dlg, Groups::IDC_DUTY, {kNight});
        chooseGroup(dlg, Groups::IDC_GROUPS, kTeams, 1);
        typeInto(dlg, Groups::IDC_MAX, QStringLiteral("1"));
    };
    const auto pair = [](int set) {
        return [set](HWND dlg) {
            pickDuties(dlg, Pair::IDC_DUTY, {kNight});
            chooseGroup(dlg, Pair::IDC_LIST1, set, 1);
            chooseGroup(dlg, Pair::IDC_LIST2, set, 2);
        };
    };
    const Kind kinds[] = {
        {"勤務人数 抽出", makeItem<DutyHeadcountItem>, nights(Headcount::IDC_DUTY), Headcount::IDC_EXTRACT,
         balloonsOf(Headcount::IDC_INFO)},
        {"グループ人数 表示", makeItem<GroupHeadcountItem>, groupHeadcount, Groups::IDC_SHOW,
         balloonsOf(Groups::IDC_INFO)},
        {"グループ人数 アドバイス", makeItem<GroupHeadcountItem>, groupHeadcount, Groups::IDC_ADVISE,
         textIn(Groups::IDC_ADVICE)},
        {"禁止グループ組み合わせ 抽出(共通)", makeItem<ForbiddenGroupCombinationItem>, pair(kQualification),
         Forbid::IDC_COMMON, balloonsOf(Pair::IDC_PAIRINFO)},
        {"禁止グループ組み合わせ 抽出(設定)", makeItem<ForbiddenGroupCombinationItem>, pair(kTeams),
         Forbid::IDC_WARD, balloonsOf(Pair::IDC_PAIRINFO)},
        {"グループ組み合わせ 抽出(共通)", makeItem<GroupCombinationItem>, pair(kQualification),
         Need::IDC_COMMON, balloonsOf(Pair::IDC_PAIRINFO)},
        {"勤務曜日の平均化 抽出", makeItem<WeekdayBalanceItem>, nights(Balance::IDC_DUTY),
         Balance::IDC_EXTRACT, balloonsOf(Balance::IDC_INFO)},
        {"勤務の分散化 表示", makeItem<DutySpreadItem>, nights(Spread::IDC_DUTY), Spread::IDC_SHOW,
         balloonsOf(Spread::IDC_INFO)},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        const CoItemPtr<CoConditionItem> untouched(kind.make(&ward));
        const QString asNew = press(*untouched, kind, false);
        const CoItemPtr<CoConditionItem> item(kind.make(&ward));
        const QString onScreen = press(*item, kind, true);
        const QString saved = press(*item, kind, false);
        EXPECT_FALSE(saved.isEmpty());
        EXPECT_NE(saved, asNew) << "the setting filled in changes the answer";
        EXPECT_EQ(onScreen, saved) << onScreen.toStdString() << "\n" << saved.toStdString();
    }
}

} // namespace

} // namespace shownsettingtest

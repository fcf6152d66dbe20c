// Every analysis button of the sequence kinds' item dialogs reads the setting on screen: on a new
// item whose fields were just filled in, without OK, a button answers as it does for the same
// setting saved and opened again.
#include "SequenceDialogFixture.h"

#include "plugins/conditions/Holidays/ConsecutiveHolidaysDlg.h"
#include "plugins/conditions/Holidays/ConsecutiveHolidaysSet.h"
#include "plugins/conditions/Tenwick/ConsecutiveWorkDlg.h"
#include "plugins/conditions/Tenwick/ConsecutiveWorkSet.h"

#include <functional>

namespace seqtest {
// A namespace of its own: the test files of an area compile together as one unit.
namespace sequenceshownsettingtest {
namespace {

class SequenceShownSettingTest : public SequenceDialogTest
{
  public:
    template <class Set> CoItemPtr<CoConditionSet> newSet()
    {
        CoItemPtr<Set> made = makeSet<Set>();
        return CoItemPtr<CoConditionSet>(made.release());
    }

  protected:
    struct Kind
    {
        const char* what;
        std::function<CoItemPtr<CoConditionSet>()> make;
        std::function<void(HWND)> fillIn; // a setting OK accepts
        int button;
        int info;
    };

    // The button's answer in the item's dialog; the setting is filled in first when given, and
    // OK keeps it, else the dialog is cancelled.
    QString press(CoConditionItem& item, const Kind& kind, bool fillIn)
    {
        QString answer;
        const BOOL result = edit(item, false, {[&](HWND dlg) {
                                     if (fillIn)
                                         kind.fillIn(dlg);
                                     clickItem(dlg, kind.button);
                                     answer = ctest::balloonsText(dlg, kind.info);
                                     if (fillIn) {
                                         clickItem(dlg, IDOK);
                                     } else {
                                         messages.answer = IDOK;
                                         clickItem(dlg, IDCANCEL);
                                     }
                                 }});
        EXPECT_EQ(result, fillIn ? 1 : 0);
        return answer;
    }
};

TEST_F(SequenceShownSettingTest, AnAnalysisOfANewItemAnswersAsItsSavedCopyDoes)
{
    using Work = ConsecutiveWorkDlg;
    using Holidays = ConsecutiveHolidaysDlg;
    // Runs broken by days off, two days off in a row for everybody.
    for (int n = 0; n < 3; ++n)
        writeRow(n, QStringLiteral("日日休休日日日日準"));
    const Kind kinds[] = {
        {"連続勤務 抽出", [&] { return newSet<ConsecutiveWorkSet>(); },
         [&](HWND dlg) {
             typeInto(dlg, Work::IDC_DAYS, QStringLiteral("5"));
             chooseDuties(dlg, Work::IDC_DUTY, {off});
         },
         Work::IDC_LONGEST, Work::IDC_INFO},
        {"連休 表示", [&] { return newSet<ConsecutiveHolidaysSet>(); },
         [&](HWND dlg) {
             typeInto(dlg, Holidays::IDC_COUNT, QStringLiteral("1"));
             chooseDuties(dlg, Holidays::IDC_DUTY, {off});
         },
         Holidays::IDC_SHOW, Holidays::IDC_INFO},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        const CoItemPtr<CoConditionSet> untouched = kind.make();
        const QString asNew = press(*static_cast<CoConditionItem*>(untouched->GetItem(0)), kind, false);
        const CoItemPtr<CoConditionSet> set = kind.make();
        auto& item = *static_cast<CoConditionItem*>(set->GetItem(0));
        const QString onScreen = press(item, kind, true);
        const QString saved = press(item, kind, false);
        EXPECT_FALSE(saved.isEmpty());
        EXPECT_NE(saved, asNew) << "the setting filled in changes the answer";
        EXPECT_EQ(onScreen, saved) << onScreen.toStdString() << "\n" << saved.toStdString();
    }
}

} // namespace
} // namespace sequenceshownsettingtest
} // namespace seqtest

// The sequence kinds' buttons that read the roster, and their advice, on a period that holds no
// duty yet: they say there is nothing to read instead of a figure.
#include "SequenceDialogFixture.h"

#include "plugins/conditions/Fostrum/ForbiddenPatternDlg.h"
#include "plugins/conditions/Fostrum/ForbiddenPatternSet.h"
#include "plugins/conditions/Holidays/ConsecutiveHolidaysDlg.h"
#include "plugins/conditions/Holidays/ConsecutiveHolidaysSet.h"
#include "plugins/conditions/Sorvil/DutyIntervalDlg.h"
#include "plugins/conditions/Sorvil/DutyIntervalSet.h"
#include "plugins/conditions/Tenwick/ConsecutiveWorkDlg.h"
#include "plugins/conditions/Tenwick/ConsecutiveWorkSet.h"
#include "plugins/conditions/common/ExtractSupport.h"

#include <functional>

namespace seqtest {
// A namespace of its own: the test files of an area compile together as one unit.
namespace rosterreadingtest {
namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class RosterReadingTest : public SequenceDialogTest
{
};

TEST_F(RosterReadingTest, ButtonsThatReadAnEmptyRosterSayThereIsNothingToRead)
{
    // The default control IDs, for the kinds below whose dialogs use the common controls for their
    // balloon or advice.
    const seqdlg::CommonIds common;
    struct Case
    {
        const char* what;
        int button, info, advice, adviceText;
        // Called anew in both passes, so no set carries changes over from the empty roster to the
        // filled one.
        std::function<CoItemPtr<CoConditionSet>()> make;
    };
    // The sets are made with their own type and then handed over with release to a holder of the
    // base type, so that all four fit one signature.
    const Case cases[] = {
        {"interval", DutyIntervalDlg::IDC_SHOW, DutyIntervalDlg::IDC_INFO, DutyIntervalDlg::IDC_ADVICE,
         DutyIntervalDlg::IDC_ADVICETEXT,
         [&] { return CoItemPtr<CoConditionSet>(makeSet<DutyIntervalSet>().release()); }},
        {"consecutive work", ConsecutiveWorkDlg::IDC_LONGEST, ConsecutiveWorkDlg::IDC_INFO,
         ConsecutiveWorkDlg::IDC_ADVICE, ConsecutiveWorkDlg::IDC_ADVICETEXT,
         [&] { return CoItemPtr<CoConditionSet>(makeSet<ConsecutiveWorkSet>().release()); }},
        {"consecutive holidays", ConsecutiveHolidaysDlg::IDC_SHOW, ConsecutiveHolidaysDlg::IDC_INFO,
         common.advice, common.adviceText,
         [&] { return CoItemPtr<CoConditionSet>(makeSet<ConsecutiveHolidaysSet>().release()); }},
        {"forbidden pairs", ForbiddenPatternDlg::IDC_PAIRS, common.info, common.advice, common.adviceText,
         [&] { return CoItemPtr<CoConditionSet>(makeSet<ForbiddenPatternSet>().release()); }},
    };
    const QString nothing = cond::nothingToRead();
    // The empty pass has to come first: the row written for the second pass is not cleared again.
    for (const bool filled : {false, true}) {
        if (filled)
            writeRow(0, QStringLiteral("日準深休"));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (filled ? ", filled" : ", empty"));
            // Must outlive edit, which works on an item belonging to this set.
            CoItemPtr<CoConditionSet> set = c.make();
            std::vector<QString> shown;
            QString advice;
            edit(*static_cast<CoConditionItem*>(set->GetItem(0)), false, {[&](HWND dlg) {
                clickItem(dlg, c.button);
                shown = dtest::balloonTexts(dlg, c.info);
                // The two results go to different places: the button answers in a balloon, the
                // advice in a text field of the dialog.
                clickItem(dlg, c.advice);
                advice = text(dlg, c.adviceText);
                // Lets the dialog close if Cancel asks a question.
                messages.answer = IDOK;
                clickItem(dlg, IDCANCEL);
            }});
            // Stops here when there is no balloon, because front on an empty vector is undefined.
            ASSERT_FALSE(shown.empty());
            // Checks both directions at once: on the empty roster the text must be this one, on
            // the filled roster it must be something else. Which figure appears then is not
            // checked here.
            EXPECT_EQ(shown.front() == nothing, !filled) << shown.front().toStdString();
            // Only the beginning is compared, so the advice may have line ends or more text after
            // it.
            EXPECT_EQ(advice.startsWith(nothing), !filled) << advice.toStdString();
        }
    }
}

} // namespace
} // namespace rosterreadingtest
} // namespace seqtest

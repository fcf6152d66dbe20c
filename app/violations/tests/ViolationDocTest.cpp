// The violation window's document: its own check of the sample ward, the list replaced by each
// check, the message when nothing is violated, and nothing without a ward.
#include "app/violations/ViolationDoc.h"
#include "app/violations/ViolationTree.h"
#include "app/violations/tests/SampleWard.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoModuleCollection.h"
#include "testing/UiScript.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace violationdoctest {

namespace {

using namespace plat;
using violtest::SampleWardTest;

class ViolationDocTest : public SampleWardTest
{
  protected:
    static void switchOffEveryItem()
    {
        CoConditionSets* sets = nullptr;
        service()->GetPeriodConditions(&sets, 1);
        for (int s = 0; sets && s < sets->GetCount(); ++s) {
            auto* set = static_cast<CoConditionSet*>(sets->GetItem(s));
            for (int i = 0; i < set->GetCount(); ++i)
                set->GetItem(i)->SetIsUse(0);
        }
    }
};

TEST_F(ViolationDocTest, EachCheckReplacesTheListWithItsOwn)
{
    CViolationDocument check;
    ASSERT_TRUE(check.onNewDocument());
    EXPECT_EQ(check.m_pWarnings, nullptr);
    uitest::ModalScript none;
    const int total = check.RunCheck();
    EXPECT_GT(total, 0) << "the sample ward breaks some of its conditions";
    ASSERT_TRUE(check.m_pWarnings);
    EXPECT_TRUE(check.m_violations.HasAny());
    ViolationTree tree;
    tree.Update(check.m_pWarnings);
    int shown = 0;
    for (int level = 0; level < ViolationTree::kLevels; ++level)
        shown += tree.Shown(level) + tree.Allowed(level);
    EXPECT_EQ(shown, total) << "the sample ward has no hint items";
    EXPECT_FALSE(check.IsModified());
    EXPECT_TRUE(check.SaveModified());

    tree.Update(nullptr);
    EXPECT_EQ(check.RunCheck(), total);
    EXPECT_TRUE(none.messageBoxes().empty());
    // Not the roster document's marks: those stay as they were.
    EXPECT_FALSE(doc()->m_violations.HasAny());
}

TEST_F(ViolationDocTest, NoViolationIsToldWithItsFullStopOverTheRosterWindow)
{
    CViolationDocument check;
    check.RunCheck();
    switchOffEveryItem();
    HWND owner = nullptr;
    uitest::ModalScript script;
    script.then([&](HWND dialog) {
        owner = GetParent(dialog);
        EndDialog(dialog, IDOK);
    });
    EXPECT_EQ(check.RunCheck(), 0);
    ASSERT_EQ(script.messageBoxes().size(), 1u);
    EXPECT_EQ(script.messageBoxes()[0].text, QStringLiteral("違反はありません。"));
    EXPECT_EQ(script.messageBoxes()[0].type, 64u);
    EXPECT_EQ(owner, frame()->hwnd());
    ASSERT_TRUE(check.m_pWarnings) << "an empty result";
    EXPECT_FALSE(check.m_violations.HasAny());
}

TEST_F(ViolationDocTest, WithoutAWardTheResultStays)
{
    CViolationDocument check;
    ASSERT_GT(check.RunCheck(), 0);
    CoWarningSets* before = check.m_pWarnings;
    service()->CloseWard();
    uitest::ModalScript none;
    EXPECT_EQ(check.RunCheck(), 0);
    EXPECT_EQ(check.m_pWarnings, before);
    EXPECT_TRUE(check.m_violations.HasAny());
    EXPECT_TRUE(none.messageBoxes().empty());
}

} // namespace

} // namespace violationdoctest

// The roster check: the tests before the conditions are evaluated, the count into the marks
// and the check command, on a real ward.
#include "RosterFixture.h"
#include "SampleConditions.h"

#include "app/roster/Mesk5View.h"
#include "app/roster/Options.h"
#include "app/shell/Commands.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoGroup.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoStaff.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <functional>
#include <map>

// A namespace of its own: the test files of an area compile together as one unit.
namespace rosterchecktest {

namespace {

using namespace rostertest;
using namespace mesk5;
using mesk5test::Owned;

// The arguments of one call of CheckItem::Edit, kept so that a test can look at them after the
// check has returned.
struct EditCall
{
    HWND parent;
    BOOL isTemplate;
    BOOL readOnly;
};

// An item whose answers to the tests are set by the test; its settings dialog is recorded.
class CheckItem : public CoConditionItem
{
  public:
    explicit CheckItem(CoScheduleInterface* owner) : CoConditionItem(owner) {}

    // Takes over the condition's own fields but not the answers set by the test: a copy starts
    // again with no group set, groups and duties in order and no problem.
    BOOL Clone(CoItem** out) const override
    {
        auto* copy = new CheckItem(m_owner);
        copy->CopyConditionFields(*this);
        *out = copy;
        return 1;
    }
    BOOL CopyFrom(const CoItem*) override { return 0; }
    // With the default of -1 the item uses no group set of the ward, so the test for staff without
    // a group passes it by until a case sets an id.
    BOOL UsesGroupSet(int id) const override { return id == groupSet; }
    BOOL CheckGroups() const override { return groupsOk; }
    BOOL CheckDuties() const override { return dutiesOk; }
    QString GetSettingProblem() const override { return problem; }
    // Opens no window and returns at once, so a script has nothing but message boxes to answer.
    BOOL Edit(HWND parent, BOOL isTemplate, BOOL readOnly) override
    {
        edits.push_back({parent, isTemplate, readOnly});
        return 1;
    }

    // Static, because the check chooses the item and the test wants the call whichever item got
    // it. It therefore outlives the items and carries over from test to test until it is cleared.
    static inline std::vector<EditCall> edits;
    int groupSet = -1;
    BOOL groupsOk = 1;
    BOOL dutiesOk = 1;
    QString problem; // null: none
};

// A set named after its kind: kind 2 is 種類2, the text the expected messages put before the item's
// name.
class CheckSet : public CoConditionSet
{
  public:
    CheckSet(CoScheduleInterface* owner, int kind) : CoConditionSet(owner, QStringLiteral("種類%1").arg(kind))
    {
    }
    BOOL Clone(CoItem**) const override { return 0; }
    BOOL CopyFrom(const CoItem*) override { return 0; }
    void setVersionMajor(int major) { m_versionMajor = major; }

  protected:
    // The cast in CheckSets::add relies on this: each item a check set makes is a CheckItem.
    CoConditionItem* MakeItem() override { return new CheckItem(m_owner); }
};

// Condition sets of check sets, one per kind.
class CheckSets : public CoConditionSets
{
  public:
    explicit CheckSets(CoScheduleInterface* owner) : CoConditionSets(owner) {}

    // Finds the set of a kind or makes it on first use. Two calls of add(2, …) thus fill one set
    // in the order of the calls, which the cases about item order depend on. The casts hold
    // because CreateKind makes nothing but check sets.
    CheckSet* set(int kind)
    {
        if (auto* found = static_cast<CheckSet*>(GetByID(kind)))
            return found;
        CoItem* made = nullptr;
        AddKind(kind, &made);
        return static_cast<CheckSet*>(made);
    }
    // Adds an item in the set of its kind and hands it back for the case to adjust. The item stays
    // with its set, so the pointer is good only as long as the sets are. A sub-name appears in the
    // messages in full-width brackets after the name; without one the brackets are left out.
    CheckItem* add(int kind, const QString& name, const QString& subName = QString())
    {
        CoItem* item = nullptr;
        set(kind)->AddNew(&item);
        auto* check = static_cast<CheckItem*>(item);
        check->SetName(name);
        check->SetSubName(subName);
        return check;
    }

  protected:
    CoItem* CreateKind(int kind) override
    {
        auto* made = new CheckSet(m_owner, kind);
        made->SetParent(this);
        return made;
    }
};

// Ends the messages that name an item and ask whether to open its settings. The message that there
// is no condition has no item to open and does not carry it.
const QString kTail = QStringLiteral("\n設定を確認しますか");

class RosterCheckTest : public RosterTest
{
  protected:
    void SetUp() override
    {
        RosterTest::SetUp();
        // The list is static, so calls recorded by an earlier test would otherwise be counted in
        // this one.
        CheckItem::edits.clear();
    }
    // The name valid on the first day of the period, as the messages show it. A position without a
    // staff member gives a null string. Needs an open ward.
    static QString staffName(int position)
    {
        CoStaff* staff = service()->GetStaff(position);
        return staff ? staff->GetNameAt(service()->GetBeginDate()) : QString();
    }
    // Runs the tests, answering a message with `button` (IDOK: Enter; 0: none is expected); out:
    // the messages shown.
    BOOL runChecks(CoConditionSets* sets, int button, std::vector<MessageBoxParams>* shown, int ownerKind = 0)
    {
        // The script has to exist before the check starts, since the check does not return until
        // its message box is answered.
        uitest::ModalScript script;
        if (button)
            script.pressKey(button == IDYES ? UINT('Y') : button == IDNO ? UINT('N') : VK_RETURN);
        // Owner kind 0 puts the box and the settings dialog over the roster window; kind 1 stands
        // for the condition window.
        const BOOL result = app->CheckSettings(ownerKind, sets);
        *shown = script.messageBoxes();
        return result;
    }
    // Answers Yes to a problem: the item's dialog opens over the roster window, not as a
    // template, and the check still fails. Answers the dialog's read-only flag.
    BOOL yesOpensSettings(BOOL calculating)
    {
        // The helper runs twice in one test. Without this the second run would find two calls and
        // fail.
        CheckItem::edits.clear();
        Owned<CheckSets> sets(new CheckSets(service()));
        // This item passes, so the check has to go past it to reach the failing one.
        sets->add(2, QStringLiteral("前"));
        sets->add(2, QStringLiteral("回数"))->dutiesOk = 0;
        service()->SetCalculating(calculating);
        std::vector<MessageBoxParams> shown;
        EXPECT_FALSE(runChecks(sets.p, IDYES, &shown)) << "FALSE after the dialog too";
        // Reset before the results are looked at, so the early return below cannot leave the ward
        // marked as calculating.
        service()->SetCalculating(0);
        EXPECT_EQ(shown.size(), 1u);
        // A fatal assertion cannot be used in a function that returns a value. The -1 is neither 0
        // nor 1, so the caller's comparison fails as well, and edits[0] is not read from an empty
        // list.
        if (CheckItem::edits.size() != 1u) {
            ADD_FAILURE() << CheckItem::edits.size() << " dialogs";
            return -1;
        }
        EXPECT_EQ(CheckItem::edits[0].parent, frame()->hwnd());
        EXPECT_EQ(CheckItem::edits[0].isTemplate, 0);
        return CheckItem::edits[0].readOnly;
    }
    // A group set of the ward that nobody belongs to.
    CoGroupSet* emptyGroupSet()
    {
        CoGroupSets* groups = nullptr;
        service()->GetGroups(&groups, 0);
        CoItem* item = nullptr;
        groups->AddNew(&item);
        auto* set = static_cast<CoGroupSet*>(item);
        // The case hands this id to CheckItem::groupSet. The group set stays in the ward for the
        // cases that follow, where it does no harm: their items keep groupSet at -1 and do not use
        // it.
        set->SetID(9001);
        set->SetFullName(QStringLiteral("空の区分"));
        return set;
    }
};

// Each case builds its own condition sets, runs the tests once and compares the single message, or
// expects none. The names in the texts come from the open ward, so the ward is started first.
TEST_F(RosterCheckTest, TheFirstFailingTestShowsItsMessage)
{
    startWithWard();
    // The staff case settles positions 0 and 1 and expects the name at position 2.
    ASSERT_GE(service()->GetStaffCount(), 3);
    struct Case
    {
        const char* what;
        std::function<void(CheckSets&)> setup;
        // A function, called after setup, so it can name what setup has just made.
        std::function<QString()> text; // empty: every test passes
        UINT style;
    };
    const Case cases[] = {
        {"no condition at all", [](CheckSets&) {}, [] { return QStringLiteral("条件がありません"); }, 48},
        {"only requested duties in use",
         [](CheckSets& s) {
             // The item of kind 4 is in use and the one of kind 2 is not, yet the result is the
             // same as for an empty collection: kind 4 alone does not count as a condition.
             s.add(4, QStringLiteral("希望"));
             s.add(2, QStringLiteral("回数"))->SetIsUse(0);
         },
         [] { return QStringLiteral("条件がありません"); }, 48},
        {"the first staff member neither included nor excluded",
         [](CheckSets& s) {
             // Being excluded settles a staff member as much as being included. Positions 0 and 1
             // are both settled, so the first one left open is position 2. The list of targets
             // matters only because the item is not for all staff.
             CheckItem* item = s.add(2, QStringLiteral("夜勤の回数"), QStringLiteral("上限"));
             item->SetAllStaffs(0);
             item->SetStaffTarget(service()->GetStaffId(0), CoConditionItem::TargetIncluded);
             item->SetStaffTarget(service()->GetStaffId(1), CoConditionItem::TargetExcluded);
         },
         [] {
             return QStringLiteral("条件設定されていないスタッフがいます\n") + staffName(2) +
                    QStringLiteral(" さん\n種類2 夜勤の回数（上限）") + kTail;
         },
         52},
        {"an item for all staff is never short of staff",
         [](CheckSets& s) { s.add(2, QStringLiteral("回数"))->SetAllStaffs(1); }, [] { return QString(); },
         0},
        {"a set of version 0 is not asked about its staff",
         [](CheckSets& s) {
             // No staff member is included or excluded here, which would fail at position 0 if the
             // set's version were not 0.
             s.add(2, QStringLiteral("回数"))->SetAllStaffs(0);
             s.set(2)->setVersionMajor(0);
         },
         [] { return QString(); }, 0},
        {"a staff member without a group of a group set in use, no sub-name",
         [this](CheckSets& s) { s.add(12, QStringLiteral("組の人数"))->groupSet = emptyGroupSet()->GetID(); },
         [] {
             return QStringLiteral("グループに属していないスタッフがいます\n") + staffName(0) +
                    QStringLiteral(" さん\n空の区分\n種類12 組の人数\nで使用しています") + kTail;
         },
         52},
        {"a deleted group", [](CheckSets& s) { s.add(10, QStringLiteral("組"))->groupsOk = 0; },
         [] { return QStringLiteral("種類10 組\nで削除されたグループが使用されています") + kTail; }, 52},
        {"a deleted duty",
         [](CheckSets& s) { s.add(3, QStringLiteral("禁止"), QStringLiteral("夜"))->dutiesOk = 0; },
         [] { return QStringLiteral("種類3 禁止（夜）\nで削除された勤務が使用されています") + kTail; }, 52},
        {"a setting problem",
         [](CheckSets& s) { s.add(5, QStringLiteral("連続"))->problem = QStringLiteral("日数が多すぎます"); },
         [] { return QStringLiteral("種類5 連続\n日数が多すぎます") + kTail; }, 52},
        {"an earlier test wins over an earlier item",
         [](CheckSets& s) {
             // The item of kind 1 comes first but has a setting problem; the one of kind 2 uses a
             // deleted duty. The message names kind 2, so one test goes through all items before
             // the next test begins.
             s.add(1, QStringLiteral("人数"))->problem = QStringLiteral("日数が多すぎます");
             s.add(2, QStringLiteral("回数"))->dutiesOk = 0;
         },
         [] { return QStringLiteral("種類2 回数\nで削除された勤務が使用されています") + kTail; }, 52},
        {"the first item in collection order",
         [](CheckSets& s) {
             // Both items fail the same test; the one added first is named.
             s.add(2, QStringLiteral("前"))->groupsOk = 0;
             s.add(2, QStringLiteral("後"))->groupsOk = 0;
         },
         [] { return QStringLiteral("種類2 前\nで削除されたグループが使用されています") + kTail; }, 52},
        {"an item out of use is not tested",
         [](CheckSets& s) {
             // An item in use has to remain. With the unused one alone the check would stop at
             // 条件がありません, as in the second case.
             s.add(2, QStringLiteral("回数"));
             CheckItem* off = s.add(2, QStringLiteral("休止"));
             off->groupsOk = 0;
             off->SetIsUse(0);
         },
         [] { return QString(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New sets for each case, so no item or answer of the case before is left over.
        Owned<CheckSets> sets(new CheckSets(service()));
        c.setup(*sets);
        const QString expected = c.text();
        std::vector<MessageBoxParams> shown;
        // No key is prepared when no message is expected. Style 48 is answered with Enter, style
        // 52 with No, so that no case opens a settings dialog.
        const BOOL result = runChecks(sets.p, expected.isEmpty() ? 0 : c.style == 48 ? IDOK : IDNO, &shown);
        if (expected.isEmpty()) {
            EXPECT_TRUE(result);
            EXPECT_TRUE(shown.empty());
            continue;
        }
        EXPECT_FALSE(result);
        // Fatal, because shown[0] is read next; it also ends the cases that follow.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, expected);
        EXPECT_EQ(shown[0].type, c.style);
        EXPECT_TRUE(CheckItem::edits.empty()) << "No opens nothing";
    }
}

TEST_F(RosterCheckTest, YesOpensTheItemsSettingsReadOnlyWhileACalculationRuns)
{
    startWithWard();
    for (const BOOL calculating : {0, 1}) {
        SCOPED_TRACE(calculating);
        EXPECT_EQ(yesOpensSettings(calculating), calculating);
    }
}

// No calculation runs here, so the read-only flag can come from the ward alone.
TEST_F(RosterCheckTest, YesOpensTheItemsSettingsReadOnlyInAReadOnlyWard)
{
    startWithWard(true);
    ASSERT_TRUE(service()->IsReadOnly());
    EXPECT_EQ(yesOpensSettings(0), 1);
}

// The check on the ward's own conditions, as the user runs it.
class RealCheckTest : public RosterCheckTest
{
  protected:
    // The sample ward, whose current month breaks some of its conditions.
    void SetUp() override
    {
        // The sample data has to be in place before a test opens the ward, which each test does
        // for itself after this.
        RosterCheckTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(useSampleData(QStringLiteral(VANTOR_SETUP_FOLDER)));
    }
    CMesk5View* view() const { return static_cast<CMesk5View*>(doc()->firstView()); }
    // F7 as the user presses it on the roster.
    void pressF7()
    {
        // The key goes to the window with the keyboard, so the view takes it first. The idle run
        // afterwards lets the pending updates finish before the test looks at the result.
        SetFocus(view()->hwnd());
        uitest::pressKey(VK_F7);
        app->runIdle();
    }
    // The image covers the whole frame window, while x and y count from the view's client area.
    // With the view's origin at screen (110, 150) and the frame at (100, 100), point (0, 0) is
    // pixel (10, 50).
    QRgb at(const QImage& image, int x, int y) const
    {
        POINT p{x, y};
        ClientToScreen(view()->hwnd(), &p);
        RECT w{};
        GetWindowRect(frame()->hwnd(), &w);
        return image.pixel(p.x - w.left, p.y - w.top);
    }
};

TEST_F(RealCheckTest, F7MarksTheCellsAndTotalsTheConditionsCount)
{
    startWithWard();
    ASSERT_TRUE(enabled(ID_CHECK));
    {
        // In a block of its own, so the script is gone before the rest of the test. A box that
        // does appear is reported with its text.
        uitest::ModalScript none;
        pressF7();
        for (const MessageBoxParams& box : none.messageBoxes())
            ADD_FAILURE() << box.text.toStdString();
    }
    ASSERT_TRUE(doc()->m_violations.HasAny()) << "the ward's own conditions find violations";
    // The same count made here: every cell and day-total position the conditions report has its
    // most severe level in the marks, and a day total is found only as one.
    Owned<CoWarningSets> list(service()->CreateWarningList());
    for (CoConditionSet* set : periodSets(service()))
        set->CountViolations(list.p);
    // Cells are keyed by staff and date, day totals by date and duty. Staff 3 on day 10 becomes
    // (3, 10) in cells; staff -1 on day 40 with duty 5 becomes (40, 5) in days.
    std::map<std::pair<int, int>, int> cells, days;
    for (int s = 0; s < list->GetCount(); ++s) {
        auto* set = static_cast<CoCollection*>(list->GetItem(s));
        for (int i = 0; i < set->GetCount(); ++i) {
            auto* item = static_cast<CoCollection*>(set->GetItem(i));
            for (int w = 0; w < item->GetCount(); ++w) {
                auto* warning = static_cast<CoWarning*>(item->GetItem(w));
                for (int p = 0; p < warning->GetCount(); ++p) {
                    auto* pos = static_cast<CoWarningPos*>(warning->GetItem(p));
                    auto& into = pos->GetStaff() == -1 ? days : cells;
                    // Staff totals have date -1 and are not compared here. A staff position with
                    // both a date and a duty belongs to no cell.
                    if (pos->GetDate() < 0 || (pos->GetStaff() >= 0 && pos->GetDuty() != 0))
                        continue;
                    const auto key = pos->GetStaff() == -1 ? std::pair{pos->GetDate(), pos->GetDuty()}
                                                           : std::pair{pos->GetStaff(), pos->GetDate()};
                    // Looked up before into[key] can create the entry. A new entry holds 0, the
                    // most severe level, and would win each comparison. A lower number is more
                    // severe: levels 2 and then 0 give 0.
                    const auto it = into.find(key);
                    into[key] =
                        it == into.end() ? warning->GetLevel() : std::min(it->second, warning->GetLevel());
                }
            }
        }
    }
    // With both maps empty the two loops below would pass without comparing anything.
    ASSERT_FALSE(cells.empty() && days.empty());
    for (const auto& [key, level] : cells)
        EXPECT_EQ(doc()->m_violations.GetCellLevel(key.first, key.second), level);
    for (const auto& [key, level] : days)
        EXPECT_EQ(doc()->m_violations.GetDayTotalLevel(key.first, key.second), level);
    // A marked cell in view shows its level's colour.
    CMesk5View* v = view();
    // Indexed by level, 0 to 2; cells with another level are passed over below.
    const QRgb colours[] = {qRgb(255, 51, 0), qRgb(255, 204, 51), qRgb(204, 255, 204)};
    // The marks have to be painted before the picture is taken.
    InvalidateRect(v->hwnd(), nullptr, TRUE);
    app->runIdle();
    const QImage image = uitest::screenImage(frame()->hwnd());
    // Saved before the pixels are compared, so the picture is there when a comparison fails.
    image.save(QStringLiteral(VANTOR_ARTEFACTS "/roster-check-marks.png"));
    int checked = 0;
    for (int r = 0; r < v->m_nVisibleRows && checked < 3; ++r)
        for (int a = 0; a < v->m_nVisibleColumns && checked < 3; ++a) {
            // From the place on the screen to the place in the roster: with the horizontal scroll
            // position at 5, visible column 2 is column 7. The level is looked up by that number,
            // the pixels by the visible one.
            const int c = a + v->scrollPos(2), row = r + v->scrollPos(1);
            if (row >= int(v->m_rows.size()))
                continue;
            // The index knows staff positions, not displayed rows, so the row is translated
            // through m_rows.
            const int level = doc()->m_violations.GetCellLevel(v->m_rows[std::size_t(row)].position, c);
            if (level < 0 || level > 2)
                continue;
            const int L = v->m_nLineWidth;
            // The first pixel inside the cell, past the name column and the grid lines. With a
            // name column of 80, lines of 1 and columns of 20, visible column 2 starts at 80 + 1 +
            // 2 * 21 = 123.
            const int x = v->m_nNameWidth + L + a * (L + v->m_nColumnWidth);
            const int y = v->m_nHeaderHeight + L + r * (L + v->m_nRowHeight);
            int n = 0;
            // Counts the pixels of exactly the level's colour. One is enough, since the cell's
            // text may cover part of the background.
            for (int yy = y; yy < y + v->m_nRowHeight; ++yy)
                for (int xx = x; xx < x + v->m_nColumnWidth; ++xx)
                    n += at(image, xx, yy) == colours[level];
            EXPECT_GT(n, 0) << "cell " << c << " of row " << row << ", level " << level;
            ++checked;
        }
    // Without a marked cell in view the loops would have compared no colour at all.
    EXPECT_GT(checked, 0) << "a marked cell in view";
}

TEST_F(RealCheckTest, NoViolationIsToldByTheOwnerFrameOfTheCheck)
{
    startWithWard();
    excludeEveryone(service());
    Frame* condition = new Frame;
    ASSERT_TRUE(condition->create(QStringLiteral("条件"), WS_OVERLAPPEDWINDOW, RECT{0, 0, 300, 200}));
    // Owner kind 1 is looked up through this pointer, so it has to be set before the check runs.
    app->m_pConditionFrame = condition;
    for (const int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        HWND owner = nullptr;
        uitest::ModalScript script;
        // The owner can be read only while the box is open, so it is taken before the dialog is
        // ended.
        script.then([&](HWND dialog) {
            owner = GetParent(dialog);
            EndDialog(dialog, IDOK);
        });
        app->CheckRosterAndShow(kind);
        ASSERT_EQ(script.messageBoxes().size(), 1u);
        EXPECT_EQ(script.messageBoxes()[0].text, QStringLiteral("違反はありません"));
        EXPECT_EQ(script.messageBoxes()[0].type, 64u);
        EXPECT_EQ(owner, kind == 0 ? frame()->hwnd() : condition->hwnd());
        EXPECT_FALSE(doc()->m_violations.HasAny());
    }
    // Cleared before the window goes, so the application does not keep a pointer to a destroyed
    // frame.
    app->m_pConditionFrame = nullptr;
    DestroyWindow(condition->hwnd());
}

TEST_F(RealCheckTest, MarksSwitchedOffCountNothing)
{
    startWithWard();
    // A mark is planted first; without it an index that was cleared could not be told from one
    // that was empty from the start.
    doc()->m_violations.Build(warnings(service(), 0, {{0, 40, 0}}));
    doc()->m_pOptions->WarningView = 0;
    uitest::ModalScript none;
    // The answer is TRUE although nothing was counted: with the marks switched off the check does
    // not count as failed.
    EXPECT_TRUE(doc()->CheckRoster(TRUE, 0, frame()->hwnd()));
    EXPECT_FALSE(doc()->m_violations.HasAny()) << "cleared, nothing counted";
    EXPECT_TRUE(none.messageBoxes().empty());
}

TEST_F(RealCheckTest, AFailedTestLeavesNoMarks)
{
    startWithWard();
    // With each item out of use the first test fails, whatever the ward's conditions are.
    for (CoConditionSet* set : periodSets(service()))
        for (int i = 0; i < set->GetCount(); ++i)
            set->GetItem(i)->SetIsUse(0);
    doc()->m_violations.Build(warnings(service(), 0, {{0, 40, 0}}));
    uitest::ModalScript script;
    script.pressKey(VK_RETURN);
    pressF7();
    ASSERT_EQ(script.messageBoxes().size(), 1u);
    EXPECT_EQ(script.messageBoxes()[0].text, QStringLiteral("条件がありません"));
    EXPECT_FALSE(doc()->m_violations.HasAny());
    // Not interactive (as automatic scheduling runs it): no test, no message, nothing counted.
    uitest::ModalScript none;
    // The same conditions fail here too, but the caller learns it from the return value alone.
    EXPECT_FALSE(doc()->CheckRoster(FALSE, 0, frame()->hwnd()));
    EXPECT_TRUE(none.messageBoxes().empty());
}

// The command is disabled, and the two functions behind it also return without a message when
// called directly. No box is shown, so the null owner is not used.
TEST_F(RealCheckTest, TheCommandNeedsAWardWithStaff)
{
    startWithoutWard();
    EXPECT_FALSE(enabled(ID_CHECK));
    uitest::ModalScript none;
    app->CheckRosterAndShow(0);
    EXPECT_FALSE(doc()->CheckRoster(TRUE, 0, nullptr));
    EXPECT_TRUE(none.messageBoxes().empty());
}

TEST_F(RealCheckTest, OpeningAWardClearsTheMarks)
{
    startWithWard();
    doc()->m_violations.Build(warnings(service(), 0, {{0, 40, 0}}));
    // The same ward at the same date: even opening it again drops the marks.
    ASSERT_TRUE(doc()->OpenStartupWard(wardId, service()->GetBeginDate(), 0));
    EXPECT_FALSE(doc()->m_violations.HasAny());
}

// The index's edge cases, each a list of warnings given as (level, positions).
TEST(ViolationIndexCases, LevelsOfTheMostSevereWarningPerKey)
{
    CoScheduleInterface* service = GetScheduleInterface();
    struct Warning
    {
        int level;
        std::vector<std::array<int, 3>> positions; // staff, date, duty
    };
    struct Case
    {
        const char* what;
        std::vector<Warning> warnings;
        int cell;       // level of staff 3, day 10
        int dayTotal;   // level of day 40, duty 5
        int staffTotal; // level of staff 3, duty 5
        bool any;
    };
    // A lookup that finds nothing gives -1. HasAny tells whether a position was stored, not
    // whether it has a usable level: level 99 leaves the cell at -1 but any is true, while staff
    // -1 with date -1 is not stored and any stays false. The 65535 case is stored too and must not
    // turn up under the keys looked up here.
    const Case cases[] = {
        {"nothing", {}, -1, -1, -1, false},
        {"levels 1 and 0 in one cell", {{1, {{3, 10, 0}}}, {0, {{3, 10, 0}}}}, 0, -1, -1, true},
        {"hints only", {{4, {{3, 10, 0}}}, {4, {{3, 10, 0}}}}, 4, -1, -1, true},
        {"a level of 99 or more counts as none", {{99, {{3, 10, 0}}}}, -1, -1, -1, true},
        {"staff -1 and date -1: nowhere", {{0, {{-1, -1, 5}}}}, -1, -1, -1, false},
        {"a cell with a duty: nowhere", {{0, {{3, 10, 5}}}}, -1, -1, -1, false},
        {"below -1: nowhere", {{0, {{-2, 40, 5}, {3, -2, 5}}}}, -1, -1, -1, false},
        {"a day total: only by the day-total lookup", {{2, {{-1, 40, 5}}}}, -1, 2, -1, true},
        {"a staff total: only by the staff-total lookup", {{1, {{3, -1, 5}}}}, -1, -1, 1, true},
        {"one warning at two positions of one cell", {{2, {{3, 10, 0}, {3, 10, 0}}}}, 2, -1, -1, true},
        {"the largest day index and staff position", {{0, {{65535, 65535, 0}}}}, -1, -1, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoWarningSets* list = service->CreateWarningList();
        for (const Warning& w : c.warnings)
            addWarning(list, w.level, w.positions);
        CoViolationIndex index;
        // Build answers the number of warning sets in the list, including those whose positions
        // fit nowhere, so it is compared with the list and not with the positions stored.
        EXPECT_EQ(index.Build(list), list->GetCount());
        // The same index is asked in three ways, and a position may answer to one of them at most.
        // Staff -1, day 40, duty 5 at level 2 gives 2 as a day total and -1 for the cell and the
        // staff total.
        EXPECT_EQ(index.GetCellLevel(3, 10), c.cell);
        EXPECT_EQ(index.GetDayTotalLevel(40, 5), c.dayTotal);
        EXPECT_EQ(index.GetStaffTotalLevel(3, 5), c.staffTotal);
        EXPECT_EQ(index.HasAny(), c.any);
    }
}

} // namespace

} // namespace rosterchecktest

// The window with the ward's own engine on the sample ward: F5 searches until the best roster
// keeps every absolute condition, the user stops it, applies the result, and F7 then finds no
// more than the result's counts promised.
#include "CalcFixture.h"

#include "app/autoschedule/CalcTexts.h"

#include "app/roster/CoViolationIndex.h"
#include "app/roster/Options.h"
#include "app/shell/Commands.h"
#include "app/violations/ViolationTree.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoWarning.h"

#include <QRegularExpression>

// A namespace of its own: the test files of an area compile together as one unit.
namespace calcrealenginetest {

using namespace calctest;
using namespace calcdlg;
using namespace plat;

namespace {

struct ViolationCounts
{
    int shown[ViolationTree::kLevels] = {};
    int allowed[ViolationTree::kLevels] = {};
    int total = 0; // hints included, as the check adds them up
};

// The period's violations per level, as the violation window counts them.
ViolationCounts checkPeriod(CoScheduleInterface* service)
{
    CoWarningSets* list = service->CreateWarningList();
    CoConditionSets* sets = nullptr;
    service->GetPeriodConditions(&sets, 1);
    ViolationCounts counts;
    for (int i = 0; sets && i < sets->GetCount(); ++i)
        counts.total += static_cast<CoConditionSet*>(sets->GetItem(i))->CountViolations(list);
    ViolationTree tree;
    tree.Update(list);
    for (int level = 0; level < ViolationTree::kLevels; ++level) {
        counts.shown[level] = tree.Shown(level);
        counts.allowed[level] = tree.Allowed(level);
    }
    tree.Update(nullptr);
    list->Delete();
    return counts;
}

TEST_F(CalcTest, RealEngineRunsToARosterWithoutAbsoluteViolations)
{
    calc()->useEngine(nullptr);
    ASSERT_TRUE(calc()->SelectEngine());
    CoEngine* engine = calc()->engine();
    ASSERT_NE(engine, nullptr);
    const auto absoluteKept = [engine] {
        CoCalcProgress p;
        return engine->GetProgress(&p, 0) && p.GetStep() > 0 && p.GetBreak(0) == 0;
    };
    const calctexts::LevelCounts before = doc()->CountPeriodViolations();
    {
        // One question comes: "計算終了" when the engine ends by itself, else the stop's, and
        // after the stop the word that the best roster is worse in the period, when it is.
        uitest::ModalScript script;
        script.pressKey(VK_RETURN);
        pressF5();
        ASSERT_TRUE(calc()->calculationActive());
        ASSERT_TRUE(pumpUntil([&] { return !calc()->IsRunning() || absoluteKept(); }, 240000));
        int expected = 1;
        if (calc()->IsRunning())
            clickTool(CMD_START);
        // The engine may end by itself just before the click, whose pause it then refuses: the
        // window shows 再開 only for a run that is paused.
        EXPECT_EQ(calc()->commandTip(CMD_START) == QStringLiteral("再開"), calc()->IsPaused() != 0);
        if (calc()->IsPaused()) {
            // Paused, the window previews the best roster found, which the stop hands back.
            if (calctexts::worse(doc()->CountPeriodViolations(), before)) {
                script.pressKey(VK_RETURN);
                expected = 2;
            }
            clickTool(CMD_STOP);
        } else {
            pumpUntil([&] { return script.dialogsSeen() == 1; });
        }
        EXPECT_EQ(script.dialogsSeen(), expected);
    }
    ASSERT_FALSE(calc()->IsRunning());
    ASSERT_EQ(calc()->shownIndex(), 0);
    CoCalcProgress best;
    ASSERT_TRUE(engine->GetProgress(&best, 0));
    EXPECT_EQ(best.GetBreak(0), 0);
    EXPECT_EQ(calc()->labelText(IDC_LEVEL0), QStringLiteral("0"));
    clickTool(CMD_APPLY);
    ASSERT_TRUE(calc()->resultApplied());
    SendMessage(calc()->hwnd(), WM_CLOSE);
    EXPECT_FALSE(IsWindowVisible(calc()->hwnd()));
    EXPECT_FALSE(service()->IsReadOnly());

    // F7 on the applied roster. The result's counts also take in the first days of the next
    // month, which the engine plans but applying leaves alone, so the check may find fewer
    // violations there; at the absolute level both find none.
    const ViolationCounts checked = checkPeriod(service());
    EXPECT_EQ(checked.shown[0], 0);
    for (int level : {1, 2})
        EXPECT_LE(checked.shown[level], best.GetBreak(level)) << "level " << level;
    const bool none = checked.total == 0;
    {
        uitest::ModalScript script;
        if (none)
            script.pressKey(VK_RETURN);
        SetActiveWindow(frame()->hwnd());
        uitest::pressKey(VK_F1 + 6);
        if (none) {
            ASSERT_EQ(script.messageBoxes().size(), 1u);
            EXPECT_EQ(script.messageBoxes()[0].text, QStringLiteral("違反はありません"));
        }
    }
    // The check marks no cell at the absolute level, and marks something exactly when it found
    // violations of the other levels.
    int absolute = 0;
    const int first = service()->GetPeriodInfo(SPQ_FIRST), last = service()->GetPeriodInfo(SPQ_LAST);
    for (int p = 0; p < service()->GetStaffCount(); ++p)
        for (int d = first; d <= last; ++d) {
            const int level = doc()->m_violations.GetCellLevel(p, d);
            absolute += level == 0;
        }
    EXPECT_EQ(absolute, 0);
    EXPECT_EQ(doc()->m_violations.HasAny(), !none);
}

} // namespace

namespace {

CoEngine* engineInUse(CoScheduleInterface* service)
{
    CoEngines* engines = nullptr;
    if (!service->GetEngines(&engines) || !engines)
        return nullptr;
    for (int i = 0; i < engines->GetCount(); ++i)
        if (engines->GetItem(i)->GetIsUse())
            return static_cast<CoEngine*>(engines->GetItem(i));
    return nullptr;
}

// A report opened in a browser finds every picture it links to: the duties' and the levels'.
TEST_F(CalcTest, AReportOpenedInABrowserFindsEveryPictureItLinks)
{
    calc()->useEngine(nullptr);
    ASSERT_TRUE(calc()->SelectEngine());
    doc()->m_pOptions->OutReport = 1;
    const QDir folder(dataFolder + QStringLiteral("/") + service()->GetCurrentSection()->GetFolder() +
                      QStringLiteral("/Report"));
    QString endBox;
    {
        uitest::ModalScript script;
        script.pressKey(VK_RETURN);
        pressF5();
        // The sample ward's run ends by itself at once; only such a run writes its report.
        ASSERT_TRUE(pumpUntil([&] { return script.dialogsSeen() == 1; }, 240000));
        ASSERT_EQ(script.messageBoxes().size(), 1u);
        endBox = script.messageBoxes()[0].text;
    }
    const calctexts::LevelCounts period = doc()->CountPeriodViolations();
    const QStringList reports = folder.entryList({QStringLiteral("*.htm")}, QDir::Files);
    ASSERT_EQ(reports.size(), 1);
    QFile file(folder.filePath(reports[0]));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GE(bytes.size(), 2);
    const QString page =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    static const QRegularExpression link(QStringLiteral("<IMG [^>]*src=\"([^\"]*)\""));
    int duties = 0, levels = 0;
    for (const QRegularExpressionMatch& m : link.globalMatch(page)) {
        const QString src = m.captured(1);
        SCOPED_TRACE(src.toStdString());
        duties += src.contains(QStringLiteral("DUTY"));
        levels += src.contains(QStringLiteral("Level"));
        EXPECT_FALSE(src.contains(u'\\')) << "a browser reads only / as a separator";
        EXPECT_TRUE(QFileInfo(folder.filePath(src)).isFile());
    }
    EXPECT_GT(duties, 0);
    EXPECT_GT(levels, 0);

    // The period's counts are those of F7 on the result the window shows, which the end box
    // speaks of; the run's own figures are those of the window's labels, and say what they count.
    const QString periodLines = QStringLiteral("最良の勤務表の違反（違反一覧と同じ、期間内の件数）<BR>\r\n"
                                               "絶対！ %1<BR>\r\nできれば %2<BR>\r\n可能なら… %3<BR>\r\n")
                                    .arg(period[0])
                                    .arg(period[1])
                                    .arg(period[2]);
    EXPECT_TRUE(page.contains(periodLines)) << page.toStdString();
    const QString ownLines =
        QStringLiteral("違反の量（人数・回数の合計、期間後の日も含む）<BR>\r\n"
                       "絶対！ %1<BR>\r\nできれば %2<BR>\r\n可能なら… %3<BR>\r\n")
            .arg(calc()->labelText(IDC_LEVEL0), calc()->labelText(IDC_LEVEL1), calc()->labelText(IDC_LEVEL2));
    EXPECT_TRUE(page.contains(ownLines)) << page.toStdString();
    if (endBox.contains(QStringLiteral("最良の勤務表の違反"))) {
        EXPECT_TRUE(endBox.contains(calctexts::levelCounts(period))) << endBox.toStdString();
    }
}

TEST_F(CalcTest, TheWindowFollowsTheEngineSelectionAndLetsGoOfAClosedWardsEngine)
{
    calc()->useEngine(nullptr);
    EXPECT_TRUE(frame()->commandState(mesk5::ID_AUTO_SCHEDULE).enabled());
    ASSERT_NE(calc()->engine(), nullptr);
    EXPECT_EQ(calc()->engine(), engineInUse(service()));
    {
        // OK in the selection dialog puts new engine objects in the ward.
        uitest::ModalScript script;
        script.pressKey(VK_RETURN);
        frame()->runCommand(mesk5::ID_SELECT_ENGINE);
        EXPECT_EQ(script.dialogsSeen(), 1);
    }
    ASSERT_NE(engineInUse(service()), nullptr);
    EXPECT_EQ(calc()->engine(), engineInUse(service()));
    EXPECT_FALSE(doc()->IsCalculationPaused());

    frame()->runCommand(mesk5::ID_FILE_CLOSE);
    ASSERT_FALSE(service()->IsWardOpen());
    EXPECT_EQ(calc()->engine(), nullptr);
    EXPECT_FALSE(doc()->IsCalculationPaused());
    EXPECT_FALSE(frame()->commandState(mesk5::ID_AUTO_SCHEDULE).enabled());
}

} // namespace

} // namespace calcrealenginetest

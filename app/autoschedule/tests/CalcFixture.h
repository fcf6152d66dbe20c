#pragma once
// The main program on the first ward of the three-shift default data with an engine the test
// drives: it searches only when told, reports what the test sets and writes each result's duty
// into every free cell, so the window's runs can be scripted step by step.
#include "RosterFixture.h"

#include "app/autoschedule/CoCalcDlg.h"
#include "app/autoschedule/CoCalcListDlg.h"
#include "core/interfaces/CoEngine.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/model/CoCalcProgress.h"
#include "core/model/CoCalendarDay.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoDate.h"
#include "core/model/CoDuty.h"
#include "core/model/CoRoster.h"
#include "core/model/CoStaff.h"
#include "platform/controls/Toolbar.h"
#include "platform/system/AtomTable.h"
#include "platform/system/DateFormat.h"
#include "platform/system/Locale.h"
#include "platform/tray/TrayIcon.h"
#include "platform/windows/Messages.h"
#include "plugins/conditions/Request/CoRequestItem.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace calctest {

using namespace plat;

struct FakeResult
{
    int step = 0, time = 0;
    int breaks[3] = {};
    int duty = 0; // written into every free cell
    int row = -1; // or only into the free cells of this staff-order position
};

class FakeEngine final : public CoEngine
{
  public:
    int GetType() const override { return COT_ENGINE; }
    BOOL Serialize(CoArchive*) override { return 1; }
    BOOL Clone(CoItem**) const override { return 0; }
    BOOL CopyFrom(const CoItem*) override { return 0; }
    int GetDutyIndex(int) const override { return -1; }
    int GetStaffIndex(int) const override { return -1; }
    int GetDateIndex(PackedDate) const override { return -1; }
    QString GetName() const override { return QStringLiteral("テスト"); }

    BOOL IsRunning() const override { return running || workerExiting; }
    BOOL IsPaused() const override { return running && paused; }
    BOOL Start(HWND notify, CoConditionSets*) override
    {
        calls.push_back("start");
        if (failSetup)
            return 0;
        window = notify;
        running = true;
        paused = loopEnded = workerExiting = false;
        finishTaken = false;
        ++run;
        results.clear();
        return 1;
    }
    BOOL Stop() override
    {
        calls.push_back(paused ? "stop paused" : "stop");
        if (!running && !workerExiting)
            return 0;
        running = paused = workerExiting = false;
        return 1;
    }
    BOOL Pause() override
    {
        calls.push_back("pause");
        if (!running || paused || loopEnded)
            return 0;
        paused = true;
        return 1;
    }
    BOOL Resume() override
    {
        calls.push_back("resume");
        paused = false;
        return 0;
    }
    BOOL GetProgress(CoCalcProgress* out, int index) override
    {
        if (!out)
            return 0;
        const FakeResult* r = nullptr;
        if (running && index == 0)
            r = &current;
        else if (!running && index >= 0 && index < int(results.size()))
            r = &results[std::size_t(index)];
        if (!r)
            return 0;
        out->SetStep(r->step);
        out->SetTime(r->time);
        for (int level = 0; level < 3; ++level)
            out->SetBreak(level, r->breaks[level]);
        out->SetCompleteCount(running ? completeWhileRunning : int(results.size()));
        return 1;
    }
    int GetResultCount() override
    {
        if (run == 0 || answerless)
            return 0;
        return std::max<int>(1, running ? completeWhileRunning : int(results.size()));
    }
    BOOL ApplyResult(CoRoster* roster, int index) override
    {
        const FakeResult* r =
            running ? &current
                    : (index >= 0 && index < int(results.size()) ? &results[std::size_t(index)] : nullptr);
        if (!roster || !r)
            return 0;
        for (int row = 0; row < roster->GetStaffNum(); ++row)
            for (int c = 0; c < roster->GetDateNum(); ++c)
                if ((r->row < 0 || r->row == row) && !roster->GetFixed(row, c) &&
                    !roster->GetNonMember(row, c) && !roster->GetActual(row, c))
                    roster->SetDuty(row, c, r->duty);
        return 1;
    }
    BOOL TakeFinishMessage(LPARAM lParam) override
    {
        if (finishTaken || lParam != run)
            return 0;
        finishTaken = true;
        return 1;
    }
    BOOL WriteReport(const QString& path, const int* periodCounts) override
    {
        reports.push_back(path);
        reportCounts.push_back(periodCounts ? std::vector<int>(periodCounts, periodCounts + 3)
                                            : std::vector<int>{});
        if (nothingToReport)
            return 0;
        QFile file(path);
        return file.open(QIODevice::WriteOnly) ? 1 : 0;
    }
    int GetErrorCode() const override { return failSetup ? ErrorRestrictRefused : ErrorNone; }
    int GetErrorStaff() const override { return errorStaff; }
    PackedDate GetErrorDate() const override { return errorDate; }
    int GetErrorDuty() const override { return errorDuty; }
    QString GetErrorText() const override { return errorText; }

    // The worker ends by itself with these results, as the engine posts it.
    void finish(std::vector<FakeResult> stored)
    {
        results = std::move(stored);
        running = paused = false;
        PostMessage(window, RegisterWindowMessage(u"Vantor Engine Message"), 1, run);
    }

    // The worker posts its end just before its thread exits: a window may take the message first.
    void finishBeforeTheWorkerExits(std::vector<FakeResult> stored)
    {
        workerExiting = true;
        finish(std::move(stored));
    }

    bool running = false, paused = false, finishTaken = false, workerExiting = false;
    // The search loop has ended by itself and its worker has not exited yet: a pause is refused.
    bool loopEnded = false;
    int run = 0;
    HWND window = nullptr;
    FakeResult current;
    int completeWhileRunning = 0;
    std::vector<FakeResult> results;
    std::vector<std::string> calls;
    std::vector<QString> reports;
    bool nothingToReport = false;               // answers no report, as an engine in a mode that makes none
    std::vector<std::vector<int>> reportCounts; // the period's counts each report was given
    bool failSetup = false;
    bool answerless = false; // the run hands back no result at all
    int errorStaff = 0, errorDuty = 0;
    PackedDate errorDate = 0;
    QString errorText;
};

// The id of the ward's duty of that name, 0 when there is none.
inline int dutyNamed(CoScheduleInterface* service, const QString& name)
{
    CoDuties* duties = nullptr;
    service->GetDuties(&duties, 0);
    for (int i = 0; duties && i < duties->GetCount(); ++i)
        if (static_cast<const CoDuty*>(duties->GetItem(i))->GetName() == name)
            return duties->GetItem(i)->GetID();
    return 0;
}

// Events run until `done`; the limit only ends a test whose event never comes, so it is far
// beyond what a busy machine takes.
inline bool pumpUntil(const std::function<bool()>& done, int millis = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < millis)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A notification area that records what it shows.
struct TrayShown
{
    QString tip;
    std::function<void(detail::TrayEvent)>* events = nullptr;
    bool visible = false;
};
class TrayStandIn : public detail::TrayIconView
{
  public:
    explicit TrayStandIn(TrayShown& shown) : shown_(shown) { shown_.events = &onEvent; }
    ~TrayStandIn() override { shown_.events = nullptr; }
    void setIcon(const Icon&) override {}
    void setTip(const QString& tip) override { shown_.tip = tip; }
    void showBalloon(const QString&, const QString&, DWORD, int) override {}
    void setVisible(bool visible) override { shown_.visible = visible; }

  private:
    TrayShown& shown_;
};
// While it lives the notification area is the stand-in.
class TrayStandInScope
{
  public:
    TrayStandInScope()
    {
        detail::setTrayViewMaker([this] { return std::make_unique<TrayStandIn>(shown); });
    }
    ~TrayStandInScope() { detail::setTrayViewMaker(nullptr); }
    TrayStandInScope(const TrayStandInScope&) = delete;
    TrayStandInScope& operator=(const TrayStandInScope&) = delete;
    TrayShown shown;
};

class CalcTest : public rostertest::RosterTest
{
  protected:
    bool forReference = false; // the ward is opened for reference
    void SetUp() override
    {
        RosterTest::SetUp();
        useSampleWard();
        startWithWard(forReference);
        ASSERT_NE(app->m_pCalcDlg, nullptr);
        calc()->useEngine(&engine);
        CoDuties* duties = nullptr;
        service()->GetDuties(&duties, 0);
        ASSERT_TRUE(duties && duties->GetCount() > 3);
        dutyA = duties->GetItem(1)->GetID();
        dutyB = duties->GetItem(2)->GetID();
        dutyC = duties->GetItem(3)->GetID();
    }
    // The sample ward, whose conditions the checks before a run need.
    void useSampleWard() { ASSERT_NO_FATAL_FAILURE(useSampleData(QStringLiteral(VANTOR_SETUP_FOLDER))); }
    CoCalcDlg* calc() const { return app->m_pCalcDlg.get(); }
    HWND toolbar() const { return GetDlgItem(calc()->hwnd(), calcdlg::IDC_TOOLBAR); }
    // F5 on the roster window, as the user presses it.
    void pressF5()
    {
        SetActiveWindow(frame()->hwnd());
        uitest::pressKey(VK_F1 + 4);
        QCoreApplication::processEvents();
    }
    void clickTool(UINT command)
    {
        RECT r{};
        ASSERT_TRUE(SendMessage(toolbar(), TB_GETRECT, command, reinterpret_cast<LPARAM>(&r)));
        uitest::click(toolbar(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        QCoreApplication::processEvents();
    }
    // A run started by F5 that has ended with these results; its "計算終了" answered.
    void finishedRun(std::vector<FakeResult> stored)
    {
        pressF5();
        ASSERT_TRUE(engine.running);
        uitest::ModalScript script;
        script.pressKey(VK_RETURN);
        engine.finish(std::move(stored));
        ASSERT_TRUE(pumpUntil([&] { return script.dialogsSeen() == 1; }));
        ASSERT_EQ(script.messageBoxes().size(), 1u);
        endMessage = script.messageBoxes()[0].text;
        EXPECT_TRUE(endMessage.startsWith(QStringLiteral("計算終了\n\n"))) << endMessage.toStdString();
    }
    // A wish of `staff` for `duty` on `date`, named as the wish dialog names it; at `level` when
    // one is given, else at the item's own.
    void addWish(const CoStaff* staff, PackedDate date, int duty, int level = -1)
    {
        ASSERT_NE(staff, nullptr);
        doc()->FindRequestSet();
        CoConditionSet* set = doc()->m_pRequestSet;
        ASSERT_NE(set, nullptr) << "the requested-duty module is in use";
        CoItem* added = nullptr;
        ASSERT_TRUE(set->AddNew(&added));
        auto* wish = static_cast<CoRequestItem*>(added);
        wish->SetStaff(staff->GetID());
        wish->SetDates({date});
        wish->SetList(0, {duty});
        if (level >= 0)
            wish->SetLevel(level);
        wish->UpdateName();
    }
    // A day as the messages before a run write it.
    static QString longDate(PackedDate date)
    {
        const CoDate d = CoDate::FromPacked(date);
        return *plat::formatDate(plat::LOCALE_USER_DEFAULT, plat::DATE_LONGDATE, d.Year, d.Month, d.Day,
                                 QString());
    }
    std::vector<FakeResult> threeResults() const
    {
        return {{100, 1000, {0, 2, 4}, dutyA}, {200, 2000, {0, 3, 5}, dutyB}, {300, 3000, {1, 4, 6}, dutyC}};
    }
    // The duty of the first free cell of the current period as the roster window shows it.
    int firstFreeDuty()
    {
        const int first = service()->GetPeriodInfo(5);
        for (int p = 0; p < service()->GetStaffCount(); ++p) {
            CoRosterCell* cell = service()->GetCell(first, p);
            if (cell && !cell->GetNonMember() && !cell->GetFixed() && !cell->GetActual())
                return cell->GetDuty();
        }
        return -1;
    }

    FakeEngine engine;
    int dutyA = 0, dutyB = 0, dutyC = 0;
    QString endMessage; // what the last finished run said when it ended
};

} // namespace calctest

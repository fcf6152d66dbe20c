#pragma once
// An engine the test drives: it searches only when told, reports what the test sets and writes
// each result's duty into every free cell, so the window's runs can be scripted step by step.
#include "core/interfaces/CoEngine.h"
#include "core/model/CoCalcProgress.h"
#include "core/model/CoRoster.h"
#include "platform/system/AtomTable.h"
#include "platform/windows/Window.h"

#include <QFile>
#include <QString>

#include <algorithm>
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

} // namespace calctest

#pragma once
// One run of an engine: set up on the caller's thread from the schedule service and the
// condition sets, then searched step by step on a worker thread. The search itself is the
// engine module's (a class derived from this one); this class holds what every search shares:
// the columns, duty table and index maps, fixed cells, the forbidden table, the context and the
// work areas, full and delta evaluation, Mutate, the result store with its stop rule, the
// generator, the step and CPU time bookkeeping, the lock, and the commands the engine sends.
//
// A derived search fills in InitSearch (after setup), Step (one step under the lock, answering 0
// when the search ends by itself) and Current (the record progress shows while searching).
// While the worker lives, progress, count and apply read what it last published (CalcPublished),
// so that they never wait for a step; pause and resume do not wait either. Its
// steps draw random numbers only through rand(), evaluate through Evaluate and EvaluateChange,
// and offer level-0-free rosters through Offer, whose answer is the step's.
#include "core/interfaces/CalcRecords.h"
#include "core/model/CalcIndexMaps.h"
#include "core/model/CalcRoster.h"
#include "core/model/CalcSetupSteps.h"
#include "core/model/CalcWorkArea.h"
#include "platform/system/CriticalSection.h"
#include "platform/system/Types.h"
#include "plugins/engines/common/CalcPublished.h"
#include "plugins/engines/common/CalcRandom.h"
#include "plugins/engines/common/CalcResults.h"

#include <QDateTime>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class CoCalcProgress;
class CoConditionItem;
class CoConditionSet;
class CoConditionSets;
class CoEngineBase;
class CoRoster;
class CoScheduleInterface;
namespace report {
struct RunSummary;
}
namespace plat {
struct HWND__;
using HWND = HWND__*;
} // namespace plat

// The engine's record of one evaluated condition: an item, or an entry of a set that answers
// for its entries itself.
struct CalcCondition
{
    BOOL isItem = 1;
    CoConditionSet* set = nullptr;
    CoConditionItem* item = nullptr; // null for an entry
    int entry = -1;                  // -1 for an item
    int axis = 0;                    // 0 day columns, 1 staff rows, 2 day columns in a group of its own
    int level = 0;
    std::unique_ptr<CalcWorkArea> work;
    std::int64_t cpuTime = 0; // in Evaluate and EvaluateChange, 100 ns units
};

class CalcRun
{
  public:
    CalcRun(CoEngineBase& engine, CoScheduleInterface* service);
    virtual ~CalcRun();
    CalcRun(const CalcRun&) = delete;
    CalcRun& operator=(const CalcRun&) = delete;

    // On the caller's thread, before the worker exists. FALSE with the engine's error members
    // set when the schedule cannot be searched.
    BOOL Setup(plat::HWND notifyWindow, CoConditionSets* conditions);

    // The worker's body: steps until one answers 0 or a stop is asked. 0 ended by itself (the
    // finish message is posted with the run's number), 1 stopped.
    static DWORD ThreadMain(void* run);

    // Before the worker starts: from here on the run counts as searching.
    void BeginLoop();
    // Commands of the engine, each under the lock.
    void CommandStop();
    // The worker waits after its current step until resumed or stopped; false when the step loop
    // has ended or the run is paused already. It does not wait for that step: from here on the
    // host reads what was published before.
    bool CommandSuspend();
    void CommandResume();
    BOOL CommandProgress(int index, CoCalcProgress* out);
    virtual BOOL CommandApply(int index, CoRoster* roster);
    virtual int CommandCount();
    BOOL CommandFigures(CalcFigures* out);
    // What the report states of the run, apart from the period's begin date.
    void CommandReport(report::RunSummary* out);

    // A run that only shows what setup found has no worker: it finishes as soon as it is set up.
    virtual bool RunsWorker() const { return true; }
    // The worker keeps the computer from sleeping while it searches.
    virtual bool KeepsAwake() const { return false; }
    // Marks such a run finished and posts the finish message.
    void FinishWithoutWorker();
    // Whether count and apply answer: after a whole setup, or for a run without a worker once
    // the forbidden table stands.
    bool Answers() const { return m_setUp || (!RunsWorker() && m_tablesBuilt); }

    // Searching: the step loop is active and the run is not paused.
    bool Searching() const { return m_loopActive.load() && !m_paused.load(); }
    bool LoopActive() const { return m_loopActive.load(); }
    // The worker ended by itself and posted its finish message, without a stop asked before.
    bool FinishedByItself() const { return m_finished.load(); }
    // Also true while the stop waits for a step to end: a long step asks this and ends early.
    bool StopRequested() const { return m_stopRequest.load(); }
    bool Paused() const { return m_paused.load(); }
    // The worker of a paused run has ended its step and waits.
    bool Parked() const { return m_parked.load(); }
    // Setup succeeded.
    bool SetUp() const { return m_setUp; }
    // The index maps answer from setup until the worker ends.
    bool MapsOpen() const { return m_maps.running() && !m_ended.load(); }
    void SetNumber(int number) { m_number = number; }
    int Number() const { return m_number; }

    // The tables (fixed for the run).
    const CalcContext& Context() const { return m_context; }
    const CalcIndexMaps& Maps() const { return m_maps; }
    int Assignable() const { return m_assignable; }
    int Span() const { return m_span; }
    std::uint32_t Seed() const { return m_seed; }
    int DaysBefore() const { return m_context.PeriodFirstColumn; }
    int DaysAfter() const { return m_context.LastColumn - m_context.PeriodLastColumn; }
    bool IsFixed(int row, int column) const { return m_fixed[row][column] != 0; }
    bool IsForbidden(int row, int column, int duty) const
    {
        return m_context.Forbidden[row][column][duty] != 0;
    }
    const std::vector<CalcCondition>& Conditions() const { return m_conditions; }
    const CalcResults& Results() const { return m_results; }
    const CalcRoster& Initial() const { return m_initial; }
    const CalcRoster& BestEver() const { return m_bestEver; }
    int StepCount() const { return m_stepCount; }
    std::int64_t CpuTime() const { return m_cpuTime; }
    // Local times; the end time once the search ended by itself.
    QDateTime StartTime() const { return m_startTime.toLocalTime(); }
    // Figures for measuring a search: evaluations made and the CPU time the conditions spent in
    // them (100 ns units), and the run's CPU time at its first offer, -1 before it.
    struct Figures
    {
        std::int64_t fullCount = 0;
        std::int64_t fullTime = 0;
        std::int64_t deltaCount = 0;
        std::int64_t deltaTime = 0;
        std::int64_t firstOfferTime = -1;
    };
    const Figures& figures() const { return m_figures; }
    QDateTime EndTime() const { return m_endTime.toLocalTime(); }

    // Evaluation; both answer the fitness. EvaluateChange writes duty into the cell of W, which
    // must be the roster the context points at after a full evaluation of it.
    int Evaluate(CalcRoster& record);
    int EvaluateChange(CalcRoster& record, int row, int column, int duty);
    // n random changes of free cells to another allowed assignable duty; no evaluation.
    void Mutate(CalcRoster& record, int n);
    // Offers a roster without level-0 violations to the store, then the stop rule: 0 ends the
    // search, 1 goes on.
    int Offer(const CalcRoster& record);
    // The next draw of the run's generator, 0..32767.
    int rand() { return m_random.next(); }
    // Keeps the best roster seen.
    void NoteBest(const CalcRoster& record);
    // The violation units of record per condition kind and level into out, by a full evaluation.
    // Only once the search has ended: its change evaluations need the work areas as it left them.
    void ScoreByKind(CalcRoster& record, CalcFigures* out);

  protected:
    // After setup, on the caller's thread. false fails Start with the error members set.
    virtual bool InitSearch() = 0;
    // One step, under the lock. 0 when the search ends by itself.
    virtual int Step() = 0;
    // The record that progress and apply name while searching.
    virtual const CalcRoster& Current() const = 0;
    // Whether apply may write period day j of roster row row: not a non-member day, not a fixed
    // cell, not a cell with an actual duty.
    static bool ApplyWrites(CoRoster& roster, int row, int j);
    // For a search that reads the CPU time before its step ends; the worker then does not read
    // it again after that step.
    void ReadCpuTime();

    // The searches' working rosters start as a copy of the initial one.
    CalcRoster m_current;
    CalcRoster m_working;
    // The step count is the search's to count.
    int m_stepCount = 0;

  private:
    void collectConditions(CoConditionSets* conditions);
    // Steps 3 to 11; error codes of the engine, 0 on success.
    int buildTables();
    int prepareAndRestrict();
    BOOL fail(int code, int staffId, PackedDate date, const QString& setName = {}, int dutyId = 0,
              const QString& reason = {});
    void callEvaluate(CalcCondition& condition);
    // The condition's answer.
    int callEvaluateChange(CalcCondition& condition);
    // A timed evaluation standing for `every` ones: endSample answers its time for all of them
    // in 100 ns units and, when split is set, adds each condition's share from m_spans; 0 and
    // nothing when the thread was off the processor since the last sample.
    std::int64_t beginSample() const;
    void markClocks();
    std::int64_t endSample(std::int64_t begin, unsigned every, bool split);
    // At most once a millisecond unless now is set, as at the run's end.
    void readCpuTime(bool now = false);
    // At the run's end: the conditions' sampled times fit within the run's CPU time.
    void fitConditionTimes();
    const CalcRoster* chosen(int index) const;
    // On the worker: a new publication once the last is older than the interval.
    void publishDue();
    void publishNow(std::int64_t cpuTime);

    CoEngineBase& m_engine;
    CoScheduleInterface* m_service;
    plat::HWND m_notifyWindow = nullptr;
    CoConditionSets* m_conditionSets = nullptr;
    plat::CRITICAL_SECTION m_lock;
    // Wakes a paused worker: on resume and on stop. The worker waits under its own mutex, so that
    // resume and stop reach it without waiting for the run's lock.
    std::mutex m_waitMutex;
    std::condition_variable m_wake;
    std::atomic<bool> m_parked{false};
    CalcPublished m_published;
    unsigned m_bestVersion = 0;
    std::chrono::steady_clock::time_point m_lastPublish;
    std::atomic<bool> m_stopRequest{false};
    std::atomic<bool> m_loopActive{false};
    std::atomic<bool> m_paused{false};
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_ended{false};
    bool m_setUp = false;
    bool m_tablesBuilt = false;
    int m_number = 0;
    bool m_nonStop = false;

    std::vector<CalcCondition> m_conditions; // in evaluation order
    CalcIndexMaps m_maps;
    std::vector<int> m_positions; // staff order position per row
    int m_assignable = 0;
    int m_span = 0;
    std::uint32_t m_seed = 0;
    CalcRandom m_random;
    IntMatrix m_fixed;
    CalcRoster m_initial;
    CalcRoster m_bestEver;
    CalcForbiddenTable m_forbidden;
    CalcContext m_context;
    CalcResults m_results;
    std::int64_t m_cpuTime = 0;
    bool m_cpuReadInStep = false;
    std::chrono::steady_clock::time_point m_lastCpuRead;
    unsigned m_fullSerial = 0;                  // full evaluations, for sampling their time
    unsigned m_changeSerial = 0;                // change evaluations, for sampling their time
    std::vector<std::int64_t> m_spans;          // per condition, ns, in the evaluation being sampled
    std::int64_t m_cpuMark = 0, m_wallMark = 0; // the clocks at the last sample, ns
    std::int64_t m_splitOverhead = 0;           // ns a reading of the split clock adds
    Figures m_figures;
    QDateTime m_startTime;
    QDateTime m_endTime;
};

#pragma once
// An optimisation engine: its settings, the run it makes on a worker thread, and what the host
// and the condition items ask of it. Each engine module derives its engine object from it (the
// shared part lives in the engines' common library).
//
// The host's side: Start sets a run up on the calling thread (the items prepare and restrict
// there, asking the index maps) and starts its worker; while it searches the host polls
// GetProgress and may Pause, Resume or Stop; when the worker ends by itself the engine posts the
// registered message "Vantor Engine Message" (wParam 1, lParam the run's number) to the window
// given to Start. The host hands the message to TakeFinishMessage and ends the run on its side
// only when that answers 1, so a late message of an earlier or stopped run is ignored. Then it
// pages through the results with GetProgress and ApplyResult.
//
// Operations answer 1 for success and 0 for failure or "no run". Without a run (before the
// first Start) every run command answers 0. The setup error members describe the last failed
// Start.
#include "core/model/CoItem.h"
#include "platform/system/Types.h"

#include <QString>

class CoCalcProgress;
struct CalcFigures;
class CoConditionSets;
class CoRoster;
namespace plat {
struct HWND__;
using HWND = HWND__*;
} // namespace plat

class CoEngine : public CoItem
{
  public:
    // Setup error codes (GetErrorCode).
    enum : int {
        ErrorNone = 0,
        ErrorUnknownDuty = 1,     // a cell holds a duty the ward's list does not know
        ErrorFixedEmptyCell = 2,  // a fixed cell of the period or the days after has no duty
        ErrorNoDutyLeft = 3,      // the absolute conditions leave a free cell no duty
        ErrorRestrictRefused = 4, // a condition's Restrict found a contradiction
        ErrorBadSetting = 5,      // a setting is out of range, so the run cannot start
    };

    virtual QString GetName() const { return {}; }
    // The worker of the last run still runs (paused included).
    virtual BOOL IsRunning() const { return 0; }
    virtual BOOL IsPaused() const { return 0; }
    // Ends the worker and waits for it; no finish message is handled for that run. 0 when not
    // running.
    virtual BOOL Stop() { return 0; }
    // The worker stops between two steps. 0 when not running or already paused.
    virtual BOOL Pause() { return 0; }
    // Always 0.
    virtual BOOL Resume() { return 0; }
    // An earlier run is halted and released first. FALSE when setup fails (the error members
    // say why) or no worker can be made.
    virtual BOOL Start(plat::HWND notifyWindow, CoConditionSets* conditions)
    {
        (void)notifyWindow;
        (void)conditions;
        return 0;
    }
    // While the run searches only index 0, its current state; afterwards 0..n-1, the stored
    // results by fitness, or 0 alone, the best roster seen, when none was stored.
    virtual BOOL GetProgress(CoCalcProgress* out, int resultIndex)
    {
        (void)out;
        (void)resultIndex;
        return 0;
    }
    virtual BOOL ApplyFirstResult(CoRoster* roster) { return ApplyResult(roster, 0); }
    virtual BOOL ApplySecondResult(CoRoster* roster) { return ApplyResult(roster, 1); }
    // The stored results, 1 when none; 0 without a run.
    virtual int GetResultCount() { return 0; }
    // Writes the chosen record's duties into the roster's period; fixed cells, days off the ward
    // and cells with an actual duty stay. Indexes as GetProgress.
    virtual BOOL ApplyResult(CoRoster* roster, int resultIndex)
    {
        (void)roster;
        (void)resultIndex;
        return 0;
    }

    // The index maps of the run being set up or searching. They answer -1 for an id the run does
    // not use and also whenever no run is in progress (before the first Start, after the run
    // ended), so an item that asks at the wrong time skips the id instead of taking it for row,
    // column or duty 0.
    // Duty index: 0 for the blank duty (id 1) and for 0 (an empty cell).
    virtual int GetDutyIndex(int dutyId) const = 0;
    // Staff row.
    virtual int GetStaffIndex(int staffId) const = 0;
    // Day column whose date is the given one.
    virtual int GetDateIndex(PackedDate date) const = 0;

    virtual int GetErrorCode() const { return ErrorNone; }
    virtual int GetErrorStaff() const { return 0; }
    virtual PackedDate GetErrorDate() const { return 0; }
    virtual int GetErrorDuty() const { return 0; }
    virtual QString GetErrorText() const { return {}; }
    // After a refusal (ErrorRestrictRefused), the conditions that refused in the same restrict
    // pass after the one named above and that name a cell of their own, in condition order: how
    // many, and each one's staff id, date and duty (0 for none). Index out of range: 0.
    virtual int GetMoreRefusalCount() const { return 0; }
    virtual BOOL GetMoreRefusal(int index, int* staffId, PackedDate* date, int* dutyId) const
    {
        (void)index;
        (void)staffId;
        (void)date;
        (void)dutyId;
        return 0;
    }
    // 0: the tick count when a run starts.
    virtual int GetSeed() const { return 0; }
    virtual BOOL SetSeed(int seed)
    {
        (void)seed;
        return 0;
    }
    virtual BOOL Modify(plat::HWND parent, BOOL readOnly)
    {
        (void)parent;
        (void)readOnly;
        return 0;
    }
    // The HTML report of the last run, written into a new file: path, or the next number of its
    // series ("-2" before the extension, "x-3.htm" after "x-2.htm") when a file has that name.
    // 0 before the first Start, without an owner, for a run that searched nothing, or when no
    // file could be written. periodCounts: the period's violations per level (three) as the
    // check counts them on the roster the run ended with, which the report states beside the
    // run's own figures; null leaves them out.
    virtual BOOL WriteReport(const QString& path, const int* periodCounts)
    {
        (void)path;
        (void)periodCounts;
        return 0;
    }
    // Stored and shown only. i 0..2; another i answers -1 and 0.
    virtual int GetFinishLevel(int i) const
    {
        (void)i;
        return -1;
    }
    virtual BOOL SetFinishLevel(int i, int value)
    {
        (void)i;
        (void)value;
        return 0;
    }
    virtual int GetEndLevel(int i) const
    {
        (void)i;
        return -1;
    }
    virtual BOOL SetEndLevel(int i, int value)
    {
        (void)i;
        (void)value;
        return 0;
    }
    virtual int GetHaveCount() const { return 0; }
    virtual BOOL SetHaveCount(int count)
    {
        (void)count;
        return 0;
    }
    // Set: the search goes on until every stored roster has fitness 0.
    virtual int GetIsNonStop() const { return 0; }
    virtual BOOL SetIsNonStop(int nonStop)
    {
        (void)nonStop;
        return 0;
    }
    // The last run's own measurements; 0 without a run.
    virtual BOOL GetFigures(CalcFigures* out)
    {
        (void)out;
        return 0;
    }
    // 1 once for the finish message of the current run when it ended by itself; 0 for the
    // message of an earlier run, a stopped or halted one, or a second time.
    virtual BOOL TakeFinishMessage(plat::LPARAM lParam)
    {
        (void)lParam;
        return 0;
    }

  protected:
    CoEngine() = default;
    ~CoEngine() override = default;
};

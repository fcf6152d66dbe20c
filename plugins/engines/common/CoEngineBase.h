#pragma once
// What every engine module's engine object shares: the common settings and their storage, the
// setup error report, and the run on its worker thread with the commands the host sends. A
// module derives its engine from it, adds its own settings (stored before the common ones) and
// makes its own run, a CalcRun with its search.
//
// Runs are numbered from 1 in the order they start, across all engines of the process; the finish message
// carries the number in lParam so that the host can tell a late message of an earlier run
// (TakeFinishMessage).
#include "core/interfaces/CoEngine.h"
#include "platform/system/Types.h"

#include <QString>

#include <memory>
#include <vector>

class CalcRun;

class CoEngineBase : public CoEngine
{
  public:
    int GetType() const override;
    // The module's own keys, then Name (stored only), Seed, FinishLevel0..2, EndLevel0..2,
    // HaveCount, IsNonStop.
    BOOL Serialize(CoArchive* archive) override;

    QString GetName() const override;
    BOOL IsRunning() const override;
    BOOL IsPaused() const override;
    BOOL Stop() override;
    BOOL Pause() override;
    BOOL Resume() override;
    BOOL Start(plat::HWND notifyWindow, CoConditionSets* conditions) override;
    BOOL GetProgress(CoCalcProgress* out, int resultIndex) override;
    int GetResultCount() override;
    BOOL ApplyResult(CoRoster* roster, int resultIndex) override;
    int GetDutyIndex(int dutyId) const override;
    int GetStaffIndex(int staffId) const override;
    int GetDateIndex(PackedDate date) const override;
    int GetErrorCode() const override { return m_errorCode; }
    int GetErrorStaff() const override { return m_errorStaff; }
    PackedDate GetErrorDate() const override { return m_errorDate; }
    int GetErrorDuty() const override { return m_errorDuty; }
    QString GetErrorText() const override { return m_errorText; }
    int GetMoreRefusalCount() const override { return int(m_moreRefusals.size()); }
    BOOL GetMoreRefusal(int index, int* staffId, PackedDate* date, int* dutyId) const override;
    int GetSeed() const override { return m_seed; }
    BOOL SetSeed(int seed) override;
    int GetFinishLevel(int i) const override;
    BOOL SetFinishLevel(int i, int value) override;
    int GetEndLevel(int i) const override;
    BOOL SetEndLevel(int i, int value) override;
    int GetHaveCount() const override { return m_haveCount; }
    BOOL SetHaveCount(int count) override;
    int GetIsNonStop() const override { return m_isNonStop; }
    BOOL SetIsNonStop(int nonStop) override;
    BOOL TakeFinishMessage(plat::LPARAM lParam) override;
    BOOL GetFigures(CalcFigures* out) override;
    // The HTML report of the last run into a new file: the path, or the next number of its
    // series when the path is taken. 0 before the first Start, without an owner, or when no
    // file could be written.
    BOOL WriteReport(const QString& path, const int* periodCounts) override;

    // For the run: how many results it keeps, and its setup failure. setName names the
    // condition set whose Restrict refused (code 4); the refusing item may name the duty and
    // give the reason, which then stands for the guess that another condition is to blame.
    virtual int ResultCapacity() const = 0;
    void SetSetupError(int code, int staffId, PackedDate date, const QString& setName, int dutyId = 0,
                       const QString& reason = {});
    // After SetSetupError with code 4: one more condition of the pass that refused.
    void AddMoreRefusal(int staffId, PackedDate date, int dutyId);
    // The last run, or null; for the report and the tests.
    CalcRun* Run() const { return m_run.get(); }
    // "%s 計算結果" with the name.
    QString GetReportTitle() const;

  protected:
    // name: the module's display name; kindId: its kind id, the engine's ID.
    CoEngineBase(const QString& name, int kindId);
    ~CoEngineBase() override;

    // A new run of the module's search for this engine.
    virtual std::unique_ptr<CalcRun> CreateRun(CoScheduleInterface* service) = 0;
    // The module's own keys, exchanged before the common ones.
    virtual void SerializeOwn(CoArchive* archive) { (void)archive; }
    // Whether the report lists the CPU time per condition.
    virtual bool ReportsConditionTimes() const { return true; }
    // A setting of the module's own that the run cannot take: its text for the error report,
    // empty when all are fine.
    virtual QString CheckOwnSettings() const { return {}; }
    // Common settings to their defaults.
    void ResetCommonDefaults();
    // Name, conditions, Seed, the levels, HaveCount, IsNonStop, then the base fields.
    void CopySettings(const CoEngineBase& source);

  private:
    // Ends a live run's worker without a finish message and waits for it; the run stays.
    void halt();
    // Asks the worker to stop and waits until it has ended.
    void finishWorker();
    bool refuseSetting(const QString& what);

    CoConditionSets* m_conditions = nullptr;
    QString m_name;
    std::int32_t m_seed = 0;
    std::int32_t m_finishLevel[3] = {0, -1, -1};
    std::int32_t m_endLevel[3] = {0, -1, -1};
    std::int32_t m_haveCount = 1;
    std::int32_t m_isNonStop = 0;
    int m_errorCode = 0;
    int m_errorStaff = 0;
    PackedDate m_errorDate = 0;
    int m_errorDuty = 0;
    QString m_errorText;
    struct RefusedCell
    {
        int staffId = 0;
        PackedDate date = 0;
        int dutyId = 0;
    };
    std::vector<RefusedCell> m_moreRefusals;
    plat::HANDLE m_thread = nullptr;
    std::unique_ptr<CalcRun> m_run;
    bool m_finishTaken = false;
};

/*
 * Keeps the settings, the setup error and the worker thread that engines share, and hands the
 * host's commands to the current run. Start checks the settings, ends and drops the previous run,
 * makes a new one, sets it up on the calling thread and then lets a worker step it. The run and
 * the thread handle stay after the search has ended, so results and reports can still be asked for
 * until the next Start replaces them. Whoever frees a run must first wait for its worker, which
 * works on it through a bare pointer.
 */
#include "plugins/engines/common/CoEngineBase.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoArchive.h"
#include "core/model/CoCalcProgress.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoItemFields.h"
#include "core/model/CoModuleCollection.h"
#include "platform/system/Thread.h"
#include "plugins/engines/common/CalcRun.h"
#include "plugins/engines/common/EngineReport.h"

#include <algorithm>
#include <atomic>

namespace {

// Marks the item modified only on a real change. The answer is 1 either way, so a 0 from the level
// setters means a bad index. Field and value must deduce the same T, hence the casts at the
// callers.
template <class T> BOOL setValue(CoItem& item, T& field, T value)
{
    if (field != value) {
        field = value;
        item.SetModified(1);
    }
    return 1;
}

} // namespace

CoEngineBase::CoEngineBase(const QString& name, int kindId) : m_name(name)
{
    m_id = kindId;
}

CoEngineBase::~CoEngineBase()
{
    // The worker uses the run until it ends, so it is waited for before the run is freed. The wait
    // needs the handle, which is therefore closed last.
    halt();
    m_run.reset();
    if (m_thread)
        plat::CloseHandle(m_thread);
}

int CoEngineBase::GetType() const
{
    return COT_ENGINE;
}

// Writes the fields directly, so unlike the setters it does not mark the item modified. The name
// is left alone.
void CoEngineBase::ResetCommonDefaults()
{
    m_conditions = nullptr;
    m_seed = 0;
    m_finishLevel[0] = m_endLevel[0] = 0;
    m_finishLevel[1] = m_finishLevel[2] = m_endLevel[1] = m_endLevel[2] = -1;
    m_haveCount = 1;
    m_isNonStop = 0;
}

void CoEngineBase::CopySettings(const CoEngineBase& source)
{
    m_name = source.m_name;
    // Only the pointer is copied: both engines then refer to the same condition sets. The run, the
    // thread and the setup error are not copied.
    m_conditions = source.m_conditions;
    m_seed = source.m_seed;
    std::copy(std::begin(source.m_finishLevel), std::end(source.m_finishLevel), m_finishLevel);
    std::copy(std::begin(source.m_endLevel), std::end(source.m_endLevel), m_endLevel);
    m_haveCount = source.m_haveCount;
    m_isNonStop = source.m_isNonStop;
    CopyFields(source);
}

BOOL CoEngineBase::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    SerializeOwn(archive);
    // The display name always comes from the module.
    if (archive->IsStoring())
        coitem::exchangeText(archive, u"Name", m_name);
    archive->ExchangeInt(u"Seed", &m_seed);
    archive->ExchangeInt(u"FinishLevel0", &m_finishLevel[0]);
    archive->ExchangeInt(u"FinishLevel1", &m_finishLevel[1]);
    archive->ExchangeInt(u"FinishLevel2", &m_finishLevel[2]);
    archive->ExchangeInt(u"EndLevel0", &m_endLevel[0]);
    archive->ExchangeInt(u"EndLevel1", &m_endLevel[1]);
    archive->ExchangeInt(u"EndLevel2", &m_endLevel[2]);
    archive->ExchangeInt(u"HaveCount", &m_haveCount);
    archive->ExchangeInt(u"IsNonStop", &m_isNonStop);
    FinishSerialize(archive);
    return 1;
}

QString CoEngineBase::GetName() const
{
    return m_name;
}

QString CoEngineBase::GetReportTitle() const
{
    return QStringLiteral("%1 計算結果").arg(GetName());
}

// ---- settings ----

BOOL CoEngineBase::SetSeed(int seed)
{
    return setValue(*this, m_seed, std::int32_t(seed));
}

int CoEngineBase::GetFinishLevel(int i) const
{
    // An index outside 0..2 answers -1, which is also the default of levels 1 and 2, so the value
    // alone does not reveal a bad index.
    return i >= 0 && i < 3 ? m_finishLevel[i] : -1;
}

BOOL CoEngineBase::SetFinishLevel(int i, int value)
{
    return i >= 0 && i < 3 ? setValue(*this, m_finishLevel[i], std::int32_t(value)) : 0;
}

int CoEngineBase::GetEndLevel(int i) const
{
    return i >= 0 && i < 3 ? m_endLevel[i] : -1;
}

BOOL CoEngineBase::SetEndLevel(int i, int value)
{
    return i >= 0 && i < 3 ? setValue(*this, m_endLevel[i], std::int32_t(value)) : 0;
}

BOOL CoEngineBase::SetHaveCount(int count)
{
    return setValue(*this, m_haveCount, std::int32_t(count));
}

BOOL CoEngineBase::SetIsNonStop(int nonStop)
{
    return setValue(*this, m_isNonStop, std::int32_t(nonStop));
}

void CoEngineBase::SetSetupError(int code, int staffId, PackedDate date, const QString& setName, int dutyId,
                                 const QString& reason)
{
    m_errorCode = code;
    m_errorStaff = staffId;
    m_errorDate = date;
    m_errorDuty = dutyId;
    m_moreRefusals.clear();
    switch (code) {
    case ErrorUnknownDuty:
        m_errorText = QStringLiteral("不明な勤務があります");
        break;
    case ErrorFixedEmptyCell:
        m_errorText = QStringLiteral("自動スケジュール対象外の人の勤務が未定です。");
        break;
    case ErrorNoDutyLeft:
        m_errorText = QStringLiteral("絶対条件より可能勤務がありません。");
        break;
    case ErrorRestrictRefused:
        m_errorText = QStringLiteral("絶対条件に違反する箇所があります。\n") + setName +
                      QStringLiteral("条件が成立しません。\n") +
                      (reason.isEmpty() ? QStringLiteral("（※他の条件の影響かもしれません）") : reason) +
                      QStringLiteral("\n");
        break;
    default:
        // A code without a text of its own takes setName as the whole message; refuseSetting
        // passes its finished sentence this way.
        m_errorText = setName;
        break;
    }
}

void CoEngineBase::AddMoreRefusal(int staffId, PackedDate date, int dutyId)
{
    m_moreRefusals.push_back({staffId, date, dutyId});
}

BOOL CoEngineBase::GetMoreRefusal(int index, int* staffId, PackedDate* date, int* dutyId) const
{
    // Index 0 is the first additional cell. The cell given to SetSetupError is not in this list
    // but in the main error members. Out pointers may be null when the caller does not want that
    // part.
    if (index < 0 || index >= int(m_moreRefusals.size()))
        return 0;
    const RefusedCell& cell = m_moreRefusals[std::size_t(index)];
    if (staffId)
        *staffId = cell.staffId;
    if (date)
        *date = cell.date;
    if (dutyId)
        *dutyId = cell.dutyId;
    return 1;
}

bool CoEngineBase::refuseSetting(const QString& what)
{
    // Staff 0 and date 0, because no cell is to blame. The false answer lets Start return this
    // call directly as its 0.
    SetSetupError(ErrorBadSetting, 0, 0, QStringLiteral("エンジンの設定が正しくありません：%1").arg(what));
    return false;
}

// ---- the run ----

BOOL CoEngineBase::IsRunning() const
{
    DWORD code = 0;
    // The handle outlives the thread, so a handle alone proves nothing; only the exit code tells a
    // live worker from one that has ended.
    return m_thread && plat::GetExitCodeThread(m_thread, &code) && code == plat::STILL_ACTIVE;
}

BOOL CoEngineBase::IsPaused() const
{
    return IsRunning() && m_run && m_run->Paused();
}

void CoEngineBase::halt()
{
    // Does not ask whether the worker still runs: for one that has ended, the wait in finishWorker
    // returns at once.
    if (!m_thread || !m_run)
        return;
    finishWorker();
}

BOOL CoEngineBase::Stop()
{
    if (!IsRunning())
        return 0;
    finishWorker();
    return 1;
}

void CoEngineBase::finishWorker()
{
    // At idle priority a busy machine would leave the worker no time to see the stop: the user
    // waits for it now, so it runs like any other thread (where the system allows it).
    if (IsRunning())
        plat::SetThreadPriority(m_thread, plat::THREAD_PRIORITY_NORMAL);
    // The stop wakes a paused worker too.
    m_run->CommandStop();
    // There is no time limit, so the caller is held until the current step returns. The handle
    // stays open for IsRunning; Start or the destructor closes it.
    plat::WaitForSingleObject(m_thread, plat::INFINITE);
}

BOOL CoEngineBase::Pause()
{
    if (!IsRunning() || m_run->Paused())
        return 0;
    // Can still answer 0 for a live thread, when its step loop has ended but the thread has not
    // yet exited.
    return m_run->CommandSuspend() ? 1 : 0;
}

BOOL CoEngineBase::Resume()
{
    if (IsRunning() && m_run->Paused())
        m_run->CommandResume();
    return 0;
}

BOOL CoEngineBase::Start(plat::HWND notifyWindow, CoConditionSets* conditions)
{
    // A setting the run cannot take refuses the start and leaves the last run as it was.
    if (ResultCapacity() < 1)
        return refuseSetting(QStringLiteral("結果の保存数 %1").arg(ResultCapacity()));
    if (const QString own = CheckOwnSettings(); !own.isEmpty())
        return refuseSetting(own);

    // From here on the old run is given up, even if the new setup fails. Its worker has to end
    // before reset frees what it works on.
    halt();
    m_run.reset();
    if (m_thread) {
        plat::CloseHandle(m_thread);
        m_thread = nullptr;
    }
    m_errorCode = ErrorNone;
    m_errorStaff = m_errorDuty = 0;
    m_errorDate = 0;
    m_errorText.clear();
    m_moreRefusals.clear();
    m_finishTaken = false;
    m_run = CreateRun(GetOwner());
    // Numbers never repeat in the process, so no engine takes another one's late message.
    static std::atomic<int> lastNumber{0};
    m_run->SetNumber(++lastNumber);
    // Kept without ownership for WriteReport, which goes through these sets again after the run,
    // so they must still exist then.
    m_conditions = conditions;
    for (int s = 0; conditions && s < conditions->GetCount(); ++s)
        static_cast<CoConditionSet*>(conditions->GetItem(s))->SetEngine(this);
    // The run is already in m_run at this point, because the index getters look through it and can
    // answer during setup as soon as its maps are open.
    const BOOL ready = m_run->Setup(notifyWindow, conditions);
    // A run without a worker ignores ready: a setup that failed after the forbidden table was
    // built still counts as a successful start, since Answers is then true.
    if (!m_run->RunsWorker()) {
        if (!m_run->Answers())
            return 0;
        m_run->FinishWithoutWorker();
        return 1;
    }
    if (!ready)
        return 0;
    // Created suspended so that the priority is set and BeginLoop has marked the run as searching
    // before the first step. Otherwise a quick worker could end before the run was marked.
    m_thread =
        plat::CreateThread(nullptr, 0, &CalcRun::ThreadMain, m_run.get(), plat::CREATE_SUSPENDED, nullptr);
    if (!m_thread)
        return 0;
    plat::SetThreadPriority(m_thread, plat::THREAD_PRIORITY_IDLE);
    m_run->BeginLoop();
    plat::ResumeThread(m_thread);
    return 1;
}

BOOL CoEngineBase::TakeFinishMessage(plat::LPARAM lParam)
{
    // Accepts a message once, and only from the current run. If run 7 posted its message just
    // before run 8 started, 7 no longer matches and the answer is 0. A stop asked after the
    // message was posted makes it void too.
    if (!m_run || lParam != m_run->Number() || m_finishTaken || !m_run->FinishedByItself() ||
        m_run->StopRequested())
        return 0;
    m_finishTaken = true;
    return 1;
}

BOOL CoEngineBase::GetProgress(CoCalcProgress* out, int resultIndex)
{
    // Needs a whole setup, while count and apply go by Answers; a run without a worker can
    // therefore have results to apply but no progress.
    return m_run && m_run->SetUp() ? m_run->CommandProgress(resultIndex, out) : 0;
}

int CoEngineBase::GetResultCount()
{
    return m_run && m_run->Answers() ? m_run->CommandCount() : 0;
}

BOOL CoEngineBase::ApplyResult(CoRoster* roster, int resultIndex)
{
    return m_run && m_run->Answers() ? m_run->CommandApply(resultIndex, roster) : 0;
}

int CoEngineBase::GetDutyIndex(int dutyId) const
{
    // Answers -1 without a run and again once the worker has ended, so indexes must be asked for
    // during setup or the search.
    return m_run && m_run->MapsOpen() ? m_run->Maps().dutyIndex(dutyId) : -1;
}

int CoEngineBase::GetStaffIndex(int staffId) const
{
    return m_run && m_run->MapsOpen() ? m_run->Maps().staffIndex(staffId) : -1;
}

int CoEngineBase::GetDateIndex(PackedDate date) const
{
    return m_run && m_run->MapsOpen() ? m_run->Maps().dateIndex(date) : -1;
}

BOOL CoEngineBase::GetFigures(CalcFigures* out)
{
    return m_run && m_run->SetUp() && out ? m_run->CommandFigures(out) : 0;
}

BOOL CoEngineBase::WriteReport(const QString& path, const int* periodCounts)
{
    CoScheduleInterface* service = GetOwner();
    if (!m_conditions || !service)
        return 0;
    report::RunSummary summary;
    // The conditions can be known without a run, as after CopySettings; the report then lists only
    // the conditions.
    if (m_run) {
        m_run->CommandReport(&summary);
        summary.beginDate = service->GetBeginDate();
        summary.conditionTimes = ReportsConditionTimes();
        // The figures of the roster the window shows when the run has ended, as its labels do.
        CoCalcProgress shown;
        if (m_run->CommandProgress(0, &shown))
            for (int level = 0; level < 3; ++level)
                summary.levels[level] = shown.GetBreak(level);
        // A caller that passes counts must supply three, one per level.
        if (periodCounts) {
            summary.periodCounted = true;
            std::copy(periodCounts, periodCounts + 3, summary.period);
        }
    }
    const QString page = report::reportHtml(service, GetName(), m_run ? &summary : nullptr, m_conditions);
    return report::writeNewReport(path, page).isEmpty() ? 0 : 1;
}

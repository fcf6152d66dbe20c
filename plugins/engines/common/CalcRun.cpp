#include "plugins/engines/common/CalcRun.h"

#include "core/interfaces/CoEngine.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CalcScoring.h"
#include "core/model/CoCalcProgress.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoDuty.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoRoster.h"
#include "core/model/CoRosterCell.h"
#include "platform/system/AtomTable.h"
#include "platform/system/Power.h"
#include "platform/system/Thread.h"
#include "platform/windows/Timer.h"
#include "platform/windows/Window.h"
#include "plugins/engines/common/CoEngineBase.h"
#include "plugins/engines/common/EngineReport.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <mutex>

namespace {

// Group set 4 says whether a person is scheduled automatically; its item 1 means yes.
constexpr int kAutoGroupSet = 4;
std::int64_t threadUserTime()
{
    plat::FileTime user;
    plat::GetThreadTimes(plat::GetCurrentThread(), nullptr, nullptr, nullptr, &user);
    return std::int64_t(user.value());
}

// The thread's CPU time in nanoseconds. Reading it is a system call, whose entry and exit also
// cost the code after it its caches, so it is read only after the evaluations that are sampled.
std::int64_t conditionClock()
{
    timespec ts = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Nanoseconds of a clock read without a system call, which times the sampled evaluations. It runs
// on while the thread waits.
std::int64_t splitClock()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What one reading of the split clock adds to an interval: the median of back-to-back readings.
std::int64_t splitOverhead()
{
    std::array<std::int64_t, 63> spans{};
    for (std::int64_t& span : spans) {
        const std::int64_t a = splitClock();
        span = splitClock() - a;
    }
    std::nth_element(spans.begin(), spans.begin() + spans.size() / 2, spans.end());
    return spans[spans.size() / 2];
}

// One full evaluation in kFullSample is timed and stands for the others. One change in
// kWholeSample is timed as a whole, and one in kConditionSample condition by condition too.
constexpr unsigned kFullSample = 16;
constexpr unsigned kWholeSample = 1024;
constexpr unsigned kConditionSample = 8192;

// ns of wall time not spent on the processor beyond which a sample counts as interrupted.
constexpr std::int64_t kOffProcessor = 20000;

// The user time moves only at the scheduler's accounting and reading it is a system call: a
// step that ends within this of the last reading keeps that reading.
constexpr auto kCpuReadInterval = std::chrono::milliseconds(1);

class Locked
{
  public:
    explicit Locked(plat::CRITICAL_SECTION& lock) : m_lock(lock) { plat::EnterCriticalSection(&m_lock); }
    ~Locked() { plat::LeaveCriticalSection(&m_lock); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

  private:
    plat::CRITICAL_SECTION& m_lock;
};

} // namespace

CalcRun::CalcRun(CoEngineBase& engine, CoScheduleInterface* service) : m_engine(engine), m_service(service)
{
    m_startTime = m_endTime = QDateTime::currentDateTimeUtc();
}

CalcRun::~CalcRun() = default;

// ---- setup ----

BOOL CalcRun::Setup(plat::HWND notifyWindow, CoConditionSets* conditions)
{
    m_notifyWindow = notifyWindow;
    m_conditionSets = conditions;
    m_nonStop = m_engine.GetIsNonStop() != 0;
    collectConditions(conditions);
    if (buildTables())
        return 0;
    m_tablesBuilt = true;
    if (prepareAndRestrict())
        return 0;
    m_seed = std::uint32_t(m_engine.GetSeed());
    if (m_seed == 0)
        m_seed = plat::GetTickCount();
    m_random.seed(m_seed);
    m_spans.assign(m_conditions.size(), 0);
    m_splitOverhead = splitOverhead();
    markClocks();
    const int rows = m_context.StaffCount, columns = m_context.ColumnCount;
    m_initial.CopyFrom(m_working);
    m_current.Resize(rows, columns);
    m_current.CopyFrom(m_initial);
    m_bestEver.Fitness = kCalcNoFitness;
    if (!InitSearch()) {
        m_maps.end();
        return 0;
    }
    m_setUp = true;
    return 1;
}

void CalcRun::collectConditions(CoConditionSets* conditions)
{
    m_conditions.clear();
    std::vector<CalcCondition> found;
    CoCollection* sets = conditions;
    for (int s = 0; sets && s < sets->GetCount(); ++s) {
        auto* set = static_cast<CoConditionSet*>(sets->GetItem(s));
        if (set->HoldsItems()) {
            for (int i = 0; i < set->GetCount(); ++i) {
                auto* item = static_cast<CoConditionItem*>(set->GetItem(i));
                if (!item->GetIsUse())
                    continue;
                CalcCondition c;
                c.set = set;
                c.item = item;
                c.axis = item->GetAxis();
                c.level = item->GetLevel();
                found.push_back(std::move(c));
            }
        } else {
            for (int e = 0; e < set->GetEntryCount(); ++e) {
                CalcCondition c;
                c.isItem = 0;
                c.set = set;
                c.entry = e;
                c.axis = set->GetAxisAt(e);
                c.level = set->GetLevelAt(e);
                found.push_back(std::move(c));
            }
        }
    }
    for (int axis : {0, 1, 2}) {
        for (CalcCondition& c : found) {
            if (c.axis == axis) {
                c.level = std::clamp(c.level, 0, 2);
                m_conditions.push_back(std::move(c));
            }
        }
    }
}

int CalcRun::buildTables()
{
    int before = 0, after = 0, extra = 0;
    for (const CalcCondition& c : m_conditions) {
        before = std::max(before, c.isItem ? c.item->GetDaysBefore() : c.set->GetDaysBeforeAt(c.entry));
        after = std::max(after, c.isItem ? c.item->GetDaysAfter() : c.set->GetDaysAfterAt(c.entry));
        extra = std::max(extra, c.isItem ? c.item->GetExtraDaysAfter() : c.set->GetExtraDaysAfterAt(c.entry));
    }
    const int next = m_service->GetPeriodInfo(SPQ_NEXTDAYS);
    before = std::min(before, m_service->GetPeriodInfo(SPQ_PREVDAYS));
    after = std::max(std::min(after, next), std::min(extra, next));
    const int days = m_service->GetPeriodInfo(SPQ_DAYS);

    CalcContext& ctx = m_context;
    ctx = CalcContext{};
    ctx.PeriodFirstColumn = before;
    ctx.PeriodLastColumn = before + days - 1;
    ctx.ColumnCount = before + days + after;
    ctx.LastColumn = ctx.ColumnCount - 1;
    ctx.FirstDay = m_service->GetPeriodInfo(SPQ_FIRST) - before;
    ctx.WantMarks = 1;
    m_span = days + after;
    m_results.configure(m_engine.ResultCapacity(), ctx.PeriodLastColumn + 1);

    CoDuties* duties = nullptr;
    m_service->GetDuties(&duties, 0);
    std::vector<int> dutyIds = duties ? CalcSetup::dutyTable(duties, &m_assignable) : std::vector<int>{0};
    std::vector<int> staffIds;
    m_positions.clear();
    for (int p = 0; p < m_service->GetStaffCount(); ++p) {
        if (const int id = m_service->GetStaffId(p)) {
            staffIds.push_back(id);
            m_positions.push_back(p);
        }
    }
    ctx.DutyCount = int(dutyIds.size());
    ctx.StaffCount = int(staffIds.size());
    const int rows = ctx.StaffCount, columns = ctx.ColumnCount;
    m_fixed.Resize(rows, columns);
    m_working.Resize(rows, columns);
    m_initial.Resize(rows, columns);
    m_bestEver.Resize(rows, columns);
    std::vector<PackedDate> dates(size_t(std::max(columns, 0)));
    m_maps.begin(dutyIds, staffIds, {});

    for (int c = ctx.LastColumn; c >= 0; --c) {
        const int day = ctx.FirstDay + c;
        dates[size_t(c)] = m_service->GetDayDate(day);
        for (int r = 0; r < rows; ++r) {
            const int position = m_service->GetStaffPosition(staffIds[size_t(r)]);
            int id = m_service->GetCellDuty(day, position);
            const CoRosterCell* cell = m_service->GetCell(day, position);
            const bool nonMember = !cell || cell->GetNonMember();
            if (id == CoDuties::BlankID || nonMember)
                id = 0;
            const int index = m_maps.dutyIndex(id);
            if (!duties || !duties->GetByID(id) || index < 0)
                return fail(CoEngine::ErrorUnknownDuty, staffIds[size_t(r)], dates[size_t(c)]), 1;
            m_working.Duties[r][c] = index;
            const bool fixed = nonMember || cell->HasActual() || cell->GetFixed() ||
                               m_service->GetStaffGroupItem(staffIds[size_t(r)], kAutoGroupSet, 0) != 1;
            m_fixed[r][c] = fixed ? 1 : 0;
            if (c >= ctx.PeriodFirstColumn && fixed && !nonMember && id == 0)
                return fail(CoEngine::ErrorFixedEmptyCell, staffIds[size_t(r)], dates[size_t(c)]), 2;
        }
    }
    m_maps.begin(dutyIds, staffIds, dates);

    for (CalcCondition& c : m_conditions) {
        const int bytes = c.isItem ? c.item->GetWorkSize(rows, columns, ctx.DutyCount)
                                   : c.set->GetWorkSizeAt(c.entry, rows, columns, ctx.DutyCount);
        c.work = std::make_unique<CalcWorkArea>(rows, columns, bytes, c.axis);
    }
    m_forbidden.resize(rows, columns, ctx.DutyCount);
    ctx.Roster = m_working.Duties.Rows;
    ctx.Fixed = m_fixed.Rows;
    ctx.Forbidden = m_forbidden.table();
    CalcSetup::forbidBase(ctx, m_assignable);
    return 0;
}

int CalcRun::prepareAndRestrict()
{
    for (CalcCondition& c : m_conditions) {
        if (c.isItem)
            c.item->Prepare(&m_context);
        else
            c.set->PrepareAt(c.entry, &m_context);
    }
    CalcSetup::Cell noDuty;
    int refused = -1;
    std::vector<int> alsoRefused;
    const auto restricted = CalcSetup::restrictPasses(
        m_context, int(m_conditions.size()),
        [this](int i) {
            CalcCondition& c = m_conditions[size_t(i)];
            return c.isItem ? c.item->Restrict(&m_context) : c.set->RestrictAt(c.entry, &m_context);
        },
        &noDuty, &refused, &alsoRefused);
    switch (restricted) {
    case CalcSetup::Restricted::Done:
        return 0;
    case CalcSetup::Restricted::NoDutyLeft:
        fail(CoEngine::ErrorNoDutyLeft, m_maps.staffId(noDuty.row), m_maps.date(noDuty.column));
        return CoEngine::ErrorNoDutyLeft;
    case CalcSetup::Restricted::Refused: {
        const CalcCondition& c = m_conditions[size_t(refused)];
        int staffId = 0, dutyId = 0;
        PackedDate date = 0;
        QString reason;
        // An item with nothing to add leaves the cell and the duty unnamed.
        if (!c.isItem || !c.item->GetRefusal(&staffId, &date, &dutyId, &reason)) {
            staffId = dutyId = 0;
            date = 0;
            reason.clear();
        }
        fail(CoEngine::ErrorRestrictRefused, staffId, date, c.set->GetName(), dutyId, reason);
        // The others are named too, so that they can all be mended before the next start.
        for (const int i : alsoRefused) {
            const CalcCondition& other = m_conditions[size_t(i)];
            if (other.isItem && other.item->GetRefusal(&staffId, &date, &dutyId, &reason))
                m_engine.AddMoreRefusal(staffId, date, dutyId);
        }
        return CoEngine::ErrorRestrictRefused;
    }
    }
    return 0;
}

BOOL CalcRun::fail(int code, int staffId, PackedDate date, const QString& setName, int dutyId,
                   const QString& reason)
{
    m_maps.end();
    m_engine.SetSetupError(code, staffId, date, setName, dutyId, reason);
    return 0;
}

// ---- evaluation ----

void CalcRun::callEvaluate(CalcCondition& c)
{
    if (c.isItem)
        c.item->Evaluate(&m_context, c.work->get());
    else
        c.set->EvaluateAt(c.entry, &m_context, c.work->get());
}

void CalcRun::markClocks()
{
    m_cpuMark = conditionClock();
    m_wallMark = splitClock();
}

std::int64_t CalcRun::beginSample() const
{
    return splitClock();
}

std::int64_t CalcRun::endSample(std::int64_t begin, unsigned every, bool split)
{
    const std::int64_t end = splitClock();
    // Read after the timed part, so that the system call's cost stays out of it: a thread taken
    // off the processor since the last sample shows less CPU time than wall time, and its
    // sample is left out.
    const std::int64_t ran = conditionClock() - m_cpuMark, passed = end - m_wallMark;
    markClocks();
    if (passed - ran > std::max<std::int64_t>(kOffProcessor, passed / 8))
        return 0;
    // A split sample read the clock twice per condition: that is the sample's cost, not theirs.
    std::int64_t spent = end - begin;
    if (split) {
        spent -= std::int64_t(2 * m_conditions.size()) * m_splitOverhead;
        for (std::size_t i = 0; i < m_conditions.size(); ++i)
            m_conditions[i].cpuTime += m_spans[i] * every / 100;
    }
    return std::max<std::int64_t>(spent, 0) * every / 100;
}

int CalcRun::callEvaluateChange(CalcCondition& c)
{
    return c.isItem ? c.item->EvaluateChange(&m_context, c.work->get())
                    : c.set->EvaluateChangeAt(c.entry, &m_context, c.work->get());
}

int CalcRun::Evaluate(CalcRoster& record)
{
    // Before the record changes: a record being evaluated is never one that is published.
    if (m_loopActive.load(std::memory_order_relaxed))
        publishDue();
    CalcScoring::beginFull(record);
    m_context.Roster = record.Duties.Rows;
    const bool sampled = m_fullSerial++ % kFullSample == 0;
    const std::int64_t sample = sampled ? beginSample() : 0;
    for (std::size_t i = 0; i < m_conditions.size(); ++i) {
        CalcCondition& c = m_conditions[i];
        c.work->reset();
        if (sampled) {
            const std::int64_t before = splitClock();
            callEvaluate(c);
            m_spans[i] = std::max<std::int64_t>(splitClock() - before - m_splitOverhead, 0);
        } else {
            callEvaluate(c);
        }
        CalcScoring::addFull(record, {c.axis, c.level, c.work.get()});
    }
    if (sampled)
        m_figures.fullTime += endSample(sample, kFullSample, true);
    ++m_figures.fullCount;
    return CalcScoring::finish(record);
}

int CalcRun::EvaluateChange(CalcRoster& record, int row, int column, int duty)
{
    // A clock reading every 32 changes costs next to nothing against the changes themselves.
    if (m_changeSerial % 32 == 0 && m_loopActive.load(std::memory_order_relaxed))
        publishDue();
    const int old = record.Duties[row][column];
    record.Duties[row][column] = duty;
    const unsigned serial = m_changeSerial++ % kConditionSample;
    const bool whole = serial % kWholeSample == 0, each = serial == kWholeSample / 2;
    const std::int64_t sample = whole || each ? beginSample() : 0;
    // No item's change evaluation writes the changed cell back, so it is set once per change.
    m_context.ChangedRow = row;
    m_context.ChangedColumn = column;
    m_context.OldDuty = old;
    m_context.NewDuty = duty;
    int levels[3] = {0, 0, 0};
    for (std::size_t i = 0; i < m_conditions.size(); ++i) {
        CalcCondition& c = m_conditions[i];
        int answer = 0;
        if (each) {
            const std::int64_t before = splitClock();
            answer = callEvaluateChange(c);
            m_spans[i] = std::max<std::int64_t>(splitClock() - before - m_splitOverhead, 0);
        } else {
            answer = callEvaluateChange(c);
        }
        CalcScoring::addChange(levels, record, {c.axis, c.level, c.work.get()}, answer, row, column);
    }
    const int fitness = CalcScoring::finishChange(record, levels);
    if (whole)
        m_figures.deltaTime += endSample(sample, kWholeSample, false);
    else if (each)
        endSample(sample, kConditionSample, true);
    ++m_figures.deltaCount;
    return fitness;
}

void CalcRun::Mutate(CalcRoster& record, int n)
{
    const CalcContext& ctx = m_context;
    for (int i = 0; i < n; ++i) {
        int column = 0, row = 0;
        do {
            column = ctx.PeriodFirstColumn + rand() % m_span;
            row = rand() % ctx.StaffCount;
        } while (m_fixed[row][column]);
        int duty = 0;
        do {
            duty = rand() % m_assignable + 1;
        } while (ctx.Forbidden[row][column][duty] || duty == record.Duties[row][column]);
        record.Duties[row][column] = duty;
    }
}

int CalcRun::Offer(const CalcRoster& record)
{
    if (m_figures.firstOfferTime < 0)
        m_figures.firstOfferTime = m_cpuTime;
    m_results.Offer(record, m_stepCount, m_cpuTime);
    return m_results.keepsSearching(m_nonStop) ? 1 : 0;
}

void CalcRun::NoteBest(const CalcRoster& record)
{
    if (record.Fitness < m_bestEver.Fitness) {
        m_bestEver.CopyFrom(record);
        m_bestEver.Step = m_stepCount;
        m_bestEver.CpuTime = m_cpuTime;
        ++m_bestVersion;
    }
}

void CalcRun::readCpuTime(bool now)
{
    const auto at = std::chrono::steady_clock::now();
    if (!now && at - m_lastCpuRead < kCpuReadInterval)
        return;
    m_lastCpuRead = at;
    m_cpuTime = threadUserTime();
    if (now)
        fitConditionTimes();
}

void CalcRun::fitConditionTimes()
{
    // The conditions' times stand sampled evaluations for all, and on a busy machine a few
    // samples run with cold caches can carry them past the run's own time: they are parts of
    // it, so they are scaled down to it, keeping their shares.
    long double sum = 0;
    for (const CalcCondition& c : m_conditions)
        sum += c.cpuTime;
    if (sum <= m_cpuTime)
        return;
    for (CalcCondition& c : m_conditions)
        c.cpuTime = std::int64_t(c.cpuTime * (m_cpuTime / sum));
}

void CalcRun::ReadCpuTime()
{
    readCpuTime();
    m_cpuReadInStep = true;
}

// ---- the worker ----

DWORD CalcRun::ThreadMain(void* parameter)
{
    auto* run = static_cast<CalcRun*>(parameter);
    struct Ended
    {
        CalcRun* run;
        ~Ended() { run->m_ended.store(true); }
    } ended{run};
    // Held for the thread's life; where the desktop offers no inhibition the run goes on as is.
    if (run->KeepsAwake())
        plat::SetThreadExecutionState(plat::ES_CONTINUOUS | plat::ES_SYSTEM_REQUIRED);
    // The CPU clock is the thread's own: the first sample on this thread counts from here.
    run->markClocks();
    for (;;) {
        {
            // Paused between two steps, without the run's lock.
            std::unique_lock wait(run->m_waitMutex);
            run->m_parked.store(run->m_paused.load() && !run->m_stopRequest.load());
            run->m_wake.wait(wait, [run] { return !run->m_paused.load() || run->m_stopRequest.load(); });
            run->m_parked.store(false);
        }
        Locked lock(run->m_lock);
        if (run->m_stopRequest.load()) {
            run->readCpuTime(true);
            run->m_loopActive.store(false);
            run->m_endTime = QDateTime::currentDateTimeUtc();
            return 1;
        }
        // Paused again between the wake and the lock.
        if (run->m_paused.load())
            continue;
        const int more = run->Step();
        // The last step's time is the run's to the end.
        if (!run->m_cpuReadInStep || !more)
            run->readCpuTime(!more);
        run->m_cpuReadInStep = false;
        if (!more) {
            run->m_loopActive.store(false);
            // In UTC: the local time zone is looked up on the caller's thread only.
            run->m_endTime = QDateTime::currentDateTimeUtc();
            run->m_finished.store(true);
            // Under the lock, so a Stop either comes first (and no message goes) or finds the
            // message posted and the run marked finished.
            static const plat::UINT message = plat::RegisterWindowMessage(u"Vantor Engine Message");
            if (run->m_notifyWindow)
                plat::PostMessage(run->m_notifyWindow, message, 1, run->m_number);
            return 0;
        }
        run->publishDue();
    }
}

void CalcRun::BeginLoop()
{
    publishNow(m_cpuTime);
    m_loopActive.store(true);
}

void CalcRun::publishDue()
{
    // Often enough for the host's 500 ms polls to find a fresh state; rarely enough to cost nothing.
    constexpr auto kInterval = std::chrono::milliseconds(20);
    if (std::chrono::steady_clock::now() - m_lastPublish >= kInterval)
        publishNow(threadUserTime());
}

void CalcRun::publishNow(std::int64_t cpuTime)
{
    m_published.publish(Current(), m_stepCount, cpuTime, m_bestEver, m_bestVersion, m_results, m_paused);
    m_lastPublish = std::chrono::steady_clock::now();
}

// ---- commands ----

void CalcRun::CommandStop()
{
    // Before the lock, so that a long step sees the request and gives the lock up early.
    m_stopRequest.store(true);
    {
        std::lock_guard wait(m_waitMutex);
        m_paused.store(false);
        m_wake.notify_all();
    }
    Locked lock(m_lock);
    m_loopActive.store(false);
}

// The worker is not suspended from outside: a thread stopped by a signal while it waits for the
// run's lock, or holds a lock of the C library, would block the caller's thread for good.
bool CalcRun::CommandSuspend()
{
    // Under the publication's mutex: nothing is published after this.
    std::scoped_lock lock(m_waitMutex, m_published.mutex());
    if (!m_loopActive.load() || m_paused.load())
        return false;
    m_paused.store(true);
    return true;
}

void CalcRun::CommandResume()
{
    std::lock_guard wait(m_waitMutex);
    if (!m_paused.load())
        return;
    m_paused.store(false);
    m_wake.notify_all();
}

const CalcRoster* CalcRun::chosen(int index) const
{
    const int n = m_results.count();
    if (Searching())
        return index == 0 ? &Current() : nullptr;
    if (n == 0)
        return index == 0 ? &m_bestEver : nullptr;
    return index >= 0 && index < n ? &m_results.at(index) : nullptr;
}

namespace {

// What progress and apply name from a publication, as chosen() does from the run.
std::shared_ptr<const CalcShown> chosenShown(const CalcPublished::View& view, bool searching, int index)
{
    const int n = int(view.results.size());
    if (searching)
        return index == 0 ? view.current : nullptr;
    if (n == 0)
        return index == 0 ? view.best : nullptr;
    return index >= 0 && index < n ? view.results[std::size_t(index)] : nullptr;
}

} // namespace

BOOL CalcRun::CommandProgress(int index, CoCalcProgress* out)
{
    if (!out)
        return 0;
    if (m_loopActive.load()) {
        const bool searching = Searching();
        const CalcPublished::View view = m_published.read();
        const auto shown = chosenShown(view, searching, index);
        if (!shown || !view.current)
            return 0;
        const bool stored = !searching && !view.results.empty();
        out->SetStep(stored ? shown->step : view.current->step);
        out->SetTime(int((stored ? shown->cpuTime : view.current->cpuTime) / 10000));
        for (int level = 0; level < 3; ++level)
            out->SetBreak(level, shown->levels[level]);
        out->SetCompleteCount(int(view.results.size()));
        return 1;
    }
    Locked lock(m_lock);
    const CalcRoster* record = chosen(index);
    if (!record)
        return 0;
    const bool stored = !Searching() && m_results.count() > 0;
    out->SetStep(stored ? record->Step : m_stepCount);
    out->SetTime(int((stored ? record->CpuTime : m_cpuTime) / 10000));
    for (int level = 0; level < 3; ++level)
        out->SetBreak(level, record->Levels[level]);
    out->SetCompleteCount(m_results.count());
    return 1;
}

BOOL CalcRun::CommandApply(int index, CoRoster* roster)
{
    if (!roster)
        return 0;
    std::shared_ptr<const CalcShown> shown;
    std::unique_lock<std::recursive_mutex> lock;
    if (m_loopActive.load()) {
        const bool searching = Searching();
        shown = chosenShown(m_published.read(), searching, index);
        if (!shown)
            return 0;
    } else {
        lock = std::unique_lock(m_lock.mutex);
        const CalcRoster* record = chosen(index);
        if (!record)
            return 0;
        shown = CalcShown::of(*record);
    }
    const int days = m_context.PeriodLastColumn - m_context.PeriodFirstColumn + 1;
    for (int r = 0; r < m_context.StaffCount; ++r) {
        const int row = roster->RowOfStaff(DWORD(m_maps.staffId(r)));
        if (row < 0)
            continue;
        for (int j = 0; j < days; ++j) {
            if (!ApplyWrites(*roster, row, j))
                continue;
            roster->SetDuty(row, j, m_maps.dutyId(shown->duty(r, m_context.PeriodFirstColumn + j)));
        }
    }
    return 1;
}

bool CalcRun::ApplyWrites(CoRoster& roster, int row, int j)
{
    const int actual = roster.GetActual(row, j);
    return !roster.GetNonMember(row, j) && !roster.GetFixed(row, j) && (actual == 0 || actual == 1);
}

void CalcRun::FinishWithoutWorker()
{
    m_endTime = QDateTime::currentDateTimeUtc();
    m_finished.store(true);
    m_ended.store(true);
    static const plat::UINT message = plat::RegisterWindowMessage(u"Vantor Engine Message");
    if (m_notifyWindow)
        plat::PostMessage(m_notifyWindow, message, 1, m_number);
}

int CalcRun::CommandCount()
{
    if (m_loopActive.load()) {
        const int n = int(m_published.read().results.size());
        return n > 0 ? n : 1;
    }
    Locked lock(m_lock);
    const int n = m_results.count();
    return n > 0 ? n : 1;
}

namespace {

// The slot of a kind in the figures' tables, a new one when it is not there yet; -1 when full.
int kindSlot(CalcFigures& out, int kind)
{
    int at = 0;
    while (at < out.KindCount && out.Kind[at] != kind)
        ++at;
    if (at == CalcFigures::kMaxKinds)
        return -1;
    out.KindCount = std::max(out.KindCount, at + 1);
    out.Kind[at] = kind;
    return at;
}

} // namespace

void CalcRun::ScoreByKind(CalcRoster& record, CalcFigures* out)
{
    m_context.Roster = record.Duties.Rows;
    for (CalcCondition& c : m_conditions) {
        c.work->reset();
        if (c.isItem)
            c.item->Evaluate(&m_context, c.work->get());
        else
            c.set->EvaluateAt(c.entry, &m_context, c.work->get());
        const int at = kindSlot(*out, c.set->GetID());
        if (at >= 0)
            out->KindUnits[at][std::clamp(c.level, 0, 2)] += c.work->get()->Score;
    }
    out->KindUnitsKnown = 1;
    // The worst-cell search points the context at its working roster for good.
    m_context.Roster = m_working.Duties.Rows;
}

void CalcRun::CommandReport(report::RunSummary* out)
{
    Locked lock(m_lock);
    out->start = StartTime();
    out->end = EndTime();
    out->steps = m_stepCount;
    out->cpuTime = m_cpuTime;
    std::copy(std::begin(m_working.Levels), std::end(m_working.Levels), out->levels);
    out->seed = m_seed;
    out->conditions.clear();
    for (const CalcCondition& c : m_conditions)
        out->conditions.push_back({c.isItem && c.item ? c.item->GetName() : c.set->GetName(), c.cpuTime});
}

BOOL CalcRun::CommandFigures(CalcFigures* out)
{
    Locked lock(m_lock);
    *out = CalcFigures{};
    out->FullEvaluations = m_figures.fullCount;
    out->FullTime = m_figures.fullTime;
    out->DeltaEvaluations = m_figures.deltaCount;
    out->DeltaTime = m_figures.deltaTime;
    out->FirstOfferTime = m_figures.firstOfferTime;
    out->Steps = m_stepCount;
    out->CpuTime = m_cpuTime;
    for (const CalcCondition& c : m_conditions) {
        const int at = kindSlot(*out, c.set->GetID());
        if (at >= 0)
            out->KindTime[at] += c.cpuTime;
    }
    if (m_ended.load()) {
        if (const CalcRoster* shown = chosen(0)) {
            CalcRoster copy;
            copy.Resize(m_context.StaffCount, m_context.ColumnCount);
            copy.CopyFrom(*shown);
            ScoreByKind(copy, out);
        }
    }
    return 1;
}

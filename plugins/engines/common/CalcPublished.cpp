/*
 * Passes snapshots of a run from its worker to the host. The worker builds complete copies first
 * and then swaps them into the view under the mutex; the host copies the view under the same
 * mutex. Snapshots are shared and constant once published, so a reader can go on using an old one
 * after the next publication.
 */
#include "plugins/engines/common/CalcPublished.h"

#include "plugins/engines/common/CalcResults.h"

#include <algorithm>

std::shared_ptr<const CalcShown> CalcShown::of(const CalcRoster& record)
{
    auto shown = std::make_shared<CalcShown>();
    const int rows = record.Duties.RowCount, columns = record.Duties.ColumnCount;
    shown->columns = columns;
    shown->duties.resize(std::size_t(std::max(rows, 0)) * std::size_t(std::max(columns, 0)));
    for (int r = 0; r < rows; ++r)
        std::copy(record.Duties[r], record.Duties[r] + columns, shown->duties.begin() + std::ptrdiff_t(r) * columns);
    std::copy(std::begin(record.Levels), std::end(record.Levels), shown->levels);
    shown->step = record.Step;
    shown->cpuTime = record.CpuTime;
    return shown;
}

void CalcPublished::publish(const CalcRoster& current, int step, std::int64_t cpuTime, const CalcRoster& best,
                            unsigned bestVersion, const CalcResults& results, const std::atomic<bool>& hold)
{
    // Copied before the mutex is taken: the host's reads wait only for the pointers to change.
    auto shown = std::const_pointer_cast<CalcShown>(CalcShown::of(current));
    shown->step = step;
    shown->cpuTime = cpuTime;
    std::shared_ptr<const CalcShown> newBest;
    // The best roster is copied again only when its version has changed, or as long as nothing has
    // been published.
    if (!m_any || bestVersion != m_bestVersion)
        newBest = CalcShown::of(best);
    std::vector<std::shared_ptr<const CalcShown>> stored;
    std::vector<std::uint64_t> ids;
    for (int i = 0; i < results.count(); ++i) {
        const std::uint64_t id = results.idAt(i);
        ids.push_back(id);
        // m_resultIds and m_view.results run in parallel, so a known id finds its earlier copy.
        // Both are read here without the mutex, which requires that only one thread publishes.
        const auto kept = std::find(m_resultIds.begin(), m_resultIds.end(), id);
        stored.push_back(kept != m_resultIds.end() ? m_view.results[std::size_t(kept - m_resultIds.begin())]
                                                   : CalcShown::of(results.at(i)));
    }
    std::lock_guard lock(m_mutex);
    // Leaving here keeps the version and the ids as they were too, so the next publication picks
    // up what this one dropped.
    if (hold.load())
        return;
    m_view.current = std::move(shown);
    if (newBest)
        m_view.best = std::move(newBest);
    // After the swap the old list is released only when the function ends, after the mutex is
    // free.
    m_view.results.swap(stored);
    m_resultIds.swap(ids);
    m_bestVersion = bestVersion;
    m_any = true;
}

CalcPublished::View CalcPublished::read() const
{
    std::lock_guard lock(m_mutex);
    // Copies the pointers, not the rosters, so the mutex is held only briefly.
    return m_view;
}

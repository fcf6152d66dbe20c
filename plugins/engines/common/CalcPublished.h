#pragma once
// What the host reads of a run while its worker lives: the worker copies the current record, the
// best roster seen and the stored results out at short intervals, mid-step too, and the host
// reads the last copy. A step may take seconds on a large ward; the host never waits for one.
// The copy keeps only what progress and apply name: duties, level counts, step and CPU time.
#include "core/model/CalcRoster.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class CalcResults;

struct CalcShown
{
    std::vector<int> duties; // row after row
    int columns = 0;
    int levels[3] = {};
    int step = 0;
    std::int64_t cpuTime = 0; // 100 ns units

    static std::shared_ptr<const CalcShown> of(const CalcRoster& record);
    int duty(int row, int column) const { return duties[std::size_t(row) * std::size_t(columns) + std::size_t(column)]; }
};

class CalcPublished
{
  public:
    struct View
    {
        std::shared_ptr<const CalcShown> current; // with the run's step and CPU time
        std::shared_ptr<const CalcShown> best;
        std::vector<std::shared_ptr<const CalcShown>> results;
    };

    // The worker's side. bestVersion changes whenever the best roster does; stored results are
    // copied once, when they first appear. Nothing changes while hold, read under the mutex, is
    // set: a paused run shows the host one state however its last step ends.
    void publish(const CalcRoster& current, int step, std::int64_t cpuTime, const CalcRoster& best,
                 unsigned bestVersion, const CalcResults& results, const std::atomic<bool>& hold);
    // The host's side, under the mutex: a consistent copy of the last publication.
    View read() const;
    // Held by the worker while it publishes and by the host while it reads or pauses.
    std::mutex& mutex() const { return m_mutex; }

  private:
    mutable std::mutex m_mutex;
    View m_view;
    bool m_any = false;
    unsigned m_bestVersion = 0;
    std::vector<std::uint64_t> m_resultIds;
};

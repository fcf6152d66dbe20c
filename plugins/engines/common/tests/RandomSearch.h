#pragma once
// A minimal search for testing the engine core: one random change a step, kept when it is not
// worse and undone otherwise, every roster without level-0 violations offered to the store. It
// ends after a number of steps, or at once with 0 steps (a run that only sets up). Not an
// engine of the product.
#include "core/model/CoArchive.h"
#include "plugins/engines/common/CalcRun.h"
#include "plugins/engines/common/CoEngineBase.h"

#include <functional>
#include <memory>

namespace testengine {

class RandomRun : public CalcRun
{
  public:
    RandomRun(CoEngineBase& engine, CoScheduleInterface* service, int maxSteps,
              std::function<void(int)> duringStep = {})
        : CalcRun(engine, service), m_maxSteps(maxSteps), m_duringStep(std::move(duringStep))
    {
    }

    // For the tests: the roster the search works on.
    CalcRoster& working() { return m_working; }

  protected:
    bool InitSearch() override
    {
        const CalcContext& ctx = Context();
        // Free cells holding a duty the search may not assign take the first allowed one.
        for (int r = 0; r < ctx.StaffCount; ++r) {
            for (int c = ctx.PeriodFirstColumn; c <= ctx.LastColumn; ++c) {
                if (IsFixed(r, c))
                    continue;
                int allowed = 0;
                for (int d = 1; d <= Assignable(); ++d)
                    allowed += !IsForbidden(r, c, d);
                m_hasChoice = m_hasChoice || allowed >= 2;
                int& duty = m_working.Duties[r][c];
                if (duty == 0 || duty > Assignable() || IsForbidden(r, c, duty)) {
                    for (int d = 1; d <= Assignable(); ++d) {
                        if (!IsForbidden(r, c, d)) {
                            duty = d;
                            break;
                        }
                    }
                }
            }
        }
        Evaluate(m_working);
        NoteBest(m_working);
        return true;
    }

    int Step() override
    {
        if (!m_hasChoice || m_stepCount >= m_maxSteps)
            return 0;
        ++m_stepCount;
        if (m_duringStep)
            m_duringStep(m_stepCount);
        const CalcContext& ctx = Context();
        int row = 0, column = 0;
        int allowed = 0;
        do {
            column = ctx.PeriodFirstColumn + rand() % Span();
            row = rand() % ctx.StaffCount;
            allowed = 0;
            for (int d = 1; !IsFixed(row, column) && d <= Assignable(); ++d)
                allowed += !IsForbidden(row, column, d);
        } while (allowed < 2);
        const int old = m_working.Duties[row][column];
        int duty = 0;
        do {
            duty = rand() % Assignable() + 1;
        } while (IsForbidden(row, column, duty) || duty == old);
        const int before = m_working.Fitness;
        if (EvaluateChange(m_working, row, column, duty) > before)
            EvaluateChange(m_working, row, column, old);
        NoteBest(m_working);
        if (m_working.Levels[0] == 0)
            return Offer(m_working);
        return 1;
    }

    const CalcRoster& Current() const override { return m_working; }

  private:
    int m_maxSteps;
    std::function<void(int)> m_duringStep;
    bool m_hasChoice = false;
};

// The engine of the test search. Its own settings: the store's capacity and the step limit.
class RandomEngine : public CoEngineBase
{
  public:
    static constexpr int kKindId = 99;
    RandomEngine() : CoEngineBase(QStringLiteral("試験探索"), kKindId) {}

    BOOL Clone(CoItem** out) const override
    {
        auto* copy = new RandomEngine;
        copy->CopyFrom(this);
        *out = copy;
        return 1;
    }
    BOOL CopyFrom(const CoItem* source) override
    {
        if (!source || source->GetType() != GetType())
            return 0;
        auto* from = static_cast<const RandomEngine*>(source);
        capacity = from->capacity;
        steps = from->steps;
        CopySettings(*from);
        return 1;
    }
    int ResultCapacity() const override { return capacity; }
    RandomRun* run() const { return static_cast<RandomRun*>(Run()); }

    std::int32_t capacity = 1;
    std::int32_t steps = 0;
    // Called on the worker inside every step with the step's number: a long step for the tests.
    std::function<void(int)> duringStep;

  protected:
    std::unique_ptr<CalcRun> CreateRun(CoScheduleInterface* service) override
    {
        return std::make_unique<RandomRun>(*this, service, steps, duringStep);
    }
    void SerializeOwn(CoArchive* archive) override
    {
        archive->ExchangeInt(u"CompleteMax", &capacity);
        archive->ExchangeInt(u"Steps", &steps);
    }
    QString CheckOwnSettings() const override
    {
        return steps < 0 ? QStringLiteral("Steps %1").arg(steps) : QString();
    }
};

} // namespace testengine

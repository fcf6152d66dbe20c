#pragma once
// What the search tests share: an engine of a module whose run takes one step per permit, so a
// test can look at the run between two steps, and small wards.
#include "platform/system/Thread.h"
#include "plugins/engines/Hessaly/HessalyEngine.h"
#include "plugins/engines/Hessaly/HessalyRun.h"
#include "plugins/engines/Kornat/KornatEngine.h"
#include "plugins/engines/Kornat/KornatRun.h"
#include "plugins/engines/Ulmaro/UlmaroEngine.h"
#include "plugins/engines/Ulmaro/UlmaroRun.h"
#include "plugins/engines/common/tests/EngineFixture.h"

#include <type_traits>

#include <atomic>
#include <chrono>
#include <functional>
#include <semaphore>
#include <thread>

namespace searchtest {

// A run that waits for a permit before each step; a stop asked meanwhile ends the wait.
template <class Base> class GatedRun : public Base
{
  public:
    using Base::Base;
    using Base::m_working;

    std::counting_semaphore<1 << 20> permits{0};
    std::atomic<int> steps{0};
    std::atomic<int> lastAnswer{1};
    bool gated = true;
    // Runs on the worker inside each step, before the search's own part of it.
    std::function<void()> beforeStep;

    int Step() override
    {
        while (gated && !permits.try_acquire_for(std::chrono::milliseconds(1))) {
            if (this->StopRequested())
                return 1;
        }
        if (beforeStep)
            beforeStep();
        const int answer = Base::Step();
        lastAnswer.store(answer);
        steps.fetch_add(1);
        return answer;
    }
};

// An engine of the module Engine whose runs are gated; GatedRun<RunBase> must be constructible
// from what makeRun hands it.
template <class Engine, class RunBase> class GatedEngine : public Engine
{
  public:
    using Gated = GatedRun<RunBase>;
    Gated* run() const { return static_cast<Gated*>(this->Run()); }
    // Lets the run take n more steps and waits for them (or for its end).
    bool step(int n = 1)
    {
        Gated* r = run();
        const int target = r->steps.load() + n;
        r->permits.release(n);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (r->steps.load() < target && this->IsRunning()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::yield();
        }
        return r->steps.load() >= target;
    }

  protected:
    std::unique_ptr<CalcRun> CreateRun(CoScheduleInterface* service) override
    {
        std::unique_ptr<Gated> made;
        if constexpr (std::is_base_of_v<GeneticRun, RunBase>)
            made = std::make_unique<Gated>(*this, service, this->GetPopulation(), this->GetIsland(),
                                           this->GetRetry());
        else
            made = std::make_unique<Gated>(*this, service, this->GetViewNoDuty() != 0);
        made->gated = gated;
        if (normalPriority)
            made->beforeStep = [tried = false]() mutable {
                if (!tried)
                    plat::SetThreadPriority(plat::GetCurrentThread(), plat::THREAD_PRIORITY_NORMAL);
                tried = true;
            };
        return made;
    }

  public:
    bool gated = true;
    // The run's worker raises itself from idle priority at its first step (where the system
    // allows it): a test that waits for many free steps would otherwise get next to no time on a
    // machine busy with other work.
    bool normalPriority = false;
};

using Ulmaro = GatedEngine<UlmaroEngine, UlmaroRun>;
using Hessaly = GatedEngine<HessalyEngine, HessalyRun>;
using Kornat = GatedEngine<KornatEngine, KornatRun>;

template <class E> CoItemPtr<E> makeEngine(CoScheduleInterface* owner, int seed)
{
    CoItemPtr<E> engine(new E);
    engine->SetOwner(owner);
    engine->SetSeed(seed);
    return engine;
}

} // namespace searchtest

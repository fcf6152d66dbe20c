/*
 * Creates copies of the engine on request and builds the run that carries out its search, handing
 * it the population, island and retry settings held at that moment.
 */
#include "plugins/engines/Hessaly/HessalyEngine.h"

#include "plugins/engines/Hessaly/HessalyRun.h"

HessalyEngine::HessalyEngine() : GeneticEngine(QStringLiteral("Tamrin"), kKindId, {10, 1, 3000000, 1}) {}

BOOL HessalyEngine::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    auto* copy = new HessalyEngine;
    copy->CopyFrom(this);
    *out = copy;
    return 1;
}

std::unique_ptr<CalcRun> HessalyEngine::CreateRun(CoScheduleInterface* service)
{
    return std::make_unique<HessalyRun>(*this, service, GetPopulation(), GetIsland(), GetRetry());
}

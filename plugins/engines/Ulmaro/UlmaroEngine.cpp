/*
 * Creates copies of the engine on request and builds the island search from the current
 * population, island and retry settings; a null target yields 0 and no copy.
 */
#include "plugins/engines/Ulmaro/UlmaroEngine.h"

#include "plugins/engines/Ulmaro/UlmaroRun.h"

UlmaroEngine::UlmaroEngine() : GeneticEngine(QStringLiteral("Quessa"), kKindId, {512, 1, 30000, 1}) {}

BOOL UlmaroEngine::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    auto* copy = new UlmaroEngine;
    copy->CopyFrom(this);
    *out = copy;
    return 1;
}

std::unique_ptr<CalcRun> UlmaroEngine::CreateRun(CoScheduleInterface* service)
{
    return std::make_unique<UlmaroRun>(*this, service, GetPopulation(), GetIsland(), GetRetry());
}

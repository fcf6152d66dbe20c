/*
 * Holds the settings of a population search and moves them between defaults, archive, dialog and
 * engine copies. The setters mark the engine modified on a real change but accept any number;
 * limits are applied by the dialog's fields and by CheckOwnSettings. Modify edits a clone through
 * those setters, and CopyFrom then brings the values back.
 */
#include "plugins/engines/common/GeneticEngine.h"

#include "core/model/CoArchive.h"
#include "plugins/engines/common/EngineSettingsDlg.h"

// The defaults are kept besides the values made from them, so ResetDefaults can return to this
// module's own figures.
GeneticEngine::GeneticEngine(const QString& name, int kindId, const GeneticDefaults& defaults)
    : CoEngineBase(name, kindId), m_defaults(defaults), m_population(defaults.population),
      m_island(defaults.island), m_retry(defaults.retry), m_completeMax(defaults.completeMax)
{
}

void GeneticEngine::ResetDefaults()
{
    ResetCommonDefaults();
    m_population = m_defaults.population;
    m_island = m_defaults.island;
    m_retry = m_defaults.retry;
    m_completeMax = m_defaults.completeMax;
}

BOOL GeneticEngine::CopyFrom(const CoItem* source)
{
    // Only an engine of the same module: another module's settings mean something else.
    auto* from = dynamic_cast<const GeneticEngine*>(source);
    // A null source or one of another type fails the cast and ends here too, before any setting is
    // changed.
    if (!from || from->GetID() != GetID())
        return 0;
    m_population = from->m_population;
    m_island = from->m_island;
    m_retry = from->m_retry;
    m_completeMax = from->m_completeMax;
    CopySettings(*from);
    return 1;
}

// Storing the same value again leaves the modified flag alone; the result is 1 either way.
BOOL GeneticEngine::set(std::int32_t& field, int value)
{
    if (field != value) {
        field = value;
        SetModified(1);
    }
    return 1;
}

BOOL GeneticEngine::SetPopulation(int value)
{
    return set(m_population, value);
}

BOOL GeneticEngine::SetIsland(int value)
{
    return set(m_island, value);
}

BOOL GeneticEngine::SetRetry(int value)
{
    return set(m_retry, value);
}

BOOL GeneticEngine::SetCompleteMax(int value)
{
    return set(m_completeMax, value);
}

// The archive works on the members directly, so these calls bypass the setters and their modified
// flag. The names identify the stored values and must stay as they are for saved data to be found.
void GeneticEngine::SerializeOwn(CoArchive* archive)
{
    archive->ExchangeInt(u"Population", &m_population);
    archive->ExchangeInt(u"Island", &m_island);
    archive->ExchangeInt(u"Retry", &m_retry);
    archive->ExchangeInt(u"CompleteMax", &m_completeMax);
}

// Names the first bad setting; an empty text means none. The limits matter because the search
// divides by the population and island counts. The cycle limit is looser than the dialog's: 5000
// passes here, but OK refuses anything below 10000.
QString GeneticEngine::CheckOwnSettings() const
{
    if (m_population < 1)
        return QStringLiteral("個体数 %1").arg(m_population);
    if (m_island < 1)
        return QStringLiteral("島数 %1").arg(m_island);
    if (m_retry < 1)
        return QStringLiteral("周期 %1").arg(m_retry);
    return {};
}

BOOL GeneticEngine::Modify(plat::HWND parent, BOOL readOnly)
{
    using namespace settings;
    // The fields capture the clone, which modifyEngine keeps until the dialog has closed. Their
    // order is the order of checking and storing. With both flags false, the clone's modified
    // state is not cleared first and modifyEngine does not mark the engine itself.
    return modifyEngine(
        *this, geneticForm(),
        [](CoEngine& clone) {
            auto* e = &static_cast<GeneticEngine&>(clone);
            return std::vector<Field>{
                {IDC_SEED, 8, kNoMinimum, [e] { return e->GetSeed(); }, [e](int v) { e->SetSeed(v); }},
                {IDC_POPULATION, 4, 1, [e] { return e->GetPopulation(); },
                 [e](int v) { e->SetPopulation(v); }},
                {IDC_ISLAND, 2, 1, [e] { return e->GetIsland(); }, [e](int v) { e->SetIsland(v); }},
                {IDC_RETRY, 8, 10000, [e] { return e->GetRetry(); }, [e](int v) { e->SetRetry(v); }},
                {IDC_COMPLETEMAX, 2, 1, [e] { return e->GetCompleteMax(); },
                 [e](int v) { e->SetCompleteMax(v); }},
                {IDC_NONSTOP, 0, kNoMinimum, [e] { return e->GetIsNonStop(); },
                 [e](int v) { e->SetIsNonStop(v); }},
            };
        },
        parent, readOnly, false, false);
}

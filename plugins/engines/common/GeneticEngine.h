#pragma once
// The engine object of the two population searches: their own settings (individuals per island,
// islands, the annealing cycle in steps, the result capacity), stored before the common ones,
// with defaults that differ per module.
#include "plugins/engines/common/CoEngineBase.h"

struct GeneticDefaults
{
    int population;
    int island;
    int retry;
    int completeMax;
};

class GeneticEngine : public CoEngineBase
{
  public:
    BOOL CopyFrom(const CoItem* source) override;
    int ResultCapacity() const override { return m_completeMax; }

    int GetPopulation() const { return m_population; }
    BOOL SetPopulation(int value);
    int GetIsland() const { return m_island; }
    BOOL SetIsland(int value);
    int GetRetry() const { return m_retry; }
    BOOL SetRetry(int value);
    int GetCompleteMax() const { return m_completeMax; }
    BOOL SetCompleteMax(int value);
    // The common settings and the module's own to their defaults.
    void ResetDefaults();
    // The settings dialog on a copy; 1 after OK, the copy's settings then taken over.
    BOOL Modify(plat::HWND parent, BOOL readOnly) override;

  protected:
    GeneticEngine(const QString& name, int kindId, const GeneticDefaults& defaults);
    void SerializeOwn(CoArchive* archive) override;
    // Population, islands and cycle length below 1 cannot be searched with.
    QString CheckOwnSettings() const override;

  private:
    BOOL set(std::int32_t& field, int value);

    GeneticDefaults m_defaults;
    std::int32_t m_population;
    std::int32_t m_island;
    std::int32_t m_retry;
    std::int32_t m_completeMax;
};

#pragma once
// The engine object of the worst-cell search; its own settings are the view mode and the
// result capacity.
#include "plugins/engines/common/CoEngineBase.h"

class KornatEngine : public CoEngineBase
{
  public:
    static constexpr int kKindId = 1;
    KornatEngine();
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;
    int ResultCapacity() const override { return m_calcNum; }

    int GetViewNoDuty() const { return m_viewNoDuty; }
    BOOL SetViewNoDuty(int value);
    int GetCalcNum() const { return m_calcNum; }
    BOOL SetCalcNum(int value);
    void ResetDefaults();
    // None in view mode: that run shows the forbidden duties and searches nothing.
    BOOL WriteReport(const QString& path, const int* periodCounts) override;
    // The settings dialog on a copy; after OK the engine takes it over and counts as modified.
    BOOL Modify(plat::HWND parent, BOOL readOnly) override;

  protected:
    std::unique_ptr<CalcRun> CreateRun(CoScheduleInterface* service) override;
    void SerializeOwn(CoArchive* archive) override;
    bool ReportsConditionTimes() const override { return false; }

  private:
    std::int32_t m_viewNoDuty = 0;
    std::int32_t m_calcNum = 1;
};

#pragma once
// The check of an automatic run's preview in steps (CMesk5Doc::BeginPreviewCheck). A whole check
// of a large ward takes longer than the windows may wait, so the run's window counts a few
// condition items between its events. Sets and items are looked up again by position at every
// step: a set that is no longer where it was ends the check without marks rather than reading a
// set that has gone.
class CoConditionSet;
class CoScheduleInterface;
class CoWarningSet;
class CoWarningSets;

class PreviewCheck
{
  public:
    explicit PreviewCheck(CoScheduleInterface* service);
    ~PreviewCheck();
    PreviewCheck(const PreviewCheck&) = delete;
    PreviewCheck& operator=(const PreviewCheck&) = delete;

    enum class Result { Going, Done, Lost };
    // Counts items until `millis` have passed or the check is complete.
    Result step(int millis);
    // The warnings counted, handed over.
    CoWarningSets* take();

  private:
    CoScheduleInterface* m_service;
    CoWarningSets* m_list;
    int m_set = 0, m_item = 0;
    CoWarningSet* m_warnings = nullptr;
    CoConditionSet* m_owner = nullptr;
};

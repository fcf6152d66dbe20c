#pragma once
// The condition window's document: which of the open ward's two condition collections the
// window shows (the condition template or the current period's schedule conditions), and the
// template's backup taken when the window opened, which the save question's No restores. Both
// collections stay the service's; changes to the schedule conditions belong to the period and
// are saved with the roster, so they never make this window ask.
#include "platform/framework/Document.h"

class CoConditionSets;
class CoScheduleInterface;

class CConditionDocument : public plat::Document
{
  public:
    enum : int { ModeTemplate = 0, ModeSchedule = 1 };

    CConditionDocument();
    ~CConditionDocument() override;

    bool onNewDocument() override;

    // Whether the service's templates changed.
    plat::BOOL IsModified() const;
    // The close question: true lets the window close (after Yes saved or No discarded).
    plat::BOOL SaveModified();
    // Saves the templates with the ward unless none is open or it is read-only.
    void OnSave();
    // Stores the mode and refreshes every view; returns 1.
    int SetMode(int mode);
    int GetMode() const { return m_nMode; }
    bool IsMode(int mode) const { return m_nMode == mode; }
    // Closes the window after the save question.
    void OnClose();

    int m_nMode = ModeTemplate;
    CoConditionSets* m_pBackup = nullptr;

  private:
    CoScheduleInterface* schedule() const;
    CoConditionSets* templates() const;
};

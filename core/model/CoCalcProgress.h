#pragma once
// The record into which an engine reports the progress of its run or one stored result: step,
// CPU time in milliseconds, violations of each level and how many results the engine holds.
// The window that drives the engine makes it, lets the engine fill it and reads it at once.
#include "core/model/CoItem.h"

class CoCalcProgress : public CoItem
{
  public:
    // The window keeps it on the stack, so it may be destroyed directly as well as by Delete.
    CoCalcProgress();
    ~CoCalcProgress() override;

    int GetType() const override;
    // Step, Time, Break0, Break1, Break2.
    BOOL Serialize(CoArchive* archive) override;
    // Neither carries the complete count.
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

    virtual int GetStep() const;
    virtual BOOL SetStep(int step);
    // Levels 0..2; another level answers -1 and 0.
    virtual int GetBreak(int level) const;
    virtual BOOL SetBreak(int level, int count);
    virtual int GetTime() const; // milliseconds
    virtual BOOL SetTime(int time);
    virtual int GetCompleteCount() const;
    virtual BOOL SetCompleteCount(int count);

  private:
    void Assign(const CoCalcProgress& source);

    std::int32_t m_step = 0;
    std::int32_t m_break[3] = {};
    std::int32_t m_time = 0;
    int m_completeCount = 0; // not stored
};

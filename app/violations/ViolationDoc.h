#pragma once
// The violation window's document: its own check of the open period's roster and the warning
// list that check made, which its index owns. It is never modified, so closing never asks.
#include "app/roster/CoViolationIndex.h"
#include "platform/framework/Document.h"

class CoScheduleInterface;
class CoWarningSets;

class CViolationDocument : public plat::Document
{
  public:
    static constexpr char16_t kNoViolation[] = u"違反はありません。";

    CViolationDocument();
    ~CViolationDocument() override;

    bool onNewDocument() override;
    plat::BOOL IsModified() const { return plat::FALSE; }
    plat::BOOL SaveModified() { return plat::TRUE; }

    // Replaces the result with a new check of the period's conditions and refreshes the views;
    // without violations it says so over the roster window. Nothing without an open ward.
    // Answers the number of violations counted.
    int RunCheck();

    CoViolationIndex m_violations;
    CoWarningSets* m_pWarnings = nullptr;

  private:
    CoScheduleInterface* schedule() const;
};

#pragma once
// The one callback through which plug-ins watch what the service does. The event and stage
// numbers are written into the usage log, so they never change.
#include "core/model/CoTypes.h"

#include <cstdint>

// Event kinds.
enum : int {
    SEV_SAVE = 1,
    SEV_OPEN = 2,
    SEV_HOSPITALDLG = 7,
    SEV_SECTIONSDLG = 8,
    SEV_COMMONGROUPSDLG = 9,
    SEV_HOLIDAYSDLG = 10,
    SEV_COMMONDUTIESDLG = 11,
    SEV_WARDDUTIESDLG = 12,
    SEV_STAFFDLG = 13,
    SEV_STAFFMOVEDLG = 14,
    SEV_WARDGROUPSDLG = 15,
    SEV_GROUPSTAFFDLG = 16,
    SEV_OPENDLG = 17,
    SEV_STAFFORDERDLG = 19,
    SEV_MODULESDLG = 20,
    SEV_SAVEDLG = 21,
    SEV_STAFFADD = 22,
    SEV_STAFFREMOVE = 23,
};

// Stages of an event.
enum : int {
    SES_BEGIN = 1,
    SES_END = 2,
    SES_SHOW = 3,
    SES_ACCEPT = 5,
    SES_SAVED = 6,
    SES_CANCEL = 7,
};

class CoScheduleListener
{
  public:
    CoScheduleListener(const CoScheduleListener&) = delete;
    CoScheduleListener& operator=(const CoScheduleListener&) = delete;

    // 0 vetoes where the stage allows it; vetoed tells whether an earlier listener already did.
    // The last argument carries nothing.
    virtual BOOL OnScheduleEvent(int kind, int stage, BOOL vetoed, std::intptr_t reserved) = 0;

  protected:
    CoScheduleListener() = default;
    // The listener's module owns it; the service never deletes one.
    ~CoScheduleListener() = default;
};

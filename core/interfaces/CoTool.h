#pragma once
// The tool object of the tool plug-ins: a data object that watches the service through its own
// listener while it is attached. The service switches the tools on and off as the data folder is
// set and wards open and close; destroying a tool does not detach it.
#include "core/interfaces/CoScheduleListener.h"
#include "core/model/CoItem.h"

class CoTool : public CoItem, public CoScheduleListener
{
  public:
    int GetType() const override { return COT_TOOL; }

    // Registers the tool's listener with its owner (AddListener with value 0); answers 1.
    virtual BOOL Attach() = 0;
    // Removes that listener again; answers 1.
    virtual BOOL Detach() = 0;

  protected:
    CoTool() = default;
    ~CoTool() override = default;
};

#pragma once
// The tool object of the tool plug-ins: a data object that adds entries to the roster window's
// Tools menu and watches the service through its own listener while it is attached. The service
// switches the tools on and off as the data folder is set and wards open and close; destroying
// a tool does not detach it. Modules built apart call the operations by their place, so their
// order is a contract.
#include "core/interfaces/CoScheduleListener.h"
#include "core/model/CoItem.h"

#include <QString>

// Bits of GetMenuFlags.
enum : int {
    TMF_HASMENU = 0x1,   // the tool has menu entries
    TMF_WITHWARD = 0x4,  // listed while a ward is open
    TMF_WITHOUTWARD = 0x8, // listed while no ward is open (common tools only)
};

class CoTool : public CoItem, public CoScheduleListener
{
  public:
    int GetType() const override { return COT_TOOL; }

    virtual QString GetName() const = 0;
    virtual int GetMenuFlags() const = 0;
    virtual int GetMenuCount() const = 0;
    // A null text for an entry the tool does not have.
    virtual QString GetMenuText(int entry) const = 0;
    // Runs the entry's dialog: 1 when it ran (a settings dialog: whether OK was pressed), 0 for
    // an entry the tool does not have.
    virtual BOOL RunMenu(int entry) = 0;
    // Registers the tool's listener with its owner (AddListener with value 0), then the tool's
    // own step; answers 1.
    virtual BOOL Attach() = 0;
    // Removes that listener again; answers 1.
    virtual BOOL Detach() = 0;
    // The base fields to their defaults and the name from the module.
    virtual BOOL Init() = 0;
    // The data-object base fields of another tool.
    virtual BOOL CopyToolBase(const CoTool* other) = 0;
    // The other tool's own settings, then its base fields; 0 for a tool of another class.
    virtual BOOL Assign(const CoTool* other) = 0;

  protected:
    CoTool() = default;
    ~CoTool() override = default;
};

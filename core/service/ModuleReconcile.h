#pragma once
// Brings a ward's manager list in line with the modules found at start-up.
#include "core/model/CoTypes.h"

#include <vector>

class CoModuleInfo;
class CoModuleManager;

// Binds the modules of the type, drops entries whose module is gone, renumbers the orders by
// kind id keeping one entry in use per kind, and unloads the modules nothing in use refers to.
BOOL ReconcileManager(CoModuleManager* list, const std::vector<CoModuleInfo*>& modules, int type);

// The module of the CSV export: one ward tool.
#include "plugins/common/CoModuleApp.h"
#include "plugins/tools/Lupica/CoCsvTool.h"
#include "plugins/tools/common/ToolModule.h"

VANTOR_MODULE_DESCRIPTOR("0x00000004", "CSV出力", VANTOR_TOOL_LABEL, "0x00000001", VANTOR_TOOL_VERSION);

namespace {
using LupicaInterface = ToolModuleInterface<CoCsvTool, CoCsvTool::kKindId>;
}

VANTOR_MODULE_APP(LupicaInterface)

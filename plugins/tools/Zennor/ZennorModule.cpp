// The module of the usage log: one common tool.
#include "plugins/common/CoModuleApp.h"
#include "plugins/tools/Zennor/CoLogTool.h"
#include "plugins/tools/common/ToolModule.h"

VANTOR_MODULE_DESCRIPTOR("0x00000104", "ログ出力", VANTOR_TOOL_LABEL, "0x00000002", VANTOR_TOOL_VERSION);

namespace {
using ZennorInterface = ToolModuleInterface<CoLogTool, CoLogTool::kKindId>;
}

VANTOR_MODULE_APP(ZennorInterface)

#pragma once
// The module interface of a tool module offering the one tool Tool of kind Kind.
#include "core/interfaces/CoModuleInterface.h"

template <class Tool, int Kind> class ToolModuleInterface final : public CoModuleInterface
{
  public:
    int GetModuleType() override { return 4; }
    int GetCount() override { return 1; }
    int GetKindID(int index) override { return index == 0 ? Kind : 0; }
    CoItem* Create(int index) override { return index == 0 ? new Tool : nullptr; }
};

// The descriptor values both tool modules share.
#define VANTOR_TOOL_LABEL "Ver 5.0 基本タイプ"
#define VANTOR_TOOL_VERSION "0x00050000"

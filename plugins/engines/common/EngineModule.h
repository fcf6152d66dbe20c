#pragma once
// The module interface of an engine module offering the one engine Engine of kind Kind.
#include "core/interfaces/CoModuleInterface.h"

template <class Engine, int Kind> class EngineModuleInterface final : public CoModuleInterface
{
  public:
    int GetModuleType() override { return 2; }
    int GetCount() override { return 1; }
    int GetKindID(int index) override { return index == 0 ? Kind : 0; }
    CoItem* Create(int index) override { return index == 0 ? new Engine : nullptr; }
};

// The descriptor values every engine module shares.
#define VANTOR_ENGINE_TYPE "0x00000002"
#define VANTOR_ENGINE_LABEL "Ver 5.0 基本セット"
#define VANTOR_ENGINE_VERSION "0x00050000"

#pragma once
// The module interface of a condition module offering the one kind Kind, whose set is Set.
#include "core/interfaces/CoModuleInterface.h"

template <class Set, int Kind> class ConditionModuleInterface final : public CoModuleInterface
{
  public:
    int GetModuleType() override { return 1; }
    int GetCount() override { return 1; }
    int GetKindID(int index) override { return index == 0 ? Kind : 0; }
    CoItem* Create(int index) override { return index == 0 ? new Set : nullptr; }
};

// The descriptor values every condition module shares.
#define VANTOR_CONDITION_LABEL "Ver 5.0 基本セット"
#define VANTOR_CONDITION_VERSION "0x00050000"

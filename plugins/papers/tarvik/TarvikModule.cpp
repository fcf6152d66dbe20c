// The paper module: one kind of paper, the roster sheet.
#include "core/interfaces/CoModuleInterface.h"
#include "plugins/common/CoModuleApp.h"
#include "plugins/papers/tarvik/RosterPaper.h"

VANTOR_MODULE_DESCRIPTOR("0x00000003", "予実勤務表", "Ver 5.0 基本タイプ", "0x00000001", "0x00050000");

namespace {

// Index 0 stands for the one kind, with ID 1, and the methods must agree on that; other indexes
// give 0 or null. Create() keeps no pointer to the new paper.
class TarvikInterface final : public CoModuleInterface
{
  public:
    int GetModuleType() override { return 3; }
    int GetCount() override { return 1; }
    int GetKindID(int index) override { return index == 0 ? 1 : 0; }
    CoItem* Create(int index) override { return index == 0 ? new CoRosterPaper : nullptr; }
};

} // namespace

VANTOR_MODULE_APP(TarvikInterface)

/*
 * Starts the shared controls and removes their hooks at exit. Start-up stores the service first
 * and then runs the registrar list from top to bottom; exit runs a separate, shorter list of hook
 * removals. Both lists are built on first use and stay unchanged afterwards.
 */
#include "core/controls/ControlRegistry.h"

#include "core/controls/CoColorComboBox.h"
#include "core/controls/CoConditionNameLabel.h"
#include "core/controls/CoDutyListBox.h"
#include "core/controls/CoErrorInfo.h"
#include "core/controls/CoGrid.h"
#include "core/controls/CoGroupList.h"
#include "core/controls/CoGroupTree.h"
#include "core/controls/CoHighIcon.h"
#include "core/controls/CoLevelComboBox.h"
#include "core/controls/CoWeekBox.h"
#include "core/controls/ControlClass.h"
#include "core/controls/DateEdit.h"

namespace ctl {

// Each call returns the same list, so references to its entries stay valid while the program runs.
const std::vector<RegistrarEntry>& registrars()
{
    // The order of the window classes' registration; a control's registrar takes its place here
    // when the control is built.
    static const std::vector<RegistrarEntry> list = {
        {"RegisterColorClasses", RegisterColorClasses},
        {"RegisterDateEditClass", RegisterDateEditClass},
        {"RegisterInfoClasses", RegisterInfoClasses},
        {"RegisterGridClass", RegisterGridClass},
        {"RegisterGroupTreeClass", RegisterGroupTreeClass},
        {"RegisterDutyListClass", RegisterDutyListClass},
        {"RegisterGroupComboClass", RegisterGroupComboClass},
        {"RegisterWeekBoxClass", RegisterWeekBoxClass},
        {"RegisterLevelClass", RegisterLevelClass},
        {"RegisterGroupListClasses", RegisterGroupListClasses},
        {"RegisterCalendarCheckClass", RegisterCalendarCheckClass},
        {"RegisterHighIconClass", RegisterHighIconClass},
        {"RegisterConditionNameClass", RegisterConditionNameClass},
    };
    return list;
}

void registerSharedControls(CoScheduleInterface* service)
{
    // Set before the loop, so controlService already answers with this service while the
    // registrars run.
    setControlService(service);
    // A registrar that fails does not stop the ones after it.
    for (const RegistrarEntry& entry : registrars())
        entry.registrar();
}

void removeControlHooks()
{
    // The hook removals, in the order of the registrars that install the hooks.
    static const std::vector<BOOL (*)()> unhooks = {UnhookColorListHook, UnhookGroupListHook};
    // Each removal runs whatever the one before it returned.
    for (auto unhook : unhooks)
        unhook();
}

} // namespace ctl

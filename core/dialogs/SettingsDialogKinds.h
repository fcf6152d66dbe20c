#pragma once
// The settings dialogs of the core library as the runner starts them by kind: each hands the
// dialog what the runner prepared and, after OK, leaves the dialog's choice in the data.
#include "core/service/SettingsDialogs.h"

namespace dlg {

plat::INT_PTR runHospitalDialog(svc::SettingsDialogData& data);
plat::INT_PTR runSectionsDialog(svc::SettingsDialogData& data);
plat::INT_PTR runHolidayDialog(svc::SettingsDialogData& data);
plat::INT_PTR runDutiesDialog(svc::SettingsDialogData& data);
plat::INT_PTR runGroupDialog(svc::SettingsDialogData& data);
plat::INT_PTR runGroupStaffDialog(svc::SettingsDialogData& data);
plat::INT_PTR runStaffDialog(svc::SettingsDialogData& data);
plat::INT_PTR runStaffMoveDialog(svc::SettingsDialogData& data);
plat::INT_PTR runStaffOrderDialog(svc::SettingsDialogData& data);
plat::INT_PTR runOpenDialog(svc::SettingsDialogData& data);
plat::INT_PTR runSaveDialog(svc::SettingsDialogData& data);

} // namespace dlg

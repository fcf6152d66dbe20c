/*
 * Finds the function that runs the settings dialog of a kind. The lookup tries the overrides
 * first, then a fixed table whose functions take their input from SettingsDialogData. Overrides
 * are stacked per kind in one map shared by the whole process, so the latest one wins until it is
 * destroyed. The help check works apart from this, on a window message alone.
 */
#include "core/service/SettingsDialogs.h"

#include "core/controls/ControlClass.h"
#include "core/dialogs/CoManagerDlg.h"
#include "core/dialogs/SettingsDialogKinds.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "platform/controls/Button.h"
#include "platform/windows/Input.h"

#include <map>
#include <vector>

namespace svc {

namespace {

// The dialogs built so far, by kind.
const std::map<int, SettingsDialog>& builtInDialogs()
{
    static const std::map<int, SettingsDialog> dialogs = {
        {SDK_MODULES,
         [](SettingsDialogData& data) {
             CoManagerDlg dialog(
                 ctl::controlService(),
                 {data.engineManager, data.conditionManager, data.paperManager, data.toolManager},
                 data.noWard, data.readOnly);
             return dialog.DoModal(data.parent);
         }},
        {SDK_HOSPITAL, dlg::runHospitalDialog},
        {SDK_SECTIONS, dlg::runSectionsDialog},
        {SDK_HOLIDAYS, dlg::runHolidayDialog},
        {SDK_OPEN, dlg::runOpenDialog},
        {SDK_SAVE, dlg::runSaveDialog},
        {SDK_COMMONDUTIES, dlg::runDutiesDialog},
        {SDK_WARDDUTIES, dlg::runDutiesDialog},
        {SDK_COMMONGROUPS, dlg::runGroupDialog},
        {SDK_WARDGROUPS, dlg::runGroupDialog},
        {SDK_GROUPSTAFF, dlg::runGroupStaffDialog},
        {SDK_STAFF, dlg::runStaffDialog},
        {SDK_STAFFMOVE, dlg::runStaffMoveDialog},
        {SDK_STAFFORDER, dlg::runStaffOrderDialog},
    };
    return dialogs;
}

// A stack that was emptied stays in the map, so a found entry may hold no dialog.
std::map<int, std::vector<SettingsDialog>>& overrides()
{
    static std::map<int, std::vector<SettingsDialog>> all;
    return all;
}

constexpr int kHelpButton = 9;

} // namespace

// A pointer to an override is good only until an override of that kind is added or destroyed.
const SettingsDialog* findSettingsDialog(int kind)
{
    if (auto it = overrides().find(kind); it != overrides().end() && !it->second.empty())
        return &it->second.back();
    const auto& dialogs = builtInDialogs();
    const auto it = dialogs.find(kind);
    return it == dialogs.end() ? nullptr : &it->second;
}

SettingsDialogOverride::SettingsDialogOverride(int kind, SettingsDialog dialog) : m_kind(kind)
{
    overrides()[kind].push_back(std::move(dialog));
}

// Takes off the top entry, whichever object put it there, so overrides of one kind must end in the
// reverse order of their making.
SettingsDialogOverride::~SettingsDialogOverride()
{
    auto& stack = overrides()[m_kind];
    if (!stack.empty())
        stack.pop_back();
}

bool coreDialogHelp(CoScheduleInterface* service, plat::UINT msg, plat::WPARAM wParam, int topic)
{
    const bool button = msg == plat::WM_COMMAND && plat::LOWORD(wParam) == kHelpButton &&
                        plat::HIWORD(wParam) == plat::BN_CLICKED;
    if (!button && msg != plat::WM_HELP)
        return false;
    // Without a service the request still counts as handled, though no help is shown.
    if (service)
        service->ShowHelp(HCK_CORE, 0, topic);
    return true;
}

} // namespace svc

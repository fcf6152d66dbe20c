#pragma once
// The settings dialogs the service runs by kind (RunSettingsDialog): what the runner hands a
// dialog and reads back, and the table of each kind's dialog. A dialog joins the table in
// SettingsDialogs.cpp when it is built; until then its kind answers that it is not available.
#include "core/model/CoTypes.h"
#include "platform/windows/Window.h"

#include <QString>

#include <cstdint>
#include <functional>

class CoHospital;
class CoSections;
class CoDuties;
class CoGroupSets;
class CoStaffs;
class CoStaffGroups;
class CoStaffOrders;
class CoHolidays;
class CoModuleManager;
class CoScheduleInterface;

namespace svc {

// What a settings dialog works on. The runner owns every object handed over; the dialog changes
// them and never saves anything itself.
struct SettingsDialogData
{
    int kind = 0;
    CoScheduleInterface* service = nullptr; // the runner's service, for messages and help
    plat::HWND parent = nullptr;            // null for the kinds that run without a parent
    BOOL readOnly = 0;
    std::intptr_t a1 = 0, a2 = 0, a3 = 0;

    // The working copies the kind hands over (the open dialog gets the held wards themselves).
    CoHospital* hospital = nullptr;
    CoSections* sections = nullptr;
    CoDuties* duties = nullptr;
    CoGroupSets* groups = nullptr;
    BOOL common = 0; // the duties or groups are the common ones
    CoStaffs* staffs = nullptr;
    CoStaffGroups* staffGroups = nullptr;
    CoStaffOrders* staffOrder = nullptr;
    CoHolidays* holidays = nullptr;
    // The module lists: with a ward open the engine, condition, paper and ward tool lists;
    // without one only the common tool list.
    CoModuleManager* engineManager = nullptr;
    CoModuleManager* conditionManager = nullptr;
    CoModuleManager* paperManager = nullptr;
    CoModuleManager* toolManager = nullptr;
    BOOL noWard = 0;

    // The open dialog's choice.
    int openSectionId = 0;
    PackedDate openDate = 0;
    QString openTempFile; // empty: the main roster
    BOOL openReadOnly = 0;

    // The save dialog's choice: the main file, or a temporary file with a comment.
    bool saveMainFile = true;
    BOOL rewriteAll = 0;
    QString saveTempFile;
    QString saveComment;
    BOOL includeConditions = 0;
};

// Runs the dialog modally over data.parent; IDOK when the user accepted.
using SettingsDialog = std::function<plat::INT_PTR(SettingsDialogData& data)>;

// The dialog of a kind; null when the kind has none (yet).
const SettingsDialog* findSettingsDialog(int kind);

// Puts a dialog in the place of a kind's for as long as it lives (tests run fake dialogs).
class SettingsDialogOverride
{
  public:
    SettingsDialogOverride(int kind, SettingsDialog dialog);
    ~SettingsDialogOverride();
    SettingsDialogOverride(const SettingsDialogOverride&) = delete;
    SettingsDialogOverride& operator=(const SettingsDialogOverride&) = delete;

  private:
    int m_kind;
};

// The help of a core-library dialog: its Help button (id 9) and F1 (WM_HELP) ask the main window
// for the dialog's topic. True when the message was such a request; dialogs answer it with 1.
bool coreDialogHelp(CoScheduleInterface* service, plat::UINT msg, plat::WPARAM wParam, int topic);

} // namespace svc

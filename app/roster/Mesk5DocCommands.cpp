// The roster document's command table: handlers and the states the menus and toolbars show.
#include "app/roster/CoDutyList.h"
#include "app/roster/Mesk5Doc.h"
#include "app/shell/Commands.h"
#include "app/shell/Mesk5App.h"
#include "core/model/CoSection.h"

using namespace mesk5;
using namespace plat;

// Binds each command id to a handler and, for most of them, to a rule that enables its item while
// menus and toolbars update. The rules are lambdas built on one another: `writable` and `staff`
// both start from `ward`, whose null test of the service has to come first. They are captured by
// value because the stored handlers outlive this call. The engine, dialog and automatic-scheduling
// commands are added by their own methods at the end.
void CMesk5Doc::registerCommands()
{
    const auto ward = [this] { return schedule() && schedule()->IsWardOpen(); };
    // Saving is ruled out during a calculation as well as for a read-only roster.
    const auto writable = [this, ward] { return ward() && !schedule()->IsReadOnly() && !IsCalculating(); };
    const auto staff = [this, ward] { return ward() && schedule()->GetStaffCount() > 0; };
    // The ward's staff kept through the staff master (1) or directly (0); -1 without a ward.
    const auto normal = [this] {
        const CoSection* section = currentSection();
        // With three results, `normal() == 1` is false both without a section and for a ward kept
        // directly, so one comparison covers both cases.
        return section ? (section->GetIsNormal() ? 1 : 0) : -1;
    };
    // Moves the rule into the update handler, which evaluates it afresh on each update; the item's
    // state is never cached here.
    const auto state = [this](UINT id, std::function<bool()> rule) {
        onUpdate(id, [rule = std::move(rule)](CmdUI& ui) { ui.enable(rule()); });
    };

    onCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    onCommand(ID_FILE_SAVE, [this] { OnFileSave(); });
    state(ID_FILE_SAVE, writable);
    onCommand(ID_TEMPORARY_SAVE, [this] { OnTemporarySave(); });
    state(ID_TEMPORARY_SAVE, writable);
    onCommand(ID_FILE_CLOSE, [this] { OnFileClose(); });
    state(ID_FILE_CLOSE, ward);

    onCommand(ID_STAFF_ORDER, [this] {
        // An order needs at least two members: with one, 1 > 1 fails and the dialog stays closed,
        // even if the command arrives without its menu item.
        if (schedule() && schedule()->GetStaffCount() > 1)
            runWardDialog(13, HINT_STAFFORDER);
    });
    state(ID_STAFF_ORDER, [this, ward] { return ward() && schedule()->GetStaffCount() > 1; });

    onCommand(ID_DUTY_PALETTE, [this] { OnDutyPalette(); });
    onUpdate(ID_DUTY_PALETTE, [this, ward](CmdUI& ui) {
        CMesk5App* app = CMesk5App::instance();
        ui.enable(ward());
        // The check mark follows the real visibility of the palette window, not a flag that would
        // have to be kept in step.
        ui.setCheck(app && app->m_pDutyList && IsWindowVisible(app->m_pDutyList->hwnd()));
    });

    onCommand(ID_CLEAR_VIOLATIONS, [this] { OnClearViolations(); });
    state(ID_CLEAR_VIOLATIONS, [this, ward] { return ward() && m_violations.HasAny(); });

    const struct
    {
        UINT id;
        int kind;
    } common[] = {
        {ID_HOSPITAL, 1}, {ID_WARDS, 2}, {ID_COMMON_DUTIES, 3}, {ID_COMMON_GROUPS, 5}, {ID_HOLIDAYS, 9}};
    for (const auto& c : common) {
        // `kind` is copied out of the table because `c` refers to a local array that is gone when
        // the handler runs.
        onCommand(c.id, [this, kind = c.kind] { runCommonDialog(kind); });
        // The reverse of the ward commands: these settings are reachable only while no ward is
        // open.
        state(c.id, [ward] { return !ward(); });
    }

    onCommand(ID_WARD_DUTIES, [this] { runWardDialog(4, HINT_DUTIES); });
    state(ID_WARD_DUTIES, ward);
    onCommand(ID_WARD_GROUPS, [this] { runWardDialog(6, HINT_GROUPS); });
    state(ID_WARD_GROUPS, ward);
    onCommand(ID_STAFF_SETTINGS, [this] { EditStaff(0); });
    state(ID_STAFF_SETTINGS, [normal] { return normal() == 1; });
    onCommand(ID_STAFF_TRANSFERS, [this, normal] {
        if (normal() == 1)
            runWardDialog(11, HINT_STAFF);
    });
    state(ID_STAFF_TRANSFERS, [normal] { return normal() == 1; });
    onCommand(ID_STAFF_GROUPS, [this, staff] {
        if (staff())
            runWardDialog(8, HINT_STAFFGROUPS);
    });
    state(ID_STAFF_GROUPS, staff);

    onCommand(ID_EDIT_DAY_TOTALS, [this] { EditDayTotals(0); });
    state(ID_EDIT_DAY_TOTALS, ward);
    onCommand(ID_EDIT_STAFF_TOTALS, [this] { EditStaffTotals(0); });
    state(ID_EDIT_STAFF_TOTALS, ward);

    registerEngineCommands();
    registerDialogCommands();
    registerAutoScheduleCommands();
}

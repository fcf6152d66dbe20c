// The roster document's engine commands: choosing the ward's engine and editing its settings.
#include "app/roster/Mesk5Doc.h"
#include "app/shell/Commands.h"
#include "app/shell/Mesk5App.h"
#include "app/shell/SelectEngineDlg.h"
#include "core/interfaces/CoEngine.h"
#include "core/model/CoModuleCollection.h"

using namespace mesk5;
using namespace plat;

namespace {

// Answers 0 for a null service, a failed fetch or a missing list, so callers can compare the count
// without testing these first.
int engineCount(CoScheduleInterface* service)
{
    CoEngines* engines = nullptr;
    return service && service->GetEngines(&engines) && engines ? engines->GetCount() : 0;
}

} // namespace

void CMesk5Doc::registerEngineCommands()
{
    // Stricter than the `ward` rule of the other command tables: a running calculation also
    // disables both engine commands.
    const auto ward = [this] { return schedule() && schedule()->IsWardOpen() && !IsCalculating(); };
    onCommand(ID_SELECT_ENGINE, [this] { OnSelectEngine(); });
    onUpdate(ID_SELECT_ENGINE,
             [this, ward](CmdUI& ui) { ui.enable(ward() && engineCount(schedule()) >= 2); });
    onCommand(ID_ENGINE_SETTINGS, [this] { OnEngineSettings(); });
    onUpdate(ID_ENGINE_SETTINGS,
             [this, ward](CmdUI& ui) { ui.enable(ward() && engineInUse(schedule()) != nullptr); });
}

void CMesk5Doc::OnSelectEngine()
{
    CoScheduleInterface* service = schedule();
    CMesk5App* app = CMesk5App::instance();
    // Repeats the update rule, so the handler does not rely on the item's state. One engine leaves
    // nothing to choose, hence the minimum of two.
    if (!app || !service || !service->IsWardOpen() || IsCalculating() || engineCount(service) < 2)
        return;
    app->DisableOtherFrames(0);
    selectEngine(service, mainWindow());
    app->EnableOtherFrames();
    // Runs whatever the dialog's outcome, so that the automatic-scheduling window does not hold on
    // to an engine object the selection has replaced.
    reselectEngine();
}

void CMesk5Doc::OnEngineSettings()
{
    CoScheduleInterface* service = schedule();
    CMesk5App* app = CMesk5App::instance();
    if (!app || !service || !service->IsWardOpen() || IsCalculating())
        return;
    CoEngine* engine = engineInUse(service);
    CoEngines* engines = nullptr;
    // The collection is fetched before the dialog because saving writes all the ward's engines,
    // not just the one edited.
    if (!engine || !service->GetEngines(&engines))
        return;
    app->DisableOtherFrames(0);
    // Edits the engine in use directly, without a copy; a read-only roster is passed on for the
    // engine's dialog to respect.
    const BOOL accepted = engine->Modify(mainWindow(), service->IsReadOnly());
    app->EnableOtherFrames();
    if (accepted)
        service->SaveEngines(engines);
}

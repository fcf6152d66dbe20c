/*
 * Matches a manager list's entries to the module records in passes that build on each other.
 * Binding comes first, because an entry still without a module is then removed. Numbering and the
 * choice of one entry in use per kind work on what remains, and unloading comes last because it
 * reads the final in-use flags.
 */
#include "core/service/ModuleReconcile.h"

#include "core/model/CoModuleInfo.h"
#include "core/model/CoModuleManager.h"

#include <set>

namespace {

// The cast is unchecked: the list must hold nothing but CoConditionModule entries.
CoConditionModule* entryAt(CoModuleManager* list, int index)
{
    return static_cast<CoConditionModule*>(list->GetItem(index));
}

} // namespace

BOOL ReconcileManager(CoModuleManager* list, const std::vector<CoModuleInfo*>& modules, int type)
{
    if (!list)
        return 0;
    for (CoModuleInfo* module : modules)
        if (module->GetModuleType() == type)
            list->BindModule(module);

    // Counts down, so a removal shifts only entries already checked.
    for (int i = list->GetCount() - 1; i >= 0; --i)
        if (!entryAt(list, i)->GetModule())
            list->Remove(i);

    // Kind ids come from the modules: walk the ones present rather than every number up to the largest.
    std::set<int> kinds;
    for (int i = 0; i < list->GetCount(); ++i)
        if (entryAt(list, i)->GetContentID() >= 0)
            kinds.insert(entryAt(list, i)->GetContentID());
    int order = 1;
    for (const int kind : kinds) {
        bool inUse = false;
        for (int i = 0; i < list->GetCount(); ++i) {
            CoConditionModule* entry = entryAt(list, i);
            if (entry->GetContentID() != kind)
                continue;
            // Entries of one kind take consecutive numbers in list order: two of kind 2 and one of
            // kind 7 get 1, 2 and 3.
            entry->SetOrder(order++);
            if (!entry->GetIsUse())
                continue;
            if (inUse) {
                entry->SetIsUse(0);
                // Its module may be unloaded below; an entry out of use keeps no interface.
                entry->SetInterface(nullptr);
            }
            inUse = true;
        }
    }
    list->SortByOrder();

    for (CoModuleInfo* module : modules) {
        if (module->GetModuleType() != type)
            continue;
        bool used = false;
        for (int i = 0; i < list->GetCount() && !used; ++i)
            used = entryAt(list, i)->GetIsUse() && entryAt(list, i)->GetModule() == module;
        if (!used)
            module->Unload();
    }
    list->SetModified(0);
    return 1;
}

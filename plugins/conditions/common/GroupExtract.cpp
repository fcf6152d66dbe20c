/*
 * Narrows a schedule's group sets to what its staff really hold and puts the result in a tree for
 * picking. heldGroups gathers the staff ids, copies each set of the service and prunes the copy,
 * so the service's own sets stay as they are; offerHeldGroups hands that collection to the tree
 * and returns the same pointer. Without a service the collection is simply empty.
 */
#include "plugins/conditions/common/GroupExtract.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoGroup.h"

#include <algorithm>
#include <vector>

namespace cond {

using namespace plat;

CoGroupSets* heldGroups(CoScheduleInterface* service, bool untickBuiltIn)
{
    auto* groups = new CoGroupSets(service);
    groups->RemoveAll();
    if (!service)
        return groups;
    std::vector<int> staff;
    for (int p = 0; p < service->GetStaffCount(); ++p)
        if (const int id = service->GetStaffId(p); id > 0)
            staff.push_back(id);
    for (const BOOL common : {TRUE, FALSE}) {
        CoGroupSets* sets = nullptr;
        if (!service->GetGroups(&sets, common) || !sets)
            continue;
        for (int s = 0; s < sets->GetCount(); ++s) {
            const CoItem* source = sets->GetItem(s);
            CoItem* made = nullptr;
            if (!source || !groups->AddNew(&made) || !made)
                continue;
            auto* copy = static_cast<CoGroupSet*>(made);
            copy->CopyFrom(source);
            copy->SetID(source->GetID());
            // Runs from the last index down, because a removal shifts the items behind it: with
            // items 4, 5, 6 and nobody holding 5, index 1 goes and index 0 is still to come.
            for (int i = copy->GetCount() - 1; i >= 0; --i) {
                const int itemId = copy->GetItem(i)->GetID();
                const bool held = std::any_of(staff.begin(), staff.end(), [&](int id) {
                    return service->GetStaffGroupItem(id, source->GetID(), 0) == itemId;
                });
                if (!held)
                    copy->Remove(i);
            }
            if (copy->GetCount() == 0)
                groups->Remove(groups->IndexOf(copy));
            else if (untickBuiltIn && source->IsBuiltIn())
                copy->SetIsUse(0);
        }
    }
    return groups;
}

CoGroupSets* offerHeldGroups(HWND tree, CoScheduleInterface* service, bool untickBuiltIn)
{
    CoGroupSets* groups = heldGroups(service, untickBuiltIn);
    SendMessage(tree, GTM_HIDEBUTTONBAR, 1, 0);
    SendMessage(tree, GTM_SETCHECKBOXES, 1, 0);
    SendMessage(tree, GTM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(groups));
    return groups;
}

} // namespace cond

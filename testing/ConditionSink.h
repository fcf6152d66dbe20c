#pragma once
// Condition items made into a collection of condition sets (a ward's templates or a period's
// conditions), each kind's set made when first needed, as the tools that write wards need them.
#include "core/model/CoConditionSet.h"
#include "core/model/CoModuleCollection.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

namespace vtest {

struct ConditionSink
{
    CoConditionSets* sets;
    int added = 0;

    // A new item of the kind's set; a kind no module makes (its set a stand-in, never in use)
    // ends the program.
    template <class T> T* add(int kind, const QString&)
    {
        ++added;
        auto* set = static_cast<CoConditionSet*>(sets->GetByID(kind));
        CoItem* out = nullptr;
        if (!set && sets->AddKind(kind, &out))
            set = static_cast<CoConditionSet*>(out);
        CoItem* item = nullptr;
        if (!set || !set->GetIsUse() || !set->AddNew(&item) || !item) {
            std::fprintf(stderr, "no module makes condition kind %d\n", kind);
            std::exit(1);
        }
        return static_cast<T*>(item);
    }
    // The names a user sees in the condition lists.
    template <class T> void done(T* item)
    {
        if constexpr (requires { item->BuildName(); })
            item->BuildName();
        if constexpr (requires { item->BuildMemo(); })
            item->BuildMemo();
        if constexpr (requires { item->BuildTexts(); })
            item->BuildTexts();
        if constexpr (requires { item->UpdateName(); })
            item->UpdateName();
    }
};

} // namespace vtest

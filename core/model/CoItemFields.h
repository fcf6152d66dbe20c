#pragma once
// Helpers the data objects share for their own values.
#include "core/model/CoArchive.h"
#include "core/model/CoItem.h"

#include <QString>

namespace coitem {

// The setter rule: store and mark modified only on a real change.
template <class T> BOOL setField(CoItem* item, T& field, const T& value)
{
    if (!(field == value)) {
        field = value;
        item->SetModified(1);
    }
    return 1;
}

// A text value: loading takes the stored text (missing: empty), storing writes it.
inline void exchangeText(CoArchive* archive, const char16_t* name, QString& text,
                         std::int32_t* itemId = nullptr)
{
    if (archive->IsLoading())
        text = archive->GetText(name, itemId);
    else
        archive->PutString(name, reinterpret_cast<const char16_t*>(text.utf16()), itemId);
}

} // namespace coitem

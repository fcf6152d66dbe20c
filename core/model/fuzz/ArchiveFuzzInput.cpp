#include "core/model/fuzz/ArchiveFuzzInput.h"

#include "core/model/CoArchive.h"
#include "core/model/CoArchiveForms.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoDuty.h"
#include "core/model/CoGroup.h"
#include "core/model/CoHoliday.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoSection.h"
#include "core/model/CoStaffGroup.h"
#include "platform/system/MemoryBlock.h"

#include <cstring>
#include <string>

namespace {

// Touches every value the way data objects do.
void walk(CoArchive& ar, const CoArchiveNode& node, int depth)
{
    for (const auto& child : node.Children) {
        const char16_t* name = child->Name.c_str();
        std::int32_t id = child->ItemID;
        if (child->IsLeaf()) {
            std::uint8_t buffer[16];
            ar.ExchangeBytes(name, child->DataID, buffer, sizeof buffer, &id);
            ar.GetDataSize(name, child->DataID, id);
            if (const char16_t* text = ar.GetString(name, &id))
                (void)std::char_traits<char16_t>::length(text);
            char16_t small[4];
            ar.ExchangeString(name, small, 4, &id);
        } else if (ar.BeginElement(name, child->DataID, &id)) {
            ar.NextItemID(name, child->DataID, 0);
            walk(ar, *child, depth + 1);
            ar.EndElement();
        } else {
            ar.EndElement();
        }
    }
}

// A collection of the kind an element's DataID names. Staff are left out: an old plain password
// costs a deliberately slow hash per member, which would only measure that.
CoItemPtr<CoCollection> collectionFor(std::int32_t type)
{
    switch (type) {
    case COT_SECTIONS:
        return CoItemPtr<CoCollection>(new CoSections(nullptr));
    case COT_DUTIES:
        return CoItemPtr<CoCollection>(new CoDuties(nullptr));
    case COT_HOLIDAYS:
        return CoItemPtr<CoCollection>(new CoHolidays(nullptr));
    case COT_GROUPSETS:
        return CoItemPtr<CoCollection>(new CoGroupSets(nullptr));
    case COT_STAFFGROUPS:
        return CoItemPtr<CoCollection>(new CoStaffGroups(nullptr));
    case COT_CONDITIONSETS:
        // No module is there, so every set and item is a stand-in that keeps what it read.
        return CoItemPtr<CoCollection>(new CoConditionSets(nullptr));
    default:
        return nullptr;
    }
}

void exchange(CoArchive& ar, const std::u16string& name, CoItem& object)
{
    std::int32_t id = 1;
    ar.BeginElement(name.c_str(), object.GetType(), &id);
    object.Serialize(&ar);
    ar.EndElement();
}

int loadedCount(CoArchive& ar, const std::u16string& name, std::int32_t type)
{
    CoItemPtr<CoCollection> again = collectionFor(type);
    exchange(ar, name, *again);
    return again->GetCount();
}

// Loads the object of the root's first element of a known kind, changes it and saves it both
// into the tree it came from, as a save into its file does, and into a new memory block. Both
// must read back with every live child, and the tree must still be writable and readable.
void loadChangeSave(plat::HGLOBAL block, arcform::Form form)
{
    CoArchive in;
    if (!in.OpenMemory(block, true, ARF_TEXT, nullptr))
        return;
    CoArchiveNode* root = in.GetRoot();
    const CoArchiveNode* element = nullptr;
    for (const auto& child : root->Children) {
        if (!child->IsLeaf() && child->ItemID == 1 && collectionFor(child->DataID)) {
            element = child.get();
            break;
        }
    }
    if (!element)
        return;
    const std::u16string name = element->Name;
    const std::int32_t type = element->DataID;
    CoItemPtr<CoCollection> object = collectionFor(type);
    exchange(in, name, *object);

    // The edits a user makes: one child removed (not the duty a load makes up), one changed,
    // one added.
    for (int i = object->GetCount() - 1; i >= 0; --i) {
        if (type != COT_DUTIES || !object->GetItem(i)->IsBuiltIn()) {
            object->Remove(i);
            break;
        }
    }
    if (object->GetCount() > 0)
        object->GetItem(0)->SetIsUse(!object->GetItem(0)->GetIsUse());
    if (type == COT_CONDITIONSETS)
        static_cast<CoConditionSets*>(object.get())->AddKind(ForbiddenDutyPattern, nullptr);
    else
        object->AddNew(nullptr);
    // Every other time the new child moves to the front, which renumbers every child.
    if (object->GetCount() % 2 == 0)
        object->Move(object->GetCount() - 1, 0);
    const int expected = object->GetCount();

    plat::HGLOBAL copy = plat::GlobalAlloc(plat::GMEM_MOVEABLE | plat::GMEM_SHARE, 0);
    {
        CoArchive out;
        if (out.OpenMemory(copy, false, ARF_TEXT, nullptr)) {
            exchange(out, name, *object);
            const BOOL closed = out.Close();
            object->EndStore(0);
            CoArchive back;
            if (closed && back.OpenMemory(copy, true, ARF_TEXT, nullptr) &&
                loadedCount(back, name, type) != expected)
                __builtin_trap();
        }
    }
    plat::GlobalFree(copy);

    CoArchive into;
    into.OpenTree(*root, false);
    exchange(into, name, *object);
    into.Close();
    object->EndStore(1);
    for (const bool binary : {false, true}) {
        // The binary form holds names the text form cannot spell (blanks, nothing at all), so
        // only what was read from text must come back from text.
        if (!binary && form != arcform::Form::Text)
            continue;
        std::unique_ptr<CoArchiveNode> reread;
        if (binary) {
            std::vector<std::uint8_t> bytes;
            arcform::writeBinary(bytes, arcform::fixedHeader(nullptr, DFK_MEMORY), *root);
            reread = arcform::readBinary(bytes.data(), bytes.size());
        } else {
            std::u16string text;
            arcform::writeText(text, arcform::fixedHeader(nullptr, DFK_MEMORY), *root);
            reread = arcform::readText(reinterpret_cast<const std::uint8_t*>(text.data()), text.size() * 2);
        }
        if (!reread)
            __builtin_trap();
        CoArchive back;
        back.OpenTree(*reread, true);
        if (loadedCount(back, name, type) != expected)
            __builtin_trap();
    }
}

} // namespace

void feedArchiveReaders(const std::uint8_t* data, std::size_t size)
{
    DWORD error = 0;
    ArchiveHeader header;
    CheckArchiveHeader(data, size, DFK_MEMORY, &header, &error);
    CheckArchiveHeader(data, size, 0x10001, &header, &error);

    arcform::readText(data, size);
    if (auto root = arcform::readBinary(data, size)) {
        // What the binary reader accepts, the binary writer must write back readably.
        std::vector<std::uint8_t> again;
        arcform::writeBinary(again, arcform::fixedHeader(nullptr, DFK_MEMORY), *root);
        if (root->IsWritten() && !arcform::readBinary(again.data(), again.size()))
            __builtin_trap();
    }

    plat::HGLOBAL block = plat::GlobalAlloc(plat::GHND, size);
    if (!block)
        return;
    if (size)
        std::memcpy(plat::GlobalLock(block), data, size);
    plat::GlobalUnlock(block);
    ReadMemoryArchiveHeader(block, &header);
    {
        CoArchive ar;
        if (ar.OpenMemory(block, true, ARF_TEXT, nullptr))
            walk(ar, *ar.GetRoot(), 0);
    }
    loadChangeSave(block, arcform::recognise(data, size));
    plat::GlobalFree(block);
}

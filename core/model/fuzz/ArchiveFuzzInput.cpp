#include "core/model/fuzz/ArchiveFuzzInput.h"

#include "core/model/CoArchive.h"
#include "core/model/CoArchiveForms.h"
#include "platform/MemoryBlock.h"

#include <cstring>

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
    plat::GlobalFree(block);
}

/*
 * Copies chosen children of a loading element into a tree of its own and writes them back on
 * storing. capture publishes the tree only if something was kept, so replay takes a null m_nodes
 * as nothing to write. copyNode and writeNode follow nested children by recursion.
 */
#include "core/model/CoKeptValues.h"

namespace {

std::unique_ptr<CoArchiveNode> copyNode(const CoArchiveNode& node)
{
    auto copy = std::make_unique<CoArchiveNode>();
    copy->DataID = node.DataID;
    copy->ItemID = node.ItemID;
    copy->Name = node.Name;
    copy->Data = node.Data;
    for (const auto& child : node.Children) {
        if (child->IsWritten())
            copy->Children.push_back(copyNode(*child));
    }
    return copy;
}

void writeNode(CoArchive* archive, const CoArchiveNode& node)
{
    // The tree is const and shared by clones, so the archive gets local copies of the ID and the
    // bytes.
    std::int32_t itemId = node.ItemID;
    if (node.IsLeaf()) {
        std::vector<std::uint8_t> data = node.Data;
        archive->ExchangeBytes(node.Name.c_str(), node.DataID, data.data(), int(data.size()), &itemId);
        return;
    }
    archive->BeginElement(node.Name.c_str(), node.DataID, &itemId);
    for (const auto& child : node.Children)
        writeNode(archive, *child);
    archive->EndElement();
}

} // namespace

void CoKeptValues::capture(CoArchive* archive, Filter keep)
{
    // Goes first, so that no values of an earlier load survive an early return; clones keep their
    // own share.
    m_nodes.reset();
    if (!archive || !archive->IsLoading())
        return;
    const CoArchiveNode* element = archive->GetCurrent();
    if (!element)
        return;
    auto nodes = std::make_shared<Nodes>();
    for (const auto& child : element->Children) {
        if (child->IsWritten() && keep(*child))
            nodes->push_back(copyNode(*child));
    }
    if (!nodes->empty())
        m_nodes = std::move(nodes);
}

void CoKeptValues::replay(CoArchive* archive) const
{
    if (!archive || !archive->IsStoring() || !m_nodes)
        return;
    for (const auto& node : *m_nodes)
        writeNode(archive, *node);
}
